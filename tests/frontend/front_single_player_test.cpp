// The single-player page and its panels: the file lists, the options box,
// the shield row, the nation and victory panels, the player reservation,
// choosing a save, and Start.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/defines.h"
#include "core/event_ids.h"
#include "core/keyword_text.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "frontend/config_record.h"
#include "frontend/front_entries.h"
#include "frontend/front_scenario.h"
#include "frontend/front_single_player.h"
#include "frontend/new_front_end.h"
#include "frontend/scenario_options.h"
#include "game/game.h"
#include "game/scenario_information.h"
#include "game/victory_targets.h"
#include "shell/font.h"
#include "shell/network.h"
#include "shell/shell_settings.h"
#include "shell/sprite.h"
#include "support/fake_session.h"
#include "support/interface_fixture.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/widgets/button.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/slider.h"
#include "world/colour_scales.h"
#include "world/technology.h"

namespace {

// Builds the global state the single-player page reads, then drives the real panels with fake
// mouse and key events. Tests write scenario headers into the data tree, let a list, panel or page
// load them, and check the widgets, the log and the global config record. Much of the state is
// global: settings, country tables, controller kinds, nation replacements and the current scenario
// header. The constructor therefore puts it into a known form for each test, and the destructor
// takes it down in reverse order of creation.
class SinglePlayerTest : public test::InterfaceTest {
protected:
    SinglePlayerTest() {
        ResetShellSettings();
        // A default record means that a test can compare an untouched option with ConfigRecord{}
        // and count just the changes it made itself.
        GetConfigRecord() = ConfigRecord{};
        Screen(800, 600);
        // The shell settings get the same 800 by 600 as the drawing surface, and both are set
        // before the offsets are computed, so that click positions and drawn positions agree.
        GetShellSettings().ScreenWidth = 800;
        GetShellSettings().ScreenHeight = 600;
        ComputeScreenOffsets();
        InitDefines();
        LoadColourScales();
        CreateTechGroupTable();
        CreateCountryDB();
        BuildKeywordLookup();
        AllocateControllerKinds();
        ResetCountryControllers();
        // Replacements outlive the panel that made them and are applied when a header is read. One
        // left by an earlier test would put another country into this test's shields.
        NationReplacements().fill(0);
    }
    ~SinglePlayerTest() override {
        // Tests that create a header with new and leave it are cleaned up here through the global
        // pointer. Deleting null does nothing, so a test without a header is fine.
        delete GetScenarioInformation();
        FreeControllerKinds();
        ResetKeywordLookup();
        DestroyCountryDB();
        DestroyTechGroupTable();
        FreeColourScales();
        DestroyDefines();
        FreeFrontEndImages();
        // Undoes the mod folder a test may have set. Otherwise later tests would look for their
        // scenarios inside that mod.
        set_mod_dir(nullptr);
        ResetShellSettings();
    }

    static std::string Tag(std::int32_t index) { return CountryTagFromIndex(index); }

    // A scenario header of n selectable nations (countries 1 to n), each
    // rated 3 with the extra text given.
    void WriteScenario(const std::string& name, int nations, const std::string& extraHeader = "",
                       const std::string& nationExtra = "") {
        // extraHeader is pasted in before the selectable list and must bring its own line end. The
        // years matter to callers: the Start test expects the end year 1500 from here to become
        // the game's end date.
        std::string text = "header = {\n\tname = \"" + name + "\"\n\tstartyear = 1419\n\tendyear = 1500\n" + extraHeader +
                           "\tselectable = {";
        for (int i = 1; i <= nations; ++i) text += " " + Tag(i);
        text += " }\n";
        // A nation needs its own block keyed by its tag besides its place in the selectable list.
        // nationExtra is repeated in each of these blocks.
        for (int i = 1; i <= nations; ++i)
            text += "\t" + Tag(i) +
                    " = { countrydifficulty = 3 countryeconomy = 3 countrymilitary = 3 countrydiplomacy = 3 " +
                    nationExtra + " }\n";
        text += "}\n";
        // The name serves as file name and as header name. Lists show it without the extension, so
        // the same string finds the row again.
        data.Write("scenarios/" + name + ".kvs", text);
    }

    // Returns the first row whose text matches, or null if there is none or if the matching row is
    // not a CFrontEndEntry.
    static CFrontEndEntry* Row(CNewListBox& list, const std::string& name) {
        for (auto* node = list.GetHead(); node != nullptr; node = node->next)
            if (name == node->item->GetText()) return dynamic_cast<CFrontEndEntry*>(node->item);
        return nullptr;
    }
    static std::vector<std::string> LogLines(CNewListBox& log) {
        std::vector<std::string> lines;
        // The static cast relies on the log holding nothing but string rows; another row type in
        // the log would make this undefined behaviour.
        for (auto* node = log.GetHead(); node != nullptr; node = node->next)
            lines.push_back(static_cast<CNewListBoxString*>(node->item)->GetFullText());
        return lines;
    }
    // Tests that click on a page run this first, while those that only call ChooseFile skip it,
    // since they send the page no input.
    static void PassGuard(CKVObj& page) {
        for (int i = 0; i < CFrontEndPageBase::kLoweredInputGuard; ++i) Tick(page);
    }
    static void ClickButton(CKVObj& target, const CKVBtn& button) {
        // Reads the position at the moment of the click and aims four pixels inside the corner, so
        // a button that has been moved is still hit.
        const Point at = button.GetPosition();
        Click(target, at.x + 4, at.y + 4);
    }
};

// ------------------------------------------------------------- the lists

TEST_F(SinglePlayerTest, AWideNameShowsItsFirstLettersAndDotsWhileTheRowKeepsItWhole) {
    const std::string wide(40, 'W');
    data.Write("scenarios/" + wide + ".kvs", "header = { }\n");
    data.Write("scenarios/folder.kvs/inside.kvs", "header = { }\n");
    CFEListBox list(144, 220);
    // The font is set before the fill and is the one used for measuring below. A different font
    // would make the width check meaningless.
    list.font = Font("14bold.bmp");
    ASSERT_TRUE(FillListFromFolder("scenarios", list));
    CFrontEndEntry* row = Row(list, wide);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Row(list, "folder"), nullptr) << "a folder named like a save is no row";
    const std::string& shown = row->GetShownText();
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    const std::string letters = shown.substr(0, shown.size() - 3);
    EXPECT_EQ(letters.find_first_not_of('W'), std::string::npos);
    CFont* font = Font("14bold.bmp");
    // Works out the cut again by hand. With letters 10 wide and a limit of 144, say, 14 letters
    // (140) would stay and the fifteenth (150) would give way to the dots.
    std::int32_t width = 0;
    for (std::size_t i = 0; i < letters.size(); ++i) width += font->GetCharWidth('W');
    EXPECT_LT(width, CFrontEndEntry::kShownWidth);
    EXPECT_GE(width + font->GetCharWidth('W'), CFrontEndEntry::kShownWidth) << "the dots replace the letter that reached it";
    EXPECT_EQ(row->GetFolder(), "scenarios");
    // A row made from a file is identified by its folder and name, so its entry value stays at -1.
    EXPECT_EQ(row->GetEntryValue(), -1);
}

