/*
 * Runs the diplomacy panel: a list of one country's relations or treaties, a menu of actions
 * towards a chosen target, a confirmation box, and the map colouring that goes with them. An
 * action passes through RunAction, which runs it at once or opens the confirmation; OK then calls
 * RunAction again with the same pending code. The target is kept as an index with an identity and
 * resolved through GetTarget, so a country that leaves play drops out. View, mode and target
 * decide the layout, which Place recomputes for events, drawing and roll-overs. Refresh and OnHide
 * form a pair, since one pushes the map mode and the other pops it.
 */
#include "windows/diplomacy_window.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/input.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/diplomatic_actions.h"
#include "country/event_kinds_diplomacy.h"
#include "country/unit_senders.h"
#include "game/diplomatic_lists.h"
#include "game/scenario_information.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/message_types.h"
#include "ui/player_texts.h"
#include "ui/widgets/button.h"
#include "ui/widgets/interface_buttons.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/slider.h"
#include "windows/diplomacy_entries.h"
#include "windows/panel_pictures.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/map_modes.h"
#include "world/religion.h"

namespace {

constexpr std::int32_t kAllianceMapMode = 5;
constexpr std::int32_t kRelationMapMode = 6;
constexpr std::int32_t kDiplomacyWindowShieldFrames = 4;
constexpr std::int32_t kGotoHotkey = 103;
constexpr std::int32_t kDiplomacyWindowEscapeHotkey = 14;

std::int32_t DiplomacyWindowColour(const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); }

// Cuts towards zero, so 2.9 gives 2 and -2.9 gives -2. NaN and infinity give 0, because casting
// them to an integer is undefined.
std::int32_t DiplomacyWindowWhole(float value) { return std::isfinite(value) ? static_cast<std::int32_t>(std::trunc(value)) : 0; }
std::int32_t DiplomacyWindowWholeDefine(int entry) { return DiplomacyWindowWhole(GetDefine(entry)); }

// Index 0 stands for "no country" throughout the window, so it gives null here, as do an index out
// of range and an eliminated country.
CKVCountry* DiplomacyWindowExisting(std::int32_t index) {
    CKVCountry* country = index > 0 && index < kCountryIndexCount ? GetCountryByIndex(index) : nullptr;
    return country != nullptr && country->eliminated == 0 ? country : nullptr;
}

// Points into the country's own record array, so the record must not be kept longer than the
// country. A country without diplomacy state and an index outside the array both give null.
const CKVDipRelation* DiplomacyWindowRecordOf(const CKVCountry& country, std::int32_t other) {
    const CKVDiplomacy* diplomacy = country.GetDiplomacy();
    if (diplomacy == nullptr || other < 0 || other >= kRelationRecordCount) return nullptr;
    return &diplomacy->relationrecords[other];
}

const char* DiplomacyWindowName(std::int32_t index) { return GetCountryDisplayName(index); }
const char* DiplomacyWindowName(const CKVCountry* country) { return country != nullptr ? DiplomacyWindowName(country->GetIndex()) : ""; }

// Without scenario information no country counts as selectable, which puts all rows of the
// relation list into one sorting group.
bool DiplomacyIsSelectableNation(std::int32_t index) {
    const CKVScenarioInformation* header = GetScenarioInformation();
    return header != nullptr && header->selectable.Contains(index);
}

// The capital of the country is known to the viewer.
bool KnowsCapitalOf(const CKVCountry& viewer, const CKVCountry& country) {
    const CProvince* capital = country.GetCapitalProvince();
    return capital != nullptr && capital->IsKnownTo(viewer.GetIndex());
}

// Works on a copy of the current date, so the game's own date does not move.
GameDate DiplomacyWindowMonthsFromToday(std::int32_t months) {
    GameDate date = GetCurrentDate();
    AddMonthsToDate(date, months);
    return date;
}

// Null while there is no interface or no button set, so callers must test the answer before they
// use it.
CKVInterfaceBaseBtn* DiplomacyPlayerButton(std::int32_t id) {
    CInterface* root = GetInterface();
    CInterfaceButtonSet* set = root != nullptr ? root->GetPlayerButtons() : nullptr;
    return set != nullptr ? set->Get(id) : nullptr;
}

// The military alliance the country belongs to (null when none).
const CKVAlliance* DiplomacyWindowMilitaryAllianceOf(const CKVCountry& country) {
    // The diplomacy state only gives an identity. Looking it up in the global list turns it into
    // an object, or null when that alliance is no longer listed.
    const CKVDiplomacy* diplomacy = country.GetDiplomacy();
    return diplomacy != nullptr ? FindListedAlliance(diplomacy->FindMilitaryAlliance()) : nullptr;
}

// Taken once by a button's release: answers whether it was clicked.
bool DiplomacyWindowTakeClick(CKVBtn& button) {
    // Reading also clears the flag. Without that, the next event passed to the window would find
    // the same click again and repeat its effect.
    const bool clicked = button.clicked != 0;
    button.clicked = 0;
    return clicked;
}

// Moves the sprite left and up by its own size plus 10. One that is 40 by 20 lands at (-50, -30),
// so its right and bottom edges lie at -10 and no part stays on the screen. The height is asked
// for only when an image is loaded.
void PlaceOffScreen(CSprite& sprite) {
    const std::int32_t height = sprite.GetImage() != nullptr ? sprite.GetHeight() : 0;
    sprite.SetPosition(-sprite.GetWidth() - 10, -height - 10);
}

// The characters go through unsigned char because tolower is undefined for negative values, which
// accented letters can have. The end of a string compares as 0, so a name sorts before a longer
// one that starts with it: "Spa" comes before "Spain".
int CompareNamesNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const int ca = std::tolower(static_cast<unsigned char>(*a));
        const int cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

// The buttons outside the panel whose clicks this window takes over. Each id here has its case in
// OnButton; one added here alone would just be passed on to the base window.
const std::int32_t kShortcutIds[] = {kButtonDeclareWarTempCb, kButtonDeclareWarCb, kButtonDeclareWarOnAgainst, kButtonDeclareWar, kButtonOfferPeace, kButtonBanFromAlliance, kButtonDynastic, kButtonVassal, kButtonMilitary, kButtonCancelVassalization};

}  // namespace

// ---- Action lines and the action menu -----------------------------------------------------

CDiplomaticAction::CDiplomaticAction(std::int32_t code, const char* text, bool enabled)
    : code_(code), font_(GetFont("14.bmp")), enabled_(enabled ? 1 : 0) {
    // The line keeps a copy of its own because AddCostLine passes a buffer on its stack. A null
    // text becomes an empty string, so Draw always has a terminated text.
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    text_ = std::make_unique<char[]>(length + 1);
    if (length > 0) std::memcpy(text_.get(), text, length);
    text_[length] = '\0';
    flag = 1;  // selectable
}

std::int32_t CDiplomaticAction::GetHeight() { return font_ != nullptr ? font_->GetLineHeight() : 0; }

int CDiplomaticAction::Draw(std::int32_t /*pass*/) {
    if (font_ == nullptr || target == nullptr) return 0;
    // Disabled is tested before highlighted, so a line that can't be chosen does not light up
    // under the pointer.
    const char* key = enabled_ == 0 ? "disabled" : IsHighlighted() ? "info" : "standard";
    font_->DrawLeftShadowed(text_.get(), x, y, *target, DiplomacyWindowColour(key));
    return 0;
}

// The height is cut at 0 because BuildActionMenu subtracts a fixed 112 from the picture's height:
// a picture 100 high would otherwise ask for -12.
CDRW::CDRW(CDiplomacyWindow* window, std::int32_t target, std::int32_t height)
    : CNewListBox(CDiplomacyWindow::kMenuWidth, std::max(height, 0), 0), window_(window), target_(target) {}

void CDRW::OnEntryClicked(CNewListBoxEntry* entry) {
    // The window runs the action once the menu has finished with the event
    // (running it builds a new menu in place of this one).
    auto* line = dynamic_cast<CDiplomaticAction*>(entry);
    // Dividers fail the cast and disabled lines fail the last test. Either way `clicked` stays as
    // it was, and HandleEvent sets it to null before it passes the event on.
    if (line == nullptr || line->GetFlag() == 0 || !line->IsEnabled()) return;
    clicked = line;
}

// Walks from the first visible row and gives every row its place before testing it, so the answer
// fits the current scrolling even if nothing has been drawn since. This moves the entries as a
// side effect. The walk ends once the rows fill the box; a divider under the point gives null,
// like empty space.
CDiplomaticAction* CDRW::LineAt(std::int32_t px, std::int32_t py) {
    std::int32_t running = 0;
    for (Node* node = first != nullptr ? first : GetHead(); node != nullptr && running < height; node = node->next) {
        CNewListBoxEntry* entry = node->item;
        entry->SetPosition(x, y + running + rowOffset);
        running += entry->GetHeight();
        if (entry->HitTest(px, py)) return dynamic_cast<CDiplomaticAction*>(entry);
    }
    return nullptr;
}

