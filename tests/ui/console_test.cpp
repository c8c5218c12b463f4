// The console: what it takes of the keyboard, its line and history, its
// commands and their refusals, the switches its cheats flip, and the
// trace of the event triggers.
#include "ui/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "ai/ai_country.h"
#include "core/event_ids.h"
#include "core/identity.h"
#include "core/input.h"
#include "core/scheduler.h"
#include "game/game.h"
#include "game/game_event_server.h"
#include "game/scenario_file.h"
#include "frontend/config_record.h"
#include "core/event.h"
#include "game/trigger.h"
#include "platform/input.h"
#include "support/fake_session.h"
#include "support/interface_fixture.h"
#include "support/sample_game.h"
#include "country/countrydb.h"
#include "military/unit.h"
#include "shell/network.h"
#include "shell/unit_sprite.h"
#include "world/Province.h"
#include "ui/console_switches.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "world/incognita.h"
#include "world/country_technology.h"
#include "world/technology.h"

namespace {

// Drives the console through its keys and checks the input line, the history, the printed answers
// and the state the commands change. Characters go through Key to the console, Enter carries out
// the line, and the output is read back from the history, which is newest first. The switches are
// shared by the whole program, so ConsoleTest clears them before and after each test.
// ConsoleGameTest adds the sample game with a local player for commands that act on countries,
// provinces and events.
constexpr std::int32_t kConsoleEnter = 13;

class ConsoleTest : public test::InterfaceTest {
protected:
    ConsoleTest() {
        ClearConsoleSwitches();
        console = CreateConsole();
        // The tests start with the console shown, since it takes no keys while hidden.
        Toggle();
    }
    ~ConsoleTest() override {
        DestroyConsole();
        ClearConsoleSwitches();
    }

    // F12 as the input device hands it over.
    static void Toggle() { GetInputServices().consoleEvent(_CKVEVT_TOGGLE_CONSOLE_); }

    void Type(const std::string& text) {
        for (char c : text) Key(*console, static_cast<unsigned char>(c));
    }
    // Types the command, presses Enter and answers the lines it printed,
    // oldest first.
    std::vector<std::string> Run(const std::string& command) {
        // The history's growth tells which entries belong to this command, so Run is only good
        // while the history is below its limit of 200; after that the size no longer grows.
        const std::size_t before = console->GetHistory().size();
        Type(command);
        Key(*console, kConsoleEnter);
        std::vector<std::string> printed;
        const auto& history = console->GetHistory();
        const std::size_t added = history.size() - before;
        // Counting down from the oldest new entry turns the newest-first history into printing
        // order. The typed line itself is not of kind 1 and is skipped.
        for (std::size_t i = added; i-- > 0;)
            if (history[i].kind == 1) printed.push_back(history[i].text);
        return printed;
    }

