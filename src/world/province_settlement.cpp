// The province's side of its settlement: its city, trading post and port,
// and what the rules ask of them.
#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_economy.h"
#include "military/unit.h"
#include "shell/unit_sprite.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/construction.h"
#include "world/owner_area.h"
#include "world/port.h"
#include "world/province_definitions.h"
#include "world/trading_post.h"

// ---- The settlement and its port ----

void CProvince::SetCity(CKVCity* city) {
    // Only a real city displaces a trading post; passing null just unlinks the city and leaves any
    // post in place. The previous city is not deleted here, so the caller keeps that duty, as
    // RemoveOwner does.
    if (city != nullptr && tradingPost_ != nullptr) {
        CKVTradingPost* post = tradingPost_;
        CKVCountry* owner = post->GetOwner();
        // The owner's list holds a pointer to the post, so the post has to leave that list before
        // it is deleted below, or the list would keep a dangling pointer.
        if (owner != nullptr) owner->tradingposts.Remove(post);
        // The define is cut to a whole number before it is multiplied. With a define of 100.7, a
        // level 3 post adds 3 * 100 = 300 people to the new city. The level must be read before
        // the post is deleted.
        const auto perLevel = static_cast<std::int32_t>(GetDefine(DEF_PROV_TP_POP));
        city->SetPopulation(city->GetPopulation() + static_cast<float>(perLevel) * post->GetLevel());
        delete post;  // leaves the province: tradingPost_ becomes null
        tradingPost_ = nullptr;
        mapFacts.hasTradingPost = false;
    }
    city_ = city;
}

// Keeps the map's flag in step with the pointer, so posts should be set through here and not by
// writing tradingPost_ alone. A post that was linked before is not deleted.
void CProvince::SetTradingPost(CKVTradingPost* post) {
    tradingPost_ = post;
    mapFacts.hasTradingPost = post != nullptr;
}

// The city takes precedence over the post. The result is null when the province has neither, so
// callers must test it, as SetOwner does.
CKVSettlement* CProvince::GetSettlement() const {
    if (city_ != nullptr) return city_;
    return tradingPost_;
}

// The port takes its sea zone from seaAdjacency_, so that field must be set before the port is
// linked. With a null port only the link and the port_ flag change.
void CProvince::SetPortLink(CKVPort* port) {
    portLink_ = port;
    port_ = port != nullptr;
    if (port != nullptr) {
        port->sea_zone = seaAdjacency_;
        portSeaZone_ = seaAdjacency_;
    }
}

// ---- Queries ----

bool CProvince::HasShipyard() const { return city_ != nullptr && city_->HasBuilding(CKVCity::kShipyard); }
bool CProvince::HasBarrack() const { return city_ != nullptr && city_->HasBuilding(CKVCity::kBarrack); }
bool CProvince::HasBailiff() const { return city_ != nullptr && city_->HasBuilding(CKVCity::kBailiff); }
bool CProvince::HasCityRights() const { return city_ != nullptr && city_->HasBuilding(CKVCity::kCityRights); }
bool CProvince::HasCourthouse() const { return city_ != nullptr && city_->HasBuilding(CKVCity::kCourthouse); }

// Fortresses belong to cities: a province with only a trading post, or with nothing, has level 0.
std::int32_t CProvince::GetFortressLevel() const { return city_ != nullptr ? city_->GetFortressLevel() : 0; }

CKVUnit* CProvince::GetFirstUnit() const {
    return units != nullptr && !units->IsEmpty() ? units->GetHeadItem() : nullptr;
}

bool CProvince::IsBesieged() const { return city_ != nullptr && city_->IsBesieged(); }

CKVCountry* CProvince::GetBesieger() const { return city_ != nullptr ? city_->GetBesieger() : nullptr; }

// The leading :: is needed. Inside the class the bare name would find this member, which takes no
// argument, and the call would not compile.
bool CProvince::IsSpecialListed() const { return ::IsSpecialListed(GetId()); }

