// Land and naval battles: the columns and modifiers of their sides
// (terrain, crossings, cavalry, home waters), the fire phases they allow,
// pursuit, and the battle noise the local player hears.
#include <algorithm>

#include "core/game_services.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/rulers.h"
#include "military/combat.h"
#include "military/combat_tables.h"
#include "shell/sound_pattern.h"
#include "world/Province.h"
#include "world/technology.h"
#include "world/terrain.h"

namespace {

// Sound slots of the battle noise: swords, muskets and cannon on land,
// cannon at sea.
constexpr std::int32_t kSwords[3] = {22, 23, 24};
constexpr std::int32_t kMuskets[3] = {25, 26, 27};
constexpr std::int32_t kLandCannon[3] = {28, 29, 30};
constexpr std::int32_t kSeaCannon[3] = {31, 32, 33};

// Plays one of three sounds, waits, plays again and loops.
constexpr PatternStep kLandFireSteps[] = {
    {0, 6, 0, {kMuskets[0], kMuskets[1], kMuskets[2]}, 0, 0, 3},
    {0, 9, 0, {kLandCannon[0], kLandCannon[1], kLandCannon[2]}, 0, 0, 3},
    {PatternStep::kWait, 4, 0, {0, 0, 0}, 0, 0, 0},
    {PatternStep::kJump, 0, 0, {0, 0, 0}, 0, 0, 0},
};
// Four steps, the same number the land constructor passes to MakeHeldPattern; the two must change
// together.
constexpr PatternStep kLandShockSteps[] = {
    {0, 5, 0, {kSwords[0], kSwords[1], kSwords[2]}, 0, 0, 3},
    {0, 7, 0, {kSwords[0], kSwords[1], kSwords[2]}, 0, 0, 3},
    {PatternStep::kWait, 3, 0, {0, 0, 0}, 0, 0, 0},
    {PatternStep::kJump, 0, 0, {0, 0, 0}, 0, 0, 0},
};
constexpr PatternStep kNavalSteps[] = {
    {0, 8, 0, {kSeaCannon[0], kSeaCannon[1], kSeaCannon[2]}, 0, 0, 3},
    {PatternStep::kWait, 5, 0, {0, 0, 0}, 0, 0, 0},
    {PatternStep::kJump, 0, 0, {0, 0, 0}, 0, 0, 0},
};

// Takes the patterns off the playing list (under its mutex) and frees them.
void FreePatterns(CPattern*& fire, CPattern*& shock) {
    // A pattern leaves the playing list before it is deleted, or the list would still point at
    // freed memory. The pointers come in by reference and end as null, so a second call does
    // nothing.
    for (CPattern** pattern : {&fire, &shock}) {
        if (*pattern == nullptr) continue;
        RemoveSoundPattern(*pattern);
        delete *pattern;
        *pattern = nullptr;
    }
}

// Asks unit by unit instead of looking at the side's main country, so the player also counts when
// his units fight beside those of another country. Empty and deleted nodes are passed over.
bool LocalPlayerTakesPart(const CKVCombat& combat) {
    for (const CKVCombatant& side : combat.sides)
        for (auto* node = side.units.GetHead(); node != nullptr; node = node->next)
            if (node->item != nullptr && !node->deleted && node->item->owner != nullptr &&
                node->item->owner->IsLocalPlayer())
                return true;
    return false;
}

// In a fire phase the fire noise plays, in a shock phase the shock noise;
// only when the local player fights here.
void SwitchBattleSound(const CKVCombat& combat, CPattern* fire, CPattern* shock) {
    if (fire == nullptr || shock == nullptr || !LocalPlayerTakesPart(combat)) return;
    // Any phase other than the fire phase gets the shock noise.
    CPattern* on = combat.phase == kFirePhase ? fire : shock;
    CPattern* off = on == fire ? shock : fire;
    RemoveSoundPattern(off);
    // Without a province the pattern keeps the position it had before.
    if (combat.province != nullptr) {
        const auto centre = combat.province->GetCenterPosition();
        on->x = centre.x;
        on->y = centre.y;
    }
    // Restarted before it joins the playing list, so that it does not go on from where an earlier
    // phase left it.
    on->Restart();
    AddSoundPattern(on);
}

// The land era of a side's main country; the rebels fight with the era of
// the owner of the province their first unit stands in.
std::int32_t LandEraOf(const CKVCombatant& side) {
    const CKVCountry* main = side.GetMainCountry();
    if (main == nullptr) return 0;
    const std::int32_t rebels = GetRebelsCountryIndex();
    // An index of 0 or less is not taken for the rebels.
    if (rebels > 0 && main->GetIndex() == rebels && !side.units.IsEmpty()) {
        const CKVUnit* first = side.units.GetHeadItem();
        const CProvince* where = first != nullptr && first->location >= kFirstProvinceId &&
                                         first->location <= kLastProvinceId
                                     ? GetProvince(first->location)
                                     : nullptr;
        // If the first unit is off the map or the province has no owner, main stays the rebels'
        // country and its own era is used.
        if (where != nullptr && where->GetOwner() != nullptr) main = where->GetOwner();
    }
    return GetLandEra(*main);
}

// Unlike on land, rebels get no replacement here: the era is that of the main country, or 0 if the
// side has none.
std::int32_t NavalEraOf(const CKVCombatant& side) {
    const CKVCountry* main = side.GetMainCountry();
    return main != nullptr ? GetNavalEra(*main) : 0;
}

// A side without a battle or province asks for terrain -1. Callers read the result without a test,
// so they rely on GetTerrainRecord giving a usable record for -1 too.
const TerrainRecord& TerrainOfCombat(const CKVCombatant& side) {
    const CProvince* where = side.combat != nullptr ? side.combat->province : nullptr;
    return GetTerrainRecord(where != nullptr ? where->GetTerrain() : -1);
}

}  // namespace

