/*
 * Runs the window from which a player picks a province and sends a colonist or a trader there.
 * Refresh clears the choice and switches the map mode, a click on the map sets target_, and OnHide
 * gives the former mode back. Draw shows the chosen province or, until there is one, the province
 * under the cursor, and leaves behind the positions and rectangles that the roll-over texts
 * hit-test. HandleEvent sends the order through the player and closes the panel. The free
 * functions before the class turn chances, tolerance and prices into text or colour keys and name
 * the first reason a settler is refused.
 */
#include "windows/colonist_window.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/input.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "military/province_natives.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/palette.h"
#include "shell/unit_sprite.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/country_technology.h"
#include "world/goods.h"
#include "world/map_modes.h"
#include "world/religion.h"
#include "world/settlement.h"
#include "world/technology.h"
#include "world/trading_post.h"

namespace {

constexpr std::int32_t kColonistEscapeHotkey = 14;
constexpr std::int32_t kColonistColumn = 178;
constexpr std::int32_t kTraderColumn = 136;
// The map picture of a trading post.
constexpr std::int32_t kColonistTradingPostFamily = 5;
// The settlement picture is centred on (44, 66); the natives' unit picture
// stands at x = 40 with its middle on y = 178.
constexpr Point kSettlementCentre{44, 66};
constexpr Point kNativesPlace{40, 178};

std::int32_t ColonistWindowColour(const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); }
// Cuts toward zero, not down: 2.9 gives 2 and -2.9 gives -2. Money, population and the goods'
// percentages on the panel go through here.
std::int32_t Whole(float value) { return static_cast<std::int32_t>(std::trunc(value)); }
std::int32_t ColonistWholeDefine(int entry) { return Whole(GetDefine(entry)); }

// Gate for ids that come from the map, a neighbour list or target_: the value 0, used here for no
// province, yields null because ids start at 1.
CProvince* ColonistValidProvince(std::int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId ? GetProvince(id) : nullptr;
}

// Reads the click flag and clears it in the same step, so one press is acted on once. Call it
// after the button has handled the event.
bool TakeClick(CKVBtn& button) {
    const bool clicked = button.clicked != 0;
    button.clicked = 0;
    return clicked;
}

Point CursorPoint() {
    if (CInput* input = GetInputDevice()) return input->GetCursorPosition();
    return Point{0, 0};
}

std::int32_t ColonistProvinceAtScreen(std::int32_t x, std::int32_t y) {
    const Point at = CGameMapBase::ScreenToMapPoint(x, y);
    const std::int32_t id = CGameMapBase::GetProvinceAtMapPoint(at.x, at.y);
    return ColonistValidProvince(id) != nullptr ? id : 0;
}

// Draws a unit picture's current frame onto the back buffer with its top
// left corner at the screen point; the rectangle it covers, empty when the
// look has no picture.
Rect DrawUnitPictureAt(CUnitSprite& sprite, std::int32_t left, std::int32_t top) {
    CImage* back = CVideo::GetBackBuffer();
    CSpriteWorld& picture = sprite.GetSpriteWorld();
    if (back == nullptr || picture.GetImage() == nullptr) return Rect{};
    const Point origin = picture.GetOrigin();
    picture.SetTargetImage(back);
    // The position is that of the picture's origin, so the origin is added to make the corner land
    // on the wanted point: left 100 with an origin.x of 20 gives position 120.
    picture.SetPosition(left + origin.x, top + origin.y);
    picture.Draw(CSpriteWorld::kTargetPass);
    return Rect{left, top, left + picture.GetFrameWidth(), top + picture.GetHeight()};
}

// A negative threshold counts as reached at any level; otherwise the level must equal or pass it,
// so threshold 3 is met by 3 but not by 2.
bool ReachesFeature(std::int32_t level, TechFeature feature) {
    const std::int32_t threshold = GetFeatureThreshold(feature);
    return threshold < 0 || level >= threshold;
}

