// What only armies do: their fire, shock and combat value, their troop
// counters, retreating, embarking, handing troops over, and going aboard
// and ashore.
#include <algorithm>

#include "ai/subscriptions.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "core/defines.h"
#include "military/server.h"
#include "country/rulers.h"
#include "military/combat.h"
#include "military/unit.h"
#include "ui/message_types.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/path.h"
#include "world/terrain.h"
#include "world/technology.h"

namespace {

constexpr std::int32_t kMessageArmyLoad = 155;    // ARMYLOAD
constexpr std::int32_t kMessageArmyUnload = 156;  // ARMYUNLOAD

// Maps a raw location to its province. 0 and ids outside 1 to kLastProvinceId give null, so
// callers can pass a location unchecked but must test the result.
CProvince* LandUnitProvinceAt(std::int32_t id) { return id >= 1 && id <= kLastProvinceId ? GetProvince(id) : nullptr; }

bool IsReserved(const CKVCountry* country, std::int32_t index) {
    // An index of 0 matches no country, so a reserved country whose index is 0 never claims an
    // army through this test.
    return country != nullptr && index != 0 && country->GetIndex() == index;
}

// The country whose technology an army fights with: its owner, or for the
// rebels the owner of their province.
const CKVCountry* TechnologyCountry(const CKVLandUnit& army) {
    if (IsReserved(army.owner, GetRebelsCountryIndex())) {
        const CProvince* province = LandUnitProvinceAt(army.location);
        // Rebels in an ownerless or unresolvable province fall through to the return below and
        // fight with the rebel country's own values.
        if (province != nullptr && province->GetOwner() != nullptr) return province->GetOwner();
    }
    return army.owner;
}

// 1, or the whole ferocity of the province's natives for a natives army.
float NativesFactor(const CKVLandUnit& army) {
    if (!IsReserved(army.owner, GetNativesCountryIndex())) return 1.0f;
    const CProvince* province = LandUnitProvinceAt(army.location);
    // The cast drops any fraction, so a ferocity below 1 gives a factor of 0 and wipes out the
    // army's fire, shock and combat value.
    return province != nullptr ? static_cast<float>(static_cast<std::int32_t>(province->GetFerocity())) : 1.0f;
}

const TerrainRecord* TerrainOf(std::int32_t location) {
    const CProvince* province = LandUnitProvinceAt(location);
    return province != nullptr ? &GetTerrainRecord(province->GetTerrain()) : nullptr;
}

// The three arms' values for the army's country, the terrain terms applied:
// artillery fire halved where the terrain hinders guns, cavalry shock
// halved where it does not favour horses.
struct LandUnitArmValues {
    // The zero defaults matter: FireValues and ShockValues return an empty struct when no country
    // is found, and the army then weighs nothing.
    float infantry = 0, cavalry = 0, artillery = 0;
};
LandUnitArmValues FireValues(const CKVLandUnit& army) {
    const CKVCountry* country = TechnologyCountry(army);
    if (country == nullptr) return {};
    LandUnitArmValues v{GetInfantryFire(*country), GetCavalryFire(*country), GetArtilleryFire(*country)};
    const TerrainRecord* terrain = TerrainOf(army.location);
    if (terrain != nullptr && terrain->artillery_penalty != 0) v.artillery /= 2.0f;
    return v;
}
LandUnitArmValues ShockValues(const CKVLandUnit& army) {
    const CKVCountry* country = TechnologyCountry(army);
    if (country == nullptr) return {};
    LandUnitArmValues v{GetInfantryShock(*country), GetCavalryShock(*country), GetArtilleryShock(*country)};
    const TerrainRecord* terrain = TerrainOf(army.location);
    // Missing terrain also halves cavalry here, whereas in FireValues missing terrain leaves
    // artillery at full value.
    if (terrain == nullptr || terrain->cavalry_bonus == 0) v.cavalry /= 2.0f;
    return v;
}

// Multiplies each arm's count by its value, adds them up and scales the sum by the natives factor.
// With 1000 infantry at 0.5, 10 guns at 2 and 500 cavalry at 1, the result is 20 + 500 + 500 =
// 1020, or 520 without cavalry.
float Weigh(const CKVLandUnit& army, const LandUnitArmValues& v, bool withCavalry) {
    float sum = static_cast<float>(army.GetArtillery()) * v.artillery +
                static_cast<float>(army.GetInfantry()) * v.infantry;
    if (withCavalry) sum += static_cast<float>(army.GetCavalry()) * v.cavalry;
    return sum * NativesFactor(army);
}

}  // namespace

