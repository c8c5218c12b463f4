// What only fleets do: ports and the months at sea, the armies aboard,
// blockades, fire and shock, attrition at sea and the explorer admiral.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/random.h"
#include "country/country.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "military/combat.h"
#include "military/unit.h"
#include "military/unit_pictures.h"
#include "world/Province.h"
#include "world/technology.h"

namespace {

// Ids run from 1 to kLastProvinceId. Anything outside that range, such as the location 0 of an
// army aboard, gives a null pointer instead of a lookup, so callers test the pointer and not the
// id.
CProvince* NavalProvinceAt(std::int32_t id) { return id >= 1 && id <= kLastProvinceId ? GetProvince(id) : nullptr; }

// The wind factor of the fleet's waters: 1 where this month's wind blows
// (a wind strength above 0), else the low-wind factor of the owner's naval
// level.
float WindFactor(const CKVNavalUnit& fleet) {
    const CProvince* waters = NavalProvinceAt(fleet.location);
    // Unknown waters and a fleet without an owner count as full wind. The owner test has to come
    // before the next line, which reads the owner's factor.
    if (waters == nullptr || waters->weather_counter > 0 || fleet.owner == nullptr) return 1.0f;
    return fleet.owner->GetNavalAttritionFactor();
}

// The supply a sea zone gives a country's fleets: storms and ice, the
// coast and an allied port nearby.
float SeaSupply(const CProvince& province, const CKVCountry* country) {
    return static_cast<float>(province.GetSupply(country));
}

}  // namespace

// Deleting a fleet deletes the land units in its cargo too, so an army that is to outlive it has
// to leave the cargo first.
CKVNavalUnit::~CKVNavalUnit() {
    // The armies aboard go down with the fleet; each leaves the cargo.
    while (!cargo.IsEmpty()) {
        CKVUnit* army = cargo.GetHead()->item;
        // The node goes before the item is examined, so the list shrinks in each round and the
        // loop ends even for an item that is null or no land unit.
        cargo.RemoveNode(cargo.GetHead());
        if (army != nullptr && army->IsLand()) {
            static_cast<CKVLandUnit*>(army)->carrier = nullptr;
            // No list of its country keeps the army.
            if (army->owner != nullptr) {
                // The army is deleted next, so a pointer left in either list would dangle.
                army->owner->units.Remove(army);
                army->owner->unitsinproduction.Remove(army);
            }
            delete army;
        }
    }
}

int CKVNavalUnit::HandleEvent(CKVEvent* event) {
    // A removed fleet keeps its flag as it is. The base class gets the event in either case, so
    // the two orders are noted here but not used up.
    if (event != nullptr && removed == 0) {
        if (event->GetType() == _CKVEVT_UNIT_UNLOADONARRIVAL_) remainOnBoard = 0;
        if (event->GetType() == _CKVEVT_UNIT_REMAINONBOARD_) remainOnBoard = 1;
    }
    return CKVUnit::HandleEvent(event);
}

// A refused move returns before anything changes. Otherwise leaving port is handled first, then
// arrival in port with the landing of the armies, and the base class sets the new location last. A
// province id that finds no province is not refused here and goes on to the base class.
void CKVNavalUnit::SetLocation(std::int32_t p) {
    const CProvince* province = NavalProvinceAt(p);
    // No fleet sails into a land province without a port. A fleet placed
    // from a file may lie in the port of a city the file gives later (a
    // later country's): a coastal province is its port then.
    const bool port = province != nullptr && (province->HasPort() || (placedFromFile != 0 && province->IsLand() &&
                                                                        province->GetSeaAdjacency() != 0));
    if (province != nullptr && province->IsLand() && !port) return;
    const CProvince* here = NavalProvinceAt(location);
    // Setting the same port again is no departure, so it does not restart the count of months at
    // sea.
    if (here != nullptr && here->HasPort() && location != p) {
        putToSeaDate = GetCurrentDate();
        GetPictures().flagZoomShift = 0;
    }
    if (port) {
        // In port the flag is drawn at half size.
        GetPictures().flagZoomShift = 1;
        // Ship counts are floats that can hold part of a ship; entering port drops that part for
        // good.
        for (float& count : counts) count = static_cast<float>(Whole(count));
        // A fleet that still has a route is only passing through the port and keeps its armies
        // aboard.
        if (route.IsEmpty()) {
            while (!cargo.IsEmpty()) {
                CKVUnit* army = cargo.GetHead()->item;
                MoveArmyWithFleet(this, army != nullptr ? army->AsLandUnit() : nullptr, p);
                // MoveArmyWithFleet may have taken the army out of the cargo already. If it is
                // still at the head, it is unlinked here; without this the loop would meet the
                // same army again and not end.
                if (!cargo.IsEmpty() && cargo.GetHead()->item == army) cargo.RemoveNode(cargo.GetHead());
            }
        }
    }
    CKVUnit::SetLocation(p);
}

