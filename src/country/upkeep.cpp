// The monthly upkeep of troops and ships, the penalty above the two force
// limits, the limits themselves with their tooltips, and the manpower
// addition rule.
#include <algorithm>
#include <cmath>

#include "core/defines.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/economy_math.h"
#include "country/envoy_texts.h"
#include "frontend/config_record.h"
#include "world/goods.h"

namespace {

// The maintenance factors, taken in double and stored as floats.
constexpr float kLandFactor = static_cast<float>(1.0 / 120.0);
constexpr float kNavalFactor = static_cast<float>(1.0 / 480.0);

// Relies on the order of the enum: the land kinds must stay at or below kArtillery and the ship
// kinds above it.
bool IsLand(CKVCountry::TroopKind kind) { return kind <= CKVCountry::kArtillery; }

// The truncated production and trade of the goods whose support flag is
// set, the reserved last good left out.
struct SupportSums {
    std::int64_t produced = 0;
    std::int64_t traded = 0;
};

SupportSums SumSupportGoods(const CKVCountry& country, bool naval) {
    SupportSums sums;
    const CGoodsList& goods = GetGoodsList();
    const std::int32_t count = goods.GetCount() - 1;
    for (const std::int32_t g : goods.GetSupportGoods(naval)) {
        // The first index at or past the reserved good ends the walk instead of being skipped, so
        // the support goods must come in ascending order for none to be missed.
        if (g >= count) break;
        const auto index = static_cast<std::size_t>(g);
        // Each good is truncated before it is added, so two goods of 2.9 give 4, not 5. A good
        // beyond the end of the country's vector adds nothing.
        if (index < country.goodsproduced.size()) sums.produced += economy::Whole(country.goodsproduced[index]);
        if (index < country.goodstraded.size()) sums.traded += economy::Whole(country.goodstraded[index]);
    }
    return sums;
}

// The economic term of either limit: trunc(float(slider term) ×
// float(estimation / 5)).
std::int64_t EconomicTerm(float sliderTerm, float estimation) {
    // With a slider term of 0.75 and an estimation of 100 this is 0.75 × 20 = 15.
    return economy::Whole(sliderTerm * (estimation / 5.0f));
}

std::int32_t Clamp32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

std::int32_t CKVCountry::GetTotalOf(TroopKind kind) const {
    switch (kind) {
        case kInfantry: return GetTotalInfantry();
        case kCavalry: return GetTotalCavalry();
        case kArtillery: return GetTotalArtillery();
        case kWarships: return GetTotalWarships();
        case kGalleys: return GetTotalGalleys();
        // Transports have no case of their own, so a value outside the enum would be counted as
        // transports too.
        default: return GetTotalTransports();
    }
}

// The price buys 1000 men, 10 guns or one ship, and the result is the cost of a single man, gun or
// ship. With a price of 12 and maintenance of 100, 1000 infantry cost 12 × 100 / 120 = 10, while
// one ship costs 12 × 100 / 480 = 2.5.
float CKVCountry::GetUpkeepRate(TroopKind kind) {
    const float price = static_cast<float>(GetUpkeepPrice(kind));
    switch (kind) {
        case kInfantry:
        case kCavalry: return price * (landmaintenance * kLandFactor) / 1000.0f;
        case kArtillery: return price * (landmaintenance * kLandFactor) / 10.0f;
        default: return price * (navalmaintenance * kNavalFactor);
    }
}

// The result is in thousands of men, a gun counting as 100, and is negative below the limit. 20000
// infantry, 5000 cavalry and 50 guns make 30000; against a limit of 25000 the excess is 5.
float CKVCountry::GetArmyExcess() {
    const double men = static_cast<double>(GetTotalInfantry()) + GetTotalCavalry() + 100.0 * GetTotalArtillery();
    return (static_cast<float>(men) - static_cast<float>(GetMaxManpower())) / 1000.0f;
}

float CKVCountry::GetNavyExcess() {
    const double ships = static_cast<double>(GetTotalWarships()) + GetTotalGalleys() + GetTotalTransports();
    return static_cast<float>(ships) - static_cast<float>(GetMaxShips());
}

float CKVCountry::GetExcessUpkeep(TroopKind kind) {
    if (kind < 0 || kind >= kTroopKinds) return 0.0f;
    const bool land = IsLand(kind);
    const float e = land ? GetArmyExcess() : GetNavyExcess();
    if (e <= 0.0f) return 0.0f;
    // Controller kind 0 pays the penalty only when the difficulty setting is 0; other kinds pay it
    // at every setting.
    if (GetControllerKind(GetIndex()) == 0 && GetDifficultySetting() != 0) return 0.0f;
    const float penalty = GetDefine(DEF_ABOVELIMIT_PENALTY);
    const float rate = GetUpkeepRate(kind);
    if (land) {
        const double total = static_cast<double>(GetTotalInfantry()) + GetTotalCavalry() + 100.0 * GetTotalArtillery();
        const double count = kind == kArtillery ? 100.0 * GetTotalArtillery() : static_cast<double>(GetTotalOf(kind));
        // The excess is split by each kind's part of the total: with an excess of 5, 20000
        // infantry out of 30000 men carry 3.33 thousand. The rate is per man or gun, so the share
        // is turned back by 1000 men, or by 10 guns, which weigh the same.
        const float share = static_cast<float>(count / total * e);
        return rate * share * (kind == kArtillery ? 10.0f : 1000.0f) * penalty;
    }
    const double total = static_cast<double>(GetTotalWarships()) + GetTotalGalleys() + GetTotalTransports();
    const float share = static_cast<float>(static_cast<double>(GetTotalOf(kind)) / total * e);
    return rate * share * penalty;
}

float CKVCountry::GetUpkeep(TroopKind kind) {
    if (kind < 0 || kind >= kTroopKinds) return 0.0f;
    return static_cast<float>(GetTotalOf(kind)) * GetUpkeepRate(kind) + GetExcessUpkeep(kind);
}

std::int32_t CKVCountry::GetMaxShips() {
    const std::int32_t land = GetPolicySlider(CKVDomesticPolicy::kLand);
    const SupportSums goods = SumSupportGoods(*this, true);
    std::int64_t limit = 4LL * homeportincome;
    limit += 10LL * economy::Whole(GetYearlyMerchants());
    limit += 5LL * manufactoriesbykind[3];
    limit += goods.produced + goods.traded;
    // The naval side of the slider raises this term: a land value of 0 gives a factor of 1.25, and
    // 10 gives 0.25. GetMaxManpower runs the other way.
    limit += EconomicTerm(static_cast<float>(10 - land) * 0.1f + 0.25f, estimation);
    limit += 10LL * shipyardcount;
    return Clamp32(limit);
}

std::int32_t CKVCountry::GetMaxManpower() {
    const std::int32_t land = GetPolicySlider(CKVDomesticPolicy::kLand);
    const SupportSums goods = SumSupportGoods(*this, false);
    // Counted in thousands of men; the + 1 beside the manufactories guarantees the 5000 shown as
    // the minimum in the tooltip. With land 5, estimation 50, one manufactory and a pool of 3.8, b
    // is 10 + 10 + 6 = 26. Goods of 4 produced and 3 traded add 11000 and two barracks 20000,
    // giving 57000.
    const std::int64_t b = EconomicTerm(static_cast<float>(land) * 0.1f + 0.5f, estimation) +
                           5LL * (manufactoriesbykind[2] + 1) + 2LL * economy::Whole(manpowerpool);
    std::int64_t limit = 1000 * b;
    limit += 1000 * (2 * goods.produced + goods.traded);
    limit += 10000LL * barrackcount;
    return Clamp32(limit);
}

const char* CKVCountry::BuildMaxShipsText() {
    const std::int32_t land = GetPolicySlider(CKVDomesticPolicy::kLand);
    const SupportSums goods = SumSupportGoods(*this, true);
    EnvoyText text;
    text.Line("MAXSHIP_PORT", Clamp32(4LL * homeportincome));
    text.Line("MAXSHIP_SHIPYARDS", Clamp32(10LL * shipyardcount));
    text.Line("MAXSHIP_MERC", economy::Whole(GetYearlyMerchants() * 10.0f));
    text.Line("MAXSHIP_MANU", Clamp32(5LL * manufactoriesbykind[3]));
    text.Line("MAXSHIP_PROD", Clamp32(goods.produced));
    text.Line("MAXSHIP_TRADE", Clamp32(goods.traded));
    text.Line("MAXMAN_ECO", Clamp32(EconomicTerm(static_cast<float>(10 - land) * 0.1f + 0.25f, estimation)));
    return text.Text();
}

// Splits the sum of GetMaxManpower into its terms, so a change to a factor there must be made here
// too. The example there reads 5000, 10000, 6000, 20000, 5000, 8000 and 3000, again 57000.
const char* CKVCountry::BuildMaxManpowerText() {
    const std::int32_t land = GetPolicySlider(CKVDomesticPolicy::kLand);
    const SupportSums goods = SumSupportGoods(*this, false);
    EnvoyText text;
    text.Line("MAXMAN_MINIMUM", 5000);
    text.Line("MAXMAN_ECO", Clamp32(1000 * EconomicTerm(static_cast<float>(land) * 0.1f + 0.5f, estimation)));
    text.Line("MAXMAN_POOL", Clamp32(2000LL * economy::Whole(manpowerpool)));
    text.Line("MAXMAN_BARRA", Clamp32(10000LL * barrackcount));
    text.Line("MAXMAN_MANU", Clamp32(5000LL * manufactoriesbykind[2]));
    text.Line("MAXMAN_PROD", Clamp32(2000 * goods.produced));
    text.Line("MAXMAN_TRADE", Clamp32(1000 * goods.traded));
    return text.Text();
}

void CKVCountry::AddManpower(float amount) {
    // Losses are applied whatever the level, gains only while manpower is below twice the pool.
    // The test looks at the level before the addition, so one gain may overshoot: with a pool of
    // 10, adding 3 to 19.5 gives 22.5.
    if (amount < 0.0f || 2.0f * manpowerpool > manpower) manpower += amount;
}

void CKVCountry::PayMonthlyUpkeep() {
    // The cast needs the kinds to be numbered without gaps from kInfantry up to kTroopKinds. Each
    // kind is booked separately, its penalty above the limit included.
    for (int kind = kInfantry; kind < kTroopKinds; ++kind) {
        const auto troop = static_cast<TroopKind>(kind);
        BookExpense(IsLand(troop) ? kExpenseArmyMaintenance : kExpenseFleetMaintenance, GetUpkeep(troop));
    }
}
