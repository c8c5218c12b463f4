/*
 * Lets the player put together a peace offer or demand in a war and send it. Refresh resolves the
 * war with the diplomatic target and opens the annexation page or the choice page; a choice of
 * demand or offer leads to the terms page, where clicks change offer_ and SendOffer completes and
 * sends it. The direction in demand_ and the two shield toggles, which choose a whole side or one
 * country, decide the war score, the province lists and the cash limit, so a change to them must
 * be followed by a rebuild. HandleEvent checks on each event that the war still stands, and
 * refreshes positions and button states before a control sees the event.
 */
#include "windows/peace_offer_window.h"

#include <algorithm>
#include <cmath>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/input.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/war_exits.h"
#include "game/alliance.h"
#include "game/peace_offer.h"
#include "game/war.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "shell/palette.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/widget_support.h"
#include "world/Province.h"
#include "world/religion.h"

namespace {

constexpr std::int32_t kPlusKey = 43;   // '+'
constexpr std::int32_t kMinusKey = 45;  // '-'
// The lists' places and sizes inside the panel.
constexpr std::int32_t kListX = 20;
constexpr std::int32_t kProvinceListY = 147;
constexpr std::int32_t kProvinceListHeight = 83;
constexpr std::int32_t kChosenListY = 240;
constexpr std::int32_t kChosenListHeight = 74;
constexpr std::int32_t kProvinceListWidth = 168;
constexpr std::int32_t kChosenListWidth = 100;
// The province list's columns: the name (cut to its column), the value
// and the receiver.
constexpr std::int32_t kValueColumn = 70;
constexpr std::int32_t kReceiverColumn = 100;
// The meter's scale and needle run from x + 20 to x + 202.
constexpr std::int32_t kMeterLeft = 20;
constexpr std::int32_t kMeterWidth = 182;

// Cuts the define to a whole number, so it compares with the integer war-score margin: 19.9 counts
// as 19.
std::int32_t Define(int entry) { return static_cast<std::int32_t>(std::trunc(GetDefine(entry))); }

std::int32_t PeaceOfferWindowColour(const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); }

// A negative index means no country and is answered with null before any lookup.
CKVCountry* PeaceOfferCountry(std::int32_t index) { return index >= 0 ? GetCountryByIndex(index) : nullptr; }

const char* PeaceOfferNameOf(std::int32_t index) { return PeaceOfferCountry(index) != nullptr ? GetCountryDisplayName(index) : ""; }

// Falls back to 14 when the font is missing or reports no height, so centring a label still works.
std::int32_t LineHeight() {
    CFont* font = GetFont("14.bmp");
    return font != nullptr && font->GetLineHeight() > 0 ? font->GetLineHeight() : 14;
}

// Without an input device the key counts as not held, and plus and minus take their plain step.
bool IsShiftHeld() { return GetInputDevice() != nullptr && GetInputDevice()->IsShiftDown(); }
bool IsCtrlHeld() { return GetInputDevice() != nullptr && GetInputDevice()->IsControlDown(); }

// A button's event; true when it was clicked (not disabled).
bool Clicked(CKVBtn& button, CKVEvent* event, int& taken) {
    // The result of the button goes out through taken even without a click, so the caller can stop
    // when the button used the event for something else.
    taken = button.HandleEvent(event);
    return button.clicked != 0 && button.disabled == 0;
}

std::string Formatted(const char* key, std::initializer_list<TemplateArg> args) {
    // The text is built in a local buffer and returned as a string, so the caller owns its copy;
    // the buffer's size is passed along as the limit.
    char text[1024];
    FormatArgsTemplate(text, sizeof text, GetText(key), args);
    return text;
}

// A line of the province list: the province's name, its war-score value
// and the country it goes to; its value is the index in the list.
class CSpoilLine : public CSelectableListBoxString {
public:
    // The name gets 68 pixels, two less than the start of the value column at 70. The index goes
    // in as the line's value, which HandleEvent later hands to PickProvince, so it must match the
    // position in spoils_.
    CSpoilLine(CFont* font, const CKVSpoil& spoil, const char* receiver, std::int32_t index)
        : CSelectableListBoxString(font, spoil.name.c_str(), kValueColumn - 2, 0, index, kNullID, true) {
        FormatTinyString(value_, "%d\\%%", static_cast<int>(spoil.value));
        receiver_ = std::string(receiver != nullptr ? receiver : "").substr(0, kMaxListTextLength);
    }
    // The full list width, not that of the cut name: LineAt tests against it, and so the value and
    // receiver columns belong to the line as well.
    std::int32_t GetWidth() override { return kProvinceListWidth; }
    int Draw(std::int32_t /*pass*/) override {
        if (font == nullptr || target == nullptr) return 0;
        const std::int32_t colour = PeaceOfferWindowColour(IsHighlighted() ? "info" : "standard");
        font->DrawLeftShadowed(shown, x, y, *target, colour);
        font->DrawLeftShadowed(value_, x + kValueColumn, y, *target, colour);
        font->DrawLeftShadowed(receiver_.c_str(), x + kReceiverColumn, y, *target, colour);
        return 0;
    }

private:
    char value_[kTinyStringSize] = {};
    std::string receiver_;
};

std::unique_ptr<CNewListBox> MakeList(std::int32_t width, std::int32_t height) {
    auto list = std::make_unique<CNewListBox>(width, height, 0);
    list->font = GetFont("14.bmp");
    list->colour = PeaceOfferWindowColour("standard");
    return list;
}

// How many lines lie above the first one shown.
std::int32_t LinesAbove(const CNewListBox& list) {
    std::int32_t n = 0;
    for (auto* node = list.GetHead(); node != nullptr && node->item != list.GetFirstVisible(); node = node->next) ++n;
    return list.GetFirstVisible() != nullptr ? n : 0;
}

