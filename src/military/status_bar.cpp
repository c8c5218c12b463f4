/*
 * Draws small 8-bit status bars and finds the palette indices they are painted with. Band and
 * country colours are matched to their nearest palette entries once and kept in g_tables. The band
 * indices are refreshed on demand when the status-bar palette changes, while the country indices
 * change only when InitCountryStatusBarColours runs. SetSiegeBarFill ties both halves together: it
 * gives the bar the current palette, looks up the band's index and has FillStatusBar paint it.
 */
#include "military/status_bar.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "country/countrydb.h"
#include "military/military_tables.h"
#include "shell/DirectDraw.h"
#include "shell/palette.h"
#include "shell/shell_settings.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "world/Province.h"
#include "world/colour_scales.h"
#include "world/world_databases.h"

namespace {

// The bands' colours are the style's "statusbar_max" .. "statusbar_min",
// five entries in a row of the interface colours.
InterfaceColour BandRGB(std::int32_t band) {
    return GetInterfaceColourRGB(kColourStatusbarMax + std::clamp(band, 0, CKVStatusBar::kBandCount - 1));
}

// Cached palette indices, shared by the functions below. An index has meaning only in the palette
// it was searched in, so bands and countries, matched against different palettes, must not be
// mixed.
struct Tables {
    bool built = false;
    // The palette the bands were found in (compared, never used): a new
    // status-bar palette rebuilds them.
    const CPalette* bandPalette = nullptr;
    std::array<std::int32_t, CKVStatusBar::kBandCount> bands{};
    std::array<std::int32_t, kMaxCountryIndex + 1> countries{};
};
Tables g_tables;

// The palette of the name, loaded when its file is there; a missing
// palette is reported by the start-up that loads it, not by every bar.
CPalette* FindPalette(const std::string& name) {
    if (HasPaletteDatabase())
        if (CPalette* loaded = GetPaletteDatabase().Lookup(name.c_str())) return loaded;
    if (!OptionalPictureExists(("gfx\\palettes\\" + name).c_str())) return nullptr;
    return GetPalette(name.c_str());
}

// Must run before bands is read. It compares palette pointers, so a palette changed in place under
// the same pointer does not trigger a rebuild.
void EnsureTables() {
    if (!g_tables.built || g_tables.bandPalette != GetStatusBarPalette()) InitStatusBarColours();
}

std::int32_t NearestIndex(const CPalette* palette, std::int32_t red, std::int32_t green, std::int32_t blue) {
    return palette != nullptr ? palette->FindNearestIndex(red, green, blue) : 0;
}

}  // namespace

// ---- Colour tables --------------------------------------------------------------

void InitStatusBarColours() {
    // Set even when no palette is found. The bands are then all 0 and bandPalette is null, so the
    // first palette that turns up later differs from it and causes a new search.
    g_tables.built = true;
    const CPalette* palette = GetStatusBarPalette();
    g_tables.bandPalette = palette;
    for (std::int32_t band = 0; band < CKVStatusBar::kBandCount; ++band) {
        const InterfaceColour rgb = BandRGB(band);
        g_tables.bands[band] = NearestIndex(palette, rgb.red, rgb.green, rgb.blue);
    }
}

// Takes a snapshot of the country colours in the current colour-scale style. A later change of
// either shows only after this has run again, since no getter refreshes the countries.
void InitCountryStatusBarColours() {
    const CPalette* palette = FindPalette(std::string("colorscales\\") + GetShellSettings().ColourScaleStyle +
                                          "\\palette_rgbcountries.bmp");
    const StatusBarColour* table = HasColourScales() ? GetStatusBarColourTable() : nullptr;
    for (std::int32_t country = 0; country <= kMaxCountryIndex; ++country) {
        if (table == nullptr) {
            g_tables.countries[country] = 0;
            continue;
        }
        // Keeps an out-of-range country colour from reading outside the table.
        const std::int32_t colour = std::clamp(GetCountryColour(country), 0, kStatusBarColourCount - 1);
        const StatusBarColour& rgb = table[colour];
        // Packed red | green << 8 | blue << 16 in the table; unpacked here.
        g_tables.countries[country] = NearestIndex(palette, rgb.red, rgb.green, rgb.blue);
    }
}

