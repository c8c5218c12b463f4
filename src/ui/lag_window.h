// The lag window: the host's game waits for players that stopped answering.
//
// In a network game the host counts, for every other player, the raw clock
// ticks since that player last pinged (shell/network.h). When a counter
// reaches 1000 the host's frame opens this window: the clock stops and the
// host sees the players it waits for, with three choices: keep waiting,
// save the game and end it for everybody, or (after 990 animation ticks)
// drop the lagging players and go on. The window closes by itself when the
// lag clears or the number of players in the session changes; closing it
// resumes the clock unless the game is still on its start date.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/network.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/window.h"

class CFont;
class CKVGenericButton;

// One lagging player's row: a red marker and the player's name.
class CLagEntry : public CNewListBoxEntry {
public:
    static constexpr std::size_t kMaxNameLength = 127;

    CLagEntry(const std::string& name, std::int32_t country);
    int Draw(std::int32_t pass) override;
    std::int32_t GetHeight() override { return 32; }
    const char* GetText() override { return name_.c_str(); }
    std::int32_t GetCountry() const { return country_; }

private:
    CFont* font_ = nullptr;
    std::string name_;
    std::int32_t country_ = -1;
};

class CLagMessage : public CWindow {
public:
    // Animation ticks the drop button stays disabled for.
    static constexpr std::int32_t kDropDelayTicks = 990;

    // An empty window; UpdateLagMessage fills and shows it.
    CLagMessage();
    // Resumes the clock unless the game is still on its start date, and
    // lets the program forget this window.
    ~CLagMessage() override;

    // Collects the lagging players from the session (see lag_window.cpp),
    // builds the frame, rows and buttons, joins the window list and stops
    // the clock.
    void Fill();

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    // Set by the host's frame while a counter still passes the limit.
    std::uint8_t lagPresent = 0;

    const std::vector<NetPlayerSlot>& GetLaggingPlayers() const { return lagging_; }
    std::int32_t GetPlayerCount() const { return players_; }
    std::int32_t GetTicksWaited() const { return ticksWaited_; }
    bool IsSaveRequested() const { return saveRequested_ != 0; }
    CKVGenericButton* GetSaveButton() const { return saveButton_.get(); }
    CKVGenericButton* GetDropButton() const { return dropButton_.get(); }
    CKVGenericButton* GetWaitButton() const { return waitButton_.get(); }
    CNewListBox* GetRows() const { return rows_.get(); }

private:
    // The buttons centred on the window, from its bottom: save and quit,
    // drop above it, wait above that; at the origin given.
    void PlaceButtons(std::int32_t originX, std::int32_t originY);
    // Whether the window still stands for the session as it was filled.
    bool StillLagging() const;
    // Every listed player's counter back to 0; the window closes (1).
    int ResetAndClose();
    // The host drops every listed player other than this machine's, by
    // its session player id.
    void DropLaggingPlayers();

    CFont* font_ = nullptr;
    std::unique_ptr<CNewListBox> rows_;
    std::int32_t players_ = 0;
    std::unique_ptr<CKVGenericButton> saveButton_;
    std::unique_ptr<CKVGenericButton> dropButton_;
    std::unique_ptr<CKVGenericButton> waitButton_;
    std::uint8_t saveRequested_ = 0;
    std::int32_t ticksWaited_ = 0;
    std::string header_;
    std::vector<NetPlayerSlot> lagging_;
};

// The one lag window, null when none is shown. The window list owns it;
// the program only keeps the pointer.
CLagMessage* GetLagMessage();
// A new empty lag window (the previous one is forgotten); null without an
// interface root, which the window must join.
CLagMessage* CreateLagMessage();
// Fills and shows the lag window just created.
void UpdateLagMessage();
// Forgets the lag window (it closes itself at its next event).
void ForgetLagMessage();

// The file the save-and-quit choice writes, "playerdrop<year>.kvs" in the
// "scenarios\save games" folder.
std::string PlayerDropSavePath(std::int32_t year);
