/*
 * Takes the player through naming himself, choosing a way to play, and hosting or joining a
 * session, over three pages built on one shared base. A page passes events to its widgets; when a
 * choice succeeds it sets the direction and answers kEventRemoveAndDelete, and GetNextPageID then
 * tells where to go. The session object is global: FreshSession replaces it, so a pointer from
 * GetDirectPlay must be fetched again after a renewal. The TCP/IP join is a small state machine
 * driven by incoming events, while the local-network page asks for a new listing as events arrive.
 */
#include "frontend/front_connection.h"

#include <algorithm>
#include <cstring>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "frontend/config_record.h"
#include "frontend/front_end_game.h"
#include "game/game_setup.h"
#include "platform/timer.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/network.h"
#include "shell/shell_settings.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/widgets/button.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/widget_support.h"

namespace {

// Serves both as the hotkey of Back on all three pages and as the key code the connection page
// lets past its name field, so the two uses must stay the same value.
constexpr std::int32_t kEscapeKey = 14;

// Read by FreshSession each time it makes a session, so a new hook works from the next session
// object on and leaves the current one as it is.
SessionPreparation g_prepareSession = nullptr;
JoinClock g_joinClock = nullptr;

// The hook is looked up on every call. A clock exchanged during a join has to continue from
// comparable readings, because nextPollAt_ still holds a time of the clock used before.
std::int64_t JoinNow() { return g_joinClock != nullptr ? g_joinClock() : platform::MonotonicMilliseconds(); }

// Copies a name into a page's 64-byte buffer, cut and terminated.
void CopyName(char (&buffer)[64], const char* text) {
    // Clearing all 64 bytes supplies the terminator: at most 63 are copied below, so the last one
    // stays zero even for a longer name. A null text leaves the name empty.
    std::memset(buffer, 0, sizeof buffer);
    if (text == nullptr) return;
    std::memcpy(buffer, text, ::strnlen(text, sizeof buffer - 1));
}

std::int32_t ColourOf(const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); }

// Reads a decimal number of 1 to `maxDigits` digits at text, without a
// leading zero (which some readers take as octal); its value, or -1 when
// there is none. text moves past it.
std::int64_t ReadNumber(const char*& text, int maxDigits) {
    // Looking at text[1] stays inside the string, because text[0] is '0' and not the terminator.
    // "0" alone passes with the value 0, while "07" is refused.
    if (text[0] == '0' && text[1] >= '0' && text[1] <= '9') return -1;
    std::int64_t value = 0;
    int digits = 0;
    while (*text >= '0' && *text <= '9') {
        // Fails on the digit after the permitted ones: with maxDigits 3, "1234" stops at the 4.
        // The limit also keeps value far from overflow. After a failure text may stand inside the
        // number, so a caller has to give up there.
        if (++digits > maxDigits) return -1;
        value = value * 10 + (*text - '0');
        ++text;
    }
    return digits == 0 ? -1 : value;
}

}  // namespace

// Moves one pointer through the text, each step continuing where ReadNumber stopped, and gives up
// at the first mismatch. A null text counts as no address.
bool IsStrictHostAddress(const char* text) {
    if (text == nullptr) return false;
    const char* at = text;
    for (int part = 0; part < 4; ++part) {
        // The dot is demanded before the second to fourth numbers. A leading dot therefore fails
        // in ReadNumber, which finds no digit, and a fifth number fails at the test for ':' below.
        if (part > 0 && *at++ != '.') return false;
        const std::int64_t number = ReadNumber(at, 3);
        if (number < 0 || number > 255) return false;
    }
    if (*at == '\0') return true;
    if (*at++ != ':') return false;
    const std::int64_t port = ReadNumber(at, 5);
    // A colon without digits reads as -1 and ":0" as 0, both under the lower limit; ":70000" has
    // five digits but passes the upper one. The last test refuses anything after the port, even a
    // space.
    return port >= 1 && port <= 65535 && *at == '\0';
}

void SetSessionPreparation(SessionPreparation prepare) { g_prepareSession = prepare; }

void SetJoinClock(JoinClock clock) { g_joinClock = clock; }

// ------------------------------------------------------------ shared base

CFrontEndConnectionPageBase::CFrontEndConnectionPageBase() : CFrontEndPageBase(kBackground) {}

