/*
 * Switches the map between modes by recolouring the provinces and recording the mode in one shared
 * state. SetMapMode stores the state, resets every shade offset, hands the provinces one by one to
 * ColourProvince, then overlays the border entries, province 0 and the selected province. Those
 * overlays build on what the colouring left, so they have to come last. The small functions at the
 * end read or override the shared state without recolouring anything.
 */
#include "world/map_modes.h"

#include <algorithm>
#include <cmath>

#include "country/country.h"
#include "country/countrydb.h"
#include "ui/player.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/colour_scales.h"
#include "world/cot.h"
#include "world/map_mode_colours.h"
#include "world/terrain.h"

namespace {

struct MapModeState {
    std::int32_t mode = 0;
    std::uint32_t featureFlags = 0;
    std::int32_t reference = 0;
    bool empireBorders = false;
};
MapModeState g_mapModesState;

// Indexed by mode, so the order must match the cases in ColourProvince. Mode 1 alone has
// kMapFeatureTexture; modes 2, 3, 4 and 8 lack kMapFeatureOwnerBorders.
constexpr std::uint32_t kModeFlags[kMapModeCount] = {0x643FD, 0x243FF, 0x800,  0x800,   0x2000,  0x5000,
                                                     0x5000,  0x14000, 0xA0810, 0x104000, 0x40FC};

bool IsLand(const CProvince& p) { return GetTerrainRecord(p.GetTerrain()).type == TerrainRecord::kLand; }

void TerrainColour(CProvince& p) { p.SetMapColour(GetTerrainRecord(p.GetTerrain()).color); }

std::int32_t ClampOffset(std::int32_t v) { return std::clamp(v, 0, 31); }

// A float value as an integer, truncated, kept within the given range.
std::int32_t TruncateWithin(float v, std::int32_t low, std::int32_t high) {
    // The negated comparison also catches NaN, which returns low instead of reaching the cast,
    // where its conversion would be undefined.
    if (!(v > static_cast<float>(low))) return low;
    if (v > static_cast<float>(high)) return high;
    return static_cast<std::int32_t>(v);
}

// The reference country's relation record toward a country index, null
// outside the records.
const CKVDipRelation* MapModesRelationToward(const CKVCountry& r, std::int32_t index) {
    if (r.GetDiplomacy() == nullptr || index < 0 || index >= kRelationRecordCount) return nullptr;
    return &r.GetDiplomacy()->relationrecords[index];
}

bool MapModesHoldsCasusBelli(const CKVCountry& holder, std::int32_t against) {
    return holder.GetDiplomacy() != nullptr && holder.GetDiplomacy()->HasCasusBelli(against);
}

// Colours a province by its owner's standing with the reference country. Without an owner, a
// reference or a relation record, the default colour at offset 0 stays.
void ColourAlliance(CProvince& p, const CKVCountry* r) {
    p.SetMapShadeOffset(0);
    p.SetMapColour(kDefaultColour);
    const CKVCountry* o = p.GetOwner();
    if (o == nullptr || r == nullptr) return;
    const std::int32_t oi = o->GetIndex();
    const CKVDipRelation* toward = MapModesRelationToward(*r, oi);
    if (toward == nullptr) return;
    struct Rule {
        bool holds;
        std::int32_t colour;
        std::int32_t offset;
    };
    // The first rule that holds wins, so the order is the precedence: a vassal at war with the
    // reference country gets colour 1 at offset 0, not the vassal's 0 at 12. A casus belli held by
    // the owner comes before one held by the reference country.
    const Rule rules[] = {
        {o == r, 0, 0},
        {toward->atwar != 0, 1, 0},
        {toward->cobelligerent != 0, 0, 6},
        {toward->overlord != 0, 0, 9},
        {toward->vassal != 0, 0, 12},
        {MapModesHoldsCasusBelli(*o, r->GetIndex()), 1, 12},
        {toward->military != 0, 0, 18},
        {MapModesHoldsCasusBelli(*r, oi), 1, 18},
        {toward->dynastic != 0, 0, 24},
    };
    for (const Rule& rule : rules) {
        if (!rule.holds) continue;
        p.SetMapColour(rule.colour);
        p.SetMapShadeOffset(rule.offset);
        return;
    }
}

// Truncation comes before the thresholds, so 174.9 counts as 174 and gives 1. The lower bounds are
// exclusive: 74 gives 3, but -74 already gives 4.
std::int32_t RelationColour(float value) {
    const std::int32_t r = TruncateWithin(value, -200, 200);
    if (r > 174) return 0;
    if (r > 124) return 1;
    if (r > 74) return 2;
    if (r > -74) return 3;
    if (r > -124) return 4;
    if (r > -174) return 5;
    return 6;
}

// Branches that set no shade offset rely on the 15 that SetMapMode gave every province beforehand.
void ColourProvince(CProvince& p, std::int32_t id, std::int32_t mode, CKVCountry* r) {
    const bool land = IsLand(p);
    const CKVCountry* owner = p.GetOwner();
    // This has to precede the land test, or owned provinces that are not land would get their
    // terrain colour.
    if (mode == 6 && owner != nullptr) {
        // Every owned province, whatever its terrain.
        const CKVDipRelation* toward = r != nullptr ? MapModesRelationToward(*r, owner->GetIndex()) : nullptr;
        p.SetMapColour(toward != nullptr ? RelationColour(toward->value) : 3);
        return;
    }
    if (!land) {
        TerrainColour(p);
        return;
    }
    switch (mode) {
    case 0:
        p.SetMapColour(owner != nullptr ? std::clamp(GetCountryColour(owner->GetIndex()), 0, 31) : kDefaultColour);
        break;
    case 1:
        if (p.IsWinter()) p.SetMapColour(kDefaultColour);
        else TerrainColour(p);
        break;
    case 2: {
        const CProvince* selected = GetProvince(CGameMapBase::GetSelectedProvince());
        // With no province selected, province 0's goods are the ones compared.
        const CGoods* goods = (selected != nullptr ? selected : GetProvinceByIndex(0))->GetGoods();
        p.SetMapColour(p.GetGoods() == goods ? 0 : kDefaultColour);
        break;
    }
    case 3: {
        const std::int32_t v = TruncateWithin(p.GetYearlyIncome(), -1000000, 1000000);
        // Income sets the offset in reverse: 0 or less gives 31, 25 gives 25 * 31 / 50 = 15, and
        // 50 or more gives 0.
        const std::int32_t e = 50 - std::min(v, 50);
        p.SetMapShadeOffset(ClampOffset(static_cast<std::int32_t>(std::min<std::int64_t>(e * std::int64_t{31} / 50, 31))));
        p.SetMapColour(0);
        break;
    }
    case 4: {
        if (!p.HasCOT()) {
            p.SetMapColour(kDefaultColour);
            break;
        }
        // With fewer than two centre-of-trade colours every centre takes
        // the first one.
        const ColourScaleSet* set = GetColourScales();
        const std::int32_t count = set != nullptr ? set->lastCotColour : 0;
        // The slot wraps round the available colours; the count test also prevents a modulo by
        // zero.
        p.SetMapColour(count >= 1 ? p.GetCOT()->slot % count : 0);
        break;
    }
    case 5: ColourAlliance(p, r); break;
    case 6: p.SetMapColour(kDefaultColour); break;  // unowned land
    case 7: {
        // An unowned province keeps the neutral shade offset.
        const ProvinceMapColour colour = ReligionModeColour(p);
        if (owner != nullptr) p.SetMapShadeOffset(colour.shadeOffset);
        p.SetMapColour(colour.colour);
        break;
    }
    case 8:
        if (r != nullptr && (r->CanColoniseProvince(id) || r->CanPlaceTradingPost(id))) {
            p.SetMapColour(0);
            p.SetMapShadeOffset(p.mapFacts.hasTradingPost ? 15 : p.HasCity() ? 0 : 31);
        } else {
            p.SetMapColour(kDefaultColour);
        }
        break;
    case 9: p.SetMapColour(CultureModeColour(p).colour); break;
    case 10: {
        const std::int32_t rebels = GetRebelsCountryIndex();
        const CKVCountry* controller = p.GetController();
        // A rebel index of 0 counts as having no rebel country. Rebel control overrides the revolt
        // risk shown below.
        if (owner != nullptr && rebels != 0 && controller != nullptr && controller->GetIndex() == rebels) {
            p.SetMapColour(1);
            break;
        }
        const std::int32_t risk = std::clamp(p.GetRevoltRisk(), 0, 20);
        if (risk == 0) {
            p.SetMapColour(kDefaultColour);
            break;
        }
        p.SetMapColour(0);
        // Risk 1 gives offset 29, risk 10 gives 15, and 20 or more gives 0.
        p.SetMapShadeOffset(ClampOffset((20 - risk) * 31 / 20));
        break;
    }
    default: break;
    }
}

}  // namespace