TEST_F(SinglePlayerTest, AModWithoutItsOwnScenariosGivesAnEmptyList) {
    // The base scenario has to exist, or an empty list would not prove that the base folder is
    // ignored while a mod is set.
    WriteScenario("base", 2);
    data.Write("mods/bare/readme.txt", "nothing\n");
    set_mod_dir("bare");
    CFEListBox list(144, 220);
    EXPECT_FALSE(FillListFromFolder("scenarios", list));
    EXPECT_EQ(list.GetCount(), 0);
    // One scenario of the mod's own is enough to make the fill succeed, and the count of 1 shows
    // that the base scenario is not mixed in.
    data.Write("mods/bare/scenarios/own.kvs", "header = { }\n");
    EXPECT_TRUE(FillListFromFolder("scenarios", list));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_STREQ(list.GetHead()->item->GetText(), "own");
}

// ----------------------------------------------------------- options box

class OptionsBoxTest : public SinglePlayerTest {
protected:
    // The box is given pointers to its buttons, so the fixture owns them and they outlive the box,
    // which is a local of each test.
    OptionsBoxTest()
        : accept(GetInterfaceImagePath("ibb\\btn_frontend.bmp").c_str(), 0),
          cancel(GetInterfaceImagePath("ibb\\btn_frontend.bmp").c_str(), 0) {}
    CKVBtn accept;
    CKVBtn cancel;

    // Clicks the row's label.
    static void ClickRow(CFrontendOptions& box, COptionEntry& row) {
        // The list places its rows as it offers them events.
        Tick(box);
        Click(box, row.x + 2, row.y + 2);
    }
};

TEST_F(OptionsBoxTest, ASecondRowClosesTheFirstRowsChoices) {
    CFrontendOptions box(&accept, &cancel);
    box.Refresh();
    COptionEntry* first = box.FindRow(CFrontendOptions::kDifficulty);
    COptionEntry* second = box.FindRow(CFrontendOptions::kAIAggressiveness);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ClickRow(box, *first);
    EXPECT_EQ(box.GetOpenRow(), first);
    EXPECT_EQ(first->clickedMark, 1);
    // Opening a second row must also clear the first row's mark, or two rows would look open while
    // GetOpenRow names just one.
    ClickRow(box, *second);
    EXPECT_EQ(box.GetOpenRow(), second);
    EXPECT_EQ(first->clickedMark, 0);
    EXPECT_EQ(second->clickedMark, 1);
}

TEST_F(OptionsBoxTest, GameSpeedShowsTwoLessAndAcceptStoresTwoMore) {
    // The row counts from 0 and the record from 2. A stored 4 shows as choice 2, and choice 4 is
    // stored as 6.
    GetConfigRecord().gameSpeed = 4;
    CFrontendOptions box(&accept, &cancel);
    box.Refresh();
    COptionEntry* speed = box.FindRow(CFrontendOptions::kGameSpeed);
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->GetValue(), 2);
    // This moves the choice in the row alone. The record keeps 4 until the click on Accept below.
    speed->GetRadioGroup().SetSelected(4);
    accept.SetPosition(100, 100);
    EXPECT_EQ(Click(box, 101, 101), 1);
    EXPECT_TRUE(box.Accepted());
    EXPECT_EQ(GetConfigRecord().gameSpeed, 6);
    EXPECT_EQ(CFrontendOptions::LabelOf(CFrontendOptions::kGameSpeed), std::string("FEOPT_GAMESPEED"));
}

// A change line names the value the record holds: every speed a game may
// have set, beyond the five the box offers, has its name (never an empty
// "Game Speed is now .").
TEST_F(OptionsBoxTest, ChangeLinesNameEverySpeedTheRecordMayHold) {
    // The text goes by the record's value without the shift of two the box uses: speed 6 gives
    // FEOPT_GAMESPEED6, not the name of choice 4. No texts are loaded for these keys, so the keys
    // themselves come back.
    for (std::int32_t speed = 0; speed <= 7; ++speed)
        EXPECT_EQ(std::string(CFrontendOptions::RecordValueText(CFrontendOptions::kGameSpeed, speed)),
                  "FEOPT_GAMESPEED" + std::to_string(speed));
    // A speed above the last named one falls back to the name of 7.
    EXPECT_EQ(std::string(CFrontendOptions::RecordValueText(CFrontendOptions::kGameSpeed, 12)), "FEOPT_GAMESPEED7");
    // Difficulty has no shift, so its record value and its box value share one text.
    EXPECT_EQ(std::string(CFrontendOptions::RecordValueText(CFrontendOptions::kDifficulty, 1)),
              CFrontendOptions::ValueTextOf(CFrontendOptions::kDifficulty, 1));
}

