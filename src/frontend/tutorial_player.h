// The local player's country in the tutorial. Stand-in until the tutorial
// is built: a player country whose tutorial steps are not loaded yet.
#pragma once

#include "ui/player.h"

class CKVTutorial : public CKVPlayer {
public:
    CKVTutorial() = default;
    ~CKVTutorial() override = default;
};