// Null when the menu holds no line for the code, which depends on the view and on the state of
// relations when the menu was built.
CDiplomaticAction* CDRW::FindLine(std::int32_t code) {
    for (Node* node = GetHead(); node != nullptr; node = node->next)
        if (auto* line = dynamic_cast<CDiplomaticAction*>(node->item); line != nullptr && line->GetCode() == code)
            return line;
    return nullptr;
}

bool CDRW::CoversPoint(std::int32_t px, std::int32_t py) const {
    // The scroll bar may stand outside the list's own width, so the right edge is whichever
    // reaches further. With x 10, width 100, the bar at 112 and a button 16 wide, the edge is 128
    // and not 110. Points on the right and bottom edges are outside.
    const std::int32_t right = std::max(x + width, barX + (up != nullptr ? up->GetWidth() : 0));
    return px >= x && px < right && py >= y && py < y + height;
}

// ---- The window ---------------------------------------------------------------------------------

CDiplomacyWindow::CDiplomacyWindow(CKVPlayer* owner)
    : CInformationWindow(GetInterfaceImagePath("iw_diplomacy.bmp").c_str(), owner) {
    radio_ = std::make_unique<CNewRadioButton>();
    const std::string radio = GetInterfaceImagePath("ibb\\btn_radio.bmp");
    // The option numbers are the View values themselves. Place, Draw and the roll-overs reach the
    // buttons as options 0 and 1, so the views must keep those two numbers.
    radio_->AddButton(radio.c_str(), kAllianceView);
    radio_->AddButton(radio.c_str(), kRelationView);
    radio_->SetSelected(kRelationView);
    sortRelation_ = std::make_unique<CKVGenericButton>(GetText("BTNREL"), GetFont("14.bmp"), 0);
    sortName_ = std::make_unique<CKVGenericButton>(GetText("BTNNAT"), GetFont("14.bmp"), 0);
    ok_ = std::make_unique<CKVOKButton>();
    cancel_ = std::make_unique<CKVCancelButton>();
    back_ = std::make_unique<CKVGenericButton>(GetText("BACKTOMAIN"), GetFont("14bold.bmp"), 0);
    back_->hotkey = kDiplomacyWindowEscapeHotkey;
    goto_ = std::make_unique<CKVGenericButton>(GetText("DWGOTO"), GetFont("14bold.bmp"), 0);
    goto_->hotkey = kGotoHotkey;
    confirm_ = std::make_unique<CSprite>();
    // These parts show only in some states, so they start off the screen and Place brings them in
    // when their state comes.
    for (CKVBtn* button : {static_cast<CKVBtn*>(ok_.get()), static_cast<CKVBtn*>(cancel_.get()),
                           static_cast<CKVBtn*>(sortRelation_.get()), static_cast<CKVBtn*>(sortName_.get()),
                           static_cast<CKVBtn*>(goto_.get())})
        PlaceOffScreen(*button);
    PlaceOffScreen(*confirm_);
    AdoptShortcutButtons();
}

CDiplomacyWindow::~CDiplomacyWindow() = default;

// Makes this window the handler of the shortcut buttons that exist now. Refresh and each timer
// event repeat it, so a button that was not there at construction is still picked up later.
void CDiplomacyWindow::AdoptShortcutButtons() {
    for (std::int32_t id : kShortcutIds)
        if (CKVInterfaceBaseBtn* button = DiplomacyPlayerButton(id)) button->handler = this;
}

// Any selection other than the alliance option counts as the relation view, so callers always get
// one of the two.
CDiplomacyWindow::View CDiplomacyWindow::GetView() const {
    return radio_->GetSelected() == kAllianceView ? kAllianceView : kRelationView;
}

void CDiplomacyWindow::SetView(View view) {
    // The radio button must change first: GetView reads it, and the map mode, the menu and the
    // list that are renewed below all depend on GetView.
    radio_->SetSelected(view);
    if (CKVCountry* target = GetTarget()) SelectTarget(target);
    ApplyMapMode();
    RebuildList();
}

// The index alone is not enough, since the country at that index must still carry the identity
// that was stored with it. When it has left play or the identity differs, the answer is null, so
// callers should ask again instead of keeping the pointer.
CKVCountry* CDiplomacyWindow::GetTarget() const {
    if (targetIndex_ == 0) return nullptr;
    CKVCountry* country = DiplomacyWindowExisting(targetIndex_);
    return country != nullptr && country->GetID() == targetId_ ? country : nullptr;
}

// The target is on view only while shownIndex_ agrees with it; in every other case the player's
// own country is shown.
CKVCountry* CDiplomacyWindow::GetShownCountry() const {
    if (CKVCountry* target = GetTarget(); target != nullptr && shownIndex_ == targetIndex_) return target;
    return Player();
}

// Index and identity must change together, or GetTarget will reject the pair. The player object is
// told the index as well, because OnButton reads the target back from there.
void CDiplomacyWindow::SetTarget(CKVCountry* country) {
    targetIndex_ = country != nullptr ? country->GetIndex() : 0;
    targetId_ = country != nullptr ? country->GetID() : kNullID;
    if (CKVPlayer* player = Player()) player->SetDiplomaticTarget(targetIndex_);
}

// Putting shownIndex_ back to the player makes the list and the header show our own country again.
void CDiplomacyWindow::ClearTarget() {
    SetTarget(nullptr);
    shownIndex_ = Player() != nullptr ? Player()->GetIndex() : 0;
}

void CDiplomacyWindow::ApplyMapMode() {
    CKVPlayer* player = Player();
    if (player == nullptr || !HasProvinceArray()) return;
    const CKVCountry* target = GetTarget();
    // The map is coloured from the target's point of view, or from the player's when there is no
    // target.
    const std::int32_t country = target != nullptr ? target->GetIndex() : player->GetIndex();
    SetMapMode(country, GetView() == kRelationView ? kRelationMapMode : kAllianceMapMode);
}

// Recomputes every position from the window's place and the current state. Parts that don't belong
// to the state are moved off the screen, which keeps them out of reach of the pointer. It can be
// called as often as needed.
void CDiplomacyWindow::Place() {
    const Point at = GetPosition();
    radio_->SetOffset(0, 0);
    for (std::int32_t option = 0; option < 2; ++option)
        if (CKVMenuBtn* button = radio_->GetButton(option)) {
            // The second button sits 18 below the first: option 0 is at y + 20, option 1 at y +
            // 38.
            button->groupX = at.x + 26;
            button->groupY = at.y + 20 + 18 * option;
            button->SetPosition(button->groupX, button->groupY);
        }
    if (GetView() == kRelationView) {
        sortName_->SetPosition(at.x + 78 + sortName_->GetWidth() / 2, at.y + 115);
        sortRelation_->SetPosition(at.x + 24, at.y + 115);
    } else {
        PlaceOffScreen(*sortName_);
        PlaceOffScreen(*sortRelation_);
    }
    if (list_ != nullptr) list_->SetPosition(at.x + 24, at.y + 135);
    const bool target = GetTarget() != nullptr;
    if (target) {
        // Centred on x + 158 by taking off half the width: a button 80 wide starts at x + 118.
        goto_->SetPosition(at.x + 158 - goto_->GetWidth() / 2, at.y + 319);
    } else {
        PlaceOffScreen(*goto_);
    }
    if (mode_ == kConfirming) {
        // The confirmation's buttons and text hang on its picture, so OpenConfirmation has to
        // position the picture before it calls this.
        const Point sprite = confirm_->GetPosition();
        ok_->SetPosition(sprite.x + 240, sprite.y + 211);
        cancel_->SetPosition(sprite.x + 25, sprite.y + 211);
        PlaceOffScreen(*back_);
        if (confirmText_ != nullptr) confirmText_->SetPosition(sprite.x + 50, sprite.y + 80);
    } else {
        PlaceOffScreen(*ok_);
        PlaceOffScreen(*cancel_);
        // With a target the button is centred on x + 66 to leave room for the go-to button; alone
        // it is centred on x + 112.
        back_->SetPosition(at.x + (target ? 66 : 112) - back_->GetWidth() / 2, at.y + 319);
    }
}

