// The tutorial: in a tutorial scenario the local human country is a
// CKVTutorial, a local player that also runs a script of steps read from a
// table file (db\tutorial.csv unless the scenario header names another).
//
// On every in-game frame the tutorial runs its current step: steps show
// messages and windows, put arrows on the screen, keep interface buttons
// disabled, change game rules, act on the world, or wait until the player
// has done something. At most one step begins per frame and nothing runs
// while the game is held. A tutorial save keeps the number of steps begun
// (SetHistoryCount), so that a loaded tutorial resumes at the step that was
// running.
//
// The table: a header row, then one step a row, ';'-separated:
//   1 the command name (any case), 2 `all`, 3 `amount`, 4 `level`,
//   5..23 the arguments, read by the command's kind (texts, integers,
//   interface button names, positions, country tags). Unknown names, tags
//   and zero values are skipped; a step with an unknown command stays in
//   the list and never completes.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ui/player.h"

class CExcelParse;
class CPlayerInfoArrow;
class CWindow;

// The commands, by their ids in the table.
enum TutorialCommand : std::int32_t {
    kTutShowMessage = 0, kTutSetNatives, kTutDiscover, kTutCheckNumArmies, kTutCheckNumNavies,
    kTutColonization, kTutNativesCleared, kTutAlwaysSuccess, kTutAddArrows, kTutAddArrowsPos,
    kTutAddArrowsPid, kTutRemoveArrows, kTutCreateCot, kTutAddMerchants, kTutCheckMerchant,
    kTutCheckTradeLevel, kTutSetProvinceIW, kTutCheckMilAlliance, kTutDiscoverCapital, kTutCheckForCities,
    kTutCheckForArmies, kTutDeclareWar, kTutCheckIfAnyLoadedUnits, kTutEnableCavalry, kTutCheckNumTradingPosts,
    kTutDisableButtons, kTutEnableButtons, kTutIsButtonPress, kTutWaitForScroll, kTutEndTutorial,
    kTutBuildArmy, kTutStopTime, kTutStartTime, kTutArmySelected, kTutFleetSelected,
    kTutArmyIn, kTutFleetIn, kTutGameSpeed, kTutSelectArmy, kTutDisableSelections,
    kTutNoEnemyIn, kTutWeControl, kTutIsProvinceSelected, kTutLockScroll, kTutOfferRoyalMarriage,
    kTutCenterMap, kTutAddMessage, kTutRemoveMessage, kTutOfferAlliance, kTutIsIW,
    kTutCommandCount
};
extern const char* const kTutorialCommandNames[kTutCommandCount];

// The id of a command name (any case); -1 when unknown.
std::int32_t FindTutorialCommand(const char* name);
// The id of an interface button name (any case); -1 when unknown.
std::int32_t FindTutorialButton(const char* name);

// One step of the script.
struct SPart {
    std::int32_t command = -1;
    // Province ids, button ids, country indexes or screen points (x, y
    // pairs), by command.
    std::vector<std::int32_t> values;
    std::uint8_t all = 0;
    // -1 for the two message commands.
    std::int32_t amount = 0;
    // The title and body keys of a message command.
    std::vector<std::string> texts;
    std::int32_t level = 0;
    // An arrow step has made its arrows (in the drawing pass after it
    // began).
    bool arrowsMade = false;
};

// The default step table.
inline constexpr const char* kDefaultTutorialTable = "db\\tutorial.csv";
// The most steps a table gives; later rows are left out with a log line.
inline constexpr std::size_t kMaxTutorialSteps = 10000;

class CKVTutorial : public CKVPlayer {
public:
    CKVTutorial();
    explicit CKVTutorial(std::int32_t index);
    ~CKVTutorial() override;

    // On the frame tick the step runner and then the arrows; then the
    // player's own handling.
    int HandleEvent(CKVEvent* event) override;
    // The player's passes; pass 2 turns a current arrow step into arrows
    // and draws the arrows.
    int DrawPass(std::int32_t pass) override;

