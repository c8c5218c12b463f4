// The small bar drawn over a unit, a siege or a construction: a 44 × 7
// 8-bit picture drawn with the status-bar palette ("palette_statusbar.bmp"
// of the interface style). It starts filled with the palette's colour
// nearest to black; a fill sets rows 2 to 4 from column 2: the filled
// length in a colour index, the rest of the usable width in index 255.
//
// The colour tables: five bands (0 full morale or a fortress that holds,
// 4 breaking or about to fall) from the interface colour settings
// statusbar_max, statusbar_high, statusbar_avg, statusbar_low and
// statusbar_min, each the nearest index of the status-bar palette; and one
// index per country, its status-bar colour nearest in the active colour
// scale's country palette. Both are rebuilt after a palette or style
// change (InitStatusBarColours, InitCountryStatusBarColours in
// military/military_tables.h).
#pragma once

#include <cstdint>

#include "shell/sprite_world.h"

class CPalette;

class CKVStatusBar : public CSpriteWorld {
public:
    static constexpr std::int32_t kWidth = 44;
    static constexpr std::int32_t kHeight = 7;
    static constexpr std::int32_t kBandCount = 5;

    // A dark bar in the status-bar palette.
    CKVStatusBar();

    // The last fill: percent as given (−1 before any) and the colour index.
    std::int32_t GetPercent() const { return percent_; }
    std::int32_t GetColour() const { return colour_; }

private:
    friend void FillStatusBar(CKVStatusBar& bar, std::int32_t percent, std::int32_t colour);
    std::int32_t percent_ = -1;
    std::int32_t colour_ = 0;
};

// Percent is brought into 0..100; the filled length is percent × (width −
// 4) / 100, at least 2; rows 2 to 4 from column 2 take the colour index
// over that length and index 255 over the rest of the usable width.
void FillStatusBar(CKVStatusBar& bar, std::int32_t percent, std::int32_t colour);
// Gives the bar the status-bar palette and fills it in the band's colour
// (a band outside 0..4 is brought into it).
void SetSiegeBarFill(CKVStatusBar& bar, std::int32_t percent, std::int32_t band);

// The status-bar palette of the interface style; null when its file is
// missing (nothing is drawn through it then).
CPalette* GetStatusBarPalette();
// The palette index of a band (0..4, others brought into it).
std::int32_t GetStatusBarColourIndex(std::int32_t band);
// The screen pixel a band shows as through the status-bar palette.
std::int32_t GetSiegeBarColour(std::int32_t band);
// The 16-bit screen pixel of the band's interface colour.
std::int32_t GetStatusBarBandPixel(std::int32_t band);
// The status-bar palette index nearest to the colour.
std::int32_t GetStatusBarIndexOf(std::int32_t red, std::int32_t green, std::int32_t blue);
// The country's index in the country palette (0 for a country outside the
// table or before the table is built).
std::int32_t GetCountryStatusBarColourIndex(std::int32_t country);
