// A computer-run country's generals: the plan limit, the candidate list and
// its commit, the scans, the king's generals and the armies it hands them,
// the stranded armies, and the figures the plans' priorities end with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ai/admirals.h"
#include "ai/attack_plans.h"
#include "ai/defend_plans.h"
#include "ai/generals.h"
#include "ai/king.h"
#include "ai/king_ministers.h"
#include "ai/preferences.h"
#include "ai/province_values.h"
#include "ai/subscriptions.h"
#include "core/defines.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "frontend/config_record.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "military/unit.h"
#include "support/agent_world.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/owner_area.h"
#include "world/path.h"
#include "world/country_income_terms.h"
#include "world/province_terms.h"
#include "world/religious_relations.h"
#include "world/religion.h"
#include "world/technology.h"

namespace {

// A plan a general can probe with: its priority is whatever the test set,
// or the value it gives every target.
class ProbeCandidate : public CAIGeneralPlan {
public:
    // Handles a null king by giving the base a null country. The value is kept in value_ as well
    // as being set as the priority, so that SetTarget and Clone can bring back the same figure
    // later. Tests pass a type only where the general treats plans differently by type, as it does
    // with the defend plan.
    ProbeCandidate(CAIKing* king, float priority, std::int32_t type = 59)
        : CAIGeneralPlan(king != nullptr ? king->GetOwner() : nullptr, king), type_(type), value_(priority) {
        SetPriority(priority);
    }
    std::int32_t GetPlanType() const override { return type_; }
    // The copy carries the value and the type but has no target, and its own targetsGiven starts
    // at 0. A count read from one probe therefore covers that object alone, not the copies made
    // from it.
    CAIGeneralPlan* Clone(CAIKing* king) const override { return new ProbeCandidate(king, value_, type_); }
    // Stands in for a real plan's valuation: the base records the province, then the priority is
    // set again last, so value_ is the outcome for any province. A probe of -1 acts as a plan that
    // finds no province worth taking, the figure the real plans give a refused target.
    void SetTarget(CProvince* province, CKVOwnerArea* /*area*/) override {
        ++targetsGiven;
        CAIMilitaryPlan::SetTarget(province);
        SetPriority(value_);
    }
    std::int32_t targetsGiven = 0;

private:
    std::int32_t type_;
    float value_;
};

// A general whose probes the test chooses.
class TestGeneral : public CAIGeneral {
public:
    using CAIGeneral::CAIGeneral;
    // Puts the probe in the general's template slot of that index. The tests do not delete a probe
    // after handing it over, and a scan that keeps it as a candidate puts a new one in the slot.
    void UseProbe(std::int32_t index, CAIGeneralPlan* plan) { MakeTemplate(index, plan); }
    // Writes the field alone, so a general can be moved from area to area without the rest of what
    // Init sets up.
    void SetArea(CKVOwnerArea* area) { area_ = area; }
    // Plants the last base, the province ChooseBase values first when it looks for a new one.
    void SetBase(CProvince* base) { base_ = base; }
};

// The tests work on a whole world, with ai as the country and king as its agent, and change it
// through setters and plain fields. Several of them put the old values back before their last
// ASSERT lines, because a failed ASSERT returns from the test body at once and would skip anything
// after it.
class GeneralsTest : public test::AgentWorldTest {
protected:
    // The base fixture is constructed first, so ai and king are already there to be looked at.
    // Areas are built only when the country has none, which keeps a set that exists already from
    // being built twice.
    GeneralsTest() {
        // The land and sea areas a game builds at its start: the running
        // king makes a general for each of its country's.
        if (ai != nullptr && ai->GetLandAreas().IsEmpty()) {
            BuildOwnerAreas();
            ownAreas_ = true;
        }
    }
    // Runs before the base fixture's destructor, so the areas go while the country and the king
    // still exist. Waiting input events are dropped first, which keeps one test's orders from
    // reaching the next through the scheduler.
    ~GeneralsTest() override {
        GetScheduler().DropInputEvents();
        if (ownAreas_) DestroyOwnerAreas();
    }
    // A fatal failure in SetUp keeps the test body from running, so the tests can use king without
    // checking it again. ASSERT macros cannot stand in a constructor, since they return from the
    // function.
    void SetUp() override { ASSERT_NE(king, nullptr); }
    // True only when this fixture built the areas itself; the destructor takes down no others.
    bool ownAreas_ = false;

    // A general under the king that is not set up (no subscriptions, no
    // defend plan), with the plan limit given.
    TestGeneral* MakeGeneral(std::int32_t limit) {
        auto* general = new TestGeneral(king);
        general->SetParent(king);
        general->SetPlanLimit(limit);
        return general;
    }
    // A running child plan of that priority (type 12: a defend plan).
    ProbeCandidate* AddRunning(TestGeneral* general, float priority, std::int32_t type = 59) {
        // Besides getting its parent, the plan enters the general's child list and is started, so
        // it counts in CountChildren and is one of the plans a candidate can be measured against.
        // Candidate below sets only the parent.
        auto* plan = new ProbeCandidate(king, priority, type);
        plan->SetParent(general);
        general->AddChild(plan);
        plan->Start();
        return plan;
    }
    // Makes a plan that knows its general but is not among its children: it gets there only if a
    // commit starts it. It belongs to the test until InsertCandidate answers true; after a refusal
    // the test has to delete it.
    ProbeCandidate* Candidate(TestGeneral* general, float priority) {
        auto* plan = new ProbeCandidate(king, priority);
        plan->SetParent(general);
        return plan;
    }
};

// The rows fit 4 plus a third of the provinces plus the neighbours, then a cap of a quarter of the
// manpower, then the bounds 4 and 16. Traced for 9 provinces and 2 neighbours: 4 + 3 + 2 = 9,
// manpower 30 allows 7.5, truncated to 7. The lower bound comes after the manpower cap, so a poor
// country still gets 4.
TEST(GeneralFigures, PlanLimitsFollowTheAreaAndTheManpower) {
    struct Case {
        std::int32_t provinces, neighbours;
        float manpower;
        std::int32_t limit;
    };
    const Case cases[] = {
        {3, 1, 1000.0f, 6},   // 4 + 1 + 1
        {60, 10, 1000.0f, 16},  // 34, clamped
        {60, 10, 10.0f, 4},   // a quarter of 10 is 2 (truncated), then 4
        {0, 0, 1000.0f, 4},
        {9, 2, 30.0f, 7},     // 9 is above 7.5: 7
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputePlanLimit(c.provinces, c.neighbours, c.manpower), c.limit)
            << c.provinces << " provinces, " << c.neighbours << " neighbours, manpower " << c.manpower;
}

// The arguments are the provinces lost, the provinces in the area and whether the country is at
// war. The rows place the wartime bound between 1 of 7 and 2 of 7. An area of 0 provinces has to
// answer false rather than reach a division by zero.
TEST(GeneralFigures, ReconquestNeedsAQuarterAtWarAndAnyLossAtPeace) {
    EXPECT_TRUE(NeedsReconquest(2, 7, true));    // 0.29
    EXPECT_FALSE(NeedsReconquest(1, 7, true));   // 0.14 at war
    EXPECT_TRUE(NeedsReconquest(1, 7, false));   // at peace any loss
    EXPECT_FALSE(NeedsReconquest(0, 7, false));
    EXPECT_FALSE(NeedsReconquest(0, 0, false));  // an empty area
}

TEST(GeneralFigures, PrioritiesEndAsTheRulesSay) {
    // Land attack: v / 100 + 51 at peace below 31, else v + 20.
    EXPECT_FLOAT_EQ(FinalAttackPriority(10.0f, false), 51.1f);
    // 31 is the first value on the far side of the bound, so it takes v + 20 even at peace and
    // ends at 51.0. A lower value can end slightly higher: 10 gives 10 / 100 + 51 = 51.1. A change
    // to the bound or to either formula shifts this order.
    EXPECT_FLOAT_EQ(FinalAttackPriority(31.0f, false), 51.0f);
    EXPECT_FLOAT_EQ(FinalAttackPriority(10.0f, true), 30.0f);
    EXPECT_FLOAT_EQ(FinalAttackPriority(31.0f, true), 51.0f);
    // The value is raised to 0 before the 20 is added: -5 ends at 20, not at 15.
    EXPECT_FLOAT_EQ(FinalAttackPriority(-5.0f, true), 20.0f);  // never below 0 before the end
    // Conquest: 0.1 or less counts 1.1; 0.2 stays.
    EXPECT_FLOAT_EQ(FinalConquerPriority(0.1f, 1.0f), 16.1f);
    // The second argument is the base weight, and 15 times it is added at the end. A value of -3
    // is replaced, not shifted: it counts 1.1 like 0.1 does, so 1.1 + 15 = 16.1. The 0.2 of the
    // next row passes unchanged and ends lower, at 15.2.
    EXPECT_FLOAT_EQ(FinalConquerPriority(-3.0f, 1.0f), 16.1f);
    EXPECT_FLOAT_EQ(FinalConquerPriority(0.2f, 1.0f), 15.2f);
    EXPECT_FLOAT_EQ(ConquerClosenessTerm(true, 0.0f), 10.0f);
    EXPECT_FLOAT_EQ(ConquerClosenessTerm(false, 9.5f), 9.0f);
    // The bound of 10 belongs to the far side: a distance of 9.5 still earns the full 9, while 10
    // itself drops to 0.9.
    EXPECT_FLOAT_EQ(ConquerClosenessTerm(false, 10.0f), 0.9f);
    // Invasion: never below 5; supply factors.
    EXPECT_FLOAT_EQ(FinalInvasionPriority(-1000.0f), 5.0f);
    EXPECT_FLOAT_EQ(FinalInvasionPriority(12.0f), 47.0f);
    // The supply steps multiply, one for each bound the supply falls short of. A supply of 4
    // misses them all and gets 0.9 x 0.95 x 0.95 x 0.95, about 0.77; 25 misses only the last and
    // gets 0.95; 30 misses none.
    EXPECT_NEAR(InvasionSupplyFactor(4), 0.9f * 0.95f * 0.95f * 0.95f, 1e-6f);
    EXPECT_NEAR(InvasionSupplyFactor(25), 0.95f, 1e-6f);
    EXPECT_FLOAT_EQ(InvasionSupplyFactor(30), 1.0f);
    // Garrisons: the supply factor and the size's limits.
    EXPECT_FLOAT_EQ(GarrisonSupplyFactor(0, false), 0.05f);
    // The flag adds 2 to the factor rather than multiplying it: 0.05 becomes 2.05, so a province
    // without supply still counts when it is set.
    EXPECT_FLOAT_EQ(GarrisonSupplyFactor(0, true), 2.05f);
    EXPECT_FLOAT_EQ(GarrisonSupplyFactor(30, false), 3.0f);
    EXPECT_FLOAT_EQ(GarrisonSize(10.0f, 9000.0f, 10.0f, 20000), 9000.0f);
    EXPECT_FLOAT_EQ(GarrisonSize(10.0f, 9000.0f, 10.0f, 7000), 7000.0f);  // the supply caps it
    // The order of the two limits matters: the supply first cuts 9,000 to 300, then the floor
    // lifts it to 5,000. With the floor applied first the answer would be 300. The negative supply
    // of the next row ends at the same floor.
    EXPECT_FLOAT_EQ(GarrisonSize(10.0f, 9000.0f, 10.0f, 300), 5000.0f);   // never below 5,000
    EXPECT_FLOAT_EQ(GarrisonSize(10.0f, 9000.0f, 10.0f, -4), 5000.0f);
    // A strength of 0 on the other side counts 1.
    EXPECT_FLOAT_EQ(SafeRatio(3.0f, 0.0f), 1.0f);
}

// Shows the order inside the candidate list and what happens at its full length. Equal priorities
// keep the order they came in, so a newcomer goes behind all those it ties with, and at a full
// list there is no place behind the last one.
TEST_F(GeneralsTest, CandidatesKeepPriorityThenInsertionOrderAndASixteenthEqualIsRefused) {
    TestGeneral* general = MakeGeneral(6);
    ProbeCandidate* first = Candidate(general, 5.0f);
    ProbeCandidate* second = Candidate(general, 5.0f);
    ProbeCandidate* best = Candidate(general, 7.0f);
    EXPECT_TRUE(general->InsertCandidate(first));
    EXPECT_TRUE(general->InsertCandidate(second));
    EXPECT_TRUE(general->InsertCandidate(best));
    EXPECT_EQ(general->GetCandidate(0), best);
    EXPECT_EQ(general->GetCandidate(1), first);
    EXPECT_EQ(general->GetCandidate(2), second);
    // Inserting starts nothing by itself. The flag marks that candidates wait for
    // CommitCandidates, which starts or drops them.
    EXPECT_TRUE(general->IsCommitPending());
    // Thirteen more of priority 5 fill places 3 to 15. As each goes behind its equals, the latest
    // one made is at place 15, and that is the one a better candidate has to push out.
    for (std::int32_t i = 3; i < kMaxCandidates; ++i) ASSERT_TRUE(general->InsertCandidate(Candidate(general, 5.0f)));
    ASSERT_EQ(general->GetCandidateCount(), 16);
    CAIGeneralPlan* last = general->GetCandidate(15);
    // Equal to the sixteenth: refused (the caller keeps it).
    ProbeCandidate* equal = Candidate(general, 5.0f);
    EXPECT_FALSE(general->InsertCandidate(equal));
    delete equal;
    // Above it: taken, the sixteenth is pushed out.
    ProbeCandidate* above = Candidate(general, 6.0f);
    // Read after the refused candidate was deleted, so that the rise of exactly one below can only
    // be the sixteenth being deleted by the insert.
    const std::int32_t deleted = GetDeletedAgentCount();
    EXPECT_TRUE(general->InsertCandidate(above));
    EXPECT_EQ(general->GetCandidateCount(), 16);
    // 6 goes behind the 7 at place 0 and in front of all the fives, so the two first ones move
    // down by one.
    EXPECT_EQ(general->GetCandidate(1), above);
    EXPECT_EQ(GetDeletedAgentCount(), deleted + 1);
    // By now last points to a deleted plan. Only the address is compared; the object must not be
    // read.
    for (std::int32_t i = 0; i < 16; ++i) EXPECT_NE(general->GetCandidate(i), last);
}

// The general is filled to its limit of 4 and gets two candidates. In the first row both, 10.5 and
// 10.25, beat the lowest running plan's 10, yet only the first may replace it: one commit at the
// limit ousts at most one plan. In the second row 10 only ties and nothing changes.
TEST_F(GeneralsTest, AtTheLimitOnlyTheFirstCandidateStrictlyAboveTheLowestRunningPlanOustsIt) {
    struct Case {
        const char* what;
        float candidate;
        bool enters;
    };
    const Case cases[] = {{"strictly above the lowest", 10.5f, true}, {"equal to the lowest", 10.0f, false}};
    for (const Case& c : cases) {
        TestGeneral* general = MakeGeneral(4);
        // The defend plan is the lowest of all but never counts as such.
        ProbeCandidate* defend = AddRunning(general, 0.0f, kPlanDefend);
        ProbeCandidate* lowest = AddRunning(general, 10.0f);
        AddRunning(general, 11.0f);
        AddRunning(general, 12.0f);
        ASSERT_EQ(general->FindLowestRunningPlan(), lowest) << c.what;
        ProbeCandidate* top = Candidate(general, c.candidate);
        // A quarter lower keeps this one behind top in the list while it is still above 10 in the
        // first row. Its absence afterwards then comes from the one-place rule and not from its
        // priority.
        ProbeCandidate* other = Candidate(general, c.candidate - 0.25f);
        general->InsertCandidate(top);
        general->InsertCandidate(other);
        general->CommitCandidates();
        EXPECT_EQ(general->GetCandidateCount(), 0) << c.what;
        EXPECT_EQ(general->GetChildList().Contains(top), c.enters) << c.what;
        EXPECT_FALSE(general->GetChildList().Contains(other)) << c.what;
        // The ousted plan is cancelled rather than deleted on the spot, so it can still be asked
        // here. It no longer counts as a child: with the newcomer in, the count below stays at 4.
        EXPECT_EQ(lowest->IsCancelled(), c.enters) << c.what;
        EXPECT_FALSE(defend->IsCancelled()) << c.what;
        EXPECT_EQ(general->CountChildren(), 4) << c.what;
    }
}

// The candidates are given out of order, so their start follows the sorted list 9, 6, 3, 1 and not
// the order of insertion.
TEST_F(GeneralsTest, BelowTheLimitCandidatesStartInOrderUntilItIsReached) {
    TestGeneral* general = MakeGeneral(4);
    AddRunning(general, 0.0f, kPlanDefend);
    std::vector<ProbeCandidate*> made;
    for (float p : {3.0f, 9.0f, 6.0f, 1.0f}) {
        made.push_back(Candidate(general, p));
        general->InsertCandidate(made.back());
    }
    general->CommitCandidates();
    // 9 and 6 and 3 fill the limit; 1 is dropped (nothing runs lower).
    EXPECT_TRUE(general->GetChildList().Contains(made[1]));
    EXPECT_TRUE(general->GetChildList().Contains(made[2]));
    EXPECT_TRUE(general->GetChildList().Contains(made[0]));
    // The defend plan holds one of the four places, which leaves three. When 1 comes up the
    // general is full and the lowest plan that can be ousted is the 3 just started, since the
    // defend plan's 0 does not count; 1 is not above 3, so it is dropped.
    EXPECT_EQ(general->CountChildren(), 4);
    EXPECT_TRUE(made[1]->IsActive());
}

TEST_F(GeneralsTest, AScanSkipsTheFocusAndLendsItsNeighboursFive) {
    TestGeneral* general = MakeGeneral(6);
    general->UseProbe(kTemplateConquer, new ProbeCandidate(king, 10.0f));
    CProvince* focus = ai->GetCapitalProvince();
    ASSERT_NE(focus, nullptr);
    CProvince* beside = nullptr;
    CProvince* far = nullptr;
    // Looks for two land provinces, one touching the focus and one not. The far one is taken only
    // after the near one is found, so a single pass over the ids ends with both or fails the
    // assertions below.
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && far == nullptr; ++id) {
        CProvince* p = GetProvince(id);
        if (p == nullptr || p == focus || !p->IsLand()) continue;
        if (focus->IsNeighbour(id)) {
            if (beside == nullptr) beside = p;
        } else if (beside != nullptr) {
            far = p;
        }
    }
    ASSERT_NE(beside, nullptr);
    ASSERT_NE(far, nullptr);
    // The far province stands before the near one in the list, so finding the near one first among
    // the candidates shows that the 5 lent to it decides: 10 + 5 = 15 against 10.
    EXPECT_TRUE(general->ScanProvinces(kTemplateConquer, {focus, far, beside, far}, focus));
    ASSERT_EQ(general->GetCandidateCount(), 2);  // the focus skipped, the repeat visited once
    EXPECT_EQ(general->GetCandidate(0)->GetTargetProvince(), beside->GetId());
    EXPECT_FLOAT_EQ(general->GetCandidate(0)->GetPriority(), 15.0f);
    EXPECT_FLOAT_EQ(general->GetCandidate(1)->GetPriority(), 10.0f);
    // A province with a plan already is skipped.
    EXPECT_FALSE(general->ConsiderProvince(kTemplateConquer, far));
    // A new probe took the place of each one kept.
    EXPECT_NE(general->GetTemplate(kTemplateConquer), nullptr);
}

