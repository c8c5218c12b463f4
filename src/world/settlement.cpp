/*
 * Gives objects in a province their map pictures and draws a settlement's flag and shield near its
 * city. Owner and controller are looked up through the province at each call, so the settlement
 * stores neither. UpdateFlagSprite and UpdateShieldSprite only choose file names, and DrawEmblem
 * loads a picture when the chosen name differs from the loaded one. Until an update has chosen a
 * name it is empty and nothing is drawn, so the update has to come first.
 */
#include "world/settlement.h"

#include "ai/preferences.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "military/unit_pictures.h"
#include "shell/palette.h"
#include "shell/shell_settings.h"
#include "shell/sprite_world.h"
#include "shell/unit_sprite.h"
#include "world/Province.h"
#include "world/goods.h"

CKVWorldBase::CKVWorldBase() = default;
// Defined here because the header only forward-declares CUnitSprite, and destroying the unique_ptr
// needs the complete type.
CKVWorldBase::~CKVWorldBase() = default;

CUnitSprite& CKVWorldBase::GetSprite() {
    if (sprite_ == nullptr) sprite_ = std::make_unique<CUnitSprite>();
    return *sprite_;
}

void DrawMapPictureAt(CSpriteWorld& world, Point at, bool fogged) {
    world.SetPosition(at.x, at.y);
    world.SetDrawStyle(fogged ? kDrawStyleHalf : kDrawStyleNormal);
    world.Draw(0);
}

CUnitSprite& MapPicture(std::unique_ptr<CUnitSprite>& picture, std::int32_t family, std::int32_t action,
                        std::int32_t level) {
    if (picture == nullptr) {
        picture = std::make_unique<CUnitSprite>();
        picture->SetAppearance(0, family, action, kUnitDirectionNone, level);
    } else if (picture->GetAction() != action) {
        // Only the action is compared. Family and level count at creation alone, so a later call
        // with another level keeps the old one.
        picture->SetAction(action);
    }
    return *picture;
}

void ApplyLookWithPictureSet(CUnitSprite& sprite, const UnitSpriteLook& look) {
    if (sprite.GetLook() == look) return;
    sprite.SetAppearance(0, look.type, look.action, look.direction, look.level);
    if (look.country != 0) sprite.SetCountry(look.country);
}

CKVSettlement::CKVSettlement() = default;
CKVSettlement::~CKVSettlement() = default;

float CKVSettlement::GetProductionValue(float amount) const {
    const CProvince* province = GetProvince(GetLocation());
    const CGoods* goods = province != nullptr ? province->GetGoods() : nullptr;
    // Without a province or goods the price is 0 and so is the result, while a missing owner only
    // sets the efficiency to 1. A price of 12, an amount of 10 and an efficiency of 0.5 give 120 /
    // 12 x 0.5 = 5.
    const float price = goods != nullptr ? static_cast<float>(goods->base_price) : 0.0f;
    const CKVCountry* owner = GetOwner();
    const float efficiency = owner != nullptr ? owner->GetProductionEfficiency() : 1.0f;
    return price * amount / 12.0f * efficiency;
}

CKVCountry* CKVSettlement::GetController() const {
    const CProvince* province = GetProvince(GetLocation());
    return province != nullptr ? province->GetController() : nullptr;
}

CKVCountry* CKVSettlement::GetOwner() const {
    const CProvince* province = GetProvince(GetLocation());
    return province != nullptr ? province->GetOwner() : nullptr;
}

std::string GetFlagPicturePath(std::int32_t country) {
    const CKVCountry* record = GetCountryByIndex(country);
    return std::string("gfx\\map\\flags\\flag_") + CountryTagFromIndex(country) +
           (record != nullptr ? record->flagname : "") + ".bmp";
}

std::string GetSmallShieldPicturePath(std::int32_t country) {
    const CKVCountry* record = GetCountryByIndex(country);
    // The style is read when the path is built, so a settlement takes on a changed style only at
    // its next UpdateShieldSprite.
    return std::string("gfx\\map\\shields\\") + GetShellSettings().ShieldStyle + "\\small\\smallshield_" +
           CountryTagFromIndex(country) + (record != nullptr ? record->flagname : "") + ".bmp";
}

void CKVSettlement::UpdateFlagSprite() {
    const CKVCountry* controller = GetController();
    if (controller == nullptr) return;
    const std::int32_t index = controller->GetIndex();
    // Index 0 is ruled out first, so an emperor index of 0 matches no controller.
    const bool emperor = index != 0 && index == GetEmperorIndex();
    const bool ownFlag =
        controller->preferences != nullptr && controller->preferences->flags.GetFlag("[ZRK_no_HREflag]");
    flagPicture_ = emperor && !ownFlag ? std::string(kEmpireFlagPicture) : GetFlagPicturePath(index);
}

void CKVSettlement::UpdateShieldSprite() {
    const CKVCountry* owner = GetOwner();
    if (owner == nullptr) return;
    shieldPicture_ = GetSmallShieldPicturePath(owner->GetIndex());
}

int CKVSettlement::DrawEmblem(std::unique_ptr<CSpriteWorld>& sprite, std::string& loaded, const std::string& file,
                              const char* palette, std::int32_t pass, bool fogged) {
    if (file.empty()) return 0;
    // Comparing the names makes a changed flag or shield load at the next draw, while an unchanged
    // one reuses its sprite.
    if (sprite == nullptr || loaded != file) {
        sprite = std::make_unique<CSpriteWorld>(file.c_str());
        if (CImageNode* picture = sprite->GetImage())
            picture->SetPalette(GetPalette(palette));
        // A flag picture is a strip of waving frames, as a unit's flag: the
        // settlement shows the first (the whole strip drew a long band).
        if (&file == &flagPicture_) {
            // The test above compares addresses, not text, so DrawFlag must pass flagPicture_
            // itself; a copy would miss this frame setup.
            sprite->SetFrameCount(kFlagFrames);
            sprite->SetFrame(0);
        }
        loaded = file;
    }
    const CProvince* province = GetProvince(GetLocation());
    if (province == nullptr) return 0;
    const Point site = province->GetCityPosition();
    // A city site at (100, 200) puts the emblem at (108, 178).
    sprite->SetPosition(site.x + kEmblemDx, site.y + kEmblemDy);
    sprite->SetDrawStyle(fogged ? kDrawStyleHalf : kDrawStyleNormal);
    return sprite->Draw(pass);
}

int CKVSettlement::DrawFlag(std::int32_t pass, bool fogged) {
    return DrawEmblem(flagSprite_, flagLoaded_, flagPicture_, kFlagPalette, pass, fogged);
}
int CKVSettlement::DrawShield(std::int32_t pass, bool fogged) {
    return DrawEmblem(shieldSprite_, shieldLoaded_, shieldPicture_, kShieldPalette, pass, fogged);
}
