/*
 * Runs the siege of a province's city as a combat between besieging armies and a garrison unit
 * raised for it. The siege is in one of three modes, cover, siege or assault, held in kind. On a
 * siege day the authority rolls a die and executes it as an event; HandleEvent passes it to
 * OnSiegeResult, which turns the die and the two sides' terms into garrison losses, progress or
 * surrender. Progress, starvation and breaches live in the city's siege state, so both sides and
 * the rules read them there. Mode changes and garrison creation also travel as events, and a
 * refused event changes nothing.
 */
#include "military/siege_combat.h"

#include "military/leader_server.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <limits>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_record.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "core/mod_file.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "military/combat_tables.h"
#include "military/leader_server.h"
#include "military/siege_rules.h"
#include "shell/sound_pattern.h"
#include "ui/message_types.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/religious_relations.h"
#include "world/technology.h"

namespace {

// Messages to the local player when a siege begins.
constexpr std::int32_t kMessageWeSiege = 152;    // WESSIEGE
constexpr std::int32_t kMessageTheySiege = 153;  // THEYSSIEGE

// The most men or guns a garrison may be raised with from a peer's event.
constexpr std::int32_t kMaxGarrisonCount = 10'000'000;

CKVLandCombatant* AsLandSide(CKVCombatant& side) { return dynamic_cast<CKVLandCombatant*>(&side); }

// Era 0 stands in for a side that is not a land side, so the column lookup has a number to work
// with either way.
std::int32_t LandEraOf(CKVCombatant& side) {
    const CKVLandCombatant* land = AsLandSide(side);
    return land != nullptr ? land->GetLandEra() : 0;
}

// Columns of a siege side from an assault table, on the two sides' land
// eras.
std::int32_t AssaultColumn(const std::int32_t (&table)[49], std::int32_t own, std::int32_t other) {
    return LookUpCombatColumn(table, own, other);
}

// A node can still be linked while flagged deleted, so every walk over a unit list here tests the
// flag as well as the item.
bool AnyUnit(const CKVUnitList& units, bool (*test)(const CKVUnit&)) {
    for (auto* node = units.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && !node->deleted && test(*node->item)) return true;
    return false;
}

// The first live unit of a list, null for none.
CKVUnit* FirstUnit(const CKVUnitList& units) {
    for (auto* node = units.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && !node->deleted) return node->item;
    return nullptr;
}

// The country of a side that plays the local player, 0 when none does.
std::int32_t LocalPlayerOn(const CKVCombatant& side) {
    for (auto* node = side.units.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && !node->deleted && node->item->owner != nullptr &&
            node->item->owner->IsLocalPlayer())
            return node->item->owner->GetIndex();
    return 0;
}

// Gives null both for no combat and for a combat of another type, so callers need a single test.
CKVSiegeCombat* SiegeOf(CKVCombat* combat) { return combat != nullptr ? combat->AsSiegeCombat() : nullptr; }

// The siege noise: the land cannon now and then, looping.
constexpr PatternStep kSiegeSteps[] = {
    {0, 12, 0, {28, 29, 30}, 0, 0, 3},
    {PatternStep::kWait, 20, 0, {0, 0, 0}, 0, 0, 0},
    {PatternStep::kJump, 0, 0, {0, 0, 0}, 0, 0, 0},
};

// The 4-byte form of a date as the int32 an event field carries.
std::int32_t DateField(const GameDate& date) {
    std::uint8_t bytes[GameDate::kRecordSize];
    date.WriteTo(bytes);
    // The lowest byte comes first: bytes 1, 2, 3, 4 give 0x04030201. The last byte is widened to
    // unsigned before its shift, because as a plain int a value of 128 or more would be shifted
    // into the sign bit.
    const std::uint32_t value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
    return static_cast<std::int32_t>(value);
}

}  // namespace

// ---- The besiegers -----------------------------------------------------------------

void CKVSiegeCombatant::SetUpColumns(CKVCombatant& opponent) {
    // The besiegers look up fire and shock in separate tables, unlike the garrison, which uses one
    // column for both. Column -1 marks that no tables are loaded.
    modifier = 0;
    cavalryEdge = 0;
    const CombatTables* tables = GetCombatTables();
    const std::int32_t own = GetLandEra();
    const std::int32_t other = LandEraOf(opponent);
    fireColumn = tables != nullptr ? AssaultColumn(tables->assaultFire, own, other) : -1;
    shockColumn = tables != nullptr ? AssaultColumn(tables->assaultShock, own, other) : -1;
}

float CKVSiegeCombatant::GetFireStrength() const { return units.GetTotalLandFire(); }

float CKVSiegeCombatant::GetShockStrength() const { return units.GetTotalLandShock(); }

