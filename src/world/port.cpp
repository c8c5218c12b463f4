/*
 * Keeps the fleets lying in a province's harbour and the picture that shows whether there are
 * some. Docking and leaving change the list at once and usually the picture's level with it, while
 * Update() works out action, level and family afresh from the province. The sprite is made on the
 * first draw, so before that a level is only remembered and handed over by DrawPicture().
 */
#include "world/port.h"

#include "country/country.h"
#include "shell/unit_sprite.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/city.h"

namespace {
// The map display flag of ports.
constexpr std::uint32_t kShowPorts = 0x1;
}  // namespace

CKVPort::CKVPort() = default;

CKVPort::~CKVPort() {
    CProvince* home = GetProvince(province);
    // The link is cleared only while it still points here, so destroying an old port leaves a
    // newer one in place.
    if (home != nullptr && home->GetPortLink() == this) home->SetPortLink(nullptr);
    docked.RemoveAll();
}

bool CKVPort::PortsShown() const {
    const CProvince* home = GetProvince(province);
    return (CGameMapBase::GetMapModeFeatureFlags() & kShowPorts) != 0 && home != nullptr && home->IsVisible();
}

void CKVPort::SetLevel(std::int32_t level) {
    if (level_ == level) return;
    level_ = level;
    if (sprite_ != nullptr) sprite_->SetLevel(level);
}

void CKVPort::AddFleet(CKVUnit* unit) {
    if (unit == nullptr) return;
    // This test comes before AddHead(), which would make the list non-empty. While ports are not
    // shown the level stays as it was until Update() sets it.
    if (docked.IsEmpty() && PortsShown()) SetLevel(kFleetsLevel);
    docked.AddHead(unit);
}

void CKVPort::RemoveFleet(CKVUnit* unit) {
    if (!docked.Remove(unit)) return;
    if (docked.IsEmpty()) SetLevel(kEmptyLevel);
}

void CKVPort::RedockFleets() {
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index) {
        CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr) continue;
        country->units.ForEach([&](CKVUnit* unit) {
            if (unit == nullptr || !unit->IsNavalUnit() || unit->GetLocation() != province) return;
            // Removing first keeps a fleet that is already docked from being listed twice; for one
            // not in the list RemoveFleet() changes nothing.
            RemoveFleet(unit);
            AddFleet(unit);
        });
    }
}

int CKVPort::Update() {
    const CProvince* home = GetProvince(province);
    const std::int32_t action = home != nullptr && home->blockaded != 0 ? kBlockadedAction : kQuietAction;
    if (action != action_) action_ = action;
    SetLevel(PortsShown() && !docked.IsEmpty() ? kFleetsLevel : kEmptyLevel);
    if (home != nullptr && home->HasShipyard() && family_ != kShipyardFamily) family_ = kShipyardFamily;
    if (refresh == 1 && animation_ == 0) animation_ = 2;
    drawn_ = shown != 0;
    if (drawn_) DrawPicture();
    refresh = 0;
    return 0;
}

bool CKVPort::DrawForSelectedFleet() {
    bool selected = false;
    docked.ForEach([&](CKVUnit* unit) { selected = selected || (unit != nullptr && unit->selected != 0); });
    if (!selected || shown == 0 || !HasUnitSpriteDefinitions()) return false;
    DrawPicture();
    return true;
}

void CKVPort::DrawPicture() {
    // The picture needs the unit-picture definitions of a running map.
    if (!HasUnitSpriteDefinitions()) return;
    if (sprite_ == nullptr) sprite_ = std::make_unique<CUnitSprite>();
    const UnitSpriteLook wanted{family_, 0, action_, kDirection, level_};
    // The appearance is set again only when the wanted look differs from the sprite's own.
    if (!(sprite_->GetLook() == wanted)) sprite_->SetAppearance(0, family_, action_, kDirection, level_);
    const CProvince* home = GetProvince(province);
    if (home != nullptr) sprite_->SetWorldPosition(home->GetPortPosition().x, home->GetPortPosition().y);
    sprite_->Draw(0);
}

bool CKVPort::PictureContains(std::int32_t x, std::int32_t y) {
    return sprite_ != nullptr && drawn_ && sprite_->GetSpriteWorld().HitTest(x, y);
}