float WartimeUpkeep(const CKVCountry& owner, float upkeep) {
    return owner.IsAtWarWithAnyone() ? upkeep * 1.5f : upkeep;
}

// An army destroyed while aboard takes itself out of the fleet's cargo, which would otherwise keep
// a pointer to a dead unit.
CKVLandUnit::~CKVLandUnit() {
    if (carrier != nullptr) carrier->cargo.Remove(this);
}

// These four hold no cached result: each call reads the current troop counts, location and owner,
// so the value changes as soon as one of those does.
float CKVLandUnit::GetFire() const { return Weigh(*this, FireValues(*this), true); }
float CKVLandUnit::GetShock() const { return Weigh(*this, ShockValues(*this), true); }
float CKVLandUnit::GetFireWithoutCavalry() const { return Weigh(*this, FireValues(*this), false); }
float CKVLandUnit::GetShockWithoutCavalry() const { return Weigh(*this, ShockValues(*this), false); }

// The factor a scales cavalry shock alone, while b scales the fire of all three arms. For example,
// 1000 infantry with shock 1 and fire 0.5 at b = 2 contribute 1000 * (1 + 1) = 2000. Terrain plays
// no part here.
float ArmyCombatValue(const CKVCountry& country, float infantry, float cavalry, float artillery, float a, float b) {
    return infantry * (GetInfantryShock(country) + b * GetInfantryFire(country)) +
           cavalry * (a * GetCavalryShock(country) + b * GetCavalryFire(country)) +
           artillery * (GetArtilleryShock(country) + b * GetArtilleryFire(country));
}

// Morale multiplies the whole value, so an army at zero morale is worth 0 whatever its size.
// Unlike GetFire and GetShock, this ignores the terrain terms.
float CKVLandUnit::GetCombatValue(float a, float b) const {
    const CKVCountry* country = TechnologyCountry(*this);
    if (country == nullptr) return 0.0f;
    return morale * NativesFactor(*this) *
           ArmyCombatValue(*country, static_cast<float>(GetInfantry()), static_cast<float>(GetCavalry()),
                           static_cast<float>(GetArtillery()), a, b);
}

std::int32_t CKVLandUnit::GetPurchasePrice() const {
    if (owner == nullptr) return 0;
    // The divisions are whole-number ones, so only full lots are priced: 1999 infantry cost as
    // much as 1000, and 9 guns cost nothing. The 64-bit products keep large armies from
    // overflowing before the result is capped at INT32_MAX.
    const std::int64_t price = std::int64_t{owner->GetInfantryPrice()} * (GetInfantry() / 1000) +
                               std::int64_t{owner->GetCavalryPrice()} * (GetCavalry() / 1000) +
                               std::int64_t{owner->GetArtilleryPrice()} * (GetArtillery() / 10);
    return static_cast<std::int32_t>(std::min<std::int64_t>(price, INT32_MAX));
}

float CKVLandUnit::GetMonthlyMaintenance() const {
    if (owner == nullptr) return 0.0f;
    // Worked in floats, so part-filled lots count here, unlike in GetPurchasePrice: 1500 infantry
    // cost one and a half times the infantry price.
    const float troops = static_cast<float>(GetInfantry()) * static_cast<float>(owner->GetInfantryPrice()) / 1000.0f +
                         static_cast<float>(GetCavalry()) * static_cast<float>(owner->GetCavalryPrice()) / 1000.0f +
                         static_cast<float>(GetArtillery()) * static_cast<float>(owner->GetArtilleryPrice()) / 100.0f;
    // The constant is 1/48. Troops worth 480 at a landmaintenance of 1 cost 10 a month in peace
    // and 15 when the owner is at war.
    return WartimeUpkeep(*owner, troops * owner->landmaintenance * 0.020833334f);
}

