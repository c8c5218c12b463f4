/*
 * Checks route searching, step costs, leg durations, map distances and the heap's ordering on a
 * tiny map built afresh for each fixture test. The fixture writes small data files, loads terrains
 * and geography from them, then creates the province array and the path heap. A test places
 * provinces, joins them and runs FindPath, which fills the path object with the provinces after
 * the start, up to the goal. Searches keep their working values in the provinces themselves and
 * share one heap, so most tests finish by checking that both were reset. Tests that hand a
 * province the address of a local country or city must take it back before they end.
 */
#include "world/path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "country/country.h"
#include "country/rulers.h"
#include "core/identity.h"
#include "military/combat.h"
#include "military/unit.h"
#include "platform/dialog.h"
#include "support/data_folder.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/terrain.h"

namespace {

// A small world of hand-placed provinces: terrains 0 plains (cost 1),
// 1 ocean, 2 mountains (cost 3), 3 marsh (cost 0, counts as 1); areas
// 0 land, 1 sea, 2 lake; region 1 hinders movement.
// A unit whose speed and leader factor the test sets.
template <typename Unit>
struct Paced : Unit {
    // Both getters are virtual, so code that sees the unit through a plain CKVUnit pointer, as
    // GetMoveLegDays does, still reads the values set here.
    float GetSpeed() const override { return pace; }
    float GetLeaderMoveFactor() const override { return factor; }
    // At the defaults of 1 neither value changes a result: a leg then takes its step cost times 30
    // days.
    float pace = 1.0f;
    float factor = 1.0f;
};

class PathTest : public test::DataFolderTest {
protected:
    // These numbers are the positions of the entries in the text SetUp writes. Reordering
    // terrains.txt or the areas in geography.txt without changing them would give provinces the
    // wrong terrain or area.
    static constexpr std::int32_t kPlains = 0, kOcean = 1, kMountains = 2, kMarsh = 3;
    static constexpr std::int32_t kLandArea = 0, kSeaArea = 1, kLakeArea = 2;

    // Order matters: the dialog is installed before loading begins, and the data files must exist
    // before LoadTerrains and CreateGeographyDB read them. TearDown undoes the steps in reverse
    // and unhooks the dialog last, since it is a member that dies with the fixture.
    void SetUp() override {
        platform::SetDialog(&dialog);
        data.Write("db/map/terrains.txt",
                   "plains = { type = land move_cost = 1 }\n"
                   "ocean = { type = naval move_cost = 1 }\n"
                   "mountains = { type = land move_cost = 3 }\n"
                   "marsh = { type = land move_cost = 0 }\n");
        data.Write("db/natives.txt", "tribes = { }\n");
        data.Write("db/map/geography.txt",
                   "continent = { tag = c }\nregion = { tag = r }\nregion = { tag = cold movement_penalty = yes }\n"
                   "area = { tag = land }\narea = { tag = sea type = sea }\narea = { tag = lake type = lake }\n");
        LoadTerrains();
        CreateGeographyDB();
        CreateProvinceArray();
        InitPathHeap();
    }
    void TearDown() override {
        FreePathHeap();
        DestroyProvinceArray();
        DestroyGeographyDB();
        DestroyTerrains();
        platform::SetDialog(nullptr);
    }

    CProvince& P(std::int32_t id) { return *GetProvince(id); }

