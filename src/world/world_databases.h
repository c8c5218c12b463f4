// The world model's databases that start-up builds and shutdown frees.
// Stand-in until the world model is built: each exists or not and reads no
// file yet.
#pragma once

#include <cstdint>

// The colour-scale table of the colour-scale style (330 records), read
// from db\map\colorscales\<style>\.
void LoadColourScales();
void FreeColourScales();
bool HasColourScales();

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

// The culture database (db\cultures.txt).
void CreateCultureDB();
void DestroyCultureDB();
bool HasCultureDB();

// The geography database (db\natives.txt and db\map\geography.txt).
void CreateGeographyDB();
void DestroyGeographyDB();
bool HasGeographyDB();

// The city tables from the defines of city populations.
void InitCityPopulationThresholds();
