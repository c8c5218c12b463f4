#include "military/leader_server.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "ai/subscriptions.h"
#include "core/critical_error.h"
#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_record.h"
#include "core/event_routes.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/economy_math.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "country/unit_senders.h"
#include "game/game.h"
#include "military/server.h"
#include "military/unit.h"
#include "military/unit_names.h"
#include "world/Province.h"

namespace {

std::unique_ptr<CKVLeaderServer> g_server;

CountryNameLists& LeaderNames() {
    static CountryNameLists lists;
    return lists;
}

CIdentity* Lookup(std::int32_t id) { return FindLeaderInTable(id); }

void Clear(std::int32_t id) {
    if (g_server != nullptr && id >= 0 && id < kLeaderTableSize) g_server->leaders[static_cast<std::size_t>(id)] = nullptr;
}

CKVID CountryIdentity(std::int32_t index) { return CKVID{kIdTypeCountry, index}; }

CKVCountry* LeaderServerCountryAt(std::int32_t index) {
    return index >= 0 && index <= kMaxCountryIndex ? GetCountryByIndex(index) : nullptr;
}

CProvince* LeaderServerProvinceAt(std::int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId ? GetProvince(id) : nullptr;
}

// A leader id of the table; anything else is logged.
bool IsTableId(std::int32_t id, const char* what) {
    if (id >= 0 && id < kLeaderTableSize) return true;
    MOD_LOG("%s with the leader-id %d refused: it is outside the leader table\n", what, id);
    return false;
}

// The entry of a leader's or monarch's type-6 id, or null (refused).
CKVLeader** FreeEntry(CKVLeader* leader, const char* what, const char* taken) {
    if (g_server == nullptr || leader == nullptr) return nullptr;
    const CKVID& id = leader->CIdentity::GetID();
    if (id.type != kIdTypeLeader || !IsTableId(id.id, what)) return nullptr;
    CKVLeader*& entry = g_server->leaders[static_cast<std::size_t>(id.id)];
    if (entry != nullptr) {
        if (!IsGameRunning()) CriticalError(taken, id.id);
        return nullptr;
    }
    return &entry;
}

void Enter(CKVLeader** entry, CKVLeader* leader) {
    *entry = leader;
    FoldIntoLoadFingerprint(leader->CIdentity::GetID().id);
}

// A date whose day and month are both 0 gets a random day and month of its
// year.
void RandomiseUndatedDay(GameDate& date) {
    if (date.day != 0 || date.month != 0) return;
    date.day = static_cast<std::int8_t>(RandomBelow(30));
    date.month = static_cast<std::int8_t>(RandomBelow(12));
}

// Whether a monarch is asleep: a historical one by its own flag, a random
// one by its person's.
bool IsMonarchAsleep(CKVLeader& person) {
    if (auto* historical = dynamic_cast<CKVHistoricalMonarch*>(&person)) return historical->monarchDormant != 0;
    return person.dormant != 0;
}

// ---- Placing an arriving leader ------------------------------------------------

// A new unit executed for the country with the leader's identity; its
// identity, or the null one when the country refused it.
CKVID NewUnit(CKVCountry& country, std::int32_t province, bool fleet, std::int32_t count, const CKVLeader& leader) {
    if (LeaderServerProvinceAt(province) == nullptr) return kNullID;
    CKVNewUnitOrder order = MakeNewUnitOrder(province, 100, NewDynamicID());
    order.leader = leader.CIdentity::GetID();
    if (fleet) {
        auto* event = new CKVBuildFleetEvent(_CKVEVT_CREATE_FLEET_, country.GetID(), order);
        event->GetRecord().warships = static_cast<std::int16_t>(count);
        ExecuteEventNow(event);
    } else {
        auto* event = new CKVBuildArmyEvent(_CKVEVT_CREATE_ARMY_, country.GetID(), order);
        event->GetRecord().infantry = count;
        ExecuteEventNow(event);
    }
    return FindUnitByID(order.unit) != nullptr ? order.unit : kNullID;
}

bool HasPort(std::int32_t province) {
    const CProvince* p = LeaderServerProvinceAt(province);
    return p != nullptr && p->HasPort();
}
bool IsLand(std::int32_t province) {
    const CProvince* p = LeaderServerProvinceAt(province);
    return p != nullptr && p->IsLand();
}
bool IsSeaZone(std::int32_t province) {
    const CProvince* p = LeaderServerProvinceAt(province);
    return p != nullptr && p->IsSea();
}

// The country's best unit for a general (armies) or an admiral (fleets):
// the largest, shared among the leaders it has, a hundredfold where the
// leader was placed.
CKVID BestExistingUnit(CKVCountry& country, bool fleets, bool located, std::int32_t province) {
    CKVID best = kNullID;
    std::int64_t bestScore = 0;
    country.units.ForEach([&](CKVUnit* unit) {
        if (unit == nullptr || unit->removed != 0 || unit->IsNavalUnit() != fleets) return;
        std::int64_t score = unit->GetTotalSize();
        std::int64_t attached = 0;
        for (auto* node = unit->leaders.GetHead(); node != nullptr; node = node->next) ++attached;
        if (attached >= 1) score /= attached * attached + 1;
        if (located && unit->location == province) score *= 100;
        if (score > bestScore) {
            bestScore = score;
            best = unit->CKVDynamicObject::GetID();
        }
    });
    return best;
}

bool HoldsCity(const CKVCountry& country, std::int32_t province) {
    const CProvince* p = LeaderServerProvinceAt(province);
    return p != nullptr && p->GetController() == &country && p->HasCity();
}

bool HasUnitOf(const CKVCountry& country, std::int32_t province) {
    const CKVUnitList* units = GetProvinceUnits(province);
    bool found = false;
    if (units != nullptr)
        units->ForEach([&](CKVUnit* unit) {
            if (unit != nullptr && unit->owner == &country) found = true;
        });
    return found;
}

// The straight-line distance between two provinces' map positions, the
// horizontal one the shorter way round the map.
double MapDistance(const CProvince& a, const CProvince& b) {
    std::int64_t dx = std::llabs(static_cast<std::int64_t>(a.GetCenterPosition().x) - b.GetCenterPosition().x);
    if (dx > 9472) dx = 18944 - dx;
    const std::int64_t dy = static_cast<std::int64_t>(a.GetCenterPosition().y) - b.GetCenterPosition().y;
    return std::sqrt(static_cast<double>(dx * dx + dy * dy));
}

// ---- Requests --------------------------------------------------------------------

void RequestReplacementLeader(const CKVRequestReplacementLeaderEventData& data) {
    CKVLeader* leader = ResolveLeader(data.leader);
    if (leader == nullptr) return;
    // The country that holds him now, which alone may remove him.
    const std::int32_t country = leader->country != nullptr ? leader->country->GetIndex() : data.country;
    auto* kill = new CKVLeaderEvent(_CKVEVT_KILL_LEADER_, CountryIdentity(country));
    kill->GetRecord().leader = leader->CIdentity::GetID();
    ExecuteEventNow(kill);
}

void NewLeaderForUnit(std::int32_t country, const CKVID& unitId) {
    CKVUnit* unit = FindUnitByID(unitId);
    if (unit == nullptr || !unit->leaders.IsEmpty()) return;
    if (CKVLeader* leader = CreateRandomLeader(-1, unitId, country)) leader->ActivateOnUnit(unitId);
}

void ReplaceMonarch(std::int32_t index, const CKVID& monarch) {
    CKVCountry* country = LeaderServerCountryAt(index);
    if (country == nullptr || country->monarch == nullptr || !(country->monarch->GetIdentity() == monarch)) return;
    CreateRandomMonarch(*country);
}

}  // namespace