CFrontEndConnectionPageBase::~CFrontEndConnectionPageBase() = default;

// The hotkey and caption are set before the button is handed over; the caller owns it and decides
// whether it starts disabled.
std::unique_ptr<CKVBtn> CFrontEndConnectionPageBase::MakeButton(const char* picture, const char* caption,
                                                                std::int32_t hotkey, std::int32_t y) {
    const ShellSettings& settings = GetShellSettings();
    auto button = std::make_unique<CKVBtn>(GetInterfaceImagePath(picture).c_str(), 0);
    button->hotkey = hotkey;
    DrawButtonCaption(*button, caption, GetFont("14bold.bmp"));
    // The x is the left edge that puts the middle on kCentreX: a frame 200 wide starts at 300,
    // plus the screen offset.
    button->SetPosition(settings.ScreenOffsetX + kCentreX - button->GetFrameWidth() / 2,
                        settings.ScreenOffsetY + y);
    return button;
}

std::unique_ptr<CSprite> CFrontEndConnectionPageBase::MakeBox(const char* picture, const char* caption,
                                                              const char* font, std::int32_t colour,
                                                              std::int32_t y, std::int32_t captionY) {
    const ShellSettings& settings = GetShellSettings();
    auto box = std::make_unique<CSprite>(GetInterfaceImagePath(picture).c_str());
    // A copy of its own: the caption is drawn into it.
    box->ReloadImage();
    const std::int32_t width = box->GetWidth();
    box->SetPosition(settings.ScreenOffsetX + kCentreX - width / 2, settings.ScreenOffsetY + y);
    // Without a font or an image the box simply stays without its caption. The caption's position
    // counts from the picture's own corner, so the screen offset does not enter into it.
    CFont* face = GetFont(font);
    if (CImage* image = box->GetImage(); image != nullptr && face != nullptr)
        face->DrawCentred(GetText(caption), width / 2, captionY, *image, colour);
    return box;
}

void CFrontEndConnectionPageBase::DrawButton(CKVBtn& button, FrontEndShadow shadow, std::int32_t pass) {
    const Point at = button.GetPosition();
    // A negative shadow means none, as the local-network page asks for its Join button. The shadow
    // goes first so that the button covers it.
    if (shadow >= 0) DrawFrontEndShadow(shadow, at.x, at.y);
    // The back buffer is fetched anew at each draw, so the button keeps no target from an earlier
    // frame.
    button.SetTargetImage(CVideo::GetBackBuffer());
    button.Draw(pass);
}

void CFrontEndConnectionPageBase::DrawBox(CSprite& box, FrontEndShadow shadow, std::int32_t pass) {
    const Point at = box.GetPosition();
    DrawFrontEndShadow(shadow, at.x, at.y);
    box.SetTargetImage(CVideo::GetBackBuffer());
    box.Draw(pass);
}

// The old session is closed before its object is replaced, and the result is null when no new
// object could be made. Pass false when the caller will set up the connection itself, as StartJoin
// does with the typed address.
CDirectPlay* CFrontEndConnectionPageBase::FreshSession(bool initialise) {
    CNetwork::CloseSessionIfOpen();
    CreateDirectPlay();
    CDirectPlay* session = GetDirectPlay();
    if (session == nullptr) return nullptr;
    // The hook runs before the connections are listed and initialised, so what it sets is in place
    // for both steps.
    if (g_prepareSession != nullptr) g_prepareSession(*session);
    session->EnumerateConnections();
    if (initialise) session->InitializeConnection(nullptr);
    return session;
}

// The message is recorded even when there is no interface to show it in, so GetMessages tells of
// every failure reported here.
void CFrontEndConnectionPageBase::ShowFailure(const std::string& text) {
    ConnectionMessage message{GetText("FETCP_FAIL"), text};
    if (GetInterface() != nullptr) {
        // The box joins the interface's windows, which own it.
        auto* box = new CMessageBox(message.text.c_str(), message.title.c_str(), CMessageBox::kDefaultTimeout);
        box->SetPosition((GetScreenWidth() - box->GetWidth()) / 2, (GetScreenHeight() - box->GetHeight()) / 2);
    }
    // Moving comes last because the box above is built from the strings of this message.
    messages_.push_back(std::move(message));
}

// ------------------------------------------------------------ connection page

