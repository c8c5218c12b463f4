// A computer-run country's generals: the plan limit, the candidate list and
// its commit, the scans, the king's generals and the armies it hands them,
// the stranded armies, and the figures the plans' priorities end with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "ai/attack_plans.h"
#include "ai/defend_plans.h"
#include "ai/generals.h"
#include "ai/king.h"
#include "ai/preferences.h"
#include "core/defines.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "military/unit.h"
#include "support/agent_world.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/owner_area.h"
#include "world/province_terms.h"

namespace {

// A plan a general can probe with: its priority is whatever the test set,
// or the value it gives every target.
class ProbeCandidate : public CAIGeneralPlan {
public:
    ProbeCandidate(CAIKing* king, float priority, std::int32_t type = 59)
        : CAIGeneralPlan(king != nullptr ? king->GetOwner() : nullptr, king), type_(type), value_(priority) {
        SetPriority(priority);
    }
    std::int32_t GetPlanType() const override { return type_; }
    CAIGeneralPlan* Clone(CAIKing* king) const override { return new ProbeCandidate(king, value_, type_); }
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
    void UseProbe(std::int32_t index, CAIGeneralPlan* plan) { MakeTemplate(index, plan); }
};

class GeneralsTest : public test::AgentWorldTest {
protected:
    GeneralsTest() {
        // The land and sea areas a game builds at its start: the running
        // king makes a general for each of its country's.
        if (ai != nullptr && ai->GetLandAreas().IsEmpty()) {
            BuildOwnerAreas();
            ownAreas_ = true;
        }
    }
    ~GeneralsTest() override {
        GetScheduler().DropInputEvents();
        if (ownAreas_) DestroyOwnerAreas();
    }
    void SetUp() override { ASSERT_NE(king, nullptr); }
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
        auto* plan = new ProbeCandidate(king, priority, type);
        plan->SetParent(general);
        general->AddChild(plan);
        plan->Start();
        return plan;
    }
    ProbeCandidate* Candidate(TestGeneral* general, float priority) {
        auto* plan = new ProbeCandidate(king, priority);
        plan->SetParent(general);
        return plan;
    }
};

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
    EXPECT_FLOAT_EQ(FinalAttackPriority(31.0f, false), 51.0f);
    EXPECT_FLOAT_EQ(FinalAttackPriority(10.0f, true), 30.0f);
    EXPECT_FLOAT_EQ(FinalAttackPriority(31.0f, true), 51.0f);
    EXPECT_FLOAT_EQ(FinalAttackPriority(-5.0f, true), 20.0f);  // never below 0 before the end
    // Conquest: 0.1 or less counts 1.1; 0.2 stays.
    EXPECT_FLOAT_EQ(FinalConquerPriority(0.1f, 1.0f), 16.1f);
    EXPECT_FLOAT_EQ(FinalConquerPriority(-3.0f, 1.0f), 16.1f);
    EXPECT_FLOAT_EQ(FinalConquerPriority(0.2f, 1.0f), 15.2f);
    EXPECT_FLOAT_EQ(ConquerClosenessTerm(true, 0.0f), 10.0f);
    EXPECT_FLOAT_EQ(ConquerClosenessTerm(false, 9.5f), 9.0f);
    EXPECT_FLOAT_EQ(ConquerClosenessTerm(false, 10.0f), 0.9f);
    // Invasion: never below 5; supply factors.
    EXPECT_FLOAT_EQ(FinalInvasionPriority(-1000.0f), 5.0f);
    EXPECT_FLOAT_EQ(FinalInvasionPriority(12.0f), 47.0f);
    EXPECT_NEAR(InvasionSupplyFactor(4), 0.9f * 0.95f * 0.95f * 0.95f, 1e-6f);
    EXPECT_NEAR(InvasionSupplyFactor(25), 0.95f, 1e-6f);
    EXPECT_FLOAT_EQ(InvasionSupplyFactor(30), 1.0f);
    // Garrisons: the supply factor and the size's limits.
    EXPECT_FLOAT_EQ(GarrisonSupplyFactor(0, false), 0.05f);
    EXPECT_FLOAT_EQ(GarrisonSupplyFactor(0, true), 2.05f);
    EXPECT_FLOAT_EQ(GarrisonSupplyFactor(30, false), 3.0f);
    EXPECT_FLOAT_EQ(GarrisonSize(10.0f, 9000.0f, 10.0f, 20000), 9000.0f);
    EXPECT_FLOAT_EQ(GarrisonSize(10.0f, 9000.0f, 10.0f, 7000), 7000.0f);  // the supply caps it
    EXPECT_FLOAT_EQ(GarrisonSize(10.0f, 9000.0f, 10.0f, 300), 5000.0f);   // never below 5,000
    EXPECT_FLOAT_EQ(GarrisonSize(10.0f, 9000.0f, 10.0f, -4), 5000.0f);
    // A strength of 0 on the other side counts 1.
    EXPECT_FLOAT_EQ(SafeRatio(3.0f, 0.0f), 1.0f);
}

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
    EXPECT_TRUE(general->IsCommitPending());
    for (std::int32_t i = 3; i < kMaxCandidates; ++i) ASSERT_TRUE(general->InsertCandidate(Candidate(general, 5.0f)));
    ASSERT_EQ(general->GetCandidateCount(), 16);
    CAIGeneralPlan* last = general->GetCandidate(15);
    // Equal to the sixteenth: refused (the caller keeps it).
    ProbeCandidate* equal = Candidate(general, 5.0f);
    EXPECT_FALSE(general->InsertCandidate(equal));
    delete equal;
    // Above it: taken, the sixteenth is pushed out.
    ProbeCandidate* above = Candidate(general, 6.0f);
    const std::int32_t deleted = GetDeletedAgentCount();
    EXPECT_TRUE(general->InsertCandidate(above));
    EXPECT_EQ(general->GetCandidateCount(), 16);
    EXPECT_EQ(general->GetCandidate(1), above);
    EXPECT_EQ(GetDeletedAgentCount(), deleted + 1);
    for (std::int32_t i = 0; i < 16; ++i) EXPECT_NE(general->GetCandidate(i), last);
}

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
        ProbeCandidate* other = Candidate(general, c.candidate - 0.25f);
        general->InsertCandidate(top);
        general->InsertCandidate(other);
        general->CommitCandidates();
        EXPECT_EQ(general->GetCandidateCount(), 0) << c.what;
        EXPECT_EQ(general->GetChildList().Contains(top), c.enters) << c.what;
        EXPECT_FALSE(general->GetChildList().Contains(other)) << c.what;
        EXPECT_EQ(lowest->IsCancelled(), c.enters) << c.what;
        EXPECT_FALSE(defend->IsCancelled()) << c.what;
        EXPECT_EQ(general->CountChildren(), 4) << c.what;
    }
}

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
        auto* attack = new ProbeCandidate(king, -1.0f);
        auto* conquer = new ProbeCandidate(king, -1.0f);
        general->UseProbe(kTemplateLandAttack, attack);
        general->UseProbe(kTemplateConquer, conquer);
        AddRunning(general, 0.0f, kPlanDefend);
        if (c.attackRuns) AddRunning(general, 30.0f, kPlanLandAttack);
        general->OnTick(1);
        EXPECT_EQ(attack->targetsGiven, c.scans * area->GetProvinceCount()) << c.what;
        EXPECT_EQ(conquer->targetsGiven, c.scans * area->GetProvinceCount()) << c.what;
        general->Cancel();
    }
}

