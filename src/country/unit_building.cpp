// Raising armies and fleets: the unit is made with its identity, troops,
// morale and leader, waits in the country's units in production and is
// finished at once or at the end of its building time. Also the country's
// land and naval morale that new units start from.
#include <algorithm>

#include "ai/agent.h"
#include "ai/subscriptions.h"
#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/economy_math.h"
#include "country/policy.h"
#include "country/war_exits.h"
#include "country/event_kinds_military.h"
#include "military/unit.h"
#include "military/unit_names.h"
#include "ui/message_types.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/construction.h"
#include "world/religion.h"
#include "world/technology.h"

namespace {

constexpr std::int32_t kMessageRevolt = 134;       // REVOLT
constexpr std::int32_t kMessageRevoltOther = 141;  // REVOLTOTHER
constexpr std::int32_t kMessagePirates = 135;      // PIRATES
// The computer players hear of a rebel army rising.
constexpr std::int32_t kSubscribersRebelArmy = 27;

const ReligionRecord* StateReligionRecord(const CKVCountry& country) {
    const ReligionRecord* record = GetReligionRecord(country.GetReligion());
    return record != nullptr ? record : GetReligionRecord(0);
}

CKVTechnologyTableEntry* LevelEntry(TechBranch branch, std::int32_t level) {
    CKVTechnologyTableEntry* entry = GetTechnologyEntry(branch, level);
    return entry != nullptr ? entry : GetTechnologyEntry(branch, 0);
}

// The terms land and naval morale share: the ruler's military skill, the
// defender of the faith's bonus and the bankruptcy penalty.
float SharedMoraleTerms(const CKVCountry& country, float m) {
    m += static_cast<float>(country.GetMonarchMIL() - 5) * 0.0625f;
    if (country.IsDefenderOfFaith())
        m += static_cast<float>(economy::WholeDefine(DEF_DOF_MORALE_BONUS)) / 100.0f;
    GameDate until = country.lastbankruptcy;
    AddMonthsToDate(until, economy::WholeDefine(DEF_COUNTRY_BANKRUPTCY_MONTHS));
    if (IsDateBefore(GetCurrentDate(), until))
        m *= static_cast<float>(economy::WholeDefine(DEF_BANKRUPTCY_MORALE_PENALTY)) / 100.0f;
    return m;
}

// What armies and fleets share of a build: the unit with its place, owner,
// troops, morale, agent and leader, waiting in the units in production.
struct BuildOrder {
    std::int32_t province;
    const CKVID& id;
    GameDate completion;
    float counts[3];  // the unit's own order of counts
    float morale;
    const CKVID& leader;
    const CKVID& agent;
};

void SetUpUnit(CKVCountry& country, CKVUnit& unit, const BuildOrder& order) {
    unit.CKVDynamicObject::SetID(order.id);
    unit.readyDate = order.completion;
    unit.createdDate = GetCurrentDate();
    unit.location = order.province;
    unit.SetOwner(&country);
    for (int i = 0; i < 3; ++i) unit.counts[i] = order.counts[i];
    unit.morale = order.morale > 0.5f ? order.morale : 0.5f;
    unit.unfinished = 1;
    unit.RefreshPicture();
    if (IsAuthority() && !(order.agent == kNullID)) {
        if (auto* agent = dynamic_cast<CAIAgent*>(ResolveIdentity(order.agent))) {
            // The agent is the holder as it hears of the unit; it may hand
            // the unit on or let it go, and one that refuses it keeps none.
            unit.owningAgent = agent;
            const bool taken = unit.IsNavalUnit() ? agent->AddFleet(&unit) : agent->AddArmy(&unit);
            if (!taken && unit.owningAgent == agent) unit.owningAgent = nullptr;
        }
    }
    if (!(order.leader == kNullID)) unit.AttachLeader(order.leader);
    country.unitsinproduction.AddTail(&unit);
}

// The finishing event: delivered now for an immediate creation; otherwise,
// when no leader waits to finish the unit, scheduled on the authority and
// shown on every machine as a construction. Answers whether the build is
// charged.
bool ScheduleFinish(CKVCountry& country, CKVUnit& unit, const BuildOrder& order, std::uint8_t immediate,
                    std::int32_t constructionKind, const CKVID& construction) {
    auto* finished = new CKVUnitFinishedEvent(unit.CKVDynamicObject::GetID());
    finished->GetRecord().newlyBuilt = immediate;
    if (immediate == 1) {
        DeliverEventNow(finished);
        return false;
    }
    if (order.leader == kNullID) {
        if (IsAuthority()) {
            finished->SetFlags(true, true);
            SendEventAt(finished, order.completion);
        } else {
            delete finished;
        }
        const CProvince* p = GetProvince(order.province);
        country.StartConstruction(constructionKind, country.GetIndex(), order.province, order.completion, 0, 1,
                                  false, p != nullptr ? p->GetManufactoryPosition().x : 0,
                                  p != nullptr ? p->GetManufactoryPosition().y : 0, construction);
    } else {
        // A leader's arrival finishes the unit.
        delete finished;
    }
    return true;
}

}  // namespace

