/*
 * Runs a pop-up list of actions in its own framed window, passing a click on an enabled action to
 * the handler of a main-interface button. List and window point at each other, and whichever is
 * deleted first clears the other's pointer. The window draws the list in background coordinates,
 * but hit tests need screen coordinates, so Draw switches the list's position and restores it.
 * Show must come before any event, as a menu without a window answers kEventRemoveAndDelete.
 */
#include "ui/widgets/right_click_menu.h"

#include <algorithm>

#include "core/event.h"
#include "core/event_ids.h"
#include "shell/font.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/widgets/interface_buttons.h"
#include "ui/widgets/widget_support.h"

namespace {

constexpr const char* kMenuFont = "14.bmp";
constexpr std::int32_t kActionWidth = 200;
constexpr std::int32_t kListLeft = 10;
constexpr std::int32_t kListTop = 12;
constexpr std::int32_t kRightClickMenuOffScreen = -10000;

}  // namespace

CRightClickAction::CRightClickAction(const char* text, std::int32_t buttonId, bool enabled, std::int32_t arg)
    : CSelectableListBoxString(GetFont(kMenuFont), text, kActionWidth, GetInterfaceColour(kColourStandard), buttonId,
                               kNullID, enabled),
      argument(arg) {
    const CFont* menuFont = GetFont(kMenuFont);
    // GetWidth answers this width, not the 200 given to the base, and Show sizes the window by it.
    textWidth = menuFont != nullptr ? menuFont->MeasureText(text != nullptr ? text : "") : 0;
}

CRightClickWindow::~CRightClickWindow() {
    if (menu_ != nullptr) menu_->ForgetWindow();
}

int CRightClickWindow::HandleEvent(CKVEvent* event) {
    if (event != nullptr && event->GetType() == _CKVEVT_MOUSELBUP_) return kEventNotTaken;
    return CWindow::HandleEvent(event);
}

int CRightClickWindow::Draw(std::int32_t pass) {
    if (menu_ != nullptr) menu_->Draw(pass);
    return CWindow::Draw(pass);
}

CRightClickMenu::CRightClickMenu() : CNewListBox(200, 200, 0) {}

CRightClickMenu::~CRightClickMenu() {
    if (window_ != nullptr) {
        // Without this the window's destructor would call back into the list being destroyed.
        window_->ForgetMenu();
        if (CInterface* root = GetInterface()) root->RemoveWindow(window_);
        delete window_;
        window_ = nullptr;
    }
}

void CRightClickMenu::Show() {
    std::int32_t h = 0;
    std::int32_t w = 0;
    for (Node* node = GetHead(); node != nullptr; node = node->next) {
        h += node->item->GetHeight();
        w = std::max(w, node->item->GetWidth());
    }
    h = std::min(h, kMaxHeight);
    height = h;
    width = w;
    if (window_ != nullptr) {
        window_->ForgetMenu();
        if (CInterface* root = GetInterface()) root->RemoveWindow(window_);
        delete window_;
    }
    window_ = new CRightClickWindow(this);
    // The margins are 10 pixels at each side and 12 above and below: five actions make a list 60
    // high in a window 84 high.
    window_->Create(false, nullptr, w + 20, h + 24, 8);
    const Point cursor = WidgetCursor();
    // The cursor must start inside the window, or the first event would close the menu.
    window_->SetPosition(cursor.x - 14, cursor.y - 16);
    if (CInterface* root = GetInterface()) root->AddWindow(window_);
    SetTarget(window_->GetBackground());
    window_->ClampToScreen();
    // Read after clamping, so that the hit area follows a window that was moved back onto the
    // screen.
    SetPosition(window_->GetX() + kListLeft, window_->GetY() + kListTop);
}

int CRightClickMenu::HandleEvent(CKVEvent* event) {
    const Point cursor = WidgetCursor();
    if (window_ == nullptr || !window_->ContainsPoint(cursor.x, cursor.y)) return kEventRemoveAndDelete;
    if (const int answer = CNewListBox::HandleEvent(event); answer != 0) return answer;
    if (event != nullptr && event->GetType() == _CKVEVT_MOUSELBUP_) return kEventTaken;
    return kEventNotTaken;
}

int CRightClickMenu::Draw(std::int32_t pass) {
    if (window_ == nullptr) return 0;
    SetPosition(kListLeft, kListTop);
    CNewListBox::Draw(pass);
    SetPosition(window_->GetX() + kListLeft, window_->GetY() + kListTop);
    return 0;
}

void CRightClickMenu::OnEntryClicked(CNewListBoxEntry* entry) {
    CNewListBox::OnEntryClicked(entry);
    auto* action = dynamic_cast<CRightClickAction*>(entry);
    if (action == nullptr || !action->enabled) return;
    const CInterface* root = GetInterface();
    CInterfaceButtonSet* set = root != nullptr ? root->GetPlayerButtons() : nullptr;
    if (CKVInterfaceBaseBtn* button = set != nullptr ? set->Get(action->value) : nullptr) {
        button->value = action->argument;
        if (button->handler != nullptr) button->handler->OnButton(button->id);
    }
    // The next event finds the cursor outside and HandleEvent asks for deletion, so the menu is
    // not deleted in the middle of its own click.
    if (window_ != nullptr) window_->SetPosition(kRightClickMenuOffScreen, kRightClickMenuOffScreen);
}
