/*
 * Routes input events through the parts of the interface in a fixed order, and draws the sidebar,
 * the interface buttons and the windows. Parts sit in slots, windows and buttons in their own
 * lists, and other receivers in a third; an event moves down the chain until something answers it
 * with a value other than 0, and the game map comes last. Whether a front end page or the
 * end-of-year report is shown, and whether a game runs, decides which links take part. Handlers
 * may change the lists while these are walked, so the walks use copies or skip marked nodes. The
 * functions at the end turn the current style into picture paths and keep chosen pictures loaded.
 */
#include "ui/interface.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>
#include <vector>

#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/input.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "frontend/config_record.h"
#include "frontend/new_front_end.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/sprite.h"
#include "windows/end_of_year_report.h"
#include "ui/chat.h"
#include "ui/goto_box.h"
#include "ui/interface_resources.h"
#include "ui/message_history_list.h"
#include "ui/message_log.h"
#include "ui/opt_main.h"
#include "ui/player.h"
#include "ui/widgets/interface_buttons.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/right_click_menu.h"
#include "ui/widgets/window.h"
#include "world/GameMapBase.h"
#include "world/minimap.h"

namespace {

// Empty until SetInterfaceStyle gives it a name; the path functions then answer with fixed
// fallback files.
std::string g_style;
// Counts additions to and removals from every root's button list: a walk
// of the buttons notices a handler that changed the list.
std::uint32_t g_buttonChanges = 0;

constexpr std::int32_t kKeyPlus = 43;
constexpr std::int32_t kKeyPlusPad = 187;
constexpr std::int32_t kKeyMinus = 45;
constexpr std::int32_t kKeyMinusPad = 189;
constexpr std::int32_t kFastestSpeed = 7;

// The default parts of the slots: thin adaptors over the current objects.
struct OptionsMenuPart final : CInputable {
    int HandleInput(CKVEvent* event) override { return OfferToOptionsMenu(event); }
};
struct MiniMapPart final : CInputable {
    int HandleInput(CKVEvent* event) override {
        CMiniMap* minimap = GetMiniMap();
        return minimap != nullptr ? minimap->HandleEvent(event) : 0;
    }
};
struct GameMapPart final : CInputable {
    int HandleInput(CKVEvent* event) override {
        CGameMap* map = GetGameMap();
        // The map accepts only input events; an event of another class counts as not taken.
        auto* input = dynamic_cast<CKVInputEvent*>(event);
        return map != nullptr && input != nullptr ? map->HandleInput(input) : 0;
    }
};
struct FrontEndPart final : CInputable {
    int HandleInput(CKVEvent* event) override {
        CNewFrontEnd* frontEnd = GetFrontEnd();
        return frontEnd != nullptr ? frontEnd->HandleEvent(event) : 0;
    }
};
// These hold no state and look up the current object on each call, so GetSlot can hand out their
// addresses while the objects behind them come and go.
OptionsMenuPart g_optionsMenuPart;
MiniMapPart g_miniMapPart;
GameMapPart g_gameMapPart;
FrontEndPart g_frontEndPart;

bool FrontEndShown() { return GetGameServices().frontEndPageActive(); }

bool ReportShown() { return IsEndOfYearReportShown(); }

// An empty slot answers 0 like a part that declined, which lets the routing chain go on without a
// null check at each link.
int Offer(CInputable* part, CKVEvent* event) { return part != nullptr ? part->HandleInput(event) : 0; }

// The events an open modal window keeps from everything below it. Other types, such as a mouse
// move, still pass.
bool IsWindowInput(std::uint16_t type) {
    return type == _CKVEVT_MOUSELBUP_ || type == _CKVEVT_MOUSELBDOWN_ || type == _CKVEVT_MOUSELBDOUBLECLICK_ ||
           type == _CKVEVT_KEYUP_;
}

}  // namespace

