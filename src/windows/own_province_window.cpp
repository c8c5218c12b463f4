/*
 * Shows the player's own province as a town picture and lets the player build in it. The province
 * is read from the map's selection at each call. Refresh paints the landscape and loads the
 * culture's building pictures, Draw sets the frames and walks the town layout forwards, and
 * HandleEvent and the roll-overs walk it backwards, so the topmost piece answers first. The
 * building buttons are borrowed from a shared set: each is moved to its entry's place, used and
 * put back. Clicks return through OnButton, which opens a panel, a confirmation or the manufactory
 * menu; while open, that menu takes events before the town.
 */
#include "windows/own_province_window.h"

#include <algorithm>
#include <cstring>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/input.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "military/province_natives.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/unit_sprite.h"
#include "ui/confirm_dialog.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/widgets/interface_buttons.h"
#include "windows/build_questions.h"
#include "windows/panel_pictures.h"
#include "windows/piw_city.h"
#include "world/Culture.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/country_technology.h"
#include "world/goods.h"
#include "world/technology.h"
#include "world/terrain.h"
#include "world/trading_post.h"

namespace {

constexpr const char* kBuildingsFolder = "gfx\\buildings\\";
constexpr const char* kLandscapeFolder = "gfx\\map\\terrains\\piw\\backgrounds\\";
constexpr std::int32_t kMenuX = 38;
constexpr std::int32_t kMenuY = 68;
// The tables of the menu run in one order, with the manufactory kind minus 1 as index: arts,
// weapons, naval, refinery, goods. Reordering one alone would pair a button with another kind's
// text. The heights count from the top of the menu picture, so the first button stands 68 + 15 =
// 83 below the window's top.
constexpr std::array<std::int32_t, 5> kMenuButtonY = {15, 57, 93, 130, 170};
constexpr std::array<const char*, 5> kMenuButtonFiles = {"manufactories\\btn_arts.bmp", "manufactories\\btn_weapons.bmp",
                                                         "manufactories\\btn_naval.bmp", "manufactories\\btn_refinery.bmp",
                                                         "manufactories\\btn_goods.bmp"};
constexpr std::array<const char*, 5> kMenuRollKeys = {"MANROLLARTS", "MANROLLWEAP", "MANROLLNAVAL", "MANROLLREF",
                                                      "MANROLLGOOD"};
constexpr std::array<const char*, 5> kFacilityKeys = {"PIWFACILITY_LUXURYGOODS", "PIWFACILITY_WEAPONS",
                                                      "PIWFACILITY_NAVALEQUIPMENTS", "PIWFACILITY_REFINERY",
                                                      "PIWFACILITY_MANUFACTUREDGOODS"};
// The technology feature that opens each manufactory kind.
constexpr std::array<TechFeature, 5> kManufactoryFeatures = {kFeatureLuxury, kFeatureWeapons, kFeatureNavalEquipment,
                                                             kFeatureRefinery, kFeatureGoods};

std::int32_t OwnProvinceWindowColour(const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); }

// True only for a name that can stand as a single part of a path: not null or empty, no separator
// or colon, and neither of the two dot folders. The names tested come from data records and are
// built into file paths.
bool IsPlainName(const char* name) {
    return name != nullptr && name[0] != '\0' && std::strpbrk(name, "\\/:") == nullptr && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

// The building pictures' improvement codes: bailiff, city rights and
// courthouse by their button.
std::int32_t ImprovementOf(std::int32_t id) {
    switch (id) {
        case CProvinceWindow::kBuildBailiff: return CKVCity::kBailiff;
        case CProvinceWindow::kBuildCityRights: return CKVCity::kCityRights;
        case CProvinceWindow::kBuildCourthouse: return CKVCity::kCourthouse;
        // CanBuildImprovement answers false for this code, so a button without an improvement can
        // never pass as buildable.
        default: return CKVCity::kNoImprovement;
    }
}

// Province ids are checked before they index anything.
bool IsProvinceId(std::int32_t id) { return id >= kFirstProvinceId && id <= kLastProvinceId; }

}  // namespace

// ---- Rules of the picture -----------------------------------------------------------

std::int32_t CProvinceWindow::ManufactoryFrame(std::int32_t kind) {
    // The kind is the index and the picture's frame the value, since the frames stand in another
    // order than the kinds: kind 1 shows frame 3 and kind 2 frame 5. A kind outside 0 to 5 falls
    // back to frame 0.
    static constexpr std::int32_t kFrames[6] = {0, 3, 5, 1, 4, 2};
    return kind >= 0 && kind <= 5 ? kFrames[kind] : 0;
}

// A house grows in two steps, each when the level goes above a limit, not when it reaches it.
// House 1 shows frame 0 up to level 2, frame 1 at 3 to 5 and frame 2 from 6; house 4 has frame 1
// at level 14 only. The higher limit must be tested first, because a level above it is above the
// lower one too.
std::int32_t CProvinceWindow::HouseFrame(std::int32_t house, std::int32_t level) {
    static constexpr std::int32_t kFirst[4] = {2, 8, 11, 13};
    static constexpr std::int32_t kSecond[4] = {5, 10, 13, 14};
    if (house < 1 || house > kHouses) return 0;
    const auto k = static_cast<std::size_t>(house - 1);
    return level > kSecond[k] ? 2 : level > kFirst[k] ? 1 : 0;
}

// The level has to exceed this number: house 2 first stands at level 4, house 3 at 10 and house 4
// at 13. The -1000 lets house 1 stand at every real level. Below the limit DrawEntry puts a tree
// in the place.
std::int32_t CProvinceWindow::HouseShownAbove(std::int32_t house) {
    static constexpr std::int32_t kAbove[4] = {-1000, 3, 9, 12};
    return house >= 1 && house <= kHouses ? kAbove[house - 1] : 0;
}

std::int32_t CProvinceWindow::ChurchFrame(bool colony, bool colonialCity, std::int32_t colonyClass,
                                          std::int32_t sizeClass) {
    // Colonies use frames 0 to 4 and cities go on from 4. Colony classes 4 and 5 share frame 3,
    // and class 6 gives 4. A colonial city stays at 4 whatever its size, while another city of
    // size class 3 gets 3 + 4 = 7. The church picture is loaded with 11 frames, so size class 6,
    // frame 10, is the last that fits.
    if (colony) {
        if (colonyClass <= 1) return 0;
        if (colonyClass == 2) return 1;
        if (colonyClass == 3) return 2;
        if (colonyClass <= 5) return 3;
        return 4;
    }
    if (colonialCity) return 4;
    return sizeClass + 4;
}

std::int32_t CProvinceWindow::TreeFrame(std::int32_t climate, bool winter) {
    // The climate is tested before the season, so desert and tropical trees keep frame 1 in winter
    // too.
    if (climate == CProvince::kDesertic || climate == CProvince::kTropical) return 1;
    return winter ? 2 : 0;
}

const char* CProvinceWindow::ToleranceKey(std::int32_t tolerance) {
    // The bands are tested from the top down, so each line needs only its lower bound: 6 gives
    // CWNMEDIUM, 2 gives CWNVLOW, and 0 or less falls through to CWNNONE.
    if (tolerance >= 9) return "CWNEHIGH";
    if (tolerance == 8) return "CWNVHIGH";
    if (tolerance == 7) return "CWNHIGH";
    if (tolerance >= 5) return "CWNMEDIUM";
    if (tolerance >= 3) return "CWNLOW";
    if (tolerance >= 1) return "CWNVLOW";
    return "CWNNONE";
}

std::int32_t CProvinceWindow::MenuRowAt(std::int32_t x, std::int32_t y) {
    // The coordinates count from the menu picture's corner, and both ends of each range belong to
    // it. The answer is the manufactory kind, 1 to 5, or 0 for none. The single lines between
    // rows, such as y 57, also give 0, and HandleMenu then keeps the row it had.
    if (x < 9 || x > 135) return 0;
    if (y >= 16 && y <= 56) return 1;
    if (y >= 58 && y <= 92) return 2;
    if (y >= 94 && y <= 129) return 3;
    if (y >= 131 && y <= 169) return 4;
    if (y >= 171 && y <= 206) return 5;
    return 0;
}