// Of the four land provinces, the second is the target of a running plan and the third that of a
// waiting candidate; the first and last are free and must be taken in each row. A row then says
// which of the two others the scan passes over.
TEST_F(GeneralsTest, AScanPassesOverWhatARunningPlanOrACandidateAimsAtAndAnInvasionScanOnlyOverInvasions) {
    std::vector<CProvince*> land;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && land.size() < 4; ++id)
        if (CProvince* p = GetProvince(id); p != nullptr && p->IsLand()) land.push_back(p);
    ASSERT_EQ(land.size(), 4u);
    struct Case {
        const char* what;
        std::int32_t index;
        std::int32_t runningType;
        // Whether the running plan's target, and the candidate's, are
        // passed over.
        bool runningSkipped;
        bool candidateSkipped;
    };
    // Two rules meet here. Conquest and land attack scans skip the targets of candidates and of
    // running plans other than the defend plan. An invasion scan skips only those of running
    // invasions, so it may aim where an attack is already under way or where a candidate of
    // another kind waits.
    const Case cases[] = {
        {"a running attack, a land attack scan", kTemplateLandAttack, kPlanLandAttack, true, true},
        {"the defend plan, a conquest scan", kTemplateConquer, kPlanDefend, false, true},
        {"a running attack, an invasion scan", kTemplateInvasion, kPlanLandAttack, false, false},
        {"a running invasion, an invasion scan", kTemplateInvasion, kPlanInvasion, true, false},
    };
    for (const Case& c : cases) {
        TestGeneral* general = MakeGeneral(6);
        general->UseProbe(c.index, new ProbeCandidate(king, 10.0f));
        // Giving the target sets the probe's priority back to 1, so the running plan stays weak.
        // It is well below the limit of 6 here, and nothing is committed in this test.
        AddRunning(general, 1.0f, c.runningType)->SetTarget(land[1], nullptr);
        ProbeCandidate* waiting = Candidate(general, 50.0f);
        waiting->SetTarget(land[2], nullptr);
        ASSERT_TRUE(general->InsertCandidate(waiting)) << c.what;
        EXPECT_TRUE(general->ScanProvinces(c.index, land)) << c.what;
        // Counts candidates only, so the running plan's own aim at the second province does not
        // show. For the third province the waiting candidate is itself counted: 1 means the scan
        // passed over it, 2 means it added another.
        auto aimedAt = [&](const CProvince* p) {
            std::int32_t n = 0;
            for (std::int32_t i = 0; i < general->GetCandidateCount(); ++i)
                if (general->GetCandidate(i)->GetTargetProvince() == p->GetId()) ++n;
            return n;
        };
        EXPECT_EQ(aimedAt(land[0]), 1) << c.what;
        EXPECT_EQ(aimedAt(land[1]), c.runningSkipped ? 0 : 1) << c.what;
        EXPECT_EQ(aimedAt(land[2]), c.candidateSkipped ? 1 : 2) << c.what;
        EXPECT_EQ(aimedAt(land[3]), 1) << c.what;
        general->Cancel();
    }
}

// Tells whether a think scans by counting the targets it gives to the two probes. A scan gives
// each of them every province of the area once, so an area of 5 provinces reads 5 with a scan and
// 0 without.
TEST_F(GeneralsTest, AThinkWithARunningAttackDoesNotScanAndWithOnlyTheDefendPlanItDoes) {
    CKVLandArea* area = ai->GetLandAreas().IsEmpty() ? nullptr : ai->GetLandAreas().GetHeadItem();
    ASSERT_NE(area, nullptr);
    struct Case {
        const char* what;
        bool attackRuns;
        std::int32_t scans;
    };
    const Case cases[] = {{"a running land attack", true, 0}, {"only the defend plan", false, 1}};
    for (const Case& c : cases) {
        TestGeneral* general = MakeGeneral(0);
        general->Init(area);
        // A value of -1 makes each target a refused one, so these probes stay in their slots for
        // the whole scan. A probe kept as a candidate would be replaced there by another object,
        // and its count would stop short.
        auto* attack = new ProbeCandidate(king, -1.0f);
        auto* conquer = new ProbeCandidate(king, -1.0f);
        general->UseProbe(kTemplateLandAttack, attack);
        general->UseProbe(kTemplateConquer, conquer);
        AddRunning(general, 0.0f, kPlanDefend);
        // Added on top of the defend plan, so the two rows differ in this one plan. Its priority
        // plays no part in the result: that it runs is enough to stop the scan.
        if (c.attackRuns) AddRunning(general, 30.0f, kPlanLandAttack);
        general->OnTick(1);
        EXPECT_EQ(attack->targetsGiven, c.scans * area->GetProvinceCount()) << c.what;
        EXPECT_EQ(conquer->targetsGiven, c.scans * area->GetProvinceCount()) << c.what;
        general->Cancel();
    }
}