namespace {
// The fortress level counts against the besiegers until the walls are
// breached.
std::int32_t WallsTerm(const CKVCombat* combat) {
    const CKVSiegeCombat* siege = combat != nullptr ? const_cast<CKVCombat*>(combat)->AsSiegeCombat() : nullptr;
    if (siege == nullptr) return 0;
    // One breach is enough to cancel the whole fortress level, not a part of it. With fortress
    // level 3 and an advantage of 1, the besiegers' modifier is 1 - 3 = -2 before a breach and 1
    // after it.
    if (siege->GetCitySiegeValue() > 0) return 0;
    return siege->GetGarrison().GetFortressLevel();
}
}  // namespace

std::int32_t CKVSiegeCombatant::GetShockModifier() const { return shockAdvantage - WallsTerm(combat); }

std::int32_t CKVSiegeCombatant::GetFireModifier() const { return fireAdvantage - WallsTerm(combat); }

// The term is not worked out here but read from the city's state, which UpdateCitySiegeState
// refreshes; it is as current as the last refresh. Without a siege or a city it is 0.
float CKVSiegeCombatant::GetSiegeTerm() const {
    const CKVSiegeCombat* siege = SiegeOf(combat);
    const CKVCitySiegeState* state = siege != nullptr ? siege->GetCityState() : nullptr;
    return state != nullptr ? static_cast<float>(state->GetBesiegerTerm()) : 0.0f;
}

void CKVSiegeCombatant::SetLeader(CKVLeader* leader) {
    const CKVCombatant* garrison = GetOpponent();
    // Once the garrison is lost, clearing the leader drops the commander alone: the side's country
    // stays as it is and no supply is recalculated.
    if (leader == nullptr && garrison != nullptr && garrison->lost != 0) {
        commander = nullptr;
        return;
    }
    CProvince* where = combat != nullptr ? combat->province : nullptr;
    // Read before the base call, which may change the commander. A side without a commander counts
    // as the province controller's. So when the first commander arrives, supply is spread again
    // for both the controller and the besieging country; when the commander is cleared, after
    // equals before and nothing is spread.
    CKVCountry* before = commander != nullptr ? country : (where != nullptr ? where->GetController() : nullptr);
    CKVLandCombatant::SetLeader(leader);
    CKVCountry* after = commander != nullptr ? country : before;
    if (after != before && where != nullptr) {
        if (before != nullptr) where->PropagateSupply(before);
        if (after != nullptr) where->PropagateSupply(after);
    }
}

// Retreat from an assault is a step down, not a departure: back to a siege if the troops suffice
// for one, else to a cover, and only below both sizes do the units really leave. From a siege or a
// cover they leave at once.
void CKVSiegeCombatant::RequestRetreat(std::int32_t target) {
    if (!IsAuthority()) return;
    CKVSiegeCombat* siege = SiegeOf(combat);
    if (siege != nullptr && siege->kind == kCombatAssault) {
        if (siege->HasSiegeForce()) {
            siege->PostChangeMode(kCombatSiege);
            return;
        }
        if (siege->HasCoverForce()) {
            siege->PostChangeMode(kCombatCover);
            return;
        }
    }
    CKVLandCombatant::RequestRetreat(target);
    // Whoever could not get away is lost with the siege.
    if (!units.IsEmpty()) DestroyAllUnits();
}

// ---- The garrison ------------------------------------------------------------------

void CKVFortressCombatant::SetUpColumns(CKVCombatant& opponent) {
    modifier = 0;
    cavalryEdge = 0;
    const CombatTables* tables = GetCombatTables();
    // The garrison has a single defender table, so the same column serves its fire and its shock.
    const std::int32_t column =
        tables != nullptr ? AssaultColumn(tables->assaultDefender, GetLandEra(), LandEraOf(opponent)) : -1;
    fireColumn = column;
    shockColumn = column;
}

CProvince* CKVFortressCombatant::GetProvince() const { return combat != nullptr ? combat->province : nullptr; }

CKVCity* CKVFortressCombatant::GetCity() const {
    const CProvince* where = GetProvince();
    return where != nullptr ? where->GetCity() : nullptr;
}

std::int32_t CKVFortressCombatant::GetFortressLevel() const {
    const CKVCity* city = GetCity();
    return city != nullptr ? static_cast<std::int32_t>(city->GetFortress().GetLevel()) : 0;
}

float CKVFortressCombatant::GetSiegeTerm() const {
    const CKVCity* city = GetCity();
    return city != nullptr ? static_cast<float>(city->siegeState.GetGarrisonTerm()) : 0.0f;
}

// The garrison is the first live unit of the side, and any other unit is refused. On true the unit
// has been deleted by RemoveGarrison, so the caller must not use its pointer again.
bool CKVFortressCombatant::DropUnit(CKVUnit* unit) {
    if (unit == nullptr || FirstUnit(units) != unit) return false;
    RemoveGarrison();
    lost = 1;
    return true;
}

void CKVFortressCombatant::PickCommanderFromGarrison() { SetLeader(units.PickCommander()); }

