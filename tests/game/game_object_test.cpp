// The game object built from a scenario or save: its order of
// initialisation and teardown, the seeded generator, the start box, the
// save and load requests of a frame and the save's round trip.
#include "game/game.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/random.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "game/global.h"
#include "game/scenario_file.h"
#include "scenario_world.h"
#include "world/Province.h"

namespace {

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
    GameObjectTest() {
        global = std::make_unique<CKVGlobal>();
        data.Write("scenarios/small.kvs", kScenario);
    }
    ~GameObjectTest() override { CKVGame::SetTraceHook(nullptr); }

    std::string ReadBack(const char* path) {
        std::ifstream in(data.Root() / path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<CKVGlobal> global;
};

TEST_F(GameObjectTest, InitialisationAndTeardownFollowTheirOrder) {
    std::vector<std::string> steps;
    CKVGame::SetTraceHook([&](const char* step) { steps.emplace_back(step); });
    {
        CKVGame game(7, "scenarios/small.kvs");
        EXPECT_FALSE(game.IsFailed());
        EXPECT_EQ(steps, (std::vector<std::string>{"identities", "countries cleared", "servers", "provinces", "file",
                                                   "relation flags", "game end", "centres of trade", "display",
                                                   "reserved countries",
                                                   "known world", "start", "random", "start box"}));
        steps.clear();
        ASSERT_NE(GetCountryByIndex(CountryIndexFromTag("AAA")), nullptr);
        EXPECT_EQ(GetProvince(1)->GetOwner(), GetCountryByIndex(CountryIndexFromTag("AAA")));
        EXPECT_NE(GetCountryByIndex(GetCountryDB()->rebelsCountry), nullptr) << "the reserved countries exist";
        EXPECT_FALSE(errors.Saw("is specified as")) << "every owned province is settled and controlled";
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"clock paused", "countries released", "areas", "event server",
                                               "scenario information", "router", "religion flags", "display",
                                               "diplomatic lists", "objects", "identities"}));
    EXPECT_EQ(GetCountryByIndex(CountryIndexFromTag("AAA")), nullptr);
}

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

TEST_F(GameObjectTest, ATutorialQueuesItsTimerInsteadOfTheStartBox) {
    std::int32_t plain = 0;
    {
        CKVGame game(1, "scenarios/small.kvs");
        plain = GetScheduler().Count();
        EXPECT_NE(game.GetStartBox(), nullptr);
        EXPECT_STREQ(game.GetStartBoxText(), "STANDARDGAME");
    }
    data.Write("scenarios/tutorial.kvs", std::string("header = { tutorial = yes }\n") + kScenario + "header = { tutorial = yes endyear = 1510 }");
    CKVGame game(1, "scenarios/tutorial.kvs");
    EXPECT_EQ(GetScheduler().Count(), plain + 1);
    EXPECT_EQ(game.GetStartBox(), nullptr);
}

TEST_F(GameObjectTest, ASaveAndALoadInOneFrameSaveFirst) {
    CKVGame game(1, "scenarios/small.kvs");
    GetProvince(1)->SetIncome(17);
    game.RequestSave("scenarios/save games/one.kvs");
    game.RequestLoad("scenarios/save games/one.kvs");
    game.ProcessSaveLoadRequests();
    EXPECT_FALSE(game.IsFailed());
    EXPECT_FALSE(game.IsSaveRequested());
    EXPECT_EQ(GetProvince(1)->GetIncome(), 17) << "the load read the save just written";
    EXPECT_EQ(GetProvince(2)->GetNatives(), 4);
}

TEST_F(GameObjectTest, ASaveLoadedAndSavedAgainIsTheSameFile) {
    CKVGame game(1, "scenarios/small.kvs");
    ASSERT_TRUE(SaveGameFile("scenarios/save games/a.kvs", &game));
    const std::string first = ReadBack("scenarios/save games/a.kvs");
    game.RequestLoad("scenarios/save games/a.kvs");
    game.ProcessSaveLoadRequests();
    ASSERT_FALSE(game.IsFailed());
    ASSERT_TRUE(SaveGameFile("scenarios/save games/a.kvs", &game));
    const std::string second = ReadBack("scenarios/save games/a.kvs");
    EXPECT_FALSE(first.empty());
    std::size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
    EXPECT_TRUE(first == second) << "first difference at " << at << ": " << first.substr(at > 80 ? at - 80 : 0, 160)
                                 << "\n---\n" << second.substr(at > 80 ? at - 80 : 0, 160);
}

TEST_F(GameObjectTest, AFailedSaveKeepsTheOldOneAndAFailedLoadIsFlagged) {
    CKVGame game(1, "scenarios/small.kvs");
    data.Write("scenarios/save games/old.kvs", "old");
    EXPECT_FALSE(SaveGameFile("../outside.kvs", &game));
    EXPECT_TRUE(errors.Saw("could not be saved"));
    SetControllerKind(CountryIndexFromTag("CCC"), 1);
    data.Write("scenarios/save games/eyr.kvs", "eyr = { }");
    game.RequestLoad("scenarios/save games/eyr.kvs");
    game.ProcessSaveLoadRequests();
    EXPECT_TRUE(game.IsFailed());
    SetControllerKind(CountryIndexFromTag("CCC"), 0);
    EXPECT_EQ(ReadBack("scenarios/save games/old.kvs"), "old");
}

}  // namespace