TEST_F(GeneralsTest, ARevoltInTheAreaIsAnsweredByConquestElseAttackElseInvasionAtOnce) {
    CKVLandArea* area = ai->GetLandAreas().IsEmpty() ? nullptr : ai->GetLandAreas().GetHeadItem();
    ASSERT_NE(area, nullptr);
    CProvince* inArea = area->GetFirstProvince();
    ASSERT_NE(inArea, nullptr);
    // The king's generals hear of every rebel army raised.
    bool heard = false;
    // Only the king's own general is looked for. The generals made by MakeGeneral have no
    // subscriptions, which is why the rows below call OnUnitFinished directly.
    for (auto* node = GetSubscriberList(27)->GetHead(); node != nullptr; node = node->next)
        if (node->item == static_cast<CAISubscriber*>(king->GetGenerals().front())) heard = true;
    EXPECT_TRUE(heard) << "a general subscribes to kind 27";

    struct Case {
        const char* what;
        float conquer, attack, invasion;
        std::int32_t started;  // the plan type started, 0 for none
    };
    // In the first row the conquest is worth least of the three and still gets the province: the
    // kinds are tried in a fixed order and the first with a value of its own wins. The later rows
    // take away one kind after another with -1.
    const Case cases[] = {
        {"the conquest takes it", 10.0f, 20.0f, 30.0f, kPlanConquer},
        {"else the land attack", -1.0f, 20.0f, 30.0f, kPlanLandAttack},
        {"else the invasion", -1.0f, -1.0f, 30.0f, kPlanInvasion},
        {"nobody", -1.0f, -1.0f, -1.0f, 0},
    };
    for (const Case& c : cases) {
        TestGeneral* general = MakeGeneral(6);
        general->SetArea(area);
        general->UseProbe(kTemplateConquer, new ProbeCandidate(king, c.conquer, kPlanConquer));
        general->UseProbe(kTemplateLandAttack, new ProbeCandidate(king, c.attack, kPlanLandAttack));
        general->UseProbe(kTemplateInvasion, new ProbeCandidate(king, c.invasion, kPlanInvasion));
        const std::int32_t answered = GetRevoltsAnsweredCount();
        // A unit on the stack with just a location, which is what ties the revolt to the area. It
        // enters no list of the country or the province, so nothing has to be taken out when it
        // goes.
        CKVLandUnit rebels(ai);
        rebels.location = inArea->GetId();
        general->OnUnitFinished(&rebels);
        std::vector<std::int32_t> started;
        general->GetChildList().ForEach([&](CAIAgent* child) {
            if (const CAIPlan* plan = child != nullptr ? child->AsPlan() : nullptr) started.push_back(plan->GetPlanType());
        });
        // An ordinary scan leaves its finds waiting for a later commit. A revolt's answer has
        // already left the list when the call returns.
        EXPECT_EQ(general->GetCandidateCount(), 0) << c.what << ": committed at once";
        // Comparing the whole list also shows that no second plan was started beside the right
        // one.
        EXPECT_EQ(started, c.started != 0 ? std::vector<std::int32_t>{c.started} : std::vector<std::int32_t>{})
            << c.what;
        // The counter is shared by all generals, so it is compared with its reading before the
        // call. A revolt that no plan takes does not count as answered.
        EXPECT_EQ(GetRevoltsAnsweredCount(), answered + (c.started != 0 ? 1 : 0)) << c.what;
        general->Cancel();
    }
    // A revolt outside the area is another general's.
    TestGeneral* general = MakeGeneral(6);
    general->SetArea(area);
    general->UseProbe(kTemplateConquer, new ProbeCandidate(king, 10.0f, kPlanConquer));
    // Takes the first land province lying outside the area and stops. The conquest probe would
    // give it 10, so the lack of a child afterwards comes from the area check and not from a poor
    // value.
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
        if (CProvince* p = GetProvince(id); p != nullptr && p->IsLand() && p->GetLandArea() != area) {
            general->OnRevolt(p);
            break;
        }
    EXPECT_EQ(general->CountChildren(), 0);
    general->Cancel();
}

TEST_F(GeneralsTest, TheKingKeepsAGeneralPerLandAreaWithTheCapitalsFirst) {
    // A copy on purpose of use: the king's list changes further down, when a second general is
    // asked for and when the first is cancelled, and the size before is needed for the comparison.
    const std::vector<CAIAgent*> generals = king->GetGenerals();
    ASSERT_EQ(static_cast<std::int32_t>(generals.size()), ai->GetLandAreas().GetCount());
    const CProvince* capital = ai->GetCapitalProvince();
    ASSERT_NE(capital, nullptr);
    auto* first = dynamic_cast<CAIGeneral*>(generals.front());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetArea(), capital->GetLandArea());
    EXPECT_EQ(king->FindGeneral(capital->GetLandArea()), first);
    // Each general runs its area's defend plan and knows its base.
    for (CAIAgent* agent : generals) {
        auto* general = dynamic_cast<CAIGeneral*>(agent);
        ASSERT_NE(general, nullptr);
        EXPECT_NE(general->GetDefendPlan(), nullptr);
        // The bounds are those of ComputePlanLimit, which hold whatever the size of the area.
        EXPECT_GE(general->GetPlanLimit(), 4);
        EXPECT_LE(general->GetPlanLimit(), 16);
    }
    // A second general for the same area is not made.
    king->CreateGeneral(capital->GetLandArea());
    EXPECT_EQ(king->GetGenerals().size(), generals.size());
    // Losing the area cancels its general, which leaves the list.
    king->CancelAreaGenerals(capital->GetLandArea());
    // The cancelled general has left the king's list but can still be asked here through the old
    // pointer; FindGeneral no longer knows it.
    EXPECT_TRUE(first->IsCancelled());
    EXPECT_EQ(king->FindGeneral(capital->GetLandArea()), nullptr);
}

// The lists of generals and admirals are read by the agents' kind: it must
// answer what a cast answered for every agent a list can hold, the other
// ministers a test puts there among them.
TEST_F(GeneralsTest, AnAgentsKindAnswersWhatACastToEachMinisterClassWould) {
    ASSERT_FALSE(king->GetGenerals().empty());
    // The agents made here get no parent and enter none of the king's lists. There is one of each
    // kind worth telling apart: two classes derived from the general, an admiral, a military
    // minister that is neither, and a plan, which is no minister.
    auto invasion = std::make_unique<CAIInvasionGeneral>(king);
    auto probe = std::make_unique<TestGeneral>(king);
    auto admiral = std::make_unique<CAIAdmiral>(king);
    auto bare = std::make_unique<CAIMilitaryMinister>(king);
    auto plan = std::make_unique<ProbeCandidate>(king, 1.0f);
    CAIAgent plain(ai);
    // The null at the end counts as a case too: a dynamic_cast of null gives null, and the three
    // functions have to do the same.
    std::vector<CAIAgent*> agents = {king, king->GetGenerals().front(), invasion.get(), probe.get(), admiral.get(),
                                     bare.get(), plan.get(), &plain, nullptr};
    for (CAIAgent* minister : {king->GetArchitect(), king->GetExpansionMinister(), king->GetForeignMinister()}) {
        ASSERT_NE(minister, nullptr);
        agents.push_back(minister);
    }
    std::int32_t generals = 0, admirals = 0, military = 0;
    for (CAIAgent* agent : agents) {
        const char* name = agent != nullptr ? agent->GetTypeName() : "null";
        EXPECT_EQ(AsMilitaryMinister(agent), dynamic_cast<CAIMilitaryMinister*>(agent)) << name;
        EXPECT_EQ(AsGeneral(agent), dynamic_cast<CAIGeneral*>(agent)) << name;
        EXPECT_EQ(AsAdmiral(agent), dynamic_cast<CAIAdmiral*>(agent)) << name;
        generals += AsGeneral(agent) != nullptr;
        admirals += AsAdmiral(agent) != nullptr;
        military += AsMilitaryMinister(agent) != nullptr;
    }
    // Without these totals the comparisons above would also hold if both sides answered null each
    // time. The three generals are the king's first, the invasion general and the test's own; the
    // five military ministers add the admiral and the bare one.
    EXPECT_EQ(generals, 3);
    EXPECT_EQ(admirals, 1);
    EXPECT_EQ(military, 5);

    // A general's list holding another minister and an admiral: only the
    // generals are found by area, every military minister is listed.
    CKVOwnerArea* area = king->GetGenerals().front() != nullptr
                             ? static_cast<CAIGeneral*>(king->GetGenerals().front())->GetArea()
                             : nullptr;
    ASSERT_NE(area, nullptr);
    CList<CAIAgent*> list;
    list.AddTail(king->GetArchitect());
    list.AddTail(admiral.get());
    list.AddTail(king->GetGenerals().front());
    // The result keeps the order of the list and leaves out the architect, who is a minister but
    // not a military one.
    EXPECT_EQ(MinistersOf(list), (std::vector<CAIMilitaryMinister*>{
                                     admiral.get(), static_cast<CAIMilitaryMinister*>(king->GetGenerals().front())}));
    EXPECT_EQ(FindMinisterOfArea(list, area), king->GetGenerals().front());
    // Generals() gives the king's live list, so the architect really stands at its head for one
    // line. The search has to pass over him and find the general at place 1. He is taken out at
    // once, so the rest of the fixture sees the list as it was.
    king->Generals().AddHead(king->GetArchitect());
    EXPECT_EQ(FindGeneralOfArea(king, area), king->GetGenerals()[1]);
    king->Generals().Remove(king->GetArchitect());
    list.RemoveAll();
}

TEST_F(GeneralsTest, AnArmyGoesToItsOwnAreasGeneralAndAnArmyThatCannotMoveToNone) {
    CProvince* capital = ai->GetCapitalProvince();
    ASSERT_NE(capital, nullptr);
    auto* home = dynamic_cast<CAIGeneral*>(king->FindGeneral(capital->GetLandArea()));
    ASSERT_NE(home, nullptr);
    CKVUnit* army = PlaceArmy(capital->GetId(), 3000.0f);
    // No plan of the general takes it: the general watches it, the king
    // keeps it.
    EXPECT_FALSE(king->GiveArmyToGeneral(army));
    EXPECT_TRUE(home->UsesUnit(army));
    EXPECT_EQ(army->owningAgent, king);
    for (CAIAgent* other : king->GetGenerals()) {
        if (other != home) {
            EXPECT_FALSE(other->UsesUnit(army));
        }
    }
    // Retreating: nobody is asked.
    CKVUnit* retreating = PlaceArmy(capital->GetId(), 2000.0f);
    // Placed in the same province as the first army, so the flag is the only thing about its
    // position or owner that differs. It is cleared again at the end.
    retreating->retreating = 1;
    EXPECT_FALSE(king->GiveArmyToGeneral(retreating));
    EXPECT_FALSE(home->UsesUnit(retreating));
    retreating->retreating = 0;
}

// Each defend plan's share is its priority's part of a quarter. With priorities of 30 and 10 the
// shares are 30 x 0.25 / 40 = 0.1875 and 0.0625.
TEST_F(GeneralsTest, DefenceSharesSplitAQuarterOfTheIncomeByPriorityAtPeaceOnly) {
    std::vector<CAIDefendPlan*> plans;
    float sum = 0.0f;
    for (CAIAgent* agent : king->GetGenerals())
        if (auto* general = dynamic_cast<CAIGeneral*>(agent))
            if (CAIDefendPlan* plan = general->GetDefendPlan()) {
                plans.push_back(plan);
                sum += plan->GetRootPriority();
            }
    ASSERT_FALSE(plans.empty());
    ai->diplomacy->atwarwithanyone = 1;
    // -1 can be no real share, so finding it again after the call shows that the shares were left
    // alone at war, not worked out to the same figures.
    for (CAIDefendPlan* plan : plans) plan->SetIncomeShare(-1.0f);
    king->ReweighDefence();
    for (CAIDefendPlan* plan : plans) EXPECT_FLOAT_EQ(plan->GetIncomeShare(), -1.0f);
    ai->diplomacy->atwarwithanyone = 0;
    king->ReweighDefence();
    float shares = 0.0f;
    for (CAIDefendPlan* plan : plans) {
        // A sum of 0.1 or less is replaced by 1, so plans without any priority get shares near 0
        // and no division by zero. In that case the shares would not add up to a quarter, so the
        // total checked below also relies on the plans having real priorities.
        EXPECT_FLOAT_EQ(plan->GetIncomeShare(), plan->GetRootPriority() * 0.25f / (sum <= 0.1f ? 1.0f : sum));
        shares += plan->GetIncomeShare();
    }
    EXPECT_NEAR(shares, 0.25f, 1e-5f);
}

