/*
 * Carries a battle from the joining of its units to its reported result. A combat owns two sides,
 * index 0 attacking and index 1 defending, and moves on by events sent to itself: the start sets
 * up columns and the first phase, each phase event fights one day, result events bring losses to a
 * side, and the end releases the units. What a side suffers daily is worked out from its opponent
 * when a phase starts. Scheduling days and reporting the outcome belong to the authority, while
 * the handlers also apply results on other machines. CreateCombat builds the right class for a
 * kind and puts it in its province.
 */
#include "military/combat.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ai/agent.h"
#include "ai/subscriptions.h"
#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_record.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "game/war.h"
#include "military/combat_tables.h"
#include "military/siege_combat.h"
#include "ui/message_types.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"

namespace {

// Ordered by kind number, with kind k at index k - 1. Both keyword functions below count on this
// order.
constexpr const char* kKindKeywords[] = {"land", "naval", "cover", "siege", "assault"};

// Message types of a battle's start, for the local player.
constexpr std::int32_t kMessageWeStartNaval = 148;    // WESNCOM
constexpr std::int32_t kMessageTheyStartNaval = 149;  // THEYSNCOM
constexpr std::int32_t kMessageWeStartLand = 150;     // WESLCOM
constexpr std::int32_t kMessageTheyStartLand = 151;   // THEYSLCOM

// An index of 0 or less matches nobody, so a missing country cannot be taken for an owner. Deleted
// list nodes are passed over.
bool SideHasOwner(const CKVCombatant& side, std::int32_t index) {
    if (index <= 0) return false;
    for (auto* node = side.units.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && !node->deleted && node->item->owner != nullptr &&
            node->item->owner->GetIndex() == index)
            return true;
    return false;
}

bool SideHasLocalPlayer(const CKVCombatant& side) {
    for (auto* node = side.units.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && !node->deleted && node->item->owner != nullptr &&
            node->item->owner->IsLocalPlayer())
            return true;
    return false;
}

// Whether the country is at war with any other country of the list.
bool AnyListedCountryLinked(std::int32_t index, const CList<std::int32_t>& list) {
    const CKVCountry* country = GetCountryByIndex(index);
    if (country == nullptr) return false;
    for (auto* node = list.GetHead(); node != nullptr; node = node->next)
        if (!node->deleted && node->item != index && country->IsAtWarWith(node->item)) return true;
    return false;
}

// Turns away NaN, infinities and magnitudes from 1.0e9 up, before such a number can reach a side's
// losses or morale.
bool IsSane(float value) { return std::isfinite(value) && std::fabs(value) < 1.0e9f; }

}  // namespace

// Gives nullptr for a kind outside the table, so callers must be ready for no keyword.
const char* CombatKindKeyword(std::int32_t kind) {
    return kind >= kCombatLand && kind <= kCombatAssault ? kKindKeywords[kind - 1] : nullptr;
}

// The reverse lookup, by exact and case-sensitive match: "siege" sits at index 3 and gives kind 4.
// A null or unknown keyword gives 0, which is no kind.
std::int32_t CombatKindOfKeyword(const char* keyword) {
    if (keyword == nullptr) return 0;
    for (std::int32_t k = 0; k < 5; ++k)
        if (std::strcmp(keyword, kKindKeywords[k]) == 0) return k + 1;
    return 0;
}

// ---- Construction --------------------------------------------------------------------

namespace {
// Kinds other than naval share the land side, so cover, siege and assault fight with land
// combatants.
CKVCombatant* MakeSide(CKVCombat* combat, std::int32_t kind, bool attacker) {
    if (kind == kCombatNaval) return new CKVNavalCombatant(combat, attacker);
    return new CKVLandCombatant(combat, attacker);
}
}  // namespace

CKVCombat::CKVCombat(std::int32_t kind) : kind(kind) {
    sides.sides_[0] = MakeSide(this, kind, true);
    sides.sides_[1] = MakeSide(this, kind, false);
}

// Takes over the sides passed in, since the destructor deletes them, and makes a fresh one for
// each null. The back pointer and the role are set again because a side may have been built for
// another combat or the other role.
CKVCombat::CKVCombat(std::int32_t kind, CKVCombatant* attacker, CKVCombatant* defender) : kind(kind) {
    sides.sides_[0] = attacker != nullptr ? attacker : MakeSide(this, kind, true);
    sides.sides_[1] = defender != nullptr ? defender : MakeSide(this, kind, false);
    sides.sides_[0]->combat = this;
    sides.sides_[0]->isAttacker = 1;
    sides.sides_[1]->combat = this;
    sides.sides_[1]->isAttacker = 0;
}