void CDiplomacyWindow::Refresh() {
    CKVPlayer* player = Player();
    if (player == nullptr) return;
    AdoptShortcutButtons();
    // The status bar's title and caption.
    player->SetStatusTitle(GetText("HEAD_DIP"));
    player->SetStatusInfo(DiplomacyWindowName(player));
    // Sorted descending, no target, the map mode kept, our own country shown.
    sortDescending_ = 1;
    // Forgets an action that was still waiting from a shortcut button, so it can't run against
    // whatever target is chosen below.
    deferred_ = 0;
    SetTarget(nullptr);
    // Stores the map mode in use before this panel applies its own. OnHide takes it back, so each
    // Refresh needs its OnHide.
    player->PushMapMode();
    player->RequestMapRefresh();
    shownIndex_ = player->GetIndex();
    // No menu, confirmation or side picture.
    menu_.reset();
    // Also returns the mode to normal, so a panel that was left with an open question starts again
    // without one.
    CloseConfirmation();
    if (CSprite* extra = player->GetExtraPanel()) PlaceOffScreen(*extra);
    // The owner of the selected province becomes the target, when we know it.
    if (HasProvinceArray()) {
        const CProvince* selected = GetProvince(CGameMapBase::GetSelectedProvince());
        CKVCountry* owner = selected != nullptr ? selected->GetOwner() : nullptr;
        // Our own country is never a target, and a country whose capital we have not discovered is
        // not offered either. In both cases the panel stays on our own country.
        if (owner != nullptr && owner != player && owner->eliminated == 0 && KnowsCapitalOf(*player, *owner))
            SelectTarget(owner);
    }
    // The map mode, the list and the layout.
    ApplyMapMode();
    RebuildList();
    Place();
}

void CDiplomacyWindow::OnHide() {
    CloseActionMenu();
    CloseConfirmation();
    // Gives back the map mode that Refresh pushed.
    if (CKVPlayer* player = Player()) player->PopMapMode();
}

// Makes the country both the target and the one on view, then builds its menu. The list is not
// touched, so callers that need it to follow must call RebuildList themselves.
void CDiplomacyWindow::SelectTarget(CKVCountry* country) {
    if (country == nullptr) return;
    shownIndex_ = country->GetIndex();
    SetTarget(country);
    ApplyMapMode();
    CloseActionMenu();
    if (CKVPlayer* player = Player()) {
        // The loans panel lends to the country on view.
        player->SetCountryOnView(country);
        if (CSprite* extra = player->GetExtraPanel()) extra->LoadImage(GetInterfaceImagePath("iw_extra.bmp").c_str());
    }
    // Comes after the side picture is loaded, because the menu takes its height from that picture.
    BuildActionMenu(country);
}

// Destroys the menu with its lines, so a pointer to a line is dead after this call. The side
// picture belongs to the player's interface and is only moved away.
void CDiplomacyWindow::CloseActionMenu() {
    menu_.reset();
    if (CKVPlayer* player = Player())
        if (CSprite* extra = player->GetExtraPanel()) PlaceOffScreen(*extra);
}

void CDiplomacyWindow::AddDivider() {
    // A divider is not a CDiplomaticAction, so clicks and roll-overs pass over it through the
    // failed cast.
    AppendListEntry(menu_.get(), new CNewListBoxDivider(8, kMenuWidth, DiplomacyWindowColour("standard")));
}

void CDiplomacyWindow::AddActionLine(std::int32_t code, CKVCountry* target) {
    // Read by action code, so the order of the keys must match the order of the codes. A new
    // action needs its key at its own position.
    static constexpr const char* kKeys[kDiplomaticActionCount] = {
        "DIPOFFDYN", "DIPBRKDYN",     "DIPOFFVAS",         "DIPBRKVAS",        "DIPCANVAS",   "DIPANNEX",
        "DIPWAR",    "DIPPEACE",      "DIPINVAL",          "DIPCNALL",         "DIPJOINALL",  "DIPBANALL",
        "DIPBRKALL", "DIPEXCDIS",     "",                  "DIPATRADE",        "DIPRTRADE",   "DIPOLOAN",
        "DIP_STATE_GIFT", "DIP_PERSONAL_GIFT", "DIP_INTRODUCTION", "DIP_WARNING", "DIP_INSULT", "DIP_CLAIM",
        "DIP_GUARANTEE", "DIPAACCESS", "DIPRACCESS", "DIPCACCESS", "DIPCANTRADE", "DIPOFFTRADE"};
    if (code < 0 || code >= kDiplomaticActionCount || code == kDipNothing) return;
    AppendListEntry(menu_.get(), new CDiplomaticAction(code, GetText(kKeys[code]), IsActionEnabled(code, target)));
}

void CDiplomacyWindow::AddCostLine(std::int32_t code, CKVCountry* target, std::int32_t factor) {
    // This table starts at kDipStateGift, so it takes only the seven codes from there on, and they
    // must stay consecutive and in this order.
    static constexpr const char* kKeys[] = {"DIP_STATE_GIFT", "DIP_PERSONAL_GIFT", "DIP_INTRODUCTION", "DIP_WARNING",
                                            "DIP_INSULT",     "DIP_CLAIM",         "DIP_GUARANTEE"};
    // The price is the factor times what the player's dealings with this target cost, cut to a
    // whole number. A factor of 25 at a cost factor of 1.5 gives 37.5 and shows 37. The factors
    // here only make the text; IsActionEnabled takes its own from RelationActionPriceFactor, so a
    // change of price concerns both.
    const std::int32_t cost = DiplomacyWindowWhole(Player()->GetDiplomaticCostFactor(target->GetIndex()) * static_cast<float>(factor));
    char text[1024];
    FormatArgsTemplate(text, sizeof text, GetText(kKeys[code - kDipStateGift]), {cost});
    AppendListEntry(menu_.get(), new CDiplomaticAction(code, text, IsActionEnabled(code, target)));
}

void CDiplomacyWindow::BuildActionMenu(CKVCountry* country) {
    CKVPlayer* player = Player();
    if (player == nullptr || country == nullptr) return;
    // The target's menu beside the side picture.
    SetTarget(country);
    // The old menu goes first, along with the line that may have started the action. Whoever holds
    // such a line must have read what it needs by now.
    menu_.reset();
    CSprite* extra = player->GetExtraPanel();
    // Without the side picture (no interface) the menu is as high as the panel.
    const std::int32_t extraHeight =
        extra != nullptr && extra->GetImage() != nullptr ? extra->GetHeight() : GetHeight();
    // The list starts 72 below the top of the picture and is 112 shorter, which leaves 40 free
    // below it. A picture 400 high gives a list of 288, from 72 to 360.
    menu_ = std::make_unique<CDRW>(this, country->GetIndex(), extraHeight - 112);
    const Point at = GetPosition();
    menu_->SetPosition(at.x + GetWidth() + 32, at.y + 72);
    if (extra != nullptr) extra->SetPosition(at.x + GetWidth(), at.y);

    // Two views of one relation: `mine` is what the player's state says about the target, `theirs`
    // what the target's says about the player. If either is missing, the menu stays empty.
    const CKVDipRelation* mine = DiplomacyWindowRecordOf(*player, country->GetIndex());
    const CKVDipRelation* theirs = DiplomacyWindowRecordOf(*country, player->GetIndex());
    if (mine == nullptr || theirs == nullptr) return;
    if (GetView() == kRelationView) {
        // The relations view: the three gifts, then warnings, insults, claims and guarantees, each with its price.
        AddCostLine(kDipStateGift, country, 250);
        AddCostLine(kDipPersonalGift, country, 100);
        AddCostLine(kDipIntroduction, country, 25);
        AddDivider();
        AddCostLine(kDipWarning, country, 100);
        AddCostLine(kDipInsult, country, 10);
        AddCostLine(kDipClaimThrone, country, 250);
        AddCostLine(kDipGuarantee, country, 100);
        return;
    }
    // The treaties view: war or peace, marriage, vassals, annexation, access, alliances, trade, exploration, loans.
    AddActionLine(mine->atwar != 0 ? kDipOfferPeace : kDipDeclareWar, country);
    AddDivider();
    AddActionLine(mine->dynastic != 0 ? kDipBreakRoyalMarriage : kDipOfferRoyalMarriage, country);
    // GetDiplomacy can't be null here, since `mine` was taken from it. This line is there only
    // when one of the two tests holds, while the vassalage line after it is always present.
    if (theirs->vassal != 0 || player->GetDiplomacy()->GetOverlord() == country) AddActionLine(kDipCancelVassalization, country);
    AddActionLine(player->GetDiplomacy()->IsOverlordOf(country->GetIndex()) ? kDipBreakVassalization : kDipOfferVassalization, country);
    AddActionLine(kDipAnnex, country);
    AddActionLine(mine->access != 0 ? kDipCancelMilitaryAccess : kDipAskMilitaryAccess, country);
    // An extra line and not part of the pair above: access given and access received are separate,
    // and both can hold at once.
    if (theirs->access != 0) AddActionLine(kDipRevokeMilitaryAccess, country);
    AddDivider();
    // All five are listed whatever the state; those that don't apply are drawn as disabled.
    for (std::int32_t code : {kDipFormAlliance, kDipLeaveAlliance, kDipBanFromAlliance, kDipInviteToAlliance, kDipJoinAlliance}) AddActionLine(code, country);
    AddDivider();
    // Trade counts as refused when this one relation says so or when the player's general trade
    // restrictions are on. Either is enough to offer the way back.
    const bool refuses = mine->refusetrade != 0 || player->traderestrictions != 0;
    AddActionLine(refuses ? kDipAllowTrade : kDipRefuseTrade, country);
    AddActionLine(mine->trade != 0 ? kDipCancelTradeAgreement : kDipOfferTradeAgreement, country);
    AddActionLine(kDipExchangeDiscoveries, country);
    AddActionLine(kDipOfferLoan, country);
}