void CKVFortressCombatant::ReleaseUnits() {
    if (CKVCity* city = GetCity()) {
        // The city's link is cleared only when it still points at this combat, so that a link to
        // another siege survives.
        if (combat != nullptr && city->GetSiegeCombat() == combat) city->ClearSiegeCombat();
        city->ResetSiegeState();
    }
    if (!units.IsEmpty()) RemoveGarrison();
}

// Order matters here. The unit is fetched before the list is emptied, and the side forgets its
// commander and country before the leader and the unit are deleted, so that it keeps no pointer to
// either. The side owns the garrison, and this is where it is deleted; an empty side is merely
// cleared.
void CKVFortressCombatant::RemoveGarrison() {
    CKVUnit* garrison = FirstUnit(units);
    units.RemoveAll();
    commander = nullptr;
    country = nullptr;
    if (garrison == nullptr) return;
    garrison->LeaveCombat(combat);
    // A battle it stood in forgets it while its leader still exists (the
    // side may have that leader as its commander).
    if (CKVCombatant* side = garrison->battleSide; side != nullptr) {
        side->ForgetUnit(garrison);
        garrison->battleSide = nullptr;
    }
    // The garrison's leader was made for the siege and goes with it.
    CKVLeader* leader = garrison->leaders.IsEmpty() ? nullptr : garrison->leaders.GetHeadItem();
    // The leader leaves the unit and its country's table before the delete, or both would keep a
    // dangling pointer. A historical leader is detached and unlisted but not deleted here.
    if (leader != nullptr) {
        garrison->DetachLeader(leader);
        if (leader->country != nullptr && leader->country->leadertable != nullptr)
            leader->country->leadertable->records.Remove(leader);
        if (!leader->IsHistorical()) delete leader;
    }
    garrison->removed = 1;
    delete garrison;
}

// A garrison has nowhere to go, so its retreat is the fall of the city. The authority alone draws
// and posts the damage to walls and people; the lost flag is set on whichever machine runs this.
void CKVFortressCombatant::MoveRetreatingUnits() {
    CKVCity* city = GetCity();
    CKVCombatant* besiegers = GetOpponent();
    if (IsAuthority() && city != nullptr) {
        // The walls may come down a level.
        const auto draw = static_cast<std::int32_t>(static_cast<std::int64_t>(NextRandom()) % 100);
        // The remainder by 100 keeps the sign of the random number, so it is flipped when
        // negative: -37 becomes 37, and the draw lies in 0..99.
        const float levels = GetFortressLevelLoss(draw < 0 ? -draw : draw, city->GetFortress().GetLevel());
        if (levels > 0.0f) DamageFortress(levels);
        // Between religious enemies the town is sacked.
        const CProvince* where = GetProvince();
        // The garrison's side may have no country by now; the province's controller then stands
        // for the defender when the religions are compared.
        const CKVCountry* held = country != nullptr ? country : (where != nullptr ? where->GetController() : nullptr);
        const CKVCountry* taker = besiegers != nullptr ? besiegers->country : nullptr;
        if (held != nullptr && taker != nullptr && AreReligiousEnemies(held->GetReligion(), taker->GetReligion())) {
            const float people =
                GetFallenCityLoss(besiegers != nullptr ? besiegers->units.GetTotalSize() : 0, city->GetPopulation());
            if (people > 0.0f) DamageCity(people);
        }
    }
    lost = 1;
}

namespace {
// The event is addressed to the province, not to the siege, and carries the number of levels or
// people in its amount. Without a province nothing is posted.
void PostLevelEvent(std::uint16_t type, const CProvince* where, float amount) {
    if (where == nullptr) return;
    auto* event = new CKVLevelEvent(type, CKVID{kIdTypeProvince, where->GetId()});
    event->GetRecord().amount = amount;
    ExecuteEventNow(event);
}
}  // namespace

void CKVFortressCombatant::DamageFortress(float levels) { PostLevelEvent(_CKVEVT_FORTRESS_DAMAGE_, GetProvince(), levels); }

void CKVFortressCombatant::DamageCity(float population) { PostLevelEvent(_CKVEVT_CITY_DAMAGE_, GetProvince(), population); }

