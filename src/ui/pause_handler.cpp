/*
 * Keeps the state of a pause and shows it on screen. HandleEvent starts a pause from
 * _CKVEVT_PAUSE_ and ends it on _CKVEVT_UNPAUSE_; between the two, HandleWhilePaused sees the
 * events. A solo pause has no timer. A network pause runs through two timers, one before the clock
 * stops (countdown_ true) and one of kRemovalSeconds after it (countdown_ false), and once timer_
 * is null any player may lift it.
 */
#include "ui/pause_handler.h"

#include "core/event.h"
#include "core/event_ids.h"
#include "core/kvid.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/event_kinds_game.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/network.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/player_info.h"
#include "ui/widgets/interface_buttons.h"
#include "windows/end_of_year_report.h"

namespace {

constexpr std::int32_t kPauseSidebarWidth = 224;
constexpr std::int32_t kInfoColour = 4;
constexpr GameDate kPauseAddedSpan{0, 0, 5};

std::string Formatted(const char* key, std::int32_t seconds) {
    char text[256];
    FormatArgsTemplate(text, sizeof text, GetText(key), {static_cast<int>(seconds)});
    return text;
}

// The player index a pause event carries; -1, logged, for one outside the
// session's player table (it comes from a peer).
std::int32_t PausePlayerIndex(CKVEvent* event) {
    // An event of another class yields -1 here and is refused like an index out of range.
    const auto* pause = dynamic_cast<CKVPauseEvent*>(event);
    const std::int32_t index = pause != nullptr ? pause->GetRecord().value : -1;
    if (index < 0 || index > CKVPauseHandler::kMaxPlayerIndex) {
        MOD_LOG("Pause event %d ignored: player index %d outside 0 to %d\n", static_cast<int>(event->GetType()),
                static_cast<int>(index), static_cast<int>(CKVPauseHandler::kMaxPlayerIndex));
        return -1;
    }
    return index;
}

CKVInterfaceBaseBtn* PauseButton(CKVPlayer* player) {
    CInterfaceButtonSet* set = player != nullptr ? player->GetButtonSet() : nullptr;
    return set != nullptr ? set->Get(kButtonPause) : nullptr;
}

void PauseClock() {
    if (CKVTimer* clock = GetClock()) clock->Pause();
}

// The country of a player of the session's table; -1 without one.
std::int32_t SessionPlayerCountry(std::int32_t index) {
    // The index is used directly on the table, so the range is checked here as well, whatever the
    // caller has done.
    NetPlayerSlot* players = CNetwork::GetSessionPlayers();
    if (players == nullptr || index < 0 || index > CKVPauseHandler::kMaxPlayerIndex) return -1;
    return players[index].country;
}

}  // namespace

CKVPauseHandler::CKVPauseHandler(CKVPlayer* player) : player_(player) { SetName("d"); }

CKVPauseHandler::~CKVPauseHandler() = default;

// A timer still running is replaced, so there is at most one.
void CKVPauseHandler::StartTimer(std::int32_t seconds) { timer_ = std::make_unique<CPlayerInfoTimer>(seconds); }

std::int32_t CKVPauseHandler::GetSecondsLeft() const { return timer_ != nullptr ? timer_->SecondsLeft() : -1; }

int CKVPauseHandler::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    const std::uint16_t type = event->GetType();
    // Tested before the paused_ branch, which would otherwise swallow it. It is taken even when
    // nothing is paused and so goes no further.
    if (type == _CKVEVT_UNPAUSE_) {
        if (paused_) {
            // Must be cleared before ResumeClock, which leaves the clock stopped while this
            // handler still holds a pause.
            paused_ = false;
            countdown_ = true;
            timer_.reset();
            ResumeClock();
        }
        return kEventTaken;
    }
    if (paused_) return HandleWhilePaused(event);
    if (type == _CKVEVT_PAUSEADD_) {
        const std::int32_t index = PausePlayerIndex(event);
        if (index < 0) return kEventTaken;
        // Meant for another player's machine: it is left untaken so that the player's remaining
        // handling sees it.
        if (index != CNetwork::GetLocalPlayerIndex()) return kEventNotTaken;
        CInterfaceButtonSet* set = player_ != nullptr ? player_->GetButtonSet() : nullptr;
        if (set != nullptr) {
            for (std::int32_t id : {kButtonPause, kButtonPauseAlternate})
                if (CKVInterfaceBaseBtn* button = set->Get(id)) button->Enable();
            SetTexts(GetText("PAUSEA"), set->Get(kButtonPause), GetText("PAUSE_PB"));
        }
        return kEventTaken;
    }
    if (type == _CKVEVT_PAUSE_) {
        const std::int32_t index = PausePlayerIndex(event);
        if (index < 0) return kEventTaken;
        pausingPlayer_ = index;
        if (CNetwork::IsNetworkGame()) {
            // The clock keeps running for now. HandleWhilePaused stops it when the zero-second
            // timer reports its end.
            SetTexts(GetText("NOPAUSE"), PauseButton(player_), GetText("PAUSE_PB"));
            StartTimer(0);
            paused_ = true;
            countdown_ = true;
        } else {
            // Without a timer the next pause event lifts the pause, whoever sent it.
            status_ = GetText("PAUSE");
            countdown_ = false;
            paused_ = true;
            timer_.reset();
            PauseClock();
        }
        return kEventTaken;
    }
    return kEventNotTaken;
}

