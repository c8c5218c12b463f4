// A country's missions (requested, made, completed, failed), the provinces
// it discovers and the discoveries it shares, units that switch to it,
// manufactories ordered and finished, and renamed units and settlements.
// The events come from peers: kinds, provinces and identities are checked
// and bad ones logged and refused.
#include <string>

#include "ai/ai_country.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_record.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "core/mod_file.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/economy_math.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_game.h"
#include "country/event_kinds_military.h"
#include "country/ledger.h"
#include "country/victory_points.h"
#include "frontend/config_record.h"
#include "game/discovery_awards.h"
#include "game/mission.h"
#include "military/siege_combat.h"
#include "military/unit.h"
#include "ui/message_types.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/construction.h"
#include "world/terrain.h"
#include "world/trading_post.h"
#include "ui/player.h"

namespace {

constexpr std::int32_t kMessageExploreOther = 173;  // EXPLOREOTHER
constexpr std::int32_t kMessageExploreSpecial = 176;  // EXPLORESPEC
constexpr std::int32_t kCategoryDiscovery = 5;     // BVPDISC
constexpr std::int32_t kCategoryMission = 6;       // BVPMISS
constexpr std::int32_t kCategoryEstablishment = 4;  // BVPEST
// The provinces the exchange of discoveries walks.
constexpr std::int32_t kLastSharedProvince = 2019;

CProvince* MissionMapProvince(std::int32_t id) { return id >= 1 && id <= kLastProvinceId ? GetProvince(id) : nullptr; }

bool IsActiveMission(const CKVCountry& country, const CKVID& mission) {
    for (const CKVID& slot : country.missions)
        if (slot == mission) return true;
    return false;
}

// The mission's result: its points, its slot freed, a successor asked for
// on the authority, the mission gone.
int MissionEnds(CKVCountry& country, CKVEvent* event, bool completed) {
    CKVMissionEventData data;
    ReadEventAs(*event, data);
    CKVMission* mission = ResolveMission(data.mission);
    if (mission == nullptr) return kEventTaken;
    if (!IsActiveMission(country, data.mission)) {
        MOD_LOG("Mission result refused: the mission is not one of country %d's\n", country.GetIndex());
        return kEventTaken;
    }
    country.basevp.AddPoints(kCategoryMission,
                             static_cast<float>(completed ? mission->vpvalue : -mission->penvalue));
    country.RemoveActiveMission(data.mission);
    if (IsAuthority()) country.SendMissionTypeEvent(mission->kind);
    delete mission;
    return kEventTaken;
}

void Reveal(CKVCountry& country, CProvince& province, std::int32_t id) {
    province.Discover(country.GetIndex());
    if (!country.knownprovinces.Contains(id)) country.knownprovinces.AddTail(id);
    if (country.IsLocalPlayer()) CGameMapBase::RevealProvinceOnMap(id);
}

}  // namespace

int CKVCountry::OnRequestNewMission(CKVEvent* event) {
    // Missions are made on the authority.
    if (!IsAuthority()) return kEventNotTaken;
    CKVMissionTypeEventData data;
    ReadEventAs(*event, data);
    if (data.value < 0 || data.value >= kMissionKinds) {
        MOD_LOG("Mission request refused: kind %d is unknown\n", data.value);
        return kEventTaken;
    }
    CKVMission* mission = CreateCountryMission(data.value, *this);
    if (mission == nullptr) return kEventTaken;
    if (mission->valid != 0) {
        std::int32_t parameters[5] = {};
        parameters[kMissionKind] = mission->kind;
        parameters[kMissionTarget] = mission->GetTarget();
        parameters[kMissionExtra] = mission->GetRegion();
        parameters[kMissionSuccess] = mission->vpvalue;
        parameters[kMissionFailure] = mission->penvalue;
        auto* made = new CKVDynMissionEvent(GetID(), mission->GetID(), parameters, mission->deadline);
        made->SetFlags(true, true);
        PushUndatedEvent(made);
    }
    // It served only to choose the target.
    delete mission;
    return kEventTaken;
}