    CConsole* console = nullptr;
};

TEST_F(ConsoleTest, F12ShowsAndHidesItAndWhileShownItTakesTheKeysButPauseF9AndCtrl) {
    EXPECT_TRUE(console->IsShown());
    EXPECT_EQ(console->GetHeight(), CConsole::kHeight);
    // The answer 3 means the console took the key, and 0 means the key goes on to others.
    EXPECT_EQ(Key(*console, 'a'), 3);
    EXPECT_EQ(Key(*console, 19), 0) << "Pause";
    EXPECT_EQ(Key(*console, 247), 0) << "F9";
    // Ctrl is held down at the input device, because the console looks at the modifier's state
    // there and not at the key code. It is released again so that the later keys can be typed.
    GetInputDevice()->HandleKeyDown(platform::vk::kControl, 0);
    EXPECT_EQ(Key(*console, 'b'), 0) << "a key typed with Ctrl goes on";
    GetInputDevice()->ReleaseModifier(platform::vk::kControl);
    EXPECT_EQ(console->GetInputLine(), "a");
    // Characters outside the set are taken and ignored.
    for (std::int32_t code : {33, 35, 37, 63, 34, 200, 255, -89}) EXPECT_EQ(Key(*console, code), 3) << code;
    EXPECT_EQ(console->GetInputLine(), "a");
    Type("Z9 ()*+,-./");
    EXPECT_EQ(console->GetInputLine(), "aZ9 ()*+,-./");
    // Code 8 is Backspace and removes the last character, the slash.
    Key(*console, 8);
    EXPECT_EQ(console->GetInputLine(), "aZ9 ()*+,-.");

    Toggle();
    EXPECT_FALSE(console->IsShown());
    EXPECT_EQ(Key(*console, 'x'), 0) << "hidden, it takes nothing";
    EXPECT_EQ(console->GetHeight(), 0);
    // The root offers it every input event first.
    CInterface root;
    // The fixture has already made a console. After this second call the root's slot must hold
    // that same object, so the pointer kept by the fixture stays good.
    CreateConsole();
    EXPECT_EQ(root.GetSlot(InterfaceSlot::kConsole), console);
}

TEST_F(ConsoleTest, ALineStopsAtOneHundredCharactersAndTheHistoryKeepsTwoHundred) {
    // The last 20 of the 120 characters are dropped; the line is neither wrapped nor sent.
    Type(std::string(120, 'q'));
    EXPECT_EQ(console->GetInputLine().size(), 100u);
    Key(*console, kConsoleEnter);
    EXPECT_EQ(console->GetInputLine(), "");
    for (int i = 0; i < 250; ++i) console->Print("line %d\n", i);
    EXPECT_EQ(console->GetHistory().size(), CConsole::kMaxHistory);
    EXPECT_EQ(console->GetHistory().front().text, "line 249\n");
    EXPECT_EQ(console->GetHistory().back().text, "line 50\n") << "the oldest went first";
    // Recall counts typed lines only, so the count must fall when such a line leaves the history.
    // Otherwise Cursor up could ask for a line that no longer exists.
    EXPECT_EQ(console->GetTypedCount(), 0) << "the typed line dropped out with its count";
    // Printed text is cut at 1,024 characters, a data text is an argument.
    console->Print("%s", std::string(3000, 'x').c_str());
    EXPECT_EQ(console->GetHistory().front().text.size(), CConsole::kPrintLimit - 1);
    // The percent signs arrive as an argument and must come out unchanged, which shows that the
    // finished text is not formatted a second time.
    console->Print("%s", "%d%s%n");
    EXPECT_EQ(console->GetHistory().front().text, "%d%s%n");
}

TEST_F(ConsoleTest, CursorUpAndDownRecallTheTypedLines) {
    // Code 1 is Cursor up and code 2 is Cursor down. Position 0 means nothing is recalled.
    Key(*console, 1);
    EXPECT_EQ(console->GetRecallPosition(), 0) << "nothing typed yet";
    EXPECT_EQ(console->GetInputLine(), "");
    Run("goto first");
    Run("at second");
    // Down at position 0 stays at 0. From there up gives position 1, the newest line, and down at
    // position 1 leaves that line standing.
    Key(*console, 2);
    EXPECT_EQ(console->GetRecallPosition(), 0);
    Key(*console, 1);
    EXPECT_EQ(console->GetInputLine(), "at second");
    Key(*console, 2);
    EXPECT_EQ(console->GetInputLine(), "at second") << "down from position 1 does nothing";
    Key(*console, 1);
    EXPECT_EQ(console->GetInputLine(), "goto first");
    // Two lines were typed, so a third step up stays at position 2, and one step down returns to
    // the newer line.
    Key(*console, 1);
    EXPECT_EQ(console->GetRecallPosition(), 2) << "no further than the typed lines";
    Key(*console, 2);
    EXPECT_EQ(console->GetInputLine(), "at second");
}

TEST_F(ConsoleTest, CommandsPrintTheirLinesAndNetworkCommandsNeedANetworkGame) {
    // A command that is the key of a data text prints that text, which the LANGUAGE case below
    // uses.
    SetText("LANGUAGE", "Plain English");
    struct Case {
        const char* command;
        std::vector<std::string> printed;
    };
    // The creategroup without a number gets its usage line even outside a network game, so that
    // check comes before the one for the network. Numbers out of range, such as province 0 or 2020
    // or one too large for 32 bits, print only the closing empty line.
    const Case cases[] = {
        {"", {"\n"}},
        {"LANGUAGE", {"Plain English"}},
        {"nonsense", {"%700?unknown %600command %500error\n"}},
        {"creategroup x 12", {"%700Not A Network Game\n"}},
        {"creategroup x 1", {"%700Not A Network Game\n"}},
        {"creategroup x", {"%700Usage: %770creategroup name 0-9\n"}},
        {"closegroup 3", {"%700Not A Network Game\n"}},
        {"messall hello", {"%700Not A Network Game\n"}},
        {"messgroup 1 hello", {"%700Not A Network Game\n"}},
        {"addplayer 1 ABC", {"%700Not A Network Game\n"}},
        {"removeplayer 1 ABC", {"%700Not A Network Game\n"}},
        {"listplayers", {"%700Not A Network Game\n"}},
        {"goto Anywhere", {}},
        {"dump", {"\n%700Usage :  %770dump cid\n", "\n"}},
        {"info", {"\n%700Usage :  %770info cid\n", "\n"}},
        {"info QQQ", {"%700Unknown country!\n", "\n"}},
        {"event", {"\n%700Usage :  %770event eid (cid)\n", "\n"}},
        {"eventflag x", {"\n%700Usage :  %770eventflag efid\n", "\n"}},
        {"revolt 5000", {"\n"}},
        {"discover 0", {"\n"}},
        {"discover 2020", {"\n"}},
        {"swilp 99999999999", {"\n"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.command), c.printed) << c.command;
    EXPECT_EQ(Run("help").size(), 13u);
}

TEST_F(ConsoleTest, LoadAndSaveTakeOneFileNameAndLoadIsCarriedOutAfterTheFrame) {
    // The load and save commands leave their request and path in this game object, where the test
    // reads them.
    CKVGame game;
    EXPECT_EQ(Run("load ../../etc/passwd"), (std::vector<std::string>{"\n%700Usage :  %770load %770filename\n"}));
    EXPECT_EQ(Run("save a/b"), (std::vector<std::string>{"\n%700Usage :  %770save %770filename\n"}));
    // The refusal and the success each print a single line, so the count alone does not tell them
    // apart. That no save is requested further down shows that 65 characters are too many.
    EXPECT_EQ(Run("save " + std::string(65, 'n')).size(), 1u);
    EXPECT_FALSE(game.IsLoadRequested());
    EXPECT_FALSE(game.IsSaveRequested());
    EXPECT_EQ(Run("save mine"), (std::vector<std::string>{"\n"}));
    EXPECT_TRUE(game.IsSaveRequested());
    // The console adds the folder and the extension itself. A single dot inside a name is kept, as
    // missing.one shows below.
    EXPECT_EQ(game.GetPath(), "scenarios\\mine.kvs");
    EXPECT_EQ(Run("load missing.one"), (std::vector<std::string>{"\n"}));
    EXPECT_TRUE(game.IsLoadRequested()) << "requested, not done inside the console's handling";
    EXPECT_EQ(game.GetPath(), "scenarios\\missing.one.kvs");
    for (const char* name : {"a", "campaign 1", "x.y"}) EXPECT_TRUE(IsConsoleFileName(name)) << name;
    // Refused are the empty name, two dots in a row, both kinds of slash and the colon, so a name
    // cannot lead out of the scenarios folder.
    for (const char* name : {"", "..", "a..b", "a/b", "a\\b", "c:x"}) EXPECT_FALSE(IsConsoleFileName(name)) << name;
}

TEST_F(ConsoleTest, CheatsFlipTheirSwitchesAndAreRefusedInAGameOfTwo) {
    struct Case {
        const char* word;
        std::int32_t which;
        const char* on;
    };
    const Case cases[] = {
        {"marwendal", kSwitchCommandAnyUnit, "[CHEAT ON] We have now total control!\n"},
        {"qoz", kSwitchHandsOff, "[CHEAT ON] Hand Offs!\n"},
        {"solvantrik", kSwitchFogOfWarOff, "[CHEAT ON] The fog of war is now gone!\n"},
        {"lambri", kSwitchNativesAsleep, "[CHEAT ON] The natives went to sleep!\n"},
        {"tove", kSwitchNoRebels, "[CHEAT ON] All rebels have been defeated!\n"},
        {"wadge", kSwitchAINeverDeclaresWar, "[CHEAT ON] The AI is a chicken and won't declare war!\n"},
        {"mandolquist", kSwitchFreeReform, "[CHEAT ON] We can now do any reform we like!\n"},
        {"quillomarvost", kSwitchAIAcceptsAll, "[CHEAT ON] The AI will accept all proposals!\n"},
        {"fensholdit", kSwitchSureMissionaries, "[CHEAT ON] All conversions will be successful!\n"},
        {"drubvesko", kSwitchSureColonists, "[CHEAT ON] All colonization attempts will be successful!\n"},
        {"showid", kSwitchShowProvinceIds, "[CHEAT ON] Province ID's now shown!\n"},
        {"SHOWXY", kSwitchShowCoordinates, "[CHEAT ON] Coordinates now shown!\n"},
    };
    // Each word is run twice, since the same word turns its switch on and off again. The table is
    // left with every one of these switches off.
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.word), (std::vector<std::string>{c.on, "\n"})) << c.word;
        EXPECT_TRUE(IsConsoleSwitchOn(c.which)) << c.word;
        EXPECT_EQ(Run(c.word).size(), 2u);
        EXPECT_FALSE(IsConsoleSwitchOn(c.which)) << c.word << " flips back";
    }
    EXPECT_EQ(Run("quillomarvent"), (std::vector<std::string>{"[CHEAT] No troop limits!\n", "\n"}));
    // The second run must not turn this switch off, unlike the words in the table.
    Run("quillomarvent");
    EXPECT_TRUE(IsConsoleSwitchOn(kSwitchNoTroopLimits)) << "set only";
    // The switches the rules read through their own names.
    Run("marwendal");
    // Running the word must also change what the rules ask, not just the console's own table.
    EXPECT_TRUE(CKVPlayer::IsCommandAnyUnit());
    Run("solvantrik");
    EXPECT_TRUE(IsNoFogOfWar());

    // The switches set above would stay on and spoil the check that the refused cheats set none.
    ClearConsoleSwitches();
    // With two players in the session the cheats are refused as unknown words, while the network
    // commands begin to work.
    test::OpenFakeSession(true, 2);
    for (const char* word : {"marwendal", "solvantrik", "event 1", "eventflag 3", "showid", "info ABC", "glasperin"})
        EXPECT_EQ(Run(word), (std::vector<std::string>{"%700?unknown %600command %500error\n"})) << word;
    for (std::int32_t which = 0; which < kConsoleSwitchCount; ++which) EXPECT_FALSE(IsConsoleSwitchOn(which));
    EXPECT_EQ(Run("creategroup x 12"), (std::vector<std::string>{"%700Not A Network Game\n"}));
    EXPECT_EQ(Run("messgroup 12 hi"), (std::vector<std::string>{"%700Usage: %770messgroup num mess\n"}));
    EXPECT_EQ(Run("creategroup friends 2"), (std::vector<std::string>{"%077Group Created\n"}));
    // Group 2 was made just before, so the refusal is for the unknown tag and not for a missing
    // group.
    EXPECT_EQ(Run("addplayer 2 QQQ"), (std::vector<std::string>{"%700 Wrong CountryTAG\n"}));
}