std::int32_t InfraLevel(const CKVCountry& country) {
    return country.technology != nullptr ? country.GetTechnology().infra.GetLevel() : 0;
}
std::int32_t TradeLevel(const CKVCountry& country) {
    return country.technology != nullptr ? country.GetTechnology().trade.GetLevel() : 0;
}

// A colonist reaches an inland province only beside an owned city that is
// no longer a colony, or beside any owned province where the region lets
// colonies spread.
bool HasColonistLanding(const CKVCountry& country, const CProvince& province) {
    if (province.IsCoastal()) return true;
    const CKVGeographyDB* geography = GetGeographyDB();
    const RegionRecord* region = geography != nullptr ? geography->GetRegion(province.GetRegion()) : nullptr;
    const bool spread = region != nullptr && region->colonization_spread;
    for (std::int32_t i = 0; i < province.GetNeighbourCount(); ++i) {
        const CProvince* next = ColonistValidProvince(province.GetNeighbour(i));
        if (next == nullptr || next->GetOwner() != &country) continue;
        // With spreading, ownership alone is enough; without it the loop goes on until an owned
        // neighbour has a full city, so a colony or trading post next door does not help.
        if (spread) return true;
        if (next->GetCity() != nullptr && !next->GetCity()->IsColony()) return true;
    }
    return false;
}

}  // namespace

// ---- Rules of the picture --------------------------------------------------------

std::int32_t EnvoyDurationMonths(const GameDate& span) { return span.month + 12 * span.year; }

// The bounds 20 and 60 belong to the lower class: 20 still has the minimum colour, 21 to 60 the
// average one, 61 and up the maximum. A closed column is decided before the chance is looked at.
const char* EnvoyChanceColour(std::int32_t chance, bool enabled) {
    if (!enabled) return "disabled";
    if (chance <= 20) return "iw_col_minchance";
    if (chance > 60) return "iw_col_maxchance";
    return "iw_col_avgchance";
}

// Steps of two up to 6, then 7 and 8 each have their own word and 9 or more share the last. Zero
// and negative values both give CWNNONE.
const char* NativesToleranceKey(std::int32_t t) {
    if (t <= 0) return "CWNNONE";
    if (t <= 2) return "CWNVLOW";
    if (t <= 4) return "CWNLOW";
    if (t <= 6) return "CWNMEDIUM";
    if (t == 7) return "CWNHIGH";
    if (t == 8) return "CWNVHIGH";
    return "CWNEHIGH";
}

// Sorts a good by its base price, not its current one. A good with inflation set is treated as 21,
// above the last bound of 19, and so lands in the top class; a base price of 6 gives CWLOW and 7
// gives CWMEDIUM.
const char* GoodsPriceClassKey(const CGoods& good) {
    const std::int32_t p = good.inflation != 0 ? 21 : good.base_price;
    if (p <= 2) return "CWVLOW";
    if (p <= 6) return "CWLOW";
    if (p <= 14) return "CWMEDIUM";
    if (p <= 19) return "CWHIGH";
    return "CWVHIGH";
}

// The define is cut to a whole number before the multiplication, so with 100.9 and 3 natives the
// result is 300, not 302.
std::int32_t NativesShown(const CProvince& province) {
    return province.GetNatives() * ColonistWholeDefine(DEF_PROV_BASE_NATIVES_POP);
}