CKVCombat::~CKVCombat() {
    // Units still fighting here leave it quietly (teardown, a deleted
    // province list): no event, no result.
    ended = 1;
    // With ended already set, a unit's leaving cannot make RemoveUnit call End on sides that are
    // being emptied. The sides themselves are deleted after both are clear of units.
    for (CKVCombatant& side : sides) {
        side.commander = nullptr;
        side.units.ForEach([this](CKVUnit* unit) { unit->LeaveCombat(this); });
        side.units.RemoveAll();
    }
    delete sides.sides_[0];
    delete sides.sides_[1];
    sides.sides_[0] = sides.sides_[1] = nullptr;
}

// Pointer and id are set together and must stay in step: names and messages use the id, rules
// about land and control use the pointer. No province means id 0.
void CKVCombat::PlaceIn(CProvince* where) {
    province = where;
    provinceId = where != nullptr ? where->GetId() : 0;
}

void CKVCombat::RefreshName() {
    char text[96];
    std::snprintf(text, sizeof text, "%s %d in Prov%d", GetKindName(), static_cast<int>(GetID().id),
                  static_cast<int>(provinceId));
    SetName(text);
}

// The caller gives up the event in either case and must not touch it afterwards: it is passed to
// ExecuteEventNow or deleted here once handled.
void CKVCombat::ExecuteOwnEvent(CKVEvent* event) {
    // An ID alone is not enough; the registry must resolve it to this very object, or the event
    // would miss this combat or reach another one.
    if (GetID().IsSet() && ResolveID(GetID()) == static_cast<CKVDynamicObject*>(this)) {
        ExecuteEventNow(event);
        return;
    }
    // A combat outside the registry (made by hand) hears its events here.
    HandleEvent(event);
    delete event;
}

// ---- Events ------------------------------------------------------------------------

int CKVCombat::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    const std::uint16_t type = event->GetType();
    // Handled, refused and unknown events alike return kEventNotTaken, so the return value does
    // not tell a sender whether anything happened.
    switch (type) {
    case kCombatEventJoinUnit:
    case kCombatEventDestroyUnit:
    case kCombatEventLeaveUnit: {
        CKVCombatUnitEventData data;
        if (!ReadEventAs(*event, data)) return kEventNotTaken;
        // The record holds the unit's ID, not a pointer. If that ID no longer resolves to a unit,
        // the event is dropped.
        auto* unit = dynamic_cast<CKVUnit*>(ResolveID(data.unit));
        if (unit == nullptr) return kEventNotTaken;
        const std::int32_t flag = data.attacker != 0 ? 1 : 0;
        if (type == kCombatEventJoinUnit) AddUnit(unit, flag);
        else if (type == kCombatEventDestroyUnit) DestroyUnit(unit, flag);
        else RemoveUnit(unit, flag);
        return kEventNotTaken;
    }
    case _CKVEVT_COMBAT_PHASE_:
        // A day that was queued before the battle ended may still arrive, and is ignored.
        if (ended != 0) return kEventNotTaken;
        // While inHandler is set, RemoveUnit does not call End. Units may drop out in the middle
        // of the day, and RunDay decides about the end itself once its steps are done.
        inHandler = 1;
        RunDay();
        inHandler = 0;
        return kEventNotTaken;
    case _CKVEVT_COMBAT_STARTED_:
        RefreshName();
        inHandler = 1;
        OnStarted();
        inHandler = 0;
        return kEventNotTaken;
    case _CKVEVT_COMBAT_ENDED_:
        OnEnded();
        return kEventNotTaken;
    case _CKVEVT_COMBAT_RETREAT_: {
        CKVRetreatEventData data;
        if (!ReadEventAs(*event, data)) return kEventNotTaken;
        // Target 0 leaves the choice to each unit. A number outside the province range becomes 0
        // instead of cancelling the retreat.
        std::int32_t target = data.value;
        if (target < 0 || target > kLastProvinceId) {
            MOD_LOG("Combat %d: retreat target %d is no province; each unit chooses\n",
                    static_cast<int>(GetID().id), static_cast<int>(target));
            target = 0;
        }
        Retreat(target, data.attacker != 0 ? 1 : 0);
        return kEventNotTaken;
    }
    case _CKVEVT_COMBAT_RESULT_: {
        CKVCombatResultEventData data;
        if (!ReadEventAs(*event, data)) return kEventNotTaken;
        if (!IsSane(data.first) || !IsSane(data.second)) {
            MOD_LOG("Combat %d: result refused, its losses or morale are no usable number\n",
                    static_cast<int>(GetID().id));
            return kEventNotTaken;
        }
        // Results usually arrive from inside RunDay, where inHandler is already 1. Restoring the
        // old value instead of writing 0 keeps RemoveUnit from ending the battle halfway through
        // that day.
        const std::uint8_t was = inHandler;
        inHandler = 1;
        // A day's fighting starts with the attacker's result. Only the
        // authority runs combat days, so the wars take the day as their
        // last fighting here, where every machine hears of it.
        if (data.kind != 0) StampWarBattleDates();
        // In this record flag carries the phase and kind carries the side, 1 for the attacker,
        // just as SendResult fills them in.
        ApplyResult(data.flag != 0 ? kFirePhase : kShockPhase, data.first, data.second, data.kind != 0 ? 1 : 0);
        inHandler = was;
        return kEventNotTaken;
    }
    case _CKVEVT_KILL_LEADER_: {
        CKVLeaderEventData data;
        if (!ReadEventAs(*event, data)) return kEventNotTaken;
        if (CKVLeader* leader = ResolveLeader(data.leader)) OnLeaderKilled(leader);
        return kEventNotTaken;
    }
    default:
        return kEventNotTaken;
    }
}

