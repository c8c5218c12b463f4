// The province on the map: the map's pass over the provinces (DrawOnMap:
// the province's pictures, settlement and markers under the map's display
// flags) and the province's own pass (Draw: the trade label, the siege,
// the units and the besiegers' camp). Pictures are made on their first
// drawing and kept with the province.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/string_helpers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/map_symbols.h"
#include "game/scenario_information.h"
#include "military/combat.h"
#include "military/province_natives.h"
#include "military/unit.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/map_view_clip.h"
#include "shell/palette.h"
#include "shell/shell_settings.h"
#include "shell/sprite_world.h"
#include "shell/unit_sprite.h"
#include "ui/player.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/construction.h"
#include "world/natives_picture.h"
#include "world/goods.h"
#include "world/port.h"
#include "world/religion.h"
#include "world/religious_relations.h"
#include "world/settlement.h"
#include "world/trading_post.h"

namespace {

// The map's display flags read here.
constexpr std::uint32_t kShowUnits = 0x1;
constexpr std::uint32_t kShowLandscape = 0x2;
constexpr std::uint32_t kShowTradeCentres = 0x4;
constexpr std::uint32_t kShowManufactories = 0x8;
constexpr std::uint32_t kShowSettlements = 0x10;
constexpr std::uint32_t kShowSieges = 0x200;
constexpr std::uint32_t kShowGoods = 0x800;
constexpr std::uint32_t kShowRelations = 0x1000;
constexpr std::uint32_t kShowTradeLabels = 0x2000;
constexpr std::uint32_t kShowEmpire = 0x10000;
constexpr std::uint32_t kShowClaims = 0x40000;
constexpr std::uint32_t kShowConversions = 0x80000;
constexpr std::uint32_t kShowShields = 0x100000;

// Picture families and actions of the province's own pictures.
constexpr std::int32_t kTradeCentreFamily = 6;
constexpr std::int32_t kTradeCentreAction = 24;
constexpr std::int32_t kLootFamily = 14;
constexpr std::int32_t kTradingPostFamily = 5;
constexpr std::int32_t kNativesVillageFamily = 3;
constexpr std::int32_t kNativesBandFamily = 0;
// More natives than this show the village, fewer a band one zoom step
// smaller.
constexpr std::int32_t kNativesVillageAbove = 30;

// The game's fog-of-war-owner option: what a settlement out of sight shows
// (1 its flag, 2 nothing, any other value the owner's shield).
std::int32_t FogOfWarOwnerOption() {
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    return scenario != nullptr ? scenario->GetOption(kOptionFogOfWarOwner) : 0;
}

// The trade label's colour and fonts.
constexpr const char* kSmallLabelFont = "14bold.bmp";
constexpr const char* kLargeLabelFont = "24bold.bmp";

constexpr const char* kStormPicture = "gfx\\map\\terrains\\weather\\landscape\\storm_strip.bmp";
constexpr const char* kStormPalette = "palette_map_storm_strip.bmp";
constexpr const char* kIcePicture = "gfx\\map\\terrains\\weather\\landscape\\ice_strip.bmp";
constexpr const char* kIcePalette = "palette_map_landscape.bmp";
constexpr std::int32_t kWeatherFrames = 8;
constexpr const char* kProvincePicturePalette = "palette_bgprovinces.bmp";
constexpr const char* kReligionPicturePalette = "palette_religions.bmp";

std::unique_ptr<CSpriteWorld> PictureWithPalette(const char* file, const char* palette) {
    auto sprite = std::make_unique<CSpriteWorld>(file);
    if (CImageNode* picture = sprite->GetImage()) picture->SetPalette(GetPalette(palette));
    return sprite;
}

const CKVDipRelation* RelationOf(const CKVCountry* from, const CKVCountry* to) {
    if (from == nullptr || to == nullptr || from->diplomacy == nullptr) return nullptr;
    const std::int32_t index = to->GetIndex();
    if (index < 0 || index >= kRelationRecordCount) return nullptr;
    return &from->diplomacy->relationrecords[index];
}

}  // namespace

