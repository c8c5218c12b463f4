// The game object built from a scenario or save: its order of
// initialisation and teardown, the seeded generator, the start box, the
// save and load requests of a frame and the save's round trip.
#include "game/game.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/event_ids.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/ledger.h"
#include "core/event.h"
#include "game/game_event.h"
#include "game/game_event_server.h"
#include "game/global.h"
#include "game/loading_steps.h"
#include "military/leader_server.h"
#include "military/server.h"
#include "shell/DirectDraw.h"
#include "shell/client.h"
#include "shell/palette.h"
#include "support/scheduled_events.h"
#include "world/GameMapProvince.h"
#include "world/cot.h"
#include "world/religion.h"
#include "game/scenario_file.h"
#include "game/scenario_information.h"
#include "game/victory_targets.h"
#include "scenario_world.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/city.h"
#include "ui/player.h"
#include "ui/widgets/list_box.h"
#include "windows/report_page.h"
#include "world/GameMapBase.h"
#include "world/map_modes.h"
#include "ui/view_state.h"

namespace {

// Games are built here from short text files and checked through the shared world tables, so a
// game's effects are read with calls such as GetProvince rather than from the object itself. A
// test ends a game by closing its scope, and reloads it in place with RequestLoad followed by
// ProcessSaveLoadRequests. Most scenarios extend this text: AAA has cities in provinces 1 and 2
// with its capital in 1, while BBB has just a trading post in 3. Several checks lean on those
// details, among them the natives of province 2 and the missing capital of BBB.
constexpr const char* kScenario =
    "header = { name = \"Small\" startyear = 1500 endyear = 1510 selectable = { AAA BBB } AAA = { } }\n"
    "globaldata = { startdate = { day = 0 month = january year = 1500 } enddate = { day = 0 month = january year = 1510 } }\n"
    "province = { id = 2 income = 6 natives = 4 }\n"
    "country = { tag = AAA treasury = 40 ownedprovinces = { 1 2 } controlledprovinces = { 1 2 } "
    "city = { name = \"One\" location = 1 population = 1000 capital = yes } "
    "city = { name = \"Two\" location = 2 population = 600 } }\n"
    "country = { tag = BBB ownedprovinces = { 3 } controlledprovinces = { 3 } "
    "tradingpost = { name = \"Post\" level = 1 location = 3 } }\n";

class GameObjectTest : public test::ScenarioWorldTest {
protected:
    // The global object and the scenario file have to be there before a test body constructs its
    // first game.
    GameObjectTest() {
        global = std::make_unique<CKVGlobal>();
        data.Write("scenarios/small.kvs", kScenario);
    }
    // A trace hook may hold a reference to a test's local vector, which is gone by the time the
    // fixture is destroyed. Clearing it here keeps a later game from calling into that dead
    // vector.
    ~GameObjectTest() override { CKVGame::SetTraceHook(nullptr); }

