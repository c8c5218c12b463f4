// The loss of stability, and what an envoy or a manufactory costs: the
// travel times, prices and chances of colonists, traders and merchants.
#include <algorithm>
#include <cmath>

#include "core/defines.h"
#include "core/exact_cast.h"
#include "core/game_services.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "frontend/config_record.h"
#include "country/economy_math.h"
#include "country/revolts.h"
#include "game/global.h"
#include "game/scenario_information.h"
#include "military/unit.h"
#include "ui/message_types.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/path.h"
#include "world/religion.h"
#include "world/religious_relations.h"
#include "world/trading_post.h"

namespace {

// Either source is enough. GetColonisationChance then skips its whole block of dated and
// administrative terms, while GetTradingPostChance drops only its early-years penalty.
bool IsFantasyMode() {
    const CKVGlobal* global = GetGlobalState();
    return (global != nullptr && global->IsFantasy()) || IsFantasyGame();
}

// Years since the game's start year, never below 0.
std::int32_t YearsSinceStart() {
    // No scenario, or a start year of 0, counts as no time passed, which leaves the penalties
    // built on this at their largest.
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    const std::int32_t start = scenario != nullptr ? scenario->startYear : 0;
    if (start == 0) return 0;
    return std::max(0, GetCurrentDate().GetYear() - start);
}

// The computer's bonus at difficulties 2, 3 and 4 (0 for humans and at 0
// and 1).
std::int32_t ComputerBonus(const CKVCountry& country, std::int32_t two, std::int32_t three, std::int32_t four) {
    if (GetControllerKind(country.GetIndex()) != 0) return 0;
    switch (GetDifficultySetting()) {
        case 2: return two;
        case 3: return three;
        case 4: return four;
        default: return 0;
    }
}

// The post standing in the province, null without one.
const CKVTradingPost* TradingPostIn(const CProvince& province) {
    // The province's own flag spares the walk through every country's posts. Null can still come
    // back with the flag set, when no listed post lies here, so callers test the result even where
    // HasTradingPost holds.
    if (!province.mapFacts.hasTradingPost) return nullptr;
    const std::int32_t total = std::min(GetCountryCount(), kCountryIndexCount);
    for (std::int32_t index = 1; index < total; ++index) {
        const CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr) continue;
        for (auto* node = country->tradingposts.GetHead(); node != nullptr; node = node->next) {
            const CKVTradingPost* post = CastFavouringExact<CKVTradingPost>(node->item);
            if (post != nullptr && post->GetLocation() == province.GetId()) return post;
        }
    }
    return nullptr;
}

bool HasTradingPost(const CProvince& province) { return province.mapFacts.hasTradingPost; }

// Natives or a fight under way in the province.
bool IsContested(const CProvince& province) {
    if (province.GetNatives() > 0) return true;
    if (province.units == nullptr) return false;
    bool fighting = false;
    for (auto* node = province.units->GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && node->item->IsInCombat()) fighting = true;
    return fighting;
}

// Odd days are dropped, so a span of 1 month and 29 days counts as 1 and AtLeastTwoMonths raises
// it to 2.
std::int64_t SpanMonths(const GameDate& span) { return 12LL * span.year + span.month; }

// The travel time at the speed, at least two months.
GameDate AtLeastTwoMonths(std::int32_t from, std::int32_t to, float speed) {
    const std::int32_t whole = std::max(1, economy::Whole(speed));
    GameDate span = GetTravelTime(from, to, whole);
    if (SpanMonths(span) < 2) span.Set(0, 2, 0);
    return span;
}

}  // namespace

GameDate GetManufactoryBuildTime() {
    GameDate span;
    AddMonthsToDate(span, economy::WholeDefine(DEF_BUILD_MANUFACTORY_MONTHS));
    return span;
}

GameDate GetTravelTime(std::int32_t from, std::int32_t to, std::int32_t speed) {
    const CProvince* a = GetProvince(from);
    const CProvince* b = GetProvince(to);
    if (a == nullptr || b == nullptr) return GameDate{};
    const float distance = GetProvinceDistance(*a, *b);
    // A distance unit takes 30 days at speed 1, and the days are split by a calendar of 30-day
    // months and 360-day years. Distance 81 at speed 6 gives 405 days: 1 year, 1 month and 15
    // days. The cap on years keeps the value within 16 bits.
    const std::int32_t days = std::max(0, economy::Whole(distance * 30.0f / static_cast<float>(std::max(1, speed))));
    GameDate span;
    span.Set(days % 360 % 30, days % 360 / 30, std::min(days / 360, 32767));
    return span;
}