float CKVLandUnit::GetAttritionRate() const {
    if (carrier == nullptr) return GetAttritionRateIn(location);
    // Aboard, the army shares the fleet's rate. Once it has a route of its own, that rate is
    // capped at 0.01, or at 0 with a conquistador, so a fleet rate of 0.05 becomes 0.01.
    const float rate = carrier->GetAttritionRate();
    if (route.IsEmpty()) return rate;
    return std::min(rate, HasConquistador() ? 0.0f : 0.01f);
}

// The province p need not be where the army stands, so this can judge a destination. The last
// argument still reflects whether the army has a route now. Empty armies and those of the
// mercenaries suffer no attrition.
float CKVLandUnit::GetAttritionRateIn(std::int32_t p) const {
    const std::int32_t size = GetTotalSize();
    if (size == 0 || IsReserved(owner, GetMercenariesCountryIndex())) return 0.0f;
    const CProvince* province = LandUnitProvinceAt(p);
    const CKVUnitList* units = province != nullptr ? province->units : nullptr;
    const std::int32_t regiments = units != nullptr ? units->GetRegimentCount() : 0;
    // GetLeader is not const, hence the cast. Its result is used without a null test, so this code
    // depends on it returning a leader even for an army without a named one.
    const CKVLeader* commander = const_cast<CKVLandUnit*>(this)->GetLeader();
    const bool conquistador = commander->category == CKVLeader::kConquistador;
    return LandAttritionRate(size, regiments, commander->movement, conquistador,
                             static_cast<float>(province != nullptr ? province->GetSupply(owner) : 0),
                             static_cast<float>(province != nullptr ? province->GetAttrition(owner) : 0),
                             !route.IsEmpty());
}

float CKVLandUnit::GetMonthlyAttrition() {
    // Not a plain query: on the authority, an unsupplied army may loot during this call. The rate
    // is read first, so whatever looting changes leaves this month's figure alone. An army of
    // 10000 at a rate of 0.05 returns 500.
    const float rate = GetAttritionRate();
    // Looting draws the game's generator: the authority decides it.
    if (IsAuthority() && !IsSupplied() && CanLoot()) Loot();
    return rate > 0.0f ? static_cast<float>(GetTotalSize()) * rate : 0.0f;
}

bool CKVLandUnit::IsSupplied() const {
    if (trespassing != 0 || owner == nullptr) return false;
    const CProvince* province = LandUnitProvinceAt(location);
    if (province == nullptr || province->GetOwner() == nullptr) return false;
    const CKVCountry* provinceOwner = province->GetOwner();
    // Foreign land can supply the army only if its owner is the overlord of the province's owner
    // or has an alliance with it. The province must then still pass IsInSupply for the army's
    // owner.
    if (provinceOwner != owner) {
        const CKVDiplomacy* diplomacy = owner->GetDiplomacy();
        const bool overlord = diplomacy != nullptr && diplomacy->IsOverlordOf(provinceOwner->GetIndex());
        if (!overlord && !owner->HasAnyAllianceWith(provinceOwner->GetIndex())) return false;
    }
    return province->IsInSupply(owner);
}

bool CKVLandUnit::CanLoot() const {
    if (carrier != nullptr || location == 0 || owner == nullptr) return false;
    const CProvince* province = LandUnitProvinceAt(location);
    // The looted flag stops a province from being looted again while it is set.
    if (province == nullptr || !province->IsLand() || province->looted != 0) return false;
    if (retreating != 0 || trespassing != 0 || battle != nullptr) return false;
    const CKVCity* city = province->GetCity();
    if (city == nullptr || city->IsColony()) return false;
    const CKVCountry* provinceOwner = province->GetOwner();
    // The owner's own provinces qualify as well as those of a country it is at war with; a
    // neutral's or ally's do not.
    return provinceOwner != nullptr && (provinceOwner == owner || owner->IsAtWarWith(provinceOwner->GetIndex()));
}

