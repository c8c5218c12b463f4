/*
 * Follows a country object from construction to deletion, on top of a small database that the
 * fixture writes and loads. CreateCountry picks the concrete class from the controller kind, the
 * reserved role and the session, then enters the object in the index table that GetCountryByIndex
 * reads. When a CKVGame is alive its object list also holds the countries and deletes them; tests
 * without one delete them by hand. The controller kind, the session and the scenario must be in
 * place before the country is created. The last test sends a month event through the game's list
 * to pin down the order in which countries receive it.
 */
#include "country/country.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/ai_country.h"
#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/event_kinds_game.h"
#include "country/special_countries.h"
#include "frontend/tutorial_player.h"
#include "game/game.h"
#include "game/scenario_information.h"
#include "military/combat.h"
#include "support/data_folder.h"
#include "support/engine_state.h"
#include "support/fake_session.h"
#include "world/Province.h"
#include "world/religion.h"
#include "world/world_databases.h"

namespace {

// A database of three countries (AAA's policy out of range, BBB an
// elector) and the five reserved ones.
class CountryTest : public test::EngineStateTest {
protected:
    CountryTest() {
        // Indices follow the order in this text and the tests use them as bare numbers: AAA 1, BBB
        // 2, CCC 3, REB 4, NAT 5, PIR 6, MER 7, HID 8. Inserting a block would shift them all.
        data.Write("db/countries.txt",
                   "AAA = { policy = { aristocracy = 14 serfdom = -3 land = 7 } }\n"
                   "BBB = { elector = 1 } CCC = { }\n"
                   "REB = { } NAT = { } PIR = { } MER = { } HID = { }\n");
        data.Write("db/countries_special.txt",
                   "reserved = { REB = rebels NAT = natives PIR = pirates MER = mercenaries HID = hidden }");
        // The database is built from the files above, so both must be written before this call.
        CreateCountryDB();
        AllocateControllerKinds();
        ResetCountryControllers();
    }
    // Runs after tests that never built provinces or defines too, so those two destroy calls must
    // cope with nothing having been created.
    ~CountryTest() override {
        DestroyProvinceArray();
        FreeControllerKinds();
        DestroyCountryDB();
        DestroyDefines();
    }