void CKVCountry::LoseStability(std::int32_t points) {
    CKVStability& stability = GetTechnology().stability;
    const std::int32_t level = stability.GetLevel();
    // The subtraction is done in 64 bits because a huge number of points could overflow an int.
    // The unclamped result is kept for the revolt check below.
    const std::int64_t after = static_cast<std::int64_t>(level) - points;
    stability.SetLevel(static_cast<std::int32_t>(std::clamp<std::int64_t>(after, CKVStability::kLowest, CKVStability::kHighest)));
    // Revolts are checked only when the loss goes past the lowest level, not when it just reaches
    // it: from one step above the bottom, losing 1 point checks nothing and losing 2 does. The
    // level is already stored by then.
    if (IsAuthority() && after < CKVStability::kLowest) CheckRevolts(*this, 0);
    // A message a point lost, as many as the range can hold (a define may
    // name any number of points).
    if (IsLocalPlayer())
        for (std::int32_t i = 0; i < std::min(points, CKVStability::kMostSteps); ++i)
            PostStabilityMessage(GetIndex(), kMessageStabilityDrop);
}

GameDate CKVCountry::GetColonistTravelTime(std::int32_t id) {
    const CProvince* province = GetProvince(id);
    // Efficiency 0.4 gives a speed of 7. A trading post adds 1 and hides any bonus for a city;
    // otherwise a city adds 2 while below colonial-city size and 3 from there on. The months that
    // result also feed GetColonistCost, and GetMissionaryArrival adds the whole span, so a change
    // here moves both.
    float speed = GetProductionEfficiency() * 5.0f + 5.0f;
    if (province != nullptr) {
        if (HasTradingPost(*province))
            speed += 1.0f;
        else if (const CKVCity* city = province->GetCity())
            speed += city->GetPopulation() < static_cast<float>(economy::WholeDefine(DEF_PROV_COLONIAL_CITY_POP)) ? 2.0f : 3.0f;
    }
    speed -= static_cast<float>(GetDifficultyTerm());
    return AtLeastTwoMonths(id, capital, std::max(speed, 1.0f));
}

GameDate CKVCountry::GetTraderTravelTime(std::int32_t id) {
    const CProvince* province = GetProvince(id);
    // A post speeds traders by half its level, so a level 3 post adds 1.5.
    float speed = GetTradeEfficiency() * 10.0f + 4.0f;
    if (province != nullptr)
        if (const CKVTradingPost* post = TradingPostIn(*province)) speed += post->GetLevel() / 2.0f;
    speed -= static_cast<float>(GetDifficultyTerm());
    return AtLeastTwoMonths(id, capital, std::max(speed, 1.0f));
}

GameDate CKVCountry::GetMerchantTravelTime(std::int32_t /*cotProvince*/) const {
    GameDate span;
    span.Set(0, 1, 0);
    return span;
}

float CKVCountry::GetColonistCost(std::int32_t id) {
    const CProvince* province = GetProvince(id);
    const float inflation = GetInflationFactor();
    if (province == nullptr) return 20.0f * inflation;
    const float colonial = static_cast<float>(economy::WholeDefine(DEF_PROV_COLONIAL_CITY_POP));
    const float full = static_cast<float>(economy::WholeDefine(DEF_PROV_CITY_POP));
    // Each month of travel adds 10 to the undivided price, and what already stands in the province
    // takes some of that back. With 6 months, an empty province, colonization difficulty 2 and no
    // explorer, the base is 14 and the price 240. A temperate coast with no neighbour of ours
    // makes it 255, and dividing by 6 leaves 42.5 before inflation.
    const std::int64_t t = SpanMonths(GetColonistTravelTime(id));
    std::int64_t s = 0;
    if (HasTradingPost(*province))
        s = 1;
    else if (const CKVCity* city = province->GetCity())
        s = city->GetPopulation() < colonial ? city->GetPopulationRank() : 2 * city->GetColonySizeClass();
    float base = static_cast<float>(t - s) + (4.0f * static_cast<float>(province->GetColonizationDifficulty()) -
                                              GetBestExplorerSkill(id));
    base = std::max(base, 1.0f);
    float price = base * 10.0f + 100.0f;
    if (province->GetClimate() == CProvince::kTropical) price += 10.0f;
    if (!province->IsCoastal()) price += 10.0f;
    // The best neighbour decides: 15 without an own city next door, 5 with one below full city
    // size, 0 with a full city. An owned neighbour that has no city does not count.
    std::int32_t neighbour = 15;
    for (std::int32_t i = 0; i < province->GetAdjacencyTotal(); ++i) {
        const CProvince* next = GetProvince(province->GetNeighbour(i));
        if (next == nullptr || next->GetOwner() != this || !next->HasCity()) continue;
        neighbour = std::min(neighbour, next->GetCity()->GetPopulation() >= full ? 0 : 5);
    }
    price += static_cast<float>(neighbour);
    price += 5.0f * static_cast<float>(GetDifficultyTerm());
    // The floor of 20 applies before inflation, so inflation still raises the cheapest colonist.
    price = std::max(price / 6.0f, 20.0f);
    return price * inflation;
}