void CKVNavalUnit::StopMovement() {
    // A fleet stopped in port lands its armies where it lies. Unlike SetLocation, this does not
    // ask for an empty route, since the movement is being ended anyway.
    const CProvince* here = NavalProvinceAt(location);
    if (here != nullptr && here->HasPort()) {
        while (!cargo.IsEmpty()) {
            CKVUnit* army = cargo.GetHead()->item;
            MoveArmyWithFleet(this, army != nullptr ? army->AsLandUnit() : nullptr, location);
            if (!cargo.IsEmpty() && cargo.GetHead()->item == army) cargo.RemoveNode(cargo.GetHead());
        }
    }
    CKVUnit::StopMovement();
}

// Transports add nothing, and the wind touches the warships' part alone. With 10 galleys of fire
// 1, 20 warships of fire 2 and a wind factor of 0.5, the result is 10 + 20 = 30.
float CKVNavalUnit::GetFire() const {
    if (owner == nullptr) return 0.0f;
    return static_cast<float>(GetCavalryOrGalleys()) * owner->GetGalleyFire() +
           static_cast<float>(GetArtilleryOrWarships()) * owner->GetWarshipFire() * WindFactor(*this);
}

float CKVNavalUnit::GetShock() const {
    if (owner == nullptr) return 0.0f;
    return static_cast<float>(GetCavalryOrGalleys()) * owner->GetGalleyShock() +
           static_cast<float>(GetArtilleryOrWarships()) * owner->GetWarshipShock() * WindFactor(*this);
}

// Shock and fire are added up without the wind factor, so the value does not change with the
// weather. Warships come before galleys in the parameters; both are floats, so swapped arguments
// would compile unnoticed.
float FleetCombatValue(const CKVCountry& country, float warships, float galleys) {
    return galleys * (country.GetGalleyShock() + country.GetGalleyFire()) +
           warships * (country.GetWarshipShock() + country.GetWarshipFire());
}

float CKVNavalUnit::GetStrength() const {
    if (owner == nullptr) return 0.0f;
    return morale * FleetCombatValue(*owner, static_cast<float>(GetArtilleryOrWarships()),
                                     static_cast<float>(GetCavalryOrGalleys()));
}

std::int32_t CKVNavalUnit::GetPurchasePrice() const {
    if (owner == nullptr) return 0;
    const float price = owner->GetNavyPrice(GetArtilleryOrWarships(), GetCavalryOrGalleys(), GetInfantryOrTransports());
    // 2147483520 is the largest float below 2^31. A higher price could not be converted to a
    // 32-bit integer with a defined result, so it is capped first.
    return static_cast<std::int32_t>(std::min(price, 2147483520.0f));
}

float CKVNavalUnit::GetMonthlyMaintenance() const {
    if (owner == nullptr) return 0.0f;
    // Warship and galley prices are divided by 1000, transport prices by 100. For example, 120
    // warships at price 100 make 12, which at a navalmaintenance of 1 comes to about 0.1 before
    // WartimeUpkeep.
    const float ships =
        static_cast<float>(GetArtilleryOrWarships()) * static_cast<float>(owner->GetWarshipPrice()) / 1000.0f +
        static_cast<float>(GetCavalryOrGalleys()) * static_cast<float>(owner->GetGalleyPrice()) / 1000.0f +
        static_cast<float>(GetInfantryOrTransports()) * static_cast<float>(owner->GetTransportPrice()) / 100.0f;
    return WartimeUpkeep(*owner, ships * owner->navalmaintenance * 0.008333334f);
}

float CKVNavalUnit::GetMonthsAtSea() const {
    const CProvince* here = NavalProvinceAt(location);
    // On land, which for a fleet means in port, the months count as 0 whatever the put-to-sea date
    // says.
    if (here == nullptr || here->IsLand()) return 0.0f;
    return GetMonthsAtSea(GetCurrentDate());
}

