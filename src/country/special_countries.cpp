/*
 * Steers the rebels, natives, pirates and mercenaries through the country's event handlers. Each
 * override does its own work and, except for the mercenaries' month, also runs the base handler,
 * before or after that work as the case needs. In these handlers the random draws, requests and
 * new units stand behind IsRuleAuthority; technology levels and raid losses are worked out without
 * it, so they must come from shared state and not from a draw. The pirates alone keep state
 * between calls, a next date and a last zone, and a spawn moves both on. The free functions hold
 * the sums apart from the events that use them.
 */
#include "country/special_countries.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/event_record.h"
#include "core/random.h"
#include "country/country_creation.h"
#include "country/country_senders.h"
#include "country/countrydb.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "country/special_country_world.h"
#include "country/unit_senders.h"
#include "game/country_creation_table.h"
#include "game/diplomatic_lists.h"
#include "game/scenario_information.h"
#include "military/combat.h"
#include "military/siege_combat.h"
#include "military/unit.h"
#include "military/unit_order_checks.h"
#include "military/unit_orders.h"
#include "ui/message_types.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/technology.h"
#include "world/trading_post.h"

namespace {

// Cuts toward zero and does not round: a define of 2.9 counts as 2.
std::int32_t SpecialCountriesDefineInt(int entry) { return static_cast<std::int32_t>(std::trunc(GetDefine(entry))); }

// One unit's move to the province in place of its route, as a player's
// selection orders it.
void OrderMove(CKVUnit& unit, std::int32_t province) {
    CKVUnitList one;
    one.AddTail(&unit);
    one.RequestMove(province, true);
}

// Copies the pointers first, so that callers can disband or move units without walking the very
// list those orders may change.
std::vector<CKVUnit*> UnitsOf(CKVUnitList& list) {
    std::vector<CKVUnit*> units;
    for (auto it = list.Begin(); it.IsValid(); it.Advance())
        if (it.Get() != nullptr) units.push_back(it.Get());
    return units;
}

std::vector<CKVUnit*> UnitsIn(const CProvince& province, const CKVCountry* owner) {
    std::vector<CKVUnit*> units;
    if (province.units == nullptr) return units;
    for (auto it = province.units->Begin(); it.IsValid(); it.Advance())
        if (it.Get() != nullptr && it.Get()->owner == owner) units.push_back(it.Get());
    return units;
}

// Gives 0 for a null event or one that does not read as a province event; callers then look up
// province 0 and test the result for null.
std::int32_t ProvinceOf(const CKVEvent* event) {
    CKVProvEventData data;
    if (event == nullptr || !ReadEventAs(*event, data)) return 0;
    return data.value;
}

// The highest level of a branch among the ordinary countries in play.
std::int32_t HighestOrdinaryLevel(TechBranch branch) {
    // Starts from 0, so with no ordinary country in play the result is 0. Callers subtract from it
    // and must clamp at 0 themselves.
    std::int32_t best = 0;
    for (std::int32_t i = 1; i < kCountryIndexCount; ++i) {
        const CKVCountry* country = GetCountryByIndex(i);
        if (country == nullptr || !IsOrdinaryCountryIndex(i)) continue;
        best = std::max(best, country->GetTechnology().GetBranch(branch).GetLevel());
    }
    return best;
}

void SetLevels(CKVCountry& country, std::int32_t land, std::int32_t naval, std::int32_t infra, std::int32_t trade) {
    CKVTechnologyBase& technology = country.GetTechnology();
    technology.land.SetLevel(land);
    technology.naval.SetLevel(naval);
    technology.infra.SetLevel(infra);
    technology.trade.SetLevel(trade);
}

// The first land level that allows assaults; a level beyond the table
// when none does.
std::int32_t FirstAssaultLevel() {
    for (std::int32_t level = 0; level < 256; ++level)
        if (LevelAllowsFeature(level, kFeatureAssault)) return level;
    // One above the highest level tried, so a test of "level >= FirstAssaultLevel()" fails for
    // every level up to 255.
    return 256;
}

// Adds up ships, not fleets: two pirate fleets of 3 and 4 warships give 7.
std::int32_t WarshipsOfPirates(const CProvince& zone) {
    const std::int32_t pirates = GetPiratesCountryIndex();
    std::int32_t warships = 0;
    if (zone.units == nullptr) return 0;
    for (auto it = zone.units->Begin(); it.IsValid(); it.Advance()) {
        const CKVUnit* unit = it.Get();
        if (unit != nullptr && unit->IsNavalUnit() && unit->owner != nullptr && unit->owner->GetIndex() == pirates)
            warships += unit->GetArtilleryOrWarships();
    }
    return warships;
}

// The owner of the fleet does not matter: one naval unit of any country in the port is enough.
bool HasDockedFleets(const CProvince& province) {
    if (!province.HasPort() || province.units == nullptr) return false;
    for (auto it = province.units->Begin(); it.IsValid(); it.Advance())
        if (it.Get() != nullptr && it.Get()->IsNavalUnit()) return true;
    return false;
}

const RegionRecord* SpecialCountriesRegionOf(const CProvince& province) {
    const CKVGeographyDB* geography = GetGeographyDB();
    return geography != nullptr ? geography->GetRegion(province.GetRegion()) : nullptr;
}

std::int32_t PiracyOf(const CProvince& province) {
    const RegionRecord* region = SpecialCountriesRegionOf(province);
    // Medium is the neutral answer: ScorePirateSeaZone halves for low and doubles for high, so a
    // province without a region record changes nothing.
    return region != nullptr ? region->piracy : RegionRecord::kPiracyMedium;
}

bool SpecialCountriesIsSeaZone(std::int32_t id) {
    const CProvince* province = GetProvince(id);
    return province != nullptr && province->IsSea();
}

}  // namespace