std::string CProvinceWindow::BuildingPicturePath(const char* tag, const char* file) {
    // The style tag becomes a folder name, so a tag that is not one plain name is logged and
    // replaced by the empty picture; the sprite still gets a file to load. An accepted tag \"abc\"
    // with fort.bmp gives gfx\\buildings\\abc\\fort.bmp.
    if (!IsPlainName(tag)) {
        MOD_LOG("Building picture refused: the style \"%s\" is not a plain folder name\n", tag != nullptr ? tag : "");
        return "gfx\\empty.bmp";
    }
    return std::string(kBuildingsFolder) + tag + "\\" + file;
}

// ---- The window -----------------------------------------------------------------

CProvinceWindow::CProvinceWindow(CKVPlayer* owner)
    : CInformationWindow(GetInterfaceImagePath("iw_province.bmp").c_str(), owner),
      menuBackground_(GetInterfaceImagePath("manufactories\\bg_buildmanufactory.bmp").c_str()),
      crest_(GetInterfaceImagePath("crest.bmp").c_str()),
      goods_("gfx\\goods\\nothing.bmp"),
      banner_(GetInterfaceImagePath("sidebar_banner2.bmp").c_str()),
      emptyBox_(GetInterfaceImagePath("msgbox_empty_province.bmp").c_str()),
      cancel_(std::make_unique<CKVCancelButton>()) {
    // Either font may be null; each block below tests the ones it draws with and leaves its texts
    // out otherwise.
    CFont* bold = GetFont("14bold.bmp");
    CFont* plain = GetFont("14.bmp");
    const std::int32_t standard = OwnProvinceWindowColour("standard");
    // The menu's texts, drawn into its own copy of the picture once.
    if (menuBackground_.ReloadImage() && menuBackground_.GetImage() != nullptr && bold != nullptr) {
        // The heights count from the top of the menu picture, not of the screen, because the texts
        // become part of that picture and move with it.
        static constexpr std::pair<const char*, std::int32_t> kLines[] = {
            {"MANARTS1", 27}, {"MANARTS2", 38}, {"MANWEAP1", 70}, {"MANWEAP2", 81},   {"MANNAV1", 101},
            {"MANNAV2", 112}, {"MANREF1", 145}, {"MANREF2", 156}, {"MANGOOD1", 180}, {"MANGOOD2", 191}};
        for (const auto& [key, y] : kLines)
            bold->DrawLeftShadowed(GetText(key), 46, y, *menuBackground_.GetImage(), standard);
    }
    for (std::size_t k = 0; k < menuButtons_.size(); ++k) {
        menuButtons_[k] = std::make_unique<CKVBtn>(GetInterfaceImagePath(kMenuButtonFiles[k]).c_str(), 0);
        // Off screen until Refresh, which knows the window's position and works out the real place
        // from it.
        menuButtons_[k]->SetPosition(-1000, -1000);
    }
    // Trees are numbered from 1 in the file names and in the layout but from 0 in the array, so
    // tree3.bmp lies in trees_[2]. The three frames are those TreeFrame chooses between.
    for (std::int32_t t = 1; t <= kTrees; ++t) {
        char path[64];
        FormatIntoString(path, sizeof path, "gfx\\map\\terrains\\piw\\trees\\tree%d.bmp", static_cast<int>(t));
        CSprite& tree = trees_[static_cast<std::size_t>(t - 1)];
        tree.SetImageFile(path);
        tree.SetFrameCount(3);
        UsePalette(tree, "palette_trees.bmp");
    }
    // The right lock comes first: Draw puts index 0 at the right-hand figure and index 1 at the
    // left-hand one, so the order has to stay.
    static constexpr const char* kLocks[2] = {"piw\\piw_lock_right.bmp", "piw\\piw_lock_left.bmp"};
    for (std::size_t k = 0; k < locks_.size(); ++k) {
        locks_[k].SetImageFile(GetInterfaceImagePath(kLocks[k]).c_str());
        locks_[k].SetFrameCount(1);
        UsePalette(locks_[k], GetInterfacePalettePath("palette_piw.bmp").c_str());
    }
    UsePalette(crest_, GetInterfacePalettePath("palette_crest.bmp").c_str());
    // The empty-province box with its texts, centred on its width.
    if (emptyBox_.ReloadImage() && emptyBox_.GetImage() != nullptr && bold != nullptr && plain != nullptr) {
        CImage& box = *emptyBox_.GetImage();
        // The texts are drawn into the box's own picture, so this middle and the heights count
        // from the box's corner. With a line height of 14 the three plain lines stand at 40, 54
        // and 68.
        const std::int32_t middle = emptyBox_.GetWidth() / 2;
        bold->DrawCentred(GetText("PIWEMPTYT"), middle, 20, box, standard);
        const std::int32_t line = plain->GetLineHeight();
        plain->DrawCentred(GetText("PIWEMPTY1"), middle, 40, box, standard);
        plain->DrawCentred(GetText("PIWEMPTY2"), middle, 40 + line, box, standard);
        plain->DrawCentred(GetText("PIWEMPTY3"), middle, 40 + 2 * line, box, standard);
    }
    // These sprites get their places later, some only in Draw. Until then they stay off screen, so
    // that a hit test on the goods icon before the first drawing finds nothing.
    for (CSprite* hidden : {&menuBackground_, &crest_, &goods_, &banner_, &emptyBox_, &shield_, &natives_,
                            static_cast<CSprite*>(cancel_.get())})
        hidden->SetPosition(-1000, -1000);
    Borrow();
}

CProvinceWindow::~CProvinceWindow() {
    // The shared buttons outlive this window, so they must not keep a pointer to it. Only those
    // that still point here are cleared; a button that another window has taken over keeps its new
    // handler.
    for (std::int32_t id : kBorrowed)
        if (CKVInterfaceBaseBtn* button = GetBorrowed(id); button != nullptr && button->handler == this)
            button->handler = nullptr;
}

CKVInterfaceBaseBtn* CProvinceWindow::GetBorrowed(std::int32_t id) const {
    // The player's own set comes first and the interface's stands in for it. The result is null
    // when neither set exists or the set has no such button, so each caller tests it.
    CInterfaceButtonSet* set = GetOwner() != nullptr ? GetOwner()->GetButtonSet() : nullptr;
    if (set == nullptr && GetInterface() != nullptr) set = GetInterface()->GetPlayerButtons();
    return set != nullptr ? set->Get(id) : nullptr;
}

void CProvinceWindow::Borrow() {
    // Runs at construction and again at each Refresh, because a shared button has a single handler
    // and another window may have claimed it since.
    for (std::int32_t id : kBorrowed)
        if (CKVInterfaceBaseBtn* button = GetBorrowed(id)) button->handler = this;
}

const CProvince* CProvinceWindow::Current() const {
    // The range is checked before the lookup. Null means that no usable province is selected, and
    // the callers then stop or hand over to the base class.
    const std::int32_t id = CGameMapBase::GetSelectedProvince();
    return IsProvinceId(id) ? GetProvince(id) : nullptr;
}

const char* CProvinceWindow::Text(const char* key, std::initializer_list<TemplateArg> args) {
    // The result lives in the shared text_ buffer and lasts only until the next call that writes
    // there. A caller that needs two such texts at once has to copy the first.
    FormatArgsTemplate(text_, sizeof text_, GetText(key), args);
    return text_;
}

const char* CProvinceWindow::Describe(const char* key, std::initializer_list<TemplateArg> args) {
    // Uses a buffer of its own, so a description does not overwrite the roll-over text that may be
    // showing beside it.
    FormatArgsTemplate(description_, sizeof description_, GetText(key), args);
    return description_;
}

void CProvinceWindow::WriteStatusLines(const CProvince& province) {
    // The copy is bounded by the size the player's status text has. The owner is used without a
    // test here, so callers must have checked it for null.
    char title[CKVPlayer::kStatusTextSize];
    CopyUpperCase(title, sizeof title, province.GetName());
    GetOwner()->SetStatusTitle(title);
    GetOwner()->SetStatusInfo(FormatSettlementTitle(province));
}