// ---- The server and its table -------------------------------------------------

CKVLeaderServer::CKVLeaderServer() : leaders(static_cast<std::size_t>(kLeaderTableSize), nullptr) {
    SetID(kLeaderServerID);
}

int CKVLeaderServer::HandleEvent(CKVEvent* event) { return HandleLeaderServerEvent(event); }

void CreateLeaderServer() {
    g_server = std::make_unique<CKVLeaderServer>();
    GetEventRoutes().leader = Lookup;
    GetEventRoutes().clearLeader = Clear;
}

void DestroyLeaderServer() {
    g_server.reset();
    GetEventRoutes().leader = nullptr;
    GetEventRoutes().clearLeader = nullptr;
}

bool HasLeaderServer() { return g_server != nullptr; }

CKVLeaderServer* GetLeaderServer() { return g_server.get(); }

void DeleteRegisteredLeaders() {
    if (g_server == nullptr) return;
    for (CKVLeader*& entry : g_server->leaders) {
        CKVLeader* leader = entry;
        if (leader == nullptr) continue;
        // Its other entries (none, unless a table was forged) go first.
        ForgetLeaderInTable(leader);
        delete leader;
    }
}

bool RegisterLeader(CKVLeader* leader) {
    // A free entry, refused when the identity is already used.
    CKVLeader** entry =
        FreeEntry(leader, "A leader", "Attempting to create a leader with a leader-id (%d) that is already used.");
    if (entry == nullptr) return false;
    // The leader enters the table.
    Enter(entry, leader);
    // Only the authority schedules.
    if (!IsAuthority()) return true;
    // Its arrival on its start date, and its death day drawn when undated.
    const GameDate today = GetCurrentDate();
    if (IsDateBefore(today, leader->deathdate) && leader->scheduled == 0 && leader->dormant == 0) {
        auto* arrive = new CKVLeaderEvent(_CKVEVT_ARRIVE_LEADER_, kLeaderServerID);
        arrive->GetRecord().leader = leader->CIdentity::GetID();
        PostEventAt(arrive, leader->startdate);
        leader->scheduled = 1;
        RandomiseUndatedDay(leader->deathdate);
    }
    // Its replacement at its death.
    auto* death = new CKVRequestReplacementLeaderEvent();
    death->GetRecord().country = leader->countryIndex;
    death->GetRecord().leader = leader->CIdentity::GetID();
    PostEventAt(death, leader->deathdate);
    return true;
}

