// The main menu: where its buttons sit and lead, the tutorial hidden while
// a mod is active, the mod drop-down and what choosing a mod brings in line
// (the mod folder, the language and the four styles, settings.txt, the menu
// opened afresh), and the version line drawn on it.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/mod_file.h"
#include "frontend/config_record.h"
#include "frontend/front_credits.h"
#include "frontend/front_main.h"
#include "frontend/frontsettings.h"
#include "frontend/new_front_end.h"
#include "frontend/version_line.h"
#include "game/game_setup.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/shell_settings.h"
#include "shell/sprite.h"
#include "support/interface_fixture.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/widgets/button.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/list_box.h"

namespace {

// Builds one line of a description file. Description("font", "zeta", "Zeta") gives font = { dir =
// "zeta" name = "Zeta" } and a line end. Nothing is escaped: a quote or backslash in dir or name
// goes into the file as it stands.
std::string Description(const char* category, const std::string& dir, const std::string& name) {
    return std::string(category) + " = { dir = \"" + dir + "\" name = \"" + name + "\" }\n";
}

// The settings, the mod tables, the active mod and the interface style are shared by the whole
// test program, so both ends of the fixture put them back. A test may change them freely and the
// next one still starts from the defaults.
class MainMenuTest : public test::InterfaceTest {
protected:
    MainMenuTest() {
        ResetModsAndStyles();
        // Comes before SetScreen, which stores its sizes in this same record; resetting afterwards
        // would throw them away.
        ResetShellSettings();
        GetConfigRecord() = ConfigRecord{};
        // The text the base game's entry bears in the mod list. The tests look that entry up as
        // "Base".
        SetText("FESETTINGS_ORIGINAL", "Base");
        SetScreen(1024, 768);
        // Each test writes the mods it needs.
        std::filesystem::remove_all(data.Root() / "mods");
    }
    ~MainMenuTest() override {
        ResetModsAndStyles();
        FreeFrontEndImages();
        set_mod_dir(nullptr);
        ResetShellSettings();
        SetInterfaceStyle("sorvel");
    }

    // The drawing surface and the settings have to name the same size. ComputeScreenOffsets is
    // handed no sizes, so it runs last, once both are stored; Ox() and Oy() then give the offsets
    // every expected position is counted from.
    static void SetScreen(int width, int height) {
        Screen(width, height);
        GetShellSettings().ScreenWidth = width;
        GetShellSettings().ScreenHeight = height;
        ComputeScreenOffsets();
    }
    static std::int32_t Ox() { return GetShellSettings().ScreenOffsetX; }
    static std::int32_t Oy() { return GetShellSettings().ScreenOffsetY; }

