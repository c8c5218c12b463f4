/*
 * Drives the four countries the game plays itself, the mercenaries, natives, pirates and rebels,
 * on the sample game. A test sets up provinces and units by hand, calls a monthly, start or
 * control handler or a helper directly, and then reads what came out. Results show up in three
 * places: events on the scheduler's outgoing list, events in its queue, and requests that the
 * recording server has kept once the queue has run. The date, the random generator, the country
 * table, the war list and the scheduler are shared by the whole process, so tests set them first
 * and put back what they swap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "support/province_levers.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/net_event.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "country/special_countries.h"
#include "country/special_country_world.h"
#include "world/cot.h"
#include "game/country_creation_table.h"
#include "game/diplomatic_lists.h"
#include "game/war.h"
#include "frontend/config_record.h"
#include "game/scenario_information.h"
#include "military/combat.h"
#include "military/server.h"
#include "support/recording_server.h"
#include "military/unit.h"
#include "shell/route_setup.h"
#include "support/sample_game.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "world/Province.h"
#include "world/cot.h"
#include "world/city.h"
#include "world/technology.h"

namespace {

// Fixture for all tests below. Units made by Place belong to the fixture, while provinces,
// countries and sieges only hold pointers to them, so those links must be cut before the units
// die.
class SpecialCountryTest : public test::SampleGameTest {
protected:
    // Fixes everything the handlers depend on: the same start year, date and random seed for each
    // test. Tests that need a later year count from 1419, such as 1419 + 82.
    SpecialCountryTest() {
        ConnectEventRoutes();
        test::ResetServerRequests();
        LoadTechnologyTables();
        scenario.absoluteStartYear = 1419;
        SetCurrentDate(Date(0, 0, 1419));
        SeedGameRandom(5);
    }
    // The body runs before the members are destroyed, so the units are still alive while they are
    // taken out of the province and country lists. Without this the lists would keep pointers to
    // units that the vector has freed.
    ~SpecialCountryTest() override {
        for (auto& [unit, province] : placed) {
            if (province != nullptr) province->units->Remove(unit);
            if (unit->owner != nullptr) unit->owner->units.Remove(unit);
        }
        test::ResetServerRequests();
        FreeTechnologyTables();
    }

    static GameDate Date(int day, int month, int year) {
        GameDate date;
        date.Set(day, month, year);
        return date;
    }

    // Fetches one of the game's own countries as its real class. The run-time cast fails the test
    // if another kind of country sits at the index.
    template <typename Kind>
    Kind& Reserved(std::int32_t index) {
        auto* country = dynamic_cast<Kind*>(GetCountryByIndex(index));
        EXPECT_NE(country, nullptr);
        return *country;
    }

    // A unit of the country standing in the province (0: nowhere).
    CKVUnit* Place(CKVCountry& owner, std::int32_t province, bool naval, float a, float b, float c) {
        // The three numbers go straight into count slots 0 to 2. For land units the tests put
        // cavalry in slot 1 and infantry in slot 2.
        std::unique_ptr<CKVUnit> unit = naval ? std::unique_ptr<CKVUnit>(new CKVNavalUnit(&owner))
                                              : std::unique_ptr<CKVUnit>(new CKVLandUnit(&owner));
        unit->AssignNewID();
        unit->counts[0] = a;
        unit->counts[1] = b;
        unit->counts[2] = c;
        unit->location = province;
        // For province 0 the pointer stays null: the unit is then known to its owner only, and the
        // destructor has no province to take it from.
        CProvince* where = province != 0 ? GetProvince(province) : nullptr;
        if (where != nullptr) where->units->AddTail(unit.get());
        owner.units.AddTail(unit.get());
        // The raw pointer is noted before ownership moves into units. After the move the local
        // pointer is empty, which is why the return value comes from placed.
        placed.emplace_back(unit.get(), where);
        units.push_back(std::move(unit));
        return placed.back().first;
    }

    // Types of the events waiting on the outgoing list, in order. Reading them neither runs nor
    // removes anything.
    static std::vector<std::uint16_t> OutgoingTypes() {
        std::vector<std::uint16_t> types;
        for (auto it = GetScheduler().GetOutgoingEvents().Begin(); it.IsValid(); it.Advance())
            types.push_back(it.Get()->GetType());
        return types;
    }

    // The same for the scheduler's own queue, which is a separate place from the outgoing list: a
    // test for silence has to look at both.
    static std::vector<std::uint16_t> QueuedTypes() {
        std::vector<std::uint16_t> types;
        GetScheduler().ForEachEvent([&](CKVEvent* e) { types.push_back(e->GetType()); });
        return types;
    }

    // Runs the queue: the requests reach the server stand-in.
    static void RunQueue() { GetScheduler().RunReadyEvents(); }

    // Types of the requests in the order they arrived. Comparing the whole vector therefore checks
    // the number and the order as well as the types.
    static std::vector<std::uint16_t> RequestTypes() {
        std::vector<std::uint16_t> types;
        for (const test::ServerRequest& r : test::GetServerRequests()) types.push_back(r.type);
        return types;
    }

    // A sea zone of the sample map with a land neighbour.
    static std::int32_t ShoreZone() {
        // The lowest matching id wins, so the result is the same on each run. 0 means there is
        // none, and callers assert against it.
        for (std::int32_t id = 1; id <= kLastProvinceId; ++id)
            if (GetProvince(id)->IsSea() && GetProvince(id)->IsShore()) return id;
        return 0;
    }

    CKVScenarioInformation scenario;
    test::RecordingServer server;
    // Owns the units until the fixture is gone.
    std::vector<std::unique_ptr<CKVUnit>> units;
    // Where each unit was linked when it was placed, with null for nowhere. The destructor relies
    // on this record, so a test that moved a unit to another province by hand would have to update
    // it.
    std::vector<std::pair<CKVUnit*, CProvince*>> placed;
};

// ------------------------------------------------------------ mercenaries

TEST_F(SpecialCountryTest, TheMercenaryPoolTargetFollowsTheYearsAndTheWars) {
    // The base is 6 up to 1499, 5 from 1500 and 1 in 1700, and each war adds one. So 1699 with two
    // wars gives 5 + 2 = 7. The pairs 1499/1500 and 1699/1700 pin the years where the base drops.
    struct Case {
        int year;
        int wars;
        int target;
    } cases[] = {{1419, 0, 6}, {1419, 1, 7}, {1499, 0, 6}, {1500, 0, 5}, {1699, 2, 7}, {1700, 0, 1}};
    for (const Case& c : cases) EXPECT_EQ(GetMercenaryPoolTarget(c.year, c.wars), c.target) << c.year;
}

TEST_F(SpecialCountryTest, TheMercenariesGrowOneArmyAMonthToTheirTarget) {
    auto& mercenaries = Reserved<CKVMercenaries>(GetMercenariesCountryIndex());
    // Five armies against a target of 6 + 1 = 7 for 1419 with one war: two months add an army
    // each, the next two add none, hence 1, 1, 0, 0 at the end.
    for (int i = 0; i < 5; ++i) Place(mercenaries, 0, false, 0, 500, 3000);
    GetWarList().AddTail(new CKVWar());  // one war in the world
    std::vector<std::int32_t> created;
    for (int month = 0; month < 4; ++month) {
        // A copy of the generator, so drawing from it foretells the handler's rolls without
        // disturbing the game's own sequence. It must be taken before the handler runs.
        XorShiftRandom mirror = GameRandom();
        mirror.Below(100);  // artillery roll: before the offset no second draw
        // A roll of 2 gives (2 + 3) × 1000 = 5000 infantry, and a roll of 1 on the next line gives
        // (1 + 1) × 500 = 1000 cavalry. The order of the draws matters, as each one moves the
        // generator on.
        const std::int32_t infantry = (mirror.Below(6) + 3) * 1000;
        const std::int32_t cavalry = (mirror.Below(4) + 1) * 500;
        CKVGenericEvent tick(_CKVEVT_TIMER_MONTH_, mercenaries.GetID());
        mercenaries.OnTimerMonth(&tick);
        // Checked in the full months too: the handler makes its three draws even when the pool has
        // reached its target and no army follows.
        EXPECT_EQ(GameRandom().GetState(), mirror.GetState()) << "three draws a month";
        std::int32_t armies = 0;
        for (auto it = GetScheduler().GetOutgoingEvents().Begin(); it.IsValid(); it.Advance())
            if (it.Get()->GetType() == _CKVEVT_CREATE_ARMY_) ++armies;
        created.push_back(armies);
        if (armies == 1) {
            // The handler of armies comes later: the pool grows here.
            Place(mercenaries, 0, false, 0, static_cast<float>(cavalry), static_cast<float>(infantry));
        }
        // Next month's count must start from an empty list, or this month's army would be counted
        // again.
        GetScheduler().FlushOutgoingEvents();
    }
    // The war list outlives the test, so the war added above must not stay in it for the next one.
    ClearDiplomaticLists();
    EXPECT_EQ(created, (std::vector<std::int32_t>{1, 1, 0, 0}));
}

TEST_F(SpecialCountryTest, ArtilleryJoinsTheRollsOnlyAfterItsOffset) {
    auto& mercenaries = Reserved<CKVMercenaries>(GetMercenariesCountryIndex());
    // 82 years after the start the artillery roll can succeed; in the test above, in the first
    // year, it never leads to a further draw.
    SetCurrentDate(Date(0, 0, 1419 + 82));
    for (std::uint32_t seed = 1; seed < 40; ++seed) {
        SeedGameRandom(seed);
        XorShiftRandom mirror = GameRandom();
        // A roll under 50 brings artillery, whose size takes one more draw. The many seeds are
        // there to meet both outcomes.
        const bool artillery = mirror.Below(100) < 50;
        const int extra = artillery ? 1 : 0;
        CKVGenericEvent tick(_CKVEVT_TIMER_MONTH_, mercenaries.GetID());
        mercenaries.OnTimerMonth(&tick);
        // Only the number of draws counts for the state, so plain steps stand in for the sized
        // rolls: 1 + 2 = 3 draws without artillery, 4 with it.
        for (int i = 0; i < 2 + extra; ++i) mirror.Next();
        EXPECT_EQ(GameRandom().GetState(), mirror.GetState()) << seed;
        GetScheduler().FlushOutgoingEvents();
    }
}

TEST_F(SpecialCountryTest, AMercenaryArmyCostsItsRegimentsAtTheBuyersInflation) {
    auto& mercenaries = Reserved<CKVMercenaries>(GetMercenariesCountryIndex());
    CKVCountry& buyer = *GetCountryByIndex(game.Countries().front());
    // Without an army the price is zero, so a caller may ask before it knows whether there is one
    // for hire.
    EXPECT_EQ(GetMercenaryArmyPrice(nullptr, buyer), 0.0f);
    // The infantry is not a whole number on purpose: 2999.5 is priced as 3000 men, which gives 60
    // and not 59.99.
    CKVUnit* army = Place(mercenaries, 0, false, 10.0f, 1000.0f, 2999.5f);
    buyer.inflation = -0.5f;
    // 3000 × 20 / 1000 + 1000 × 40 / 1000 + 10 × 65 / 10, no inflation.
    EXPECT_FLOAT_EQ(GetMercenaryArmyPrice(army, buyer), 60.0f + 40.0f + 65.0f);
    EXPECT_EQ(buyer.inflation, -0.5f) << "the price writes nothing";
    // Positive inflation raises the whole price: 165 × (1 + 0.5) = 247.5. Negative inflation, as
    // above, counts as zero and gives no discount.
    buyer.inflation = 0.5f;
    EXPECT_FLOAT_EQ(GetMercenaryArmyPrice(army, buyer), 1.5f * 165.0f);
    EXPECT_EQ(CKVMercenaries::GetArmyForHire(mercenaries), army);
    // Hiring only sends a request through the scheduler. Nothing is in the server's list until the
    // queue has run.
    CKVMercenaries::Hire(mercenaries, buyer.GetIndex(), 12);
    RunQueue();
    ASSERT_EQ(RequestTypes(), (std::vector<std::uint16_t>{_CKVEVT_HIRE_MERCENARIES_}));
}

// ----------------------------------------------------------------- natives

TEST_F(SpecialCountryTest, ANativeRaidOnACityFollowsItsFortressAndItsCentre) {
    // Behind a fortress only a third of the loss counts: 45 becomes 15 and 60 - 15 = 45 remain,
    // while 120 becomes 40 and would leave 20, so the city holds and keeps its 60. Without one the
    // full loss counts: 60 - 55 = 5. A destroyed city still reports that 5, so a caller must look
    // at the flag and not at the population.
    struct Case {
        float population;
        float loss;
        bool fortified;
        bool centreElsewhere;
        float left;
        bool held;
        bool destroyed;
    } cases[] = {
        {60, 45, true, true, 45, false, false},    // cut to a third: 45 left
        {60, 120, true, true, 60, true, false},    // 20 is still below 25: it holds
        {60, 55, false, false, 10, false, false},  // the seat of its centre keeps 10
        {60, 55, false, true, 5, false, true},     // elsewhere: destroyed
        {60, 20, false, true, 40, false, false},
    };
    for (const Case& c : cases) {
        const NativeRaidResult r = NativeRaidOnCity(c.population, c.loss, c.fortified, c.centreElsewhere);
        EXPECT_FLOAT_EQ(r.population, c.left) << c.loss;
        EXPECT_EQ(r.held, c.held) << c.loss;
        EXPECT_EQ(r.destroyed, c.destroyed) << c.loss;
    }
}

TEST_F(SpecialCountryTest, ANativeRaidOnATradingPostDividesByAtLeastOne) {
    EXPECT_FLOAT_EQ(NativeRaidTradingPostLevel(4.0f, 120.0f), 2.0f);  // 120 / (6 × 10)
}

TEST_F(SpecialCountryTest, TheLocalPlayerHearsOfANativeRaidOnItsColony) {
    auto& natives = Reserved<CKVNatives>(GetNativesCountryIndex());
    // An unowned province where natives live, settled by the local player.
    std::int32_t id = 0;
    // The tolerance must be above zero because the size of the raiding army is worked out below by
    // dividing by it.
    for (std::int32_t p = 1; p <= kLastProvinceId && id == 0; ++p)
        if (GetProvince(p)->GetTolerance() > 0 && GetProvince(p)->GetOwner() == nullptr &&
            GetProvince(p)->GetCity() == nullptr && !GetProvince(p)->mapFacts.hasTradingPost)
            id = p;
    ASSERT_NE(id, 0);
    CProvince& province = *GetProvince(id);
    std::int32_t index = 0;
    // A landless country gives up its index to the player. With no provinces of its own, nothing
    // on the map refers to it meanwhile.
    for (std::int32_t i : game.Countries())
        if (IsOrdinaryCountryIndex(i) && GetCountryByIndex(i)->ownedprovinces.IsEmpty()) index = i;
    ASSERT_NE(index, 0);
    CKVCountry* original = GetCountryByIndex(index);
    SetCountryAtIndex(index, nullptr);
    {
        // The inner block ends the player's life before the original country goes back into the
        // table.
        CKVPlayer player(index);
        ASSERT_TRUE(player.IsLocalPlayer());
        CKVCOT centre;
        // A raid of 55 on a colony of 60 whose centre has its seat here.
        const float men = 55.0f / (0.025f * static_cast<float>(province.GetTolerance()));
        // Each man kills 0.025 × tolerance settlers, so with a tolerance of 4 it takes 55 / 0.1 =
        // 550 men. Deriving the number this way makes the raid 55 strong whichever province was
        // found.
        Place(natives, id, false, 0, 0, men);
        // The same raid twice, with only the centre's seat changed: 60 - 55 = 5 is raised to 10 at
        // the seat, and destroys the colony elsewhere. The 60 in the second row is never compared,
        // as no city is left to read.
        struct Case {
            std::int32_t seat;
            float left;
            std::int32_t message;
            bool owned;
        } cases[] = {{id, 10.0f, kMessageNatives, true}, {0, 60.0f, kMessageNativesKill, false}};
        for (const Case& c : cases) {
            // Each case must post exactly one message, so those of the case before are cleared
            // first.
            ResetPostedMessages();
            // The colony, as the player's: the province deletes it when the
            // raid destroys it.
            auto* city = new CKVCity();
            city->PlaceInProvince(id);
            player.cities.AddTail(city);
            province.SetOwner(&player);
            province.SetController(&player);
            city->SetPopulation(60.0f);
            // The centre's seat here, or in the next province.
            centre.SetLocation(c.seat != 0 ? c.seat : id + 1);
            province.SetCOT(&centre);
            // The raid is set off by the news that control of the province has changed. The
            // handler is called directly, so its effects are there when it returns.
            CKVProvEvent change(_CKVEVT_PROVCHANGECONTROL_, natives.GetID(), id);
            natives.OnProvChangeControl(&change);
            EXPECT_EQ(province.GetOwner() != nullptr, c.owned) << c.seat;
            // The city may be read only while the colony stands; in the other case the province
            // has already deleted it.
            if (c.owned) {
                EXPECT_NEAR(city->GetPopulation(), c.left, 0.01f) << c.seat;
            } else {
                // The settlement is gone with its owner: the player's lists
                // and its monthly city pass no longer see it, and the
                // province may be settled again.
                EXPECT_EQ(province.GetCity(), nullptr);
                EXPECT_EQ(province.GetController(), nullptr);
                EXPECT_FALSE(player.cities.Contains(city));
                EXPECT_FALSE(player.ownedprovinces.Contains(id));
                EXPECT_FALSE(player.controlledprovinces.Contains(id));
                EXPECT_EQ(province.GetCOT(), nullptr);
                player.UpdateCitiesMonthly();
                EXPECT_EQ(player.colonycount, 0);
            }
            ASSERT_EQ(GetPostedMessages().size(), 1u);
            EXPECT_EQ(GetPostedMessages()[0].type, c.message);
            EXPECT_EQ(GetPostedMessages()[0].province, id);
            // A surviving colony is cleared by hand so that the next case can settle the province
            // again. After a destroying raid there is nothing left to undo.
            if (c.owned) {
                province.SetCOT(nullptr);
                province.RemoveOwner();
            }
        }
        // The centre is a local of this block, so the province must let go of it before the block
        // ends.
        province.SetCOT(nullptr);
        ResetPostedMessages();
    }
    SetCountryAtIndex(index, original);
}

TEST_F(SpecialCountryTest, TheNativesKeepNoTechnologyAndDisbandTheirIdleUnitsAtTheStart) {
    auto& natives = Reserved<CKVNatives>(GetNativesCountryIndex());
    // Starts from a level above zero, so that the zero after the monthly handler proves a reset
    // and not just an untouched value.
    natives.GetTechnology().land.SetLevel(3);
    CKVGenericEvent month(_CKVEVT_TIMER_MONTH_, natives.GetID());
    natives.OnTimerMonth(&month);
    EXPECT_EQ(natives.GetTechnology().land.GetLevel(), 0);
    EXPECT_EQ(natives.GetTechnology().naval.GetLevel(), 0);

    Place(natives, 1, false, 0, 0, 1000);
    CKVGenericEvent start(_CKVEVT_GAME_STARTED_, natives.GetID());
    natives.OnGameStarted(&start);
    RunQueue();
    EXPECT_EQ(RequestTypes(), (std::vector<std::uint16_t>{_CKVEVT_REQUEST_DISBAND_UNIT_}));
}

// ----------------------------------------------------------------- pirates

TEST_F(SpecialCountryTest, ThePiratesChanceFallsTwoAYearAfterTheirHeyday) {
    // The chance is 2 × (1730 - year), kept between 1 and 100: 1679 would give 102 and is cut to
    // 100, 1681 gives 98, 1729 gives 2, and 1730 would give 0 but is raised to 1.
    struct Case {
        int year;
        int chance;
    } cases[] = {{1419, 100}, {1679, 100}, {1680, 100}, {1681, 98}, {1729, 2}, {1730, 1}, {1800, 1}};
    // 1419 + 261 = 1680: 2 × (1730 - 1680) = 100.
    for (const Case& c : cases) EXPECT_EQ(CKVPirates::GetSpawnChance(c.year), c.chance) << c.year;
}

TEST_F(SpecialCountryTest, APirateFleetAppearsWithTwoToFourWarshipsNeverTwiceInOneZone) {
    auto& pirates = Reserved<CKVPirates>(GetPiratesCountryIndex());
    // Fleets already at sea would block their zones and could count against the room for new ones,
    // so the map is cleared first.
    game.RemoveFleets();
    // Room for fleets: the ordinary countries build ships.
    GetCountryByIndex(game.Countries().front())->shipyardsbuilding = 20;
    // Matches no province, so the first fleet may appear in any sea zone.
    std::int32_t lastZone = -1;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SeedGameRandom(seed);
        const GameDate today = GetCurrentDate();
        pirates.SpawnFleets();
        const std::int64_t days = pirates.nextSpawnDate.DayNumber() - today.DayNumber();
        EXPECT_GE(days, 25);
        EXPECT_LE(days, 73);
        // The fleets are only read out of the queue as orders. The type is checked before the
        // cast, since other events may be queued as well.
        std::vector<CKVBuildFleetEventData> fleets;
        GetScheduler().ForEachEvent([&](CKVEvent* e) {
            if (e->GetType() == _CKVEVT_CREATE_FLEET_) fleets.push_back(static_cast<CKVBuildFleetEvent*>(e)->GetRecord());
        });
        // One fleet for each seed, with no luck involved: in 1419 the chance is 100.
        ASSERT_EQ(fleets.size(), 1u) << seed;
        EXPECT_GE(fleets[0].warships, 2);
        EXPECT_LE(fleets[0].warships, 4);
        EXPECT_TRUE(GetProvince(fleets[0].province)->IsSea());
        EXPECT_NE(fleets[0].province, lastZone);
        lastZone = fleets[0].province;
        // Drops the order before it is carried out, so no fleet ever stands in the zone. What
        // keeps the next pick away from it is the pirates' memory of the last zone, not a unit
        // there.
        ResetScheduler();
    }
}

TEST_F(SpecialCountryTest, ASeaZoneWithAUnitScoresNothing) {
    auto& pirates = Reserved<CKVPirates>(GetPiratesCountryIndex());
    const std::int32_t zone = ShoreZone();
    ASSERT_NE(zone, 0);
    // The pirates' own ship is enough to rule the zone out.
    Place(pirates, zone, true, 3, 0, 0);
    // The unchanged state shows that an occupied zone is given up before any random draw. Moving
    // the draw ahead of that check would shift all later rolls in the game.
    const std::uint64_t state = GameRandom().GetState();
    EXPECT_EQ(ScorePirateSeaZone(zone), 0);
    EXPECT_EQ(GameRandom().GetState(), state);
}

TEST_F(SpecialCountryTest, WithoutAWinnerThePiratesTakeTheUsualZoneOnlyWhenItIsAtSea) {
    auto& pirates = Reserved<CKVPirates>(GetPiratesCountryIndex());
    // Nobody owns land: every zone scores 0.
    std::vector<std::pair<std::int32_t, CKVCountry*>> owners;
    // The owners are noted as they are taken away, because the map has to be handed back as it was
    // at the end.
    for (std::int32_t id = 1; id <= kLastProvinceId; ++id)
        if (CKVCountry* owner = GetProvince(id)->GetOwner()) {
            owners.emplace_back(id, owner);
            GetProvince(id)->SetOwner(nullptr);
        }
    std::int32_t firstSea = 0;
    for (std::int32_t id = 1; id <= kLastProvinceId && firstSea == 0; ++id)
        if (GetProvince(id)->IsSea()) firstSea = id;
    // Zone 969 is the fallback when no zone scores. If it is not sea on this map, the first sea
    // zone by id is taken instead.
    const std::int32_t expected = GetProvince(969)->IsSea() ? 969 : firstSea;
    // 0 is no province, so the rule against repeating a zone rules nothing out in the first pick.
    pirates.lastSpawnZone = 0;
    EXPECT_EQ(pirates.PickSpawnZone(), expected);
    EXPECT_EQ(pirates.lastSpawnZone, expected);
    // Never the same zone twice in a row.
    EXPECT_NE(pirates.PickSpawnZone(), expected);
    for (auto [id, owner] : owners) GetProvince(id)->SetOwner(owner);
}

TEST_F(SpecialCountryTest, ThePiratesSailTwoNavalLevelsBehindTheBestAndAskForNavyUpkeep) {
    auto& pirates = Reserved<CKVPirates>(GetPiratesCountryIndex());
    // Puts one country clearly ahead: the pirates should then sail at 4 - 2 = 2.
    GetCountryByIndex(game.Countries().front())->GetTechnology().naval.SetLevel(4);
    CKVGenericEvent month(_CKVEVT_TIMER_MONTH_, pirates.GetID());
    pirates.OnTimerMonth(&month);
    // Works out the best level among the ordinary countries independently. The assertion after it
    // catches both a sample country that is further ahead and a level that did not take.
    const std::int32_t best = [] {
        std::int32_t level = 0;
        for (std::int32_t i = 1; i < kCountryIndexCount; ++i)
            if (IsOrdinaryCountryIndex(i) && GetCountryByIndex(i) != nullptr)
                level = std::max(level, GetCountryByIndex(i)->GetTechnology().naval.GetLevel());
        return level;
    }();
    ASSERT_EQ(best, 4) << "the tables have the levels";
    EXPECT_EQ(pirates.GetTechnology().naval.GetLevel(), 2);
    RunQueue();
    ASSERT_EQ(RequestTypes(), (std::vector<std::uint16_t>{_CKVEVT_REQUEST_SET_MAINTENANCE_}));
    EXPECT_EQ(test::GetServerRequests()[0].server, kDomesticServerID);
}

// ------------------------------------------------------------------ rebels

TEST_F(SpecialCountryTest, TwoRebelArmiesInAProvinceMerge) {
    auto& rebels = Reserved<CKVRebels>(GetRebelsCountryIndex());
    CKVCountry& owner = *GetCountryByIndex(game.Countries().front());
    const std::int32_t id = owner.capital;
    GetProvince(id)->SetController(&rebels);
    // The order of placing matters: the first army is the one that stays in the request, the
    // second is the one merged into it.
    CKVUnit* a = Place(rebels, id, false, 0, 0, 2000);
    CKVUnit* b = Place(rebels, id, false, 0, 0, 3000);
    // No run of the queue is needed here: the request is in the server's list as soon as the call
    // returns, unlike those of the monthly handlers.
    rebels.UpdateRebelArmies();
    ASSERT_EQ(RequestTypes(), (std::vector<std::uint16_t>{_CKVEVT_REQUEST_MERGE_}));
    const CKVUnitMergeEventData merge = CKVUnitMergeEventData::ReadFrom(test::GetServerRequests()[0].data.data());
    EXPECT_EQ(merge.unit, a->GetID());
    EXPECT_EQ(merge.otherUnit, b->GetID());
}

TEST_F(SpecialCountryTest, ALoneRebelArmyMarchesToTheBestTarget) {
    auto& rebels = Reserved<CKVRebels>(GetRebelsCountryIndex());
    CKVCountry& owner = *GetCountryByIndex(game.Countries().front());
    const std::int32_t id = owner.capital;
    GetProvince(id)->SetController(&rebels);
    Place(rebels, id, false, 0, 0, 2000);
    // The neighbours: the one with the same owner and the most income wins.
    std::int32_t best = 0;
    std::int32_t bestScore = 0;
    const CProvince& here = *GetProvince(id);
    for (std::int32_t i = 0; i < here.GetNeighbourCount(); ++i) {
        // The expected target is worked out by the same rule: income cut to a whole number, plus
        // 100 for the same owner. An own province with 12 scores 112 and beats a foreign one with
        // 90. Unowned neighbours are left out, and on a tie the first one stays.
        CProvince& q = *GetProvince(here.GetNeighbour(i));
        if (q.GetOwner() == nullptr) continue;
        const std::int32_t score =
            static_cast<std::int32_t>(q.GetYearlyIncome()) + (q.GetOwner() == &owner ? 100 : 0);
        if (score > bestScore) {
            bestScore = score;
            best = q.GetId();
        }
    }
    rebels.UpdateRebelArmies();
    ASSERT_EQ(test::GetServerRequests().size(), 1u);
    const CKVUnitMoveAddDestEventData move =
        CKVUnitMoveAddDestEventData::ReadFrom(test::GetServerRequests()[0].data.data());
    // When no neighbour scores above zero, the army is sent to the capital, which is where it
    // already stands.
    EXPECT_EQ(move.province, best != 0 ? best : owner.capital);
    EXPECT_EQ(move.replaceRoute, 1);
}

TEST_F(SpecialCountryTest, ARebelArmyMarchesOnTheLandOfACountryThatMayRiseThere) {
    auto& rebels = Reserved<CKVRebels>(GetRebelsCountryIndex());
    CKVCountry& owner = *GetCountryByIndex(game.Countries().front());
    const std::int32_t here = owner.capital;
    // A neighbour with an owner, and an owned province far away.
    std::int32_t beside = 0;
    for (std::int32_t i = 0; i < GetProvince(here)->GetNeighbourCount() && beside == 0; ++i)
        if (GetProvince(GetProvince(here)->GetNeighbour(i))->GetOwner() != nullptr)
            beside = GetProvince(here)->GetNeighbour(i);
    std::int32_t far = 0;
    // Searches from the highest id down for an owned province that is neither this one nor next to
    // it, so that it cannot earn the bonus for neighbours.
    for (std::int32_t id = kLastProvinceId; id > 0 && far == 0; --id)
        if (GetProvince(id)->GetOwner() != nullptr && !GetProvince(here)->IsNeighbour(id) && id != here) far = id;
    ASSERT_NE(beside, 0);
    ASSERT_NE(far, 0);
    // A landless country out of play whose core holds this province.
    std::int32_t rising = 0;
    for (std::int32_t index : game.Countries())
        if (IsOrdinaryCountryIndex(index) && GetCountryByIndex(index)->ownedprovinces.IsEmpty()) rising = index;
    ASSERT_NE(rising, 0);
    CKVCountry* out = GetCountryByIndex(rising);
    // An empty slot in the table is what puts the country out of play, and so makes it one that
    // may rise. It is put back at the end.
    SetCountryAtIndex(rising, nullptr);
    // Writes the core as this province and the far one, and the neighbour as extra land only. That
    // sets the two kinds of claim against each other in the cases below.
    data.Write("db/revolt.txt", std::string(CountryTagFromIndex(rising)) + " = { minimum = { " + std::to_string(here) +
                                    " " + std::to_string(far) + " } extra = { " + std::to_string(beside) + " } }\n");
    LoadRevoltFile();
    GetProvince(here)->SetController(&rebels);
    Place(rebels, here, false, 0, 0, 2000);
    struct Case {
        float farIncome;
        std::int32_t target;
    } cases[] = {
        {0.0f, beside},   // extra 500 + neighbour 1000 beats core 1000
        {5000.0f, far},   // a rich core beats them
    };
    // The poor case must come first: the population given to the far city in the rich case is not
    // taken back. With incomes at zero the neighbour wins by 500 + 1000 = 1500 against 1000.
    for (const Case& c : cases) {
        GetProvince(beside)->SetIncome(0);
        GetProvince(far)->SetIncome(static_cast<std::int32_t>(c.farIncome));
        if (CKVCity* city = GetProvince(far)->GetCity(); city != nullptr && c.farIncome > 0.0f)
            city->SetPopulation(100000.0f);
        test::ResetServerRequests();
        rebels.UpdateRebelArmies();
        ASSERT_EQ(test::GetServerRequests().size(), 1u);
        EXPECT_EQ(CKVUnitMoveAddDestEventData::ReadFrom(test::GetServerRequests()[0].data.data()).province, c.target);
    }
    SetCountryAtIndex(rising, out);
}

TEST_F(SpecialCountryTest, AnIdleRebelArmyWhereNothingStandsIsDisbanded) {
    auto& rebels = Reserved<CKVRebels>(GetRebelsCountryIndex());
    // A province with neither a city nor a trading post, and one with a post.
    std::int32_t bare = 0;
    for (std::int32_t id = 1; id <= kLastProvinceId && bare == 0; ++id)
        if (GetProvince(id)->IsLand() && GetProvince(id)->GetCity() == nullptr &&
            GetProvince(id)->GetOwner() == nullptr && !GetProvince(id)->mapFacts.hasTradingPost)
            bare = id;
    ASSERT_NE(bare, 0);
    Place(rebels, bare, false, 0, 0, 1000);
    CKVGenericEvent month(_CKVEVT_TIMER_MONTH_, rebels.GetID());
    rebels.OnTimerMonth(&month);
    RunQueue();
    // Only the disband requests are counted, as the monthly handler may ask for other things too.
    const std::vector<std::uint16_t> requests = RequestTypes();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), _CKVEVT_REQUEST_DISBAND_UNIT_), 1);
    test::ResetServerRequests();
    // The same army in the same province, now with a trading post: that alone must be enough to
    // let it stay.
    GetProvince(bare)->mapFacts.hasTradingPost = true;
    rebels.OnTimerMonth(&month);
    RunQueue();
    const std::vector<std::uint16_t> again = RequestTypes();
    EXPECT_EQ(std::count(again.begin(), again.end(), _CKVEVT_REQUEST_DISBAND_UNIT_), 0);
    GetProvince(bare)->mapFacts.hasTradingPost = false;
}

TEST_F(SpecialCountryTest, OnTheHardestLevelRebelsBesiegingAFortressMayAssaultIt) {
    auto& rebels = Reserved<CKVRebels>(GetRebelsCountryIndex());
    CKVCountry& owner = *GetCountryByIndex(game.Countries().front());
    std::int32_t assaultLevel = -1;
    // Finds the lowest land level that allows assaults instead of assuming one, so the test
    // follows the technology tables.
    for (std::int32_t level = 0; level < 64 && assaultLevel < 0; ++level)
        if (LevelAllowsFeature(level, kFeatureAssault)) assaultLevel = level;
    if (assaultLevel < 0) GTEST_SKIP() << "no land level allows assaults";
    // The rebels take the highest land level less one: theirs must allow
    // the assault too.
    owner.GetTechnology().land.SetLevel(assaultLevel + 1);
    // Makes sure that the tables reach one level above the one needed; otherwise the rebels, one
    // level behind, could not assault and the test would fail for the wrong reason.
    ASSERT_EQ(owner.GetTechnology().land.GetLevel(), assaultLevel + 1);
    const std::int32_t id = owner.capital;
    test::SetRevoltRiskTo(*GetProvince(id), 10);
    CKVUnit* unit = Place(rebels, id, false, 0, 0, 20000);
    unit->morale = 10.0f;  // a besieger in good heart
    CKVUnit* garrison = Place(owner, id, false, 0, 0, 1000);
    // The siege is put together by hand: the besieging rebels on side 0, the garrison on side 1,
    // and the rebel unit pointing back to it.
    CKVCombat siege(4);
    siege.AssignNewID();
    siege.sides[0].units.AddTail(unit);
    siege.sides[1].units.AddTail(garrison);
    unit->siege = &siege;
    const std::int32_t difficulty = GetConfigRecord().difficulty;
    struct Case {
        std::int32_t difficulty;
        bool assaults;
    } cases[] = {{3, false}, {4, true}};
    // Only the difficulty differs between the cases. The roll itself cannot fail, with a chance of
    // 205 out of 100.
    for (const Case& c : cases) {
        GetConfigRecord().difficulty = c.difficulty;
        test::ResetServerRequests();
        // The chance is 10 × 20 + 5: every roll assaults.
        CKVGenericEvent month(_CKVEVT_TIMER_MONTH_, rebels.GetID());
        rebels.OnTimerMonth(&month);
        RunQueue();
        const std::vector<std::uint16_t> requests = RequestTypes();
        EXPECT_EQ(std::count(requests.begin(), requests.end(), _CKVEVT_SIEGE_ASSAULT_), c.assaults ? 1 : 0)
            << c.difficulty;
    }
    GetConfigRecord().difficulty = difficulty;
    // The siege is a local while the units live on in the fixture, so both sides are emptied and
    // the unit's pointer is cleared before the siege goes out of scope.
    siege.sides[0].units.RemoveAll();
    siege.sides[1].units.RemoveAll();
    unit->siege = nullptr;
}

TEST_F(SpecialCountryTest, AnAssaultOnAnEmptySecondSideIsNeitherRolledNorMade) {
    auto& rebels = Reserved<CKVRebels>(GetRebelsCountryIndex());
    CKVCountry& owner = *GetCountryByIndex(game.Countries().front());
    CKVUnit* unit = Place(rebels, owner.capital, false, 0, 0, 5000);
    CKVCombat siege(4);
    siege.sides[0].units.AddTail(unit);
    unit->siege = &siege;
    // With nobody to attack, the answer must come before any draw, so that such a siege leaves the
    // game's random sequence as it was.
    const std::uint64_t state = GameRandom().GetState();
    EXPECT_FALSE(RollRebelAssault(*unit));
    EXPECT_EQ(GameRandom().GetState(), state);
    // With defenders the roll is made.
    CKVUnit* garrison = Place(owner, owner.capital, false, 0, 0, 1000);
    siege.sides[1].units.AddTail(garrison);
    // The answer is ignored because it depends on the roll. What matters is that a draw was made.
    RollRebelAssault(*unit);
    EXPECT_NE(GameRandom().GetState(), state);
    siege.sides[0].units.RemoveAll();
    siege.sides[1].units.RemoveAll();
    unit->siege = nullptr;
}

TEST_F(SpecialCountryTest, OnAClientTheGamesOwnCountriesDrawNothingAndAskNothing) {
    // Makes this machine a client, which must leave all decisions and random draws to the
    // authority. A single draw here would put its generator out of step.
    GetGameServices().isAuthority = [] { return false; };
    auto& rebels = Reserved<CKVRebels>(GetRebelsCountryIndex());
    auto& pirates = Reserved<CKVPirates>(GetPiratesCountryIndex());
    auto& mercenaries = Reserved<CKVMercenaries>(GetMercenariesCountryIndex());
    auto& natives = Reserved<CKVNatives>(GetNativesCountryIndex());
    CKVCountry& owner = *GetCountryByIndex(game.Countries().front());
    GetProvince(owner.capital)->SetController(&rebels);
    // Gives the countries work they would otherwise act on: two rebel armies that would merge and
    // an idle native unit that would be disbanded. Without it the silence would prove little.
    Place(rebels, owner.capital, false, 0, 0, 1000);
    Place(rebels, owner.capital, false, 0, 0, 1000);
    Place(natives, 1, false, 0, 0, 1000);
    const std::uint64_t state = GameRandom().GetState();
    for (CKVCountry* country : std::initializer_list<CKVCountry*>{&rebels, &pirates, &mercenaries, &natives}) {
        CKVGenericEvent month(_CKVEVT_TIMER_MONTH_, country->GetID());
        country->OnTimerMonth(&month);
        CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, country->GetID());
        country->OnTimerTickLoop(&tick);
    }
    CKVGenericEvent start(_CKVEVT_GAME_STARTED_, natives.GetID());
    natives.OnGameStarted(&start);
    EXPECT_EQ(GameRandom().GetState(), state);
    // All three places are checked, since an event could be waiting in the queue, lie on the
    // outgoing list or already have reached the server.
    EXPECT_TRUE(QueuedTypes().empty());
    EXPECT_TRUE(OutgoingTypes().empty());
    EXPECT_TRUE(test::GetServerRequests().empty());
}

}  // namespace
