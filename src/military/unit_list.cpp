// Unit lists: the move order, the selection, and the totals and tests that
// combat, the computer player and the windows read.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/event.h"
#include "core/game_services.h"
#include "country/country.h"
#include "country/event_kinds_military.h"
#include "country/province_access.h"
#include "country/rulers.h"
#include "military/combat.h"
#include "military/unit.h"
#include "world/Province.h"

namespace {

// Gives null for ids off the map, including the 0 of a unit with no province, so callers need one
// null test and no range check.
CProvince* ListProvinceAt(std::int32_t id) { return id >= 1 && id <= kLastProvinceId ? GetProvince(id) : nullptr; }

// A lower rank number is better. On equal rank the earlier pick stays, except that a monarch
// replaces a pick who is not one, whatever the ranks: a monarch of rank 3 takes the place of a
// general of rank 1. The leader must not be null; the pick may be.
bool ListLeaderOutranks(const CKVLeader* leader, const CKVLeader* pick) {
    if (pick == nullptr || leader->rank < pick->rank) return true;
    return leader->category == CKVLeader::kMonarch && pick->category != CKVLeader::kMonarch;
}

// Calls fn on every unit of the list from the head (removed nodes skipped).
template <typename Fn>
void EachUnit(const CKVUnitList& list, Fn&& fn) {
    // The next link is read after fn returns, so fn must not free the node it is called for.
    for (auto* node = list.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && !node->deleted) fn(node->item);
}

// Stops at the first match and gives false for an empty list. The tests below that ask about a
// whole list negate it, and so hold for an empty list unless they check for that first.
template <typename Pred>
bool AnyUnit(const CKVUnitList& list, Pred&& pred) {
    for (auto* node = list.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && !node->deleted && pred(node->item)) return true;
    return false;
}

// A unit of the other country is hostile to the country: the two differ and
// are at war (the reserved hostile countries always are).
bool IsHostileTo(const CKVUnit* unit, const CKVCountry* country) {
    return unit->owner != country && AreCountriesAtWar(unit->owner, country);
}

// Both sums are reset first, so the caller's old values do not matter. The take function decides
// which units count, and the best leader is chosen from those same units; the result is null when
// none of them has a leader.
CKVLeader* SumFireShock(const CKVUnitList& list, float& fire, float& shock, bool (*take)(const CKVUnit*, const CKVCountry*),
                        const CKVCountry* country) {
    fire = 0.0f;
    shock = 0.0f;
    CKVLeader* best = nullptr;
    EachUnit(list, [&](CKVUnit* unit) {
        if (!take(unit, country)) return;
        fire += unit->GetFire();
        shock += unit->GetShock();
        CKVLeader* leader = unit->GetLeader();
        if (leader != nullptr && ListLeaderOutranks(leader, best)) best = leader;
    });
    return best;
}

}  // namespace

void CKVUnitList::RequestMove(std::int32_t province, bool replace) const {
    // The event holds the province in 16 bits. Without this test 65536 would wrap to 0 and become
    // an order for another province.
    if (province < 0 || province > 0xFFFF) return;
    EachUnit(*this, [&](CKVUnit* unit) {
        // Units in retreat are passed over, so a mixed list still moves its other units.
        if (unit->retreating != 0) return;
        // Each unit gets its own event, which names it by identity. The list and its units are not
        // changed directly, which is why the method can be const.
        auto* order = new CKVUnitMoveAddDestEvent(unit->CKVDynamicObject::GetID(),
                                                  static_cast<std::uint16_t>(province), replace ? 1 : 0);
        // A client only sends its order; the authority runs it here.
        if (IsAuthority())
            order->SetFlags(false, true);
        else
            order->SetFlags(true, false);
        DeliverEventNow(order);
    });
}

bool CKVUnitList::HasMovingUnit() const {
    return AnyUnit(*this, [](const CKVUnit* unit) { return !unit->route.IsEmpty(); });
}

bool CKVUnitList::HasLandUnit() const {
    return AnyUnit(*this, [](const CKVUnit* unit) { return unit->IsLand(); });
}