bool RegisterMonarch(CKVLeader* person) {
    CKVLeader** entry =
        FreeEntry(person, "A monarch", "Attempting to create a monarch with a leader-id (%d) that is already used.");
    if (entry == nullptr) return false;
    Enter(entry, person);
    // Only the authority schedules the accession, and every machine hears of
    // it as the authority takes it: a client's own accession could come
    // before or after the authority's news of that day (a unit raised with
    // the old ruler's morale on one machine and the new one's on another).
    if (!IsAuthority()) return true;
    if (IsDateBefore(GetCurrentDate(), person->deathdate) && person->scheduled == 0 && !IsMonarchAsleep(*person) &&
        person->country != nullptr) {
        SendEventAt(new CKVMonarchEvent(_CKVEVT_ACTIVATE_MONARCH_, person->country->GetID(),
                                        person->CIdentity::GetID(), person->country->GetIndex()),
                    person->startdate);
        person->scheduled = 1;
    }
    return true;
}

CKVLeader* FindLeaderInTable(std::int32_t id) {
    if (g_server == nullptr || id < 0 || id >= kLeaderTableSize) return nullptr;
    return g_server->leaders[static_cast<std::size_t>(id)];
}

void ForgetCountryOfLeaders(const CKVCountry* country) {
    if (g_server == nullptr || country == nullptr) return;
    for (CKVLeader* leader : g_server->leaders)
        if (leader != nullptr && leader->country == country) leader->country = nullptr;
}

void ForgetLeaderInTable(const CKVLeader* leader) {
    if (g_server == nullptr || leader == nullptr) return;
    // Its own id first; a forged table may hold it elsewhere too.
    const CKVID& id = leader->CIdentity::GetID();
    if (id.type == kIdTypeLeader && FindLeaderInTable(id.id) == leader) {
        g_server->leaders[static_cast<std::size_t>(id.id)] = nullptr;
        return;
    }
    for (CKVLeader*& entry : g_server->leaders)
        if (entry == leader) entry = nullptr;
}

// ---- Events ----------------------------------------------------------------------

int HandleLeaderServerEvent(CKVEvent* event) {
    if (event == nullptr || !IsAuthority()) return kEventNotTaken;
    const std::uint16_t type = event->GetType();
    switch (type) {
    case _CKVEVT_REQUEST_REPLACEMENT_LEADER_:
    case _CKVEVT_REQUEST_NEW_LEADER_:
    case _CKVEVT_ARRIVE_LEADER_:
    case _CKVEVT_REQUEST_REPLACEMENT_MONARCH_:
        break;
    default:
        return kEventNotTaken;
    }
    if (event->IsFromNetwork()) {
        MOD_LOG("Leader server request %d from player slot %d dropped: only the authority posts it\n",
                static_cast<int>(type), static_cast<int>(event->GetSenderSlot()));
        return kEventNotTaken;
    }
    switch (type) {
    case _CKVEVT_REQUEST_REPLACEMENT_LEADER_: {
        CKVRequestReplacementLeaderEventData data;
        if (ReadEventAs(*event, data)) RequestReplacementLeader(data);
        return kEventNotTaken;
    }
    case _CKVEVT_REQUEST_NEW_LEADER_: {
        CKVRequestLeaderEventData data;
        if (ReadEventAs(*event, data)) NewLeaderForUnit(data.country, data.unit);
        return kEventNotTaken;
    }
    case _CKVEVT_ARRIVE_LEADER_: {
        CKVLeaderEventData data;
        if (ReadEventAs(*event, data)) ArriveLeader(data.leader);
        return kEventNotTaken;
    }
    default: {
        CKVMonarchEventData data;
        if (ReadEventAs(*event, data)) ReplaceMonarch(data.value, data.monarch);
        return kEventNotTaken;
    }
    }
}