// ---- Refresh ---------------------------------------------------------------------

void CProvinceWindow::PaintLandscape(const CProvince& province) {
    // The landscape is painted into the window's own picture, so the picture is loaded afresh
    // first; otherwise the last province's landscape and coast would remain under the new one.
    if (!ReloadImage() || GetImage() == nullptr) return;
    std::string name;
    // Looting comes before winter and winter before terrain: a looted province in winter shows the
    // looted landscape. Only the last case takes its name from data, so only there is the name
    // checked.
    if (province.looted != 0) {
        name = "special\\piwbg_loot";
    } else if (province.IsWinter()) {
        name = "special\\piwbg_winter";
    } else {
        const char* terrain = GetTerrainRecord(province.GetTerrain()).name;
        if (IsPlainName(terrain)) {
            name = std::string("piwbg_") + terrain;
        } else {
            MOD_LOG("Landscape refused for province %d: the terrain name \"%s\" is not a plain file name\n",
                    static_cast<int>(province.GetId()), terrain);
        }
    }
    // An empty name means the terrain's name was refused, and the empty picture is painted in
    // place of a landscape.
    const std::string path = name.empty() ? std::string("gfx\\empty.bmp") : kLandscapeFolder + name + ".bmp";
    CImage& target = *GetImage();
    CSprite landscape(path.c_str());
    UsePalette(landscape, "palette_bg_piw_terrain.bmp");
    landscape.SetTargetImage(&target);
    landscape.SetPosition(4, 0);
    landscape.Draw(0);
    // The local sprite lets go of the window's picture before it goes out of scope.
    landscape.SetTargetImage(nullptr);
    // Painted after the landscape, because the coast covers its lower part from y 224 down.
    if (province.GetSeaAdjacency() != 0) {
        CSprite coast((std::string(kLandscapeFolder) + "special\\piwbg_coast.bmp").c_str());
        UsePalette(coast, "palette_bg_piw_terrain.bmp");
        coast.SetTargetImage(&target);
        coast.SetPosition(4, 224);
        coast.Draw(0);
        coast.SetTargetImage(nullptr);
    }
}

void CProvinceWindow::LoadStylePictures(const CProvince& province) {
    // The culture of the city, else the owner's primary culture.
    std::int32_t culture = -1;
    if (const CKVCity* city = province.GetCity()) {
        culture = city->GetCulture();
    } else if (const CKVCountry* owner = province.GetOwner()) {
        culture = owner->GetPrimaryCulture();
    } else {
        // With neither a city nor an owner there is no culture to choose by, and the pictures
        // loaded before are left alone.
        return;
    }
    const CultureRecord* record = GetCultureRecord(culture);
    // An unknown culture takes the style of culture 0. If that is missing too, the tag ends up
    // empty and BuildingPicturePath answers with the empty picture.
    if (record == nullptr) record = GetCultureRecord(0);
    const char* tag = record != nullptr ? CountryTagFromIndex(record->buildings) : nullptr;
    style_ = tag != nullptr ? tag : "";
    // The tag goes into a file name here as well and has to pass the same test; an empty palette
    // name makes load leave the sprite's palette as it is.
    const std::string palette = IsPlainName(style_.c_str()) ? "palette_piw_" + style_ + ".bmp" : "";
    auto load = [&](CSprite& sprite, const char* file, std::int32_t frames) {
        sprite.SetImageFile(BuildingPicturePath(style_.c_str(), file).c_str());
        sprite.SetFrameCount(frames);
        if (!palette.empty()) UsePalette(sprite, palette.c_str());
    };
    static constexpr const char* kHouseFiles[kHouses] = {"house1.bmp", "house2.bmp", "house3.bmp", "house4.bmp"};
    for (std::size_t k = 0; k < houses_.size(); ++k) load(houses_[k], kHouseFiles[k], 3);
    // The fort and its background both have 7 frames, because Draw gives both the fortress level
    // as their frame, 0 to 6.
    load(fortBackground_, "fort_bg.bmp", 7);
    // A building answers anywhere on its picture's box: the early frames
    // (a plot, a field camp) are mostly see-through.
    auto borrowed = [&](std::int32_t id, const char* file, std::int32_t frames) {
        if (CKVInterfaceBaseBtn* button = GetBorrowed(id)) {
            load(*button, file, frames);
            button->SetBoxHitTest(true);
        }
    };
    borrowed(kBuildArmy, "barracks.bmp", 2);
    borrowed(kBuildNavy, "port.bmp", 3);
    borrowed(kExpandFortress, "fort.bmp", 7);
    borrowed(kBuildManufactory, "manufactories.bmp", 6);
    // One button serves as trading post and as church, so its picture is chosen anew at each
    // Refresh. The post has 6 frames and Draw uses its level minus 1, so level 3 shows frame 2;
    // the church's 11 are those of ChurchFrame.
    if (province.GetTradingPost() != nullptr) {
        borrowed(kChurch, "trading.bmp", 6);
    } else {
        borrowed(kBuildBailiff, "bailiff.bmp", 2);
        borrowed(kBuildCityRights, "mayor.bmp", 2);
        borrowed(kBuildCourthouse, "sheriff.bmp", 2);
        borrowed(kChurch, "church.bmp", 11);
    }
}

void CProvinceWindow::Refresh() {
    CKVPlayer* player = GetOwner();
    const CProvince* province = Current();
    // Reset before the early return, so a menu left open never carries over to another province.
    // The row must stay within 1 to 5, because the roll-overs use it minus 1 as an index.
    menuOpen_ = false;
    hoveredRow_ = 1;
    if (player == nullptr || province == nullptr) return;
    // Status lines.
    WriteStatusLines(*province);
    Borrow();
    // The menu's place.
    const Point at = GetPosition();
    // With the window at 0, 0 the menu stands at 38, 68 and its fifth button at 46, 238. These
    // places are fixed until the next Refresh, so a window that is moved needs one.
    menuBackground_.SetPosition(at.x + kMenuX, at.y + kMenuY);
    for (std::size_t k = 0; k < menuButtons_.size(); ++k)
        menuButtons_[k]->SetPosition(at.x + kMenuX + 8, at.y + kMenuY + kMenuButtonY[k]);
    // Centred on the menu's width: a menu 144 wide and a button 44 wide give an offset of 50.
    cancel_->SetPosition(at.x + kMenuX + (menuBackground_.GetWidth() - cancel_->GetFrameWidth()) / 2,
                         at.y + kMenuY + 207);
    // The landscape.
    PaintLandscape(*province);
    // The building style's pictures.
    LoadStylePictures(*province);
    // Nothing of the town draws outside the window.
    const Rect clip{at.x + 4, at.y, at.x + GetWidth() - 4, at.y + GetHeight()};
    for (CSprite& house : houses_) house.SetClipRect(clip);
    for (CSprite& tree : trees_) tree.SetClipRect(clip);
    fortBackground_.SetClipRect(clip);
    // The borrowed buttons are clipped as well, since layout places near the edge could carry them
    // over the window's frame.
    for (std::int32_t id : kBorrowed)
        if (CKVInterfaceBaseBtn* button = GetBorrowed(id)) button->SetClipRect(clip);
}

// ---- The build buttons -------------------------------------------------------------

bool CProvinceWindow::IsCityPictureButtonShown(std::int32_t id) const {
    const CProvince* province = Current();
    if (province == nullptr) return false;
    // A trading post shows a single button, the one it shares with the church; this test comes
    // first, so the city rules below never apply to a post.
    if (province->GetTradingPost() != nullptr) return id == kChurch;
    if (id < 0) return false;
    // These five need a full city. In a colony the fortress, the port and the church remain. Those
    // also pass when there is no city at all, so callers test for a city or a post themselves.
    if (id == kBuildManufactory || id == kBuildArmy || id == kBuildBailiff || id == kBuildCityRights ||
        id == kBuildCourthouse) {
        const CKVCity* city = province->GetCity();
        return city != nullptr && !city->IsColony();
    }
    return true;
}