TEST_F(GeneralsTest, TheKingKeepsAGeneralPerLandAreaWithTheCapitalsFirst) {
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
        EXPECT_GE(general->GetPlanLimit(), 4);
        EXPECT_LE(general->GetPlanLimit(), 16);
    }
    // A second general for the same area is not made.
    king->CreateGeneral(capital->GetLandArea());
    EXPECT_EQ(king->GetGenerals().size(), generals.size());
    // Losing the area cancels its general, which leaves the list.
    king->CancelAreaGenerals(capital->GetLandArea());
    EXPECT_TRUE(first->IsCancelled());
    EXPECT_EQ(king->FindGeneral(capital->GetLandArea()), nullptr);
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
    for (CAIAgent* other : king->GetGenerals())
        if (other != home) EXPECT_FALSE(other->UsesUnit(army));
    // Retreating: nobody is asked.
    CKVUnit* retreating = PlaceArmy(capital->GetId(), 2000.0f);
    retreating->retreating = 1;
    EXPECT_FALSE(king->GiveArmyToGeneral(retreating));
    EXPECT_FALSE(home->UsesUnit(retreating));
    retreating->retreating = 0;
}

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
    for (CAIDefendPlan* plan : plans) plan->SetIncomeShare(-1.0f);
    king->ReweighDefence();
    for (CAIDefendPlan* plan : plans) EXPECT_FLOAT_EQ(plan->GetIncomeShare(), -1.0f);
    ai->diplomacy->atwarwithanyone = 0;
    king->ReweighDefence();
    float shares = 0.0f;
    for (CAIDefendPlan* plan : plans) {
        EXPECT_FLOAT_EQ(plan->GetIncomeShare(), plan->GetRootPriority() * 0.25f / (sum <= 0.1f ? 1.0f : sum));
        shares += plan->GetIncomeShare();
    }
    EXPECT_NEAR(shares, 0.25f, 1e-5f);
}

