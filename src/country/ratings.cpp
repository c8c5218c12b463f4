// A country's three ratings, its manpower pool, the price of a fortress's
// next level and the army it could keep in a province.
#include <algorithm>
#include <cmath>

#include "core/defines.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/economy_math.h"
#include "frontend/config_record.h"
#include "game/scenario_information.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/technology.h"

namespace {

// Null when the country's land level has no table entry, so callers must check before reading
// combat values.
const CKVLandTechnologyTableEntry* LandLevel(const CKVCountry& country) {
    CKVTechnologyTableEntry* entry = GetTechnologyEntry(TechBranch::Land, country.GetTechnology().land.GetLevel());
    return entry != nullptr ? entry->AsLand() : nullptr;
}

const CKVNavalTechnologyTableEntry* NavalLevel(const CKVCountry& country) {
    CKVTechnologyTableEntry* entry = GetTechnologyEntry(TechBranch::Naval, country.GetTechnology().naval.GetLevel());
    return entry != nullptr ? entry->AsNaval() : nullptr;
}

// Months from the date to today (12 × years + months of the difference).
std::int64_t MonthsSince(const GameDate& date) {
    GameDate span = GetCurrentDate();
    // A date later than today counts as 0 months rather than a negative span.
    if (IsDateBefore(span, date)) return 0;
    // span goes in as today's date and comes out as the difference. Days are dropped: 1 year, 3
    // months and 20 days give 15.
    DateDifference(date, span);
    return 12LL * span.year + span.month;
}

// What the money could raise of a kind at its price (nothing at price 0).
float Raisable(float money, float perPrice, std::int32_t price) {
    // With 300 money, 500 men per price and a price of 10 this is 15000 men. Negative money gives
    // a negative figure, so a deep debt lowers the troop count it is added to.
    return price != 0 ? money * perPrice / static_cast<float>(price) : 0.0f;
}

}  // namespace

