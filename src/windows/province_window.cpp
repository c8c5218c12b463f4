/*
 * Paints and runs the sidebar panel of the selected province while that province has an owner.
 * Refresh paints the labels, values and most pictures once into the window's own background image,
 * and Draw puts the goods, back button, shields and name over it at each frame. Painted pictures
 * keep their screen positions afterwards, so HandleEvent and the two roll-over methods can
 * hit-test them. The province is looked up again from the map's selection at each entry, and
 * changed figures show only after another Refresh. The burn button belongs to the player's
 * interface and is borrowed through its handler pointer.
 */
#include "windows/province_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/input.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/country_senders.h"
#include "country/diplomacy.h"
#include "country/special_country_world.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/unit_sprite.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/widgets/interface_buttons.h"
#include "windows/panel_pictures.h"
#include "world/Culture.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/cot.h"
#include "world/goods.h"
#include "world/map_modes.h"
#include "world/religion.h"
#include "world/terrain.h"
#include "world/trading_post.h"

namespace {

// Frames in a small shield strip; the window shows frame 0.
constexpr std::int32_t kShieldFrames = 4;
// One frame for each tax level, so this must agree with the levels 0 to 5 that TaxLevelKey hands
// to value_.SetFrame.
constexpr std::int32_t kValueFrames = 6;
// Measured from the window's top and shared by the back and burn buttons, which keeps them in one
// line.
constexpr std::int32_t kBottomRowY = 319;

std::int32_t ProvinceWindowColour(const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); }

// The player's main-interface button of the id, null without one.
CKVInterfaceBaseBtn* ProvincePlayerButton(std::int32_t id) {
    // The interface and its button set can both be absent; either case ends as null, so callers
    // test only the final result.
    CInterface* root = GetInterface();
    CInterfaceButtonSet* set = root != nullptr ? root->GetPlayerButtons() : nullptr;
    return set != nullptr ? set->Get(id) : nullptr;
}

// The owner is at war with some country by its relations. The reserved
// hostile countries, at war with everyone by rule, are left out: counted,
// every owner would always be at war.
bool IsAtWarWithAnyone(const CKVCountry& country) {
    // The cast is there only to reach a non-const accessor; the relations are read and not
    // changed.
    const CKVDiplomacy* diplomacy = const_cast<CKVCountry&>(country).GetDiplomacy();
    if (diplomacy == nullptr) return false;
    for (const CKVDipRelation& relation : diplomacy->relationrecords)
        if (relation.atwar != 0) return true;
    return false;
}

// "Name, Month Year": the month of a date as its text, the scenario's
// start year for a date never set.
void FormatHeldSince(char* buffer, std::size_t size, const char* key, const char* name, const GameDate& date) {
    // These are text keys, not the displayed names, and they are indexed by a month counted from
    // 0.
    static constexpr const char* kMonths[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                                "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
    // Month 0 is January and 11 December; a value outside that range falls back to January instead
    // of indexing past the table.
    const std::int32_t month = date.month >= 0 && date.month < 12 ? date.month : 0;
    // Year 0 marks a date never set. Month 3 with year 0 therefore reads as April of the
    // scenario's start year.
    const std::int32_t year = date.year == 0 ? GetScenarioStartYear() : date.year;
    FormatArgsTemplate(buffer, size, GetText(key), {name, GetText(kMonths[month]), year});
}

// Can be null when the selection names no province, so each caller checks the result.
const CProvince* CurrentProvince() { return GetProvince(CGameMapBase::GetSelectedProvince()); }

}  // namespace

// ---- The window -----------------------------------------------------------------

CHProvinceWindow::CHProvinceWindow(CKVPlayer* owner)
    : CInformationWindow(GetInterfaceImagePath("iw_hprovince.bmp").c_str(), owner),
      terrainFrame_(GetInterfaceImagePath("crb\\unitbg_frame.bmp").c_str()),
      value_(GetInterfaceImagePath("anim_value.bmp").c_str()),
      cot_(GetInterfaceImagePath("cot.bmp").c_str()),
      goods_("gfx\\goods\\nothing.bmp", 0) {
    // With the box test the whole rectangle of these pictures answers the pointer.
    terrain_.SetBoxHitTest(true);
    terrainFrame_.SetBoxHitTest(true);
    religion_.SetBoxHitTest(true);
    value_.SetFrameCount(kValueFrames);
    // One frame whose looks are the palette's shades.
    goods_.SetFrameCount(1);
    UsePalette(goods_, kGoodsPalette);
    goods_.ShowPlain();
    // Parked far off the screen until Refresh places them, so that a roll-over or click cannot hit
    // a picture that has not been painted yet.
    for (CSprite* hidden : {&terrain_, &terrainFrame_, &religion_, &value_, &cot_})
        hidden->SetPosition(-1000, -1000);
}