// Enters the same object in the display list three times; the pass number handed to Draw tells
// which layer is wanted.
CInterface::CInterface() {
    LoadSidebar();
    AddToDisplayList(this, kSidebarDrawOrder, kSidebarPass);
    AddToDisplayList(this, kInterfaceButtonDrawOrder, kInterfaceButtonPass);
    AddToDisplayList(this, kWindowListDrawOrder, kWindowListPass);
    ResetWindowRowSpans();
    LoadCursors();
}

// Leaves the display list before its pictures and windows go, so it cannot be drawn half
// destroyed. The windows are closed here in the body, while windows_ still exists, because their
// destructors may call RemoveWindow.
CInterface::~CInterface() {
    FreeCursorImages();
    RemoveFromDisplayList(this);
    sidebarHeader_.reset();
    sidebarBottom_.reset();
    dots_.reset();
    CloseAllWindows();
    // The buttons belong to the player's button set; they only leave the
    // root's list.
    for (CKVInterfaceBaseBtn* button : buttons_) button->DetachFromRoot();
    buttons_.clear();
}

// Two parallel tables drive this: file i is loaded into the cursor place named by field i, so
// their entries must stay in step. The old images are freed first, which makes a second call a
// reload.
void CInterface::LoadCursors() {
    FreeCursorImages();
    for (std::int32_t i = 0; i < kMapCursorCount; ++i) {
        const std::string path =
            GetInterfaceImagePath((std::string("cursors\\") + kMapCursorFiles[i] + ".bmp").c_str());
        cursors_[static_cast<std::size_t>(kMapCursorFields[i])] = LoadCursorImage(path.c_str());
    }
}

void CInterface::LoadSidebar() {
    // One small dimension is enough: a 1024 x 600 screen also gets the small pictures.
    const bool small = GetScreenWidth() <= 800 || GetScreenHeight() <= 600;
    const std::string header = GetInterfaceImagePath(small ? "sidebar_header.bmp" : "sidebar_header_hr.bmp");
    const std::string bottom = GetInterfaceImagePath(small ? "sidebar_bottom.bmp" : "sidebar_bottom_hr.bmp");
    sidebarHeader_ = std::make_unique<CSprite>(header.c_str());
    sidebarHeader_->SetPosition(0, 0);
    sidebarBottom_ = std::make_unique<CSprite>(bottom.c_str());
    sidebarBottom_->SetPosition(0, kSidebarBottomY);
}

// ------------------------------------------------------------- windows

namespace {

// The window's node in the list, passing over nodes marked gone during a
// walk of the list; null when the window is not open.
CWindowList::Node* FindOpenWindow(CWindowList& windows, CDrawable* window) {
    // A window removed and added again during one walk has both a marked node and a live one, so
    // the search goes on behind the marked node.
    auto* node = windows.Find(window);
    while (node != nullptr && node->deleted) node = windows.FindFrom(node->next, window);
    return node;
}

}  // namespace

// Ignores null and a window already open, so no window has two live nodes. The tail is the top of
// the stack.
void CInterface::AddWindow(CDrawable* window) {
    if (window != nullptr && FindOpenWindow(windows_, window) == nullptr) windows_.AddTail(window);
}

// Only takes the window off the list and does not delete it; false when it was not open.
bool CInterface::RemoveWindow(CDrawable* window) {
    return window != nullptr && windows_.RemoveNode(FindOpenWindow(windows_, window));
}

void CInterface::CloseAllWindows() {
    // One at a time from the top: a message window leaves the list in its
    // destructor, and may close others there. During a walk of the list the
    // nodes are only marked, so the walk looks past marked ones.
    for (;;) {
        auto* node = windows_.GetTail();
        while (node != nullptr && node->deleted) node = node->prev;
        if (node == nullptr) break;
        CDrawable* window = node->item;
        // Off the list before it is deleted, so a RemoveWindow call from the window's own
        // destructor finds no live node. The loop then starts from the tail again, since that
        // destructor may have closed other windows too.
        windows_.RemoveNode(node);
        delete window;
    }
}

