// The local player's country in the tutorial. Stand-in until the tutorial
// is built: a player country whose tutorial steps are not loaded yet; it
// already keeps what the main-interface buttons read and write.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ui/player.h"

class CKVTutorial : public CKVPlayer {
public:
    CKVTutorial() = default;
    ~CKVTutorial() override = default;

    bool KeepsButtonDisabled(std::int32_t id) const {
        return std::find(disabledButtons.begin(), disabledButtons.end(), id) != disabledButtons.end();
    }

    // The interface buttons the tutorial keeps disabled while they are
    // listed.
    std::vector<std::int32_t> disabledButtons;
    // The interface button pressed last; -1 before any.
    std::int32_t lastButton = -1;
};
