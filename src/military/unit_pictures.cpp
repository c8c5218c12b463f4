// The unit's pictures: flag, status bar, route arrow, and where its
// picture stands and which way it faces.
#include "military/unit_pictures.h"

#include <algorithm>
#include <cstdlib>

#include "ai/preferences.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "military/combat.h"
#include "military/province_natives.h"
#include "military/status_bar.h"
#include "military/unit.h"
#include "military/unit_status_bar.h"
#include "shell/movement_arrow.h"
#include "shell/palette.h"
#include "world/Province.h"
#include "world/map_codec.h"
#include "world/settlement.h"

namespace {

constexpr std::int32_t kUnitTypeArmy = 0;
constexpr std::int32_t kUnitTypeFleet = 1;
constexpr std::int32_t kCombatFacingSideZero = 5;
constexpr std::int32_t kCombatFacingOther = 1;
// Two points farther apart than this across the map go round the seam.
constexpr std::int32_t kSeamDistance = 15000;

// An id outside 1 to kLastProvinceId, such as the location 0, gives null, so callers test the
// pointer and not the id.
const CProvince* ProvinceOf(std::int32_t id) { return id >= 1 && id <= kLastProvinceId ? GetProvince(id) : nullptr; }

// The province whose position a unit's picture takes: an army aboard its
// fleet's.
std::int32_t PictureProvince(const CKVUnit& unit) {
    if (const auto* army = dynamic_cast<const CKVLandUnit*>(&unit); army != nullptr && army->carrier != nullptr)
        return army->carrier->location;
    return unit.location;
}

// A fleet in a land province stands in its port.
bool InPort(const CKVUnit& unit, const CProvince& province) { return unit.IsFleet() && province.IsLand(); }

// The empire's flag is the emperor's unless the country keeps its own.
bool ShowsEmpireFlag(const CKVCountry& country) {
    const std::int32_t index = country.GetIndex();
    // Index 0 is turned away before the comparison, so an emperor index of 0 gives no country the
    // empire's flag.
    if (index == 0 || index != GetEmperorIndex()) return false;
    return country.preferences == nullptr || !country.preferences->flags.GetFlag("[ZRK_no_HREflag]");
}

// The picture set of the owner's armies or navies (its country record's).
std::int32_t GraphicsSet(const CKVUnit& unit) {
    if (unit.owner == nullptr) return 0;
    // A native army takes its pictures from the province it stands in, not from its owner, so this
    // test has to come before the owner's army graphics are asked for.
    if (!unit.IsFleet() && unit.isNativeArmy != 0) return GetProvinceNativesPictureSet(unit.location);
    if (!unit.IsFleet()) return unit.owner->GetArmyGraphics();
    // Navy pictures come from the owner's database record; without a database or a record the
    // fleet uses set 0.
    const CKVCountryDB* db = GetCountryDB();
    const CountryRecord* record = db != nullptr ? db->GetRecord(unit.owner->GetIndex()) : nullptr;
    return record != nullptr ? record->navyGfx.index : 0;
}

}  // namespace

// Only the action and facing are set here; RefreshSprite fills in type, country and level from the
// unit.
UnitPictures::UnitPictures() {
    look.action = kUnitActionStand;
    look.direction = kUnitFacingNone;
}
// Defined here because the header only forward-declares the arrow, bar and flag sprite classes,
// and unique_ptr needs the complete types to delete them.
UnitPictures::~UnitPictures() = default;

// Codes 1 and 2 put the two sides at opposite corners of the army position, and fleets at the
// other two corners from armies. With the site at (500, 300), code 1 gives an army (484, 316) and
// a fleet (484, 284), and code 2 gives (516, 284) and (516, 316). The port position replaces the
// site for the other codes only. An unknown province gives (-100, -100).
Point UnitStatePosition(const CKVUnit& unit, std::int32_t code) {
    const CProvince* province = ProvinceOf(PictureProvince(unit));
    if (province == nullptr) return Point{-100, -100};
    const Point site = province->GetArmyPosition();
    const bool fleet = unit.IsFleet();
    switch (code) {
        case 1:
            return fleet ? Point{site.x - 16, site.y - 16} : Point{site.x - 16, site.y + 16};
        case 2:
            return fleet ? Point{site.x + 16, site.y + 16} : Point{site.x + 16, site.y - 16};
        case 3:
            if (InPort(unit, *province)) return province->GetPortPosition();
            return Point{site.x - 12, site.y + 12};
        default:
            if (InPort(unit, *province)) return province->GetPortPosition();
            return site;
    }
}

