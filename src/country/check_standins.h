// What the country's can-do checks ask of rules that are not in the game
// yet: peace-offer costs, sieges and constructions. Stand-ins until those rules are built: each does the
// least the checks need and is replaced by a call to the real rule.
#pragma once

#include <cstdint>

#include "core/list.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "world/Province.h"

namespace checks {

// The war-score cost of a peace offer: what it is worth.
inline std::int32_t PeaceOfferCost(std::int32_t value) { return value; }

// Sieges and constructions (none yet).
inline bool IsCityBesieged(const CProvince& /*province*/) { return false; }
inline bool IsProvinceBesieged(const CProvince& /*province*/) { return false; }
inline bool HasSettlementUnderway(const CProvince& /*province*/) { return false; }
inline bool HasBuildingInProgress(const CProvince& /*province*/) { return false; }

}  // namespace checks
