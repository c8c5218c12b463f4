/*
 * Turns rows of a table into a queue of script steps and plays that queue from the frame tick of
 * the local player. Cells are read one by one into SPart records, bad arguments are dropped with a
 * log line, and the records join steps_. On a tick RunStep moves the front record into
 * currentStep_ and hands it to RunCommand, again on later frames until that answers true. Arrow
 * steps also need DrawPass to make their arrows, and a merchant check is ended by
 * OnExecMerchantSuccess. Steps must be loaded before SetHistoryCount is called, since it drops
 * them from the front of the queue.
 */
#include "frontend/tutorial_player.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/excel_parse.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "core/kvid.h"
#include "core/game_date.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/random.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_game.h"
#include "country/event_kinds_military.h"
#include "country/unit_senders.h"
#include "frontend/config_record.h"
#include "frontend/tutorial_window.h"
#include "game/game.h"
#include "military/unit.h"
#include "shell/network.h"
#include "shell/shell_settings.h"
#include "ui/interface.h"
#include "ui/message_types.h"
#include "ui/player_info.h"
#include "ui/widgets/interface_buttons.h"
#include "ui/widgets/message_box.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/cot.h"
#include "world/country_technology.h"
#include "world/technology.h"

// Indexed by command id, so the order must match the enum in the header exactly. An id added there
// without a name here would leave a null pointer at the end, which FindTutorialCommand would pass
// to strcasecmp.
const char* const kTutorialCommandNames[kTutCommandCount] = {
    "ShowMessage", "SetNatives", "Discover", "CheckNumArmies", "CheckNumNavies",
    "Colonization", "NativesCleared", "AlwaysSuccess", "AddArrows", "AddArrowsPos",
    "AddArrowsPid", "RemoveArrows", "CreateCot", "AddMerchants", "CheckMerchant",
    "CheckTradeLevel", "SetProvinceIW", "CheckMilAlliance", "DiscoverCapital", "CheckForCities",
    "CheckForArmies", "DeclareWar", "CheckIfAnyLoadedUnits", "EnableCavalry", "CheckNumTradingPosts",
    "DisableButtons", "EnableButtons", "IsButtonPress", "WaitForScroll", "EndTutorial",
    "BuildArmy", "StopTime", "StartTime", "ArmySelected", "FleetSelected",
    "ArmyIn", "FleetIn", "GameSpeed", "SelectArmy", "DisableSelections",
    "NoEnemyIn", "WeControl", "IsProvinceSelected", "LockScroll", "OfferRoyalMarriage",
    "CenterMap", "AddMessage", "RemoveMessage", "OfferAlliance", "IsIW",
};