// An unknown province gives (0, 0), which is a real map point, so AddRoutePoints looks the
// province up first and skips it.
Point RoutePointOf(const CKVUnit& unit, std::int32_t id) {
    const CProvince* province = ProvinceOf(id);
    if (province == nullptr) return Point{0, 0};
    if (unit.IsFleet() && province->IsLand()) return province->GetPortPosition();
    return province->GetArmyPosition();
}

// ---- Status bar and morale colour ------------------------------------------------

std::int32_t CKVUnit::GetMoraleBarColour() const { return GetStatusBarBandPixel(GetStatusBarBand()); }

// Fill and band are stored even while no bar object exists; GetStatusBar calls this again once it
// has made one.
void CKVUnit::UpdateStatusBar() {
    UnitPictures& pictures = *pictures_;
    pictures.barFill = GetStatusBarFill();
    pictures.barBand = GetStatusBarBand();
    if (pictures.statusBar != nullptr)
        SetSiegeBarFill(*pictures.statusBar, pictures.barFill, pictures.barBand);
}

CKVUnitStatusBar& CKVUnit::GetStatusBar() {
    UnitPictures& pictures = *pictures_;
    if (pictures.statusBar == nullptr) {
        // The bar has to be stored before UpdateStatusBar runs, since that passes the values on
        // only to a bar it finds in pictures.
        pictures.statusBar = std::make_unique<CKVUnitStatusBar>(this);
        UpdateStatusBar();
    }
    return *pictures.statusBar;
}

// ---- Flags --------------------------------------------------------------------------

void CKVUnit::UpdateFlag() {
    // The mark and the flag picture change together: ShowRetreatFlag sets both, and choosing an
    // ordinary flag here clears the mark again.
    retreating = 0;
    UnitPictures& pictures = *pictures_;
    // Trespassing outranks the owner's flags, but a trespassing unit in combat still shows whose
    // it is.
    if (trespassing != 0 && !IsInCombat()) {
        pictures.flagPicture = kExiledFlagPicture;
    } else if (owner != nullptr && ShowsEmpireFlag(*owner)) {
        pictures.flagPicture = kEmpireFlagPicture;
    } else if (owner != nullptr) {
        pictures.flagPicture = GetFlagPicturePath(owner->GetIndex());
    } else {
        pictures.flagPicture.clear();
    }
}

void CKVUnit::ShowRetreatFlag() {
    retreating = 1;
    pictures_->flagPicture = kRetreatFlagPicture;
}

CSpriteWorld* CKVUnit::GetFlagSprite() {
    UnitPictures& pictures = *pictures_;
    if (pictures.flagPicture.empty()) return nullptr;
    // The sprite is rebuilt only when the wanted file differs from the loaded one. UpdateFlag and
    // ShowRetreatFlag therefore just change the name, and the loading waits until the flag is next
    // asked for.
    if (pictures.flagSprite == nullptr || pictures.flagLoaded != pictures.flagPicture) {
        auto sprite = std::make_unique<CSpriteWorld>(pictures.flagPicture.c_str());
        sprite->SetFrameCount(kFlagFrames);
        sprite->SetFrame(0);
        sprite->SetTicksPerFrame(kFlagTicksPerFrame);
        sprite->SetSpeed(kFlagTicksPerFrame);
        if (CImageNode* picture = sprite->GetImage()) picture->SetPalette(GetPalette(CKVSettlement::kFlagPalette));
        pictures.flagSprite = std::move(sprite);
        pictures.flagLoaded = pictures.flagPicture;
    }
    // Set on each call, because the zoom can change while the flag file stays the same.
    pictures.flagSprite->SetZoomShift(pictures.flagZoomShift);
    return pictures.flagSprite.get();
}

// ---- Selection and the route arrow ----------------------------------------------

void CKVUnit::Select() {
    // The mark must be set first, since ShowRouteArrow does nothing for an unselected unit.
    selected = 1;
    if (!route.IsEmpty()) ShowRouteArrow(false);
}

void CKVUnit::Deselect() {
    selected = 0;
    HideRouteArrow();
}