namespace {

struct ButtonInfo {
    const char* caption;
    std::int32_t hotkey;
    std::int32_t y;
};
// The rows follow the order of the Button enum: the constructor and HandleEvent use the same index
// for both, so a row moved alone would give a caption the action of another button.
constexpr ButtonInfo kConnectionButtons[CFrontEndConnection::kButtonCount] = {
    {"FECONNBTN_IPX", 'l', 340}, {"FECONNBTN_TCPIP", 'i', 380}, {"FEBTN_BACK", kEscapeKey, 420}};

}  // namespace

CFrontEndConnection::CFrontEndConnection() {
    for (std::int32_t i = 0; i < kButtonCount; ++i)
        buttons_[i] = MakeButton(kBigButtonPicture, kConnectionButtons[i].caption, kConnectionButtons[i].hotkey,
                                 kConnectionButtons[i].y);
    box_ = MakeBox(kDoubleBoxPicture, "FECONN_ENTERNAME", "14bold.bmp", GetInterfaceColour(kColourInfo), 460, 11);
    const Point at = box_->GetPosition();
    nameField_ = std::make_unique<CEditBox>(at.x + 30, at.y + 38, 115, kNameLength, GetFont("18bold.bmp"),
                                            CVideo::GetBackBuffer(), GetConfigRecord().playerName);
    nameField_->colour = static_cast<std::uint16_t>(GetInterfaceColour(kColourInfo));
    // name_ starts with the stored name, so GetTypedPlayerName has an answer before the player
    // types anything.
    CopyName(name_, GetConfigRecord().playerName);
}

CFrontEndConnection::~CFrontEndConnection() = default;

void CFrontEndConnection::TakeName() { CopyName(name_, nameField_->GetText()); }

// The name field sees the event before the buttons, so that letters typed into it do not set off
// the hotkeys 'l' and 'i'. An answer from the field ends the event unless it is one that has to
// reach the buttons too.
int CFrontEndConnection::HandleEvent(CKVEvent* event) {
    if (RunInputGuard()) return kEventTaken;
    if (event == nullptr) return kEventNotTaken;
    const std::uint16_t type = event->GetType();
    const WidgetInput input = ReadWidgetInput(event);
    // The field takes every release (to give or take its focus) and every
    // key while it has the focus; a release still reaches the buttons, and
    // so does Escape, which the field ignores.
    const bool goesOn = type == _CKVEVT_MOUSELBUP_ || (type == _CKVEVT_KEYUP_ && input.code == kEscapeKey);
    const int fieldAnswer = nameField_->HandleEvent(event);
    if (fieldAnswer != 0 && !goesOn) {
        if (nameField_->WasEntered()) {
            // The mark is taken back once it has been seen, so one entry copies the name one time.
            nameField_->SetEntered(false);
            TakeName();
        }
        return fieldAnswer;
    }
    for (std::int32_t i = 0; i < kButtonCount; ++i) {
        CKVBtn& button = *buttons_[i];
        const int answer = button.HandleEvent(event);
        if (answer == 0) continue;
        // The button used the event without being clicked, so its answer is passed on and the page
        // stays.
        if (button.clicked == 0) return answer;
        switch (static_cast<Button>(i)) {
            case kLocalNetwork:
                protocol_ = 0;
                nextPage_ = CFrontEndIpx::kPageId;
                SetForward(true);
                break;
            case kTcpIp:
                protocol_ = 1;
                nextPage_ = CFrontEndTcpIp::kPageId;
                SetForward(true);
                break;
            default:
                SetForward(false);
                break;
        }
        // Reached from each of the choices, Back included, so a name typed but not confirmed with
        // the entry key is kept as well.
        TakeName();
        return kEventRemoveAndDelete;
    }
    // No button wanted the event. For a release the field had already taken, its answer must still
    // be reported, or the event would count as untaken.
    return fieldAnswer;
}

int CFrontEndConnection::Draw(std::int32_t pass) {
    CFrontEndPageBase::Draw(pass);
    DrawBox(*box_, kShadowDoubleBox, pass);
    nameField_->Draw(pass);
    for (const auto& button : buttons_) DrawButton(*button, kShadowBigButton, pass);
    return 0;
}

// ------------------------------------------------------------ local-network page

