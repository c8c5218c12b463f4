/*
 * Runs the two side-bar windows in which the player composes an army or a fleet for the selected
 * province and orders it. The shared base lays out three columns with arrows, OK and Cancel; the
 * army and navy windows supply pictures, limits, prices and a button for their building. Refresh
 * must run first: it fixes the province and creates the unit that holds the counts being ordered.
 * Events then re-evaluate which buttons are enabled before arrows change those counts. OK sends
 * the counts to the player, after which the working unit is dropped and the province panel
 * returns.
 */
#include "windows/purchase_window.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/defines.h"
#include "core/event.h"
#include "core/identity.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/special_countries.h"
#include "military/unit.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/sound.h"
#include "ui/confirm_dialog.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "windows/panel_pictures.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/country_technology.h"
#include "world/province_terms.h"
#include "world/technology.h"

namespace {

// Fallback for a column of the army window: used when the kind is out of range or when the
// numbered picture cannot be opened.
constexpr const char* kEmptyPicture = "gfx\\empty.bmp";

// Where the column parts stand, from the panel's corner.
constexpr std::int32_t kPurchaseArrowX[CPurchaseWindow::kKindCount] = {37, 101, 162};
constexpr std::int32_t kPictureX[CPurchaseWindow::kKindCount] = {26, 86, 146};
constexpr std::int32_t kPictureY = 40;
constexpr std::int32_t kUpArrowY = 170;
constexpr std::int32_t kDownArrowY = 190;
constexpr std::int32_t kCostHeadingY = 120;
// The rows of buttons under the total: the mercenaries (army only), the
// facility, then OK and Cancel on the row every side-bar panel uses. All
// end above the side bar's lower part (103 + 344 = 447) and its buttons
// (from y 441 on the screen), which take clicks first.
constexpr std::int32_t kMercenaryY = 274;
constexpr std::int32_t kFacilityY = 296;
constexpr std::int32_t kButtonRowY = 319;

std::unique_ptr<CKVBtn> Arrow(const char* file) {
    return std::make_unique<CKVBtn>(GetInterfaceImagePath(file).c_str(), 0);
}

std::int32_t PurchaseWindowColour(const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); }

// Enable and Disable are called only when the state really changes. The windows call this for
// their buttons on every event while an order exists, so an unchanged button is left alone.
void PurchaseSetEnabled(CKVBtn& button, bool enabled) {
    if (enabled) {
        if (button.disabled != 0) button.Enable();
    } else if (button.disabled == 0) {
        button.Disable();
    }
}

// The button took the event; its click (never on a disabled button) is
// reported through clicked.
int Offer(CKVBtn& button, CKVEvent* event, bool& clicked) {
    const int taken = button.HandleEvent(event);
    // The click is read only after the button has handled the event, and it is reported apart from
    // the return value. Callers test both, because a click has to be acted on even when the button
    // returned 0.
    clicked = button.clicked != 0 && button.disabled == 0;
    return taken;
}

// A text button of the panel in "14bold.bmp", off the screen until placed.
std::unique_ptr<CKVGenericButton> TextButton(const char* key) {
    auto button = std::make_unique<CKVGenericButton>(GetText(key), GetFont("14bold.bmp"), 0);
    button->SetPosition(-1000, -1000);
    return button;
}

// Half the button's own width is taken off the centre, so buttons with texts of different length
// line up. A button 81 wide centred on 112 starts at 112 - 40 = 72, as the integer division drops
// the half.
void PlaceCentred(CKVBtn& button, std::int32_t centre, std::int32_t y) {
    button.SetPosition(centre - button.GetFrameWidth() / 2, y);
}

// Counts are raised in 64 bits and narrowed here for the price checks, so a step past the 32-bit
// limit cannot wrap to a negative number. 2147483647 + 1000 becomes 2147483647 again.
std::int32_t Clamp(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The province is owned and controlled by the country and has a usable
// city: no colony, no siege and no building under way.
bool ProvinceQualifies(const CProvince& p, const CKVCountry& country) {
    const CKVCity* city = p.GetCity();
    return p.GetOwner() == &country && p.GetController() == &country && city != nullptr && !city->IsColony() &&
           !city->IsBesieged() && !ProvinceHasBuildingInProgress(p.GetId());
}

// A province without a city counts as not having the building, so callers need no null test of
// their own.
bool HasBuilding(const CProvince& p, CKVCity::Improvement building) {
    return p.GetCity() != nullptr && p.GetCity()->HasBuilding(building);
}

// The mercenary country, null when the game has none.
CKVCountry* MercenaryCountry() { return GetCountryByIndex(GetMercenariesCountryIndex()); }

}  // namespace

// ---- The purchase window ------------------------------------------------------------

CPurchaseWindow::CPurchaseWindow(const char* picturePath, CKVPlayer* owner)
    : CInformationWindow(picturePath, owner),
      ok_(std::make_unique<CKVOKButton>()),
      cancel_(std::make_unique<CKVCancelButton>()) {
    for (std::size_t k = 0; k < kKindCount; ++k) {
        kinds_[k] = std::make_unique<CSprite>();
        kinds_[k]->SetBoxHitTest(true);
        up_[k] = Arrow("ibb\\btn_arrow_up.bmp");
        down_[k] = Arrow("ibb\\btn_arrow_down.bmp");
    }
    // Both buttons wait off the screen, since the panel's position is applied to them only in
    // Refresh.
    ok_->SetPosition(-1000, -1000);
    cancel_->SetPosition(-1000, -1000);
}