TEST_F(GeneralsTest, ATrespasserIsCalledHomeOnceAndNotWhileAtWar) {
    // A land province of another country beside the country.
    CProvince* foreign = nullptr;
    // ForEach has no way to stop early, so the check for a province already found makes the
    // remaining turns do nothing.
    ai->GetOwnedProvinces().ForEach([&](std::int32_t id) {
        const CProvince* own = GetProvince(id);
        for (std::int32_t i = 0; own != nullptr && foreign == nullptr && i < own->GetNeighbourCount(); ++i) {
            CProvince* n = GetProvince(own->GetNeighbour(i));
            if (n != nullptr && n->IsLand() && n->GetOwner() != nullptr && n->GetOwner() != ai) foreign = n;
        }
    });
    ASSERT_NE(foreign, nullptr);
    CKVUnit* stranded = PlaceArmy(foreign->GetId(), 2000.0f);
    CKVUnit* second = PlaceArmy(foreign->GetId(), 2000.0f);
    // The flag is set by hand, because a recall picks its armies by it. The army placed in the
    // capital below has none and must be left where it is.
    stranded->trespassing = 1;
    second->trespassing = 1;
    CKVUnit* home = PlaceArmy(ai->GetCapitalProvince()->GetId(), 2000.0f);
    // Placing the armies may have queued events of its own. The queue is emptied so that the move
    // orders counted later come from the recall.
    GetScheduler().DropInputEvents();
    // At war the think's call does nothing.
    ai->diplomacy->atwarwithanyone = 1;
    king->RecallStrandedArmies(true);
    EXPECT_EQ(king->GetStrandedRecalls(), 0);
    ai->diplomacy->atwarwithanyone = 0;
    // The think's call handles one trespasser only.
    king->RecallStrandedArmies(true);
    EXPECT_EQ(king->GetStrandedRecalls(), 1);
    std::int32_t orders = 0;
    // A recall gives its orders as input events for the scheduler. They are counted while waiting
    // there, before anything carries them out.
    GetScheduler().ForEachInputEvent([&](CKVEvent* e) {
        if (e->GetType() == _CKVEVT_UNITMOVE_ADD_DEST_) ++orders;
    });
    EXPECT_GT(orders, 0);
    // The country's handlers call it for all.
    king->RecallStrandedArmies(false);
    // The counter runs on: 1 from the call before plus 2 now. The first trespasser is still
    // flagged, as its order has not been carried out, so it is called again; the army at home
    // would have made it 4.
    EXPECT_EQ(king->GetStrandedRecalls(), 3);
    (void)home;
    GetScheduler().DropInputEvents();
}

TEST_F(GeneralsTest, ALandAttackMarchesAtOnceInStateZeroAndStagesWhereItsArmiesStand) {
    CProvince* capital = ai->GetCapitalProvince();
    ASSERT_NE(capital, nullptr);
    auto* plan = new CAILandAttackPlan(king);
    plan->SetParent(king);
    // Its own province, held and free of enemies, is no target; nor is the
    // sea or a province of another area.
    plan->SetTarget(capital, capital->GetLandArea());
    EXPECT_FLOAT_EQ(plan->GetPriority(), -1.0f);
    CProvince* sea = nullptr;
    CProvince* otherArea = nullptr;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        CProvince* p = GetProvince(id);
        if (p == nullptr) continue;
        if (sea == nullptr && p->HasNavalTerrain()) sea = p;
        // An owner and an area are asked for so that the province is an ordinary one; what is left
        // to refuse it is that its area is not the general's.
        if (otherArea == nullptr && p->IsLand() && p->GetOwner() != nullptr && p->GetLandArea() != nullptr &&
            p->GetLandArea() != capital->GetLandArea())
            otherArea = p;
    }
    ASSERT_NE(sea, nullptr);
    ASSERT_NE(otherArea, nullptr);
    plan->SetTarget(sea, nullptr);
    EXPECT_FLOAT_EQ(plan->GetPriority(), -1.0f);
    plan->SetTarget(otherArea, capital->GetLandArea());
    EXPECT_FLOAT_EQ(plan->GetPriority(), -1.0f);
    // In state 0 it always marches (to its staging province).
    static_cast<CAIMilitaryPlan*>(plan)->SetTarget(capital);
    plan->SetState(0);
    EXPECT_TRUE(plan->ShouldAttack());
    // With no armies it never moves on to another target.
    EXPECT_FALSE(plan->Retarget());
    // An army of the country standing in the target makes it the staging
    // province.
    PlaceArmy(capital->GetId(), 4000.0f);
    // With no army the plan has nothing standing at the target. Now one of the country's is there,
    // and the answer is the target itself, so no march to another province comes first.
    EXPECT_EQ(plan->ChooseStaging(nullptr), capital);
}

// Values one province three times with only its holder and the age of the hold changed, so
// everything else in the value cancels out in the ratios. Another country's hold is the measure
// for both.
TEST_F(GeneralsTest, AnOwnProvinceTheRebelsHoldIsWorthThreeTimesAndHalfAsMuchAgainOnceTheHoldIsOld) {
    CKVCountry* rebels = GetCountryByIndex(GetRebelsCountryIndex());
    ASSERT_NE(rebels, nullptr);
    CKVCountry* other = nullptr;
    for (std::int32_t index : game.Countries()) {
        CKVCountry* c = GetCountryByIndex(index);
        if (c != nullptr && c != ai && !province_terms::IsHostileReserved(index)) {
            other = c;
            break;
        }
    }
    ASSERT_NE(other, nullptr);
    CProvince* own = ai->GetCapitalProvince();
    ASSERT_NE(own, nullptr);
    auto* plan = new CAILandAttackPlan(king);
    plan->SetParent(king);
    // At war the priority is v + 20, so the values compare directly.
    ai->diplomacy->atwarwithanyone = 1;
    const GameDate savedControl = own->control;
    // The date is written after the controller is set, so that the hold has the age asked for
    // whatever SetController does to it. The 20 taken off is what FinalAttackPriority adds at war,
    // which leaves the plain value.
    auto valueWith = [&](CKVCountry* controller, std::int32_t yearsAgo) {
        own->SetController(controller);
        GameDate date = GetCurrentDate();
        AddMonthsToDate(date, -12 * yearsAgo);
        own->control = date;
        plan->SetTarget(own, own->GetLandArea());
        return plan->GetPriority() - 20.0f;
    };
    const float occupied = valueWith(other, 0);
    const float rebelsNew = valueWith(rebels, 0);
    const float rebelsOld = valueWith(rebels, 50);
    // Holder, date and peace are put back before the first assertion, which would return from the
    // test at once if it failed.
    own->SetController(ai);
    own->control = savedControl;
    ai->diplomacy->atwarwithanyone = 0;
    // A value of 0 would make the ratios meaningless, both as a divisor and because the final step
    // lifts anything negative to 0.
    ASSERT_GT(occupied, 0.0f);
    EXPECT_NEAR(rebelsNew / occupied, 3.0f, 1e-4f);
    // The two factors multiply: 3 for the rebels and 1.5 for the old hold give 4.5. Fifty years is
    // well on the old side; the exact age where it begins is not fixed by this test.
    EXPECT_NEAR(rebelsOld / occupied, 4.5f, 1e-4f);
}

TEST_F(GeneralsTest, AGarrisonEndsOnlyWhenRebelsHoldOneOfTheCountrysOwnProvinces) {
    CKVCountry* rebels = GetCountryByIndex(GetRebelsCountryIndex());
    ASSERT_NE(rebels, nullptr);
    CProvince* own = ai->GetCapitalProvince();
    ASSERT_NE(own, nullptr);
    CProvince* foreign = nullptr;
    for (std::int32_t index : game.Countries()) {
        CKVCountry* c = GetCountryByIndex(index);
        if (c != nullptr && c != ai && !province_terms::IsHostileReserved(index) && c->GetCapitalProvince() != nullptr) {
            foreign = c->GetCapitalProvince();
            break;
        }
    }
    ASSERT_NE(foreign, nullptr);
    ASSERT_EQ(ai->diplomacy->atwarwithanyone, 0);
    auto* plan = new CAIGarrisonPlan(king);
    plan->SetParent(king);
    plan->Setup(own);
    // Puts the garrison to work with a size of 5,000. Only an active plan can show that the ticks
    // below leave it alone or end it.
    plan->Begin(5000.0f);
    ASSERT_TRUE(plan->IsActive());
    // Rebels that hold nothing, then only another country's land, leave
    // the garrison in place.
    plan->OnTick(0);
    EXPECT_TRUE(plan->IsActive());
    CKVCountry* foreignController = foreign->GetController();
    foreign->SetController(rebels);
    plan->OnTick(0);
    EXPECT_TRUE(plan->IsActive());
    // Rebels in one of its own provinces end it.
    CKVCountry* ownController = own->GetController();
    own->SetController(rebels);
    // The other country's province stays in rebel hands here, so the one thing new since the last
    // tick is that a province of the country's own has fallen. The province is also the one the
    // garrison stands in.
    plan->OnTick(0);
    EXPECT_FALSE(plan->IsActive());
    own->SetController(ownController);
    foreign->SetController(foreignController);
}

// A conquest holding the armies the test gives it.
class HeldConquest : public CAIConquerPlan {
public:
    using CAIConquerPlan::CAIConquerPlan;
    // Moves the army from the agent it has to this plan directly, without the king offering it to
    // a general first.
    void Hold(CKVUnit* army) { TakeUnitForAgent(army, this); }
};

TEST_F(GeneralsTest, AConquestWeakerThanNeededWaitsForTheMenAFortressNeeds) {
    CProvince* target = nullptr;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && target == nullptr; ++id) {
        CProvince* p = GetProvince(id);
        if (p != nullptr && p->IsLand() && p->GetCity() != nullptr && p->GetOwner() != ai) target = p;
    }
    ASSERT_NE(target, nullptr);
    CKVCity* city = target->GetCity();
    const float savedLevel = static_cast<float>(city->GetFortressLevel());
    city->SetFortressLevel(3.0f);
    // A siege needs the define's number of men for each level, so level 3 takes three times as
    // many. The figure is read from the defines, which keeps the rows right if the define changes.
    const std::int32_t need = 3 * static_cast<std::int32_t>(GetDefine(DEF_SIEGE_FORCE_SIZE));
    struct Case {
        const char* what;
        float men;
        float required, own;
        bool attacks;
    };
    // Either of two conditions is enough: the men for the siege or a strength of at least what is
    // required. The first row fails both, the second passes on strength and the third on men,
    // where having exactly the number needed counts as enough.
    const Case cases[] = {
        {"too few men and weaker than needed", static_cast<float>(need) - 1000.0f, 10.0f, 5.0f, false},
        {"too few men but strong enough", static_cast<float>(need) - 1000.0f, 5.0f, 10.0f, true},
        {"the men a siege of level 3 needs", static_cast<float>(need), 10.0f, 5.0f, true},
    };
    for (const Case& c : cases) {
        // A new plan for each row, so the armies of earlier rows, held by other plans, do not add
        // to its men.
        auto* plan = new HeldConquest(king);
        plan->SetParent(king);
        static_cast<CAIMilitaryPlan*>(plan)->SetTarget(target);
        plan->Hold(PlaceArmy(ai->GetCapitalProvince()->GetId(), c.men));
        // Both strengths are set by hand after the army is held, so the comparison uses the row's
        // figures and not what the army would be worth.
        plan->SetRequiredStrength(c.required);
        plan->SetOwnStrength(c.own);
        plan->SetState(0);
        EXPECT_EQ(plan->ShouldAttack(), c.attacks) << c.what;
    }
    city->SetFortressLevel(savedLevel);
}