float CKVCountry::GetTechLandMorale() const {
    CKVTechnologyTableEntry* entry = LevelEntry(TechBranch::Land, GetTechnology().land.GetLevel());
    const CKVLandTechnologyTableEntry* land = entry != nullptr ? entry->AsLand() : nullptr;
    return land != nullptr ? land->morale : 0.0f;
}

float CKVCountry::GetTechNavalMorale() const {
    CKVTechnologyTableEntry* entry = LevelEntry(TechBranch::Naval, GetTechnology().naval.GetLevel());
    const CKVNavalTechnologyTableEntry* naval = entry != nullptr ? entry->AsNaval() : nullptr;
    return naval != nullptr ? naval->morale : 0.0f;
}

float CKVCountry::GetReligionLandMorale() const {
    const ReligionRecord* record = StateReligionRecord(*this);
    return record != nullptr ? record->landMorale : 0.0f;
}

float CKVCountry::GetReligionNavalMorale() const {
    const ReligionRecord* record = StateReligionRecord(*this);
    return record != nullptr ? record->navalMorale : 0.0f;
}

float CKVCountry::GetLandMorale() const {
    float m = landmaintenance * GetTechLandMorale() + 0.5f;
    m += GetReligionLandMorale() + (policy != nullptr ? policy->GetLandMoraleModifier() : 0.0f);
    return std::clamp(SharedMoraleTerms(*this, m), 0.75f, 7.0f);
}

float CKVCountry::GetNavalMorale() const {
    float m = navalmaintenance * GetTechNavalMorale() + 0.5f;
    m += GetReligionNavalMorale() + (policy != nullptr ? policy->GetNavalMoraleModifier() : 0.0f);
    return std::clamp(SharedMoraleTerms(*this, m), 0.5f, 7.0f);
}