namespace {

// Columns 5 to 23 of a row.
constexpr int kArgumentColumns = 19;
// Six triples of x, y and a relative flag take 18 of the 19 argument columns.
constexpr int kPositionTriples = 6;
// Room for 255 characters and the terminator; the log text in ReadStep repeats that 255.
constexpr std::size_t kCellSize = 256;

// How ReadStep parses the argument columns, and so what ends up in the values or texts of a step.
enum class ArgumentKind { kNone, kTexts, kIntegers, kButtons, kPositions, kCountries };

// Commands that work from `amount` or `level` alone, and the id -1 of an unknown name, fall to
// kNone: their argument columns are passed over. A new command that takes arguments needs a case
// here, or its lists stay empty.
ArgumentKind TutorialPlayerKindOf(std::int32_t command) {
    switch (command) {
        case kTutShowMessage:
        case kTutAddMessage: return ArgumentKind::kTexts;
        case kTutSetNatives:
        case kTutDiscover:
        case kTutColonization:
        case kTutNativesCleared:
        case kTutAlwaysSuccess:
        case kTutAddArrowsPid:
        case kTutCreateCot:
        case kTutAddMerchants:
        case kTutCheckMerchant:
        case kTutSetProvinceIW:
        case kTutCheckForCities:
        case kTutBuildArmy: return ArgumentKind::kIntegers;
        case kTutAddArrows:
        case kTutDisableButtons:
        case kTutEnableButtons:
        case kTutIsButtonPress: return ArgumentKind::kButtons;
        case kTutAddArrowsPos: return ArgumentKind::kPositions;
        case kTutCheckMilAlliance:
        case kTutDiscoverCapital:
        case kTutDeclareWar:
        case kTutOfferRoyalMarriage:
        case kTutOfferAlliance: return ArgumentKind::kCountries;
        default: return ArgumentKind::kNone;
    }
}

// Values that name provinces are checked against the map before use.
bool NamesProvinces(std::int32_t command) {
    // ReadStep asks this in its integer branch, so a command listed here must also be of kind
    // kIntegers. Provinces given through `amount`, as for ArmyIn or CenterMap, are not covered by
    // this check.
    switch (command) {
        case kTutSetNatives:
        case kTutDiscover:
        case kTutColonization:
        case kTutNativesCleared:
        case kTutAddArrowsPid:
        case kTutCreateCot:
        case kTutAddMerchants:
        case kTutCheckMerchant:
        case kTutSetProvinceIW:
        case kTutCheckForCities:
        case kTutBuildArmy: return true;
        default: return false;
    }
}

// The range is tested first so that GetProvince is not called with an id outside the map.
bool IsMapProvince(std::int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId && GetProvince(id) != nullptr;
}

// An empty cell or one that starts with no number gives 0, which the callers treat as "not given";
// "12abc" gives 12.
std::int32_t CellInt(const char* cell) { return static_cast<std::int32_t>(std::strtol(cell, nullptr, 10)); }

// Reads the cell; false at the end of the file or when the row ended
// before it (`rowOver`).
bool NextCell(CExcelParse& table, char (&cell)[kCellSize], bool& rowOver) {
    // Once the row is over nothing more is read, otherwise a short row would take its missing
    // cells from the next one. The cell is emptied so that the caller sees 0 or no text.
    if (rowOver) {
        cell[0] = '\0';
        return false;
    }
    const bool more = table.ReadCell(cell);
    if (!more || table.LastCellEndedLine()) rowOver = true;
    // The last cell of a file may come with the end-of-file answer and still hold text, so text
    // counts as a cell read.
    return more || cell[0] != '\0';
}

// Passes the rest of the row.
void SkipRow(CExcelParse& table, bool rowOver) {
    // When the last cell read has already ended the line, the table stands at the next row, and
    // skipping would lose that row.
    if (!rowOver) table.SkipLines(1);
}

// Builds one step from one row and leaves the table at the start of the next. Null means a blank
// row or the end of the table; `end` tells the two apart. Cells missing from a short row read as 0
// or empty.
std::unique_ptr<SPart> ReadStep(CExcelParse& table, bool& end) {
    char cell[kCellSize];
    bool rowOver = false;
    if (!NextCell(table, cell, rowOver)) {
        end = true;
        if (cell[0] == '\0') return nullptr;
    }
    // A blank row gives no step.
    if (cell[0] == '\0' && rowOver) return nullptr;
    // A row with an empty name but further cells does get here: it becomes a step with command -1,
    // at which the script stops.
    auto step = std::make_unique<SPart>();
    step->command = FindTutorialCommand(cell);
    NextCell(table, cell, rowOver);
    step->all = CellInt(cell) != 0 ? 1 : 0;
    NextCell(table, cell, rowOver);
    step->amount = CellInt(cell);
    NextCell(table, cell, rowOver);
    step->level = CellInt(cell);

    switch (TutorialPlayerKindOf(step->command)) {
        case ArgumentKind::kTexts:
            // The column's own number is discarded for message steps.
            step->amount = -1;
            NextCell(table, cell, rowOver);
            // One cell gives both text keys: "INTRO" becomes "INTRO_NAME" for the title and
            // "INTRO_DESC" for the body. RunCommand relies on this order.
            step->texts.push_back(std::string(cell) + "_NAME");
            step->texts.push_back(std::string(cell) + "_DESC");
            break;
        case ArgumentKind::kIntegers:
            for (int i = 0; i < kArgumentColumns && !rowOver; ++i) {
                NextCell(table, cell, rowOver);
                const std::int32_t value = CellInt(cell);
                // Empty cells between arguments read as 0 and are passed over, so gaps in a row do
                // no harm.
                if (value == 0) continue;
                if (NamesProvinces(step->command) && !IsMapProvince(value)) {
                    // The name lookup cannot be out of range: NamesProvinces is true for known
                    // commands alone, never for -1.
                    MOD_LOG("Tutorial: province %d of %s skipped\n", static_cast<int>(value),
                            kTutorialCommandNames[step->command]);
                    continue;
                }
                step->values.push_back(value);
            }
            break;
        case ArgumentKind::kButtons:
            for (int i = 0; i < kArgumentColumns && !rowOver; ++i) {
                NextCell(table, cell, rowOver);
                if (cell[0] == '\0') continue;
                const std::int32_t id = FindTutorialButton(cell);
                // 0 is a valid button id here, unlike the country index below, where 0 means no
                // country.
                if (id < 0) {
                    MOD_LOG("Tutorial: unknown button %s skipped\n", cell);
                    continue;
                }
                step->values.push_back(id);
            }
            break;
        case ArgumentKind::kPositions: {
            const ShellSettings& settings = GetShellSettings();
            for (int i = 0; i < kPositionTriples && !rowOver; ++i) {
                NextCell(table, cell, rowOver);
                std::int32_t x = CellInt(cell);
                NextCell(table, cell, rowOver);
                std::int32_t y = CellInt(cell);
                NextCell(table, cell, rowOver);
                const bool relative = strcasecmp(cell, "yes") == 0;
                // The first triple without both coordinates ends the list, so a point on x 0 or y
                // 0 cannot be given.
                if (x == 0 || y == 0) break;
                // Relative points move with the screen offset: 100;200;yes with offsets 112 and 84
                // is stored as 212, 284. The offset is applied while reading, so a later change of
                // it does not move the stored point.
                if (relative) {
                    x += settings.ScreenOffsetX;
                    y += settings.ScreenOffsetY;
                }
                step->values.push_back(x);
                step->values.push_back(y);
            }
            break;
        }
        case ArgumentKind::kCountries:
            for (int i = 0; i < kArgumentColumns && !rowOver; ++i) {
                NextCell(table, cell, rowOver);
                if (cell[0] == '\0') continue;
                const std::int32_t index = CountryIndexFromTag(cell);
                // Index 0 is refused along with negative ones, as CountryIfAny does when the step
                // runs.
                if (index <= 0) {
                    MOD_LOG("Tutorial: unknown country %s skipped\n", cell);
                    continue;
                }
                step->values.push_back(index);
            }
            break;
        case ArgumentKind::kNone: break;
    }
    if (table.LastCellWasCut()) MOD_LOG("Tutorial: a cell longer than %d characters was cut\n", 255);
    SkipRow(table, rowOver);
    return step;
}

// Null for index 0 and for anything outside the country table, so callers can test the pointer
// alone.
CKVCountry* CountryIfAny(std::int32_t index) {
    return index > 0 && index < kCountryIndexCount ? GetCountryByIndex(index) : nullptr;
}

// The window may have been closed and deleted by the interface, so the pointer is looked up in the
// window list and not followed here. Null, or no interface, counts as not open.
bool WindowIsOpen(CWindow* window) {
    if (window == nullptr) return false;
    CInterface* root = GetInterface();
    return root != nullptr && root->GetWindows().Contains(window);
}

}  // namespace