// The province's pictures, each made on its first drawing.
struct ProvinceMapPictures {
    // The province picture, looked for once per name key and style.
    bool pictureLooked = false;
    std::string pictureKey;
    std::string pictureStyle;
    std::unique_ptr<CSpriteWorld> picture;
    // The landscape pictures of the terrain and the entries they were made
    // for (a new game may read other definitions).
    std::int32_t landscapeTerrain = -1;
    std::vector<std::pair<Point, std::int32_t>> landscapeEntries;
    std::vector<std::unique_ptr<CTerrainSprite>> landscape;
    std::unique_ptr<CSpriteWorld> storm;
    std::unique_ptr<CSpriteWorld> ice;
    std::unique_ptr<CUnitSprite> natives;
    std::unique_ptr<CUnitSprite> loot;
    std::unique_ptr<CUnitSprite> tradeCentre;
    std::unique_ptr<CUnitSprite> tradeMarker;
    // The empire mode's religion markers (the owner's at the city, the
    // province's at the army site) and the religions they show.
    std::int32_t religionShown[2] = {-1, -1};
    std::unique_ptr<CSpriteWorld> religion[2];
    // The goods picture of the goods it was made for.
    const CGoods* goodsShown = nullptr;
    std::unique_ptr<CSpriteWorld> goods;
};

void ProvinceMapPicturesDeleter::operator()(ProvinceMapPictures* pictures) const { delete pictures; }

ProvinceMapPictures& CProvince::GetMapPictures() {
    if (mapPictures_ == nullptr) mapPictures_.reset(new ProvinceMapPictures());
    return *mapPictures_;
}

namespace {

using Symbol = CountryMapSymbols::Symbol;

// The country's map symbol at the point; counts what drew.
void Marker(std::int32_t& drawn, const CKVCountry* country, Symbol symbol, Point at, bool fogged) {
    if (country != nullptr && country->mapsymbols != nullptr && country->mapsymbols->Draw(symbol, at, fogged))
        ++drawn;
}

// Markers that share a site stand in a row, each the width of a marker
// further right.
constexpr std::int32_t kMarkerStep = 16;
Point Beside(Point at, std::int32_t place) { return Point{at.x + place * kMarkerStep, at.y}; }

// The religion's picture in the slot, remade when the religion changes.
void ReligionMarker(std::int32_t& drawn, ProvinceMapPictures& own, std::int32_t slot, std::int32_t religion,
                    Point at, bool fogged) {
    const ReligionRecord* record = GetReligionRecord(religion);
    if (record == nullptr) return;
    if (own.religionShown[slot] != religion || own.religion[slot] == nullptr) {
        own.religionShown[slot] = religion;
        const std::string path = "gfx\\religions\\" + record->name + ".bmp";
        own.religion[slot] = OptionalPictureExists(path.c_str())
                                 ? PictureWithPalette(path.c_str(), kReligionPicturePalette)
                                 : nullptr;
    }
    if (own.religion[slot] == nullptr) return;
    DrawMapPictureAt(*own.religion[slot], at, fogged);
    ++drawn;
}

}  // namespace

bool PlaceNativesPicture(const CProvince& province, CUnitSprite& sprite) {
    if (province.GetNatives() <= 0 || !HasUnitSpriteDefinitions()) return false;
    const bool village = province.GetNatives() > kNativesVillageAbove;
    const UnitSpriteLook look{village ? kNativesVillageFamily : kNativesBandFamily,
                              GetProvinceNativesPictureSet(province.GetId()), village ? kUnitActionNone : 0,
                              kUnitDirectionNone, 1};
    ApplyLookWithPictureSet(sprite, look);
    CSpriteWorld& world = sprite.GetSpriteWorld();
    world.SetZoomShift(village ? 0 : 1);
    Point at = province.GetArmyPosition();
    // The smaller band stands lower by half its height.
    if (!village) at.y += world.GetImage() != nullptr ? world.GetImage()->GetHeight() / 4 : 0;
    world.SetPosition(at.x, at.y);
    return true;
}

bool NativesPictureContains(const CProvince& province, std::int32_t x, std::int32_t y) {
    if ((CGameMapBase::GetMapModeFeatureFlags() & kShowSettlements) == 0) return false;
    // One probe for every province (main thread only), as the map input's
    // probes of the map's own pictures.
    static CUnitSprite* const probe = new CUnitSprite();
    return PlaceNativesPicture(province, *probe) && probe->GetSpriteWorld().HitTest(x, y);
}