// The shown line of the list under the point; null for none.
CSelectableListBoxString* LineAt(const CNewListBox& list, std::int32_t px, std::int32_t py) {
    // Running is the height used up by the lines already passed, measured from the top of the
    // list. Lines scrolled away above the first visible one are skipped without adding to it.
    std::int32_t running = 0;
    // No first line set: the list shows from its head.
    bool shown = list.GetFirstVisible() == nullptr;
    for (auto* node = list.GetHead(); node != nullptr && running < list.height; node = node->next) {
        if (node->item == list.GetFirstVisible()) shown = true;
        if (!shown) continue;
        const std::int32_t h = node->item->GetHeight();
        // A line without height would add nothing to the running sum, so the search ends here.
        if (h <= 0) break;
        if (px >= list.x && px < list.x + node->item->GetWidth() && py >= list.y + running &&
            py < list.y + running + h)
            return dynamic_cast<CSelectableListBoxString*>(node->item);
        running += h;
    }
    return nullptr;
}

}  // namespace

CPeaceOfferWindow::CPeaceOfferWindow(CKVPlayer* owner)
    : CInformationWindow(GetInterfaceImagePath("iw_peace1.bmp").c_str(), owner) {
    plus_ = std::make_unique<CKVBtn>(GetInterfaceImagePath("ibb\\btn_plus.bmp").c_str(), 0);
    plus_->hotkey = kPlusKey;
    minus_ = std::make_unique<CKVBtn>(GetInterfaceImagePath("ibb\\btn_minus.bmp").c_str(), 0);
    minus_->hotkey = kMinusKey;
    CFont* font = GetFont("14.bmp");
    annex_ = std::make_unique<CKVGenericButton>(GetText("PCANNEX"), font, 0);
    cancel_ = std::make_unique<CKVCancelButton>();
    send_ = std::make_unique<CKVGenericButton>(GetText("PCSEND"), font, 0);
    for (auto& box : boxes_) {
        box = std::make_unique<CKVBtn>(GetInterfaceImagePath("ibb\\btn_checkbox.bmp").c_str(), 0);
        // A check box keeps its pressed state after a click; UpdateTerms then sets that state from
        // the offer's flag.
        box->springsBack = 0;
    }
    // The shields start without a picture, because the two countries are not known until SetUpWar.
    playerShield_ = std::make_unique<CKVBtn>();
    enemyShield_ = std::make_unique<CKVBtn>();
    heavens_ = std::make_unique<CSprite>(GetInterfaceImagePath("peace\\heavens.bmp").c_str());
    needle_ = std::make_unique<CSprite>(GetInterfaceImagePath("peace\\peace_meter.bmp").c_str());
    static constexpr const char* kChoices[3] = {"peace\\btn_demand.bmp", "peace\\btn_notribute.bmp",
                                                "peace\\btn_offer.bmp"};
    for (std::size_t i = 0; i < choices_.size(); ++i)
        choices_[i] = std::make_unique<CKVBtn>(GetInterfaceImagePath(kChoices[i]).c_str(), 0);
    // The window holds an offer from here on: SetUpWar and OnHide replace it with a fresh one
    // instead of clearing the pointer, and the other methods use it without a null check.
    offer_ = std::make_unique<CKVPeaceOffer>();
    provinceBox_ = MakeList(kProvinceListWidth, kProvinceListHeight);
    chosenBox_ = MakeList(kChosenListWidth, kChosenListHeight);
}

CPeaceOfferWindow::~CPeaceOfferWindow() = default;

// ---- The war and its parties --------------------------------------------------------------

CKVWar* CPeaceOfferWindow::War() const { return ResolveWar(war_); }

// Picks the alliance by the role stored in SetUpWar. Null means the war no longer resolves, and
// callers have to allow for that.
CKVAlliance* CPeaceOfferWindow::PlayerSide() const {
    CKVWar* war = War();
    if (war == nullptr) return nullptr;
    return playerAttacks_ ? war->Attackers() : war->Defenders();
}

CKVAlliance* CPeaceOfferWindow::EnemySide() const {
    CKVWar* war = War();
    if (war == nullptr) return nullptr;
    return playerAttacks_ ? war->Defenders() : war->Attackers();
}

// A pressed shield means the whole side and is passed on as party 0; otherwise the country's own
// index is the party. The war-score, send and separate-peace rules all read the party in this
// form.
std::int32_t CPeaceOfferWindow::GetPlayerParty() const {
    return playerShield_->state != 0 ? 0 : GetOwner()->GetIndex();
}

std::int32_t CPeaceOfferWindow::GetEnemyParty() const { return enemyShield_->state != 0 ? 0 : enemy_; }

// Answers 0, meaning no receiver yet, for an id outside the table as well; SendOffer replaces such
// a 0 before the offer goes out.
std::int32_t CPeaceOfferWindow::GetReceiver(std::int32_t province) const {
    return province >= 0 && province < kReceiverTableSize ? receivers_[static_cast<std::size_t>(province)] : 0;
}

// Needs enemy_ to be set already. Without a war that has both sides it switches to the diplomacy
// panel and returns false before touching the offer or the shields.
bool CPeaceOfferWindow::SetUpWar() {
    CKVPlayer& player = *GetOwner();
    CKVWar* war = player.diplomacy != nullptr ? ResolveWar(player.diplomacy->FindWarIdentityWith(enemy_)) : nullptr;
    if (war == nullptr || war->Attackers() == nullptr || war->Defenders() == nullptr) {
        ShowPlayerPanel(&player, kPanelDiplomacy);
        return false;
    }
    // The identity is stored, not the pointer, and War() resolves it again at each use, so a war
    // that ends while the panel is open is noticed as null.
    war_ = war->GetIdentity();
    playerAttacks_ = war->IsAttacker(player.GetIndex());
    offer_ = std::make_unique<CKVPeaceOffer>();
    offer_->war = war_;
    for (auto& box : boxes_) box->Release();
    warScore_ = war->GetWarScoreFor(player.GetIndex(), 0, 0);
    CPalette* palette = GetPalette("palette_shield.bmp");
    const Point at = GetPosition();
    const std::pair<CKVBtn*, std::int32_t> shields[2] = {{playerShield_.get(), player.GetIndex()},
                                                         {enemyShield_.get(), enemy_}};
    for (std::int32_t i = 0; i < 2; ++i) {
        CKVBtn& shield = *shields[i].first;
        const char* path = GetSmallShieldPath(shields[i].second);
        // The picture is loaded before the palette is applied, since the palette belongs to the
        // image just loaded; a country without a shield path gets the empty picture.
        shield.SetImageFile(path != nullptr ? path : "gfx\\empty.bmp");
        shield.SetFrameCount(4);
        shield.SetFrame(0);
        if (shield.GetImage() != nullptr && palette != nullptr) shield.GetImage()->SetPalette(palette);
        shield.springsBack = 0;
        shield.ResetState();
        shield.springsBack = 0;
        // Both sides start as whole sides. This is set after ResetState so the reset cannot undo
        // it, and before UpdateShieldToggles, which takes it back for a country that does not lead
        // its side.
        shield.state = 1;
        shield.SetPosition(at.x + 24, at.y + (i == 0 ? 14 : 49));
    }
    UpdateShieldToggles();
    // A new war's lists show from their first line.
    provinceBox_->Clear();
    // FillListBoxes reads the scroll place from the lists as they stand, and an empty list gives
    // 0.
    chosenBox_->Clear();
    BuildProvinceLists();
    return true;
}