TEST_F(OptionsBoxTest, AScenarioThatFixesAnOptionLocksItsRowButNeverAutosave) {
    // The box is never handed this header; it finds it as the current scenario information. The
    // fixture's destructor deletes it.
    auto* header = new CKVScenarioInformation();
    // Mode 1 makes the header's option values binding. With mode 0, tried at the end, the same
    // values are ignored.
    header->optionMode = 1;
    header->options[kOptionAIEventChoices] = 2;
    CFrontendOptions box(&accept, &cancel);
    box.Refresh();
    EXPECT_EQ(GetConfigRecord().aiEventChoices, 2) << "the fixed value is taken first";
    COptionEntry* choices = box.FindRow(CFrontendOptions::kAIChoice);
    COptionEntry* autosave = box.FindRow(CFrontendOptions::kAutosave);
    COptionEntry* difficulty = box.FindRow(CFrontendOptions::kDifficulty);
    ASSERT_TRUE(choices != nullptr && autosave != nullptr && difficulty != nullptr);
    EXPECT_EQ(choices->enabled, 0);
    EXPECT_EQ(autosave->enabled, 1);
    EXPECT_EQ(difficulty->enabled, 1);
    // A locked row opens but its choices do not move.
    ClickRow(box, *choices);
    Tick(box);
    // Aims three pixels inside the place of a choice in the opened row. The row's value must still
    // be the fixed 2 afterwards.
    Click(box, 534 + 3, 156 + 3);
    EXPECT_EQ(choices->GetValue(), 2);

    header->optionMode = 0;
    // Refresh works out the locks anew from the header, so a row locked for one scenario is freed
    // for the next without building a new box.
    box.Refresh();
    EXPECT_EQ(box.FindRow(CFrontendOptions::kAIChoice)->enabled, 1) << "option mode 0 fixes nothing";
}

TEST_F(OptionsBoxTest, SupremacyWithoutBaseVPOrMissionsTurnsBaseVPBackOn) {
    auto* header = new CKVScenarioInformation();
    // Game type 1 is supremacy. It needs a source of victory points, which is either base VP or
    // missions.
    header->gameType = 1;
    ConfigRecord& record = GetConfigRecord();
    record.baseVP = 0;
    record.missions = 0;
    CFrontendOptions box(&accept, &cancel);
    box.Refresh();
    Tick(box);
    // No button was clicked: the box corrects the record while it runs and moves the row along
    // with it, so the two cannot disagree.
    EXPECT_EQ(record.baseVP, 1);
    EXPECT_EQ(box.FindRow(CFrontendOptions::kBaseVP)->GetValue(), 1);
    // The same switch-off is allowed once missions are on, so the following tick has to leave the
    // 0 alone.
    record.baseVP = 0;
    record.missions = 1;
    Tick(box);
    EXPECT_EQ(record.baseVP, 0) << "missions count for victory points";
}

TEST_F(OptionsBoxTest, ScenarioOptionsFollowTheGameOptionsAndAcceptWritesTheirFlags) {
    CParseOption option;
    std::snprintf(option.tag, sizeof option.tag, "%s", "winters");
    std::snprintf(option.text, sizeof option.text, "%s", "Hard winters");
    option.flag = 1;
    // The option must be in the record before Refresh, because the box builds its rows from the
    // record's list at that point.
    GetConfigRecord().options.push_back(option);
    CFrontendOptions box(&accept, &cancel);
    box.Refresh();
    // A scenario option has no number among the built-in ones, so -1 is passed and the second
    // argument gives its index in the record's options.
    COptionEntry* row = box.FindRow(-1, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->GetText(), "Hard winters");
    EXPECT_EQ(row->GetValue(), 1);
    row->GetRadioGroup().SetSelected(0);
    accept.SetPosition(100, 100);
    Click(box, 101, 101);
    // Accept writes the row's value back to the entry at the same index, so the order of the
    // record's options must not change while the box is open.
    EXPECT_EQ(GetConfigRecord().options[0].flag, 0);
}

// ---------------------------------------------------------------- panels

TEST_F(SinglePlayerTest, TheShieldRowFollowsTheNationCount) {
    // These counts lie around the change of layout: eight nations stand 64 pixels apart at full
    // size, ten stand 24 apart at half size.
    for (int n : {8, 9, 10}) WriteScenario("n" + std::to_string(n), n);
    // The panel's path has backslashes and no extension, and it opens the file written as
    // scenarios/n8.kvs.
    CFrontendScenario eightRel("scenarios\\n8");
    CFrontendScenario nine("scenarios\\n9");
    CFrontendScenario ten("scenarios\\n10");
    ASSERT_EQ(eightRel.GetShieldCount(), 8);
    ASSERT_EQ(nine.GetShieldCount(), 9);
    ASSERT_EQ(ten.GetShieldCount(), 10);
    EXPECT_EQ(nine.GetShield(0)->GetPosition().x, eightRel.GetShield(0)->GetPosition().x - 22);
    EXPECT_EQ(eightRel.GetShield(1)->GetPosition().x - eightRel.GetShield(0)->GetPosition().x, 64);
    EXPECT_EQ(ten.GetShield(1)->GetPosition().x - ten.GetShield(0)->GetPosition().x, 24);
    EXPECT_EQ(ten.GetShield(0)->GetPosition().x, eightRel.GetShield(0)->GetPosition().x - 40);
    EXPECT_EQ(eightRel.GetFlare().GetZoomShift(), 0);
    // The flare has to shrink with the shields. A zoom shift of 1 halves it, and 0 leaves it at
    // full size.
    EXPECT_EQ(ten.GetFlare().GetZoomShift(), 1);
    EXPECT_EQ(eightRel.GetFlare().GetFrameCount(), 100);
}

