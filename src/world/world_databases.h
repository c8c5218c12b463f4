// The world model's databases that start-up builds and shutdown frees.
// Stand-in until the world model is built: each exists or not and reads no
// file yet, except that the colour scales know the header names of the two
// listed scales the religion and culture readers look colours up in.
#pragma once

#include <cstdint>

// The colour-scale table of the colour-scale style (330 records), read
// from db\map\colorscales\<style>\. The stand-in reads only the header
// names of colorscales_religions.txt (scale 7) and colorscales_cultures.txt
// (scale 9), records 0 to 25 in file order.
void LoadColourScales();
void FreeColourScales();
bool HasColourScales();
inline constexpr std::int32_t kReligionColourScale = 7;
inline constexpr std::int32_t kCultureColourScale = 9;
// The name of record r (0 to 29) of scale s (0 to 10); empty when the
// record has none or the scales are not loaded.
const char* GetColourScaleRecordName(std::int32_t scale, std::int32_t record);
// Stand-in only (tests): names record r of scale s.
void SetColourScaleRecordName(std::int32_t scale, std::int32_t record, const char* name);
// The 27 colour names of the terrain colour scale, in order; null while
// the colour scales hold no names (every terrain then reads colour 27).
const char* const* GetTerrainColourNames();

// The political map mode's colour names, 0 to 25. Stand-in until the
// colour scales are read: a fixed list of 26 names, which the sample
// world's countries and colour files use.
inline constexpr std::int32_t kPoliticalColourCount = 26;
const char* GetPoliticalColourName(std::int32_t index);

// The 27 status-bar colours of the countries (one per political colour
// index, 26 for a country without a known colour), kept with the colour
// scales; the country database fills them.
struct StatusBarColour {
    std::uint8_t red = 255;
    std::uint8_t green = 192;
    std::uint8_t blue = 96;
};
inline constexpr std::int32_t kStatusBarColourCount = 27;
StatusBarColour* GetStatusBarColourTable();

// The city tables from the defines of city populations.
void InitCityPopulationThresholds();