// The index found is the command id itself. Null, empty and unknown names give -1.
std::int32_t FindTutorialCommand(const char* name) {
    if (name == nullptr) return -1;
    for (std::int32_t i = 0; i < kTutCommandCount; ++i)
        if (strcasecmp(name, kTutorialCommandNames[i]) == 0) return i;
    return -1;
}

// Empty names are answered here and do not reach the interface's lookup.
std::int32_t FindTutorialButton(const char* name) {
    if (name == nullptr || name[0] == '\0') return -1;
    return GetInterfaceButtonId(name);
}

// Appends to the steps the tutorial already has, so reading two tables one after the other joins
// their scripts.
std::size_t ReadTutorialSteps(CKVTutorial& tutorial, CExcelParse& table) {
    if (!table.IsOpen()) return 0;
    // The header row.
    if (!table.SkipLines(1)) return 0;
    std::size_t added = 0;
    bool end = false;
    while (!end) {
        std::unique_ptr<SPart> step = ReadStep(table, end);
        // Null stands for a blank row as well as for the end; the loop condition decides which.
        if (step == nullptr) continue;
        // The limit is on the whole queue, not on this table: with 9990 steps already there, ten
        // more are taken. The step just read is dropped.
        if (tutorial.GetSteps().size() >= kMaxTutorialSteps) {
            MOD_LOG("Tutorial: more than %d steps; the rest are left out\n", static_cast<int>(kMaxTutorialSteps));
            break;
        }
        tutorial.GetSteps().push_back(std::move(step));
        ++added;
    }
    return added;
}

std::size_t LoadTutorialSteps(CKVTutorial& tutorial, const char* path) {
    // Both null and an empty path select the default table.
    CExcelParse table(path != nullptr && path[0] != '\0' ? path : kDefaultTutorialTable);
    return ReadTutorialSteps(tutorial, table);
}

// The cast gives null both when there is no local player and when that player is of another class.
CKVTutorial* GetTutorialPlayer() { return dynamic_cast<CKVTutorial*>(GetLocalPlayer()); }

// ------------------------------------------------------------ CKVTutorial

CKVTutorial::CKVTutorial() = default;
CKVTutorial::CKVTutorial(std::int32_t index) : CKVPlayer(index) {}