// Looks for a city first, then a trading post, then natives, and the first found wins, so natives
// beside a city are not pictured here. On false, look and frame keep whatever the caller put in
// them.
bool FindSettlementPictureLook(const CProvince& province, UnitSpriteLook& look, std::int32_t& frame) {
    if (const CKVCity* city = province.GetCity()) {
        const CKVCity::PictureLook picture = city->GetPictureLook();
        look = UnitSpriteLook{picture.type, picture.country, picture.action, kUnitDirectionNone, picture.level};
        frame = picture.frame;
        return true;
    }
    if (province.GetTradingPost() != nullptr) {
        look = UnitSpriteLook{kColonistTradingPostFamily, 0, kUnitActionNone, kUnitDirectionNone, 1};
        frame = 0;
        return true;
    }
    if (province.GetNatives() > 0) {
        const CProvince::PictureState& natives = province.natives_sprite;
        look = UnitSpriteLook{natives.type, natives.pictureSet, natives.action, kUnitDirectionNone, natives.level};
        frame = natives.frame;
        return true;
    }
    return false;
}

// Names the first reason that applies, in the order technology, colonists at hand, money, landing;
// a country short of both colonists and money is told about colonists. Null has two meanings: the
// id is invalid or none of these reasons holds. It does not ask CanSendColonist, so a disabled
// button may still get null here.
const char* FindColonistRefusal(CKVCountry& country, std::int32_t id) {
    const CProvince* province = ColonistValidProvince(id);
    if (province == nullptr) return nullptr;
    if (!ReachesFeature(InfraLevel(country), kFeatureColonists)) return "CCWCOLONISTSLEVEL";
    if (country.colonists < 1.0f) return "CCWCOLONISTS";
    if (country.GetColonistCost(id) > country.treasury) return "CCWCOLONISTSMONEY";
    if (!HasColonistLanding(country, *province)) return "CCWCOASTAL";
    return nullptr;
}

// Same pattern as FindColonistRefusal, but the trade level counts, a city rules the trader out
// altogether, and no landing is tested.
const char* FindTraderRefusal(CKVCountry& country, std::int32_t id) {
    const CProvince* province = ColonistValidProvince(id);
    if (province == nullptr) return nullptr;
    if (!ReachesFeature(TradeLevel(country), kFeatureTradingPosts)) return "CCWTPLEVEL";
    if (province->GetCity() != nullptr) return "CCWCITY";
    // The level is a float compared with the whole part of the define: with a limit of 6, a post
    // at 5.9 passes this test while 6.0 is refused.
    if (const CKVTradingPost* post = province->GetTradingPost();
        post != nullptr && post->GetLevel() >= static_cast<float>(ColonistWholeDefine(DEF_PROV_MAX_TP_LEVEL)))
        return "CCWTPMAXXX";
    if (country.colonists < 1.0f) return "CCWCOLONISTS";
    if (country.GetTradingPostCost(id) > country.treasury) return "CCWTPMONEY";
    return nullptr;
}

// ---- The window --------------------------------------------------------------------

CColonistWindow::CColonistWindow(CKVPlayer* owner)
    : CInformationWindow(GetInterfaceImagePath("iw_colonist.bmp").c_str(), owner) {
    back_ = std::make_unique<CKVGenericButton>(GetText("COWBACK"), GetFont("14bold.bmp"), 0);
    back_->hotkey = kColonistEscapeHotkey;
    goods_ = std::make_unique<CSprite>("gfx\\goods\\nothing.bmp");
    goods_->SetBoxHitTest(true);
    if (CImageNode* image = goods_->GetImage()) image->SetPalette(GetPalette(kGoodsPalette));
    sendColonist_ = std::make_unique<CKVGenericButton>(GetText("COWSENDOL"), GetFont("14bold.bmp"), 0);
    sendTrader_ = std::make_unique<CKVGenericButton>(GetText("COWSENDTRA"), GetFont("14bold.bmp"), 0);
    PlaceButtons();
}

CColonistWindow::~CColonistWindow() = default;

// Starts a fresh choice and puts the map into this window's mode. The old mode is pushed only
// while savedMode_ is false, so repeated calls leave one entry for OnHide to pop; a second push
// would save this window's own mode.
void CColonistWindow::Refresh() {
    CKVPlayer* player = GetOwner();
    if (player == nullptr) return;
    target_ = 0;
    if (!savedMode_) {
        player->PushMapMode();
        savedMode_ = true;
    }
    // Must follow the push, or the mode to return to would already be overwritten.
    SetMapMode(player->GetIndex(), kMapMode);
    player->RequestMapRefresh();
    PlaceButtons();
}