TEST_F(GeneralsTest, AGarrisonValueIsHalvedWhileTheCountryKnowsAtMostOneOtherCapital) {
    CProvince* own = ai->GetCapitalProvince();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->GetCity(), nullptr);
    ASSERT_NE(ai->preferences, nullptr);
    // Without the area-size term every later step multiplies.
    const CKVGarrisonPrefs saved = ai->preferences->garrison;
    ai->preferences->garrison.size = 0.0f;
    own->GetCity()->SetFortressLevel(2.0f);
    std::vector<CProvince*> capitals;
    for (std::int32_t index : game.Countries()) {
        const CKVCountry* c = GetCountryByIndex(index);
        if (c != nullptr && c != ai && c->GetCapitalProvince() != nullptr) capitals.push_back(c->GetCapitalProvince());
    }
    // With fewer than two other capitals in the world the country could not know more than one,
    // and the two valuations would fall on the same side of the rule.
    ASSERT_GE(capitals.size(), 2u);
    // Serves only to work out values: Setup can be called on it again and again for different
    // provinces or settings, and it is not begun.
    CAIGarrisonPlan scratch(king);
    for (CProvince* capital : capitals) capital->Discover(ai->GetIndex());
    scratch.Setup(own);
    const float known = scratch.GetPriority();
    for (CProvince* capital : capitals) capital->ClearDiscovery();
    scratch.Setup(own);
    const float unknown = scratch.GetPriority();
    ai->preferences->garrison = saved;
    ASSERT_GT(known, 0.0f);
    EXPECT_NEAR(unknown, 0.5f * known, 1e-3f * known);
    EXPECT_EQ(scratch.TargetProvince(), own);
}

// The same foreign province is valued twice, with the country's relation to its holder as the one
// difference, so the step from -1 to a real value comes from the war alone.
TEST_F(GeneralsTest, AConquestAimsOnlyAtProvincesAnEnemyHolds) {
    auto* plan = new CAIConquerPlan(king);
    plan->SetParent(king);
    CProvince* capital = ai->GetCapitalProvince();
    ASSERT_NE(capital, nullptr);
    plan->SetTarget(capital, capital->GetLandArea());
    EXPECT_FLOAT_EQ(plan->GetPriority(), -1.0f) << "it holds the province";
    // A province of another country beside the country's land.
    CProvince* foreign = nullptr;
    ai->GetOwnedProvinces().ForEach([&](std::int32_t id) {
        const CProvince* own = GetProvince(id);
        for (std::int32_t i = 0; own != nullptr && foreign == nullptr && i < own->GetNeighbourCount(); ++i) {
            CProvince* n = GetProvince(own->GetNeighbour(i));
            if (n != nullptr && n->IsLand() && n->GetController() != nullptr && n->GetController() != ai &&
                n->GetOwner() != nullptr && !province_terms::IsHostileReserved(n->GetController()->GetIndex()))
                foreign = n;
        }
    });
    ASSERT_NE(foreign, nullptr);
    // The record is looked up by the index of the province's holder, who need not be its owner. It
    // is held by reference, so the setters below change the country's own entry.
    CKVDipRelation& relation = ai->diplomacy->relationrecords[foreign->GetController()->GetIndex()];
    relation.SetAtWar(false);
    plan->SetTarget(foreign, capital->GetLandArea());
    EXPECT_FLOAT_EQ(plan->GetPriority(), -1.0f) << "not at war with its holder";
    // At war it is a target worth at least the base term (15 x base).
    relation.SetAtWar(true);
    plan->SetTarget(foreign, capital->GetLandArea());
    // FinalConquerPriority counts a value of 0.1 or less as 1.1 before adding the base term, so
    // with a base weight of 1 even a poor target ends above 15.
    EXPECT_GE(plan->GetPriority(), 15.0f);
    relation.SetAtWar(false);
}

// The first other country (not rebels or natives) holding a land province
// beside one of the country's own, and that own province.
struct Border {
    CProvince* own = nullptr;
    CKVCountry* neighbour = nullptr;
};
// Goes by who holds the neighbouring land, not by who owns it. The first match is kept: once own
// is set the later turns skip their loops. A country without such a border gets both members null,
// so callers have to check own.
Border FindBorder(CKVCountry* country) {
    Border border;
    country->GetOwnedProvinces().ForEach([&](std::int32_t id) {
        CProvince* own = GetProvince(id);
        for (std::int32_t i = 0; own != nullptr && border.own == nullptr && i < own->GetNeighbourCount(); ++i) {
            const CProvince* n = GetProvince(own->GetNeighbour(i));
            if (n == nullptr || !n->IsLand() || n->GetController() == nullptr || n->GetController() == country) continue;
            if (province_terms::IsHostileReserved(n->GetController()->GetIndex())) continue;
            border.own = own;
            border.neighbour = n->GetController();
        }
    });
    return border;
}

// The term is 200 when the war target itself holds land beside the province, 50 when only one of
// its military allies does, and 0 otherwise. Each row is checked twice, through the function by
// itself and through the garrison value it goes into.
TEST_F(GeneralsTest, AGarrisonBesideTheWarTargetOrOneOfItsMilitaryAlliesWeighsMore) {
    const Border border = FindBorder(ai);
    ASSERT_NE(border.own, nullptr);
    CProvince* own = border.own;
    CKVCountry* beside = border.neighbour;
    // Countries holding nothing beside the province.
    std::vector<CKVCountry*> far;
    for (std::int32_t index : game.Countries()) {
        CKVCountry* c = GetCountryByIndex(index);
        if (c != nullptr && c != ai && c != beside && !province_terms::IsHostileReserved(index) &&
            !own->IsNeighbourHeldBy(c))
            far.push_back(c);
    }
    ASSERT_GE(far.size(), 2u);
    CKVCountry* enemy = far[0];
    CKVCountry* elsewhere = far[1];
    std::vector<CKVAlliance*> made;
    // The flags in the countries' relations are worked out from the list of alliances, so they are
    // computed again after each change to it, here and when the alliance is dissolved.
    auto ally = [&](std::int32_t type, std::initializer_list<CKVCountry*> members) {
        auto* alliance = new CKVAlliance(type, NewDynamicID());
        for (CKVCountry* m : members) alliance->members.AddTail(m->GetIndex());
        GetAllianceList().AddTail(alliance);
        CKVDiplomacy::RecomputeAllFlags();
        made.push_back(alliance);
    };
    auto dissolve = [&]() {
        for (CKVAlliance* alliance : made) {
            // Taken off the list before it is deleted, so the recomputation afterwards does not
            // meet a deleted alliance.
            GetAllianceList().Remove(alliance);
            delete alliance;
        }
        made.clear();
        CKVDiplomacy::RecomputeAllFlags();
    };
    struct Case {
        const char* what;
        std::function<void()> arrange;
        CKVCountry* target;
        float term;
    };
    // In the third row the neighbour is the last of three members, so a search that stopped at the
    // first ally would miss it. The fifth has the same neighbour tied by a dynastic alliance only,
    // which adds nothing.
    const Case cases[] = {
        {"the war target holds land beside it", [] {}, beside, 200.0f},
        {"the war target holds nothing near", [] {}, enemy, 0.0f},
        {"its military ally holds land beside it", [&] { ally(kAllianceMilitary, {enemy, elsewhere, beside}); }, enemy,
         50.0f},
        {"its military allies hold nothing near", [&] { ally(kAllianceMilitary, {enemy, elsewhere}); }, enemy, 0.0f},
        {"only a dynastic tie to the neighbour", [&] { ally(kAllianceDynastic, {enemy, beside}); }, enemy, 0.0f},
        {"an alliance of one member is no alliance", [&] { ally(kAllianceMilitary, {enemy}); }, enemy, 0.0f},
    };
    ASSERT_NE(ai->preferences, nullptr);
    const CKVGarrisonPrefs saved = ai->preferences->garrison;
    ai->preferences->garrison.war = 2.0f;
    const auto risk = static_cast<float>(own->GetRevoltRisk());
    // What the value is multiplied by after the term is added. At revolt risk 2 it is 2 + 1 = 3 on
    // the mainland and 6 on an island; at risk 0 it is 1 for both, since the island's doubling
    // needs some risk.
    const float after = (risk + 1.0f) * (own->IsIsland() && risk > 0.0f ? 2.0f : 1.0f);
    CAIGarrisonPlan scratch(king);
    for (const Case& c : cases) {
        c.arrange();
        EXPECT_FLOAT_EQ(GarrisonWarTerm(*own, *c.target), c.term) << c.what;
        // The garrison value adds it, weighted by the preference, before
        // the revolt and island factors.
        king->SetWarTarget(0);
        // A war target of 0 stands for none, which gives the value without the term. Taking it off
        // leaves the term's own part: at risk 0 the first row should give 200 x 2 x 1 = 400.
        scratch.Setup(own);
        const float without = scratch.GetPriority();
        king->SetWarTarget(c.target->GetIndex());
        scratch.Setup(own);
        // The allowed error grows with the value the term was added to, because the difference of
        // two large floats loses digits. The 1 keeps some room when that value is 0.
        EXPECT_NEAR(scratch.GetPriority() - without, c.term * 2.0f * after, 1e-3f * (1.0f + without)) << c.what;
        king->SetWarTarget(0);
        dissolve();
    }
    ai->preferences->garrison = saved;
}

// A land attack holding the armies the test gives it, with its retarget
// open to the test.
class HeldAttack : public CAILandAttackPlan {
public:
    using CAILandAttackPlan::CAILandAttackPlan;
    void Hold(CKVUnit* army) { TakeUnitForAgent(army, this); }
    // True when the draw let the plan look for a new target (the search
    // itself finds nothing here).
    bool RetargetGoesOn() {
        // executing_ tells the two outcomes apart. It is set first; a draw that gives up leaves it
        // at 1, while a search that refuses each province ends the plan's execution and clears it.
        executing_ = 1;
        RetargetToNeighbour([](const CProvince&, const CKVCountry&) { return false; });
        return executing_ == 0;
    }
};

// An army whose fire and shock the test sets (the fixture loads no
// technology tables, so every army's would be 0).
class WeighedArmy : public CKVLandUnit {
public:
    // One figure serves as fire, shock and strength, so an army can be made far stronger or weaker
    // than another whatever of the three a rule reads.
    WeighedArmy(CKVCountry* owner, float strength) : CKVLandUnit(owner), strength_(strength) {}
    float GetFire() const override { return strength_; }
    float GetShock() const override { return strength_; }
    float GetStrength() const override { return strength_; }

private:
    float strength_;
};