int CKVCountry::OnCreateMission(CKVEvent* event) {
    CKVDynMissionEventData data;
    ReadEventAs(*event, data);
    const std::int32_t kind = data.parameters[kMissionKind];
    CKVMission* mission = CreateCountryMissionWithTarget(
        data.parameters[kMissionSuccess], data.parameters[kMissionTarget], kind, *this, data.missionDate,
        data.parameters[kMissionFailure], data.parameters[kMissionExtra], data.mission);
    if (mission == nullptr) {
        MOD_LOG("Mission refused: kind %d, target %d, region %d or its identity does not fit\n", kind,
                data.parameters[kMissionTarget], data.parameters[kMissionExtra]);
        return kEventTaken;
    }
    mission->Describe();
    // A new offer replaces the offer of its kind.
    std::vector<CKVID> replaced;
    for (auto* node = missionlist->GetHead(); node != nullptr; node = node->next) {
        const CKVMission* offered = node->deleted ? nullptr : ResolveMission(node->item);
        if (offered != nullptr && offered->kind == kind) replaced.push_back(node->item);
    }
    for (const CKVID& id : replaced) {
        missionlist->Remove(id);
        // An offer replaced is no one's any more.
        if (!IsActiveMission(*this, id)) delete ResolveMission(id);
    }
    missionlist->AddTail(data.mission);
    return kEventTaken;
}

int CKVCountry::OnMissionCompleted(CKVEvent* event) { return MissionEnds(*this, event, true); }
int CKVCountry::OnMissionFailed(CKVEvent* event) { return MissionEnds(*this, event, false); }

int CKVCountry::OnDiscoverProvince(CKVEvent* event) {
    CKVProvEventData data;
    ReadEventAs(*event, data);
    const std::int32_t id = data.value;
    CProvince* p = MissionMapProvince(id);
    if (p == nullptr) {
        MOD_LOG("Discovery refused: province %d is outside the map\n", id);
        return kEventTaken;
    }
    // Others' discoveries are news for the local player.
    if (!IsLocalPlayer() && GetLocalPlayer() != nullptr)
        PostProvinceMessage(kMessageExploreOther, GetIndex(), id, {GetCountryDisplayName(GetIndex()), p->GetName()});
    // The province is revealed.
    Reveal(*this, *p, id);
    // Victory points for a new continent, region and area.
    const float c = AwardContinentDiscoveryVP(GetIndex(), id);
    const float r = AwardRegionDiscoveryVP(GetIndex(), id);
    const float a = AwardAreaDiscoveryVP(GetIndex(), id);
    const float total = r + c + a;
    // The texts of the discovery for the local player, or news for others.
    if (total > 0.0f && GetBaseVPSetting()) {
        if (IsLocalPlayer()) {
            const CKVGeographyDB* geography = GetGeographyDB();
            std::string text;
            auto add = [&text](const char* part) {
                if (!text.empty()) text += "\n";
                text += part != nullptr ? part : "";
            };
            if (geography != nullptr) {
                if (c > 0.0f && geography->IsValidContinent(p->GetContinent()))
                    add(geography->GetContinent(p->GetContinent())->GetContinentDiscoveryText());
                if (r > 0.0f && geography->IsValidRegion(p->GetRegion()))
                    add(geography->GetRegion(p->GetRegion())->GetRegionDiscoveryText());
                if (a > 0.0f && geography->IsValidArea(p->GetArea()))
                    add(geography->GetArea(p->GetArea())->GetAreaDiscoveryText());
            }
            const std::string points = std::to_string(static_cast<std::int32_t>(total));
            PostProvinceMessage(kMessageExploreSpecial, GetIndex(), id, {text.c_str(), points.c_str()});
        }
        basevp.AddPoints(kCategoryDiscovery, total);
    }
    // The owner and its capital become known too.
    CKVCountry* owner = p->GetOwner();
    const CProvince* seat = owner != nullptr ? MissionMapProvince(owner->capital) : nullptr;
    if (owner != nullptr && owner != this && seat != nullptr && !seat->IsKnownTo(GetIndex())) {
        DeliverEventNow(new CKVCountryEvent(_CKVEVT_DISCOVERCOUNTRY_, GetID(), owner->GetIndex()));
        DeliverEventNow(new CKVProvEvent(_CKVEVT_DISCOVERPROVINCE_, GetID(), owner->capital));
    }
    return kEventTaken;
}

int CKVCountry::OnAcceptShareExploration(CKVEvent* event) {
    CKVCountryEventData data;
    ReadEventAs(*event, data);
    CKVCountry* other = data.country != GetIndex() ? GetCountryByIndex(data.country) : nullptr;
    if (other == nullptr) {
        MOD_LOG("Shared exploration refused: country %d is not in play\n", data.country);
        return kEventTaken;
    }
    for (std::int32_t id = 1; id <= kLastSharedProvince && id <= kLastProvinceId; ++id) {
        CProvince* p = GetProvince(id);
        // Owned provinces and waters; unowned land stays each one's own.
        if (p == nullptr || (p->GetOwner() == nullptr && GetTerrainRecord(p->GetTerrain()).type == TerrainRecord::kLand))
            continue;
        const bool ours = p->IsKnownTo(GetIndex());
        const bool theirs = p->IsKnownTo(other->GetIndex());
        if (ours && !theirs) Reveal(*other, *p, id);
        if (theirs && !ours) Reveal(*this, *p, id);
    }
    if (major != 0 && other->major != 0) ChangeRelation(other->GetIndex(), 5.0f);
    return kEventTaken;
}