// The burn button outlives this window, so a handler left pointing here would dangle. The
// comparison leaves the handler alone when another object has taken the button over since.
CHProvinceWindow::~CHProvinceWindow() {
    if (CKVInterfaceBaseBtn* burn = ProvincePlayerButton(kButtonBurnTradingPost); burn != nullptr && burn->handler == this)
        burn->handler = nullptr;
}

// Chooses the text key and the icon frame from the same level. A bound belongs to the level above
// it: 5.9 gives level 1, 6 gives level 2, 50.5 gives level 4 and 51 gives level 5. Negative income
// counts as none.
const char* CHProvinceWindow::TaxLevelKey(float yearlyIncome, std::int32_t* frame) {
    static constexpr const char* kKeys[6] = {"HPNONE", "HPVLOW", "HPLOW", "HPMEDIUM", "HPHIGH", "HPVHIGH"};
    const float v = yearlyIncome > 0.0f ? yearlyIncome : 0.0f;
    // The top level has no upper bound, so it is the starting value and the chain below only
    // replaces it for smaller incomes.
    std::int32_t level = 5;
    if (v == 0.0f) {
        level = 0;
    } else if (v < 6.0f) {
        level = 1;
    } else if (v < 11.0f) {
        level = 2;
    } else if (v < 21.0f) {
        level = 3;
    } else if (v < 51.0f) {
        level = 4;
    }
    // Callers that need only the text may pass null.
    if (frame != nullptr) *frame = level;
    return kKeys[level];
}

// Works like TaxLevelKey but with its own bounds and one more level at the top; there is no frame
// because trade has no icon. Exactly 12 is no longer below 12 and gives HPHIGH, and 100 gives
// HPEHIGH.
const char* CHProvinceWindow::TradeLevelKey(float yearlyTrade) {
    const float t = yearlyTrade > 0.0f ? yearlyTrade : 0.0f;
    if (t == 0.0f) return "HPNONE";
    if (t < 2.0f) return "HPVLOW";
    if (t < 6.0f) return "HPLOW";
    if (t < 12.0f) return "HPMEDIUM";
    if (t < 50.0f) return "HPHIGH";
    if (t < 100.0f) return "HPVHIGH";
    return "HPEHIGH";
}

// Searches the keys recorded since the last Refresh, which empties the list before painting. Lines
// left out for this province, such as HPWWE in peace, are therefore not found.
bool CHProvinceWindow::HasPainted(const char* key) const {
    return std::find(painted_.begin(), painted_.end(), key) != painted_.end();
}

// Uses two coordinate systems: x and y are offsets inside the background image while drawing, and
// the sprite is then left at the matching screen position. With the window at (10, 100), an offset
// of (18, 59) is painted at (18, 59) and hit-tested at (28, 159).
void CHProvinceWindow::PaintPicture(CSprite& sprite, CImage& target, std::int32_t x, std::int32_t y) {
    sprite.SetTargetImage(&target);
    sprite.SetPosition(x, y);
    sprite.Draw(0);
    // Takes the sprite off the background image again, so later drawing of it does not go there.
    sprite.SetTargetImage(nullptr);
    // Left where the window shows it, for the roll-over and the clicks.
    const Point at = GetPosition();
    sprite.SetPosition(at.x + x, at.y + y);
}

// The key is recorded before the font is looked up, so HasPainted finds it even when the font is
// missing and nothing was drawn.
void CHProvinceWindow::PaintLabel(CImage& target, const char* key, std::int32_t x, std::int32_t y) {
    painted_.emplace_back(key);
    if (CFont* font = GetFont("14.bmp")) font->DrawLeftShadowed(GetText(key), x, y, target, ProvinceWindowColour("standard"));
}

// Here x is the right edge of the text, so values of different lengths line up on the right.
void CHProvinceWindow::PaintValue(CImage& target, const char* text, std::int32_t x, std::int32_t y,
                                  std::int32_t colour) {
    if (CFont* font = GetFont("14.bmp")) font->DrawRightShadowed(text, x, y, target, colour);
}