// ---- Units -------------------------------------------------------------------------

void CKVCombat::AddUnit(CKVUnit* unit, std::int32_t flag) {
    if (unit == nullptr) return;
    // A high-water mark: it rises with a bigger arrival, and RemoveUnit does not lower it.
    largestUnit = std::max(largestUnit, unit->GetSize());
    GetAttacker().TakeUnit(unit, flag);
    GetDefender().TakeUnit(unit, flag);
}

// Returns false if neither side held the unit, and in that case nothing else is done.
bool CKVCombat::RemoveUnit(CKVUnit* unit, std::int32_t /*flag*/) {
    // Both sides are asked before the test, so the second drop is not skipped when the first
    // succeeds.
    const bool a = GetAttacker().DropUnit(unit);
    const bool d = GetDefender().DropUnit(unit);
    if (!a && !d) return false;
    // A departure outside a handler can settle the battle between two days. The authority then
    // ends it at once; inside a handler the running step makes that check later.
    if (IsAuthority() && inHandler == 0 && ended == 0 && IsOver()) End();
    return true;
}

void CKVCombat::DestroyUnit(CKVUnit* unit, std::int32_t flag) {
    if (unit != nullptr) GetSide(flag).RemoveUnitFromPlay(unit);
}

// Puts a unit on the side whose opponents it is hostile to. Hostile to all defenders but not all
// attackers, it joins the attacker, and the other way round. A unit hostile to both sides, or to
// neither, is refused, so a third party cannot enter.
bool CKVCombat::TryJoin(CKVUnit* unit) {
    if (unit == nullptr) return false;
    const bool a = GetAttacker().units.IsHostileToAll(unit);
    const bool b = GetDefender().units.IsHostileToAll(unit);
    if (b && !a) PostJoinAttacker(unit);
    else if (a && !b) PostJoinDefender(unit);
    else return false;
    // The newcomer changes the make-up of a side, and each side's shock terms are worked out
    // against the other, so both are refreshed.
    RefreshShockColumns();
    return true;
}

namespace {
CKVCombatUnitEvent* JoinEvent(const CKVCombat& combat, const CKVUnit& unit, std::uint8_t flag) {
    auto* event = new CKVCombatUnitEvent(kCombatEventJoinUnit, combat.GetID());
    event->GetRecord().combat = combat.GetID();
    // Takes the identity from CKVDynamicObject because HandleEvent finds the unit again through
    // ResolveID.
    event->GetRecord().unit = unit.CKVDynamicObject::GetID();
    event->GetRecord().attacker = flag;
    return event;
}
}  // namespace

void CKVCombat::PostJoinAttacker(CKVUnit* unit) {
    // A unit marked as removed must not enter a battle, so no event is made for it.
    // PostJoinDefender keeps the same rule.
    if (unit == nullptr || unit->removed != 0) return;
    ExecuteOwnEvent(JoinEvent(*this, *unit, 1));
}

void CKVCombat::PostJoinDefender(CKVUnit* unit) {
    if (unit == nullptr || unit->removed != 0) return;
    ExecuteOwnEvent(JoinEvent(*this, *unit, 0));
}

bool CKVCombat::HasUnitsOf(const CKVCountry* country) const {
    return country != nullptr && (GetAttacker().HasUnitOf(country) || GetDefender().HasUnitOf(country));
}

void CKVCombat::RefreshSideMorale() {
    // The stored average is what StartPhase puts into the result lookup and what RunDay holds
    // against the retreat threshold, so it goes stale until refreshed.
    for (CKVCombatant& side : sides) side.morale = side.units.GetAverageMorale();
}

// ---- Leaders ------------------------------------------------------------------------

void CKVCombat::OnLeaderKilled(CKVLeader* leader) {
    if (leader == nullptr) return;
    if (CKVCountry* owner = GetCountryByIndex(leader->countryIndex))
        owner->basevp.AddPoints(2, 25.0f - static_cast<float>(leader->rank) * GetDefine(DEF_VP_LEADER_KILLED));
    GetAttacker().OnLeaderKilled(leader);
    GetDefender().OnLeaderKilled(leader);
}