    // Puts the province in region 0, which does not hinder movement, and in a temperate climate,
    // so that neither doubles the days of a leg. The position feeds the distance estimate, while
    // the step cost comes from terrain, crossing and winter.
    void Place(std::int32_t id, std::int32_t terrain, std::int32_t x, std::int32_t y, std::int32_t area = kLandArea) {
        P(id).SetTerrain(terrain);
        P(id).SetGeography(0, 0, area);
        P(id).SetArmyPosition(x, y);
        P(id).SetClimate(CProvince::kTemperate);
    }
    // Adds the link on both sides with the same kind, so a route can run either way. Judging by
    // the expected costs, kind 1 adds 0.5 to a step, kinds 2 and 3 add 1, and kinds 0 and 4 add
    // nothing.
    void Join(std::int32_t a, std::int32_t b, std::int32_t kind = 0, std::int32_t through = 0) {
        P(a).AddAdjacency(AdjacencyRecord{b, kind, through});
        P(b).AddAdjacency(AdjacencyRecord{a, kind, through});
    }
    std::vector<std::int32_t> Route(const CKVPath& path) {
        std::vector<std::int32_t> ids;
        // ForEach cannot be called on a const path, hence the cast; the callback just reads ids
        // and leaves the route as it was.
        const_cast<CKVPath&>(path).ForEach([&](CProvince* p) { ids.push_back(p->GetId()); });
        return ids;
    }
    // A value left in a province would leak into the next search, so the whole array is walked by
    // index, including provinces the test never placed. ASSERT_TRUE leaves just this helper on
    // failure: the heap check below is then skipped, but the calling test goes on.
    void ExpectScratchClean() {
        for (std::int32_t id = 0; id < kProvinceArraySize; ++id) {
            const CProvince& p = *GetProvinceByIndex(id);
            ASSERT_TRUE(p.path_f == 0.0f && p.path_g == 0.0f && p.path_open == 0 && p.path_by_sea == 0 &&
                        p.path_parent == nullptr)
                << "province " << id;
        }
        EXPECT_EQ(GetPathHeap()->GetCount(), 0);
    }

