// Scenario and save files: the header, the global state, the province and
// country blocks, the top level with its bad input, the save and the game
// object's order of initialisation.
#include "game/scenario_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <new>
#include <sstream>

#include "core/event.h"
#include "core/box_scope.h"
#include "core/event_ids.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "core/script_reader.h"
#include "world/GameMapProvince.h"
#include "world/Culture.h"
#include "world/religion.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/rulers.h"
#include "frontend/config_record.h"
#include "frontend/new_front_end.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/game.h"
#include "game/game_event_server.h"
#include "game/global.h"
#include "game/saved_random.h"
#include "game/scenario_information.h"
#include "scenario_world.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "game/interface_section.h"
#include "world/map_modes.h"
#include "ui/player.h"
#include "ui/view_state.h"
#include "military/leader_server.h"
#include "military/unit.h"
#include "support/temp_folder.h"
#include "world/GameMapBase.h"
#include "shell/network.h"
#include "support/fake_session.h"
#include "ai/preferences.h"
#include "world/Province.h"
#include "world/religious_relations.h"
#include "world/city.h"

namespace {

class ScenarioFileTest : public test::ScenarioWorldTest {
protected:
    ScenarioFileTest() {
        LoadProvinces();
        game = std::make_unique<CKVGame>();
        global = std::make_unique<CKVGlobal>();
    }
    ~ScenarioFileTest() override {
        delete GetScenarioInformation();
        game.reset();
    }

    std::unique_ptr<CKVGame> game;
    std::unique_ptr<CKVGlobal> global;
};

// ------------------------------------------------------------- the header

TEST_F(ScenarioFileTest, TheHeaderSettlesItsYearsAndDates) {
    struct Case {
        const char* text;
        int startYear, endYear;
        GameDate start;
    } cases[] = {
        {"startyear = 1400 absolutestartyear = 1419 endyear = 1500", 1419, 1500, {0, 0, 1419}},
        {"startyear = 1450 endyear = 1420", 1450, 1450, {0, 0, 1419}},
        {"startdate = { day = 4 month = march year = 1492 } startyear = 1492 endyear = 1819", 1492, 1819, {4, 2, 1492}},
        {"startdate = { day = 4 month = march year = 1300 }", 1419, 1419, {0, 0, 1419}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadText(std::string("header = { ") + c.text + " }"), 0) << c.text;
        const CKVScenarioInformation* header = GetScenarioInformation();
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->startYear, c.startYear) << c.text;
        EXPECT_EQ(header->endYear, c.endYear) << c.text;
        EXPECT_EQ(header->startDate, c.start) << c.text;
        EXPECT_EQ(GetCurrentDate(), c.start) << c.text;
    }
}