CPurchaseWindow::~CPurchaseWindow() = default;

// The stored number is checked against the valid range before the lookup, so with nothing usable
// selected this gives null. The limit checks and roll-over texts of both windows rely on that null
// to refuse or stay silent.
const CProvince* CPurchaseWindow::Province() const {
    return province_ >= kFirstProvinceId && province_ <= kLastProvinceId ? GetProvince(province_) : nullptr;
}

// Takes the selected province once and keeps it, so a later change of selection does not move the
// order until the next refresh. The derived windows call this before making their order, which
// takes its location from the province stored here.
void CPurchaseWindow::Refresh() {
    province_ = CGameMapBase::GetSelectedProvince();
    // The pictures must be loaded before the layout below, because the centre of each column is
    // computed from the width of its picture.
    LoadKindPictures();
    const Point at = GetPosition();
    for (std::size_t k = 0; k < kKindCount; ++k) {
        up_[k]->SetPosition(at.x + kPurchaseArrowX[k], at.y + kUpArrowY);
        down_[k]->SetPosition(at.x + kPurchaseArrowX[k], at.y + kDownArrowY);
        kinds_[k]->SetPosition(at.x + kPictureX[k], at.y + kPictureY);
        // The centre of the column's texts is the middle of its picture. With the panel at x 0 and
        // a first picture 50 wide it is 26 + 25 = 51. A negative width is treated as 0, which
        // leaves the centre at the picture's left edge.
        centres_[k] = at.x + kPictureX[k] + std::max(kinds_[k]->GetFrameWidth(), 0) / 2;
        up_[k]->Release();
        down_[k]->Release();
    }
    if (facility_ != nullptr) PlaceCentred(*facility_, at.x + 112, at.y + kFacilityY);
    // OK and Cancel are centred 56 to the left and 56 to the right of the panel's centre line at
    // 112, giving 56 and 168.
    ok_->SetPosition(at.x + 56 - ok_->GetFrameWidth() / 2, at.y + kButtonRowY);
    cancel_->SetPosition(at.x + 168 - cancel_->GetFrameWidth() / 2, at.y + kButtonRowY);
}

// Offers the event to the window's parts in a fixed order and stops at the first that takes it:
// the derived window's own buttons, the arrows column by column, OK, Cancel, and last the base
// window. A null event is answered as not taken.
int CPurchaseWindow::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    if (GetOrder() != nullptr) {
        // The buttons are brought up to date before they see the event, so a click is judged by
        // the present treasury and recruits and not by those of the last refresh. Without an order
        // there is nothing to judge, and the derived window's buttons get no events either.
        UpdateButtons();
        if (const int taken = HandleOwnButtons(event); taken != 0) return taken;
    }
    for (std::int32_t k = 0; k < kKindCount; ++k) {
        CKVBtn& up = *up_[Index(k)];
        CKVBtn& down = *down_[Index(k)];
        const int upTaken = up.HandleEvent(event);
        // The step is made before the return, so the arrow works whatever its handler answered.
        // AddOne checks the limits again itself; the arrow's state alone does not decide.
        if (up.fired != 0 && up.disabled == 0) AddOne(1, k);
        if (upTaken != 0) return upTaken;
        const int downTaken = down.HandleEvent(event);
        if (down.fired != 0 && down.disabled == 0) RemoveOne(1, k);
        if (downTaken != 0) return downTaken;
    }
    bool clicked = false;
    // The local click flag is passed to both buttons in turn and is overwritten by each call. If
    // the button was clicked but returned 0, the event is still reported as taken, so nothing
    // beneath reacts to the same click.
    if (const int taken = Offer(*ok_, event, clicked); clicked || taken != 0) {
        if (clicked) OnButton(kButtonOk);
        return taken != 0 ? taken : kEventTaken;
    }
    if (const int taken = Offer(*cancel_, event, clicked); clicked || taken != 0) {
        if (clicked) OnButton(kButtonCancel);
        return taken != 0 ? taken : kEventTaken;
    }
    return CInformationWindow::HandleEvent(event);
}

// Here x is the centre of the text and not its left edge. A missing font, back buffer or text
// draws nothing.
void CPurchaseWindow::DrawCentred(const char* font, const char* text, std::int32_t x, std::int32_t y,
                                  const char* colour) {
    CImage* back = CVideo::GetBackBuffer();
    CFont* face = GetFont(font);
    if (face != nullptr && back != nullptr && text != nullptr) face->DrawCentredShadowed(text, x, y, *back, PurchaseWindowColour(colour));
}

// One format serves all three columns, each filled with its own value, so the values must stand in
// the order of the kinds. The shared text buffer is rewritten for each column and drawn at once,
// before the next value replaces it.
void CPurchaseWindow::DrawColumns(const char* format, const std::array<std::int32_t, kKindCount>& values,
                                  std::int32_t y) {
    for (std::size_t k = 0; k < kKindCount; ++k) {
        FormatArgsTemplate(text_, sizeof text_, format, {values[k]});
        DrawCentred("14.bmp", text_, centres_[k], y, "standard");
    }
}

