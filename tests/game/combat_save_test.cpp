// Battles in saves: a battle saved mid-fight loads with its sides and their
// morale; a fight refused is dropped and the file goes on, while a
// malformed block damages a save.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/game_services.h"
#include "core/identity.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "game/diplomatic_lists.h"
#include "game/game.h"
#include "game/global.h"
#include "game/scenario_file.h"
#include "game/scenario_information.h"
#include "military/combat.h"
#include "military/combat_server.h"
#include "military/server.h"
#include "military/unit.h"
#include "scenario_world.h"
#include "shell/route_setup.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"

namespace {

constexpr const char* kTwoArmies =
    "header = { name = \"Battle\" startyear = 1500 endyear = 1600 selectable = { AAA } AAA = { } }\n"
    "globaldata = { startdate = { day = 3 month = may year = 1500 } enddate = { day = 0 month = january year = 1600 } }\n"
    "country = { tag = AAA ownedprovinces = { 1 } controlledprovinces = { 1 }\n"
    "  landunit = { id = { type = 4712 id = 11 } name = \"First\" location = 2 morale = 1.5 inf = 12000 cav = 3000 } }\n"
    "country = { tag = BBB ownedprovinces = { 2 3 } controlledprovinces = { 2 3 }\n"
    "  landunit = { id = { type = 4712 id = 21 } name = \"Second\" location = 2 morale = 1.0 inf = 9000 } }\n";

// The two armies as a save ending in the text.
std::string AsSave(const char* tail) {
    std::string text = kTwoArmies;
    text.replace(0, 10, "header = { saved = yes");
    return text + tail;
}

class CombatSaveTest : public test::ScenarioWorldTest {
protected:
    CombatSaveTest() {
        // Fights are made and deleted by events to their province.
        ConnectEventRoutes();
        StartGame();
    }
    ~CombatSaveTest() override { EndGame(); }

    void StartGame() {
        LoadProvinces();
        game = std::make_unique<CKVGame>();
        global = std::make_unique<CKVGlobal>();
    }
    void EndGame() {
        GetScheduler().Clear();
        delete GetScenarioInformation();
        game.reset();
        global.reset();
        for (std::int32_t index = 0; index < kCountryIndexCount; ++index) SetCountryAtIndex(index, nullptr);
        ClearDiplomaticLists();
    }
    static CKVUnit* Unit(std::int32_t id) { return FindUnitByID(CKVID{4712, id}); }

