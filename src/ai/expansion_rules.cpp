/*
 * Scores and limits for a country's growth, worked out from plain numbers gathered by the caller.
 * Most rules read just their arguments; NativesPerPoint looks up a define, and
 * GenocideArmyStrength builds on it. Rules feed each other: CanExpand enters ExpansionEffort,
 * ExplorationFocusBonus enters the sea and land ratings, and the land rating enters the genocide
 * rating. Nothing is stored between calls, so the order of calls does not matter.
 */
#include "ai/expansion_rules.h"

#include <algorithm>
#include <cmath>

#include "core/defines.h"

namespace {

constexpr std::int32_t kFocusExpansionValue = 2;

std::int32_t ExpansionRulesTrunc(float v) { return static_cast<std::int32_t>(std::trunc(v)); }

// The division is in whole numbers before the cast, so urgency moves in steps: 499 days give 1,
// 500 give 2, 750 or more give 3.
float EnvoyUrgency(std::int64_t days) {
    return std::clamp(static_cast<float>(days / 250), 1.0f, 3.0f);
}

}  // namespace

// Outside the think the pool is ignored. Inside it, 0.6 a year with 0.5 waiting passes, while a
// sum of exactly 1.0 does not.
bool CanExpand(const ExpansionTerms& t, bool inThink) {
    if (t.fantasy || t.yearlyColonists >= 0.99f || t.hasExplorerOrConquistador) return true;
    return inThink && t.yearlyColonists + t.colonistPool > 1.0f;
}

std::int32_t ExpansionEffort(const ExpansionTerms& t, bool inThink) {
    return (CanExpand(t, inThink) ? 1 : 0) + (t.knownCapitals <= 1 ? 1 : 0);
}

// Even a frontier of 0 allows one plan; 12 allows 3, and from 20 on the limit stays at 5.
std::int32_t LandExplorationLimit(std::int32_t landFrontier) { return std::min(5, landFrontier / 5 + 1); }

std::int32_t DevelopmentBase(std::int32_t expansionPreference) { return std::max(1, expansionPreference / 2); }

// The steps run in order and truncate as they go, so moving one changes the result. Tax 10, mine
// 5, cost 100 and chance 40 give 270, 280, 230, then 240. With wilderness 10, no natives and no
// neighbours that is 210; at distance 45 the half, 105, is divided by 4, giving 26 + 210 = 236.
std::int32_t ProvinceValue(const ProvinceValueTerms& t) {
    // The base: the tax, more in a fantasy game.
    std::int32_t v = 2 * t.tax + 250;
    if (t.fantasy) v += t.tax;
    // The mine, or the goods' worth.
    if (t.minedGoods)
        v += 2 * t.mine;
    else
        v = ExpansionRulesTrunc(t.productionEfficiency * 2.0f * t.goodsBasePrice + static_cast<float>(v));
    // The colonist's cost and the chance of success.
    v = ExpansionRulesTrunc(static_cast<float>(v) - 0.5f * t.colonistCost);
    v = ExpansionRulesTrunc(0.25f * t.colonisationChance + static_cast<float>(v));
    // None next to an enemy at war.
    if (t.enemyAtWarNeighbour) return 0;
    // Our neighbours and others', by the country's tastes.
    if (t.ownNeighbour)
        v += t.neighbourPreference;
    else if (t.neighbourPreference > 90)
        v -= t.neighbourPreference;
    if (t.otherNeighbour) v += t.enemiesPreference;
    // Wilderness.
    v -= 3 * t.wilderness;
    // Natives, by their tolerance.
    if (t.natives > 0) v = v / (t.tolerance * t.natives / 80 + 1);
    // Half again, divided by distance when not next to us.
    std::int32_t h = v / 2;
    // A value of zero or less keeps its whole half, so -100 ends at -150 however far away it lies.
    if (v > 0 && !t.ownNeighbour) {
        const std::int32_t d = ExpansionRulesTrunc(t.capitalDistance / 10.0f);
        // Distances under 20 leave the half whole, which also keeps a zero out of the division.
        if (d > 1) h /= d;
    }
    return h + v;
}

std::int64_t DaysBetween(std::int64_t earlierDayNumber, std::int64_t laterDayNumber) {
    return laterDayNumber - earlierDayNumber;
}

// After 600 days with 2 yearly colonists under the expansion focus this is 2 x 2 x 130 = 520, or
// 130 at war.
float ColonistPlanPriority(std::int64_t daysSinceLastEnvoy, float yearlyColonists, std::int32_t focus, bool atWar) {
    const float base = focus == kFocusExpansionValue ? 130.0f : 30.0f;
    float p = EnvoyUrgency(daysSinceLastEnvoy) * yearlyColonists * base;
    if (atWar) p *= 0.25f;
    return p;
}