float CKVCountry::GetColonisationChance(std::int32_t id) {
    const CProvince* province = GetProvince(id);
    if (province == nullptr) return 1.0f;
    const CProvince* home = GetCapitalProvince();
    // The chance is built up in percent, in 64 bits, and brought into range only at the end, so
    // terms may push it below 0 or above 100 on the way.
    std::int64_t c = 90 - 4LL * province->GetColonizationDifficulty();
    if (IsContested(*province)) c -= 4LL * province->GetTolerance();
    // A missing capital counts as one outside the tropics, so the penalty applies.
    if (province->GetClimate() == CProvince::kTropical && (home == nullptr || home->GetClimate() != CProvince::kTropical))
        c -= 10;
    c += 5LL * economy::Whole(GetBestExplorerSkill(id));
    if (const CKVCity* city = province->GetCity()) c += 4LL * city->GetPopulationRank();
    if (HasTradingPost(*province)) c += 5;
    if (province->GetReligion() == GetReligion()) c += 5;
    if (culture->HasCulture(province->GetCulture())) c += 8;
    if (!IsFantasyMode()) {
        // Unowned land is harder early on: -25 at the start, -15 after 80 years and nothing from
        // 200 years on. The min keeps later years from turning this into a bonus.
        if (province->GetOwner() == nullptr) c += std::min(0, YearsSinceStart() / 8 - 25);
        c = economy::Whole(static_cast<float>(c) + GetProductionEfficiency() * 10.0f - 3.0f);
        bool nearHome = false;
        for (std::int32_t i = 0; i < province->GetAdjacencyTotal() && !nearHome; ++i) {
            const CProvince* next = GetProvince(province->GetNeighbour(i));
            // Only an own province in the capital's land area counts, and one is enough to lift
            // the colony limit below.
            nearHome = next != nullptr && next->GetOwner() == this && home != nullptr &&
                       next->GetLandArea() == home->GetLandArea();
        }
        const std::int32_t adm = GetMonarchADM();
        // A new colony away from home costs 5 for each colony above the monarch's ADM: 9 colonies
        // at ADM 6 take off 15.
        if (!province->HasCity() && !nearHome && colonycount > adm) c += 5LL * (adm - colonycount);
        // Inexperience costs up to 20 and fades by 1 with each attempt. The success and failed
        // handlers both count an attempt; a bounced colonist does not.
        if (colonialattempts < 20) c -= 20 - colonialattempts;
        if (province->IsNeighbourControlledBy(this)) c += 5;
    }
    c += ComputerBonus(*this, 10, 20, 30);
    // ArrivalFails fails on a roll below 100 minus this value, so 95 still fails on 0 to 4 and 1
    // succeeds only on 99.
    return static_cast<float>(std::clamp<std::int64_t>(c, 1, 95));
}

float CKVCountry::GetTradingPostCost(std::int32_t id) {
    const CProvince* province = GetProvince(id);
    const float inflation = GetInflationFactor();
    if (province == nullptr) return 5.0f * inflation;
    float price = 3.0f * static_cast<float>(province->GetNegotiation()) - GetBestExplorerSkill(id);
    if (ReligionsDiffer(province->GetReligion(), GetReligion(), GetReligionDB())) price += 5.0f;
    price += 20.0f;
    price += 5.0f * static_cast<float>(GetDifficultyTerm());
    // Raising an existing post is cheaper than founding one. With negotiation 5, the same faith,
    // no explorer and no difficulty term the sum is 35: a new post costs 11.67, a level 1 post 7 -
    // 2 = 5, and higher levels stay at the floor of 5.
    if (const CKVTradingPost* post = TradingPostIn(*province))
        price = price / 5.0f - 2.0f * post->GetLevel();
    else
        price = price / 3.0f;
    return std::max(price, 5.0f) * inflation;
}

std::int32_t CKVCountry::GetTradingPostChance(std::int32_t id) {
    const CProvince* province = GetProvince(id);
    if (province == nullptr) return 1;
    // Natives or fighting make negotiation matter: 4 equals the peaceful 40, and 10 leaves only
    // 10.
    std::int64_t c = IsContested(*province) ? 5LL * (12 - province->GetNegotiation()) : 40;
    if (province->GetClimate() == CProvince::kTropical) c -= 10;
    c += economy::Whole(GetTradeEfficiency() * 50.0f);
    const CKVTradingPost* post = TradingPostIn(*province);
    if (post != nullptr)
        c += 5LL * economy::Whole(post->GetLevel());
    else
        c -= province->GetColonizationDifficulty();
    if (province->GetOwner() == nullptr && !IsFantasyMode()) c += std::min(0, YearsSinceStart() / 8 - 10);
    if (tradingposts.GetCount() > cities.GetCount()) c -= 5;
    c += ComputerBonus(*this, 10, 15, 20);
    if (tradingposts.GetCount() > 0 && !HasTradingPost(*province)) {
        // Many low-level posts hinder founding another, while raised levels and ADM offset them.
        // With 10 posts, 15 levels in all and ADM 5, t is 10 and the chance drops by 20. Raising
        // an existing post is exempt.
        const std::int64_t t = 3LL * tradingposts.GetCount() - (tradingpostlevels + GetMonarchADM());
        if (t > 0) c -= 2 * t;
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(c, 1, 95));
}