TEST_F(ConsoleTest, TheTriggerTraceIsPrintedOnlyWhileTracing) {
    // Without tracing the text is thrown away, not kept for later: the history is still empty when
    // tracing starts.
    TraceTrigger("Landtech is lower than %d.", 4);
    EXPECT_TRUE(console->GetHistory().empty());
    console->SetTracing(true);
    TraceTrigger("Landtech is lower than %d.", 4);
    console->Printf("%s", "traced");
    console->SetTracing(false);
    console->Printf("%s", "not traced");
    ASSERT_EQ(console->GetHistory().size(), 2u);
    // Index 1 is the older of the two entries, the trigger's line with its number filled in.
    EXPECT_EQ(console->GetHistory()[1].text, "Landtech is lower than 4.");
    EXPECT_EQ(console->GetHistory()[0].text, "traced");
    // The event command turns the trace on only while it runs.
    Run("event 999999");
    EXPECT_FALSE(console->IsTracing());
}

TEST_F(ConsoleTest, TheConsoleDrawsItsLineOverADarkenedLeftHalf) {
    // A white background makes darkening visible. The three points lie inside the darkened area,
    // right of the middle at 320, and below its lower edge at 350.
    Screen(640, 480, 0xFFFF);
    Type("info");
    DrawConsoleInput();
    EXPECT_NE(test::Pixel16(Back(), 10, 10), 0xFFFF) << "darkened";
    EXPECT_EQ(test::Pixel16(Back(), 400, 10), 0xFFFF) << "the right half untouched";
    EXPECT_EQ(test::Pixel16(Back(), 10, 400), 0xFFFF) << "below 350 untouched";
    Toggle();
    // The screen is filled afresh, because the darkening drawn before would otherwise still be
    // there.
    Screen(640, 480, 0xFFFF);
    DrawConsoleInput();
    EXPECT_EQ(test::Pixel16(Back(), 10, 10), 0xFFFF) << "hidden, nothing drawn";
}