bool CDiplomacyWindow::JoinEnabled(CKVCountry* target) {
    CKVPlayer* player = Player();
    // Asks from the target's side whether it could invite us. The flag is raised for that one
    // question and put back before any return, so the target's state is unchanged and the diplomat
    // check at the end sees the real value.
    const std::uint8_t saved = target->freediplomacy;
    target->freediplomacy = 1;
    bool enabled = target->CanInviteToAlliance(player->GetIndex());
    target->freediplomacy = saved;
    if (!enabled) return false;
    if (const CKVAlliance* alliance = DiplomacyWindowMilitaryAllianceOf(*target))
        if (alliance->members.GetCount() >= DiplomacyWindowWholeDefine(DEF_COUNTRY_ALLIANCE_MAX)) return false;
    // Reached only when the alliance has a free place: with a limit of 5, an alliance of 5 members
    // has already returned false.
    return target->CanSendDiplomat(player->GetIndex());
}

// The single place that decides whether a line can be clicked. It is asked when a line is created
// and the answer is stored in the line, so the menu must be rebuilt to show a change. A code
// without a case is disabled.
bool CDiplomacyWindow::IsActionEnabled(std::int32_t code, CKVCountry* target) {
    CKVPlayer* player = Player();
    if (player == nullptr || target == nullptr) return false;
    const std::int32_t t = target->GetIndex();
    const CKVDipRelation* mine = DiplomacyWindowRecordOf(*player, t);
    const bool atWar = mine != nullptr && mine->atwar != 0;
    switch (code) {
        case kDipOfferRoyalMarriage: return player->CanProposeDynasticAlliance(t);
        // These have no test beyond being able to send a diplomat to the target.
        case kDipBreakRoyalMarriage:
        case kDipBreakVassalization:
        case kDipExchangeDiscoveries:
        case kDipOfferLoan:
        case kDipCancelTradeAgreement: return player->CanSendDiplomat(t);
        case kDipOfferVassalization: return player->CanOfferVassalization(t);
        case kDipCancelVassalization: return player->CanCancelVassalization(t);
        case kDipAnnex: return player->CanAnnex(t);
        case kDipDeclareWar: return player->CanDeclareWar(t);
        case kDipOfferPeace: return player->CanOfferPeace(t);
        case kDipInviteToAlliance: return player->CanInviteToAlliance(t);
        case kDipFormAlliance: return player->CanFormAlliance(t);
        case kDipJoinAlliance: return JoinEnabled(target);
        // Needs the military alliance that the player shares with this target, so it is looked up
        // by the target and not taken from the player alone.
        case kDipBanFromAlliance: return player->CanBanFromAlliance(player->GetDiplomacy()->FindMilitaryAllianceWith(t), t);
        case kDipLeaveAlliance: return player->CanLeaveAlliance(t);
        case kDipAllowTrade: return player->CanAllowTrade(t);
        case kDipRefuseTrade: return player->CanRefuseTrade(t);
        case kDipStateGift: return player->CanImproveRelation(t, kDipStateGift);
        case kDipPersonalGift:
        case kDipIntroduction: {
            // The price is cut to a whole number before it is compared: a price of 37.5 counts as
            // 37, so a treasury of 37 is enough.
            const float cost = std::trunc(player->GetDiplomaticCostFactor(t) * RelationActionPriceFactor(code));
            return !atWar && player->treasury >= cost && player->CanSendDiplomat(t);
        }
        case kDipWarning: return player->CanWarn(t);
        case kDipInsult: return player->CanInsult(t);
        case kDipClaimThrone: return player->CanClaim(t);
        case kDipGuarantee: return player->CanGuarantee(t);
        case kDipAskMilitaryAccess: return !atWar && player->CanSendDiplomat(t);
        case kDipRevokeMilitaryAccess: return player->CanRevokeMilitaryAccess(t);
        case kDipCancelMilitaryAccess: return player->CanCancelMilitaryAccess(t);
        case kDipOfferTradeAgreement: return player->CanOfferTradeAgreement(t);
        default: return false;
    }
}

// Chooses the alliance an action is about. Leaving uses the player's own; joining needs one led by
// the target, while inviting and banning need one led by the player. kNullID means there is none,
// and the caller then opens no confirmation.
CKVID CDiplomacyWindow::FindActionAlliance(std::int32_t code, const CKVCountry& target) const {
    const CKVPlayer* player = Player();
    if (code == kDipLeaveAlliance) return player->GetDiplomacy()->FindMilitaryAlliance();
    const std::int32_t leader = code == kDipJoinAlliance ? target.GetIndex() : player->GetIndex();
    CKVID found = kNullID;
    for (auto* node = GetAllianceList().GetHead(); node != nullptr; node = node->next) {
        const CKVAlliance* alliance = node->item;
        if (alliance == nullptr || alliance->type != kAllianceMilitary || !alliance->IsValid()) continue;
        if (alliance->GetLeader() != leader) continue;
        found = alliance->GetIdentity();
        if (code != kDipJoinAlliance) break;  // the first for the player, the last found for the target
    }
    return found;
}

// An action that needs consent comes through here twice: first from the menu, which opens the
// confirmation, then from OK while the mode is still kConfirming. A null target, our own country
// and an eliminated one end it without effect.
void CDiplomacyWindow::RunAction(std::int32_t code, CKVCountry* country) {
    CKVPlayer* player = Player();
    if (player == nullptr || country == nullptr || country == player || country->eliminated != 0) return;
    // The target becomes the selection on the map.
    SetTarget(country);
    // Kept for the second pass, where OK has only this to tell which action was asked about.
    pending_ = code;
    if (HasProvinceArray() && country->GetCapitalProvince() != nullptr)
        CGameMapBase::SelectMapProvince(country->capital);
    // Run at once, or after the confirmation.
    const bool confirmed = mode_ == kConfirming;
    // The mode is read before the action runs, because both paths change it: opening the box sets
    // it and confirming clears it.
    const std::int32_t result = confirmed ? RunConfirmed(code, country) : RunImmediate(code, country);
    // A war declared from the menu closes the panel; else the menu follows the target.
    if (player->WasPanelShownFromMenu() && code == kDipDeclareWar && confirmed) {
        player->ShowSidebarPanel(kPanelNone);
        return;
    }
    // Renews the menu, since the action may have changed what is possible. Annexation has already
    // closed the menu and dropped the target, and building would bring both back.
    if (code != kDipAnnex && GetTarget() != nullptr) BuildActionMenu(country);
    // The panel the action asked for.
    if (result != kPanelNone) player->ShowSidebarPanel(result);
}

// Returns the panel to show next. kPanelNone leaves things as they are, which an opened
// confirmation needs; actions that send something leave the switch and return the diplomacy panel.
std::int32_t CDiplomacyWindow::RunImmediate(std::int32_t code, CKVCountry* target) {
    CKVPlayer* player = Player();
    const std::int32_t t = target->GetIndex();
    switch (code) {
        case kDipDeclareWar:
        case kDipFormAlliance:
        case kDipExchangeDiscoveries:
        case kDipRefuseTrade: OpenConfirmation(code, target); return kPanelNone;
        case kDipInviteToAlliance:
        case kDipJoinAlliance:
        case kDipBanFromAlliance:
        case kDipLeaveAlliance:
            // Only the identity is stored, because the alliance may disappear while the question
            // is on the screen. RunConfirmed looks it up again.
            storedAlliance_ = FindActionAlliance(code, *target);
            if (storedAlliance_ == kNullID) return kPanelNone;
            OpenConfirmation(code, target);
            return kPanelNone;
        case kDipOfferPeace: return kPanelPeaceOffer;
        case kDipOfferLoan: return kPanelLoans;
        case kDipNothing: return kPanelNone;
        case kDipOfferRoyalMarriage: player->ProposeAlliance(kAllianceDynastic, t); break;
        case kDipBreakRoyalMarriage: player->BreakRoyalMarriage(t); break;
        case kDipOfferVassalization: player->ProposeAlliance(kAllianceVassalization, t); break;
        case kDipBreakVassalization:
        case kDipCancelVassalization: player->BreakVassalization(t); break;
        case kDipAnnex:
            player->SendReqOfferAnnexation(t);
            // The target may soon be gone, so menu and target are dropped once the request is out,
            // and the map goes back to our own capital.
            CloseActionMenu();
            ClearTarget();
            if (HasProvinceArray() && player->GetCapitalProvince() != nullptr)
                CGameMapBase::SelectMapProvince(player->capital);
            break;
        case kDipAllowTrade: player->SendReqUnrefusetrade(t); break;
        case kDipStateGift:
        case kDipPersonalGift:
        case kDipIntroduction: player->SendReqRelation(code, t); break;
        case kDipWarning: player->SendWarning(t); break;
        case kDipInsult: player->SendInsult(t); break;
        case kDipClaimThrone: player->SendClaim(t); break;
        case kDipGuarantee: player->SendGuarantee(t); break;
        case kDipAskMilitaryAccess: player->SendAskMilitaryAccess(t); break;
        case kDipRevokeMilitaryAccess: player->SendRevokeMilitaryAccess(t); break;
        case kDipCancelMilitaryAccess: player->SendCancelMilitaryAccess(t); break;
        case kDipCancelTradeAgreement: player->SendCancelTradeAgreement(t); break;
        case kDipOfferTradeAgreement: player->SendOfferTradeAgreement(t); break;
        default: return kPanelNone;
    }
    return kPanelDiplomacy;
}

