// The game menu and its file browser: the clock while the menu is open,
// the default save name, save and load requests, the quit question, and
// the browser's folders, files and ways of finishing.
#include "ui/opt_main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/mod_file.h"
#include "core/timer.h"
#include "frontend/game_config.h"
#include "game/game.h"
#include "game/scenario_information.h"
#include "shell/display_list.h"
#include "shell/sprite.h"
#include "support/fake_session.h"
#include "support/interface_fixture.h"
#include "ui/file_dialog.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/question_box.h"
#include "ui/widgets/button.h"
#include "ui/widgets/colour_list.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/message_box.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kKeyEnter = 13;

class OptMainTest : public test::InterfaceTest {
protected:
    // The interface is made here and not in an initialiser, so that it is built after the screen
    // has its size. The clock is started and running, so a test can see the menu stop it. Writing
    // a file is a simple way to make the save folder exist.
    OptMainTest() {
        Screen(800, 600);
        root = std::make_unique<CInterface>();
        game.SetRunning(true);
        game.SetHeld(false);
        EXPECT_TRUE(StartClock(kClockPeriodMs));
        ResumeClock();
        data.Write("scenarios/save games/.keep", "");
    }
    // Closing the menu can set the clock going again, so the clock is stopped after it. The menu,
    // the questions and the windows are closed while the interface still exists.
    ~OptMainTest() override {
        CloseOptionsMenu();
        CQuestionBox::CloseAll();
        root->CloseAllWindows();
        StopClock();
        root.reset();
    }

    // A clock that does not exist counts as not running, so the pointer is checked before it is
    // used.
    static bool ClockRuns() { return GetClock() != nullptr && GetClock()->IsRunning(); }

    // Clicks the middle of a button.
    static int Press(CKVObj& target, CKVBtn& button) {
        const Point at = button.GetScreenPosition();
        return Click(target, at.x + button.GetFrameWidth() / 2, at.y + button.GetHeight() / 2);
    }
    // The menu's answer to a click on one of its buttons.
    static int PressMenu(COptMain& menu, COptMain::Button which) { return Press(menu, *menu.GetButton(which)); }

    // The message boxes open on the interface.
    std::vector<std::string> BoxTexts() const {
        // The cast leaves out windows of other kinds, so the list holds only the message boxes, in
        // the order of the window list.
        std::vector<std::string> texts;
        root->GetWindows().ForEach([&](CDrawable* window) {
            if (auto* box = dynamic_cast<CMessageBox*>(window)) texts.push_back(box->GetText());
        });
        return texts;
    }

    // Declared before the interface, so it is destroyed after it.
    CDisplayList displayList;
    std::unique_ptr<CInterface> root;
    CKVGame game;
};

TEST_F(OptMainTest, TheMenuHoldsASinglePlayerClockAndOffersWhatTheGameAllows) {
    {
        COptMain* menu = OpenOptionsMenu();
        ASSERT_EQ(GetOptionsMenu(), menu);
        EXPECT_FALSE(ClockRuns()) << "single player: the clock stops while the menu is open";
        for (std::int32_t b = 0; b < COptMain::kButtonCount; ++b)
            EXPECT_EQ(menu->GetButton(static_cast<COptMain::Button>(b))->disabled, 0) << b;
        // The picture is centred; a point is inside it only strictly.
        const Point at = menu->GetBackground()->GetScreenPosition();
        EXPECT_EQ(at.x, (800 - menu->GetBackground()->GetFrameWidth()) / 2);
        EXPECT_EQ(at.y, (600 - menu->GetBackground()->GetHeight()) / 2);
        EXPECT_TRUE(menu->ContainsPoint(at.x + 1, at.y + 1));
        EXPECT_FALSE(menu->ContainsPoint(at.x, at.y + 1));
        // The menu only marks itself as closing here. It is still there until the next event is
        // offered to it, and the tick below is that event.
        EXPECT_EQ(PressMenu(*menu, COptMain::kBack), kEventRemoveAndDelete);
        EXPECT_EQ(OfferToOptionsMenu(Input(_CKVEVT_TIMER_TICK_LOOP_, 0, 0).get()), kEventRemoveAndDelete)
            << "a closing menu answers 1 and goes";
        EXPECT_EQ(GetOptionsMenu(), nullptr);
        EXPECT_TRUE(ClockRuns()) << "and the clock runs again";
    }
    {
        // A session of two: the clock keeps running, loading is not offered.
        test::OpenFakeSession(true, 2);
        COptMain* menu = OpenOptionsMenu();
        EXPECT_TRUE(ClockRuns());
        EXPECT_NE(menu->GetButton(COptMain::kLoad)->disabled, 0);
        EXPECT_EQ(menu->GetButton(COptMain::kSave)->disabled, 0);
        CloseOptionsMenu();
        EXPECT_TRUE(ClockRuns());
    }
}