// All checks come before the first change, so a refused garrison leaves the city, the province and
// the siege as they were.
void CKVFortressCombatant::CreateGarrison(const CKVID& unitId, const CKVID& leaderId, std::int32_t infantry,
                                          std::int32_t cavalry, std::int32_t artillery) {
    CProvince* where = GetProvince();
    CKVCity* city = GetCity();
    CKVCountry* controller = where != nullptr ? where->GetController() : nullptr;
    const std::int32_t id = combat != nullptr ? static_cast<std::int32_t>(combat->GetID().id) : 0;
    // The event may come from a peer: one garrison per siege, a free
    // identity, and counts a fortress can hold.
    if (city == nullptr || controller == nullptr) {
        MOD_LOG("Siege %d: garrison refused, the province has no city or no controller\n", id);
        return;
    }
    if (!units.IsEmpty()) {
        MOD_LOG("Siege %d: a second garrison refused\n", id);
        return;
    }
    // The identity must be set and resolve to nothing yet, or two objects would answer to the same
    // one.
    if (!unitId.IsSet() || ResolveID(unitId) != nullptr) {
        MOD_LOG("Siege %d: garrison refused, its identity {%d %d} is not free\n", id, static_cast<int>(unitId.type),
                static_cast<int>(unitId.id));
        return;
    }
    for (const std::int32_t count : {infantry, cavalry, artillery})
        if (count < 0 || count > kMaxGarrisonCount) {
            MOD_LOG("Siege %d: garrison refused, a count (%d) lies outside 0..%d\n", id, count, kMaxGarrisonCount);
            return;
        }
    if (combat != nullptr) city->SetSiegeCombat(combat->GetID());
    auto* garrison = new CKVLandUnit(controller);
    garrison->CKVDynamicObject::SetID(unitId);
    garrison->createdDate = GetCurrentDate();
    // The counts are stored as artillery, cavalry, infantry, the reverse of the parameter order.
    garrison->counts[0] = static_cast<float>(artillery);
    garrison->counts[1] = static_cast<float>(cavalry);
    garrison->counts[2] = static_cast<float>(infantry);
    // Listed in the province without arriving there: a garrison starts no
    // fight of its own.
    garrison->location = where->GetId();
    where->PlaceUnit(garrison);
    garrison->morale = controller->GetLandMorale();
    // The leader is optional: an unset identity leaves the garrison without one. The unit gets its
    // counts, place, morale, leader and owner before it joins side 0, the garrison's side, so the
    // siege state refreshed by AddUnit is worked out from a finished unit.
    if (leaderId.IsSet()) garrison->AttachLeader(leaderId);
    garrison->SetOwner(controller);
    if (combat != nullptr) combat->AddUnit(garrison, 0);
}

// ---- The siege ---------------------------------------------------------------------

namespace {
// The sieges alive: a country that goes while none is under way has no
// garrison to take out of one, and need not walk every province for it.
std::int32_t g_liveSieges = 0;
}  // namespace

// A siege begins in cover mode and rises to a siege through AddUnit or a mode event. The second
// combatant must be a CKVFortressCombatant, because GetGarrison casts the defender to that type
// without a check. The live count raised here is lowered in the destructor.
CKVSiegeCombat::CKVSiegeCombat(std::int32_t /*mode*/)
    : CKVLandCombat(kCombatCover, new CKVSiegeCombatant(nullptr), new CKVFortressCombatant(nullptr)) {
    ++g_liveSieges;
    siegeSound = MakeHeldPattern(kSiegeSteps, 4);
}

CKVSiegeCombat::~CKVSiegeCombat() {
    --g_liveSieges;
    // The pattern is owned by the siege and has to be taken off the playing list before it is
    // deleted.
    RemoveSoundPattern(siegeSound);
    delete siegeSound;
    // The garrison was raised for the siege: it goes with it.
    ended = 1;
    // Runs after ended is set, so whatever the release calls back into finds a siege that is
    // already over.
    GetGarrison().ReleaseUnits();
}

CKVFortressCombatant& CKVSiegeCombat::GetGarrison() const { return static_cast<CKVFortressCombatant&>(GetDefender()); }

CKVCitySiegeState* CKVSiegeCombat::GetCityState() const {
    CKVCity* city = GetGarrison().GetCity();
    return city != nullptr ? &city->siegeState : nullptr;
}

std::int32_t CKVSiegeCombat::GetCitySiegeValue() const {
    const CKVCitySiegeState* state = GetCityState();
    return state != nullptr ? state->breaches : 0;
}

std::int32_t CKVSiegeCombat::GetSiegeProgress() const {
    const CKVCitySiegeState* state = GetCityState();
    return state != nullptr ? state->progress : 0;
}

// Each saved value is brought into its range on its own and logged, so one bad number does not
// cost the other two. Without a city there is nowhere to put them and nothing happens.
void CKVSiegeCombat::RestoreCityState(std::int32_t progress, float damage, std::int32_t breaches) {
    CKVCitySiegeState* state = GetCityState();
    if (state == nullptr) return;
    constexpr float kMaxDamage = 100.0f;
    constexpr std::int32_t kMaxBreaches = 1000;
    const int id = static_cast<int>(GetID().id);
    if (progress < 0 || progress > kNearlyGoneProgress) {
        MOD_LOG("Siege %d: saved progress %d brought within 0..%d\n", id, static_cast<int>(progress),
                static_cast<int>(kNearlyGoneProgress));
        progress = std::clamp(progress, 0, kNearlyGoneProgress);
    }
    // The test is written as a negation so that a NaN, which fails every comparison, is caught
    // too. A value of 130 becomes 100 and -5 becomes 0; NaN and the infinities become 0, since
    // clamping a NaN would give NaN back.
    if (!(damage >= 0.0f && damage <= kMaxDamage)) {
        MOD_LOG("Siege %d: saved starvation brought within 0..100\n", id);
        damage = std::isfinite(damage) ? std::clamp(damage, 0.0f, kMaxDamage) : 0.0f;
    }
    if (breaches < 0 || breaches > kMaxBreaches) {
        MOD_LOG("Siege %d: saved breaches %d brought within 0..%d\n", id, static_cast<int>(breaches),
                static_cast<int>(kMaxBreaches));
        breaches = std::clamp(breaches, 0, kMaxBreaches);
    }
    state->progress = progress;
    state->damage = damage;
    state->breaches = breaches;
}

