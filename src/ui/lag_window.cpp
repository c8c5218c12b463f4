/*
 * Runs the window that holds a network game while players lag. CreateLagMessage makes it and
 * UpdateLagMessage fills it, which pauses the clock and hands the window to the interface root.
 * From then on HandleEvent decides when it ends: the lag clears, the player count changes, or a
 * button is clicked. Its closing answer leads to the destructor, which resumes the clock.
 * g_lagMessage only points at the current window and does not own it.
 */
#include "ui/lag_window.h"

#include <algorithm>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/game_date.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "core/timer.h"
#include "country/event_kinds_game.h"
#include "game/game.h"
#include "game/scenario_information.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/widgets/button.h"

namespace {

CLagMessage* g_lagMessage = nullptr;

constexpr std::int32_t kLagWidth = 300;
constexpr std::int32_t kRowsX = 20;
constexpr std::int32_t kRowsY = 34;
constexpr std::int32_t kHeaderY = 8;
constexpr std::int32_t kLagColourAlert = 8;

// The clamp keeps loops over the session's slot array within kMaxNetPlayers, and a negative count
// becomes 0.
std::int32_t LagSessionPlayers() { return std::clamp(CNetwork::GetPlayerCount(), 0, kMaxNetPlayers); }

// The ticks the clock has seen that the lag counters have not yet.
std::int32_t UncountedTicks() {
    const CKVTimer* clock = GetClock();
    if (clock == nullptr) return 0;
    // Raw ticks 5040 with 5000 reported give 40. The floor at 0 keeps a reported count that is
    // ahead from lowering a player's lag.
    return std::max(0, clock->GetRawTicks() - clock->GetReportedTicks());
}

// A slot of the session by its stable player id; null when the player is
// gone.
NetPlayerSlot* SlotOfPlayer(std::uint32_t playerId) {
    NetPlayerSlot* slots = CNetwork::GetSessionPlayers();
    // Id 0 counts as no player, so an empty slot is not matched by accident.
    if (slots == nullptr || playerId == 0) return nullptr;
    for (std::int32_t i = 0; i < LagSessionPlayers(); ++i)
        if (slots[i].playerId == playerId) return &slots[i];
    return nullptr;
}

}  // namespace

std::string PlayerDropSavePath(std::int32_t year) {
    char path[128];
    // The year 1650 gives "scenarios\save games\playerdrop1650.kvs".
    FormatArgsTemplate(path, sizeof path, "scenarios\\save games\\playerdrop%d.kvs", {year});
    return path;
}

// ---- Rows ---------------------------------------------------------------------------

CLagEntry::CLagEntry(const std::string& name, std::int32_t country)
    : font_(GetFont("14.bmp")), name_(name.substr(0, kMaxNameLength)), country_(country) {}

int CLagEntry::Draw(std::int32_t /*pass*/) {
    if (target == nullptr || font_ == nullptr) return 0;
    // The marker ends at x + 140, and the name starts at x + 56 one text line lower, so the two do
    // not overlap.
    font_->DrawRightShadowed("!!!!!!", x + 140, y, *target, GetInterfaceColour(kLagColourAlert));
    font_->DrawLeftShadowed(name_.c_str(), x + 56, y + font_->GetLineHeight(), *target,
                            GetInterfaceColour(kColourStandard));
    return 0;
}

// ---- The window ---------------------------------------------------------------------

CLagMessage::CLagMessage() { lagging_.reserve(kMaxNetPlayers); }

CLagMessage::~CLagMessage() {
    // CreateLagMessage may already have put a newer window here, so the pointer is cleared only if
    // it still names this one.
    if (g_lagMessage == this) g_lagMessage = nullptr;
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    // On or before the scenario's start day the clock is left paused. Without a scenario this is
    // false, so the clock resumes.
    const bool onStart =
        scenario != nullptr && GetCurrentDate().DayNumber() <= scenario->startDate.DayNumber();
    if (!onStart) ResumeClock();
}