// The base window is drawn first so that the pictures, figures and buttons lie on top of its
// background. The cost lines are hooks for the derived windows, which only need the height; the
// columns' centres come from the last refresh.
int CPurchaseWindow::Draw(std::int32_t pass) {
    CInformationWindow::Draw(pass);
    for (std::size_t k = 0; k < kKindCount; ++k) {
        kinds_[k]->Draw(pass);
        up_[k]->Draw(pass);
        down_[k]->Draw(pass);
    }
    const Point at = GetPosition();
    DrawCostLine1(at.y + 86);
    DrawCostLine2(at.y + 100);
    DrawCostLine3(at.y + 139);
    DrawCostLine4(at.y + 230);
    DrawCostLine5(at.y + 258);
    DrawCentred("20bold.bmp", GetText("IWPTITLE"), at.x + 112, at.y + 19, "info");
    DrawCentred("14bold.bmp", GetText("IWPAVIA"), at.x + 112, at.y + 86, "info");
    DrawCentred("14bold.bmp", GetText(CostHeadingKey()), at.x + 112, at.y + kCostHeadingY, "info");
    DrawCentred("14bold.bmp", GetText("IWPORD"), at.x + 112, at.y + 213, "info");
    if (facility_ != nullptr) facility_->Draw(pass);
    DrawOwnButtons(pass);
    ok_->Draw(pass);
    cancel_->Draw(pass);
    return 0;
}

// The common ending for OK and Cancel is to go back to the player's own province panel. The
// derived windows send their order first and call this afterwards, so OK passing through here
// directly orders nothing.
void CPurchaseWindow::OnButton(std::int32_t id) {
    if (id == kButtonOk || id == kButtonCancel) {
        if (CKVPlayer* player = GetOwner()) player->ShowSidebarPanel(kPanelOwnProvince);
        return;
    }
    if (IsEditorButton(id)) return;
    CInformationWindow::OnButton(id);
}

// ---- The army window --------------------------------------------------------------------

CPurchaseArmyWindow::CPurchaseArmyWindow(CKVPlayer* owner)
    : CPurchaseWindow(GetInterfaceImagePath("iw_purchasearmy.bmp").c_str(), owner),
      barrack_(TextButton("BUILDBARRACK")),
      mercenaries_(TextButton("RAISEMERC")) {
    // The base only borrows this pointer, to place and draw the button along with its own parts.
    // Ownership stays with this window, which also handles the button's clicks and roll-over.
    SetFacilityButton(barrack_.get());
}

CPurchaseArmyWindow::~CPurchaseArmyWindow() { DropOrder(); }

// The unit is marked as removed before it is destroyed, and the two steps must keep that order.
// Without an order this returns at once, so Refresh, OK and the destructor can each call it
// regardless of what happened before.
void CPurchaseArmyWindow::DropOrder() {
    if (order_ == nullptr) return;
    order_->removed = 1;
    order_.reset();
}

CKVUnit* CPurchaseArmyWindow::GetOrder() const { return order_.get(); }

// Builds the file name from the kind and the picture number: kind 1 with number 3 gives
// "cavalry3.bmp" in the reorganisation folder. The file is opened only to learn whether it exists
// and is closed again before the path is returned.
std::string CPurchaseArmyWindow::KindPicturePath(std::int32_t kind, std::int32_t pictureNumber) {
    static constexpr const char* kKinds[kKindCount] = {"infantry", "cavalry", "artillery"};
    if (kind < 0 || kind >= kKindCount) return kEmptyPicture;
    char file[64];
    std::snprintf(file, sizeof file, "reorganisation\\%s%d.bmp", kKinds[kind], static_cast<int>(pictureNumber));
    std::string path = GetInterfaceImagePath(file);
    // A number the style has no picture for shows the empty picture.
    if (std::FILE* probe = open_modifiable_file(path.c_str(), "rb")) {
        std::fclose(probe);
        return path;
    }
    MOD_LOG("The purchase panel has no picture \"%s\": the empty picture is shown\n", path.c_str());
    return kEmptyPicture;
}

void CPurchaseArmyWindow::LoadKindPictures() {
    const CKVPlayer* player = GetOwner();
    // The picture follows the player's land unit model; without a player number 1 is used, so the
    // columns still have a width to be centred on.
    const std::int32_t number = player != nullptr ? player->GetLandUnitModel() : 1;
    for (std::int32_t k = 0; k < kKindCount; ++k) {
        GetKindPicture(k).SetImageFile(KindPicturePath(k, number).c_str());
        GetKindPicture(k).SetFrameCount(1);
    }
}

// The base refresh comes first because the new order's location is the province it stores. Any
// earlier order is thrown away together with its counts, so a refresh in the middle of composing
// starts the order anew. Without a player no order is made, and the checks that need one then
// refuse.
void CPurchaseArmyWindow::Refresh() {
    CPurchaseWindow::Refresh();
    DropOrder();
    CKVPlayer* player = GetOwner();
    if (player == nullptr) return;
    // The order stays the window's own: it is put in the province by its
    // location alone and joins no list.
    order_ = std::make_unique<CKVLandUnit>(player);
    order_->location = GetOrderProvince();
    const Point at = GetPosition();
    PlaceCentred(*mercenaries_, at.x + 112, at.y + kMercenaryY);
    player->SetStatusTitle(GetText("HEAD_ARC"));
    const CProvince* province = Province();
    player->SetStatusInfo(province != nullptr ? province->GetName() : "");
}