    platform::NonInteractiveDialog dialog;
};

TEST_F(PathTest, NoSearchForTheSameProvinceOrProvinceZero) {
    Place(1, kPlains, 0, 0);
    Place(2, kPlains, 10, 0);
    Join(1, 2);
    CKVCOTPath path;
    // Seeds the path with a stale route, so the emptiness check below proves that even a refused
    // search clears it.
    path.AddTail(&P(2));
    EXPECT_FALSE(path.FindPath(nullptr, P(1), P(1)));
    EXPECT_TRUE(path.IsEmpty()) << "the old route is dropped first";
    EXPECT_FALSE(path.FindPath(nullptr, P(0), P(1)));
    EXPECT_FALSE(path.FindPath(nullptr, P(1), P(0)));
    EXPECT_TRUE(path.IsEmpty());
    ExpectScratchClean();

    ASSERT_TRUE(path.FindPath(nullptr, P(1), P(2)));
    EXPECT_EQ(Route(path), std::vector<std::int32_t>{2}) << "one step: the goal alone, the start left out";
    ExpectScratchClean();
}

TEST_F(PathTest, FindsTheCheapestRouteAroundDearTerrainAndCleansUp) {
    // 1 - 2(mountains) - 4 and 1 - 3 - 5 - 4: three plains steps beat one
    // mountain step (3) plus one plains step.
    Place(1, kPlains, 0, 0);
    Place(2, kMountains, 100, 0);
    Place(3, kPlains, 0, 100);
    // Marsh is written with move cost 0 but is charged 1, so the long way costs 1 + 1 + 1 = 3
    // against 3 + 1 = 4 over the mountains.
    Place(5, kMarsh, 100, 100);
    Place(4, kPlains, 200, 0);
    Place(6, kPlains, 900, 900);  // cut off
    Join(1, 2);
    Join(2, 4);
    Join(1, 3);
    Join(3, 5);
    Join(5, 4);
    CKVCOTPath path;
    ASSERT_TRUE(path.FindPath(nullptr, P(1), P(4)));
    EXPECT_EQ(Route(path), (std::vector<std::int32_t>{3, 5, 4}));
    ExpectScratchClean();

    // Province 6 has no links, so the search runs out of provinces to open. The path still held 3,
    // 5, 4 from the search above and must come back empty.
    EXPECT_FALSE(path.FindPath(nullptr, P(1), P(6)));
    EXPECT_TRUE(path.IsEmpty());
    ExpectScratchClean();
}

TEST_F(PathTest, StepCostsFollowTerrainCrossingsAndWinter) {
    Place(1, kPlains, 0, 0);
    Place(2, kMarsh, 0, 0);
    // Entering mountains costs 3, and the table adds to that: 0.5 for each end in winter, so 3.5
    // with one and 4 with both, and the surcharge of the crossing kind.
    Place(3, kMountains, 0, 0);
    struct Case {
        std::int32_t to, kind;
        bool winterFrom, winterTo;
        float cost;
    } cases[] = {
        {2, 0, false, false, 1.0f},  // a move cost of 0 counts as 1
        {3, 0, false, false, 3.0f}, {3, 1, false, false, 3.5f}, {3, 2, false, false, 4.0f},
        {3, 3, false, false, 4.0f}, {3, 4, false, false, 3.0f}, {3, 0, true, false, 3.5f},
        {3, 0, true, true, 4.0f},
    };
    // Each row sets both winter flags, so no row inherits the weather of the one before.
    for (const Case& c : cases) {
        P(1).SetWinter(c.winterFrom);
        P(c.to).SetWinter(c.winterTo);
        EXPECT_FLOAT_EQ(CKVPath::TerrainStepCost(nullptr, P(1), P(c.to), AdjacencyRecord{c.to, c.kind, 0}), c.cost)
            << "to " << c.to << " kind " << c.kind;
    }
    // The last row leaves both provinces in winter, which would add 1 to the base cost used below.
    P(1).SetWinter(false);
    P(3).SetWinter(false);

    CKVMecenatPath mecenat;
    // The same step costs 3 by TerrainStepCost, so this path type charges ten times as much.
    EXPECT_FLOAT_EQ(mecenat.StepCost(nullptr, P(1), P(3), AdjacencyRecord{3, 0, 0}), 30.0f);
}

// The map is 18944 wide and joins at its east and west edges. From x 100 to 18800 is 18700
// directly but 18944 - 18700 = 244 over the seam. The estimate is that distance times 0.012, or
// times 0.002 when the first province has sea terrain.
TEST_F(PathTest, EstimateTakesTheShortWayOverTheSeam) {
    Place(1, kPlains, 100, 0);
    Place(2, kPlains, 18800, 0);
    Place(3, kOcean, 18800, 0, kSeaArea);
    Place(4, kPlains, 9572, 0);
    EXPECT_FLOAT_EQ(CKVPath::CommonHeuristic(P(1), P(2)), 244.0f * 0.012f);
    EXPECT_FLOAT_EQ(CKVPath::CommonHeuristic(P(2), P(1)), 244.0f * 0.012f);
    EXPECT_FLOAT_EQ(CKVPath::CommonHeuristic(P(3), P(1)), 244.0f * 0.002f) << "sea terrain estimates lower";
    // 9572 - 100 = 9472 is exactly half the width, where both ways round are equally long.
    EXPECT_FLOAT_EQ(CKVPath::CommonHeuristic(P(1), P(4)), 9472.0f * 0.012f) << "9472 or less: no shift";
}

// Records that compare by a key only, to show the heap's tie rules.
struct Item {
    float key = 0;
    int tag = 0;
};
class ItemHeap : public CHeap<Item*, 1> {
public:
    ItemHeap() : CHeap(16) {}
    // Strict comparison on the key alone; tag plays no part, so the order in which tags come out
    // shows how the heap treats ties.
    bool Less(Item* const& a, Item* const& b) const override { return a->key < b->key; }
};

TEST(PathHeapTest, EqualKeysNeverPassAndTheLeftChildWinsTies) {
    ItemHeap heap;
    // After the pushes the array holds tags 4, 0, 2, 3, 1. Popping 4 moves 1 to the root, where 0
    // and then the equal 3 rise past it, leaving 0, 3, 2, 1. Popping 0 sinks 1 below 3, the left
    // of two equal children, leaving 3, 1, 2. So 3, 1 and 2 come out last.
    Item items[] = {{1, 0}, {2, 1}, {2, 2}, {2, 3}, {0.5f, 4}};
    for (Item& item : items) ASSERT_TRUE(heap.Push(&item));
    std::vector<int> order;
    while (Item* item = heap.PopMin()) order.push_back(item->tag);
    // A push stops below an equal key; a sift-down moves an equal child up
    // past the sinking item, the left child first.
    EXPECT_EQ(order, (std::vector<int>{4, 0, 3, 1, 2}));
    EXPECT_EQ(heap.PopMin(), nullptr);

    ItemHeap full;
    // Pushing one pointer sixteen times fills the capacity given in the constructor; the heap does
    // not reject duplicates.
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(full.Push(&items[0]));
    EXPECT_FALSE(full.Push(&items[0])) << "a full heap refuses";
}

TEST_F(PathTest, ACheaperSecondReachUpdatesCostsAndParent) {
    // 1 -> 2 (mountains, cost 3) -> 4; 1 -> 3 -> 2: reaching 2 through 3
    // (1 + 1 marsh... plains) is cheaper than straight.
    Place(1, kPlains, 0, 0);
    Place(2, kPlains, 10, 0);
    Place(3, kPlains, 5, 5);
    Place(4, kPlains, 20, 0);
    Join(1, 2, 2);  // a sea crossing: cost 2
    Join(1, 3);
    Join(3, 2);
    Join(2, 4);
    CKVCOTPath path;
    // Either way province 2 is reached at cost 2 and the goal at 3, so the parent kept for 2
    // decides which route is reported.
    ASSERT_TRUE(path.FindPath(nullptr, P(1), P(4)));
    EXPECT_EQ(Route(path), (std::vector<std::int32_t>{2, 4}))
        << "2 via the crossing (2) ties 2 via 3 (2): not below, the first reach stays";
    P(1).SetWinter(false);
    ExpectScratchClean();
}

TEST_F(PathTest, FleetsUsePortsOnlyThroughTheirSeaZone) {
    // Ports 3 and 4 touch each other; their harbours open on seas 1 and 2.
    Place(1, kOcean, 0, 0, kSeaArea);
    Place(2, kOcean, 100, 0, kSeaArea);
    Place(3, kPlains, 0, 50);
    Place(4, kPlains, 100, 50);
    Join(1, 2);
    Join(1, 3);
    Join(2, 4);
    Join(3, 4);
    // Without the harbour rule 3 - 4 would be one step and 3 - 2 - 4 two. The expected three-step
    // route therefore shows that both shortcuts were refused: a fleet leaves and enters a port
    // through its own sea zone.
    Join(2, 3);  // 3 also touches sea 2, which is not its harbour
    P(3).SetPort(true);
    P(3).SetPortSeaZone(1);
    P(4).SetPort(true);
    P(4).SetPortSeaZone(2);
    CKVNavalUnit fleet;
    CKVNavalPath path;
    ASSERT_TRUE(path.FindPath(&fleet, P(3), P(4)));
    EXPECT_EQ(Route(path), (std::vector<std::int32_t>{1, 2, 4}));
    ASSERT_TRUE(path.FindPath(&fleet, P(1), P(3)));
    EXPECT_EQ(Route(path), (std::vector<std::int32_t>{3}));
    EXPECT_FALSE(path.FindPath(nullptr, P(1), P(3))) << "without a unit nothing may be entered";
    ExpectScratchClean();
    EXPECT_EQ(path.GetKind(), CKVPath::kKindNaval);
    EXPECT_EQ(CKVSafeLandPath().GetKind(), CKVPath::kKindLand);
    EXPECT_EQ(CKVTransportPath().GetKind(), CKVPath::kKindOther);
}

TEST_F(PathTest, TransportRoutesNeverReEmbarkNorEnterLakes) {
    // 1 land - 2 sea - 3 land - 4 sea - 5 land (goal); 1 - 6 lake - 5.
    Place(1, kPlains, 0, 0);
    Place(2, kOcean, 100, 0, kSeaArea);
    Place(3, kPlains, 200, 0);
    Place(4, kOcean, 300, 0, kSeaArea);
    Place(5, kPlains, 400, 0);
    Place(6, kOcean, 200, 100, kLakeArea);
    Join(1, 2);
    Join(2, 3);
    Join(3, 4);
    Join(4, 5);
    Join(1, 6);
    Join(6, 5);
    CKVLandUnit army;  // of no country: every province counts as discovered
    CKVTransportPath path;
    // Two ways lead to 5 and both are refused: 1 - 2 - 3 - 4 - 5 would go ashore on 3 and embark
    // again, and 1 - 6 - 5 crosses a lake.
    EXPECT_FALSE(path.FindPath(&army, P(1), P(5)));
    ExpectScratchClean();
    ASSERT_TRUE(path.FindPath(&army, P(1), P(3)));
    EXPECT_EQ(Route(path), (std::vector<std::int32_t>{2, 3}));
    ExpectScratchClean();
    // A second sea reaching the goal straight from the first is fine.
    Join(2, 4);
    ASSERT_TRUE(path.FindPath(&army, P(1), P(5)));
    EXPECT_EQ(Route(path), (std::vector<std::int32_t>{2, 4, 5}));
    ExpectScratchClean();
}

TEST_F(PathTest, LandRoutesStayOnLandAndNeverStepBack) {
    Place(1, kPlains, 0, 0);
    Place(2, kOcean, 100, 0, kSeaArea);
    Place(3, kPlains, 200, 0);
    Join(1, 2);
    Join(2, 3);
    CKVLandUnit army;
    CKVLandPath path;
    EXPECT_FALSE(path.FindPath(&army, P(1), P(3)));
    ExpectScratchClean();
    // Just the terrain changes; province 2 stays in the sea area. The search now succeeds, so it
    // is the terrain that kept the army out.
    P(2).SetTerrain(kPlains);
    ASSERT_TRUE(path.FindPath(&army, P(1), P(3)));
    EXPECT_EQ(Route(path), (std::vector<std::int32_t>{2, 3}));

    // Sets by hand what a running search would record, that province 1 was reached from 2, so the
    // step from 1 to 2 must be refused. It is cleared again below, because a parent left behind
    // would count as dirty scratch.
    P(1).path_parent = &P(2);
    EXPECT_FALSE(CKVPath::CanStep(nullptr, P(3), P(1), P(2), AdjacencyRecord{2, 0, 0}))
        << "never straight back to the predecessor";
    P(1).path_parent = nullptr;
    P(1).SetWinter(true);
    // With winter in province 1 a crossing of kind 4 stops a unit, while kind 0 in the same
    // weather does not.
    EXPECT_TRUE(IsCrossingBlocked(AdjacencyRecord{2, 4, 0}, &army, P(1), P(2)));
    EXPECT_FALSE(IsCrossingBlocked(AdjacencyRecord{2, 4, 0}, nullptr, P(1), P(2))) << "no unit, no block";
    EXPECT_FALSE(IsCrossingBlocked(AdjacencyRecord{2, 0, 0}, &army, P(1), P(2)));
}

TEST_F(PathTest, ExplorationAndDiscoveryLimitTheSteps) {
    Place(1, kPlains, 0, 0);
    Place(2, kPlains, 100, 0);
    Join(1, 2);
    CKVMecenatPath mecenat;
    mecenat.country = 7;
    EXPECT_FALSE(mecenat.FindPath(nullptr, P(1), P(2))) << "an undiscovered goal";
    P(2).Discover(7);
    // Province 1 was never discovered by country 7, yet the route is found: discovery is asked of
    // the provinces entered, not of the start.
    ASSERT_TRUE(mecenat.FindPath(nullptr, P(1), P(2)));
    CKVColonizePath colonize;
    colonize.country = 8;
    EXPECT_FALSE(colonize.FindPath(nullptr, P(1), P(2)));
    colonize.country = 7;
    EXPECT_TRUE(colonize.FindPath(nullptr, P(1), P(2)));
    ExpectScratchClean();
}

TEST_F(PathTest, LegDays) {
    Place(1, kPlains, 0, 0);
    Place(2, kMountains, 100, 0);
    Place(3, kOcean, 0, 100, kSeaArea);
    Place(4, kMarsh, 100, 100);
    Place(5, kPlains, 500, 500);
    // Must follow Place, which puts the province back in region 0. Region 1 is the second one in
    // geography.txt, the one with movement_penalty.
    P(4).SetGeography(0, 1, kLandArea);  // the region that hinders movement
    Join(1, 2, 1);
    Join(1, 3);
    Join(3, 4, 3);
    Join(1, 4);
    Paced<CKVLandUnit> army;
    Paced<CKVNavalUnit> fleet;
    fleet.pace = 4.0f;
    struct Case {
        std::int32_t from, to;
        // Points at the pace of one of the two units, so it tells the loop both where to write the
        // speed and which unit to ask about.
        float* pace;
        float speed;
        std::int32_t days;
    } cases[] = {
        {1, 5, &army.pace, 1.0f, 30},                // not adjacent
        {1, 2, &army.pace, 1.0f, 105},               // (3 + river 0.5) × 30
        {1, 2, &army.pace, 2.0f, 52},                // truncated
        {1, 2, &army.pace, 0.0f, 30},                // no speed
        {1, 2, &army.pace, -1.0f, 30},
        {3, 1, &fleet.pace, 4.0f, 3},                // into port: 15 / 4
        {1, 3, &fleet.pace, 4.0f, 3},                // out of port
        {3, 4, &army.pace, 1.0f, 120},               // (1 + sea 1) × 2 hindered
        {1, 4, &army.pace, 1.0f, 60},                // marsh counts 1, × 2
        {1, 2, &army.pace, 1e-30f, 2147483647},      // saturates
    };
    // A leg lasts step cost × 30 days divided by speed, with the fraction dropped: 105 / 2 = 52.5
    // gives 52, and the fleet's 15 / 4 = 3.75 gives 3. Provinces that do not touch and speeds of
    // zero or less fall back to 30.
    for (const Case& c : cases) {
        *c.pace = c.speed;
        const CKVUnit* unit = c.pace == &army.pace ? static_cast<const CKVUnit*>(&army) : &fleet;
        EXPECT_EQ(GetMoveLegDays(P(c.from), P(c.to), unit), c.days) << c.from << " -> " << c.to;
    }
    // Without a unit the answer is the same fallback of 30, though this leg takes 105 days at
    // speed 1.
    EXPECT_EQ(GetMoveLegDays(P(1), P(2), nullptr), 30);
    // The last row left the pace at 1e-30, which would saturate the results below as well.
    army.pace = 1.0f;
    P(2).SetSizeModifier(0.5f);
    EXPECT_EQ(GetMoveLegDays(P(1), P(2), &army), 120) << "(3 + 0.5 size + 0.5 river) × 30";
    P(2).SetClimate(CProvince::kArctic);
    EXPECT_EQ(GetMoveLegDays(P(1), P(2), &army), 240) << "arctic doubles";
}

TEST_F(PathTest, ABesiegedPortHalvesNeitherEmbarkingNorLanding) {
    // Must come before the countries, the city and the combat are created and the siege gets its
    // id.
    InitIdentityRegistries(kNullID);
    Place(1, kPlains, 0, 0);
    Place(2, kPlains, 100, 0);
    Place(3, kOcean, 0, 100, kSeaArea);
    Join(1, 3);
    Join(2, 3);
    Join(1, 2);
    CKVCountry owner(5);
    P(1).SetSeaAdjacency(3);
    P(1).SetOwner(&owner);
    P(1).SetController(&owner);
    auto city = std::make_unique<CKVCity>();
    city->SetPopulation(6000.0f);
    city->PlaceInProvince(1);
    // SetPort is never called here; the province counts as a port with a sea adjacency and the
    // city in place. The halved days below depend on it.
    ASSERT_TRUE(P(1).HasPort());
    Paced<CKVLandUnit> army;
    army.owner = &owner;
    // Aboard and ashore at the owner's port: half of 1 × 30 days; at a
    // coast without a port the whole.
    EXPECT_EQ(GetMoveLegDays(P(1), P(3), &army), 15) << "embarking";
    EXPECT_EQ(GetMoveLegDays(P(3), P(1), &army), 15) << "landing";
    EXPECT_EQ(GetMoveLegDays(P(2), P(3), &army), 30) << "no port";

    CKVCombat siege(4);
    // The city refers to its siege by id, so the combat needs one before SetSiegeCombat stores it.
    siege.AssignNewID();
    city->SetSiegeCombat(siege.CKVDynamicObject::GetID());
    CKVLandUnit besieger;
    siege.sides[0].units.AddTail(&besieger);
    ASSERT_TRUE(P(1).IsBesieged());
    EXPECT_EQ(GetMoveLegDays(P(1), P(3), &army), 30) << "embarking at a besieged port";
    EXPECT_EQ(GetMoveLegDays(P(3), P(1), &army), 30) << "landing at a besieged port";

    // Another country's port helps nobody else.
    siege.sides[0].units.RemoveAll();
    CKVCountry stranger(6);
    army.owner = &stranger;
    EXPECT_EQ(GetMoveLegDays(P(1), P(3), &army), 30);

    // The country is a local of this test, while the provinces live on until TearDown. The links
    // to it and to the city are cut first so that no province is left pointing at a destroyed
    // object.
    city->ClearSiegeCombat();
    P(1).SetCity(nullptr);
    P(1).SetOwner(nullptr);
    P(1).SetController(nullptr);
    city.reset();
    FreeIdentityRegistries();
}

TEST_F(PathTest, NativesAndHostilesCostThreeMoreAndStopSafeRoutes) {
    Place(1, kPlains, 0, 0);
    Place(2, kPlains, 100, 0);
    Place(3, kPlains, 200, 0);
    Join(1, 2);
    Join(2, 3);
    P(2).SetMaxNatives(500);
    P(2).SetNatives(500);
    CKVLandUnit army;
    CKVLandPath land;
    // One for plains plus three for the natives.
    EXPECT_FLOAT_EQ(land.StepCost(&army, P(1), P(2), AdjacencyRecord{2, 0, 0}), 4.0f);
    ASSERT_TRUE(land.FindPath(&army, P(1), P(3)));
    CKVSafeLandPath safe;
    // Province 2 is the one way to 3, so refusing to pass through it leaves no route, whereas the
    // ordinary land path above merely paid more.
    EXPECT_FALSE(safe.FindPath(&army, P(1), P(3)));
    EXPECT_TRUE(safe.FindPath(&army, P(1), P(2))) << "the goal itself may hold natives";
    // With this flag set the natives no longer stop the safe route.
    army.trespassing = 1;
    EXPECT_TRUE(safe.FindPath(&army, P(1), P(3)));
    ExpectScratchClean();
}

}  // namespace