// The windows get the event first; only when none of them answers does an open modal window
// swallow it, and then only if it is a click or key from IsWindowInput.
int CInterface::OfferToWindows(CKVEvent* event) {
    if (event == nullptr || windows_.IsEmpty()) return kEventNotTaken;
    const int answer = windows_.HandleEvent(event);
    if (answer != 0) return answer;
    // A modal message window takes every click and key while it is open.
    if (!IsWindowInput(event->GetType())) return kEventNotTaken;
    return HasModalWindow() ? kEventTaken : kEventNotTaken;
}

// True for a modal box anywhere in the list, even under other windows, unlike IsModalWindowAt.
bool CInterface::HasModalWindow() const {
    bool modal = false;
    windows_.ForEach([&modal](CDrawable* window) {
        if (const auto* box = dynamic_cast<const CNiceMsgBoxBase*>(window); box != nullptr && box->IsModal())
            modal = true;
    });
    return modal;
}

namespace {

// The text method is a template argument, so both roll-over queries share this walk. The topmost
// window at the point decides alone: if it has no text, the windows below it are not asked.
template <const char* (CWindow::*Text)(Point)>
const char* TopmostWindowText(CWindowList& windows, std::int32_t x, std::int32_t y) {
    for (auto* node = windows.GetTail(); node != nullptr; node = node->prev) {
        if (node->deleted) continue;
        auto* window = dynamic_cast<CWindow*>(node->item);
        if (window == nullptr || !window->ContainsPoint(x, y)) continue;
        return (window->*Text)(Point{x, y});
    }
    return nullptr;
}

}  // namespace

// Looks only at the topmost window covering the point, so a modal box hidden there by an ordinary
// window gives false.
bool CInterface::IsModalWindowAt(std::int32_t x, std::int32_t y) {
    for (auto* node = windows_.GetTail(); node != nullptr; node = node->prev) {
        if (node->deleted) continue;
        auto* window = dynamic_cast<CWindow*>(node->item);
        if (window == nullptr || !window->ContainsPoint(x, y)) continue;
        const auto* box = dynamic_cast<const CNiceMsgBoxBase*>(window);
        return box != nullptr && box->IsModal();
    }
    return false;
}

const char* CInterface::GetWindowRollOverText(std::int32_t x, std::int32_t y) {
    return TopmostWindowText<&CWindow::GetRollOverText>(windows_, x, y);
}

const char* CInterface::GetWindowRollOverDescription(std::int32_t x, std::int32_t y) {
    return TopmostWindowText<&CWindow::GetRollOverDescription>(windows_, x, y);
}

// The row's spans are the stretches left free by windows, so a point in none of them is covered.
// With a span from 0 to 200, x = 100 gives 200 and is free, while x = 101 gives 202 and needs
// another span. Without row buffers the answer is false.
bool IsPointUnderWindow(std::int32_t x, std::int32_t y) {
    if (y < 0 || y >= GetScreenHeight() || x >= GetScreenWidth()) return false;
    if (!WindowRowBuffersExist()) return false;
    const std::int32_t spans = GetWindowRowSpanCount(y);
    // Spans hold byte offsets of 16-bit pixels; both ends count as free.
    for (std::int32_t i = 0; i < spans; ++i) {
        const WindowRowSpan span = GetWindowRowSpan(y, i);
        if (2 * x >= span.start && 2 * x <= span.end) return false;
    }
    return true;
}

// ------------------------------------------------------- interface buttons

void CInterface::AddInterfaceButton(CKVInterfaceBaseBtn* button) {
    if (button == nullptr) return;
    buttons_.push_back(button);
    ++g_buttonChanges;
}

