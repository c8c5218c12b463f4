// The front end's lobbies, where the players of a multiplayer session meet
// before the game: the host lobby (page 7) and the client lobby (page 6).
//
// The host chooses the scenario or save the session plays, sets the game
// options and the victory conditions, arbitrates the countries the players
// pick, may ban a player, serves the save to clients that lack it and
// starts the game for everyone. Every choice is announced to the clients
// with the lobby events below and logged on every machine. A client shows
// what the host decides, receives the file when it lacks it, picks a
// country (the host confirms or refuses it) and leaves for the game when
// the host's load-game event arrives. Both lobbies chat.
//
// What a peer sends is checked before use: the events that steer a lobby
// are taken from the host alone (the session layer refuses them from the
// others), every value is range-checked (a block out of range is refused
// with a line in the mod debug log) and every text from a peer is bounded
// and shown letter for letter.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/event_ids.h"
#include "frontend/front_scenario.h"
#include "frontend/new_front_end.h"
#include "ui/widgets/message_box.h"

class CEditBox;
class CFEListBox;
class CFrontEndEntry;
class CFrontFileClient;
class CFrontFileHostSlots;
class CFrontendOptions;
class CKVBtn;
class CNewListBox;
class CPlayerEntry;
class CScoreBar;

// The lobby page ids.
inline constexpr std::int32_t kPageClientLobby = 6;
inline constexpr std::int32_t kPageHostLobby = 7;

// The lobby events by what they do (the others are in core/event_ids.h).
inline constexpr std::uint16_t APPMSG_BAN = _CKVEVT_LOBBY_SETTING_;         // 376: {slot}
inline constexpr std::uint16_t APPSET_OPTIONLIST = _CKVEVT_PLAYER_OPTIONS_;  // 385: one flag a scenario option

// The widest value each victory setting may take, as the victory panel
// edits them: the end year 1 to 9999, the supremacy target 0 to 999, the
// deathmatch target 10 to 750.
inline constexpr std::int32_t kMaxLobbyEndYear = 9999;
inline constexpr std::int32_t kMaxLobbySupremacy = 999;
inline constexpr std::int32_t kMinLobbyDeathmatch = 10;
inline constexpr std::int32_t kMaxLobbyDeathmatch = 750;

// Why a received victory block (type, end year, supremacy, deathmatch) is
// refused, or null when every value is within the panel's limits.
const char* CheckVictorySettings(const std::int32_t (&settings)[4]);
// Why a received options block (the options record's sixteen integers in
// record order) is refused, or null when each is within its range.
const char* CheckLobbyOptions(const std::int32_t (&options)[16]);

// A player line of a save's nation, "<country> > <player>": the two
// names, or nothing for an empty line or one without " > ".
std::optional<std::pair<std::string, std::string>> ReadPlayerLine(const std::string& line);

// The box a banned player sees; it closes when the player confirms it.
class CBanMsg : public CMessageBox {
public:
    CBanMsg();
};

// What both lobbies share: the buttons, the log, the chat line, the
// scenario, nation, victory and options panels and the player list.
class CFrontEndLobby : public CFrontEndPageBase {
public:
    static constexpr const char* kBackground = "gfx\\frontend\\bg_frontend.bmp";
    static constexpr const char* kPicture = "gfx\\frontend\\bg_multiplayer.bmp";
    // A chat line holds at most this many characters.
    static constexpr std::int32_t kChatLength = 256;

    enum Button : std::int32_t {
        kInfo, kVictory, kOptions, kStart, kAccept, kStrategy, kBack, kNationBack, kOptionsBack, kCancel,
        kButtonCount
    };

    ~CFrontEndLobby() override;

    std::int32_t GetNextPageID() const override { return CNewFrontEnd::kStartGame; }
    const char* GetChosenPath() const override { return chosenPath_.c_str(); }

    // What a lobby does with the session's player table, on every machine:
    // a client takes a player-data event into its slot, and a country the
    // host confirmed (its host flag set) into the slots of that player.
    // True when the table changed.
    static bool TakePlayerTableEvent(CKVEvent* event);

    CKVBtn& GetButton(Button which) const { return *buttons_[static_cast<std::size_t>(which)]; }
    CNewListBox& GetLog() const { return *log_; }
    // The log's lines, oldest first.
    std::vector<std::string> GetLogLines() const;
    CEditBox& GetChatEntry() const { return *chat_; }
    CNewListBox& GetPlayerList() const { return *players_; }
    CFrontendScenario* GetScenarioPanel() const { return scenario_.get(); }
    CFrontendInfo* GetNationPanel() const { return info_.get(); }
    CFEVictory& GetVictoryPanel() const { return *victory_; }
    CFrontendOptions& GetOptionsBox() const { return *options_; }
    std::int32_t GetSelectedNation() const { return selectedNation_; }
    bool IsVictoryOpen() const { return victoryOpen_ != 0; }
    bool IsOptionsOpen() const { return optionsOpen_ != 0; }
    std::int32_t GetVictoryType() const { return victoryType_; }
    const CFEVictory::Values& GetVictoryValues() const { return values_; }
    // Lets the new page's first events through (tests that feed it the
    // session's events from the start).
    void PassInputGuard();

protected:
    explicit CFrontEndLobby(bool host);

