// What stands in a province with a picture on the map (CKVWorldBase) and
// the settlements a country plants: a city or a trading post. Every
// settlement answers for its province's owner and controller and for the
// production value of the province's goods.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/kv_object.h"
#include "core/records.h"

class CKVCountry;
class CSpriteWorld;
class CUnitSprite;

// An object that stands in a province: its location and its map picture.
// The picture is made when the map first asks for it, so objects of the
// rules alone (tests, the dedicated server) load no pictures.
class CKVWorldBase {
public:
    CKVWorldBase();
    virtual ~CKVWorldBase();
    CKVWorldBase(const CKVWorldBase&) = delete;
    CKVWorldBase& operator=(const CKVWorldBase&) = delete;

    // Stores the province id; derived classes do the rest of their placing
    // in operations of their own.
    virtual void SetLocation(std::int32_t province) { location_ = province; }
    std::int32_t GetLocation() const { return location_; }

    // The map picture, made at the first call.
    CUnitSprite& GetSprite();
    bool HasSprite() const { return sprite_ != nullptr; }

private:
    std::int32_t location_ = 0;
    std::unique_ptr<CUnitSprite> sprite_;
};

class CKVSettlement : public CKVWorldBase, public CKVObj {
public:
    CKVSettlement();
    ~CKVSettlement() override;

    virtual bool IsFullCity() const { return false; }
    virtual bool IsColony() const { return false; }
    // The base price of the province's goods × amount ÷ 12 × the owner's
    // production efficiency (× 1 without an owner).
    virtual float GetProductionValue(float amount) const;
    virtual float GetCityValue() const { return 0.0f; }
    // The province's controller and owner; null outside the provinces.
    virtual CKVCountry* GetController() const;
    virtual CKVCountry* GetOwner() const;

    // The flag shows the controller's flag, or the empire's while the
    // controller is the emperor and its AI flags lack "[ZRK_no_HREflag]";
    // nothing changes without a controller.
    void UpdateFlagSprite();
    // The shield shows the owner's small shield in the current shield
    // style; nothing changes without an owner.
    void UpdateShieldSprite();
    // The picture files chosen, empty before the first update.
    const std::string& GetFlagPicture() const { return flagPicture_; }
    const std::string& GetShieldPicture() const { return shieldPicture_; }
    // Draws the flag (or the shield) at the province's city site + (8,
    // -22), half bright when fogged, loading the picture at the first call.
    // Answers 0.
    int DrawFlag(std::int32_t pass, bool fogged = false);
    int DrawShield(std::int32_t pass, bool fogged = false);

    // The flag's palette, the shield's palette and where both stand.
    static constexpr const char* kFlagPalette = "palette_flag.bmp";
    static constexpr const char* kShieldPalette = "palette_shield.bmp";
    static constexpr std::int32_t kEmblemDx = 8;
    static constexpr std::int32_t kEmblemDy = -22;

private:
    int DrawEmblem(std::unique_ptr<CSpriteWorld>& sprite, std::string& loaded, const std::string& file,
                   const char* palette, std::int32_t pass, bool fogged);

    std::string flagPicture_;
    std::string shieldPicture_;
    std::string flagLoaded_;
    std::string shieldLoaded_;
    std::unique_ptr<CSpriteWorld> flagSprite_;
    std::unique_ptr<CSpriteWorld> shieldSprite_;
};

// Draws the map picture at the map point, half bright when fogged.
void DrawMapPictureAt(CSpriteWorld& world, Point at, bool fogged);

// The picture of the family and level (common set, no direction), made at
// the first call; a later call with another action changes the action.
CUnitSprite& MapPicture(std::unique_ptr<CUnitSprite>& picture, std::int32_t family, std::int32_t action,
                        std::int32_t level = 1);

// Gives the picture the look unless it shows it already: the common
// picture set (country 0) first, then the look's own set, so that a set
// without pictures of its own shows the common ones.
struct UnitSpriteLook;
void ApplyLookWithPictureSet(CUnitSprite& sprite, const UnitSpriteLook& look);

// "gfx\map\flags\flag_<tag><flag name>.bmp" of a country index (the
// flag name empty without a country object).
std::string GetFlagPicturePath(std::int32_t country);
// "gfx\map\shields\<style>\small\smallshield_<tag><flag name>.bmp".
std::string GetSmallShieldPicturePath(std::int32_t country);
inline constexpr const char* kEmpireFlagPicture = "gfx\\map\\flags\\special\\flag_HRE.bmp";