CKVArrow2* CKVUnit::GetRouteArrow() const { return pictures_->arrow.get(); }

namespace {

// Adds one point for each live node whose province exists; nodes marked deleted are still linked
// in the list and are skipped. The last argument tells the arrow whether the owner knows the
// province; a unit without an owner gets country -1, and its points all count as unknown.
void AddRoutePoints(CKVUnit& unit, CKVArrow2& arrow, const CList<std::int32_t>::Node* node) {
    const std::int32_t country = unit.owner != nullptr ? unit.owner->GetIndex() : -1;
    for (; node != nullptr; node = node->next) {
        if (node->deleted) continue;
        const CProvince* province = ProvinceOf(node->item);
        if (province == nullptr) continue;
        const Point point = RoutePointOf(unit, node->item);
        arrow.AddPoint(point.x, point.y, country >= 0 && province->IsKnownTo(country));
    }
}

void ShowArrow(CKVArrow2& arrow, std::int32_t drawn) {
    // An arrow already on display keeps the length it has been drawn to and is not entered in the
    // display list a second time.
    if (arrow.IsShown()) return;
    arrow.SetDrawn(drawn);
    arrow.SetShown(true);
    AddToDisplayList(&arrow, CKVArrow2::kDisplayOrder, 0);
}

}  // namespace

void CKVUnit::ShowRouteArrow(bool growing) {
    if (selected == 0 || route.IsEmpty()) return;
    UnitPictures& pictures = *pictures_;
    if (pictures.arrow == nullptr) pictures.arrow = std::make_unique<CKVArrow2>(this);
    CKVArrow2& arrow = *pictures.arrow;
    // Hiding also clears the old points and the shown mark. Without it the new route would be
    // added behind the old one, and ShowArrow would return before setting the drawn length.
    HideRouteArrow();
    arrow.AddPoint(pictures.position.x, pictures.position.y, true);
    AddRoutePoints(*this, arrow, route.GetHead());
    arrow.Rebuild();
    // A growing arrow starts with 1 drawn; otherwise the whole outline shows at once.
    ShowArrow(arrow, growing ? 1 : arrow.GetOutlineCount());
}

// Keeps the points already there and adds those after the given node, or the whole route when the
// node is null. An arrow without points gets the unit's own position first, so that the line
// starts at the unit.
void CKVUnit::ExtendRouteArrow(const CList<std::int32_t>::Node* from) {
    if (selected == 0) return;
    UnitPictures& pictures = *pictures_;
    if (pictures.arrow == nullptr) pictures.arrow = std::make_unique<CKVArrow2>(this);
    CKVArrow2& arrow = *pictures.arrow;
    if (arrow.GetPoints().empty()) arrow.AddPoint(pictures.position.x, pictures.position.y, true);
    AddRoutePoints(*this, arrow, from != nullptr ? from->next : route.GetHead());
    arrow.Rebuild();
    ShowArrow(arrow, 1);
}

void CKVUnit::HideRouteArrow() {
    CKVArrow2* arrow = pictures_->arrow.get();
    if (arrow == nullptr) return;
    if (arrow->IsShown()) {
        RemoveDisplayEntry(arrow, 0);
        arrow->SetShown(false);
    }
    // Done for a hidden arrow too, so that no old points are left for ExtendRouteArrow to build
    // on.
    arrow->Clear();
}

void CKVUnit::DropRouteArrowPoint() {
    CKVArrow2* arrow = pictures_->arrow.get();
    if (arrow != nullptr && !arrow->GetPoints().empty()) arrow->DropFirstPoint();
}

// ---- Where the picture stands and what it shows --------------------------------------

void CKVUnit::UpdateSpriteForState(std::int32_t code) {
    UnitPictures& pictures = *pictures_;
    pictures.position = UnitStatePosition(*this, code);
    // Clamped before the cast to a byte, so a code of -1 gives layer 0 and not 255.
    spriteLayer = static_cast<std::uint8_t>(std::clamp(code, 0, 3));
    if (pictures.sprite != nullptr) pictures.sprite->SetWorldPosition(pictures.position.x, pictures.position.y);
}

