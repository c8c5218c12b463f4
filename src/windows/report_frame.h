// The report's frame: its pictures, the back, forward and exit buttons and
// the chapter selector with its seven buttons, placed on the interface
// origin of the screen it was built for.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/sprite.h"
#include "ui/widgets/button.h"
#include "ui/widgets/slider.h"

struct ReportFrame {
    ReportFrame();

    std::unique_ptr<CSprite> top;
    std::unique_ptr<CSprite> bottom;
    std::unique_ptr<CSprite> right;
    // Only on a screen wider than 800 or taller than 600.
    std::unique_ptr<CSprite> leftEdge;
    std::unique_ptr<CSprite> topEdge;
    std::unique_ptr<CSprite> rightEdge;
    std::unique_ptr<CSprite> bottomEdge;
    std::unique_ptr<CKVBtn> back;
    std::unique_ptr<CKVBtn> forward;
    std::unique_ptr<CKVBtn> exit;
    // Owns the chapter buttons; their ids are the chapter numbers.
    std::unique_ptr<CNewRadioButton> chapters;
    // The chapter buttons, newest first, and their roll-over texts by
    // chapter.
    std::vector<CKVMenuBtn*> chapterButtons;
    std::array<std::string, 7> chapterRollOvers;
};
