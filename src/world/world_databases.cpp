#include "world/world_databases.h"

namespace {

bool g_cultures = false;

}  // namespace


void CreateCultureDB() { g_cultures = true; }
void DestroyCultureDB() { g_cultures = false; }
bool HasCultureDB() { return g_cultures; }


void InitCityPopulationThresholds() {}