int CKVPauseHandler::HandleWhilePaused(CKVEvent* event) {
    const std::uint16_t type = event->GetType();
    if (type == _CKVEVT_PAUSE_) {
        const std::int32_t index = PausePlayerIndex(event);
        if (index < 0) return kEventTaken;
        // With player 2 pausing and the timer running, a request from player 5 is taken without
        // effect; once the timer is gone, the same request lifts the pause.
        if (index != pausingPlayer_ && timer_ != nullptr) return kEventTaken;
        // The pause is not dropped here but through a queued event, so HandleEvent stays the one
        // place that ends it.
        QueueEvent(new CKVGenericEvent(_CKVEVT_UNPAUSE_, kGlobalID));
        return kEventTaken;
    }
    if (timer_ == nullptr) return kEventNotTaken;
    // The timer asks for its deletion when it runs out. It belongs to timer_, so it is reset here.
    const bool expired = timer_->HandleEvent(event) == kEventRemoveAndDelete;
    if (countdown_) {
        if (!expired) return kEventNotTaken;
        timer_.reset();
        countdown_ = false;
        PauseClock();
        const CKVPlayer* local = GetLocalPlayer();
        // Only the machine whose own country asked for the pause posts this event, so the session
        // gets one and not one from each machine.
        if (local != nullptr && SessionPlayerCountry(pausingPlayer_) == local->GetIndex()) {
            auto* added = new CKVPauseEvent(_CKVEVT_PAUSEADD_);
            added->GetRecord().value = CNetwork::GetLocalPlayerIndex();
            GameDate date = event->GetDate();
            AddDateSpan(kPauseAddedSpan, date);
            PostEventAt(added, date);
            status_ = GetText("PAUSE");
        }
        StartTimer(kRemovalSeconds);
        return kEventNotTaken;
    }
    if (expired) {
        timer_.reset();
        status_ = GetText("PAUSE");
    } else {
        // Refreshed with each event, so the seconds shown keep falling. The untaken answer lets
        // the player go on handling the event during a pause.
        status_ = Formatted("PAUSEREMOVAL", timer_->SecondsLeft());
    }
    return kEventNotTaken;
}

// An open pausing window shows the text too, even without a pause; it is then whatever status_
// last held.
std::string CKVPauseHandler::GetShownText() const {
    if (!paused_ && !LocalPlayerHasPausingWindow()) return {};
    if (countdown_ && timer_ != nullptr) return Formatted("PAUSETIMEOUT", timer_->SecondsLeft());
    return status_;
}

int CKVPauseHandler::Draw(std::int32_t /*pass*/) {
    if (!paused_ && !LocalPlayerHasPausingWindow()) return 0;
    CImage* back = CVideo::GetBackBuffer();
    CFont* font = GetFont("14bold.bmp");
    if (back == nullptr || font == nullptr) return 0;
    const std::int32_t colour = GetInterfaceColour(kInfoColour);
    // The middle of the area right of the side bar: on a screen 1024 wide, (1024 - 224) / 2 + 224
    // = 624.
    const std::int32_t middle = (GetScreenWidth() - kPauseSidebarWidth) / 2 + kPauseSidebarWidth;
    const bool reportOnSmallScreen = IsEndOfYearReportShown() && IsSmallScreen() != 0;
    const std::string text = GetShownText();
    if (!text.empty()) {
        if (reportOnSmallScreen)
            font->DrawCentredShadowed(text.c_str(), 400, 14, *back, colour);
        else
            font->DrawCentredShadowed(text.c_str(), middle, 40, *back, colour);
    }
    if (CNetwork::IsNetworkGame() && CNetwork::GetPlayerCount() > 1) {
        const CKVCountry* country = GetCountryByIndex(SessionPlayerCountry(pausingPlayer_));
        if (country != nullptr && country->GetName() != nullptr)
            font->DrawCentredShadowed(country->GetName(), middle, 52, *back, colour);
    }
    return 0;
}