// On the sample game with a local player.
class ConsoleGameTest : public ConsoleTest {
protected:
    // The base class is built first, so the console exists before the sample game, and the game is
    // destroyed before the console is.
    ConsoleGameTest() : game(data.Root(), test::SampleGame::WithLocalPlayer{}) {
        // The cast gives null when the local country is not a player's, so the tests check the
        // pointer before they use it.
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
    }
    // This body runs before the members are destroyed, so the session is closed while the sample
    // game still lives.
    ~ConsoleGameTest() override { CNetwork::CloseSessionIfOpen(); }

    test::SampleGame game;
    CKVPlayer* player = nullptr;
};

// On the authority a computer-run country's information goes on with its
// size and its king's lines; the player's own country has neither.
TEST_F(ConsoleGameTest, InfoOnAComputerCountryAddsItsSizeAndItsKing) {
    // The search stops at the first computer country that has a king, because only such a country
    // prints king lines.
    const CKVAI* ai = nullptr;
    for (std::int32_t index = 1; index < kCountryIndexCount && ai == nullptr; ++index)
        if (const auto* candidate = dynamic_cast<const CKVAI*>(GetCountryByIndex(index));
            candidate != nullptr && candidate->HasKing())
            ai = candidate;
    ASSERT_NE(ai, nullptr);
    const std::vector<std::string> info = Run(std::string("info ") + CountryTagFromIndex(ai->GetIndex()));
    const std::vector<std::string> king = ai->DescribeKingForConsole();
    // The lines are three of general information, one for the size, the king's own and a closing
    // empty line. The count must hold before the range from index 4 to the last but one is taken.
    ASSERT_EQ(info.size(), 3u + 1u + king.size() + 1u);
    EXPECT_EQ(info[3].rfind("%777Country size: ", 0), 0u) << info[3];
    EXPECT_EQ(std::vector<std::string>(info.begin() + 4, info.end() - 1), king);
    EXPECT_EQ(info[4].rfind("%777AI King: ", 0), 0u) << info[4];
    EXPECT_EQ(info.back(), "\n");

    ASSERT_NE(player, nullptr);
    const std::vector<std::string> own = Run(std::string("info ") + CountryTagFromIndex(player->GetIndex()));
    for (const std::string& line : own) EXPECT_EQ(line.find("AI King"), std::string::npos);
}