// Port, a neighbouring province of the owner's and a fleet without ships each give 0 before any
// rate is worked out. For a province other than the present one, just the supply is that of p: the
// months at sea and the blockade are still read from the fleet's own location.
float CKVNavalUnit::GetAttritionRateIn(std::int32_t p) const {
    const CProvince* province = NavalProvinceAt(p);
    if (province == nullptr || province->HasPort()) return 0.0f;
    for (std::int32_t i = 0; i < province->GetNeighbourCount(); ++i) {
        const CProvince* neighbour = NavalProvinceAt(province->GetNeighbour(i));
        if (neighbour != nullptr && owner != nullptr && neighbour->GetOwner() == owner) return 0.0f;
    }
    const std::int32_t ships = GetTotalSize();
    if (ships == 0) return 0.0f;
    // GetLeader is not const, so the const of this method is cast away to ask for the commander.
    const CKVLeader* commander = const_cast<CKVNavalUnit*>(this)->GetLeader();
    const bool explorer = commander != nullptr && commander->category == CKVLeader::kExplorer;
    const float navalAttrition = owner != nullptr ? GetNavalAttrition(*owner) : 0.0f;
    float r = NavalAttritionRate(ships, SeaSupply(*province, owner), GetMonthsAtSea(), navalAttrition,
                                 GetCommanderMovement(), explorer);
    if (IsBlockading()) {
        // The blockade's share, raised as the whole rate is.
        const float blockade =
            static_cast<float>(static_cast<std::int32_t>(GetDefine(DEF_NU_ATTRITION_BLOCKADE))) / 100.0f;
        // The rate is worked out afresh and not added to, because the blockade raises the supply
        // figure that goes into it. A define of 5 becomes 0.05 above and 5 points here.
        r = NavalAttritionRate(ships, SeaSupply(*province, owner) + 100.0f * blockade, GetMonthsAtSea(),
                               navalAttrition, GetCommanderMovement(), explorer);
    }
    // A fleet under way without an explorer loses at least 0.01. The early returns above stay at
    // 0, as they leave before this minimum applies.
    const float floor = !route.IsEmpty() && !explorer ? 0.01f : 0.0f;
    return std::max(r, floor);
}

// The text follows the cases of GetAttritionRateIn for the present location: port ends it at once,
// a home coast ends it after the months, and the open sea lists the terms one by one.
std::string CKVNavalUnit::GetAttritionText() const {
    std::string text;
    const CProvince* here = NavalProvinceAt(location);
    if (here != nullptr && here->HasPort()) {
        AppendUnitText(text, "NU_ATTRITION_I7", {});
        return text;
    }
    const float navalAttrition = owner != nullptr ? GetNavalAttrition(*owner) : 0.0f;
    // The term is rounded down to whole points: 3 months at a naval attrition of 0.75 give 4.5,
    // shown as 4. A term of 0 gets no line.
    const auto monthsTerm = static_cast<std::int32_t>(std::floor(2.0f * GetMonthsAtSea() * navalAttrition));
    bool besideHome = false;
    for (std::int32_t i = 0; here != nullptr && i < here->GetNeighbourCount(); ++i) {
        const CProvince* neighbour = NavalProvinceAt(here->GetNeighbour(i));
        if (neighbour != nullptr && owner != nullptr && neighbour->GetOwner() == owner) besideHome = true;
    }
    if (besideHome) {
        AppendUnitText(text, "NU_ATTRITION_I8", {});
        if (monthsTerm != 0) AppendUnitText(text, "NU_ATTRITION_I6", {std::to_string(monthsTerm)});
        return text;
    }
    AppendUnitText(text, "NU_ATTRITION_I0", {});
    const std::int32_t ships = GetTotalSize();
    if (ships == 0) return text;
    const auto supply = static_cast<std::int32_t>(here != nullptr ? SeaSupply(*here, owner) : 0.0f);
    if (here != nullptr) text += here->GetSupplyText(owner);
    if (IsBlockading())
        AppendUnitText(text, "NU_ATTRITION_I2",
                       {std::to_string(static_cast<std::int32_t>(GetDefine(DEF_NU_ATTRITION_BLOCKADE)))});
    if (monthsTerm != 0) AppendUnitText(text, "NU_ATTRITION_I6", {std::to_string(monthsTerm)});
    const CKVLeader* commander = const_cast<CKVNavalUnit*>(this)->GetLeader();
    const std::int32_t h = commander->movement * (commander->category == CKVLeader::kExplorer ? 2 : 1);
    if (h != 0) AppendUnitText(text, "NU_ATTRITION_I4", {std::to_string(-h)});
    // More ships leave a smaller deduction: 20 ships take off 5 points, more than 100 take off
    // none by integer division. With supply 10, months 4, h 3 and 20 ships the sum is 10 + 4 - 3 -
    // 5 = 6. The return for 0 ships above keeps this division valid.
    const std::int32_t amount = supply + monthsTerm - h - 100 / ships;
    if (amount > 0) AppendUnitText(text, "NU_ATTRITION_I5", {std::to_string(-amount)});
    return text;
}