// ---- Land battle ------------------------------------------------------------------

CKVLandCombat::CKVLandCombat() : CKVLandCombat(kCombatLand, nullptr, nullptr) {}

// A null side is replaced by an empty land side with the matching attacker flag. The default
// constructor passes two nulls and depends on this.
CKVLandCombat::CKVLandCombat(std::int32_t kind, CKVCombatant* attacker, CKVCombatant* defender)
    : CKVCombat(kind, attacker != nullptr ? attacker : new CKVLandCombatant(nullptr, true),
                defender != nullptr ? defender : new CKVLandCombatant(nullptr, false)) {
    fireSound = MakeHeldPattern(kLandFireSteps, 4);
    shockSound = MakeHeldPattern(kLandShockSteps, 4);
}

CKVLandCombat::~CKVLandCombat() { FreePatterns(fireSound, shockSound); }

bool CKVLandCombat::CanFire() const {
    return GetAttacker().GetFireStrength() > 0.1f || GetDefender().GetFireStrength() > 0.1f;
}

// The value rises with the other side's commander and cavalry and falls with this side's
// commander. If the other commander moves 3, this one 2 and the cavalry term is 1, the result is 3
// + 1 - 2 = 2; a negative sum becomes 0.
std::int32_t CKVLandCombat::GetPursuitValue(const CKVCombatant& side, const CKVCombatant& other) const {
    if (!IsAuthority() || side.commander == nullptr || other.commander == nullptr) return 0;
    const std::int32_t a = other.units.TotalCavalry();
    const std::int32_t b = side.units.TotalCavalry();
    // Here a is the other side's cavalry and b this side's. 10 against 5 gives 2, 6 against 10
    // gives 1 because 10 is below 12, and 5 against 10 gives 0 because 10 is not below 10.
    const std::int32_t term = a >= 2 * b ? 2 : (b < 2 * a ? 1 : 0);
    return std::max(0, other.commander->movement + term - side.commander->movement);
}

// A change of phase is made before the base class applies losses and morale. StartPhase is skipped
// when the phase is the same, so repeated results do not start the noise over.
void CKVLandCombat::ApplyResult(std::int32_t resultPhase, float losses, float morale, std::int32_t flag) {
    // Every machine keeps the authority's phase (and its noise).
    if (resultPhase != phase) StartPhase(resultPhase);
    CKVCombat::ApplyResult(resultPhase, losses, morale, flag);
}