// Counts as a change even if the button was not in the list; that costs a walk in progress some
// searches and nothing more.
void CInterface::RemoveInterfaceButton(CKVInterfaceBaseBtn* button) {
    buttons_.erase(std::remove(buttons_.begin(), buttons_.end(), button), buttons_.end());
    ++g_buttonChanges;
}

// Where buttons overlap, the one added first wins.
std::int32_t CInterface::GetInterfaceButtonAt(std::int32_t x, std::int32_t y) {
    for (CKVInterfaceBaseBtn* button : buttons_)
        if (button->HitTest(x, y)) return button->id;
    return -1;
}

int CInterface::OfferToButtons(CKVEvent* event) {
    // A button's handler may load or drop buttons: walk a copy and skip
    // those gone meanwhile.
    const std::vector<CKVInterfaceBaseBtn*> buttons = buttons_;
    const std::uint32_t changes = g_buttonChanges;
    int answer = 0;
    for (CKVInterfaceBaseBtn* button : buttons) {
        // The list is searched only once the counter has moved, and the pointer is compared
        // without being followed, as the button may be gone. Buttons added during the walk are not
        // in the copy and first see the next event.
        if (g_buttonChanges != changes && std::find(buttons_.begin(), buttons_.end(), button) == buttons_.end())
            continue;
        answer = button->HandleEvent(event);
        if (answer != 0) return answer;
    }
    return answer;
}

// ---------------------------------------------------------- input receivers

void CInterface::AddInputReceiver(CInputable* receiver) {
    if (receiver != nullptr) receivers_.push_back(receiver);
}

// Drops every entry of the receiver. AddInputReceiver does not check for duplicates, so one added
// twice is called twice until then.
void CInterface::RemoveInputReceiver(CInputable* receiver) {
    receivers_.erase(std::remove(receivers_.begin(), receivers_.end(), receiver), receivers_.end());
}

// Only kEventTaken ends the walk. Any other answer is overwritten by the next receiver's, so the
// last one counts: answers of 5 and then 0 give 0.
int CInterface::OfferToReceivers(CKVEvent* event, bool& stop) {
    const std::vector<CInputable*> receivers = receivers_;
    int answer = 0;
    for (CInputable* receiver : receivers) {
        answer = receiver->HandleInput(event);
        if (answer == kEventTaken) {
            stop = true;
            return kEventTaken;
        }
    }
    return answer;
}

// -------------------------------------------------------------------- slots

void CInterface::SetSlot(InterfaceSlot slot, CInputable* part) {
    // The slot holds a plain pointer and does not own the part. Null empties it, after which
    // GetSlot falls back on the default part, if there is one.
    slots_[static_cast<std::size_t>(slot)] = part;
}

// A part set by hand wins over the default. The console, the go-to box, the chat box and the
// right-click menu have no default here, so null means they are absent.
CInputable* CInterface::GetSlot(InterfaceSlot slot) {
    if (CInputable* part = slots_[static_cast<std::size_t>(slot)]) return part;
    switch (slot) {
        case InterfaceSlot::kOptionsMenu:
            return GetOptionsMenu() != nullptr ? &g_optionsMenuPart : nullptr;
        case InterfaceSlot::kMiniMap:
            return GetMiniMap() != nullptr ? &g_miniMapPart : nullptr;
        case InterfaceSlot::kGameMap:
            return GetGameMap() != nullptr ? &g_gameMapPart : nullptr;
        case InterfaceSlot::kFrontEnd:
            return GetFrontEnd() != nullptr ? &g_frontEndPart : nullptr;
        case InterfaceSlot::kMessageLog:
            return GetMessageHistoryList();
        case InterfaceSlot::kPauseButton:
            return playerButtons_ != nullptr ? playerButtons_->Get(kButtonPause) : nullptr;
        case InterfaceSlot::kPauseAlternate:
            return playerButtons_ != nullptr ? playerButtons_->Get(kButtonPauseAlternate) : nullptr;
        default:
            return nullptr;
    }
}

