#include "world/world_databases.h"

namespace {

bool g_colourScales = false;
bool g_cultures = false;

}  // namespace

void LoadColourScales() { g_colourScales = true; }
void FreeColourScales() { g_colourScales = false; }
bool HasColourScales() { return g_colourScales; }
const char* const* GetTerrainColourNames() { return nullptr; }

void CreateCultureDB() { g_cultures = true; }
void DestroyCultureDB() { g_cultures = false; }
bool HasCultureDB() { return g_cultures; }


void InitCityPopulationThresholds() {}
