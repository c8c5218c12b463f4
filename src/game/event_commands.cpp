/*
 * Carries out a game event's commands by turning most of them into events for a country, a
 * province or a server. ExecuteEventCommand first applies the few kinds that change the game state
 * directly on every machine; the rest run on the authority alone. There, commands that need no
 * country come first, then the province, country and own-country handlers are tried in turn. Some
 * events are queued and others executed at once, and commands of several steps depend on that
 * difference. IsActionApplicable separately drops the commands of an action that cannot apply.
 */
#include "game/event_commands.h"

#include <algorithm>
#include <cstring>

#include "ai/preferences.h"
#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/game_services.h"
#include "core/game_date.h"
#include "core/identity.h"
#include "core/mod_file.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_game.h"
#include "country/event_kinds_military.h"
#include "country/revolts.h"
#include "country/rulers.h"
#include "country/unit_senders.h"
#include "game/game_event.h"
#include "game/game_event_server.h"
#include "military/leader_server.h"
#include "military/natives.h"
#include "military/unit.h"
#include "shell/client.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/country_technology.h"
#include "world/goods.h"
#include "world/religion.h"
#include "world/terrain.h"

namespace {

constexpr std::int32_t kYes = 78;

CKVID ProvinceID(std::int32_t province) { return CKVID{kIdTypeProvince, province}; }
CKVID EventCommandsCountryID(std::int32_t index) { return CKVID{kIdTypeCountry, index}; }

std::int32_t Truncated(int define) { return static_cast<std::int32_t>(GetDefine(define)); }

GameDate EventCommandsMonthsFromToday(std::int32_t months) {
    GameDate date = GetCurrentDate();
    AddMonthsToDate(date, months);
    return date;
}

// A span of whole months as a date record (years and months).
GameDate MonthSpan(std::int32_t months) {
    GameDate span;
    // 14 months become year 1 and month 2.
    span.year = static_cast<std::int16_t>(months / GameDate::kMonthsPerYear);
    span.month = static_cast<std::int8_t>(months % GameDate::kMonthsPerYear);
    return span;
}

void QueueInt(std::uint16_t type, const CKVID& target, std::int32_t value) {
    QueueEvent(new CKVIntEvent(type, target, value));
}

void QueueProvinceAmount(std::uint16_t type, std::int32_t province, float amount) {
    QueueEvent(new CKVProvinceIncomeEvent(type, ProvinceID(province), amount));
}

// The province event of a command that changes one of its amounts: tax,
// manpower, mine, the natives' tolerance (set) or revolt risk.
std::uint16_t ProvinceAmountEvent(std::int32_t type) {
    switch (type) {
        case 49: return _CKVEVT_CHANGE_INCOME_PROVINCE_;
        case 50: return _CKVEVT_CHANGE_MANPOWER_PROVINCE_;
        case 51: return _CKVEVT_CHANGE_MINE_PROVINCE_;
        case 57: return _CKVEVT_SET_NATIVE_TOLERANCE_;
        // Meant for 67, but it takes every type not listed, so a new amount command needs a case
        // here as well as in ExecuteProvinceCommand.
        default: return _CKVEVT_CHANGE_REVOLTRISK_PROVINCE_;
    }
}

void QueueProvinceReligion(std::int32_t province, std::int32_t religion) {
    QueueEvent(new CKVChangeReligionProvinceEvent(ProvinceID(province), religion));
}

void ExecuteProvinceEvent(std::uint16_t type, const CKVID& target, std::int32_t province) {
    ExecuteEventNow(new CKVProvEvent(type, target, province));
}

// W joins C's alliance, executed for C: the member W joins through takes
// the points and the relation, and its message names W and C (delivered
// to W itself, W would be its own overlord or spouse).
void JoinAlliance(const CKVCountry& c, std::int32_t w, const CKVID& alliance) {
    auto* join = new CKVAllianceEvent(_CKVEVT_EXEC_JOIN_ALLIANCE_, c.GetID(), alliance, w);
    join->GetRecord().otherCountry = c.GetIndex();
    ExecuteEventNow(join);
}

// A new alliance founded by C (at once) and joined by W (at once).
void FoundAndJoinAlliance(CKVCountry& c, std::int32_t w, std::int32_t allianceType) {
    // The id is drawn here so that both events can name the alliance. The founding is executed at
    // once because the join that follows needs the alliance to exist.
    const CKVID alliance = NewDynamicID();
    ExecuteEventNow(new CKVCreateAllianceEvent(c.GetID(), alliance, c.GetIndex(), GetCurrentDate(), allianceType));
    JoinAlliance(c, w, alliance);
}

// C asks the diplomacy server to leave an alliance, on this machine only.
void LeaveAlliance(CKVCountry& c, const CKVID& alliance) {
    // A null id means the search found no such alliance, and then nothing is asked.
    if (alliance == kNullID) return;
    auto* leave = new CKVAllianceEvent(_CKVEVT_REQ_LEAVE_ALLIANCE_, kDiplomacyServerID, alliance, c.GetIndex());
    PushUndatedEvent(leave);
}

// Shared by the two annexation commands. The first option is on for both; 18 leaves the other two
// off, while 88 turns the second on and lets its value decide the third.
void QueueAnnexation(CKVCountry& c, std::int32_t w, std::uint8_t second, std::uint8_t third) {
    auto* event = new CKVAnnexationEvent(_CKVEVT_EXEC_SET_ANNEXATION_, EventCommandsCountryID(c.GetIndex()), c.GetIndex(), w);
    event->GetRecord().sweepOption1 = 1;
    event->GetRecord().sweepOption2 = second;
    event->GetRecord().sweepOption3 = third;
    QueueEvent(event);
}

// The change is relative: a skill of 5 and a which of -2 send 3. Without a monarch nothing is
// sent, not even the date.
void SetMonarchSkill(CKVCountry& c, const CKVCommand& command, std::uint16_t type) {
    if (c.monarch == nullptr) return;
    // Executed at once, so the country has the date, value months from today, before the queued
    // skill event is handled.
    ExecuteEventNow(new CKVDateEvent(c.GetID(), EventCommandsMonthsFromToday(command.value)));
    const std::int32_t skill =
        type == _CKVEVT_SET_ADM_ ? c.monarch->GetADM() : (type == _CKVEVT_SET_DIP_ ? c.monarch->GetDIP() : c.monarch->GetMIL());
    QueueInt(type, c.GetID(), skill + command.which);
}

void QueueCityPopulation(std::int32_t province, std::int32_t population) {
    QueueEvent(new CKVCityPopEvent(ProvinceID(province), province, static_cast<float>(population)));
}

// ComputeEventPopulation decides the outcome without touching the province; this function queues
// the events that bring it about, first for the natives, then culture and religion, and the
// population last.
void ChangePopulation(CKVCountry& c, CProvince& p, std::int32_t change) {
    const EventPopulation result = ComputeEventPopulation(p, change);
    if (result.absorbsNatives) {
        // Every machine learns that the natives are gone.
        auto* natives = new CKVNativesEvent(ProvinceID(p.GetId()));
        natives->GetRecord().value = 0;
        QueueEvent(natives);
    }
    // A colony that becomes a city takes on the country's culture and religion; an event is sent
    // only for the one that differs.
    if (result.growsIntoCity) {
        if (p.GetCulture() != c.GetPrimaryCulture())
            QueueInt(_CKVEVT_SET_PROVINCE_CULTURE_, ProvinceID(p.GetId()), c.GetPrimaryCulture());
        if (p.GetReligion() != c.GetReligion()) QueueProvinceReligion(p.GetId(), c.GetReligion());
    }
    // The event carries the resulting total, not the change.
    QueueCityPopulation(p.GetId(), result.population);
}

// Spreads the losses over the country's armies in the province, in the order of the unit list.
// With 3,000 men to lose and armies of 2,000 and 5,000, the first loses 2,000 and the second
// 1,000. Whatever is left after the last army is dropped.
void Desert(CKVCountry& c, CProvince& p, std::int32_t men) {
    if (p.units == nullptr) return;
    std::int32_t left = men;
    for (auto it = p.units->Begin(); it.IsValid() && left > 0; it.Advance()) {
        auto* army = dynamic_cast<CKVLandUnit*>(it.Get());
        if (army == nullptr || army->owner != &c || army->removed != 0) continue;
        // Only infantry and cavalry count as men, so an army that has neither is passed over.
        const std::int32_t losses = std::min(left, army->GetInfantry() + army->GetCavalry());
        if (losses <= 0) continue;
        auto* event = new CKVUnitLossesEvent(army->GetID());
        event->GetRecord().unit = army->GetID();
        event->GetRecord().amount = static_cast<float>(losses);
        ExecuteEventNow(event);
        left -= losses;
    }
}

// Creates a unit and a random leader for it: an army for type 30, a fleet of one ship otherwise.
// The unit's id is drawn first so that the creation and the leader can both name it.
void ConquistadorOrExplorer(CKVCountry& c, const CKVCommand& command) {
    const CKVID unit = NewDynamicID();
    std::int32_t category = CKVLeader::kConquistador;
    if (command.type == 30) {
        const CProvince* capital = c.GetCapitalProvince();
        const ContinentRecord* continent =
            capital != nullptr && GetGeographyDB() != nullptr ? GetGeographyDB()->GetContinent(capital->GetContinent()) : nullptr;
        // Decides which of the first two troop arguments gets the 500 men. A country without a
        // capital, or without a continent record, is treated as having no penalty.
        const bool whiteman = continent != nullptr && continent->whiteman_penalty;
        SendCreateArmy(c, command.which, whiteman ? 500 : 0, whiteman ? 0 : 500, 0, 100, unit);
    } else {
        category = CKVLeader::kExplorer;
        SendCreateFleet(c, command.which, 1, 0, 0, 100, unit);
    }
    // When no leader can be made, the unit is still created and goes without one.
    if (CKVLeader* leader = CreateRandomLeader(category, unit, c.GetIndex())) leader->ActivateOnUnit(unit);
}

// Waking takes two events: one executed at once for the leader's country, and the arrival, posted
// to the leader server for the leader's start date. An id not in the table does nothing.
void WakeLeader(std::int32_t id) {
    CKVLeader* leader = FindLeaderInTable(id);
    if (leader == nullptr) return;
    auto* wake = new CKVLeaderEvent(_CKVEVT_WAKE_LEADER_, EventCommandsCountryID(leader->countryIndex));
    wake->GetRecord().leader = leader->CIdentity::GetID();
    ExecuteEventNow(wake);
    auto* arrive = new CKVLeaderEvent(_CKVEVT_ARRIVE_LEADER_, kLeaderServerID);
    arrive->GetRecord().leader = leader->CIdentity::GetID();
    PostEventAt(arrive, leader->startdate);
}

// The same two steps as WakeLeader, except that both events go to the monarch's country and none
// to the leader server.
void WakeMonarch(std::int32_t id) {
    CKVLeader* monarch = FindLeaderInTable(id);
    if (monarch == nullptr) return;
    const CKVID country = EventCommandsCountryID(monarch->countryIndex);
    ExecuteEventNow(new CKVMonarchEvent(_CKVEVT_WAKE_MONARCH_, country, monarch->CIdentity::GetID(), 0));
    SendEventAt(new CKVMonarchEvent(_CKVEVT_ACTIVATE_MONARCH_, country, monarch->CIdentity::GetID(), 0),
                monarch->startdate);
}

void SleepLeader(std::int32_t id) {
    CKVLeader* leader = FindLeaderInTable(id);
    if (leader == nullptr) return;
    // A leader who is already available is killed; one who is not is only put to sleep.
    const std::uint16_t type = leader->IsAvailable() ? _CKVEVT_KILL_LEADER_ : _CKVEVT_SLEEP_LEADER_;
    auto* sleep = new CKVLeaderEvent(type, EventCommandsCountryID(leader->countryIndex));
    sleep->GetRecord().leader = leader->CIdentity::GetID();
    ExecuteEventNow(sleep);
}

// Picks the country for the other event in a fixed order: the owner of its province, then the
// country it names, then the country of the event that fires it, and 0 if there is none. An event
// whose province belongs to country 12 goes to 12 even if it names country 7.
void FireOtherEvent(CKVCountry* c, std::int32_t id) {
    CKVGameEvent* other = FindGameEvent(id);
    if (other == nullptr) return;
    std::int32_t country = 0;
    if (const CKVCountry* owner = other->GetProvinceOwner()) country = owner->GetIndex();
    else if (other->country != 0) country = other->country;
    else if (c != nullptr) country = c->GetIndex();
    // The random number is drawn here and travels with the event, so the receiver need not draw
    // its own.
    ExecuteEventOnHost(new CKVGameEventEvent(_CKVEVT_EXECUTE_EVENT_, kGameEventServerID, other->GetID(),
                                             EventCommandsCountryID(country), RandomAbsInt()));
}

// The event is put to sleep even without an event server; with one, it is also entered as having
// happened.
void SleepEvent(std::int32_t id) {
    CKVGameEvent* other = FindGameEvent(id);
    if (other == nullptr) return;
    other->asleep = 1;
    if (CKVGameEventServer* server = GetGameEventServer()) MarkEventHappened(server, other);
}

// Creates the preferences on first use, so the commands that load them or set a flag never meet a
// null pointer.
CKVPreferences& PreferencesOf(CKVCountry& c) {
    if (c.preferences == nullptr) c.preferences = new CKVPreferences();
    return *c.preferences;
}

// Empire membership, goods, terrain and the elector change the province
// or country itself, on every machine, from the targets every machine
// resolved alike.
bool ChangesDirectly(std::int32_t type) { return type == 85 || type == 86 || type == 87 || type == 93; }

void ApplyDirectChange(CKVCommand& command) {
    switch (command.type) {
        case 85:
            // Only the present membership changes; the membership by database is handed back as it
            // was.
            if (CProvince* p = CommandProvince(command.which))
                p->SetEmpireFlags(command.value == kYes, p->IsInEmpireByDatabase());
            return;
        case 86:
            if (CProvince* p = CommandProvince(command.which)) {
                const std::int32_t goods = GetGoodsIndex(command.text.c_str());
                // A name that gives a negative index leaves the province's goods as they are;
                // terrain below follows the same rule.
                if (goods >= 0) p->SetGoods(GetGoods(goods));
            }
            return;
        case 87:
            if (CProvince* p = CommandProvince(command.which)) {
                const std::int32_t terrain = FindTerrainIndex(command.text.c_str());
                if (terrain >= 0) p->SetTerrain(terrain);
            }
            return;
        case 93:
            if (CKVCountry* w = CommandCountry(command.which)) {
                // A value above 0 makes the country an elector and any other ends it; in both
                // cases its status becomes known.
                w->elector = command.value > 0 ? 1 : 0;
                w->electorknown = 1;
            }
            return;
        default:
            return;
    }
}

// The commands about a province of the country.
bool ExecuteProvinceCommand(CKVCountry& c, CKVCommand& command) {
    const std::int32_t which = command.which;
    const std::int32_t v = command.value;
    // May be null. The cases that look into the province test it, while the others pass on only
    // its number.
    CProvince* p = CommandProvince(which);
    switch (command.type) {
        case 0: case 1: case 2:
            RaiseRevoltArmy(c, which, GetRebelsCountryIndex());
            return true;
        case 3:
            QueueProvinceReligion(which, v);
            return true;
        case 4: {
            if (p == nullptr) return true;
            // The culture follows only where the province's present religion is annexable, but the
            // religion follows in either case.
            const ReligionRecord* religion = GetReligionRecord(p->GetReligion());
            if (religion != nullptr && religion->annexable)
                QueueInt(_CKVEVT_SET_PROVINCE_CULTURE_, ProvinceID(which), c.GetPrimaryCulture());
            QueueProvinceReligion(which, c.GetReligion());
            return true;
        }
        case 5: case 103:
            QueueProvinceReligion(which, GetReligionIndex(command.text.c_str()));
            return true;
        case 30: case 31:
            ConquistadorOrExplorer(c, command);
            return true;
        case 36: case 37:
            // 37 uses the same event as 36 and sends 0 in place of its value.
            QueueEvent(new CKVProductionFacilityEvent(ProvinceID(which), command.type == 36 ? v : 0));
            return true;
        case 38: case 39:
            QueueEvent(new CKVImprovementEvent(command.type == 38 ? _CKVEVT_FINISH_BUILD_IMPROVEMENT_ : _CKVEVT_LOSE_BUILDING_,
                                               c.GetID(), which, v, kNullID, c.GetIndex()));
            return true;
        case 40:
            if (p != nullptr) Desert(c, *p, v);
            return true;
        case 41:
            // A rise is queued, while a loss is executed at once with its sign turned, so -2
            // arrives as damage of 2. A value of 0 does nothing.
            if (v > 0) {
                QueueEvent(new CKVExpandFortressEvent(_CKVEVT_EXPAND_FORTRESS_, c.GetID(), which, v, NewDynamicID(),
                                                      c.GetIndex()));
            } else if (v < 0) {
                auto* damage = new CKVLevelEvent(_CKVEVT_FORTRESS_DAMAGE_, ProvinceID(which));
                damage->GetRecord().amount = static_cast<float>(-v);
                ExecuteEventNow(damage);
            }
            return true;
        case 42:
            if (p != nullptr && p->HasCity()) ChangePopulation(c, *p, v);
            return true;
        case 96:
            // The value is a percentage of the present population: 2,500 people and -10 make a
            // change of -250, which then passes through the same limits as a plain change.
            if (p != nullptr && p->HasCity())
                ChangePopulation(c, *p, static_cast<std::int32_t>(p->GetCity()->GetPopulation() / 100.0f * static_cast<float>(v)));
            return true;
        case 43: case 44: case 45:
            // The value goes into the one troop argument that belongs to the type and the other
            // two stay 0; the fleets below work the same way.
            SendCreateArmy(c, which, command.type == 43 ? v : 0, command.type == 44 ? v : 0, command.type == 45 ? v : 0,
                           0, NewDynamicID());
            return true;
        case 46: case 47: case 48:
            SendCreateFleet(c, which, command.type == 46 ? v : 0, command.type == 47 ? v : 0, command.type == 48 ? v : 0,
                            0, NewDynamicID());
            return true;
        case 49: case 50: case 51: case 57: case 67:
            QueueProvinceAmount(ProvinceAmountEvent(command.type), which, static_cast<float>(v));
            return true;
        case 56:
            QueueEvent(new CKVProvEvent(_CKVEVT_SET_CAPITAL_, ProvinceID(which), which));
            return true;
        case 58:
            // -1 stands for the country's own primary culture, here and in the city's version
            // below.
            QueueInt(_CKVEVT_SET_PROVINCE_CULTURE_, ProvinceID(which), v == -1 ? c.GetPrimaryCulture() : v);
            return true;
        case 104:
            QueueInt(_CKVEVT_SET_CITY_CULTURE_, ProvinceID(which), v == -1 ? c.GetPrimaryCulture() : v);
            return true;
        case 59: case 60: case 61: case 62: case 63: case 64: {
            // Indexed by the type less 59, so the entries must keep the order of the types: 62
            // takes entry 3, the removal of a core.
            static constexpr std::uint16_t kCoreEvents[] = {_CKVEVT_ADD_NATIONAL_CORE_, _CKVEVT_ADD_CLAIM_,
                                                            _CKVEVT_ADD_CB_PROVINCE_,   _CKVEVT_REMOVE_CORE_,
                                                            _CKVEVT_REMOVE_CLAIM_,      _CKVEVT_REMOVE_CB_PROVINCE_};
            ExecuteProvinceEvent(kCoreEvents[command.type - 59], c.GetID(), which);
            return true;
        }
        case 65: case 83:
            ExecuteEventNow(new CKVCOTEvent(command.type == 65 ? _CKVEVT_CREATE_COT_ : _CKVEVT_REMOVE_COT_, c.GetID(), which));
            return true;
        case 84:
            CKVCountry::SendDiscoverProvince(&c, which);
            return true;
        case 92:
            // Passes control alone; command 66 passes both control and ownership.
            ExecuteProvinceEvent(_CKVEVT_PROVCHANGECONTROL_, EventCommandsCountryID(v), which);
            return true;
        case 94:
            RequestNativeAttack(which);
            return true;
        case 97:
            QueueEvent(new CKVCityNameEvent(ProvinceID(which), which, command.text));
            return true;
        case 98:
            // The level is held between 0 and 6, so a value of 9 is sent as 6.
            QueueEvent(new CKVCityFortEvent(ProvinceID(which), which, static_cast<float>(std::clamp(v, 0, 6))));
            return true;
        case 102:
            CKVCountry::SendPrivateers(&c, which, true);
            return true;
        default:
            // False tells ExecuteEventCommand to offer the command to the next handler.
            return false;
    }
}

// The commands about another country W.
bool ExecuteCountryCommand(CKVCountry& c, CKVCommand& command) {
    const std::int32_t w = command.which;
    const std::int32_t v = command.value;
    // May be null. The commands that end an alliance then do nothing, while 17 goes on as if the
    // country had no military alliance.
    CKVDiplomacy* diplomacy = c.GetDiplomacy();
    switch (command.type) {
        case 13:
            FoundAndJoinAlliance(c, w, 1);
            return true;
        case 14:
            FoundAndJoinAlliance(c, w, 2);
            return true;
        case 15:
            if (diplomacy != nullptr) LeaveAlliance(c, diplomacy->FindDynasticAllianceWith(w));
            return true;
        case 16: case 95:
            if (diplomacy != nullptr) LeaveAlliance(c, diplomacy->FindVassalizationWith(w));
            return true;
        case 17: {
            // W joins the military alliance the country already has; only without one is a new one
            // founded, and it is executed at once so that it exists before W joins.
            CKVID alliance = diplomacy != nullptr ? diplomacy->FindMilitaryAlliance() : kNullID;
            if (alliance == kNullID) {
                alliance = NewDynamicID();
                ExecuteEventNow(new CKVCreateAllianceEvent(c.GetID(), alliance, c.GetIndex(), GetCurrentDate(), 4));
            }
            JoinAlliance(c, w, alliance);
            return true;
        }
        case 18:
            QueueAnnexation(c, w, 0, 0);
            return true;
        case 88:
            QueueAnnexation(c, w, 1, v == kYes ? 1 : 0);
            return true;
        case 34:
            ExecuteEventNow(new CKVCountryEvent(_CKVEVT_CHANGE_TAG_, c.GetID(), w));
            return true;
        case 35:
            QueueEvent(new CKVRelationEvent(_CKVEVT_EXEC_RELATION_, c.GetID(), static_cast<float>(v), -10.0f, 19,
                                            static_cast<std::int16_t>(c.GetIndex()), static_cast<std::int16_t>(w)));
            return true;
        case 55:
            // Given to C against W, and it runs out v months from today.
            ExecuteEventNow(new CKVCasusBelliEvent(c.GetID(), EventCommandsMonthsFromToday(v), EventCommandsCountryID(w)));
            return true;
        case 66: {
            // A country keeps its last city.
            const CProvince* ceded = CommandProvince(v);
            // The cities counted are those of the province's present owner, who need not be C.
            // With two cities the transfer goes ahead; with one, the command is dropped but still
            // counts as handled.
            if (ceded == nullptr || ceded->GetOwner() == nullptr || CountOwnedCities(*ceded->GetOwner()) < 2) return true;
            // Control passes first and ownership second, each executed before the next is sent.
            ExecuteProvinceEvent(_CKVEVT_PROVCHANGECONTROL_, EventCommandsCountryID(w), v);
            ExecuteProvinceEvent(_CKVEVT_PROVCHANGEOWNER_, EventCommandsCountryID(w), v);
            return true;
        }
        case 75: {
            // Drawn in separate statements because the order in which call arguments are evaluated
            // is not fixed, and the ids would otherwise be handed out in an uncertain order.
            const CKVID first = NewDynamicID();
            const CKVID second = NewDynamicID();
            const CKVID third = NewDynamicID();
            ExecuteEventNow(new CKVWarEvent(_CKVEVT_EXEC_SETUP_WAR_, c.GetID(), third, first, second, c.GetIndex(), w));
            return true;
        }
        case 77:
            c.SendReqIndependence(w);
            return true;
        case 89:
            // Here W is the target and is named first. The cancelling and revoking commands below
            // do the same, while accepting a trade agreement goes to C and names C first, so these
            // calls are not interchangeable.
            ExecuteEventNow(new CKVTwoCountryEvent(_CKVEVT_EXEC_GRANT_ACCESS_, EventCommandsCountryID(w), w, c.GetIndex()));
            return true;
        case 90:
            ExecuteEventNow(new CKVTwoCountryEvent(_CKVEVT_EXEC_ACCEPT_TRADE_AGREEMENT_, c.GetID(), c.GetIndex(), w));
            return true;
        case 91:
            ExecuteEventNow(new CKVTwoCountryEvent(_CKVEVT_EXEC_CANCEL_TRADE_AGREEMENT_, EventCommandsCountryID(w), w, c.GetIndex()));
            return true;
        case 99: case 100:
            ExecuteEventNow(new CKVTwoCountryEvent(command.type == 99 ? _CKVEVT_EXEC_CANCEL_ACCESS_ : _CKVEVT_EXEC_REVOKE_ACCESS_,
                                                   EventCommandsCountryID(w), w, c.GetIndex()));
            return true;
        default:
            return false;
    }
}

// The commands about the country itself.
void ExecuteOwnCommand(CKVCountry& c, CKVCommand& command) {
    const std::int32_t which = command.which;
    const std::int32_t v = command.value;
    const CKVID self = c.GetID();
    switch (command.type) {
        case 6:
            SetMonarchSkill(c, command, _CKVEVT_SET_ADM_);
            return;
        case 7:
            SetMonarchSkill(c, command, _CKVEVT_SET_DIP_);
            return;
        case 8:
            SetMonarchSkill(c, command, _CKVEVT_SET_MIL_);
            return;
        case 9:
            // The event carries the slider's new position and not the step: a slider at 5 and a
            // value of -1 send 4.
            QueueEvent(new CKVPolicyEvent(_CKVEVT_EXEC_CHANGE_POLICY_, self, which, c.GetPolicySlider(which) + v,
                                          c.GetIndex(), 1));
            return;
        case 10:
            c.SendReqChangeReligion(GetReligionIndex(command.text.c_str()), 1);
            return;
        case 11:
            // Which is the length in months, and anything below 1 becomes 12; 30 is sent as two
            // years and six months.
            QueueEvent(new CKVChangeModifierEvent(self, v, MonthSpan(which < 1 ? 12 : which)));
            return;
        case 12: {
            auto* inflation = new CKVInflationEvent(self);
            // The value counts hundredths, so 250 is sent as 2.5.
            inflation->GetRecord().value = static_cast<float>(v) / 100.0f;
            QueueEvent(inflation);
            return;
        }
        case 19:
            // The direction lies in the event type and the amount is not negative: -200 is sent as
            // a loss of 200. A value of 0 takes the loss branch with an amount of 0.
            if (v > 0) QueueEvent(new CKVMoneyEvent(_CKVEVT_GAINMONEY_, self, static_cast<float>(v), 7));
            else QueueEvent(new CKVMoneyEvent(_CKVEVT_LOSEMONEY_, self, static_cast<float>(-v), 15));
            return;
        case 20:
            QueueInt(_CKVEVT_ADD_MANPOWER_, self, v);
            return;
        case 21:
            QueueInt(_CKVEVT_INVEST_LAND_, self, v);
            return;
        case 22:
            QueueInt(_CKVEVT_INVEST_NAVAL_, self, v);
            return;
        case 23: case 24:
            QueueEvent(new CKVEfficiencyEvent(command.type == 23 ? _CKVEVT_CHANGE_PE_ : _CKVEVT_CHANGE_TE_, self,
                                              static_cast<float>(v)));
            return;
        case 25: {
            // One event a point, but never more points than the level's
            // range can take: a huge value would queue an event per point.
            const std::int64_t points = std::min<std::int64_t>(v < 0 ? -std::int64_t{v} : v, CKVStability::kMostSteps);
            // The count was negated in 64 bits because the lowest 32-bit value has no positive
            // counterpart. A value of -2 queues two decreases, and 0 queues nothing.
            for (std::int64_t i = 0; i < points; ++i)
                QueueEvent(new CKVGenericEvent(v > 0 ? _CKVEVT_INCREASE_STABILITY_ : _CKVEVT_DECREASE_STABILITY_, self));
            return;
        }
        case 26:
            // Diplomats, colonists, merchants and missionaries are changed by a call on the
            // country itself, with no event built here.
            c.ChangeDiplomats(v);
            return;
        case 27:
            c.ChangeColonists(v);
            return;
        case 28:
            c.ChangeMerchants(v);
            return;
        case 29:
            c.ChangeMissionaries(v);
            return;
        case 54:
            QueueEvent(new CKVVpEvent(self, static_cast<float>(v), 6));
            return;
        case 70:
            QueueInt(_CKVEVT_ADD_CULTURE_, self, which);
            return;
        case 71:
            QueueInt(_CKVEVT_REMOVE_CULTURE_, self, which);
            return;
        case 72:
            QueueInt(_CKVEVT_SET_LOANSIZE_, self, which);
            return;
        case 76:
            QueueInt(_CKVEVT_SET_TECHGROUP_, self, which);
            return;
        case 78: {
            auto* flag = new CKVFlagNameEvent(self);
            std::strncpy(flag->GetRecord().flagName, command.text.c_str(), sizeof flag->GetRecord().flagName - 1);
            ExecuteEventNow(flag);
            return;
        }
        case 79:
            QueueInt(_CKVEVT_CHANGE_BADBOY_, self, v);
            return;
        case 80:
            LoadAIPreferencesFile(command.text.c_str(), PreferencesOf(c));
            return;
        case 81:
            PreferencesOf(c).flags.SetFlag(command.text);
            return;
        case 82:
            PreferencesOf(c).flags.ClearFlag(command.text);
            return;
        default:
            // A type that no handler knows ends here without effect.
            return;
    }
}

}  // namespace

