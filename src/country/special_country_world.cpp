#include "country/special_country_world.h"

#include <array>
#include <map>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "frontend/config_record.h"
#include "game/scenario_information.h"
#include "military/combat.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/religion.h"
#include "world/trading_post.h"

namespace {

std::array<GameDate, kProvinceArraySize> g_controlDates{};
std::map<std::int32_t, std::int32_t> g_cotSeats;

}  // namespace

bool IsRuleAuthority() { return IsAuthority(); }

std::int32_t GetScenarioStartYear() {
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    return scenario != nullptr ? scenario->absoluteStartYear : kDefaultAbsoluteStartYear;
}

std::int32_t GetCurrentYear() { return GetCurrentDate().year; }

bool IsTutorialGame() {
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    return scenario != nullptr && scenario->tutorial != 0;
}

std::int32_t GetGameDifficulty() { return GetDifficultySetting(); }
bool AreCivilWarsOn() { return GetConfigRecord().civilWars == 1; }

std::int32_t ProvinceRevoltRisk(const CProvince& province) { return province.GetRevoltRisk(); }
float ProvinceTradeValue(const CProvince& /*province*/) { return 0.0f; }

GameDate GetProvinceControlDate(std::int32_t province) {
    if (province < 0 || province >= kProvinceArraySize) return GameDate{};
    return g_controlDates[static_cast<std::size_t>(province)];
}

void SetProvinceControlDate(std::int32_t province, const GameDate& date) {
    if (province < 0 || province >= kProvinceArraySize) return;
    g_controlDates[static_cast<std::size_t>(province)] = date;
}

bool BelongsToCentreOfTradeElsewhere(const CProvince& province) {
    if (!province.HasCOT()) return false;
    const auto seat = g_cotSeats.find(province.mapFacts.cotSlot);
    return seat == g_cotSeats.end() || seat->second != province.GetId();
}

void SetCentreOfTradeSeat(std::int32_t slot, std::int32_t province) { g_cotSeats[slot] = province; }
void ClearCentreOfTradeSeats() {
    g_cotSeats.clear();
    g_controlDates.fill(GameDate{});
}

CKVTradingPost* FindTradingPost(std::int32_t province) {
    if (province < kFirstProvinceId || province > kLastProvinceId) return nullptr;
    for (std::int32_t i = 1; i < kCountryIndexCount; ++i) {
        CKVCountry* country = GetCountryByIndex(i);
        if (country == nullptr) continue;
        for (auto it = country->tradingposts.Begin(); it.IsValid(); it.Advance()) {
            auto* post = dynamic_cast<CKVTradingPost*>(it.Get());
            if (post != nullptr && post->GetLocation() == province) return post;
        }
    }
    return nullptr;
}

void RemoveProvinceOwner(CProvince& province) {
    province.SetController(nullptr);
    province.SetOwner(nullptr);
}

bool HasDefectionPenalty(std::int32_t /*religion*/) { return false; }

bool IsDefenderOfFaith(const CKVCountry& country) {
    return GetReligionDefender(country.GetReligion()) == country.GetIndex() && country.GetIndex() > 0;
}

CKVCountry* GetRebelsCountry() {
    const std::int32_t index = GetRebelsCountryIndex();
    return index > 0 ? GetCountryByIndex(index) : nullptr;
}

bool IsHeldByRebels(const CProvince& province) {
    const CKVCountry* rebels = GetRebelsCountry();
    return rebels != nullptr && province.GetController() == rebels;
}

bool IsProvinceBesieged(const CProvince& province) {
    if (province.units == nullptr) return false;
    for (auto it = province.units->Begin(); it.IsValid(); it.Advance())
        if (it.Get() != nullptr && it.Get()->siege != nullptr) return true;
    return false;
}

bool IsUnitMoving(const CKVUnit& unit) { return !unit.route.IsEmpty(); }

bool IsUnitAvailableForOrders(const CKVUnit& unit) {
    return !unit.IsRetreating() && unit.battle == nullptr;
}

void RequestUnitMove(CKVUnit& unit, std::int32_t province) {
    if (unit.IsRetreating()) return;
    auto* event = new CKVUnitMoveAddDestEvent(unit.GetID(), static_cast<std::uint16_t>(province), 1);
    ExecuteEventOnHost(event);
}

bool CanMergeUnits(const CKVUnitList& units) { return units.GetCount() >= 2; }

void SendRequestMerge(const CKVUnitList& units) {
    const auto* first = units.GetHead();
    if (first == nullptr) return;
    for (auto* node = first->next; node != nullptr; node = node->next) {
        auto* event = new CKVUnitMergeEvent();
        event->GetRecord().unit = first->item->GetID();
        event->GetRecord().otherUnit = node->item->GetID();
        ExecuteEventOnHost(event);
    }
}

bool CanAssault(const CKVUnitList& units) {
    for (auto it = units.Begin(); it.IsValid(); it.Advance())
        if (it.Get() != nullptr && !it.Get()->IsRetreating()) return true;
    return false;
}

void SendSiegeAssault(const CKVUnitList& units) {
    for (auto it = units.Begin(); it.IsValid(); it.Advance()) {
        const CKVUnit* unit = it.Get();
        if (unit == nullptr || unit->siege == nullptr) continue;
        const CKVCombat* combat = unit->battle != nullptr ? unit->battle : unit->siege;
        if (combat->kind != 4) continue;
        QueueEventOnHost(new CKVCombatEvent(_CKVEVT_SIEGE_ASSAULT_, kCombatServerID, 4, combat->GetID(),
                                            GetCurrentDate()));
    }
}

CKVCombat* GetCurrentCombat(const CKVUnit& unit) { return unit.battle != nullptr ? unit.battle : unit.siege; }

void AddUnitToSide(CKVCombatant& side, CKVUnit& unit) {
    if (!side.units.Contains(&unit)) side.units.AddTail(&unit);
}

std::int32_t GetSideStrength(const CKVCombatant& side) {
    std::int32_t total = 0;
    for (auto it = side.units.Begin(); it.IsValid(); it.Advance())
        if (it.Get() != nullptr) total += it.Get()->GetWeightedSize();
    return total;
}

void RollManufactoryDestruction(std::int32_t chance, std::int32_t province) {
    if (!IsRuleAuthority() || chance <= 0) return;
    if (static_cast<std::int32_t>(NextRandom() % 100) >= chance) return;
    const CProvince* record = GetProvince(province);
    if (record == nullptr || record->GetOwner() == nullptr) return;
    ExecuteEventNow(new CKVProvEvent(_CKVEVT_DESTROY_MANUFACTORY_, record->GetOwner()->GetID(), province));
}

std::int32_t GetUnitMen(const CKVUnit& unit) { return unit.GetSize(); }
