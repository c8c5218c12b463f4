// The local player's map-mode stack and fog of war. Both change only how
// this machine draws the map.
#include <cstdint>

#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "military/unit.h"
#include "ui/player.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/construction.h"
#include "world/incognita.h"
#include "world/technology.h"

namespace {

// One bit of a province's map colour value, set under fog and cleared on reveal while the other
// bits stay. A value of 0x13 becomes 0x33 in fog and 0x13 again once revealed.
constexpr std::int32_t kShadeBit = 0x20;

void Reveal(CProvince& province) {
    province.SetVisible(true);
    province.SetMapColourValue(province.GetMapColour() & ~kShadeBit);
}

void Fog(CProvince& province) {
    province.SetVisible(false);
    province.SetMapColourValue(province.GetMapColour() | kShadeBit);
}

// The province and its land neighbours show; a neighbour of water (sea,
// lake or river) shows when the water may be seen.
void ShowWithNeighbours(CProvince& province, bool seeWater) {
    Reveal(province);
    for (std::int32_t i = 0; i < province.GetAdjacencyTotal(); ++i) {
        CProvince* neighbour = GetProvince(province.GetNeighbour(i));
        if (neighbour == nullptr) continue;
        if (neighbour->IsLand() || seeWater) Reveal(*neighbour);
    }
}

// The local country's record about the other one, or null without a country, without diplomacy or
// with an index outside the table. Callers take null as no tie.
const CKVDipRelation* RelationWith(const CKVCountry& local, const CKVCountry* other) {
    if (other == nullptr || local.diplomacy == nullptr) return nullptr;
    const std::int32_t index = other->GetIndex();
    if (index < 0 || index >= kRelationRecordCount) return nullptr;
    return &local.diplomacy->relationrecords[index];
}

// A dynastic tie, a military alliance, a vassal tie either way or a war
// fought side by side.
bool SharesSight(const CKVCountry& local, const CKVCountry* other) {
    const CKVDipRelation* r = RelationWith(local, other);
    return r != nullptr && (r->dynastic != 0 || r->military != 0 || r->vassal != 0 || r->overlord != 0 ||
                            r->cobelligerent != 0);
}

bool BuildsHere(const CProvince& province, std::int32_t local) {
    if (province.constructions == nullptr) return false;
    for (auto* node = province.constructions->GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && node->item->owner == local) return true;
    return false;
}

}  // namespace

void CKVPlayer::PushMapMode() {
    const CKVMapMode state = GetMapModeState();
    mapModes_.Push(new CKVMapMode(state));
}

void CKVPlayer::PopMapMode() {
    CKVMapMode* saved = nullptr;
    if (!mapModes_.Pop(saved)) return;
    // Flags and mode go back before the fog is worked out, because UpdateFogOfWar reads the
    // current map mode to decide whether everything shows. With an empty stack the map is left as
    // it is.
    SetMapFeatureFlags(saved->featureFlags);
    if (HasProvinceArray()) SetMapMode(GetIndex(), saved->mode);
    CGameMapBase::SetFullRedraw(true);
    UpdateFogOfWar();
    delete saved;
}

void CKVPlayer::RequestMapRefresh() { fogRequest_ = 1; }

void CKVPlayer::UpdateFogOfWar() {
    if (!HasProvinceArray()) return;
    // Map modes above the terrain mode show the whole map without fog.
    const bool showAll = IsNoFogOfWar() || GetCurrentMapMode() > kMapModeTerrain;
    // This pass puts each province in a known state; the passes below just reveal. Running it
    // after them would wipe out what they showed.
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
        CProvince* province = GetProvinceByIndex(id);
        if (province == nullptr) continue;
        if (showAll)
            Reveal(*province);
        else
            Fog(*province);
    }
    if (showAll) return;

    const std::int32_t local = GetIndex();
    // Without technology data, water next to a province stays hidden.
    const bool seeWater = technology != nullptr && LevelAllowsFeature(GetTechnology().naval.GetLevel(), kFeatureSightRange);
    for (std::int32_t id = 1; id <= kLastProvinceId; ++id) {
        CProvince* province = GetProvinceByIndex(id);
        if (province == nullptr) continue;
        const CKVCountry* owner = province->GetOwner();
        const CKVCountry* controller = province->GetController();
        if (owner == this || controller == this) {
            ShowWithNeighbours(*province, seeWater);
        } else if (SharesSight(*this, owner != nullptr ? owner : controller)) {
            // A friend's province shows by itself, without its neighbours. The owner decides, and
            // the controller is asked when there is no owner.
            Reveal(*province);
        }
        // A construction of ours keeps its province in sight whoever owns the land.
        if (BuildsHere(*province, local)) Reveal(*province);
    }

    const std::int32_t countries = GetCountryCount();
    for (std::int32_t index = 0; index < countries; ++index) {
        CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr) continue;
        if (country != this) {
            const CKVDipRelation* r = RelationWith(*this, country);
            // Foreign units lend their sight when their country fights on our side; an alliance or
            // dynastic tie alone reveals provinces but not what its units see.
            if (r == nullptr || r->cobelligerent == 0) continue;
        }
        for (auto* node = country->units.GetHead(); node != nullptr; node = node->next) {
            const CKVUnit* unit = node->item;
            if (unit == nullptr || unit->GetLocation() == 0) continue;
            CProvince* here = GetProvince(unit->GetLocation());
            if (here == nullptr) continue;
            // A blockaded province lets its unit see the water around it even without the sight
            // technology.
            ShowWithNeighbours(*here, seeWater || here->blockaded != 0);
        }
    }
}