TEST_F(SinglePlayerTest, AShieldShowsItsNameAndTheLagOfAnotherPlayerWhoHoldsIt) {
    WriteScenario("three", 3);
    CFrontendScenario panel("scenarios\\three");
    // Slots count from 0 and countries from 1, so slot 1 holds country 2.
    CFEShieldButton& shield = *panel.GetShield(1);
    // The pixels of a colour in the band of a line under the shield.
    const auto inkBelow = [&shield](std::int32_t colour) {
        // Counts the pixels of exactly this 16-bit colour in the 16 lines below the shield. The
        // band reaches 8 pixels past either side because a name can be wider than its shield.
        const Point at = shield.GetPosition();
        int ink = 0;
        for (int y = at.y + shield.GetHeight(); y < at.y + shield.GetHeight() + 16; ++y)
            for (int x = at.x - 8; x < at.x + shield.GetFrameWidth() + 8; ++x)
                ink += test::Pixel16(Back(), x, y) == static_cast<std::uint16_t>(colour) ? 1 : 0;
        return ink;
    };
    // The surface is cleared before drawing so that leftover pixels are not counted as the name.
    Screen(800, 600, 0);
    shield.Draw(0);
    // More than 10 pixels proves that text was drawn in this colour without tying the test to the
    // exact shape of the letters.
    EXPECT_GT(inkBelow(GetInterfaceColour(kColourChosen)), 10) << "the country's name under its shield";
    EXPECT_EQ(shield.GetShownLagDots(), 0);

    // Another player of the session chose this country: the shield cannot
    // be taken and shows how far behind that player is.
    test::OpenFakeSession(true, 2, 0);
    // The values sit on the edges of steps of 20: a lag of 20 still shows five dots, 21 shows
    // four, 61 shows two and 100 shows one. From 101 on, no dot is left and the lagging sign takes
    // over.
    const struct {
        std::int32_t lag;
        std::int32_t dots;
        bool lagging;
    } cases[] = {{0, 5, false}, {20, 5, false}, {21, 4, false}, {61, 2, false}, {100, 1, false}, {101, 0, true}};
    for (const auto& c : cases) {
        // Slot 1 of the player table is the other player. Giving that slot the shield's country is
        // all it takes to mark the country as chosen.
        NetPlayerSlot& other = GetDirectPlay()->GetPlayerTable()[1];
        other.country = shield.GetCountry();
        other.lag = c.lag;
        Screen(800, 600, 0);
        shield.Draw(0);
        // No event was sent to the shield, so Draw itself has to read the player table and set the
        // disabled state.
        EXPECT_NE(shield.disabled, 0) << c.lag;
        EXPECT_EQ(shield.GetShownLagDots(), c.dots) << c.lag;
        EXPECT_EQ(shield.ShowsLagging(), c.lagging) << c.lag;
        EXPECT_GT(inkBelow(GetInterfaceColour(kColourDisabled)), 10) << c.lag;
    }
    // The player chose another country: the shield is free again.
    GetDirectPlay()->GetPlayerTable()[1].country = shield.GetCountry() + 1;
    // Drawing again is enough to free the shield, since the state follows the player table each
    // time.
    shield.Draw(0);
    EXPECT_EQ(shield.disabled, 0);
    // The session is global. Left open, it would make later tests run as a network game.
    CNetwork::CloseSessionIfOpen();
}

TEST_F(SinglePlayerTest, MoreNationsThanShieldSlotsShowTheFirst32) {
    WriteScenario("many", 40);
    CFrontendScenario panel("scenarios\\many");
    // The nation count stays at the header's 40 while the shields stop at 32, so the two must not
    // be used for each other as loop limits.
    EXPECT_EQ(panel.GetNationCount(), 40);
    EXPECT_EQ(panel.GetShieldCount(), 32);
    // Slot 32 is one past the last shield. Asking for it gives null instead of reading beyond the
    // end.
    EXPECT_EQ(panel.GetShield(32), nullptr);
}

// A right click on a shield, on the machine that decides the game, opens
// the country-change menu: the shield's country first, then every
// selectable country of the header that no shield shows.
TEST_F(SinglePlayerTest, TheCountryChangeMenuListsTheHeadersSelectableCountriesNoShieldShows) {
    WriteScenario("many", 40);
    CFrontendScenario panel("scenarios\\many");
    CFEShieldButton* shield = panel.GetShield(4);
    ASSERT_NE(shield, nullptr);
    // The middle of the shield (forty nations draw them at half size).
    const Point at{shield->GetPosition().x + shield->GetWidth() / 2 - 4,
                   shield->GetPosition().y + shield->GetHeight() / 2 - 4};
    // Collects the countries in the menu's order. The cast skips rows of other types, which carry
    // no country.
    const auto listed = [&panel] {
        std::vector<std::int32_t> countries;
        for (auto* node = panel.GetMenu()->GetList().GetHead(); node != nullptr; node = node->next)
            if (auto* row = dynamic_cast<CKVNewCountryEntry*>(node->item)) countries.push_back(row->GetCountry());
        return countries;
    };

    // A client's right click opens nothing: the host decides.
    test::OpenFakeSession(false, 2, 1);
    // The 4 added here cancels the 4 taken off above, so the click lands on the shield's middle.
    Offer(panel, _CKVEVT_MOUSERBUP_, at.x + 4, at.y + 4);
    EXPECT_EQ(panel.GetMenu(), nullptr);
    CNetwork::CloseSessionIfOpen();

    // With no session open, this machine decides the game, so the same click at the same place now
    // creates the menu.
    Offer(panel, _CKVEVT_MOUSERBUP_, at.x + 4, at.y + 4);
    ASSERT_NE(panel.GetMenu(), nullptr);
    // Slot 4 was clicked, and slots count from 0, so the menu belongs to country 5.
    EXPECT_EQ(panel.GetMenu()->GetCountry(), 5);
    // The rest in the header's order.
    std::vector<std::int32_t> rows = listed();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), 5);
    // The first row keeps its place because it must be the shield's own country. The others are
    // sorted, so the comparison checks which countries are listed and not their order.
    std::sort(rows.begin() + 1, rows.end());
    const std::vector<std::int32_t> expected = {5, 33, 34, 35, 36, 37, 38, 39, 40};
    EXPECT_EQ(rows, expected) << "the 32 shields show countries 1 to 32";
}