// ---------------------------------------------------------------- helpers

std::int32_t GetMercenaryPoolTarget(std::int32_t year, std::int32_t wars) {
    // The periods are tested in order, so the first offset has to be the smaller one for the
    // middle period to exist. With a start in 1450, offsets of 50 and 100 and 2 wars, 1480 gives 6
    // + 2 = 8, 1520 gives 5 + 2 = 7 and 1600 gives 1 + 2 = 3.
    const std::int32_t start = GetScenarioStartYear();
    std::int32_t target = 1;
    if (year < start + SpecialCountriesDefineInt(DEF_MER_MAXBEFORE_OFFSET))
        target = 6;
    else if (year < start + SpecialCountriesDefineInt(DEF_MER_MINAFTER_OFFSET))
        target = 5;
    return target + wars;
}

float GetMercenaryArmyPrice(const CKVUnit* army, CKVCountry& buyer) {
    const float inflation = buyer.GetInflation();
    if (army == nullptr) return 0.0f;
    const float infantry = static_cast<float>(army->GetInfantryOrTransports());
    const float cavalry = static_cast<float>(army->GetCavalryOrGalleys());
    const float artillery = static_cast<float>(army->GetArtilleryOrWarships());
    // Infantry and cavalry are priced per 1000 men, artillery per 10 guns. At base prices of 10,
    // 25 and 20, an army of 4000 infantry, 1000 cavalry and 10 guns costs 40 + 25 + 20 = 85, and
    // an inflation of 0.1 makes it 93.5.
    float price = infantry * static_cast<float>(SpecialCountriesDefineInt(DEF_MER_INFANTRY_BASE_PRICE)) / 1000.0f;
    price += cavalry * static_cast<float>(SpecialCountriesDefineInt(DEF_MER_CAVALRY_BASE_PRICE)) / 1000.0f;
    price += artillery * static_cast<float>(SpecialCountriesDefineInt(DEF_MER_ARTILLERY_BASE_PRICE)) / 10.0f;
    return (1.0f + inflation) * price;
}