// Tells whether one more step of this kind fits: 1000 men for infantry and cavalry, 10 for
// artillery. The count after the step is compared with what can be recruited, so with 2000
// infantry ordered and 2500 men available 3000 is too many and the answer is no. The price check
// takes the entire order including the step, not the step alone.
bool CPurchaseArmyWindow::MayAddOne(std::int32_t kind) {
    CKVPlayer* player = GetOwner();
    if (player == nullptr || order_ == nullptr || Province() == nullptr) return false;
    const std::int32_t province = GetOrderProvince();
    const std::int64_t infantry = order_->GetInfantry();
    const std::int64_t cavalry = order_->GetCavalry();
    const std::int64_t artillery = order_->GetArtillery();
    switch (kind) {
        case kInfantry:
            return player->CanRaiseInfantryIn(province) && infantry + 1000 <= player->GetRecruitableMen(province) &&
                   player->CanAffordArmy(Clamp(infantry + 1000), Clamp(cavalry), Clamp(artillery));
        case kCavalry:
            return player->CanRaiseCavalryIn(province) && cavalry + 1000 <= player->GetRecruitableMen(province) &&
                   player->CanAffordArmy(Clamp(infantry), Clamp(cavalry + 1000), Clamp(artillery));
        case kArtillery:
            return player->CanRaiseArtilleryIn(province) &&
                   artillery + 10 <= player->GetRecruitableArtillery(province) &&
                   player->CanAffordArmy(Clamp(infantry), Clamp(cavalry), Clamp(artillery + 10));
        default: return false;
    }
}

void CPurchaseArmyWindow::AddOne(std::int32_t amount, std::int32_t kind) {
    // The limits are tested again before each step, because every step uses up men and money.
    // Asked for three steps when only two fit, this makes two and stops without a message.
    for (std::int32_t step = 0; step < amount && order_ != nullptr && MayAddOne(kind); ++step) {
        switch (kind) {
            case kInfantry: order_->infantry() += 1000.0f; break;
            case kCavalry: order_->cavalry() += 1000.0f; break;
            case kArtillery: order_->artillery() += 10.0f; break;
            default: return;
        }
    }
}

void CPurchaseArmyWindow::RemoveOne(std::int32_t amount, std::int32_t kind) {
    if (order_ == nullptr || kind < 0 || kind >= kKindCount || amount <= 0) return;
    float& count = kind == kInfantry ? order_->infantry() : kind == kCavalry ? order_->cavalry() : order_->artillery();
    const float step = (kind == kArtillery ? 10.0f : 1000.0f) * static_cast<float>(amount);
    // The count never falls below zero: taking 1000 from 500 leaves 0. This is why the down arrow
    // can be pressed on an empty column and needs no limit check like that of the up arrow.
    count = std::max(count - step, 0.0f);
}

// An order needs a player, a province and at least one count above zero, and its full price must
// be affordable at this moment. It is asked both for the state of the OK button and again when the
// order is sent.
bool CPurchaseArmyWindow::MayOrder() {
    CKVPlayer* player = GetOwner();
    if (player == nullptr || order_ == nullptr || Province() == nullptr) return false;
    const std::int32_t infantry = order_->GetInfantry();
    const std::int32_t cavalry = order_->GetCavalry();
    const std::int32_t artillery = order_->GetArtillery();
    if (infantry <= 0 && cavalry <= 0 && artillery <= 0) return false;
    if (!player->CanAffordArmy(infantry, cavalry, artillery)) return false;
    return !(player->GetArmySizeInProvince(GetOrderProvince()) > order_->GetWeightedSize());
}

bool CPurchaseArmyWindow::OffersMercenaries() const { return MercenaryCountry() != nullptr; }

// Hiring needs an army for hire that the treasury can pay; a price exactly equal to the treasury
// is accepted. The continent of the player's capital must offer mercenaries, and the selected
// province must lie on that same continent.
bool CPurchaseArmyWindow::MayHireMercenaries() {
    CKVCountry* mercenaries = MercenaryCountry();
    CKVPlayer* player = GetOwner();
    const CProvince* province = Province();
    if (mercenaries == nullptr || player == nullptr || province == nullptr) return false;
    const CKVUnit* army = CKVMercenaries::GetArmyForHire(*mercenaries);
    if (army == nullptr || GetMercenaryArmyPrice(army, *player) > player->treasury) return false;
    const CProvince& capital = province_terms::CapitalProvince(*player);
    const ContinentRecord* continent = province_terms::Continent(capital.GetContinent());
    if (continent == nullptr || !continent->available_mercenaries) return false;
    return province->GetContinent() == capital.GetContinent();
}

// Only the up arrows, OK, the barrack button and the mercenaries depend on changing conditions.
// The down arrows and Cancel are left out, as lowering a count is bounded by RemoveOne and leaving
// is not restricted.
void CPurchaseArmyWindow::UpdateButtons() {
    for (std::int32_t k = 0; k < kKindCount; ++k) PurchaseSetEnabled(GetUpArrow(k), MayAddOne(k));
    PurchaseSetEnabled(GetOK(), MayOrder());
    CKVPlayer* player = GetOwner();
    PurchaseSetEnabled(*barrack_, player != nullptr && player->CanBuildFacility(GetOrderProvince(), CKVCity::kBarrack, false));
    if (OffersMercenaries()) PurchaseSetEnabled(*mercenaries_, MayHireMercenaries());
}

