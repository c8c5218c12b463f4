/*
 * Groups provinces into areas and keeps, on both sides of each border, a count of the adjacency
 * records between two areas. BuildOwnerAreas flood-fills the areas and then counts their borders;
 * ReassignOwnerArea later moves one province at a time, taking its borders off the old area,
 * splitting or deleting that area, merging the new owner's areas around the province and counting
 * its borders again. A province's area pointer and the area's province list have to change
 * together. Each area registers itself in LiveAreas, which DestroyOwnerAreas empties.
 */
#include "world/owner_area.h"

#include <algorithm>
#include <vector>

#include "ai/subscriptions.h"
#include "core/event_routes.h"
#include "country/country.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/terrain.h"

namespace {

// Every area alive, so that a deleted area leaves no pointer behind even
// where the local re-evaluation of a split left the counts uneven.
std::vector<CKVOwnerArea*>& LiveAreas() {
    static std::vector<CKVOwnerArea*> areas;
    return areas;
}
// True just while DestroyOwnerAreas deletes everything; destructors then skip their clean-up of
// provinces and neighbours.
bool g_destroyingAll = false;

// The neighbour provinces of a province that exist.
template <typename Fn>
void ForEachNeighbour(CProvince* province, Fn&& fn) {
    // The smaller of the two counts bounds the walk: with 5 and 3, indices 0 to 2 are visited. A
    // neighbour named by several records is visited once for each, so border counts count records,
    // not distinct provinces.
    const std::int32_t count = std::min(province->GetNeighbourCount(), province->GetAdjacencyTotal());
    for (std::int32_t i = 0; i < count; ++i)
        if (CProvince* neighbour = GetProvince(province->GetNeighbour(i))) fn(neighbour);
}

bool IsColonial(const CProvince* province) {
    return !province->HasCity() || province->GetCity()->IsColony();
}

// Null both for a province without an area and for one in a sea or lake area.
CKVLandArea* LandAreaOf(const CProvince* province) {
    CKVOwnerArea* area = province->GetLandArea();
    return area != nullptr ? area->AsLandArea() : nullptr;
}

// Adds a land area to a country's list, remembering whose list holds it.
void ListLandArea(CKVCountry* country, CKVLandArea* area) {
    if (country == nullptr || area == nullptr) return;
    country->AddLandArea(area);
    area->SetListingCountry(country);
}

// Removes an area that a change of ownership emptied or merged away.
void DeleteLandArea(CKVLandArea* area, CKVCountry* owner) {
    // The notice goes out while the area object still exists; Detach then makes sure no province
    // names it when it is deleted.
    if (owner != nullptr) owner->RemoveLandArea(area);
    NotifyLandAreaChanged(area);
    area->Detach();
    delete area;
}

}  // namespace

CKVNeighborAreaList::Node* CKVNeighborAreaList::FindPosition(const CKVOwnerArea* area) const {
    for (Node* node = head_; node != nullptr; node = node->next)
        if (node->item->area == area) return node;
    return nullptr;
}

CKVOwnerArea::CKVOwnerArea(Kind kind) : kind_(kind) { LiveAreas().push_back(this); }

CKVOwnerArea::~CKVOwnerArea() {
    std::vector<CKVOwnerArea*>& live = LiveAreas();
    // The area leaves the registry first, so the loop over live further down visits other areas
    // alone.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (g_destroyingAll) return;
    // Every province that names the area is one of its own (an area is only
    // ever recorded in a province together with the province joining it).
    for (auto* node = provinces_.GetHead(); node != nullptr; node = node->next)
        if (node->item->GetLandArea() == this) node->item->SetLandArea(nullptr);
    for (CKVOwnerArea* other : live) other->RemoveNeighbourEntry(this);
    if (CKVLandArea* land = AsLandArea()) {
        CKVCountry* country = land->GetListingCountry();
        if (country != nullptr && country->GetLandAreas().Contains(land)) country->RemoveLandArea(land);
    }
    if (CKVSeaArea* sea = AsSeaArea()) GetSeaAreas().Remove(sea);
    if (CKVLakeArea* lake = AsLakeArea()) GetLakeAreas().Remove(lake);
}

// Refusing null and duplicates matters to the land override, which counts a colonial province only
// when this returns true.
bool CKVOwnerArea::AddProvince(CProvince* province) {
    if (province == nullptr || provinces_.Contains(province)) return false;
    provinces_.AddTail(province);
    return true;
}