TEST_F(OptMainTest, ATutorialOffersNeitherSavingNorLoading) {
    // It is not passed to the menu: being alive is enough for the menu to find it, so it has to
    // stay until the end of the test.
    CKVScenarioInformation scenario;
    scenario.tutorial = 1;
    COptMain* menu = OpenOptionsMenu();
    EXPECT_NE(menu->GetButton(COptMain::kSave)->disabled, 0);
    EXPECT_NE(menu->GetButton(COptMain::kLoad)->disabled, 0);
    // A click on the disabled button must do nothing, so no file dialog may exist after it.
    PressMenu(*menu, COptMain::kSave);
    EXPECT_EQ(menu->GetFileDialog(), nullptr);
}

TEST_F(OptMainTest, TheOptionsButtonOfThePlayerOpensTheOneMenu) {
    CKVPlayer player(3);
    // The player's button 47 opens the menu. The second press has to find the open menu and keep
    // it, which the unchanged pointer shows.
    player.OnButton(47);
    COptMain* menu = GetOptionsMenu();
    ASSERT_NE(menu, nullptr);
    player.OnButton(47);
    EXPECT_EQ(GetOptionsMenu(), menu) << "one menu at a time";
    menu->Draw(0);
    CloseOptionsMenu();
    EXPECT_EQ(GetOptionsMenu(), nullptr);
}

TEST_F(OptMainTest, ClosingTheMenuWhileThePauseHandlerPausesKeepsTheClockStopped) {
    CKVPlayer player(3);
    // Closing the menu would normally start the clock again. A pause set by the player takes
    // precedence, so the close has to ask the pause handler first; the second half, without the
    // pause, shows the clock coming back.
    player.GetPauseHandler().SetPaused(true);
    OpenOptionsMenu();
    CloseOptionsMenu();
    EXPECT_FALSE(ClockRuns());
    player.GetPauseHandler().SetPaused(false);
    OpenOptionsMenu();
    CloseOptionsMenu();
    EXPECT_TRUE(ClockRuns());
}

TEST_F(OptMainTest, TheDefaultSaveNameIsTheCountryTheYearTheMonthAndTheDaySafeForAFileName) {
    SetText("MARCH", "March");
    SetText("JANUARY", "Jan:uary");
    struct Case {
        const char* country;
        int day, month, year;
        std::string expected;
    };
    // Day and month count from 0: day 4 of month 2 is the fifth of March, and 0 and 0 give the
    // first of January. The day is filled up with a zero to two places and the year with a space
    // to four, so 999 becomes " 999".
    const std::vector<Case> cases = {
        {"Kordavia", 4, 2, 1600, "Kordavia_1600_March_05"},
        {"Kordavia", 4, 2, 999, "Kordavia_ 999_March_05"},
        // Separators, reserved characters and control characters become "_",
        // in the country's name and in the month's text.
        {"A/B\\C:D*E?F\"G<H>I|J\tK", 0, 0, 1444, "A_B_C_D_E_F_G_H_I_J_K_1444_Jan_uary_01"},
    };
    for (const Case& c : cases) {
        GameDate date;
        date.Set(c.day, c.month, c.year);
        EXPECT_EQ(COptMain::MakeDefaultSaveName(c.country, date), c.expected) << c.country;
    }
    // A long name is cut to what the name box holds.
    GameDate date;
    date.Set(4, 2, 1600);
    // The country's name alone is longer than the limit, so the cut takes off the whole date and
    // leaves kMaxSaveName times "x".
    const std::string name = COptMain::MakeDefaultSaveName(std::string(300, 'x').c_str(), date);
    EXPECT_EQ(name, std::string(COptMain::kMaxSaveName, 'x'));
}