// Units at location 0 are left out of the comparison: 12, 0, 12 gives 12, while 12 and 15 give 0.
// A result of 0 therefore means either that the units are apart or that none has a province.
std::int32_t CKVUnitList::GetCommonProvince() const {
    std::int32_t common = 0;
    bool differ = false;
    EachUnit(*this, [&](CKVUnit* unit) {
        if (unit->location == 0) return;
        if (common == 0)
            common = unit->location;
        else if (unit->location != common)
            differ = true;
    });
    return differ ? 0 : common;
}

// Stricter than GetCommonProvince: a unit at location 0 counts here and must match the first unit
// like the others. An empty list is not together.
bool CKVUnitList::IsTogether() const {
    if (IsEmpty()) return false;
    const CKVUnit* first = GetHead()->item;
    if (first == nullptr) return false;
    // Armies aboard have location 0 wherever their fleet is, so equal locations do not prove that
    // they are in one place. When the first unit is such an army, its carrier becomes the second
    // thing to compare.
    const CKVNavalUnit* fleet =
        first->IsLand() && first->location == 0 ? static_cast<const CKVLandUnit*>(first)->carrier : nullptr;
    return !AnyUnit(*this, [&](const CKVUnit* unit) {
        if (unit->location != first->location) return true;
        // IsLand is tested before the cast, since carrier belongs to land units. A fleet at
        // location 0 beside an army aboard thus counts as apart.
        return fleet != nullptr && (!unit->IsLand() || static_cast<const CKVLandUnit*>(unit)->carrier != fleet);
    });
}

bool CKVUnitList::AnyCanExplore() const {
    return AnyUnit(*this, [](const CKVUnit* unit) { return unit->CanExplore(); });
}

// One army in the list is enough for false, because the question is put to fleets about the armies
// they carry. An empty list gives true.
bool CKVUnitList::CanAllLandIn(std::int32_t province) const {
    return !AnyUnit(*this, [&](const CKVUnit* unit) {
        return !unit->IsNavalUnit() || !static_cast<const CKVNavalUnit*>(unit)->CanLandArmiesIn(province);
    });
}

bool CKVUnitList::IsHostileToAll(const CKVUnit* unit) const {
    // Without this test an empty list would count as hostile to the unit, as no member could say
    // otherwise.
    if (IsEmpty()) return false;
    return !AnyUnit(*this, [&](const CKVUnit* other) { return !AreHostile(unit, other); });
}

std::int32_t CKVUnitList::GetTotalSize() const {
    std::int32_t total = 0;
    EachUnit(*this, [&](CKVUnit* unit) { total += unit->GetSize(); });
    return total;
}

// Sums the units drawn on one sprite layer. Army sizes are shown in thousands, rounded down, so
// 12,500 gives 12. One fleet on the layer is enough to show the plain sum instead, since ships are
// counted singly.
std::int32_t CKVUnitList::GetLayerDisplaySize(std::int32_t layer) const {
    std::int64_t total = 0;
    bool fleet = false;
    EachUnit(*this, [&](CKVUnit* unit) {
        if (unit->spriteLayer != layer) return;
        total += unit->GetSize();
        fleet = fleet || unit->IsNavalUnit();
    });
    if (!fleet) total /= 1000;
    // The sum is kept in 64 bits and capped here, so a huge total shows as the largest 32-bit
    // number and does not wrap to a negative one.
    return static_cast<std::int32_t>(std::min<std::int64_t>(total, INT32_MAX));
}

float CKVUnitList::GetTotalSizeFloat() const {
    float total = 0.0f;
    EachUnit(*this, [&](CKVUnit* unit) { total += unit->GetSizeFloat(); });
    return total;
}

// Owners are compared by pointer, so a null country counts the units that have no owner.
std::int32_t CKVUnitList::GetSizeOfCountry(const CKVCountry* country) const {
    std::int32_t total = 0;
    EachUnit(*this, [&](CKVUnit* unit) { total += unit->owner == country ? unit->GetSize() : 0; });
    return total;
}