// Measures chances by repeating each decision and comparing how often it fires with the rule. The
// parts share one plan and one border, and the enemy's army is placed only for the last part, so
// it cannot disturb the earlier ones.
TEST_F(GeneralsTest, TheWinterRetargetAndDangerDrawsFireAsOftenAsTheRulesSay) {
    // A fixed seed makes the draws the same on each run, so a share near the edge of its tolerance
    // does not come and go.
    SeedGameRandom(89);
    const Border border = FindBorder(ai);
    ASSERT_NE(border.own, nullptr);
    CProvince* own = border.own;
    CKVCountry* enemy = border.neighbour;
    CProvince* enemyLand = nullptr;
    for (std::int32_t i = 0; i < own->GetNeighbourCount() && enemyLand == nullptr; ++i) {
        CProvince* n = GetProvince(own->GetNeighbour(i));
        if (n != nullptr && n->IsLand() && n->GetController() == enemy) enemyLand = n;
    }
    ASSERT_NE(enemyLand, nullptr);
    ASSERT_GT(ai->controlledprovinces.GetCount(), 1);
    CKVDipRelation& relation = ai->diplomacy->relationrecords[enemy->GetIndex()];
    CKVDipRelation& back = enemy->diplomacy->relationrecords[ai->GetIndex()];
    // The army gets its id, men and morale before it enters its owner's list and counters and then
    // the map. Only the country's own are claimed for the king, from whom the plan takes them; the
    // enemy's are there just to be met.
    auto place = [&](CKVCountry* owner, float strength, CProvince* where) {
        auto* army = new WeighedArmy(owner, strength);
        army->CKVDynamicObject::AssignNewID();
        army->counts[2] = 1000.0f;
        army->morale = 1.0f;
        owner->units.AddTail(army);
        army->AddToOwnerCounters();
        army->SetLocation(where->GetId());
        if (owner == ai) ClaimUnitForAgent(army, king);
        return army;
    };
    // With 2,000 draws a chance of 0.1 spreads by about 0.007 and one of 0.5 by about 0.011, so
    // tolerances of 0.03 and 0.035 lie several spreads out. Fewer trials would need wider ones.
    const std::int32_t trials = 2000;
    auto share = [&](const std::function<bool()>& fires) {
        std::int32_t n = 0;
        for (std::int32_t i = 0; i < trials; ++i)
            if (fires()) ++n;
        return static_cast<float>(n) / static_cast<float>(trials);
    };

    // Winter: a strong plan past its first state holds back 90 times in
    // 100 against a province the country or its enemy holds.
    auto* plan = new HeldAttack(king);
    plan->SetParent(king);
    CKVUnit* army = place(ai, 1.0e6f, own);
    // With this strength and morale the army outweighs any need, so the plan has no other reason
    // to hold back and the winter draw alone decides. State 1 matters too, because in state 0 a
    // plan marches without it.
    army->morale = 1000.0f;
    plan->Hold(army);
    plan->SetState(1);
    struct WinterCase {
        const char* what;
        CProvince* target;
        bool winter, atWar;
        float attacks;
    };
    // Winter alone is not enough: in the third row the province belongs to a country at peace with
    // this one and the plan attacks each time. The last row shows that an own province needs no
    // war for the winter to count.
    const WinterCase winters[] = {
        {"the enemy's province in winter", enemyLand, true, true, 0.10f},
        {"the enemy's province in summer", enemyLand, false, true, 1.0f},
        {"a province of a country at peace in winter", enemyLand, true, false, 1.0f},
        {"an own province in winter", own, true, false, 0.10f},
    };
    for (const WinterCase& c : winters) {
        // The war is set in both countries' records, so it holds from whichever side a rule reads
        // it.
        relation.SetAtWar(c.atWar); back.SetAtWar(c.atWar);
        const bool savedWinter = c.target->IsWinter();
        c.target->SetWinter(c.winter);
        static_cast<CAIMilitaryPlan*>(plan)->SetTarget(c.target);
        EXPECT_NEAR(share([&] { return plan->ShouldAttack(); }), c.attacks, 0.03f) << c.what;
        c.target->SetWinter(savedWinter);
    }

    // Retargeting gives up 10 times in 100.
    static_cast<CAIMilitaryPlan*>(plan)->SetTarget(enemyLand);
    EXPECT_NEAR(share([&] { return plan->RetargetGoesOn(); }), 0.90f, 0.03f);

    // The danger check: an army about to enter a province where a far
    // stronger enemy stands halts with the chance difficulty x 20 + 10.
    relation.SetAtWar(true); back.SetAtWar(true);
    place(enemy, 1.0e6f, enemyLand);
    CKVUnit* scout = place(ai, 1.0f, own);
    // The danger looked at is in the province the army is heading for, so the route needs a first
    // stop. It is emptied at the end.
    scout->route.AddTail(enemyLand->GetId());
    ConfigRecord& config = GetConfigRecord();
    const std::int32_t savedDifficulty = config.difficulty;
    for (std::int32_t difficulty = 0; difficulty <= 4; ++difficulty) {
        config.difficulty = difficulty;
        // The chances expected are 10, 30, 50, 70 and 90 in 100 for the difficulties 0 to 4.
        EXPECT_NEAR(share([&] { return plan->DangerCheck(scout); }), static_cast<float>(difficulty * 20 + 10) / 100.0f,
                    0.035f)
            << "difficulty " << difficulty;
    }
    config.difficulty = savedDifficulty;
    // Nobody at war in the province: it never fires.
    relation.SetAtWar(false); back.SetAtWar(false);
    // The highest difficulty gives the danger draw its best chance, 90 in 100. A share of exactly
    // 0 then shows that without a war the draw is not reached at all.
    config.difficulty = 4;
    EXPECT_FLOAT_EQ(share([&] { return plan->DangerCheck(scout); }), 0.0f);
    config.difficulty = savedDifficulty;
    scout->route.RemoveAll();
}

TEST_F(GeneralsTest, AStagingProvinceScoringTenThousandOrMoreIsNeverChosenAndTheTargetServesInstead) {
    CProvince* capital = ai->GetCapitalProvince();
    ASSERT_NE(capital, nullptr);
    ASSERT_NE(ai->preferences, nullptr);
    // The land province farthest from the capital, held by another country.
    CProvince* far = nullptr;
    float farthest = 0.0f;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        CProvince* p = GetProvince(id);
        if (p == nullptr || !p->IsLand() || p->GetController() == nullptr || p->GetController() == ai) continue;
        // A province with any units in it is passed over, because an army of the country standing
        // in the target would make the target the staging province by another rule.
        if (p->units != nullptr && !p->units->IsEmpty()) continue;
        const float d = GetProvinceDistance(*capital, *p);
        if (d > farthest) {
            farthest = d;
            far = p;
        }
    }
    ASSERT_NE(far, nullptr);
    // The target has to lie well away from the capital, so that the front's weight has a distance
    // to work on. At a weight of 10,000 a distance of 1 is already enough to reach the bound.
    ASSERT_GT(farthest, 10.0f);
    auto* plan = new CAILandAttackPlan(king);
    plan->SetParent(king);
    static_cast<CAIMilitaryPlan*>(plan)->SetTarget(far);
    const float savedBase = ai->preferences->base;
    const float savedFront = ai->preferences->front;
    struct Case {
        const char* what;
        float front;
        bool ownProvince;
    };
    // The front weight scales every own province's distance to the target
    // into its score: large enough, no province scores under 10,000.
    const Case cases[] = {
        {"the distance to the front barely counts", 0.0f, true},
        {"the front's distance puts every province at 10,000 or more", 10000.0f, false},
    };
    for (const Case& c : cases) {
        // The base weight is set to 0 in both rows, which leaves the front weight as the one
        // preference that differs between them.
        ai->preferences->base = 0.0f;
        ai->preferences->front = c.front;
        CProvince* staging = plan->ChooseStaging(nullptr);
        ASSERT_NE(staging, nullptr) << c.what;
        // The target is held by another country, so the holder of the staging province is enough
        // to tell the two outcomes apart.
        if (c.ownProvince) {
            EXPECT_EQ(staging->GetController(), ai) << c.what;
        } else {
            EXPECT_EQ(staging, far) << c.what;
        }
    }
    ai->preferences->base = savedBase;
    ai->preferences->front = savedFront;
}

// The value is multiplied by the risk plus 1, and on an island by 2 more when there is a risk.
// Both factors are 1 at risk 0, so dividing the value at risk 2 by that at 0 gives 3 for the
// mainland and 3 x 2 = 6 for the island.
TEST_F(GeneralsTest, AGarrisonValueFollowsTheRevoltRiskAndAnIslandsDoublesOnceThereIsAny) {
    ASSERT_NE(ai->preferences, nullptr);
    const CKVGarrisonPrefs saved = ai->preferences->garrison;
    ai->preferences->garrison.fortress = 10.0f;
    ai->preferences->garrison.size = 0.0f;
    // A city on an island and one on the mainland, each held by its owner.
    CProvince* island = nullptr;
    CProvince* mainland = nullptr;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        CProvince* p = GetProvince(id);
        if (p == nullptr || !p->IsLand() || p->GetCity() == nullptr || p->GetOwner() == nullptr ||
            p->GetController() != p->GetOwner() || p->IsColony() || p->GetTradingPost() != nullptr)
            continue;
        if (province_terms::IsHostileReserved(p->GetOwner()->GetIndex())) continue;
        if (p->IsIsland()) {
            if (island == nullptr) island = p;
        } else if (mainland == nullptr) {
            mainland = p;
        }
    }
    ASSERT_NE(island, nullptr) << "the sample world has an island city";
    ASSERT_NE(mainland, nullptr);
    struct Case {
        const char* what;
        CProvince* province;
        float atRiskTwo;  // the value at revolt risk 2 over the value at 0
    };
    const Case cases[] = {{"an island", island, 6.0f}, {"the mainland", mainland, 3.0f}};
    CAIGarrisonPlan scratch(king);
    for (const Case& c : cases) {
        // The risk depends on the war exhaustion of the country that holds the province, which is
        // usually not the country under test, so that is the one changed and put back.
        CKVCountry* holder = c.province->GetController();
        const float savedExhaustion = holder->warexhaustion;
        const float savedLevel = static_cast<float>(c.province->GetCity()->GetFortressLevel());
        c.province->GetCity()->SetFortressLevel(2.0f);
        // War exhaustion moves the risk: find where it reads 0 and 2.
        float valueAt[3] = {-1.0f, -1.0f, -1.0f};
        for (float w = 0.0f; w <= 40.0f; w += 0.25f) {
            holder->warexhaustion = w;
            const std::int32_t risk = c.province->GetRevoltRisk();
            // The first exhaustion that gives each risk is the one used. The risk is tested before
            // it serves as an index, which keeps other risks out of the array of three; the middle
            // place stays unused.
            if ((risk == 0 || risk == 2) && valueAt[risk] < 0.0f) {
                scratch.Setup(c.province);
                valueAt[risk] = scratch.GetPriority();
            }
        }
        holder->warexhaustion = savedExhaustion;
        c.province->GetCity()->SetFortressLevel(savedLevel);
        // Fails as well when no exhaustion up to 40 gave that risk, since the place then still
        // holds -1.
        ASSERT_GT(valueAt[0], 0.0f) << c.what;
        ASSERT_GT(valueAt[2], 0.0f) << c.what;
        EXPECT_NEAR(valueAt[2] / valueAt[0], c.atRiskTwo, 1e-4f) << c.what;
    }
    ai->preferences->garrison = saved;
}