void CInterface::SetMapDots(std::unique_ptr<CShowDots> dots) { dots_ = std::move(dots); }

// ------------------------------------------------------------------ routing

int CInterface::HandleSpeedKeys(CKVInputEvent* event) {
    // Acts when the key is released with Control held. A plus at speed 3 stores 4 and logs the
    // text GAMESPEED4; a plus at 7 would give 8 and changes nothing, but the key still counts as
    // taken. The same holds on a machine without authority.
    if (event->GetType() != _CKVEVT_KEYUP_) return 0;
    const CInput* input = GetInputDevice();
    if (input == nullptr || !input->IsControlDown()) return 0;
    const std::int32_t code = event->GetRecord().code;
    std::int32_t step = 0;
    if (code == kKeyPlus || code == kKeyPlusPad) step = 1;
    if (code == kKeyMinus || code == kKeyMinusPad) step = -1;
    if (step == 0) return 0;
    if (!IsAuthority()) return kEventTaken;
    ConfigRecord& config = GetConfigRecord();
    const std::int32_t speed = config.gameSpeed + step;
    if (speed < 0 || speed > kFastestSpeed) return kEventTaken;
    config.gameSpeed = speed;
    char key[kTinyStringSize];
    FormatTinyString(key, "GAMESPEED%d", speed);
    AddGameLogEntry(GetText(key), false, -1);
    return kEventTaken;
}

// The three states are read once at the top, so a handler that changes them does not switch the
// route halfway through an event. From then on r holds the latest answer, and most links are tried
// only while it is 0.
int CInterface::HandleInput(CKVInputEvent* event) {
    if (event == nullptr) return 0;
    const bool report = ReportShown();
    const bool frontEnd = FrontEndShown();
    const bool running = IsGameRunning();
    int r = 0;

    if (!report) r = Offer(GetSlot(InterfaceSlot::kConsole), event);
    bool skipToSpeedKeys = false;
    // An open options menu takes over: it gets the event and nothing after it does. Only if the
    // console has already answered does control go on, straight to the speed keys.
    if (CInputable* menu = GetSlot(InterfaceSlot::kOptionsMenu)) {
        if (r == 0) return menu->HandleInput(event);
        skipToSpeedKeys = true;
    }
    if (!skipToSpeedKeys) {
        // Closed off while a chat box is open, so that a '?' typed into a chat line does not open
        // the go-to box.
        if (r == 0 && !frontEnd && running && GetSlot(InterfaceSlot::kChatBox) == nullptr)
            r = Offer(GetSlot(InterfaceSlot::kGotoBox), event);
        // Outside a running game the route is short: receivers, windows, front end. A receiver's
        // answer other than kEventTaken is dropped here, whereas in the game it keeps the event
        // from the map.
        if (r == 0 && (frontEnd || !running)) {
            bool stop = false;
            const int received = OfferToReceivers(event, stop);
            if (stop) return kEventTaken;
            (void)received;
            if (const int answer = OfferToWindows(event); answer != 0) return answer;
            return Offer(GetSlot(InterfaceSlot::kFrontEnd), event);
        }
    }

    // Tried whatever r is, so the speed can be changed even when an earlier part has answered the
    // event.
    if (const int speed = HandleSpeedKeys(event); speed != 0) return speed;

    CKVPlayer* player = GetLocalPlayer();
    // Kept for the rest of the method: while a right-click menu exists, the message log and the
    // minimap get no events, even if the menu itself declined.
    CInputable* menu = player != nullptr ? GetSlot(InterfaceSlot::kRightClickMenu) : nullptr;
    if (player != nullptr) {
        if (r == 0) r = Offer(menu, event);
        if (r == 0) r = Offer(GetSlot(InterfaceSlot::kPauseButton), event);
        if (r == 0) r = Offer(GetSlot(InterfaceSlot::kPauseAlternate), event);
    }
    if (r == 0 && !report) r = HandleChatInput(event);
    if (r == 0) r = OfferToWindows(event);
    // On a small screen the end-of-year report shuts out the log; on a larger one both can be
    // used.
    if (r == 0 && (!report || !IsSmallScreen()) && menu == nullptr)
        r = Offer(GetSlot(InterfaceSlot::kMessageLog), event);
    if (!report) {
        if (r == 0) r = OfferToButtons(event);
        if (r == 0 && player != nullptr && menu == nullptr) r = Offer(GetSlot(InterfaceSlot::kMiniMap), event);
    }
    if (r != 0) return r;

    bool stop = false;
    r = OfferToReceivers(event, stop);
    if (stop) return kEventTaken;
    if (r != 0) return r;
    return Offer(GetSlot(InterfaceSlot::kGameMap), event);
}