// A country that stands in a shield's place is not offered again.
TEST_F(SinglePlayerTest, TheCountryChangeMenuLeavesOutACountryAShieldShowsAfterAChange) {
    WriteScenario("many", 40);
    CFrontendScenario panel("scenarios\\many");
    // The new country comes first and the one it replaces second. Country 36, which has no shield
    // at first because only 32 are shown, now stands in slot 6 in place of country 7.
    panel.ReplaceNation(36, 7);
    CFEShieldButton* shield = panel.GetShield(0);
    ASSERT_NE(shield, nullptr);
    const Point at{shield->GetPosition().x + shield->GetWidth() / 2 - 4,
                   shield->GetPosition().y + shield->GetHeight() / 2 - 4};
    Offer(panel, _CKVEVT_MOUSERBUP_, at.x + 4, at.y + 4);
    ASSERT_NE(panel.GetMenu(), nullptr);
    std::vector<std::int32_t> countries;
    for (auto* node = panel.GetMenu()->GetList().GetHead(); node != nullptr; node = node->next)
        if (auto* row = dynamic_cast<CKVNewCountryEntry*>(node->item)) countries.push_back(row->GetCountry());
    ASSERT_FALSE(countries.empty());
    EXPECT_EQ(countries.front(), 1);
    EXPECT_EQ(std::count(countries.begin(), countries.end(), 36), 0) << "country 36 stands in the seventh shield";
    // Country 33 also lies beyond the shields but was not moved into one, so it must still be
    // offered. This guards against a menu that leaves out too much.
    EXPECT_EQ(std::count(countries.begin(), countries.end(), 33), 1);
}

TEST_F(SinglePlayerTest, PressingAShieldSelectsItsNationAndReplacingItDeselects) {
    WriteScenario("three", 3);
    CFrontendScenario panel("scenarios\\three");
    CFEShieldButton* second = panel.GetShield(1);
    ASSERT_NE(second, nullptr);
    const Point at = second->GetPosition();
    // The press and the release both fall on the same shield, as in a real click.
    Down(panel, at.x + 4, at.y + 4);
    Up(panel, at.x + 4, at.y + 4);
    EXPECT_EQ(panel.GetSelected(), 1);
    EXPECT_EQ(panel.GetSelectedCountry(), 2);
    // SelectNation takes a country and GetSelected gives a slot: country 3 is found in slot 2.
    panel.SelectNation(3);
    EXPECT_EQ(panel.GetSelected(), 2);
    // The selected nation is the one replaced, so the selection goes back to -1 and does not pass
    // to the newcomer.
    panel.ReplaceNation(7, 3);
    EXPECT_EQ(panel.GetSelected(), -1);
    EXPECT_EQ(panel.GetShield(2)->GetCountry(), 7);
    // The list is indexed by slot and holds the new country. Being global, it can still be applied
    // when the header is read afresh.
    EXPECT_EQ(NationReplacements()[2], 7);
    EXPECT_NE(panel.GetHeader()->GetSelectableNation(7), nullptr);
    EXPECT_EQ(panel.GetHeader()->GetSelectableNation(3), nullptr);

    // The game reads the same header again and keeps the replacement.
    CKVScenarioInformation* shown = panel.GetHeader();
    {
        // The second header lives in its own block, so it is gone before the first one is deleted.
        const std::unique_ptr<CKVScenarioInformation> reread = ReadScenarioHeader("scenarios\\three.kvs");
        ASSERT_NE(reread, nullptr);
        EXPECT_NE(reread->GetSelectableNation(7), nullptr);
        EXPECT_EQ(reread->GetSelectableNation(3), nullptr);
    }
    delete shown;
}