std::int32_t CProvince::DrawOnMap(std::uint32_t flags) {
    if (!IsKnown()) return 0;
    // The pictures come from the unit-picture definitions of a running map.
    const bool pictures = HasUnitSpriteDefinitions();
    const bool fogged = !IsVisible();
    std::int32_t drawn = 0;
    ProvinceMapPictures& own = GetMapPictures();
    CKVCountry* owner = GetOwner();
    const bool fullCity = city_ != nullptr && city_->IsFullCity();
    const CKVPlayer* local = GetLocalPlayer();

    if (pictures) {
        const char* style = GetShellSettings().ColourScaleStyle;
        if (!own.pictureLooked || own.pictureKey != GetNameKey() || own.pictureStyle != style) {
            own.pictureLooked = true;
            own.pictureKey = GetNameKey();
            own.pictureStyle = style;
            own.picture.reset();
            const std::string path = std::string("gfx\\map\\provinces\\") + style + "\\" + GetNameKey() + ".bmp";
            if (!GetNameKey().empty() && OptionalPictureExists(path.c_str()))
                own.picture = PictureWithPalette(path.c_str(), kProvincePicturePalette);
        }
        if (own.picture != nullptr) {
            DrawMapPictureAt(*own.picture, GetBackgroundPosition(), fogged);
            ++drawn;
        }
    }

    if ((flags & kShowEmpire) != 0 && pictures) {
        const std::int32_t ownerReligion = owner != nullptr ? owner->GetReligion() : -1;
        if ((fullCity || owner != nullptr) && IsInEmpire())
            Marker(drawn, owner, CountryMapSymbols::kHREProvinceMarker, GetManufactoryPosition(), fogged);
        if (fullCity && owner != nullptr) {
            // The owner's own: the crown of the emperor, and its state religion.
            if (GetEmperorIndex() != 0 && GetEmperorIndex() == owner->GetIndex())
                Marker(drawn, owner, CountryMapSymbols::kHREEmperorMarker, Beside(GetCityPosition(), 1), fogged);
            ReligionMarker(drawn, own, 0, ownerReligion, GetCityPosition(), fogged);
        }
        if ((fullCity || owner != nullptr) && ReligionsDiffer(GetReligion(), ownerReligion, GetReligionDB()))
            ReligionMarker(drawn, own, 1, GetReligion(), GetArmyPosition(), fogged);
    }

    if ((flags & kShowLandscape) != 0 && pictures) {
        const std::vector<LandscapePicture>& entries = GetLandscapePictures();
        const bool same = own.landscapeTerrain == GetTerrain() && own.landscapeEntries.size() == entries.size() &&
                          std::equal(entries.begin(), entries.end(), own.landscapeEntries.begin(),
                                     [](const LandscapePicture& a, const std::pair<Point, std::int32_t>& b) {
                                         return a.pos == b.first && a.variant == b.second;
                                     });
        if (!same) {
            own.landscape.clear();
            own.landscapeEntries.clear();
            for (const LandscapePicture& entry : entries) {
                own.landscapeEntries.emplace_back(entry.pos, entry.variant);
                auto sprite = std::make_unique<CTerrainSprite>();
                sprite->SetVariant(entry.variant);
                SetTerrainLandscapePicture(*sprite, GetTerrain());
                sprite->SetPosition(entry.pos.x, entry.pos.y);
                own.landscape.push_back(std::move(sprite));
            }
            own.landscapeTerrain = GetTerrain();
        }
        for (auto& sprite : own.landscape) {
            sprite->SetDrawStyle(fogged ? kDrawStyleHalf : kDrawStyleNormal);
            DrawMapSpriteFrame(*sprite, IsWinter() ? 1 : 0);
            ++drawn;
        }
        if (storm_active != 0) {
            if (own.storm == nullptr) {
                own.storm = PictureWithPalette(kStormPicture, kStormPalette);
                own.storm->SetFrameCount(kWeatherFrames);
            }
            DrawMapPictureAt(*own.storm, GetCenterPosition(), fogged);
            ++drawn;
        }
        if (CanFreeze() && IsWinter()) {
            if (own.ice == nullptr) {
                own.ice = PictureWithPalette(kIcePicture, kIcePalette);
                own.ice->SetFrameCount(kWeatherFrames);
            }
            DrawMapPictureAt(*own.ice, GetCenterPosition(), fogged);
            ++drawn;
        }
    }

    if (GetNatives() > 0 && (flags & kShowSettlements) != 0 && pictures) {
        if (own.natives == nullptr) own.natives = std::make_unique<CUnitSprite>();
        if (PlaceNativesPicture(*this, *own.natives)) {
            CSpriteWorld& world = own.natives->GetSpriteWorld();
            DrawMapPictureAt(world, world.GetScreenPosition(), fogged);
            ++drawn;
        }
    }

    if ((flags & kShowTradeCentres) != 0 && IsCOTSeat() && pictures) {
        CUnitSprite& centre = MapPicture(own.tradeCentre, kTradeCentreFamily, kUnitActionNone);
        DrawMapPictureAt(centre.GetSpriteWorld(), GetCityPosition(), fogged);
        ++drawn;
    }

    CKVSettlement* settlement = GetSettlement();
    if ((flags & kShowSettlements) != 0 && settlement != nullptr) {
        if (city_ != nullptr) city_->UpdateSiegeDisplay();
        if (pictures) {
            CUnitSprite& sprite = settlement->GetSprite();
            Point at = GetCityPosition();
            if (city_ == nullptr) {
                // A trading post stands at the province's centre.
                ApplyLookWithPictureSet(sprite, UnitSpriteLook{kTradingPostFamily, 0, kUnitActionNone,
                                                               kUnitDirectionNone, 1});
                at = GetCenterPosition();
            }
            DrawMapPictureAt(sprite.GetSpriteWorld(), at, fogged);
            ++drawn;
            if (fullCity && owner != nullptr &&
                city_->DrawStabilityMarker(static_cast<std::int32_t>(owner->GetStability()), fogged))
                ++drawn;
            const std::int32_t outOfSight = IsVisible() ? 1 : FogOfWarOwnerOption();
            if (outOfSight == 1) {
                settlement->DrawFlag(0, fogged);
                ++drawn;
            } else if (outOfSight != 2) {
                settlement->DrawShield(0, fogged);
                ++drawn;
            }
            if (looted != 0) {
                CUnitSprite& loot = MapPicture(own.loot, kLootFamily, kUnitActionNone);
                DrawMapPictureAt(loot.GetSpriteWorld(), GetCityPosition(), fogged);
                ++drawn;
            }
            if (city_ != nullptr && city_->DrawBarrack(fogged)) ++drawn;
        }
        if (portLink_ != nullptr) {
            portLink_->Update();
            if (pictures && portLink_->WasDrawn()) ++drawn;
        }
    }

    if ((flags & kShowManufactories) != 0 && city_ != nullptr && city_->DrawManufactory(fogged)) ++drawn;

    if ((flags & kShowTradeLabels) != 0 && IsCOTSeat() && pictures) {
        CUnitSprite& marker = MapPicture(own.tradeMarker, kTradeCentreFamily, kTradeCentreAction);
        DrawMapPictureAt(marker.GetSpriteWorld(), GetCenterPosition(), fogged);
        ++drawn;
    }

    if ((flags & kShowClaims) != 0 && local != nullptr && pictures) {
        const std::int32_t id = GetId();
        if (local->IsNationalProvince(id))
            Marker(drawn, local, CountryMapSymbols::kNationalSymbol, GetCityPosition(), fogged);
        else if (IsClaimedBy(local))
            Marker(drawn, local, CountryMapSymbols::kClaimSymbol, GetCityPosition(), fogged);
        else if (IsCasusBelliFor(local))
            Marker(drawn, local, CountryMapSymbols::kCasusBelliSymbol, GetCityPosition(), fogged);
        if (owner != nullptr && owner != local && IsReligiousCasusBelli(local->GetReligion(), owner->GetReligion()))
            Marker(drawn, local, CountryMapSymbols::kCasusBelliMarker, GetArmyPosition(), fogged);
    }

    if ((flags & kShowRelations) != 0 && fullCity && owner != nullptr && local != nullptr && owner != local &&
        pictures) {
        if (const CKVDipRelation* relation = RelationOf(local, owner)) {
            // The ties in a row from the city site: war, vassal, military
            // alliance, royal marriage, trade agreement.
            const std::pair<bool, Symbol> ties[] = {
                {relation->atwar != 0, CountryMapSymbols::kWarMarker},
                {relation->vassal != 0, CountryMapSymbols::kVassalMarker},
                {relation->military != 0, CountryMapSymbols::kMilitaryMarker},
                {relation->dynastic != 0, CountryMapSymbols::kDynasticMarker},
                {relation->trade != 0, CountryMapSymbols::kTotSymbol},
            };
            std::int32_t place = 0;
            for (const auto& [holds, symbol] : ties)
                if (holds) Marker(drawn, owner, symbol, Beside(GetCityPosition(), place++), fogged);
        }
    }

    if ((flags & kShowShields) != 0 && fullCity && pictures) {
        city_->DrawShield(0, fogged);
        ++drawn;
    }

    if (IsVisible() && constructions != nullptr) drawn += constructions->DrawAll(flags, fogged);

    if ((flags & kShowGoods) != 0 && IsLand() && pictures && GetGoods() != nullptr) {
        const CGoods* goods = GetGoods();
        if (own.goodsShown != goods) {
            own.goods = goods->picture.empty() ? nullptr : PictureWithPalette(goods->picture.c_str(), kGoodsPalette);
            own.goodsShown = goods;
        }
        if (own.goods != nullptr) {
            DrawMapPictureAt(*own.goods, GetManufactoryPosition(), fogged);
            ++drawn;
        }
    }

    if ((flags & kShowConversions) != 0 && pictures) {
        // Each converting country's small shield, in a row from the army site.
        const std::int32_t count = std::min(GetCountryCount(), kCountryIndexCount);
        std::int32_t place = 0;
        for (std::int32_t index = 1; index < count; ++index) {
            const CKVCountry* country = GetCountryByIndex(index);
            if (country == nullptr || !HasAllowedConversion(country->GetReligion())) continue;
            if (IsNationalProvinceOf(index))
                Marker(drawn, country, CountryMapSymbols::kSmallShield, Beside(GetArmyPosition(), place++), fogged);
        }
    }
    return drawn;
}