bool CKVOwnerArea::RemoveProvince(CProvince* province) { return provinces_.Remove(province); }

CKVCountry* CKVOwnerArea::GetOwner() const {
    return provinces_.IsEmpty() ? nullptr : provinces_.GetHeadItem()->GetOwner();
}

CProvince* CKVOwnerArea::GetFirstProvince() const {
    return provinces_.IsEmpty() ? nullptr : provinces_.GetHeadItem();
}

std::int32_t CKVOwnerArea::GetNeighbourCount(const CKVOwnerArea* other) const {
    auto* node = neighbours_.FindPosition(other);
    return node != nullptr ? node->item->count : 0;
}

bool CKVOwnerArea::IsCapitalArea() const {
    CKVCountry* owner = GetOwner();
    if (owner == nullptr) return false;
    CProvince* capital = owner->GetCapitalProvince();
    return capital != nullptr && capital->GetLandArea() == this;
}

// Changes this area's side alone; callers make the mirrored call on the other area. From a count
// of 2, a delta of -1 leaves 1; from 1 it reaches 0 and the entry goes. A negative delta without
// an entry does nothing, so no entry starts below 1.
void CKVOwnerArea::ChangeNeighbourCount(CKVOwnerArea* other, std::int32_t delta) {
    if (other == this || other == nullptr) return;
    if (auto* node = neighbours_.FindPosition(other)) {
        node->item->count += delta;
        if (node->item->count <= 0) {
            delete node->item;
            neighbours_.RemoveNode(node);
            // Sent after the entry is gone, so whoever reacts to it finds the list already up to
            // date.
            NotifyNeighbourAreaLost(this, other);
        }
        return;
    }
    if (delta < 1) return;
    neighbours_.AddTail(new CKVNeighborArea{other, delta});
    NotifyNeighbourAreaAdded(this, other);
}

void CKVOwnerArea::RemoveNeighbourEntry(const CKVOwnerArea* other) {
    if (auto* node = neighbours_.FindPosition(other)) {
        delete node->item;
        neighbours_.RemoveNode(node);
    }
}

void CKVOwnerArea::Grow(CProvince* start) {
    // Breadth first over an explicit queue: an area can span hundreds of
    // provinces, too deep for recursion.
    std::vector<CProvince*> pending{start};
    AddProvince(start);
    // The start is marked before the walk so that its neighbours do not queue it again.
    start->SetLandArea(this);
    for (std::size_t next = 0; next < pending.size(); ++next) {
        // The pointer is copied out, and the loop runs by index, because push_back below may move
        // the vector's storage.
        CProvince* province = pending[next];
        ForEachNeighbour(province, [&](CProvince* neighbour) {
            // A province that already has an area is passed over. As a joining province gets its
            // area before it is queued, each is queued once and the fill ends.
            if (neighbour->GetOwner() != province->GetOwner() || neighbour->GetLandArea() != nullptr)
                return;
            const bool joins =
                (kind_ == kSea && neighbour->IsSea() && neighbour->GetRegion() == province->GetRegion()) ||
                (kind_ == kLake && neighbour->IsLake()) || (kind_ == kLand && neighbour->IsLand());
            if (!joins) return;
            AddProvince(neighbour);
            neighbour->SetLandArea(this);
            pending.push_back(neighbour);
        });
    }
}

// Counts from zero, and for this area's list only. Neighbours without an area are not counted, so
// every area must be grown before this runs. Example: one province with two records into a sea
// area and another with one give that sea a count of 3.
void CKVOwnerArea::RebuildNeighbourList() {
    neighbours_.DeleteAll();
    for (auto* node = provinces_.GetHead(); node != nullptr; node = node->next)
        ForEachNeighbour(node->item, [&](CProvince* neighbour) {
            CKVOwnerArea* other = neighbour->GetLandArea();
            if (other != nullptr && other != this) ChangeNeighbourCount(other, 1);
        });
}

// Spreads through neighbours whose flag is set, clearing each flag before queueing the area, so
// cycles end. A flagged area that can be reached only through unflagged ones keeps its flag.
void CKVOwnerArea::ClearVisitedRecursive() {
    std::vector<CKVOwnerArea*> pending{this};
    visited_ = 0;
    while (!pending.empty()) {
        CKVOwnerArea* area = pending.back();
        pending.pop_back();
        for (auto* node = area->neighbours_.GetHead(); node != nullptr; node = node->next) {
            CKVOwnerArea* other = node->item->area;
            if (other->IsVisited()) {
                other->SetVisited(false);
                pending.push_back(other);
            }
        }
    }
}

