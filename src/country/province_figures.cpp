/*
 * Keeps four per-province values in maps keyed by province id and answers the national economy's
 * queries from them, while tax income and manpower are read straight from the province. A setter
 * creates or overwrites the entry for its id, and the next read sees it; an id without an entry
 * gets the reader's default. The maps are shared by the whole process, so values stay until
 * ResetProvinceFigures empties them.
 */
#include "country/province_figures.h"

#include <unordered_map>

#include "world/Province.h"

namespace {

std::unordered_map<std::int32_t, float> g_growth;
std::unordered_map<std::int32_t, float> g_supply;
std::unordered_map<std::int32_t, bool> g_looted;
std::unordered_map<std::int32_t, GameDate> g_nationalism;

float Lookup(const std::unordered_map<std::int32_t, float>& table, std::int32_t id, float fallback) {
    // find leaves the table as it is, whereas operator[] would add an entry for each id asked
    // about.
    const auto found = table.find(id);
    return found != table.end() ? found->second : fallback;
}

}  // namespace

float ProvinceTaxIncome(const CProvince& province) { return static_cast<float>(province.GetIncome()); }
float ProvinceEffectiveManpower(const CProvince& province) { return static_cast<float>(province.GetManpower()); }
float ProvincePopulationGrowth(const CProvince& province) { return Lookup(g_growth, province.GetId(), 0.0f); }
float ProvinceSupply(const CProvince& province, const CKVCountry& /*country*/) {
    return Lookup(g_supply, province.GetId(), 1000.0f);
}

bool ProvinceIsLooted(const CProvince& province) {
    const auto found = g_looted.find(province.GetId());
    return found != g_looted.end() && found->second;
}
GameDate ProvinceNationalismDate(const CProvince& province) {
    const auto found = g_nationalism.find(province.GetId());
    return found != g_nationalism.end() ? found->second : GameDate{};
}

void SetProvinceLooted(std::int32_t province, bool looted) { g_looted[province] = looted; }
void SetProvinceNationalismDate(std::int32_t province, const GameDate& date) { g_nationalism[province] = date; }
void SetProvincePopulationGrowth(std::int32_t province, float growth) { g_growth[province] = growth; }
void SetProvinceSupply(std::int32_t province, float supply) { g_supply[province] = supply; }
void ResetProvinceFigures() {
    g_growth.clear();
    g_supply.clear();
    g_looted.clear();
    g_nationalism.clear();
}