int CInterface::HandleChatInput(CKVInputEvent* event) {
    CInputable* chat = GetSlot(InterfaceSlot::kChatBox);
    if (chat == nullptr) return 0;
    CKVPlayer* player = GetLocalPlayer();
    // Set only when the slot holds the local player's own chat box. Another part in the slot still
    // gets the event, but nothing is read from it or sent.
    CChat* box = player != nullptr && player->GetChatBox() == chat ? player->GetChatBox() : nullptr;
    const int answer = chat->HandleInput(event);
    if (answer == kEventRemoveAndDelete) {
        // The chat box closed itself; its owner lets go of it.
        if (box != nullptr)
            player->CloseChatBox();
        else
            SetSlot(InterfaceSlot::kChatBox, nullptr);
        return kEventTaken;
    }
    if (answer == 0 || box == nullptr || !box->WasEntered()) return answer;
    // Enter finished the line: it goes to the chosen players and the box
    // closes.
    const std::string line = box->GetText();
    // The text was copied into line beforehand because the box must not be touched after this
    // call.
    player->CloseChatBox();
    SendChatLine(line);
    return answer;
}

// A shorter route than HandleInput: console, chat, go-to box, minimap, receivers and map are left
// out. Outside a running game the front end's answer is ignored and the windows see the event as
// well. While the report is shown, the menu and windows still get the event, but the answer is
// always not taken.
int CInterface::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    if (FrontEndShown() || !IsGameRunning()) {
        Offer(GetSlot(InterfaceSlot::kFrontEnd), event);
        return OfferToWindows(event);
    }
    int r = 0;
    if (GetLocalPlayer() != nullptr) r = Offer(GetSlot(InterfaceSlot::kRightClickMenu), event);
    if (r == 0) r = OfferToWindows(event);
    if (ReportShown()) return kEventNotTaken;
    if (r != 0) return r;
    if (GetLocalPlayer() != nullptr) {
        r = Offer(GetSlot(InterfaceSlot::kPauseButton), event);
        if (r == 0) r = Offer(GetSlot(InterfaceSlot::kPauseAlternate), event);
    }
    if (r == 0) r = Offer(GetSlot(InterfaceSlot::kMessageLog), event);
    if (r == 0) r = OfferToButtons(event);
    return r;
}

// ------------------------------------------------------------------ drawing

void CInterface::DrawWaitingForPlayers() {
    // Shown only in a network game with more than one player while the game is held. Each service
    // may be unset, so it is tested before it is called.
    const GameServices& services = GetGameServices();
    if (services.isNetworkGame == nullptr || !services.isNetworkGame()) return;
    if (services.playerCount == nullptr || services.playerCount() <= 1) return;
    if (services.gameFlags == nullptr || !services.gameFlags().held) return;
    CImage* target = GetBackBuffer();
    CFont* font = GetFont("14bold.bmp");
    if (target == nullptr || font == nullptr) return;
    std::string text = GetText("WAITING_FOR_PLAYERS");
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Centres on the part right of the leftmost 224 pixels: a width of 1024 gives 800 / 2 + 224 =
    // 624.
    const std::int32_t centre = (GetScreenWidth() - 224) / 2 + 224;
    font->DrawCentredShadowed(text.c_str(), centre, 50, *target, GetInterfaceColour(kColourInfo));
}

