// A country's leaders and monarchs as the leader server and the scenario
// move them: created, given a unit, woken, put to sleep and killed; the
// monarch created outright or brought to the throne from the monarch
// table. A leader or monarch that belongs to another country is never
// taken or deleted here (its country still holds it).
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_record.h"
#include "core/event_routes.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "core/mod_file.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "country/war_exits.h"
#include "game/global.h"
#include "military/combat.h"
#include "military/unit.h"
#include "ui/message_types.h"

namespace {

constexpr std::int32_t kMessageNewMonarch = 0;       // NEWMON
constexpr std::int32_t kMessageNewMonarchOther = 5;  // NEWMONOTHER

// A leader of the country (or of no country yet) that is nobody's monarch.
CKVLeader* OwnLeader(CKVCountry& country, const CKVID& id, const char* what) {
    CKVLeader* leader = ResolveLeader(id);
    if (leader == nullptr) return nullptr;
    if (dynamic_cast<CKVMonarch*>(leader) != nullptr ||
        (leader->country != nullptr && leader->country != &country)) {
        MOD_LOG("%s refused: the leader is not one of the country's\n", what);
        return nullptr;
    }
    return leader;
}

// A leader's or monarch's identity from a peer: a leader id of the table
// or a run-time identity.
bool IsLeaderIdentity(const CKVID& id) {
    return id.type == kIdTypeLeader ? id.id >= 0 && id.id < kLeaderTableSize : IsAssignableId(id);
}

CKVMonarch* ResolveMonarch(const CKVID& id) { return dynamic_cast<CKVMonarch*>(ResolveLeader(id)); }

// A historical monarch keeps its own dormant flag; a random one its
// person's.
std::uint8_t& MonarchDormant(CKVMonarch& monarch) {
    if (auto* historical = dynamic_cast<CKVHistoricalMonarch*>(&monarch)) return historical->monarchDormant;
    return monarch.GetPerson()->dormant;
}

// The country's own monarch: the ruling one or one of its table.
CKVMonarch* OwnMonarch(CKVCountry& country, const CKVID& id) {
    CKVMonarch* monarch = ResolveMonarch(id);
    if (monarch == nullptr || monarch->GetPerson() == nullptr) return nullptr;
    if (monarch != country.monarch &&
        (country.monarchtable == nullptr || !country.monarchtable->records.Contains(monarch))) {
        MOD_LOG("Monarch event refused: the monarch is not one of the country's\n");
        return nullptr;
    }
    return monarch;
}

// From the day after the scenario's first day on.
bool PastFirstDay() {
    const CKVGlobal* global = GetGlobalState();
    if (global == nullptr) return true;
    GameDate after = global->startDate;
    AddDaysToDate(after, 1);
    return IsDateOnOrBefore(after, GetCurrentDate());
}

int SetLeaderDormant(CKVCountry& country, CKVEvent* event, std::uint8_t dormant) {
    CKVLeaderEventData data;
    ReadEventAs(*event, data);
    if (CKVLeader* leader = OwnLeader(country, data.leader, "Leader sleep or wake")) leader->dormant = dormant;
    return kEventTaken;
}

int SetMonarchDormant(CKVCountry& country, CKVEvent* event, std::uint8_t dormant) {
    CKVMonarchEventData data;
    ReadEventAs(*event, data);
    if (CKVMonarch* monarch = OwnMonarch(country, data.monarch)) MonarchDormant(*monarch) = dormant;
    return kEventTaken;
}

}  // namespace

int CKVCountry::OnCreateLeader(CKVEvent* event) {
    CKVCreateLeaderEventData data;
    ReadEventAs(*event, data);
    if (!IsLeaderIdentity(data.leader) || ResolveLeader(data.leader) != nullptr ||
        ResolveIdentity(data.leader) != nullptr) {
        MOD_LOG("Leader creation refused: the identity is null or in use\n");
        return kEventTaken;
    }
    // The leader server activates it later; until a unit takes it the
    // country keeps it.
    auto* leader = new CKVRandomLeader();
    FillLeaderFromCreateData(data, *leader);
    leader->countryIndex = GetIndex();
    leader->country = this;
    newleaders.AddTail(leader);
    return kEventTaken;
}