TEST_F(SinglePlayerTest, TypedVictoryValuesAreBoundedDigits) {
    // The panel works on the caller's fields and values, so both are declared before it and must
    // outlive it.
    CFEVictory::EditFields fields;
    CFEVictory::Values values{0, 500, 50};
    CKVBtn accept("gfx\\empty.bmp", 0);
    CKVBtn cancel("gfx\\empty.bmp", 0);
    CFEVictory panel(false, fields, values, &accept, &cancel);
    panel.SetVictory(1419, 1500, 0, 1500, 500, 50);
    struct Case {
        std::size_t field;
        const char* typed;
        std::int32_t expected;
    };
    // The end year is at least one past the start, so 1419 and 1300 both become 1420, while 1600
    // passes although the header ends in 1500. The deathmatch value is held between 10 and 750,
    // and an empty field counts as too low and gives 10.
    const Case cases[] = {{0, "1419", 1420}, {0, "1300", 1420}, {0, "1600", 1600}, {2, "5", 10},
                          {2, "999", 750},   {2, "300", 300},   {1, "123", 123},   {2, "", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        fields[c.field]->SetText(c.typed);
        if (c.field == 0) panel.ReadEndYear();
        if (c.field == 1) panel.ReadSupremacy();
        if (c.field == 2) panel.ReadDeathmatch();
        EXPECT_EQ(values[c.field], c.expected);
        // A corrected number must also appear in the field, or the player would see one value and
        // get another. This is checked for the end year and the deathmatch value.
        if (c.field != 1) {
            EXPECT_EQ(std::string(fields[c.field]->GetText()), std::to_string(c.expected));
        }
    }
    EXPECT_EQ(fields[0]->digitsOnly, 1);
    Key(*fields[1], 'x');
    EXPECT_EQ(std::string(fields[1]->GetText()).find('x'), std::string::npos);
}

TEST_F(SinglePlayerTest, RatingsShiftWithTheDifficultyAndAMissingTextShowsItsKey) {
    CKVScenarioInformation header;
    struct Case {
        std::int32_t difficulty;
        std::uint8_t saved;
        std::int32_t rating;
        std::int32_t shown;
    };
    // Difficulty 1 raises a 3 to 4, difficulty 2 leaves it, and difficulty 4 lowers it to 1, where
    // a rating of 1 also stays. The last case shows that a saved game gets no shift.
    const Case cases[] = {{0, 0, 4, 5}, {4, 0, 1, 1}, {4, 0, 3, 1}, {2, 0, 3, 3}, {1, 0, 3, 4}, {0, 1, 3, 3}};
    for (const Case& c : cases) {
        GetConfigRecord().difficulty = c.difficulty;
        header.saved = c.saved;
        EXPECT_EQ(CFrontendInfo::ShownRating(c.rating, CFrontendInfo::RatingShift(header)), c.shown)
            << "difficulty " << c.difficulty << " rating " << c.rating;
    }
    SetText("NATION_KNOWN", "A proud old kingdom.");
    // A known key gives its text. An unknown one gives the key back, so a gap in the texts is
    // visible and not blank.
    EXPECT_EQ(CFrontendInfo::NationText("NATION_KNOWN"), "A proud old kingdom.");
    EXPECT_EQ(CFrontendInfo::NationText("NATION_NOT_THERE"), "NATION_NOT_THERE");
}

TEST_F(SinglePlayerTest, NationPicturesStayInsideTheDataTree) {
    // A picture path must be relative and must not climb out of the tree. Both kinds of slash
    // count, and a drive letter or an empty path is refused.
    EXPECT_TRUE(IsInsideDataTree("gfx\\frontend\\nations\\ABC.bmp"));
    for (const char* path : {"..\\..\\secret.bmp", "gfx\\..\\..\\x.bmp", "\\etc\\passwd", "/etc/passwd",
                             "C:\\x.bmp", "", "gfx/../../x"})
        EXPECT_FALSE(IsInsideDataTree(path)) << path;
    // The header is given a picture path that leads out of the tree and a description key that has
    // no text, so one panel shows both fallbacks.
    WriteScenario("outside", 2, "", "picture = \"..\\\\..\\\\outside.bmp\" desc = \"NO_SUCH_TEXT\"");
    CFrontendScenario panel("scenarios\\outside");
    CKVBtn back("gfx\\empty.bmp", 0);
    CKVBtn strategy("gfx\\empty.bmp", 0);
    CFrontendInfo info(0, panel.GetHeader(), &back, &strategy);
    EXPECT_EQ(info.GetPicture(), nullptr);
    ASSERT_GT(info.GetHistory().GetCount(), 0);
    EXPECT_STREQ(static_cast<CNewListBoxString*>(info.GetHistory().GetHead()->item)->GetFullText(), "NO_SUCH_TEXT");
    // A refused picture leaves a null pointer, and drawing the panel has to cope with that.
    info.Draw(0);
}

TEST_F(SinglePlayerTest, PlayerLinesSplitOnTheFirstMarkAndNeverBeforeTheLine) {
    struct Case {
        const char* line;
        bool split;
        const char* country;
        const char* player;
    };
    // The mark is a '>' with a space before it, so "x>Bob" is not split. "Land >" splits with an
    // empty player, and in "Land > a > b" everything after the first mark belongs to the player.
    const Case cases[] = {
        {"Angland > Bob", true, "Angland", "Bob"}, {"A > B", true, "A", "B"},  {">Bob", false, "", ""},
        {"x>Bob", false, "", ""},                  {"no mark", false, "", ""}, {"Land >", true, "Land", ""},
        {"Land > a > b", true, "Land", "a > b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto parts = SplitPlayerLine(c.line);
        // An assertion and not an expectation, because the lines below read the parts and need
        // them to be there.
        ASSERT_EQ(parts.has_value(), c.split);
        if (!c.split) continue;
        EXPECT_EQ(parts->first, c.country);
        EXPECT_EQ(parts->second, c.player);
    }
    // The arguments are texts even for %d, and %% gives a single percent sign.
    EXPECT_EQ(FillTextFormat("%s is %d%% of %s", {"a", "5", "b"}, 100), "a is 5% of b");
    // Unknown marks such as %n and %x are copied as they are. The second %s finds no argument left
    // and becomes nothing.
    EXPECT_EQ(FillTextFormat("%n%s%x %s", {"a"}, 100), "%na%x ") << "no text acts as a format of its own";
    // The last argument limits the length of the result: 600 letters are cut to 512.
    EXPECT_EQ(FillTextFormat("%s", {std::string(600, 'z')}, 512).size(), 512u);
}

// -------------------------------------------------------------- the page

TEST_F(SinglePlayerTest, APlayerLineWithTheConfiguredNameLeavesOnlyThatNation) {
    // The file spells this name in lower case, so the match must ignore case.
    SetPlayerName("Hilde");
    // The player line holds the country's displayed name, not its tag, so the text is looked up
    // here.
    const std::string country = GetText(Tag(2).c_str());
    WriteScenario("reserved", 3);
    // The second nation carries the player line.
    std::string text = "header = {\n\tstartyear = 1419\n\tendyear = 1500\n\tselectable = { " + Tag(1) + " " + Tag(2) +
                       " " + Tag(3) + " }\n\t" + Tag(1) + " = { countrydifficulty = 3 }\n\t" + Tag(2) +
                       " = { playername = \"" + country + " > hilde\" }\n\t" + Tag(3) + " = { countrydifficulty = 2 }\n}\n";
    // Replaces the whole file written above. It has to be in place before the page is built,
    // because the page fills its lists then.
    data.Write("scenarios/reserved.kvs", text);
    CFrontEndSinglePlayer page;
    CFrontEndEntry* row = Row(page.GetScenarioList(), "reserved");
    ASSERT_NE(row, nullptr);
    page.ChooseFile(*row);
    CFrontendScenario* panel = page.GetScenarioPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetSelectedCountry(), 2);
    // The page keeps the slot and the panel can give the country: slot 1 is country 2.
    EXPECT_EQ(page.GetSelectedNation(), 1);
    ASSERT_NE(page.GetNationPanel(), nullptr);
    // The shields of the other two nations are locked, which leaves the reserved one as the single
    // choice.
    for (std::int32_t slot = 0; slot < 3; ++slot) EXPECT_EQ(panel->GetShield(slot)->locked, slot == 1 ? 0 : 1);
    const std::vector<std::string> lines = LogLines(page.GetLog());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], country + " > hilde");

    SetPlayerName("Someone else");
    // Choosing the same row again compares the player line with the new name. The panel is fetched
    // anew below, since the choice may have built another one.
    page.ChooseFile(*row);
    EXPECT_EQ(page.GetScenarioPanel()->GetSelected(), -1);
    EXPECT_EQ(page.GetScenarioPanel()->GetShield(0)->locked, 0);
}