// The three siege events answer kEventNotTaken even after they were applied, so the answer does
// not tell whether anything happened. An ended siege ignores them. Other events go to the land
// combat.
int CKVSiegeCombat::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    switch (event->GetType()) {
    case _CKVEVT_SIEGE_CHANGEMODE_: {
        CKVCombatEventData data;
        if (!ReadEventAs(*event, data)) return kEventNotTaken;
        // The range check relies on cover, siege and assault being consecutive in that order.
        if (data.value < kCombatCover || data.value > kCombatAssault) {
            MOD_LOG("Siege %d: mode %d refused\n", static_cast<int>(GetID().id), static_cast<int>(data.value));
            return kEventNotTaken;
        }
        if (ended == 0) OnChangeMode(data.value);
        return kEventNotTaken;
    }
    case _CKVEVT_SIEGE_RESULT_: {
        CKVSiegeResultEventData data;
        if (!ReadEventAs(*event, data)) return kEventNotTaken;
        // The same 1..10 that RollSiegeDay produces; a value outside it cannot have come from the
        // roll.
        if (data.value < 1 || data.value > 10) {
            MOD_LOG("Siege %d: die %d refused\n", static_cast<int>(GetID().id), static_cast<int>(data.value));
            return kEventNotTaken;
        }
        if (ended == 0) {
            // Stamped before the result is applied, because a surrender may end the siege.
            StampWarBattleDates();
            OnSiegeResult(data.value);
        }
        return kEventNotTaken;
    }
    case _CKVEVT_CREATE_FORTRESS_UNIT_: {
        CKVCreateFortressUnitEventData data;
        if (!ReadEventAs(*event, data)) return kEventNotTaken;
        if (ended == 0) GetGarrison().CreateGarrison(data.unit, data.otherUnit, data.infantry, data.cavalry, data.artillery);
        return kEventNotTaken;
    }
    default:
        return CKVLandCombat::HandleEvent(event);
    }
}

// The authority fixes everything that must be equal on all machines, identity, leader and size,
// and puts it into one event; CreateGarrison then only carries it out.
void CKVSiegeCombat::OrderGarrison() {
    if (!IsAuthority()) return;
    CProvince* where = GetGarrison().GetProvince();
    CKVCity* city = GetGarrison().GetCity();
    CKVCountry* controller = where != nullptr ? where->GetController() : nullptr;
    if (city == nullptr || controller == nullptr) return;
    const CKVID unit = NewDynamicID();
    // The leader is made for a unit identity that does not resolve yet. The unit appears when the
    // event below executes, and attaches the leader by its identity.
    CKVLeader* leader = CreateRandomLeader(CKVLeader::kGeneral, unit, controller->GetIndex());
    const GarrisonSize size = GetGarrisonSize(city->GetFortress().GetLevel(), controller->CanBuildCavalry(where->GetId()),
                                              controller->CanBuildArtillery(where->GetId()), city->IsFullCity());
    auto* event = new CKVCreateFortressUnitEvent(GetID(), GetID(), DateField(GetCurrentDate()), unit,
                                                 leader != nullptr ? leader->CIdentity::GetID() : kNullID,
                                                 size.infantry, size.cavalry, size.artillery);
    ExecuteOwnEvent(event);
}

std::int32_t CKVSiegeCombat::GetPursuitValue(const CKVCombatant& side, const CKVCombatant& other) const {
    if (kind != kCombatAssault || !side.IsAttacker() || !IsAuthority()) return 0;
    return CKVLandCombat::GetPursuitValue(side, other);
}

// The new unit is counted first, so the force test below includes it. Reinforcements on the
// besiegers' side (flag 1) can thus turn a cover into a siege; the garrison, added with flag 0,
// does not trigger this.
void CKVSiegeCombat::AddUnit(CKVUnit* unit, std::int32_t flag) {
    CKVLandCombat::AddUnit(unit, flag);
    UpdateCitySiegeState();
    if (IsAuthority() && flag == 1 && kind == kCombatCover && HasSiegeForce()) PostChangeMode(kCombatSiege);
}