// Asks the war for the score between the two parties now chosen. If the war no longer resolves,
// the last score stays.
void CPeaceOfferWindow::RecomputeWarScore() {
    if (CKVWar* war = War()) warScore_ = war->GetWarScoreFor(GetOwner()->GetIndex(), GetPlayerParty(), GetEnemyParty());
}

// Compares each country with its side's leader. A country that does not lead loses its pressed
// state and so negotiates alone; one that becomes leader gets its toggle enabled again, but with
// the state it had.
void CPeaceOfferWindow::UpdateShieldToggles() {
    const std::pair<CKVBtn*, const CKVAlliance*> toggles[2] = {{playerShield_.get(), PlayerSide()},
                                                               {enemyShield_.get(), EnemySide()}};
    const std::int32_t countries[2] = {GetOwner()->GetIndex(), enemy_};
    for (std::int32_t i = 0; i < 2; ++i) {
        CKVBtn& toggle = *toggles[i].first;
        const CKVAlliance* side = toggles[i].second;
        if (side == nullptr || side->GetLeader() != countries[i]) {
            // Only a side's leader speaks for the whole side.
            toggle.state = 0;
            toggle.Disable();
        } else if (toggle.disabled != 0) {
            toggle.Enable();
        }
    }
}

// Has no effect on a disabled toggle, so a country that is not leader cannot speak for its side
// this way. The score is updated here; the province lists are left to BuildProvinceLists, which
// HandleEvent calls after a shield click on the terms page.
void CPeaceOfferWindow::SetPlayerWholeSide(bool whole) {
    if (playerShield_->disabled != 0) return;
    playerShield_->state = whole ? 1 : 0;
    RecomputeWarScore();
}

void CPeaceOfferWindow::SetEnemyWholeSide(bool whole) {
    if (enemyShield_->disabled != 0) return;
    enemyShield_->state = whole ? 1 : 0;
    RecomputeWarScore();
}

// Rebuilds spoils_ and receivers_ from the offer, the direction and the chosen parties, then
// refills both boxes. It has to run after a change to any of these, because line values are
// positions in spoils_.
void CPeaceOfferWindow::BuildProvinceLists() {
    spoils_.clear();
    receivers_.fill(0);
    CKVWar* war = War();
    if (war == nullptr) {
        // Even without a war the boxes are refilled, so no line is left pointing at an entry of
        // the cleared spoils_.
        FillListBoxes();
        return;
    }
    const std::int32_t me = GetOwner()->GetIndex();
    PeaceParty player;
    player.country = me;
    // Party 0 is the whole side, so a nonzero party marks a separate peace for that country.
    player.separate = GetPlayerParty() != 0 ? 1 : 0;
    player.side = war->GetSideOf(me, &player.table);
    PeaceParty enemy;
    enemy.country = enemy_;
    enemy.separate = GetEnemyParty() != 0 ? 1 : 0;
    enemy.side = war->GetSideOf(enemy_, &enemy.table);
    // The direction decides who gains: in a demand the player's party receives and the enemy's
    // gives, in an offer the reverse.
    const PeaceParty& receiving = demand_ != 0 ? player : enemy;
    const PeaceParty& giving = demand_ != 0 ? enemy : player;
    const std::int32_t fallback = demand_ != 0 ? me : enemy_;
    const std::int32_t rebels = GetCountryDB() != nullptr ? GetCountryDB()->rebelsCountry : -1;
    for (const std::int32_t id : offer_->BuildDemandableProvinceList(receiving, giving)) {
        const CProvince* province = id >= kFirstProvinceId && id <= kLastPeaceProvinceId ? GetProvince(id) : nullptr;
        if (province == nullptr) continue;
        const CKVCountry* controller = province->GetController();
        // A province without a controller counts as held by index 0.
        const std::int32_t k = controller != nullptr ? controller->GetIndex() : 0;
        std::int32_t receiver = 0;
        // A controller within the receiving party keeps what it holds: the country itself in a
        // separate peace, any member of the side otherwise. Failing that, a province held by its
        // owner or by rebels goes to the country heading the talks in this window. Any other
        // controller leaves 0. For example, if ally 7 of the player occupies a province and the
        // whole side demands, 7 receives it; in a separate peace it does not.
        if (receiving.separate != 0 ? k == receiving.country
                                    : receiving.side != nullptr && receiving.side->HasMember(k))
            receiver = k;
        else if (controller == province->GetOwner() || k == rebels)
            receiver = fallback;
        // The range check on id at the top of the loop stands in for a bounds check on this write.
        receivers_[static_cast<std::size_t>(id)] = receiver;
        spoils_.push_back({id, province->GetName(), receiver, GetProvincePeaceCost(*province)});
    }
    FillListBoxes();
}