// Recomputes all three ratings from the country's present state. The closing test is a negated
// comparison, because NaN fails every comparison and so also ends up as 1.
void CKVCountry::UpdateRatings() {
    overallrating = landrating = navalrating = 1.0f;
    // The money: a year's estimated income and the treasury.
    const float money = estimation * 12.0f + treasury;
    // The fleet's strength.
    const CKVNavalTechnologyTableEntry* naval = NavalLevel(*this);
    // Without a naval table entry both ship values are 0 and the fleet adds nothing to the naval
    // rating.
    const float warshipValue = naval != nullptr ? naval->warshipFire + naval->warshipShock : 0.0f;
    const float galleyValue = naval != nullptr ? naval->galleyFire + naval->galleyShock : 0.0f;
    const float navalBase = static_cast<float>(GetTotalWarships()) * warshipValue +
                            0.33f * static_cast<float>(GetTotalGalleys()) * galleyValue;
    // The leaders' skills, on land and at sea.
    float lf = 0.0f, ls = 0.0f, nl = 0.0f;
    for (auto* node = units.GetHead(); node != nullptr; node = node->next) {
        CKVUnit* unit = node->item;
        if (node->deleted || unit == nullptr) continue;
        CKVLeader* leader = unit->GetLeader();
        // Categories from kMonarch upwards do not count towards the ratings.
        if (leader == nullptr || leader->category >= CKVLeader::kMonarch) continue;
        const float fire = static_cast<float>(leader->GetFire());
        const float shock = static_cast<float>(leader->GetShock());
        if (unit->IsLand()) {
            // Only fire and shock above 5 together help: 4 and 3 add 2 points, while 2 and 2 take
            // 1 away.
            lf += fire + shock - 5.0f;
            ls += static_cast<float>(leader->GetSiege());
        } else {
            // At sea the break-even sum is 10 with movement counted twice: fire 3, shock 3 and
            // movement 2 add exactly 0.
            nl += fire + shock + 2.0f * static_cast<float>(leader->movement) - 10.0f;
        }
    }
    // Upkeep as a share of the income.
    float landUpkeep = GetInfantryUpkeep() + GetCavalryUpkeep() + GetArtilleryUpkeep();
    float navalUpkeep = GetWarshipUpkeep() + GetGalleyUpkeep() + GetTransportUpkeep();
    // Summed before the division below, because the overall rating needs the upkeep in money and
    // not as a share.
    const float allUpkeep = landUpkeep + navalUpkeep;
    // Below an income of 1 the upkeep stays an absolute amount, which also avoids dividing by 0.
    if (estimation >= 1.0f) {
        landUpkeep = landUpkeep / estimation;
        navalUpkeep = navalUpkeep / estimation;
    }
    // The troops, with what the money could raise.
    const float infantry = static_cast<float>(GetTotalInfantry()) + Raisable(money, 500.0f, GetInfantryPrice());
    // Each kind is measured against the whole of the money; it is not split between the three.
    const float cavalry = static_cast<float>(GetTotalCavalry()) + Raisable(money, 400.0f, GetCavalryPrice());
    const float artillery = static_cast<float>(GetTotalArtillery()) + Raisable(money, 10.0f, GetArtilleryPrice());
    // The land rating.
    const CKVLandTechnologyTableEntry* land = LandLevel(*this);
    float troops = 0.0f;
    if (land != nullptr)
        troops = infantry * (land->infantryFire + land->infantryShock) + cavalry * (land->cavalryFire + land->cavalryShock) +
                 artillery * (land->artilleryFire + 10.0f * land->artilleryShock);
    // 20000 infantry with fire and shock of 0.5 each give 20 points, and land upkeep of 0.4 of the
    // income takes 1 point off.
    landrating = 0.001f * troops + lf - 2.5f * landUpkeep + ls + 20.0f * GetLandMorale() +
                 2.0f * static_cast<float>(GetMonarchMIL()) + static_cast<float>(technology->land.GetLevel());
    // The naval rating.
    navalrating = 5.0f * GetNavalMorale() + nl + navalBase + navalUpkeep + static_cast<float>(shipyardcount) +
                  static_cast<float>(homeports);
    // The economy: income, upkeep, loans, efficiency and bankruptcy.
    const float e = 0.12f * estimation;
    float loanSum = 0.0f;
    std::int32_t loanCount = 0;
    for (auto* node = loans.GetHead(); node != nullptr; node = node->next) {
        // List items that are not loans, null ones included, fail the cast and are passed over.
        const auto* loan = dynamic_cast<const CKVLoan*>(node->item);
        if (loan == nullptr) continue;
        loanSum += static_cast<float>(loan->amount) * static_cast<float>(loan->interest);
        ++loanCount;
    }
    // A loan of 200 at interest 5 adds 0.0001 × 1000 = 0.1 to the burden.
    const float u = 0.12f * allUpkeep + 0.0001f * loanSum;
    const float t = 50.0f * GetTradeEfficiency() + 100.0f * GetProductionEfficiency() + 50.0f * GetTradeEfficiency();
    const std::int64_t bankruptcyMonths = economy::WholeDefine(DEF_COUNTRY_BANKRUPTCY_MONTHS);
    // A country that was never bankrupt is treated as if the full period had passed, so it gets no
    // penalty.
    const std::int64_t since = lastbankruptcy.IsDated() ? MonthsSince(lastbankruptcy) : bankruptcyMonths;
    // With a period of 60 months the penalty is 10 for months 0 to 11, 5 for months 12 to 59, and
    // none from month 60.
    const float b = since < bankruptcyMonths / 5 ? -10.0f : since < bankruptcyMonths ? -5.0f : 0.0f;
    // The overall rating.
    overallrating = (e - u + t + 0.01f * money) * static_cast<float>(GetMonarchADM() + 50) * 0.01f +
                    static_cast<float>(loanCount) + b;
    // Every rating at least 1.
    for (float* rating : {&overallrating, &landrating, &navalrating})
        if (!(*rating >= 1.0f)) *rating = 1.0f;
}