// While a front end page is shown, the pass makes no difference and only windows are drawn. In a
// running game the first two passes draw the sidebar layer and the buttons, and any other pass
// draws the windows. The row spans are reset just before the windows, and the go-to box comes last
// so that it lies on top.
int CInterface::Draw(std::int32_t pass) {
    if (FrontEndShown()) {
        ResetWindowRowSpans();
        windows_.DrawNewestFirst(pass);
        return 0;
    }
    if (!IsGameRunning()) return 0;
    if (pass == kSidebarPass) {
        DrawWaitingForPlayers();
        DrawMessageLog();
        if (sidebarHeader_) sidebarHeader_->Draw(0);
        if (sidebarBottom_) {
            sidebarBottom_->SetPosition(0, kSidebarBottomY);
            sidebarBottom_->Draw(0);
        }
        return 0;
    }
    if (pass == kInterfaceButtonPass) {
        for (CKVInterfaceBaseBtn* button : buttons_) button->Draw(0);
        return 0;
    }
    ResetWindowRowSpans();
    windows_.DrawNewestFirst(pass);
    DrawGotoBox();
    return 0;
}

CInterface* GetInterface() { return CInterface::GetCurrent(); }

std::int32_t GetMapCursor(MapCursor cursor) {
    const CInterface* ui = GetInterface();
    return ui != nullptr ? ui->GetCursor(cursor) : 0;
}

namespace {

// The style's pictures kept loaded, by file name under the style. Never
// destroyed with the program's statics: the sprites let go of their
// pictures only through ReleaseInterfacePictures, while the cache exists.
std::vector<std::pair<std::string, std::unique_ptr<CSprite>>>& HeldPictures() {
    static auto* held = new std::vector<std::pair<std::string, std::unique_ptr<CSprite>>>();
    return *held;
}

}  // namespace

// Does nothing without a style, since the path would then be the fallback file. A name already
// held is not loaded again; names are compared exactly, including case.
void HoldInterfacePicture(const char* file) {
    if (g_style.empty() || file == nullptr || *file == '\0') return;
    auto& held = HeldPictures();
    for (const auto& entry : held)
        if (entry.first == file) return;
    held.emplace_back(file, std::make_unique<CSprite>(GetInterfaceImagePath(file).c_str()));
}

void ReleaseInterfacePictures() { HeldPictures().clear(); }

std::int32_t CountHeldInterfacePictures() { return static_cast<std::int32_t>(HeldPictures().size()); }

// Null selects "classic", while an empty name leaves no style set. Setting the current style again
// keeps the held pictures.
void SetInterfaceStyle(const char* name) {
    const std::string style = name != nullptr ? name : "classic";
    // The kept pictures belong to the style they were read from.
    if (style != g_style) ReleaseInterfacePictures();
    g_style = style;
}

// The pointer refers to g_style itself and holds only until the style is next changed.
const char* GetInterfaceStyleName() { return g_style.empty() ? nullptr : g_style.c_str(); }

// With the style "classic", "cursors\\a.bmp" becomes "gfx\\interface\\classic\\cursors\\a.bmp"; a
// null file gives the style's folder with a closing backslash.
std::string GetInterfaceImagePath(const char* file) {
    if (g_style.empty()) return "gfx\\empty.bmp";
    return "gfx\\interface\\" + g_style + "\\" + (file != nullptr ? file : "");
}

// Built like the image path but without the leading "gfx" folder, so the two are not
// interchangeable.
std::string GetInterfacePalettePath(const char* file) {
    if (g_style.empty()) return "palette_shield.bmp";
    return "interface\\" + g_style + "\\" + (file != nullptr ? file : "");
}