// The colonial state is read at the moment of joining. If the city changes later, the count has to
// be corrected separately, as ReassignOwnerArea does through LowerColonialCount.
bool CKVLandArea::AddProvince(CProvince* province) {
    if (!CKVOwnerArea::AddProvince(province)) return false;
    if (IsColonial(province)) ++colonial_;
    return true;
}

bool CKVLandArea::RemoveProvince(CProvince* province) {
    if (!CKVOwnerArea::RemoveProvince(province)) return false;
    // A province being emptied has had its count taken off already.
    if (province->being_emptied == 0 && IsColonial(province)) --colonial_;
    return true;
}

CProvince* CKVLandArea::GetBestShipyardProvince() const {
    // This is also true for an empty area, where both counts are 0.
    if (IsAllColonial()) return nullptr;
    CProvince* best = nullptr;
    std::int32_t bestLimit = 0;
    for (auto* node = provinces_.GetHead(); node != nullptr; node = node->next) {
        CProvince* province = node->item;
        if (!province->HasPort() || province->GetController() != province->GetOwner()) continue;
        const std::int32_t limit = province->GetShipbuildLimit();
        // The strict comparison keeps the earlier port on a tie: limits 40, 60, 60 give the second
        // port, and a limit of 0 never qualifies.
        if (limit > bestLimit) {
            best = province;
            bestLimit = limit;
        }
    }
    return best;
}

CKVOwnerArea* CKVLandArea::FindNeighbourLandArea(CProvince* province, CKVCountry* owner) {
    CKVOwnerArea* found = nullptr;
    ForEachNeighbour(province, [&](CProvince* neighbour) {
        if (found == nullptr && neighbour->GetOwner() == owner && neighbour->GetLandArea() != nullptr)
            found = neighbour->GetLandArea();
    });
    return found;
}

// With this area as target, a province still listed here merely gets its area pointer back, and
// the border counts stay as they are. With another target, the province changes lists and its
// borders are added on both sides. The counts of the area it leaves are not lowered here; Split
// does that for an area it has just made.
void CKVLandArea::MoveProvinceToArea(CKVOwnerArea* target, CProvince* province) {
    if (target == this) {
        AddProvince(province);
    } else {
        RemoveProvince(province);
        target->AddProvince(province);
    }
    province->SetLandArea(target);
    ForEachNeighbour(province, [&](CProvince* neighbour) {
        CKVOwnerArea* area = neighbour->GetLandArea();
        if (area == nullptr || target == this || area == target) return;
        target->ChangeNeighbourCount(area, 1);
        area->ChangeNeighbourCount(target, 1);
    });
}

void CKVLandArea::Split(CProvince* left, CKVCountry* owner) {
    // The neighbours owned by the old owner, each once however many
    // adjacency records lead to it.
    std::vector<CProvince*> cleared;
    // The pointers are cleared before anything is placed, so FindNeighbourLandArea sees only
    // neighbours whose area is settled; one still waiting reads as having none.
    ForEachNeighbour(left, [&](CProvince* neighbour) {
        if (neighbour->GetOwner() != owner) return;
        neighbour->SetLandArea(nullptr);
        if (std::find(cleared.begin(), cleared.end(), neighbour) == cleared.end())
            cleared.push_back(neighbour);
    });
    const auto k = static_cast<std::int32_t>(cleared.size());
    for (CProvince* neighbour : cleared) {
        if (neighbour->GetLandArea() != nullptr) continue;
        CKVOwnerArea* found = FindNeighbourLandArea(neighbour, owner);
        if (found == this || (found == nullptr && GetProvinceCount() == k))
            MoveProvinceToArea(this, neighbour);
    }
    for (CProvince* neighbour : cleared) {
        if (neighbour->GetLandArea() != nullptr) continue;
        CKVOwnerArea* found = FindNeighbourLandArea(neighbour, owner);
        const bool made = found == nullptr;
        if (made) found = new CKVLandArea;
        MoveProvinceToArea(found, neighbour);
        if (!made) continue;
        // A new area's borders were this area's until now, so the same counts come off on both
        // sides. If the new area has 2 borders with a sea and this one had 5, this one keeps 3.
        // The list being walked is the new area's own, which these calls do not change.
        for (auto* node = found->GetNeighbourList().GetHead(); node != nullptr; node = node->next) {
            CKVOwnerArea* other = node->item->area;
            const std::int32_t count = node->item->count;
            ChangeNeighbourCount(other, -count);
            other->ChangeNeighbourCount(this, -count);
        }
        ListLandArea(owner, found->AsLandArea());
    }
}