TEST_F(GeneralsTest, InASevenProvinceAreaOnlyProvincesValuedAboveThreeGetGarrisons) {
    ASSERT_NE(ai->preferences, nullptr);
    // Seven cities, the country's own first, gathered into one area.
    std::vector<CProvince*> seven;
    // Two passes over the same ids, first for the country's own cities and then for others, until
    // there are seven. The number matters: half of 7 is 3 once truncated, the value a province has
    // to exceed.
    for (bool own : {true, false})
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && seven.size() < 7; ++id) {
            CProvince* p = GetProvince(id);
            if (p == nullptr || !p->IsLand() || p->GetCity() == nullptr || p->IsColony() || p->GetOwner() == nullptr ||
                p->GetTradingPost() != nullptr || (p->GetOwner() == ai) != own)
                continue;
            if (province_terms::IsHostileReserved(p->GetOwner()->GetIndex())) continue;
            if (std::find(seven.begin(), seven.end(), p) == seven.end()) seven.push_back(p);
        }
    ASSERT_EQ(seven.size(), 7u);
    const CKVGarrisonPrefs saved = ai->preferences->garrison;
    std::vector<CKVOwnerArea*> oldAreas;
    std::vector<float> oldLevels;
    auto* area = new CKVLandArea();
    for (std::size_t i = 0; i < seven.size(); ++i) {
        oldAreas.push_back(seven[i]->GetLandArea());
        oldLevels.push_back(static_cast<float>(seven[i]->GetCity()->GetFortressLevel()));
        area->AddProvince(seven[i]);
        // Area and province each know of the other, so both sides are set. The fortress levels run
        // from 0 to 6, which spreads the values; the city at level 0 gives the case of nothing to
        // value.
        seven[i]->SetLandArea(area);
        seven[i]->GetCity()->SetFortressLevel(static_cast<float>(i));
    }
    // Values from the fortress alone, then scaled so the weakest fortified
    // city is worth 3.5 (3 once truncated): exactly the area's half.
    ai->preferences->garrison = CKVGarrisonPrefs{};
    ai->preferences->garrison.size = 0.0f;
    ai->preferences->garrison.strategic = 0.0f;
    CAIGarrisonPlan scratch(king);
    float weakest = 0.0f;
    for (CProvince* p : seven) {
        scratch.Setup(p);
        if (scratch.GetPriority() > 0.0f && (weakest == 0.0f || scratch.GetPriority() < weakest))
            weakest = scratch.GetPriority();
    }
    ASSERT_GT(weakest, 0.0f);
    // The value grows in step with this weight, so 3.5 divided by the weakest value brings that
    // city to 3.5. Were it worth 0.7, the weight would be 5. Truncated it reads 3, which equals
    // the bound and so must not get a garrison.
    ai->preferences->garrison.supply = 3.5f / weakest;
    std::vector<std::int32_t> expected;
    std::int32_t atThree = 0;
    // Works out the expected list with the same truncation the rule uses. Compared as a float, 3.5
    // would be above 3 and the weakest city would wrongly be on it.
    for (CProvince* p : seven) {
        scratch.Setup(p);
        const auto value = static_cast<std::int32_t>(scratch.GetPriority());
        if (value == 3) ++atThree;
        if (value > 3) expected.push_back(p->GetId());
    }
    // Makes sure that a city really sits on the bound. Without one the test would pass even if the
    // rule took values equal to 3.
    ASSERT_GT(atThree, 0);
    ASSERT_FALSE(expected.empty());
    auto* defend = new CAIDefendPlan(king);
    defend->SetParent(king);
    defend->SetTarget(seven.front(), area);
    defend->AssignGarrisons();
    std::vector<std::int32_t> chosen;
    for (CAIAgent* child : defend->GetChildren())
        if (auto* garrison = dynamic_cast<CAIGarrisonPlan*>(child))
            chosen.push_back(garrison->TargetProvince()->GetId());
    // Only which provinces are chosen matters here, not the order in which the garrisons were
    // made.
    std::sort(expected.begin(), expected.end());
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, expected);
    // The garrisons are ended while the provinces still belong to the test's area. The area is
    // deleted last, when no province points to it any longer.
    defend->CancelActiveChildren();
    ai->preferences->garrison = saved;
    for (std::size_t i = 0; i < seven.size(); ++i) {
        seven[i]->SetLandArea(oldAreas[i]);
        seven[i]->GetCity()->SetFortressLevel(oldLevels[i]);
    }
    delete area;
}

}  // namespace

namespace {

// An enemy's coastal province for the invasion values: no land or sea of
// the country's beside it, and a land neighbour with no shore on the
// target's seas, so its owner and controller change the land footholds
// alone.
struct InvasionGround {
    CProvince* target = nullptr;
    CProvince* beside = nullptr;
};

// Searches by id for a target whose surroundings leave a clean zero to measure from. Capitals and
// reserved countries' land are left out for both provinces. When nothing fits, both members are
// null, and the tests check beside before using either.
InvasionGround FindInvasionGround(const CKVCountry* country) {
    auto seasOf = [](const CProvince& p) {
        std::vector<CProvince*> seas;
        for (std::int32_t i = 0; i < p.GetNeighbourCount(); ++i)
            if (CProvince* n = GetProvince(p.GetNeighbour(i)); n != nullptr && !n->IsLand()) seas.push_back(n);
        return seas;
    };
    auto held = [](const CProvince* p) {
        return p != nullptr && p->GetOwner() != nullptr && p->GetController() != nullptr && !p->IsCapital() &&
               !province_terms::IsHostileReserved(p->GetOwner()->GetIndex());
    };
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        CProvince* t = GetProvince(id);
        if (t == nullptr || !t->IsLand() || !t->IsCoastal() || !held(t) || t->GetOwner() == country ||
            t->GetController() != t->GetOwner())
            continue;
        const std::vector<CProvince*> seas = seasOf(*t);
        bool touches = false;
        // A neighbour owned or held by the country would already count as a foothold, so the
        // target is dropped. The next line does the same for the shores of its seas.
        for (std::int32_t i = 0; i < t->GetNeighbourCount(); ++i) {
            const CProvince* n = GetProvince(t->GetNeighbour(i));
            touches = touches || (n != nullptr && (n->GetOwner() == country || n->GetController() == country));
        }
        for (const CProvince* s : seas) touches = touches || s->IsNeighbourOwnedAndControlledBy(country);
        if (touches) continue;
        InvasionGround g;
        g.target = t;
        for (std::int32_t i = 0; i < t->GetNeighbourCount() && g.beside == nullptr; ++i) {
            CProvince* n = GetProvince(t->GetNeighbour(i));
            if (n == nullptr || !n->IsLand() || !held(n)) continue;
            bool shore = false;
            // A neighbour on one of the target's own seas would also change the footholds by sea
            // when its owner changes, and the two effects could not be told apart.
            for (const CProvince* s : seas) shore = shore || n->IsNeighbour(s->GetId());
            if (!shore) g.beside = n;
        }
        if (g.beside != nullptr) return g;
    }
    return {};
}

// Measures each effect as a difference in the final priority and expresses it in m, the change one
// point makes before the later factors. This way the test needs neither those factors nor the
// distance from the capital.
TEST_F(GeneralsTest, AnInvasionTargetWeighsTheFootholdsBesideIt) {
    const InvasionGround g = FindInvasionGround(ai);
    ASSERT_NE(g.beside, nullptr) << "no enemy coast with a land neighbour off its seas";
    CProvince* t = g.target;
    CKVCountry* enemy = t->GetOwner();
    ai->diplomacy->SetAtWar(enemy->GetIndex(), true);
    enemy->diplomacy->SetAtWar(ai->GetIndex(), true);
    // Well clear of the floor of 5, whatever the distance from the capital.
    SetProvinceStrategicValue(t->GetId(), 400);
    auto* plan = new CAIInvasionPlan(king);
    plan->SetParent(king);
    // The priority is worked out when the target is given, so it is given again after each change
    // to the world.
    auto priority = [&] {
        plan->SetTarget(t, nullptr);
        return plan->GetPriority();
    };
    // A claim adds 7 before the footholds: its effect is the slope of the
    // value at that point.
    auto claimSlope = [&] {
        const float without = priority();
        ai->claimedprovinces.AddTail(t->GetId());
        const float with = priority();
        ai->claimedprovinces.Remove(t->GetId());
        return (with - without) / 7.0f;
    };
    CKVCountry* const besideOwner = g.beside->GetOwner();
    CKVCountry* const besideController = g.beside->GetController();
    auto setBeside = [&](CKVCountry* owner, CKVCountry* controller) {
        g.beside->SetOwner(owner);
        g.beside->SetController(controller);
    };

    const float none = priority();
    const float m = claimSlope();
    // The floor of 5 would swallow part of any difference, so the starting value has to be above
    // it.
    ASSERT_GT(none, 6.0f);
    ASSERT_GT(m, 0.0f);
    // The strategic value counts one and a half times, after the factors.
    SetProvinceStrategicValue(t->GetId(), 420);
    // The strategic value rises by 20, and 20 x 1.5 = 30 reaches the priority whole. It is
    // compared without m, since the later factors do not apply to it.
    EXPECT_NEAR(priority() - none, 30.0f, 0.01f);
    SetProvinceStrategicValue(t->GetId(), 400);

    setBeside(ai, ai);
    const float owned = priority();
    // A doubled value makes each point before it count twice, so the claim's slope doubles. The
    // slope can therefore show a factor that a mere sum would leave unseen.
    EXPECT_NEAR(claimSlope(), 2.0f * m, 0.01f * m) << "owned and held beside it: the value doubles";
    setBeside(ai, besideController);
    const float lost = priority();
    EXPECT_NEAR(claimSlope(), 2.0f * m, 0.01f * m) << "owned but not held: doubled too";
    EXPECT_NEAR(owned - lost, 10.0f * m, 0.05f * m) << "2 (v + 25) against 2 (v + 20)";
    setBeside(besideOwner, ai);
    EXPECT_NEAR(priority() - none, 25.0f * m, 0.05f * m) << "held, not owned: + 25";
    EXPECT_NEAR(claimSlope(), m, 0.01f * m);
    setBeside(besideOwner, besideController);
    // With the owner and controller back the first value must return, which shows that none of the
    // measurements left a claim or a foothold behind.
    EXPECT_NEAR(priority(), none, 0.001f * none);
}

TEST_F(GeneralsTest, AnInvasionTargetWeighsItsFaithAndTheNationalClaimsOfTheDatabase) {
    const InvasionGround g = FindInvasionGround(ai);
    ASSERT_NE(g.beside, nullptr) << "no enemy coast with a land neighbour off its seas";
    CProvince* t = g.target;
    CKVCountry* enemy = t->GetOwner();
    ai->diplomacy->SetAtWar(enemy->GetIndex(), true);
    enemy->diplomacy->SetAtWar(ai->GetIndex(), true);
    SetProvinceStrategicValue(t->GetId(), 400);
    auto* plan = new CAIInvasionPlan(king);
    plan->SetParent(king);
    auto priority = [&] {
        plan->SetTarget(t, nullptr);
        return plan->GetPriority();
    };
    // The slope of the value where a claim adds its 7 (no foothold beside
    // the target: the later factors alone).
    auto claimSlope = [&] {
        const float without = priority();
        ai->claimedprovinces.AddTail(t->GetId());
        const float with = priority();
        ai->claimedprovinces.Remove(t->GetId());
        return (with - without) / 7.0f;
    };
    const std::int32_t ownFaith = ai->GetReligion();
    const std::int32_t theirFaith = t->GetReligion();
    const std::int32_t aurelian = GetReligionIndex("aurelian");
    const std::int32_t verdant = GetReligionIndex("verdant");
    const std::int32_t kharun = GetReligionIndex("kharun");
    const std::int32_t ancestral = GetReligionIndex("ancestral");
    // An unknown name gives a negative index, so the smallest of the four tells whether all were
    // found.
    ASSERT_GE(std::min({aurelian, verdant, kharun, ancestral}), 0);

    struct Case {
        const char* what;
        std::int32_t country, province;
        float plusOverOther;  // in claim slopes, over a faith of another group
        float slopeFactor;    // the claim slope against that of a shared faith
    };
    const Case cases[] = {
        {"one faith", aurelian, aurelian, 2.0f, 1.0f},
        {"one group and subgroup", verdant, aurelian, 2.0f, 1.0f},
        {"another group", kharun, aurelian, 0.0f, 1.0f},
        {"an annexable faith", kharun, ancestral, 0.0f, 1.25f},
    };
    // Each row values the province under three state religions: the row's own, the province's, and
    // one of no kin. The slope is taken right after the first value, while that religion is still
    // set.
    for (const Case& c : cases) {
        t->SetReligion(c.province);
        ai->GetReligionState().SetStateReligion(c.country);
        const float here = priority();
        const float m = claimSlope();
        // The same province's faith held by the country: the shared faith's
        // value and slope.
        ai->GetReligionState().SetStateReligion(c.province);
        const float shared = priority();
        const float sharedSlope = claimSlope();
        // The same province against a country of a faith of no kin.
        ai->GetReligionState().SetStateReligion(c.province == kharun ? aurelian : kharun);
        const float other = priority();
        ASSERT_GT(sharedSlope, 0.0f) << c.what;
        EXPECT_NEAR(m / sharedSlope, c.slopeFactor, 0.001f) << c.what;
        // The points are compared only where the slopes agree. With the factor of 1.25 for an
        // annexable faith the two values differ by more than added points, and their difference
        // could not be read in claims.
        if (c.slopeFactor == 1.0f) {
            EXPECT_NEAR(here - other, c.plusOverOther * m, 0.01f * m) << c.what;
            EXPECT_NEAR(shared - other, 2.0f * sharedSlope, 0.01f * sharedSlope) << c.what << ": the shared faith's 2";
        }
    }
    t->SetReligion(theirFaith);
    ai->GetReligionState().SetStateReligion(ownFaith);

    // Listed as national in the country database: 5 more where nothing else
    // of the step counted, and only with the religious flag enable_tot.
    const bool ownFlags = GetReligionFlags() == nullptr;
    // The flags are made only when none exist and destroyed only in that case, so a set made
    // elsewhere keeps its life and its old enableTot.
    if (ownFlags) CreateReligionFlags();
    CKVReligionFlags* flags = GetReligionFlags();
    ASSERT_NE(flags, nullptr);
    const bool tot = flags->enableTot;
    CountryRecord* record = GetCountryDB()->GetRecord(ai->GetIndex());
    ASSERT_NE(record, nullptr);
    // Taken anew, because both religions were put back just before and the slopes of the rows no
    // longer apply.
    const float m = claimSlope();
    struct TotCase {
        bool enableTot, listed;
        float plus;
    };
    for (const TotCase& c : {TotCase{false, false, 0.0f}, TotCase{false, true, 0.0f}, TotCase{true, false, 0.0f},
                             TotCase{true, true, 5.0f}}) {
        flags->enableTot = false;
        // Read with the flag off and the province unlisted, so the difference covers whichever of
        // the two the row switches on. Only both together add the 5.
        const float before = priority();
        flags->enableTot = c.enableTot;
        if (c.listed) AddNationalProvince(ai->GetIndex(), t->GetId());
        EXPECT_NEAR(priority() - before, c.plus * m, 0.01f * m) << c.enableTot << c.listed;
        // Taken off the list after each row, so the next one starts unlisted.
        record->nationalProvinces.Remove(t->GetId());
    }
    flags->enableTot = tot;
    if (ownFlags) DestroyReligionFlags();
}