    // The file is read in binary so that comparisons see the exact bytes written. A file that
    // cannot be opened gives an empty string, not an error, so two missing files would compare
    // equal.
    std::string ReadBack(const char* path) {
        std::ifstream in(data.Root() / path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Games are locals of the test bodies, so they are destroyed before the fixture releases this
    // object.
    std::unique_ptr<CKVGlobal> global;
};

TEST_F(GameObjectTest, InitialisationAndTeardownFollowTheirOrder) {
    std::vector<std::string> steps;
    CKVGame::SetTraceHook([&](const char* step) { steps.emplace_back(step); });
    {
        // The inner scope fixes the moment of teardown: the destructor runs at its closing brace,
        // and the steps it reports are then compared separately from those of the constructor.
        CKVGame game(7, "scenarios/small.kvs");
        EXPECT_FALSE(game.IsFailed());
        // The whole list is compared, so a step that is added, dropped or moved fails the test.
        // Teardown has its own list below and is not simply this one reversed.
        EXPECT_EQ(steps, (std::vector<std::string>{"identities", "countries cleared", "servers", "provinces", "file",
                                                   "relation flags", "game end", "centres of trade", "display",
                                                   "reserved countries",
                                                   "known world", "start", "random", "start box"}));
        // Without this the construction steps would still stand in front of the teardown steps in
        // the second comparison.
        steps.clear();
        ASSERT_NE(GetCountryByIndex(CountryIndexFromTag("AAA")), nullptr);
        EXPECT_EQ(GetProvince(1)->GetOwner(), GetCountryByIndex(CountryIndexFromTag("AAA")));
        EXPECT_NE(GetCountryByIndex(GetCountryDB()->rebelsCountry), nullptr) << "the reserved countries exist";
        EXPECT_FALSE(errors.Saw("is specified as")) << "every owned province is settled and controlled";
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"clock paused", "combats", "countries released", "areas", "provinces cleared",
                                               "event server",
                                               "scenario information", "router", "religion flags", "display",
                                               "diplomatic lists", "objects", "identities"}));
    EXPECT_EQ(GetCountryByIndex(CountryIndexFromTag("AAA")), nullptr);
}

// Each case takes one draw from the running game, reseeds the generator by hand with the expected
// state and draws again. For seed 12345 both must be the first number after SeedGameRandom(12345),
// which also means that building this scenario leaves no draws behind it.
TEST_F(GameObjectTest, TheSeedStartsTheGeneratorAndZeroMeans5489) {
    struct Case {
        std::int32_t seed;
        std::uint32_t state;
    } cases[] = {{0, 5489}, {12345, 12345}};
    for (const Case& c : cases) {
        std::uint64_t drawn = 0;
        {
            CKVGame game(c.seed, "scenarios/small.kvs");
            drawn = NextRandom();
        }
        SeedGameRandom(c.state);
        EXPECT_EQ(drawn, NextRandom()) << c.seed;
    }
}

// Reading the file draws the events' date offsets from the game's seed,
// whatever the generator held before: every machine and every run
// schedules them alike.
TEST_F(GameObjectTest, TheEventsDatesFollowTheSeedAlone) {
    data.Write("db/dated.txt", "event = { id = 1 country = AAA date = { day = 0 month = june year = 1505 } "
                               "offset = 300 action = { name = A } }\n");
    // The scenario names the event file with a backslash while the test writes it with a slash, so
    // the event is found only if the loader accepts that separator.
    data.Write("scenarios/dated.kvs", std::string(kScenario) + "event = \"db\\dated.txt\"\n");
    std::vector<std::int64_t> days;
    // The generator is left in a different state before each build, while the game's seed stays 9.
    // If the offset were drawn before the game seeds the generator, the three dates would depend
    // on 1, 2 and 3 and could differ.
    for (const std::uint32_t before : {1u, 2u, 3u}) {
        SeedGameRandom(before);
        CKVGame game(9, "scenarios/dated.kvs");
        const CKVGameEvent* event = FindGameEvent(1);
        ASSERT_NE(event, nullptr);
        // The day number is kept rather than the event pointer, because the game is destroyed at
        // the end of each pass.
        days.push_back(event->date.DayNumber());
    }
    EXPECT_EQ(days[0], days[1]);
    EXPECT_EQ(days[0], days[2]);
}

TEST_F(GameObjectTest, ATutorialQueuesItsTimerInsteadOfTheStartBox) {
    std::int32_t plain = 0;
    {
        // The plain game supplies the baseline count of queued events and is gone before the
        // tutorial is built. If it queued 5 events, the tutorial would have to queue 6.
        CKVGame game(1, "scenarios/small.kvs");
        plain = GetScheduler().Count();
        EXPECT_NE(game.GetStartBox(), nullptr);
        EXPECT_STREQ(game.GetStartBoxText(), "STANDARDGAME");
    }
    // The flag stands in one header before and one after the header of kScenario, so it is set
    // whether the first or the last of them decides.
    data.Write("scenarios/tutorial.kvs", std::string("header = { tutorial = yes }\n") + kScenario + "header = { tutorial = yes endyear = 1510 }");
    CKVGame game(1, "scenarios/tutorial.kvs");
    EXPECT_EQ(GetScheduler().Count(), plain + 1);
    EXPECT_EQ(game.GetStartBox(), nullptr);
}

TEST_F(GameObjectTest, ASaveAndALoadInOneFrameSaveFirst) {
    CKVGame game(1, "scenarios/small.kvs");
    // The income of 17 exists in memory alone, since the scenario gives province 1 none. It can
    // come through the load only if the save was written before the file was read.
    GetProvince(1)->SetIncome(17);
    game.RequestSave("scenarios/save games/one.kvs");
    game.RequestLoad("scenarios/save games/one.kvs");
    // Both requests are carried out by this one call, and the save request must be cleared
    // afterwards or the next frame would save again.
    game.ProcessSaveLoadRequests();
    EXPECT_FALSE(game.IsFailed());
    EXPECT_FALSE(game.IsSaveRequested());
    EXPECT_EQ(GetProvince(1)->GetIncome(), 17) << "the load read the save just written";
    EXPECT_EQ(GetProvince(2)->GetNatives(), 4);
}

// The victory type chosen before the start goes over the file's for that
// game alone: its save carries it, and a file loaded later keeps its own.
TEST_F(GameObjectTest, AChosenVictoryTypeIsTheStartedGamesAndItsSavesAlone) {
    // The choice is made before construction because the game takes it up while it is being built.
    SetChosenGameType(1);
    CKVGame game(1, "scenarios/small.kvs");
    ASSERT_FALSE(game.IsFailed());
    EXPECT_EQ(GetGameType(), 1);
    ASSERT_TRUE(SaveGameFile("scenarios/save games/typed.kvs", &game));
    game.RequestLoad("scenarios/save games/typed.kvs");
    game.ProcessSaveLoadRequests();
    ASSERT_FALSE(game.IsFailed());
    EXPECT_EQ(GetGameType(), 1) << "the save holds the chosen type";
    // The scenario file names no victory type, so it loads as 0. A choice still pending from the
    // start would turn this into 1.
    game.RequestLoad("scenarios/small.kvs");
    game.ProcessSaveLoadRequests();
    ASSERT_FALSE(game.IsFailed());
    EXPECT_EQ(GetGameType(), 0) << "the choice served one game";

    SetChosenGameType(5);
    EXPECT_EQ(TakeChosenGameType(), -1) << "a type outside 0 to 2 chooses none";
}

// The save is loaded and written again to the same path, and the two texts must match byte for
// byte. A value that is lost, doubled, reordered or rounded on the way shows up as a difference.
TEST_F(GameObjectTest, ASaveLoadedAndSavedAgainIsTheSameFile) {
    CKVGame game(1, "scenarios/small.kvs");
    ASSERT_TRUE(SaveGameFile("scenarios/save games/a.kvs", &game));
    const std::string first = ReadBack("scenarios/save games/a.kvs");
    game.RequestLoad("scenarios/save games/a.kvs");
    game.ProcessSaveLoadRequests();
    ASSERT_FALSE(game.IsFailed());
    ASSERT_TRUE(SaveGameFile("scenarios/save games/a.kvs", &game));
    const std::string second = ReadBack("scenarios/save games/a.kvs");
    // ReadBack gives an empty string for a file it cannot open, so without this check two
    // unreadable saves would pass as equal.
    EXPECT_FALSE(first.empty());
    // This finds the first differing byte for the failure message. It never goes past the end of
    // the shorter text, so it is a valid start for substr in both.
    std::size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
    // Comparing inside EXPECT_TRUE keeps two whole saves out of the output and shows just an
    // excerpt. The conditional guards unsigned arithmetic: at 30, subtracting 80 would wrap to a
    // huge position and substr would throw, so the excerpt starts at 0.
    EXPECT_TRUE(first == second) << "first difference at " << at << ": " << first.substr(at > 80 ? at - 80 : 0, 160)
                                 << "\n---\n" << second.substr(at > 20 ? at - 20 : 0, 600);
}

// A capital whose city has another culture than its owner's first (a city
// taken in a war that became the capital) keeps it through a save: a game
// built afresh from the save has it and writes the same file again. A
// scenario's capital still takes its owner's culture.
TEST_F(GameObjectTest, ASavedCapitalKeepsItsCitysCulture) {
    const std::int32_t second = GetCultureIndex("second");
    std::string saved;
    {
        CKVGame game(1, "scenarios/small.kvs");
        ASSERT_FALSE(game.IsFailed());
        CKVCity* capital = GetProvince(1)->GetCity();
        ASSERT_NE(capital, nullptr);
        const std::int32_t primary = GetCountryByIndex(CountryIndexFromTag("AAA"))->GetPrimaryCulture();
        // If the owner's first culture were already this one, the city would get it back by
        // default and the test would prove nothing.
        ASSERT_NE(primary, second);
        capital->SetCulture(second);
        ASSERT_TRUE(SaveGameFile("scenarios/save games/c.kvs", &game));
        saved = ReadBack("scenarios/save games/c.kvs");
        ASSERT_NE(saved.find("culture = \"second\""), std::string::npos);
    }
    // The first game is destroyed by now, so the culture can come only from the file and not from
    // a city left in memory.
    CKVGame loaded(1, "scenarios/save games/c.kvs");
    ASSERT_FALSE(loaded.IsFailed());
    EXPECT_EQ(GetProvince(1)->GetCity()->GetCulture(), second);
    ASSERT_TRUE(SaveGameFile("scenarios/save games/c.kvs", &loaded));
    EXPECT_TRUE(ReadBack("scenarios/save games/c.kvs") == saved);
}

TEST_F(GameObjectTest, TheNewYearClosesEveryLedgerYearOnAMachineWithoutAPlayer) {
    CKVGame game(1, "scenarios/small.kvs");
    // With no local player there is no one to show a report to, yet the ledgers still have to be
    // closed, because each machine must hold the same figures for the countries.
    ASSERT_EQ(GetLocalPlayer(), nullptr);
    CKVCountry* first = GetCountryByIndex(CountryIndexFromTag("AAA"));
    CKVCountry* second = GetCountryByIndex(CountryIndexFromTag("BBB"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // One country is given an income and the other an expense, so closing a single country's year
    // is not enough. The 6 must move from this year to last year and leave 0 behind, and the 2
    // must appear in last year's expense total as the only expense entered.
    first->ledger->thisYearIncome[kIncomeTax] = 6.0f;
    second->ledger->thisYearExpenses[kExpenseFort] = 2.0f;
    CKVGenericEvent year(_CKVEVT_YEARLY_REPORT_SAMPLE_, kGlobalID);
    game.HandleEvent(&year);
    EXPECT_FLOAT_EQ(first->ledger->lastYearIncome[kIncomeTax], 6.0f);
    EXPECT_FLOAT_EQ(first->ledger->thisYearIncome[kIncomeTax], 0.0f);
    EXPECT_FLOAT_EQ(second->ledger->lastYearExpenseTotal, 2.0f);
}

TEST_F(GameObjectTest, TheReportSectionOfASaveComesBackTheSameAfterALoad) {
    // The player is declared before the game, so it is destroyed after it.
    CKVPlayer player;
    CKVGame game(1, "scenarios/small.kvs");
    player.OnReportGameStarted();
    // GetPage has to yield a text page here; for a page of another type the cast gives null and
    // the next check stops the test.
    auto* history = dynamic_cast<CKVTextPage*>(player.GetPage(CKVEndOfYearReport::kHistoryPage));
    ASSERT_NE(history, nullptr);
    history->GetList()->AddWrappedText("The realm was founded", 0);
    ASSERT_TRUE(SaveGameFile("scenarios/save games/r.kvs", &game));
    const std::string first = ReadBack("scenarios/save games/r.kvs");
    EXPECT_NE(first.find("The realm was founded"), std::string::npos);
    game.RequestLoad("scenarios/save games/r.kvs");
    game.ProcessSaveLoadRequests();
    ASSERT_FALSE(game.IsFailed());
    ASSERT_TRUE(SaveGameFile("scenarios/save games/r.kvs", &game));
    // Equality with the first save shows that the history line was neither dropped by the load nor
    // added to the page a second time.
    EXPECT_EQ(ReadBack("scenarios/save games/r.kvs"), first);
}

// A single-player save carries the local player's view, and loading it
// gives the view to the player the load makes anew.
TEST_F(GameObjectTest, ASinglePlayerSaveKeepsThePlayersViewAndTheLoadedPlayerHasItAgain) {
    const std::int32_t human = CountryIndexFromTag("AAA");
    ASSERT_GT(human, 0);
    // The controller is set before the game is constructed, because building the game is what
    // makes the local player for that country.
    SetControllerKind(human, kControllerLocalHuman);
    CKVGame game(1, "scenarios/small.kvs");
    ASSERT_NE(GetLocalPlayer(), nullptr);
    ASSERT_EQ(GetLocalPlayer()->GetIndex(), human);
    CKVGenericEvent started(_CKVEVT_GAME_STARTED_, kGlobalID);
    game.HandleEvent(&started);
    {
        CKVViewState& view = GetLocalPlayer()->GetViewState();
        view.mouse = Point{33, 44};
        view.merchant = true;
        // A mixed pattern is used so that toggles restored in the wrong order, or all to one
        // value, would be noticed.
        view.treasury = {1, 0, 1, 0, 0, 1};
    }
    // The map mode and the zoom are set apart from the view state, so each needs its own call here
    // and its own reset before the load.
    SetMapMode(human, 3);
    CGameMapBase::SetZoomShift(2);
    ASSERT_TRUE(SaveGameFile("scenarios/save games/view.kvs", &game));
    const std::string first = ReadBack("scenarios/save games/view.kvs");
    EXPECT_NE(first.find("interface"), std::string::npos);

    // All the values are moved away from what was saved. Otherwise the checks after the load could
    // pass on state that was merely left over, without the file having been used.
    ResetViewState();
    SetMapMode(human, 0);
    CGameMapBase::SetZoomShift(0);
    game.RequestLoad("scenarios/save games/view.kvs");
    game.ProcessSaveLoadRequests();
    ASSERT_FALSE(game.IsFailed());
    // The player is looked up again because the load replaces it; a pointer taken before the load
    // must not be used after it.
    CKVPlayer* loaded = GetLocalPlayer();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetIndex(), human);
    const CKVViewState& view = loaded->GetViewState();
    EXPECT_EQ(view.mouse.x, 33);
    EXPECT_EQ(view.mouse.y, 44);
    EXPECT_TRUE(view.merchant);
    EXPECT_EQ(view.treasury, (std::array<std::uint8_t, kTreasuryToggles>{1, 0, 1, 0, 0, 1}));
    EXPECT_EQ(GetCurrentMapMode(), 3);
    EXPECT_EQ(CGameMapBase::GetZoomShift(), 2);
    ASSERT_TRUE(SaveGameFile("scenarios/save games/view.kvs", &game));
    const std::string second = ReadBack("scenarios/save games/view.kvs");
    std::size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
    EXPECT_TRUE(first == second) << "the loaded view saves back the same; first difference at " << at << ": "
                                 << first.substr(at > 20 ? at - 20 : 0, 600) << "\n---\n"
                                 << second.substr(at > 20 ? at - 20 : 0, 600);
    // Controllers are put back so that a test expecting no local player, such as the one for the
    // new year, does not inherit this one.
    ResetCountryControllers();
}

// A game opens with the screen palette loaded, also without a video device
// to load it, and with the local player's map toggles set from the map mode
// it opens on (the second toggle kept as it was).
TEST_F(GameObjectTest, AGameOpensWithTheScreenPaletteAndTheMapTogglesOfItsMode) {
    const std::int32_t human = CountryIndexFromTag("AAA");
    ASSERT_GT(human, 0);
    SetControllerKind(human, kControllerLocalHuman);
    data.Write("gfx/palettes/palette_screen.act", std::string(768, '\x20'));
    // Palettes that an earlier test loaded are dropped first, so the one found below must have
    // come from building this game.
    DestroyPaletteDatabase();
    CKVGame game(1, "scenarios/small.kvs");
    ASSERT_NE(GetScreenPalette(), nullptr);
    EXPECT_STREQ(GetScreenPalette()->GetName(), kScreenPaletteName);
    // Mode 0 sets the first toggle, mode 7 the fourth and mode 3 neither of them. The other three
    // toggles are expected to be alike in every row.
    const struct {
        std::int32_t mode;
        std::array<std::uint8_t, CKVPlayer::kMapToggleCount> toggles;
    } cases[] = {
        {0, {1, 1, 1, 0, 0}},
        {7, {0, 1, 1, 1, 0}},
        {3, {0, 1, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        // The mode reaches the new player by way of the save: it is written with the game, and the
        // player made by the load sets its toggles from it.
        SetMapMode(human, c.mode);
        ASSERT_TRUE(SaveGameFile("scenarios/save games/toggles.kvs", &game));
        game.RequestLoad("scenarios/save games/toggles.kvs");
        game.ProcessSaveLoadRequests();
        ASSERT_FALSE(game.IsFailed());
        ASSERT_NE(GetLocalPlayer(), nullptr);
        EXPECT_EQ(GetLocalPlayer()->GetMapToggles(), c.toggles) << "map mode " << c.mode;
    }
    ResetCountryControllers();
}

// A load in place shows its loading screen before the old game goes and
// keeps it until the new one is built, the build's steps shown over it.
TEST_F(GameObjectTest, ALoadInPlaceShowsTheLoadingScreenAroundTheRebuild) {
    // The lambdas below capture nothing, so the list they write to must have static storage. It
    // then outlives the test, which is why it is cleared first in case the test is run again in
    // the same process.
    static std::vector<std::string> shown;
    shown.clear();
    CKVGame game(1, "scenarios/small.kvs");
    ASSERT_TRUE(SaveGameFile("scenarios/save games/screen.kvs", &game));
    // The shower is installed after the first game is built and saved, so the list holds the steps
    // of the load alone. It is removed again before the checks, so later builds do not write to
    // this list.
    SetLoadingStepShower({[] { shown.emplace_back("begin"); }, [](const char* key) { shown.emplace_back(key); },
                          [] { shown.emplace_back("end"); }, [] { shown.emplace_back("screen shown"); },
                          [] { shown.emplace_back("screen released"); }});
    game.RequestLoad("scenarios/save games/screen.kvs");
    game.ProcessSaveLoadRequests();
    SetLoadingStepShower({});
    ASSERT_FALSE(game.IsFailed());
    EXPECT_EQ(shown, (std::vector<std::string>{"screen shown", "begin", "INIT_PROVINCES", "INIT_SCENARIO",
                                               "INIT_SCRIPT", "end", "screen released"}));
}

TEST_F(GameObjectTest, AFailedSaveKeepsTheOldOneAndAFailedLoadIsFlagged) {
    CKVGame game(1, "scenarios/small.kvs");
    data.Write("scenarios/save games/old.kvs", "old");
    // The path climbs out of the data folder, so nothing can be saved there: the call must return
    // false and the error must be reported.
    EXPECT_FALSE(SaveGameFile("../outside.kvs", &game));
    EXPECT_TRUE(errors.Saw("could not be saved"));
    SetControllerKind(CountryIndexFromTag("CCC"), 1);
    data.Write("scenarios/save games/eyr.kvs", "eyr = { }");
    game.RequestLoad("scenarios/save games/eyr.kvs");
    game.ProcessSaveLoadRequests();
    // Here the load leaves the game marked as failed, unlike the damaged files in
    // ARefusedFileKeepsTheGameWhereItWas, after which the game carries on.
    EXPECT_TRUE(game.IsFailed());
    SetControllerKind(CountryIndexFromTag("CCC"), 0);
    EXPECT_EQ(ReadBack("scenarios/save games/old.kvs"), "old");
}

// A failed save says why, in the player's words; a file-size limit (in a
// child process) stands in for a disk that cannot take the save, and the
// old save stays whole.
TEST_F(GameObjectTest, AFailedSaveSaysWhy) {
    // The words begin with a colon because they are appended to the message naming the file, so
    // error 0 must add nothing at all. Two codes share one wording, and a code outside the table,
    // such as EIO, falls back to the system's own text.
    const struct {
        int error;
        const char* words;
    } reasons[] = {{ENOSPC, ": the disk is full"},
                   {EROFS, ": the folder cannot be written to (it is read-only)"},
                   {EACCES, ": the folder cannot be written to (it is read-only)"},
                   {EFBIG, ": the file would be larger than the system allows"},
                   {0, ""}};
    for (const auto& reason : reasons) EXPECT_EQ(SaveFailureReason(reason.error), reason.words) << reason.error;
    EXPECT_EQ(SaveFailureReason(EIO), std::string(": ") + std::strerror(EIO));

    CKVGame game(1, "scenarios/small.kvs");
    data.Write("scenarios/save games/old.kvs", "old");
    // The limit is set in a child because it would otherwise hold for the rest of the test run,
    // and a lowered hard limit cannot be raised again without privileges. Forking after the game
    // is built gives the child its own copy of the world to save.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process when a write passes the limit. Once it is
        // ignored, the write fails with EFBIG instead and the save can report it.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{2000, 2000};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool saved = SaveGameFile("scenarios/save games/old.kvs", &game);
        // The error list filled here is the child's copy, which the parent never sees, so the
        // verdict has to travel back as the exit status.
        const bool said = errors.Saw("The game could not be saved to scenarios/save games/old.kvs: the file would be "
                                     "larger than the system allows");
        // Leaving with _exit skips the exit handlers and buffered output inherited from the
        // parent, so the child does not go on as a second test run.
        _exit(!saved && said ? 0 : 1);
    }
    int status = 0;
    // The parent waits first, so the files are examined only when the child has finished with
    // them.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the box names the reason";
    EXPECT_EQ(ReadBack("scenarios/save games/old.kvs"), "old");
    // No partly written temporary file may be left beside the old save either.
    EXPECT_FALSE(data.Exists("scenarios/save games/old.kvs.tmp"));
}

// A damaged file is refused before anything of the world is cleared for it:
// a load in place keeps the game running where it was, saved where it was
// saved, and a new game leaves the world as it found it.
TEST_F(GameObjectTest, ARefusedFileKeepsTheGameWhereItWas) {
    // In order: a bare value among the header's keys, one closing brace too many, one missing, a
    // misspelt block name, and bytes that are not text. The first also carries a valid block for
    // BBB, which must not take effect just because it could be read.
    const char* const damaged[] = {
        "header = { name = \"A\" 12 }\ncountry = { tag = BBB treasury = 70 }",
        "header = { saved = yes }\nprovince = { id = 1 income = 3 } }\n",
        "header = { saved = yes }\nprovince = { id = 1 income = 3\n",
        "heXder = { name = \"A\" }\n",
        "\x8f\x01{{ = }\xff\x12",
    };
    {
        CKVGame game(1, "scenarios/small.kvs");
        ASSERT_FALSE(game.IsFailed());
        // The pointer is kept to compare identity: a country that was cleared and built again with
        // equal values would still be noticed.
        CKVCountry* aaa = GetCountryByIndex(CountryIndexFromTag("AAA"));
        ASSERT_NE(aaa, nullptr);
        GetProvince(1)->SetIncome(17);
        for (const char* text : damaged) {
            SCOPED_TRACE(text);
            // Messages are cleared in each pass, so every damaged file has to raise its own.
            errors.texts.clear();
            data.Write("scenarios/save games/broken.kvs", text);
            game.RequestLoad("scenarios/save games/broken.kvs");
            game.ProcessSaveLoadRequests();
            EXPECT_FALSE(game.IsFailed());
            EXPECT_FALSE(game.IsLoadRequested());
            EXPECT_TRUE(errors.Saw("is damaged and was not loaded"));
            EXPECT_EQ(GetCountryByIndex(CountryIndexFromTag("AAA")), aaa) << "the countries stay";
            EXPECT_EQ(GetProvince(1)->GetIncome(), 17);
            EXPECT_EQ(GetProvince(1)->GetOwner(), aaa);
            EXPECT_EQ(game.GetPath(), "scenarios/small.kvs");
        }
        // The next save goes where the game was saved, never over the
        // refused file.
        game.RequestSave(nullptr);
        game.ProcessSaveLoadRequests();
        EXPECT_EQ(ReadBack("scenarios/save games/broken.kvs"), damaged[4]);
        EXPECT_NE(ReadBack("scenarios/small.kvs").find("income = 17"), std::string::npos);
    }
    // A new game from a damaged file fails with nothing cleared.
    LoadProvinces();
    // Destroying the game cleared the provinces, so they are loaded again to give the failed
    // builds something they could wrongly clear.
    GetProvince(2)->SetIncome(23);
    CKVCountry* before = GetCountryByIndex(CountryIndexFromTag("BBB"));
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        errors.texts.clear();
        data.Write("scenarios/save games/broken.kvs", text);
        // The income is set once, before the loop, and each failed game is destroyed at the end of
        // its pass. From the second pass on, the check therefore also covers the teardown of a
        // failed game.
        CKVGame game(1, "scenarios/save games/broken.kvs");
        EXPECT_TRUE(game.IsFailed());
        EXPECT_TRUE(errors.Saw("is damaged and was not loaded"));
        EXPECT_EQ(GetProvince(2)->GetIncome(), 23);
        EXPECT_EQ(GetCountryByIndex(CountryIndexFromTag("BBB")), before);
    }
}

TEST_F(GameObjectTest, TheGameMakesItsRouterClientAndLeaderServerAndFoldsItsRulersIds) {
    data.Write("db/religions/global_flags.txt", "flag_start = { }\nflag_7 = { }\n");
    // A flag is raised on the client before the game exists, to show that starting a game clears
    // it.
    AddListedId(RenewLocalClient(), 7);
    data.Write("scenarios/rulers.kvs", std::string(kScenario) +
                                            "country = { tag = CCC historicalmonarch = { id = { type = 6 id = 5 } "
                                            "name = \"Otto\" ADM = 3 DIP = 3 MIL = 3 } }\n");
    {
        CKVGame game(1, "scenarios/rulers.kvs");
        ASSERT_FALSE(game.IsFailed());
        ASSERT_NE(GetServer(), nullptr);
        EXPECT_EQ(GetServer()->GetID(), (CKVID{kIdTypeServer, 1}));
        ASSERT_NE(GetLocalClient(), nullptr);
        EXPECT_TRUE(GetLocalClient()->GetEventFlags().IsEmpty()) << "a game starts without raised flags";
        ASSERT_TRUE(HasLeaderServer());
        EXPECT_NE(FindLeaderInTable(5), nullptr);
        // The expression comes to 10: 0 * 2 is 0, combining it with 5 by bitwise or gives 5, and
        // adding 5 gives 10.
        EXPECT_EQ(game.GetConsistencyValue(), (0 * 2 | 5) + 5) << "the monarch's id is folded in";
    }
    EXPECT_EQ(GetServer(), nullptr);
    EXPECT_FALSE(HasLeaderServer());
    // The server and the leader server go with the game, but the local client is destroyed by the
    // test itself.
    DestroyLocalClient();
}

// The ruler a country block names is on the throne already: a historical
// one is not activated again; a random one is followed at its reign's end.
TEST_F(GameObjectTest, TheRulersOfALoadedGameReignOnWithoutANewActivation) {
    // This tail is shared by both rulers, and its last two braces close the ruler and the country.
    // The reign begins before the scenario's start in 1500 and ends after its last year, 1510.
    const std::string reign = " startdate = { day = 0 month = january year = 1490 }"
                              " deathdate = { day = 4 month = march year = 1530 } ADM = 3 DIP = 3 MIL = 3 } }\n";
    data.Write("scenarios/historical.kvs", std::string(kScenario) +
                                               "country = { tag = CCC historicalmonarch = { id = { type = 6 id = 5 }"
                                               " name = \"Otto\"" + reign);
    data.Write("scenarios/random.kvs", std::string(kScenario) +
                                           "country = { tag = CCC monarch = { id = { type = 4712 id = 900 }"
                                           " name = \"Rand\"" + reign);
    for (const char* path : {"scenarios/historical.kvs", "scenarios/random.kvs"}) {
        CKVGame game(1, path);
        ASSERT_FALSE(game.IsFailed()) << path;
        const CKVCountry* country = GetCountryByIndex(CountryIndexFromTag("CCC"));
        ASSERT_NE(country, nullptr);
        ASSERT_NE(country->monarch, nullptr) << path;
        const CKVID ruler = const_cast<CKVMonarch*>(country->monarch)->GetIdentity();
        std::vector<std::int32_t> types;
        // Other events are waiting too, so just the two kinds that concern a change of ruler are
        // looked at. Months count from 0 in GameDate, so the 4th of March 1530 is {4, 2, 1530}.
        for (const test::WaitingEvent& e : test::WaitingEvents()) {
            if (e.type != _CKVEVT_ACTIVATE_MONARCH_ && e.type != _CKVEVT_REQUEST_REPLACEMENT_MONARCH_) continue;
            types.push_back(e.type);
            EXPECT_EQ(e.date, (GameDate{4, 2, 1530})) << path;
        }
        // The type of the ruler's id tells the two cases apart. A historical ruler must leave
        // neither event waiting, and a random one must leave exactly one request for a replacement
        // on its date of death.
        const bool random = ruler.type != kIdTypeLeader;
        EXPECT_EQ(types, random ? std::vector<std::int32_t>{_CKVEVT_REQUEST_REPLACEMENT_MONARCH_}
                                : std::vector<std::int32_t>{})
            << path;
    }
}

TEST_F(GameObjectTest, ASaveKeepsCentresOfTradeRaisedFlagsAndDefendersAndALoadAssignsTheCentres) {
    data.Write("db/religions/global_flags.txt", "flag_start = { enable_religion = { catholic } }\nflag_7 = { }\n");
    data.Write("scenarios/trade.kvs", std::string(kScenario) + "cot = { location = 1 }\n");
    CKVGame game(1, "scenarios/trade.kvs");
    ASSERT_FALSE(game.IsFailed());
    ASSERT_EQ(GetCOTManager()->GetCount(), 1);
    EXPECT_EQ(GetProvince(2)->GetCOT(), GetCOTManager()->GetAt(0)) << "an owned province trades in the centre";
    const std::int32_t catholic = GetReligionIndex("catholic");
    const std::int32_t bbb = CountryIndexFromTag("BBB");
    AddListedId(GetLocalClient(), 7);
    SetReligionDefender(catholic, bbb);

    ASSERT_TRUE(SaveGameFile("scenarios/save games/trade.kvs", &game));
    const std::string saved = ReadBack("scenarios/save games/trade.kvs");
    // The fragments include tabs and blank lines, so they pin the layout of the save as well as
    // its values.
    for (const char* part : {"\tflags = { 7 }", "\tdefender = { BBB = \"catholic\" }", "\n\ncot = { location = 1 "})
        EXPECT_NE(saved.find(part), std::string::npos) << part;

    game.RequestLoad("scenarios/save games/trade.kvs");
    game.ProcessSaveLoadRequests();
    ASSERT_FALSE(game.IsFailed());
    ASSERT_EQ(GetCOTManager()->GetCount(), 1);
    EXPECT_EQ(GetCOTManager()->GetAt(0)->GetLocation(), 1);
    // The centre is fetched from the manager again, since the load rebuilds the centres and an
    // earlier pointer would no longer be valid.
    EXPECT_EQ(GetProvince(2)->GetCOT(), GetCOTManager()->GetAt(0));
    EXPECT_TRUE(GetLocalClient()->HasEventFlag(7));
    EXPECT_EQ(GetReligionDefender(catholic), bbb);
}

// A fantasy scenario rolls its land on every machine alike: capitals and
// the sea are emptied, every other land province drawn eight times; a
// save of a fantasy game is not rolled again.
TEST_F(GameObjectTest, AFantasyScenarioRollsItsWorldOnceAndASaveKeepsIt) {
    data.Write("scenarios/fantasy.kvs", std::string(kScenario) + "globaldata = { desc = \"fantasy\" }\n");
    std::int32_t tax[2] = {};
    // Both passes use seed 99 and must roll the same income for province 2.
    for (std::int32_t& rolled : tax) {
        CKVGame game(99, "scenarios/fantasy.kvs");
        ASSERT_FALSE(game.IsFailed());
        EXPECT_EQ(GetProvince(1)->GetIncome(), 15) << "a capital";
        EXPECT_EQ(GetProvince(1)->GetMaxNatives(), 0);
        // Province 3 is rolled as well: BBB holds it with a trading post, so it is no capital.
        for (const std::int32_t id : {2, 3}) {
            const CProvince& p = *GetProvince(id);
            EXPECT_GE(p.GetIncome(), 6);
            EXPECT_LE(p.GetIncome(), 20);
            EXPECT_EQ(p.GetNatives(), p.GetMaxNatives());
            EXPECT_LT(p.GetMaxNatives(), 99);
            EXPECT_GE(p.GetFerocity(), 1.0f);
            EXPECT_LE(p.GetFerocity(), 3.0f);
            EXPECT_EQ(p.GetEfficiency(), 1.0f);
            EXPECT_LT(p.saved.wilderness, 10);
        }
        // The income is recorded before the test reseeds the generator and overwrites the
        // province.
        rolled = GetProvince(2)->GetIncome();
        // Two rolled provinces, eight draws each, and nothing else drawn.
        const std::uint64_t next = NextRandom();
        // Two provinces at eight draws make 16, so the number just taken must be the 17th after
        // the seed. Seeding again, discarding 16 and drawing once more checks this, and one draw
        // too many or too few would break it.
        SeedGameRandom(99);
        for (int i = 0; i < 16; ++i) NextRandom();
        EXPECT_EQ(next, NextRandom());

        // An income of 3 lies below 6, the lowest a roll can give, so a second roll during the
        // load could not produce it by chance.
        GetProvince(2)->SetIncome(3);
        ASSERT_TRUE(SaveGameFile("scenarios/save games/fantasy.kvs", &game));
        game.RequestLoad("scenarios/save games/fantasy.kvs");
        game.ProcessSaveLoadRequests();
        ASSERT_FALSE(game.IsFailed());
        EXPECT_EQ(GetProvince(2)->GetIncome(), 3) << "the save's values stand";
    }
    EXPECT_EQ(tax[0], tax[1]) << "one seed, one world";
}

}  // namespace