// Hostility is IsHostileTo's, the same test as in SumHostileStrength and CountHostileShips, so the
// three speak of the same units.
std::int32_t CKVUnitList::SumHostileSize(const CKVCountry* country) const {
    std::int32_t total = 0;
    EachUnit(*this, [&](CKVUnit* unit) { total += IsHostileTo(unit, country) ? unit->GetSize() : 0; });
    return total;
}

float CKVUnitList::GetTotalStrength() const {
    float total = 0.0f;
    EachUnit(*this, [&](CKVUnit* unit) { total += unit->GetStrength(); });
    return total;
}

// Morale is weighted by size: 1,000 men at 2.0 and 3,000 at 4.0 average (2,000 + 12,000) / 4,000 =
// 3.5. A list with no size gives 0 and avoids the division by zero.
float CKVUnitList::GetAverageMorale() const {
    float weighted = 0.0f;
    float size = 0.0f;
    EachUnit(*this, [&](CKVUnit* unit) {
        weighted += unit->morale * static_cast<float>(unit->GetSize());
        size += static_cast<float>(unit->GetSize());
    });
    return size > 0.0f ? weighted / size : 0.0f;
}

void CKVUnitList::SetMorale(float value) {
    EachUnit(*this, [&](CKVUnit* unit) {
        unit->morale = value;
        // The status bar is refreshed with the change, so it does not go on showing the old
        // morale.
        unit->UpdateStatusBar();
    });
}

// Keeps a running sum per owner and the leader among them in a single pass. On a tie the country
// that reached the sum first stays: with A 5, B 7, A 2 both end at 7 and B is returned.
CKVCountry* CKVUnitList::GetDominantCountry() const {
    std::vector<std::pair<CKVCountry*, std::int64_t>> sums;
    CKVCountry* best = nullptr;
    // Starting below zero lets a country whose units have size 0 still be chosen. An empty list
    // returns null.
    std::int64_t bestSum = -1;
    EachUnit(*this, [&](CKVUnit* unit) {
        std::int64_t* sum = nullptr;
        for (auto& entry : sums)
            if (entry.first == unit->owner) sum = &entry.second;
        // Adding an entry can move the whole vector, so the pointer is looked up afresh for each
        // unit and not kept between them.
        if (sum == nullptr) sum = &sums.emplace_back(unit->owner, 0).second;
        *sum += unit->GetSize();
        if (*sum > bestSum) {
            bestSum = *sum;
            best = unit->owner;
        }
    });
    return best;
}

CKVLeader* CKVUnitList::SumFireShockOfCountry(const CKVCountry* country, float& fire, float& shock) const {
    return SumFireShock(
        *this, fire, shock, [](const CKVUnit* unit, const CKVCountry* c) { return unit->owner == c; }, country);
}

// Works as SumFireShockOfCountry does, but the country given is the one whose enemies are summed,
// not the owner of the units.
CKVLeader* CKVUnitList::SumHostileStrength(const CKVCountry* country, float& fire, float& shock) const {
    return SumFireShock(*this, fire, shock, IsHostileTo, country);
}

std::int32_t CKVUnitList::CountRegimentsAboard() const {
    std::int32_t regiments = 0;
    EachUnit(*this, [&](CKVUnit* unit) {
        if (unit->IsNavalUnit()) regiments += static_cast<CKVNavalUnit*>(unit)->GetCarriedRegiments();
    });
    return regiments;
}

// Room is capacity less the regiments already aboard, summed over the country's fleets that stand
// still: 10 - 4 and 5 - 0 give 11. Fleets with a route are left out, and CanEmbarkArmies relies on
// that.
std::int32_t CKVUnitList::GetFreeTransportCapacity(const CKVCountry* country) const {
    std::int32_t room = 0;
    EachUnit(*this, [&](CKVUnit* unit) {
        if (!unit->IsNavalUnit() || unit->owner != country || !unit->route.IsEmpty()) return;
        const auto* fleet = static_cast<CKVNavalUnit*>(unit);
        room += fleet->GetTransportCapacity() - fleet->GetCarriedRegiments();
    });
    return room;
}