std::int32_t CDiplomacyWindow::RunConfirmed(std::int32_t code, CKVCountry* target) {
    CKVPlayer* player = Player();
    const std::int32_t t = target->GetIndex();
    // Closes the box first, so the mode is normal again before anything is sent or a message box
    // appears. The stored alliance and the target index survive this.
    CloseConfirmation();
    const bool allianceAction = code == kDipInviteToAlliance || code == kDipJoinAlliance || code == kDipBanFromAlliance || code == kDipLeaveAlliance;
    // The alliance was chosen when the box opened. If it has left the list since then, nothing is
    // sent.
    if (allianceAction && FindListedAlliance(storedAlliance_) == nullptr) {
        MOD_LOG("Diplomacy: the alliance of action %d is gone; nothing is sent\n", static_cast<int>(code));
        return kPanelDiplomacy;
    }
    switch (code) {
        case kDipDeclareWar: SendReqSetupWar(player->GetIndex(), t); break;
        case kDipInviteToAlliance:
            // Asked again at this point because the answer may have changed while the box was
            // open. The player gets a message instead of a request that can't succeed.
            if (player->MayInviteIntoAlliance(storedAlliance_, t)) {
                player->SendReqInviteAlliance(storedAlliance_, t);
            } else {
                ShowMessageBox(GetText("DWCANTINVITE"));
            }
            break;
        case kDipFormAlliance: player->ProposeAlliance(kAllianceMilitary, t); break;
        case kDipJoinAlliance:
            if (player->CanJoinAlliance(storedAlliance_)) {
                player->SendReqAskjoinAlliance(storedAlliance_);
            } else {
                ShowMessageBox(GetText("DWCANTJOIN"));
            }
            break;
        case kDipBanFromAlliance: player->SendReqBannedFromAlliance(storedAlliance_, t); break;
        case kDipLeaveAlliance: {
            player->SendReqLeaveAlliance(storedAlliance_, true);
            // Leaving also records a date one month from today for this target, through an event
            // that is run at once.
            auto* blocked = new CKVSetAllowedToSendDateEvent(player->GetID());
            blocked->GetRecord().otherCountry = t;
            blocked->GetRecord().allowedDate = DiplomacyWindowMonthsFromToday(1);
            ExecuteEventNow(blocked);
            break;
        }
        case kDipExchangeDiscoveries: player->SendAskShareExploration(t); break;
        case kDipRefuseTrade: player->SendReqRefusetrade(t); break;
        default: break;
    }
    return kPanelDiplomacy;
}

// ---- The confirmation ------------------------------------------------------------------------

void CDiplomacyWindow::CloseConfirmation() {
    // Can be called with no box open, as Refresh and OnHide do; it then just sets the same state
    // again.
    mode_ = kNormal;
    confirmText_.reset();
    PlaceOffScreen(*confirm_);
    PlaceOffScreen(*ok_);
    PlaceOffScreen(*cancel_);
}

void CDiplomacyWindow::AddConfirmLine(const char* text) {
    if (confirmText_ != nullptr) confirmText_->AddWrappedText(text, DiplomacyWindowColour("info"));
}

void CDiplomacyWindow::BuildConfirmText(std::int32_t code, CKVCountry* target) {
    CKVPlayer* player = Player();
    const std::int32_t t = target->GetIndex();
    char text[kTextSize];
    // Formats into the buffer shared by all cases and adds the result as a wrapped line. Each call
    // overwrites the text before it.
    auto line = [&](const char* key, std::initializer_list<TemplateArg> args) {
        FormatArgsTemplate(text, sizeof text, GetText(key), args);
        AddConfirmLine(text);
    };
    switch (code) {
        case kDipDeclareWar: {
            line("AWDW1", {DiplomacyWindowName(t)});
            const std::int32_t sum = player->GetWarStabilityCost(t);
            // A war that costs no stability needs only the first question, without a total or
            // reasons.
            if (sum < 1) break;
            line("AWDWLS", {sum});
            const CKVCountry::WarStabilityTerms terms = player->GetWarStabilityTerms(t);
            auto term = [&](bool present, const char* key, int entry) {
                // Adds a line for each reason that applies. The define is negated for display, so
                // a value of -2 reads as 2. The total above comes from GetWarStabilityCost and is
                // not added up from these lines, so the two have to be kept in agreement.
                if (present) line(key, {-DiplomacyWindowWholeDefine(entry)});
            };
            term(terms.noCasusBelli, "AWDWNOCB", DEF_COUNTRY_STAB_DOWNOCB);
            term(terms.royalMarriage, "AWDWDYNASTIC", DEF_COUNTRY_STAB_BREAKDYNASTIC);
            term(terms.militaryAlliance, "AWDWMA", DEF_COUNTRY_STAB_BREAKALLIANCE);
            term(terms.vassal, "AWDWVA", DEF_COUNTRY_STAB_BREAKVASSAL);
            term(terms.coreligionist, "AWDWRELIGION", DEF_COUNTRY_STAB_DOWRELIGION);
            term(terms.truce, "AWDWTRUCE", DEF_COUNTRY_STAB_DOWTRUCE);
            term(terms.veryGoodRelation, "AWDWVGOODREL", DEF_COUNTRY_STAB_DOWVGOODREL);
            term(terms.goodRelation, "AWDWGOODREL", DEF_COUNTRY_STAB_DOWGOODREL);
            break;
        }
        case kDipInviteToAlliance: {
            FormatArgsTemplate(text, sizeof text, GetText("AWINV"), {DiplomacyWindowName(t)});
            if (const CKVAlliance* alliance = FindListedAlliance(storedAlliance_))
                FormatCountryNames(alliance->members, text, sizeof text, player->GetIndex());
            // The third argument is the room left and not the buffer's size: with 98 characters in
            // 100 bytes, one more fits beside the terminator.
            std::strncat(text, ".", sizeof text - std::strlen(text) - 1);
            AddConfirmLine(text);
            break;
        }
        case kDipFormAlliance: line("AWCNEW", {DiplomacyWindowName(t)}); break;
        case kDipJoinAlliance: {
            // The sentence is put together in one buffer: the question, a fixed text, then the
            // members' names. The target is left out of the names because the question already has
            // it.
            FormatArgsTemplate(text, sizeof text, GetText("AWJOIN"), {DiplomacyWindowName(t)});
            std::strncat(text, GetText("DIMIL"), sizeof text - std::strlen(text) - 1);
            if (const CKVAlliance* alliance = FindListedAlliance(storedAlliance_))
                FormatCountryNames(alliance->members, text, sizeof text, t);
            AddConfirmLine(text);
            break;
        }
        case kDipBanFromAlliance: line("AWBANALL", {DiplomacyWindowName(t)}); break;
        case kDipLeaveAlliance: line("AWLVALL", {DiplomacyWindowName(t), DiplomacyWindowWholeDefine(DEF_COUNTRY_STAB_LEAVEALLIANCE)}); break;
        case kDipExchangeDiscoveries: {
            std::int32_t forPlayer = 0;
            std::int32_t forTarget = 0;
            if (HasProvinceArray()) {
                for (std::int32_t id = 1; id <= 2019 && id <= kLastProvinceId; ++id) {
                    const CProvince* p = GetProvince(id);
                    // Only sea and owned land count towards the exchange; land without an owner is
                    // passed over.
                    if (p == nullptr || !(p->IsSea() || p->GetOwner() != nullptr)) continue;
                    const bool theyKnow = p->IsKnownTo(t);
                    const bool weKnow = p->IsKnownTo(player->GetIndex());
                    // Counts what each side would gain. If they know 30 provinces that we don't
                    // and we know 12 that they don't, the text shows 30 for us and 12 for them;
                    // what both know counts for neither.
                    if (theyKnow && !weKnow) ++forPlayer;
                    if (weKnow && !theyKnow) ++forTarget;
                }
            }
            line("AWEXCHANGE", {DiplomacyWindowName(t), forPlayer, forTarget});
            break;
        }
        case kDipRefuseTrade: line("AWRTRADE", {DiplomacyWindowName(t)}); break;
        default: break;
    }
}