int CKVCountry::OnSwitchAllegiance(CKVEvent* event) {
    CKVUnitEventData data;
    ReadEventAs(*event, data);
    CKVUnit* unit = ResolveUnit(data.unit);
    if (unit == nullptr || unit->removed != 0 || unit->owner == this) return kEventTaken;
    // A siege's garrison is its fight's, which deletes it: listed among a
    // country's units it would outlive its siege there.
    if (IsSiegeGarrison(*unit)) {
        MOD_LOG("Allegiance switch refused: unit %d is a siege's garrison\n", static_cast<int>(data.unit.id));
        return kEventTaken;
    }
    if (CKVCountry* old = unit->owner) {
        unit->RemoveFromOwnerCounters();
        old->units.Remove(unit);
    }
    unit->SetOwner(this);
    if (!units.Contains(unit)) units.AddTail(unit);
    unit->AddToOwnerCounters();
    // The old owner's agent that held it lets it go: it no longer orders
    // the unit nor hears of it, and it may go before the unit does. (A
    // computer-run taker's king then takes it.)
    ReleaseUnitHolder(unit);
    return kEventTaken;
}

int CKVCountry::OnExecBuildFacility(CKVEvent* event) {
    CKVBuildFacilityEventData data;
    ReadEventAs(*event, data);
    CProvince* p = MissionMapProvince(data.province);
    CKVCity* city = p != nullptr ? p->GetCity() : nullptr;
    if (city == nullptr || data.facilityKind < CKVCity::kLuxury || data.facilityKind > CKVCity::kGoods ||
        !std::isfinite(data.price) || data.price < 0.0f) {
        MOD_LOG("Manufactory order refused: province %d, kind %d or the price does not fit\n", data.province,
                data.facilityKind);
        return kEventTaken;
    }
    // Booking pays it.
    BookExpense(kExpenseCity, data.price);
    // The manufactory is begun.
    city->SetConstructionKind(data.facilityKind);
    city->construction_date = data.completionDate;
    StartConstruction(kConstructionManufactory, GetIndex(), data.province, data.completionDate, 8, 0, false,
                      p->GetManufactoryPosition().x, p->GetManufactoryPosition().y, data.construction);
    // Victory points.
    basevp.AddPoints(kCategoryEstablishment, static_cast<float>(economy::WholeDefine(DEF_VP_BUILD_MANUFACTORY)));
    // The authority schedules its completion.
    if (IsAuthority())
        SendEventAt(new CKVProvEvent(_CKVEVT_BUILD_FACILITY_, GetID(), data.province), data.completionDate);
    // Counters follow.
    UpdateCounters();
    return kEventTaken;
}

int CKVCountry::OnBuildFacility(CKVEvent* event) {
    CKVProvEventData data;
    ReadEventAs(*event, data);
    CProvince* p = MissionMapProvince(data.value);
    if (p == nullptr) {
        MOD_LOG("Manufactory refused: province %d is outside the map\n", data.value);
        return kEventTaken;
    }
    if (CKVCity* city = p->GetCity()) city->CompleteManufactory();
    UpdateCounters();
    return kEventTaken;
}

int CKVCountry::OnBuildFacilityFailed(CKVEvent* /*event*/) { return kEventTaken; }

int CKVCountry::OnRenameObject(CKVEvent* event) {
    CKVRenameObjectEventData data;
    ReadEventAs(*event, data);
    // Always terminated and cut to the field.
    char name[sizeof data.name] = {};
    for (std::size_t i = 0; i + 1 < sizeof name && data.name[i] != '\0'; ++i) name[i] = data.name[i];
    if (data.object.type == kIdTypeProvince) {
        CProvince* p = MissionMapProvince(data.object.id);
        if (p == nullptr) {
            MOD_LOG("Renaming refused: province %d is outside the map\n", data.object.id);
            return kEventTaken;
        }
        if (CKVCity* city = p->GetCity())
            city->SetName(name);
        else if (CKVTradingPost* post = p->GetTradingPost())
            post->SetName(name);
        return kEventTaken;
    }
    if (CKVUnit* unit = ResolveUnit(data.object)) unit->SetName(name);
    return kEventTaken;
}