bool CProvinceWindow::CanBuildArmyHere(std::int32_t id) const {
    if (!IsProvinceId(id)) return false;
    CKVPlayer* player = GetOwner();
    const CProvince* province = GetProvince(id);
    const CKVCity* city = province->GetCity();
    // The province has to be the player's in ownership and in control, and neither it nor its city
    // may be besieged. The recruitable numbers may be 0; only a negative one refuses. The null
    // test on the city must stay ahead of the calls on it.
    return province->GetOwner() == player && city != nullptr && !city->IsBesieged() &&
           province->GetController() == player && !province->IsBesieged() && player->CanAffordArmy(0, 0, 0) &&
           player->GetRecruitableMen(id) >= 0 && player->GetRecruitableArtillery(id) >= 0;
}

bool CProvinceWindow::CanBuildImprovement(std::int32_t id, std::int32_t improvement) const {
    if (!IsProvinceId(id)) return false;
    CKVPlayer* player = GetOwner();
    const CProvince* province = GetProvince(id);
    const CKVCity* city = province->GetCity();
    // One building at a time: any work in progress in the province refuses all three improvements,
    // as does one that already stands. The null test has to come before the other tests on the
    // city.
    if (province->GetOwner() != player || province->GetController() != player || city == nullptr || city->IsColony() ||
        city->IsBesieged() || ProvinceHasBuildingInProgress(id) || city->HasBuilding(improvement))
        return false;
    const CKVTechnologyBase& technology = player->GetTechnology();
    switch (improvement) {
        case CKVCity::kBailiff:
            // A treasury equal to the price is enough: 50 in hand pays for a price of 50.
            return technology.AllowsBailiff() && static_cast<float>(player->GetBailiffPrice()) <= player->treasury;
        case CKVCity::kCityRights:
            return technology.AllowsCityRights() && static_cast<float>(player->GetCityRightsPrice()) <= player->treasury;
        case CKVCity::kCourthouse:
            // The courthouse has a condition the other two lack: the bailiff must already stand in
            // the city.
            return technology.AllowsCourthouse() &&
                   static_cast<float>(player->GetCourthousePrice()) <= player->treasury &&
                   city->HasBuilding(CKVCity::kBailiff);
        default: return false;
    }
}

void CProvinceWindow::UpdateBuildButtons() {
    CKVPlayer* player = GetOwner();
    const CProvince* province = Current();
    if (player == nullptr || province == nullptr) return;
    const CKVCity* city = province->GetCity();
    // Land with neither a city nor a post shows no building buttons, so their state is left as it
    // was.
    if (city == nullptr && province->GetTradingPost() == nullptr) return;
    const std::int32_t id = province->GetId();
    const bool building = ProvinceHasBuildingInProgress(id);

    // The manufactory.
    if (CKVInterfaceBaseBtn* button = GetBorrowed(kBuildManufactory)) {
        button->SetFrame(city != nullptr ? ManufactoryFrame(city->manufactory) : 0);
        // Each button is enabled first and disabled again where a rule refuses it; since the
        // buttons are shared, a state left from another province would otherwise stay.
        button->Enable();
        if ((city != nullptr && !player->IsManufactorySite(id)) || building) {
            button->Disable();
            // A manufactory that stands is disabled like one that cannot be built, and draw style
            // 0 then sets the two apart. It has to follow Disable to have the last word.
            if (city != nullptr && city->manufactory != CKVCity::kNoManufactory) button->SetDrawStyle(0);
        }
        // A first manufactory still under construction, and any colony, disable the button too,
        // this time without touching the draw style.
        if (city != nullptr && ((city->construction != CKVCity::kNoManufactory &&
                                 city->manufactory == CKVCity::kNoManufactory) ||
                                city->IsColony()))
            button->Disable();
    }
    // The fortress.
    if (CKVInterfaceBaseBtn* button = GetBorrowed(kExpandFortress)) {
        button->Enable();
        if (!player->CanExpandFortress(id)) {
            button->Disable();
            // The same distinction as for the manufactory: a fortress above level 5 cannot be
            // expanded, but it stands, so it gets draw style 0.
            if (city != nullptr && city->GetFortress().GetLevel() > 5.0f) button->SetDrawStyle(0);
        }
    }
    // The barracks.
    if (CKVInterfaceBaseBtn* button = GetBorrowed(kBuildArmy)) {
        button->Enable();
        if (!CanBuildArmyHere(id)) button->Disable();
    }
    // The port.
    if (CKVInterfaceBaseBtn* button = GetBorrowed(kBuildNavy)) {
        button->Enable();
        if (!player->CanBuildFleet(id, 0, 0, 0)) button->Disable();
    }
    // Courthouse, bailiff and city rights.
    for (std::int32_t buttonId : {kBuildCourthouse, kBuildBailiff, kBuildCityRights}) {
        CKVInterfaceBaseBtn* button = GetBorrowed(buttonId);
        if (button == nullptr) continue;
        const std::int32_t improvement = ImprovementOf(buttonId);
        button->Enable();
        if (!CanBuildImprovement(id, improvement)) {
            button->Disable();
            // An improvement that exists is not buildable either, so the draw style tells it from
            // one that is still refused.
            if (city != nullptr && city->HasBuilding(improvement)) button->SetDrawStyle(0);
        }
    }
}

// ---- Drawing -----------------------------------------------------------------------

void CProvinceWindow::DrawBorrowedAt(std::int32_t id, Point at, std::int32_t pass) {
    CKVInterfaceBaseBtn* button = GetBorrowed(id);
    if (button == nullptr) return;
    // The button belongs to a shared set, so its position is kept and restored around the drawing.
    // Places from the layout therefore hold only for this one call.
    const Point was = button->GetPosition();
    button->SetPosition(at.x, at.y);
    button->Draw(pass);
    button->SetPosition(was.x, was.y);
}

void CProvinceWindow::DrawNatives(std::int32_t x, std::int32_t y) {
    const CProvince* province = Current();
    if (province == nullptr || province->GetNatives() < 1) return;
    const std::int32_t set = GetProvinceNativesPictureSet(province->GetId());
    const CUnitSprite* found = nullptr;
    // The looks run from the least to the most specific and the loop does not stop at a hit, so
    // the last definition found wins. Leaving at the first match would prefer the general picture.
    for (const UnitSpriteLook& look : {UnitSpriteLook{kUnitTypeNone, set, kUnitActionNone, kUnitDirectionNone, 1},
                                       UnitSpriteLook{0, set, kUnitActionNone, kUnitDirectionNone, 1},
                                       UnitSpriteLook{0, set, 0, kUnitDirectionNone, 1}})
        if (const CUnitSprite* definition = FindUnitSpriteDefinition(look)) found = definition;
    if (found == nullptr) return;
    const CImageNode* strip = found->GetSpriteWorld().GetImage();
    if (strip == nullptr) return;
    // The file name comes from a sprite definition, and only a picture inside the unit folder is
    // taken over; another is logged and not drawn.
    if (!IsPictureInFolder(strip->GetFileName(), kUnitPictureFolder)) {
        MOD_LOG("Natives picture \"%s\" refused: it lies outside %s\n", strip->GetFileName(), kUnitPictureFolder);
        return;
    }
    // Draw comes here for each native entry, so the file is loaded again only when the name
    // differs from the picture already held.
    if (natives_.GetImage() == nullptr || std::strcmp(natives_.GetImage()->GetFileName(), strip->GetFileName()) != 0)
        natives_.SetImageFile(strip->GetFileName());
    natives_.SetFrameCount(found->GetSpriteWorld().GetFrameCount());
    natives_.SetFrame(0);
    // The sprite here has its own picture, so the palette of the definition has to be handed to it
    // as well.
    if (CPalette* palette = strip->GetPalette(); palette != nullptr && natives_.GetImage() != nullptr)
        natives_.GetImage()->SetPalette(palette);
    natives_.SetPosition(x, y + 59 - natives_.GetHeight());
    natives_.Draw(0);
}