void CDiplomacyWindow::OpenConfirmation(std::int32_t code, CKVCountry* target) {
    // The mode must be set before Place runs at the end, since that is what brings OK and Cancel
    // onto the screen.
    mode_ = kConfirming;
    // An earlier question may have left the button disabled. HandleEvent disables it again if this
    // one can't be accepted.
    ok_->Enable();
    confirm_->LoadImage(GetInterfaceImagePath("dip_confirmpopup.bmp").c_str());
    const Point at = GetPosition();
    const std::int32_t height = confirm_->GetImage() != nullptr ? confirm_->GetHeight() : 0;
    // Centred on the window's right edge, half over the panel and half over the side picture, and
    // at half the panel's height. The image has to be loaded before its size is used.
    confirm_->SetPosition(at.x + GetWidth() - confirm_->GetWidth() / 2, at.y + GetHeight() / 2 - height / 2);
    // The text list is 130 shorter than the picture, which leaves room for title and buttons: 260
    // gives 130. Without a picture the height is 0.
    confirmText_ = std::make_unique<CNewListBox>(200, std::max(height - 130, 0), 0);
    confirmText_->colour = DiplomacyWindowColour("info");
    confirmText_->font = GetFont("14.bmp");
    BuildConfirmText(code, target);
    Place();
}

// ---- Lists --------------------------------------------------------------------------------------

namespace {

// Every war's sides and every alliance's members, in list order: what the
// treaty list reads from the lists of wars and alliances.
std::vector<std::int32_t> TreatyStamp() {
    // Flattens wars and alliances into numbers so that a plain comparison finds any change. An
    // alliance with id 7, type 1 and members 3 and 5 becomes 7, 1, 3, 5, -1. The -1 ends a member
    // list and the -2 parts wars from alliances, so a country that moves from one to the next
    // can't yield the same row of numbers.
    std::vector<std::int32_t> stamp;
    auto members = [&stamp](const CKVAlliance* alliance) {
        if (alliance == nullptr) return;
        stamp.push_back(alliance->GetIdentity().id);
        stamp.push_back(alliance->type);
        for (auto* node = alliance->members.GetHead(); node != nullptr; node = node->next)
            stamp.push_back(node->item);
        stamp.push_back(-1);
    };
    for (auto* node = GetWarList().GetHead(); node != nullptr; node = node->next) {
        if (node->item == nullptr) continue;
        stamp.push_back(node->item->GetIdentity().id);
        members(node->item->Attackers());
        members(node->item->Defenders());
    }
    stamp.push_back(-2);
    for (auto* node = GetAllianceList().GetHead(); node != nullptr; node = node->next) members(node->item);
    return stamp;
}

}  // namespace

void CDiplomacyWindow::RebuildList() {
    // Taken before the lists are read, so the timer check in HandleEvent compares against the
    // state this list was built from.
    treatyStamp_ = TreatyStamp();
    const CKVCountry* shown = GetShownCountry();
    const Point at = GetPosition();
    list_.reset();
    allianceListEmpty_ = 0;
    if (shown == nullptr) return;
    if (GetView() == kRelationView) {
        list_ = std::make_unique<CNewListBox>(158, 139, 0);
        list_->SetPosition(at.x + 24, at.y + 135);
        struct Row {
            std::int32_t index;
            std::int32_t value;
            bool selectable;
            const char* name;
        };
        std::vector<Row> rows;
        const std::int32_t count = GetDiplomacyCount();
        for (std::int32_t index = 1; index < count; ++index) {
            const CKVCountry* other = DiplomacyWindowExisting(index);
            // Written as "not greater than zero", which leaves out countries without income and
            // also a value that is not a number.
            if (other == nullptr || other == shown || !(other->GetMonthlyProvinceIncome() > 0.0f)) continue;
            // What counts is the knowledge of the country on view, not the player's, so the rows
            // change with the target.
            if (!KnowsCapitalOf(*shown, *other)) continue;
            const CKVDipRelation* record = DiplomacyWindowRecordOf(*shown, index);
            // Kept within the range that the row colours are made for, then cut to a whole number:
            // 230 shows as 200 and -0.5 as 0. Without a record the relation is 0.
            const float value = record != nullptr ? std::clamp(record->GetValue(), -200.0f, 200.0f) : 0.0f;
            rows.push_back(Row{index, DiplomacyWindowWhole(value), DiplomacyIsSelectableNation(index), DiplomacyWindowName(index)});
        }
        const bool byName = sortByName_ != 0;
        const bool descending = sortDescending_ != 0;
        std::stable_sort(rows.begin(), rows.end(), [byName, descending](const Row& a, const Row& b) {
            // Selectable nations come first in both directions, because this test does not look at
            // `descending`. The sort is stable, so rows with equal keys stay in order of country
            // index.
            if (a.selectable != b.selectable) return a.selectable;
            int order = 0;
            if (byName) {
                order = CompareNamesNoCase(a.name, b.name);
            } else {
                order = a.value < b.value ? -1 : a.value > b.value ? 1 : 0;
            }
            // Both directions use a strict comparison. Reversing by negation would call equal rows
            // "before" each other, which std::stable_sort does not allow.
            return descending ? order > 0 : order < 0;
        });
        for (const Row& row : rows)
            AppendListEntry(list_.get(), new CKVIWRelationEntry(row.name, row.value, row.selectable));
        return;
    }
    auto menu = std::make_unique<CAllianceMenu>(Player());
    menu->SetPosition(at.x + 24, at.y + 135);
    AddTreatyEntries(menu.get(), *shown);
    AddGuaranteeAndCasusBelliEntries(menu.get(), *shown);
    AddTradeEntries(menu.get(), *shown);
    // Draw uses this flag to write a line of text in place of the empty list.
    allianceListEmpty_ = menu->IsEmpty() ? 1 : 0;
    list_ = std::move(menu);
}

const char* CDiplomacyWindow::BadboyKey(float ratio) {
    static constexpr float kLimits[] = {0.01f, 0.1f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.2f, 1.4f};
    static constexpr const char* kKeys[] = {"BADBOY0", "BADBOY1", "BADBOY2", "BADBOY3", "BADBOY4",
                                            "BADBOY5", "BADBOY6", "BADBOY7", "BADBOY8", "BADBOY9"};
    // The first limit above the ratio decides: 0.25 passes 0.01, 0.1 and 0.2 and stops at 0.4,
    // giving BADBOY3. A ratio equal to a limit falls into the next step, and 1.4 or more gets the
    // last key. There must be one key more than there are limits.
    for (std::size_t i = 0; i < std::size(kLimits); ++i)
        if (ratio < kLimits[i]) return kKeys[i];
    return kKeys[9];
}

// ---- Input ----------------------------------------------------------------------------------------

void CDiplomacyWindow::PickCountry(CKVCountry* country) {
    CKVPlayer* player = Player();
    if (player == nullptr) return;
    // A known foreign country becomes the target, but not while a question is open, because OK has
    // to act on the country it names. Our own country clears the target. An unknown or missing one
    // leaves it as it is.
    if (country != nullptr && country != player && country->eliminated == 0 && KnowsCapitalOf(*player, *country)) {
        if (mode_ != kConfirming) SelectTarget(country);
    } else if (country == player) {
        CloseActionMenu();
        deferred_ = 0;
        ClearTarget();
    }
    ApplyMapMode();
    RebuildList();
    Place();
}