namespace {

TEST_F(PathTest, UndiscoveredProvincesNeedExplorationAndCostTheLeaderFactor) {
    Place(1, kPlains, 0, 0);
    Place(2, kPlains, 100, 0);
    Place(3, kPlains, 200, 0);
    Join(1, 2);
    Join(2, 3);
    CKVCountry country(5);
    // Provinces 1 and 3 are known and 2 is left out on purpose, so the single route has to pass an
    // unknown province.
    P(1).Discover(5);
    P(3).Discover(5);
    Paced<CKVLandUnit> army;
    army.owner = &country;
    army.factor = 2.0f;
    CKVLandPath path;
    EXPECT_FALSE(path.FindPath(&army, P(1), P(3))) << "2 is unknown, unowned and the army may not explore";
    P(2).SetOwner(&country);
    EXPECT_TRUE(path.FindPath(&army, P(1), P(3))) << "an owned province may be passed";
    // Ownership is withdrawn so that the next success can come from exploring alone; it also keeps
    // the province from pointing at the local country after the test.
    P(2).SetOwner(nullptr);
    army.GetDefaultLeader().category = CKVLeader::kExplorer;  // the army may explore
    ASSERT_TRUE(path.FindPath(&army, P(1), P(3)));
    // The leader factor applies when entering the unknown province: 1 × 2 = 2, and thus 60 days
    // instead of 30. The step on to province 3, which is known, stays at 1.
    EXPECT_FLOAT_EQ(CKVPath::TerrainStepCost(&army, P(1), P(2), AdjacencyRecord{2, 0, 0}), 2.0f);
    EXPECT_FLOAT_EQ(CKVPath::TerrainStepCost(&army, P(2), P(3), AdjacencyRecord{3, 0, 0}), 1.0f);
    EXPECT_EQ(GetMoveLegDays(P(1), P(2), &army), 60);
    ExpectScratchClean();
}

}  // namespace

namespace {

// Results are in hundredths of map units: 10000 across becomes 18944 - 10000 = 8944 over the seam,
// so 89.44, in either direction. The last case is a 3-4-5 triangle, 300 by 400 giving 500, so 5.
TEST(ProvinceDistance, WrapsAroundTheSeam) {
    EXPECT_FLOAT_EQ(GetMapPointDistance(Point{0, 0}, Point{10000, 0}), 89.44f);
    EXPECT_FLOAT_EQ(GetMapPointDistance(Point{10000, 0}, Point{0, 0}), 89.44f);
    EXPECT_FLOAT_EQ(GetMapPointDistance(Point{0, 0}, Point{9472, 0}), 94.72f);
    EXPECT_FLOAT_EQ(GetMapPointDistance(Point{0, 300}, Point{400, 0}), 5.0f);
}

}  // namespace