// ---- Random leaders and monarchs -----------------------------------------------

CKVLeader* CreateRandomLeader(std::int32_t category, const CKVID& unit, std::int32_t country) {
    CKVCountry* owner = LeaderServerCountryAt(country);
    if (owner == nullptr) return nullptr;
    auto* leader = new CKVRandomLeader();
    leader->SetPersonName(PickLeaderName(country).c_str());
    leader->CIdentity::SetID(NewDynamicID());
    if (category == -1) {
        const CKVUnit* led = FindUnitByID(unit);
        category = led != nullptr && led->IsNavalUnit() ? CKVLeader::kAdmiral : CKVLeader::kGeneral;
    }
    leader->category = category;
    leader->Setup(country);
    leader->countryIndex = country;
    leader->country = owner;
    // Kept as the other machines keep it on the creation event.
    owner->newleaders.AddTail(leader);
    SendEventNow(new CKVCreateLeaderEvent(owner->GetID(), *leader));
    return leader;
}

void CKVLeader::ActivateOnUnit(const CKVID& unit) {
    auto* activate = new CKVActivateLeaderEvent(CountryIdentity(countryIndex));
    activate->GetRecord().unit = unit;
    activate->GetRecord().leader = CIdentity::GetID();
    ExecuteEventNow(activate);
}

void CreateRandomMonarch(CKVCountry& country) {
    if (!IsAuthority()) return;
    // A random monarch of the country's names, with the dates of its reign.
    auto* monarch = new CKVRandomMonarch();
    monarch->SetName(PickLeaderName(country.GetIndex()).c_str());
    monarch->CIdentity::SetID(NewDynamicID());
    monarch->category = CKVLeader::kMonarch;
    monarch->SetReignDates();
    monarch->countryIndex = country.GetIndex();
    monarch->country = &country;
    // The death day is drawn before the others hear of it, so that they keep the same reign.
    RandomiseUndatedDay(monarch->deathdate);
    // Every machine hears of it.
    SendEventNow(new CKVCreateMonarchEvent(country.GetID(), *monarch));
    // It replaces the old monarch.
    delete country.monarch;
    country.monarch = monarch;
    // Its succession is scheduled.
    ScheduleMonarchSuccession(country, *monarch);
}

void ScheduleMonarchSuccession(const CKVCountry& country, CKVMonarch& monarch) {
    CKVLeader* person = monarch.GetPerson();
    if (!IsAuthority() || person == nullptr) return;
    PostEventAt(new CKVMonarchEvent(_CKVEVT_REQUEST_REPLACEMENT_MONARCH_, kLeaderServerID, monarch.GetIdentity(),
                                    country.GetIndex()),
                person->deathdate);
}

// ---- Names -------------------------------------------------------------------------

std::string PickLeaderName(std::int32_t country, bool localDraw) {
    const CountryRecord* record = GetCountryDB() != nullptr ? GetCountryDB()->GetRecord(country) : nullptr;
    const std::int32_t language = record != nullptr && record->leaderLanguage.index > 0 ? record->leaderLanguage.index : country;
    const std::vector<std::string>& names = GetLeaderNames(language);
    if (!names.empty()) {
        const auto count = static_cast<std::int32_t>(names.size());
        const std::int32_t pick = localDraw ? LocalRandomBelow(count) : RandomBelow(count);
        return names[pick >= 0 && static_cast<std::size_t>(pick) < names.size() ? static_cast<std::size_t>(pick) : 0];
    }
    if (const CKVCountry* owner = LeaderServerCountryAt(country)) return owner->GetName();
    return GetCountryDisplayName(country);
}

void LoadLeaderNames() { ReadCountryNameFile("db\\leadernames.txt", "leadernames.txt was not found!\n", LeaderNames()); }

void ClearLeaderNames() {
    for (auto& list : LeaderNames()) list.clear();
}

const std::vector<std::string>& GetLeaderNames(std::int32_t country) {
    static const std::vector<std::string> kNone;
    if (country < 0 || country >= kCountryTableSize) return kNone;
    return LeaderNames()[static_cast<std::size_t>(country)];
}