void CKVCombat::OnLeaderChanged(CKVLeader* leader) {
    // Both sides let go of the leader before either advantage is recomputed, so neither is worked
    // out with the departed leader still in place.
    GetAttacker().OnLeaderGone(leader);
    GetDefender().OnLeaderGone(leader);
    GetAttacker().UpdateLeaderAdvantage();
    GetDefender().UpdateLeaderAdvantage();
}

// ---- The start and the days ------------------------------------------------------------

bool CKVCombat::CanFire() const {
    // One side with more than 0.1 fire strength is enough for a fire phase, even if its opponent
    // cannot shoot back.
    return GetAttacker().GetFireStrength() > 0.1f || GetDefender().GetFireStrength() > 0.1f;
}

std::int32_t CKVCombat::GetPursuitValue(const CKVCombatant& /*side*/, const CKVCombatant& /*other*/) const {
    return 0;
}

// The order matters: commanders are chosen first, then columns are set against the opponent, and
// StartPhase comes last because it reads the columns and modifiers.
void CKVCombat::Begin() {
    GetAttacker().PickCommanderFromGarrison();
    GetDefender().PickCommanderFromGarrison();
    SetUpColumns();
    StartPhase(CanFire() ? kFirePhase : kShockPhase);
}

void CKVCombat::SetUpColumns() {
    GetAttacker().SetUpColumns(GetDefender());
    GetDefender().SetUpColumns(GetAttacker());
}

void CKVCombat::RefreshShockColumns() {
    GetAttacker().RefreshShockTerms(GetDefender());
    GetDefender().RefreshShockTerms(GetAttacker());
}

// Setting up runs wherever the start event is handled, but the authority alone goes on to end the
// battle or queue its first day. Start messages come last, so a battle decided at once is still
// announced.
void CKVCombat::OnStarted() {
    Begin();
    if (IsAuthority()) {
        if (IsOver()) End();
        else ScheduleNextDay();
    }
    PostStartMessages();
}

// Tells the local player of a new battle, at most once. Nothing is posted while restoring, outside
// a running game, or when the opposing side includes rebels. The defender's case is tested first.
void CKVCombat::PostStartMessages() {
    if (restoring != 0 || !IsGameRunning() || province == nullptr) return;
    const std::int32_t rebels = GetRebelsCountryIndex();
    // The wording follows the province, land or sea, and not the combat kind.
    const bool land = province->IsLand();
    CKVCombatant& attacker = GetAttacker();
    CKVCombatant& defender = GetDefender();
    if (SideHasLocalPlayer(defender) && !SideHasOwner(attacker, rebels)) {
        const CKVCountry* them = attacker.country != nullptr ? attacker.country : attacker.GetMainCountry();
        // SideHasLocalPlayer has already found such a unit, so the search succeeds and the closing
        // -1 is not reached.
        const std::int32_t local = [&] {
            for (auto* node = defender.units.GetHead(); node != nullptr; node = node->next)
                if (node->item != nullptr && node->item->owner != nullptr && node->item->owner->IsLocalPlayer())
                    return node->item->owner->GetIndex();
            return std::int32_t{-1};
        }();
        PostProvinceMessage(land ? kMessageTheyStartLand : kMessageTheyStartNaval, local, provinceId,
                            {them != nullptr ? them->GetName() : "", province->GetName()});
    } else if (SideHasLocalPlayer(attacker) && !SideHasOwner(defender, rebels)) {
        std::int32_t local = -1;
        for (auto* node = attacker.units.GetHead(); node != nullptr; node = node->next)
            if (node->item != nullptr && node->item->owner != nullptr && node->item->owner->IsLocalPlayer()) {
                local = node->item->owner->GetIndex();
                break;
            }
        PostProvinceMessage(land ? kMessageWeStartLand : kMessageWeStartNaval, local, provinceId,
                            {province->GetName()});
    }
}

// Any nonzero argument means fire. The day count starts again, and the losses found here are the
// ones SendDayResults sends on the phase's days.
void CKVCombat::StartPhase(std::int32_t newPhase) {
    phase = static_cast<std::uint8_t>(newPhase != 0 ? kFirePhase : kShockPhase);
    dayInPhase = 0;
    CKVCombatant& attacker = GetAttacker();
    CKVCombatant& defender = GetDefender();
    // Both dice must be rolled before either lookup, because each side's losses depend on its
    // opponent's die.
    attacker.RollDie();
    defender.RollDie();
    const bool fire = phase == kFirePhase;
    // Fills in what x suffers, so strength, column, modifier, die and morale are all taken from o,
    // the side that deals the damage.
    auto lookUp = [fire](CKVCombatant& x, const CKVCombatant& o) {
        const float strength = fire ? o.GetFireStrength() : o.GetShockStrength();
        const std::int32_t column = fire ? o.GetFireColumn() : o.GetShockColumn();
        const std::int32_t modifier = fire ? o.GetFireModifier() : o.GetShockModifier();
        const CombatDailyResult result =
            LookUpCombatResult(strength, column, modifier, o.die, o.morale, o.GetMoraleFactor());
        x.dailyLosses = result.losses;
        x.dailyMoraleDamage = result.moraleDamage;
    };
    lookUp(attacker, defender);
    lookUp(defender, attacker);
}