// Computes the population after a change and leaves the province untouched. The steps build on
// each other: the floor comes first, then the natives who join, then the maximum. Without a city
// the result keeps its defaults.
EventPopulation ComputeEventPopulation(const CProvince& province, std::int32_t change) {
    EventPopulation result;
    const CKVCity* city = province.GetCity();
    if (city == nullptr) return result;
    const std::int32_t population = static_cast<std::int32_t>(city->GetPopulation());
    const bool colony = province.IsColony();
    // For a city the floor is this define or its present population, whichever is lower, so a
    // small city neither shrinks nor is lifted by a loss. If the define were 1,000, a city of 600
    // losing 200 would stay at 600. A colony has a floor of its own.
    std::int32_t floor = Truncated(DEF_PROV_COLONIAL_CITY_POP);
    if (colony) floor = Truncated(DEF_PROV_MIN_COLONY_POP);
    else if (population < floor) floor = population;
    // Added in 64 bits, so a very large change cannot overflow before the limits apply.
    std::int64_t grown = std::max<std::int64_t>(std::int64_t{population} + change, floor);
    // Above this size a colony becomes a city. If the defines were 1,000 and 100, the threshold
    // would be 900: a colony of 900 stays one and 901 grows.
    const std::int32_t threshold = Truncated(DEF_PROV_COLONIAL_CITY_POP) - Truncated(DEF_PROV_COLONY_POP);
    // The natives join only when the colony passes the threshold without their help, so their
    // number cannot carry it over.
    if (colony && province.GetNatives() > 0 && grown > threshold) {
        grown += std::int64_t{province.GetNatives()} * Truncated(DEF_PROV_BASE_NATIVES_POP);
        result.absorbsNatives = true;
    }
    grown = std::min<std::int64_t>(grown, Truncated(DEF_PROV_MAX_POPULATION));
    // Tested after the maximum is applied, so it agrees with the population that is returned.
    result.growsIntoCity = colony && grown > threshold;
    result.population = static_cast<std::int32_t>(grown);
    return result;
}

