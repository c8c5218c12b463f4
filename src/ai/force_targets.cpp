#include "ai/force_targets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ai/build_plans.h"
#include "ai/king.h"
#include "ai/preferences.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/ledger.h"
#include "game/global.h"

std::int32_t OwnFleetTarget(const ForceInputs& in) {
    return 2 * in.admirals +
           static_cast<std::int32_t>(std::trunc(static_cast<float>(in.ownedProvinces) * in.coastalShare)) +
           2 * in.shipyards;
}

ForceTargets ComputeForceTargets(const ForceInputs& in) {
    ForceTargets t;
    // The country's size, within its manpower.
    const std::int32_t a = std::min(in.incomeSize, in.maxManpower / 200);
    // Infantry, cavalry and artillery; more cavalry where it is cheap.
    t.infantry = 150 * a + 2000;
    t.cavalry = in.canBuildCavalry ? 50 * a + 1000 : 0;
    t.artillery = in.canBuildArtillery ? a / 2 + 5 : 0;
    if (static_cast<float>(in.cavalryPrice) / 2.0f < static_cast<float>(in.infantryPrice)) {
        t.cavalry += t.cavalry / 2;
        t.infantry /= 2;
    }
    // Transports for the admirals, more for explorers.
    const std::int32_t e = in.explores ? 1 : 0;
    t.transports = (e + 1) * 2 * in.admirals;
    // Warships as many as our neighbours', within our provinces; galleys where preferred.
    std::int32_t f = OwnFleetTarget(in);
    f = std::max(f, in.neighbourFleet);
    f = std::min(f, in.ownedProvinces);
    if (in.prefersGalleys) {
        t.galleys = 2 * f;
        f /= 2;
    }
    t.warships = f;
    // No navy beyond a fifth of the monthly income.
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
    // Every node of the list is an admiral (a removal during a walk only
    // marks its node, which is still counted and still walked).
    in.admirals = king.Admirals().GetCount();
    in.explores = IsFantasyGame() || country->GetYearlyColonists() >= 0.99f || country->explorers > 0 ||
                  country->conquistadors > 0;
    in.ownedProvinces = country->ownedprovinces.GetCount();
    in.coastalShare = country->coastalshare;
    in.shipyards = country->shipyardcount;
    const std::int32_t own = country->GetIndex();
    // The fleet's target is the larger of the own one and the neighbours',
    // never above the owned provinces: once either reaches them the
    // neighbours are not read on (each is a country of its own, and its
    // ships under construction a list).
    const std::int32_t enough = in.ownedProvinces;
    const bool neighboursMatter = OwnFleetTarget(in) < enough;
    // Every index of the loop is a table index: the shares are read
    // straight from the country's table (GetBorderShare's own reads). A
    // share is above 0 only where the neighbours table is set (the
    // country's counters write the two together), and most of that table
    // is 0: a block of it that is all 0 (a line of memory, where the
    // shares' block is four) is passed over after one test of its entries.
    const float* shares = country->bordershares;
    const std::uint8_t* borders = country->neighbours;
    constexpr std::int32_t kBlock = 64;
    for (std::int32_t first = 0; neighboursMatter && in.neighbourFleet < enough && first < kCountryIndexCount;
         first += kBlock) {
        const std::int32_t end = std::min(first + kBlock, kCountryIndexCount);
        bool any = false;
        for (std::int32_t index = first; index < end; ++index) any |= borders[index] != 0;
        if (!any) continue;
        for (std::int32_t index = std::max(first, 1); index < end && in.neighbourFleet < enough; ++index) {
            if (index == own || borders[index] == 0 || shares[index] <= 0.0f) continue;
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