void CPeaceOfferWindow::FillListBoxes() {
    // The lists keep the place they were scrolled to.
    const std::int32_t provincesAbove = LinesAbove(*provinceBox_);
    const std::int32_t chosenAbove = LinesAbove(*chosenBox_);
    provinceBox_->Clear();
    chosenBox_->Clear();
    CImage* back = CVideo::GetBackBuffer();
    provinceBox_->SetTarget(back);
    chosenBox_->SetTarget(back);
    // A province without a receiver shows where it goes when sent.
    const std::int32_t fallback = demand_ != 0 ? GetOwner()->GetIndex() : enemy_;
    CFont* font = GetFont("14.bmp");
    for (std::size_t i = 0; i < spoils_.size(); ++i) {
        const CKVSpoil& spoil = spoils_[i];
        // The line carries its position in spoils_, not the province id, so the box and spoils_
        // must be refilled together.
        auto* line = new CSpoilLine(font, spoil, PeaceOfferNameOf(spoil.receiver != 0 ? spoil.receiver : fallback),
                                    static_cast<std::int32_t>(i));
        line->target = back;
        provinceBox_->AddTail(line);
    }
    // The clamp keeps the loop within the offer's fixed arrays whatever the count holds.
    const std::int32_t count = std::clamp(offer_->provincecount, 0, kMaxPeaceProvinces);
    for (std::int32_t i = 0; i < count; ++i) {
        const CProvince* p = GetProvince(offer_->provinces[static_cast<std::size_t>(i)]);
        auto* line = new CSelectableListBoxString(font, p != nullptr ? p->GetName() : "", kChosenListWidth, 0, i,
                                                  kNullID, true);
        line->target = back;
        chosenBox_->AddTail(line);
    }
    // The place is restored by scrolling down once for each line that was above: a list that began
    // at its fourth line is scrolled three times.
    for (std::int32_t i = 0; i < provincesAbove; ++i) provinceBox_->ScrollDown();
    for (std::int32_t i = 0; i < chosenAbove; ++i) chosenBox_->ScrollDown();
}

// ---- Opening and leaving --------------------------------------------------------------------

void CPeaceOfferWindow::Refresh() {
    // Sets up the window afresh each time it is shown. The target must be read before SetUpWar
    // looks for the war with it, and the page must be chosen before PlaceWidgets, which places the
    // cancel button by page.
    CKVPlayer& player = *GetOwner();
    player.SetStatusTitle(GetText("HEAD_PEA"));
    player.SetStatusInfo("");
    enemy_ = player.GetDiplomaticTarget();
    message_.clear();
    const bool annexation = player.CanDemandAnnexation(enemy_);
    if (annexation) {
        const CKVCountry* enemy = PeaceOfferCountry(enemy_);
        const ReligionRecord* religion = enemy != nullptr ? GetReligionRecord(enemy->GetReligion()) : nullptr;
        const std::string faith = religion != nullptr ? GetReligionDisplayName(*religion) : std::string();
        // The text is put together once here and kept, so Draw need not format it for each frame.
        message_ = Formatted("PCAMSG", {PeaceOfferNameOf(enemy_), faith.c_str()});
    }
    send_->Release();
    cancel_->Release();
    // The lists built in SetUpWar therefore stand for an offer at first; Choose rebuilds them once
    // the player picks a direction.
    demand_ = 0;
    page_ = annexation ? kAnnexationPage : kChoicePage;
    SetImageFile(GetInterfaceImagePath("iw_peace1.bmp").c_str());
    SetUpWar();
    PlaceWidgets();
}

// Drops the terms of a hidden window, yet leaves a valid empty offer behind for any later use.
void CPeaceOfferWindow::OnHide() { offer_ = std::make_unique<CKVPeaceOffer>(); }

// A panel reached from the menu closes to no panel; otherwise the player returns to diplomacy.
void CPeaceOfferWindow::Leave() { ShowPlayerPanel(GetOwner(), GetOwner()->WasPanelShownFromMenu() ? kPanelNone : kPanelDiplomacy); }

// On the annexation page cancel steps back to the choice page, so the player can still make an
// ordinary offer; on the other pages it leaves the window. The cancel button moves to its new
// place at the next PlaceWidgets.
void CPeaceOfferWindow::PressCancel() {
    if (page_ == kAnnexationPage) {
        page_ = kChoicePage;
        SetImageFile(GetInterfaceImagePath("iw_peace1.bmp").c_str());
        return;
    }
    Leave();
}

void CPeaceOfferWindow::PlaceWidgets() {
    // Runs on each event and each draw, so hit tests and pictures follow the panel when it moves.
    const Point at = GetPosition();
    annex_->SetPosition(at.x + 158 - send_->GetFrameWidth() / 2, at.y + 319);
    send_->SetPosition(at.x + 158 - send_->GetFrameWidth() / 2, at.y + 319);
    // The cancel button is centred at 112 when alone in its row, and at 66 when send or annex
    // stands beside it at 158. With a frame 80 wide its left edge is then at 72 or 26.
    const std::int32_t cancelCentre = page_ == kChoicePage ? 112 : 66;
    cancel_->SetPosition(at.x + cancelCentre - cancel_->GetFrameWidth() / 2, at.y + 319);
    plus_->SetPosition(at.x + 152, at.y + 293);
    minus_->SetPosition(at.x + 180, at.y + 293);
    choices_[0]->SetPosition(at.x + 20, at.y + 191);
    choices_[1]->SetPosition(at.x + 20, at.y + 232);
    choices_[2]->SetPosition(at.x + 20, at.y + 274);
    static constexpr std::int32_t kBoxY[3] = {62, 84, 107};
    for (std::size_t i = 0; i < boxes_.size(); ++i) boxes_[i]->SetPosition(at.x + 20, at.y + kBoxY[i]);
    // The lists are moved just when their place has changed, as this method is called so often.
    if (provinceBox_->x != at.x + kListX || provinceBox_->y != at.y + kProvinceListY)
        provinceBox_->SetPosition(at.x + kListX, at.y + kProvinceListY);
    if (chosenBox_->x != at.x + kListX || chosenBox_->y != at.y + kChosenListY)
        chosenBox_->SetPosition(at.x + kListX, at.y + kChosenListY);
}

// ---- The choice page -----------------------------------------------------------------------

void CPeaceOfferWindow::Choose(bool demand) {
    // The direction and the emptied offer must be in place before BuildProvinceLists, which reads
    // both. The page is switched after that, and PlaceWidgets follows because the cancel button's
    // place depends on it.
    demand_ = demand ? 1 : 0;
    offer_->provincecount = 0;
    offer_->cash = 0.0f;
    offer_->vassal = offer_->religion = offer_->access = 0;
    for (auto& box : boxes_) box->Release();
    // A demand's or an offer's lists show from their first line.
    provinceBox_->Clear();
    chosenBox_->Clear();
    BuildProvinceLists();
    page_ = kTermsPage;
    SetImageFile(GetInterfaceImagePath("iw_peace2.bmp").c_str());
    PlaceWidgets();
}