    // Gives -1 when no page is open, so a lost page shows up as a failed comparison and not as a
    // crash. The main menu is page 0.
    static std::int32_t PageOf(const CNewFrontEnd& front) {
        return front.GetCurrentPage() != nullptr ? front.GetCurrentPage()->GetPageID() : -1;
    }
    // The reference belongs to the page shown at the time of the call. Once the menu has been
    // opened afresh it has to be fetched again, as the test on choosing another mod does.
    static CFrontEndMain& MainPage(const CNewFrontEnd& front) {
        auto* page = dynamic_cast<CFrontEndMain*>(front.GetCurrentPage());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // Ticks the new page past its input guard.
    static void PassGuard(CNewFrontEnd& front) {
        for (int i = 0; i < CFrontEndPageBase::kInputGuard; ++i) Tick(front);
    }
    // Keeps the order of the list, so comparing the result checks the order and the lack of
    // duplicates along with the texts.
    static std::vector<std::string> Shown(const CDropDown& list) {
        std::vector<std::string> texts;
        list.GetList()->ForEach([&](CNewListBoxEntry* entry) { texts.push_back(entry->GetText()); });
        return texts;
    }
    // An empty string means that nothing is selected.
    static std::string Chosen(const CDropDown& list) {
        return list.GetSelection() != nullptr ? list.GetSelection()->GetText() : std::string();
    }
    // Opens the drop-down and clicks its n-th line, through the front end.
    static void ChooseLine(CNewFrontEnd& front, const CDropDown& list, int n) {
        const CKVBtn* opener = list.GetClosedButton();
        Click(front, opener->GetPosition().x + opener->GetWidth() / 2,
              opener->GetPosition().y + opener->GetHeight() / 2);
        // The line clicks below mean something only on an open list. A failed ASSERT leaves this
        // helper alone; the calling test carries on.
        ASSERT_FALSE(list.IsClosed());
        const int h = Font("14.bmp")->GetLineHeight();
        Click(front, list.GetX() + 40, list.GetY() + 33 - 6 + n * h + h / 2);
    }
};

TEST_F(MainMenuTest, ButtonsSitDownTheMiddleAndLeadToTheirPages) {
    struct Case {
        CFrontEndMain::Button button;
        std::int32_t hotkey;
        std::int32_t page;   // the page shown afterwards
        std::int32_t stack;  // the page stack's size afterwards
        bool baseVP;         // the options record's baseVP set
    };
    // Every button leads to its page.
    const Case cases[] = {
        {CFrontEndMain::kTutorial, 't', 1, 1, false},
        {CFrontEndMain::kSinglePlayer, 's', 2, 1, true},
        {CFrontEndMain::kMultiplayer, 'm', 3, 1, true},
        {CFrontEndMain::kCredits, 'c', CFrontCredits::kPageID, 1, false},
        {CFrontEndMain::kSettings, 'i', CFrontSettings::kPageId, 1, false},
    };
    // Each button is tried by click and by hotkey, each time on a new front end, since a case that
    // succeeds has left the menu.
    for (const bool byKey : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "button " << c.button << (byKey ? " by key" : " by click"));
            // The options record outlives the front end. Without this the 1 left by Single Player
            // or Multiplayer would still be there for the buttons that must not set it.
            GetConfigRecord().baseVP = 0;
            CNewFrontEnd front;
            front.OpenPage(0);
            CFrontEndMain& page = MainPage(front);
            const CKVBtn& button = page.GetButton(c.button);
            const Point at = button.GetPosition();
            EXPECT_EQ(at.x + button.GetFrameWidth() / 2, Ox() + 400);
            // The enum value gives the row, so the order of the enum is the order on the screen:
            // the button of value 0 sits at 332, that of value 2 at 332 + 80 = 412, both below the
            // vertical offset.
            EXPECT_EQ(at.y, Oy() + 332 + 40 * c.button);
            EXPECT_EQ(button.hotkey, c.hotkey);
            PassGuard(front);
            EXPECT_EQ(byKey ? Key(front, c.hotkey) : Click(front, at.x + 20, at.y + 10), 3);
            EXPECT_EQ(PageOf(front), c.page);
            // The count is 0 while the menu is the first page open and 1 once a button has led on,
            // so the menu is kept to come back to.
            EXPECT_EQ(front.GetStackCount(), c.stack);
            EXPECT_EQ(GetConfigRecord().baseVP != 0, c.baseVP);
            EXPECT_TRUE(front.IsActive());
        }
    }
}

TEST_F(MainMenuTest, ExitKeepsThePageAndIsTheOnlyButtonThatDoesNotLeadOn) {
    // -1 stands for no next page; the other buttons lead to a real page id.
    EXPECT_EQ(CFrontEndMain::NextPageOf(CFrontEndMain::kExit), -1);
    CNewFrontEnd front;
    front.OpenPage(0);
    CFrontEndMain& page = MainPage(front);
    EXPECT_EQ(page.GetButton(CFrontEndMain::kExit).hotkey, 14) << "Escape";
    PassGuard(front);
    // Without a window there is nothing to close: the key is taken, the
    // page stays.
    EXPECT_NE(Key(front, 14), 0);
    // Compares addresses, not page ids: a menu closed and opened again would have the same id but
    // would fail here.
    EXPECT_EQ(front.GetCurrentPage(), &page);
    EXPECT_EQ(front.GetStackCount(), 0);
}