// The base class goes first because SwitchBattleSound reads the battle's phase to choose the
// noise; the other way round it would choose by the phase just ended.
void CKVLandCombat::StartPhase(std::int32_t newPhase) {
    CKVCombat::StartPhase(newPhase);
    SwitchBattleSound(*this, fireSound, shockSound);
}

// ---- Naval battle ------------------------------------------------------------------

CKVNavalCombat::CKVNavalCombat()
    : CKVCombat(kCombatNaval, new CKVNavalCombatant(nullptr, true), new CKVNavalCombatant(nullptr, false)) {
    // Both phases sound alike at sea, yet two objects are needed: SwitchBattleSound removes one
    // and adds the other, and FreePatterns deletes each of them.
    fireSound = MakeHeldPattern(kNavalSteps, 4);
    shockSound = MakeHeldPattern(kNavalSteps, 4);
}

CKVNavalCombat::~CKVNavalCombat() { FreePatterns(fireSound, shockSound); }

// Keeps the order used on land, phase before sound. Since both patterns are made from the same
// steps, a new phase starts the cannon over and does not change the noise.
void CKVNavalCombat::StartPhase(std::int32_t newPhase) {
    CKVCombat::StartPhase(newPhase);
    SwitchBattleSound(*this, fireSound, shockSound);
}

// ---- The least of a siege ------------------------------------------------------------


// ---- Land sides ------------------------------------------------------------------------

void CKVLandCombatant::SetUpColumns(CKVCombatant& opponent) {
    // Both terms are cleared first because the steps below only add to them or set them in some
    // cases; otherwise a second call would build on the first.
    modifier = 0;
    cavalryEdge = 0;
    const std::int32_t own = LandEraOf(*this);
    const std::int32_t other = LandEraOf(opponent);
    const CombatTables* tables = GetCombatTables();
    // The columns depend on this side's era against the opponent's, so each side looks up its own
    // pair. Without tables both are -1.
    fireColumn = tables != nullptr ? LookUpCombatColumn(tables->landFire, own, other) : -1;
    shockColumn = tables != nullptr ? LookUpCombatColumn(tables->landShock, own, other) : -1;

    const TerrainRecord& terrain = TerrainOfCombat(*this);
    if (isAttacker != 0 && terrain.attacker_penalty != 0) modifier = -1;
    const std::int32_t cavalry = units.TotalCavalry();
    if (terrain.cavalry_bonus != 0) {
        // The edge needs strictly more than double the cavalry: 21 against 10 has it, 20 against
        // 10 does not. It is open to attacker and defender alike.
        if (cavalry > 2 * opponent.units.TotalCavalry()) cavalryEdge = 1;
    } else if (isAttacker != 0 && cavalry > units.TotalInfantry()) {
        // Reached only where the terrain gives cavalry no bonus: an attacker with more cavalry
        // than infantry loses a point there.
        modifier -= 1;
    }
    // The penalties add up. Penalty terrain (-1), too much cavalry (-1) and a border of kind 2
    // (-2) leave an attacker at -4, while a defender's modifier stays 0.
    if (isAttacker != 0) modifier += ComputeCrossingPenalty();
}

// The penalty is not summed over the units: each match overwrites e, so the result stays between
// -2 and 0 however many units have crossed.
std::int32_t CKVLandCombatant::ComputeCrossingPenalty() const {
    const CProvince* where = combat != nullptr ? combat->province : nullptr;
    const std::int32_t rebels = GetRebelsCountryIndex();
    std::int32_t e = 0;
    for (auto* node = units.GetHead(); node != nullptr; node = node->next) {
        const CKVUnit* unit = node->item;
        if (unit == nullptr || node->deleted) continue;
        const std::int32_t origin = unit->previousLocation;
        // An origin of 0 is settled here without a look at the neighbours: -1, unless the unit
        // belongs to the rebels. A unit without an owner counts as well.
        if (origin == 0) {
            if (unit->owner == nullptr || unit->owner->GetIndex() != rebels) e = -1;
            continue;
        }
        if (where == nullptr) continue;
        for (std::int32_t i = 0; i < where->GetAdjacencyTotal(); ++i) {
            const AdjacencyRecord& record = where->GetAdjacency(i);
            if (record.neighbour != origin) continue;
            // Borders of other kinds leave e as it is, so a plain land border costs nothing.
            if (record.kind == 1) e = -1;
            else if (record.kind == 2) e = -2;
        }
    }
    return e;
}