bool CKVSiegeCombat::RemoveUnit(CKVUnit* unit, std::int32_t /*flag*/) {
    if (unit == nullptr) return false;
    // The caller's side is ignored: the unit itself knows its side while it stands in this siege,
    // and 0 is used otherwise.
    const std::int32_t side = unit->siege == this ? unit->siegeSideIndex : 0;
    if (!CKVLandCombat::RemoveUnit(unit, side)) return false;
    if (!GetSide(side).units.IsEmpty()) UpdateCitySiegeState();
    return true;
}

// A unit joins the besiegers when it is standing still, is hostile to the whole garrison and is
// not hostile to all the besiegers. The join is posted, so true means that it was requested.
bool CKVSiegeCombat::TryJoin(CKVUnit* unit) {
    if (unit == nullptr || !unit->route.IsEmpty()) return false;
    if (!GetGarrison().units.IsHostileToAll(unit) || GetBesieger().units.IsHostileToAll(unit)) return false;
    PostJoinAttacker(unit);
    return true;
}

bool CKVSiegeCombat::HasCoverForce() const {
    return GetBesieger().units.GetTotalSize() >= GetCoverForceSize(GetGarrison().GetFortressLevel());
}

bool CKVSiegeCombat::HasSiegeForce() const {
    return GetBesieger().units.GetTotalSize() >= GetSiegeForceSize(GetGarrison().GetFortressLevel());
}

// Each term is cut toward zero before the subtraction. Terms of 7 and 4 give a balance of 3, and a
// die of 6 then counts as 9 in OnSiegeResult.
std::int32_t CKVSiegeCombat::GetSiegeBalance() const {
    return static_cast<std::int32_t>(GetBesieger().GetSiegeTerm()) - static_cast<std::int32_t>(GetGarrison().GetSiegeTerm());
}

void CKVSiegeCombat::CopyCapitalFlag() {
    const CKVCity* city = GetGarrison().GetCity();
    decisive = city != nullptr && city->IsCapital() ? 1 : 0;
}

// Recomputes the terms of both sides from the troops present, so it has to run after units come,
// go or take losses and before GetSiegeBalance is read. The call needs the leading :: because this
// method hides the free function of the same name.
void CKVSiegeCombat::UpdateCitySiegeState() {
    CKVCitySiegeState* state = GetCityState();
    if (state == nullptr) return;
    ::UpdateCitySiegeState(*state, GetBesieger().units, GetGarrison().units, GetGarrison().GetFortressLevel());
}

void CKVSiegeCombat::OnStarted() {
    // A siege read back in siege mode does not go through Begin; commanders, columns and phase are
    // set by hand, and the day count of the phase starts at 0.
    if (resumedInSiegeMode) {
        GetAttacker().PickCommanderFromGarrison();
        GetDefender().PickCommanderFromGarrison();
        SetUpColumns();
        phase = static_cast<std::uint8_t>(CanFire() ? kFirePhase : kShockPhase);
        dayInPhase = 0;
    } else {
        Begin();
    }
    CKVCombatant& besiegers = GetBesieger();
    // Besiegers without the cover force fall back from a siege they lay; a
    // siege read back from a save stood with them (they may have lost men
    // since it began) and stands on as it was.
    if (restoring == 0 && besiegers.units.GetTotalSize() > 0 && !HasCoverForce()) {
        // The besiegers are sent off before the siege is ended, and by the authority alone. The
        // other machines just return here.
        if (IsAuthority()) {
            besiegers.RequestRetreat(0);
            End();
        }
        return;
    }
    if (restoring != 0 || !IsGameRunning() || province == nullptr) return;
    const CKVCountry* controller = province->GetController();
    if (controller != nullptr && controller->IsLocalPlayer()) {
        const std::int32_t rebels = GetRebelsCountryIndex();
        bool rebelsBesiege = false;
        bool anyOlder = false;
        const GameDate today = GetCurrentDate();
        for (auto* node = besiegers.units.GetHead(); node != nullptr; node = node->next) {
            const CKVUnit* unit = node->item;
            if (unit == nullptr || node->deleted) continue;
            if (unit->owner != nullptr && unit->owner->GetIndex() == rebels) rebelsBesiege = true;
            if (unit->createdDate.DayNumber() < today.DayNumber()) anyOlder = true;
        }
        // Rebels whose units were all created today bring no message. One unit with an earlier
        // date among the besiegers, rebel or not, is enough to have it posted.
        if (!rebelsBesiege || anyOlder) {
            const CKVCountry* them = besiegers.country != nullptr ? besiegers.country : besiegers.GetMainCountry();
            PostProvinceMessage(kMessageTheySiege, controller->GetIndex(), provinceId,
                                {them != nullptr ? them->GetName() : "", province->GetName()});
        }
    } else if (const std::int32_t local = LocalPlayerOn(besiegers); local != 0) {
        PostProvinceMessage(kMessageWeSiege, local, provinceId, {province->GetName()});
    }
}

// Called before a new day is posted, because two pending days would make the siege roll twice as
// often.
void CKVSiegeCombat::CancelSiegeDays() {
    if (IsAuthority()) GetScheduler().CancelPendingEvents(GetID(), _CKVEVT_COMBAT_PHASE_);
}