CFrontEndIpx::CFrontEndIpx() {
    buttons_[kHost] = MakeButton(kBigButtonPicture, "FETCPIPXBTN_HOST", 'h', 340);
    buttons_[kJoin] = MakeButton(kButtonPicture, "FETCPIPXBTN_JOIN", 'j', 444);
    buttons_[kBack] = MakeButton(kBigButtonPicture, "FEBTN_BACK", kEscapeKey, 500);
    // Nothing is selected yet; HandleEvent enables the button once a joinable session is chosen.
    buttons_[kJoin]->Disable();
    box_ = MakeBox(kTripleBoxPicture, "FETCPIPX_CHOOSEGAME", "14bold.bmp", ColourOf("front_info"), 380, 10);
    sessions_ = std::make_unique<CDropDown>();
    const Point at = box_->GetPosition();
    sessions_->SetPosition(at.x + 26, at.y + 14);
    // Comes last, when the drop-down that the listing fills already exists.
    FreshSession(true);
}

CFrontEndIpx::~CFrontEndIpx() = default;

// Starts a round: listed_ gathers the entries reported from here on, and EndSessionListing retires
// the rest. The rows themselves stay, so the selection survives from one listing to the next.
void CFrontEndIpx::BeginSessionListing() { listed_.clear(); }

void CFrontEndIpx::ListSession(const char* name, std::int32_t index, bool joinable) {
    // A peer's name, shown letter for letter.
    const std::string shown = PlainFontText(name != nullptr ? name : "");
    // The selection is saved because adding an item may change it, and is put back right after.
    CNewListBoxEntry* before = sessions_->GetSelection();
    CSelectableListBoxString* entry = sessions_->AddItem(shown.c_str(), joinable ? index : -1, joinable);
    // The player chooses: a new entry is never chosen for him.
    sessions_->SetSelection(before);
    if (entry == nullptr) return;
    // Written again although AddItem received the same values, so that an entry already in the
    // list also takes the new index. The value -1 is what keeps Join disabled, since HandleEvent
    // wants a selected value of at least 0.
    entry->value = joinable ? index : -1;
    entry->SetFlag(joinable ? 1 : 0);
    // A session that was chosen and can no longer be joined loses the selection, so that Join is
    // disabled at the next check.
    if (!joinable && before == entry) sessions_->SetSelection(nullptr);
    listed_.push_back(entry);
}

// Closes the round. If the list holds A and B and only A was reported, B gets the value -1 and the
// flag 0, and is deselected if it was the choice.
void CFrontEndIpx::EndSessionListing() {
    for (auto* node = sessions_->GetList()->GetHead(); node != nullptr; node = node->next) {
        auto* entry = dynamic_cast<CSelectableListBoxString*>(node->item);
        if (entry == nullptr || std::find(listed_.begin(), listed_.end(), node->item) != listed_.end()) continue;
        entry->value = -1;
        entry->SetFlag(0);
        if (sessions_->GetSelection() == entry) sessions_->SetSelection(nullptr);
    }
}

int CFrontEndIpx::Fail() {
    sessions_->Clear();
    // These are plain pointers to entries of the drop-down, so they are dropped together with its
    // contents.
    listed_.clear();
    // The listing needs its connection again on the new session object.
    FreshSession(true);
    return kEventTaken;
}

// Order matters here: the listing is renewed first, then the drop-down gets the event, then Join
// is matched to the selection, and only then do the buttons see the event. Join therefore never
// acts on a selection older than this event.
int CFrontEndIpx::HandleEvent(CKVEvent* event) {
    if (RunInputGuard()) {
        buttons_[kHost]->ShowPlain();
        return kEventTaken;
    }
    CDirectPlay* session = GetDirectPlay();
    // Stands before the null test, so a call without an event also keeps the listing going.
    if (session != nullptr) session->EnumerateSessions();
    if (event == nullptr) return kEventNotTaken;
    if (const int answer = sessions_->HandleEvent(event); answer != 0) return answer;

    CKVBtn& join = *buttons_[kJoin];
    const bool chosen = sessions_->GetSelectedValue() >= 0;
    // Changes the button only when its state differs from the one wanted, instead of on every
    // event.
    if (chosen && join.disabled) join.Enable();
    if (!chosen && !join.disabled) join.Disable();

    // While the list is open the buttons get nothing, so a click or hotkey cannot reach a button
    // behind it.
    if (!sessions_->IsClosed()) return kEventNotTaken;
    for (std::int32_t i = 0; i < kButtonCount; ++i) {
        CKVBtn& button = *buttons_[i];
        const int answer = button.HandleEvent(event);
        if (answer == 0) continue;
        if (button.clicked == 0) return answer;
        const char* playerName = GetConfigRecord().playerName;
        switch (static_cast<Button>(i)) {
            case kHost:
                // The session pointer is out of date once Fail has replaced the object, which is
                // why Fail's answer is returned at once.
                if (session == nullptr || !session->HostSession(playerName)) return Fail();
                session->ResetPlayerSlots();
                nextPage_ = 7;
                SetForward(true);
                return kEventRemoveAndDelete;
            case kJoin:
                // JoinSession reports success as 0, unlike HostSession, whose result is true on
                // success. The selected value is the session's place in the session list.
                if (session == nullptr || session->JoinSession(sessions_->GetSelectedValue(), playerName) != 0)
                    return Fail();
                nextPage_ = 6;
                SetForward(true);
                return kEventRemoveAndDelete;
            default:
                SetForward(false);
                return kEventRemoveAndDelete;
        }
    }
    return kEventNotTaken;
}