void SetMapMode(std::int32_t countryIndex, std::int32_t mode) {
    std::int32_t reference = countryIndex;
    // An index that names no country falls back to the local player. If there is none either, the
    // index is kept and the colouring runs with a null reference country.
    if (GetCountryByIndex(countryIndex) == nullptr && GetLocalPlayer() != nullptr)
        reference = GetLocalPlayer()->GetIndex();
    g_mapModesState.reference = reference;
    g_mapModesState.empireBorders = false;
    g_mapModesState.mode = mode;
    CGameMapBase::SetFullRedraw(true);
    if (!HasProvinceArray()) return;
    // Clears the offsets of the previous mode, including the shift given to the province selected
    // then.
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) GetProvinceByIndex(id)->SetMapShadeOffset(15);

    const bool known = mode >= 0 && mode < kMapModeCount;
    // An unknown mode is still stored, but the feature flags, colour scale and province colours
    // stay as they were.
    if (known) {
        g_mapModesState.featureFlags = kModeFlags[mode];
        ActivateColourScale(mode);
        if (mode == kMapModeReligions) g_mapModesState.empireBorders = true;
        CKVCountry* r = GetCountryByIndex(reference);
        // In the other modes province 0 is not recoloured and keeps its earlier colour.
        const bool fromZero = mode == 1 || mode == 2 || mode == 3 || mode == 6 || mode == 10;
        for (std::int32_t id = fromZero ? 0 : 1; id <= kLastProvinceId; ++id)
            ColourProvince(*GetProvinceByIndex(id), id, mode, r);
    }

    // Pairs of colour value and visibility for the four entries that follow the last province.
    const std::int32_t borders[4][2] = {{28, 1}, {29, 1}, {60, 0}, {61, 0}};
    for (std::int32_t k = 0; k < 4; ++k) {
        CProvince* border = GetProvinceByIndex(kLastProvinceId + 1 + k);
        border->SetVisible(borders[k][1] != 0);
        border->SetMapColourValue(borders[k][0]);
        border->SetMapShadeOffset(31);
    }
    CProvince* none = GetProvinceByIndex(0);
    none->SetVisible(false);
    // Bit 32 makes the block renderer choose its half texture table. Using OR keeps repeated calls
    // from changing the value further.
    none->SetMapColourValue(none->GetMapColour() | 32);

    CProvince* selected = GetProvince(CGameMapBase::GetSelectedProvince());
    // Lowers the offset the mode just assigned, so 31 becomes 15 and 15 becomes 0. Below 8,
    // without bit 32, the block renderer takes its bright texture table.
    if (selected != nullptr && CGameMapBase::GetSelectedProvince() > 0 && mode != kMapModeCots)
        selected->SetMapShadeOffset(ClampOffset(selected->GetMapShadeOffset() - 16));
}

std::int32_t GetCurrentMapMode() { return g_mapModesState.mode; }
std::int32_t GetMapModeReferenceCountry() { return g_mapModesState.reference; }
CKVMapMode GetMapModeState() { return CKVMapMode{g_mapModesState.mode, g_mapModesState.featureFlags, g_mapModesState.reference}; }
std::uint32_t GetMapModeFlags(std::int32_t mode) { return mode >= 0 && mode < kMapModeCount ? kModeFlags[mode] : 0; }

std::uint32_t GetMapFeatureFlags() { return g_mapModesState.featureFlags; }
// The override lasts until SetMapMode next runs with a known mode.
void SetMapFeatureFlags(std::uint32_t flags) { g_mapModesState.featureFlags = flags; }
bool IsEmpireBorderMode() { return g_mapModesState.empireBorders; }
void SetEmpireBorderMode(bool on) { g_mapModesState.empireBorders = on; }
// Only the state is reset; the provinces keep their colours and offsets until SetMapMode runs.
void ResetMapModeState() { g_mapModesState = MapModeState{}; }