    test::DataFolder data;
};

// ------------------------------------------------------------- the object

TEST_F(CountryTest, ANewCountryHasItsDefaults) {
    // Built without an index, the country gets the null ID and enters no table, which is why entry
    // 1 is still empty below.
    CKVCountry country;
    EXPECT_EQ(country.GetID(), kNullID);
    EXPECT_EQ(GetCountryByIndex(1), nullptr);
    EXPECT_EQ(country.GetStability(), 3.0f);
    EXPECT_EQ(country.technology->GetOwner(), &country);
    EXPECT_EQ(country.manpower, 10.0f);
    EXPECT_EQ(country.loansize, 200);
    const float shares[] = {country.navalpercentage, country.landpercentage, country.pepercentage,
                            country.tepercentage,    country.stabilitypercentage, country.treasurypercentage};
    // Five shares of 0.2 make up the whole 1.0, and stability starts with nothing.
    const float expected[] = {0.2f, 0.2f, 0.2f, 0.2f, 0.0f, 0.2f};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(shares[i], expected[i]) << i;
    EXPECT_EQ(country.landmaintenance, 1.0f);
    EXPECT_EQ(country.navalmaintenance, 1.0f);
    EXPECT_EQ(country.overallrating, 1.0f);
    EXPECT_EQ(country.landrating, 1.0f);
    EXPECT_EQ(country.navalrating, 1.0f);
    EXPECT_STREQ(country.aifile, "default_ai.txt");
    // The default religion is derived from the table's size, as its last index, so it moves when
    // religions are added.
    EXPECT_EQ(country.GetReligion(), GetReligionCount() - 1);
    EXPECT_EQ(country.lastpeace, GetCurrentDate());
    // Index 1000 is the highest a country can have, so this checks that the fill reaches the end
    // of the array.
    EXPECT_EQ(country.capitaldistances[1000], kUnknownCapitalDistance);
    EXPECT_EQ(country.neighbours[7], 0);
    EXPECT_EQ(country.minister.MIL, -1);
    EXPECT_EQ(country.minister.monarch, kNullID);
    // Sliders start at 0 on a bare object. The middle value 5 comes from the database record when
    // the factory builds the country.
    EXPECT_EQ(country.policy->sliders[3], 0);
    EXPECT_EQ(country.diplomacy->owner, &country);
    EXPECT_EQ(country.basevp.owner, &country);
    EXPECT_EQ(country.GetPrimaryCulture(), 0);
    EXPECT_EQ(country.monarch, nullptr);
}

TEST_F(CountryTest, EnvoyPoolsStayWithinZeroAndTheWholeMaximum) {
    // The maximum is cut to a whole number: 6.9 allows 6. Thus 3 + 10 stops at 6 and 2 - 5 stops
    // at 0, while 1 + 2.5 keeps its fraction and gives 3.5.
    data.Write("db/defines.txt", "country = { _COUNTRY_MAX_COLONISTS_ = 6.9 }");
    InitDefines();
    CKVCountry country;
    struct Case {
        float start, amount, expected;
    } cases[] = {{3, 10, 6}, {2, -5, 0}, {1, 2.5f, 3.5f}};
    for (const Case& c : cases) {
        country.colonists = c.start;
        country.AddColonists(c.amount);
        EXPECT_EQ(country.colonists, c.expected) << c.start << " + " << c.amount;
    }
    country.AddMerchants(9);
    country.AddMissionaries(-1);
    country.AddDiplomats(6.5f);
    EXPECT_EQ(country.merchants, 6.0f);
    EXPECT_EQ(country.missionaries, 0.0f);
    EXPECT_EQ(country.diplomats, 6.0f);
}

TEST_F(CountryTest, InflationElectorsAndLosses) {
    // Index 2 is BBB, the one country whose block sets elector to 1.
    CKVCountry country(2);
    country.inflation = -0.1f;
    EXPECT_EQ(country.GetInflation(), 0.0f);
    EXPECT_EQ(country.inflation, -0.1f) << "the read writes nothing";

    // The database is asked once; a value from a save wins.
    EXPECT_EQ(country.IsElector(), 1);
    // Changing the record after the first question shows that the answer was stored in the
    // country; a second lookup would return 0.
    GetCountryDB()->GetRecord(2)->elector = 0;
    EXPECT_EQ(country.IsElector(), 1);
    CKVCountry saved(3);
    saved.elector = 5;
    // The known mark is what stops the lookup. CCC's record names no elector, so without the mark
    // the 5 would not survive.
    saved.electorknown = 1;
    EXPECT_EQ(saved.IsElector(), 5);

    country.unitcounts[CKVCountry::kInfantryCount] = 1000;
    // The units' loss categories: 0 combat, 1 attrition.
    country.RecordInfantryLoss(400.7f, 0);
    // The second loss is larger than what is left, about 599 men. The head count stops at 0, but
    // the counter takes the full 2000, so counters can add up to more than the country ever had.
    country.RecordInfantryLoss(2000.0f, 1);
    EXPECT_EQ(country.GetTotalInfantry(), 0);
    EXPECT_FLOAT_EQ(country.combatlosses.counters[CKVLosses::kInfantry], 400.7f);
    EXPECT_FLOAT_EQ(country.attritionlosses.counters[CKVLosses::kInfantry], 2000.0f);
    country.RecordArtilleryLoss(3, 7);  // an unknown cause is counted nowhere
    EXPECT_EQ(country.disbandlosses.counters[CKVLosses::kArtillery], 0.0f);
}

TEST_F(CountryTest, DestroyingAllUnitsKeepsTheFleetsAliveOutsideTheLists) {
    CreateProvinceArray();
    // Lives on the heap because the test later deletes it to check the destructor.
    auto* country = new CKVCountry(1);
    CKVCombat battle(1);
    std::vector<CKVUnit*> fleets;
    for (int i = 0; i < 4; ++i) {
        // Even numbers are armies and odd ones fleets, while the first two go to the active list
        // and the last two to production. Each list therefore holds one of either kind: armies in
        // provinces 10 and 12, fleets in 11 and 13.
        CKVUnit* unit = i % 2 == 0 ? static_cast<CKVUnit*>(new CKVLandUnit()) : new CKVNavalUnit();
        unit->owner = country;
        unit->location = 10 + i;
        GetProvince(unit->location)->units->AddTail(unit);
        (i < 2 ? country->units : country->unitsinproduction).AddTail(unit);
        // Remembered here because no list of the country leads to the fleets once DestroyAllUnits
        // has run.
        if (unit->IsNavalUnit()) fleets.push_back(unit);
    }
    // The first army fights alone on its side.
    CKVUnit* fighter = country->units.GetHeadItem();
    // The battle is wired in both directions by hand, side to unit and unit to side. As this is
    // the side's sole unit, its destruction has to empty the side and end the battle.
    battle.sides[0].units.AddTail(fighter);
    battle.sides[0].countries.AddTail(1);
    fighter->battle = &battle;
    fighter->battleSide = &battle.sides[0];

    country->DestroyAllUnits(true, true);
    EXPECT_TRUE(country->units.IsEmpty());
    EXPECT_TRUE(country->unitsinproduction.IsEmpty());
    EXPECT_TRUE(battle.IsEnded());
    EXPECT_TRUE(battle.sides[0].countries.IsEmpty());
    EXPECT_TRUE(GetProvince(10)->units->IsEmpty());
    EXPECT_TRUE(GetProvince(12)->units->IsEmpty());
    EXPECT_EQ(GetProvince(11)->units->GetCount(), 1);  // the fleets stay where they are
    for (CKVUnit* fleet : fleets) {
        EXPECT_EQ(fleet->removed, 0);
        // The fleets now belong to the test. Each leaves its province before it is deleted, or the
        // province's list would keep a dangling pointer.
        GetProvince(fleet->location)->RemoveUnit(fleet);
        delete fleet;
    }

    // Destroying the country takes its units with it and clears its entry.
    country->units.AddTail(new CKVNavalUnit());
    delete country;
    EXPECT_EQ(GetCountryByIndex(1), nullptr);
}

// ------------------------------------------------------------ the factory

TEST_F(CountryTest, TheControllerKindChoosesTheClass) {
    // The game has to exist before the countries, since CreateCountry adds them to its object
    // list; the count of 7 below depends on it.
    CKVGame game;
    SetControllerKind(3, kControllerRemoteHuman);
    // Stops at 7 because index 8 is the hidden country, which the game never makes.
    for (std::int32_t index = 1; index <= 7; ++index) CreateCountry(index);
    EXPECT_NE(dynamic_cast<CKVAI*>(GetCountryByIndex(1)), nullptr);  // the computer's, on the authority
    EXPECT_TRUE(GetCountryByIndex(1)->IsAIControlled());
    {
        const CKVCountry* country = GetCountryByIndex(3);
        // Compares the exact type: a dynamic_cast to the base class would also succeed for CKVAI
        // and prove nothing.
        EXPECT_EQ(typeid(*country), typeid(CKVCountry));
    }
    EXPECT_NE(dynamic_cast<CKVRebels*>(GetCountryByIndex(4)), nullptr);
    EXPECT_NE(dynamic_cast<CKVNatives*>(GetCountryByIndex(5)), nullptr);
    EXPECT_NE(dynamic_cast<CKVPirates*>(GetCountryByIndex(6)), nullptr);
    EXPECT_NE(dynamic_cast<CKVMercenaries*>(GetCountryByIndex(7)), nullptr);

    CKVCountry& aaa = *GetCountryByIndex(1);
    EXPECT_STREQ(aaa.tag, "AAA");
    EXPECT_STREQ(aaa.GetName(), "AAA");  // no text database: the tag itself
    EXPECT_EQ(aaa.GetID(), (CKVID{kIdTypeCountry, 1}));
    EXPECT_EQ(aaa.policy->sliders[0], 10);  // clamped to 0..10
    EXPECT_EQ(aaa.policy->sliders[7], 0);
    EXPECT_EQ(aaa.policy->sliders[5], 7);
    // The block for AAA doesn't mention this slider, so it shows the database default of 5 next to
    // the clamped and the copied ones.
    EXPECT_EQ(aaa.policy->sliders[1], 5);
    // Relation records are prepared by index, not by existing country: 9 lies past the last of the
    // eight countries here and still has its number and owner.
    EXPECT_EQ(aaa.diplomacy->relationrecords[9].tag, 9);
    EXPECT_EQ(aaa.diplomacy->relationrecords[9].owner, &aaa);
    EXPECT_EQ(game.GetObjectList().GetCount(), 7);
    // Deleting the game deletes the countries through their own classes.
}

TEST_F(CountryTest, TheLocalHumanGetsThePlayerOrTheTutorial) {
    SetControllerKind(2, kControllerLocalHuman);
    CreateCountry(2);
    {
        const CKVCountry* country = GetCountryByIndex(2);
        EXPECT_EQ(typeid(*country), typeid(CKVPlayer));
    }
    EXPECT_EQ(GetLocalPlayer(), GetCountryByIndex(2));
    // There is no game here to delete the country. Deleting it also frees entry 2, without which
    // the second CreateCountry would be refused as a duplicate.
    delete GetCountryByIndex(2);

    CKVScenarioInformation scenario;
    // The scenario isn't passed to the factory; an object that is alive with this flag set is
    // enough to change the class it picks.
    scenario.tutorial = 1;
    CreateCountry(2);
    {
        const CKVCountry* country = GetCountryByIndex(2);
        EXPECT_EQ(typeid(*country), typeid(CKVTutorial));
    }
    delete GetCountryByIndex(2);
}

TEST_F(CountryTest, OnAClientTheComputersCountryIsAPlainCountry) {
    // This session is not the authority, so index 1, which gave a CKVAI in the test above, now
    // gives the plain class and isn't run by the computer here.
    test::OpenFakeSession(false, 2, 1);
    CreateCountry(1);
    {
        const CKVCountry* country = GetCountryByIndex(1);
        EXPECT_EQ(typeid(*country), typeid(CKVCountry));
    }
    EXPECT_FALSE(GetCountryByIndex(1)->IsAIControlled());
    delete GetCountryByIndex(1);
}

TEST_F(CountryTest, CreatingRefusesIndicesOutsideTheTableOrTaken) {
    data.StartModLog();
    CreateCountry(2);
    CKVCountry* first = GetCountryByIndex(2);
    // Refusals go to the log and change nothing: a taken index keeps its first country. 0 is the
    // placeholder and 1001 is one past the highest index, so these two calls cover both ends of
    // the range.
    CreateCountry(2);
    CreateCountry(0);
    CreateCountry(1001);
    const std::string log = data.TakeModLog();
    EXPECT_EQ(GetCountryByIndex(2), first);
    EXPECT_NE(log.find("Country index 2 already has its country"), std::string::npos) << log;
    EXPECT_NE(log.find("No country can be made for index 0"), std::string::npos);
    EXPECT_NE(log.find("No country can be made for index 1001"), std::string::npos);
    delete first;
}

TEST_F(CountryTest, GameInitialisationAddsTheMissingReservedCountries) {
    CKVGame game;
    CreateCountry(4);  // the rebels came with the save
    CKVCountry* rebels = GetCountryByIndex(4);
    // Fills in the reserved roles that are still empty. The rebels made above must keep their
    // pointer, and ordinary country 1 must not appear as a side effect.
    CreateReservedCountries();
    EXPECT_EQ(GetCountryByIndex(4), rebels);
    for (std::int32_t index : {5, 6, 7}) EXPECT_NE(GetCountryByIndex(index), nullptr) << index;
    EXPECT_EQ(GetCountryByIndex(8), nullptr);  // the hidden country is never made
    EXPECT_EQ(GetCountryByIndex(1), nullptr);
}

// Records the month events it is offered.
struct CountryMonthWitness : CKVObj {
    explicit CountryMonthWitness(std::vector<std::string>& seen) : seen(seen) {}
    // Notes the month and returns 0 so that the offer goes on to the countries behind it; claiming
    // the event would end the walk.
    int HandleEvent(CKVEvent* event) override {
        if (event->GetType() == _CKVEVT_TIMER_MONTH_) seen.push_back("object");
        return 0;
    }
    std::vector<std::string>& seen;
};

struct MonthCountry : CKVCountry {
    // Shared by all instances, as they are built without arguments. It is null until the test sets
    // it, and OnTimerMonth writes through it unchecked.
    static std::vector<std::string>* seen;
    int OnTimerMonth(CKVEvent* event) override {
        (void)event;
        seen->push_back(tag);
        // The month's own work needs a world; only the order is seen here.
        return kEventNotTaken;
    }
};
std::vector<std::string>* MonthCountry::seen = nullptr;

TEST_F(CountryTest, GlobalEventsReachCountriesOldestFirstAfterLaterObjects) {
    CKVGame game;
    std::vector<std::string> seen;
    MonthCountry::seen = &seen;
    for (std::int32_t index : {1, 2, 3}) {
        CreateCountry(index);
        // The same place in the list, as a class that records.
        CKVCountry* made = GetCountryByIndex(index);
        // Taken off the list before deletion so that the list keeps no dangling pointer. The
        // destructor clears the table entry, which the replacement then fills.
        game.GetObjectList().Remove(made);
        delete made;
        auto* witness = new MonthCountry();
        std::snprintf(witness->tag, sizeof witness->tag, "%s", CountryTagFromIndex(index));
        // The replacement was built without an index, so tag, table entry, ID and list position
        // are all set by hand, as the factory would have done.
        SetCountryAtIndex(index, witness);
        witness->SetID(CKVID{kIdTypeCountry, index});
        game.GetObjectList().AddHead(witness);
    }
    // Countries were added at the head and this object at the tail, giving CCC, BBB, AAA, object.
    // The expected order is the reverse, so the offer walks from the tail to the head.
    game.GetObjectList().AddTail(new CountryMonthWitness(seen));
    CKVGenericEvent month(_CKVEVT_TIMER_MONTH_, kGlobalID);
    EXPECT_EQ(game.GetObjectList().OfferEvent(&month), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"object", "AAA", "BBB", "CCC"}));
}

}  // namespace
