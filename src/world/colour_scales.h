// Map colours. Every map mode has a colour scale of 30 colour records, each
// a gradient through four colour stops; the scales are read at start-up
// from the twelve colour-scale files under db\map\colorscales\<style>\. The
// active scale (the current map mode's) becomes the shaded colour table:
// 128 shade rows by 64 colour columns of ready screen pixels, columns 32 to
// 63 the dimmed colours of provinces the player cannot see.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class association;

struct ColourStop {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    std::int32_t index = 0;
};

struct ColourRecord {
    std::string name;
    ColourStop stops[4];
};

inline constexpr std::int32_t kColourScaleCount = 11;
inline constexpr std::int32_t kColourRecordCount = 30;
// Records of every scale that the common file fills.
inline constexpr std::int32_t kDefaultColour = 26;
inline constexpr std::int32_t kWaterColour = 27;
inline constexpr std::int32_t kBorderColour = 28;
inline constexpr std::int32_t kBorderOutlineColour = 29;
// The scales the religions and cultures name their colours in.
inline constexpr std::int32_t kReligionColourScale = 7;
inline constexpr std::int32_t kCultureColourScale = 9;

// A country's colour where the interface paints it in plain RGB; one per
// political colour index (26 for a country without a known colour).
struct StatusBarColour {
    std::uint8_t red = 255;
    std::uint8_t green = 192;
    std::uint8_t blue = 96;
};
inline constexpr std::int32_t kStatusBarColourCount = 27;

struct ColourScaleSet {
    // The index of the last centre-of-trade colour read (0 until one is).
    std::int32_t lastCotColour = 0;
    // White until the country database reads its status-bar colours.
    StatusBarColour statusBarColours[kStatusBarColourCount];
    ColourRecord scales[kColourScaleCount][kColourRecordCount];
};

// The component curve applied to every colour read or built in; a
// negative value gives 0.
double ScaleColourComponent(double v);
// A simple association's value through the curve; a block logs and gives
// 0.5 (false).
bool ReadColourComponent(association& item, double& out);
bool ReadColourStop(association& item, ColourStop& out);
bool ReadColourRecord(association& item, ColourRecord& out);
// The built-in records: "default", "water", "border", "border_outline".
ColourRecord BuiltInColourRecord(const char* name);

// Makes the set of the colour-scale style and reads its files (a previous
// set is freed first).
void LoadColourScales();
void FreeColourScales();
bool HasColourScales();
// The set, null while there is none.
ColourScaleSet* GetColourScales();
// Sets the status-bar colours to white and reads the twelve files.
void ReadColourScaleFiles(ColourScaleSet& set);

// The 27 names of the terrain scale's records 0 to 26, in order; null
// while there is no set.
const char* const* GetTerrainColourNames();
// The position of a name among records 0 to 25 of a listed scale (without
// regard to case), -1 when none matches or the name is empty.
std::int32_t FindScaleColour(std::int32_t scale, const char* name);
// Test support: names record r (0 to 29) of scale s (0 to 10), making a set
// without reading any file when there is none.
void SetColourScaleRecordName(std::int32_t scale, std::int32_t record, const char* name);

// Copies scale 0..10 into the active scale and builds the table.
void ActivateColourScale(std::int32_t scale);
const ColourRecord* GetActiveColourScale();
// Fills the shaded colour table from the active scale in the screen's
// pixel format and asks the map for a full redraw.
void BuildShadedColourTable();
// Entry (row, column), row 0..127, column 0..63.
inline constexpr std::int32_t kShadeRows = 128;
inline constexpr std::int32_t kShadeColumns = 64;
const std::uint16_t* GetShadedColourTable();
inline std::uint16_t ShadedColour(std::int32_t row, std::int32_t column) {
    return GetShadedColourTable()[row * kShadeColumns + column];
}