    std::unique_ptr<CKVGame> game;
    std::unique_ptr<CKVGlobal> global;
};

TEST_F(CombatSaveTest, ABattleSavedMidFightLoadsWithItsSidesAndTheirMorale) {
    ASSERT_EQ(ReadText(kTwoArmies), 0);
    CKVUnit* first = Unit(11);
    CKVUnit* second = Unit(21);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const CKVID id = NewDynamicID();
    CreateAndStartCombat(2, 1, id, first, second);
    CKVCombat* battle = dynamic_cast<CKVCombat*>(ResolveID(id));
    ASSERT_NE(battle, nullptr);
    battle->GetAttacker().morale = 0.875f;
    battle->GetDefender().morale = 0.25f;
    ASSERT_TRUE(SaveGameFile("scenarios/battle.kvs", game.get()));
    const std::string saved = ReadBack("scenarios/battle.kvs");
    EXPECT_NE(saved.find("combat = {"), std::string::npos) << saved.substr(saved.size() > 400 ? saved.size() - 400 : 0);

    EndGame();
    StartGame();
    ASSERT_EQ(ResolveID(id), nullptr);
    ASSERT_TRUE(LoadGameFile("scenarios/battle.kvs"));
    CProvince* where = GetProvince(2);
    ASSERT_NE(where->combats, nullptr);
    ASSERT_EQ(where->combats->GetCount(), 1);
    CKVCombat* loaded = where->combats->GetHeadItem();
    EXPECT_EQ(loaded->CKVDynamicObject::GetID(), id);
    EXPECT_EQ(loaded->kind, 1);
    ASSERT_NE(Unit(11), nullptr);
    ASSERT_NE(Unit(21), nullptr);
    EXPECT_TRUE(loaded->GetAttacker().units.Contains(Unit(11)));
    EXPECT_TRUE(loaded->GetDefender().units.Contains(Unit(21)));
    EXPECT_EQ(Unit(11)->battle, loaded);
    EXPECT_FLOAT_EQ(loaded->GetAttacker().morale, 0.875f);
    EXPECT_FLOAT_EQ(loaded->GetDefender().morale, 0.25f);
}

// Every machine reads the same save: a client joins the sides the block
// names on its own, as the authority does, so that its fight does not stand
// without its units.
TEST_F(CombatSaveTest, AClientReadsABattleWithTheSidesItNames) {
    ASSERT_EQ(ReadText(kTwoArmies), 0);
    const CKVID id = NewDynamicID();
    CreateAndStartCombat(2, 1, id, Unit(11), Unit(21));
    ASSERT_TRUE(SaveGameFile("scenarios/battle.kvs", game.get()));
    EndGame();
    StartGame();
    GetGameServices().isAuthority = [] { return false; };
    const bool loaded = LoadGameFile("scenarios/battle.kvs");
    GetGameServices().isAuthority = [] { return true; };
    ASSERT_TRUE(loaded);
    CProvince* where = GetProvince(2);
    ASSERT_NE(where->combats, nullptr);
    ASSERT_EQ(where->combats->GetCount(), 1);
    CKVCombat* battle = where->combats->GetHeadItem();
    ASSERT_NE(Unit(11), nullptr);
    ASSERT_NE(Unit(21), nullptr);
    EXPECT_TRUE(battle->GetAttacker().units.Contains(Unit(11)));
    EXPECT_TRUE(battle->GetDefender().units.Contains(Unit(21)));
    EXPECT_EQ(Unit(11)->battle, battle);
}

// An army and a native army standing in one province, in a save that holds
// no fight between them: each takes up its place without starting one.
TEST_F(CombatSaveTest, ArmiesReadFromASaveStartNoFightOfTheirOwn) {
    std::string text = AsSave("");
    const std::string second = "tag = BBB ownedprovinces = { 2 3 } controlledprovinces = { 2 3 }";
    text.replace(text.find(second), second.size(), "tag = NAT");
    data.Write("scenarios/standoff.kvs", text);
    ASSERT_TRUE(LoadGameFile("scenarios/standoff.kvs"));
    ASSERT_NE(Unit(11), nullptr);
    ASSERT_NE(Unit(21), nullptr);
    ASSERT_TRUE(AreHostile(Unit(11), Unit(21)));
    EXPECT_TRUE(GetProvince(2)->combats == nullptr || GetProvince(2)->combats->IsEmpty());
    EXPECT_EQ(Unit(11)->battle, nullptr);
    EXPECT_EQ(Unit(21)->battle, nullptr);
}

TEST_F(CombatSaveTest, AFightRefusedIsDroppedWhileAMalformedOneDamagesTheSave) {
    // A fight in a province off the map, of a kind that does not exist, or
    // under an identity a unit holds: dropped, and the file goes on.
    for (const char* bad : {"combat = { id = { type = 4712 id = 40 } type = land province = 2020 }\n",
                            "combat = { id = { type = 4712 id = 41 } type = charge province = 2 }\n",
                            "combat = { id = { type = 4712 id = 11 } type = land province = 2 }\n"}) {
        data.Write("scenarios/bad.kvs", AsSave(bad) +
                                            "province = { id = 3 income = 9 }\n");
        EXPECT_TRUE(LoadGameFile("scenarios/bad.kvs")) << bad;
        EXPECT_EQ(GetProvince(2)->combats, nullptr) << bad;
        EXPECT_EQ(GetProvince(3)->GetIncome(), 9) << bad;
        EndGame();
        StartGame();
    }
    // A malformed block in a save: the save is damaged and not loaded.
    data.Write("scenarios/bad.kvs", AsSave("combat = { type = land province = 2 morale = 5 }\n"));
    EXPECT_FALSE(LoadGameFile("scenarios/bad.kvs"));
    EXPECT_TRUE(errors.Saw("damaged"));
}

// A country's fleets are read before the countries that follow it, so a
// fleet lying in the port of a later country's city is read before that
// city (and its port) exists. It keeps its place, says nothing of a missing
// port and saves its place again; a fleet in an inland province is still
// refused.
TEST_F(CombatSaveTest, AFleetInThePortOfALaterCountrysCityKeepsItsPlace) {
    EndGame();
    std::string provinces = ReadBack("db/map/provinces.txt");
    const std::string second = "b = { id = 2 ";
    provinces.replace(provinces.find(second), second.size(), "b = { id = 2 sea_adjacency = 4 ");
    data.Write("db/map/provinces.txt", provinces);
    StartGame();
    data.Write("scenarios/harbour.kvs",
               "header = { saved = yes name = \"Harbour\" startyear = 1500 endyear = 1600 selectable = { AAA } AAA = { } }\n"
               "globaldata = { startdate = { day = 3 month = may year = 1500 } enddate = { day = 0 month = january year = 1600 } }\n"
               "country = { tag = AAA ownedprovinces = { 1 } controlledprovinces = { 1 }\n"
               "  navalunit = { id = { type = 4712 id = 31 } name = \"Guests\" location = 2 warships = 3 }\n"
               "  navalunit = { id = { type = 4712 id = 32 } name = \"Ashore\" location = 3 warships = 2 } }\n"
               "country = { tag = BBB ownedprovinces = { 2 3 } controlledprovinces = { 2 3 }\n"
               "  city = { name = \"Harbour\" population = 2000 location = 2 } }\n");
    data.StartModLog();
    ASSERT_TRUE(LoadGameFile("scenarios/harbour.kvs"));
    const std::string log = data.TakeModLog();
    ASSERT_TRUE(GetProvince(2)->HasPort());
    CKVUnit* guests = Unit(31);
    ASSERT_NE(guests, nullptr);
    EXPECT_EQ(guests->location, 2);
    ASSERT_NE(GetProvince(2)->units, nullptr);
    EXPECT_TRUE(GetProvince(2)->units->Contains(guests));
    EXPECT_EQ(log.find("(#2)"), std::string::npos) << log;
    ASSERT_NE(Unit(32), nullptr);
    EXPECT_EQ(Unit(32)->location, 0) << "no fleet lies inland";
    EXPECT_NE(log.find("(#3)"), std::string::npos) << log;

    ASSERT_TRUE(SaveGameFile("scenarios/again.kvs", game.get()));
    const std::string saved = ReadBack("scenarios/again.kvs");
    const std::size_t fleet = saved.find("\"Guests\"");
    ASSERT_NE(fleet, std::string::npos) << saved;
    EXPECT_NE(saved.find("location = 2", fleet), std::string::npos) << saved.substr(fleet, 200);
}

}  // namespace