TEST_F(ScenarioFileTest, TheHeadersOptionsJoinTheListAndASaveWritesEveryGameOption) {
    ASSERT_EQ(ReadText("header = { option = { tag = plague name = NO_TEXT status = yes } "
                       "option = { tag = PLAGUE status = no } option = { tag = floods } startyear = 1450 }"),
              0);
    EXPECT_EQ(GetScenarioInformation()->startYear, 1450) << "the header reads on after its options";
    ASSERT_EQ(GetConfigRecord().options.size(), 2u);
    EXPECT_EQ(GetOptionFlag("Plague"), 1) << "the first block of a name wins";
    EXPECT_STREQ(GetConfigRecord().options[0].text, "NO_TEXT");
    EXPECT_EQ(GetOptionFlag("floods"), 0);

    ConfigRecord& config = GetConfigRecord();
    config.aiAggressiveness = 3;
    config.fogOfWar = 0;
    config.conquerCapital = 0;
    config.missions = 1;
    config.aiEventChoices = 2;
    config.fogOfWarOwner = 1;
    config.badboyWars = 0;
    config.civilWars = 0;
    ASSERT_TRUE(SaveGameFile("scenarios/options.kvs", game.get()));
    const std::string text = ReadBack("scenarios/options.kvs");
    for (const char* line : {"set_ai_aggressive = 3\n", "set_difficulty = 2\n", "set_gamespeed = 2\n", "set_fow = 0\n",
                             "set_conq_capital = 0\n", "set_missions = 1\n", "set_basevp = 1\n",
                             "set_ai_event_choices = 2\n", "set_fow_owner = 1\n", "set_badboy_wars = 0\n",
                             "set_civil_wars = 0\n", "optionfile = \"scenarios/options.cfg\"\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    DeleteAllOptions();
    EXPECT_EQ(GetOptionFlag("plague"), 0);
    config = ConfigRecord{};
}

TEST_F(ScenarioFileTest, ChoosingASaveTakesTheSettingsKeptBesideItWhenItsHeaderNamesThem) {
    const auto block = [](std::int32_t difficulty) {
        ConfigRecord kept;
        kept.difficulty = difficulty;
        const auto bytes = BuildConfigBlock(kept);
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    // The header names a file elsewhere: only the one beside the save counts.
    data.Write("scenarios/mine.kvs",
               "header = { optionfile = \"elsewhere.cfg\" option = { tag = PLAGUE status = yes } }\n");
    data.Write("scenarios/mine.cfg", block(4));
    data.Write("elsewhere.cfg", block(0));
    data.Write("scenarios/plain.kvs", "header = { startyear = 1450 }\n");
    data.Write("scenarios/plain.cfg", block(1));
    ConfigRecord& config = GetConfigRecord();
    config = ConfigRecord{};
    config.difficulty = 2;

    CNewFrontEnd frontEnd;
    frontEnd.ChooseGame("scenarios\\mine");
    EXPECT_STREQ(frontEnd.GetGameName(), "scenarios\\mine") << "the game to start";
    EXPECT_EQ(config.difficulty, 4) << "the record kept beside the save";
    EXPECT_EQ(data.Read("config.zrk"), block(4)) << "it becomes the player's record";
    EXPECT_EQ(GetOptionFlag("plague"), 1) << "the header's options";

    frontEnd.ChooseGame("scenarios\\plain");
    EXPECT_EQ(config.difficulty, 4) << "no option file named: the .cfg beside it is not read";
    EXPECT_EQ(GetOptionFlag("plague"), 0) << "the list holds the chosen file's options only";

    frontEnd.ChooseGame("scenarios\\missing");
    EXPECT_EQ(config.difficulty, 4);
    EXPECT_EQ(GetScenarioInformation(), nullptr) << "reading ahead leaves no header behind";
    config = ConfigRecord{};
}

TEST_F(ScenarioFileTest, SelectableNationsKeepTheirDescriptionsAndAnUnknownKeyStopsTheFile) {
    ReadText("header = { selectable = { CCC, AAA } tutorial = yes gametype = 2 "
             "BBB = { picture = \"x.bmp\" countrydifficulty = 3 } AAA = { desc = \"A_TEXT\" } }\n"
             "province = { id = 1 income = 9 }");
    const CKVScenarioInformation* header = GetScenarioInformation();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetSelectableNationCount(), 2);
    const std::int32_t bbb = CountryIndexFromTag("BBB");
    ASSERT_NE(header->GetSelectableNation(bbb), nullptr);
    EXPECT_EQ(header->GetSelectableNation(bbb)->description, "BBB_DESC");
    EXPECT_EQ(header->GetSelectableNation(bbb)->picture, "x.bmp");
    EXPECT_EQ(header->GetSelectableNation(bbb)->difficulty, 3);
    EXPECT_EQ(header->GetSelectableNation(CountryIndexFromTag("AAA"))->description, "A_TEXT");
    EXPECT_EQ(header->slotCountries[0], bbb);
    EXPECT_TRUE(IsTutorialScenario());
    EXPECT_EQ(header->gameType, 2);
    EXPECT_EQ(header->selectable.GetCount(), 2);
    EXPECT_EQ(GetProvince(1)->GetIncome(), 9);

    ReadText("header = { bogus = 1 }\nprovince = { id = 1 income = 7 }");
    EXPECT_TRUE(errors.Saw("ScenarioInfo : Unexpected field"));
    EXPECT_EQ(GetProvince(1)->GetIncome(), 9) << "the file stops at the header's error";
}

// A save's header names the flags of countries its later blocks create: the
// names wait for them; a tag outside the database is an error.
TEST_F(ScenarioFileTest, TheHeadersFlagNamesWaitForTheirCountries) {
    struct Case {
        const char* text;
        const char* tag;   // the country looked at after the load
        const char* flag;  // its flag name then ("" also when it does not exist)
        bool error;
    } cases[] = {
        {"header = { flagname = { AAA = \"republic\" } }\ncountry = { tag = AAA }", "AAA", "republic", false},
        {"header = { flagname = { BBB = \"empire\" } }\ncountry = { tag = BBB flagname = \"empire\" }", "BBB",
         "empire", false},
        {"header = { flagname = { CCC = \"kingdom\" } }\ncountry = { tag = AAA }", "CCC", "", false},
        {"header = { flagname = { QQQ = \"kingdom\" } }\ncountry = { tag = AAA }", "QQQ", "", true},
    };
    for (const Case& c : cases) {
        errors.texts.clear();
        data.Write("scenarios/flags.kvs", c.text);
        EXPECT_TRUE(LoadGameFile("scenarios/flags.kvs")) << c.text;
        const CKVCountry* country = GetCountryByIndex(CountryIndexFromTag(c.tag));
        EXPECT_STREQ(country != nullptr ? country->flagname : "", c.flag) << c.text;
        EXPECT_EQ(errors.Saw("(error)"), c.error) << c.text;
    }
}

// ------------------------------------------------------------ global state

TEST(LossDistribution, EvenlyAndInOrder) {
    struct Case {
        bool evenly;
        std::vector<float> values;
        float amount;
        std::vector<float> expected;
        float left;
    } cases[] = {
        {true, {10, 1, 10}, 9, {6, 0, 6}, 0},
        {true, {2, 2}, 10, {0, 0}, 6},
        {false, {3, 5, 4}, 6, {0, 2, 4}, 0},
        {false, {1, 1}, 5, {0, 0}, 3},
    };
    for (Case& c : cases) {
        const float left = c.evenly ? DistributeLossEvenly(c.values.data(), static_cast<int>(c.values.size()), c.amount)
                                    : DistributeLossInOrder(c.values.data(), static_cast<int>(c.values.size()), c.amount);
        EXPECT_EQ(c.values, c.expected);
        EXPECT_FLOAT_EQ(left, c.left);
    }
}

TEST_F(ScenarioFileTest, WithoutACandidateTheDefaultEmperorIsElected) {
    for (const char* tag : {"AAA", "BBB", "CCC"}) CreateCountry(CountryIndexFromTag(tag));
    // Nobody has a monarch: nobody stands.
    EXPECT_EQ(ElectEmperor(), CountryIndexFromTag("AAA"));
    // A papal country with a monarch and its capital on the electing
    // continent stands; the elector's votes make it win.
    CKVCountry* ccc = GetCountryByIndex(CountryIndexFromTag("CCC"));
    ccc->monarch = new CKVRandomMonarch();
    ccc->SetCapital(2);
    ccc->GetReligionState().SetStateReligion(0);
    EXPECT_GT(CountEmperorVotes(ccc->GetIndex()), 0);
    EXPECT_EQ(ElectEmperor(), ccc->GetIndex());
    ccc->monarch->emperor = 0;
    EXPECT_EQ(ElectEmperor(), CountryIndexFromTag("AAA")) << "a monarch who may not be emperor does not stand";
}

TEST_F(ScenarioFileTest, GlobalDataReadsDatesFantasyAndEmperor) {
    ReadText("globaldata = { startdate = { day = 1 month = june year = 1500 } enddate = { day = 0 month = january year = 1800 } "
             "name = \"g\" desc = \"Fantasy\" emperor = BBB }");
    EXPECT_EQ(global->startDate, (GameDate{1, 5, 1500}));
    EXPECT_EQ(GetCurrentDate(), (GameDate{1, 5, 1500}));
    EXPECT_EQ(global->endDate.year, 1800);
    EXPECT_EQ(global->name, "g");
    EXPECT_TRUE(IsFantasyGame());
    EXPECT_EQ(GetEmperorIndex(), CountryIndexFromTag("BBB"));
    ReadText("globaldata = { desc = \"something\" other = 1 }");
    EXPECT_FALSE(IsFantasyGame()) << "reading the block turns the switch off";
    EXPECT_TRUE(errors.Saw("Globals : Unexpected field"));
    SetEmperorIndex(0);
    SetFantasyGame(false);
}

// An alliance of one member kept alive by the invitations still out keeps
// them through a save: read back, its tick leaves it standing. A count no
// alliance can have is reported and read as none.
TEST_F(ScenarioFileTest, AnAllianceKeepsItsInvitationsStillOutThroughASave) {
    struct Case {
        const char* offers;
        std::int32_t read;
        bool refused;
    };
    for (const Case c : {Case{"2", 2, false}, Case{"-1", 0, true}, Case{"5000", 0, true}, Case{"many", 0, true}}) {
        ClearDiplomaticLists();
        errors.texts.clear();
        ReadText(std::string("globaldata = { alliance = { id = { type = 4712 id = 5 } type = militaryalliance "
                             "participant = { AAA } pendingoffers = ") +
                 c.offers + " } }");
        ASSERT_EQ(GetAllianceList().GetCount(), 1) << c.offers;
        CKVAlliance& alliance = *GetAllianceList().GetHeadItem();
        EXPECT_EQ(alliance.pendingoffers, c.read) << c.offers;
        EXPECT_EQ(errors.Saw("Illegal pendingoffers"), c.refused) << c.offers;
        if (c.refused) continue;
        if (GetScenarioInformation() == nullptr) new CKVScenarioInformation();
        ASSERT_TRUE(SaveGameFile("scenarios/p.kvs", game.get()));
        EXPECT_NE(ReadBack("scenarios/p.kvs").find("pendingoffers = 2"), std::string::npos);
        CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
        EXPECT_EQ(alliance.HandleEvent(&tick), kEventNotTaken) << "not dissolved";
    }
    ClearDiplomaticLists();
}

// A call to arms still waiting for its answer is saved with its alliance and
// read back whole, and the save written again is the same; an older save
// without calls reads as none. A call naming a country the database does
// not know, a country that is no member, a member twice, no war, no caller
// or a key of no call is skipped with a line in the mod debug log, and the rest of
// the block read.
TEST_F(ScenarioFileTest, AnAllianceKeepsItsCallsToArmsThroughASave) {
    const std::string war = "war = { type = 4712 id = 40 } side = { type = 4712 id = 41 }";
    const auto alliance = [&](const std::string& calls) {
        return "globaldata = { alliance = { id = { type = 4712 id = 5 } type = militaryalliance "
               "participant = { AAA BBB CCC } " +
               calls + " } }";
    };
    const std::string good = "called = { country = BBB " + war + " enemy = CCC caller = AAA }";
    struct Case {
        const char* what;
        std::string calls;
        std::vector<const char*> called;
        bool logged;
    };
    const Case cases[] = {
        {"a call", good, {"BBB"}, false},
        {"an older save", "", {}, false},
        {"two members called", good + " called = { country = CCC " + war + " enemy = BBB caller = AAA }",
         {"BBB", "CCC"}, false},
        {"a member called twice", good + " " + good, {"BBB"}, true},
        {"an enemy the database does not know", "called = { country = BBB " + war + " enemy = ZZZ caller = AAA }",
         {}, true},
        {"no caller", "called = { country = BBB " + war + " enemy = CCC }", {}, true},
        {"no war", "called = { country = BBB enemy = CCC caller = AAA }", {}, true},
        {"a country of no standing", "called = { country = PIR " + war + " enemy = CCC caller = AAA }", {}, true},
        {"a key of no call", "called = { country = CCC " + war + " enemy = BBB caller = AAA other = { 1 } } " + good,
         {"BBB"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearDiplomaticLists();
        errors.texts.clear();
        data.StartModLog();
        ReadText(alliance(c.calls));
        const std::string log = data.TakeModLog();
        ASSERT_EQ(GetAllianceList().GetCount(), 1);
        CKVAlliance& read = *GetAllianceList().GetHeadItem();
        std::vector<std::int32_t> expected;
        for (const char* tag : c.called) expected.push_back(CountryIndexFromTag(tag));
        std::vector<std::int32_t> called;
        read.calledmembers.ForEach([&](std::int32_t m) { called.push_back(m); });
        EXPECT_EQ(called, expected);
        EXPECT_EQ(log.find("call to arms") != std::string::npos, c.logged) << log;
        EXPECT_TRUE(errors.texts.empty());
        if (c.calls == good) {
            const AllianceCall* call = read.FindCall(CountryIndexFromTag("BBB"));
            ASSERT_NE(call, nullptr);
            EXPECT_EQ(call->war, (CKVID{4712, 40}));
            EXPECT_EQ(call->side, (CKVID{4712, 41}));
            EXPECT_EQ(call->enemy, CountryIndexFromTag("CCC"));
            EXPECT_EQ(call->caller, CountryIndexFromTag("AAA"));
            // The alliance's block, written, read back and written again.
            const auto block = [&] {
                if (GetScenarioInformation() == nullptr) new CKVScenarioInformation();
                EXPECT_TRUE(SaveGameFile("scenarios/c.kvs", game.get()));
                const std::string saved = ReadBack("scenarios/c.kvs");
                const std::size_t from = saved.find("alliance = {");
                return from == std::string::npos ? std::string() : saved.substr(from, saved.find("\n\t}", from) - from);
            };
            const std::string saved = block();
            EXPECT_NE(saved.find("called = {"), std::string::npos) << saved;
            ClearDiplomaticLists();
            ReadText("globaldata = { " + saved + "\n} }");
            ASSERT_EQ(GetAllianceList().GetCount(), 1);
            EXPECT_EQ(block(), saved) << "the same bytes";
        }
    }
    ClearDiplomaticLists();
}

// The game generator's state a save holds: 1 to 16 hex digits, not 0; a bad
// one is reported and leaves the game to its seed. A load in place whose
// file holds none (a scenario, an older save) keeps nothing of the last.
TEST_F(ScenarioFileTest, GlobalDataKeepsTheGeneratorsStateAndRefusesABadOne) {
    const struct {
        const char* state;
        std::uint64_t kept;
        const char* error;
    } cases[] = {
        {"\"00000000000000ff\"", 0xff, nullptr},
        {"\"7d5FED2F927dce2c\"", 0x7d5fed2f927dce2cull, nullptr},
        {"\"0000\"", 0, "Random : Illegal state"},
        {"\"12345678901234567\"", 0, "Random : Illegal state"},
        {"\"12g4\"", 0, "Random : Illegal state"},
        {"\"\"", 0, "Random : Illegal state"},
        {"17", 0, "Random : Illegal state"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        errors.texts.clear();
        ReadText(std::string("globaldata = { random = { state = ") + c.state + " } name = \"after\" }");
        EXPECT_EQ(GetSavedGameRandom(), c.kept);
        EXPECT_EQ(global->name, "after") << "the block reads on";
        if (c.error != nullptr) {
            EXPECT_TRUE(errors.Saw(c.error));
        }
    }
    ReadText("globaldata = { random = { seed = 1 } }");
    EXPECT_TRUE(errors.Saw("Random : Unexpected field"));
    ReadText("globaldata = { name = \"none\" }");
    EXPECT_EQ(GetSavedGameRandom(), 0u);

    // Written as the generator stands, and read back.
    GameRandom().SetState(0x0123456789abcdefull);
    if (GetScenarioInformation() == nullptr) new CKVScenarioInformation();
    ASSERT_TRUE(SaveGameFile("scenarios/random.kvs", game.get()));
    EXPECT_NE(ReadBack("scenarios/random.kvs").find("random = { state = \"0123456789abcdef\" }"), std::string::npos);
    ReadText(ReadBack("scenarios/random.kvs"));
    EXPECT_EQ(GetSavedGameRandom(), 0x0123456789abcdefull);
    SetSavedGameRandom(0);
}

// ------------------------------------------------------------- top level

TEST_F(ScenarioFileTest, EventListsAndTheirErrors) {
    CKVGameEventServer server;
    EXPECT_EQ(ReadText("history = { 12, 15 } sleepevent = { 3 }"), 0);
    EXPECT_EQ(server.GetHistory().GetCount(), 2);
    EXPECT_EQ(server.GetHistory().GetHead()->item, 12);
    EXPECT_EQ(server.GetSleeping().GetHead()->item, 3);
    data.Write("scenarios/t.kvs", "history = { -1 }");
    ParseContext bad("scenarios/t.kvs", "r");
    EXPECT_EQ(ReadTopLevelObject(&bad), -2);
}

TEST_F(ScenarioFileTest, BadTopLevelInputIsReportedAndNeverMisread) {
    // A stray "}" is reported and taken; the province entry is not read
    // twice and what follows still reads.
    ReadText("province = { id = 1 income = 5 } } province = { id = 2 income = 8 }");
    EXPECT_TRUE(errors.Saw("Illegal top level object"));
    EXPECT_EQ(GetProvince(1)->GetIncome(), 5);
    errors.texts.clear();
    // An unknown country tag is skipped, never read into index 0.
    ReadText("country = { tag = ZZZ treasury = 50 } country = { tag = BBB treasury = 70 }");
    EXPECT_TRUE(errors.Saw("unknown tag"));
    EXPECT_EQ(GetCountryByIndex(0), nullptr);
    ASSERT_NE(GetCountryByIndex(CountryIndexFromTag("BBB")), nullptr);
    EXPECT_EQ(GetCountryByIndex(CountryIndexFromTag("BBB"))->treasury, 70.0f);
    // A negative province id is refused.
    ReadText("province = { id = -3 income = 5 } province = { id = 3 income = 6 }");
    EXPECT_TRUE(errors.Saw("illegal province id"));
    EXPECT_EQ(GetProvince(3)->GetIncome(), 6);
}

TEST_F(ScenarioFileTest, IncludesNestEndTheirCyclesAndStayInTheDataTree) {
    data.Write("scenarios/inner.kvs", "province = { id = 2 income = 11 }\ninclude = \"scenarios/outer.kvs\"");
    data.Write("scenarios/outer.kvs", "include = \"scenarios/inner.kvs\"\nprovince = { id = 3 income = 12 }");
    ParseContext context("scenarios/outer.kvs", "r");
    EXPECT_EQ(ReadScriptFile(&context), 0);
    EXPECT_EQ(GetProvince(2)->GetIncome(), 11);
    EXPECT_EQ(GetProvince(3)->GetIncome(), 12);
    EXPECT_TRUE(errors.Saw("already being read"));
    ReadText("include = \"../../etc/passwd\" province = { id = 1 income = 13 }");
    EXPECT_TRUE(errors.Saw("File outside the data folder"));
    EXPECT_EQ(GetProvince(1)->GetIncome(), 13);
    // The end of the file inside a block ends the reading.
    EXPECT_EQ(ReadText("province = { id = 1 income = 14 "), 0);
    EXPECT_EQ(GetProvince(1)->GetIncome(), 14);
}

TEST_F(ScenarioFileTest, ASaveCutShortFailsToLoadWhileAScenarioGoesOn) {
    data.Write("scenarios/save.kvs", "header = { saved = yes }\nprovince = { id = 1 bogus = 2 }\nprovince = { id = 2 income = 9 }");
    EXPECT_FALSE(LoadGameFile("scenarios/save.kvs"));
    EXPECT_TRUE(errors.Saw("damaged"));
    EXPECT_NE(GetProvince(2)->GetIncome(), 9);
    data.Write("scenarios/plain.kvs", "header = { }\nprovince = { id = 1 bogus = 2 }\nprovince = { id = 2 income = 9 }");
    EXPECT_TRUE(LoadGameFile("scenarios/plain.kvs"));
    EXPECT_EQ(GetProvince(2)->GetIncome(), 9);
    // eyr: read past without a chosen country, a failure when the human
    // country chosen here is missing.
    data.Write("scenarios/eyr.kvs", "eyr = { VP = { 1 2 } history = { } }\nprovince = { id = 2 income = 8 }");
    EXPECT_TRUE(LoadGameFile("scenarios/eyr.kvs"));
    EXPECT_EQ(GetProvince(2)->GetIncome(), 8) << "the sampled pages read past";
    SetControllerKind(CountryIndexFromTag("CCC"), 1);
    EXPECT_FALSE(LoadGameFile("scenarios/eyr.kvs"));
    SetControllerKind(CountryIndexFromTag("CCC"), 0);
    // A key that names no sampled page stops the file there.
    EXPECT_FALSE(errors.Saw("unknown EYR page"));
    data.Write("scenarios/eyr.kvs", "header = { }\neyr = { pages = { } }\nprovince = { id = 2 income = 7 }");
    EXPECT_TRUE(LoadGameFile("scenarios/eyr.kvs"));
    EXPECT_TRUE(errors.Saw("unknown EYR page"));
    EXPECT_EQ(GetProvince(2)->GetIncome(), 8);
}

// A file whose header is broken, or that stops on an error before any
// header, is refused with its box rather than loaded as an empty world.
TEST_F(ScenarioFileTest, AFileThatStopsBeforeASoundHeaderIsRefused) {
    const char* const cases[] = {
        "header = { name = \"A\" 12 }\ncountry = { tag = BBB treasury = 70 }",
        "header = { name = \"A\" saved = yes }}\ncountry = { tag = BBB treasury = 70 }",
        "heXder = { name = \"A\" }\ncountry = { tag = BBB treasury = 70 }",
        "header = { name = \"A\" startdate = { year",
        "\x8f\x01{{ = }\xff\x12",
    };
    for (const char* text : cases) {
        errors.texts.clear();
        data.Write("scenarios/broken.kvs", text);
        EXPECT_FALSE(LoadGameFile("scenarios/broken.kvs")) << text;
        EXPECT_TRUE(errors.Saw("is damaged and was not loaded")) << text;
    }
    // A sound header followed by a bad block: a scenario keeps what it read.
    errors.texts.clear();
    data.Write("scenarios/broken.kvs", "header = { name = \"A\" }\ncountry = { tag = BBB treasury = 70 }\nbogus = 1");
    EXPECT_TRUE(LoadGameFile("scenarios/broken.kvs"));
    EXPECT_FALSE(errors.Saw("is damaged")) << "a scenario keeps what it read";
}

// An empty file, and a save joined to another (its header and blocks twice),
// are refused before anything of the game is cleared, with one box; a
// country block read twice within one file leaves nothing behind.
TEST_F(ScenarioFileTest, AnEmptyOrDoubledFileIsRefusedWithOneBox) {
    const std::string save =
        "header = { name = \"Twice\" saved = yes }\n"
        "country = { tag = AAA\n"
        "  landunit = { id = { type = 4712 id = 9 } name = \"Army\" location = 1 inf = 1000\n"
        "    leader = { name = \"Gen\" rank = 2 id = { type = 4712 id = 77 } }\n"
        "  }\n"
        "}\n";
    const struct {
        const char* label;
        std::string text;
    } cases[] = {{"0 bytes", ""}, {"blank lines", "\n \t\n"}, {"a save twice", save + save}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        errors.texts.clear();
        data.Write("scenarios/save games/bad.kvs", c.text);
        EXPECT_FALSE(CheckGameFile("scenarios/save games/bad.kvs"));
        ASSERT_EQ(errors.texts.size(), 1u) << "one box";
        EXPECT_NE(errors.texts[0].find("is damaged and was not loaded"), std::string::npos) << errors.texts[0];
    }
    errors.texts.clear();
    data.Write("scenarios/save games/good.kvs", save);
    EXPECT_TRUE(CheckGameFile("scenarios/save games/good.kvs"));
    EXPECT_TRUE(errors.texts.empty());

    // The country block twice under one header: read, and whatever the
    // second copy brings that cannot stay goes (the sanitizer's leak check
    // sees a leader left behind).
    const std::size_t cut = save.find("country");
    for (const std::string& text : {save + save.substr(cut), save + save}) {
        errors.texts.clear();
        data.Write("scenarios/save games/blocks.kvs", text);
        LoadGameFile("scenarios/save games/blocks.kvs");
        EXPECT_LE(errors.texts.size(), 2u) << "one box of each kind";
    }
    game.reset();
}

// A file of many blocks that repeat one fault shows one box of each kind;
// the repeats go to the log with a count. The identities refused on the way
// leave nothing behind in the registry: a lookup finds only live objects,
// and once the countries go, nothing at all.
TEST_F(ScenarioFileTest, RepeatedBlocksShowOneBoxOfEachKindAndRefusedIdentitiesLeaveNothing) {
    std::string text = "header = { name = \"Many\" }\ncountry = { tag = AAA\n";
    for (int i = 0; i < 60; ++i)
        text += "  landunit = { id = { type = 4712 id = 5 } name = \"Twin\" location = 1 inf = " + std::to_string(1000 + i) +
                " }\n";
    // A mission takes a fresh identity, then one already in use: it is
    // refused and goes, and so must its first registration.
    for (int i = 0; i < 60; ++i)
        text += "  mission = { type = 0 id = { type = 4712 id = " + std::to_string(100 + i) +
                " } id = { type = 4712 id = 5 } province = 3 }\n";
    text += "}\n";
    data.Write("scenarios/many.kvs", text);
    data.StartModLog();
    errors.texts.clear();
    ASSERT_TRUE(LoadGameFile("scenarios/many.kvs"));
    const std::string log = data.TakeModLog();
    std::size_t twins = 0;
    std::size_t inUse = 0;
    for (const std::string& box : errors.texts) {
        twins += box.find("Database Mismatch (type = 4712 / id 5 ) already used!") != std::string::npos;
        inUse += box.find("Mission: identity in use") != std::string::npos;
    }
    EXPECT_EQ(twins, 1u) << log;
    EXPECT_EQ(inUse, 1u) << log;
    EXPECT_LE(errors.texts.size(), 3u) << "one box of each kind";
    EXPECT_EQ(test::CountOf(log, "errors of one kind"), 2u) << log;
    EXPECT_LE(test::CountOf(log, "scenarios/many.kvs: "), static_cast<std::size_t>(kLoggedRepeatedBoxes) + 2) << log;

    // Every unit is registered and the last one read is found; no refused
    // mission is.
    EXPECT_EQ(GetDynamicObjectRegistryCount(), 60);
    auto* found = dynamic_cast<CKVUnit*>(ResolveDynamicObject(CKVID{4712, 5}));
    ASSERT_NE(found, nullptr);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(ResolveDynamicObject(CKVID{4712, 100 + i}), nullptr) << i;

    // The game's end takes the countries with their units: nothing is left
    // to hand out.
    game.reset();
    EXPECT_EQ(GetDynamicObjectRegistryCount(), 0);
    EXPECT_EQ(ResolveDynamicObject(CKVID{4712, 5}), nullptr);
}

// ------------------------------------------------------------ the blocks

TEST_F(ScenarioFileTest, ProvinceBlocksReadAndWriteOnlyTheirChanges) {
    ReadText("province = { id = 1 natives = 30 maxnatives = 10 ferocity = 2 hre = maybe }");
    EXPECT_EQ(GetProvince(1)->GetNatives(), 30);
    EXPECT_EQ(GetProvince(1)->GetMaxNatives(), 30);
    EXPECT_FLOAT_EQ(GetProvince(1)->GetFerocity(), 2.0f);
    EXPECT_TRUE(errors.Saw("Illegal Argument"));
    ReadText("province = { id = 2 income = 5 terrain = swamp }");
    EXPECT_EQ(GetProvince(2)->GetIncome(), 5);
    EXPECT_TRUE(errors.Saw("Unknown terrain"));

    GetProvince(1)->SetFerocity(2.7f);
    if (GetScenarioInformation() == nullptr) new CKVScenarioInformation();
    ASSERT_TRUE(SaveGameFile("scenarios/p.kvs", game.get()));
    const std::string text = ReadBack("scenarios/p.kvs");
    EXPECT_NE(text.find("province = { id = 2 income = 5 tax = 5 }"), std::string::npos);
    EXPECT_NE(text.find("ferocity = 2\n"), std::string::npos);
    EXPECT_NE(text.find("province = { id = 3 }"), std::string::npos) << "an unchanged province writes only its id";
}

// A country whose every culture an event took away settles and converts
// provinces with the culture "none": the save writes it and reads it back
// without a box, while an unknown name is still refused.
TEST_F(ScenarioFileTest, AProvinceOfTheCultureNoneIsSavedAndReadBack) {
    CProvince& province = *GetProvince(3);
    const std::int32_t first = GetCultureIndex("first");
    ASSERT_EQ(province.GetBaseCulture(), first);
    province.SetCulture(0);
    if (GetScenarioInformation() == nullptr) new CKVScenarioInformation();
    ASSERT_TRUE(SaveGameFile("scenarios/p.kvs", game.get()));
    EXPECT_NE(ReadBack("scenarios/p.kvs").find("culture = none"), std::string::npos);

    struct Case {
        const char* culture;
        std::int32_t read;
        bool refused;
    };
    for (const Case c : {Case{"none", 0, false}, Case{"second", GetCultureIndex("second"), false},
                         Case{"nobody", first, true}}) {
        province.SetCulture(first);
        errors.texts.clear();
        ReadText(std::string("province = { id = 3 culture = ") + c.culture + " }");
        EXPECT_EQ(province.GetCulture(), c.read) << c.culture;
        EXPECT_EQ(errors.Saw("Unknown culture"), c.refused) << c.culture;
    }
}

// A looted province keeps the day it recovers through a save: the block
// writes it and reading it back schedules the recovery for that day (a day
// the save lost would end the looting at the load's first frame).
TEST_F(ScenarioFileTest, ALootedProvinceKeepsTheDayItRecoversThroughASave) {
    ASSERT_TRUE(IsAuthority());
    SetCurrentDate(GameDate{5, 5, 1450});
    CProvince& province = *GetProvince(2);
    province.Loot();
    const GameDate recovers = province.unloot_date;
    ASSERT_TRUE(IsDateBefore(GetCurrentDate(), recovers));
    if (GetScenarioInformation() == nullptr) new CKVScenarioInformation();
    ASSERT_TRUE(SaveGameFile("scenarios/p.kvs", game.get()));
    const std::string text = ReadBack("scenarios/p.kvs");
    std::size_t from = text.find("province = { id = 2 ");
    if (from == std::string::npos) from = text.find("province = {\n\tid = 2\n");
    ASSERT_NE(from, std::string::npos);
    // The block up to its own closing brace.
    std::size_t to = text.find('{', from);
    for (int depth = 0; to < text.size(); ++to) {
        depth += text[to] == '{' ? 1 : text[to] == '}' ? -1 : 0;
        if (depth == 0) break;
    }
    ASSERT_LT(to, text.size());
    const std::string block = text.substr(from, to + 1 - from);
    ASSERT_NE(block.find("looted = yes"), std::string::npos) << block;

    province.looted = 0;
    province.unloot_date.Clear();
    GetScheduler().Clear();
    ReadText(block);
    EXPECT_EQ(province.looted, 1);
    EXPECT_EQ(province.unloot_date, recovers) << block;
}

TEST_F(ScenarioFileTest, CountryBlocksTakeTheirValuesAndProvinces) {
    const std::int32_t aaa = CountryIndexFromTag("AAA");
    SetControllerKind(aaa, 1);
    GetConfigRecord().difficulty = 0;
    struct Case {
        const char* header;
        float treasury;
    } cases[] = {{"header = { }", 300.0f}, {"header = { saved = yes }", 100.0f}};
    for (const Case& c : cases) {
        ReadText(std::string(c.header) + " country = { tag = AAA treasury = 100 vp = 10 navalpercentage = 0 landpercentage = 0 "
                                         "tepercentage = 0 pepercentage = 0 treasurypercentage = -1 stabilitypercentage = 1.5 "
                                         "religion = { type = pagan } ownedprovinces = { 1 2 } controlledprovinces = { 1 2 } }");
        CKVCountry* country = GetCountryByIndex(aaa);
        ASSERT_NE(country, nullptr);
        EXPECT_EQ(country->treasury, c.treasury) << c.header;
        EXPECT_EQ(country->vp[0], 10.0f);
        EXPECT_EQ(country->vp[1], 10.0f);
        EXPECT_EQ(country->stabilitypercentage, 1.0f);
        EXPECT_EQ(country->GetReligion(), GetReligionIndex("pagan"));
        EXPECT_EQ(GetProvince(2)->GetOwner(), country);
        EXPECT_EQ(GetProvince(2)->GetController(), country);
        EXPECT_EQ(country->capital, 1);
    }
    GetConfigRecord().difficulty = 2;
    SetControllerKind(aaa, 0);

    // A state religion read takes its tolerance from the table afresh.
    CKVReligion& faith = GetCountryByIndex(aaa)->GetReligionState();
    faith.SetTolerance(0, 77.0f);
    ReadText("country = { tag = AAA religion = { type = catholic } }");
    EXPECT_EQ(faith.GetStateReligion(), GetReligionIndex("catholic"));
    EXPECT_FLOAT_EQ(faith.GetTolerance(0), LookupTolerance(true, GetReligionFlags(), GetReligionIndex("catholic"), 0));

    for (const char* ids : {"{ 2020 }", "{ 0 }"}) {
        errors.texts.clear();
        ReadText(std::string("country = { tag = CCC ownedprovinces = ") + ids + " treasury = 55 }");
        EXPECT_TRUE(errors.Saw("Illegal province ID: ")) << ids;
        EXPECT_NE(GetCountryByIndex(CountryIndexFromTag("CCC"))->treasury, 55.0f) << "the block ends there";
    }
    errors.texts.clear();
    ReadText("country = { tag = CCC diplomats = -1 }");
    EXPECT_TRUE(errors.Saw("Can't have negative diplomats"));
}

TEST_F(ScenarioFileTest, AProvinceOwnedTwiceMovesWithItsCity) {
    ReadText("country = { tag = AAA ownedprovinces = { 3 } controlledprovinces = { 3 } "
             "city = { name = \"Town\" location = 3 population = 900 } }\n"
             "country = { tag = BBB ownedprovinces = { 3 } }");
    CKVCountry* aaa = GetCountryByIndex(CountryIndexFromTag("AAA"));
    CKVCountry* bbb = GetCountryByIndex(CountryIndexFromTag("BBB"));
    EXPECT_EQ(GetProvince(3)->GetOwner(), bbb);
    EXPECT_EQ(aaa->cities.GetCount(), 0);
    EXPECT_EQ(bbb->cities.GetCount(), 1);
    EXPECT_TRUE(errors.Saw("is already owned by AAA, but BBB wanted it"));
}

TEST_F(ScenarioFileTest, CountryDataFilesFillTheTablesABlockLeftEmpty) {
    data.Write("db/leaders/leaders_AAA.txt", "historicalleader = { rank = 2 } historicalleader = { rank = 3 }");
    data.Write("db/monarchs/monarchs_AAA.txt", "historicalmonarch = { } historicalmonarch = { }");
    data.Write("db/monarchs/monarchs_BBB.txt", "historicalmonarch = { }");
    data.Write("db/monarchs/other.txt", "historicalmonarch = { }");
    ReadText("country = { tag = AAA monarchtable = \"db\\monarchs\\other.txt\" }\n"
             "country = { tag = BBB monarchtable = { } }\n"
             "country = { tag = CCC monarchtable = \"../outside.txt\" }");
    struct Case {
        const char* tag;
        int monarchs, leaders;
    } cases[] = {{"AAA", 1, 2}, {"BBB", 0, 0}, {"CCC", 0, 0}};
    for (const Case& c : cases) {
        const CKVCountry* country = GetCountryByIndex(CountryIndexFromTag(c.tag));
        ASSERT_NE(country, nullptr);
        EXPECT_EQ(country->monarchtable != nullptr ? country->monarchtable->records.GetCount() : 0, c.monarchs) << c.tag;
        EXPECT_EQ(country->leadertable != nullptr ? country->leadertable->records.GetCount() : 0, c.leaders) << c.tag;
    }
    EXPECT_TRUE(errors.Saw("File outside the data folder"));
}

// A country's AI file is read only by the machine that decides, and only
// from the ai folder.
TEST_F(ScenarioFileTest, TheAIPreferenceFileIsReadOnTheAuthorityFromTheAIFolder) {
    data.Write("ai/careful.txt", "war = 7");
    struct Case {
        const char* file;
        bool client;
        bool read;
    } cases[] = {{"careful.txt", false, true},
                 {"careful.txt", true, false},
                 {"missing.txt", false, false},
                 {"../careful.txt", false, false}};
    for (const Case& c : cases) {
        if (c.client) test::OpenFakeSession(false, 2, 1);
        ReadText(std::string("country = { tag = AAA ai = \"") + c.file + "\" }");
        const CKVCountry* country = GetCountryByIndex(CountryIndexFromTag("AAA"));
        ASSERT_NE(country, nullptr);
        EXPECT_EQ(country->preferences->filled, c.read) << c.file << (c.client ? " on a client" : "");
        EXPECT_EQ(country->preferences->war, c.read ? 7 : 0) << c.file << (c.client ? " on a client" : "");
        country->preferences->Reset();
        if (c.client) DestroyNetwork();
    }
}

// The local player's view goes into the `interface` section and comes
// back; a group keeps only what still lives and values out of range are
// refused.
TEST_F(ScenarioFileTest, TheInterfaceSectionKeepsTheViewAndRefusesBadValues) {
    CKVViewState& view = GetViewState();
    view.mouse = Point{5, 6};
    view.merchant = true;
    view.treasury[2] = 1;
    view.religion = {0, 1};
    CreateLeaderServer();
    CKVHistoricalLeader leader;
    leader.CIdentity::SetID(CKVID{kIdTypeLeader, 7});
    ASSERT_TRUE(RegisterLeader(&leader));
    view.groups[0] = {CKVID{kIdTypeLeader, 7}, CKVID{kIdTypeLeader, 8}};
    view.groups[9] = {CKVID{kIdTypeLeader, 7}};
    CGameMapBase::SetZoomShift(1);
    data.Write("scenarios/view.kvs", "");
    {
        ParseContext out("scenarios/view.kvs", "w");
        auto* entry = new CLSymbol(WriteInterfaceSection(), KW_interface);
        entry->AddRef();
        EXPECT_EQ(entry->WriteText(&out, 0), 0);
        entry->Release();
    }
    const std::string text = ReadBack("scenarios/view.kvs");
    EXPECT_NE(text.find("group1 = { id = { type = 6 id = 7 } }"), std::string::npos) << text;
    EXPECT_NE(text.find("group0 = { id = { type = 6 id = 7 } }"), std::string::npos) << text;
    EXPECT_NE(text.find("treasury = { 0 0 1 0 0 0 }"), std::string::npos) << text;

    ResetViewState();
    CGameMapBase::SetZoomShift(0);
    // The section read back, with a group member that no longer lives.
    std::string again = text;
    again.replace(again.find("type = 6 id = 7"), 15, "type = 6 id = 9");
    ReadText(again);
    EXPECT_EQ(view.mouse.x, 5);
    EXPECT_TRUE(view.merchant);
    EXPECT_EQ(view.treasury[2], 1);
    ASSERT_EQ(view.religion.size(), 2u);
    EXPECT_EQ(view.religion[1], 1);
    EXPECT_TRUE(view.groups[0].empty()) << "a leader gone since";
    EXPECT_EQ(view.groups[9], (std::vector<CKVID>{CKVID{kIdTypeLeader, 7}}));
    EXPECT_EQ(CGameMapBase::GetZoomShift(), 1);
    // The game built from it keeps the mode the section named, once.
    EXPECT_EQ(TakeFileMapMode(), GetCurrentMapMode());
    EXPECT_EQ(TakeFileMapMode(), -1);

    struct Case {
        const char* text;
        const char* report;
        int zoom;
    } cases[] = {{"interface = { zoom = 7 }", "Illegal Argument", 1},
                 {"interface = { mapmode = -1 }", "Illegal Argument", 1},
                 {"interface = { merchant = maybe }", "Illegal Argument", 1},
                 {"interface = { group3 = { unit = 4 } zoom = 2 }", "not id field in unitlist", 2},
                 {"interface = { colour = 1 zoom = 0 }", "unknown interface data", 2}};
    for (const Case& c : cases) {
        errors.texts.clear();
        ReadText(c.text);
        EXPECT_TRUE(errors.Saw(c.report)) << c.text;
        EXPECT_EQ(CGameMapBase::GetZoomShift(), c.zoom) << c.text;
        EXPECT_EQ(TakeFileMapMode(), -1) << "no mode named in range: " << c.text;
    }
    ResetViewState();
    CGameMapBase::SetZoomShift(0);
    DestroyLeaderServer();
}

// With a local player the section is the player's own view, and a group
// read from a file keeps at most its bound of units.
TEST_F(ScenarioFileTest, TheInterfaceSectionIsThePlayersViewAndItsGroupsAreBounded) {
    CKVPlayer player;
    ASSERT_EQ(&GetViewState(), &player.GetViewState());
    CreateLeaderServer();
    const std::size_t many = kMaxGroupUnits + 3;
    std::vector<std::unique_ptr<CKVHistoricalLeader>> leaders;
    std::string group = "interface = { merchant = yes group4 = { ";
    for (std::size_t k = 0; k < many; ++k) {
        leaders.push_back(std::make_unique<CKVHistoricalLeader>());
        const auto id = static_cast<std::int32_t>(100 + k);
        leaders.back()->CIdentity::SetID(CKVID{kIdTypeLeader, id});
        ASSERT_TRUE(RegisterLeader(leaders.back().get()));
        group += "id = { type = 6 id = " + std::to_string(id) + " } ";
    }
    group += "} }";
    errors.texts.clear();
    ReadText(group);
    EXPECT_TRUE(player.GetViewState().merchant);
    EXPECT_EQ(player.GetViewState().groups[3].size(), kMaxGroupUnits);
    EXPECT_TRUE(errors.Saw("unit group too long"));
    DestroyLeaderServer();
    leaders.clear();
}

// A player fresh from the start of a game writes the same interface section
// whatever its memory held before: nothing of the view is left unset. The
// section read back keeps a coordinate that a point block leaves out.
TEST_F(ScenarioFileTest, AFreshPlayersViewIsSetWhateverItsMemoryHeld) {
    data.Write("scenarios/fresh.kvs", "");
    auto sectionOfPlayerIn = [&](unsigned char fill) {
        void* memory = ::operator new(sizeof(CKVPlayer), std::align_val_t{alignof(CKVPlayer)});
        std::memset(memory, fill, sizeof(CKVPlayer));
        auto* player = ::new (memory) CKVPlayer();
        {
            ParseContext out("scenarios/fresh.kvs", "w");
            auto* entry = new CLSymbol(WriteInterfaceSection(), KW_interface);
            entry->AddRef();
            EXPECT_EQ(entry->WriteText(&out, 0), 0);
            entry->Release();
        }
        player->~CKVPlayer();
        ::operator delete(memory, std::align_val_t{alignof(CKVPlayer)});
        return ReadBack("scenarios/fresh.kvs");
    };
    const std::string zeroes = sectionOfPlayerIn(0x00);
    EXPECT_EQ(sectionOfPlayerIn(0xAA), zeroes);
    EXPECT_EQ(sectionOfPlayerIn(0x5F), zeroes);
    EXPECT_NE(zeroes.find("mouse = { x = 0 y = 0 }"), std::string::npos) << zeroes;

    CKVViewState& view = GetViewState();
    view.mouse = Point{5, 6};
    ReadText("interface = { mouse = { y = 9 } }");
    EXPECT_EQ(view.mouse, (Point{5, 9}));
    ReadText("interface = { mouse = { x = 7 } }");
    EXPECT_EQ(view.mouse, (Point{7, 9}));
    const Point centre = CGameMapBase::GetViewCentre();
    ReadText("interface = { map = { } }");
    EXPECT_EQ(CGameMapBase::GetViewCentre(), centre) << "an empty block moves nothing";
    ResetViewState();
}

// Natives across a load. After a scenario's load a city past the colonial
// size loses its natives; a save keeps what it holds (play leaves the
// natives of a city that grows past that size alone). A save's province
// block without natives (older saves left them out when none were left)
// has none, whatever the definition gave. A centre of trade in a province
// without owner is reported either way.
TEST_F(ScenarioFileTest, NativesOfGrownCitiesGoAtAScenariosLoadAndASaveKeepsWhatItHolds) {
    // Provinces 1 and 2 are defined with natives.
    data.Write("db/map/provinces.txt",
               "a = { id = 1 terrain = plains area = west region = r continent = europe income = 4 manpower = 2 "
               "natives = { combat = 40 maxnatives = 40 } }\n"
               "b = { id = 2 terrain = plains area = west region = r continent = europe income = 3 "
               "natives = { combat = 40 maxnatives = 40 } }\n"
               "c = { id = 3 terrain = hills area = west region = r continent = europe income = 2 }\n"
               "s = { id = 4 terrain = ocean area = deep region = r }\n");
    const struct {
        const char* text;
        std::int32_t natives;
    } cases[] = {
        {"header = { startyear = 1450 } province = { id = 1 natives = 40 }", 0},
        {"header = { startyear = 1450 saved = yes } province = { id = 1 natives = 40 maxnatives = 40 }", 40},
        {"header = { startyear = 1450 saved = yes } province = { id = 1 natives = 12 maxnatives = 40 }", 12},
        {"header = { startyear = 1450 saved = yes } province = { id = 1 }", 0},
    };
    LoadProvinces();
    ReadText("cot = { location = 3 }\n"
             "country = { tag = AAA ownedprovinces = { 1 2 } controlledprovinces = { 1 2 } "
             "city = { name = \"Big\" location = 1 population = 90000 capital = yes } "
             "city = { name = \"Small\" location = 2 population = 1 } }");
    // What the definitions give, as each load starts from.
    const auto defined = [] {
        GetProvince(1)->SetMaxNatives(40);
        GetProvince(1)->StoreNatives(40);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        errors.texts.clear();
        defined();
        ReadText(c.text);
        CheckScenarioConsistency();
        EXPECT_EQ(GetProvince(1)->GetNatives(), c.natives);
        EXPECT_EQ(GetProvince(1)->GetMaxNatives(), c.natives == 0 ? 0 : 40);
        EXPECT_EQ(GetProvince(2)->GetNatives(), 40) << "a colony keeps its natives";
        EXPECT_TRUE(errors.Saw("COT specified at 3 but no owner of province"));

        // Saved, its province read back as a save over the definitions and
        // saved again: the same natives and the same bytes.
        ASSERT_TRUE(SaveGameFile("scenarios/natives.kvs", game.get()));
        const std::string saved = ReadBack("scenarios/natives.kvs");
        std::size_t from = saved.find("province = { id = 1 ");
        if (from == std::string::npos) from = saved.find("province = {\n\tid = 1\n");
        ASSERT_NE(from, std::string::npos);
        std::size_t to = from;
        for (int depth = 0; to < saved.size(); ++to) {
            depth += saved[to] == '{' ? 1 : saved[to] == '}' ? -1 : 0;
            if (saved[to] == '}' && depth == 0) break;
        }
        const std::string block = saved.substr(from, to + 1 - from);
        EXPECT_EQ(block.find("natives") != std::string::npos, c.natives != 0) << block;
        defined();
        ReadText("header = { startyear = 1450 saved = yes }\n" + block);
        CheckScenarioConsistency();
        EXPECT_EQ(GetProvince(1)->GetNatives(), c.natives) << block;
        ASSERT_TRUE(SaveGameFile("scenarios/natives.kvs", game.get()));
        EXPECT_TRUE(ReadBack("scenarios/natives.kvs") == saved) << block;
    }
}

}  // namespace

namespace {

// The save of a small game, byte for byte: the header, the global data,
// every province record (only province 2 changed), the one country, the
// event lists.
constexpr const char* kGoldenHead = R"gold(header = {
	name = "Gold"
	tutorial = no
	absolutestartyear = 1419
	startyear = 1500
	endyear = 1600
	startdate = { day = 0 month = may year = 1500 }
	gametype = 0
	saved = yes
	free = yes
	optionmode = 0
	set_ai_aggressive = 1
	set_difficulty = 2
	set_gamespeed = 2
	set_fow = 1
	set_conq_capital = 1
	set_missions = 0
	set_basevp = 1
	set_ai_event_choices = 0
	set_fow_owner = 0
	set_badboy_wars = 1
	set_civil_wars = 1
	optionfile = "scenarios/gold.cfg"
	selectable = { AAA }
	flagname = { }
	AAA = {
		desc = "AAA_DESC"
		picture = "gfx\scenarios\picture.bmp"
		countrytactics = "AAA_DESC"
		countrydifficulty = 0
		countryeconomy = 0
		countrymilitary = 0
		countrydiplomacy = 0
	}
}

globaldata = {
	startdate = { day = 0 month = may year = 1500 }
	enddate = { day = 0 month = january year = 1600 }
	name = ""
	desc = "ZRK 1.2 - (AAAA)"
	emperor = ---
	discoveries = { }
	establishments = { }
	defender = { }
	random = { state = "0000000000000007" }
})gold";
constexpr const char* kGoldenProvince2 =
    "\n\nprovince = {\n\tid = 2\n\tnatives = 5\n\tmaxnatives = 5\n\twilderness = 0\n\tferocity = 0\n"
    "\tefficiency = 0\n\tnegotiation = 0\n\ttolerance = 0\n\tincome = 6\n\ttax = 6\n}";
constexpr const char* kGoldenTail = R"gold(


country = {
	tag = AAA
	ai = "default_ai.txt"
	policy = {
		date = { day = 0 month = january year = 0 }
		aristocracy = 5
		centralization = 5
		innovative = 5
		mercantilism = 5
		offensive = 5
		land = 5
		quality = 5
		serfdom = 5
	}
	culture = { }
	badboy = 0.000
	colonialattempts = 0
	whiteman = 0
	colonialnation = no
	major = yes
	ledger = {
		income = { 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 }
		expense = { 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 }
		thismonthincome = { 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 }
		thismonthexpense = { 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 }
		lastyearincome = { 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 }
		lastyearexpense = { 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 }
		lastmonthincome = 0.000
		lastmonthexpense = 0.000
	}
	basevp = { 0.000 0.000 0.000 0.000 0.000 0.000 0.000 }
	vp = 0.000
	vp = 0.000
	lastbankruptcy = { day = 0 month = january year = 0 }
	war = { day = 0 month = january year = 0 }
	lastpeace = { day = 0 month = may year = 1500 }
	combatlosses = {
		inf = 0.000
		cav = 0.000
		art = 0.000
		warships = 0.000
		galleys = 0.000
		transports = 0.000
	}
	attritionlosses = {
		inf = 0.000
		cav = 0.000
		art = 0.000
		warships = 0.000
		galleys = 0.000
		transports = 0.000
	}
	disbandlosses = {
		inf = 0.000
		cav = 0.000
		art = 0.000
		warships = 0.000
		galleys = 0.000
		transports = 0.000
	}
	cancelledloans = 0
	extendedloans = 0
	warexhaustion = 0.000
	treasury = 12.500
	estimation = 0.000
	income = 0.000
	inflation = 0.000
	manpower = 10.000
	landmaintenance = 1.000
	navalmaintenance = 1.000
	navalpercentage = 0.200
	landpercentage = 0.200
	tepercentage = 0.200
	pepercentage = 0.200
	stabilitypercentage = 0.000
	treasurypercentage = 0.200
	religion = { type = "pagan" }
	tolerance = { religion = { type = "catholic" value = 0.000 } religion = { type = "pagan" value = 0.000 } }
	diplomacy = { relation = { tag = AAA value = 0.000 } }
	changedreligion = { day = 0 month = january year = 0 }
	tax = 0
	knownprovinces = { 1 }
	ownedprovinces = { 1 }
	controlledprovinces = { 1 }
	nationalprovinces = { }
	claimedprovinces = { }
	casusbelliprovinces = { }
	city = {
		name = "One"
		population = 1000.000
		location = 1
		capital = yes
	}
	monarchtable = { }
	leadertable = { }
	technology = {
		land = { date = { day = 0 month = january year = 0 } level = 0 value = 0.000 }
		naval = { date = { day = 0 month = january year = 0 } level = 0 value = 0.000 }
		stability = { date = { day = 0 month = january year = 0 } level = 3 value = 0.000 }
		trade = { date = { day = 0 month = january year = 0 } level = 0 value = 0.000 }
		infra = { date = { day = 0 month = january year = 0 } level = 0 value = 0.000 }
		group = ""
	}
	diplomaticdates = { }
	wardates = { }
	colonists = 0.000
	diplomats = 0.000
	merchants = 0.000
	missionaries = 0.000
	loansize = 200
}

history = { }

sleepevent = { }

)gold";

TEST_F(ScenarioFileTest, GoldenSaveOfASmallGame) {
    ReadText("header = { name = \"Gold\" startyear = 1500 endyear = 1600 selectable = { AAA } AAA = { } }\n"
             "globaldata = { startdate = { day = 0 month = may year = 1500 } enddate = { day = 0 month = january year = 1600 } }\n"
             "province = { id = 2 income = 6 natives = 5 maxnatives = 5 }\n"
             "country = { tag = AAA treasury = 12.5 ownedprovinces = { 1 } controlledprovinces = { 1 } "
             "city = { name = \"One\" location = 1 population = 1000 capital = yes } }");
    // The game's generator goes with the save.
    SeedGameRandom(7);
    ASSERT_TRUE(SaveGameFile("scenarios/gold.kvs", game.get()));
    std::string expected = kGoldenHead;
    // Province 1 has had an owner: it is white man's land from then on.
    for (int id = 0; id <= kLastProvinceId; ++id)
        expected += id == 2   ? std::string(kGoldenProvince2)
                    : id == 1 ? std::string("\n\nprovince = { id = 1 whiteman = yes }")
                              : "\n\nprovince = { id = " + std::to_string(id) + " }";
    expected += kGoldenTail;
    const std::string actual = ReadBack("scenarios/gold.kvs");
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    EXPECT_TRUE(actual == expected) << "first difference at byte " << at << ":\n"
                                    << actual.substr(at > 60 ? at - 60 : 0, 120);
}

}  // namespace