// Counts the cavalry again, as the ratio shifts when units are lost. The columns and the modifier
// with its terrain and crossing parts stay as SetUpColumns left them.
void CKVLandCombatant::RefreshShockTerms(CKVCombatant& opponent) {
    cavalryEdge = 0;
    if (TerrainOfCombat(*this).cavalry_bonus != 0 && units.TotalCavalry() > 2 * opponent.units.TotalCavalry())
        cavalryEdge = 1;
}

std::int32_t CKVLandCombatant::GetLandEra() const { return LandEraOf(*this); }
float CKVLandCombatant::GetFireStrength() const { return units.GetTotalFire(); }
float CKVLandCombatant::GetShockStrength() const { return units.GetTotalShock(); }
// The cavalry edge is left out, as it counts in shock only. With a fire advantage of 2 and a
// modifier of -2 an attacker gets 0, while a defender with the same advantage gets 2.
std::int32_t CKVLandCombatant::GetFireModifier() const { return fireAdvantage + (isAttacker != 0 ? modifier : 0); }
std::int32_t CKVLandCombatant::GetShockModifier() const {
    return shockAdvantage + cavalryEdge + (isAttacker != 0 ? modifier : 0);
}

// ---- Naval sides ------------------------------------------------------------------------

std::int32_t CKVNavalCombatant::ComputeHomeWaters() const {
    const CProvince* sea = combat != nullptr ? combat->province : nullptr;
    // The test for the country also guards the result: a neighbour without an owner would
    // otherwise equal a null country and count as home.
    if (sea == nullptr || country == nullptr) return 0;
    for (std::int32_t i = 0; i < sea->GetAdjacencyTotal(); ++i) {
        const std::int32_t n = sea->GetNeighbour(i);
        // Neighbour ids outside the map range never reach GetProvince. One owned neighbour is
        // enough, and further ones add nothing.
        const CProvince* neighbour = n >= kFirstProvinceId && n <= kLastProvinceId ? GetProvince(n) : nullptr;
        if (neighbour != nullptr && neighbour->GetOwner() == country) return 1;
    }
    return 0;
}

void CKVNavalCombatant::SetUpColumns(CKVCombatant& opponent) {
    // Set here and again by RefreshShockTerms, so a coast that changes hands during the battle can
    // alter the bonus.
    homeWaters = ComputeHomeWaters();
    const std::int32_t own = NavalEraOf(*this);
    const std::int32_t other = NavalEraOf(opponent);
    const CombatTables* tables = GetCombatTables();
    fireColumn = tables != nullptr ? LookUpCombatColumn(tables->navalFire, own, other) : -1;
    shockColumn = tables != nullptr ? LookUpCombatColumn(tables->navalShock, own, other) : -1;
}

// The opponent is not needed, since the bonus depends only on who owns the coast.
void CKVNavalCombatant::RefreshShockTerms(CKVCombatant& /*opponent*/) { homeWaters = ComputeHomeWaters(); }

std::int32_t CKVNavalCombatant::GetNavalEra() const { return NavalEraOf(*this); }
float CKVNavalCombatant::GetFireStrength() const { return units.GetTotalFire(); }
float CKVNavalCombatant::GetShockStrength() const { return units.GetTotalShock(); }
// Home waters add the same point in fire and in shock, and to either side, unlike the land
// modifier, which only an attacker bears.
std::int32_t CKVNavalCombatant::GetFireModifier() const { return homeWaters + fireAdvantage; }
std::int32_t CKVNavalCombatant::GetShockModifier() const { return homeWaters + shockAdvantage; }