namespace {

// The sum starts from zero through Value{}. Callers name the type themselves, because it cannot be
// deduced from a lambda passed for a function pointer.
template <typename Value>
Value SumOver(const CKVUnitList& list, Value (*value)(const CKVUnit*)) {
    Value total{};
    EachUnit(list, [&](CKVUnit* unit) { total += value(unit); });
    return total;
}

const CKVLandUnit* ArmyOf(const CKVUnit* unit) {
    return unit->IsLand() ? static_cast<const CKVLandUnit*>(unit) : nullptr;
}

}  // namespace

// Takes armies and fleets together; the two Land variants below add 0 for a fleet.
float CKVUnitList::GetTotalFire() const {
    return SumOver<float>(*this, [](const CKVUnit* u) { return u->GetFire(); });
}
float CKVUnitList::GetTotalShock() const {
    return SumOver<float>(*this, [](const CKVUnit* u) { return u->GetShock(); });
}
float CKVUnitList::GetTotalLandFire() const {
    return SumOver<float>(*this, [](const CKVUnit* u) { return u->IsLand() ? u->GetFire() : 0.0f; });
}
float CKVUnitList::GetTotalLandShock() const {
    return SumOver<float>(*this, [](const CKVUnit* u) { return u->IsLand() ? u->GetShock() : 0.0f; });
}
// The weights go to the army's own formula. Fleets add nothing, whatever their guns.
float CKVUnitList::GetCombatValue(float fireWeight, float shockWeight) const {
    float total = 0.0f;
    EachUnit(*this, [&](CKVUnit* unit) {
        if (const CKVLandUnit* army = ArmyOf(unit)) total += army->GetCombatValue(fireWeight, shockWeight);
    });
    return total;
}
// The three Total methods add the shared slot of armies and fleets alike. With 5,000 infantry and
// 8 transports in the list this gives 5,008, while CountInfantry gives 5,000 and CountTransports
// 8.
std::int32_t CKVUnitList::TotalInfantry() const {
    return SumOver<std::int32_t>(*this, [](const CKVUnit* u) { return u->GetInfantryOrTransports(); });
}
std::int32_t CKVUnitList::TotalCavalry() const {
    return SumOver<std::int32_t>(*this, [](const CKVUnit* u) { return u->GetCavalryOrGalleys(); });
}
std::int32_t CKVUnitList::TotalArtillery() const {
    return SumOver<std::int32_t>(*this, [](const CKVUnit* u) { return u->GetArtilleryOrWarships(); });
}
// From here on the kind of unit is tested first, so that men and ships sharing a slot are not
// added together.
std::int32_t CKVUnitList::CountInfantry() const {
    return SumOver<std::int32_t>(*this, [](const CKVUnit* u) { return u->IsLand() ? u->GetInfantryOrTransports() : 0; });
}
std::int32_t CKVUnitList::CountCavalry() const {
    return SumOver<std::int32_t>(*this, [](const CKVUnit* u) { return u->IsLand() ? u->GetCavalryOrGalleys() : 0; });
}
std::int32_t CKVUnitList::CountArtillery() const {
    return SumOver<std::int32_t>(*this, [](const CKVUnit* u) { return u->IsLand() ? u->GetArtilleryOrWarships() : 0; });
}
std::int32_t CKVUnitList::CountWarships() const {
    return SumOver<std::int32_t>(*this,
                                 [](const CKVUnit* u) { return u->IsNavalUnit() ? u->GetArtilleryOrWarships() : 0; });
}
std::int32_t CKVUnitList::CountGalleys() const {
    return SumOver<std::int32_t>(*this, [](const CKVUnit* u) { return u->IsNavalUnit() ? u->GetCavalryOrGalleys() : 0; });
}
std::int32_t CKVUnitList::CountTransports() const {
    return SumOver<std::int32_t>(*this,
                                 [](const CKVUnit* u) { return u->IsNavalUnit() ? u->GetInfantryOrTransports() : 0; });
}
// Full capacity of the fleets, whoever owns them, moving or not and with nothing taken off for
// armies aboard. GetFreeTransportCapacity answers what can still be loaded.
std::int32_t CKVUnitList::GetTransportCapacity() const {
    return SumOver<std::int32_t>(*this, [](const CKVUnit* u) {
        return u->IsNavalUnit() ? static_cast<const CKVNavalUnit*>(u)->GetTransportCapacity() : 0;
    });
}

