// A plan cuts an offered army or fleet to what its request needs and
// splits off a surplus worth a unit of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ai/military_plan.h"
#include "ai/request.h"
#include "core/defines.h"
#include "country/country.h"
#include "country/rulers.h"
#include "military/unit.h"
#include "support/agent_world.h"
#include "world/Province.h"
#include "world/technology.h"

namespace {

using test::MilitaryProbe;

// Puts armies and fleets into a sample world, has a plan fit them to its request, and compares the
// head and ship counts, the holder and the units in the province before and after. The helpers
// build a plan together with its request: the fixture owns the request, while the plan gets a raw
// pointer that TearDown clears. Strengths come from the technology tables, which SetUp loads when
// they are absent and one test frees on purpose. Two short tests at the end cover the distance
// between points and how a child's cancellation reaches its parent.
class PlanFittingTest : public test::AgentWorldTest {
protected:
    void SetUp() override {
        ASSERT_NE(king, nullptr);
        // The sample world's technology tables give a soldier and a ship
        // their strength.
        if (GetTechnologyEntry(TechBranch::Land, 0) == nullptr) {
            // Loaded tables are recorded in ownTables_, so TearDown frees what this fixture loaded
            // and leaves tables that were already there.
            LoadTechnologyTables();
            ownTables_ = true;
        }
        // Takes the first land province the country owns; the null check in the loop condition
        // ends the search there.
        for (auto* node = ai->ownedprovinces.GetHead(); node != nullptr && home_ == nullptr; node = node->next)
            if (CProvince* p = GetProvince(node->item); p != nullptr && p->IsLand()) home_ = p;
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && sea_ == nullptr; ++id)
            if (CProvince* p = GetProvince(id); p != nullptr && p->HasNavalTerrain()) sea_ = p;
        ASSERT_NE(home_, nullptr);
        ASSERT_NE(sea_, nullptr);
    }
    void TearDown() override {
        // The requests are destroyed with the fixture's members, after TearDown. Clearing both
        // slots first keeps a plan from holding a pointer to a freed request, whichever kind it
        // was given.
        for (MilitaryProbe* plan : plans_) {
            plan->SetRequest(kRequestArmy, nullptr);
            plan->SetRequest(kRequestFleet, nullptr);
        }
        if (ownTables_) FreeTechnologyTables();
    }

    // A probe whose army request needs the strength of that many infantry.
    MilitaryProbe* PlanNeedingInfantry(float men, std::int32_t role = 0) {
        MilitaryProbe* plan = MakeMilitaryProbe(1.0f);
        auto request = std::make_unique<CAIArmyRequest>(plan);
        request->role = role;
        // The need is stored as strength, not as men: 5,000 men become 5,000 times the strength of
        // one infantryman. Without technology values the product is 0, whatever number is passed.
        request->SetAmount(men * ai->GetArmyStrength(1.0f, 0.0f, 0.0f));
        // The raw pointer must be taken before the move below, which leaves the local request
        // empty.
        plan->SetRequest(kRequestArmy, request.get());
        requests_.push_back(std::move(request));
        plans_.push_back(plan);
        return plan;
    }
    MilitaryProbe* PlanNeedingFleet(float strength, std::int32_t carry, std::int32_t role = 1) {
        MilitaryProbe* plan = MakeMilitaryProbe(1.0f);
        auto request = std::make_unique<CAIFleetRequest>(plan);
        request->role = role;
        // Strength here is a plain figure, so callers multiply a number of ships by the strength
        // of one warship. Carrying room is a separate need.
        request->SetAmount(strength);
        request->transportRoom = carry;
        plan->SetRequest(kRequestFleet, request.get());
        requests_.push_back(std::move(request));
        plans_.push_back(plan);
        return plan;
    }
    // The country's units in the province other than these.
    std::vector<CKVUnit*> OthersIn(std::int32_t province, const std::vector<CKVUnit*>& known) const {
        std::vector<CKVUnit*> out;
        // Compares unit pointers, so a list taken before a fit, plus the fitted unit itself,
        // leaves just the units that the fit created.
        ai->units.ForEach([&](CKVUnit* u) {
            if (u->location == province && std::find(known.begin(), known.end(), u) == known.end()) out.push_back(u);
        });
        return out;
    }

    CProvince* home_ = nullptr;
    CProvince* sea_ = nullptr;
    std::vector<std::unique_ptr<CAIRequest>> requests_;
    std::vector<MilitaryProbe*> plans_;
    // Also set by the test that frees the tables and loads them again.
    bool ownTables_ = false;
};

