// Pausing. Any player can pause the game. In single player the pause holds
// at once and a second request lifts it. In a network game a request is an
// event every machine receives: each stops its own clock, shows "PAUSE"
// and the pausing player's country, and keeps a 30-second countdown during
// which only the pausing player can lift the pause; after it anyone can.
//
// The local player owns one handler, offers it every event before its own
// handling and draws it every frame; the clock stays stopped while it
// holds a pause.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/kv_object.h"

class CKVEvent;
class CKVPlayer;
class CPlayerInfoTimer;

class CKVPauseHandler : public CKVObj {
public:
    static constexpr std::int32_t kRemovalSeconds = 30;
    // Player indices of the session's player table.
    static constexpr std::int32_t kMaxPlayerIndex = 31;

    explicit CKVPauseHandler(CKVPlayer* player = nullptr);
    ~CKVPauseHandler() override;
    CKVPauseHandler(const CKVPauseHandler&) = delete;
    CKVPauseHandler& operator=(const CKVPauseHandler&) = delete;

    // 3 when it took a pause event (and any _CKVEVT_UNPAUSE_), 0 otherwise.
    // A pause event whose player index lies outside the session's player
    // table is logged and ignored.
    int HandleEvent(CKVEvent* event) override;
    // The pause text and the pausing player's country. Answers 0.
    int Draw(std::int32_t pass);

    bool IsPaused() const { return paused_; }
    // Holds or drops the pause without the protocol (tests).
    void SetPaused(bool paused) { paused_ = paused; }
    bool IsCountdownPhase() const { return countdown_; }
    std::int32_t GetPausingPlayer() const { return pausingPlayer_; }
    const std::string& GetStatusText() const { return status_; }
    // The countdown's whole seconds left; -1 without a countdown.
    std::int32_t GetSecondsLeft() const;
    // The text Draw shows now (empty: none).
    std::string GetShownText() const;

private:
    int HandleWhilePaused(CKVEvent* event);
    void StartTimer(std::int32_t seconds);

    std::int32_t pausingPlayer_ = 0;
    bool paused_ = false;
    bool countdown_ = true;
    std::string status_;
    CKVPlayer* player_ = nullptr;
    std::unique_ptr<CPlayerInfoTimer> timer_;
};