// The two buttons act differently: the barrack button opens a question, while the mercenaries are
// hired at once for the stored province and the panel is closed. When the game has no mercenary
// country, that button is neither offered events nor drawn.
int CPurchaseArmyWindow::HandleOwnButtons(CKVEvent* event) {
    bool clicked = false;
    if (const int taken = Offer(*barrack_, event, clicked); clicked || taken != 0) {
        if (clicked) AskForBarrack();
        return taken != 0 ? taken : kEventTaken;
    }
    if (!OffersMercenaries()) return kEventNotTaken;
    const int taken = Offer(*mercenaries_, event, clicked);
    if (clicked) {
        CKVPlayer* player = GetOwner();
        if (CKVCountry* mercenaries = MercenaryCountry(); mercenaries != nullptr && player != nullptr) {
            CKVMercenaries::Hire(*mercenaries, player->GetIndex(), GetOrderProvince());
            player->ShowSidebarPanel(kPanelNone);
        }
        return kEventTaken;
    }
    return taken;
}

// Only the question is prepared here; nothing is built or paid in this method. The roll-over texts
// are emptied first, and the question is set before the dialog is created. The price is cut to
// whole units, so 99.9 is shown as 99.
void CPurchaseArmyWindow::AskForBarrack() {
    CKVPlayer* player = GetOwner();
    const CProvince* province = Province();
    if (player == nullptr || province == nullptr) return;
    player->SetRollOverTexts("", "");
    char question[kConfirmQuestionSize];
    FormatArgsTemplate(question, sizeof question, GetText("CONFIRMBARRACKS"),
                       {province->GetName(), static_cast<int>(player->GetBarracksPrice()),
                        static_cast<int>(GetDefine(DEF_BUILD_BARRACK_MONTHS))});
    SetConfirmQuestion(question);
    player->SetConfirmDialog(std::make_unique<CConfirmDialog>(player, GetOrderProvince(), kConfirmBarrack));
}

void CPurchaseArmyWindow::DrawOwnButtons(std::int32_t pass) {
    if (OffersMercenaries()) mercenaries_->Draw(pass);
}

void CPurchaseArmyWindow::OnButton(std::int32_t id) {
    if (id == kButtonOk) {
        CKVPlayer* player = GetOwner();
        // The order is checked once more because OK can reach this method without the button's
        // state having been consulted. A refusal returns before the base call, so the panel stays
        // open and the counts are kept.
        if (player == nullptr || order_ == nullptr || !MayOrder()) return;
        PlayEffectOnSoundDevice(kSoundOrder);
        // The counts are read from the order here, so it may be dropped only after this call. A
        // fresh identity is passed with the request for the unit to be built.
        player->SendBuildArmy(GetOrderProvince(), order_->GetInfantry(), order_->GetCavalry(), order_->GetArtillery(),
                              NewDynamicID(), kNullID);
        DropOrder();
    }
    CPurchaseWindow::OnButton(id);
}

void CPurchaseArmyWindow::DrawCostLine2(std::int32_t y) {
    CKVPlayer* player = GetOwner();
    if (player == nullptr || Province() == nullptr) return;
    const std::int32_t men = player->GetRecruitableMen(GetOrderProvince());
    // Infantry and cavalry show the same number of recruitable men; only artillery has a figure of
    // its own.
    DrawColumns("%d", {men, men, player->GetRecruitableArtillery(GetOrderProvince())}, y);
}

void CPurchaseArmyWindow::DrawCostLine3(std::int32_t y) {
    CKVPlayer* player = GetOwner();
    if (player == nullptr) return;
    DrawColumns("%d$", {player->GetInfantryPrice(), player->GetCavalryPrice(), player->GetArtilleryPrice()}, y);
}

void CPurchaseArmyWindow::DrawCostLine4(std::int32_t y) {
    if (order_ == nullptr) return;
    DrawColumns("%d", {order_->GetInfantry(), order_->GetCavalry(), order_->GetArtillery()}, y);
}

void CPurchaseArmyWindow::DrawCostLine5(std::int32_t y) {
    if (order_ == nullptr) return;
    FormatArgsTemplate(text_, sizeof text_, "%s %d$", {GetText("IWPTOTAL"), order_->GetPurchasePrice()});
    DrawCentred("14bold.bmp", text_, GetPosition().x + 112, y, "standard");
}

// The reasons are tested from the general to the particular: first the continent, then whether an
// army is for hire, then its price. An affordable army is described with its price and troops, a
// dearer one with the price alone. A formatted answer lives in the shared text buffer, which
// drawing also uses, so it holds only until the next write there.
const char* CPurchaseArmyWindow::MercenaryRollOver() {
    CKVCountry* mercenaries = MercenaryCountry();
    CKVPlayer* player = GetOwner();
    const CProvince* province = Province();
    if (mercenaries == nullptr || player == nullptr || province == nullptr) return nullptr;
    const CProvince& capital = province_terms::CapitalProvince(*player);
    const ContinentRecord* continent = province_terms::Continent(capital.GetContinent());
    if (continent == nullptr || !continent->available_mercenaries || province->GetContinent() != capital.GetContinent())
        return GetText("RAISEMERC_I4");
    CKVUnit* army = CKVMercenaries::GetArmyForHire(*mercenaries);
    if (army == nullptr) return GetText("RAISEMERC_I2");
    const float cost = GetMercenaryArmyPrice(army, *player);
    const int price = static_cast<int>(cost);
    if (!(cost > player->treasury)) {
        auto* land = army->AsLandUnit();
        FormatArgsTemplate(text_, sizeof text_, GetText("RAISEMERC_I3"),
                           {price, land != nullptr ? land->GetInfantry() : 0, land != nullptr ? land->GetCavalry() : 0,
                            land != nullptr ? land->GetArtillery() : 0});
    } else {
        FormatArgsTemplate(text_, sizeof text_, GetText("RAISEMERC_I1"), {price});
    }
    return text_;
}