// Men are counted across both arms. With 9,000 infantry, 2,000 cavalry and a need of 4,000, the
// army keeps 4,000 + 2,000 men and releases 5,000 infantry. From 9,000 with a need of 6,000 the
// surplus would be 3,000, so nothing is split. Below 8,000 men no cut can give two parts of 4,000.
TEST_F(PlanFittingTest, AnArmyIsSplitOnlyWhenBothPartsReachFourThousand) {
    ASSERT_GT(ai->GetArmyStrength(1.0f, 0.0f, 0.0f), 0.0f);
    struct Case {
        const char* what;
        float infantry, cavalry, need;
        float keptInfantry, keptCavalry;
        bool split;
    };
    const Case cases[] = {
        {"7,999 men stay whole", 7999.0f, 0.0f, 1000.0f, 7999.0f, 0.0f, false},
        {"a need worth 3,000 would keep too few", 10000.0f, 0.0f, 3000.0f, 10000.0f, 0.0f, false},
        {"a need worth 5,000 splits 5,000 off", 10000.0f, 0.0f, 5000.0f, 5000.0f, 0.0f, true},
        {"infantry beyond the need splits infantry only", 9000.0f, 2000.0f, 4000.0f, 4000.0f, 2000.0f, true},
        {"a surplus below 4,000 stays", 9000.0f, 0.0f, 6000.0f, 9000.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MilitaryProbe* plan = PlanNeedingInfantry(c.need);
        CKVUnit* army = PlaceArmy(home_->GetId(), c.infantry, c.cavalry);
        ClaimUnitForAgent(army, plan);
        // Armies from earlier rows stand in the same province, so they must be listed before the
        // fit or they would count as newly made.
        const std::vector<CKVUnit*> before = OthersIn(home_->GetId(), {army});
        EXPECT_EQ(plan->FitArmy(army), army);
        // In an army, slot 2 of counts holds infantry and slot 1 cavalry.
        EXPECT_NEAR(army->counts[2], c.keptInfantry, 0.5f);
        EXPECT_NEAR(army->counts[1], c.keptCavalry, 0.5f);
        EXPECT_EQ(army->owningAgent, plan) << "the running holder keeps the army";
        std::vector<CKVUnit*> known = before;
        known.push_back(army);
        const std::vector<CKVUnit*> made = OthersIn(home_->GetId(), known);
        // Fatal on a mismatch, because the checks below index the first new unit.
        ASSERT_EQ(made.size(), c.split ? 1u : 0u);
        if (c.split) {
            EXPECT_NEAR(made[0]->counts[2], c.infantry - c.keptInfantry, 0.5f);
            EXPECT_NEAR(made[0]->counts[1], 0.0f, 0.5f);
            EXPECT_NE(made[0]->owningAgent, plan) << "the surplus goes back to the pool";
            EXPECT_FALSE((*plan->GetArmyList()).Contains(made[0]));
        }
    }
}

TEST_F(PlanFittingTest, AnArmyWithoutRequestOrWithoutStrengthStaysWhole) {
    MilitaryProbe* plan = MakeMilitaryProbe(1.0f);
    CKVUnit* army = PlaceArmy(home_->GetId(), 20000.0f);
    EXPECT_EQ(plan->FitArmy(army), army);
    EXPECT_NEAR(army->counts[2], 20000.0f, 0.5f);

    // A technology level without values: a soldier and a ship have no
    // strength, and nothing is divided by it.
    FreeTechnologyTables();
    ASSERT_FLOAT_EQ(ai->GetArmyStrength(1.0f, 0.0f, 0.0f), 0.0f);
    MilitaryProbe* needy = PlanNeedingInfantry(0.0f);
    // The helper multiplied by a strength of 0, so the amount is set directly. This gives a real
    // need that no number of men can meet.
    requests_.back()->SetAmount(1000.0f);
    EXPECT_EQ(needy->FitArmy(army), army);
    EXPECT_NEAR(army->counts[2], 20000.0f, 0.5f);
    MilitaryProbe* naval = PlanNeedingFleet(1000.0f, 0);
    CKVUnit* fleet = PlaceFleet(sea_->GetId(), 20, 20, 0);
    EXPECT_EQ(naval->FitFleet(fleet), fleet);
    EXPECT_NEAR(fleet->counts[0], 20.0f, 0.5f);
    EXPECT_NEAR(fleet->counts[1], 20.0f, 0.5f);
    // Restores the tables and takes ownership of them, so TearDown frees them and the next SetUp
    // loads its own.
    LoadTechnologyTables();
    ownTables_ = true;
}

// Unlike an army, a fleet with a small surplus is still split: a need of 11 from 14 leaves 3
// spare, which is raised to 5, so 9 stay, fewer than the need. A need of 3 would keep fewer than
// 5, and there the fleet stays whole.
TEST_F(PlanFittingTest, FleetsAreCutToTheNeedAndKeepFiveShips) {
    const float warship = ai->GetFleetStrength(1.0f, 0.0f);
    ASSERT_GT(warship, 0.0f);
    const std::int32_t transportRoom = static_cast<std::int32_t>(GetDefine(DEF_TRANSPORT_TPC));
    // The last row asks for one less than three transports carry. With a room of 10 that is 29,
    // more than the 20 two can take, so all three stay while five of the twelve warships go.
    ASSERT_GT(transportRoom, 0);
    struct Case {
        const char* what;
        float warships, galleys, transports, need;
        std::int32_t carry;
        float keptWarships, keptGalleys, keptTransports;
    };
    const Case cases[] = {
        {"6 warships and 4 galleys stay whole", 6, 4, 0, 0.0f, 0, 6, 4, 0},
        {"a need of 3 from 14 would keep fewer than 5", 14, 0, 0, 3 * warship, 0, 14, 0, 0},
        {"a need of 8 from 14: 8 stay, 6 go", 14, 0, 0, 8 * warship, 0, 8, 0, 0},
        {"a need of 11 from 14: at least five go", 14, 0, 0, 11 * warship, 0, 9, 0, 0},
        {"transports that carry everything still release five escorts", 12, 0, 3, 0.0f,
         3 * transportRoom - 1, 7, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MilitaryProbe* plan = PlanNeedingFleet(c.need, c.carry);
        CKVUnit* fleet = PlaceFleet(sea_->GetId(), c.warships, c.galleys, c.transports);
        ClaimUnitForAgent(fleet, plan);
        EXPECT_EQ(plan->FitFleet(fleet), fleet);
        // In a fleet, slots 0, 1 and 2 hold warships, galleys and transports.
        EXPECT_NEAR(fleet->counts[0], c.keptWarships, 0.5f);
        EXPECT_NEAR(fleet->counts[1], c.keptGalleys, 0.5f);
        EXPECT_NEAR(fleet->counts[2], c.keptTransports, 0.5f);
    }
}

TEST_F(PlanFittingTest, AFleetAnExplorationPlanHoldsComesBackUnchanged) {
    MilitaryProbe* plan = PlanNeedingFleet(1.0f, 0, 3);
    MilitaryProbe* explorer = MakeMilitaryProbe(1.0f);
    explorer->exploration = true;
    CKVUnit* fleet = PlaceFleet(sea_->GetId(), 20, 0, 0);
    // The holder is a different plan from the one that asks, and the exploration flag is set on
    // the holder.
    ClaimUnitForAgent(fleet, explorer);
    EXPECT_EQ(plan->FitUnit(fleet), fleet);
    EXPECT_NEAR(fleet->counts[0], 20.0f, 0.5f);
    EXPECT_EQ(fleet->owningAgent, explorer);
}

TEST_F(PlanFittingTest, AnExplorationSplitSendsTheExplorerWithTheSurplus) {
    // Half of the 10,000 men are needed, so both parts reach 4,000 and a split is certain to be
    // tried. The role differs from the default 0 of the other army tests.
    MilitaryProbe* plan = PlanNeedingInfantry(5000.0f, 2);
    CKVUnit* army = PlaceArmy(home_->GetId(), 10000.0f);
    ClaimUnitForAgent(army, plan);
    // An explorer attached besides the army's own leader.
    auto* leader = new CKVLeader();
    leader->category = CKVLeader::kExplorer;
    leader->AssignNewID();
    army->leaders.AddTail(leader);
    const std::vector<CKVUnit*> before = OthersIn(home_->GetId(), {army});
    plan->FitArmy(army);
    std::vector<CKVUnit*> known = before;
    known.push_back(army);
    const std::vector<CKVUnit*> made = OthersIn(home_->GetId(), known);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_FALSE(army->leaders.Contains(leader));
    EXPECT_TRUE(made[0]->leaders.Contains(leader));
    // The test created this leader, so it takes it off the unit's list before deleting it;
    // otherwise the list would keep a dangling pointer.
    made[0]->leaders.Remove(leader);
    delete leader;
}

// The 3-4-5 triangle is measured from both ends to show that order does not matter, and a point is
// at distance 0 from itself, even with a negative coordinate.
TEST(PointDistance, IsTheStraightLine) {
    EXPECT_FLOAT_EQ(PointDistance(Point{0, 0}, Point{3, 4}), 5.0f);
    EXPECT_FLOAT_EQ(PointDistance(Point{3, 4}, Point{0, 0}), 5.0f);
    EXPECT_FLOAT_EQ(PointDistance(Point{-2, 7}, Point{-2, 7}), 0.0f);
}

TEST_F(PlanFittingTest, ACancelledChildCancelsARunningPlan) {
    MilitaryProbe* parent = MakeMilitaryProbe(1.0f);
    MilitaryProbe* child = MakeMilitaryProbe(1.0f, parent);
    child->Cancel();
    // Checked straight after the call, with no scheduler run between: the parent is cancelled, and
    // the child has left its list, by the time Cancel returns.
    EXPECT_TRUE(parent->IsCancelled());
    EXPECT_TRUE(parent->GetChildList().IsEmpty());
}

}  // namespace