// Shows the settlement as the map does, by taking the file, frame count and current frame from the
// map's sprite. Without a settlement or a loaded picture it paints nothing.
void CHProvinceWindow::PaintSettlement(CImage& target, const CProvince& province) {
    CKVSettlement* settlement = province.GetSettlement();
    if (settlement == nullptr) return;
    const CSpriteWorld& map = settlement->GetSprite().GetSpriteWorld();
    const CImageNode* strip = map.GetImage();
    if (strip == nullptr) return;
    // The file name comes from the map's sprite, and only one inside the unit picture folder is
    // loaded here. Any other is logged and the rest of the panel is painted without it.
    if (!IsPictureInFolder(strip->GetFileName(), kUnitPictureFolder)) {
        MOD_LOG("Settlement picture \"%s\" of province %d refused: it lies outside %s\n", strip->GetFileName(),
                static_cast<int>(province.GetId()), kUnitPictureFolder);
        return;
    }
    // A separate sprite, because PaintPicture changes target and position and the map's own sprite
    // must keep both. It goes away at the end of the call, so the settlement has no hit test of
    // its own.
    CSprite picture(strip->GetFileName());
    picture.SetFrameCount(map.GetFrameCount());
    picture.SetFrame(map.GetFrame());
    // Half the size is taken off so that the picture is centred on (40, 81): one of 30 by 20
    // starts at (25, 71).
    PaintPicture(picture, target, 40 - picture.GetWidth() / 2, 81 - picture.GetHeight() / 2);
}