// Queues a single day. The chain goes on because RunDay calls this again at its end; a day that
// returns early without calling it breaks the chain.
void CKVCombat::ScheduleNextDay() {
    GameDate tomorrow = GetCurrentDate();
    AddDaysToDate(tomorrow, 1);
    auto* event = new CKVCombatEvent(_CKVEVT_COMBAT_PHASE_, GetID(), kind, GetID(), GetCurrentDate());
    event->SetFlags(false, true);
    PostEventAt(event, tomorrow);
}

// The flag names the side that suffers the losses, 1 for the attacker, not the side that inflicts
// them.
void CKVCombat::SendResult(float losses, float morale, std::int32_t flag) {
    auto* event = new CKVCombatResultEvent(GetID());
    event->GetRecord().combat = GetID();
    event->GetRecord().flag = phase;
    event->GetRecord().kind = static_cast<std::uint8_t>(flag != 0 ? 1 : 0);
    event->GetRecord().first = losses;
    event->GetRecord().second = morale;
    ExecuteOwnEvent(event);
}

void CKVCombat::SendDayResults() {
    // The attacker's result goes first because it also marks the start of the day for the wars'
    // battle dates. If it already settles the battle, the defender's result is not sent.
    SendResult(GetAttacker().dailyLosses, GetAttacker().dailyMoraleDamage, 1);
    if (!IsOver()) SendResult(GetDefender().dailyLosses, GetDefender().dailyMoraleDamage, 0);
}

void CKVCombat::ApplyResult(std::int32_t /*phase*/, float losses, float morale, std::int32_t flag) {
    GetSide(flag).ApplyLosses(losses, morale);
}

// Fights one day in a fixed order: end check, phase change, results, giving up, overrun, agents,
// and then either the end or the next day. Later steps read the lost and retreating marks that
// earlier ones may have set.
void CKVCombat::RunDay() {
    CKVCombatant& attacker = GetAttacker();
    CKVCombatant& defender = GetDefender();
    if (IsOver()) {
        End();
        return;
    }
    // Returns without queuing another day, so fighting stops while a side withdraws. The battle
    // can then end through RemoveUnit as the units leave.
    if (attacker.retreating != 0 || defender.retreating != 0) return;

    ++dayInPhase;
    // With three days to a phase, the count runs 1, 2, 3; on 3 the phase changes, the count
    // returns to 0, and that same day already sends the new phase's results.
    if (dayInPhase >= CombatDaysPerPhase()) {
        OnPhaseChange();
        RefreshShockColumns();
        // Fire is always followed by shock. Shock is followed by fire if either side can still
        // shoot, and otherwise by another shock phase with new dice. Columns are refreshed just
        // before, since StartPhase reads them.
        StartPhase(phase == kShockPhase && CanFire() ? kFirePhase : kShockPhase);
    }
    SendDayResults();

    const bool authority = IsAuthority();
    if (phase == kShockPhase) {
        // At sea, when neither side has a warship or galley left, nobody can win by fighting, so
        // the attacker is asked to withdraw, with each unit choosing where to go.
        const bool noFighters = kind == kCombatNaval &&
                                attacker.units.CountWarships() + attacker.units.CountGalleys() == 0 &&
                                defender.units.CountWarships() + defender.units.CountGalleys() == 0;
        if (noFighters) {
            if (authority && attacker.retreating == 0) attacker.RequestRetreat(0);
        } else if (attacker.dailyLosses <= 0.0f && attacker.dailyMoraleDamage <= 0.0f &&
                   attacker.morale <= CombatRetreatMorale() && authority && defender.lost == 0 &&
                   attacker.retreating == 0) {
            // The attacker's own results are zero, so they can no longer break it, yet its morale
            // is at or below the retreat threshold. Withdrawing ends what would otherwise drag on.
            attacker.RequestRetreat(0);
        }
    }

    // Overruns depend on the continent's own setting. A missing province, geography or continent
    // record counts as not allowed.
    const bool overrunHere = province != nullptr && [this] {
        const CKVGeographyDB* geography = GetGeographyDB();
        const ContinentRecord* continent =
            geography != nullptr ? geography->GetContinent(province->GetContinent()) : nullptr;
        return continent != nullptr && continent->combat_overrun;
    }();
    if (authority && (kind == kCombatLand || kind == kCombatNaval) && overrunHere) {
        // On land just infantry and cavalry count, at sea just warships and galleys. Anything else
        // in the side adds nothing to the comparison.
        auto strength = [this](const CKVCombatant& side) {
            if (kind == kCombatLand)
                return static_cast<float>(side.units.CountInfantry() + side.units.CountCavalry());
            return static_cast<float>(side.units.CountWarships() + side.units.CountGalleys());
        };
        const float a = strength(attacker);
        const float d = strength(defender);
        // The stronger side needs more than ten times the weaker: 10500 against 1000 gives 1050 >
        // 1000 and destroys the defender, while 10000 gives 1000 > 1000 and does not. Against a
        // count of 0, any fighter is enough.
        if (a / 10.0f > d && attacker.lost == 0 && defender.lost == 0 && defender.retreating == 0) {
            // Marked as lost before its units go, which also makes the opposite test below fail,
            // so one day cannot overrun both sides.
            defender.lost = 1;
            defender.DestroyAllUnits();
        }
        if (d / 10.0f > a && attacker.lost == 0 && defender.lost == 0 && attacker.retreating == 0) {
            attacker.lost = 1;
            attacker.DestroyAllUnits();
        }
    }

    if (authority && (kind == kCombatLand || kind == kCombatNaval) && attacker.lost == 0 && defender.lost == 0) {
        // The first unit in the list speaks for its whole side; an empty side, or a first unit
        // without an agent, has none.
        auto agentOf = [](const CKVCombatant& side) -> CAIAgent* {
            const CKVUnit* first = side.units.IsEmpty() ? nullptr : side.units.GetHeadItem();
            return first != nullptr ? first->owningAgent : nullptr;
        };
        CAIAgent* first = agentOf(attacker);
        // The attacker's agent is asked first. The defender's gets the day only if the attacker
        // has no agent or its agent returns false.
        const bool answered = first != nullptr && first->OnCombatDay(this);
        if (!answered)
            if (CAIAgent* second = agentOf(defender)) second->OnCombatDay(this);
    }

    // Something during the day, such as an agent's order, may have ended the battle already; then
    // no second end and no further day may follow.
    if (ended != 0) return;
    if (IsOver()) End();
    else if (authority) ScheduleNextDay();
}