// Works on a local sum and stores it in manpowerpool only at the end. nested is true when a liege
// computes a vassal's pool; that call computes no further pools, so the recursion ends after one
// level even if vassal records form a circle.
void CKVCountry::UpdateManpowerPool(bool nested) {
    // The manpower of the cities we control.
    float pool = 0.0f;
    for (auto* node = cities.GetHead(); node != nullptr; node = node->next) {
        const CKVCity* city = AsCity(node->item);
        const CProvince* province = city != nullptr ? GetProvince(city->GetLocation()) : nullptr;
        // A city whose province is controlled by someone else adds nothing, even though it is
        // still in our list.
        if (province != nullptr && province->GetController() == this) pool += province->GetEffectiveManpower();
    }
    // Land and quality sliders.
    const float l = static_cast<float>(GetPolicySlider(CKVDomesticPolicy::kLand) - 5);
    const float q = static_cast<float>(GetPolicySlider(CKVDomesticPolicy::kQuality) - 5);
    // Each slider moves the pool by up to a quarter around its middle of 5: land 10 with quality 5
    // gives 1.25, land 5 with quality 10 gives 0.75.
    pool = pool * (1.0f + l * 0.25f / 5.0f - q * 0.25f / 5.0f);
    // At least the floor the land technology gives.
    const std::int32_t floor = technology->land.GetLevel() * 5 / 60 + 2;
    // The floor is whole-number arithmetic: level 11 gives 55 / 60 + 2 = 2, level 12 gives 3. It
    // applies before the elector and vassal shares, which come on top.
    if (static_cast<float>(floor) > pool) pool = static_cast<float>(floor);
    // The emperor's supporting electors.
    if (GetEmperorIndex() != 0 && GetEmperorIndex() == GetIndex())
        pool += static_cast<float>(CountSupportingElectors(this)) * GetDefine(DEF_HRE_SUPPORTIVE_MANPOWER);
    // A share of the vassals' pools on our continent, by centralisation.
    const CProvince* home = GetCapitalProvince();
    if (vassalsnearby != 0 && home != nullptr) {
        // Centralisation 0 yields half of a vassal's pool, 4 yields 0.3 and 10 yields nothing.
        const float f = static_cast<float>(10 - GetPolicySlider(CKVDomesticPolicy::kCentralization)) / 10.0f * 0.5f;
        // The smaller count keeps the index inside relationrecords.
        const std::int32_t total = std::min(GetCountryCount(), kRelationRecordCount);
        for (std::int32_t index = 1; index < total; ++index) {
            CKVCountry* vassal = GetCountryByIndex(index);
            if (vassal == nullptr || vassal == this || diplomacy->relationrecords[index].vassal == 0) continue;
            const CProvince* theirs = vassal->GetCapitalProvince();
            if (theirs == nullptr || theirs->GetContinent() != home->GetContinent()) continue;
            // A pool of 0 is taken as not yet computed. Any other stored value is used as it
            // stands, so it may date from the vassal's last update.
            if (vassal->manpowerpool == 0.0f && !nested) vassal->UpdateManpowerPool(true);
            pool += vassal->manpowerpool * f;
        }
    }
    // Twelve times more for the local player in the tutorial.
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    if (scenario != nullptr && scenario->tutorial != 0 && IsLocalPlayer()) pool = pool * 12.0f;
    // The pool.
    manpowerpool = pool;
}

// Returns 0 when the province does not exist or has no city.
float CKVCountry::GetFortressExpansionCost(std::int32_t id) {
    const CProvince* province = GetProvince(id);
    if (province == nullptr || !province->HasCity()) return 0.0f;
    const std::int32_t v = economy::Whole(province->GetCity()->GetFortress().GetLevel());
    // The price is that of the next level: a fortress at level 0 keeps this one, a fortress at
    // level 2 pays the level 3 price.
    int define = DEF_BUILD_FORTLVL1_PRICE;
    switch (v) {
        case 1: define = DEF_BUILD_FORTLVL2_PRICE; break;
        case 2: define = DEF_BUILD_FORTLVL3_PRICE; break;
        case 3: define = DEF_BUILD_FORTLVL4_PRICE; break;
        case 4: define = DEF_BUILD_FORTLVL5_PRICE; break;
        case 5: define = DEF_BUILD_FORTLVL6_PRICE; break;
        default: break;
    }
    const float price = static_cast<float>(economy::WholeDefine(define));
    const float offensive = static_cast<float>(GetPolicySlider(CKVDomesticPolicy::kOffensive));
    // A price of 201 without inflation and an offensive slider of 5 give 201 × 1.25 = 251.25,
    // rounded down to 251. Rounding comes before the reductions below, so a reduced cost can have
    // a fraction.
    float cost = std::floor((offensive * 5.0f * 0.01f + 1.0f) * (GetInflationFactor() * price));
    if (GetControllerKind(GetIndex()) == 0) {
        const std::int32_t d = GetDifficultySetting();
        // A cost of 300 becomes 100 at setting 4, 120 at setting 3 and 150 at any other.
        cost = d == 4 ? cost / 3.0f : d == 3 ? cost / 2.5f : cost / 2.0f;
    }
    return cost;
}

float CKVCountry::EstimateArmyStrengthInProvince(std::int32_t id) {
    // d counts thousands of men: a maximum manpower of 30000 gives 60. If the province supplies
    // only 20, d becomes 20, and the army is 15000 infantry and 3750 cavalry. An unknown id leaves
    // the manpower limit alone in force.
    float d = static_cast<float>(GetMaxManpower()) * 2.0f / 1000.0f;
    if (const CProvince* province = GetProvince(id)) d = std::min(d, static_cast<float>(province->GetSupply(this)));
    if (d < 0.0f) d = 1.0f;
    const float men = d * 1000.0f;
    return GetArmyStrength(static_cast<float>(economy::Whole(0.75f * men)),
                           static_cast<float>(economy::Whole(0.25f * 0.75f * men)), 0.0f);
}

// Morale multiplies the combat value, so at morale 0 an army of any size has no strength.
float CKVCountry::GetArmyStrength(float infantry, float cavalry, float artillery) const {
    return ArmyCombatValue(*this, infantry, cavalry, artillery, 1.0f, 1.0f) * GetLandMorale();
}

float CKVCountry::GetFleetStrength(float warships, float galleys) const {
    return FleetCombatValue(*this, warships, galleys) * GetNavalMorale();
}
