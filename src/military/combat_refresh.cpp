/*
 * Keeps a tally by country index of the refreshes asked for on the authority; reading it uses
 * find, so a country never counted gives 0 without gaining an entry.
 */
#include "military/combat_refresh.h"

#include <map>

#include "core/game_services.h"
#include "country/country.h"

namespace {
std::map<std::int32_t, std::int32_t> g_refreshes;
}  // namespace

void UpdateCountryCombats(CKVCountry* country) {
    if (country == nullptr || !IsAuthority()) return;
    ++g_refreshes[country->GetIndex()];
}

std::int32_t GetCombatRefreshCount(const CKVCountry* country) {
    if (country == nullptr) return 0;
    const auto it = g_refreshes.find(country->GetIndex());
    return it != g_refreshes.end() ? it->second : 0;
}

void ResetCombatRefreshCounts() { g_refreshes.clear(); }