// Dates the war between each attacking and each defending country: two attackers and three
// defenders make six lookups. Pairs without a war are passed over, as are deleted entries and
// countries that do not resolve.
void CKVCombat::StampWarBattleDates() {
    const GameDate today = GetCurrentDate();
    for (auto* a = GetAttacker().countries.GetHead(); a != nullptr; a = a->next) {
        if (a->deleted) continue;
        CKVCountry* first = GetCountryByIndex(a->item);
        if (first == nullptr || first->GetDiplomacy() == nullptr) continue;
        for (auto* d = GetDefender().countries.GetHead(); d != nullptr; d = d->next) {
            if (d->deleted || GetCountryByIndex(d->item) == nullptr) continue;
            if (CKVWar* war = first->GetDiplomacy()->FindWarWith(d->item)) war->enddate = today;
        }
    }
}

// ---- Retreats ------------------------------------------------------------------------

void CKVCombat::Retreat(std::int32_t target, std::int32_t flag) {
    CKVCombatant& side = GetSide(flag);
    CKVCombatant& other = GetSide(flag != 0 ? 0 : 1);
    // Read before StartRetreat alters the side. A repeated order still passes on its target, but
    // must not move the units or mark the side beaten a second time.
    const bool wasRetreating = side.retreating != 0 || other.retreating != 0;
    side.StartRetreat(target);
    other.OnOpponentRetreat();
    if (wasRetreating) return;
    // The authority moves the side's units off and marks it beaten; every
    // other machine marks it beaten here (its units' moves come from the
    // authority), so the winners leave the fight steadied on every machine.
    if (IsAuthority())
        side.MoveRetreatingUnits();
    else
        side.lost = 1;
}

// ---- The end -----------------------------------------------------------------------

bool CKVCombat::IsOver() const {
    // A pure test that changes nothing; End does the work. The battle is over when a side has lost
    // or when both sides have come under the same country. Two sides without a country do not
    // count as the same.
    const CKVCombatant& attacker = GetAttacker();
    const CKVCombatant& defender = GetDefender();
    if (attacker.lost != 0 || defender.lost != 0) return true;
    return attacker.country != nullptr && attacker.country == defender.country;
}