TEST_F(OptMainTest, ACancelledSaveReturnsToTheMenuAndAConfirmedOneIsRequestedForAfterTheFrame) {
    CKVPlayer player(3);
    player.SetName("Kordavia");
    SetText("MARCH", "March");
    GameDate date;
    date.Set(4, 2, 1600);
    SetCurrentDate(date);
    COptMain* menu = OpenOptionsMenu();
    PressMenu(*menu, COptMain::kSave);
    ASSERT_TRUE(menu->IsSaveDialogOpen());
    CFileDialog* dialog = menu->GetFileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsSaving());
    EXPECT_STREQ(dialog->GetNameBox().GetText(), "Kordavia_1600_March_05");
    // The answer is not 0, so the click counts as used, but only the dialog ends. The menu must
    // stay open and no save may be requested.
    EXPECT_NE(Press(*menu, dialog->GetCancel()), 0);
    EXPECT_FALSE(menu->IsSaveDialogOpen());
    EXPECT_FALSE(menu->IsClosing()) << "the menu stays";
    EXPECT_FALSE(game.IsSaveRequested());

    PressMenu(*menu, COptMain::kSave);
    // Fetched again, because the second press on Save opens a new dialog and the old pointer
    // belongs to the cancelled one.
    dialog = menu->GetFileDialog();
    Press(*menu, dialog->GetOK());
    EXPECT_TRUE(menu->IsClosing());
    EXPECT_TRUE(game.IsSaveRequested());
    // The path is made of the dialog's folder, the offered name and the ending ".kvs", which the
    // player does not type.
    EXPECT_EQ(game.GetPath(), "scenarios\\save games\\Kordavia_1600_March_05.kvs");
    EXPECT_EQ(OfferToOptionsMenu(Input(_CKVEVT_TIMER_TICK_LOOP_, 0, 0).get()), kEventRemoveAndDelete);
    EXPECT_EQ(GetOptionsMenu(), nullptr);
}

TEST_F(OptMainTest, LoadingAMissingFileShowsNoFileAndAnExistingOneIsRequested) {
    SetText("NOFILE", "No such file");
    data.Write("scenarios/save games/kept.kvs", "header");
    struct Case {
        const char* typed;
        bool requested;
    };
    // The order matters. A request stays with the game once it is made, so the missing file has to
    // come first; after "kept" the check for "gone" would still see the earlier request.
    for (const Case& c : {Case{"gone", false}, Case{"kept", true}}) {
        COptMain* menu = OpenOptionsMenu();
        PressMenu(*menu, COptMain::kLoad);
        ASSERT_TRUE(menu->IsLoadDialogOpen());
        menu->GetFileDialog()->GetNameBox().SetText(c.typed);
        Press(*menu, menu->GetFileDialog()->GetOK());
        EXPECT_TRUE(menu->IsClosing()) << c.typed;
        EXPECT_EQ(game.IsLoadRequested(), c.requested) << c.typed;
        CloseOptionsMenu();
    }
    // One box for two loads: the missing file shows the text, and the existing one opens no box.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No such file"});
    EXPECT_EQ(game.GetPath(), "scenarios\\save games\\kept.kvs");
}

TEST_F(OptMainTest, APathLongerThanTheGamePathHoldsIsRefusedAndLoggedNeverCut) {
    SetText("NOFILE", "No such file");
    data.StartModLog();
    // The folder and the name together pass 255 characters.
    const std::string deep = std::string(CFileDialog::kSaveFolder) + "\\" + std::string(200, 'd');
    for (const bool saving : {true, false}) {
        COptMain* menu = OpenOptionsMenu();
        PressMenu(*menu, saving ? COptMain::kSave : COptMain::kLoad);
        CFileDialog* dialog = menu->GetFileDialog();
        ASSERT_TRUE(dialog->SetFolder(deep));
        dialog->GetNameBox().SetText(std::string(60, 'n').c_str());
        Press(*menu, dialog->GetOK());
        EXPECT_TRUE(menu->IsClosing());
        CloseOptionsMenu();
    }
    EXPECT_FALSE(game.IsSaveRequested());
    EXPECT_FALSE(game.IsLoadRequested());
    // Only one box although both attempts are refused: the save shows none. The log has a line for
    // each of them, which is why it counts two.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No such file"}) << "a load shows NOFILE as for a missing file";
    const std::string log = data.TakeModLog();
    EXPECT_EQ(test::CountOf(log, "more than 255: not used"), 2u) << log;
}

