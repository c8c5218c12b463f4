#include "world/world_databases.h"

namespace {

bool g_colourScales = false;
bool g_cultures = false;
bool g_geography = false;

}  // namespace

void LoadColourScales() { g_colourScales = true; }
void FreeColourScales() { g_colourScales = false; }
bool HasColourScales() { return g_colourScales; }

void CreateCultureDB() { g_cultures = true; }
void DestroyCultureDB() { g_cultures = false; }
bool HasCultureDB() { return g_cultures; }

void CreateGeographyDB() { g_geography = true; }
void DestroyGeographyDB() { g_geography = false; }
bool HasGeographyDB() { return g_geography; }

void InitCityPopulationThresholds() {}