TEST_F(ConsoleGameTest, InfoDiscoverAndMoneyActOnTheCountriesTheyName) {
    ASSERT_NE(player, nullptr);
    const std::string tag = CountryTagFromIndex(player->GetIndex());
    // A known sum makes the printed treasury predictable and is the base for the money cheat
    // below: 120 + 50,000 = 50,120.
    player->treasury = 120.0f;
    const std::vector<std::string> info = Run("info " + tag);
    ASSERT_GE(info.size(), 4u);
    EXPECT_EQ(info[0], "%777Country: " + std::string(GetCountryDisplayName(player->GetIndex())) + "\n");
    EXPECT_EQ(info[1].rfind("%777Treasury: 120 ducats;", 0), 0u) << info[1];
    EXPECT_EQ(info[2].rfind("%777Budget: land", 0), 0u) << info[2];
    EXPECT_EQ(info.back(), "\n");

    // A province nobody of ours knows yet.
    std::int32_t unknown = 0;
    // Zero stands for not found, which works because the ids tried start at 1. The loop ends at
    // the first province the player does not know.
    for (std::int32_t id = 1; id < 2020 && unknown == 0; ++id)
        if (const CProvince* p = GetProvince(id); p != nullptr && !p->IsKnownTo(player->GetIndex())) unknown = id;
    ASSERT_GT(unknown, 0);
    EXPECT_EQ(Run("discover " + std::to_string(unknown)),
              (std::vector<std::string>{"[CHEAT] Cheated to discover (" + std::to_string(unknown) + ")!\n", "\n"}));
    // The printed line alone would not prove the cheat; the province itself must now be known to
    // the player's country.
    EXPECT_TRUE(GetProvince(unknown)->IsKnownTo(player->GetIndex()));

    Run("glasperin");
    EXPECT_FLOAT_EQ(player->treasury, 50120.0f);
    Run("blenty");
    EXPECT_FLOAT_EQ(player->GetStability(), 3.0f);
}