// Builds the whole static part of the panel in one pass. text_ is a scratch buffer shared by the
// lines, so each value must be painted before the next one is formatted into it.
void CHProvinceWindow::Refresh() {
    CKVPlayer* player = GetOwner();
    const std::int32_t id = CGameMapBase::GetSelectedProvince();
    const CProvince* province = GetProvince(id);
    if (player == nullptr || province == nullptr) return;
    // Land without owner is the own-province panel's, water the sea
    // window's.
    if (province->GetOwner() == nullptr) {
        // The river test comes first, so a river closes the panel whatever the land test would
        // say.
        ShowPlayerPanel(player, province->IsRiver() ? kPanelNone : province->IsLand() ? kPanelOwnProvince : kPanelSea);
        return;
    }
    const CKVCountry* owner = province->GetOwner();
    // A province without a controller counts as controlled by its owner, so controller is not null
    // from here on.
    const CKVCountry* controller = province->GetController() != nullptr ? province->GetController() : owner;

    // Status lines and the burn button.
    char title[CKVPlayer::kStatusTextSize];
    CopyUpperCase(title, sizeof title, province->GetName());
    player->SetStatusTitle(title);
    player->SetStatusInfo(FormatSettlementTitle(*province));
    // Routes the button's press to OnButton of this window; the destructor undoes it.
    if (CKVInterfaceBaseBtn* burn = ProvincePlayerButton(kButtonBurnTradingPost)) burn->handler = this;
    if (id == 0 && player->capital != 0) CGameMapBase::SelectMapProvince(player->capital);

    // A fresh background.
    painted_.clear();
    taxText_.clear();
    tradeText_.clear();
    // Text is painted into the image itself, so without reloading it would land on top of the
    // previous painting. If this fails, the lists and kept texts stay empty.
    if (!ReloadImage() || GetImage() == nullptr) return;
    CImage& picture = *GetImage();
    const Point at = GetPosition();
    CFont* plain = GetFont("14.bmp");
    CFont* bold = GetFont("14bold.bmp");
    // The line heights place the owner and culture names below the title that Draw writes; a
    // missing font counts as height 0.
    const std::int32_t plainHeight = plain != nullptr ? plain->GetLineHeight() : 0;
    const std::int32_t boldHeight = bold != nullptr ? bold->GetLineHeight() : 0;
    const std::int32_t standard = ProvinceWindowColour("standard");
    const std::int32_t info = ProvinceWindowColour("info");

    // Shields: the controller's only while the province is in sight on
    // the political or terrain map.
    const std::int32_t mode = GetCurrentMapMode();
    // Kept in a member because the roll-over methods must know whether the controller's shield is
    // showing.
    controllerShown_ = province->IsVisible() && (mode == 0 || mode == 1);
    // A hidden shield gets the empty picture, so that the one of the last province does not
    // remain. The frame count follows the choice: 4 for a shield, 1 for the empty picture.
    controllerShield_.SetImageFile(controllerShown_ ? GetSmallShieldPath(controller->GetIndex()) : "gfx\\empty.bmp");
    controllerShield_.SetFrameCount(controllerShown_ ? kShieldFrames : 1);
    controllerShield_.SetFrame(0);
    UsePalette(controllerShield_, kShieldPalette);
    controllerShield_.SetPosition(at.x + 24, at.y + 19);
    ownerShield_.SetImageFile(GetSmallShieldPath(owner->GetIndex()));
    ownerShield_.SetFrameCount(kShieldFrames);
    ownerShield_.SetFrame(0);
    UsePalette(ownerShield_, kShieldPalette);
    ownerShield_.SetPosition(at.x + 172, at.y + 19);

    // Terrain with its frame.
    terrain_.SetImageFile(TerrainPicturePath("unitbg_", *province).c_str());
    // One frame as wide as the picture, not the empty picture's 8 pixels.
    terrain_.SetFrameCount(1);
    PaintPicture(terrain_, picture, 18, 59);
    // Painted after the terrain at the same spot, so the frame lies over its edges.
    PaintPicture(terrainFrame_, picture, 18, 59);

    // The settlement.
    const CKVCity* city = province->GetCity();
    const CKVTradingPost* post = province->GetTradingPost();
    if (city != nullptr || post != nullptr) {
        // The owner's name goes one bold line below the title, which Draw puts at 13: a bold
        // height of 14 gives 27.
        if (bold != nullptr && plain != nullptr)
            plain->DrawCentredShadowed(owner->GetName(), 112, boldHeight + 13, picture, standard);
        PaintSettlement(picture, *province);
        std::int32_t population = 0;
        if (city != nullptr) {
            population = static_cast<std::int32_t>(city->GetPopulation());
        } else {
            // A trading post has no population of its own, so it is taken as a fixed number per
            // level: with a define of 100, level 3 shows 300. The post cannot be null here, since
            // one of the two exists and the city does not.
            population = static_cast<std::int32_t>(GetDefine(DEF_PROV_TP_POP)) * static_cast<std::int32_t>(post->GetLevel());
        }
        FormatIntoString(text_, sizeof text_, "%d (%.1f\\%%)", static_cast<int>(population),
                         static_cast<double>(province->GetPopulationGrowth()));
        PaintLabel(picture, "HPWPOP", 67, 57);
        PaintValue(picture, text_, 209, 57, info);
        FormatIntoString(text_, sizeof text_, "%d\\%%", static_cast<int>(province->GetRevoltRisk()));
        PaintLabel(picture, "HPWREVOLT", 67, 71);
        PaintValue(picture, text_, 198, 71, info);
        FormatIntoString(text_, sizeof text_, "%.2f", static_cast<double>(province->GetEffectiveManpower()));
        PaintLabel(picture, "HPWMANPW", 67, 85);
        PaintValue(picture, text_, 198, 85, info);
        PaintLabel(picture, "HPWFORT", 67, 99);
        // A trading post has no fortress, so it shows the text for level 0.
        PaintValue(picture, GetFortressLevelText(city != nullptr ? static_cast<float>(city->GetFortressLevel()) : 0.0f),
                   198, 99, info);
    }

    // Supply and attrition for the player's units.
    FormatIntoString(text_, sizeof text_, "%d", static_cast<int>(std::max(0, province->GetSupply(player))));
    // The first match wins: a province that can supply the player directly, then one with a
    // supplied neighbour, then none.
    const char* supplyColour = province->CanSupplyFor(player)          ? "iw_supply_fullsource"
                               : province->HasSuppliedNeighbour(player) ? "iw_supply_existsource"
                                                                        : "iw_supply_nosource";
    PaintLabel(picture, "HPWSUPPLY", 67, 113);
    PaintValue(picture, text_, 198, 113, ProvinceWindowColour(supplyColour));
    FormatIntoString(text_, sizeof text_, "%d\\%%", static_cast<int>(province->GetAttrition(player)));
    PaintLabel(picture, "HPWATTRITION", 67, 127);
    PaintValue(picture, text_, 198, 127, info);

    // War exhaustion felt here.
    const float exhaustion = province->GetCultureReligionRevoltFactor();
    // In peace the line appears only from 1 upwards, while in war it appears even at 0. The
    // fraction is cut off, so 1.9 shows as 1.
    if (IsAtWarWithAnyone(*owner) || exhaustion >= 1.0f) {
        FormatIntoString(text_, sizeof text_, "%d", static_cast<int>(exhaustion));
        PaintLabel(picture, "HPWWE", 67, 141);
        PaintValue(picture, text_, 198, 141, standard);
    }

    // Religion and culture.
    const ReligionRecord* faith = GetReligionRecord(province->GetReligion());
    // Only the file name is taken from the religion's record; the window loads it into its own
    // sprite. A religion without a picture gets the empty one, which clears that of the last
    // province.
    const CImageNode* faithPicture =
        faith != nullptr && faith->picture != nullptr ? faith->picture->GetImage() : nullptr;
    religion_.SetImageFile(faithPicture != nullptr ? faithPicture->GetFileName() : "gfx\\empty.bmp");
    religion_.SetFrameCount(1);
    UsePalette(religion_, "palette_religions.bmp");
    PaintPicture(religion_, picture, 26, 115);
    // This is the third line of the heading. With a plain height of 12 and a bold one of 14 it
    // lies at 41, two pixels below the end of the owner's name.
    if (const CultureRecord* culture = GetCultureRecord(province->GetCulture()); culture != nullptr && plain != nullptr)
        plain->DrawCentredShadowed(GetCultureDisplayName(*culture).c_str(), 112, plainHeight + boldHeight + 15, picture,
                                   info);

    // The centre of trade.
    PaintPicture(cot_, picture, 24, 160);
    if (bold != nullptr) bold->DrawCentredShadowed(GetText("HPWCOT"), 132, 166, picture, standard);
    // This heading is bold and centred and does not go through PaintLabel, so its key must be
    // recorded by hand.
    painted_.emplace_back("HPWCOT");
    // The centre of trade stores its place as a province number. Without one the icon and heading
    // still appear, but no name.
    const CProvince* seat = province->GetCOT() != nullptr ? GetProvince(province->GetCOT()->GetLocation()) : nullptr;
    if (seat != nullptr && plain != nullptr) plain->DrawCentredShadowed(seat->GetName(), 132, 183, picture, info);

    // Tax level with the value icon.
    if (bold != nullptr) bold->DrawCentredShadowed(GetText("HPWTAX"), 132, 221, picture, standard);
    painted_.emplace_back("HPWTAX");
    float income = province->GetYearlyIncome();
    // Written as a negated comparison so that a value that is not a number also becomes 0, which a
    // test for below zero would let through.
    if (!(income > 0.0f)) income = 0.0f;
    std::int32_t frame = 0;
    // One level picks both the wording and the icon: an income of 10.5 gives HPLOW and frame 2 of
    // the value strip.
    const char* taxKey = TaxLevelKey(income, &frame);
    if (frame == 0) {
        FormatArgsTemplate(text_, sizeof text_, GetText(taxKey), {0});
    } else {
        FormatArgsTemplate(text_, sizeof text_, GetText(taxKey), {static_cast<double>(income)});
    }
    // Kept apart because the trade line and the roll-overs reuse text_.
    taxText_ = text_;
    if (plain != nullptr) plain->DrawCentredShadowed(text_, 132, 240, picture, info);
    value_.SetFrame(frame);
    PaintPicture(value_, picture, 16, 210);

    // Trade level.
    if (bold != nullptr) bold->DrawCentredShadowed(GetText("HPWTRA"), 132, 280, picture, standard);
    painted_.emplace_back("HPWTRA");
    // The bounds of TradeLevelKey are yearly, so the trade value is multiplied by twelve: 1.5
    // becomes 18 and reads HPHIGH.
    float trade = 12.0f * province->GetTradeValue();
    if (!(trade > 0.0f)) trade = 0.0f;
    FormatArgsTemplate(text_, sizeof text_, GetText(TradeLevelKey(trade)), {static_cast<double>(trade)});
    tradeText_ = text_;
    if (plain != nullptr) plain->DrawCentredShadowed(text_, 132, 297, picture, info);
}