    // Game rules in a tutorial.
    bool CanBuildCavalry(std::int32_t province) override;
    bool CanBuildWarships(std::int32_t province) override;
    bool CanBuildGalleys(std::int32_t province) override;
    float GetColonisationChance(std::int32_t province) override;
    int OnExecMerchantSuccess(CKVEvent* event) override;
    bool CanDeclareWar(std::int32_t country) override;

    // The count a tutorial save keeps: the steps begun. Setting it drops
    // the first n - 1 steps (none for n of 1 or below, every step for n
    // above the steps left + 1) so that the loaded tutorial resumes at the
    // step that was running; the count becomes that of the steps dropped,
    // and n again once the running step has begun anew.
    void SetHistoryCount(std::int32_t n) override;
    std::int32_t GetHistoryCount() const override { return historyCount_; }

    // Runs one frame of the script (the frame tick does).
    void RunStep();
    // The game map reports a scroll of its view.
    void AddScroll() { ++scrollCount_; }

    bool KeepsButtonDisabled(std::int32_t id) const;

    // The steps not yet begun, in file order.
    std::deque<std::unique_ptr<SPart>>& GetSteps() { return steps_; }
    const SPart* GetCurrentStep() const { return currentStep_.get(); }
    std::int32_t GetScrollCount() const { return scrollCount_; }
    std::int32_t GetCheckedProvince() const { return checkedProvince_; }
    bool IsCavalryAllowed() const { return cavalryAllowed_ != 0; }
    bool AlwaysSucceeds() const { return alwaysSucceed_ != 0; }
    // Set by a LockScroll step.
    bool IsScrollLocked() const { return scrollLocked_ != 0; }
    const std::vector<std::unique_ptr<CPlayerInfoArrow>>& GetArrows() const { return arrows_; }
    const std::vector<CWindow*>& GetTutorialWindows() const { return windows_; }
    CWindow* GetMessageBox() const { return messageBox_; }

    // The interface buttons kept disabled while listed.
    std::vector<std::int32_t> disabledButtons;
    // The interface button pressed last; -1 before any.
    std::int32_t lastButton = -1;

private:
    // Runs the current step; true when it completed.
    bool RunCommand(SPart& step);
    // Makes the arrows of a current arrow step (drawing pass 2).
    void MakeArrows(SPart& step);
    void RemoveArrows();
    void RemoveWindows();
    // The list check: all 1 every value counts, else one is enough.
    template <typename Test>
    bool ListCheck(const SPart& step, Test&& test) const;

    std::deque<std::unique_ptr<SPart>> steps_;
    std::int32_t scrollCount_ = 0;
    std::int32_t historyCount_ = 0;
    std::int32_t checkedProvince_ = 0;
    CWindow* messageBox_ = nullptr;
    std::unique_ptr<SPart> currentStep_;
    std::uint8_t alwaysSucceed_ = 0;
    std::uint8_t cavalryAllowed_ = 0;
    std::uint8_t pausedByStep_ = 0;
    std::uint8_t scrollLocked_ = 0;
    // Windows are in the interface's window list, which deletes them when
    // they close (owned here without an interface).
    std::vector<CWindow*> windows_;
    std::vector<std::unique_ptr<CPlayerInfoArrow>> arrows_;
    std::uint32_t lastScrolls_ = 0;
};

// Reads the step table (null or empty: the default) through the mod-aware
// file opening and appends one step a row to the tutorial. A table that
// cannot be opened shows the critical-error box "excel file not found\n"
// and gives no steps. Answers the number of steps appended.
std::size_t LoadTutorialSteps(CKVTutorial& tutorial, const char* path);
// The same from an open table (tests, the fuzzer).
std::size_t ReadTutorialSteps(CKVTutorial& tutorial, CExcelParse& table);
// The local player when it is a tutorial, else null.
CKVTutorial* GetTutorialPlayer();