CKVLandUnit* CKVCountry::BuildArmy(std::int32_t province, const CKVID& id, const GameDate& start,
                                   std::int32_t infantry, std::int32_t cavalry, std::int32_t artillery,
                                   std::int32_t moralePercent, const CKVID& leader, std::uint8_t immediate,
                                   const CKVID& construction, const CKVID& agent) {
    CProvince* p = GetProvince(province);
    const bool rebels = GetIndex() == GetRebelsCountryIndex();
    // The rebels rise.
    if (rebels && p != nullptr && p->GetController() != nullptr) {
        const std::int32_t local = LocalPlayerIndex();
        const CKVCountry* controller = p->GetController();
        const CKVCountry* owner = p->GetOwner();
        const bool ours = local != 0 && (controller->GetIndex() == local ||
                                         (controller == this && owner != nullptr && owner->GetIndex() == local));
        if (ours) {
            PostProvinceMessage(kMessageRevolt, local, province, {p->GetName()});
        } else if (local != 0 && p->IsKnownTo(local)) {
            const CKVCountry* holder = controller == this && owner != nullptr ? owner : controller;
            PostProvinceMessage(kMessageRevoltOther, local, province,
                                {p->GetName(), GetCountryDisplayName(holder->GetIndex())});
        }
    }
    // Each later kind's time replaces the earlier one's.
    std::int32_t months = 0;
    if (infantry > 0) months = economy::WholeDefine(DEF_INFANTRY_BUILDTIME_MONTHS);
    if (cavalry > 0) months = economy::WholeDefine(DEF_CAVALRY_BUILDTIME_MONTHS);
    if (artillery > 0) months = economy::WholeDefine(DEF_ARTILLERY_BUILDTIME_MONTHS);
    GameDate completion = start;
    AddMonthsToDate(completion, months);
    // The army is set up with its men, morale, leader and agent.
    auto* army = new CKVLandUnit();
    const BuildOrder order{province,
                           id,
                           completion,
                           {static_cast<float>(artillery), static_cast<float>(cavalry), static_cast<float>(infantry)},
                           GetLandMorale() * static_cast<float>(moralePercent) / 100.0f,
                           leader,
                           agent};
    SetUpUnit(*this, *army, order);
    // Its men come from the manpower, adding to war exhaustion.
    if (ScheduleFinish(*this, *army, order, immediate, kConstructionArmy, construction)) {
        const std::int32_t men = infantry / 1000 + cavalry / 1000 + artillery / 10;
        manpower -= static_cast<float>(men);
        if (manpowerpool != 0.0f) warexhaustion += static_cast<float>(men) / manpowerpool;
    }
    // The authority names it; the computer player hears of a rebel army.
    if (IsAuthority()) {
        MakeUnitName(*army);
        if (rebels) NotifySubscribers(kSubscribersRebelArmy, &CAISubscriber::OnUnitFinished, static_cast<CKVUnit*>(army));
    }
    return army;
}

CKVNavalUnit* CKVCountry::BuildFleet(std::int32_t province, const CKVID& id, const GameDate& start,
                                     std::int32_t warships, std::int32_t galleys, std::int32_t transports,
                                     std::int32_t moralePercent, const CKVID& leader, std::uint8_t immediate,
                                     const CKVID& construction, const CKVID& agent) {
    CProvince* p = GetProvince(province);
    // Pirates appear.
    const std::int32_t local = LocalPlayerIndex();
    if (GetIndex() == GetPiratesCountryIndex() && p != nullptr && local != 0 && p->IsKnownTo(local))
        PostProvinceMessage(kMessagePirates, local, province, {p->GetName()});
    // The longest of the kinds present.
    std::int32_t months = 0;
    if (warships > 0) months = economy::WholeDefine(DEF_WARSHIP_BUILDTIME_MONTHS) + GetShipBuildMonths();
    if (galleys > 0) months = std::max(months, economy::WholeDefine(DEF_GALLEY_BUILDTIME_MONTHS));
    if (transports > 0) months = std::max(months, economy::WholeDefine(DEF_TRANSPORT_BUILDTIME_MONTHS));
    GameDate completion = start;
    AddMonthsToDate(completion, months);
    auto* fleet = new CKVNavalUnit();
    const BuildOrder order{province,
                           id,
                           completion,
                           {static_cast<float>(warships), static_cast<float>(galleys), static_cast<float>(transports)},
                           GetNavalMorale() * static_cast<float>(moralePercent) / 100.0f,
                           leader,
                           agent};
    SetUpUnit(*this, *fleet, order);
    // The sea it will sail is known to the country.
    const std::int32_t sea = p != nullptr ? p->GetSeaAdjacency() : 0;
    if (CProvince* zone = sea > 0 ? GetProvince(sea) : nullptr) {
        zone->Discover(GetIndex());
        if (!knownprovinces.Contains(sea)) knownprovinces.AddTail(sea);
        if (IsLocalPlayer()) zone->SetKnown(true);
    }
    // Ships cost no manpower.
    const CKVCity* city = p != nullptr ? p->GetCity() : nullptr;
    const std::int32_t kind =
        city != nullptr && city->HasBuilding(CKVCity::kShipyard) ? kConstructionPortShips : kConstructionShips;
    ScheduleFinish(*this, *fleet, order, immediate, kind, construction);
    if (IsAuthority()) MakeUnitName(*fleet);
    return fleet;
}