    bool IsHostPage() const { return host_; }

    void AddLogLine(const std::string& text, std::int32_t colour);
    // The option log line of the reported option at `index` (its place in
    // the options record's order of the eleven game options).
    void AddOptionLine(std::size_t index, std::int32_t value);
    // A chat event becomes a log line in the sender's colour.
    void TakeChat(CKVEvent* event);
    // A victory event: applied and logged when it differs from the page's.
    void TakeVictory(CKVEvent* event);
    // Shows the scenario or save of the path (folder and name without
    // ".kvs"): a new scenario panel, the player lines, the start date, the
    // file's options, its victory type and values; no nation, no panel.
    void ShowScenario(const std::string& path);
    // A nation's player line naming this player selects that nation for
    // him and disables the others.
    void MatchPlayerLine(const std::string& line);
    void ShowNation(std::int32_t slot);
    void RebuildPlayerList();
    void ClosePanels();
    // Queues the chat entry's line to every machine, this one included.
    void SendChatLine();
    // The scenario panel's answer to an event: the nation picked becomes
    // the local player's country.
    int OfferScenarioPanel(CKVEvent* event);
    void OpenVictory();
    void OpenOptions();
    void DrawLobby(std::int32_t pass, const char* noScenarioKey);
    std::int32_t VictoryStartYear() const;
    std::int32_t VictoryEndYear() const;
    void UpdateVictoryPanel();

    CFEVictory::EditFields fields_;
    CFEVictory::Values values_{0, 500, 50};
    std::int32_t victoryType_ = 0;
    CFEVictory::Values savedValues_{0, 500, 50};
    std::int32_t savedType_ = 0;
    std::array<std::unique_ptr<CKVBtn>, kButtonCount> buttons_;
    std::unique_ptr<CEditBox> chat_;
    std::unique_ptr<CNewListBox> log_;
    std::string chosenPath_;
    std::unique_ptr<CFrontendScenario> scenario_;
    std::int32_t selectedNation_ = -1;
    std::uint8_t victoryOpen_ = 0;
    std::uint8_t optionsOpen_ = 0;
    std::unique_ptr<CFrontendInfo> info_;
    std::unique_ptr<CFEVictory> victory_;
    std::unique_ptr<CFrontendOptions> options_;
    std::unique_ptr<CSprite> picture_;
    std::unique_ptr<CNewListBox> players_;
    std::array<std::int32_t, 16> snapshot_{};
    // The game is to start from the chosen file: its header stays.
    std::uint8_t started_ = 0;

private:
    bool host_ = false;
};

// The host lobby.
class CFrontEndHost : public CFrontEndLobby {
public:
    CFrontEndHost();
    ~CFrontEndHost() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    std::int32_t GetPageID() const override { return kPageHostLobby; }

    // Chooses a row's file as a left-button release on it does.
    void ChooseFile(CFrontEndEntry& row);

    CFEListBox& GetScenarioList() const { return *scenarioList_; }
    CKVBtn& GetBanButton() const { return *ban_; }
    CFrontFileHostSlots& GetTransfers() const { return *transfers_; }
    CPlayerEntry* GetSelectedPlayer() const { return selectedPlayer_; }

private:
    int HandleLobbyEvent(CKVEvent* event);
    int HandleButtons(CKVEvent* event);
    // Scenario, victory, the nations moved and the options, to the clients.
    void AnnounceLobby(bool scenario, bool countries);
    void SendOptions();
    void CloseOptions();
    void CloseVictory(bool accepted);
    void Ban();
    void Start();
    bool EveryPlayerHasACountry() const;

    std::unique_ptr<CFEListBox> scenarioList_;
    std::unique_ptr<CKVBtn> ban_;
    std::unique_ptr<CFrontFileHostSlots> transfers_;
    std::unique_ptr<CScoreBar> bar_;
    CPlayerEntry* selectedPlayer_ = nullptr;
    // The countries of the nations as the chosen file lists them.
    std::array<std::int32_t, 32> originalNations_{};
};

// The client lobby.
class CFrontEndClient : public CFrontEndLobby {
public:
    CFrontEndClient();
    ~CFrontEndClient() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    std::int32_t GetPageID() const override { return kPageClientLobby; }

    CFrontFileClient& GetReceiver() const { return *receiver_; }
    // Whether a ban sent this player back (its box is then shown).
    bool WasBanned() const { return banned_ != 0; }

private:
    int HandleLobbyEvent(CKVEvent* event);
    int HandleButtons(CKVEvent* event);
    void TakeOptions(CKVEvent* event);
    void TakeOptionList(CKVEvent* event);

    std::unique_ptr<CFrontFileClient> receiver_;
    std::int32_t playerCountMemo_ = 0;
    std::uint8_t banned_ = 0;
};
