#include "ui/player.h"

#include <atomic>

#include "core/event.h"
#include "core/event_ids.h"
#include "ui/map_dots.h"
#include "ui/message_log.h"

#include "world/moving_mecenat.h"

namespace {
// Shared with the clock's timer thread, so it lives apart from the player
// object and is read and written whole.
std::atomic<std::uint8_t> g_pausingWindow{0};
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

void CKVPlayer::SetPausingWindowOpen(bool open) { g_pausingWindow.store(open ? 1 : 0); }

bool CKVPlayer::IsPausingWindowOpen() const { return g_pausingWindow.load() != 0; }

bool LocalPlayerHasPausingWindow() { return g_pausingWindow.load() != 0; }