// ---- Arrivals ----------------------------------------------------------------------

void ArriveLeader(const CKVID& id) {
    // A leader still dormant, or of a country gone, does not arrive.
    CKVLeader* leader = ResolveLeader(id);
    if (leader == nullptr || leader->dormant != 0) return;
    CKVCountry* country = LeaderServerCountryAt(leader->countryIndex);
    if (country == nullptr) return;
    // It belongs to its country.
    leader->country = country;
    // It takes a unit, and the computer players hear of it.
    const CKVID unit = PlaceArrivingLeader(*leader);
    if (unit == kNullID) return;
    leader->ActivateOnUnit(unit);
    NotifyLeaderSubscribers(country, leader->category);
}

CKVID PlaceArrivingLeader(CKVLeader& leader) {
    CKVCountry* c = leader.country;
    if (c == nullptr) return kNullID;
    const std::int32_t capital = c->capital;
    const bool located = LeaderServerProvinceAt(leader.location) != nullptr;
    std::int32_t p = located ? FindLeaderProvince(leader, leader.location) : capital;

    switch (leader.category) {
    case CKVLeader::kConquistador:
        return NewUnit(*c, p, false, 1000, leader);
    case CKVLeader::kExplorer:
        if (p == capital || !HasPort(p)) p = c->GetBestPortProvince();
        if (p > 0 && (HasPort(p) || !IsLand(p))) return NewUnit(*c, p, true, 3, leader);
        break;
    case CKVLeader::kPrivateer: {
        const bool ordinary = IsOrdinaryCountryIndex(c->GetIndex());
        const CProvince* here = LeaderServerProvinceAt(p);
        if (here == nullptr || !here->IsKnownTo(c->GetIndex()) ||
            (ordinary && !IsSeaZone(p) && (p == capital || !HasPort(p))))
            p = c->GetBestPortProvince();
        const bool fits = ordinary ? IsSeaZone(p) || HasPort(p) || !IsLand(p) : IsSeaZone(p);
        if (p >= 1 && fits) {
            const std::int64_t bonus = economy::WholeDefine(DEF_PRIVATEER_WARSHIPS_BONUS);
            const auto warships = static_cast<std::int32_t>(std::clamp<std::int64_t>(bonus + 3, 0, 32767));
            const CKVID fleet = NewUnit(*c, p, true, warships, leader);
            if (ordinary && !(fleet == kNullID)) CKVCountry::SendPrivateers(c, p, false);
            return fleet;
        }
        break;
    }
    default:
        break;
    }

    // Generals, admirals, monarchs, and explorers or privateers without a sea.
    const bool admiral = leader.category == CKVLeader::kAdmiral;
    const CKVID best = BestExistingUnit(*c, admiral, located, p);
    if (!(best == kNullID)) return best;
    if (!admiral) return NewUnit(*c, p, false, 1000, leader);
    if (p == capital || !HasPort(p)) p = c->GetBestPortProvince();
    if (p < 1 || (IsLand(p) && !HasPort(p))) return kNullID;
    return NewUnit(*c, p, true, 1, leader);
}

std::int32_t FindLeaderProvince(const CKVLeader& leader, std::int32_t location) {
    const CKVCountry* c = leader.country;
    const CProvince* here = LeaderServerProvinceAt(location);
    if (c == nullptr || here == nullptr) return c != nullptr ? c->capital : 0;
    // Here, when at sea, in a city of ours, or with our unit.
    if (!here->IsLand() || HoldsCity(*c, location) || HasUnitOf(*c, location)) return location;
    // A neighbour with a city of ours.
    for (std::int32_t i = 0; i < here->GetNeighbourCount(); ++i)
        if (HoldsCity(*c, here->GetNeighbour(i))) return here->GetNeighbour(i);
    // A city of ours in the same area.
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        if (p != nullptr && p->GetArea() == here->GetArea() && HoldsCity(*c, id)) return id;
    }
    // The nearest city we control, else the capital.
    std::int32_t nearest = c->capital;
    double distance = 12345678.0;
    c->controlledprovinces.ForEach([&](std::int32_t id) {
        const CProvince* p = LeaderServerProvinceAt(id);
        if (p == nullptr || !HoldsCity(*c, id)) return;
        const double d = MapDistance(*here, *p);
        if (d < distance) {
            distance = d;
            nearest = id;
        }
    });
    return nearest;
}