// The order matters: a stale target goes first, then a waiting action runs, then the layout is
// renewed, and only after that do the controls see the event. Each control that answers ends the
// round, so one click can't reach two of them.
int CDiplomacyWindow::HandleEvent(CKVEvent* event) {
    CKVPlayer* player = Player();
    if (event == nullptr || player == nullptr) return CInformationWindow::HandleEvent(event);
    const std::uint16_t type = event->GetType();
    if (type == _CKVEVT_TIMER_TICK_LOOP_) {
        AdoptShortcutButtons();
        // A peace made or an alliance changed while the panel stays open.
        if (GetView() == kAllianceView && list_ != nullptr && TreatyStamp() != treatyStamp_) RebuildList();
    }
    // A target that left play takes its menu and confirmation with it.
    if (targetIndex_ != 0 && GetTarget() == nullptr) {
        MOD_LOG("Diplomacy: country %d left play; its menu closes\n", static_cast<int>(targetIndex_));
        // All that hangs on the lost country is cleared together, including an action still
        // waiting, so nothing below can act on it.
        CloseConfirmation();
        CloseActionMenu();
        deferred_ = 0;
        ClearTarget();
        ApplyMapMode();
        RebuildList();
    }
    // An action deferred to this event runs now.
    if (deferred_ != 0) {
        // Cleared before the action runs so that it runs only once. If the target is gone by now,
        // RunAction gets null and does nothing.
        deferred_ = 0;
        RunAction(pending_, GetTarget());
    }
    // A refresh rebuilds the menu; the layout follows.
    if (type == _CKVEVT_REFRESHWINDOWS_)
        if (CKVCountry* target = GetTarget()) BuildActionMenu(target);
    Place();
    // The view buttons and the sorting of the list.
    const std::int32_t before = radio_->GetSelected();
    const int radioAnswer = radio_->HandleEvent(event);
    if (radio_->GetSelected() != before) {
        if (CKVCountry* target = GetTarget()) SelectTarget(target);
        ApplyMapMode();
        RebuildList();
        Place();
        // A changed view must count as handled, so a zero answer is replaced by a nonzero one.
        return radioAnswer != 0 ? radioAnswer : 3;
    }
    if (GetView() == kRelationView) {
        sortRelation_->HandleEvent(event);
        if (DiplomacyWindowTakeClick(*sortRelation_)) {
            // Each click turns the order round. Refresh starts with descending, so the first click
            // sorts ascending.
            sortDescending_ = sortDescending_ != 0 ? 0 : 1;
            RebuildList();
            return kEventTaken;
        }
        sortName_->HandleEvent(event);
        if (DiplomacyWindowTakeClick(*sortName_)) {
            sortDescending_ = sortDescending_ != 0 ? 0 : 1;
            // Holds for this one rebuild only; a later rebuild sorts by relation value again. The
            // direction is shared with the other button and stays.
            sortByName_ = 1;
            RebuildList();
            sortByName_ = 0;
            return kEventTaken;
        }
    }
    if (mode_ == kNormal) {
        back_->HandleEvent(event);
        if (DiplomacyWindowTakeClick(*back_)) {
            ShowPlayerPanel(player, kPanelNone);
            return kEventTaken;
        }
    }
    if (mode_ == kNormal) {
        // The menu and the list.
        if (menu_ != nullptr) {
            // Removes the mark of an earlier click, so that a line found after the call was
            // clicked by this very event.
            menu_->clicked = nullptr;
            const int answer = menu_->HandleEvent(event);
            auto* line = dynamic_cast<CDiplomaticAction*>(menu_->clicked);
            if (line != nullptr) {
                // The code is copied first, because RunAction may destroy the menu and this line
                // with it.
                const std::int32_t code = line->GetCode();
                RunAction(code, GetTarget());
                return kEventTaken;
            }
            if (answer != 0) return answer;
        }
        if (list_ != nullptr)
            if (const int answer = list_->HandleEvent(event); answer != 0) return answer;
        // Without a target or a menu there is nowhere to go, so the button must not react.
        if (GetTarget() == nullptr || menu_ == nullptr) {
            goto_->Disable();
        } else if (goto_->disabled != 0) {
            goto_->Enable();
        }
        goto_->HandleEvent(event);
        if (DiplomacyWindowTakeClick(*goto_)) {
            if (const CKVCountry* target = GetTarget(); target != nullptr && HasProvinceArray()) {
                const Point centre = CGameMapBase::GetProvinceCentre(target->capital);
                CGameMapBase::SetMapViewCentre(centre.x, centre.y);
                CGameMapBase::SetFullRedraw(true);
            }
            return kEventTaken;
        }
        // The map gets the click last, after menu, list and buttons have passed on it, and only
        // where no part of the interface covers the point.
        if (type == _CKVEVT_MOUSELBUP_ && HasProvinceArray()) {
            const auto& input = static_cast<CKVInputEvent*>(event)->GetRecord();
            if (!player->IsPointOverInterface(input.x, input.y)) {
                const Point at = CGameMapBase::ScreenToMapPoint(input.x, input.y);
                const std::int32_t id = CGameMapBase::GetProvinceAtMapPoint(at.x, at.y);
                const CProvince* province = id > 0 && id <= kLastProvinceId ? GetProvince(id) : nullptr;
                // Sea and unowned land pick nothing; the click then goes on to the base window.
                if (province != nullptr && province->GetOwner() != nullptr) {
                    CGameMapBase::SelectMapProvince(id);
                    PickCountry(province->GetOwner());
                    return kEventTaken;
                }
            }
        }
    } else {
        // The confirmation: OK and Cancel.
        if ((pending_ == kDipFormAlliance || pending_ == kDipJoinAlliance) && DiplomacyWindowMilitaryAllianceOf(*player) != nullptr) {
            // A country can't confirm forming or joining while it is in a military alliance. This
            // is tested at every event, so OK comes back by itself once that alliance ends.
            ok_->Disable();
        } else if (ok_->disabled != 0) {
            ok_->Enable();
        }
        ok_->HandleEvent(event);
        if (DiplomacyWindowTakeClick(*ok_)) {
            // The mode is still kConfirming at this point, which is how RunAction knows to carry
            // the action out instead of asking again.
            RunAction(pending_, GetTarget());
            return kEventTaken;
        }
        cancel_->HandleEvent(event);
        if (DiplomacyWindowTakeClick(*cancel_)) {
            // When the panel was opened from a menu only for this question, Cancel closes the
            // whole panel; otherwise just the box goes away.
            if (player->WasPanelShownFromMenu()) {
                ShowPlayerPanel(player, kPanelNone);
            } else {
                CloseConfirmation();
                Place();
            }
            return kEventTaken;
        }
    }
    // The base window's own events.
    return CInformationWindow::HandleEvent(event);
}

void CDiplomacyWindow::OnButton(std::int32_t id) {
    if (IsEditorButton(id)) return;
    // Stays -1 for an id that is no shortcut, which is then left to the base window.
    std::int32_t code = -1;
    switch (id) {
        case kButtonDeclareWarTempCb:
        case kButtonDeclareWarCb:
        case kButtonDeclareWarOnAgainst:
        case kButtonDeclareWar: code = kDipDeclareWar; break;
        case kButtonOfferPeace: code = kDipOfferPeace; break;
        case kButtonBanFromAlliance: code = kDipBanFromAlliance; break;
        case kButtonDynastic: code = kDipOfferRoyalMarriage; break;
        case kButtonVassal: code = kDipOfferVassalization; break;
        case kButtonMilitary: code = kDipFormAlliance; break;
        case kButtonCancelVassalization: code = kDipBreakVassalization; break;
        default: break;
    }
    CKVPlayer* player = Player();
    if (code < 0 || player == nullptr) {
        CInformationWindow::OnButton(id);
        return;
    }
    if (player->GetShownSidebarPanel() != kPanel && HasProvinceArray()) {
        // The panel is not open yet, so the target is the owner of the province whose menu was
        // used. Land without an owner gives target 0 and opens nothing.
        const std::int32_t province = player->GetMenuProvince();
        CGameMapBase::SelectMapProvince(province);
        const CProvince* selected = GetProvince(CGameMapBase::GetSelectedProvince());
        CKVCountry* owner = selected != nullptr ? selected->GetOwner() : nullptr;
        player->SetDiplomaticTarget(owner != nullptr ? owner->GetIndex() : 0);
        if (owner != nullptr) player->ShowSidebarPanel(kPanel);
    }
    CKVCountry* target = DiplomacyWindowExisting(player->GetDiplomaticTarget());
    // Stored directly, since the player object already holds this index. Country 0 and one out of
    // play both end as "no target".
    targetIndex_ = target != nullptr ? target->GetIndex() : 0;
    targetId_ = target != nullptr ? target->GetID() : kNullID;
    // The action waits for the next HandleEvent. It is set only after the panel was asked to show,
    // because Refresh clears the waiting action and the target.
    deferred_ = 1;
    pending_ = code;
}

// ---- Drawing ---------------------------------------------------------------------------------------

void CDiplomacyWindow::DrawCountryHeader(CImage& image, const CKVCountry& country, const char* upper,
                                         const char* lower, std::int32_t x, std::int32_t y) {
    if (CFont* big = GetFont("24bold.bmp")) big->DrawCentredShadowed(DiplomacyWindowName(&country), x, y + 14, image, DiplomacyWindowColour("info"));
    if (CFont* small = GetFont("14.bmp")) {
        small->DrawCentredShadowed(upper, x, y, image, DiplomacyWindowColour("standard"));
        small->DrawCentredShadowed(lower, x, y + 38, image, DiplomacyWindowColour("standard"));
    }
    CSprite shield(GetSmallShieldPath(country.GetIndex()));
    shield.SetFrameCount(kDiplomacyWindowShieldFrames);
    shield.SetFrame(0);
    UsePalette(shield, kShieldPalette);
    shield.SetTargetImage(&image);
    // One sprite is drawn twice, once on each side of the name.
    for (std::int32_t dx : {-90, 62}) {
        shield.SetPosition(x + dx, y);
        shield.Draw(0);
    }
}