CPalette* GetStatusBarPalette() { return FindPalette(GetInterfacePalettePath("palette_statusbar.bmp")); }

std::int32_t GetStatusBarColourIndex(std::int32_t band) {
    EnsureTables();
    return g_tables.bands[std::clamp(band, 0, CKVStatusBar::kBandCount - 1)];
}

// Returns the low 16 bits of the palette's table entry for the band, not an index.
// GetStatusBarColourIndex refreshes the bands first, so the index belongs to the palette read
// here.
std::int32_t GetSiegeBarColour(std::int32_t band) {
    const CPalette* palette = GetStatusBarPalette();
    if (palette == nullptr) return 0;
    return static_cast<std::int32_t>(palette->GetNormalTable()[GetStatusBarColourIndex(band)] & 0xFFFFu);
}

// Converts the style's colour directly to a pixel, so it needs neither the palette nor the cached
// bands.
std::int32_t GetStatusBarBandPixel(std::int32_t band) {
    const InterfaceColour rgb = BandRGB(band);
    return PixelFromRGB(rgb.red, rgb.green, rgb.blue);
}

std::int32_t GetStatusBarIndexOf(std::int32_t red, std::int32_t green, std::int32_t blue) {
    return NearestIndex(GetStatusBarPalette(), red, green, blue);
}

// Gives 0 for a country outside the table, and for every country until InitCountryStatusBarColours
// has run.
std::int32_t GetCountryStatusBarColourIndex(std::int32_t country) {
    if (country < 0 || country > kMaxCountryIndex) return 0;
    return g_tables.countries[country];
}

// ---- The bar ----------------------------------------------------------------------

CKVStatusBar::CKVStatusBar() : CSpriteWorld(kWidth, kHeight, 8) {
    CImageNode* picture = GetImage();
    if (picture == nullptr) return;
    CPalette* palette = GetStatusBarPalette();
    picture->SetPalette(palette);
    const std::int32_t black = NearestIndex(palette, 0, 0, 0);
    std::uint8_t* bits = picture->GetBits();
    if (bits == nullptr) return;
    // Cleared row by row, because the pitch, not the width, is the distance between rows.
    for (std::int32_t y = 0; y < picture->GetHeight(); ++y)
        std::memset(bits + static_cast<std::int64_t>(y) * picture->GetPitch(), black,
                    static_cast<std::size_t>(picture->GetWidth()));
    picture->ReleaseBits();
}

// Paints the filled part in the colour index and the rest of the track in index 255, leaving a
// border of two pixels at the left and right. The percent and colour are recorded even when there
// is no picture to paint.
void FillStatusBar(CKVStatusBar& bar, std::int32_t percent, std::int32_t colour) {
    percent = std::clamp(percent, 0, 100);
    bar.percent_ = percent;
    bar.colour_ = colour;
    CImageNode* picture = bar.GetImage();
    if (picture == nullptr) return;
    const std::int32_t width = picture->GetWidth();
    const std::int32_t height = picture->GetHeight();
    const std::int32_t usable = std::max(width - 4, 0);
    // At least two pixels stay filled, even at 0 percent. In a picture 40 wide, 36 are usable and
    // 50 percent fills 18. The outer min keeps the remainder from going negative in a very narrow
    // picture.
    const std::int32_t fill = std::min(std::max(percent * usable / 100, 2), usable);
    std::uint8_t* bits = picture->GetBits();
    if (bits == nullptr) return;
    const auto index = static_cast<std::uint8_t>(colour);
    // Only rows 2 to 4 are painted, fewer when the picture is lower.
    for (std::int32_t y = 2; y <= 4 && y < height; ++y) {
        std::uint8_t* row = bits + static_cast<std::int64_t>(y) * picture->GetPitch() + 2;
        std::memset(row, index, static_cast<std::size_t>(fill));
        std::memset(row + fill, 255, static_cast<std::size_t>(usable - fill));
    }
    picture->ReleaseBits();
}

void SetSiegeBarFill(CKVStatusBar& bar, std::int32_t percent, std::int32_t band) {
    // The palette is set again on each fill because the band index comes from the current palette,
    // which may have changed since the bar was made.
    if (CImageNode* picture = bar.GetImage()) picture->SetPalette(GetStatusBarPalette());
    FillStatusBar(bar, percent, GetStatusBarColourIndex(band));
}