TEST_F(SinglePlayerTest, ChoosingASaveTakesItsOptionsUnchangedAndAKeptRecordReplacesThem) {
    data.Write("scenarios/save games/old.kvs",
               "header = {\n\tsaved = yes\n\tset_gamespeed = 3\n\tset_difficulty = 0\n\tset_missions = 1\n"
               "\tselectable = { " + Tag(1) + " }\n\t" + Tag(1) + " = { countrydifficulty = 2 }\n}\n");
    CFrontEndSinglePlayer page;
    CFrontEndEntry* row = Row(page.GetSaveList(), "old");
    ASSERT_NE(row, nullptr);
    page.ChooseFile(*row);
    // The chosen path joins the row's folder and name and leaves the extension out.
    EXPECT_STREQ(page.GetChosenPath(), "scenarios\\save games\\old");
    ConfigRecord& record = GetConfigRecord();
    EXPECT_EQ(record.gameSpeed, 3) << "a save's speed is taken as it stands";
    EXPECT_EQ(record.difficulty, 0);
    EXPECT_EQ(record.missions, 1);
    EXPECT_EQ(record.aiAggressiveness, ConfigRecord{}.aiAggressiveness) << "what the save leaves stays";

    // With an option file named, the record beside the save replaces all.
    data.Write("scenarios/save games/kept.kvs",
               "header = {\n\tsaved = yes\n\tset_gamespeed = 3\n\toptionfile = \"..\\\\..\\\\elsewhere.cfg\"\n}\n");
    ConfigRecord kept;
    kept.gameSpeed = 6;
    kept.difficulty = 4;
    kept.aiAggressiveness = 0;
    // The record is stored as a binary block. Building the string from iterators keeps zero bytes,
    // at which a C string would end.
    const auto block = BuildConfigBlock(kept);
    // The header's optionfile entry points elsewhere, but the record is taken from the file with
    // the save's own name. Its speed of 6 wins over the 3 set in the header.
    data.Write("scenarios/save games/kept.cfg", std::string(block.begin(), block.end()));
    // The page filled its own save list before this file existed, so a fresh list is needed to get
    // a row for it.
    CFEListBox saves(144, 142);
    FillListFromFolder("scenarios\\save games", saves);
    CFrontEndEntry* keptRow = Row(saves, "kept");
    ASSERT_NE(keptRow, nullptr);
    page.ChooseFile(*keptRow);
    EXPECT_EQ(record.gameSpeed, 6);
    EXPECT_EQ(record.difficulty, 4);
    EXPECT_EQ(record.aiAggressiveness, 0);
}

TEST_F(SinglePlayerTest, TheOptionsBoxReportsEachAcceptedChangeAndNothingOnCancel) {
    WriteScenario("plain", 2);
    // A change line is the first text followed by the second, with the option's label and its new
    // value filled into the two %s.
    SetText("FECLI_HOSTSET1", "Changed: ");
    SetText("FECLI_HOSTSET2", "%s is %s");
    CFrontEndSinglePlayer page;
    page.ChooseFile(*Row(page.GetScenarioList(), "plain"));
    PassGuard(page);
    const std::size_t before = page.GetLog().GetCount();
    CKVBtn& options = page.GetButton(CFrontEndSinglePlayer::kOptions);

    // Cancel (the third Back) with a change made adds no line.
    ClickButton(page, options);
    ASSERT_TRUE(page.IsOptionsOpen());
    // The difficulty is changed in the box but not accepted, so neither the log nor the record may
    // show it.
    page.GetOptionsBox().FindRow(CFrontendOptions::kDifficulty)->GetRadioGroup().SetSelected(0);
    ClickButton(page, page.GetButton(CFrontEndSinglePlayer::kOptionsBack));
    EXPECT_FALSE(page.IsOptionsOpen());
    EXPECT_EQ(static_cast<std::size_t>(page.GetLog().GetCount()), before);

    // Accept with two changes adds two.
    ClickButton(page, options);
    ASSERT_TRUE(page.IsOptionsOpen());
    // The cancelled choice never reached the record, so picking difficulty 0 again still counts as
    // a change.
    page.GetOptionsBox().FindRow(CFrontendOptions::kDifficulty)->GetRadioGroup().SetSelected(0);
    page.GetOptionsBox().FindRow(CFrontendOptions::kGameSpeed)->GetRadioGroup().SetSelected(4);
    ClickButton(page, page.GetButton(CFrontEndSinglePlayer::kAccept));
    EXPECT_FALSE(page.IsOptionsOpen());
    EXPECT_EQ(static_cast<std::size_t>(page.GetLog().GetCount()), before + 2);
    EXPECT_EQ(GetConfigRecord().gameSpeed, 6);
    const std::vector<std::string> lines = LogLines(page.GetLog());
    // The lines follow the order of the options, with speed after difficulty. Choice 4 is reported
    // by its record value, 6.
    EXPECT_EQ(lines.back(), "Changed: FEOPT_GAMESPEED is FEOPT_GAMESPEED6");
}