// A retreat goes one step, to a neighbour the owner knows. Naval terrain is open whoever is near;
// a port also needs a controller that passes IsWarAllyOrVassal for the owner.
bool CKVNavalUnit::CanRetreatTo(std::int32_t p) const {
    const CProvince* here = NavalProvinceAt(location);
    const CProvince* province = NavalProvinceAt(p);
    if (here == nullptr || province == nullptr || owner == nullptr || !here->IsNeighbour(p)) return false;
    if (!province->IsKnownTo(owner->GetIndex())) return false;
    if (province->HasNavalTerrain()) return true;
    const CKVCountry* controller = province->GetController();
    return province->HasPort() && controller != nullptr && controller->IsWarAllyOrVassal(owner->GetIndex());
}

// Returns 0 when there is nowhere to go, and on machines that are not the authority. A fleet may
// first fall back the way it came; otherwise it takes the neighbour closest to its best port.
std::int32_t CKVNavalUnit::ChooseRetreatProvince() {
    if (!IsAuthority() || owner == nullptr) return 0;
    const CProvince* here = NavalProvinceAt(location);
    if (here == nullptr) return 0;
    std::vector<std::int32_t> candidates;
    for (std::int32_t i = 0; i < here->GetNeighbourCount() && candidates.size() < 50; ++i)
        if (CanRetreatTo(here->GetNeighbour(i))) candidates.push_back(here->GetNeighbour(i));
    const std::int32_t movement = GetCommanderMovement();
    // The lower the commander's movement, the likelier the way back: movement 4 succeeds on rolls
    // 0 to 6, so 7 times in 10, and movement 1 or less on any roll. Without a previous location no
    // random number is drawn, so reordering these tests would shift the random sequence.
    if (movement <= 10 && previousLocation != 0 && RandomBelow(10) < 11 - movement && CanRetreatTo(previousLocation))
        return previousLocation;
    if (candidates.empty()) return 0;

    // Squares are enough for comparing distances, and 64 bits keep them from overflowing.
    const auto squared = [](const Point& a, const Point& b) {
        const std::int64_t dx = std::int64_t{a.x} - b.x;
        const std::int64_t dy = std::int64_t{a.y} - b.y;
        return dx * dx + dy * dy;
    };
    const Point from = here->GetCenterPosition();
    const CProvince* port = nullptr;
    std::int64_t portScore = 0;
    for (auto* node = owner->controlledprovinces.GetHead(); node != nullptr; node = node->next) {
        const CProvince* candidate = NavalProvinceAt(node->item);
        if (candidate == nullptr || !candidate->HasPort()) continue;
        // The penalties add up and are on the scale of squared distances: 1000000 equals 1000
        // units of distance. A port 300 units away that another country owns scores 90000 +
        // 1000000 and loses to an own port 1000 units away.
        std::int64_t score = squared(candidate->GetPortPosition(), from);
        if (candidate->GetOwner() != owner) score += 1000000;
        if (candidate->GetController() != owner) score += 4000000;
        if (IsCityBesieged(candidate->GetId())) score += 16000000;
        if (port == nullptr || score < portScore) {
            port = candidate;
            portScore = score;
        }
    }
    // Without a port to head for, the neighbours are equal and chance decides.
    if (port == nullptr) return candidates[static_cast<std::size_t>(RandomBelow(static_cast<std::int32_t>(candidates.size())))];
    std::int32_t best = candidates.front();
    std::int64_t bestDistance = -1;
    for (std::int32_t id : candidates) {
        // The score chose the port; from here plain distance to it chooses the step. On a tie the
        // earlier neighbour stays.
        const std::int64_t distance = squared(NavalProvinceAt(id)->GetCenterPosition(), port->GetPortPosition());
        if (bestDistance < 0 || distance < bestDistance) {
            best = id;
            bestDistance = distance;
        }
    }
    return best;
}