std::int32_t ScorePirateSeaZone(std::int32_t zoneId) {
    const CProvince* zone = GetProvince(zoneId);
    if (zone == nullptr) return 0;
    // Any unit in the zone makes the loop skip each neighbour, so the total stays 0 and no number
    // is drawn.
    const bool occupied = zone->units != nullptr && !zone->units->IsEmpty();
    std::int32_t a = 0;
    for (std::int32_t i = 0; i < zone->GetAdjacencyTotal(); ++i) {
        const CProvince* n = GetProvince(zone->GetNeighbour(i));
        if (occupied || n == nullptr || n->GetOwner() == nullptr) continue;
        a -= 8 * WarshipsOfPirates(*zone);
        const auto income = static_cast<std::int32_t>(n->GetYearlyIncome());
        const CKVCity* city = n->GetCity();
        const std::int32_t fortress = city != nullptr ? city->GetFortressLevel() : 0;
        // A fortress shields the income: 120 counts as 60 without one and as 120 / 6 = 20 behind a
        // fortress of level 2.
        a += fortress != 0 ? income / (fortress + 4) : income / 2;
        a += static_cast<std::int32_t>(ProvinceTradeValue(*n));
        // The factors act on the running total, earlier neighbours included, so the order of the
        // neighbours matters. Starting from 0, a neighbour worth 20 of income and 10 of trade
        // gives 30; a trading post makes it 90, low piracy 45 and a docked fleet 4.
        if (n->mapFacts.hasTradingPost) a *= 3;
        if (PiracyOf(*n) == RegionRecord::kPiracyLow) a /= 2;
        if (HasDockedFleets(*n)) a /= 10;
        a = std::max(a, 0);
    }
    if (PiracyOf(*zone) == RegionRecord::kPiracyHigh && zone->IsShore()) a *= 2;
    // The total is the bound of the draw and not the score itself, so a rich zone can still lose
    // to a poor one. Two calls for the same zone may differ; a caller that compares zones must
    // keep the value it got.
    return a > 0 ? RandomBelow(a) : 0;
}

bool RollRebelAssault(const CKVUnit& unit) {
    const CKVCombat* combat = GetCurrentCombat(unit);
    if (combat == nullptr) return false;
    std::int32_t attackers = 0;
    std::int32_t defenders = 0;
    // Side 0 holds the attackers and side 1 the defenders; the whole side counts, not just the
    // unit asked about.
    for (auto it = combat->sides[0].units.Begin(); it.IsValid(); it.Advance()) attackers += it.Get()->GetTotalSize();
    for (auto it = combat->sides[1].units.Begin(); it.IsValid(); it.Advance()) defenders += it.Get()->GetTotalSize();
    // Nothing to assault: no ratio, no roll.
    if (defenders <= 0) return false;
    const float ratio = static_cast<float>(attackers) / static_cast<float>(defenders);
    const CProvince* province = GetProvince(unit.location);
    const std::int32_t risk = province != nullptr ? ProvinceRevoltRisk(*province) : 0;
    // With 6000 men against 2000 the ratio is 3: a revolt risk of 4 gives 4 * 3 + 5 = 17 percent,
    // no risk gives 3 * 2.5 = 7.5, cut to 7. Without risk a ratio of 0.3 gives 0.75, cut to 0, and
    // the roll is not made.
    const std::int32_t chance = risk != 0 ? static_cast<std::int32_t>(static_cast<float>(risk) * ratio + 5.0f)
                                          : static_cast<std::int32_t>(ratio * 5.0f * 0.5f);
    if (chance < 1) return false;
    return RandomBelow(100) < chance;
}

NativeRaidResult NativeRaidOnCity(float population, float loss, bool fortified, bool centreElsewhere) {
    NativeRaidResult result;
    float left = population - loss;
    const float fortressFloor = static_cast<float>(SpecialCountriesDefineInt(DEF_PROV_MIN_FORTRESS_POP));
    // A fortified city that would fall below the floor takes a third of the loss instead, and if
    // even that goes below, it holds and loses nothing. With a floor of 1000 and a loss of 300, a
    // population of 1200 would drop to 900, so it drops to 1100; one of 1050 would still drop to
    // 950, so it stays at 1050.
    if (fortified && left < fortressFloor) {
        left = population - loss / 3.0f;
        if (left < fortressFloor) {
            result.population = population;
            result.held = true;
            return result;
        }
    }
    const float minimumColony = static_cast<float>(SpecialCountriesDefineInt(DEF_PROV_MIN_COLONY_POP));
    // A colony below the minimum is destroyed when its centre of trade lies elsewhere; otherwise
    // it is lifted to the minimum. With a minimum of 100, 250 people less a loss of 200 leave 50,
    // which means destruction in the first case and 100 people in the second.
    result.destroyed = left < minimumColony && centreElsewhere;
    result.population = result.destroyed ? left : std::max(left, minimumColony);
    return result;
}