// Sends at once a peace without terms. The terms page keeps its send button closed while the cost
// is 0, so this button is the way to offer such a peace.
void CPeaceOfferWindow::ChooseNoTribute() {
    demand_ = 0;
    offer_->provincecount = 0;
    offer_->cash = 0.0f;
    offer_->vassal = offer_->religion = offer_->access = offer_->annexation = 0;
    SendOffer();
}

// ---- The terms page ----------------------------------------------------------------------

std::int32_t CPeaceOfferWindow::GetCashLimit() const {
    CKVWar* war = War();
    if (war == nullptr) return 0;
    // The payer is the giving party: the enemy's in a demand, the player's in an offer. Without a
    // war the limit is 0, which also closes the plus button.
    PeaceParty payer;
    payer.country = demand_ != 0 ? enemy_ : GetOwner()->GetIndex();
    payer.separate = (demand_ != 0 ? GetEnemyParty() : GetPlayerParty()) != 0 ? 1 : 0;
    payer.side = war->GetSideOf(payer.country, &payer.table);
    return GetPeaceMaxCash(payer);
}

bool CPeaceOfferWindow::CanSend() const {
    const CKVPlayer& player = *GetOwner();
    // Toward the enemy's side, from the player's side: the player's party
    // speaks, the enemy's party is asked.
    return player.CanSendPeaceOffer(EnemySide(), PlayerSide(), GetPlayerParty(), GetEnemyParty(), war_);
}

void CPeaceOfferWindow::UpdateTerms() {
    // The cost comes first, since the margin and the send button depend on it. The margin is the
    // war score left after the terms already chosen: score 50 and cost 40 leave 10.
    offer_->ComputeWarScoreCost();
    const std::int32_t margin = warScore_ - offer_->cost;
    CKVPlayer& player = *GetOwner();
    std::uint8_t* flags[3] = {&offer_->vassal, &offer_->religion, &offer_->access};
    if (demand_ != 0) {
        const CKVCountry* enemy = PeaceOfferCountry(enemy_);
        const CProvince* capital = enemy != nullptr ? enemy->GetCapitalProvince() : nullptr;
        const bool enemyIsVassal = enemy != nullptr && enemy->diplomacy != nullptr && enemy->diplomacy->isvassal != 0;
        // A term is closed when the margin does not cover it, but this test is skipped for a
        // ticked term: its cost is already in offer_->cost, and the player must be able to untick
        // it. With a margin of 10, an unticked term costing 20 is closed while a ticked one stays
        // open. Vassalage also needs an enemy that is not a vassal yet and whose capital the
        // player controls; conversion needs the player's right to demand it from the chosen party.
        const bool closed[3] = {
            (*flags[0] == 0 && margin < Define(DEF_PEACE_VASSAL_COST)) || enemyIsVassal || capital == nullptr ||
                capital->GetController() != &player,
            (*flags[1] == 0 && margin < Define(DEF_PEACE_RELIGION_COST)) ||
                !player.CanDemandConversion(GetEnemyParty()),
            *flags[2] == 0 && margin < Define(DEF_PEACE_ACCESS_COST),
        };
        for (std::size_t i = 0; i < boxes_.size(); ++i) {
            CKVBtn& box = *boxes_[i];
            box.state = *flags[i] != 0 ? 1 : 0;
            if (closed[i])
                box.Disable();
            else if (box.disabled != 0)
                box.Enable();
            // Written again after Disable or Enable, so the box shows the offer's flag whatever
            // those calls do to the state.
            box.state = *flags[i] != 0 ? 1 : 0;
        }
    } else {
        // In an offer the three terms cannot be ticked; cash and provinces remain.
        for (auto& box : boxes_) box->Disable();
    }
    // Sending needs the right to approach the chosen party and terms whose cost is neither 0 nor
    // above 100.
    if (!CanSend() || offer_->cost == 0 || offer_->cost > 100)
        send_->Disable();
    else if (send_->disabled != 0)
        send_->Enable();
    const std::int32_t share = PeaceTreasuryShare();
    const std::int32_t limit = GetCashLimit();
    // Plus closes when the cash has reached what the payer can give or has passed kMaxCashSteps
    // shares; minus closes at 0.
    if (offer_->cash >= static_cast<float>(limit) || offer_->cash > static_cast<float>(kMaxCashSteps * share))
        plus_->Disable();
    else if (plus_->disabled != 0)
        plus_->Enable();
    if (offer_->cash <= 0.0f)
        minus_->Disable();
    else if (minus_->disabled != 0)
        minus_->Enable();
}

// One share per press, four with shift, ten with control, and straight to the limit with both. The
// sum is cut to the limit: with a share of 25, a limit of 90 and 50 on the table, shift gives 150
// and so 90.
void CPeaceOfferWindow::PressPlus(bool shift, bool ctrl) {
    const std::int32_t share = PeaceTreasuryShare();
    const std::int32_t limit = GetCashLimit();
    std::int32_t cash = static_cast<std::int32_t>(offer_->cash);
    if (ctrl && shift)
        cash = limit;
    else
        cash += ctrl ? 10 * share : shift ? 4 * share : share;
    // The outer bound of 0 also covers a limit below zero.
    offer_->cash = static_cast<float>(std::max(0, std::min(cash, limit)));
}

void CPeaceOfferWindow::PressMinus(bool shift, bool ctrl) {
    const std::int32_t share = PeaceTreasuryShare();
    std::int32_t cash = static_cast<std::int32_t>(offer_->cash);
    if (ctrl && shift) {
        cash = 0;
    } else {
        // A sum cut to the limit need not be a multiple of the share, so the first step goes down
        // to the next multiple. With a share of 25, 290 becomes 275 and then 250. Shift takes
        // three further shares (290 to 200) and control nine (290 to 50), which makes four and ten
        // from an exact multiple. The share is a divisor here and must not be 0.
        const std::int32_t rest = cash % share;
        cash -= rest != 0 ? rest : share;
        if (shift) cash -= 3 * share;
        if (ctrl) cash -= 9 * share;
    }
    offer_->cash = static_cast<float>(std::max(cash, 0));
}

