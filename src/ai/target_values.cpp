// What a province is worth to a computer-run country as a military target,
// and the strength gathered around it.
#include <cstdint>

#include "ai/plan.h"
#include "ai/unit_orders.h"
#include "core/defines.h"
#include "country/country.h"
#include "country/rulers.h"
#include "military/unit.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/cot.h"
#include "world/goods.h"

namespace {

const CProvince* TargetValuesProvinceAt(std::int32_t id) {
    // Gives null for an id outside the province range or while no province array exists, so
    // callers test the result and never index the array themselves.
    return id >= kFirstProvinceId && id <= kLastProvinceId && HasProvinceArray() ? GetProvince(id) : nullptr;
}

bool IsCapitalCity(const CProvince& province) {
    const CKVCity* city = province.GetCity();
    return city != nullptr && city->IsCapital();
}

bool BordersCapitalOf(const CProvince& province, const CKVCountry& country) {
    const CProvince* capital = country.GetCapitalProvince();
    return capital != nullptr && province.IsNeighbour(capital->GetId());
}

// Some neighbour is owned and controlled by the country (1); else some
// owned neighbour is controlled by it (2); else 0.
int NeighbourHold(const CProvince& province, const CKVCountry& country) {
    int found = 0;
    for (std::int32_t i = 0; i < province.GetNeighbourCount(); ++i) {
        const CProvince* n = TargetValuesProvinceAt(province.GetNeighbour(i));
        // Control by the country is required for either result, so a neighbour it owns but another
        // country holds counts for nothing.
        if (n == nullptr || n->GetController() != &country || n->GetOwner() == nullptr) continue;
        if (n->GetOwner() == &country) return 1;
        // The search goes on after a 2, because a later neighbour may still give the stronger 1.
        found = 2;
    }
    return found;
}

bool HoldsCasusBelliOn(const CKVCountry& country, const CProvince& province) {
    return country.casusbelliprovinces.Contains(province.GetId());
}

// 1 national, 2 claimed, 3 casus belli, 0 none.
int Title(const CProvince& province, const CKVCountry& country) {
    // The tests run from the strongest title to the weakest and the first match wins: a national
    // province that is also claimed is worth 14 in LandTargetValue, not 14 + 7.
    if (province.IsNationalProvinceOf(country.GetIndex())) return 1;
    if (province.IsClaimedBy(&country)) return 2;
    if (HoldsCasusBelliOn(country, province)) return 3;
    return 0;
}

std::int32_t CityBonus(const CProvince& province) {
    const CKVCity* city = province.GetCity();
    if (city == nullptr || city->manufactory == CKVCity::kNoManufactory) return 0;
    // A luxury manufactory in a capital earns the full 12 whatever the province's goods are. Other
    // manufactories need goods of their own type with a non-zero income for 12, and otherwise give
    // 6.
    if (city->manufactory == CKVCity::kLuxury && city->IsCapital()) return 12;
    const CGoods* goods = province.GetGoods();
    if (goods != nullptr && goods->manufactory_type == city->manufactory && goods->manufactory_income != 0) return 12;
    return 6;
}

std::int32_t FullCitiesOf(CKVCountry& country) {
    std::int32_t n = 0;
    // Walks all provinces of the country on each call, so the cost grows with the size of the
    // target's owner.
    country.GetOwnedProvinces().ForEach([&](std::int32_t id) {
        const CProvince* p = TargetValuesProvinceAt(id);
        if (p != nullptr && p->GetCity() != nullptr && p->GetCity()->IsFullCity()) ++n;
    });
    return n;
}

}  // namespace

float LandTargetValue(const CProvince& province, CAIPlan* plan) {
    const CKVCountry* country = plan != nullptr ? plan->GetOwner() : nullptr;
    if (country == nullptr) return 0.0f;
    const float a = static_cast<float>(CityBonus(province));
    float d = province.GetMonthlyProduction() + 0.5f * province.GetYearlyIncome() + a;
    // The centre of trade counts only in the province where it stands. A value of 300 adds 300 /
    // 100 + 7 = 10.
    if (const CKVCOT* cot = province.GetCOT(); cot != nullptr && cot->GetLocation() == province.GetId())
        d = cot->GetValue() / 100.0f + (d + 7.0f);
    const float fortress = static_cast<float>(province.GetFortressLevel());
    // Weaker fortresses score higher: level 2 gives (6 - 2) * 5 = 20, level 6 gives nothing, and
    // above that the term is negative.
    float f = (6.0f - fortress) * 5.0f + d;
    if (IsCapitalCity(province)) f += 5.0f;
    switch (Title(province, *country)) {
    case 1: f += 14.0f; break;
    case 2: f += 7.0f; break;
    case 3: f += 4.0f; break;
    default: break;
    }
    // From here the order matters, since the doubling covers all that was added before it. With f
    // at 30, a province next to the capital gets (30 + 25) * 2 = 110, and a neighbour both owned
    // and controlled makes that (110 + 25) * 2 = 270.
    if (BordersCapitalOf(province, *country)) f = (f + 25.0f) * 2.0f;
    const int hold = NeighbourHold(province, *country);
    if (hold == 1)
        f = (f + 25.0f) * 2.0f;
    else if (hold == 2)
        f += 25.0f;
    // Culture and religion come after the doublings, so they stay small flat bonuses, though the
    // supply cuts below still reduce them.
    if (const CKVCulture* cultures = country->GetCulture();
        cultures != nullptr && cultures->HasCulture(province.GetCulture()))
        f += 6.0f;
    if (province.GetReligion() == country->GetReligion()) f += 3.0f;
    const std::int32_t s = province.GetSupply(country);
    // The cuts add up, one for each limit the supply is below: a supply of 8 misses 10, 20 and 30,
    // so f is multiplied by 0.85 three times, to about 0.61 of its value.
    for (std::int32_t limit : {5, 10, 20, 30})
        if (s < limit) f *= 0.85f;
    // One more cut when the siege force, in thousands per fortress level, exceeds the supply: a
    // define of 5000 and level 3 give 15, which is too much for a supply of 12.
    if (GetDefine(DEF_SIEGE_FORCE_SIZE) / 1000.0f * fortress > static_cast<float>(s)) f *= 0.85f;
    // The strategic value is added last, so neither the doublings nor the supply cuts touch it.
    return 2.0f * GetProvinceStrategicValue(province) + f;
}