CKVTutorial::~CKVTutorial() {
    // Windows still open belong to the interface's list and would outlive this player, so they are
    // taken down with it.
    RemoveWindows();
    RemoveArrows();
    // The lock is held by the map class, not by this object; left set, it would stay on after the
    // tutorial is gone.
    if (scrollLocked_ != 0) CGameMapBase::SetScrollLocked(false);
}

bool CKVTutorial::KeepsButtonDisabled(std::int32_t id) const {
    return std::find(disabledButtons.begin(), disabledButtons.end(), id) != disabledButtons.end();
}

void CKVTutorial::SetHistoryCount(std::int32_t n) {
    // The step that was running begins again and counts itself once more:
    // the count is that of the steps dropped, so that a second save in the
    // same step keeps the same count and loses no step.
    std::int32_t dropped = 0;
    // With n = 5 and ten steps, four are dropped and the count becomes 4; the next RunStep begins
    // the fifth step and brings it back to 5. With n of 1 or below the loop does not run and the
    // count is 0.
    for (std::int32_t drop = n - 1; drop > 0 && !steps_.empty(); --drop, ++dropped) steps_.pop_front();
    historyCount_ = dropped;
}

int CKVTutorial::HandleEvent(CKVEvent* event) {
    if (event != nullptr && event->GetType() == _CKVEVT_TIMER_TICK_LOOP_) {
        // The script runs before the arrows take the tick, so arrows removed by a step this frame
        // do not handle it any more. Arrows keep getting ticks while the game is held, though
        // RunStep then does nothing.
        RunStep();
        for (auto it = arrows_.begin(); it != arrows_.end();) {
            // An arrow asks for its own removal through its answer; erase destroys it and gives
            // the next position, so the iterator is not advanced as well.
            if ((*it)->HandleEvent(event) == kEventRemoveAndDelete)
                it = arrows_.erase(it);
            else
                ++it;
        }
    }
    return CKVPlayer::HandleEvent(event);
}

int CKVTutorial::DrawPass(std::int32_t pass) {
    // The player's own pass comes first, so the arrows are drawn over it.
    const int answer = CKVPlayer::DrawPass(pass);
    if (pass == 2) {
        // RunStep leaves an arrow step current until arrowsMade is set, so the step ends on the
        // first script frame after this pass. The flag also keeps a second pass from making the
        // arrows twice.
        if (currentStep_ != nullptr && !currentStep_->arrowsMade) {
            const std::int32_t command = currentStep_->command;
            if (command == kTutAddArrows || command == kTutAddArrowsPos || command == kTutAddArrowsPid)
                MakeArrows(*currentStep_);
        }
        for (auto& arrow : arrows_) arrow->Draw(pass);
    }
    return answer;
}

bool CKVTutorial::CanBuildCavalry(std::int32_t province) {
    // Both must agree: the EnableCavalry step lifts the tutorial's ban, and the ordinary rule
    // still applies after that.
    return cavalryAllowed_ != 0 && CKVPlayer::CanBuildCavalry(province);
}

// This and the two rules below are fixed: unlike cavalry, no script step turns them on.
bool CKVTutorial::CanBuildWarships(std::int32_t /*province*/) { return false; }
bool CKVTutorial::CanBuildGalleys(std::int32_t /*province*/) { return false; }
bool CKVTutorial::CanDeclareWar(std::int32_t /*country*/) { return false; }

float CKVTutorial::GetColonisationChance(std::int32_t province) {
    // After an AlwaysSuccess step the ordinary chance is not asked for at all. Nothing here clears
    // the flag again.
    return alwaysSucceed_ != 0 ? 100.0f : CKVPlayer::GetColonisationChance(province);
}

int CKVTutorial::OnExecMerchantSuccess(CKVEvent* event) {
    // RunCommand answers false for this command on each frame, so this hook is what ends the step.
    // Results that arrive while another step is current do not count towards a later one.
    if (currentStep_ != nullptr && currentStep_->command == kTutCheckMerchant && event != nullptr) {
        CKVMerchantEventData data;
        ReadEventAs(*event, data);
        const auto& values = currentStep_->values;
        // Counts how often the merchant's centre is listed. With `all` 0 one match is enough; with
        // `all` 1 the whole list must match this one centre, which a list of a single centre does.
        // An empty list does not complete.
        const auto n = std::count(values.begin(), values.end(), data.centreOfTrade);
        if (data.success != 0 && ((currentStep_->all == 0 && n > 0) ||
                                  (n == static_cast<std::ptrdiff_t>(values.size()) && n > 0)))
            currentStep_.reset();
    }
    return CKVPlayer::OnExecMerchantSuccess(event);
}