float NativeRaidTradingPostLevel(float level, float loss) {
    // The loss is counted in people and turned into levels by this product. With 6 levels of 100
    // people the divisor is 600, so a loss of 300 takes half a level: 3 becomes 2.5. A product of
    // 0 is replaced by 1 to keep the division defined.
    std::int32_t divisor = SpecialCountriesDefineInt(DEF_PROV_MAX_TP_LEVEL) * SpecialCountriesDefineInt(DEF_PROV_TP_POP);
    if (divisor == 0) divisor = 1;
    return level - loss / static_cast<float>(divisor);
}

// ------------------------------------------------------------ mercenaries

int CKVMercenaries::OnGameStarted(CKVEvent* event) {
    if (IsRuleAuthority()) {
        // The event carries the game start type and not the month type, so OnTimerMonth skips the
        // units, diplomacy and settlements and goes straight to filling the pool.
        CKVTimerEvent start(_CKVEVT_GAME_STARTED_, GetID(), GetCurrentDate());
        start.SetDate(GetCurrentDate());
        OnTimerMonth(&start);
    }
    return CKVCountry::OnGameStarted(event);
}

int CKVMercenaries::OnTimerMonth(CKVEvent* event) {
    // The pool's units, diplomacy and settlements still see the month; the
    // country's own monthly update never runs for the mercenaries.
    if (event != nullptr && event->GetType() == _CKVEVT_TIMER_MONTH_) OfferEventToParts(event);
    if (!IsRuleAuthority()) return kEventNotTaken;
    const std::int32_t year = GetCurrentYear();
    const std::int32_t target = GetMercenaryPoolTarget(year, GetWarList().GetCount());
    // The sizes are drawn before the pool is compared with its target, so a full pool uses up
    // draws as well. The ranges are 5, 10 or 15 guns or none, 3000 to 8000 infantry in thousands,
    // and 500 to 2000 cavalry in steps of 500.
    std::int32_t artillery = 0;
    if (RandomBelow(100) < 50 && year > GetScenarioStartYear() + SpecialCountriesDefineInt(DEF_MER_ARTILLERYAFTER_OFFSET))
        artillery = (RandomBelow(3) + 1) * 5;
    const std::int32_t infantry = (RandomBelow(6) + 3) * 1000;
    const std::int32_t cavalry = (RandomBelow(4) + 1) * 500;
    // One army at most per call, so a pool that is several armies short fills over as many months.
    if (units.GetCount() < target) SendCreateArmy(*this, 0, infantry, cavalry, artillery, 100, NewDynamicID());
    return kEventNotTaken;
}

CKVUnit* CKVMercenaries::GetArmyForHire(CKVCountry& mercenaries) {
    for (auto it = mercenaries.units.Begin(); it.IsValid(); it.Advance())
        if (it.Get() != nullptr && it.Get()->IsLand()) return it.Get();
    return nullptr;
}

void CKVMercenaries::Hire(CKVCountry& mercenaries, std::int32_t buyer, std::int32_t province) {
    // The army is looked up anew here, so the one handed over is whichever stands first at this
    // moment, which need not be the one a caller looked at earlier.
    const CKVUnit* army = GetArmyForHire(mercenaries);
    if (army == nullptr) return;
    auto* event = new CKVMercenaryEvent();
    // The event names the army by its ID and holds no pointer; nothing about the army changes in
    // this function.
    event->GetRecord().unit = army->GetID();
    event->GetRecord().buyer = buyer;
    event->GetRecord().province = province;
    QueueEventOnHost(event);
}

// ----------------------------------------------------------------- natives

int CKVNatives::OnGameStarted(CKVEvent* event) {
    // Disbanding asks the servers: the authority alone asks.
    if (IsRuleAuthority()) {
        // Native units that are fighting when the game starts are left alone.
        for (CKVUnit* unit : UnitsOf(units))
            if (!unit->IsInCombat()) DisbandUnit(*unit);
    }
    return CKVCountry::OnGameStarted(event);
}