// War plays no part here: the same 600 days and 2 colonists give 500, just behind a colonist plan
// in peace but ahead of it in war.
float TraderPlanPriority(std::int64_t daysSinceLastEnvoy, float yearlyColonists, std::int32_t focus) {
    const float base = focus == kFocusExpansionValue ? 125.0f : 25.0f;
    return EnvoyUrgency(daysSinceLastEnvoy) * yearlyColonists * base;
}

float SettlerPrice(float cost) { return std::trunc(cost + 1.0f); }

std::int32_t MonthsBetween(std::int32_t startYear, std::int32_t startMonth, std::int32_t year, std::int32_t month) {
    return 12 * (year - startYear) + (month - startMonth);
}

bool ColonistPlanTooOld(std::int32_t months) { return months > 15; }

bool TraderPlanTooOld(std::int32_t years) { return years > 1; }

bool SettlerPlanNeedsFunding(const FundingTerms& t) {
    return t.yearlyColonists > 1.5f && t.ownedProvinces >= 6 && t.moneyCommitted > t.moneyHeld &&
           t.colonistsHeld > 0.99f;
}

// Meant for when SettlerPlanNeedsFunding holds, which makes it positive: 50 committed and 20 held
// grant 31.01.
float SettlerFundingGrant(const FundingTerms& t) { return t.moneyCommitted + 1.01f - t.moneyHeld; }

std::int32_t ExplorationFocusBonus(std::int32_t focus) { return focus == kFocusExpansionValue ? 25 : 1; }

float UndiscoveredNeighbourWorth(std::int32_t income, bool owned, std::int32_t wilderness) {
    float w = static_cast<float>(income);
    if (!owned) w -= static_cast<float>(wilderness / 5);
    return std::max(w, 1.0f);
}

float RateSeaZoneValue(const SeaZoneTerms& t) {
    float v = (t.zoneUndiscovered ? 20.0f : 0.0f) + t.neighbourWorth;
    v += static_cast<float>(t.undiscoveredNeighbours);
    float d = t.capitalDistance;
    if (t.explorerNear) d *= 0.25f;
    // Distances below 1 do not divide, since that would raise the value.
    if (d >= 1.0f) v /= d;
    return v * 40.0f + static_cast<float>(ExplorationFocusBonus(t.focus));
}

float RateProvinceValue(const LandRatingTerms& t) {
    // Tested first, so that an unreachable province cannot get the flat 200 below.
    if (t.overseasWithoutShips) return -1.0f;
    const float bonus = static_cast<float>(ExplorationFocusBonus(t.focus));
    float priority = 0.0f;
    if (t.fantasy)
        priority = 100.0f / std::max(t.capitalDistance, 1.0f) + bonus;
    else
        priority = bonus + std::max(1.0f, t.geographyBonus);
    if (t.ownedBesideOurLand) priority = 200.0f;
    return priority;
}

// Settled land with tolerance 5, 40 maximum natives and a land rating of 2 gives 2 x 40 + 1 = 81;
// unsettled it gives 20 + 1 + 15 = 36. Ferocity and income come on top.
float RateGenocideValue(const GenocideTerms& t) {
    const float p = RateProvinceValue(t.land);
    if (t.land.overseasWithoutShips) return -1.0f;
    if (t.natives < 1 && !t.nativeUnits) return -1.0f;
    if (t.tolerance < 2) return -1.0f;
    float priority = 0.0f;
    if (t.settled)
        priority = static_cast<float>((t.tolerance - 3) * t.maxNatives) + 0.5f * p;
    else
        priority = 0.5f * static_cast<float>(t.maxNatives) + 0.5f * p + 3.0f * static_cast<float>(t.tolerance);
    return priority + t.ferocity + static_cast<float>(t.income);
}

// Tolerance 4 with 40 of 50 natives gives 40, then 160; 5,000 men against 2,000 halve it twice,
// back to 40. The result is not capped at 100.
float NativesProvocationChance(std::int32_t tolerance, std::int32_t natives, std::int32_t maxNatives,
                               float nativeMen, float armySize) {
    float c = 5.0f * static_cast<float>(tolerance) + 0.5f * static_cast<float>(natives);
    if (natives < maxNatives && c > 30.0f) c *= static_cast<float>(tolerance);
    if (nativeMen > armySize) {
        c *= 0.5f;
        if (nativeMen > 2.0f * armySize) c *= 0.5f;
    }
    return c;
}

float NativesPerPoint() { return std::trunc(GetDefine(DEF_PROV_BASE_NATIVES_POP)); }

float GenocideArmyStrength(std::int32_t natives) { return 1.5f * NativesPerPoint() * static_cast<float>(natives); }

bool NeedsAttritionDetour(float attritionRate) { return attritionRate > 0.015f; }