int CDiplomacyWindow::Draw(std::int32_t pass) {
    // Drawing runs from back to front: the base window, then lists and headers, and the
    // confirmation at the end so that it covers them.
    CInformationWindow::Draw(pass);
    CKVPlayer* player = Player();
    CImage* back = CVideo::GetBackBuffer();
    if (player == nullptr || back == nullptr) return 0;
    Place();
    const Point at = GetPosition();
    CFont* font = GetFont("14.bmp");
    const std::int32_t standard = DiplomacyWindowColour("standard");
    // The view buttons, the menu and the list.
    if (font != nullptr) {
        font->DrawLeftShadowed(GetText("DW_VIEW_ALL"), at.x + 44, at.y + 22, *back, standard);
        font->DrawLeftShadowed(GetText("DW_VIEW_REL"), at.x + 44, at.y + 40, *back, standard);
    }
    for (std::int32_t option = 0; option < 2; ++option)
        if (CKVMenuBtn* button = radio_->GetButton(option)) button->SetTargetImage(back);
    radio_->Draw(pass);
    if (menu_ != nullptr) {
        menu_->SetTarget(back);
        menu_->Draw(pass);
    }
    if (list_ != nullptr) {
        list_->SetTarget(back);
        list_->Draw(pass);
    }
    // Sorting buttons, or our relation with the target, or our infamy.
    const CKVCountry* target = GetTarget();
    if (GetView() == kRelationView) {
        sortRelation_->Draw(pass);
        sortName_->Draw(pass);
    } else {
        char text[256];
        if (target != nullptr) {
            const CKVDipRelation* mine = DiplomacyWindowRecordOf(*player, target->GetIndex());
            // Clamped and cut just like the rows of the relation list, so both show the same
            // number for a country.
            const std::int32_t value = mine != nullptr ? DiplomacyWindowWhole(std::clamp(mine->GetValue(), -200.0f, 200.0f)) : 0;
            // Only positive values need a sign added: 35 shows as +35, while -20 brings its own
            // minus and 0 has none.
            FormatArgsTemplate(text, sizeof text, GetText("DW_OURREL"), {value > 0 ? "+" : "", value});
            if (font != nullptr) font->DrawCentredShadowed(text, at.x + 112, at.y + 116, *back, standard);
        } else if (CFont* tiny = GetFont("10.bmp")) {
            const float limit = static_cast<float>(player->GetBadboyLimit());
            // A limit of 0 would divide by zero, so it counts as a ratio of 0. An infamy of 15
            // against a limit of 30 gives 0.5, which BadboyKey turns into BADBOY4.
            const float ratio = limit > 0.0f ? player->badboy / limit : 0.0f;
            tiny->DrawCentredShadowed(GetText(BadboyKey(ratio)), at.x + 112, at.y + 116, *back, DiplomacyWindowColour("info"));
        }
        if (allianceListEmpty_ != 0 && font != nullptr)
            font->DrawCentredShadowed(GetText("NOALLIANCES"), at.x + 112, at.y + 135, *back, standard);
    }
    // The country headers.
    if (const CKVCountry* shown = GetShownCountry())
        DrawCountryHeader(*back, *shown, GetText(GetView() == kAllianceView ? "DIP_CURR_ALL" : "DIP_CURR_REL"), "",
                          at.x + 112, at.y + 73);
    // The target's header on the side picture beside the menu.
    if (menu_ != nullptr && target != nullptr)
        if (const CSprite* extra = player->GetExtraPanel(); extra != nullptr && extra->GetImage() != nullptr)
            DrawCountryHeader(*back, *target, GetText("DIP_SENDDIPLO"),
                              GetText(GetView() == kRelationView ? "DIP_MODREL" : "DIP_MODALL"),
                              extra->GetPosition().x + 112, extra->GetPosition().y + 17);
    // The go-to button.
    if (target != nullptr) goto_->Draw(pass);
    // The confirmation box.
    if (mode_ == kConfirming) {
        confirm_->SetTargetImage(back);
        confirm_->Draw(pass);
        const Point sprite = confirm_->GetPosition();
        const std::int32_t centre = sprite.x + confirm_->GetWidth() / 2;
        if (confirmText_ != nullptr) {
            confirmText_->SetTarget(back);
            confirmText_->Draw(pass);
        }
        if (CFont* title = GetFont("24bold.bmp"))
            title->DrawCentredShadowed(GetText("DWMLORD"), centre, sprite.y + 54, *back, DiplomacyWindowColour("info"));
        if (font != nullptr) {
            font->DrawCentredShadowed(GetText("DWAREYOUSURE1"), centre, sprite.y + 174, *back, DiplomacyWindowColour("info"));
            font->DrawCentredShadowed(GetText("DWAREYOUSURE2"), centre, sprite.y + 188, *back, DiplomacyWindowColour("info"));
        }
        ok_->Draw(pass);
        cancel_->Draw(pass);
    } else {
        back_->Draw(pass);
        if (font != nullptr) {
            font->DrawCentredShadowed(GetText("DWCLICK1"), at.x + 112, at.y + 292, *back, standard);
            font->DrawCentredShadowed(GetText("DWCLICK2"), at.x + 112, at.y + 306, *back, standard);
        }
    }
    return 0;
}

bool CDiplomacyWindow::IsPointOverActionMenu(std::int32_t x, std::int32_t y) const {
    return menu_ != nullptr && menu_->CoversPoint(x, y);
}

// ---- Roll-overs ------------------------------------------------------------------------------------

const char* CDiplomacyWindow::RollOverText(std::int32_t x, std::int32_t y) {
    CKVPlayer* player = Player();
    if (player == nullptr) return nullptr;
    // The hit tests below need current positions, and no event or drawing need have come since the
    // state changed.
    Place();
    for (std::int32_t option = 0; option < 2; ++option)
        if (CKVMenuBtn* button = radio_->GetButton(option); button != nullptr && button->HitTest(x, y))
            return GetText(option == kAllianceView ? "DIWROLL_ALL_I" : "DIWROLL_REL_I");
    const CKVCountry* target = GetTarget();
    if (menu_ != nullptr && target != nullptr && menu_->CoversPoint(x, y)) {
        // Less than one whole diplomat means that nothing can be sent, unless free diplomacy is
        // on: 0.9 is not enough. This comes before the date test, so it is the reason shown when
        // both apply.
        if (!(player->diplomats >= 1.0f) && player->freediplomacy == 0) return GetText("DIPROL_DIPS_INSTANT");
        // Strictly before: on the stored date itself the target can be approached again.
        if (IsDateBefore(GetCurrentDate(), player->diplomaticdates[target->GetIndex()]))
            return GetText("DIPROL_NO_INSTANT");
        return nullptr;
    }
    if (GetView() != kAllianceView) return nullptr;
    const Point at = GetPosition();
    // The row where Draw writes our relation or the infamy text, at y + 116.
    if (y > at.y + 115 && y < at.y + 128 && x < 224) {
        if (target != nullptr) {
            FormatArgsTemplate(rollOver_, sizeof rollOver_, GetText("DIPROL_BADBOY_COUNTRY"),
                               {DiplomacyWindowName(target), static_cast<double>(target->badboy), target->GetBadboyLimit()});
        } else {
            FormatArgsTemplate(rollOver_, sizeof rollOver_, GetText("DIPROL_BADBOY_US"),
                               {static_cast<double>(player->badboy), player->GetBadboyLimit()});
        }
        // Points to a buffer of the window that the next such call overwrites, so the text must be
        // used or copied before then.
        return rollOver_;
    }
    if (auto* menu = dynamic_cast<CAllianceMenu*>(list_.get())) return menu->RollOver(x, y);
    return nullptr;
}

const char* CDiplomacyWindow::RollOverDescription(std::int32_t x, std::int32_t y) {
    CKVPlayer* player = Player();
    if (player == nullptr) return nullptr;
    Place();
    const CKVCountry* target = GetTarget();
    if (menu_ != nullptr && target != nullptr && menu_->CoversPoint(x, y)) {
        // The same tests in the same order as in RollOverText, so the short and the long text give
        // the same reason.
        if (!(player->diplomats >= 1.0f) && player->freediplomacy == 0) return GetText("DIPROL_DIPS_DELAYED");
        const GameDate allowed = player->diplomaticdates[target->GetIndex()];
        if (IsDateBefore(GetCurrentDate(), allowed)) {
            FormatArgsTemplate(description_, sizeof description_, GetText("DIPROL_NO_DELAYED"),
                               {allowed.GetCalendarDay() + 1, MonthName(allowed.month), allowed.year});
            return description_;
        }
        const CDiplomaticAction* line = menu_->LineAt(x, y);
        // With no obstacle left, the line under the pointer is explained. A divider or empty space
        // has no line and gives no text.
        return line != nullptr ? DescribeAction(line->GetCode()) : nullptr;
    }
    for (std::int32_t option = 0; option < 2; ++option)
        if (CKVMenuBtn* button = radio_->GetButton(option); button != nullptr && button->HitTest(x, y))
            return GetText(option == kAllianceView ? "DIWROLL_ALL_D" : "DIWROLL_REL_D");
    if (back_->HitTest(x, y)) return GetText("DIWROLL_BACK");
    if (target != nullptr && goto_->HitTest(x, y)) {
        FormatArgsTemplate(description_, sizeof description_, GetText("DIWROLL_GOTO"), {DiplomacyWindowName(target)});
        return description_;
    }
    return nullptr;
}