TEST_F(MainMenuTest, WithAModActiveTheTutorialIsNeitherShownNorReachable) {
    // Written before the front end opens the menu, because the page fills its mod list when it is
    // built.
    data.Write("Mods/m.txt", "mod = { name = \"M\" dir = \"m\" }\n");
    set_mod_dir("m");
    CNewFrontEnd front;
    front.OpenPage(0);
    CFrontEndMain& page = MainPage(front);
    EXPECT_EQ(Chosen(page.GetModList()), "M");
    const CKVBtn& tutorial = page.GetButton(CFrontEndMain::kTutorial);
    // The button still exists but is parked outside the screen and disabled as well. The position
    // keeps it from being seen or clicked, and the hotkey check below makes sure the key is dead
    // too.
    EXPECT_EQ(tutorial.GetPosition(), (Point{-100, -100}));
    EXPECT_NE(tutorial.disabled, 0);
    PassGuard(front);
    // 0 means that nobody took the key.
    EXPECT_EQ(Key(front, 't'), 0);
    EXPECT_EQ(front.GetCurrentPage(), &page);
    // Nothing of it drawn, neither where it would stand nor where it is
    // parked: below the version line the screen is what the base game's
    // menu draws with its tutorial button parked by hand.
    const int height = GetScreenHeight() - 20;
    page.Draw(0);
    const std::vector<std::uint16_t> withMod = test::RectPixels16(Back(), 0, 20, GetScreenWidth(), height);
    // The tutorial button is placed when a page is built, so the mod has to be put away before the
    // comparison page is made.
    set_mod_dir(nullptr);
    {
        CFrontEndMain base;
        base.Draw(0);
        // Shows first that the comparison can fail: with the tutorial button in its place the
        // pictures must differ. Only then does the match below prove anything.
        EXPECT_NE(test::RectPixels16(Back(), 0, 20, GetScreenWidth(), height), withMod) << "shown without a mod";
        base.GetButton(CFrontEndMain::kTutorial).SetPosition(-100, -100);
        // The closed drop-down shows the chosen mod's name. Unless "M" is selected here too, the
        // pictures would differ in the mod box and not because of the button.
        base.GetModList().GetList()->ForEach([&](CNewListBoxEntry* entry) {
            if (std::string(entry->GetText()) == "M") base.GetModList().SetSelection(entry);
        });
        base.Draw(0);
        EXPECT_EQ(test::RectPixels16(Back(), 0, 20, GetScreenWidth(), height), withMod);
    }
    // The same page type built twice more, with and without the mod: the place of the button
    // follows the mod active at that moment and nothing is carried over from an earlier page.
    set_mod_dir("m");
    CFrontEndMain again;
    EXPECT_EQ(again.GetButton(CFrontEndMain::kTutorial).GetPosition(), (Point{-100, -100}));
    set_mod_dir(nullptr);
    CFrontEndMain base;
    EXPECT_EQ(base.GetButton(CFrontEndMain::kTutorial).GetPosition().y, Oy() + 332);
}

TEST_F(MainMenuTest, ChoosingAnotherModReopensTheMenuAndWritesSettings) {
    data.Write("Mods/m.txt", "mod = { name = \"M\" dir = \"m\" }\n");
    // A text the settings writer would never produce, so any write to the file is noticed.
    data.Write("settings.txt", "untouched\n");
    GetConfigRecord().baseVP = 0;
    CNewFrontEnd front;
    front.OpenPage(0);
    // Kept as a pointer to tell the same page from a new one after the first choice.
    CFrontEndMain* first = &MainPage(front);
    PassGuard(front);
    const CDropDown& mods = first->GetModList();
    ASSERT_EQ(Shown(mods), (std::vector<std::string>{"Base", "M"}));
    EXPECT_EQ(Chosen(mods), "Base");

    // The entry already chosen: nothing changes.
    ChooseLine(front, mods, 0);
    EXPECT_EQ(front.GetCurrentPage(), first);
    EXPECT_EQ(get_mod_dir(), nullptr);
    EXPECT_EQ(data.Read("settings.txt"), "untouched\n");

    ChooseLine(front, mods, 1);
    // The first page has been replaced by now, so from here on all checks go through the front end
    // and neither first nor mods is used again.
    ASSERT_EQ(PageOf(front), 0);
    EXPECT_EQ(front.GetStackCount(), 0) << "the menu opens afresh";
    EXPECT_EQ(front.GetCurrentPage()->GetInputGuard(), CFrontEndPageBase::kInputGuard) << "a new page";
    EXPECT_FALSE(data.Exists("config.zrk")) << "a move forward, not back";
    ASSERT_NE(get_mod_dir(), nullptr);
    // The active mod is held with its "mods" folder in front and compared without regard to case,
    // while settings.txt holds the bare folder name "m".
    EXPECT_STRCASEEQ(get_mod_dir(), "mods\\m");
    const std::string file = data.Read("settings.txt");
    EXPECT_NE(file.find("dir = \"m\""), std::string::npos) << file;
    CFrontEndMain& reopened = MainPage(front);
    EXPECT_EQ(Chosen(reopened.GetModList()), "M");
    EXPECT_EQ(reopened.GetButton(CFrontEndMain::kTutorial).GetPosition(), (Point{-100, -100}));

    // And back to the base game.
    PassGuard(front);
    // The reopened page started with a full input guard, which is why it had to be ticked down
    // again before this click.
    ChooseLine(front, reopened.GetModList(), 0);
    EXPECT_EQ(get_mod_dir(), nullptr);
    // An empty dir in settings.txt stands for the base game.
    EXPECT_NE(data.Read("settings.txt").find("dir = \"\""), std::string::npos);
}

