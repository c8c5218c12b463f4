// The king's admirals: one for every sea area beside the country's land,
// made and cancelled as the land areas gain and lose those seas, and the
// king's idle fleets handed to the nearest admiral.
#include <cstdint>
#include <vector>

#include "ai/admirals.h"
#include "ai/king.h"
#include "ai/king_ministers.h"
#include "ai/unit_orders.h"
#include "country/country.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/owner_area.h"

namespace {

CProvince* KingAdmiralsProvinceAt(std::int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId && HasProvinceArray() ? GetProvince(id) : nullptr;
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
    const CKVCountry* country = GetOwner();
    const CProvince* capital = country != nullptr ? country->GetCapitalProvince() : nullptr;
    const CKVOwnerArea* capitalArea = capital != nullptr ? capital->GetLandArea() : nullptr;
    AdoptMinister(*this, admirals_, admiral, capitalArea != nullptr && area->GetNeighbourCount(capitalArea) > 0);
    admiral->Setup(area);
}

CAIAgent* CAIKing::FindAdmiral(const CKVOwnerArea* area) const { return FindMinisterOfArea(admirals_, area); }

void CAIKing::CancelAdmiral(const CKVOwnerArea* area) { CancelMinistersOfArea(admirals_, area); }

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
    const CProvince* sea = KingAdmiralsProvinceAt(FleetSeaZone(*fleet));
    if (sea == nullptr) return false;
    // A neighbouring sea counts 0 for the admiral at the head of the list.
    const std::vector<CAIMilitaryMinister*> admirals = MinistersOf(admirals_);
    CAIMilitaryMinister* best =
        NearestMinister(admirals, *fleet, KingAdmiralsProvinceAt(fleet->location), sea->GetLandArea(),
                        [&](const CAIMilitaryMinister& admiral) { return &admiral == admirals.front(); });
    return best != nullptr && best->AddFleet(fleet);
}

void CAIKing::GiveFleetsToAdmirals() {
    ForEachHeldUnit(fleets_, this, [this](CKVUnit* fleet) { GiveFleetToAdmiral(fleet); });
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