void CKVSiegeCombat::PostChangeMode(std::int32_t mode) {
    if (!IsAuthority()) return;
    ExecuteOwnEvent(new CKVCombatEvent(_CKVEVT_SIEGE_CHANGEMODE_, GetID(), mode, GetID(), GetCurrentDate()));
}

void CKVSiegeCombat::OnChangeMode(std::int32_t mode) {
    // Kept because a siege reached from an assault is treated differently from one reached from a
    // cover.
    const std::int32_t old = kind;
    kind = mode;
    if (mode == kCombatCover) {
        CancelSiegeDays();
    } else if (mode == kCombatSiege && old == kCombatAssault) {
        // The storm is called off: the garrison steadies and the battle
        // noise stops; the assault's next day becomes the next siege day.
        if (CKVUnit* first = FirstUnit(GetGarrison().units)) {
            first->UpdateMorale();
            first->UpdateMorale();
        }
        RemoveSoundPattern(fireSound);
        RemoveSoundPattern(shockSound);
    } else if (mode == kCombatSiege) {
        // The first roll of a new siege comes after a fixed wait; the interval that depends on
        // technology applies from the second on.
        if (IsAuthority()) {
            CancelSiegeDays();
            PostSiegeDayIn(kFirstSiegeDayAfter);
        }
    } else if (mode == kCombatAssault) {
        // Morale is refreshed before Begin starts the battle. The pending siege day is then
        // replaced by a day of assault, which follows one day later.
        RefreshSideMorale();
        Begin();
        if (IsAuthority()) {
            CancelSiegeDays();
            ScheduleNextDay();
        }
    }
    // Comes last because the sprites are set for the siege in its new mode.
    for (CKVCombatant& side : sides) side.units.ForEach([this](CKVUnit* unit) { unit->SetCombatSprite(this); });
}

// A cover has no days at all, an assault has one every day, and a siege waits an interval set by
// the besieging country's land technology. Rebels are measured by the technology of the province's
// owner, if it has one.
void CKVSiegeCombat::ScheduleNextDay() {
    if (kind == kCombatCover) return;
    std::int32_t days = 1;
    if (kind == kCombatSiege) {
        CKVCountry* country = GetBesieger().country != nullptr ? GetBesieger().country : GetBesieger().GetMainCountry();
        if (country != nullptr && country->GetIndex() == GetRebelsCountryIndex() && province != nullptr &&
            province->GetOwner() != nullptr)
            country = province->GetOwner();
        const bool fast = country != nullptr && country->GetTechnology().AllowsFastSieges();
        days = GetSiegeDayInterval(fast, country != nullptr ? country->GetTechnology().land.GetLevel() : 0,
                                   GetFeatureThreshold(kFeatureFastSieges));
    }
    PostSiegeDayIn(days);
}

void CKVSiegeCombat::PostSiegeDayIn(std::int32_t days) {
    GameDate next = GetCurrentDate();
    AddDaysToDate(next, days);
    auto* event = new CKVCombatEvent(_CKVEVT_COMBAT_PHASE_, GetID(), kind, GetID(), GetCurrentDate());
    event->SetFlags(false, true);
    PostEventAt(event, next);
}

// Answers -1 when no day is pending: first stays -1 and the minimum with the cap keeps it. An
// overdue day counts as 0, and of several the nearest is taken.
std::int32_t CKVSiegeCombat::DaysToNextSiegeDay() const {
    std::int64_t first = -1;
    const std::int64_t today = GetCurrentDate().DayNumber();
    GetScheduler().ForEachEvent([&](CKVEvent* event) {
        if (event == nullptr || event->GetType() != _CKVEVT_COMBAT_PHASE_ || event->GetTarget() != GetID()) return;
        const std::int64_t days = std::max<std::int64_t>(event->GetDate().DayNumber() - today, 0);
        if (first < 0 || days < first) first = days;
    });
    return static_cast<std::int32_t>(std::min<std::int64_t>(first, kMaxSiegeDayWait));
}

// Any pending day is replaced, so calling this twice still leaves one. An ended siege or a cover
// gets no day.
void CKVSiegeCombat::ResumeSiegeDays(std::int32_t days) {
    if (!IsAuthority() || ended != 0 || kind == kCombatCover) return;
    CancelSiegeDays();
    PostSiegeDayIn(days);
}

// The phases of a land battle belong to an assault; in the other modes the plain combat's version
// runs instead.
void CKVSiegeCombat::StartPhase(std::int32_t newPhase) {
    if (kind == kCombatAssault)
        CKVLandCombat::StartPhase(newPhase);
    else
        CKVCombat::StartPhase(newPhase);
}