TEST_F(MainMenuTest, AModFolderThatIsGoneLeavesTheBaseGameAndIsWrittenOver) {
    data.Write("settings.txt", "lastmod = { dir = \"gone\" }\n");
    // No description names this folder. Building the page is enough to notice it: the mod is
    // dropped and settings.txt written without a click.
    set_mod_dir("gone");
    CFrontEndMain page;
    EXPECT_EQ(get_mod_dir(), nullptr);
    EXPECT_EQ(Chosen(page.GetModList()), "Base");
    const std::string file = data.Read("settings.txt");
    EXPECT_NE(file.find("dir = \"\""), std::string::npos) << file;
    // The old file held nothing but lastmod, so finding music shows that the whole file is written
    // anew and not just the one entry changed.
    EXPECT_NE(file.find("music = yes"), std::string::npos) << file;

    // A page opened on what is in line writes nothing.
    data.Write("settings.txt", "untouched\n");
    CFrontEndMain again;
    EXPECT_EQ(data.Read("settings.txt"), "untouched\n");
}

TEST_F(MainMenuTest, AChosenModBringsTheLanguageAndStylesInLine) {
    // Per category: the description folder and key, the current setting,
    // and the game's own fallback.
    struct Case {
        const char* key;
        const char* folder;
        const char* fallback;
        // Called after each choice, so it reads the setting as it stands then and not as it was
        // when the table was built.
        std::string (*current)();
    };
    const Case cases[] = {
        {"language", "localisation", "english", [] { return std::string(GetShellSettings().LanguageName); }},
        {"font", "gfx/fonts", "sorvel", [] { return std::string(GetShellSettings().FontStyle); }},
        {"shields", "gfx/map/shields", "classic", [] { return std::string(GetShellSettings().ShieldStyle); }},
        {"interface", "gfx/interface", "sorvel", [] { return std::string(GetInterfaceStyleName()); }},
        {"colorscales", "db/map/colorscales", "sorvel",
         [] { return std::string(GetShellSettings().ColourScaleStyle); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Every round starts from the defaults, or the style chosen in the previous round would
        // decide what this one has to change.
        ResetModsAndStyles();
        set_mod_dir(nullptr);
        ResetShellSettings();
        SetInterfaceStyle("sorvel");
        // Puts zeta among the base game's own styles. It is then found for every mod that does not
        // restrict this category.
        data.Write(std::string(c.folder) + "/zeta.txt", Description(c.key, "zeta", "Zeta"));
        // One offering only zeta, one offering a style found nowhere, one
        // offering everything.
        data.Write("Mods/one.txt", std::string("mod = { name = \"One\" dir = \"one\" ") + c.key + " = { \"zeta\" } }\n");
        data.Write("Mods/none.txt", std::string("mod = { name = \"None\" dir = \"none\" ") + c.key + " = { \"nowhere\" } }\n");
        data.Write("Mods/all.txt", "mod = { name = \"All\" dir = \"all\" }\n");
        // The tables are read from disk here, so all description files have to be written by now.
        EnumerateModsAndStyles();
        CDropDown mods("none");
        const std::vector<CNewListBoxEntry*> entries = FillModDropDown(mods);
        // The base game and the three mods just written.
        ASSERT_EQ(entries.size(), 4u);
        // Selects by shown name and applies. The result is true when something had to change.
        auto choose = [&](const char* name) {
            for (CNewListBoxEntry* entry : entries)
                if (std::string(entry->GetText()) == name) mods.SetSelection(entry);
            return ApplyChosenMod(mods);
        };
        // One offers zeta alone, so the fallback in force cannot stay and zeta takes its place.
        EXPECT_TRUE(choose("One"));
        EXPECT_EQ(c.current(), "zeta");
        EXPECT_STRCASEEQ(get_mod_dir(), "mods\\one");
        EXPECT_FALSE(choose("One")) << "nothing left to change";
        // All lists no styles of this category and so offers every one found, zeta among them;
        // only the mod itself changes.
        EXPECT_TRUE(choose("All"));
        EXPECT_EQ(c.current(), "zeta") << "a style the mod offers stays";
        // The single style None declares does not exist, which leaves it nothing to offer, and the
        // game's fallback steps in.
        EXPECT_TRUE(choose("None"));
        EXPECT_EQ(c.current(), c.fallback);
        EXPECT_TRUE(choose("Base"));
        EXPECT_EQ(get_mod_dir(), nullptr);
        EXPECT_EQ(c.current(), c.fallback) << "the base game offers it too";
        // No choice stands for the base game.
        choose("One");
        // One was made active just before so that the empty selection has a mod to take away and
        // the result can be true.
        mods.SetSelection(nullptr);
        EXPECT_TRUE(ApplyChosenMod(mods));
        EXPECT_EQ(get_mod_dir(), nullptr);
        std::filesystem::remove(data.Root() / c.folder / "zeta.txt");
    }
}

TEST_F(MainMenuTest, ModsOfOneShownNameGiveOneEntryStandingForTheFirst) {
    data.Write("Mods/a.txt", "mod = { name = \"Same\" dir = \"first\" }\n");
    // The name differs from the first in case only, and that still counts as the same name.
    data.Write("Mods/b.txt", "mod = { name = \"same\" dir = \"second\" }\n");
    CFrontEndMain page;
    const CDropDown& mods = page.GetModList();
    EXPECT_EQ(Shown(mods), (std::vector<std::string>{"Base", "Same"}));
    CNewFrontEnd front;
    front.OpenPage(0);
    PassGuard(front);
    ChooseLine(front, MainPage(front).GetModList(), 1);
    ASSERT_NE(get_mod_dir(), nullptr);
    EXPECT_STRCASEEQ(get_mod_dir(), "mods\\first");
}

TEST_F(MainMenuTest, DrawsTheButtonsTheModBoxAndTheVersionLine) {
    SetText("FEMAINBTN_CREDITS", "Credits");
    CFrontEndMain page;
    // Clears the surface so that no pixel left by an earlier drawing can make the comparisons
    // pass.
    Back().FillColour(0);
    page.Draw(0);
    // A button's plain frame is copied where it stands.
    const CKVBtn& credits = page.GetButton(CFrontEndMain::kCredits);
    const Point at = credits.GetPosition();
    CImage* picture = credits.GetImage();
    ASSERT_NE(picture, nullptr);
    const std::int32_t w = credits.GetFrameWidth();
    EXPECT_EQ(test::RectPixels16(Back(), at.x, at.y, w, picture->GetHeight()),
              test::RectPixels16(*picture, 0, 0, w, picture->GetHeight()));
    // The version line in the screen's corner, over the frame of the
    // larger screen: what the bare page and the line draw there.
    const std::vector<std::uint16_t> corner = test::RectPixels16(Back(), 0, 0, 300, 20);
    {
        // Three drawings of the same corner: the bare page must differ from the full page, and
        // adding nothing but the version line must remove the difference.
        CFrontEndPageBase bare(CFrontEndMain::kBackground);
        bare.Draw(0);
        EXPECT_NE(test::RectPixels16(Back(), 0, 0, 300, 20), corner) << "the line is drawn";
        DrawVersionLine(Back());
        EXPECT_EQ(test::RectPixels16(Back(), 0, 0, 300, 20), corner);
    }
    const Point box = page.GetModBox().GetPosition();
    EXPECT_EQ(box.x + page.GetModBox().GetWidth() / 2, Ox() + 400);
    // At 250, or higher where the box would reach the Tutorial button.
    EXPECT_EQ(box.y, Oy() + std::min(250, 332 - 4 - page.GetModBox().GetHeight()));
    // The gap follows from the rule above. A box up to 78 high stays at 250, since 332 - 4 - 78 =
    // 250; one of 100 moves up to 228. Either way it ends at 328 at the latest, 4 above the
    // button.
    EXPECT_LT(box.y + page.GetModBox().GetHeight(),
              page.GetButton(CFrontEndMain::kTutorial).GetPosition().y) << "the box covers Tutorial";
    EXPECT_EQ(page.GetModList().GetX(), box.x + 12);
    EXPECT_EQ(page.GetModList().GetY(), box.y + 42);
}

}  // namespace