void ExecuteEventCommand(CKVGameEvent& event, CKVCommand& command) {
    // Must stay ahead of the authority test, or the other machines would miss these changes.
    if (ChangesDirectly(command.type)) {
        ApplyDirectChange(command);
        return;
    }
    if (!IsAuthority()) return;
    // May be null: the commands in the switch below work without a country, and the null test
    // comes after it.
    CKVCountry* c = event.currentCountry;
    switch (command.type) {
        case 32:
            WakeLeader(command.which);
            return;
        case 33:
            WakeMonarch(command.which);
            return;
        case 68: {
            CKVLeader* monarch = FindLeaderInTable(command.which);
            if (monarch != nullptr)
                ExecuteEventNow(new CKVMonarchEvent(_CKVEVT_SLEEP_MONARCH_, EventCommandsCountryID(monarch->countryIndex),
                                                    monarch->CIdentity::GetID(), 0));
            return;
        }
        case 69:
            SleepLeader(command.which);
            return;
        case 52:
            SetEventFlag(command.which);
            return;
        case 53:
            // An event whose action fires the event itself would fire
            // again with every answer, without end (and a random one
            // would draw its country's next random event each time).
            if (command.which == event.GetEventId()) {
                MOD_LOG("Event %d: its own trigger command is refused\n", static_cast<int>(command.which));
                return;
            }
            FireOtherEvent(c, command.which);
            return;
        case 73:
            SleepEvent(command.which);
            return;
        // Accepted without effect, and it goes no further to the handlers below.
        case 74:
            return;
        case 101:
            // The fleet belongs to the pirates' country, so an event without a country of its own
            // can still create it.
            if (CKVCountry* pirates = GetCountryByIndex(GetPiratesCountryIndex()))
                SendCreateFleet(*pirates, command.which, command.value, 0, 0, 100, NewDynamicID());
            return;
        default:
            break;
    }
    if (c == nullptr) return;
    // The first handler to return true ends the search. ExecuteOwnCommand comes last because it
    // reports nothing back and takes whatever is left.
    if (ExecuteProvinceCommand(*c, command)) return;
    if (ExecuteCountryCommand(*c, command)) return;
    ExecuteOwnCommand(*c, command);
}

// Tests the commands of one action in order. In a random event a single command that cannot apply
// rules out the whole action, and the list stays as it was. In any other event that command is
// deleted and the rest are kept, so the action still counts as applicable even when its list ends
// up empty.
bool IsActionApplicable(CKVGameEvent& event, CKVCommandList& action) {
    for (auto it = action.Begin(); it.IsValid();) {
        CKVCommand* command = it.Get();
        // The node is remembered and the iterator moved on first, because it could not advance
        // from a node that has been removed.
        auto* node = it.GetNode();
        it.Advance();
        if (IsCommandApplicable(event, *command)) continue;
        if (event.random != 0) return false;
        action.RemoveNode(node);
        // Deleted only once its node is out of the list, so the list never holds a pointer to a
        // deleted command.
        delete command;
    }
    return true;
}