bool CPeaceOfferWindow::PressSend() {
    // The limit is asked for again, because the payer's means may have shrunk since the cash was
    // set. In that case the cash is lowered and nothing is sent, so the player sees the new sum
    // and has to press send again.
    const std::int32_t limit = GetCashLimit();
    if (offer_->cash > static_cast<float>(limit)) {
        offer_->cash = static_cast<float>(limit);
        return false;
    }
    SendOffer();
    return true;
}

void CPeaceOfferWindow::PickProvince(std::int32_t index) {
    // Takes a position in spoils_, not a province id. A position out of range, a province already
    // named and a full offer are ignored.
    if (index < 0 || index >= static_cast<std::int32_t>(spoils_.size())) return;
    const CKVSpoil& spoil = spoils_[static_cast<std::size_t>(index)];
    if (offer_->NamesProvince(spoil.province) || offer_->provincecount >= kMaxPeaceProvinces) return;
    const auto n = static_cast<std::size_t>(std::max(offer_->provincecount, 0));
    offer_->provinces[n] = spoil.province;
    // May store 0 when no receiver is settled; SendOffer fills it in.
    offer_->newowners[n] = GetReceiver(spoil.province);
    offer_->provincecount = static_cast<std::int32_t>(n + 1);
    // The rebuild clears spoils_, to which spoil refers, so spoil must not be used after this
    // call.
    BuildProvinceLists();
}

void CPeaceOfferWindow::RemoveChosen(std::int32_t index) {
    const std::int32_t count = std::clamp(offer_->provincecount, 0, kMaxPeaceProvinces);
    if (index < 0 || index >= count) return;
    // Both arrays move down together, so each province keeps its new owner. Removing position 1 of
    // 4 copies 2 to 1 and 3 to 2; the last slot keeps its old content but lies beyond the new
    // count.
    for (std::int32_t i = index; i + 1 < count; ++i) {
        offer_->provinces[static_cast<std::size_t>(i)] = offer_->provinces[static_cast<std::size_t>(i + 1)];
        offer_->newowners[static_cast<std::size_t>(i)] = offer_->newowners[static_cast<std::size_t>(i + 1)];
    }
    offer_->provincecount = count - 1;
    BuildProvinceLists();
}

// ---- Sending -------------------------------------------------------------------------------

void CPeaceOfferWindow::SendOffer() {
    // Completes the offer with the parties, the direction and the score, then hands it to the
    // player. The recipient has to be settled before the new owners, since an offered province
    // without a receiver goes to it.
    CKVPlayer& player = *GetOwner();
    const CKVAlliance* enemySide = EnemySide();
    const CKVAlliance* playerSide = PlayerSide();
    const std::int32_t enemyParty = GetEnemyParty();
    const std::int32_t playerParty = GetPlayerParty();
    // A whole side, or a side of one, goes as its leader for the side.
    if (enemyParty == 0 || (enemySide != nullptr && enemySide->members.GetCount() == 1)) {
        offer_->to = enemySide != nullptr ? enemySide->GetLeader() : enemy_;
        offer_->seperateto = 0;
    } else {
        offer_->to = enemy_;
        offer_->seperateto = 1;
    }
    if (playerParty == 0 || (playerSide != nullptr && playerSide->members.GetCount() == 1)) {
        offer_->from = playerSide != nullptr ? playerSide->GetLeader() : player.GetIndex();
        offer_->seperatefrom = 0;
    } else {
        offer_->from = player.GetIndex();
        offer_->seperatefrom = 1;
    }
    offer_->demanding = demand_;
    offer_->value = warScore_;
    // Provinces whose new owner is still 0 get one here: the player in a demand, the recipient in
    // an offer.
    const std::int32_t count = std::clamp(offer_->provincecount, 0, kMaxPeaceProvinces);
    for (std::int32_t i = 0; i < count; ++i)
        if (offer_->newowners[static_cast<std::size_t>(i)] == 0)
            offer_->newowners[static_cast<std::size_t>(i)] = demand_ != 0 ? player.GetIndex() : offer_->to;
    offer_->war = war_;
    // Sent before Leave, because hiding the window replaces offer_ in OnHide.
    player.SendReqCreatePeaceOffer(*offer_);
    Leave();
}

// ---- Events --------------------------------------------------------------------------------

bool CPeaceOfferWindow::CheckWar() {
    if (PeaceOfferCountry(enemy_) == nullptr) {
        ShowPlayerPanel(GetOwner(), kPanelNone);
        return false;
    }
    const CKVAlliance* mine = PlayerSide();
    const CKVAlliance* theirs = EnemySide();
    if (War() == nullptr || mine == nullptr || theirs == nullptr || mine->members.IsEmpty() ||
        theirs->members.IsEmpty()) {
        ShowPlayerPanel(GetOwner(), kPanelDiplomacy);
        return false;
    }
    return true;
}