void CKVLandUnit::Loot() {
    if (!IsAuthority() || owner == nullptr) return;
    const CProvince* province = LandUnitProvinceAt(location);
    if (province == nullptr) return;
    // Income is read before the loot event executes, so the money rests on the province's state
    // before that event.
    const float money = GetDefine(DEF_LOOT_BASETAX_FACTOR) * static_cast<float>(province->GetIncome());
    ExecuteEventNow(new CKVMoneyEvent(_CKVEVT_GAINMONEY_, owner->GetID(), money, kIncomeGift));
    ExecuteEventNow(new CKVGenericEvent(_CKVEVT_LOOT_PROVINCE_, province->GetID()));
    const CKVCity* city = province->GetCity();
    // Looting at home pays out too, but only another country's manufactory is put at risk of
    // destruction.
    if (province->GetOwner() != owner && city != nullptr && city->manufactory != CKVCity::kNoManufactory)
        RollManufactoryDestruction(static_cast<std::int32_t>(GetDefine(DEF_MANUFACTORY_DESTROY_CHANCE)), location);
}

std::string CKVLandUnit::GetAttritionText() const {
    std::string text;
    AppendUnitText(text, "LU_ATTRITION_I0", {});
    if (carrier != nullptr) {
        // The fleet's rate is shown as a whole percentage with the fraction dropped: 0.057 reads
        // as 5. None of the province's terms are listed for an army aboard.
        AppendUnitText(text, "LU_ATTRITION_I1",
                       {std::to_string(static_cast<std::int32_t>(carrier->GetAttritionRate() * 100.0f))});
        return text;
    }
    if (GetTotalSize() == 0) return text;
    const CProvince* province = LandUnitProvinceAt(location);
    const std::int32_t c = province != nullptr && province->units != nullptr ? province->units->GetRegimentCount() : 0;
    const std::int32_t s = province != nullptr ? province->GetSupply(owner) : 0;
    const CKVLeader* commander = const_cast<CKVLandUnit*>(this)->GetLeader();
    // A conquistador's movement counts double, and the result is doubled again in both places
    // below.
    const std::int32_t e = commander->movement * (commander->category == CKVLeader::kConquistador ? 2 : 1);
    const std::int32_t a = province != nullptr ? province->GetAttrition(owner) : 0;
    if (c != 0) AppendUnitText(text, "LU_ATTRITION_I2", {std::to_string(c)});
    // Supply is shown with its sign turned, as a relief from attrition: 5 prints as -5, and -2
    // prints as +2, the plus being passed separately because to_string does not write one.
    if (s != 0) AppendUnitText(text, "LU_ATTRITION_I3", {s < 0 ? "+" : "", std::to_string(-s)});
    if (e != 0) AppendUnitText(text, "LU_ATTRITION_I4", {std::to_string(-2 * e)});
    // With 12 regiments, supply 5, e of 2 and a of 1, the excess is 12 - (5 + 4 + 1) = 2, and the
    // line shows -2. With no excess, that line is left out.
    const std::int32_t excess = c - (s + 2 * e + a);
    if (excess > 0) AppendUnitText(text, "LU_ATTRITION_I5", {std::to_string(-excess)});
    return text;
}