void CLagMessage::Fill() {
    // Kept as the count StillLagging compares with later; a player joining or leaving then closes
    // the window.
    players_ = LagSessionPlayers();
    header_ = ::GetText("PLAYERLAG_HEADER");
    lagging_.clear();
    font_ = GetFont("18bold.bmp");

    // Four players give a height of 18 * 4 + 136 = 208. Create comes before the buttons and rows
    // because they take the window's background as their target.
    Create(false, nullptr, kLagWidth, 18 * players_ + 136, 16);
    CFont* buttonFont = GetFont("14bold.bmp");
    dropButton_ = std::make_unique<CKVGenericButton>(::GetText("BTN_DROPCONT"), buttonFont, 0);
    saveButton_ = std::make_unique<CKVGenericButton>(::GetText("BTN_SAVEQUIT"), buttonFont, 0);
    waitButton_ = std::make_unique<CKVGenericButton>(::GetText("HOST_DROP_MSG_CLIENT_BTN2"), buttonFont, 0);
    for (CKVGenericButton* button : {dropButton_.get(), saveButton_.get(), waitButton_.get()}) {
        button->hotkey = -1;
        button->SetTargetImage(GetBackground());
    }
    // Stays disabled until HandleEvent has counted kDropDelayTicks on the host.
    dropButton_->ShowPlain();
    dropButton_->Disable();

    // Four players give 18 * 4 - 18 = 54, leaving out the local player. With no players the -18 is
    // raised to 0.
    rows_ = std::make_unique<CNewListBox>(20, std::max(0, 18 * players_ - 18), 0);
    rows_->SetPosition(kRowsX, kRowsY);

    const NetPlayerSlot* slots = CNetwork::GetSessionPlayers();
    const std::int32_t local = CNetwork::GetLocalPlayerIndex();
    const std::int32_t uncounted = UncountedTicks();
    for (std::int32_t i = 0; slots != nullptr && i < players_; ++i) {
        const NetPlayerSlot& slot = slots[i];
        // This machine's own slot is never listed. Slots that are not ready are skipped too, which
        // includes players DropLaggingPlayers has already dropped.
        if (i == local || slot.ready == 0) continue;
        // Ticks not yet reported count as lag: a slot at 970 with 40 uncounted ticks is measured
        // as 1010. The sum is made in 64 bits so that it cannot overflow.
        if (static_cast<std::int64_t>(slot.lag) + uncounted < kLagWindowTicks) continue;
        lagging_.push_back(slot);
        rows_->AddTail(new CLagEntry(slot.name, slot.country));
    }
    rows_->SetTarget(GetBackground());

    if (CInterface* root = GetInterface()) root->AddWindow(this);
    // Paired with ResumeClock in the destructor.
    if (CKVTimer* clock = GetClock()) clock->Pause();
    saveRequested_ = 0;
    ticksWaited_ = 0;
}

// Stacks the buttons upward from the bottom edge, 16 pixels above it and 6 apart. At origin 0,
// with height 208 and buttons 30 high, save stands at 162, drop at 126 and wait at 90. Each is
// centred by its own width.
void CLagMessage::PlaceButtons(std::int32_t originX, std::int32_t originY) {
    if (saveButton_ == nullptr) return;
    const std::int32_t bottom = originY + GetHeight();
    const std::int32_t centre = originX + GetWidth() / 2;
    const std::int32_t save = saveButton_->GetHeight();
    const std::int32_t drop = dropButton_->GetHeight();
    const std::int32_t wait = waitButton_->GetHeight();
    saveButton_->SetPosition(centre - saveButton_->GetFrameWidth() / 2, bottom - save - 16);
    dropButton_->SetPosition(centre - dropButton_->GetFrameWidth() / 2, bottom - drop - save - 22);
    waitButton_->SetPosition(centre - waitButton_->GetFrameWidth() / 2, bottom - wait - drop - save - 28);
}

bool CLagMessage::StillLagging() const {
    return lagPresent != 0 && CNetwork::IsNetworkGame() && CNetwork::GetPlayerCount() == players_;
}

int CLagMessage::ResetAndClose() {
    // The list holds copies taken in Fill, so each live slot is found again by player id; a player
    // who has left is skipped.
    for (const NetPlayerSlot& listed : lagging_)
        if (NetPlayerSlot* slot = SlotOfPlayer(listed.playerId)) slot->lag = 0;
    return kEventRemoveAndDelete;
}

