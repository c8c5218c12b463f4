#include "ui/player.h"

#include <atomic>
#include <cstring>

#include "core/event.h"
#include "core/event_ids.h"
#include "ui/map_dots.h"
#include "ui/message_log.h"
#include "windows/information_window.h"
#include "windows/treasury_window.h"

#include "world/moving_mecenat.h"

namespace {
// Shared with the clock's timer thread, so it lives apart from the player
// object and is read and written whole.
std::atomic<std::uint8_t> g_pausingWindow{0};
constexpr std::int32_t kTreasuryPanel = 13;
}  // namespace

CKVPlayer::CKVPlayer() : mecenats_(std::make_unique<CKVMovingMecenatList>()) {}

CKVPlayer::CKVPlayer(std::int32_t index) : CKVCountry(index), mecenats_(std::make_unique<CKVMovingMecenatList>()) {}

CKVPlayer::~CKVPlayer() {
    if (GetLocalPlayer() == this) g_pausingWindow.store(0);
}

int CKVPlayer::HandleEvent(CKVEvent* event) {
    // The map dots' reminder: the dots go.
    if (event != nullptr && event->GetType() == _CKVEVT_REMINDER_) {
        if (CShowDots* dots = GetMapDots()) dots->SetMode(0);
        return 3;
    }
    // The message log keeps about 100 lines: one old line goes per frame.
    if (event != nullptr && event->GetType() == _CKVEVT_TIMER_TICK_LOOP_ && GetMessageLogSize() > 100)
        RemoveOldestLogEntry();
    mecenats_->HandleEvent(event);
    return CKVCountry::HandleEvent(event);
}

namespace {
void CopyStatusText(char (&line)[CKVPlayer::kStatusTextSize], const char* text) {
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length >= sizeof line) {
        line[0] = '\0';
        return;
    }
    if (length > 0) std::memcpy(line, text, length);
    line[length] = '\0';
}
}  // namespace

void CKVPlayer::SetStatusTitle(const char* text) { CopyStatusText(statusTitle_, text); }

void CKVPlayer::SetStatusInfo(const char* text) { CopyStatusText(statusInfo_, text); }

void CKVPlayer::OnButton(std::int32_t /*id*/) {}

CSidebarPanels& CKVPlayer::GetSidebarPanels() {
    if (panels_ == nullptr) panels_ = std::make_unique<CSidebarPanels>(this);
    return *panels_;
}

void CKVPlayer::OnStabilityShareReleased() {
    if (panels_ == nullptr) return;
    if (auto* treasury = dynamic_cast<CTreasuryWindow*>(panels_->Get(kTreasuryPanel))) treasury->ReleaseStabilityShare();
}

void CKVPlayer::SetPausingWindowOpen(bool open) { g_pausingWindow.store(open ? 1 : 0); }

bool CKVPlayer::IsPausingWindowOpen() const { return g_pausingWindow.load() != 0; }

bool LocalPlayerHasPausingWindow() { return g_pausingWindow.load() != 0; }