// The base window is drawn first, since the sprites and the name have to lie over its background.
// The goods picture is chosen here and not in Refresh, so it follows the selection at every frame.
int CHProvinceWindow::Draw(std::int32_t pass) {
    CInformationWindow::Draw(pass);
    const CProvince* province = CurrentProvince();
    const Point at = GetPosition();
    if (province != nullptr && province->GetGoods() != nullptr && !province->GetGoods()->picture.empty())
        goods_.SetImageFile(province->GetGoods()->picture.c_str());
    // Set again after a possible change of image, as with the terrain picture in Refresh.
    goods_.SetFrameCount(1);
    UsePalette(goods_, kGoodsPalette);
    goods_.SetPosition(at.x + 16, at.y + 262);
    goods_.Draw(pass);
    back_.Draw(pass);
    controllerShield_.Draw(pass);
    ownerShield_.Draw(pass);
    if (province == nullptr) return 0;
    char name[CKVPlayer::kStatusTextSize];
    CopyUpperCase(name, sizeof name, province->HasCity() ? province->GetCityName() : province->GetName());
    // Written straight to the back buffer and not into the window's image, so it needs screen
    // coordinates, unlike the text that Refresh paints.
    if (CFont* bold = GetFont("14bold.bmp"); bold != nullptr && CVideo::GetBackBuffer() != nullptr)
        bold->DrawCentredShadowed(name, at.x + 112, at.y + 13, *CVideo::GetBackBuffer(), ProvinceWindowColour("standard"));
    return 0;
}