// Pops only if Refresh pushed, so a second call does nothing and entries pushed by others stay on
// the stack.
void CColonistWindow::OnHide() {
    if (!savedMode_ || GetOwner() == nullptr) return;
    savedMode_ = false;
    GetOwner()->PopMapMode();
}

// The x offsets are button centres: a Back button 60 wide starts at 112 - 30 = 82 from the
// window's left edge. Draw and HandleEvent call this early so the buttons follow a moved window
// before they are drawn or hit.
void CColonistWindow::PlaceButtons() {
    const Point at = GetPosition();
    back_->SetPosition(at.x + 112 - back_->GetWidth() / 2, at.y + 319);
    sendColonist_->SetPosition(at.x + 158 - sendColonist_->GetWidth() / 2, at.y + 298);
    sendTrader_->SetPosition(at.x + 66 - sendTrader_->GetWidth() / 2, at.y + 298);
}

// A clicked province holds until another valid click or a Refresh; before that the province under
// the cursor is previewed. Only points right of the window's edge count as map, and 0 means
// nothing to show.
std::int32_t CColonistWindow::GetShownProvince() const {
    if (target_ != 0) return target_;
    const Point mouse = CursorPoint();
    if (mouse.x > GetPosition().x + GetWidth()) return ColonistProvinceAtScreen(mouse.x, mouse.y);
    return 0;
}

// Enables both buttons before disabling, since the state left from an earlier target would
// otherwise stick. It uses the owner without a test, so callers check the player first.
void CColonistWindow::JudgeSendButtons() {
    CKVPlayer* player = GetOwner();
    sendColonist_->Enable();
    sendTrader_->Enable();
    if (!player->CanSendColonist(target_)) sendColonist_->Disable();
    if (!player->CanSendTrader(target_)) sendTrader_->Disable();
}

void CColonistWindow::DrawSettlementPicture(const CProvince& province) {
    settlementDrawn_ = Rect{};
    UnitSpriteLook look;
    std::int32_t frame = 0;
    // The pictures come from the unit-picture definitions of a running
    // map; a sprite made without them would load them itself.
    if (!HasUnitSpriteDefinitions() || !FindSettlementPictureLook(province, look, frame)) return;
    if (settlement_ == nullptr) settlement_ = std::make_unique<CUnitSprite>();
    ApplyLookWithPictureSet(*settlement_, look);
    CSpriteWorld& picture = settlement_->GetSpriteWorld();
    if (picture.GetImage() == nullptr) return;
    if (frame >= 0 && frame < picture.GetFrameCount() && picture.GetFrame() != frame) picture.SetFrame(frame);
    const Point at = GetPosition();
    // Half the size is taken off the centre: a 48 by 40 picture goes to x 44 - 24 = 20 and y 66 -
    // 20 = 46 inside the window.
    settlementDrawn_ = DrawUnitPictureAt(*settlement_, at.x + kSettlementCentre.x - picture.GetFrameWidth() / 2,
                                         at.y + kSettlementCentre.y - picture.GetHeight() / 2);
}

void CColonistWindow::DrawNativesPicture(const CProvince& province) {
    nativesDrawn_ = Rect{};
    if (!HasUnitSpriteDefinitions() || GetProvinceNatives(province.GetId()) < 0) return;
    if (natives_ == nullptr) natives_ = std::make_unique<CUnitSprite>();
    // The natives' country's standing unit, level 1, first frame.
    ApplyLookWithPictureSet(*natives_, UnitSpriteLook{0, GetProvinceNativesPictureSet(province.GetId()), 0,
                                                      kUnitDirectionNone, 1});
    CSpriteWorld& picture = natives_->GetSpriteWorld();
    if (picture.GetImage() == nullptr) return;
    if (picture.GetFrame() != 0) picture.SetFrame(0);
    const Point at = GetPosition();
    nativesDrawn_ = DrawUnitPictureAt(*natives_, at.x + kNativesPlace.x, at.y + kNativesPlace.y - picture.GetHeight() / 2);
}

