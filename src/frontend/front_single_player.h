// The single-player page (front-end page 2): a scenario or saved game
// chosen from two lists, its notes, a nation picked by its shield, the
// victory conditions and the game options; Start makes the chosen
// nation's country the local player's and starts the game.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "frontend/front_scenario.h"
#include "frontend/new_front_end.h"

class CFEListBox;
class CFrontendOptions;
class CFrontEndEntry;
class CKVBtn;
class CNewListBox;

// A player line, "<country> > <player>": the country name ends two
// characters before the first '>' and the player name begins two after
// it. Nothing when the line has no '>' or no room for a country name
// before it. The lobbies read the same lines.
std::optional<std::pair<std::string, std::string>> SplitPlayerLine(const std::string& line);

// Fills a text of the texts with the arguments in order: each "%s", "%d"
// or "%i" takes the next one, "%%" gives '%', and the result is cut to
// `limit` characters. A text never acts as a format of its own.
std::string FillTextFormat(const std::string& format, std::initializer_list<std::string> arguments,
                           std::size_t limit);

// Makes the country the local player's in the session's player table and
// announces a change to the other machines (-1: no country); nothing
// without a session.
void SetLocalPlayerCountry(std::int32_t country);

class CFrontEndSinglePlayer : public CFrontEndPageBase {
public:
    static constexpr std::int32_t kPageId = 2;
    static constexpr const char* kBackground = "gfx\\frontend\\bg_frontend.bmp";
    static constexpr const char* kScenarioFolder = "scenarios";
    static constexpr const char* kSaveFolder = "scenarios\\save games";

    enum Button : std::int32_t {
        kInfo, kVictory, kOptions, kStart, kAccept, kStrategy, kBack, kNationBack, kOptionsBack, kCancel,
        kButtonCount
    };

    CFrontEndSinglePlayer();
    ~CFrontEndSinglePlayer() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    std::int32_t GetPageID() const override { return kPageId; }
    std::int32_t GetNextPageID() const override { return CNewFrontEnd::kStartGame; }
    const char* GetChosenPath() const override { return chosenPath_.c_str(); }

    // Chooses a row's file as a click on it does.
    void ChooseFile(CFrontEndEntry& row);

    CKVBtn& GetButton(Button which) const { return *buttons_[static_cast<std::size_t>(which)]; }
    CFEListBox& GetScenarioList() const { return *scenarioList_; }
    CFEListBox& GetSaveList() const { return *saveList_; }
    CNewListBox& GetLog() const { return *log_; }
    CFrontendScenario* GetScenarioPanel() const { return scenario_.get(); }
    CFrontendInfo* GetNationPanel() const { return info_.get(); }
    CFEVictory& GetVictoryPanel() const { return *victory_; }
    CFrontendOptions& GetOptionsBox() const { return *options_; }
    std::int32_t GetSelectedNation() const { return selectedNation_; }
    bool IsVictoryOpen() const { return victoryOpen_ != 0; }
    bool IsOptionsOpen() const { return optionsOpen_ != 0; }
    std::int32_t GetVictoryType() const { return victoryType_; }
    const CFEVictory::Values& GetVictoryValues() const { return values_; }

private:
    void AddLogLine(const std::string& text, std::int32_t colour);
    void AddChangeLine(std::int32_t optionId, std::int32_t recordValue);
    void AddVictoryLine();
    void ApplyPlayerReservation(const std::string& line);
    void CloseVictory(bool accepted);
    void CloseOptions();
    void ClosePanels();
    void ShowNation(std::int32_t slot);
    int HandleButtons(CKVEvent* event);
    void Start();

    CFEVictory::EditFields fields_;
    CFEVictory::Values values_{0, 500, 50};
    std::int32_t victoryType_ = 0;
    CFEVictory::Values savedValues_{0, 500, 50};
    std::int32_t savedType_ = 0;
    std::unique_ptr<CFEListBox> scenarioList_;
    std::unique_ptr<CFEListBox> saveList_;
    std::array<std::unique_ptr<CKVBtn>, kButtonCount> buttons_;
    std::string chosenPath_;
    std::unique_ptr<CFrontendScenario> scenario_;
    CFrontEndEntry* chosenRow_ = nullptr;
    std::int32_t selectedNation_ = -1;
    std::uint8_t victoryOpen_ = 0;
    std::uint8_t optionsOpen_ = 0;
    std::unique_ptr<CFrontendInfo> info_;
    std::unique_ptr<CFEVictory> victory_;
    std::unique_ptr<CFrontendOptions> options_;
    std::unique_ptr<CNewListBox> log_;
    std::array<std::int32_t, 16> snapshot_{};
    // Start was pressed: the header stays for the game.
    std::uint8_t started_ = 0;
};