// Checks that the sides still make sense as enemies. No country may be at war with a companion on
// its own side, and each needs a war with at least one opponent: if A and B attack C but only A is
// at war with C, the battle is invalid.
bool CKVCombat::IsValid() const {
    const CKVCombatant& attacker = GetAttacker();
    const CKVCombatant& defender = GetDefender();
    if (attacker.countries.IsEmpty() || defender.countries.IsEmpty()) return false;
    for (const CKVCombatant* side : {&attacker, &defender}) {
        const CKVCombatant& other = side == &attacker ? defender : attacker;
        for (auto* node = side->countries.GetHead(); node != nullptr; node = node->next) {
            if (node->deleted) continue;
            if (AnyListedCountryLinked(node->item, side->countries)) return false;
            bool linked = false;
            const CKVCountry* country = GetCountryByIndex(node->item);
            for (auto* o = other.countries.GetHead(); o != nullptr && !linked; o = o->next)
                linked = !o->deleted && country != nullptr && country->IsAtWarWith(o->item);
            if (!linked) return false;
        }
    }
    // A siege is also aimed at the province's controller. Each attacking unit must have an owner
    // at war with that controller and must not be trespassing; without a controller, the first
    // live attacking unit makes the siege invalid.
    if (IsSiege()) {
        const CKVCountry* controller = province != nullptr ? province->GetController() : nullptr;
        for (auto* node = attacker.units.GetHead(); node != nullptr; node = node->next) {
            const CKVUnit* unit = node->item;
            if (unit == nullptr || node->deleted) continue;
            if (unit->trespassing != 0 || unit->owner == nullptr || unit->owner == controller) return false;
            if (controller == nullptr || !unit->owner->IsAtWarWith(controller->GetIndex())) return false;
        }
    }
    return true;
}

// Compares starting sizes with present ones, so it must run while the units are still in their
// sides, before the ended event releases them.
void CKVCombat::CheckDecisive(CKVCombatant& winner, CKVCombatant& loser) {
    const std::int64_t startW = winner.startSize;
    const std::int64_t startL = loser.startSize;
    const std::int64_t nowW = winner.units.GetTotalSize();
    const std::int64_t nowL = loser.units.GetTotalSize();
    const std::int64_t lostW = startW - nowW;
    const std::int64_t lostL = startL - nowL;
    // Both sides must start with 10000 or more, the winner must lose under half of what the loser
    // lost, and the loser about two thirds of its start. From 20000 to 17000 against 15000 to
    // 4000: 3000 < 5500 and 11000 >= 9990, so decisive.
    const bool yes = startW >= 10000 && startL >= 10000 &&
                     lostW < static_cast<std::int64_t>(static_cast<double>(lostL) * 0.5) &&
                     lostL >= static_cast<std::int64_t>(static_cast<double>(startL) * 0.666);
    decisive = yes ? 1 : 0;
}

void CKVCombat::End() {
    // OnEnded sets the mark tested here, so a second call after the ended event does nothing.
    if (ended != 0) return;
    CKVCombatant& attacker = GetAttacker();
    CKVCombatant& defender = GetDefender();
    if (attacker.lost == 0 && defender.lost != 0) {
        // The winner's countries are brought up to date because ReportResult walks that list; the
        // loser's list is left as it stands. When both sides or neither have lost, no decisive
        // check is made.
        attacker.RebuildCountryList();
        CheckDecisive(attacker, defender);
    } else if (defender.lost == 0 && attacker.lost != 0) {
        defender.RebuildCountryList();
        CheckDecisive(defender, attacker);
    }
    // Runs before the report, so by then the units are released and ended is set, while the lost
    // marks, country lists and decisive flag are still there to read.
    ExecuteOwnEvent(new CKVCombatEvent(_CKVEVT_COMBAT_ENDED_, GetID(), kind, GetID(), GetCurrentDate()));
    ReportResult();
    // The combat server is told by ID, so a combat made by hand, which has none, sends it nothing.
    if (GetID().IsSet()) {
        auto* server = new CKVCombatEvent(_CKVEVT_COMBAT_ENDED_, kCombatServerID, kind, GetID(), GetCurrentDate());
        server->SetFlags(false, true);
        PushUndatedEvent(server);
    }
}

void CKVCombat::OnEnded() {
    // Set before the units are released, so that their leaving cannot make RemoveUnit start the
    // end again.
    ended = 1;
    GetAttacker().ReleaseUnits();
    GetDefender().ReleaseUnits();
}