TEST_F(GeneralsTest, ATrespasserIsCalledHomeOnceAndNotWhileAtWar) {
    // A land province of another country beside the country.
    CProvince* foreign = nullptr;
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
    stranded->trespassing = 1;
    second->trespassing = 1;
    CKVUnit* home = PlaceArmy(ai->GetCapitalProvince()->GetId(), 2000.0f);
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
    GetScheduler().ForEachInputEvent([&](CKVEvent* e) {
        if (e->GetType() == _CKVEVT_UNITMOVE_ADD_DEST_) ++orders;
    });
    EXPECT_GT(orders, 0);
    // The country's handlers call it for all.
    king->RecallStrandedArmies(false);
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
    EXPECT_EQ(plan->ChooseStaging(nullptr), capital);
}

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
    own->SetController(ai);
    own->control = savedControl;
    ai->diplomacy->atwarwithanyone = 0;
    ASSERT_GT(occupied, 0.0f);
    EXPECT_NEAR(rebelsNew / occupied, 3.0f, 1e-4f);
    EXPECT_NEAR(rebelsOld / occupied, 4.5f, 1e-4f);
}

// A conquest holding the armies the test gives it.
class HeldConquest : public CAIConquerPlan {
public:
    using CAIConquerPlan::CAIConquerPlan;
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
    const std::int32_t need = 3 * static_cast<std::int32_t>(GetDefine(DEF_SIEGE_FORCE_SIZE));
    struct Case {
        const char* what;
        float men;
        float required, own;
        bool attacks;
    };
    const Case cases[] = {
        {"too few men and weaker than needed", static_cast<float>(need) - 1000.0f, 10.0f, 5.0f, false},
        {"too few men but strong enough", static_cast<float>(need) - 1000.0f, 5.0f, 10.0f, true},
        {"the men a siege of level 3 needs", static_cast<float>(need), 10.0f, 5.0f, true},
    };
    for (const Case& c : cases) {
        auto* plan = new HeldConquest(king);
        plan->SetParent(king);
        static_cast<CAIMilitaryPlan*>(plan)->SetTarget(target);
        plan->Hold(PlaceArmy(ai->GetCapitalProvince()->GetId(), c.men));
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
    ASSERT_GE(capitals.size(), 2u);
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
    CKVDipRelation& relation = ai->diplomacy->relationrecords[foreign->GetController()->GetIndex()];
    relation.atwar = 0;
    plan->SetTarget(foreign, capital->GetLandArea());
    EXPECT_FLOAT_EQ(plan->GetPriority(), -1.0f) << "not at war with its holder";
    // At war it is a target worth at least the base term (15 x base).
    relation.atwar = 1;
    plan->SetTarget(foreign, capital->GetLandArea());
    EXPECT_GE(plan->GetPriority(), 15.0f);
    relation.atwar = 0;
}

}  // namespace