int CKVNatives::OnProvChangeControl(CKVEvent* event) {
    const std::int32_t id = ProvinceOf(event);
    CProvince* province = GetProvince(id);
    // Read before the base handler deals with the change: this is the controller as it stood until
    // then, and the one who gets the message below.
    const CKVCountry* before = province != nullptr ? province->GetController() : nullptr;
    const int answer = CKVCountry::OnProvChangeControl(event);
    if (province == nullptr || IsTutorialGame()) return answer;

    float loss = 0.0f;
    // Each man costs 0.025 people, times the province's tolerance value: 4000 natives make 100,
    // and a tolerance of 5 turns that into 500.
    for (const CKVUnit* unit : UnitsIn(*province, this))
        loss += 0.025f * static_cast<float>(unit->GetSize());
    loss *= static_cast<float>(province->GetTolerance());

    bool raided = false;
    bool destroyed = false;
    // A city takes the raid first; a trading post is looked at only where there is no city.
    if (CKVCity* city = province->GetCity()) {
        raided = true;
        const NativeRaidResult raid = NativeRaidOnCity(city->GetPopulation(), loss, city->GetFortressLevel() > 0,
                                                       BelongsToCentreOfTradeElsewhere(*province));
        destroyed = raid.destroyed;
        // A held fortress leaves the city untouched, and a destroyed colony loses its owner
        // without its population being written, so the population in the result matters in the
        // remaining case alone.
        if (destroyed)
            province->RemoveOwner();
        else if (!raid.held)
            city->SetPopulation(raid.population);
    } else if (province->mapFacts.hasTradingPost) {
        raided = true;
        CKVTradingPost* post = FindTradingPost(id);
        // A missing post counts as level 0, which puts it below 1 and so lets the province lose
        // its owner.
        const float level = NativeRaidTradingPostLevel(post != nullptr ? post->GetLevel() : 0.0f, loss);
        if (level < 1.0f && BelongsToCentreOfTradeElsewhere(*province)) {
            province->RemoveOwner();
            destroyed = true;
        } else if (post != nullptr) {
            // Cutting to whole levels makes even a small loss cost a full one: 3 less 0.01 is 2.99
            // and becomes 2.
            post->SetLevel(std::trunc(level));
        }
    }
    // Every machine works out the raid, but the message appears just on the one whose player held
    // the province before.
    if (raided && before != nullptr && before->IsLocalPlayer())
        PostProvinceMessage(destroyed ? kMessageNativesKill : kMessageNatives, before->GetIndex(), id,
                            {province->GetName(), std::to_string(id).c_str()});
    return answer;
}

int CKVNatives::OnTimerMonth(CKVEvent* event) {
    const int answer = CKVCountry::OnTimerMonth(event);
    // Set after the base month, so that any level gained during it is wiped again.
    SetLevels(*this, 0, 0, 0, 0);
    return answer;
}

// ----------------------------------------------------------------- pirates

int CKVPirates::Start() {
    if (IsRuleAuthority()) {
        // Cleared before the spawn below, since PickSpawnZone passes over the zone stored here and
        // then stores its own choice.
        lastSpawnZone = 0;
        const CKVScenarioInformation* scenario = GetScenarioInformation();
        if (scenario != nullptr && scenario->saved != 0) SpawnFleets();
    }
    return CKVCountry::Start();
}

int CKVPirates::OnTimerTickLoop(CKVEvent* event) {
    // SpawnFleets pushes the date on whether or not a fleet appears, which closes this test again.
    // Idle fleets therefore move at the same pace as spawns are tried, not on each tick.
    if (IsRuleAuthority() && IsDateOnOrBefore(nextSpawnDate, GetCurrentDate())) {
        SpawnFleets();
        MoveIdleFleets();
    }
    return CKVCountry::OnTimerTickLoop(event);
}

int CKVPirates::OnTimerMonth(CKVEvent* event) {
    // Two levels behind the best ordinary country and never below 0: a best of 12 gives 10, a best
    // of 1 gives 0.
    const std::int32_t naval = std::max(HighestOrdinaryLevel(TechBranch::Naval) - 2, 0);
    CKVTechnologyBase& technology = GetTechnology();
    // Compared before the level is overwritten, so the pictures are refreshed only when the level
    // really moved.
    const bool changed = technology.naval.GetLevel() != naval;
    technology.naval.SetLevel(naval);
    if (changed)
        for (CKVUnit* unit : UnitsOf(units)) unit->RefreshPicture();
    technology.land.SetLevel(0);
    technology.infra.SetLevel(0);
    technology.trade.SetLevel(0);
    // A request to a server: the authority alone asks.
    if (IsRuleAuthority()) SendRequestSetMaintenance(*this, 0.0f, 1.0f);
    return CKVCountry::OnTimerMonth(event);
}