TEST_F(SinglePlayerTest, StartMakesTheChosenNationTheLocalPlayersAndLeadsToTheGame) {
    WriteScenario("go", 3);
    CNewFrontEnd front;
    // The page is opened through the front end, because Start has to close the front end and leave
    // the game's name with it.
    front.OpenPage(CFrontEndSinglePlayer::kPageId);
    auto* page = dynamic_cast<CFrontEndSinglePlayer*>(front.GetCurrentPage());
    ASSERT_NE(page, nullptr);
    PassGuard(front);
    page->ChooseFile(*Row(page->GetScenarioList(), "go"));
    EXPECT_EQ(page->GetButton(CFrontEndSinglePlayer::kStart).disabled, 1) << "no nation yet";
    // Stands for a controller left over from an earlier game. Without the reset in Start, two
    // countries would belong to the local player.
    SetControllerKind(1, kControllerLocalHuman);
    const Point shield = page->GetScenarioPanel()->GetShield(2)->GetPosition();
    Down(front, shield.x + 4, shield.y + 4);
    Up(front, shield.x + 4, shield.y + 4);
    ASSERT_EQ(page->GetSelectedNation(), 2);
    ASSERT_NE(page->GetNationPanel(), nullptr);
    // The button's state is brought up to date on a tick, not by the click on the shield itself.
    Tick(front);
    EXPECT_EQ(page->GetButton(CFrontEndSinglePlayer::kStart).disabled, 0);
    // An end year a panel accepted for an earlier game.
    SetGameEndDate(1450);
    ClickButton(front, page->GetButton(CFrontEndSinglePlayer::kStart));
    EXPECT_FALSE(front.IsActive()) << "the front end closes for the game";
    EXPECT_STREQ(front.GetGameName(), "scenarios\\go");
    EXPECT_EQ(GetControllerKind(3), kControllerLocalHuman);
    EXPECT_EQ(GetControllerKind(1), kControllerComputer) << "every controller is reset first";
    // The game takes the shown victory type and end year: the file's here.
    EXPECT_EQ(GetGameEndDate(), 1500);
    EXPECT_EQ(TakeChosenGameType(), 0);
    // The end date is global and the fixture does not reset it, so the test puts it back.
    SetGameEndDate(0);
}

TEST_F(SinglePlayerTest, AcceptingSupremacyTurnsBaseVPOnAndWritesTheVictoryLine) {
    WriteScenario("vic", 2);
    CFrontEndSinglePlayer page;
    page.ChooseFile(*Row(page.GetScenarioList(), "vic"));
    page.GetScenarioPanel()->SelectNation(1);
    ConfigRecord& record = GetConfigRecord();
    record.baseVP = 0;
    record.missions = 0;
    PassGuard(page);
    // A nation chosen through its shield enables Victory.
    const Point shield = page.GetScenarioPanel()->GetShield(0)->GetPosition();
    // The selection is cleared first, so that the one found below can come only from the click on
    // the shield.
    page.GetScenarioPanel()->SelectNation(-1);
    Down(page, shield.x + 4, shield.y + 4);
    Up(page, shield.x + 4, shield.y + 4);
    ASSERT_EQ(page.GetSelectedNation(), 0);
    Tick(page);
    ClickButton(page, page.GetButton(CFrontEndSinglePlayer::kVictory));
    ASSERT_TRUE(page.IsVictoryOpen());
    const std::size_t before = page.GetLog().GetCount();
    // Accepting unchanged adds nothing.
    ClickButton(page, page.GetButton(CFrontEndSinglePlayer::kAccept));
    EXPECT_FALSE(page.IsVictoryOpen());
    EXPECT_EQ(static_cast<std::size_t>(page.GetLog().GetCount()), before);

    ClickButton(page, page.GetButton(CFrontEndSinglePlayer::kVictory));
    ASSERT_TRUE(page.IsVictoryOpen());
    // Choice 1 is supremacy. The target is left at the panel's 500, which is the number checked
    // below.
    page.GetVictoryPanel().GetRadioGroup().SetSelected(1);
    ClickButton(page, page.GetButton(CFrontEndSinglePlayer::kAccept));
    EXPECT_EQ(page.GetVictoryType(), 1);
    EXPECT_EQ(GetGameType(), 1);
    EXPECT_EQ(GetSupremacyTarget(), 500);
    // Both sources of victory points were off, so accepting supremacy has to turn base VP back on,
    // as the options box does.
    EXPECT_EQ(record.baseVP, 1);
    const std::vector<std::string> lines = LogLines(page.GetLog());
    ASSERT_GE(lines.size(), before + 2);
    // The victory line is the first one added, so it sits at the old count, and at least one more
    // line must follow it. No text is loaded for the key, so the line contains the key itself.
    EXPECT_NE(lines[before].find("FEVIC_SUPREMACY_LOG"), std::string::npos);
}

}  // namespace
