// The local human player's country. Stand-in until the player is built: its
// pause handler's paused flag, its pausing-window flag, its fog-of-war flag
// (the recomputation does nothing yet), its list of travelling envoys, its
// status texts, the end-of-year report it carries and the country's own
// handlers.
#pragma once

#include <cstdint>
#include <memory>

#include "core/current_object.h"
#include "country/country.h"
#include "windows/end_of_year_report.h"

class CKVMovingMecenatList;
class CSidebarPanels;

// Set by _CKVEVT_PAUSE_; while it is set ResumeClock does not resume the
// clock.
class CKVPauseHandler {
public:
    bool IsPaused() const { return paused_ != 0; }
    void SetPaused(bool paused) { paused_ = paused ? 1 : 0; }

private:
    std::uint8_t paused_ = 0;
};

class CKVPlayer : public CKVCountry, public CKVEndOfYearReport, public CurrentObject<CKVPlayer> {
public:
    static constexpr std::size_t kStatusTextSize = 256;

    CKVPlayer();
    explicit CKVPlayer(std::int32_t index);
    // A player that goes leaves no pausing window behind; its travelling
    // envoys go with it.
    ~CKVPlayer() override;

    // The envoys of every country travelling on the map (the player owns
    // the list; it is given every event that reaches the player).
    CKVMovingMecenatList& GetMecenats() { return *mecenats_; }
    int HandleEvent(CKVEvent* event) override;

    CKVPauseHandler& GetPauseHandler() { return pauseHandler_; }
    const CKVPauseHandler& GetPauseHandler() const { return pauseHandler_; }

    // Set while a window that pauses the game is open (pausing message
    // boxes, the console, the options menu); game ticks stand still.
    void SetPausingWindowOpen(bool open);
    bool IsPausingWindowOpen() const;

    // Shows the side-bar panel of the number (a message's detail button, a
    // log line). Stand-in until the side bar is built: it notes the panel.
    void ShowSidebarPanel(std::int32_t panel) { shownPanel_ = panel; }
    std::int32_t GetShownSidebarPanel() const { return shownPanel_; }

    // What the local player sees and hears of its own country's events
    // (ui/player_messages.cpp): a message and a sound, then (unless said)
    // the country's own handler. Stand-in until the interface builds the
    // windows and reports that go with them.
    int OnMissionCompleted(CKVEvent* event) override;
    int OnMissionFailed(CKVEvent* event) override;
    // A manufactory finished or given up: told, and (finished) completed
    // here without the country's handler.
    int OnBuildFacility(CKVEvent* event) override;
    int OnBuildFacilityFailed(CKVEvent* event) override;
    int OnKillLeader(CKVEvent* event) override;
    int OnActivateLeader(CKVEvent* event) override;
    int OnActivateMonarch(CKVEvent* event) override;
    int OnDiscoverProvince(CKVEvent* event) override;
    int OnAcceptShareExploration(CKVEvent* event) override;

    // Set when the visible provinces must be worked out again; the in-game
    // frame then calls UpdateFogOfWar, which clears it.
    bool NeedsFogOfWarUpdate() const { return fogOfWar_ != 0; }
    void RequestFogOfWarUpdate() { fogOfWar_ = 1; }
    void UpdateFogOfWar() { fogOfWar_ = 0; }

    // The status bar's title and info line, written by the side-bar panel
    // shown. A text that does not fit leaves the line empty.
    void SetStatusTitle(const char* text);
    void SetStatusInfo(const char* text);
    const char* GetStatusTitle() const { return statusTitle_; }
    const char* GetStatusInfo() const { return statusInfo_; }

    // A main-interface button the shown panel passes on.
    virtual void OnButton(std::int32_t id);

    // The 28 side-bar panels (made at the first call).
    CSidebarPanels& GetSidebarPanels();
    // The treasury panel's stability slider gives its value to the
    // treasury slider (when the panels exist).
    void OnStabilityShareReleased() override;

private:
    std::unique_ptr<CKVMovingMecenatList> mecenats_;
    std::unique_ptr<CSidebarPanels> panels_;
    CKVPauseHandler pauseHandler_;
    std::uint8_t fogOfWar_ = 0;
    std::int32_t shownPanel_ = -1;
    char statusTitle_[kStatusTextSize] = {};
    char statusInfo_[kStatusTextSize] = {};
};

// The local player, null in a game without one.
inline CKVPlayer* GetLocalPlayer() { return CKVPlayer::GetCurrent(); }

// The local player's pausing-window flag, read by the clock's timer thread.
bool LocalPlayerHasPausingWindow();