// The positions name centres: with a trading post to burn, back and burn stand at 66 and 158, 46
// pixels either side of the middle at 112; otherwise back stands alone in the middle. A back
// button 60 wide then starts at 36 or at 82. The burn button is parked off the screen when it does
// not apply.
void CHProvinceWindow::PlaceBottomRow(std::int32_t id) {
    const Point at = GetPosition();
    CKVInterfaceBaseBtn* burn = ProvincePlayerButton(kButtonBurnTradingPost);
    if (GetOwner() != nullptr && GetOwner()->CanDestroyTradingPost(id)) {
        if (burn != nullptr) burn->SetPosition(at.x + 158 - burn->GetFrameWidth() / 2, at.y + kBottomRowY);
        back_.SetPosition(at.x + 66 - back_.GetFrameWidth() / 2, at.y + kBottomRowY);
    } else {
        if (burn != nullptr) burn->SetPosition(-1000, -1000);
        back_.SetPosition(at.x + 112 - back_.GetFrameWidth() / 2, at.y + kBottomRowY);
    }
}

// Needs a player, which HandleEvent has checked before calling it.
void CHProvinceWindow::GoBack(std::int32_t id) {
    CKVPlayer* player = GetOwner();
    const std::int32_t previous = player->GetSidebarPanels().GetPreviousNumber();
    const CProvince* province = GetProvince(id);
    std::int32_t panel = previous;
    // If this very panel was the previous one, reopening it would make the back button do nothing
    // visible, so the sidebar closes.
    if (previous == kPanel) {
        panel = kPanelNone;
    } else if (previous == kPanelOwnProvince) {
        // The own-province panel is for land the player both owns and controls; if either has been
        // lost since, the sidebar closes instead.
        const bool held = province != nullptr && province->GetOwner() == player && province->GetController() == player;
        panel = held ? kPanelOwnProvince : kPanelNone;
    }
    ShowPlayerPanel(player, panel);
}