// The page's own controls get the event first, then cancel, the shields and the base window. After
// each one a click ends the handling, and so does a nonzero result without a click, so one event
// never drives two controls.
int CPeaceOfferWindow::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    if (!CheckWar()) return kEventNotTaken;
    PlaceWidgets();
    int taken = 0;
    switch (page_) {
    case kChoicePage:
        if (Clicked(*choices_[0], event, taken)) {
            ChooseDemand();
            return kEventTaken;
        }
        if (taken != 0) return taken;
        if (Clicked(*choices_[1], event, taken)) {
            ChooseNoTribute();
            return kEventTaken;
        }
        if (taken != 0) return taken;
        if (Clicked(*choices_[2], event, taken)) {
            ChooseOffer();
            return kEventTaken;
        }
        if (taken != 0) return taken;
        break;
    case kTermsPage: {
        // Brings the enabled states in line with the current offer before the controls are tried,
        // so a change made by one event takes effect on the buttons at the next.
        UpdateTerms();
        std::uint8_t* flags[3] = {&offer_->vassal, &offer_->religion, &offer_->access};
        for (std::size_t i = 0; i < boxes_.size(); ++i) {
            if (Clicked(*boxes_[i], event, taken)) {
                *flags[i] = *flags[i] != 0 ? 0 : 1;
                return kEventTaken;
            }
            if (taken != 0) return taken;
        }
        // A picked line adds its province; a chosen line removes its own.
        // The chosen list's scroll bar rises beside the province list's
        // last line and is drawn over it: it takes the event first.
        for (CNewListBox* box : {chosenBox_.get(), provinceBox_.get()}) {
            // Cleared first, so a click left from an earlier event is not taken for a new one.
            box->clicked = nullptr;
            taken = box->HandleEvent(event);
            if (auto* line = dynamic_cast<CSelectableListBoxString*>(box->clicked)) {
                // Cleared again before the pick or removal, because both refill the boxes and
                // replace the line this pointer refers to.
                box->clicked = nullptr;
                if (box == provinceBox_.get())
                    PickProvince(line->value);
                else
                    RemoveChosen(line->value);
                return kEventTaken;
            }
            if (taken != 0) return taken;
        }
        if (Clicked(*send_, event, taken)) {
            PressSend();
            return kEventTaken;
        }
        if (taken != 0) return taken;
        if (Clicked(*plus_, event, taken)) {
            PressPlus(IsShiftHeld(), IsCtrlHeld());
            return kEventTaken;
        }
        if (taken != 0) return taken;
        if (Clicked(*minus_, event, taken)) {
            PressMinus(IsShiftHeld(), IsCtrlHeld());
            return kEventTaken;
        }
        if (taken != 0) return taken;
        break;
    }
    case kAnnexationPage:
    default:
        // Checked anew on each event, since the right to annex can be lost while the page is open.
        if (CanSend() && GetOwner()->CanDemandAnnexation(enemy_)) {
            if (annex_->disabled != 0) annex_->Enable();
        } else {
            annex_->Disable();
        }
        if (Clicked(*annex_, event, taken)) {
            // Annexation goes out as a demand at once, without passing through the terms page.
            demand_ = 1;
            offer_->annexation = 1;
            SendOffer();
            return kEventTaken;
        }
        if (taken != 0) return taken;
        break;
    }
    if (Clicked(*cancel_, event, taken)) {
        PressCancel();
        return kEventTaken;
    }
    if (taken != 0) return taken;
    // The shield toggles, under the page's own controls.
    UpdateShieldToggles();
    for (CKVBtn* toggle : {playerShield_.get(), enemyShield_.get()}) {
        // The shields hold their state, so a change of state, not a click, is the sign of a new
        // party. The score then changes, and on the terms page the provinces and their receivers
        // do too.
        const std::int32_t before = toggle->state;
        taken = toggle->HandleEvent(event);
        if (toggle->state != before) {
            RecomputeWarScore();
            if (page_ == kTermsPage) BuildProvinceLists();
            return kEventTaken;
        }
        if (taken != 0) return taken;
    }
    return CInformationWindow::HandleEvent(event);
}

// ---- Drawing -------------------------------------------------------------------------------

std::int32_t CPeaceOfferWindow::NeedleX(std::int32_t warScore) const {
    // Maps -100 to 100 onto the 182 pixels of the meter: -100 lies at 20, 0 at 111 and 50 at 156
    // (150 * 182 / 200 = 136). Multiplying before dividing keeps the precision, and scores beyond
    // the range stop at the ends.
    const std::int32_t score = std::clamp(warScore, -100, 100);
    return GetPosition().x + kMeterLeft + (score + 100) * kMeterWidth / 200;
}

void CPeaceOfferWindow::DrawText(const char* font, const std::string& text, std::int32_t x, std::int32_t y,
                                 const char* colour, bool centred) const {
    CFont* face = GetFont(font);
    CImage* back = CVideo::GetBackBuffer();
    // Without the font or a back buffer the text is left out.
    if (face == nullptr || back == nullptr) return;
    if (centred)
        face->DrawCentredShadowed(text.c_str(), x, y, *back, PeaceOfferWindowColour(colour));
    else
        face->DrawLeftShadowed(text.c_str(), x, y, *back, PeaceOfferWindowColour(colour));
}

int CPeaceOfferWindow::Draw(std::int32_t pass) {
    CInformationWindow::Draw(pass);
    PlaceWidgets();
    const Point at = GetPosition();
    // The meter's top is 14 on the terms page and 117 on the others; RollOverText uses the same
    // two values, and they have to stay equal.
    const std::int32_t h = page_ == kTermsPage ? 14 : 117;
    heavens_->SetPosition(at.x + kMeterLeft, at.y + h);
    heavens_->Draw(pass);
    const std::int32_t m = NeedleX(warScore_);
    needle_->SetPosition(m, at.y + h);
    needle_->Draw(pass);
    char score[kTinyStringSize];
    FormatTinyString(score, "%s%d\\%%", warScore_ > 0 ? "+" : "", static_cast<int>(warScore_));
    CFont* bold = GetFont("14bold.bmp");
    const std::int32_t w = bold != nullptr ? bold->MeasureText(score) : 0;
    const std::int32_t left = at.x + kMeterLeft + w / 2;
    const std::int32_t right = at.x + kMeterLeft + kMeterWidth - w / 2;
    // The number follows the needle, but its centre stays half the measured width inside the ends
    // of the meter: for a width of 40 a score of 100 is centred at 182, not 202. The test of left
    // against right is needed because std::clamp requires ordered bounds, which a text wider than
    // the meter would break.
    DrawText("24bold.bmp", score, left <= right ? std::clamp(m, left, right) : m, at.y + h + 10, "iw_warscore", true);
    cancel_->Draw(pass);

    if (page_ == kChoicePage) {
        static constexpr const char* kKeys[3] = {"PODEMAND", "PONO", "POOFFER"};
        for (std::size_t i = 0; i < choices_.size(); ++i) {
            choices_[i]->Draw(pass);
            const Point b = choices_[i]->GetPosition();
            // Centres the label on its button: for a button 36 high and a line of 14 the text
            // starts 11 below the top.
            DrawText("14.bmp", GetText(kKeys[i]), at.x + 80, b.y + choices_[i]->GetHeight() / 2 - LineHeight() / 2,
                     "info", false);
        }
    }
    if (page_ == kTermsPage) {
        send_->Draw(pass);
        plus_->Draw(pass);
        minus_->Draw(pass);
        static constexpr const char* kBoxKeys[3] = {"PO_VASSAL", "PO_RELIGION", "PO_ACCESS"};
        static constexpr std::int32_t kBoxTextY[3] = {66, 88, 111};
        for (std::size_t i = 0; i < boxes_.size(); ++i) {
            boxes_[i]->Draw(pass);
            DrawText("14bold.bmp", GetText(kBoxKeys[i]), at.x + 41, at.y + kBoxTextY[i], "standard", false);
        }
        DrawText("14.bmp", GetText("POPROVINCE"), at.x + 20, at.y + 128, "info", false);
        DrawText("14.bmp", GetText("POSCORE"), at.x + 88, at.y + 128, "info", false);
        DrawText("14.bmp", GetText("PORECIVER"), at.x + 118, at.y + 128, "info", false);
        CImage* back = CVideo::GetBackBuffer();
        for (CNewListBox* box : {provinceBox_.get(), chosenBox_.get()}) {
            // The lists keep the target they were filled with, so it is renewed if the back buffer
            // has become another image since.
            if (box->target != back) box->SetTarget(back);
            box->Draw(pass);
        }
        char cash[kTinyStringSize];
        FormatTinyString(cash, "%d", static_cast<int>(offer_->cash));
        DrawText("14bold.bmp", cash, at.x + 174, at.y + 276, "standard", true);
        char cost[kTinyStringSize];
        FormatTinyString(cost, "%d\\%%", static_cast<int>(offer_->cost));
        DrawText("14bold.bmp", cost, at.x + 174, at.y + 240, "info", true);
    }
    if (page_ == kAnnexationPage) {
        annex_->Draw(pass);
        DrawText("14.bmp", message_, at.x + 20, at.y + 191, "info", false);
    }
    if (page_ != kTermsPage) {
        playerShield_->Draw(pass);
        enemyShield_->Draw(pass);
        // For a player of index 0 the party is 0 in both shield states, so the whole-side text is
        // shown.
        const bool playerWhole = playerShield_->state != 0 || GetOwner()->GetIndex() == 0;
        DrawText("14bold.bmp", Formatted(playerWhole ? "POLEADER" : "PONATION", {PeaceOfferNameOf(GetOwner()->GetIndex())}),
                 at.x + 112, at.y + 24, "standard", true);
        DrawText("14.bmp", GetText("PONEGBLABLA"), at.x + 112, at.y + 41, "standard", true);
        DrawText("14bold.bmp", Formatted(enemyShield_->state != 0 ? "POLEADER" : "PONATION", {PeaceOfferNameOf(enemy_)}),
                 at.x + 112, at.y + 58, "standard", true);
    }
    return 0;
}