namespace {

// Index 0 is what IndexOf gives for no country. It is ruled out first so that an ownerless unit
// cannot match a reserved index that is itself 0.
bool IsReservedHostile(std::int32_t index) {
    return index != 0 && (index == GetRebelsCountryIndex() || index == GetNativesCountryIndex() ||
                          index == GetPiratesCountryIndex());
}

std::int32_t IndexOf(const CKVCountry* country) { return country != nullptr ? country->GetIndex() : 0; }

// The country (by index) is at war with the other; false without a
// country object.
bool AtWar(std::int32_t country, std::int32_t other) {
    // The war is looked up in the first country's own record, so the order of the arguments
    // decides whose record is asked.
    const CKVCountry* record = GetCountryByIndex(country);
    return record != nullptr && record->IsAtWarWith(other);
}

// The other is the country itself, its co-belligerent or its vassal.
bool OwnSide(std::int32_t country, std::int32_t other) {
    // Equal indices are settled before the lookup, so a country is on its own side even when it
    // has no country object.
    if (country == other) return true;
    const CKVCountry* record = GetCountryByIndex(country);
    return record != nullptr && record->IsWarAllyOrVassal(other);
}

// The country fights beside the other in a war.
bool CoBelligerent(std::int32_t country, std::int32_t other) {
    // The range test must come before the array access, as the index is used directly to pick a
    // relation record.
    const CKVCountry* record = GetCountryByIndex(country);
    if (record == nullptr || record->diplomacy == nullptr || other < 0 || other >= kRelationRecordCount) return false;
    return record->diplomacy->relationrecords[other].cobelligerent != 0;
}

// The next node is read after fn returns, so fn must not remove the current unit from the list.
template <typename Fn>
void ForEachUnit(CKVUnitList* list, Fn&& fn) {
    if (list == nullptr) return;
    for (auto* node = list->GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr) fn(*node->item);
}

// A unit of a country other than the given one whose owner passes the test
// (the walk stops at the first).
template <typename Test>
bool AnyUnitOfOthers(CKVUnitList* list, std::int32_t country, Test&& test) {
    if (list == nullptr) return false;
    for (auto* node = list->GetHead(); node != nullptr; node = node->next) {
        if (node->item == nullptr) continue;
        const std::int32_t other = IndexOf(node->item->owner);
        if (other != country && test(other)) return true;
    }
    return false;
}

}  // namespace

// When the asking country is itself one of the reserved hostile ones, a unit of any other country
// counts as hostile, with no war needed.
bool CProvince::HasHostileUnits(std::int32_t country) const {
    return AnyUnitOfOthers(units, country, [country](std::int32_t other) {
        return IsReservedHostile(other) || IsReservedHostile(country) || AtWar(country, other);
    });
}

// Differs from HasHostileUnits only in the direction of the war test: here the unit's owner is
// asked whether it is at war with the country.
bool CProvince::HasEnemyUnits(std::int32_t country) const {
    return AnyUnitOfOthers(units, country, [country](std::int32_t other) {
        return IsReservedHostile(other) || IsReservedHostile(country) || AtWar(other, country);
    });
}

bool CProvince::HasHostileFortress(std::int32_t country) const {
    return GetFortressLevel() > 0 && controller_ != nullptr && controller_->IsAtWarWith(country);
}

// Adds to the three sums without clearing them, so the caller must set them to zero or mean to
// accumulate. The hostile test comes before the own-side test, and each unit goes into exactly one
// sum.
void CProvince::SumUnitSizesByStance(std::int32_t country, std::int32_t& hostile, std::int32_t& neutral,
                                     std::int32_t& own) const {
    ForEachUnit(units, [&](const CKVUnit& unit) {
        const std::int32_t other = IndexOf(unit.owner);
        const std::int32_t size = unit.GetSize();
        if (other != country && (IsReservedHostile(other) || AtWar(country, other)))
            hostile += size;
        else if (OwnSide(country, other))
            own += size;
        else
            neutral += size;
    });
}

bool CProvince::HasAlliedPortNearby(std::int32_t country) const {
    if (!IsShore()) return false;
    for (const AdjacencyRecord& record : adjacency_) {
        const CProvince* other = GetProvince(record.neighbour);
        if (other == nullptr || !other->HasPort() || other->controller_ == nullptr) continue;
        if (other->controller_->IsWarAllyOrVassal(country)) return true;
    }
    return false;
}

// An owner is needed only for the last test, and ownerless land has already been accepted by then,
// which keeps the dereference of owner_ valid. That last test looks at the owner and not at the
// controller.
bool CProvince::IsAccessibleTo(std::int32_t country) const {
    if (!IsLand() || !IsKnownTo(country) || HasHostileUnits(country)) return false;
    if (owner_ == nullptr || IndexOf(controller_) == country) return true;
    return CoBelligerent(country, owner_->GetIndex());
}

void CProvince::UpdateThreatValue() {
    if (!IsLand() || owner_ == nullptr) {
        threatValue_ = 0;
        return;
    }
    // Worked example: 7 adjacencies give 7 / 2 = 3, an owner area of one province adds 4,
    // neighbours of that area add 6 more, and one differently controlled neighbour with a level 2
    // fortress adds 2 * 2 + 1 = 5, for a threat of 18.
    std::int32_t threat = GetAdjacencyTotal() / 2;
    if (ownerArea_ != nullptr && ownerArea_->GetProvinceCount() < 2) {
        threat += 4;
        if (!ownerArea_->GetNeighbourList().IsEmpty()) threat += 6;
    }
    for (const AdjacencyRecord& record : adjacency_) {
        const CProvince* other = GetProvince(record.neighbour);
        // Controllers are compared as pointers, so a neighbour without a controller also differs
        // from a held province and adds at least 1.
        if (other != nullptr && other->controller_ != controller_) threat += 2 * other->GetFortressLevel() + 1;
    }
    threatValue_ = threat;
}

// Empties what the province holds but leaves the links to the city, the trading post and the port
// as they are.
void CProvince::ClearContents() {
    if (constructions != nullptr) constructions->DeleteAll();
    if (units != nullptr) units->RemoveAll();
    if (portLink_ != nullptr) portLink_->docked.RemoveAll();
    // The map's pictures go with the game; the next game makes its own.
    mapPictures_.reset();
}
