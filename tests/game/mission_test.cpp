// Missions: their rewards, the targets each kind chooses, how they judge
// themselves, their save blocks and the countries' blocks that hold them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "../country/diplomacy_rules_fixture.h"
#include "../country/technology_levels.h"
#include "../support/scheduled_events.h"
#include "core/event_ids.h"
#include "country/event_kinds_game.h"
#include "core/new_text.h"
#include "core/random.h"
#include "country/country_block.h"
#include "game/mission.h"
#include "game/scenario_information.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/terrain.h"

namespace {

// Two continents: home (region 0, area 0) and west (region 1, area 1).
// AAA (1) holds its capital 1 and province 2 at home; BBB (2) holds its
// capital 3 and province 4 beside them; CCC (3) holds its capital 7 in the
// west. Provinces 5 and 6 are unowned land in the west, 9 a sea zone.
class MissionTest : public test::DiplomacyRulesTest {
protected:
    // The order matters: terrains, provinces and geography must exist before the loop sets them on
    // each province, and a province's geography is set before it is added to the geography lists.
    // Countries come after that, since capitals and holdings need their provinces.
    void SetUp() override {
        DiplomacyRulesTest::SetUp();
        test::UseThreeTechnologyLevels(data);
        // Level 0 allows no shipyards and level 1 does, so a test opens the shipyard mission by
        // raising AAA's naval level to 1.
        data.Write("db/technologies/naval.txt", test::NavalBlock(0, 0) + test::NavalBlock(1, 10, "shipyards = yes"));
        LoadTechnologyTables();
        data.Write("db/map/terrains.txt", "plains = { type = land }\nocean = { type = naval }\n");
        LoadTerrains();
        data.Write("db/natives.txt", "tribes = { }\n");
        data.Write("db/map/geography.txt",
                   "continent = { tag = home }\ncontinent = { tag = west }\n"
                   "region = { tag = rhome name = RHOME }\nregion = { tag = rwest name = RWEST }\n"
                   "area = { tag = ahome }\narea = { tag = awest }\narea = { tag = asea type = sea }\n");
        CreateProvinceArray();
        CreateGeographyDB();
        CreateGeographyProvinceLists();
        for (std::int32_t id = 1; id <= 9; ++id) {
            CProvince* p = GetProvince(id);
            p->SetTerrain(FindTerrainIndex(id == 9 ? "ocean" : "plains"));
            // West is both the continent and the region index, and the area index except for the
            // sea zone: province 6 gets (1, 1, 1), province 2 gets (0, 0, 0) and province 9 gets
            // (0, 0, 2), the third area being asea.
            const std::int32_t west = id >= 5 && id <= 8 ? 1 : 0;
            p->SetGeography(west, west, id == 9 ? 2 : west);
            p->SetName(std::string("P") + std::to_string(id));
            AddProvinceToGeographyLists(p);
        }
        a = &Make(1);
        b = &Make(2);
        c = &Make(3);
        Capital(1, *a);
        Capital(3, *b);
        Capital(7, *c);
        Own(2, *a);
        Own(4, *b);
        // The two countries touch at 1-3 and 2-4. Since 3 is BBB's capital, province 4 is the one
        // neighbouring conquest open to AAA.
        Link(1, 3);
        Link(2, 4);
        Link(1, 2);
        // Only the home provinces are known to AAA (index 1). Everything in the west, CCC's
        // capital 7 included, stays unknown until a test discovers it.
        for (std::int32_t id : {1, 2, 3, 4}) GetProvince(id)->Discover(1);
        // A fixed seed makes the random part of the target scores the same on every run.
        SeedGameRandom(7);
    }
    // The province lists go before the geography they are built on, and the base fixture goes
    // last. The table of mission states also calls this by hand between its rows, so it must leave
    // a state from which SetUp can run again.
    void TearDown() override {
        DestroyGeographyProvinceLists();
        DestroyGeographyDB();
        DestroyTerrains();
        DiplomacyRulesTest::TearDown();
    }

