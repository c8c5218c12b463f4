/*
 * Gives the game's message boxes their buttons and their answers to input. BuildBox builds the
 * window first and then calls MakeButtons, which needs the finished size. The first button closes
 * the box; the second runs OnSecondButton, which moves the map or opens a sidebar panel, and
 * leaves the box open. Events the buttons leave go to the right-click check and then to CWindow.
 * Button offsets switch between picture coordinates for drawing and screen coordinates for input.
 */
#include "ui/message_boxes.h"

#include "core/event.h"
#include "core/event_ids.h"
#include "game/game.h"
#include "shell/font.h"
#include "ui/interface.h"
#include "ui/message_settings.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "ui/widgets/widget_support.h"
#include "world/GameMapBase.h"

namespace {
constexpr std::int32_t kEnter = 13;
constexpr std::int32_t kSpace = 32;
constexpr std::int32_t kButtonGap = 16;
}  // namespace

void CentreMapOnProvince(std::int32_t province) {
    const Point centre = CGameMapBase::GetProvinceCentre(province);
    // The centre is set before the full redraw is asked for, so the map is repainted at its new
    // place.
    CGameMapBase::SetMapViewCentre(centre.x, centre.y);
    CGameMapBase::SetFullRedraw(true);
}

// While the chat box is open in a multiplayer game this gives -1 in place of the key, so Enter or
// Space typed into a chat line does not press a button. In single player the code comes back
// unchanged.
std::int32_t MessageBoxHotkey(std::int32_t code) {
    CInterface* root = GetInterface();
    const bool typing = root != nullptr && root->GetSlot(InterfaceSlot::kChatBox) != nullptr;
    return typing && IsMultiplayerGame() ? -1 : code;
}

// ------------------------------------------------------------------ shared

CMessageBoxBase::~CMessageBoxBase() = default;

// A null second caption makes a box with one button. Only Enter is set here; the two-button
// HandleEvent gives the second button its key.
void CMessageBoxBase::MakeButtons(const char* first, const char* second) {
    CFont* font = GetFont("14bold.bmp");
    first_ = std::make_unique<CKVGenericButton>(first, font, 0);
    first_->hotkey = kEnter;
    if (second != nullptr) second_ = std::make_unique<CKVGenericButton>(second, font, 0);
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    if (second_ == nullptr) {
        // In a box 320 wide, a button 100 wide starts at 160 - 50 = 110.
        first_->SetPosition(w / 2 - first_->GetFrameWidth() / 2, h - first_->GetHeight() - kButtonGap);
    } else {
        // Each button is centred in its half: with width 320 and buttons 100 wide they start at 80
        // - 50 = 30 and 240 - 50 = 190.
        first_->SetPosition(w / 4 - first_->GetFrameWidth() / 2, h - first_->GetHeight() - kButtonGap);
        second_->SetPosition(3 * w / 4 - second_->GetFrameWidth() / 2, h - second_->GetHeight() - kButtonGap);
    }
    PlaceForInput();
}

// Positions are relative to the window, so its screen corner is added as an offset. The event
// handlers repeat this first, which keeps the hit test right after the window has moved.
void CMessageBoxBase::PlaceForInput() {
    for (CKVGenericButton* button : {first_.get(), second_.get()})
        if (button != nullptr) button->SetOffset(GetX(), GetY());
}

int CMessageBoxBase::Draw(std::int32_t pass) {
    // The buttons go into the window's picture, then back on the screen
    // for their hit test.
    for (CKVGenericButton* button : {first_.get(), second_.get()}) {
        if (button == nullptr) continue;
        button->SetOffset(0, 0);
        button->SetTargetImage(GetBackground());
        button->Draw(pass);
    }
    // Comes after the buttons, so the window's picture already holds them when the base class
    // draws.
    const int answer = CNiceMsgBoxBasePause::Draw(pass);
    PlaceForInput();
    return answer;
}

bool CMessageBoxBase::OpenPropertiesOnRightClick(CKVEvent* event) {
    if (event == nullptr || event->GetType() != _CKVEVT_MOUSERBUP_) return false;
    const WidgetInput input = ReadWidgetInput(event);
    if (!input.input) return false;
    // Both edges count as inside: a window at x 100 and 300 wide takes 100 through 400.
    if (input.x < GetX() || input.x > GetX() + GetWidth() || input.y < GetY() || input.y > GetY() + GetHeight())
        return false;
    OpenMessageProperties(GetMessageType(), Point{input.x, input.y});
    return true;
}

// ------------------------------------------------------------------ normal

void CMessageBoxNormal::BuildBox(const char* caption) {
    Build();
    MakeButtons(caption, nullptr);
}

int CMessageBoxNormal::HandleEvent(CKVEvent* event) {
    if (first_ != nullptr) {
        PlaceForInput();
        // Set again for each event, because the chat box may open or close while this box is up.
        first_->hotkey = MessageBoxHotkey(kEnter);
        const int answer = first_->HandleEvent(event);
        // Checked before the answer, because a finished click must close the box whatever the
        // button returned.
        if (first_->clicked) return kEventRemoveAndDelete;
        if (answer != kEventNotTaken) return answer;
    }
    if (OpenPropertiesOnRightClick(event)) return kEventTaken;
    return CWindow::HandleEvent(event);
}

// ------------------------------------------------------------- two buttons

int CMessageBoxTwoButtons::HandleEvent(CKVEvent* event) {
    if (first_ != nullptr && second_ != nullptr) {
        PlaceForInput();
        first_->hotkey = MessageBoxHotkey(kEnter);
        second_->hotkey = MessageBoxHotkey(kSpace);
        // The first button is asked first; the second sees the event only if the first did not
        // take it.
        int answer = first_->HandleEvent(event);
        if (first_->clicked) return kEventRemoveAndDelete;
        if (answer != kEventNotTaken) return answer;
        answer = second_->HandleEvent(event);
        if (second_->clicked) {
            OnSecondButton();
            // Taken, not removed: the box stays open after the map or panel has been shown.
            return kEventTaken;
        }
        if (answer != kEventNotTaken) return answer;
    }
    if (OpenPropertiesOnRightClick(event)) return kEventTaken;
    return CWindow::HandleEvent(event);
}

void CMessageBoxGoto::BuildBox(const char* first, const char* second, std::int32_t province) {
    province_ = province;
    Build();
    MakeButtons(first, second);
}

void CMessageBoxGoto::OnSecondButton() {
    // A province of -1 means there is nowhere to go, and the click then does nothing.
    if (province_ != -1) CentreMapOnProvince(province_);
}

void CMessageBoxDetail::BuildBox(const char* first, const char* second, std::int32_t panel) {
    panel_ = panel;
    Build();
    MakeButtons(first, second);
}

void CMessageBoxDetail::OnSecondButton() {
    // Without a local player no panel opens, though the click still counts as taken.
    if (CKVPlayer* player = GetLocalPlayer()) player->ShowSidebarPanel(panel_);
}