void CProvinceWindow::DrawEntry(const CPiwEntry& entry, const CProvince& province, std::int32_t pass) {
    const Point at = GetPosition();
    const Point place{at.x + entry.position.x, at.y + entry.position.y};
    const CKVCity* city = province.GetCity();
    const bool post = province.GetTradingPost() != nullptr;
    auto drawTree = [&](std::int32_t tree) {
        // Layout numbers start at 1. The range is tested here because the number indexes trees_
        // below; a refused piece is only counted.
        if (tree < 1 || tree > kTrees) {
            // A piece of an unknown name has no picture.
            ++skippedEntries_;
            return;
        }
        CSprite& sprite = trees_[static_cast<std::size_t>(tree - 1)];
        sprite.SetPosition(place.x, place.y);
        sprite.Draw(pass);
        ++drawnTrees_;
    };
    switch (entry.kind) {
        case CPiwEntry::kHouse1:
        case CPiwEntry::kHouse2:
        case CPiwEntry::kHouse3:
        case CPiwEntry::kHouse4: {
            // The kind of a house entry serves as the house's number too, both for the limits and
            // for the array index minus 1.
            const std::int32_t house = entry.kind;
            if (city != nullptr && city->GetPictureLevel() > HouseShownAbove(house)) {
                CSprite& sprite = houses_[static_cast<std::size_t>(house - 1)];
                sprite.SetPosition(place.x, place.y);
                sprite.Draw(pass);
                ++drawnHouses_;
            } else {
                // A plot whose house has not grown yet shows the tree of the same number: entry
                // house 2 at level 3 draws tree 2, and at level 4 the house.
                drawTree(house);
            }
            return;
        }
        case CPiwEntry::kTree: drawTree(entry.tree); return;
        case CPiwEntry::kNative: DrawNatives(place.x, place.y); return;
        case CPiwEntry::kFortBackground:
            if (city != nullptr) {
                fortBackground_.SetPosition(place.x, place.y);
                fortBackground_.Draw(pass);
            }
            return;
        default: break;
    }
    // A negative button marks a piece without one. The city or post must be tested here, because
    // IsCityPictureButtonShown lets some buttons through without either.
    if (entry.button < 0 || (city == nullptr && !post) || !IsCityPictureButtonShown(entry.button)) return;
    DrawBorrowedAt(entry.button, place, pass);
}

int CProvinceWindow::Draw(std::int32_t pass) {
    CInformationWindow::Draw(pass);
    // Reset before the early return, so the counters and the lock flag describe this drawing
    // alone, even when nothing is selected.
    drawnHouses_ = drawnTrees_ = skippedEntries_ = 0;
    locksDrawn_ = false;
    const CProvince* province = Current();
    CKVPlayer* player = GetOwner();
    if (province == nullptr || player == nullptr) return 0;
    const Point at = GetPosition();
    WriteStatusLines(*province);
    const CKVCity* city = province->GetCity();
    const CKVTradingPost* post = province->GetTradingPost();

    // The frames of what stands.
    if (post != nullptr)
        if (CKVInterfaceBaseBtn* church = GetBorrowed(kChurch))
            church->SetFrame(static_cast<std::int32_t>(post->GetLevel()) - 1);
    if (city != nullptr) {
        // One level sets both frames, so the fort and the ground behind it always match.
        const std::int32_t fort = city->GetFortressLevel();
        if (CKVInterfaceBaseBtn* button = GetBorrowed(kExpandFortress)) button->SetFrame(fort);
        fortBackground_.SetFrame(fort);
        if (CKVInterfaceBaseBtn* church = GetBorrowed(kChurch))
            church->SetFrame(ChurchFrame(city->IsColony(), city->IsColonialCity(), city->GetColonySizeClass(),
                                         city->GetSizeClass()));
        // The barracks picture has two frames and uses 0 and 1; the port has three, and a shipyard
        // shows the last, frame 2.
        if (CKVInterfaceBaseBtn* button = GetBorrowed(kBuildArmy)) button->SetFrame(province->HasBarrack() ? 1 : 0);
        if (CKVInterfaceBaseBtn* button = GetBorrowed(kBuildNavy)) button->SetFrame(province->HasShipyard() ? 2 : 0);
        for (std::int32_t id : {kBuildBailiff, kBuildCityRights, kBuildCourthouse})
            if (CKVInterfaceBaseBtn* button = GetBorrowed(id)) button->SetFrame(city->HasBuilding(ImprovementOf(id)) ? 1 : 0);
        // The frames are set for all four houses before the walk through the layout; whether a
        // house is drawn at all is decided later, entry by entry.
        const std::int32_t level = city->GetPictureLevel();
        for (std::int32_t house = 1; house <= kHouses; ++house)
            houses_[static_cast<std::size_t>(house - 1)].SetFrame(HouseFrame(house, level));
    }
    // Trees by climate and season.
    const std::int32_t treeFrame = TreeFrame(province->GetClimate(), province->IsWinter());
    // All trees share one frame, including those that stand in for houses.
    for (CSprite& tree : trees_) tree.SetFrame(treeFrame);

    // The town, first entry first.
    if (const CPiwCity* layout = province->GetPiwLayout())
        for (const CPiwEntry& entry : layout->GetEntries()) DrawEntry(entry, *province, pass);

    // Crest and goods.
    crest_.SetPosition(at.x + 52, at.y);
    crest_.Draw(pass);
    const CGoods* goods = province->GetGoods();
    if (goods != nullptr && !goods->picture.empty()) goods_.SetImageFile(goods->picture.c_str());
    goods_.SetFrameCount(1);
    UsePalette(goods_, kGoodsPalette);
    // The icon is placed at each drawing, and the hit tests in HandleEvent and RollOverText rely
    // on this place.
    goods_.SetPosition(at.x + 82, at.y + 4);
    goods_.Draw(pass);

    // The owner's shield.
    if (const CKVCountry* owner = province->GetOwner()) {
        shield_.SetImageFile(GetSmallShieldPath(owner->GetIndex()));
        shield_.SetFrameCount(4);
        UsePalette(shield_, kShieldPalette);
        shield_.SetPosition(at.x + 172, at.y + 19);
        shield_.Draw(pass);
    }

    // Trade and income.
    char number[32];
    // The trade value is shown times 12, with the fraction cut off: 1.3 becomes 15.6 and reads 15.
    // It is copied to tradeText_ before the same buffer takes the income.
    FormatIntoString(number, sizeof number, "%d", static_cast<int>(12.0f * province->GetTradeValue()));
    tradeText_ = number;
    FormatIntoString(number, sizeof number, "%d", static_cast<int>(province->GetYearlyIncome()));
    incomeText_ = number;
    CImage* back = CVideo::GetBackBuffer();
    if (CFont* bold = GetFont("14bold.bmp"); bold != nullptr && back != nullptr) {
        // The figures are centred at 153 and 74 from the window's left, inside the boxes that
        // RollOverText tests, 145 to 161 and 62 to 86. Moving a figure means moving its box in
        // both roll-over methods.
        bold->DrawCentredShadowed(tradeText_.c_str(), at.x + 153, at.y + 18, *back, OwnProvinceWindowColour("standard"));
        bold->DrawCentredShadowed(incomeText_.c_str(), at.x + 74, at.y + 18, *back, OwnProvinceWindowColour("standard"));
    }

    // A blockaded city's locks.
    if (city != nullptr && province->blockaded != 0) {
        locks_[0].SetPosition(at.x + 152, at.y + 30);
        locks_[0].Draw(pass);
        locks_[1].SetPosition(at.x + 54, at.y + 30);
        locks_[1].Draw(pass);
        locksDrawn_ = true;
    }

    // The banner; the empty-province box.
    banner_.SetPosition(0, 417);
    banner_.Draw(pass);
    if (city == nullptr && post == nullptr) {
        // Centred in the window by halving the space left over: a window 200 wide and a box 160
        // wide give an offset of 20.
        emptyBox_.SetPosition(at.x + (GetWidth() - emptyBox_.GetWidth()) / 2,
                              at.y + (GetHeight() - emptyBox_.GetHeight()) / 2);
        emptyBox_.Draw(pass);
    }

    // The manufactory menu.
    if (menuOpen_) {
        // Drawn last, so that the menu covers the town and the figures; its buttons come after its
        // background for the same reason.
        menuBackground_.Draw(pass);
        for (const auto& button : menuButtons_) button->Draw(pass);
        cancel_->Draw(pass);
    }
    return 0;
}

