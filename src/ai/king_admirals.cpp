// The king's admirals: one for every sea area beside the country's land,
// made and cancelled as the land areas gain and lose those seas, and the
// king's idle fleets handed to the nearest admiral.
#include <cstdint>
#include <vector>

#include "ai/admirals.h"
#include "ai/king.h"
#include "ai/unit_orders.h"
#include "country/country.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/owner_area.h"

namespace {

CProvince* ProvinceAt(std::int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId && HasProvinceArray() ? GetProvince(id) : nullptr;
}

std::vector<CAIAdmiral*> AdmiralsOf(CList<CAIAgent*>& list) {
    std::vector<CAIAdmiral*> out;
    list.ForEach([&](CAIAgent* agent) {
        if (auto* admiral = dynamic_cast<CAIAdmiral*>(agent)) out.push_back(admiral);
    });
    return out;
}

// A land area of the country other than `except` borders the sea area.
bool CountryStillBorders(CKVCountry& country, const CKVOwnerArea* sea, const CKVOwnerArea* except) {
    bool found = false;
    country.GetLandAreas().ForEach([&](CKVLandArea* area) {
        if (!found && area != nullptr && area != except && !area->IsEmpty() && area->GetNeighbourCount(sea) > 0)
            found = true;
    });
    return found;
}

}  // namespace

void CAIKing::CreateAdmiral(CKVOwnerArea* area) {
    if (area == nullptr || !area->IsSeaArea() || FindAdmiral(area) != nullptr) return;
    auto* admiral = new CAIAdmiral(this);
    admiral->SetParent(this);
    AddChild(admiral);
    const CKVCountry* country = GetOwner();
    const CProvince* capital = country != nullptr ? country->GetCapitalProvince() : nullptr;
    const CKVOwnerArea* capitalArea = capital != nullptr ? capital->GetLandArea() : nullptr;
    if (capitalArea != nullptr && area->GetNeighbourCount(capitalArea) > 0)
        admirals_.AddHead(admiral);
    else
        admirals_.AddTail(admiral);
    admiral->Setup(area);
}

CAIAgent* CAIKing::FindAdmiral(const CKVOwnerArea* area) const {
    CAIAgent* found = nullptr;
    admirals_.ForEach([&](CAIAgent* agent) {
        auto* admiral = dynamic_cast<CAIAdmiral*>(agent);
        if (found == nullptr && admiral != nullptr && admiral->GetArea() == area) found = admiral;
    });
    return found;
}

void CAIKing::CancelAdmiral(const CKVOwnerArea* area) {
    if (area == nullptr) return;
    for (CAIAdmiral* admiral : AdmiralsOf(admirals_))
        if (admiral->GetArea() == area && !admiral->IsCancelled() && !admiral->IsFinished()) admiral->Cancel();
}

void CAIKing::CreateAdmiralFor(CKVOwnerArea* seaArea) { CreateAdmiral(seaArea); }

void CAIKing::CancelAdmiralFor(CKVOwnerArea* seaArea) {
    // The land area that lost the sea has forgotten it already: a sea
    // still beside another land area of the country keeps its admiral.
    CKVCountry* country = GetOwner();
    if (country != nullptr && CountryStillBorders(*country, seaArea, nullptr)) return;
    CancelAdmiral(seaArea);
}

bool CAIKing::GiveFleetToAdmiral(CKVUnit* fleet) {
    if (fleet == nullptr || fleet->removed != 0 || !fleet->IsFleet() || !IsAvailableForOrders(fleet)) return false;
    const CProvince* sea = ProvinceAt(FleetSeaZone(*fleet));
    if (sea == nullptr) return false;
    const CKVOwnerArea* home = sea->GetLandArea();
    const CProvince* at = ProvinceAt(fleet->location);
    const std::vector<CAIAdmiral*> admirals = AdmiralsOf(admirals_);
    CAIAdmiral* best = nullptr;
    std::int64_t bestScore = 0;
    for (CAIAdmiral* admiral : admirals) {
        if (!admiral->IsActive() || admiral->UsesUnit(fleet)) continue;
        CKVOwnerArea* area = admiral->GetArea();
        if (area == nullptr) continue;
        if (home != nullptr && area == home) {
            best = admiral;
            break;
        }
        std::int64_t score = 0;
        if (home != nullptr && home->GetNeighbourCount(area) > 0) {
            score = admiral == admirals.front() ? 0 : 1;
        } else if (area->IsEmpty()) {
            score = bestScore + 1;
        } else if (const CProvince* first = area->GetFirstProvince(); first != nullptr && at != nullptr) {
            const Point p = at->GetCenterPosition();
            const Point q = first->GetCenterPosition();
            const std::int64_t dx = static_cast<std::int64_t>(p.x) - q.x;
            const std::int64_t dy = static_cast<std::int64_t>(p.y) - q.y;
            score = dx * dx + dy * dy;
        }
        // The first of equal scores keeps it.
        if (best == nullptr || score < bestScore) {
            best = admiral;
            bestScore = score;
        }
    }
    return best != nullptr && best->AddFleet(fleet);
}

void CAIKing::GiveFleetsToAdmirals() {
    // The list is walked as it stood: fleets that leave it are skipped.
    std::vector<CKVUnit*> fleets;
    fleets_.ForEach([&](CKVUnit* fleet) {
        if (fleet != nullptr) fleets.push_back(fleet);
    });
    for (CKVUnit* fleet : fleets)
        if (fleet->owningAgent == this && fleets_.Contains(fleet)) GiveFleetToAdmiral(fleet);
}

void CAIKing::CreateAreaAdmirals(CKVOwnerArea* landArea) {
    if (landArea == nullptr) return;
    std::vector<CKVOwnerArea*> seas;
    for (auto* node = landArea->GetNeighbourList().GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && node->item->area != nullptr && node->item->area->IsSeaArea())
            seas.push_back(node->item->area);
    for (CKVOwnerArea* sea : seas) CreateAdmiral(sea);
}

void CAIKing::NoteNavalPlanStarted(std::int32_t kind, bool onPirates) {
    if (kind < 0 || kind >= 3) return;
    ++navalPlansStarted_[kind];
    if (kind == 0 && onPirates) ++pirateHunts_;
}
