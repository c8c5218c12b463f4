// Research bonuses, investing and the technology tooltips.
//
// On top of a month's share of income each technology branch receives a
// research bonus for a good ruler, the matching manufactories and lagging
// behind the best of the country's technology group (the catch-up term);
// stability has a bonus of its own. Investing announces a new level to the
// local player, refreshes the unit pictures and raises the group's best.
#pragma once

#include <cstdint>

#include "world/technology.h"

class CKVCountry;

// Catch-up terms (0 for the naval branch of a country without coast).
std::int32_t GetLandCatchUp(const CKVCountry& country);
std::int32_t GetNavalCatchUp(const CKVCountry& country);
std::int32_t GetInfraCatchUp(const CKVCountry& country);
std::int32_t GetTradeCatchUp(const CKVCountry& country);
std::int32_t GetCatchUp(const CKVCountry& country, TechBranch branch);

// Money added to a month's investment in the branch.
std::int32_t GetLandResearchBonus(const CKVCountry& country);
std::int32_t GetNavalResearchBonus(const CKVCountry& country);
std::int32_t GetInfraResearchBonus(const CKVCountry& country);
std::int32_t GetTradeResearchBonus(const CKVCountry& country);
std::int32_t GetResearchBonus(const CKVCountry& country, TechBranch branch);
// Added to a month's investment in stability: 5 x luxury manufactories +
// 2 x ADM - the war exhaustion.
std::int32_t GetStabilityResearchBonus(const CKVCountry& country);

// Puts money into a branch; a level gained is announced (to the local
// player's own country), refreshes the country's unit pictures and raises
// the group's best level. True when a level was gained.
bool InvestLandTechnology(CKVCountry& country, float amount);
bool InvestNavalTechnology(CKVCountry& country, float amount);
bool InvestInfraTechnology(CKVCountry& country, float amount);
bool InvestTradeTechnology(CKVCountry& country, float amount);
bool InvestTechnology(CKVCountry& country, TechBranch branch, float amount);

// Asks every unit of the country's two unit lists to refresh its map
// picture from the country's current technology level.
void RefreshCountryUnitSprites(CKVCountry& country);