    // The city has to be placed first, as GetCity() is dereferenced at once. The capital is then
    // recorded on both sides, in the city and in the country.
    void Capital(std::int32_t id, CKVCountry& owner) {
        City(id, owner.GetIndex()).GetCity()->SetCapital();
        owner.SetCapital(id);
    }
    // Sets owner and controller together; a test that wants an occupied province changes the
    // controller afterwards. The income is overwritten on every call, so calling it again without
    // one puts it back to 5.
    static void Own(std::int32_t id, CKVCountry& owner, std::int32_t income = 5) {
        GetProvince(id)->SetOwner(&owner);
        GetProvince(id)->SetController(&owner);
        GetProvince(id)->SetIncome(income);
    }
    // An adjacency is one-way, so the record is added on both sides.
    static void Link(std::int32_t x, std::int32_t y) {
        GetProvince(x)->AddAdjacency(AdjacencyRecord{y, 0, 0});
        GetProvince(y)->AddAdjacency(AdjacencyRecord{x, 0, 0});
    }
    // A mission of AAA made for the kind, its target drawn.
    std::unique_ptr<CKVMission> Choose(std::int32_t kind) {
        // The caller owns the mission. One comes back even when no target was found, so tests look
        // at valid and not at the pointer.
        return std::unique_ptr<CKVMission>(CreateCountryMission(kind, *a));
    }