void CKVTutorial::RemoveArrows() { arrows_.clear(); }

void CKVTutorial::RemoveWindows() {
    for (CWindow* window : windows_) {
        // In the interface's list the window is deleted there once it
        // closed; without an interface it is this player's.
        if (GetInterface() == nullptr || WindowIsOpen(window)) delete window;
    }
    // Forgetting the pointers keeps a later call, such as the one in the destructor, from deleting
    // a window twice.
    windows_.clear();
}

void CKVTutorial::MakeArrows(SPart& step) {
    // Set even when the step has no values: RunCommand waits for this flag, and the script would
    // stand still without it.
    step.arrowsMade = true;
    switch (step.command) {
        case kTutAddArrows:
            for (std::int32_t id : step.values)
                arrows_.push_back(std::make_unique<CPlayerInfoArrow>(CPlayerInfoArrow::InterfaceButton{id}));
            break;
        case kTutAddArrowsPos:
            // Values are x, y pairs; the i + 1 bound leaves out a last value without a partner.
            for (std::size_t i = 0; i + 1 < step.values.size(); i += 2)
                arrows_.push_back(std::make_unique<CPlayerInfoArrow>(step.values[i], step.values[i + 1]));
            break;
        case kTutAddArrowsPid: {
            GameDate span;
            span.year = 300;
            for (std::int32_t province : step.values)
                arrows_.push_back(std::make_unique<CPlayerInfoArrow>(province, span));
            break;
        }
        default: break;
    }
}

// Tests the whole list without stopping early, so a test with side effects sees each value. On an
// empty list `all` 1 holds at once (0 of 0), while `all` 0 does not hold. With three values of
// which two pass, `all` 0 is met and `all` 1 is not.
template <typename Test>
bool CKVTutorial::ListCheck(const SPart& step, Test&& test) const {
    std::size_t counted = 0;
    for (std::int32_t value : step.values)
        if (test(value)) ++counted;
    if (step.all != 0) return counted == step.values.size();
    return counted > 0;
}

void CKVTutorial::RunStep() {
    const CKVGame* game = GetCurrentGame();
    // Scrolls made while the game is held are not lost: the map's counter keeps the total and the
    // next running frame takes the difference.
    if (game != nullptr && game->IsHeld()) return;
    // Take in the scrolls of the map view since the last frame.
    const std::uint32_t scrolls = CGameMapBase::GetScrollCount();
    // The unsigned difference stays right when the counter wraps: from 4294967294 to 1 it gives 3.
    scrollCount_ += static_cast<std::int32_t>(scrolls - lastScrolls_);
    lastScrolls_ = scrolls;

    if (currentStep_ == nullptr) {
        // An empty queue is the normal end of the script; the player goes on without it.
        if (steps_.empty()) return;
        // Counted when a step begins, not when it ends, so that a save made in the middle of a
        // step names that step.
        ++historyCount_;
        currentStep_ = std::move(steps_.front());
        steps_.pop_front();
    }
    // A step that is not done stays in currentStep_ and is asked again next frame. One that is
    // done is cleared below, and its successor begins on the next frame at the earliest.
    if (!RunCommand(*currentStep_)) return;
    // The step after a scroll lock has ended: the player scrolls again.
    if (currentStep_->command != kTutLockScroll && scrollLocked_ != 0) {
        // LockScroll itself is excluded above, or it would undo its own lock at once. With
        // LockScroll, AddMessage, WaitForScroll the view is free again once AddMessage has run.
        scrollLocked_ = 0;
        CGameMapBase::SetScrollLocked(false);
    }
    currentStep_.reset();
}