int CFrontEndIpx::Draw(std::int32_t pass) {
    CFrontEndPageBase::Draw(pass);
    DrawBox(*box_, kShadowTripleBox, pass);
    DrawButton(*buttons_[kHost], kShadowBigButton, pass);
    DrawButton(*buttons_[kJoin], static_cast<FrontEndShadow>(-1), pass);
    DrawButton(*buttons_[kBack], kShadowBigButton, pass);
    // Drawn last so that the opened list lies over the box and the buttons.
    sessions_->Draw(pass);
    return 0;
}

// ------------------------------------------------------------ TCP/IP page

CFrontEndTcpIp::CFrontEndTcpIp() {
    buttons_[kHost] = MakeButton(kBigButtonPicture, "FETCPIPXBTN_HOST", 'h', 340);
    buttons_[kJoin] = MakeButton(kBigButtonPicture, "FETCPIPXBTN_JOIN", 'j', 380);
    buttons_[kBack] = MakeButton(kBigButtonPicture, "FEBTN_BACK", kEscapeKey, 420);
    box_ = MakeBox(kDoubleBoxPicture, "FETCPIPX_IPADDRESS", "20bold.bmp", ColourOf("front_info"), 460, 11);
    const Point at = box_->GetPosition();
    addressField_ = std::make_unique<CEditBox>(at.x + 30, at.y + 38, 115, kAddressLength, GetFont("18bold.bmp"),
                                               CVideo::GetBackBuffer(), GetConfigRecord().hostAddress);
    addressField_->colour = static_cast<std::uint16_t>(GetInterfaceColour(kColourInfo));
    // A stored address lets the player join at once; with an empty field there is nothing to look
    // for.
    if (addressField_->GetLength() == 0) buttons_[kJoin]->Disable();
    FreshSession(true);
}

CFrontEndTcpIp::~CFrontEndTcpIp() = default;

// Clears the whole record field, then copies at most kHostAddressSize - 1 characters, so the text
// is always terminated and no rest of a longer earlier address remains. Writing the file is left
// to SaveConfig.
void CFrontEndTcpIp::StoreAddress() {
    char* address = GetConfigRecord().hostAddress;
    std::memset(address, 0, kHostAddressSize);
    std::strncpy(address, addressField_->GetText(), kHostAddressSize - 1);
}

namespace {

std::string FailText(const char* address) {
    char text[512];
    FormatTextTemplate(text, sizeof text, GetText("FETCP_FAILTEXT"), {address});
    return text;
}

}  // namespace

// Stores the address first, so that it is kept even when it is refused. The old session is
// replaced without a connection, because the address must be checked before it is used to set one
// up.
bool CFrontEndTcpIp::StartJoin() {
    StoreAddress();
    SaveConfig();
    CDirectPlay* session = FreshSession(false);
    const char* address = GetConfigRecord().hostAddress;
    // Checks the stored copy, possibly cut to the record's size, which is the same text
    // InitializeConnection receives.
    if (!IsStrictHostAddress(address)) {
        ShowFailure(FailText(address));
        return false;
    }
    if (session == nullptr || !session->InitializeConnection(address)) return false;
    looking_ = true;
    polls_ = 0;
    // Due immediately: HandleEvent calls StepJoin right after a successful start, and the first
    // listing is made in that call.
    nextPollAt_ = JoinNow();
    return true;
}

