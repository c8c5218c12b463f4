// The goods market of the month: supply, demand and price of every good
// from the settlements of the whole world, and the leading producers.
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/goods.h"
#include "world/province_terms.h"
#include "world/religion.h"

// Works in two passes: the provinces are scanned once for supply and world-wide counts, then each
// good's demand and price are worked out from those totals. "nothing" is left out and keeps its
// price of 0; an empty table gives n = 0.
void CGoodsList::UpdatePrices() {
    // The goods before "nothing".
    const std::int32_t n = GetCount() > 0 ? GetCount() - 1 : 0;
    std::vector<float> specific(static_cast<std::size_t>(n), 0.0f);
    for (std::int32_t g = 0; g < n; ++g) {
        At(g)->supply = 0.5f;
        At(g)->producers = 0;
    }
    std::int32_t barracks = 0, cityRights = 0, courthouses = 0, shipyards = 0;
    std::int32_t manufactories[6] = {};
    float slaves = 0.0f;
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        // The scan ends at the first id without a province, so ids are taken to run without gaps.
        if (p == nullptr) break;
        CGoods* good = p->GetGoods();
        // A province with no good, or with "nothing", is skipped whole: its city's buildings and
        // manufactory do not count towards demand either.
        if (good == nullptr || good->index < 0 || good->index >= n) continue;
        const CKVCity* city = p->GetCity();
        if (city != nullptr || p->GetTradingPost() != nullptr) {
            // Each city or trading post adds 0.01 to the starting 0.5, so 30 of them give 0.8, and
            // the cap of 1.5 is reached after about 100.
            good->supply += 0.01f;
            if (good->supply < 0.5f) good->supply = 0.5f;
            if (good->supply > 1.5f) good->supply = 1.5f;
        }
        // A trading post raises supply only; everything below needs a city.
        if (city == nullptr) continue;
        // The range check protects the six-slot array. Slot 0 is counted too, but the demand sum
        // reads only slots 1 to 5.
        if (city->manufactory >= 0 && city->manufactory <= 5) ++manufactories[city->manufactory];
        // The total gathers over cities whose good has a slaves_demand above 0, but it is later
        // applied to every good through that good's own slaves factor.
        if (good->slaves_demand > 0 && p->GetOwner() != nullptr) {
            const ReligionRecord* religion = GetReligionRecord(p->GetOwner()->GetReligion());
            if (religion != nullptr) slaves += religion->slavesEffect;
        }
        // The change is added once per producing city: 12 cities with a change of 0.02 raise the
        // target's demand by 0.24.
        for (const DemandChange& change : demands_)
            if (change.source == good->index && change.target >= 0 && change.target < n)
                specific[static_cast<std::size_t>(change.target)] += change.change;
        ++good->producers;
        if (city->HasBuilding(CKVCity::kBarrack)) ++barracks;
        if (city->HasBuilding(CKVCity::kCityRights)) ++cityRights;
        if (city->HasBuilding(CKVCity::kCourthouse)) ++courthouses;
        if (city->HasBuilding(CKVCity::kShipyard)) ++shipyards;
    }
    for (std::int32_t g = 0; g < n; ++g) {
        CGoods& good = *At(g);
        float d = good.min_demand + good.barrack * static_cast<float>(barracks) +
                  good.cityrights * static_cast<float>(cityRights) + good.courthouse * static_cast<float>(courthouses) +
                  good.shipyard * static_cast<float>(shipyards) +
                  good.luxury * static_cast<float>(manufactories[CGoods::kLuxury]) +
                  good.weapons * static_cast<float>(manufactories[CGoods::kWeapons]) +
                  good.navalequipment * static_cast<float>(manufactories[CGoods::kNavalEquipment]) +
                  good.refinery * static_cast<float>(manufactories[CGoods::kRefinery]) +
                  good.goods * static_cast<float>(manufactories[CGoods::kGoods]) + good.slaves * slaves +
                  specific[static_cast<std::size_t>(g)];
        // The floor of 0.01 is applied again after the cap because max_demand may itself be lower:
        // a max_demand of 0 still ends at 0.01.
        if (d < 0.01f) d = 0.01f;
        if (d > good.max_demand) {
            d = good.max_demand;
            if (d < 0.01f) d = 0.01f;
        }
        good.demand_level = d;
        // Supply between 0.5 and 1.5 gives a factor from 1.5 down to 0.5. With base price 10,
        // supply 0.8 and demand 1.5 the price is 1.2 * 10 * 1.5 = 18.
        good.price = (2.0f - good.supply) * static_cast<float>(good.base_price) * good.demand_level;
    }
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index)
        if (CKVCountry* country = GetCountryByIndex(index)) country->ClearProvinceArrays(n);
}

void CGoodsList::AwardLeadingNations() {
    const std::int32_t n = GetCount() > 0 ? GetCount() - 1 : 0;
    for (std::int32_t g = 0; g < n; ++g) {
        CKVCountry* leader = nullptr;
        std::int32_t best = 0;
        for (std::int32_t index = 0; index < kCountryIndexCount; ++index) {
            CKVCountry* country = GetCountryByIndex(index);
            // A country's production array may be shorter than the goods table, so its size is
            // checked before the read.
            if (country == nullptr || static_cast<std::size_t>(g) >= country->goodsproduced.size()) continue;
            const float produced = country->goodsproduced[static_cast<std::size_t>(g)];
            // Production has to be above 0 to lead, so a good that no country produces awards
            // nothing.
            if (produced > static_cast<float>(best)) {
                leader = country;
                best = static_cast<std::int32_t>(produced);
            }
        }
        // AddPoints itself skips index 0, the reserved countries and a game
        // without victory points.
        if (leader != nullptr && leader->GetIndex() != 0 && !province_terms::IsReservedIndex(leader->GetIndex()))
            leader->basevp.AddPoints(0, GetDefine(DEF_VP_LEADING_NATION));
    }
}

int CGoodsList::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    if (event->GetType() == _CKVEVT_TIMER_MONTH_) {
        // Prices go first because UpdatePrices ends with the countries' recount, and the award
        // reads goodsproduced.
        UpdatePrices();
        AwardLeadingNations();
    } else if (event->GetType() == _CKVEVT_GAME_STARTED_) {
        UpdatePrices();
    }
    return kEventNotTaken;
}