void CLagMessage::DropLaggingPlayers() {
    CDirectPlay* session = GetDirectPlay();
    if (session == nullptr) return;
    const std::uint32_t localId = session->GetLocalPlayerId();
    for (const NetPlayerSlot& listed : lagging_) {
        // The local player and empty ids must never be removed from the session.
        if (listed.playerId == localId || listed.playerId == 0) continue;
        if (session->IsInSession() && !session->RemovePlayer(listed.playerId))
            MOD_LOG("Player %u could not be dropped from the session\n", static_cast<unsigned>(listed.playerId));
        // Done even when the removal failed or was not tried, so that the slot no longer counts as
        // ready.
        if (NetPlayerSlot* slot = SlotOfPlayer(listed.playerId)) slot->ready = 0;
    }
}

int CLagMessage::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    // The buttons stand in screen coordinates while they take input.
    PlaceButtons(GetX(), GetY());
    if (event->GetType() == _CKVEVT_TICK_ANIMATIONS_) {
        CKVIntEventData ticks;
        // Negative tick counts are ignored, so the wait can only grow.
        if (ReadEventAs(*event, ticks)) ticksWaited_ += std::max(0, ticks.value);
        if (ticksWaited_ >= kDropDelayTicks && dropButton_ != nullptr) {
            // Asked again at each animation tick after the delay, so the button follows a change
            // of host.
            if (CNetwork::IsHost())
                dropButton_->Enable();
            else
                dropButton_->Disable();
        }
    }
    // Comes before the buttons, so a click that arrives after the lag has cleared only closes the
    // window.
    if (!StillLagging()) return ResetAndClose();

    // Set by the save click of an earlier event, which puts the winner event after the save
    // request.
    if (saveRequested_ != 0) {
        // The save is written at the end of the frame; then the game ends
        // for everybody without a winner.
        auto* winner = new CKVWinnerEvent();
        winner->GetRecord().value = -1;
        QueueEvent(winner);
        return kEventRemoveAndDelete;
    }
    if (saveButton_ != nullptr && saveButton_->HandleEvent(event) != 0) {
        if (saveButton_->clicked != 0) {
            // Without a current game nothing is requested and the window stays open.
            if (CKVGame* game = GetCurrentGame()) {
                game->RequestSave(PlayerDropSavePath(GetCurrentDate().year).c_str());
                saveRequested_ = 1;
            }
        }
        return kEventTaken;
    }
    if (dropButton_ != nullptr && dropButton_->HandleEvent(event) != 0) {
        // The button can take an event without a finished click, and while disabled; neither may
        // drop anyone.
        if (dropButton_->clicked == 0 || dropButton_->disabled != 0) return kEventTaken;
        DropLaggingPlayers();
        return ResetAndClose();
    }
    if (waitButton_ != nullptr && waitButton_->HandleEvent(event) != 0) {
        if (waitButton_->clicked == 0) return kEventTaken;
        // Waiting sets the listed counters back to 0, so those players' lag is counted afresh.
        return ResetAndClose();
    }
    return CWindow::HandleEvent(event);
}

int CLagMessage::Draw(std::int32_t pass) {
    // The buttons are drawn into the window's own picture, so the origin is 0, 0 here; HandleEvent
    // moves them back to screen coordinates.
    PlaceButtons(0, 0);
    // Once the lag has cleared only the base window is drawn, until the next event closes it.
    if (StillLagging() && GetBackground() != nullptr) {
        CImage& picture = *GetBackground();
        if (font_ != nullptr)
            font_->DrawCentredShadowed(header_.c_str(), GetWidth() / 2, kHeaderY, picture,
                                       GetInterfaceColour(kColourInfo));
        if (rows_ != nullptr) {
            rows_->SetTarget(&picture);
            rows_->Draw(pass);
        }
        for (CKVGenericButton* button : {saveButton_.get(), dropButton_.get(), waitButton_.get()})
            if (button != nullptr) {
                button->SetTargetImage(&picture);
                button->Draw(pass);
            }
    }
    return CWindow::Draw(pass);
}

// ---- The program's lag window ----------------------------------------------------------

CLagMessage* GetLagMessage() { return g_lagMessage; }

// Replaces the pointer without deleting an earlier window, which stays with its owner. The new
// window is neither shown nor pausing the clock until UpdateLagMessage fills it.
CLagMessage* CreateLagMessage() {
    if (GetInterface() == nullptr) return nullptr;
    g_lagMessage = new CLagMessage();
    return g_lagMessage;
}

void UpdateLagMessage() {
    if (g_lagMessage != nullptr) g_lagMessage->Fill();
}

void ForgetLagMessage() { g_lagMessage = nullptr; }