bool CKVLandUnit::CanRetreatTo(std::int32_t p) const {
    if (p == 0 || owner == nullptr) return false;
    if (IsReserved(owner, GetNativesCountryIndex()) || IsReserved(owner, GetRebelsCountryIndex())) return false;
    const CProvince* here = LandUnitProvinceAt(location);
    const CProvince* province = LandUnitProvinceAt(p);
    if (here == nullptr || province == nullptr || !here->IsNeighbour(p)) return false;
    // A sea zone is a way out only if a fleet already there can take this army aboard.
    if (province->IsSea()) {
        const CKVUnitList* fleets = province->units;
        if (fleets == nullptr || !fleets->FindFleetToCarry(const_cast<CKVLandUnit*>(this))) return false;
    }
    if (!province->IsKnownTo(owner->GetIndex())) return false;
    // At movement 3, a draw below 3 out of 10 skips the ownership and fortress tests further down,
    // though CanEnterProvince must still agree. Repeated calls on the authority can therefore
    // answer differently, and each draw advances the generator.
    const std::int32_t movement = GetCommanderMovement();
    // A quick commander finds a way out. The game's generator is drawn on
    // the authority only, where retreats are decided.
    if (movement > 0 && IsAuthority() && RandomBelow(10) < movement) return CanEnterProvince(p);
    if (!CanEnterProvince(p)) return false;
    const CKVCountry* provinceOwner = province->GetOwner();
    const CKVCountry* controller = province->GetController();
    // Land without an owner or a controller has nobody to object, so being able to enter is
    // enough.
    if (provinceOwner == nullptr || controller == nullptr) return true;
    // The question is put to the other country about the army's owner, not the reverse. Being at
    // war also counts, so enemy land stays open to a retreat while a neutral's land is refused.
    const auto counts = [this](const CKVCountry* c) {
        return c->IsWarAllyOrVassal(owner->GetIndex()) || c->IsAtWarWith(owner->GetIndex());
    };
    if (!counts(provinceOwner)) return false;
    if (controller->IsWarAllyOrVassal(owner->GetIndex())) return true;
    // A fortress held against us shelters the army only while a country
    // that counts it as its own, a co-belligerent or a vassal besieges it.
    const CKVCity* city = province->GetCity();
    if (city != nullptr && city->GetFortressLevel() > 0) {
        const CKVCountry* besieger = province->GetBesieger();
        return besieger != nullptr && besieger->IsWarAllyOrVassal(owner->GetIndex());
    }
    return true;
}

// Scores each neighbour and returns the best, or 0 when none qualifies, which callers must treat
// as no retreat. Natives and rebels get 0 at once.
std::int32_t CKVLandUnit::ChooseRetreatProvince() {
    if (!IsAuthority() || owner == nullptr) return 0;
    if (IsReserved(owner, GetNativesCountryIndex()) || IsReserved(owner, GetRebelsCountryIndex())) return 0;
    const CProvince* here = LandUnitProvinceAt(location);
    if (here == nullptr) return 0;
    const std::int32_t own = owner->GetIndex();
    // The country counts the army's as its co-belligerent.
    const auto cobelligerent = [own](const CKVCountry* country) {
        // The range check must come before the lookup, since own indexes relationrecords directly.
        return country != nullptr && country->GetDiplomacy() != nullptr && own >= 0 && own < kRelationRecordCount &&
               country->GetDiplomacy()->relationrecords[own].cobelligerent != 0;
    };
    std::int32_t best = 0;
    // Rejected neighbours keep a score of 0 and fail this floor. Any accepted land gains at least
    // 2, so it passes however strong the enemy there is.
    float bestScore = 0.1f;
    for (std::int32_t i = 0; i < here->GetNeighbourCount(); ++i) {
        const std::int32_t id = here->GetNeighbour(i);
        const CProvince* n = LandUnitProvinceAt(id);
        if (n == nullptr) continue;
        float score = 0.0f;
        // A land neighbour must be known, enterable and reachable over this particular crossing.
        // The adjacency is looked up by the neighbour's position i, not by its province id.
        if (n->IsLand() && n->IsKnownTo(own) && CanEnterProvince(id) &&
            !IsCrossingBlocked(here->GetAdjacency(i), this, *here, *n)) {
            float fire = 0.0f, shock = 0.0f;
            if (n->units != nullptr) n->units->SumHostileStrength(owner, fire, shock);
            // The natives' strength: their number (their own combat value
            // comes with the natives).
            const float hostile = fire + shock + static_cast<float>(n->GetNatives());
            // Absence of enemies outweighs ownership. Empty land of our own scores 100 + 16 = 116,
            // while the same land with a hostile strength of 2000 scores about 16.
            score = hostile > 0.0f ? 1.0f / hostile : 100.0f;
            const CKVCountry* o = n->GetOwner();
            const CKVCountry* c = n->GetController();
            if (o == nullptr)
                score += 4.0f;
            else if (o == owner && c == owner)
                score += 16.0f;
            else if (cobelligerent(o) && cobelligerent(c))
                score += 14.0f;
            else if (c == owner)
                score += 12.0f;
            else if (cobelligerent(c))
                score += 10.0f;
            else if (o == owner)
                score += 8.0f;
            else if (!cobelligerent(o))
                score += 2.0f;
            else
                score += 6.0f;
        } else if (CanEmbarkInto(id)) {
            // Boarding lies between the two kinds of land: it loses to any undefended province,
            // which scores at least 102, but beats our own land held by a strong enemy, at little
            // over 16.
            score = 50.0f;
        }
        // The strict comparison leaves ties with the neighbour listed first.
        if (score > bestScore) {
            bestScore = score;
            best = id;
        }
    }
    return best;
}

