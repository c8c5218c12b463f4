// The city on the map: its siege marker and bar, its manufactory, barrack
// and stability pictures and the besiegers' camp. Every picture is made on
// its first drawing, so rules alone load none.
#include <algorithm>

#include "military/combat.h"
#include "military/siege_display.h"
#include "military/status_bar.h"
#include "shell/palette.h"
#include "shell/unit_sprite.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/settlement.h"

namespace {

// The families of the city's pictures.
constexpr std::int32_t kSiegeMarkerFamily = 9;
constexpr std::int32_t kStabilityFamily = 2;
constexpr std::int32_t kCampFamily = 0;
constexpr std::int32_t kManufactoryFamily = 13;
constexpr std::int32_t kBarrackFamily = 18;
// The camp's actions: standing, and firing while the fortress is stormed.
constexpr std::int32_t kCampAction = 0;
constexpr std::int32_t kAssaultAction = 2;
// Where the camp and the siege bar stand from the army site and the city
// site.
constexpr Point kCampOffset{16, -16};
constexpr Point kSiegeBarOffset{4, 8};

bool DrawAt(CSpriteWorld& world, Point at, bool fogged) {
    DrawMapPictureAt(world, at, fogged);
    return true;
}

}  // namespace

// Turns the siege state into what the marker and bar show, without touching a sprite. Without a
// siege combat only the besieged flag is filled in and the other fields keep their defaults.
CKVCity::SiegeDisplay CKVCity::GetSiegeDisplay() const {
    SiegeDisplay display;
    const CKVCombat* siege = GetSiegeCombat();
    display.besieged = IsBesieged();
    if (!display.besieged || siege == nullptr) return display;
    // Clamping keeps the percentage within 0 to 100 even for progress past 12. Progress 5 gives
    // (12 - 5) * 100 / 12 = 58 percent and colour step 3; progress 8 gives 33 percent and step 4.
    const std::int32_t v = std::clamp(siegeState.progress, 0, 12);
    display.bar = siegeState.breaches > 0;
    display.percent = (12 - v) * 100 / 12;
    display.colourStep = v >= 8 ? 4 : v >= 5 ? 3 : v >= 2 ? 2 : v;
    // Two yes-or-no answers packed into frames 0 to 3: strength left on side 0 adds 2, a combat of
    // the siege kind adds 1.
    display.markerFrame = (siege->sides[0].GetTotalStrength() > 0 ? 2 : 0) + (siege->kind == kCombatSiege ? 1 : 0);
    return display;
}

// Brings the marker and bar up to date, making them if needed, but places neither on the map. The
// bar is made even with no breach; DrawSiegePictures decides whether it is seen.
void CKVCity::UpdateSiegeDisplay() {
    UpdateSprite();
    if (!HasUnitSpriteDefinitions()) return;
    const SiegeDisplay display = GetSiegeDisplay();
    if (!display.besieged) return;
    CUnitSprite& marker = MapPicture(siegeMarker_, kSiegeMarkerFamily, kUnitActionNone, 1);
    if (const CKVCombat* siege = GetSiegeCombat()) UpdateSiegeSprite(*siege, marker);
    CSpriteWorld& world = marker.GetSpriteWorld();
    if (world.GetFrame() != display.markerFrame) world.SetFrame(display.markerFrame);
    if (siegeBar_ == nullptr) siegeBar_ = std::make_unique<CKVStatusBar>();
    if (siegeBar_->GetPercent() != display.percent || siegeBar_->GetColour() != GetStatusBarColourIndex(display.colourStep))
        SetSiegeBarFill(*siegeBar_, display.percent, display.colourStep);
}

// Makes no picture: before the first drawing there is nothing to tick. A marker that exists gets
// events with or without a siege, while the bar gets them only during one.
void CKVCity::TickSiegePictures(CKVEvent* event) {
    if (siegeMarker_ != nullptr) siegeMarker_->HandleEvent(event);
    if (siegeBar_ != nullptr && IsBesieged()) siegeBar_->HandleEvent(event);
}

void CKVCity::UpdateManufactorySprite() {
    // Action 0 means there is no manufactory to show; the sprite then keeps its last action, and
    // DrawManufactory refuses to draw it.
    const std::int32_t action = GetManufactoryAction();
    if (manufactorySprite_ != nullptr && action != 0) manufactorySprite_->SetAction(action);
}

bool CKVCity::DrawSiegePictures(bool fogged) {
    const CProvince* province = GetProvince(GetLocation());
    if (province == nullptr || !HasUnitSpriteDefinitions()) return false;
    // Must come before the marker test below, since on the first drawing of a siege this call
    // makes the marker.
    UpdateSiegeDisplay();
    const SiegeDisplay display = GetSiegeDisplay();
    if (!display.besieged || siegeMarker_ == nullptr) return false;
    const Point site = province->GetCityPosition();
    DrawAt(siegeMarker_->GetSpriteWorld(), site, fogged);
    if (display.bar && siegeBar_ != nullptr)
        DrawAt(*siegeBar_, Point{site.x + kSiegeBarOffset.x, site.y + kSiegeBarOffset.y}, fogged);
    return true;
}

bool CKVCity::DrawManufactory(bool fogged) {
    const CProvince* province = GetProvince(GetLocation());
    const std::int32_t action = GetManufactoryAction();
    if (province == nullptr || action == 0 || !HasUnitSpriteDefinitions()) return false;
    CUnitSprite& picture = MapPicture(manufactorySprite_, kManufactoryFamily, action, 1);
    return DrawAt(picture.GetSpriteWorld(), province->GetManufactoryPosition(), fogged);
}

bool CKVCity::DrawBarrack(bool fogged) {
    const CProvince* province = GetProvince(GetLocation());
    if (province == nullptr || !HasBuilding(kBarrack) || !HasUnitSpriteDefinitions()) return false;
    CUnitSprite& picture = MapPicture(barrackSprite_, kBarrackFamily, kUnitActionNone, 1);
    return DrawAt(picture.GetSpriteWorld(), province->GetArmyPosition(), fogged);
}

bool CKVCity::DrawStabilityMarker(std::int32_t stability, bool fogged) {
    const CProvince* province = GetProvince(GetLocation());
    if (province == nullptr || !HasUnitSpriteDefinitions()) return false;
    CUnitSprite& picture = MapPicture(stabilitySprite_, kStabilityFamily, kUnitActionNone, 1);
    // Shifts stability -3 to 3 onto frames 0 to 6, so 0 shows frame 3 and a value beyond the range
    // shows the nearest end.
    const std::int32_t frame = std::clamp(stability, -3, 3) + 3;
    if (picture.GetSpriteWorld().GetFrame() != frame) picture.GetSpriteWorld().SetFrame(frame);
    return DrawAt(picture.GetSpriteWorld(), province->GetCityPosition(), fogged);
}

// Stands beside the army site: a site at (100, 200) puts the camp at (116, 184). It is never drawn
// fogged. There is no check for a siege here, so the caller must decide that.
bool CKVCity::DrawSiegeCamp(bool assault) {
    const CProvince* province = GetProvince(GetLocation());
    if (province == nullptr || !HasUnitSpriteDefinitions()) return false;
    CUnitSprite& picture = MapPicture(campSprite_, kCampFamily, assault ? kAssaultAction : kCampAction, 1);
    const Point army = province->GetArmyPosition();
    return DrawAt(picture.GetSpriteWorld(), Point{army.x + kCampOffset.x, army.y + kCampOffset.y}, false);
}
