// What things cost a country: units, buildings, privateers, missionaries
// and diplomatic actions, all raised by inflation; the slow national
// penalties, inflation and badboy.
#include <algorithm>
#include <cmath>

#include "core/defines.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/economy_math.h"
#include "frontend/config_record.h"
#include "game/scenario_information.h"
#include "shell/network.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/path.h"

namespace {

// Indexed by TroopKind; upkeep and purchase prices both start from these bases.
constexpr int kUpkeepBase[CKVCountry::kTroopKinds] = {DEF_INFANTRY_BASE_PRICE, DEF_CAVALRY_BASE_PRICE,
                                                      DEF_ARTILLERY_BASE_PRICE, DEF_WARSHIP_BASE_PRICE,
                                                      DEF_GALLEY_BASE_PRICE, DEF_TRANSPORT_BASE_PRICE};

// The scenario's start year; without a scenario, this year.
std::int32_t StartYear() {
    // A start year of 0 counts as unset and falls back to the current year, which makes the
    // elapsed time in GetBadboyLimit 0.
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    return scenario != nullptr && scenario->startYear != 0 ? scenario->startYear : GetCurrentDate().GetYear();
}

// trunc(factor × define).
std::int32_t InflatedDefine(float factor, int define) {
    // With a factor of 1.25 and a define of 50 the product 62.5 becomes 62.
    return economy::Whole(factor * static_cast<float>(economy::WholeDefine(define)));
}

// A building whose price rises with those built or under way:
// trunc((add-price × count + price) × I).
std::int32_t CountedBuildingPrice(float factor, int addDefine, int priceDefine, std::int32_t count) {
    // With an add-price of 10, a price of 100, three buildings and a factor of 1.25, this is 130 *
    // 1.25 = 162.5, so 162.
    const float base = static_cast<float>(economy::WholeDefine(addDefine)) * static_cast<float>(count) +
                       static_cast<float>(economy::WholeDefine(priceDefine));
    return economy::Whole(base * factor);
}

}  // namespace

// Controller kinds 1 and 2 pay by the difficulty setting, centred on 2: setting 0 gives -2 and 4
// gives +2. Other kinds are unaffected.
std::int32_t CKVCountry::GetDifficultyTerm() const {
    const std::int32_t kind = GetControllerKind(GetIndex());
    return kind == 1 || kind == 2 ? GetDifficultySetting() - 2 : 0;
}

// Inflation is a fraction: 0.05 gives a factor of 1.05.
float CKVCountry::GetInflationFactor() const { return 1.0f + GetInflation(); }

// The difficulty term is added before inflation: base 10, term 1 and factor 1.25 give 13.75, so
// 13. The result never falls below 1, which is also the answer for an invalid kind.
std::int32_t CKVCountry::GetUpkeepPrice(TroopKind kind) {
    if (kind < 0 || kind >= kTroopKinds) return 1;
    const float i = GetInflationFactor();
    const std::int64_t base = std::int64_t{economy::WholeDefine(kUpkeepBase[kind])} + GetDifficultyTerm();
    return std::max(1, economy::Whole(i * static_cast<float>(base)));
}

std::int32_t CKVCountry::GetPurchasePrice(TroopKind kind) {
    if (kind < 0 || kind >= kTroopKinds) return 1;
    const float i = GetInflationFactor();
    auto term = [this](int slider) { return static_cast<float>(GetPolicySlider(slider) - 5); };
    const float a = term(CKVDomesticPolicy::kAristocracy);
    const float o = term(CKVDomesticPolicy::kOffensive);
    const float l = term(CKVDomesticPolicy::kLand);
    const float q = term(CKVDomesticPolicy::kQuality);
    const float s = term(CKVDomesticPolicy::kSerfdom);
    float v = static_cast<float>(economy::WholeDefine(kUpkeepBase[kind]));
    // These coefficients equal the unit price lines in CKVDomesticPolicy::BuildSliderEffectsText,
    // where for example -3 * l / 5 is the -0.6 * l of infantry. Change both together, or players
    // will see a different effect from the one they pay.
    switch (kind) {
        case kInfantry: v = v - 0.6f * l + 0.4f * q - 0.4f * s; break;
        case kCavalry: v = v - 1.4f * a - l + 0.4f * q; break;
        case kArtillery: v = v + 2.0f * o; break;
        case kWarships: v = v + 2.0f * a + 2.0f * l; break;
        case kGalleys: v = v + 0.6f * l; break;
        default: v = v + l; break;
    }
    const float base = static_cast<float>(economy::Whole(v + static_cast<float>(GetDifficultyTerm())));
    return std::max(1, economy::Whole(i * base));
}