int CKVCountry::OnActivateLeader(CKVEvent* event) {
    CKVActivateLeaderEventData data;
    ReadEventAs(*event, data);
    // The leader must be ours and awake, the unit ours.
    CKVLeader* leader = OwnLeader(*this, data.leader, "Leader activation");
    if (leader == nullptr || leader->dormant != 0) return kEventTaken;
    CKVUnit* unit = ResolveUnit(data.unit);
    if (unit != nullptr && unit->owner != this) {
        MOD_LOG("Leader activation refused: the unit is not the country's\n");
        return kEventTaken;
    }
    // The leader takes the unit; a unit built for it is finished.
    if (unit != nullptr && unit->removed == 0) {
        if (leader->unit != nullptr && leader->unit != unit) leader->unit->DetachLeader(leader);
        unit->AttachLeader(leader);
        leader->unit = unit;
        if (leader->IsHistorical() && unit->unfinished != 0) {
            // A unit built with a leader waits for its leader.
            auto* finished = new CKVUnitFinishedEvent(unit->CKVDynamicObject::GetID());
            finished->GetRecord().newlyBuilt = 1;
            DeliverEventNow(finished);
        }
    }
    // Every machine schedules a random leader's death itself.
    if (leader->IsHistorical()) {
        if (leadertable != nullptr) leadertable->records.Remove(leader);
    } else {
        leader->deathdate = GetCurrentDate();
        AddMonthsToDate(leader->deathdate, 12 * 12);
        auto* death = new CKVLeaderEvent(_CKVEVT_KILL_LEADER_, GetID());
        death->GetRecord().leader = leader->CIdentity::GetID();
        PostEventAt(death, leader->deathdate);
    }
    // A conquistador or explorer brings a colonist.
    if (leader->category == CKVLeader::kConquistador || leader->category == CKVLeader::kExplorer) AddColonists(1.0f);
    return kEventTaken;
}

int CKVCountry::OnKillLeader(CKVEvent* event) {
    CKVLeaderEventData data;
    ReadEventAs(*event, data);
    CKVLeader* leader = OwnLeader(*this, data.leader, "Leader death");
    if (leader == nullptr) return kEventNotTaken;
    if (CKVUnit* unit = leader->unit) {
        unit->DetachLeader(leader);
        if (unit->battle != nullptr) unit->battle->OnLeaderGone(leader);
        if (unit->siege != nullptr) unit->siege->OnLeaderGone(leader);
    }
    if (leadertable != nullptr) leadertable->records.Remove(leader);
    newleaders.Remove(leader);
    delete leader;
    return kEventNotTaken;
}

int CKVCountry::OnWakeLeader(CKVEvent* event) { return SetLeaderDormant(*this, event, 0); }
int CKVCountry::OnSleepLeader(CKVEvent* event) { return SetLeaderDormant(*this, event, 1); }

int CKVCountry::OnCreateMonarch(CKVEvent* event) {
    CKVCreateMonarchEventData data;
    ReadEventAs(*event, data);
    // The identity is free, or the ruling monarch's (which goes now).
    CKVLeader* ruling = monarch != nullptr ? monarch->GetPerson() : nullptr;
    CKVLeader* holder = ResolveLeader(data.monarch);
    CIdentity* part = ResolveIdentity(data.monarch);
    if (!IsLeaderIdentity(data.monarch) || (holder != nullptr && holder != ruling) ||
        (part != nullptr && part != static_cast<CIdentity*>(ruling))) {
        MOD_LOG("Monarch creation refused: the identity is in use\n");
        return kEventTaken;
    }
    delete monarch;
    monarch = nullptr;
    auto* made = new CKVRandomMonarch();
    FillMonarchFromCreateData(data, *made);
    made->countryIndex = GetIndex();
    made->country = this;
    monarch = made;
    return kEventTaken;
}

int CKVCountry::OnActivateMonarch(CKVEvent* event) {
    CKVMonarchEventData data;
    ReadEventAs(*event, data);
    // The monarch must be ours and awake.
    CKVMonarch* coming = OwnMonarch(*this, data.monarch);
    if (coming == nullptr || MonarchDormant(*coming) != 0) return kEventTaken;
    // The new monarch takes the throne.
    if (coming != monarch) {
        delete monarch;
        coming->GetPerson()->countryIndex = GetIndex();
        coming->GetPerson()->country = this;
        monarch = coming;
        monarchtable->records.Remove(coming);
    }
    const bool pastFirstDay = PastFirstDay();
    // News after the game's first day.
    if (pastFirstDay) {
        const std::int32_t local = LocalPlayerIndex();
        if (IsLocalPlayer()) {
            PostGameMessageOneArg(kMessageNewMonarch, GetIndex(), monarch->GetPerson()->GetName(), "");
        } else if (local != 0 && LocalPlayerKnowsCapitalOf(*this)) {
            PostGameMessageTwoArgs(kMessageNewMonarchOther, local, coming->GetPerson()->GetName(),
                                   GetCountryDisplayName(GetIndex()), "");
        }
    }
    // The authority elects a new emperor when the emperor's monarch changes.
    if (IsAuthority() && pastFirstDay && GetEmperorIndex() == GetIndex()) ElectEmperor();
    return kEventTaken;
}

int CKVCountry::OnWakeMonarch(CKVEvent* event) { return SetMonarchDormant(*this, event, 0); }
int CKVCountry::OnSleepMonarch(CKVEvent* event) { return SetMonarchDormant(*this, event, 1); }