TEST_F(ConsoleGameTest, MarwendalLetsThePlayerCommandAForeignArmy) {
    ASSERT_NE(player, nullptr);
    CKVCountry* other = nullptr;
    // The loop does not stop at a match, so the last foreign country in the list is used; any one
    // would do.
    for (std::int32_t index : game.Countries())
        if (index != player->GetIndex()) other = GetCountryByIndex(index);
    ASSERT_NE(other, nullptr);
    CKVLandUnit army;
    army.owner = other;
    // The right is checked before, during and after the cheat, so it must come from the switch and
    // not from some bond between the two countries.
    EXPECT_FALSE(player->MayCommandUnit(&army));
    Run("marwendal");
    EXPECT_TRUE(player->MayCommandUnit(&army));
    Run("marwendal");
    EXPECT_FALSE(player->MayCommandUnit(&army));
}

TEST_F(ConsoleGameTest, ShowIdAndShowXyDrawTheirLinesAtTheBottomRight) {
    ASSERT_NE(player, nullptr);
    Screen(800, 600, 0);
    // The cursor stays at one point for all three drawings, so that only the switches make a
    // difference between them.
    MoveCursor(300, 300);
    player->DrawPass(2);
    // Counts the pixels that are not black in columns 600 to 767 and rows 520 to 599. More text
    // there means a higher count.
    const auto corner = [] {
        std::int32_t lit = 0;
        for (int y = 520; y < 600; ++y)
            for (int x = 600; x < 768; ++x) lit += test::Pixel16(Back(), x, y) != 0 ? 1 : 0;
        return lit;
    };
    // The first count covers whatever the pass draws there with both switches off. The screen is
    // blacked out before each later drawing so that nothing is counted twice.
    const std::int32_t before = corner();
    Screen(800, 600, 0);
    Run("showid");
    player->DrawPass(2);
    const std::int32_t withIds = corner();
    EXPECT_GT(withIds, before);
    Screen(800, 600, 0);
    // The ids stay switched on, so the coordinates are added to their lines and the count must
    // rise above the second one.
    Run("showxy");
    player->DrawPass(2);
    EXPECT_GT(corner(), withIds) << "two more lines";
}