// Writes months, chance and cost below each other, centred on x, at 110, 125 and 140 to line up
// with the row labels drawn by Draw. A closed column keeps its numbers but shows them in the
// disabled colour.
void CColonistWindow::DrawColumn(std::int32_t x, const GameDate& time, std::int32_t chance, std::int32_t cost,
                                 bool enabled) {
    CFont* font = GetFont("14.bmp");
    CImage* screen = CVideo::GetBackBuffer();
    if (font == nullptr || screen == nullptr) return;
    const Point at = GetPosition();
    const std::int32_t plain = ColonistWindowColour(enabled ? "iw_col_avgchance" : "disabled");
    char number[32];
    FormatIntoString(number, sizeof number, "%d", static_cast<int>(EnvoyDurationMonths(time)));
    font->DrawCentred(number, at.x + x, at.y + 110, *screen, plain);
    FormatIntoString(number, sizeof number, "%d\\%%", static_cast<int>(chance));
    font->DrawCentred(number, at.x + x, at.y + 125, *screen, ColonistWindowColour(EnvoyChanceColour(enabled ? chance : 50, enabled)));
    FormatIntoString(number, sizeof number, "%d$", static_cast<int>(cost));
    font->DrawCentred(number, at.x + x, at.y + 140, *screen, plain);
}