// ---- Input -------------------------------------------------------------------------

void CProvinceWindow::AskConfirmation(std::int32_t kind, const char* key, std::int32_t price, float months) {
    CKVPlayer* player = GetOwner();
    // Current is asked only as a test: a null answer means the selected id is out of range and
    // must not go into the question.
    if (player == nullptr || Current() == nullptr) return;
    AskBuildConfirmation(*player, CGameMapBase::GetSelectedProvince(), kind, key, price, months);
}

int CProvinceWindow::HandleMenu(CKVEvent* event, std::int32_t id) {
    CKVPlayer* player = GetOwner();
    for (std::int32_t kind = 1; kind <= kManufactoryKinds; ++kind) {
        CKVBtn& button = GetMenuButton(kind);
        // What the player can build may change while the menu is open, so each button is judged
        // anew before it sees the event. A kind that has become too dear cannot be clicked.
        button.Enable();
        if (!player->CanBuildManufactory(id, kind)) button.Disable();
        const int answer = button.HandleEvent(event);
        if (button.clicked != 0) {
            // The flag is cleared by hand, or the next event would count as a click on the same
            // button again. The menu closes before the question appears.
            button.clicked = 0;
            menuOpen_ = false;
            // The question below carries only the general kind 0, so the manufactory chosen is
            // kept with the player.
            player->SetChosenManufactory(kind);
            // The building time is a date and is turned into months: 2 years and 6 months give 6 +
            // 24 = 30.
            const GameDate time = GetManufactoryBuildTime();
            AskConfirmation(0, "CONFIRMMAN", static_cast<std::int32_t>(player->GetManufactoryCost(kind)),
                            static_cast<float>(time.month + 12 * time.year));
            // A click counts as taken even if the button answered 0; otherwise the same event
            // would go on to the base window.
            return answer != 0 ? answer : kEventTaken;
        }
        if (answer != 0) return answer;
    }
    const int cancelAnswer = cancel_->HandleEvent(event);
    if (cancel_->clicked != 0) {
        cancel_->clicked = 0;
        menuOpen_ = false;
        return kEventTaken;
    }
    if (cancelAnswer != 0) return cancelAnswer;
    // The type is tested before the cast, because only a mouse event has a record with
    // coordinates.
    if (event->GetType() == _CKVEVT_MOUSEMOVE_ || event->GetType() == _CKVEVT_MOUSELBUP_ ||
        event->GetType() == _CKVEVT_MOUSELBDOWN_) {
        const auto& input = static_cast<CKVInputEvent*>(event)->GetRecord();
        const Point at = menuBackground_.GetPosition();
        // Row 0 does not overwrite the last row, so hoveredRow_ stays within 1 to 5 when the mouse
        // crosses a gap or leaves the menu.
        if (const std::int32_t row = MenuRowAt(input.x - at.x, input.y - at.y); row != 0) hoveredRow_ = row;
    }
    return kEventNotTaken;
}

int CProvinceWindow::HandleEvent(CKVEvent* event) {
    CKVPlayer* player = GetOwner();
    const CProvince* province = Current();
    if (event == nullptr || player == nullptr || province == nullptr) return CInformationWindow::HandleEvent(event);
    const std::int32_t id = province->GetId();
    // What this window does not show goes to its own panel.
    if (province->IsRiver()) {
        ShowPlayerPanel(player, kPanelNone);
        return kEventNotTaken;
    }
    const CKVCity* city = province->GetCity();
    if (city != nullptr && city->IsBesieged()) {
        // Selected units are let go before the siege panel takes over.
        if (!player->GetSelection().IsEmpty()) player->GetSelection().DeselectAll();
        ShowPlayerPanel(player, kPanelSiege);
        return kEventNotTaken;
    }
    // Land without owner has no controller and stays here.
    if (province->GetController() != nullptr && province->GetController() != player) {
        ShowPlayerPanel(player, kPanelProvince);
        return kEventNotTaken;
    }
    // Other events, such as those of the game itself, must not reach the town's buttons, which are
    // only meant for input.
    const bool input = dynamic_cast<CKVInputEvent*>(event) != nullptr;
    // The manufactory menu.
    if (menuOpen_) {
        // While the menu is open the event goes to it and then straight to the base class, so no
        // building behind the menu can be clicked.
        if (const int answer = HandleMenu(event, id); answer != 0) return answer;
        return CInformationWindow::HandleEvent(event);
    }
    // The goods icon.
    if (event->GetType() == _CKVEVT_MOUSELBUP_) {
        const auto& record = static_cast<CKVInputEvent*>(event)->GetRecord();
        // Uses the place the last drawing gave the icon. This test comes ahead of the town's
        // buttons, so the icon wins where a building reaches under it.
        if (goods_.HitTest(record.x, record.y)) {
            ShowPlayerPanel(player, kPanelGoods);
            return kEventTaken;
        }
    }
    // The buttons as they now stand.
    UpdateBuildButtons();
    // A double click on a city of the player's opens the army purchase.
    if (event->GetType() == _CKVEVT_MOUSELBDOUBLECLICK_ && CanBuildArmyHere(id)) {
        ShowPlayerPanel(player, kPanelBuyArmy);
        return kEventTaken;
    }
    // The town's buttons, last entry first.
    const CPiwCity* layout = province->GetPiwLayout();
    if (input && layout != nullptr && (city != nullptr || province->GetTradingPost() != nullptr)) {
        const Point at = GetPosition();
        const auto& entries = layout->GetEntries();
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
            // The same conditions as in DrawEntry, so that a piece that is not drawn cannot be
            // clicked.
            if (entry->button < 0 || !IsCityPictureButtonShown(entry->button)) continue;
            CKVInterfaceBaseBtn* button = GetBorrowed(entry->button);
            if (button == nullptr) continue;
            // The button tests the mouse against its own position, so it has to stand at the
            // entry's place while it handles the event.
            const Point was = button->GetPosition();
            button->SetPosition(at.x + entry->position.x, at.y + entry->position.y);
            const int answer = button->HandleEvent(event);
            // The click may have shown another panel: the button goes back
            // where it was either way.
            button->SetPosition(was.x, was.y);
            // The first button that answers ends the walk; an answer of 0 lets the event through
            // to the piece beneath.
            if (answer != 0) return answer;
        }
    }
    return CInformationWindow::HandleEvent(event);
}

void CProvinceWindow::OnButton(std::int32_t buttonId) {
    CKVPlayer* player = GetOwner();
    const std::int32_t id = CGameMapBase::GetSelectedProvince();
    if (player == nullptr) return;
    auto selectAndShow = [&](std::int32_t panel) {
        // An id out of range leaves the map's selection alone, but the panel is still shown.
        if (IsProvinceId(id)) CGameMapBase::SelectMapProvince(id);
        ShowPlayerPanel(player, panel);
    };
    switch (buttonId) {
        case kExpandFortress:
            // Checked before anything is shown, because the cost further down is asked for this
            // very province.
            if (!IsProvinceId(id)) return;
            selectAndShow(kPanel);
            AskConfirmation(1, "CONFIRMFORT", static_cast<std::int32_t>(player->GetFortressExpansionCost(id)),
                            GetDefine(DEF_BUILD_FORTRESS_MONTHS));
            return;
        case kBuildManufactory:
            selectAndShow(kPanel);
            // Set after the panel is shown, because Refresh closes the menu; the other way round,
            // a Refresh on showing would undo it.
            menuOpen_ = true;
            return;
        case kBuildArmy: selectAndShow(11); return;
        case kBuildNavy: selectAndShow(12); return;
        case kChurch: ShowPlayerPanel(player, kPanelProvince); return;
        case kBuildBailiff:
            selectAndShow(kPanel);
            AskImprovementConfirmation(*player, CGameMapBase::GetSelectedProvince(), kConfirmBailiff);
            return;
        case kBuildCityRights:
            selectAndShow(kPanel);
            AskImprovementConfirmation(*player, CGameMapBase::GetSelectedProvince(), kConfirmCityRights);
            return;
        case kBuildCourthouse:
            selectAndShow(kPanel);
            AskImprovementConfirmation(*player, CGameMapBase::GetSelectedProvince(), kConfirmCourthouse);
            return;
        default: CInformationWindow::OnButton(buttonId); return;
    }
}