// If the barrack can be built, its price is given; otherwise the first obstacle found is named.
// The order matters where several apply: an existing barrack, then the technology, the state of
// the province and its city, and finally the area or continent. Whatever is left falls to the last
// text, which names the price.
const char* CPurchaseArmyWindow::BarrackRollOver() {
    CKVPlayer* player = GetOwner();
    const CProvince* province = Province();
    if (player == nullptr || province == nullptr) return nullptr;
    const int price = static_cast<int>(player->GetBarracksPrice());
    if (player->CanBuildFacility(GetOrderProvince(), CKVCity::kBarrack, false)) {
        FormatArgsTemplate(text_, sizeof text_, GetText("PURCHASEBAR_I1"), {price});
    } else if (HasBuilding(*province, CKVCity::kBarrack)) {
        FormatArgsTemplate(text_, sizeof text_, GetText("PURCHASEBAR_IF1"), {province->GetName()});
    } else if (!player->GetTechnology().AllowsConscriptionCenters()) {
        FormatArgsTemplate(text_, sizeof text_, GetText("PURCHASEBAR_IF2"),
                           {static_cast<int>(GetFeatureThreshold(kFeatureConscriptionCenters))});
    } else if (!ProvinceQualifies(*province, *player)) {
        CopyBounded(text_, sizeof text_, GetText("PURCHASEBAR_IF5"));
    } else if (!province_terms::InCapitalAreaOrContinent(*province, *player)) {
        CopyBounded(text_, sizeof text_, GetText("PURCHASEBAR_IF4"));
    } else {
        FormatArgsTemplate(text_, sizeof text_, GetText("PURCHASEBAR_IF3"), {price});
    }
    return text_;
}

// Explains a greyed up arrow and gives null when one more step is possible. The causes are told
// apart by elimination: permission first, then recruits, and money when neither explains it. With
// 20 artillery ordered and 25 available, 20 + 10 is more than 25, so the lack of men is reported.
const char* CPurchaseArmyWindow::AddRefusal(std::int32_t kind) {
    CKVPlayer* player = GetOwner();
    if (player == nullptr || order_ == nullptr || Province() == nullptr || MayAddOne(kind)) return nullptr;
    const std::int32_t province = GetOrderProvince();
    const bool allowed = kind == kInfantry ? player->CanBuildInfantry(province)
                         : kind == kCavalry ? player->CanBuildCavalry(province)
                                            : player->CanBuildArtillery(province);
    if (!allowed) return GetText("PURCHASE_NOT_ALLOWED");
    const std::int64_t ordered = kind == kInfantry ? order_->GetInfantry()
                                 : kind == kCavalry ? order_->GetCavalry()
                                                    : order_->GetArtillery();
    const std::int64_t available = kind == kArtillery ? player->GetRecruitableArtillery(province)
                                                      : player->GetRecruitableMen(province);
    if (ordered + (kind == kArtillery ? 10 : 1000) > available) return GetText("PURCHASE_NO_MEN");
    return GetText("PURCHASE_NO_MONEY");
}

const char* CPurchaseArmyWindow::RollOverText(std::int32_t x, std::int32_t y) {
    static constexpr const char* kKeys[kKindCount] = {"PURCHASEINF", "PURCHASECAV", "PURCHASEART"};
    // An arrow that adds nothing says why, as the greyed lines do.
    for (std::int32_t k = 0; k < kKindCount; ++k)
        if (GetUpArrow(k).HitTest(x, y)) return AddRefusal(k);
    for (std::int32_t k = 0; k < kKindCount; ++k)
        if (GetKindPicture(k).HitTest(x, y)) return GetText(kKeys[k]);
    // The mercenary button keeps its place even when it is not drawn, so the offer is tested
    // before the hit; otherwise an invisible button would answer.
    if (OffersMercenaries() && mercenaries_->HitTest(x, y)) return MercenaryRollOver();
    if (barrack_->HitTest(x, y)) return BarrackRollOver();
    return nullptr;
}

const char* CPurchaseArmyWindow::RollOverDescription(std::int32_t x, std::int32_t y) {
    if (barrack_->HitTest(x, y)) return GetText("PURCHASEBAR_D");
    return nullptr;
}

// ---- The navy window --------------------------------------------------------------------

CPurchaseNavyWindow::CPurchaseNavyWindow(CKVPlayer* owner)
    : CPurchaseWindow(GetInterfaceImagePath("iw_purchasenavy.bmp").c_str(), owner),
      shipyard_(TextButton("BUILDSHIPYARD")) {
    SetFacilityButton(shipyard_.get());
}

CPurchaseNavyWindow::~CPurchaseNavyWindow() { DropOrder(); }

