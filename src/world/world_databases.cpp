#include "world/world_databases.h"

#include <string>
#include <vector>

#include "core/hat_reader.h"
#include "core/text_helpers.h"

namespace {

bool g_colourScales = false;
bool g_techGroups = false;
bool g_cultures = false;
bool g_geography = false;
std::vector<std::string> g_techGroupNames;
StatusBarColour g_statusBarColours[kStatusBarColourCount];

constexpr const char* kPoliticalColourNames[kPoliticalColourCount] = {
    "red",    "green",  "blue",    "yellow", "purple", "orange", "brown",  "cyan",  "magenta",
    "pink",   "olive",  "navy",    "teal",   "maroon", "lime",   "grey",   "white", "black",
    "gold",   "silver", "crimson", "azure",  "violet", "ochre",  "ivory",  "indigo"};

}  // namespace

void LoadColourScales() { g_colourScales = true; }
void FreeColourScales() { g_colourScales = false; }
bool HasColourScales() { return g_colourScales; }

void LoadStability() {}

const char* GetPoliticalColourName(std::int32_t index) {
    return index >= 0 && index < kPoliticalColourCount ? kPoliticalColourNames[index] : "";
}

StatusBarColour* GetStatusBarColourTable() { return g_statusBarColours; }

void CreateTechGroupTable() {
    g_techGroups = true;
    g_techGroupNames.clear();
    auto list = read_hat_file("db\\technologies\\techgroups.txt");
    if (list == nullptr) return;
    for (const association& entry : *list)
        if (!entry.is_simple()) g_techGroupNames.push_back(entry.name());
}
void DestroyTechGroupTable() {
    g_techGroups = false;
    g_techGroupNames.clear();
}

std::int32_t GetTechGroupIndex(const char* name) {
    if (name == nullptr) return -1;
    for (std::size_t i = 0; i < g_techGroupNames.size(); ++i)
        if (CompareEntryNames(g_techGroupNames[i].c_str(), name) == 0) return static_cast<std::int32_t>(i);
    return -1;
}
bool HasTechGroupTable() { return g_techGroups; }

void CreateCultureDB() { g_cultures = true; }
void DestroyCultureDB() { g_cultures = false; }
bool HasCultureDB() { return g_cultures; }

void CreateGeographyDB() { g_geography = true; }
void DestroyGeographyDB() { g_geography = false; }
bool HasGeographyDB() { return g_geography; }

void InitCityPopulationThresholds() {}