float CKVCountry::GetMerchantCost(std::int32_t id) {
    const CProvince* province = GetProvince(id);
    const CProvince* home = GetCapitalProvince();
    const float inflation = GetInflationFactor();
    std::int32_t base = 10 - GetMonarchADM();
    if (province != nullptr) {
        std::int32_t t = province->GetClimate() == CProvince::kTropical ? 25 : 0;
        // Without a capital, every province is priced as another continent and region.
        const bool otherContinent = home == nullptr || province->GetContinent() != home->GetContinent();
        const bool otherRegion = home == nullptr || province->GetRegion() != home->GetRegion();
        t += otherContinent ? 30 : 5;
        t += otherRegion ? 5 : 2;
        const CKVCountry* owner = province->GetOwner();
        if (owner != nullptr && owner != this) {
            // The seat of the capital's own centre of trade.
            const bool homeSeat = home != nullptr && home->HasCOT() && province->GetCOT() == home->GetCOT();
            t = homeSeat ? t / 3 + 1 : t + 10;
        }
        base += t;
    }
    // At ADM 5 and no difficulty term, a province on the home continent and in the home region
    // gives 12 / 3 = 4 if our own, 22 / 3 = 7 if foreign, and 8 / 3 = 2 at the home seat.
    float price = static_cast<float>(std::max((base + GetDifficultyTerm()) / 3, 2));
    // Slider 5 is neutral and each step above it takes off a tenth: at 8, a price of 7 becomes 4.9
    // and is cut to 4 without inflation.
    price = price * (1.0f - static_cast<float>(GetPolicySlider(CKVDomesticPolicy::kMercantilism) - 5) / 10.0f);
    return std::trunc(price * inflation);
}

float CKVCountry::GetManufactoryCost(std::int32_t kind) {
    const std::int32_t a = kind == 1 ? 25 : kind == 5 ? 10 : 15;
    const std::int32_t b = kind == 2 || kind == 3 ? 10 : 0;
    const std::int64_t x = 400 + 2 * a + static_cast<std::int64_t>(b) * (22 - GetMonarchADM()) +
                           100LL * GetManufactoryCount(kind);
    // The price moves in steps of 50, and the division drops the rest. A first manufactory of kind
    // 2 at ADM 6 has x = 590, so 11 steps or 550. Each manufactory standing or being built adds a
    // step, one of the same kind two more through x, and the floor is 200 before inflation.
    const std::int64_t y = std::max<std::int64_t>(
        x / 50 + manufactorycount + manufactoriesbuilding + GetDifficultyTerm(), 4);
    return static_cast<float>(economy::Whole(static_cast<float>(y * 50) * GetInflationFactor()));
}

// The skill is the highest movement value among the qualifying leaders whose unit stands in the
// province itself, or 0 without one; leaders next door do not help.
float CKVCountry::GetBestExplorerSkill(std::int32_t id) const {
    float best = 0.0f;
    for (auto* node = units.GetHead(); node != nullptr; node = node->next) {
        const CKVUnit* unit = node->item;
        // Removed units can remain in the list marked deleted, so the mark is tested before the
        // unit is used.
        if (node->deleted || unit == nullptr || unit->location != id) continue;
        for (auto* l = unit->leaders.GetHead(); l != nullptr; l = l->next) {
            const CKVLeader* leader = l->item;
            if (leader == nullptr) continue;
            if (leader->category == CKVLeader::kConquistador || leader->category == CKVLeader::kExplorer ||
                leader->category == CKVLeader::kPrivateer)
                best = std::max(best, static_cast<float>(leader->movement));
        }
    }
    return best;
}

std::int32_t CKVCountry::CountLandUnits() const {
    std::int32_t count = 0;
    for (auto* node = units.GetHead(); node != nullptr; node = node->next)
        if (!node->deleted && node->item != nullptr && node->item->IsLand()) ++count;
    return count;
}

bool CKVCountry::IsOverseas(std::int32_t id) const {
    const CProvince* province = GetProvince(id);
    const CProvince* home = GetCapitalProvince();
    // An unknown province or a missing capital gives false, unlike GetMerchantCost, which prices a
    // missing capital as another continent.
    return province != nullptr && home != nullptr && province->GetContinent() != home->GetContinent();
}