void CPurchaseNavyWindow::DropOrder() {
    if (order_ == nullptr) return;
    order_->removed = 1;
    order_.reset();
}

CKVUnit* CPurchaseNavyWindow::GetOrder() const { return order_.get(); }

// The ships have one fixed picture for each kind, without a model number. The list must follow the
// order of the kinds, since the same index selects the column, the count and the limit.
void CPurchaseNavyWindow::LoadKindPictures() {
    static constexpr const char* kShips[kKindCount] = {"reorganisation\\warships.bmp", "reorganisation\\galleys.bmp",
                                                        "reorganisation\\transports.bmp"};
    for (std::int32_t k = 0; k < kKindCount; ++k) {
        GetKindPicture(k).SetImageFile(GetInterfaceImagePath(kShips[k]).c_str());
        GetKindPicture(k).SetFrameCount(1);
    }
}

void CPurchaseNavyWindow::Refresh() {
    CPurchaseWindow::Refresh();
    DropOrder();
    CKVPlayer* player = GetOwner();
    if (player == nullptr) return;
    // As in the army window, the unit only holds counts for the panel and is owned by it. The
    // fleet the player receives is requested separately when OK is pressed.
    order_ = std::make_unique<CKVNavalUnit>(player);
    order_->location = GetOrderProvince();
    player->SetStatusTitle(GetText("HEAD_NAC"));
    const CProvince* province = Province();
    player->SetStatusInfo(province != nullptr ? province->GetName() : "");
}

bool CPurchaseNavyWindow::MayAddOne(std::int32_t kind) {
    CKVPlayer* player = GetOwner();
    if (player == nullptr || order_ == nullptr || Province() == nullptr) return false;
    const std::int32_t province = GetOrderProvince();
    // The array must stand in the order of the kind numbers, because the kind is used as its index
    // below.
    std::int64_t ships[kKindCount] = {order_->GetArtilleryOrWarships(), order_->GetCavalryOrGalleys(),
                                      order_->GetInfantryOrTransports()};
    bool allowed = false;
    switch (kind) {
        case kWarships: allowed = player->CanBuildWarshipInProvince(province); break;
        case kGalleys: allowed = player->CanBuildGalleyInProvince(province); break;
        case kTransports: allowed = player->CanBuildTransportInProvince(province); break;
        default: return false;
    }
    if (!allowed) return false;
    // The ship is added to the copy before both tests, so capacity and price are judged as they
    // would be after the step. With 3 galleys and a capacity of 3, 4 is too many and the arrow is
    // refused; the order itself is untouched.
    ships[kind] += 1;
    return ships[kind] <= player->GetShipBuildCapacity(province) &&
           player->CanAffordFleet(Clamp(ships[0]), Clamp(ships[1]), Clamp(ships[2]));
}

void CPurchaseNavyWindow::AddOne(std::int32_t amount, std::int32_t kind) {
    for (std::int32_t step = 0; step < amount && order_ != nullptr && MayAddOne(kind); ++step)
        order_->counts[kind] += 1.0f;
}

// The kind indexes the unit's counts directly, so it is checked against the range first.
// Subtracting more ships than were ordered leaves 0.
void CPurchaseNavyWindow::RemoveOne(std::int32_t amount, std::int32_t kind) {
    if (order_ == nullptr || kind < 0 || kind >= kKindCount || amount <= 0) return;
    float& count = order_->counts[kind];
    count = std::max(count - static_cast<float>(amount), 0.0f);
}

// Refuses an empty fleet and one whose complete price the player cannot pay, using the counts as
// they stand now rather than those at the last event.
bool CPurchaseNavyWindow::MayOrder() {
    CKVPlayer* player = GetOwner();
    if (player == nullptr || order_ == nullptr || Province() == nullptr) return false;
    const std::int32_t warships = order_->GetArtilleryOrWarships();
    const std::int32_t galleys = order_->GetCavalryOrGalleys();
    const std::int32_t transports = order_->GetInfantryOrTransports();
    if (warships <= 0 && galleys <= 0 && transports <= 0) return false;
    if (!player->CanAffordFleet(warships, galleys, transports)) return false;
    return !(player->GetArmySizeInProvince(GetOrderProvince()) > order_->GetWeightedSize());
}

void CPurchaseNavyWindow::UpdateButtons() {
    for (std::int32_t k = 0; k < kKindCount; ++k) PurchaseSetEnabled(GetUpArrow(k), MayAddOne(k));
    PurchaseSetEnabled(GetOK(), MayOrder());
    CKVPlayer* player = GetOwner();
    PurchaseSetEnabled(*shipyard_, player != nullptr && player->CanBuildFacility(GetOrderProvince(), CKVCity::kShipyard, false));
}

// Only the shipyard button belongs to this window. A click ends the event as taken even if the
// button itself returned 0, so the arrows behind it in the order do not see it.
int CPurchaseNavyWindow::HandleOwnButtons(CKVEvent* event) {
    bool clicked = false;
    const int taken = Offer(*shipyard_, event, clicked);
    if (clicked) {
        AskForShipyard();
        return kEventTaken;
    }
    return taken;
}