// The infantry and cavalry prices buy 1000, the artillery price buys 10. Multiplying first in 64
// bits avoids overflow and keeps part units: 1500 infantry at 10 cost 15. Each arm is truncated on
// its own before the sum.
float CKVCountry::GetArmyPrice(std::int32_t infantry, std::int32_t cavalry, std::int32_t artillery) {
    const std::int64_t i = std::int64_t{infantry} * GetInfantryPrice() / 1000;
    const std::int64_t c = std::int64_t{cavalry} * GetCavalryPrice() / 1000;
    const std::int64_t a = std::int64_t{artillery} * GetArtilleryPrice() / 10;
    return static_cast<float>(i) + static_cast<float>(c) + static_cast<float>(a);
}

// Ship prices are per ship, so nothing is divided here.
float CKVCountry::GetNavyPrice(std::int32_t warships, std::int32_t galleys, std::int32_t transports) {
    return static_cast<float>(std::int64_t{warships} * GetWarshipPrice() + std::int64_t{galleys} * GetGalleyPrice() +
                              std::int64_t{transports} * GetTransportPrice());
}

std::int32_t CKVCountry::GetBailiffPrice() {
    float price = GetInflationFactor() * static_cast<float>(economy::WholeDefine(DEF_BUILD_BAILIFF_PRICE));
    // Controller kind 0 pays a quarter, taken before truncation: a define of 100 at factor 1.25
    // gives 31.25, so 31.
    if (GetControllerKind(GetIndex()) == 0) price = price * 0.25f;
    return economy::Whole(price);
}

std::int32_t CKVCountry::GetBarracksPrice() {
    return CountedBuildingPrice(GetInflationFactor(), DEF_BUILD_BARRACK_ADDPRICE, DEF_BUILD_BARRACK_PRICE,
                                barrackcount + barracksbuilding);
}

std::int32_t CKVCountry::GetCityRightsPrice() { return InflatedDefine(GetInflationFactor(), DEF_BUILD_CITYRIGHTS_PRICE); }
std::int32_t CKVCountry::GetCourthousePrice() { return InflatedDefine(GetInflationFactor(), DEF_BUILD_COURTHOUSE_PRICE); }

std::int32_t CKVCountry::GetShipyardPrice() {
    return CountedBuildingPrice(GetInflationFactor(), DEF_BUILD_SHIPYARD_ADDPRICE, DEF_BUILD_SHIPYARD_PRICE,
                                shipyardcount + shipyardsbuilding);
}

std::int32_t CKVCountry::GetPrivateersPrice() { return InflatedDefine(GetInflationFactor(), DEF_PRIVATEERS_BASE_PRICE); }