TEST_F(OptMainTest, QuitAsksTheQuestionOfTheGamesKindAndClosesTheMenu) {
    struct Case {
        int session;  // 0 none, 1 host, 2 client
        const char* key;
    };
    for (const Case& c : {Case{0, "QUIT"}, Case{1, "QUITHOST"}, Case{2, "QUITCLIENT"}}) {
        // A host is given the last argument 0 and a client 1. Without a session nothing is opened,
        // which is why that case has to come first: an earlier session would still be there.
        if (c.session != 0) test::OpenFakeSession(c.session == 1, 2, c.session == 1 ? 0 : 1);
        COptMain* menu = OpenOptionsMenu();
        EXPECT_EQ(PressMenu(*menu, COptMain::kQuit), kEventRemoveAndDelete) << c.key;
        EXPECT_EQ(CQuestionBox::GetLastAsked(), c.key);
        CloseOptionsMenu();
        // Removes the question before the next round, so that each case asks its own on an
        // interface without an older one.
        CQuestionBox::CloseAll();
    }
}

TEST_F(OptMainTest, TheOptionsButtonOpensTheDialogOverTheMenuUntilItIsDone) {
    COptMain* menu = OpenOptionsMenu();
    PressMenu(*menu, COptMain::kOptions);
    CGameConfig* config = menu->GetConfigDialog();
    ASSERT_NE(config, nullptr);
    menu->Draw(0);
    // The click goes through the menu, which passes it to the open dialog and lets go of the
    // dialog once it is done.
    Press(*menu, config->GetCancel());
    EXPECT_EQ(menu->GetConfigDialog(), nullptr);
    EXPECT_FALSE(menu->IsClosing()) << "back to the menu";
    menu->Draw(0);
}

// ------------------------------------------------------------------ the browser