// ---- Roll-overs --------------------------------------------------------------------

const char* CProvinceWindow::ButtonRollOver(std::int32_t id, const CProvince& province) {
    CKVPlayer* player = GetOwner();
    const std::int32_t pid = province.GetId();
    const CKVCity* city = province.GetCity();
    // Without a city only the church button has a text, and that is the button a trading post
    // shows.
    if (city == nullptr) return id == kChurch ? GetText("PIWPROVINFO") : nullptr;
    switch (id) {
        case kExpandFortress: {
            const float level = city->GetFortress().GetLevel();
            // The case that works is settled first; the tests after it look for the reason of a
            // refusal. The level is shown as a whole number, so 2.5 reads 2.
            if (player->CanExpandFortress(pid))
                return level >= 1.0f ? Text("PIWEXPANDFORT", {static_cast<int>(level)}) : GetText("PIWEXPANDFORT_NONE");
            const std::int32_t price = static_cast<std::int32_t>(player->GetFortressExpansionCost(pid));
            // The first reason that holds is the one told, so the order matters: a colony with an
            // empty treasury reads about being a colony. PIWEXPANDFORTERR4 remains for a refusal
            // none of these tests explains.
            if (level >= 6.0f) return GetText("PIWEXPANDFORTERR7");
            if (city->IsColony()) return GetText("PIWEXPANDFORTERR5");
            if (city->GetFortress().IsIncreasing()) return GetText("PIWEXPANDFORTERR1");
            if (ProvinceHasBuildingInProgress(pid)) return GetText("PIWEXPANDFORTERR6");
            const std::int32_t limit = player->GetMaxFortressLevel();
            // The level is cut to a whole number before it is compared: 2.5 counts as 2 and stays
            // under a limit of 3, while 3.0 reaches it.
            if (static_cast<std::int32_t>(level) >= limit)
                return Text("PIWEXPANDFORTERR3", {GetFortressLevelText(static_cast<float>(limit))});
            if (static_cast<float>(price) > player->treasury) return Text("PIWEXPANDFORTERR2", {static_cast<int>(price)});
            // The level must stay below the province's income: level 3 with an income of 3 is
            // refused, with 4 it is not.
            if (static_cast<std::int32_t>(level) >= province.GetIncome())
                return Text("PIWEXPANDFORTERR8", {GetFortressLevelText(static_cast<float>(province.GetIncome()))});
            return GetText("PIWEXPANDFORTERR4");
        }
        case kBuildManufactory:
            // The range test guards the index: the first kind, 1, reads the first key.
            if (city->manufactory >= CKVCity::kLuxury && city->manufactory <= CKVCity::kGoods)
                return GetText(kFacilityKeys[static_cast<std::size_t>(city->manufactory - 1)]);
            return GetText(city->CanStartManufactory() ? "PIWBUILDMANUFACTORYERR2" : "PIWBUILDMANUFACTORYERR3");
        case kBuildArmy:
        case kBuildNavy: {
            const bool army = id == kBuildArmy;
            if (city->IsColony()) return GetText(army ? "PIWBUILDTROOPS_COL" : "PIWBUILDSHIPS_COL");
            // Only the wording depends on this limit: 1000 men give the ordinary text and 999 the
            // other. Whether the button works is settled in UpdateBuildButtons.
            if (player->GetProvinceManpower(pid) >= 1000) return GetText(army ? "PIWBUILDTROOPS" : "PIWBUILDSHIPS");
            return GetText(army ? "PIWBUILDTROOPS_NOTAX" : "PIWBUILDSHIPS_NOTAX");
        }
        case kChurch: return GetText("PIWPROVINFO");
        case kBuildBailiff:
        case kBuildCityRights:
        case kBuildCourthouse: {
            static constexpr const char* kPrefix[3] = {"PIWBAILIFF_I", "PIWCITYRIGHTS_I", "PIWCOURTHOUSE_I"};
            // Picks the prefix that a digit completes: 0 when it stands, 2 when it can be built, 3
            // when the money is short and 1 for the other refusals. A city with a bailiff thus
            // reads PIWBAILIFF_I0.
            const std::size_t which = id == kBuildBailiff ? 0 : id == kBuildCityRights ? 1 : 2;
            const std::int32_t improvement = ImprovementOf(id);
            const CKVTechnologyBase& technology = player->GetTechnology();
            std::int32_t price = 0;
            float months = 0.0f;
            bool allowed = false;
            if (id == kBuildBailiff) {
                price = player->GetBailiffPrice();
                months = GetDefine(DEF_BUILD_BAILIFF_MONTHS);
                allowed = technology.AllowsBailiff();
            } else if (id == kBuildCityRights) {
                price = player->GetCityRightsPrice();
                months = GetDefine(DEF_BUILD_CITYRIGHTS_MONTHS);
                allowed = technology.AllowsCityRights();
            } else {
                price = player->GetCourthousePrice();
                months = GetDefine(DEF_BUILD_COURTHOUSE_MONTHS);
                allowed = technology.AllowsCourthouse();
            }
            const std::string prefix = kPrefix[which];
            if (city->HasBuilding(improvement)) return GetText((prefix + "0").c_str());
            // The bailiff is judged by the player's own rule, the other two by
            // CanBuildImprovement, as in ButtonDescription.
            const bool buildable = id == kBuildBailiff ? player->CanBuildFacility(pid, CKVCity::kBailiff, false)
                                                       : CanBuildImprovement(pid, improvement);
            if (buildable) return Text((prefix + "2").c_str(), {static_cast<int>(price), static_cast<int>(months)});
            if (ProvinceHasBuildingInProgress(pid)) return GetText("PIW_ISIMPROVING");
            // The missing bailiff is told before the price, since money alone would not allow a
            // courthouse.
            if (id == kBuildCourthouse && !city->HasBuilding(CKVCity::kBailiff)) return GetText("PIWCOURTHOUSE_I4");
            // The price is given as the reason only when the technology is there; without it the
            // text ending in 1 is used, however empty the treasury.
            if (allowed && static_cast<float>(price) > player->treasury)
                return Text((prefix + "3").c_str(), {static_cast<int>(price)});
            return GetText((prefix + "1").c_str());
        }
        default: return nullptr;
    }
}

