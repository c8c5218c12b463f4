#include "ai/force_targets.h"

#include <algorithm>
#include <cmath>

#include "ai/build_plans.h"
#include "ai/king.h"
#include "ai/preferences.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/ledger.h"
#include "game/global.h"

ForceTargets ComputeForceTargets(const ForceInputs& in) {
    ForceTargets t;
    // 1.
    const std::int32_t a = std::min(in.incomeSize, in.maxManpower / 200);
    // 2.
    t.infantry = 150 * a + 2000;
    t.cavalry = in.canBuildCavalry ? 50 * a + 1000 : 0;
    t.artillery = in.canBuildArtillery ? a / 2 + 5 : 0;
    if (static_cast<float>(in.cavalryPrice) / 2.0f < static_cast<float>(in.infantryPrice)) {
        t.cavalry += t.cavalry / 2;
        t.infantry /= 2;
    }
    // 3.
    const std::int32_t e = in.explores ? 1 : 0;
    t.transports = (e + 1) * 2 * in.admirals;
    // 4.
    std::int32_t f = 2 * in.admirals +
                     static_cast<std::int32_t>(std::trunc(static_cast<float>(in.ownedProvinces) * in.coastalShare)) +
                     2 * in.shipyards;
    f = std::max(f, in.neighbourFleet);
    f = std::min(f, in.ownedProvinces);
    if (in.prefersGalleys) {
        t.galleys = 2 * f;
        f /= 2;
    }
    t.warships = f;
    // 5.
    if (in.navyUpkeep > in.lastMonthIncome / 5.0f) t.warships = t.galleys = t.transports = 0;
    return t;
}

ForceInputs GatherForceInputs(CAIKing& king) {
    ForceInputs in;
    CKVCountry* country = king.GetOwner();
    if (country == nullptr) return in;
    in.incomeSize = country->provinceincome;
    in.maxManpower = country->GetMaxManpower();
    const std::int32_t capital = country->capital;
    in.canBuildCavalry = country->CanBuildCavalry(capital);
    in.canBuildArtillery = country->CanBuildArtillery(capital);
    in.infantryPrice = country->GetInfantryPrice();
    in.cavalryPrice = country->GetCavalryPrice();
    in.admirals = 0;
    king.Admirals().ForEach([&in](CAIAgent*) { ++in.admirals; });
    in.explores = IsFantasyGame() || country->GetYearlyColonists() >= 0.99f || country->explorers > 0 ||
                  country->conquistadors > 0;
    in.ownedProvinces = country->ownedprovinces.GetCount();
    in.coastalShare = country->coastalshare;
    in.shipyards = country->shipyardcount;
    const std::int32_t own = country->GetIndex();
    // Every index of the loop is a table index: the shares are read
    // straight from the country's table (GetBorderShare's own reads).
    // Most of the table is 0: a block of it with no share above 0 is
    // passed over after one test of all its entries.
    const float* shares = country->bordershares;
    constexpr std::int32_t kBlock = 16;
    for (std::int32_t first = 0; first < kCountryIndexCount; first += kBlock) {
        const std::int32_t end = std::min(first + kBlock, kCountryIndexCount);
        bool any = false;
        for (std::int32_t index = first; index < end; ++index) any |= !(shares[index] <= 0.0f);
        if (!any) continue;
        for (std::int32_t index = std::max(first, 1); index < end; ++index) {
            if (index == own || shares[index] <= 0.0f) continue;
            const CKVCountry* other = GetCountryByIndex(index);
            if (other != nullptr)
                in.neighbourFleet =
                    std::max(in.neighbourFleet, other->GetTotalWarships() + other->GetTotalGalleys() / 4);
        }
    }
    in.prefersGalleys = country->preferences != nullptr && country->preferences->galleys;
    const float m = country->navalmaintenance / 480.0f;
    auto upkeep = [m](std::int32_t count, std::int32_t price) {
        return static_cast<float>(count) * static_cast<float>(price) * m;
    };
    in.navyUpkeep = upkeep(country->GetTotalWarships(), country->GetWarshipUpkeepPrice()) +
                    upkeep(country->GetTotalGalleys(), country->GetGalleyUpkeepPrice()) +
                    upkeep(country->GetTotalTransports(), country->GetTransportUpkeepPrice()) +
                    country->GetWarshipExcessUpkeep() + country->GetGalleyExcessUpkeep() +
                    country->GetTransportExcessUpkeep();
    in.lastMonthIncome = country->ledger != nullptr ? country->ledger->lastMonthIncomeTotal : 0.0f;
    return in;
}