class FileDialogTest : public test::InterfaceTest {
protected:
    // The files cover what the list has to tell apart: saves, a read-only save, a file with
    // another ending, a plain folder, one with a dot in its name and one that starts with a dot.
    FileDialogTest() {
        Screen(800, 600);
        background = std::make_unique<CSprite>("gfx\\interface\\sorvel\\options\\bg_options.bmp");
        background->SetPosition(200, 80);
        // The folder holds only this fixture's files (the sample world
        // ships a save there).
        fs::remove_all(data.Root() / "scenarios/save games");
        data.Write("scenarios/save games/beta.kvs", "b");
        data.Write("scenarios/save games/alpha.kvs", "a");
        data.Write("scenarios/save games/locked.kvs", "l");
        data.Write("scenarios/save games/notes.txt", "n");
        data.Write("scenarios/save games/zeta/inner.kvs", "z");
        data.Write("scenarios/save games/old.games/first.kvs", "o");
        data.Write("scenarios/save games/.hidden/x.kvs", "h");
        // Takes the write permission from owner, group and others alike, which makes the file
        // read-only.
        fs::permissions(data.Root() / "scenarios/save games/locked.kvs",
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    // The mod folder is a global setting and would otherwise stay in force for the tests that
    // follow.
    ~FileDialogTest() override { set_mod_dir(nullptr); }

    // The dialog gets a plain pointer to the fixture's sprite, so it must not outlive the fixture.
    // The tests keep it in a local variable.
    std::unique_ptr<CFileDialog> Make(bool saving, const char* name = "") {
        return std::make_unique<CFileDialog>("Title", background.get(), saving, name);
    }
    // The shown text of each row, without its colour code, and whether it
    // is in the colour of the key.
    static std::vector<std::string> Rows(const CFileDialog& dialog) {
        std::vector<std::string> rows;
        // A row's key starts with a percent sign and a colour code of three characters, so the
        // shown text begins at the fifth. A key shorter than four characters would make substr
        // throw.
        for (const CListBox::Row& row : dialog.GetList().GetRows()) rows.push_back(row.key.substr(4));
        return rows;
    }
    static std::string Code(const char* key) {
        return std::string("%") + GetInterfaceColourCode(FindInterfaceColourIndex(key, kColourSectionText));
    }
    // A click (or a double click) on the row shown at the index.
    static int ClickRow(CFileDialog& dialog, std::int32_t index, bool twice = false) {
        const CListBox& list = dialog.GetList();
        const std::int32_t x = list.x + 20;
        // Asks the list where the row is, so the index must be that of a row now shown. A double
        // click is sent as a normal click followed by the double click event at the same point,
        // and the second answer is returned.
        const std::int32_t y = list.GetRowTop(index) + 3;
        const int answer = Click(dialog, x, y);
        return twice ? Offer(dialog, _CKVEVT_MOUSELBDOUBLECLICK_, x, y) : answer;
    }

    std::unique_ptr<CSprite> background;
};

TEST_F(FileDialogTest, FoldersListBeforeFilesUnderTheParentRowAndADottedFolderIsEnteredByItsWholeName) {
    auto dialog = Make(false);
    EXPECT_EQ(dialog->GetFolder(), "scenarios\\save games");
    // The text file and the folder ".hidden" are missing from the rows, and saves appear without
    // their ending. "old.games" shows as "[old]", cut at its dot, so the shown text alone is not
    // enough to enter the folder.
    EXPECT_EQ(Rows(*dialog), (std::vector<std::string>{"[ . . ]", "[old]", "[zeta]", "alpha", "beta", "locked"}));
    EXPECT_EQ(dialog->GetList().GetRows()[0].value, CFileDialog::kParentRow);
    EXPECT_EQ(dialog->GetList().GetRows()[1].key.substr(0, 4), Code("filedialog_parent"));
    EXPECT_EQ(dialog->GetList().GetRows()[3].value, CFileDialog::kFileRow);

    // A double click on "[old]" enters "old.games", whose file then shows.
    ClickRow(*dialog, 1, true);
    EXPECT_EQ(dialog->GetFolder(), "scenarios\\save games\\old.games");
    EXPECT_EQ(Rows(*dialog), (std::vector<std::string>{"[ . . ]", "first"}));
    // Up twice: the scenarios folder has no parent row.
    ClickRow(*dialog, 0, true);
    // The first double click leads from "old.games" back to the save folder and the second to
    // "scenarios". Row 0 works for both, because the parent row comes first.
    ClickRow(*dialog, 0, true);
    EXPECT_EQ(dialog->GetFolder(), "scenarios");
    const std::vector<std::string> up = Rows(*dialog);
    ASSERT_FALSE(up.empty());
    EXPECT_NE(up[0], "[ . . ]");
    // Searched for and not taken by a fixed index, because the scenarios folder can hold other
    // entries of the sample world.
    const auto saves = std::find(up.begin(), up.end(), "[save games]");
    ASSERT_NE(saves, up.end());
    // OK on a folder row enters it.
    ClickRow(*dialog, static_cast<std::int32_t>(saves - up.begin()));
    Click(*dialog, dialog->GetOK().GetScreenPosition().x + 5, dialog->GetOK().GetScreenPosition().y + 5);
    EXPECT_EQ(dialog->GetFolder(), "scenarios\\save games");
    EXPECT_FALSE(dialog->IsDone());
}

TEST_F(FileDialogTest, WhenSavingReadOnlyFilesShowInTheirColourAndCannotBeChosen) {
    for (const bool saving : {true, false}) {
        auto dialog = Make(saving);
        // Row 5 follows from the order of the list: the parent row, two folders, then alpha, beta
        // and locked.
        const CListBox::Row& locked = dialog->GetList().GetRows()[5];
        ASSERT_EQ(locked.key.substr(4), "locked");
        EXPECT_EQ(locked.key.substr(0, 4), Code("filedialog_readonly"));
        EXPECT_EQ(locked.enabled, saving ? 0 : 1);
        EXPECT_EQ(dialog->GetList().GetRows()[3].key.substr(0, 4), Code("standard"));
        ClickRow(*dialog, 5);
        // When saving, the click on the disabled row leaves the name box empty, so the file cannot
        // be overwritten by choosing it. When loading, reading is enough and the name is taken
        // over.
        EXPECT_STREQ(dialog->GetNameBox().GetText(), saving ? "" : "locked");
    }
}

TEST_F(FileDialogTest, TheDialogFinishesByOKByEnterOrByADoubleClick) {
    {
        // OK with no row selected takes the typed name.
        auto dialog = Make(true, "typed");
        Click(*dialog, dialog->GetOK().GetScreenPosition().x + 5, dialog->GetOK().GetScreenPosition().y + 5);
        EXPECT_TRUE(dialog->IsDone());
        EXPECT_TRUE(dialog->IsAccepted());
        EXPECT_FALSE(dialog->IsFromList());
        // The dialog gives the folder and the name as typed, without the ending; the menu's own
        // request above has ".kvs" added to it.
        EXPECT_EQ(dialog->GetResultPath(), "scenarios\\save games\\typed");
    }
    {
        // Enter in the name box, once the cursor moved into the offered
        // name; an Enter before that takes nothing.
        auto dialog = Make(true, "entered");
        // The offered name has not been touched yet, so this Enter must not finish the dialog. The
        // End key moves the cursor into the name, and the same Enter then accepts it.
        Key(*dialog, kKeyEnter);
        EXPECT_FALSE(dialog->IsDone());
        Key(*dialog, 17);  // End
        Key(*dialog, kKeyEnter);
        EXPECT_TRUE(dialog->IsDone());
        EXPECT_TRUE(dialog->IsAccepted());
        EXPECT_FALSE(dialog->IsFromList());
    }
    {
        // A double click on a file.
        auto dialog = Make(false);
        // Row 4 is "beta": the parent row, two folders and alpha stand before it. The click
        // selects the row and the double click accepts it, so the name comes from the list.
        ClickRow(*dialog, 4, true);
        EXPECT_TRUE(dialog->IsDone());
        EXPECT_TRUE(dialog->IsAccepted());
        EXPECT_TRUE(dialog->IsFromList());
        EXPECT_EQ(dialog->GetResultPath(), "scenarios\\save games\\beta");
    }
    {
        // Cancel.
        auto dialog = Make(false);
        Click(*dialog, dialog->GetCancel().GetScreenPosition().x + 5, dialog->GetCancel().GetScreenPosition().y + 5);
        EXPECT_TRUE(dialog->IsDone());
        // Cancel finishes the dialog as well, so a caller must look at both answers: done alone
        // does not mean that a file was chosen.
        EXPECT_FALSE(dialog->IsAccepted());
        dialog->Draw(0);
    }
}

TEST_F(FileDialogTest, WithAModActiveItsSaveFolderIsListedAndOverLongFoldersAreRefused) {
    data.Write("mods/demo/scenarios/save games/modded.kvs", "m");
    set_mod_dir("demo");
    // Made while the mod is active, because the folder is chosen when the dialog is built. It
    // stays the same below after the mod is switched off.
    auto dialog = Make(false);
    EXPECT_EQ(dialog->GetFolder(), "mods\\demo\\scenarios\\save games");
    EXPECT_EQ(Rows(*dialog), (std::vector<std::string>{"[ . . ]", "modded"}));

    // The log of the base game (a mod's log goes into the mod's folder).
    set_mod_dir(nullptr);
    data.StartModLog();
    // 1023 characters are the most a folder may have. One more is refused with false, a line in
    // the log and the old folder kept; exactly 1023 are accepted, even though no such folder was
    // made here.
    EXPECT_FALSE(dialog->SetFolder(std::string(1024, 'f')));
    EXPECT_EQ(dialog->GetFolder(), "mods\\demo\\scenarios\\save games") << "unchanged";
    EXPECT_TRUE(dialog->SetFolder(std::string(1023, 'f')));
    EXPECT_NE(data.TakeModLog().find("more than 1023: not entered"), std::string::npos);
}

}  // namespace