// Makes at most one listing per call and never waits. With steady events the listings fall at 0,
// 100 and so on up to 10000 ms; the call at 10100 ms finds polls_ at 101 and gives up.
int CFrontEndTcpIp::StepJoin() {
    CDirectPlay* session = GetDirectPlay();
    if (session == nullptr) {
        looking_ = false;
        return kEventTaken;
    }
    const std::int64_t now = JoinNow();
    if (now < nextPollAt_) return kEventTaken;
    if (polls_ >= kJoinPolls) {
        looking_ = false;
        session->CloseSession();
        ShowFailure(FailText(GetConfigRecord().hostAddress));
        return kEventTaken;
    }
    session->EnumerateSessions();
    ++polls_;
    // Counted from now and not from the planned time, so after a long pause the listings do not
    // follow each other in a burst.
    nextPollAt_ = now + kJoinPollMs;
    if (session->GetSessionCount() == 0) return kEventTaken;
    // Cleared before the join is tried, so that a refusal returns the page to normal input.
    looking_ = false;
    return FinishJoin();
}

// Takes the first session found at the address. The checksum and version it announces must both
// equal this program's before JoinSession is called; one difference is enough for the version
// message.
int CFrontEndTcpIp::FinishJoin() {
    CDirectPlay* session = GetDirectPlay();
    const SessionEntry* found = session != nullptr ? session->GetSessionEntry(0) : nullptr;
    if (found == nullptr) return kEventTaken;
    if (found->description.user1 != static_cast<std::uint32_t>(GetDataChecksum()) ||
        found->description.user2 != static_cast<std::uint32_t>(GetDataVersion())) {
        ShowFailure(GetText("EN_WRONG_VERSION"));
        return kEventTaken;
    }
    if (session->JoinSession(0, GetConfigRecord().playerName) != 0) {
        session->CloseSession();
        return kEventTaken;
    }
    nextPage_ = 6;
    SetForward(true);
    return kEventRemoveAndDelete;
}

int CFrontEndTcpIp::HandleEvent(CKVEvent* event) {
    // While the join looks for the host, every event only moves it on.
    if (looking_) return StepJoin();
    if (RunInputGuard()) return kEventTaken;
    if (event == nullptr) return kEventNotTaken;
    for (std::int32_t i = 0; i < kButtonCount; ++i) {
        CKVBtn& button = *buttons_[i];
        const int answer = button.HandleEvent(event);
        if (answer == 0) continue;
        if (button.clicked == 0) return answer;
        switch (static_cast<Button>(i)) {
            case kHost: {
                CDirectPlay* session = GetDirectPlay();
                if (session == nullptr || !session->HostSession(GetConfigRecord().playerName)) {
                    FreshSession(true);
                    return kEventTaken;
                }
                session->ResetPlayerSlots();
                StoreAddress();
                SaveConfig();
                nextPage_ = 7;
                SetForward(true);
                return kEventRemoveAndDelete;
            }
            case kJoin:
                // The first step runs in the same event, so its answer can already be the one that
                // removes the page.
                if (StartJoin()) return StepJoin();
                return kEventTaken;
            default:
                StoreAddress();
                SetForward(false);
                return kEventRemoveAndDelete;
        }
    }
    // Unlike the name page, the buttons are asked first here, and the field gets what they leave.
    if (const int answer = addressField_->HandleEvent(event); answer != 0) {
        if (addressField_->WasEntered()) {
            addressField_->SetEntered(false);
            StoreAddress();
        }
        return answer;
    }
    // Reached by events that neither a button nor the field took, so Join follows the typed text
    // at the next such event.
    CKVBtn& join = *buttons_[kJoin];
    const bool typed = addressField_->GetLength() > 0;
    if (typed && join.disabled) join.Enable();
    if (!typed && !join.disabled) join.Disable();
    return kEventNotTaken;
}

int CFrontEndTcpIp::Draw(std::int32_t pass) {
    CFrontEndPageBase::Draw(pass);
    DrawBox(*box_, kShadowDoubleBox, pass);
    addressField_->Draw(pass);
    for (const auto& button : buttons_) DrawButton(*button, kShadowBigButton, pass);
    return 0;
}