bool CKVNavalUnit::RollExplorerAdmiral() {
    const CKVLeader* explorer = nullptr;
    // The loop runs to the end, so of several explorers the last in the list counts.
    for (auto* node = leaders.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && node->item->category == CKVLeader::kExplorer) explorer = node->item;
    if (explorer == nullptr) return false;
    // Two rolls decide: the first sets the chance, the second tests it. Movement 4 and a first
    // roll of 30 give 70; storms lower it to 50, and the second roll must then be below 50.
    std::int32_t chance = 10 * explorer->movement + RandomBelow(101);
    const CProvince* here = NavalProvinceAt(location);
    if (here != nullptr && here->HasStorms()) chance -= 20;
    if (here != nullptr && here->GetClimate() == CProvince::kArctic) chance -= 20;
    // The cap leaves a second roll of 99 as a failure even for the best explorer.
    chance = std::min(chance, 99);
    if (chance < 1) return false;
    return RandomBelow(100) < chance;
}

CKVUnitList* CKVNavalUnit::GetLocationUnits() const { return CKVUnit::GetLocationUnits(); }

// Moves an army from a province or another fleet into this cargo. An army belongs to one cargo at
// a time, so it leaves its old carrier before it is added here.
void CKVNavalUnit::EmbarkArmy(CKVLandUnit* army) {
    if (army == nullptr || army->carrier == this) return;
    if (army->carrier != nullptr) army->carrier->cargo.Remove(army);
    cargo.AddTail(army);
    army->carrier = this;
    army->previousLocation = 0;
    // The province's list is found through the army's location, so this has to run before the
    // location is set to 0.
    if (CKVUnitList* units = GetProvinceUnits(army->location)) units->Remove(army);
    if (army->retreating == 0) army->UpdateFlag();
    army->location = 0;
    // Aboard, the army's picture is off the map.
    army->GetPictures().position = Point{-100, -100};
}

bool CKVNavalUnit::CanLandArmiesIn(std::int32_t p) const {
    const CProvince* province = NavalProvinceAt(p);
    if (province == nullptr || !province->IsLand() || cargo.IsEmpty()) return false;
    const CProvince* here = NavalProvinceAt(location);
    if (here == nullptr || !here->IsNeighbour(p)) return false;
    // For a province the owner does not know, one army able to explore settles it, and the entry
    // test below is not asked.
    if (owner != nullptr && !province->IsKnownTo(owner->GetIndex())) return cargo.AnyCanExplore();
    // One army that may not enter keeps the whole cargo aboard. Nodes marked deleted have no say.
    for (auto* node = cargo.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && !node->deleted && !node->item->CanEnterProvince(p)) return false;
    return true;
}

// The fleet must be at rest. An empty cargo also ends in false, because CanLandArmiesIn refuses
// it.
bool CKVNavalUnit::CanUnload() const {
    if (!route.IsEmpty()) return false;
    const CProvince* here = NavalProvinceAt(location);
    if (here == nullptr) return false;
    for (std::int32_t i = 0; i < here->GetNeighbourCount(); ++i) {
        const CProvince* neighbour = NavalProvinceAt(here->GetNeighbour(i));
        if (neighbour != nullptr && neighbour->IsLand() && CanLandArmiesIn(neighbour->GetId())) return true;
    }
    return false;
}

bool CKVNavalUnit::IsBlockading() const {
    const CProvince* here = NavalProvinceAt(location);
    if (here == nullptr || !here->IsSea() || !here->TouchesLand() || owner == nullptr) return false;
    // A neighbour whose port the blockade pass marks, held by an enemy.
    for (std::int32_t i = 0; i < here->GetNeighbourCount(); ++i) {
        const CProvince* neighbour = NavalProvinceAt(here->GetNeighbour(i));
        if (neighbour == nullptr || neighbour->blockaded == 0 || neighbour->GetController() == nullptr) continue;
        // The mark on the port does not tell whose fleet caused it, so being at war with the
        // holder is what makes this fleet count as blockading.
        if (neighbour->GetController()->IsAtWarWith(owner->GetIndex())) return true;
    }
    return false;
}
