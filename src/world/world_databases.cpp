#include "world/world_databases.h"

namespace {

bool g_colourScales = false;
bool g_cultures = false;
bool g_geography = false;
StatusBarColour g_statusBarColours[kStatusBarColourCount];

constexpr const char* kPoliticalColourNames[kPoliticalColourCount] = {
    "red",    "green",  "blue",    "yellow", "purple", "orange", "brown",  "cyan",  "magenta",
    "pink",   "olive",  "navy",    "teal",   "maroon", "lime",   "grey",   "white", "black",
    "gold",   "silver", "crimson", "azure",  "violet", "ochre",  "ivory",  "indigo"};

}  // namespace

void LoadColourScales() { g_colourScales = true; }
void FreeColourScales() { g_colourScales = false; }
bool HasColourScales() { return g_colourScales; }

const char* GetPoliticalColourName(std::int32_t index) {
    return index >= 0 && index < kPoliticalColourCount ? kPoliticalColourNames[index] : "";
}

StatusBarColour* GetStatusBarColourTable() { return g_statusBarColours; }

void CreateCultureDB() { g_cultures = true; }
void DestroyCultureDB() { g_cultures = false; }
bool HasCultureDB() { return g_cultures; }

void CreateGeographyDB() { g_geography = true; }
void DestroyGeographyDB() { g_geography = false; }
bool HasGeographyDB() { return g_geography; }

void InitCityPopulationThresholds() {}