// The other area ends up empty but is not deleted. Its entry for this area is skipped because that
// border becomes interior, and this area's entry for it stays until the caller removes it.
void CKVLandArea::Absorb(CKVLandArea* other) {
    for (auto* node = other->provinces_.GetHead(); node != nullptr; node = node->next) {
        AddProvince(node->item);
        node->item->SetLandArea(this);
    }
    // Emptied after the loop, since removing provinces one at a time would disturb the walk over
    // them. AddProvince has already counted the colonial ones here, hence the reset to 0.
    other->provinces_.RemoveAll();
    other->colonial_ = 0;
    for (auto* node = other->neighbours_.GetHead(); node != nullptr; node = node->next) {
        CKVOwnerArea* area = node->item->area;
        if (area == this) continue;
        ChangeNeighbourCount(area, node->item->count);
        // The neighbour's own count is read rather than assumed equal to ours, then moved from the
        // absorbed area to this one: 4 with this area and 3 with the other become 7 and no entry.
        const std::int32_t theirs = area->GetNeighbourCount(other);
        if (theirs > 0) {
            area->ChangeNeighbourCount(this, theirs);
            area->ChangeNeighbourCount(other, -theirs);
        }
    }
    other->neighbours_.DeleteAll();
}

void CKVLandArea::Detach() {
    // A province that already names another area is left alone.
    for (auto* node = provinces_.GetHead(); node != nullptr; node = node->next)
        if (node->item->GetLandArea() == this) node->item->SetLandArea(nullptr);
    provinces_.RemoveAll();
    colonial_ = 0;
}

CList<CKVSeaArea*>& GetSeaAreas() {
    static CList<CKVSeaArea*> areas;
    return areas;
}

CList<CKVLakeArea*>& GetLakeAreas() {
    static CList<CKVLakeArea*> areas;
    return areas;
}

// Expects provinces without areas on entry, because one that already has an area is skipped. Land
// comes first, country by country, then sea and lake.
void BuildOwnerAreas() {
    for (std::int32_t index = 1; index < kCountryTableSize; ++index) {
        CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr) continue;
        for (auto* node = country->GetOwnedProvinces().GetHead(); node != nullptr; node = node->next) {
            CProvince* province = GetProvince(node->item);
            // Provinces joined by an earlier Grow for this country already have their area, so
            // each connected group makes one area.
            if (province == nullptr || province->GetLandArea() != nullptr) continue;
            auto* area = new CKVLandArea;
            area->Grow(province);
            ListLandArea(country, area);
        }
    }
    GetSeaAreas().RemoveAll();
    GetLakeAreas().RemoveAll();
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        CProvince* province = GetProvince(id);
        if (province == nullptr || province->GetLandArea() != nullptr || province->IsRiver() ||
            GetTerrainRecord(province->GetTerrain()).type == TerrainRecord::kReserved)
            continue;
        // Land that still has no area at this point takes neither branch and stays without one.
        if (province->IsSea()) {
            auto* area = new CKVSeaArea;
            GetSeaAreas().AddTail(area);
            area->Grow(province);
        } else if (province->IsLake()) {
            auto* area = new CKVLakeArea;
            GetLakeAreas().AddTail(area);
            area->Grow(province);
        }
    }
    // Borders are counted only now that all areas exist; counting earlier would miss neighbours
    // whose area was not yet made.
    for (auto* node = GetSeaAreas().GetHead(); node != nullptr; node = node->next)
        node->item->RebuildNeighbourList();
    for (auto* node = GetLakeAreas().GetHead(); node != nullptr; node = node->next)
        node->item->RebuildNeighbourList();
    for (std::int32_t index = 1; index < kCountryTableSize; ++index) {
        CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr) continue;
        for (auto* node = country->GetLandAreas().GetHead(); node != nullptr; node = node->next)
            node->item->RebuildNeighbourList();
    }
}