void CKVSiegeCombat::RunDay() {
    if (AnyUnit(GetBesieger().units, [](const CKVUnit& unit) { return unit.battle != nullptr; })) {
        // A besieger fights in the field: the siege waits.
        RefreshSideMorale();
        // The day is put off, not dropped: without a new one the siege would never go on after the
        // field battle.
        ScheduleNextDay();
        return;
    }
    if (kind == kCombatAssault) {
        CKVLandCombat::RunDay();
        return;
    }
    RefreshSideMorale();
    RollSiegeDay();
    // The roll may already have ended the siege through its event, so ended is tested first to
    // avoid ending it twice.
    if (ended == 0 && IsOver()) End();
}

void CKVSiegeCombat::RollSiegeDay() {
    if (!IsAuthority()) return;
    const auto value = static_cast<std::int64_t>(NextRandom()) % 10;
    // The remainder may be negative and is flipped: -17 leaves -7, which becomes 7 and a die of 8.
    // The result lies in 1..10.
    const auto die = static_cast<std::int32_t>(value < 0 ? -value : value) + 1;
    auto* event = new CKVSiegeResultEvent(GetID());
    event->GetRecord().combat = GetID();
    event->GetRecord().value = die;
    ExecuteOwnEvent(event);
    // The event has been executed by now, so the losses and a surrender are visible here. What
    // follows picks the next step from the troops left: too few to cover means retreat, enough to
    // besiege means another day, and anything between falls back to a cover, where no die is
    // rolled until reinforcements arrive.
    if (ended != 0 || IsOver()) return;
    if (!HasCoverForce())
        GetBesieger().RequestRetreat(0);
    else if (HasSiegeForce())
        ScheduleNextDay();
    else
        PostChangeMode(kCombatCover);
}

// Runs from the event, so each machine applies the same die. It draws no random number of its own,
// which would set the machines apart.
void CKVSiegeCombat::OnSiegeResult(std::int32_t die) {
    // The local player hears the guns again.
    if (siegeSound != nullptr && (LocalPlayerOn(GetAttacker()) != 0 || LocalPlayerOn(GetDefender()) != 0)) {
        // Removed before it is added again, so the pattern is not in the playing list twice.
        RemoveSoundPattern(siegeSound);
        if (province != nullptr) {
            const auto centre = province->GetCenterPosition();
            siegeSound->x = centre.x;
            siegeSound->y = centre.y;
        }
        siegeSound->Restart();
        AddSoundPattern(siegeSound);
    }
    CKVFortressCombatant& garrison = GetGarrison();
    garrison.siegeProgress = 0.0f;
    // The terms must be current here, since the balance two steps below is read from them.
    UpdateCitySiegeState();
    const SiegeRollEffect effect = GetSiegeRollEffect(die + GetSiegeBalance());
    // A surrender skips losses and progress. The authority alone starts the garrison's retreat.
    if (effect.surrender) {
        if (IsAuthority()) garrison.RequestRetreat(0);
        return;
    }
    if (effect.losses > 0.0f) {
        garrison.siegeProgress += effect.losses;
        garrison.units.ApplyProportionalLosses(garrison.siegeProgress);
    }
    CKVCitySiegeState* state = GetCityState();
    if (state == nullptr) return;
    // A city counts as cut off unless it has a port that is not blockaded; an inland city
    // therefore always is.
    const bool cutOff = province == nullptr || !province->HasPort() || province->blockaded != 0;
    ApplySiegeRoll(*state, effect, cutOff);
    UpdateCitySiegeState();
}

// The index is checked against the province range before the lookup, so any number may be passed
// in. Null means no such province, no city or no siege.
CKVSiegeCombat* FindProvinceSiege(std::int32_t province) {
    const CProvince* where = province >= kFirstProvinceId && province <= kLastProvinceId ? GetProvince(province) : nullptr;
    const CKVCity* city = where != nullptr ? where->GetCity() : nullptr;
    CKVCombat* combat = city != nullptr ? city->GetSiegeCombat() : nullptr;
    return combat != nullptr ? combat->AsSiegeCombat() : nullptr;
}

// A unit outside any siege has a null side, and the cast of null gives null, so it answers false,
// as a besieger does.
bool IsSiegeGarrison(const CKVUnit& unit) {
    return dynamic_cast<const CKVFortressCombatant*>(unit.siegeSide) != nullptr;
}

void RemoveGarrisonsOf(const CKVCountry* country) {
    if (country == nullptr || g_liveSieges == 0) return;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* where = GetProvince(id);
        if (where == nullptr || where->combats == nullptr) continue;
        where->combats->ForEach([country](CKVCombat* combat) {
            CKVSiegeCombat* siege = combat != nullptr ? combat->AsSiegeCombat() : nullptr;
            if (siege == nullptr) return;
            CKVFortressCombatant& garrison = siege->GetGarrison();
            const CKVUnit* unit = FirstUnit(garrison.units);
            // The garrison is matched by the owner of its unit, not by the controller of the
            // province, which may differ. The siege itself is not ended here; its defending side
            // is left empty.
            if (unit == nullptr || unit->owner != country) return;
            garrison.RemoveGarrison();
        });
    }
}