// Chooses between the bare overlay and the full panel on each call, from the province
// GetShownProvince returns. Picture positions set here are used later by RollOverText, so its
// religion, goods and natives texts depend on a previous Draw.
int CColonistWindow::Draw(std::int32_t pass) {
    CKVPlayer* player = GetOwner();
    if (player == nullptr) return 0;
    const Point at = GetPosition();
    PlaceButtons();
    const std::int32_t id = GetShownProvince();
    CProvince* province = ColonistValidProvince(id);
    // The status bar: the province when it is known land.
    if (province != nullptr && province->IsKnownTo(player->GetIndex()) && province->IsLand()) {
        player->SetStatusTitle(GetText("HEAD_COLP"));
        player->SetStatusInfo(province->GetName());
    } else {
        player->SetStatusTitle("");
        player->SetStatusInfo("");
    }
    // A province neither kind of settler may go to shows the placement overlay alone.
    overlayOnly_ = province == nullptr || (!player->CanColoniseProvince(id) && !player->CanPlaceTradingPost(id));
    settlementDrawn_ = Rect{};
    nativesDrawn_ = Rect{};
    // Past this block province is non-null, which the rest of the method relies on; Back is still
    // drawn so the player can leave.
    if (overlayOnly_) {
        CSprite& overlay = GetPlacementOverlay(0);
        overlay.SetPosition(at.x, at.y);
        overlay.Draw(pass);
        back_->Draw(pass);
        return 0;
    }
    // The panel and its texts: the province, its tax and settlement, the columns' and the natives' labels.
    CSprite::Draw(pass);
    CImage* screen = CVideo::GetBackBuffer();
    CFont* font = GetFont("14.bmp");
    CFont* bold = GetFont("14bold.bmp");
    CFont* big = GetFont("24bold.bmp");
    const std::int32_t standard = ColonistWindowColour("standard");
    char line[256];
    if (screen != nullptr && font != nullptr && bold != nullptr && big != nullptr) {
        font->DrawCentred(GetText("CWSENDC"), at.x + 112, at.y + 11, *screen, standard);
        big->DrawCentred(province->GetName(), at.x + 112, at.y + 25, *screen, ColonistWindowColour("info"));
        FormatArgsTemplate(line, sizeof line, GetText("CWMAXTAX"), {static_cast<int>(Whole(province->GetTaxIncome()))});
        font->DrawLeft(line, at.x + 76, at.y + 55, *screen, standard);
        if (const CKVCity* city = province->GetCity()) {
            FormatArgsTemplate(line, sizeof line, GetText("CWCITY"), {static_cast<int>(Whole(city->GetPopulation()))});
        } else if (const CKVTradingPost* post = province->GetTradingPost()) {
            FormatArgsTemplate(line, sizeof line, GetText("CWTP"), {static_cast<int>(Whole(post->GetLevel()))});
        } else {
            FormatIntoString(line, sizeof line, "%s", GetText(province->GetNatives() > 0 ? "CWNATIVEVILL" : "CWNOSET"));
        }
        font->DrawLeft(line, at.x + 76, at.y + 67, *screen, standard);
        font->DrawLeft(GetText("CWTIME"), at.x + 28, at.y + 110, *screen, standard);
        font->DrawLeft(GetText("CWCHANCE"), at.x + 28, at.y + 125, *screen, standard);
        font->DrawLeft(GetText("CWCOST"), at.x + 28, at.y + 140, *screen, standard);
        font->DrawCentred(GetText("CWCOLONIST"), at.x + kColonistColumn, at.y + 92, *screen, standard);
        font->DrawCentred(GetText("CWTRADER"), at.x + kTraderColumn, at.y + 92, *screen, standard);
        bold->DrawCentred(GetText("CWNATIVE"), at.x + 112, at.y + 174, *screen, standard);
        font->DrawLeft(GetText("CWNATIVESTR"), at.x + 24, at.y + 198, *screen, standard);
        font->DrawLeft(GetText("CWNATIVETOL"), at.x + 24, at.y + 212, *screen, standard);
        FormatIntoString(line, sizeof line, "%d", static_cast<int>(NativesShown(*province)));
        font->DrawRight(line, at.x + 192, at.y + 198, *screen, standard);
        font->DrawRight(GetText(NativesToleranceKey(province->GetTolerance())), at.x + 192, at.y + 212, *screen,
                        standard);
    }
    // The settlement's picture.
    DrawSettlementPicture(*province);
    // The colonist's and the trader's columns.
    DrawColumn(kColonistColumn, player->GetColonistTravelTime(id), Whole(player->GetColonisationChance(id)),
               Whole(player->GetColonistCost(id)), ReachesFeature(InfraLevel(*player), kFeatureColonists));
    DrawColumn(kTraderColumn, player->GetTraderTravelTime(id), player->GetTradingPostChance(id),
               Whole(player->GetTradingPostCost(id)),
               province->GetCity() == nullptr && ReachesFeature(TradeLevel(*player), kFeatureTradingPosts));
    // The religion and the natives.
    if (const ReligionRecord* religion = GetReligionRecord(province->GetReligion());
        religion != nullptr && religion->picture != nullptr) {
        // The sprite is held by the religion record, not by this window, so its place is set on
        // each draw; RollOverText hit-tests it there.
        religion->picture->SetPosition(at.x + 75, at.y + 163);
        religion->picture->Draw(pass);
    }
    DrawNativesPicture(*province);
    // The goods and their price class.
    if (const CGoods* good = province->GetGoods()) {
        goods_->SetImageFile(good->picture.empty() ? "gfx\\empty.bmp" : good->picture.c_str());
        // The good's own size, whatever the picture before it was.
        goods_->SetFrameCount(1);
        // A new file can bring another image node, so the palette from the constructor has to be
        // set again.
        if (CImageNode* image = goods_->GetImage()) image->SetPalette(GetPalette(kGoodsPalette));
        goods_->SetPosition(at.x + 24, at.y + 238);
        goods_->Draw(pass);
        if (screen != nullptr && font != nullptr && bold != nullptr) {
            FormatIntoString(line, sizeof line, "%s", GetGoodsDisplayName(*good));
            // toupper is undefined for negative values other than EOF, so each char passes through
            // unsigned char; letters above 127 would be negative where char is signed.
            for (char* c = line; *c != '\0'; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
            bold->DrawCentred(line, at.x + 136, at.y + 238, *screen, standard);
            font->DrawCentred(GetText("CWPRO"), at.x + 136, at.y + 259, *screen, standard);
            font->DrawCentred(GetText(GoodsPriceClassKey(*good)), at.x + 136, at.y + 276, *screen, standard);
        }
    }
    // The send buttons once a province is chosen, and Back.
    if (target_ != 0) {
        sendColonist_->Draw(pass);
        sendTrader_->Draw(pass);
    }
    back_->Draw(pass);
    return 0;
}

// Offers the event in turn to Back, the send buttons, the map and the base window, and stops at
// the first that takes it. With no event or owner it goes straight to the base.
int CColonistWindow::HandleEvent(CKVEvent* event) {
    CKVPlayer* player = GetOwner();
    if (event == nullptr || player == nullptr) return CInformationWindow::HandleEvent(event);
    PlaceButtons();
    // Back.
    int answer = back_->HandleEvent(event);
    // The click is tested before answer, because a button that reports the event as taken would
    // otherwise return before its order is carried out.
    if (TakeClick(*back_)) {
        ShowPlayerPanel(player, kPanelNone);
        return kEventTaken;
    }
    if (answer != 0) return answer;
    // Send a colonist or a trader.
    if (target_ != 0) {
        JudgeSendButtons();
        answer = sendColonist_->HandleEvent(event);
        if (TakeClick(*sendColonist_)) {
            player->SendColonist(target_);
            ShowPlayerPanel(player, kPanelNone);
            return kEventTaken;
        }
        if (answer != 0) return answer;
        answer = sendTrader_->HandleEvent(event);
        if (TakeClick(*sendTrader_)) {
            player->SendTrader(target_);
            ShowPlayerPanel(player, kPanelNone);
            return kEventTaken;
        }
        if (answer != 0) return answer;
    }
    // A click on the map chooses a province a settler may go to.
    if (event->GetType() == _CKVEVT_MOUSELBUP_) {
        const auto& input = static_cast<CKVInputEvent*>(event)->GetRecord();
        if (input.x > GetPosition().x + GetWidth()) {
            const std::int32_t id = ColonistProvinceAtScreen(input.x, input.y);
            // A refused province or a spot with none leaves the earlier choice in place; the click
            // is still taken, so the base window does not see it.
            if (id != 0 && (player->CanColoniseProvince(id) || player->CanPlaceTradingPost(id))) target_ = id;
            return kEventTaken;
        }
    }
    // The base window's own events.
    return CInformationWindow::HandleEvent(event);
}

// Works only for a clicked province, not a previewed one. A non-null result points into text_ and
// is overwritten by the next call that finds a text.
const char* CColonistWindow::RollOverText(std::int32_t x, std::int32_t y) {
    CKVPlayer* player = GetOwner();
    const CProvince* province = ColonistValidProvince(target_);
    if (player == nullptr || province == nullptr) return nullptr;
    JudgeSendButtons();
    // Send a colonist: what it would do, or why it cannot.
    if (sendColonist_->HitTest(x, y)) {
        if (sendColonist_->disabled == 0) {
            const char* key = province->GetCity() != nullptr           ? "CCWEXPAND"
                              : province->GetTradingPost() != nullptr ? "CCWTP"
                                                                      : "CCWEMPTY";
            FormatArgsTemplate(text_, sizeof text_, GetText(key), {province->GetName()});
            return text_;
        }
        if (const char* key = FindColonistRefusal(*player, target_)) {
            // The level refusal is the one text given a number, the level to be reached; the
            // others get no arguments.
            if (std::strcmp(key, "CCWCOLONISTSLEVEL") == 0)
                FormatArgsTemplate(text_, sizeof text_, GetText(key), {static_cast<int>(GetFeatureThreshold(kFeatureColonists))});
            else
                FormatArgsTemplate(text_, sizeof text_, GetText(key), {});
            return text_;
        }
    }
    // Send a trader: what it would do, or why it cannot.
    if (sendTrader_->HitTest(x, y)) {
        if (sendTrader_->disabled == 0) {
            FormatArgsTemplate(text_, sizeof text_,
                               GetText(province->GetSettlement() == nullptr ? "CCWEMPTYTP" : "CCWEXPANDTP"),
                               {province->GetName()});
            return text_;
        }
        if (const char* key = FindTraderRefusal(*player, target_)) {
            if (std::strcmp(key, "CCWTPLEVEL") == 0)
                FormatArgsTemplate(text_, sizeof text_, GetText(key),
                                   {static_cast<int>(GetFeatureThreshold(kFeatureTradingPosts))});
            else
                FormatArgsTemplate(text_, sizeof text_, GetText(key), {});
            return text_;
        }
    }
    // The religion.
    if (const ReligionRecord* religion = GetReligionRecord(province->GetReligion());
        religion != nullptr && religion->picture != nullptr && religion->picture->HitTest(x, y)) {
        FormatIntoString(text_, sizeof text_, "%s", GetReligionDisplayName(*religion).c_str());
        return text_;
    }
    // The goods.
    if (const CGoods* good = province->GetGoods(); good != nullptr && goods_->HitTest(x, y)) {
        // Supply and demand are fractions shown as whole percentages, 0.75 becoming 75, with the
        // escaped percent sign passed as its own argument. The order of the six values must fit
        // the text's placeholders.
        FormatArgsTemplate(text_, sizeof text_, GetText("CCWROLLGOOD"),
                           {good->base_price, static_cast<int>(Whole(good->supply * 100.0f)), "\\%",
                            static_cast<int>(Whole(good->demand_level * 100.0f)), "\\%",
                            static_cast<double>(good->price)});
        return text_;
    }
    // The natives.
    if (nativesDrawn_.Contains(x, y)) {
        FormatIntoString(text_, sizeof text_, "%s", GetText("CCWNATIVEROLLER"));
        return text_;
    }
    return nullptr;
}

// Covers only enabled send buttons; a refused one has its reason in RollOverText and gets null
// here. It writes to description_, a buffer apart from text_, so both results can be held at once.
const char* CColonistWindow::RollOverDescription(std::int32_t x, std::int32_t y) {
    CKVPlayer* player = GetOwner();
    const CProvince* province = ColonistValidProvince(target_);
    if (player == nullptr || province == nullptr) return nullptr;
    JudgeSendButtons();
    if (sendColonist_->disabled == 0 && sendColonist_->HitTest(x, y)) {
        if (province->GetCity() != nullptr) {
            FormatArgsTemplate(description_, sizeof description_, GetText("CCWEXPAND2"),
                               {static_cast<int>(ColonistWholeDefine(DEF_PROV_COLONY_POP)),
                                static_cast<int>(ColonistWholeDefine(DEF_PROV_COLONIAL_CITY_POP))});
        } else {
            FormatIntoString(description_, sizeof description_, "%s", GetText("CCWEMPTY2"));
        }
        return description_;
    }
    if (sendTrader_->disabled == 0 && sendTrader_->HitTest(x, y)) {
        if (province->GetTradingPost() != nullptr) {
            FormatArgsTemplate(description_, sizeof description_, GetText("CCWEXPANDTP2"), {static_cast<int>(ColonistWholeDefine(DEF_PROV_TP_POP))});
        } else {
            FormatIntoString(description_, sizeof description_, "%s", GetText("CCWEMPTYTP2"));
        }
        return description_;
    }
    return nullptr;
}