float CKVCountry::GetMissionaryCost(std::int32_t id) {
    const float i = GetInflationFactor();
    const CProvince* province = GetProvince(id);
    if (province == nullptr || !province->HasCity()) return 0.0f;
    const CKVCity& city = *province->GetCity();
    const CProvince* home = GetCapitalProvince();
    // A third of the travel days from the capital, in whole days. Without a capital province the
    // distance, land area and continent rules all drop out.
    const std::int64_t days = home != nullptr ? GetTravelTime(capital, id, 30).DayNumber() / 3 : 0;
    const float population = city.GetPopulation();
    // With 60 travel days, population 5000 and income 5 this is 20 + 20 + 100 + 4 * 5 = 160.
    // Another land area raises it to 280.
    float c = static_cast<float>(static_cast<float>(days) +
                                 static_cast<float>(std::int64_t{economy::Whole(population / 250.0f)} + 100)) +
              4.0f * static_cast<float>(province->GetIncome());
    if (home != nullptr && province->GetLandArea() != home->GetLandArea()) c = c * 1.75f;
    const float colonial = static_cast<float>(economy::WholeDefine(DEF_PROV_COLONIAL_CITY_POP));
    const float full = static_cast<float>(economy::WholeDefine(DEF_PROV_CITY_POP));
    const bool otherContinent = home != nullptr && province->GetContinent() != home->GetContinent();
    // Below the colonial size the discount applies everywhere; between that and full city size
    // only on another continent than the capital's. It combines with the surcharge above, so 280
    // falls to 56.
    if (population < colonial || (population < full && otherContinent)) c = c / 5.0f;
    return i * c;
}

// A quarter of the share of cities with city rights: 4 of 10 give 0.1. The divisor is the
// citycount field, not the length of the list walked, so the two must agree. The early return
// avoids dividing by zero.
float CKVCountry::GetYearlyInflationReduction() const {
    if (citycount == 0) return 0.0f;
    std::int32_t rights = 0;
    for (auto* node = cities.GetHead(); node != nullptr; node = node->next) {
        const CKVCity* city = AsCity(node->item);
        if (city != nullptr && city->HasBuilding(CKVCity::kCityRights)) ++rights;
    }
    return 0.25f * static_cast<float>(rights) / static_cast<float>(citycount);
}

float CKVCountry::GetInflationGoodsRate() const {
    const float* year = ledger->thisYearIncome;
    const float g = year[kIncomeInflationGoods];
    const float s = year[kIncomeTax] + year[kIncomeTrade] + year[kIncomeProduction] + g;
    // Below or at a 40 percent share there is no effect; above it the whole share counts, not just
    // the excess. Goods worth 50 of 100 give 0.5 * 0.0025 = 0.00125. Testing s first avoids
    // dividing by zero.
    if (s > 0.0f && g / s > 0.4f) return g / s * 0.0025f;
    return 0.0f;
}

float CKVCountry::GetMonthlyBadboyDecay() const {
    float f;
    // A network game with more than one player ignores the difficulty setting; with a single
    // player it follows the setting like a local game.
    if (CNetwork::IsNetworkGame() && CNetwork::GetPlayerCount() > 1) {
        f = 0.25f;
    } else {
        const std::int32_t d = GetDifficultySetting();
        f = d <= 2 ? 0.25f : d == 3 ? 0.1666f : 0.125f;
    }
    // f is a yearly rate for an effective DIP of 5, spread over 12 months: 0.25 gives about 0.0208
    // a month. A negative DIP would turn decay into growth, so the result stops at 0.
    const float decay = static_cast<float>(static_cast<double>(GetEffectiveDIP()) / 5.0) * (f / 12.0f);
    return std::max(decay, 0.0f);
}

std::int32_t CKVCountry::GetBadboyLimit() const {
    const std::int32_t year = GetCurrentDate().GetYear();
    const std::int32_t start = StartYear();
    const std::int32_t offset = economy::WholeDefine(DEF_COUNTRY_BB_LIMITRULE_OFFSET);
    // Whole periods of 20 years add 1 each. Past the offset each further year adds another 1:
    // start 1500, offset 100 and year 1610 add 5 + 10 = 15 to DIP and base.
    std::int32_t limit = GetEffectiveDIP() + economy::WholeDefine(DEF_COUNTRY_BB_LIMITBASE) + (year - start) / 20;
    if (year > start + offset) limit += year - offset - start;
    return limit;
}
