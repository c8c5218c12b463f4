// The small bar drawn over a siege or a construction: 0 to 100 percent in
// a colour. Stand-in until the units' status bars are built: a 44 × 7
// 16-bit picture, a dark frame with the fill in rows 2 to 4; the siege
// colours are five fixed steps from green to red.
#pragma once

#include <cstdint>

#include "shell/sprite_world.h"

class CKVStatusBar : public CSpriteWorld {
public:
    static constexpr std::int32_t kWidth = 44;
    static constexpr std::int32_t kHeight = 7;

    // An empty bar (every pixel transparent).
    CKVStatusBar();

    // The last fill: percent as given and the colour (a 16-bit pixel).
    std::int32_t GetPercent() const { return percent_; }
    std::int32_t GetColour() const { return colour_; }

private:
    friend void FillStatusBar(CKVStatusBar& bar, std::int32_t percent, std::int32_t colour);
    std::int32_t percent_ = -1;
    std::int32_t colour_ = 0;
};

// Fills the bar's rows 2 to 4 over percent × (width − 4) ÷ 100 pixels, at
// least 2 and at most width − 4, in the colour (a 16-bit pixel), inside a
// dark frame.
void FillStatusBar(CKVStatusBar& bar, std::int32_t percent, std::int32_t colour);
// The siege colours: step 0 (the fortress holds) to 4 (about to fall);
// a step outside 0..4 is brought into it.
std::int32_t GetSiegeBarColour(std::int32_t step);
// Fills the bar in the siege colour of the step.
void SetSiegeBarFill(CKVStatusBar& bar, std::int32_t percent, std::int32_t step);
