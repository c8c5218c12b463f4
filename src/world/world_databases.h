// The world model's databases that start-up builds and shutdown frees.
// Stand-in until the world model is built: each exists or not and reads no
// file yet.
#pragma once

// The colour-scale table of the colour-scale style (330 records), read
// from db\map\colorscales\<style>\.
void LoadColourScales();
void FreeColourScales();
bool HasColourScales();
// The 27 colour names of the terrain colour scale, in order; null while
// the colour scales hold no names (every terrain then reads colour 27).
const char* const* GetTerrainColourNames();

// The culture database (db\cultures.txt).
void CreateCultureDB();
void DestroyCultureDB();
bool HasCultureDB();

// The city tables from the defines of city populations.
void InitCityPopulationThresholds();