// Fills the array in the order of a fleet's own count slots: warships, galleys, transports. It is
// cleared first, so it holds zeros when there is no hostile fleet, and the leader returned comes
// from the fleets counted.
CKVLeader* CKVUnitList::CountHostileShips(std::int32_t counts[3], const CKVCountry* country) const {
    counts[0] = counts[1] = counts[2] = 0;
    CKVLeader* best = nullptr;
    EachUnit(*this, [&](CKVUnit* unit) {
        if (!unit->IsNavalUnit() || !IsHostileTo(unit, country)) return;
        counts[0] += unit->GetArtilleryOrWarships();
        counts[1] += unit->GetCavalryOrGalleys();
        counts[2] += unit->GetInfantryOrTransports();
        CKVLeader* leader = unit->GetLeader();
        if (leader != nullptr && ListLeaderOutranks(leader, best)) best = leader;
    });
    return best;
}

// Takes the highest siege value, not a sum. Starting at 0 makes that the answer for an empty list
// and the floor for the others.
std::int32_t CKVUnitList::GetBestSiege() const {
    std::int32_t best = 0;
    EachUnit(*this, [&](CKVUnit* unit) { best = std::max(best, unit->GetSiegeLeader()->GetSiege()); });
    return best;
}

namespace {
// A unit's active combat (its battle before its siege) is of the kind.
bool ActiveCombatIs(const CKVUnit* unit, std::int32_t kind) {
    // The battle hides the siege: a unit with both is judged by the kind of its battle, so it does
    // not count as sieging while it fights.
    const CKVCombat* active = unit->battle != nullptr ? unit->battle : unit->siege;
    return active != nullptr && active->kind == kind;
}
}  // namespace

bool CKVUnitList::AnySieging() const {
    return AnyUnit(*this, [](const CKVUnit* unit) { return ActiveCombatIs(unit, kCombatSiege); });
}

void CKVUnitList::ApplyProportionalLosses(float share) const {
    // Losses are posted by the authority alone, so that each machine does not post its own. An
    // infinite share would pass the test for a positive amount below and is stopped here.
    if (!IsAuthority() || !std::isfinite(share)) return;
    EachUnit(*this, [&](CKVUnit* unit) {
        // The share is applied to each unit's own size: 0.1 takes 200 from a unit of 2,000 and 50
        // from one of 500. A zero or negative amount posts nothing.
        const float amount = share * static_cast<float>(unit->GetSize());
        if (amount > 0.0f && unit->owner != nullptr) unit->PostLosses(amount, 0);
    });
}

void CKVUnitList::UpdateTrespassFlags() {
    EachUnit(*this, [](CKVUnit* unit) {
        if (!unit->IsLand() || unit->location == 0 || unit->owner == nullptr) return;
        const CProvince* province = ListProvinceAt(unit->location);
        if (province == nullptr) return;
        // The flag is worked out anew each time, so it also clears once the owner may enter.
        // Fleets, armies with no province and units with no owner keep their old value.
        unit->trespassing = MayEnterProvince(unit->owner, province) ? 0 : 1;
        // A unit in retreat keeps the flag picture it has; its trespassing value is still updated.
        if (unit->retreating == 0) unit->UpdateFlag();
    });
}

// ---- Selection --------------------------------------------------------------

CKVSelectedUnitList::~CKVSelectedUnitList() {
    // The units are used here, so they must outlive the selection or leave it before they are
    // destroyed.
    EachUnit(*this, [](CKVUnit* unit) { unit->Deselect(); });
}