// ---- Roll-overs ----------------------------------------------------------------------------

const char* CPeaceOfferWindow::RollOverText(std::int32_t x, std::int32_t y) {
    const Point at = GetPosition();
    const std::int32_t h = page_ == kTermsPage ? 14 : 117;
    // The meter answers on each page, so it is tested before the terms page is asked for.
    if (x >= at.x + kMeterLeft && x < at.x + kMeterLeft + heavens_->GetWidth() && y >= at.y + h &&
        y < at.y + h + heavens_->GetHeight()) {
        if (CKVWar* war = War()) {
            // The text is kept in rollOver_ so the returned pointer outlives this call; the next
            // roll-over text overwrites it.
            rollOver_ = war->BuildDescription(GetOwner()->GetIndex(), GetPlayerParty(), GetEnemyParty());
            return rollOver_.c_str();
        }
    }
    if (page_ != kTermsPage) return nullptr;
    const std::int32_t share = PeaceTreasuryShare();
    const char* side = GetText(demand_ != 0 ? "POROLLDEMAND" : "POROLLOFFER");
    if (plus_->HitTest(x, y)) return (rollOver_ = Formatted("POROLLPLUS", {share, side})).c_str();
    if (minus_->HitTest(x, y)) return (rollOver_ = Formatted("POROLLMINUS", {share, side})).c_str();
    // The religion box says why no conversion may be demanded.
    if (GetReligionBox().HitTest(x, y)) {
        CKVCountry* enemy = PeaceOfferCountry(enemy_);
        // The first text is for an enemy that could be asked to convert on its own while the whole
        // side is being addressed, the second for an enemy that is a religious leader. In other
        // cases the search goes on below.
        if (enemy != nullptr && enemyShield_->state != 0 && GetOwner()->CanDemandConversion(enemy_))
            return (rollOver_ = Formatted("POROLLCANTCONVERT", {PeaceOfferNameOf(enemy_)})).c_str();
        if (enemy != nullptr && enemy->IsReligiousLeader())
            return (rollOver_ = Formatted("POROLLCANTCONVERTRLEADER", {PeaceOfferNameOf(enemy_)})).c_str();
    }
    if (const CSelectableListBoxString* line = LineAt(*provinceBox_, x, y)) {
        // A negative value becomes a huge unsigned one and fails the size test like any other
        // position out of range.
        const auto i = static_cast<std::size_t>(line->value);
        if (i < spoils_.size())
            return (rollOver_ = Formatted(demand_ != 0 ? "POROLLDEMPROV" : "POROLLOFFPROV", {spoils_[i].name.c_str()}))
                .c_str();
    }
    // The chosen line under the point names its province.
    if (x >= at.x + 25 && x <= at.x + 143 && y >= at.y + 262 && y <= at.y + 311)
        if (const CSelectableListBoxString* line = LineAt(*chosenBox_, x, y))
            if (line->value >= 0 && line->value < std::clamp(offer_->provincecount, 0, kMaxPeaceProvinces))
                if (const CProvince* p = GetProvince(offer_->provinces[static_cast<std::size_t>(line->value)]))
                    return (rollOver_ = Formatted("POROLLPROV", {p->GetName(), side})).c_str();
    return nullptr;
}

const char* CPeaceOfferWindow::RollOverDescription(std::int32_t x, std::int32_t y) {
    if (page_ != kTermsPage || !(plus_->HitTest(x, y) || minus_->HitTest(x, y))) return nullptr;
    const std::int32_t share = PeaceTreasuryShare();
    // The multiples 4 and 10 repeat those in PressPlus and have to change with them: a share of 25
    // shows 100 and 250. The separate string leaves the text returned by RollOverText intact.
    rollOverDescription_ = Formatted("POROLLSHIFTCTRL", {4 * share, 10 * share});
    return rollOverDescription_.c_str();
}