std::int32_t CKVPirates::GetSpawnChance(std::int32_t year) {
    const std::int32_t start = GetScenarioStartYear();
    const std::int32_t decline = start + SpecialCountriesDefineInt(DEF_PIR_DECLINEAFTER_OFFSET);
    if (year < start + SpecialCountriesDefineInt(DEF_PIR_MAXBEFORE_OFFSET)) return 100;
    // Falls by two points a year until the decline date. With a decline in 1600, 1575 gives 50 and
    // 1599 gives 2; from 1600 on it stays at 1, so fleets never stop for good.
    if (year < decline) return 2 * (decline - year);
    return 1;
}

void CKVPirates::SpawnFleets() {
    const GameDate today = GetCurrentDate();
    nextSpawnDate = today;
    const std::int32_t first = RandomBelow(25);
    const std::int32_t second = RandomBelow(25);
    // The next try comes 25 to 73 days from now. The sum of two draws makes dates near the middle
    // likelier than the ends. It is set before the exits below, so a failed try waits just as long
    // as a successful one.
    AddDaysToDate(nextSpawnDate, first + second + 25);
    const std::int32_t chance = GetSpawnChance(today.year);
    if (units.GetCount() >= GetMaxFleets() || chance <= 0) return;
    if (RandomBelow(100) >= chance) return;
    // Picked after the roll has passed, because the call replaces lastSpawnZone and draws numbers
    // for the zones it scores.
    const std::int32_t zone = PickSpawnZone();
    if (zone == 0) return;
    const CKVID unit = NewDynamicID();
    auto* event = new CKVBuildFleetEvent(_CKVEVT_CREATE_FLEET_, GetID(), MakeNewUnitOrder(zone, 0, unit));
    // Two to four warships.
    event->GetRecord().warships = static_cast<std::int16_t>(2 + RandomBelow(3));
    event->SetDate(today);
    QueueEvent(event);
}

std::int32_t CKVPirates::GetMaxFleets() const {
    std::int32_t warships = 0;
    std::int32_t shipyards = 0;
    // Counts every country in play from index 1 on, without the ordinary-country test of
    // HighestOrdinaryLevel.
    for (std::int32_t i = 1; i < kCountryIndexCount; ++i)
        if (const CKVCountry* country = GetCountryByIndex(i)) {
            warships += country->GetTotalWarships();
            shipyards += country->shipyardsbuilding;
        }
    // 6 shipyards and 450 warships give 6 + 4 = 10, and so limits of 5, 11, 22, 5 and 2 over the
    // five periods. In the first period the limit can be 0, which stops spawning; the last two
    // keep at least 2 and 1. The periods are tested in order, so their offsets have to rise.
    const std::int32_t a = shipyards + warships / 100;
    const std::int32_t year = GetCurrentYear();
    const std::int32_t start = GetScenarioStartYear();
    if (year < start + SpecialCountriesDefineInt(DEF_PIR_SMALLSIZEBEFORE_OFFSET)) return a / 2;
    if (year < start + SpecialCountriesDefineInt(DEF_PIR_MEDIUMSIZEBEFORE_OFFSET)) return a + 1;
    if (year < start + SpecialCountriesDefineInt(DEF_PIR_MAXSIZEBEFORE_OFFSET)) return 2 * a + 2;
    if (year < start + SpecialCountriesDefineInt(DEF_PIR_MINSIZEAFTER_OFFSET)) return std::max(a / 2, 2);
    return std::max(a / 4, 1);
}

std::int32_t CKVPirates::PickSpawnZone() {
    constexpr std::int32_t kFallbackZone = 969;
    std::int32_t best = 0;
    std::int32_t bestScore = 0;
    std::int32_t firstSea = 0;
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
        // Leaving out the last zone keeps two fleets in a row from appearing in the same place.
        if (id == lastSpawnZone || !SpecialCountriesIsSeaZone(id)) continue;
        if (firstSea == 0) firstSea = id;
        const std::int32_t score = ScorePirateSeaZone(id);
        // Strictly greater: on a tie the lower ID wins, and a zone that scores 0 is never chosen
        // here, which is what leaves best at 0 for the fallback.
        if (score > bestScore) {
            best = id;
            bestScore = score;
        }
    }
    // Without a winner the usual zone, when this map has it at sea.
    if (best == 0) best = SpecialCountriesIsSeaZone(kFallbackZone) && kFallbackZone != lastSpawnZone ? kFallbackZone : firstSea;
    if (best != 0) lastSpawnZone = best;
    return best;
}

