/*
 * Keeps one tally per country index in a file-wide map, which persists until the reset call
 * empties it.
 */
#include "ai/stranded_armies.h"

#include <map>

#include "country/country.h"

namespace {
std::map<std::int32_t, std::int32_t> g_recalls;
}  // namespace

void RecallStrandedArmies(CKVCountry* country, bool /*oneOnly*/) {
    if (country != nullptr) ++g_recalls[country->GetIndex()];
}

// Uses find rather than operator[], so asking about an uncounted country returns 0 without adding
// an entry.
std::int32_t GetStrandedRecallCount(const CKVCountry* country) {
    if (country == nullptr) return 0;
    const auto it = g_recalls.find(country->GetIndex());
    return it != g_recalls.end() ? it->second : 0;
}

void ResetStrandedRecallCounts() { g_recalls.clear(); }