float AttackTargetValue(const CProvince& province, CAIPlan* plan) {
    CKVCountry* country = plan != nullptr ? plan->GetOwner() : nullptr;
    if (country == nullptr) return 0.0f;
    const float fortress = static_cast<float>(province.GetFortressLevel());
    // Unlike LandTargetValue, this score is a small base that is then only multiplied. Fortress
    // level 2 and a yearly income of 20 give 4 * 0.5 + 3 = 5, which a capital city doubles to 10.
    float c = (6.0f - fortress) * 0.5f + (province.GetYearlyIncome() / 10.0f + 1.0f);
    if (IsCapitalCity(province))
        c *= 2.0f;
    else if (BordersCapitalOf(province, *country))
        c *= 1.5f;
    if (CKVCountry* owner = province.GetOwner(); owner != nullptr && FullCitiesOf(*owner) == 1) c *= 2.0f;
    // Only the first matching case applies, and ownership is asked first, so an own province held
    // by an enemy gets 2 and not the neighbour factor.
    if (province.GetOwner() == country)
        c *= 2.0f;
    else if (province.GetController() == country)
        c *= 1.5f;
    else if (NeighbourHold(province, *country) == 1)
        c *= 2.5f;
    switch (Title(province, *country)) {
    case 1: c *= 5.0f; break;
    case 2: c *= 3.0f; break;
    case 3: c *= 2.0f; break;
    default: break;
    }
    const std::int32_t s = province.GetSupply(country);
    // Every test that holds multiplies again. A supply of 15 leaves 0.5 / 1.25 = 0.4 of the score,
    // and a supply of 4 passes all four tests and leaves about 1/30.
    if (s < 5) c *= 0.25f;
    if (s < 10) c /= 3.0f;
    if (s < 20) c *= 0.5f;
    if (s < 30) c /= 1.25f;
    const CProvince* capital = country->GetCapitalProvince();
    // The null test keeps two provinces without a land area from counting as being in the same
    // one.
    if (capital != nullptr && capital->GetLandArea() != nullptr && province.GetLandArea() == capital->GetLandArea())
        c *= 1.1f;
    // This stacks with the ownership factor above: an own, still held province under siege gets 2
    // * 2.5 = 5 times its score.
    if (province.IsBesieged() && province.GetController() == country) c *= 2.5f;
    return c * 0.5f;
}

namespace {

// The walk of NeighbourStrength and SumHostileStrengthAround: the hostile
// sum, and its fire and shock apart and the own sum when asked for.
CKVLeader* SumNeighbourStrength(CAIPlan* plan, const CProvince& province, float& hostile, float* hostileFire,
                                float* hostileShock, float* own) {
    // The outputs are zeroed before the plan is checked, so a caller reads zeros and not old
    // values when there is no plan or owner.
    hostile = 0.0f;
    if (hostileFire != nullptr) *hostileFire = 0.0f;
    if (hostileShock != nullptr) *hostileShock = 0.0f;
    if (own != nullptr) *own = 0.0f;
    const CKVCountry* country = plan != nullptr ? plan->GetOwner() : nullptr;
    if (country == nullptr) return nullptr;
    CKVLeader* best = nullptr;
    for (std::int32_t i = 0; i < province.GetNeighbourCount(); ++i) {
        const CProvince* n = TargetValuesProvinceAt(province.GetNeighbour(i));
        // Only neighbours of the same sort count, land for land and sea for sea. The province
        // itself is not part of the sum.
        if (n == nullptr || n->IsLand() != province.IsLand() || n->units == nullptr) continue;
        float fire = 0.0f;
        float shock = 0.0f;
        CKVLeader* leader = n->units->SumHostileStrength(country, fire, shock);
        hostile += fire + shock;
        if (hostileFire != nullptr) *hostileFire += fire;
        if (hostileShock != nullptr) *hostileShock += shock;
        if (own != nullptr) {
            // The two variables still hold the hostile figures, already added above, and must be
            // cleared before they serve the country's own units.
            fire = shock = 0.0f;
            n->units->SumFireShockOfCountry(country, fire, shock);
            *own += fire + shock;
        }
        // The highest rank number wins, and on a tie the leader of the earlier neighbour stays.
        if (leader != nullptr && (best == nullptr || leader->rank > best->rank)) best = leader;
    }
    return best;
}

}  // namespace

CKVLeader* NeighbourStrength(CAIPlan* plan, const CProvince& province, float& hostile, float& own) {
    return SumNeighbourStrength(plan, province, hostile, nullptr, nullptr, &own);
}

CKVLeader* NeighbourHostileStrength(CAIPlan* plan, const CProvince& province, float& hostile) {
    return SumNeighbourStrength(plan, province, hostile, nullptr, nullptr, nullptr);
}

CKVLeader* SumHostileStrengthAround(CAIPlan* plan, const CProvince& province, float& fire, float& shock) {
    float hostile = 0.0f;
    return SumNeighbourStrength(plan, province, hostile, &fire, &shock, nullptr);
}