// `event` on one of the sample world's events whose trigger asks for land
// technology 1: the player at level 0 reads why the trigger does not hold,
// and the trace is off again afterwards.
TEST_F(ConsoleGameTest, EventOnASampleEventPrintsItsFailingTrigger) {
    ASSERT_NE(player, nullptr);
    // The sample game reads no events: the sample world's are read into a
    // server of the test's own.
    // The events are found by their identities, which the test's own
    // registries keep (the sample game makes none).
    ASSERT_FALSE(IdentityRegistriesExist());
    InitIdentityRegistries(kNullID);
    // A failed ASSERT leaves the test at once, so a destructor frees the registries on every way
    // out. Being declared before the server, it runs after the server is destroyed.
    struct RegistriesGo {
        ~RegistriesGo() { FreeIdentityRegistries(); }
    } registriesGo;
    // The server below must be the only one, so that the event command finds the events read here.
    ASSERT_EQ(GetGameEventServer(), nullptr);
    CKVGameEventServer server;
    server.ReadEventFile("db\\events.txt");
    // The first event of the sample files whose trigger is the land level.
    std::int32_t id = -1;
    // The test looks the id up in the files instead of fixing a number, so the sample events may
    // be renumbered.
    for (const char* name : {"early.txt", "later.txt", "random.txt"}) {
        std::ifstream file(data.Root() / "db" / "events" / name);
        std::string line;
        std::int32_t current = -1;
        while (id < 0 && std::getline(file, line)) {
            // The prefix is a tab and five more characters, so the number starts at position 6.
            // The id is remembered until a trigger line follows, which must match whole: land 1
            // and no other condition.
            if (line.rfind("\tid = ", 0) == 0) current = std::stoi(line.substr(6));
            if (line == "\ttrigger = { land = 1 }") id = current;
        }
        if (id >= 0) break;
    }
    ASSERT_GE(id, 0) << "the sample world has an event that asks for land technology 1";
    ASSERT_NE(FindGameEvent(id), nullptr);
    // Level 0 is below the 1 asked for, so the trigger must fail and give its reason.
    player->GetTechnology().GetBranch(TechBranch::Land).SetLevel(0);
    const std::vector<std::string> printed = Run(std::string("event ") + std::to_string(id));
    ASSERT_FALSE(printed.empty());
    EXPECT_NE(std::find(printed.begin(), printed.end(), "Landtech is lower than 1."), printed.end())
        << "the failing trigger is printed";
    EXPECT_EQ(printed.back(), "\n");
    EXPECT_FALSE(console->IsTracing());
    // The events the file scheduled go with the test's server.
    GetScheduler().Clear();
}

// Loading a game file turns every switch off; the game's start then sets
// the fog-of-war-off switch again from the options record when the record
// has the fog of war off, and leaves it off when the record has it on.
TEST_F(ConsoleGameTest, ALoadClearsTheSwitchesAndTheStartSetsTheFogSwitchFromTheOptions) {
    ASSERT_NE(player, nullptr);
    // The options record is shared by the whole program and is changed below, so a copy is kept
    // and put back at the end.
    const ConfigRecord saved = GetConfigRecord();
    // With 1 in the record the fog switch must stay off after the start; with 0 it must come on.
    for (const std::int32_t fogOfWar : {1, 0}) {
        // Every switch is turned on first, so that the load has something to clear in both rounds.
        for (std::int32_t which = 0; which < kConsoleSwitchCount; ++which) SetConsoleSwitch(which, true);
        GetConfigRecord().fogOfWar = fogOfWar;
        EXPECT_TRUE(LoadGameFile(""));
        for (std::int32_t which = 0; which < kConsoleSwitchCount; ++which)
            EXPECT_FALSE(IsConsoleSwitchOn(which)) << "switch " << which << " after the load";
        // The start event is handed straight to the player, apart from the load, so the checks can
        // tell what each of the two steps does.
        CKVGenericEvent started(_CKVEVT_GAME_STARTED_, player->GetID());
        player->HandleEvent(&started);
        EXPECT_EQ(IsNoFogOfWar(), fogOfWar == 0) << "fog of war " << fogOfWar << " in the options";
        // The start may set the fog switch only; the others must stay as the load left them.
        for (std::int32_t which = 0; which < kConsoleSwitchCount; ++which)
            if (which != kSwitchFogOfWarOff) {
                EXPECT_FALSE(IsConsoleSwitchOn(which)) << "switch " << which;
            }
    }
    GetConfigRecord() = saved;
    // The start showed the capital's panel, whose picture loaded the unit
    // picture definitions.
    ResetUnitSpriteDefinitions();
}

}  // namespace