// Handles the window's own controls in a fixed order and passes on what is left to the base
// window. The bottom row is placed anew at each event, so it follows the player's ability to burn
// the post.
int CHProvinceWindow::HandleEvent(CKVEvent* event) {
    const std::int32_t id = CGameMapBase::GetSelectedProvince();
    const CProvince* province = GetProvince(id);
    // This also sends a null event to the base window; below this line the event, the player and
    // the province all exist.
    if (event == nullptr || GetOwner() == nullptr || province == nullptr) return CInformationWindow::HandleEvent(event);
    // Unowned: nothing of this window applies.
    if (province->GetOwner() == nullptr) {
        if (province->IsRiver()) ShowPlayerPanel(GetOwner(), kPanelNone);
        return kEventTaken;
    }
    // The bottom row, then the back button.
    PlaceBottomRow(id);
    const int backAnswer = back_.HandleEvent(event);
    if (back_.clicked != 0) {
        // Cleared before leaving, or the next event would find the old click and go back a second
        // time.
        back_.clicked = 0;
        GoBack(id);
        return kEventTaken;
    }
    // The goods button opens the goods window.
    int goodsAnswer = 0;
    // The goods button sees the event only if the back button did not answer it, so one event does
    // not act on both.
    if (backAnswer == 0) {
        goodsAnswer = goods_.HandleEvent(event);
        if (goods_.state != 0) {
            // The button is let go before the panel changes, so its pressed state is not found
            // again at a later event.
            goods_.Release();
            ShowPlayerPanel(GetOwner(), kPanelGoods);
            return kEventTaken;
        }
    }
    // The month and a refresh request paint the window again.
    const std::uint16_t type = event->GetType();
    // Does not return: after the repaint the same event still goes on to the base window.
    if (type == _CKVEVT_TIMER_MONTH_ || type == _CKVEVT_REFRESHWINDOWS_) ShowPlayerPanel(GetOwner(), kPanel);
    // The religion and centre-of-trade icons.
    if (type == _CKVEVT_MOUSELBUP_) {
        // The type has to be tested first, because the cast holds only for input events.
        const auto& input = static_cast<CKVInputEvent*>(event)->GetRecord();
        if (religion_.HitTest(input.x, input.y)) {
            ShowPlayerPanel(GetOwner(), kPanelReligion);
            return kEventTaken;
        }
        // Without a centre of trade the click is not taken here and goes on to the base window.
        if (cot_.HitTest(input.x, input.y) && province->GetCOT() != nullptr) {
            const Point centre = CGameMapBase::GetProvinceCentre(province->GetCOT()->GetLocation());
            CGameMapBase::SetMapViewCentre(centre.x, centre.y);
            // The view has jumped to another place, so the whole map has to be drawn again.
            CGameMapBase::SetFullRedraw(true);
            return kEventTaken;
        }
    }
    // Back and goods answers first, then the base window's own events.
    if (backAnswer != 0) return backAnswer;
    if (goodsAnswer != 0) return goodsAnswer;
    return CInformationWindow::HandleEvent(event);
}

// Reached from the burn button because Refresh made this window its handler; other ids go to the
// base window.
void CHProvinceWindow::OnButton(std::int32_t id) {
    if (id == kButtonBurnTradingPost) {
        // Only a request is sent, and the panel closes at once without waiting for its result.
        SendReqDestroyTpost(CGameMapBase::GetSelectedProvince());
        ShowPlayerPanel(GetOwner(), kPanelNone);
        return;
    }
    CInformationWindow::OnButton(id);
}