void CProvince::TickAnimations(CKVEvent* event) {
    // The units standing or docked here are not offered the tick: a unit's
    // handler passes it by, and the offer to every unit of every province
    // on every frame cost much in the sanitizer build.
    if (city_ != nullptr) city_->TickSiegePictures(event);
    if (CKVSettlement* settlement = GetSettlement(); settlement != nullptr && settlement->HasSprite())
        settlement->GetSprite().HandleEvent(event);
    if (mapPictures_ != nullptr && mapPictures_->loot != nullptr) mapPictures_->loot->HandleEvent(event);
    if (constructions != nullptr) constructions->PassEvent(event);
}

std::int32_t CProvince::Draw(std::uint32_t flags) {
    if (!IsKnown()) return 0;
    std::int32_t drawn = 0;
    if ((flags & kShowTradeLabels) != 0 && IsCOTSeat() && label_[0] != '\0') {
        CFont* font = GetFont(CGameMapBase::GetZoomShift() > 1 ? kSmallLabelFont : kLargeLabelFont);
        CImage* back = CVideo::GetBackBuffer();
        Point screen{0, 0};
        if (font != nullptr && back != nullptr &&
            CGameMapBase::MapToScreenPoint(GetCenterPosition().x, GetCenterPosition().y, screen)) {
            const Rect clip = MapViewClipRect();
            font->DrawCentredShadowed(label_, screen.x, screen.y, *back, PixelFromRGB(255, 245, 220), &clip);
            ++drawn;
        }
    }
    if (!IsVisible()) return drawn;
    const CKVCombat* siege = city_ != nullptr && city_->IsBesieged() ? city_->GetSiegeCombat() : nullptr;
    if ((flags & kShowSieges) != 0 && siege != nullptr && city_->DrawSiegePictures(false)) ++drawn;
    // The units in their layers; the harbour shows over them while one of
    // its fleets is selected.
    if ((flags & kShowUnits) != 0 && units != nullptr && !units->IsEmpty()) {
        units->ArrangeSpriteLayers();
        ++drawn;
    }
    if ((flags & kShowUnits) != 0 && portLink_ != nullptr && portLink_->DrawForSelectedFleet()) ++drawn;
    if ((flags & kShowSettlements) != 0 && siege != nullptr) {
        // A full siege's camp shows only while the province holds fewer
        // than two combats: a battle fought beside the siege takes its place.
        const bool crowded = combats != nullptr && combats->GetCount() >= 2;
        if (siege->kind == 5 && city_->DrawSiegeCamp(true)) ++drawn;
        if (siege->kind == 4 && !crowded && (flags & kShowUnits) != 0 && city_->DrawSiegeCamp(false)) ++drawn;
    }
    return drawn;
}