const char* CProvinceWindow::RollOverText(std::int32_t x, std::int32_t y) {
    CKVPlayer* player = GetOwner();
    const CProvince* province = Current();
    if (player == nullptr || province == nullptr) return nullptr;
    const std::int32_t id = province->GetId();
    if (menuOpen_) {
        const Point m = menuBackground_.GetPosition();
        // The left and top edges belong to the menu, the right and bottom ones do not. Outside it
        // there is no text at all, so the town behind an open menu stays silent.
        if (x < m.x || x >= m.x + menuBackground_.GetWidth() || y < m.y || y >= m.y + menuBackground_.GetHeight())
            return nullptr;
        // The kind comes from the row HandleMenu last noted, not from x and y, so between two rows
        // the text of the last one stays.
        const std::int32_t kind = hoveredRow_;
        const std::string key = kMenuRollKeys[static_cast<std::size_t>(kind - 1)];
        const int price = static_cast<int>(player->GetManufactoryCost(kind));
        if (player->CanBuildManufactory(id, kind)) return Text((key + "_COST").c_str(), {price});
        // The refusal names the technology level at which this kind opens, beside its price.
        const std::int32_t level = GetFeatureThreshold(kManufactoryFeatures[static_cast<std::size_t>(kind - 1)]);
        return Text((key + "_ERR").c_str(), {price, static_cast<int>(level)});
    }
    const Point at = GetPosition();
    // The comparisons leave out the edges, so the box runs from 63 to 85 across and 14 to 31 down,
    // around the income figure.
    if (x > at.x + 62 && x < at.x + 86 && y > at.y + 13 && y < at.y + 32) {
        CopyBounded(text_, sizeof text_, province->BuildIncomeText());
        return text_;
    }
    if (x > at.x + 145 && x < at.x + 161 && y > at.y + 18 && y < at.y + 32) {
        CopyBounded(text_, sizeof text_, province->BuildTradeShareText());
        return text_;
    }
    if (goods_.HitTest(x, y)) {
        const CGoods* goods = province->GetGoods();
        CopyBounded(text_, sizeof text_, goods != nullptr ? GetGoodsDisplayName(*goods) : "");
        return text_;
    }
    const CPiwCity* layout = province->GetPiwLayout();
    if (layout == nullptr) return nullptr;
    const auto& entries = layout->GetEntries();
    // Runs backwards like HandleEvent, so the text belongs to the piece that a click would reach.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (entry->kind == CPiwEntry::kNative) {
            // The picture is loaded only when natives are first drawn; before that there is
            // nothing to hit, nor a height to place it by.
            if (province->GetNatives() < 1 || natives_.GetImage() == nullptr) continue;
            // Where the figure of this entry stands.
            const Point figure{at.x + entry->position.x, at.y + entry->position.y + 59 - natives_.GetHeight()};
            // One sprite serves all native entries, so it is moved to this entry for the test and
            // put back afterwards.
            const Point kept = natives_.GetPosition();
            natives_.SetPosition(figure.x, figure.y);
            const bool hit = natives_.HitTest(x, y);
            natives_.SetPosition(kept.x, kept.y);
            if (!hit) continue;
            // The define is cut to a whole number before the multiplication: 3 natives with a
            // define of 100.5 would give 300.
            const int count = province->GetNatives() * static_cast<int>(GetDefine(DEF_PROV_BASE_NATIVES_POP));
            return Text("PIWNATIVE", {count, GetText(ToleranceKey(province->GetTolerance())),
                                      static_cast<int>(province->GetTolerance())});
        }
        if (entry->button < 0 || !IsCityPictureButtonShown(entry->button)) continue;
        if (province->GetCity() == nullptr && province->GetTradingPost() == nullptr) continue;
        CKVInterfaceBaseBtn* button = GetBorrowed(entry->button);
        if (button == nullptr) continue;
        const Point was = button->GetPosition();
        button->SetPosition(at.x + entry->position.x, at.y + entry->position.y);
        const bool hit = button->HitTest(x, y);
        button->SetPosition(was.x, was.y);
        if (!hit) continue;
        if (const char* text = ButtonRollOver(entry->button, *province)) {
            // ButtonRollOver may return text_ itself, filled by Text, or a string from the text
            // table. Only the latter is copied, because a buffer must not be copied onto itself. A
            // hit without a text does not end the walk, so a piece beneath may still answer.
            if (text != text_) CopyBounded(text_, sizeof text_, text);
            return text_;
        }
    }
    return nullptr;
}

const char* CProvinceWindow::ButtonDescription(std::int32_t id, const CProvince& province) {
    CKVPlayer* player = GetOwner();
    const CKVCity* city = province.GetCity();
    const std::int32_t pid = province.GetId();
    switch (id) {
        case kExpandFortress: return GetText("PIWEXPANDFORT_DRO");
        case kBuildManufactory: {
            // The city is used without a test, because RollOverDescription returns before calling
            // here when there is none.
            const std::int32_t kind = city->manufactory;
            if (kind < CKVCity::kLuxury || kind > CKVCity::kGoods) return GetText("PIWBUILDMANU_DELAYED");
            std::int32_t owned = 0;
            for (std::int32_t k = 1; k <= kManufactoryKinds; ++k) owned += player->GetManufactoryCount(k);
            // The limit counts the manufactories of all kinds together: with a limit of 6, two of
            // one kind and one of another leave 3. Above the limit the number stays at 0 instead
            // of going negative.
            const std::int32_t left = std::max(0, GetSafeManufactoryLimit() - owned);
            return Describe(kMenuRollKeys[static_cast<std::size_t>(kind - 1)],
                            {12, static_cast<int>(left), static_cast<int>(player->GetManufactoryCost(kind))});
        }
        case kBuildBailiff:
        case kBuildCityRights:
        case kBuildCourthouse: {
            static constexpr const char* kPrefix[3] = {"PIWBAILIFF_D", "PIWCITYRIGHTS_D", "PIWCOURTHOUSE_D"};
            static constexpr TechFeature kFeature[3] = {kFeatureBailiff, kFeatureCityRights, kFeatureCourthouse};
            const std::size_t which = id == kBuildBailiff ? 0 : id == kBuildCityRights ? 1 : 2;
            const std::int32_t improvement = ImprovementOf(id);
            const std::string prefix = kPrefix[which];
            // The digits mean the same as in ButtonRollOver, but there is no separate text for a
            // lack of money: whatever refuses the building, the description names the technology
            // level it needs.
            if (city->HasBuilding(improvement)) return GetText((prefix + "0").c_str());
            const bool buildable = id == kBuildBailiff ? player->CanBuildFacility(pid, CKVCity::kBailiff, false)
                                                       : CanBuildImprovement(pid, improvement);
            if (buildable) return GetText((prefix + "2").c_str());
            return Describe((prefix + "1").c_str(), {static_cast<int>(GetFeatureThreshold(kFeature[which]))});
        }
        default: return nullptr;
    }
}

const char* CProvinceWindow::RollOverDescription(std::int32_t x, std::int32_t y) {
    CKVPlayer* player = GetOwner();
    const CProvince* province = Current();
    if (player == nullptr || province == nullptr) return nullptr;
    if (menuOpen_) {
        const Point m = menuBackground_.GetPosition();
        if (x < m.x || x >= m.x + menuBackground_.GetWidth() || y < m.y || y >= m.y + menuBackground_.GetHeight())
            return nullptr;
        // The same row as the roll-over text uses, so the two always speak of the same
        // manufactory.
        const std::int32_t kind = hoveredRow_;
        std::int32_t owned = 0;
        for (std::int32_t k = 1; k <= kManufactoryKinds; ++k) owned += player->GetManufactoryCount(k);
        const std::int32_t left = std::max(0, GetSafeManufactoryLimit() - owned);
        return Describe(kMenuRollKeys[static_cast<std::size_t>(kind - 1)],
                        {12, static_cast<int>(left), static_cast<int>(player->GetManufactoryCost(kind))});
    }
    const Point at = GetPosition();
    // The boxes of the two figures repeat those in RollOverText and have to be changed together
    // with them.
    if (x > at.x + 62 && x < at.x + 86 && y > at.y + 13 && y < at.y + 32) {
        CopyBounded(description_, sizeof description_, province->BuildIncomeDelayText());
        return description_;
    }
    if (x > at.x + 145 && x < at.x + 161 && y > at.y + 18 && y < at.y + 32) return GetText("PIWTRADESHAREDRO");
    const CPiwCity* layout = province->GetPiwLayout();
    // Ends here without a city, so trading posts have no descriptions, and ButtonDescription can
    // rely on a city.
    if (layout == nullptr || province->GetCity() == nullptr) return nullptr;
    const auto& entries = layout->GetEntries();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        // Native figures carry no description of their own; the walk looks at entries with a
        // button only.
        if (entry->button < 0 || !IsCityPictureButtonShown(entry->button)) continue;
        CKVInterfaceBaseBtn* button = GetBorrowed(entry->button);
        if (button == nullptr) continue;
        const Point was = button->GetPosition();
        button->SetPosition(at.x + entry->position.x, at.y + entry->position.y);
        const bool hit = button->HitTest(x, y);
        button->SetPosition(was.x, was.y);
        if (!hit) continue;
        if (const char* text = ButtonDescription(entry->button, *province)) {
            // As in RollOverText, a text already in the buffer is not copied onto itself; a string
            // from the table is, so the caller gets one buffer for all buttons.
            if (text != description_) CopyBounded(description_, sizeof description_, text);
            return description_;
        }
    }
    return nullptr;
}