// Called again on later frames until it answers true. A command that acts on the world must
// therefore answer true in the same call, or its effect would repeat; a command that waits must be
// harmless to repeat. ShowMessage does both and keeps its place in messageBox_ and pausedByStep_.
bool CKVTutorial::RunCommand(SPart& step) {
    const std::int32_t self = GetIndex();
    // Checks the id again, because steps can also be put in the queue through GetSteps without
    // passing the table reader.
    auto province = [](std::int32_t id) { return IsMapProvince(id) ? GetProvince(id) : nullptr; };
    auto countUnits = [this](bool naval) {
        std::int32_t n = 0;
        units.ForEach([&](CKVUnit* unit) {
            if (unit != nullptr && unit->IsNavalUnit() == naval) ++n;
        });
        return n;
    };
    // Counts selected units of one kind, land or naval; a negative `where` accepts any location.
    auto selected = [this](bool naval, std::int32_t where) {
        std::int32_t n = 0;
        GetSelection().ForEach([&](CKVUnit* unit) {
            if (unit != nullptr && unit->IsNavalUnit() == naval && (where < 0 || unit->location == where)) ++n;
        });
        return n;
    };

    switch (step.command) {
        case kTutShowMessage: {
            // The first call for this step. pausedByStep_ is needed beside the pointer, because a
            // post that opened no box leaves messageBox_ null and would otherwise be repeated on
            // the next call.
            if (messageBox_ == nullptr && pausedByStep_ == 0) {
                const std::string title = GetText(step.texts.size() > 0 ? step.texts[0].c_str() : "");
                const std::string body = GetText(step.texts.size() > 1 ? step.texts[1].c_str() : "");
                // The count tells whether the post opened a box: the last
                // step's box, closed and freed, may have left its address to
                // this one.
                const std::uint32_t opened = CountMessageBoxesOpened();
                PostGameMessageTwoArgs(kMessageTutorial, self, title.c_str(), body.c_str(), "");
                messageBox_ = CountMessageBoxesOpened() != opened ? GetLastMessageBoxOpened() : nullptr;
                // The pause carries the local player's network index; the unpause below must carry
                // the same one.
                auto* pause = new CKVPauseEvent(_CKVEVT_PAUSE_);
                pause->GetRecord().value = CNetwork::GetLocalPlayerIndex();
                QueueEvent(pause);
                pausedByStep_ = 1;
                return false;
            }
            // When no box was opened this is false at once, so the step ends on its second call
            // and does not wait for a window that does not exist.
            if (WindowIsOpen(messageBox_)) return false;
            // Both fields are reset so that the next ShowMessage step starts from its first call
            // again.
            messageBox_ = nullptr;
            pausedByStep_ = 0;
            auto* unpause = new CKVPauseEvent(_CKVEVT_UNPAUSE_);
            unpause->GetRecord().value = CNetwork::GetLocalPlayerIndex();
            QueueEvent(unpause);
            return true;
        }
        // `amount` is the new native limit for each listed province.
        case kTutSetNatives:
            for (std::int32_t id : step.values)
                if (CProvince* p = province(id)) p->SetMaxNatives(step.amount);
            return true;
        case kTutDiscover:
            return ListCheck(step, [&](std::int32_t id) {
                const CProvince* p = province(id);
                return p != nullptr && p->IsKnownTo(self);
            });
        // At least `amount` units, not exactly; 0 is met at once.
        case kTutCheckNumArmies: return countUnits(false) >= step.amount;
        case kTutCheckNumNavies: return countUnits(true) >= step.amount;
        case kTutColonization:
            return ListCheck(step, [&](std::int32_t id) {
                const CProvince* p = province(id);
                return p != nullptr && p->GetCity() != nullptr && p->GetOwner() == this && p->GetController() == this;
            });
        case kTutNativesCleared:
            return ListCheck(step, [&](std::int32_t id) {
                const CProvince* p = province(id);
                // Natives must be gone and no unit of another owner may stand there. A province
                // without a unit list counts as having none.
                if (p == nullptr || p->GetNatives() != 0) return false;
                bool foreign = false;
                if (p->units != nullptr)
                    p->units->ForEach([&](CKVUnit* unit) {
                        if (unit != nullptr && unit->owner != this) foreign = true;
                    });
                return !foreign;
            });
        case kTutAlwaysSuccess: alwaysSucceed_ = 1; return true;
        // The arrows are made in DrawPass, so this just waits for its flag.
        case kTutAddArrows:
        case kTutAddArrowsPos:
        case kTutAddArrowsPid: return step.arrowsMade;
        case kTutRemoveArrows: RemoveArrows(); return true;
        case kTutCreateCot:
            if (CKVCOTManager* manager = GetCOTManager())
                for (std::int32_t id : step.values) manager->CreateCentreOfTrade(id);
            return true;
        case kTutAddMerchants:
            // The merchants are the player's at once and set out for the
            // centre at once, free and sure to be placed (the domestic
            // server would send one, and as a failure): they arrive in the
            // next pass of today's events.
            for (std::int32_t id : step.values) {
                ChangeMerchants(step.amount);
                // The event takes the number as one byte, so `amount` is held within 0..100 before
                // the cast.
                auto* send = new CKVMerchantEvent(_CKVEVT_SEND_MERCHANT_, GetID(), id,
                                                  static_cast<std::uint8_t>(std::clamp(step.amount, 0, 100)), self);
                send->GetRecord().success = 1;
                send->GetRecord().price = 0.0f;
                send->GetRecord().arrivalDate = GetCurrentDate();
                send->SetFlags(false, true);
                DeliverEventNow(send);
            }
            return true;
        case kTutCheckMerchant: return false;  // completed by the merchant hook
        case kTutCheckTradeLevel:
            // The null test must stay first, before GetTechnology is called.
            return technology != nullptr && GetTechnology().GetBranch(TechBranch::Trade).GetLevel() >= step.level;
        case kTutSetProvinceIW:
            if (!step.values.empty()) CGameMapBase::SelectMapProvince(step.values.front());
            ShowSidebarPanel(kPanelOwnProvince);
            return true;
        case kTutCheckMilAlliance:
            return ListCheck(step, [&](std::int32_t index) {
                // diplomacy and the index are both checked before the relation record is read.
                return diplomacy != nullptr && index >= 0 && index < kCountryIndexCount &&
                       diplomacy->relationrecords[index].military != 0;
            });
        case kTutDiscoverCapital:
            // Countries come in pairs: the first is sent the capital of the second. A pair with an
            // unusable country or capital is left out and the step still completes.
            for (std::size_t i = 0; i + 1 < step.values.size(); i += 2) {
                CKVCountry* a = CountryIfAny(step.values[i]);
                const CKVCountry* b = CountryIfAny(step.values[i + 1]);
                if (a == nullptr || b == nullptr || !IsMapProvince(b->capital)) continue;
                CKVCountry::SendDiscoverProvince(a, b->capital);
            }
            return true;
        case kTutCheckForCities: {
            // Cleared on each call so that an earlier step's province is not carried over. The
            // first held province in list order is kept for a later CheckForArmies: with 12, 40
            // and 77 listed and the last two held, it is 40.
            checkedProvince_ = 0;
            return ListCheck(step, [&](std::int32_t id) {
                const CProvince* p = province(id);
                const bool held = p != nullptr && p->GetCity() != nullptr && p->GetOwner() == this &&
                                  p->GetController() == this;
                if (held && checkedProvince_ == 0) checkedProvince_ = id;
                return held;
            });
        }
        case kTutCheckForArmies: {
            // Adds up the sizes of the player's land units in the province found by the last
            // CheckForCities step, so small armies count together. Without such a province the
            // step does not complete, whatever `amount` is.
            std::int32_t size = 0;
            units.ForEach([&](CKVUnit* unit) {
                if (unit != nullptr && unit->IsLand() && unit->location == checkedProvince_) size += unit->GetSize();
            });
            return checkedProvince_ != 0 && size >= step.amount;
        }
        case kTutDeclareWar:
            // Pairs again: the request goes out for the first country against the second, and a
            // last tag without a partner is left out.
            for (std::size_t i = 0; i + 1 < step.values.size(); i += 2)
                if (CountryIfAny(step.values[i]) != nullptr && CountryIfAny(step.values[i + 1]) != nullptr)
                    SendReqSetupWar(step.values[i], step.values[i + 1]);
            return true;
        case kTutCheckIfAnyLoadedUnits: {
            bool loaded = false;
            // One naval unit with something in its cargo is enough.
            units.ForEach([&](CKVUnit* unit) {
                if (CKVNavalUnit* fleet = unit != nullptr ? unit->AsNavalUnit() : nullptr)
                    if (fleet->cargo.GetCount() > 0) loaded = true;
            });
            return loaded;
        }
        case kTutEnableCavalry: cavalryAllowed_ = 1; return true;
        case kTutCheckNumTradingPosts: return tradingposts.GetCount() >= step.amount;
        case kTutDisableButtons:
            for (std::int32_t id : step.values)
                if (!KeepsButtonDisabled(id)) disabledButtons.push_back(id);
            return true;
        case kTutEnableButtons:
            for (std::int32_t id : step.values)
                disabledButtons.erase(std::remove(disabledButtons.begin(), disabledButtons.end(), id),
                                      disabledButtons.end());
            return true;
        case kTutIsButtonPress:
            // lastButton is not cleared here, so a press from before the step counts if it is
            // still the latest. The initial -1 matches nothing, since the table reader drops
            // negative ids.
            return std::find(step.values.begin(), step.values.end(), lastButton) != step.values.end();
        case kTutWaitForScroll:
            // Scrolls made before this step began count too, back to the last WaitForScroll that
            // completed, which set the count to 0.
            if (scrollCount_ < step.amount) return false;
            scrollCount_ = 0;
            return true;
        case kTutEndTutorial: {
            auto* winner = new CKVWinnerEvent();
            winner->GetRecord().value = self;
            PushUndatedEvent(winner);
            return true;
        }
        case kTutBuildArmy:
            for (std::int32_t id : step.values) {
                // Each army gets a fresh id and `amount` infantry, and is created at once, so the
                // next step can already find it.
                auto* create =
                    new CKVBuildArmyEvent(_CKVEVT_CREATE_ARMY_, GetID(), MakeNewUnitOrder(id, 100, NewDynamicID()));
                create->GetRecord().infantry = step.amount;
                ExecuteEventNow(create);
            }
            return true;
        case kTutStopTime: SetPausingWindowOpen(true); return true;
        case kTutStartTime:
            // While another pausing window is still counted the pause is left as it is; the step
            // completes either way.
            if (CNiceMsgBoxBasePause::GetPausingWindowCount() <= 0) SetPausingWindowOpen(false);
            return true;
        case kTutArmySelected: return selected(false, -1) >= step.amount;
        case kTutFleetSelected: return selected(true, -1) >= step.amount;
        // Here `amount` is a province id, not a number of units; one selected land unit there is
        // enough.
        case kTutArmyIn: return selected(false, step.amount) > 0;
        case kTutFleetIn: return selected(true, step.amount) > 0;
        case kTutGameSpeed:
            // Written straight into the configuration record, held to 0..7.
            GetConfigRecord().gameSpeed = std::clamp(step.amount, 0, 7);
            return true;
        case kTutSelectArmy: {
            // The old selection is dropped on each call, so while this step waits for an army the
            // player cannot keep anything selected.
            GetSelection().DeselectAll();
            CKVUnit* largest = nullptr;
            units.ForEach([&](CKVUnit* unit) {
                if (unit == nullptr || !unit->IsLand() || unit->location != step.amount) return;
                // Strictly larger, so of equal armies the first one met is kept.
                if (largest == nullptr || unit->GetSize() > largest->GetSize()) largest = unit;
            });
            // No army there yet: the step waits for one.
            if (largest == nullptr) return false;
            AddToSelection(largest);
            return true;
        }
        case kTutDisableSelections: return true;
        case kTutNoEnemyIn: {
            const CProvince* p = province(step.amount);
            // No unit list means nobody is there, which completes the step; an id that is not on
            // the map does not.
            if (p == nullptr || p->units == nullptr) return p != nullptr;
            bool enemy = false;
            p->units->ForEach([&](CKVUnit* unit) {
                // Any unit of another owner counts, whether or not that country is at war with the
                // player.
                if (unit != nullptr && unit->owner != this) enemy = true;
            });
            return !enemy;
        }
        case kTutWeControl: {
            const CProvince* p = province(step.amount);
            // Control is compared, not ownership, so an occupied province counts.
            return p != nullptr && p->GetController() == this;
        }
        case kTutIsProvinceSelected: return CGameMapBase::GetSelectedProvince() == step.amount;
        case kTutLockScroll:
            // The view stays where it is until the step after this one ends.
            scrollLocked_ = 1;
            CGameMapBase::SetScrollLocked(true);
            return true;
        case kTutOfferRoyalMarriage:
        case kTutOfferAlliance:
            for (std::size_t i = 0; i + 1 < step.values.size(); i += 2) {
                CKVCountry* a = CountryIfAny(step.values[i]);
                // Both countries must exist; a pair that fails is passed over without stopping the
                // others.
                if (a == nullptr || CountryIfAny(step.values[i + 1]) == nullptr) continue;
                a->ProposeAlliance(step.command == kTutOfferRoyalMarriage ? 1 : 4, step.values[i + 1]);
            }
            return true;
        case kTutCenterMap:
            // An id outside the map leaves the view alone and the script goes on.
            if (IsMapProvince(step.amount)) {
                const Point centre = CGameMapBase::GetProvinceCentre(step.amount);
                CGameMapBase::SetMapViewCentre(centre.x, centre.y);
                RequestMapRefresh();
            }
            return true;
        case kTutAddMessage: {
            const std::string title = GetText(step.texts.size() > 0 ? step.texts[0].c_str() : "");
            const std::string body = GetText(step.texts.size() > 1 ? step.texts[1].c_str() : "");
            // Unlike ShowMessage this neither pauses nor waits: the window stays up while later
            // steps run, until RemoveMessage or its own closing.
            windows_.push_back(new CTutorialWindow(self, title.c_str(), body.c_str()));
            return true;
        }
        // Takes down all windows that AddMessage steps have opened, not just the latest.
        case kTutRemoveMessage: RemoveWindows(); return true;
        // Waits until the panel with the number in `amount` is the one shown.
        case kTutIsIW: return GetShownSidebarPanel() == step.amount;
        default: return false;  // an unknown command stops the script here
    }
}