namespace {

// The look is stored before the sprite test, so a sprite made later starts from it. The look may
// name a set or level that has no pictures; the callers run RefreshSprite afterwards, which puts
// the replacement in.
void ShowLook(UnitPictures& pictures, std::int32_t action, std::int32_t facing) {
    pictures.look.action = action;
    pictures.look.direction = facing;
    if (pictures.sprite == nullptr) return;
    CUnitSprite& sprite = *pictures.sprite;
    if (sprite.GetAction() != action || sprite.GetDirection() != facing) {
        const UnitSpriteLook& l = pictures.look;
        sprite.SetAppearance(l.country, l.type, l.action, l.direction, l.level);
    }
}

}  // namespace

void CKVUnit::SetCombatSprite(const CKVCombat* combat) {
    UnitPictures& pictures = *pictures_;
    if (combat == nullptr) {
        ShowLook(pictures, kUnitActionStand, kUnitFacingNone);
    } else if (combat->kind == 3 || combat->kind == 4) {
        ShowLook(pictures, kUnitActionStand, kUnitFacingNone);
    } else {
        const bool assault = combat->kind == 5;
        const std::int32_t side = assault ? siegeSideIndex : battleSideIndex;
        // In a battle side 1 faces 1 and the other side faces 5; in an assault both face 1.
        ShowLook(pictures, kUnitActionFire, side != 1 && !assault ? kCombatFacingSideZero : kCombatFacingOther);
    }
    RefreshSprite();
}

void CKVUnit::UpdateDirection() {
    UnitPictures& pictures = *pictures_;
    const CProvince* from = ProvinceOf(PictureProvince(*this));
    const CProvince* to = route.IsEmpty() ? nullptr : ProvinceOf(route.GetHead()->item);
    if (from != nullptr && to != nullptr) {
        const Point a = from->GetArmyPosition();
        const Point b = to->GetArmyPosition();
        std::int32_t bx = b.x;
        // A step from x 100 to x 18000 spans 17900, more than kSeamDistance, so the target becomes
        // 18000 - kMapWidth and the unit faces the short way round. From 18000 to 100 the target
        // becomes 100 + kMapWidth.
        if (std::abs(bx - a.x) > kSeamDistance) bx += bx > a.x ? -kMapWidth : kMapWidth;
        ShowLook(pictures, kUnitActionWalk, DirectionBetween(a.x, a.y, bx, b.y));
    } else if (!IsInCombat()) {
        // A unit in combat with no route keeps the look that SetCombatSprite gave it.
        ShowLook(pictures, kUnitActionStand, kUnitFacingNone);
    }
    RefreshSprite();
}

void CKVUnit::RefreshSprite() {
    UnitPictures& pictures = *pictures_;
    UnitSpriteLook& look = pictures.look;
    look.type = IsFleet() ? kUnitTypeFleet : kUnitTypeArmy;
    look.country = 0;
    look.level = 1;
    if (owner != nullptr) {
        look.country = GraphicsSet(*this);
        // A model of 0 counts as level 1, the lowest level asked for.
        look.level = std::max(1, IsFleet() ? owner->GetNavalUnitModel() : owner->GetLandUnitModel());
    }
    if (pictures.sprite == nullptr) return;
    // A level without pictures shows level 1; a picture set without any
    // shows the common pictures (set 0).
    UnitSpriteLook wanted = look;
    // The fallback works on a copy, so look keeps the unit's true set and level for the next
    // refresh. For set 12 at level 3 the tries are set 12 level 3, set 12 level 1, set 0 level 3,
    // set 0 level 1.
    if (FindUnitSpriteDefinition(wanted) == nullptr) wanted.level = 1;
    if (FindUnitSpriteDefinition(wanted) == nullptr) {
        wanted.country = 0;
        wanted.level = look.level;
        if (FindUnitSpriteDefinition(wanted) == nullptr) wanted.level = 1;
    }
    if (pictures.sprite->GetLook() != wanted)
        pictures.sprite->SetAppearance(wanted.country, wanted.type, wanted.action, wanted.direction, wanted.level);
    // Placed even when the look is unchanged, since a new sprite has not yet been given the stored
    // position.
    pictures.sprite->SetWorldPosition(pictures.position.x, pictures.position.y);
}

CUnitSprite& CKVUnit::GetSprite() {
    UnitPictures& pictures = *pictures_;
    if (pictures.sprite == nullptr) {
        // Stored before RefreshSprite, which returns early while there is no sprite.
        pictures.sprite = std::make_unique<CUnitSprite>();
        RefreshSprite();
    }
    return *pictures.sprite;
}