// Tests the sprites in screen coordinates first, then the text rows by their offset in the window.
// The result points into text_, so it holds only until the next roll-over or Refresh writes there.
const char* CHProvinceWindow::RollOverText(std::int32_t x, std::int32_t y) {
    const CProvince* province = CurrentProvince();
    if (province == nullptr || province->GetOwner() == nullptr || GetOwner() == nullptr) return nullptr;
    const CKVCountry* owner = province->GetOwner();
    const CKVCountry* controller = province->GetController() != nullptr ? province->GetController() : owner;
    text_[0] = '\0';
    // The flag is needed besides the hit test because a hidden shield keeps its position.
    if (controllerShown_ && controllerShield_.HitTest(x, y)) {
        FormatHeldSince(text_, sizeof text_, "HPCONI1", controller->GetName(), province->control);
        return text_;
    }
    if (ownerShield_.HitTest(x, y)) {
        FormatHeldSince(text_, sizeof text_, "HPOWNI1", owner->GetName(), province->ownerchange);
        return text_;
    }
    if (goods_.HitTest(x, y)) {
        const CGoods* goods = province->GetGoods();
        FormatArgsTemplate(text_, sizeof text_, GetText("HPINFOABOUT"), {goods != nullptr ? GetGoodsDisplayName(*goods) : ""});
        return text_;
    }
    if (value_.HitTest(x, y)) {
        FormatArgsTemplate(text_, sizeof text_, GetText("HPTAXINFO"), {province->GetName()});
        return text_;
    }
    if (cot_.HitTest(x, y)) {
        FormatArgsTemplate(text_, sizeof text_, GetText("HPCOTINFO"), {province->GetName()});
        return text_;
    }
    if (terrain_.HitTest(x, y)) {
        const char* terrain = GetTerrainDisplayName(GetTerrainRecord(province->GetTerrain()).name);
        // The colour escapes are the program's: the names are arguments.
        if (province->IsWinter()) {
            FormatIntoString(text_, sizeof text_, "\xA7W%s \xA7W(\xA7Y%s\xA7W)\n", terrain, GetText("WINTER_CONDITIONS"));
        } else {
            FormatIntoString(text_, sizeof text_, "\xA7W%s\n", terrain);
        }
        return text_;
    }
    if (religion_.HitTest(x, y)) {
        const ReligionRecord* faith = GetReligionRecord(province->GetReligion());
        FormatArgsTemplate(text_, sizeof text_, GetText("HPREL_IRO"),
                           {faith != nullptr ? GetReligionDisplayName(*faith).c_str() : ""});
        return text_;
    }
    const Point at = GetPosition();
    const std::int32_t dx = x - at.x;
    const std::int32_t dy = y - at.y;
    // The rows react only from 68 on, beside the column of icons and up to the window's right
    // edge.
    if (dx < 68 || dx >= GetWidth()) return nullptr;
    const char* line = nullptr;
    // The bands follow the labels, which start at 57 and step by 14. With the window at (10, 100),
    // a pointer at (90, 180) has offsets 80 and 80 and gets the revolt text; offset 71 falls
    // between two bands and gets none.
    if (dy >= 58 && dy <= 70) {
        line = GetText("HPPOPI1");
    } else if (dy >= 72 && dy <= 84) {
        FormatArgsTemplate(text_, sizeof text_, GetText("HPREVOLT"), {province->GetName()});
        return text_;
    } else if (dy >= 86 && dy <= 98) {
        line = GetText("HPWMANPW_I");
    } else if (dy >= 100 && dy <= 114) {
        line = GetText("HPFORTI1");
    } else if (dy >= 115 && dy <= 127) {
        line = GetText("HPSUPPLY_IRO");
    } else if (dy >= 128 && dy <= 140) {
        line = province->GetAttritionText(GetOwner());
    } else if (dy >= 211 && dy <= 262) {
        line = province->BuildIncomeText();
    } else if (dy >= 263 && dy <= 323) {
        line = province->BuildTradeShareText();
    }
    if (line == nullptr) return nullptr;
    // Copied so that the answer lies in the window's own buffer whichever source it came from; a
    // longer text is cut to fit.
    CopyBounded(text_, sizeof text_, line);
    return text_;
}

// Gives the longer text that goes with RollOverText and tests in a similar order. It has its own
// buffer, so the short text stays intact while both are in use.
const char* CHProvinceWindow::RollOverDescription(std::int32_t x, std::int32_t y) {
    const CProvince* province = CurrentProvince();
    if (province == nullptr || province->GetOwner() == nullptr || GetOwner() == nullptr) return nullptr;
    const char* line = nullptr;
    if (controllerShown_ && controllerShield_.HitTest(x, y)) {
        line = GetText("HPCONI2");
    } else if (ownerShield_.HitTest(x, y)) {
        line = GetText("HPOWNI2");
    } else if (religion_.HitTest(x, y)) {
        line = GetText("HPREL_DRO");
    } else if (cot_.HitTest(x, y)) {
        line = GetText("HPCOTINFO_D");
    } else {
        const Point at = GetPosition();
        const std::int32_t dx = x - at.x;
        const std::int32_t dy = y - at.y;
        if (dx <= 67 || dx >= GetWidth()) return nullptr;
        if (dy >= 58 && dy <= 70) {
            // Growth is explained only for a city; a province with just a trading post gets no
            // description on this row.
            if (!province->HasCity()) return nullptr;
            FormatIntoString(description_, sizeof description_, "%s%s", GetText("HPPOPI2"), province->BuildPopulationGrowthText());
            return description_;
        }
        if (dy >= 72 && dy <= 84) {
            line = province->BuildRevoltRiskText();
        } else if (dy >= 100 && dy <= 113) {
            line = GetText("HPFORTI2");
        } else if (dy >= 114 && dy <= 127) {
            line = province->GetSupplyText(GetOwner());
        } else if (dy >= 211 && dy <= 262) {
            line = province->BuildIncomeDelayText();
        } else if (dy >= 263 && dy <= 323) {
            line = GetText("PIWTRADESHAREDRO");
        }
    }
    // Rows without a description, such as manpower at 86 to 98, and the gaps between bands end
    // here.
    if (line == nullptr) return nullptr;
    CopyBounded(description_, sizeof description_, line);
    return description_;
}