void CKVCombat::ReportResult() {
    if (!IsAuthority()) return;
    CKVCombatant& attacker = GetAttacker();
    CKVCombatant& defender = GetDefender();
    // When the besieger is beaten, neither won nor lost events go out; the countries are just
    // notified that the combat ended.
    const bool siegeBeaten = IsSiege() && attacker.lost != 0;
    // If both sides or neither have lost, the defender is called the winner merely to give the
    // loops two lists. The clear flag is then false and holds back control changes and battle
    // events.
    CKVCombatant& winner = attacker.lost == 0 && defender.lost != 0 ? attacker : defender;
    CKVCombatant& loser = &winner == &attacker ? defender : attacker;
    const bool clear = winner.lost == 0 && loser.lost != 0;

    if (province != nullptr && province->IsLand() && clear && winner.country != nullptr) {
        const CKVCity* city = province->GetCity();
        // Winning a field battle does not hand over a province whose city has a fortress: at level
        // 2 control stays, while a siege or assault won there transfers it. Without a city or
        // fortress, the field battle is enough.
        if (kind != kCombatLand || city == nullptr || province->GetFortressLevel() <= 0)
            TransferProvinceControl(winner.country, province);
    }

    // Shared by both loops, so a single country in the whole battle is notified with 1: the first
    // live one among the winners, or among the losers if the winners' list has none.
    bool first = true;
    const bool siegeKind = IsSiege();
    for (auto* node = winner.countries.GetHead(); node != nullptr; node = node->next) {
        if (node->deleted) continue;
        CKVCountry* country = GetCountryByIndex(node->item);
        if (clear && !siegeBeaten && country != nullptr) {
            auto* won = new CKVBattleWonEvent(siegeKind ? _CKVEVT_PROVSIEGEWON_ : _CKVEVT_PROVBATTLEWON_,
                                              country->GetID());
            won->GetRecord().province = provinceId;
            // Despite its name, the combatKind field carries the decisive flag here, and in the
            // lost event below too.
            won->GetRecord().combatKind = decisive;
            for (auto* l = loser.countries.GetHead(); l != nullptr; l = l->next)
                if (!l->deleted) won->GetRecord().entries.push_back(l->item);
            ExecuteEventNow(won);
        }
        // The second argument is the outcome for this country's side: 0 for won, 1 for lost, 2 for
        // undecided.
        NotifyCombatEnded(this, clear ? 0 : 2, first ? 1 : 0);
        first = false;
    }
    for (auto* node = loser.countries.GetHead(); node != nullptr; node = node->next) {
        if (node->deleted) continue;
        CKVCountry* country = GetCountryByIndex(node->item);
        if (clear && !siegeBeaten && country != nullptr) {
            auto* lostEvent = new CKVBattleLostEvent(siegeKind ? _CKVEVT_PROVSIEGELOST_ : _CKVEVT_PROVBATTLELOST_,
                                                     country->GetID());
            lostEvent->GetRecord().province = provinceId;
            lostEvent->GetRecord().combatKind = decisive;
            ExecuteEventNow(lostEvent);
        }
        NotifyCombatEnded(this, clear ? 1 : 2, first ? 1 : 0);
        first = false;
    }
}

// ---- Provinces ---------------------------------------------------------------------

CKVCombat* CreateCombat(const CKVID& id, const GameDate& start, std::int32_t kind, std::int32_t province,
                        bool raiseGarrison) {
    CProvince* where = province >= kFirstProvinceId && province <= kLastProvinceId ? GetProvince(province) : nullptr;
    // Refuses a province outside the valid range, an unset ID, and an ID something already answers
    // to, so two objects cannot share one. Callers must expect nullptr, as for an unknown kind.
    if (where == nullptr || !id.IsSet() || ResolveID(id) != nullptr) return nullptr;
    CKVCombat* combat = nullptr;
    if (kind == kCombatLand)
        combat = new CKVLandCombat();
    else if (kind == kCombatNaval)
        combat = new CKVNavalCombat();
    else if (kind >= kCombatCover && kind <= kCombatAssault)
        combat = new CKVSiegeCombat(kind);
    else
        return nullptr;
    // ID and province must both be set before RefreshName, which builds the name from them.
    combat->SetID(id);
    combat->PlaceIn(where);
    combat->startDate = start;
    combat->RefreshName();
    where->AddCombat(combat);
    // The authority raises a siege's garrison as soon as it stands.
    if (CKVSiegeCombat* siege = combat->AsSiegeCombat(); siege != nullptr && raiseGarrison) siege->OrderGarrison();
    return combat;
}

bool ProvinceHasCombat(std::int32_t province) {
    const CProvince* where = province >= kFirstProvinceId && province <= kLastProvinceId ? GetProvince(province) : nullptr;
    // The province's own list is looked at first. If it is missing or empty, the units standing
    // there are searched, and one live unit in combat is enough.
    if (where != nullptr && where->combats != nullptr && !where->combats->IsEmpty()) return true;
    const CKVUnitList* units = GetProvinceUnits(province);
    if (units == nullptr) return false;
    for (auto* node = units->GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && !node->deleted && node->item->IsInCombat()) return true;
    return false;
}

// The province's own answer comes first; failing that, a live unit there that is tied to a siege
// with side index 1 also counts.
bool IsCityBesieged(std::int32_t province) {
    const CProvince* where = province >= kFirstProvinceId && province <= kLastProvinceId ? GetProvince(province) : nullptr;
    if (where != nullptr && where->IsBesieged()) return true;
    const CKVUnitList* units = GetProvinceUnits(province);
    if (units == nullptr) return false;
    for (auto* node = units->GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && !node->deleted && node->item->siege != nullptr && node->item->siegeSideIndex == 1)
            return true;
    return false;
}
