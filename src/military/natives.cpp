#include "military/natives.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "core/kvid.h"
#include "core/mod_file.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "country/unit_senders.h"
#include "military/province_natives.h"
#include "military/server.h"
#include "military/unit.h"
#include "ui/console_switches.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"

namespace {

// A province of the map (1 to 2019); null otherwise.
CProvince* NativesMapProvince(std::int32_t province) {
    return province >= kFirstProvinceId && province <= kLastProvinceId ? GetProvince(province) : nullptr;
}

// The natives type of the province; null without one (its defaults then
// stand: growth 1, all infantry).
const NativesRecord* NativesEntryOf(std::int32_t province) {
    const CKVGeographyDB* db = GetGeographyDB();
    const std::int32_t index = GetProvinceNatives(province);
    return db != nullptr && index >= 0 ? db->GetNatives(index) : nullptr;
}

const RegionRecord* RegionOf(const CProvince& province) {
    const CKVGeographyDB* db = GetGeographyDB();
    return db != nullptr ? db->GetRegion(province.GetRegion()) : nullptr;
}

// The reserved natives country when it is in play.
CKVCountry* NativesCountry() {
    const std::int32_t index = GetNativesCountryIndex();
    return index != 0 ? GetCountryByIndex(index) : nullptr;
}

std::int32_t ClampToInt(double value) {
    return static_cast<std::int32_t>(std::clamp(value, 0.0, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

// The events of the server that name a province, with the province when it
// lies on the map.
CProvince* RequestedProvince(CKVEvent* event) {
    const auto* request = dynamic_cast<CKVProvEvent*>(event);
    return request != nullptr ? NativesMapProvince(request->GetProvince()) : nullptr;
}

// A player asks the natives to attack where an army of the country it
// plays stands (the army window's button); any other request from a
// player is refused and logged.
bool IsAttackAskedByAnArmyThere(const CKVEvent& request, const CProvince& province) {
    if (!request.IsFromNetwork()) return true;
    const std::int32_t sender = GetGameServices().slotCountry(request.GetSenderSlot());
    bool there = false;
    if (sender >= 0 && province.units != nullptr)
        province.units->ForEach([&](CKVUnit* unit) {
            there = there || (unit != nullptr && unit->removed == 0 && unit->IsLand() && unit->owner != nullptr &&
                              unit->owner->GetIndex() == sender);
        });
    if (!there)
        MOD_LOG("Native attack in province %d refused: player slot %d has no army there\n", province.GetId(),
                request.GetSenderSlot());
    return there;
}

void PacifyNativeArmy(CKVEvent* event) {
    const auto* request = dynamic_cast<CKVUnitEvent*>(event);
    if (request == nullptr) return;
    CKVUnit* army = FindUnitByID(request->GetRecord().unit);
    if (army == nullptr || army->isNativeArmy == 0 || army->battle != nullptr || army->siege != nullptr) return;
    army->Disband();
}

// A trading post burns at its owner's request, unless it stands at the
// seat of its own centre of trade; a post in a province without an owner
// has no one to lose it.
void DestroyTradingPost(const CKVEvent& request, const CProvince& province) {
    if (province.GetTradingPost() == nullptr || province.IsCOTSeat()) return;
    const CKVCountry* owner = province.GetOwner();
    if (owner == nullptr || !IsRequestFromCountry(request, {owner->GetIndex()})) return;
    QueueEvent(new CKVProvEvent(_CKVEVT_EXEC_DESTROY_TPOST_, owner->GetID(), province.GetId()));
}

}  // namespace

int HandleNativesRequest(CKVEvent* event) {
    if (event == nullptr || !IsAuthority()) return kEventNotTaken;
    switch (event->GetType()) {
    case _CKVEVT_TIMER_MONTH_:
        GrowNatives();
        return kEventNotTaken;
    case _CKVEVT_REQUEST_CONQUISTADOR_TEST_:
        if (const CProvince* p = RequestedProvince(event)) RunConquistadorTest(p->GetId());
        return kEventNotTaken;
    case _CKVEVT_REQUEST_NATIVE_ATTACK_:
        if (const CProvince* p = RequestedProvince(event); p != nullptr && IsAttackAskedByAnArmyThere(*event, *p))
            SpawnNativeArmy(p->GetId());
        return kEventNotTaken;
    case _CKVEVT_REQUEST_PERHAPS_NATIVE_ATTACK_:
        if (IsConsoleSwitchOn(kSwitchNativesAsleep)) return kEventNotTaken;
        if (const CProvince* p = RequestedProvince(event); p != nullptr && RollNativeAttack(p->GetId()))
            SpawnNativeArmy(p->GetId());
        return kEventNotTaken;
    case _CKVEVT_PACIFY_NATIVE_:
        PacifyNativeArmy(event);
        return kEventNotTaken;
    case _CKVEVT_REQ_DESTROY_TPOST_:
        if (const CProvince* p = RequestedProvince(event)) DestroyTradingPost(*event, *p);
        return kEventNotTaken;
    default:
        return kEventNotTaken;
    }
}

void SetNatives(std::int32_t province, std::int32_t n) {
    const CProvince* p = NativesMapProvince(province);
    if (p == nullptr || !IsAuthority()) return;
    auto* event = new CKVNativesEvent(p->GetID());
    event->GetRecord().value = n;
    ExecuteEventNow(event);
}

void GrowNatives() {
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        if (p == nullptr || p->GetNatives() <= 0 || p->GetNatives() >= p->GetMaxNatives()) continue;
        // Natives under a colony no longer grow: its city takes them in by
        // its own monthly rule on every machine, which a growth sent from
        // here would overtake on the others.
        if (p->HasCity()) continue;
        const NativesRecord* entry = NativesEntryOf(id);
        const std::int64_t grown = std::int64_t{p->GetNatives()} + (entry != nullptr ? entry->regenerate : 1);
        SetNatives(id, static_cast<std::int32_t>(std::min<std::int64_t>(grown, std::numeric_limits<std::int32_t>::max())));
    }
}

void RunConquistadorTest(std::int32_t province) {
    CProvince* p = NativesMapProvince(province);
    if (p == nullptr || !IsAuthority() || p->nativesContacted != 0) return;
    std::int32_t c = 40 - static_cast<std::int32_t>(NextRandom() % 20);
    // The best-ranked conquistador among the units there lends his skills.
    CKVLeader* conquistador = nullptr;
    if (p->units != nullptr)
        p->units->ForEach([&](CKVUnit* unit) {
            if (unit == nullptr || unit->removed != 0) return;
            CKVLeader* leader = unit->GetLeader();
            if (leader == nullptr || leader->category != CKVLeader::kConquistador || leader->rank >= 9999) return;
            if (conquistador == nullptr || leader->rank < conquistador->rank) conquistador = leader;
        });
    if (conquistador != nullptr) c += conquistador->movement + conquistador->GetFire() + conquistador->GetShock();
    p->nativesContacted = 1;
    if (p->GetNatives() <= 0) return;
    // (c + natives_death) in a hundred stay, counted exactly.
    const RegionRecord* region = RegionOf(*p);
    const std::int64_t share = std::int64_t{c} + (region != nullptr ? region->natives_death : 0);
    SetNatives(province, static_cast<std::int32_t>(std::clamp<std::int64_t>(
                             share * p->GetNatives() / 100, 0, std::numeric_limits<std::int32_t>::max())));
}

bool RollNativeAttack(std::int32_t province) {
    const CProvince* p = NativesMapProvince(province);
    if (p == nullptr || p->GetNatives() <= 0) return false;
    std::int64_t b = 10 * std::int64_t{p->GetTolerance()};
    // The units that in turn bring a better-ranked commander add their men.
    std::int32_t best = 9999;
    CKVLeader* leader = nullptr;
    std::int64_t men = 0;
    if (p->units != nullptr)
        p->units->ForEach([&](CKVUnit* unit) {
            if (unit == nullptr || unit->removed != 0 || !unit->IsLand()) return;
            CKVLeader* commander = unit->GetLeader();
            if (commander == nullptr || commander->rank >= best) return;
            best = commander->rank;
            leader = commander;
            men += unit->GetSize();
        });
    if (leader != nullptr) {
        b -= 10 * std::int64_t{leader->movement};
        if (leader->category == CKVLeader::kConquistador) b -= 30;
    }
    const std::int64_t base = men / 1000 + b - p->GetNatives() / 10 + 25;
    const float chance = std::trunc(static_cast<float>(base) * p->GetFerocity());
    if (!(chance > 0.0f)) return false;
    return static_cast<float>(NextRandom() % 100) < chance;
}

void SpawnNativeArmy(std::int32_t province) {
    const CProvince* p = NativesMapProvince(province);
    CKVCountry* natives = NativesCountry();
    if (p == nullptr || natives == nullptr || !IsAuthority()) return;
    const double total = static_cast<double>(p->GetNatives()) * std::trunc(GetDefine(DEF_PROV_BASE_NATIVES_POP));
    if (!(total > 0.0)) return;
    const NativesRecord* entry = NativesEntryOf(province);
    const std::int32_t share = std::clamp(entry != nullptr ? entry->infantry : 100, 0, 100);
    const std::int32_t infantry = ClampToInt(std::trunc(share * total / 100.0));
    const std::int32_t cavalry = ClampToInt(std::trunc((100 - share) * total / 100.0));
    SetNatives(province, 0);

    const CKVID army = NewDynamicID();
    auto* create = new CKVBuildArmyEvent(_CKVEVT_CREATE_ARMY_, natives->GetID(), MakeNewUnitOrder(province, 0, army));
    create->GetRecord().infantry = infantry;
    create->GetRecord().cavalry = cavalry;
    QueueEvent(create);

    GameDate pacify = GetCurrentDate();
    AddDaysToDate(pacify, 5);
    PostEventAt(new CKVUnitEvent(_CKVEVT_PACIFY_NATIVE_, kNativesServerID, army), pacify);
}

void QueueNativeRising(std::int32_t province) {
    if (NativesMapProvince(province) == nullptr || !IsAuthority()) return;
    QueueEventOnHost(new CKVProvEvent(_CKVEVT_REQUEST_NATIVE_ATTACK_, kNativesServerID, province));
}

void RequestNativeAttack(std::int32_t province) {
    const CProvince* p = NativesMapProvince(province);
    if (p == nullptr) return;
    SetNatives(province, static_cast<std::int32_t>(std::min<std::int64_t>(
                             std::int64_t{p->GetNatives()} + 20, std::numeric_limits<std::int32_t>::max())));
    QueueEventOnHost(new CKVProvEvent(_CKVEVT_REQUEST_NATIVE_ATTACK_, kNativesServerID, province));
}

void ReturnNativeArmy(const CKVUnit& army) {
    if (army.isNativeArmy == 0 || !army.IsLand() || !IsAuthority()) return;
    const CProvince* p = NativesMapProvince(army.location);
    if (p == nullptr) return;
    // A city past the colonial size has no natives around it (a loaded
    // game clears them): the men of a rising there do not come back.
    const auto colonialCity = static_cast<float>(static_cast<std::int32_t>(GetDefine(DEF_PROV_COLONIAL_CITY_POP)));
    if (p->HasCity() && p->GetCity()->GetPopulation() >= colonialCity) return;
    const std::int64_t men = std::int64_t{army.GetInfantryOrTransports()} + army.GetCavalryOrGalleys();
    if (men / 100 <= 0) return;
    SetNatives(army.location, static_cast<std::int32_t>(std::min<std::int64_t>(
                                  std::int64_t{p->GetNatives()} + men / 100, std::numeric_limits<std::int32_t>::max())));
}