bool CKVLandUnit::CanEmbarkInto(std::int32_t seaProvince) const {
    const CProvince* sea = LandUnitProvinceAt(seaProvince);
    if (sea == nullptr || !sea->HasNavalTerrain() || !sea->IsNeighbour(location) || sea->units == nullptr) return false;
    const std::int32_t regiments = GetRegimentCount();
    const std::int32_t room = sea->units->GetFreeTransportCapacity(owner);
    // Room must cover this army on top of the owner's regiments counted as heading there. With
    // room for 10 and an army of 4, 5 others on their way still fit, but 7 do not.
    return room >= regiments && room >= regiments + CountRegimentsHeadingInto(owner, seaProvince);
}

// For an army aboard, the units around it are the carrier's cargo; ashore, the base class finds
// the list.
CKVUnitList* CKVLandUnit::GetLocationUnits() const {
    if (carrier != nullptr) return &carrier->cargo;
    return CKVUnit::GetLocationUnits();
}

void MoveArmyWithFleet(CKVNavalUnit* fleet, CKVLandUnit* army, std::int32_t p) {
    if (army == nullptr) return;
    const CProvince* province = LandUnitProvinceAt(p);
    if (fleet == nullptr) {
        // Without a fleet, the army goes only to land or to location 0; a request for a sea
        // province is silently ignored.
        if (p == 0 || (province != nullptr && province->IsLand())) army->SetLocation(p);
        return;
    }
    const bool local = army->owner != nullptr && army->owner->IsLocalPlayer();
    // Location 0 means the army is aboard, so the call puts it ashore; any other location means it
    // is to be loaded. The carrier is cleared before SetLocation, because GetLocationUnits would
    // otherwise still answer with the fleet's cargo.
    if (army->location == 0) {
        army->carrier = nullptr;
        army->previousLocation = 0;
        fleet->cargo.Remove(army);
        if (local)
            PostProvinceMessage(kMessageArmyUnload, army->owner->GetIndex(), p,
                                {army->GetName(), province != nullptr ? province->GetName() : ""});
        army->SetLocation(p);
        return;
    }
    // Saved before EmbarkArmy runs, so previousLocation keeps the province the army left, whatever
    // boarding does to its location.
    army->previousLocation = army->location;
    fleet->EmbarkArmy(army);
    if (IsAuthority()) NotifyUnitSubscribers(0, &CAISubscriber::OnArmyPlaced, army);
    if (local)
        PostProvinceMessage(kMessageArmyLoad, army->owner->GetIndex(), p,
                            {army->GetName(), province != nullptr ? province->GetName() : ""});
}