// Values the threat to each general's area three times, changing only the country's own religion
// while all others keep the aurelian one. Shared faith and kindred faith have to give equal
// figures; a foreign one has to raise at least one of them.
TEST_F(GeneralsTest, TheDefenceThreatCountsAFaithOfOneGroupAndSubgroupAsTheCountrysOwn) {
    const std::int32_t aurelian = GetReligionIndex("aurelian");
    const std::int32_t verdant = GetReligionIndex("verdant");
    const std::int32_t kharun = GetReligionIndex("kharun");
    ASSERT_GE(std::min({aurelian, verdant, kharun}), 0);
    // The troops' strength reads the technology tables.
    const bool ownTables = GetTechnologyEntry(TechBranch::Land, 0) == nullptr;
    // Loaded only if missing, and freed at the end only then. Without the tables the armies would
    // weigh 0 and the three readings could not differ.
    if (ownTables) LoadTechnologyTables();
    // Every neighbour of the country keeps the aurelian faith and an army.
    std::vector<std::pair<CKVCountry*, std::int32_t>> faiths;
    std::vector<CKVUnit*> armies;
    // The loop takes in all the other countries, not just the neighbours. The religion is saved
    // and changed before the capital is looked at, so a country without one is also put back at
    // the end; it just gets no army.
    for (std::int32_t index : game.Countries())
        if (CKVCountry* c = GetCountryByIndex(index); c != nullptr && c != ai) {
            faiths.emplace_back(c, c->GetReligion());
            c->GetReligionState().SetStateReligion(aurelian);
            const CProvince* capital = c->GetCapitalProvince();
            if (capital == nullptr) continue;
            auto* army = new CKVLandUnit(c);
            army->CKVDynamicObject::AssignNewID();
            army->counts[2] = 5000.0f;
            army->morale = 1.0f;
            c->units.AddTail(army);
            army->SetLocation(capital->GetId());
            armies.push_back(army);
        }
    const std::int32_t ownFaith = ai->GetReligion();
    // Goes through the generals in the king's order on each call, so the same place in the three
    // results belongs to the same defend plan.
    auto threats = [&](std::int32_t faith) {
        ai->GetReligionState().SetStateReligion(faith);
        std::vector<float> all;
        for (CAIAgent* agent : king->GetGenerals())
            if (CAIGeneral* general = AsGeneral(agent))
                if (CAIDefendPlan* defend = general->GetDefendPlan()) {
                    defend->UpdateThreat();
                    all.push_back(defend->GetThreat());
                }
        return all;
    };
    const std::vector<float> same = threats(aurelian);
    const std::vector<float> kin = threats(verdant);
    const std::vector<float> other = threats(kharun);
    ai->GetReligionState().SetStateReligion(ownFaith);
    for (auto& [country, faith] : faiths) country->GetReligionState().SetStateReligion(faith);
    for (CKVUnit* army : armies) {
        // Each army is taken out of its province and its owner's list before it is deleted, or
        // both would be left with a pointer to it. All this happens before the first assertion
        // that could end the test.
        if (CProvince* at = GetProvince(army->location); at != nullptr && at->units != nullptr) at->units->Remove(army);
        army->owner->units.Remove(army);
        delete army;
    }
    if (ownTables) FreeTechnologyTables();
    ASSERT_FALSE(same.empty());
    bool threatened = false;
    for (std::size_t i = 0; i < same.size(); ++i) {
        EXPECT_FLOAT_EQ(kin[i], same[i]) << "general " << i << ": one group and subgroup";
        // One general is enough, since an area far from any foreign army may read the same under
        // all three religions.
        if (other[i] > same[i]) threatened = true;
    }
    EXPECT_TRUE(threatened) << "a neighbour of another faith weighs more";
}

// The base a general chooses is the first province of its area with the
// highest value, the foreign border's 10 off included, whatever provinces
// the choice skips looking at: each general's choice matches the rule read
// province by province, then again with barracks built in turn, which
// moves the best.
TEST_F(GeneralsTest, TheBaseIsTheFirstProvinceOfTheHighestValueWithTheForeignBorderCounted) {
    const std::vector<CAIAgent*> generals = king->GetGenerals();
    ASSERT_FALSE(generals.empty());
    const CKVCountry* country = king->GetOwner();
    // States the rule without shortcuts, as a measure for the general's choice. A province the
    // country neither owns nor holds still qualifies when its troops stand there and no hostile
    // ones do.
    auto expected = [&](const CKVOwnerArea* area) {
        CProvince* best = nullptr;
        float bestValue = 0.0f;
        const province_terms::CountryTermsScope terms;
        area->GetProvinces().ForEach([&](CProvince* p) {
            if (p == nullptr) return;
            const bool owns = p->GetOwner() == country;
            if (!owns && p->GetController() != country) {
                if (p->units == nullptr || p->units->GetSizeOfCountry(country) <= 0 ||
                    p->units->SumHostileSize(country) > 0)
                    return;
            }
            const CKVCity* city = p->GetCity();
            // Example: an own coastal province with an income of 8 and a fortress of level 2 is
            // worth 8 + 4 - 4 + 3 = 11, and 21 with a barrack. On a foreign border each of these
            // loses 10.
            float v = p->GetYearlyIncome() + 2.0f * static_cast<float>(city != nullptr ? city->GetFortressLevel() : 0);
            if (p->IsCoastal()) v -= 4.0f;
            if (p->BordersForeignLand()) v -= 10.0f;
            if (p->HasBarrack()) v += 10.0f;
            if (owns) {
                v += 3.0f;
                if (p->IsCapital()) v += 2.0f;
            }
            // Strictly greater keeps the first of equals. The check for null lets the first
            // province in even when its value is negative, as it can be on a coastal border;
            // against the starting 0 it would lose.
            if (best == nullptr || v > bestValue) {
                best = p;
                bestValue = v;
            }
        });
        return best;
    };
    std::int32_t bordered = 0;
    for (CAIAgent* agent : generals) {
        auto* general = dynamic_cast<CAIGeneral*>(agent);
        ASSERT_NE(general, nullptr);
        const CKVOwnerArea* area = general->GetArea();
        ASSERT_NE(area, nullptr);
        general->ChooseBase();
        EXPECT_EQ(general->GetBase(), expected(area));
        std::vector<CKVCity*> cities;
        area->GetProvinces().ForEach([&](CProvince* p) {
            if (p != nullptr && p->GetCity() != nullptr) cities.push_back(p->GetCity());
            if (p != nullptr && p->BordersForeignLand()) ++bordered;
        });
        for (CKVCity* city : cities) {
            // A barrack adds 10, often enough to make this city's province the best. It is built
            // in one city at a time and put back to what it was, so each choice has a single
            // change to follow.
            const std::uint8_t had = city->improvements[CKVCity::kBarrack];
            city->improvements[CKVCity::kBarrack] = 1;
            general->ChooseBase();
            EXPECT_EQ(general->GetBase(), expected(area));
            city->improvements[CKVCity::kBarrack] = had;
        }
        // A revolt risk takes from the base's income: the choice, which
        // reads a province's income without its risk first, moves to what
        // the rule gives.
        if (CProvince* base = general->GetBase()) {
            // The pointer is kept, because the choice below may give the general another base and
            // the risk has to be put back in this province.
            const std::int32_t had = base->province_revoltrisk;
            base->province_revoltrisk = had + 40;
            general->ChooseBase();
            EXPECT_EQ(general->GetBase(), expected(area));
            base->province_revoltrisk = had;
        }
    }
    // The world has to contain such provinces, or the 10 taken off for them would go untested.
    EXPECT_GT(bordered, 0) << "the world has provinces on a foreign border";
}

// A choice values the last base first and passes over what cannot beat it:
// from any last base (each province of the area, before or after the best,
// one of another area, one of another country) it chooses the rule's base,
// also once the best has lost its owner's hold.
TEST_F(GeneralsTest, TheBaseChosenFromAnyLastBaseIsTheRulesBase) {
    const std::vector<CAIAgent*> generals = king->GetGenerals();
    ASSERT_FALSE(generals.empty());
    std::vector<CKVOwnerArea*> areas;
    std::vector<CProvince*> lastBases;
    for (CAIAgent* agent : generals) {
        auto* general = dynamic_cast<CAIGeneral*>(agent);
        ASSERT_NE(general, nullptr);
        areas.push_back(general->GetArea());
        for (CProvince* p : general->AreaProvinces()) lastBases.push_back(p);
    }
    // A province of another country's, where the country may keep no base.
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        CProvince* p = GetProvince(id);
        if (p != nullptr && p->IsLand() && p->GetOwner() != nullptr && p->GetOwner() != king->GetOwner()) {
            lastBases.push_back(p);
            break;
        }
    }
    // Null stands for a general that has no base yet. It has to come last: further down the place
    // before it is read as the province of another country.
    lastBases.push_back(nullptr);
    TestGeneral* general = MakeGeneral(4);
    std::int32_t compared = 0;
    auto compareFromEveryLastBase = [&](const char* what) {
        for (CKVOwnerArea* area : areas) {
            general->SetArea(area);
            for (CProvince* last : lastBases) {
                // Set again before each choice, since ChooseBase leaves its own result there and
                // the next round would otherwise start from that.
                general->SetBase(last);
                general->ChooseBase();
                EXPECT_EQ(general->GetBase(), general->ChooseBaseByRule())
                    << what << ": from " << (last != nullptr ? last->GetId() : -1);
                ++compared;
            }
        }
    };
    compareFromEveryLastBase("as the world stands");
    // The best of the largest area is lost to another country's control:
    // the last base may no longer be one.
    CKVOwnerArea* largest = *std::max_element(areas.begin(), areas.end(), [](const auto* a, const auto* b) {
        return a->GetProvinceCount() < b->GetProvinceCount();
    });
    general->SetArea(largest);
    CProvince* best = general->ChooseBaseByRule();
    ASSERT_NE(best, nullptr);
    CKVCountry* other = lastBases.size() >= 2 && lastBases[lastBases.size() - 2] != nullptr
                            ? lastBases[lastBases.size() - 2]->GetOwner()
                            : nullptr;
    ASSERT_NE(other, nullptr);
    CKVCountry* owner = best->GetOwner();
    CKVCountry* controller = best->GetController();
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(controller, nullptr);
    // Both have to change: a province the country owns or holds may still be its base, so losing
    // only one of the two would leave it in the choice.
    best->SetOwner(other);
    best->SetController(other);
    compareFromEveryLastBase("the best lost");
    best->SetOwner(owner);
    best->SetController(controller);
    // One comparison is made per area and last base, so a total this low would mean that the lists
    // were nearly empty and the agreement above proved little.
    EXPECT_GT(compared, 10);
}

}  // namespace