// Opens the question with the province, the price in whole units and the building time in months.
// The province number handed to the dialog is the stored one, so the answer concerns the province
// the panel was showing.
void CPurchaseNavyWindow::AskForShipyard() {
    CKVPlayer* player = GetOwner();
    const CProvince* province = Province();
    if (player == nullptr || province == nullptr) return;
    player->SetRollOverTexts("", "");
    char question[kConfirmQuestionSize];
    FormatArgsTemplate(question, sizeof question, GetText("CONFIRMSHIPYARD"),
                       {province->GetName(), static_cast<int>(player->GetShipyardPrice()),
                        static_cast<int>(GetDefine(DEF_BUILD_SHIPYARD_MONTHS))});
    SetConfirmQuestion(question);
    player->SetConfirmDialog(std::make_unique<CConfirmDialog>(player, GetOrderProvince(), kConfirmShipyard));
}

void CPurchaseNavyWindow::OnButton(std::int32_t id) {
    if (id == kButtonOk) {
        CKVPlayer* player = GetOwner();
        if (player == nullptr || order_ == nullptr || !MayOrder()) return;
        PlayEffectOnSoundDevice(kSoundOrder);
        // The three counts are passed in the order warships, galleys, transports, and they must be
        // read before the order is dropped below. If the order was refused above, the base is not
        // reached and the panel stays open.
        player->SendBuildFleet(GetOrderProvince(), order_->GetArtilleryOrWarships(), order_->GetCavalryOrGalleys(),
                               order_->GetInfantryOrTransports(), NewDynamicID(), kNullID);
        DropOrder();
    }
    CPurchaseWindow::OnButton(id);
}

void CPurchaseNavyWindow::DrawCostLine2(std::int32_t y) {
    CKVPlayer* player = GetOwner();
    if (player == nullptr || Province() == nullptr) return;
    const std::int32_t capacity = player->GetShipBuildCapacity(GetOrderProvince());
    // The capacity is shown alike in all three columns, since the limit is compared with the count
    // of each kind separately.
    DrawColumns("%d", {capacity, capacity, capacity}, y);
}

void CPurchaseNavyWindow::DrawCostLine3(std::int32_t y) {
    CKVPlayer* player = GetOwner();
    if (player == nullptr) return;
    DrawColumns("%d$", {player->GetWarshipPrice(), player->GetGalleyPrice(), player->GetTransportPrice()}, y);
}

void CPurchaseNavyWindow::DrawCostLine4(std::int32_t y) {
    if (order_ == nullptr) return;
    DrawColumns("%d", {order_->GetArtilleryOrWarships(), order_->GetCavalryOrGalleys(), order_->GetInfantryOrTransports()},
                y);
}

void CPurchaseNavyWindow::DrawCostLine5(std::int32_t y) {
    if (order_ == nullptr) return;
    FormatArgsTemplate(text_, sizeof text_, "%s %d$", {GetText("IWPTOTAL"), order_->GetPurchasePrice()});
    DrawCentred("14bold.bmp", text_, GetPosition().x + 112, y, "standard");
}

// Gives the price when the shipyard can be built and otherwise the first obstacle in this order:
// already built, technology, no port, unsuitable province. A province whose income is below the
// defined minimum gets the same text as one that is besieged or already building. The last text,
// with the price, covers what remains.
const char* CPurchaseNavyWindow::ShipyardRollOver() {
    CKVPlayer* player = GetOwner();
    const CProvince* province = Province();
    if (player == nullptr || province == nullptr) return nullptr;
    const int price = static_cast<int>(player->GetShipyardPrice());
    if (player->CanBuildFacility(GetOrderProvince(), CKVCity::kShipyard, false)) {
        FormatArgsTemplate(text_, sizeof text_, GetText("PURCHASESHIP_I1"), {price});
    } else if (HasBuilding(*province, CKVCity::kShipyard)) {
        FormatArgsTemplate(text_, sizeof text_, GetText("PURCHASESHIP_IF1"), {province->GetName()});
    } else if (!player->GetTechnology().AllowsShipyards()) {
        FormatArgsTemplate(text_, sizeof text_, GetText("PURCHASESHIP_IF5"),
                           {static_cast<int>(GetFeatureThreshold(kFeatureShipyards))});
    } else if (!province->HasPort()) {
        CopyBounded(text_, sizeof text_, GetText("PURCHASESHIP_IF2"));
    } else if (!ProvinceQualifies(*province, *player) ||
               static_cast<float>(province->GetIncome()) < GetDefine(DEF_BUILD_MIN_SHIPYARD_TAX)) {
        CopyBounded(text_, sizeof text_, GetText("PURCHASESHIP_IF4"));
    } else {
        FormatArgsTemplate(text_, sizeof text_, GetText("PURCHASESHIP_IF3"), {price});
    }
    return text_;
}

const char* CPurchaseNavyWindow::RollOverText(std::int32_t x, std::int32_t y) {
    static constexpr const char* kKeys[kKindCount] = {"PURCHASEW", "PURCHASEG", "PURCHASET"};
    for (std::int32_t k = 0; k < kKindCount; ++k)
        if (GetKindPicture(k).HitTest(x, y)) return GetText(kKeys[k]);
    if (shipyard_->HitTest(x, y)) return ShipyardRollOver();
    return nullptr;
}

const char* CPurchaseNavyWindow::RollOverDescription(std::int32_t x, std::int32_t y) {
    if (shipyard_->HitTest(x, y)) return GetText("PURCHASESHIP_D");
    return nullptr;
}