// Runs after the province's owner has been changed, so its neighbours are compared with the owners
// passed in. It first leaves the old area, then joins or makes the new one.
void ReassignOwnerArea(CProvince* province, CKVCountry* newOwner, CKVCountry* oldOwner,
                       bool cityFlag) {
    if (province == nullptr) return;
    CKVLandArea* left = oldOwner != nullptr ? LandAreaOf(province) : nullptr;

    if (newOwner == oldOwner && left != nullptr) {
        // The owner is the same, so only the colonial count can change. The province was counted
        // as colonial and its city no longer is; the caller must report that change once, or the
        // count drops twice.
        if (cityFlag && province->HasCity() && !province->GetCity()->IsColony())
            left->LowerColonialCount();
        return;
    }

    if (left != nullptr) {
        // Done before the province leaves, taking one off each side for each adjacency record, the
        // reverse of the counting at the end.
        ForEachNeighbour(province, [&](CProvince* neighbour) {
            CKVOwnerArea* other = neighbour->GetLandArea();
            if (other == nullptr || other == left) return;
            left->ChangeNeighbourCount(other, -1);
            other->ChangeNeighbourCount(left, -1);
        });
        left->RemoveProvince(province);
        province->SetLandArea(nullptr);
        // One remaining province cannot fall apart, so Split runs from two upward.
        if (left->IsEmpty())
            DeleteLandArea(left, oldOwner);
        else if (left->GetProvinceCount() > 1)
            left->Split(province, oldOwner);
    }

    CKVLandArea* joined = nullptr;
    if (newOwner != nullptr) {
        ForEachNeighbour(province, [&](CProvince* neighbour) {
            if (neighbour->GetOwner() != newOwner) return;
            CKVLandArea* area = LandAreaOf(neighbour);
            if (area == nullptr) return;
            if (joined == nullptr) {
                joined = area;
                return;
            }
            if (area == joined) return;
            // The larger area survives and a tie keeps the one found first: 12 provinces absorb 5,
            // and only those 5 get a new area pointer.
            CKVLandArea* survivor = area->GetProvinceCount() > joined->GetProvinceCount() ? area : joined;
            CKVLandArea* absorbed = survivor == area ? joined : area;
            survivor->Absorb(absorbed);
            // No list may keep a pointer to the absorbed area once it is deleted. The survivor's
            // own entry is removed after the loop, because removing it inside would free the node
            // being walked.
            for (auto* node = survivor->GetNeighbourList().GetHead(); node != nullptr; node = node->next)
                node->item->area->RemoveNeighbourEntry(absorbed);
            survivor->RemoveNeighbourEntry(absorbed);
            DeleteLandArea(absorbed, newOwner);
            joined = survivor;
        });
        if (joined == nullptr) joined = new CKVLandArea;
        joined->AddProvince(province);
    }
    // Without a new owner this is null and clears the province's area.
    province->SetLandArea(joined);
    if (joined != nullptr) {
        // Counted after the merges, so the borders go to the surviving area and not to one merged
        // away.
        ForEachNeighbour(province, [&](CProvince* neighbour) {
            CKVOwnerArea* other = neighbour->GetLandArea();
            if (other == nullptr || other == joined) return;
            joined->ChangeNeighbourCount(other, 1);
            other->ChangeNeighbourCount(joined, 1);
        });
        // An existing area held at least one province before this one joined, so a count of 1
        // means the area was made above and is not yet in the country's list.
        if (joined->GetProvinceCount() == 1) ListLandArea(newOwner, joined);
    }
}

// Deletes from the back of the registry; each destructor takes its area out, which ends the loop.
// The pointers left in the country, province, sea and lake records are cleared afterwards and must
// not be followed before then.
void DestroyOwnerAreas() {
    // Every area goes, so no area needs to be taken out of another's list.
    g_destroyingAll = true;
    while (!LiveAreas().empty()) delete LiveAreas().back();
    g_destroyingAll = false;
    for (std::int32_t index = 1; index < kCountryTableSize; ++index)
        if (CKVCountry* country = GetCountryByIndex(index)) country->GetLandAreas().RemoveAll();
    // Only the provinces that name an area are written: the others' memory
    // stays untouched (a fuzz target watches which pages a run wrote).
    for (std::int32_t id = 0; id < kProvinceRecordCount; ++id)
        if (CProvince* province = GetProvince(id); province != nullptr && province->GetLandArea() != nullptr)
            province->SetLandArea(nullptr);
    GetSeaAreas().RemoveAll();
    GetLakeAreas().RemoveAll();
}