void CKVPirates::MoveIdleFleets() {
    for (CKVUnit* fleet : UnitsOf(units)) {
        if (fleet->IsRetreating()) continue;
        if (fleet->IsInCombat()) {
            const CKVCombat* combat = GetCurrentCombat(*fleet);
            // A fleet in combat may leave only when it has a siege and the combat is of kind 3 or
            // 4; any other fight keeps it where it is.
            if (fleet->siege == nullptr || combat == nullptr || (combat->kind != 3 && combat->kind != 4)) continue;
        }
        const CProvince* here = GetProvince(fleet->location);
        if (here == nullptr) continue;
        // One neighbour is drawn per fleet. If it is not a sea zone the fleet stays until the next
        // pass; no second one is tried.
        const std::int32_t slot = RandomBelow(here->GetAdjacencyTotal());
        const std::int32_t next = here->GetNeighbourOrZero(slot);
        if (!SpecialCountriesIsSeaZone(next)) continue;
        const std::int32_t there = ScorePirateSeaZone(next);
        // A zone that lists any unit scores 0, and this fleet counts as one, so a fleet listed in
        // its zone leaves for any neighbour that scores above 0.
        const std::int32_t stay = ScorePirateSeaZone(fleet->location);
        if (stay < there) OrderMove(*fleet, next);
    }
}

// ------------------------------------------------------------------ rebels

int CKVRebels::OnProvChangeControl(CKVEvent* event) {
    // Owner and controller are compared before the base handler runs, so the test sees the
    // province as it was when the event arrived.
    const CProvince* province = GetProvince(ProvinceOf(event));
    // Disbanding asks the servers: the authority alone asks.
    if (province != nullptr && province->GetOwner() != province->GetController() && IsRuleAuthority())
        for (CKVUnit* unit : UnitsIn(*province, this)) DisbandUnit(*unit);
    return CKVCountry::OnProvChangeControl(event);
}

int CKVRebels::OnTimerMonth(CKVEvent* event) {
    // Merging and marching come first; a unit found moving in the loop below is then left out of
    // the siege and disbanding steps.
    UpdateRebelArmies();
    SetLevels(*this, std::max(HighestOrdinaryLevel(TechBranch::Land) - 1, 0), 0, 0, 0);
    const bool authority = IsRuleAuthority();
    if (authority) SendRequestSetMaintenance(*this, 1.0f, 0.0f);

    for (CKVUnit* unit : UnitsOf(units)) {
        if (IsUnitMoving(*unit)) continue;
        const CProvince* province = GetProvince(unit->location);
        const bool owned = province != nullptr && province->GetOwner() != nullptr;
        if (unit->IsInCombat() && owned) {
            CKVCombat* combat = GetCurrentCombat(*unit);
            if (combat == nullptr) continue;
            // The assault is rolled and ordered by the authority alone.
            if (authority && GetGameDifficulty() >= 4 &&
                province->GetOwner()->GetTechnology().land.GetLevel() >= FirstAssaultLevel() &&
                combat->kind == 4 && CanAssault(combat->sides[0].units, *this) && RollRebelAssault(*unit)) {
                CKVUnitList alone;
                alone.AddTail(unit);
                SendSiegeAssault(alone);
                continue;
            }
            // The index is taken from the battle if the unit has one, otherwise from the siege.
            const bool sideFlag = (unit->battle != nullptr ? unit->battleSideIndex : unit->siegeSideIndex) != 0;
            if (combat->kind == 3 && ProvinceRevoltRisk(*province) == 0 && sideFlag) {
                CKVCombatant& side = combat->sides[0];
                side.countries.Remove(GetIndex());
                side.units.Remove(unit);
                // The side takes the unit again through its join, which the
                // authority runs and sends so that every machine applies it.
                if (authority) {
                    combat->PostJoinAttacker(unit);
                    if (side.GetTotalStrength() <= 0) combat->End();
                }
            }
            // Units fighting on owned land end here and cannot be disbanded below; one fighting in
            // a province without an owner goes on to that test.
            continue;
        }
        if (province == nullptr || (province->GetCity() == nullptr && !province->mapFacts.hasTradingPost)) {
            if (authority) DisbandUnit(*unit);
        }
    }
    return CKVCountry::OnTimerMonth(event);
}