    CKVCountry* a = nullptr;
    CKVCountry* b = nullptr;
    CKVCountry* c = nullptr;
};

TEST_F(MissionTest, EachKindCarriesItsRewardAndTwoThirdsOfItAsPenalty) {
    struct Case {
        std::int32_t kind, vp, pen;
    };
    // The penalties fit 0.66 of the reward cut to a whole number: 30 gives 19.8 and so 19, 15
    // gives 9.9 and so 9, 20 gives 13.2 and so 13. Exact two thirds would give 20 and 10 for the
    // first two.
    const Case cases[] = {{0, 30, 19}, {1, 20, 13}, {2, 20, 13}, {3, 30, 19}, {4, 15, 9},  {5, 50, 33},
                          {6, 5, 3},   {7, 5, 3},   {8, 5, 3},   {9, 10, 6},  {10, 2, 1}, {11, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        const auto mission = Choose(k.kind);
        EXPECT_EQ(mission->vpvalue, k.vp);
        EXPECT_EQ(mission->penvalue, k.pen);
        EXPECT_FALSE(mission->deadline.IsDated());
    }
    // A kind outside the table finds nothing, says nothing and never ends.
    const auto stray = Choose(11);
    EXPECT_EQ(stray->valid, 0);
    EXPECT_STREQ(stray->GetTitle(), "");
    EXPECT_EQ(stray->GetState(), kMissionRunning);
}

TEST_F(MissionTest, CountryMissionsFindTheirTargetUntilTheIncomeOutweighsEveryScore) {
    // Marks BBB (index 2) as a neighbour by hand. The doubling for neighbours described below
    // depends on it.
    a->neighbours[2] = 1;
    for (std::int32_t kind : {kMissionVassalise, kMissionDestroy, kMissionAlliance, kMissionMarriage}) {
        SCOPED_TRACE(kind);
        const auto mission = Choose(kind);
        EXPECT_EQ(mission->valid, 1);
        EXPECT_EQ(mission->GetTarget(), 2) << "CCC's capital is unknown";
        EXPECT_STRNE(mission->GetTitle(), "");
    }
    // relation - income + a term below 50 stays at or below -500 (kind 2
    // doubles it for a neighbour, kind 3 takes it ten times): every score
    // at or below -1000, so no target and no announcement.
    a->provinceincome = 550;
    // With a relation of 0 and the highest whole term, 49, the sum is 0 - 550 + 49 = -501. Doubled
    // for the neighbour BBB that is -1002, and ten times it is -5010, both under the -1000 a
    // target has to beat.
    for (std::int32_t kind : {kMissionVassalise, kMissionDestroy}) {
        SCOPED_TRACE(kind);
        const auto mission = Choose(kind);
        EXPECT_EQ(mission->valid, 0);
        EXPECT_STREQ(mission->GetTitle(), "");
    }
    // Puts the request straight to the country's handler, as if its event had come due, and counts
    // the announcements this leaves waiting in the scheduler.
    auto announced = [&](std::int32_t kind) {
        CKVMissionTypeEvent request(a->GetID());
        request.GetRecord().value = kind;
        a->HandleEvent(&request);
        std::int32_t count = 0;
        for (const test::WaitingEvent& e : test::WaitingEvents()) count += e.type == _CKVEVT_DYN_MISSION_ ? 1 : 0;
        // Removes what was just counted, so that the next call starts from none.
        GetScheduler().CancelPendingEvents(a->GetID(), _CKVEVT_DYN_MISSION_);
        return count;
    };
    EXPECT_EQ(announced(kMissionDestroy), 0);
    // Alliances and marriages add the income instead.
    EXPECT_EQ(announced(kMissionAlliance), 1);
}

TEST_F(MissionTest, AConquestWithoutForeignNeighboursLooksAtEveryDiscoveredForeignProvince) {
    // Neighbours first: BBB's province 4 borders AAA (its capital 3 does
    // not count).
    EXPECT_EQ(Choose(kMissionConquer)->GetTarget(), 4);

    // Without neighbours: (200 - relation) x income over the discovered
    // foreign provinces that are not capitals.
    GetProvince(4)->SetOwner(a);
    // With province 4 now AAA's own, only BBB's capital 3 borders it and that does not count, so
    // the search turns to all discovered foreign provinces.
    Own(5, *c, 3);
    Own(6, *c, 3);
    Own(8, *b, 9);
    GetProvince(5)->Discover(1);
    GetProvince(6)->Discover(1);
    Relation(1, 2).value = 150.0f;   // 50 x 9 = 450 for province 8, not yet known
    // The relation counts as no less than -200, hence 200 + 200 = 400. Provinces 5 and 6 score the
    // same 1200, and the lower id wins.
    Relation(1, 3).value = -300.0f;  // clamped: 400 x 3 = 1200 for 5 and 6
    EXPECT_EQ(Choose(kMissionConquer)->GetTarget(), 5) << "ties keep the earlier";
    GetProvince(8)->Discover(1);
    // This also tests the clamp: with the raw -300, provinces 5 and 6 would score 500 x 3 = 1500
    // as well, and the tie would go to the earlier province 5.
    Own(8, *b, 30);  // 50 x 30 = 1500
    EXPECT_EQ(Choose(kMissionConquer)->GetTarget(), 8);
}

TEST_F(MissionTest, AProvinceMissionWithoutACandidateKeepsTheCapitalAndStaysInvalid) {
    // Both provinces have ports from the start, so the first refusal is down to the naval level.
    GetProvince(1)->SetPort(true);
    GetProvince(2)->SetPort(true);
    auto shipyard = Choose(kMissionShipyard);
    EXPECT_EQ(shipyard->valid, 0) << "no shipyards before the naval level allowing them";
    // The capital is the fallback target. Province 1 appears again below as a real choice, so the
    // target alone does not tell the two apart; only the valid flag does.
    EXPECT_EQ(shipyard->GetTarget(), 1);

    a->GetTechnology().naval.SetLevel(1);
    // Equal incomes: the earlier owned province.
    Own(1, *a, 5);
    shipyard = Choose(kMissionShipyard);
    EXPECT_EQ(shipyard->valid, 1);
    EXPECT_EQ(shipyard->GetTarget(), 1);
    // A province that already has a shipyard is no candidate, which leaves province 2.
    GetProvince(1)->GetCity()->improvements[CKVCity::kShipyard] = 1;
    EXPECT_EQ(Choose(kMissionShipyard)->GetTarget(), 2);

    // Nothing unowned is known: no colony, capital kept.
    const auto colony = Choose(kMissionColonise);
    EXPECT_EQ(colony->valid, 0);
    EXPECT_EQ(colony->GetTarget(), 1);
    // Province 5 is just as empty but still unknown, so it is passed over for 6.
    GetProvince(6)->Discover(1);
    EXPECT_EQ(Choose(kMissionColonise)->GetTarget(), 6);
}

TEST_F(MissionTest, DrivingOutAimsAtASelectableNationOutsideItsCapitalsRegion) {
    // The header is not handed to Choose, yet its selectable list decides the outcome: the mission
    // reaches it through shared state, so it has to live until the last Choose.
    CKVScenarioInformation header;
    EXPECT_EQ(Choose(kMissionDriveOut)->valid, 0) << "no selectable nation";
    header.selectable.AddTail(2);
    header.selectable.AddTail(3);
    // BBB holds 3 and 4 in region 0 with its capital at 3, and CCC holds only its capital 7 in
    // region 1.
    EXPECT_EQ(Choose(kMissionDriveOut)->valid, 0) << "each holds only its own region";
    // Province 6 lies in region 1 while BBB's capital is in region 0, so region 1 becomes the one
    // to drive BBB out of. CCC still has nothing outside its own.
    Own(6, *b);
    const auto mission = Choose(kMissionDriveOut);
    EXPECT_EQ(mission->valid, 1);
    EXPECT_EQ(mission->GetTarget(), 2);
    EXPECT_EQ(mission->GetRegion(), 1);
}

TEST_F(MissionTest, TextsTakeTheirNamesAsArgumentsAndAreCutToTheirFields) {
    CreateTextDatabase();
    // The text goes in as a new[] copy, terminator included, which is handed over: nothing here
    // deletes it.
    auto add = [](const char* key, const std::string& text) {
        char* copy = new char[text.size() + 1];
        std::memcpy(copy, text.c_str(), text.size() + 1);
        GetTextDatabase()->Add(key, copy);
    };
    // The title gets one name for its %s and nothing for the other conversions. Such a text must
    // not be used as a printf format, where %n would write through an argument that was never
    // given.
    add("MISSION_TITLE_F", "Take %s %d%n%x");
    add("MISSION_DESC_F", "%s, held by %s");
    add("MISSION_TITLE_A", "Drive %s out of %s");
    // RWEST is the region's name in geography.txt and BBB the country's tag; both are looked up as
    // text keys. P4 has no text and appears as it stands.
    add("RWEST", "the West");
    add("BBB", "Bravia");
    const auto conquest = Choose(kMissionConquer);
    EXPECT_STREQ(conquest->GetTitle(), "Take P4 %d%n%x") << "the data's conversions stay text";
    EXPECT_STREQ(conquest->GetDescription(), "P4, held by Bravia");

    CKVScenarioInformation header;
    header.selectable.AddTail(2);
    Own(6, *b);
    EXPECT_STREQ(Choose(kMissionDriveOut)->GetTitle(), "Drive Bravia out of the West");

    // Long names are cut to the 256 and 1,024 bytes of the fields.
    GetProvince(4)->SetName(std::string(1100, 'x'));
    // The name of 1100 characters is longer than either field, so both are filled to 255 and 1,023
    // characters with room left for the terminator.
    const auto longer = Choose(kMissionConquer);
    EXPECT_EQ(std::strlen(longer->GetTitle()), CKVMission::kTitleSize - 1);
    EXPECT_EQ(std::strlen(longer->GetDescription()), CKVMission::kDescriptionSize - 1);
    // Without a database a title is its bare key, which a later test relies on when it expects
    // MISSION_TITLE_F.
    DestroyTextDatabase();
}

// When the mission's deadline stands, relative to today (1 January 1500).
enum class Deadline { kUnset, kOpen, kPassed };

// Each row builds a bare mission, sets just its country, target, region and deadline, and asks for
// its state. Nothing is drawn or announced, so a state follows from the world that the row's setup
// made.
TEST_F(MissionTest, MissionsJudgeThemselvesByKindStateAndDeadline) {
    struct Case {
        const char* what;
        std::int32_t kind;
        std::int32_t target;
        // Run after the world has been rebuilt for the row, never while the table is being built.
        std::function<void()> setup;
        Deadline deadline;
        std::int32_t state;
    };
    auto nothing = []() {};
    // The setups capture this and read a and b when they run. Every row makes the countries anew,
    // so a pointer copied here would belong to a world already torn down.
    auto conquered = [this]() { Own(4, *a); };
    // Owner AAA but controller BBB: the conquest needs both at the deadline.
    auto occupiedOnly = [this]() {
        Own(4, *a);
        GetProvince(4)->SetController(b);
    };
    auto married = [this]() { AddAlliance(kAllianceDynastic, {1, 2}); };
    auto colonised = [this]() {
        GetProvince(5)->Discover(1);
        City(5, 1);
    };
    auto knownEmpty = []() { GetProvince(5)->Discover(1); };
    auto takenByOther = [this]() {
        GetProvince(5)->Discover(1);
        Own(5, *b);
    };
    // The target is a province id for kinds 0, 1, 6 and 7 and a country index for 2, 3, 5, 9 and
    // 10. Target 4 in the rows ending in "gone" is therefore a country that was never made, not
    // province 4. A conquest or marriage already achieved keeps running until its deadline, as
    // either could still be lost, whereas a discovery, colony, vassal or alliance completes at
    // once.
    const Case cases[] = {
        {"conquest before its deadline", 0, 4, conquered, Deadline::kOpen, kMissionRunning},
        {"conquest after its deadline", 0, 4, conquered, Deadline::kPassed, kMissionCompleted},
        {"conquest held but not controlled", 0, 4, occupiedOnly, Deadline::kPassed, kMissionFailed},
        {"conquest offered", 0, 4, nothing, Deadline::kUnset, kMissionRunning},
        {"conquest offered, already ours", 0, 4, conquered, Deadline::kUnset, kMissionFailed},
        {"conquest of unknown land", 0, 8, nothing, Deadline::kOpen, kMissionFailed},
        {"border kept to the end", 1, 2, nothing, Deadline::kPassed, kMissionCompleted},
        {"border lost", 1, 4, nothing, Deadline::kUnset, kMissionFailed},
        {"marriage before its deadline", 10, 2, married, Deadline::kOpen, kMissionRunning},
        {"marriage after its deadline", 10, 2, married, Deadline::kPassed, kMissionCompleted},
        {"no marriage by the deadline", 10, 2, nothing, Deadline::kPassed, kMissionFailed},
        {"colony still unowned", 7, 5, knownEmpty, Deadline::kOpen, kMissionRunning},
        {"colony founded", 7, 5, colonised, Deadline::kOpen, kMissionCompleted},
        {"colony taken by another", 7, 5, takenByOther, Deadline::kOpen, kMissionFailed},
        {"colony too late", 7, 5, knownEmpty, Deadline::kPassed, kMissionFailed},
        {"discovery made", 6, 5, knownEmpty, Deadline::kOpen, kMissionCompleted},
        {"vassal made", 2, 2, [this]() { AddAlliance(kAllianceVassalization, {1, 2}); },
         Deadline::kOpen, kMissionCompleted},
        {"alliance made", 9, 2, [this]() { AddAlliance(kAllianceMilitary, {1, 2}); }, Deadline::kOpen,
         kMissionCompleted},
        {"alliance partner allied elsewhere", 9, 2,
         [this]() { AddAlliance(kAllianceMilitary, {2, 3}); }, Deadline::kOpen, kMissionFailed},
        {"vassal gone", 2, 4, nothing, Deadline::kOpen, kMissionCompleted},
        {"enemy gone", 3, 4, nothing, Deadline::kOpen, kMissionCompleted},
        {"region's holder gone", 5, 4, nothing, Deadline::kOpen, kMissionCompleted},
        {"ally gone", 9, 4, nothing, Deadline::kOpen, kMissionCompleted},
        {"spouse gone", 10, 4, nothing, Deadline::kOpen, kMissionCompleted},
        {"region still held", 5, 2, [this]() { Own(6, *b); }, Deadline::kPassed, kMissionFailed},
        {"region held before the deadline", 5, 2, [this]() { Own(6, *b); }, Deadline::kOpen, kMissionRunning},
        {"region cleared", 5, 2, nothing, Deadline::kPassed, kMissionCompleted},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The framework has already run SetUp once and will run TearDown after the test, so
        // tearing down first and setting up again keeps the calls paired while each row gets a
        // fresh world.
        TearDown();
        SetUp();
        k.setup();
        std::unique_ptr<CKVMission> mission(CreateMission(k.kind));
        mission->country = a;
        mission->target = k.target;
        // Only missions of this class have a region. Region 1 is the west, where province 6 lies,
        // so the rows that give 6 to BBB make it a holder there.
        if (auto* area = dynamic_cast<CKVCountryAreaMission*>(mission.get())) area->region = 1;
        // Today is in 1500, so 1505 is still ahead and 1499 already past. With kUnset neither line
        // applies and the mission stays undated, as an offer is.
        if (k.deadline == Deadline::kOpen) mission->deadline = GameDate{0, 0, 1505};
        if (k.deadline == Deadline::kPassed) mission->deadline = GameDate{0, 0, 1499};
        EXPECT_EQ(mission->GetState(), k.state);
    }
}

TEST_F(MissionTest, APreparedMissionIsTakenOnlyWhileItWouldRun) {
    std::unique_ptr<CKVMission> mission(CreateMission(kMissionConquer));
    mission->country = a;
    // Dated on purpose, to show that Setup takes the deadline off again.
    mission->deadline = GameDate{0, 0, 1510};
    // The record holds kind, target and region. Setup fills in the rewards and texts and returns
    // whether the mission would run.
    EXPECT_TRUE(mission->Setup(MissionRecord{kMissionConquer, 4, 0}));
    EXPECT_EQ(mission->vpvalue, 30);
    EXPECT_EQ(mission->penvalue, 19);
    EXPECT_FALSE(mission->deadline.IsDated());
    EXPECT_STREQ(mission->GetTitle(), "MISSION_TITLE_F");
    // An undated conquest of land already held judges itself failed, so Setup refuses it even on a
    // mission that was set up before.
    EXPECT_FALSE(mission->Setup(MissionRecord{kMissionConquer, 2, 0})) << "already AAA's";
    std::unique_ptr<CKVMission> area(CreateMission(kMissionDriveOut));
    area->country = a;
    // BBB holds nothing in region 1 here, and Setup accepts the mission all the same.
    EXPECT_TRUE(area->Setup(MissionRecord{kMissionDriveOut, 2, 1}));
    EXPECT_EQ(area->GetRegion(), 1);
    // Clear keeps the target and the valid flag on, and forgets the rest.
    area->Clear();
    EXPECT_EQ(area->country, nullptr);
    EXPECT_EQ(area->vpvalue, 0);
    EXPECT_EQ(area->valid, 1);
    EXPECT_STREQ(area->GetTitle(), "");
}

TEST_F(MissionTest, ResultsReachTheCountryAndPayTheRewardOrThePenalty) {
    // Drawn only to borrow its target, reward and penalty for the mission built next, which has an
    // identity and can be found by it.
    std::unique_ptr<CKVMission> made(CreateCountryMission(kMissionConquer, *a));
    ASSERT_EQ(made->valid, 1);
    // The deadline is already past and province 4 is still BBB's, so the mission fails as soon as
    // it is judged.
    CKVMission* mission = CreateCountryMissionWithTarget(made->vpvalue, made->target, made->kind, *a, GameDate{0, 0, 1499},
                                                         made->penvalue, 0, NewDynamicID());
    ASSERT_NE(mission, nullptr);
    made.reset();
    // Kept apart because posting a final result deletes the mission; from then on only the
    // identity may be used.
    const CKVID id = mission->GetID();
    a->AddActiveMission(id);
    // Not ours by the deadline: failed, the penalty taken.
    mission->PostResult();
    // Results are added to this entry of the country's points: 0 - 19 = -19 here, and the
    // discovery's reward then makes it -19 + 5 = -14.
    EXPECT_FLOAT_EQ(a->basevp.values[6], -19.0f);
    EXPECT_EQ(a->activemissions, 0);
    EXPECT_EQ(ResolveMission(id), nullptr) << "gone with its result";

    // A discovery made: completed, the reward paid; a running one stays.
    CKVMission* found = CreateCountryMissionWithTarget(5, 4, kMissionDiscover, *a, GameDate{0, 0, 1510}, 3, 0,
                                                       NewDynamicID());
    // Province 6 is unknown and 1510 is ahead, so this one is still running and posting its result
    // changes nothing. The other aims at province 4, which AAA has known since SetUp.
    CKVMission* open = CreateCountryMissionWithTarget(5, 6, kMissionDiscover, *a, GameDate{0, 0, 1510}, 3, 0,
                                                      NewDynamicID());
    a->AddActiveMission(found->GetID());
    a->AddActiveMission(open->GetID());
    const CKVID openId = open->GetID();
    found->PostResult();
    open->PostResult();
    EXPECT_FLOAT_EQ(a->basevp.values[6], -14.0f);
    EXPECT_EQ(a->activemissions, 1);
    EXPECT_EQ(ResolveMission(openId), open);
}

TEST_F(MissionTest, AnnouncedMissionsAreCheckedBeforeTheyAreBuilt) {
    struct Case {
        const char* what;
        std::int32_t kind, target, region;
    };
    // Each row breaks one bound and keeps its other values in range. The geography has two
    // regions, so region 9 is outside it.
    const Case refused[] = {
        {"province beyond the map", 0, kLastProvinceId + 1, 0},
        {"negative province", 6, -1, 0},
        {"country outside the table", 2, kCountryIndexCount, 0},
        {"region outside the geography", 5, 2, 9},
        {"kind outside the table", 11, 1, 0},
    };
    for (const Case& k : refused) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(CreateCountryMissionWithTarget(5, k.target, k.kind, *a, GameDate{}, 3, k.region, NewDynamicID()),
                  nullptr);
    }
    // The same kind and target with a region that exists is accepted, so the refusal below can
    // only come from the reused identity.
    CKVMission* mission = CreateCountryMissionWithTarget(50, 2, 5, *a, GameDate{}, 33, 1, NewDynamicID());
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(CreateCountryMissionWithTarget(50, 2, 5, *a, GameDate{}, 33, 1, mission->GetID()), nullptr)
        << "its identity is taken";
    // It was never given to a country, so the test has to delete it.
    delete mission;
}

TEST_F(MissionTest, TheMissionBlockRoundTrips) {
    // The pair covers both forms of the block: a country target with a region and a deadline, and
    // a province target with neither. The fixed identities can be compared after reading.
    std::unique_ptr<CKVMission> areaMission(CreateCountryMissionWithTarget(50, 2, 5, *a, GameDate{3, 4, 1504}, 33, 1,
                                                                            CKVID{4712, 77}));
    std::unique_ptr<CKVMission> provinceMission(CreateCountryMissionWithTarget(30, 4, 0, *a, GameDate{}, 19, 0,
                                                                                CKVID{4712, 78}));
    for (CKVMission* saved : {areaMission.get(), provinceMission.get()}) {
        const std::string text = Write(*saved);
        const CKVID id = saved->GetID();
        // Frees the identity while the mission itself stays for comparison, so that the one read
        // back can register under it and ResolveMission finds the new one.
        saved->Unregister();
        CKVMission* read = nullptr;
        Read(text, [&](ParseContext* context) {
            read = ReadMissionBlock(context, *a);
            return 0;
        });
        ASSERT_NE(read, nullptr) << text;
        EXPECT_EQ(read->kind, saved->kind);
        EXPECT_EQ(read->GetID(), id);
        EXPECT_EQ(read->deadline, saved->deadline);
        EXPECT_EQ(read->vpvalue, saved->vpvalue);
        EXPECT_EQ(read->penvalue, saved->penvalue);
        EXPECT_EQ(read->GetTarget(), saved->GetTarget());
        EXPECT_EQ(read->GetRegion(), saved->GetRegion());
        EXPECT_EQ(read->country, a);
        EXPECT_STREQ(read->GetTitle(), "") << "a read mission is described later";
        EXPECT_EQ(ResolveMission(id), read);
        delete read;
    }
    // A country target is saved by its tag, not by its index 2. Writing still works although the
    // mission was unregistered above.
    EXPECT_NE(Write(*areaMission).find("tag = BBB"), std::string::npos);
}

TEST_F(MissionTest, BadMissionBlocksAreReportedAndMakeNoMission) {
    struct Case {
        const char* text;
        const char* report;  // null: nothing reported
    };
    // The type must come first because it decides which kind of mission takes the other keys. A
    // region mission needs both tag and region, so a tag alone is no target. The row with an id
    // block leaves the mission's own brace open, and the end of the text closes it.
    const Case cases[] = {
        {"{ }", nullptr},
        {"{ province = 4 type = 0 }", "type HAS to be first in mission"},
        {"{ date = { year = 1500 } type = 0 }", "type HAS to be first in mission"},
        {"{ type = 0 province = 2020 }", "Mission: illegal province"},
        {"{ type = 6 province = -1 }", "Mission: illegal province"},
        {"{ type = 2 tag = ZZZ }", "Mission: illegal tag"},
        {"{ type = 5 tag = BBB region = 7 }", "Mission: illegal region"},
        {"{ type = 5 tag = BBB }", "Mission: no target"},
        {"{ type = 0 id = { type = 4712 id = 5 }", "Mission: no target"},
        {"{ type = { 0 } province = 4 }", "Mission: illegal type"},
        {"{ type = 0 province = { 4 } }", "Mission: no target"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        // The dialog keeps counting over the rows, so a row that should report nothing is compared
        // with the count before it.
        const int shown = dialog.ShownCount();
        // A marker that is not null and is never dereferenced: the null expected below must then
        // have come from the reader.
        CKVMission* read = reinterpret_cast<CKVMission*>(1);
        Read(k.text, [&](ParseContext* context) {
            read = ReadMissionBlock(context, *a);
            return 0;
        });
        EXPECT_EQ(read, nullptr);
        if (k.report != nullptr) {
            EXPECT_TRUE(Reported(k.report)) << dialog.LastText();
        } else {
            EXPECT_EQ(dialog.ShownCount(), shown);
        }
    }
    // An unknown key is reported and reading goes on; the end of the file
    // ends the block.
    CKVMission* read = nullptr;
    // The province stands after the unknown key, so a target of 2 shows that reading went on past
    // it.
    Read("{ type = 1 colour = red province = 2", [&](ParseContext* context) {
        read = ReadMissionBlock(context, *a);
        return 0;
    });
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetTarget(), 2);
    delete read;
}

TEST_F(MissionTest, ACountryBlockHoldsThreeMissionsAndDropsAFourth) {
    std::string text = "{";
    // Four discovery missions with the identities 90 to 93, all for province 5, which AAA does not
    // know.
    for (std::int32_t i = 0; i < 4; ++i)
        text += " mission = { type = 6 id = { type = 4712 id = " + std::to_string(90 + i) + " } province = 5 }";
    text += " }";
    Read(text, [&](ParseContext* context) { return ReadCountryBlock(context, *a); });
    EXPECT_EQ(a->activemissions, 3);
    // The slots fill in the order of the file, so 90, 91 and 92 are kept and 93 is the one
    // dropped.
    for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(a->missions[i], (CKVID{4712, 90 + i}));
    EXPECT_EQ(ResolveMission(CKVID{4712, 93}), nullptr) << "the fourth is gone, not kept unowned";
    EXPECT_TRUE(Reported("country.activemissions"));

    // The country writes its live missions back.
    delete ResolveMission(a->missions[1]);
    // The second slot still holds identity 91, but nothing answers to it any more, so the writer
    // passes over it and two of the three are written.
    CLSList* block = WriteCountryBlock(*a);
    // The list is reference counted: the test takes its own reference before walking the items and
    // gives it up once they are counted, after which the list must not be used.
    block->AddRef();
    std::int32_t written = 0;
    block->Items().ForEach([&](CLScript* item) { written += item->GetKeywordID() == KW_mission ? 1 : 0; });
    block->Release();
    EXPECT_EQ(written, 2);
}

}  // namespace