void CKVSelectedUnitList::AddAndSelect(CKVUnit* unit) {
    if (unit == nullptr) return;
    AddTail(unit);
    unit->Select();
}

void CKVSelectedUnitList::DeselectAll() {
    // Units are deselected before the list is emptied, as afterwards there would be no way to
    // reach them.
    EachUnit(*this, [](CKVUnit* unit) { unit->Deselect(); });
    RemoveAll();
}

bool CKVSelectedUnitList::HasConquistador() const {
    return AnyUnit(*this, [](CKVUnit* unit) { return unit->GetLeader()->category == CKVLeader::kConquistador; });
}

bool CKVSelectedUnitList::HasExplorer() const {
    return AnyUnit(*this, [](CKVUnit* unit) { return unit->GetLeader()->category == CKVLeader::kExplorer; });
}

bool CKVSelectedUnitList::AnyInCombatOrSiege() const {
    return AnyUnit(*this, [](const CKVUnit* unit) { return unit->IsInCombat(); });
}

// Assault and siege are separate kinds of combat, so a unit counted here is not counted by
// AnySieging.
bool CKVSelectedUnitList::AnyAssaulting() const {
    return AnyUnit(*this, [](const CKVUnit* unit) { return ActiveCombatIs(unit, kCombatAssault); });
}

// IsTogether comes first and is false for an empty list, so an empty selection is not idle, though
// the other two tests would pass.
bool CKVSelectedUnitList::IsIdleTogether() const {
    return IsTogether() && !AnyInCombatOrSiege() && !HasMovingUnit();
}

// ---- Armies and fleets together -----------------------------------------------

bool CanEmbarkArmies(const CKVUnitList& armies, const CKVUnitList& fleets) {
    // Per country: regiments to carry less the room of its idle fleets.
    std::vector<std::pair<const CKVCountry*, std::int32_t>> need;
    // Finds the country's entry or adds one at 0. The reference holds until the next entry is
    // added, so it is used at once and not stored.
    const auto entry = [&need](const CKVCountry* country) -> std::int32_t& {
        for (auto& e : need)
            if (e.first == country) return e.second;
        return need.emplace_back(country, 0).second;
    };
    EachUnit(armies, [&](CKVUnit* unit) {
        if (unit->IsLand()) entry(unit->owner) += static_cast<CKVLandUnit*>(unit)->GetRegimentCount();
    });
    const std::size_t countries = need.size();
    // Each country must carry its own armies: 6 regiments with room for 10 leaves -4, but that
    // spare room does not help another country with 3 regiments and no ships, whose 3 makes the
    // answer false. Countries with fleets but no armies have no entry and do not matter. With no
    // armies at all the answer is true.
    for (std::size_t i = 0; i < countries; ++i) need[i].second -= fleets.GetFreeTransportCapacity(need[i].first);
    for (const auto& e : need)
        if (e.second > 0) return false;
    return true;
}

// Looks outward from the target: armies in the neighbouring provinces are counted if their next
// step is this one. An army that will pass through later on its route is not counted yet.
std::int32_t CountRegimentsHeadingInto(const CKVCountry* country, std::int32_t id) {
    const CProvince* province = ListProvinceAt(id);
    if (province == nullptr) return 0;
    std::int32_t regiments = 0;
    for (std::int32_t i = 0; i < province->GetNeighbourCount(); ++i) {
        const CProvince* neighbour = ListProvinceAt(province->GetNeighbour(i));
        // Neighbours with naval terrain are skipped, so armies coming from the sea are not part of
        // the count.
        if (neighbour == nullptr || neighbour->HasNavalTerrain() || neighbour->units == nullptr) continue;
        EachUnit(*neighbour->units, [&](CKVUnit* unit) {
            if (unit->IsLand() && unit->owner == country && unit->GetNextProvince() == id)
                regiments += static_cast<CKVLandUnit*>(unit)->GetRegimentCount();
        });
    }
    return regiments;
}