void CKVRebels::UpdateRebelArmies() {
    if (!IsRuleAuthority()) return;
    // The IDs are copied so that the orders given below cannot disturb the walk over the list of
    // controlled provinces.
    std::vector<std::int32_t> provinces;
    for (auto it = controlledprovinces.Begin(); it.IsValid(); it.Advance()) provinces.push_back(it.Get());
    for (std::int32_t id : provinces) {
        const CProvince* province = GetProvince(id);
        if (province == nullptr) continue;
        std::vector<CKVUnit*> here = UnitsIn(*province, this);
        // A besieged fortress's garrison belongs to the fortress: it neither
        // merges nor marches (leaving the siege deletes it).
        std::erase_if(here, [](const CKVUnit* unit) {
            return dynamic_cast<const CKVFortressCombatant*>(unit->siegeSide) != nullptr;
        });
        if (here.size() >= 2) {
            CKVUnitList group;
            for (CKVUnit* unit : here) group.AddTail(unit);
            if (CanMerge(group)) SendRequestMerge(group);
            // A merge takes this turn; the army left by it can march on a later call, once it is
            // alone in the province.
            continue;
        }
        if (here.size() != 1 || province->GetController() != this || !IsUnitAvailableForOrders(*here.front()))
            continue;

        std::int32_t target = 0;
        std::int32_t best = 0;
        auto score = [&](std::int32_t candidate, std::int32_t value) {
            // Strictly greater than a best that starts at 0: a candidate worth 0 is never taken,
            // and on a tie the earlier one stays.
            if (value > best) {
                best = value;
                target = candidate;
            }
        };
        std::int32_t rising = 0;
        // Takes the first country listed for a revolt here that is not in play yet; its creation
        // lists then supply the targets.
        for (auto it = GetRevoltCountries(id).Begin(); it.IsValid(); it.Advance())
            if (it.Get() != 0 && GetCountryByIndex(it.Get()) == nullptr) {
                rising = it.Get();
                break;
            }
        if (const CKVCountryCreationInfo* record = rising != 0 ? GetCountryCreationInfo(rising) : nullptr) {
            for (const auto& [list, bonus] : {std::pair{&record->minimum, 1000}, std::pair{&record->extra, 500}})
                for (auto it = list->Begin(); it.IsValid(); it.Advance()) {
                    const CProvince* q = GetProvince(it.Get());
                    if (q == nullptr || q->GetOwner() == nullptr || IsHeldByRebels(*q)) continue;
                    // With an income of 30, a neighbouring province of the minimum list scores
                    // 2030, a neighbouring one of the extra list 1530 and a distant one of the
                    // minimum list 1030, so nearness outweighs the choice of list.
                    score(it.Get(), static_cast<std::int32_t>(q->GetYearlyIncome()) + bonus +
                                        (province->IsNeighbour(it.Get()) ? 1000 : 0));
                }
        }
        // Reached when no country can rise or none of its provinces qualifies. The richest
        // neighbour not held by rebels wins, with 100 added when it shares this province's owner:
        // 20 of income there beats 90 elsewhere.
        if (target == 0) {
            for (std::int32_t i = 0; i < province->GetNeighbourCount(); ++i) {
                const CProvince* q = GetProvince(province->GetNeighbour(i));
                if (q == nullptr || q->GetOwner() == nullptr || IsHeldByRebels(*q)) continue;
                score(q->GetId(), static_cast<std::int32_t>(q->GetYearlyIncome()) +
                                      (q->GetOwner() == province->GetOwner() ? 100 : 0));
            }
        }
        if (target == 0 && province->GetOwner() != nullptr) target = province->GetOwner()->capital;
        // An owner without a capital leaves nowhere to march.
        if (target != 0) OrderMove(*here.front(), target);
    }
}
