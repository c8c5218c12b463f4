// The world model's databases that start-up builds and shutdown frees.
// Stand-in until the world model is built: each exists or not and reads no
// file yet.
#pragma once

// The colour-scale table of the colour-scale style (330 records), read
// from db\map\colorscales\<style>\.
void LoadColourScales();
void FreeColourScales();
bool HasColourScales();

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
