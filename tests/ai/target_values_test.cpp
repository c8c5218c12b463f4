// What a province is worth to a computer-run country as a target, and the
// strength around it, on provinces of the sample world changed by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "ai/attack_plans.h"
#include "ai/king.h"
#include "ai/province_values.h"
#include "ai/unit_orders.h"
#include "core/defines.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "military/unit.h"
#include "support/agent_world.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/technology.h"

namespace {

// Finds a foreign province with no ties to the computer's country, so that a title, value or army
// added by a test is the one thing that moves the result.
class TargetValuesTest : public test::AgentWorldTest {
protected:
    void SetUp() override {
        ASSERT_NE(king, nullptr);
        // Loads the technology tables just when they are absent and remembers having done so,
        // because TearDown must not free tables that were there before.
        if (GetTechnologyEntry(TechBranch::Land, 0) == nullptr) {
            LoadTechnologyTables();
            ownTables_ = true;
        }
        plan_ = MakePlan(1.0f);
        // A land province of another country that touches nothing of this
        // country's and not its capital; a land neighbour of it.
        const CProvince* capital = ai->GetCapitalProvince();
        // Stops at the first province that passes all the filters, so the target depends on the
        // order of IDs in the sample world.
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && target_ == nullptr; ++id) {
            CProvince* p = GetProvince(id);
            if (p == nullptr || !p->IsLand() || p->GetOwner() == nullptr || p->GetOwner() == ai) continue;
            if (capital != nullptr && p->IsNeighbour(capital->GetId())) continue;
            bool touches = false;
            CProvince* land = nullptr;
            for (std::int32_t i = 0; i < p->GetNeighbourCount(); ++i) {
                CProvince* n = GetProvince(p->GetNeighbour(i));
                if (n == nullptr) continue;
                // Control counts as well as ownership: a neighbour occupied by the computer's
                // country rules the province out too.
                touches = touches || n->GetOwner() == ai || n->GetController() == ai;
                if (n->IsLand() && land == nullptr) land = n;
            }
            // An existing claim, national status or casus belli would already be in the baseline
            // and hide the step a test adds. A land neighbour is required because armies are
            // placed there.
            if (touches || land == nullptr || p->IsClaimedBy(ai) || p->IsNationalProvinceOf(ai->GetIndex()) ||
                p->IsCasusBelliFor(ai))
                continue;
            target_ = p;
            beside_ = land;
        }
        ASSERT_NE(target_, nullptr);
        // The multipliers after the additive steps: supply and siege.
        const std::int32_t s = target_->GetSupply(ai);
        // The limits stack. A supply of 12 is under 20 and 30, so the factor becomes 0.85 * 0.85 =
        // 0.7225; a supply of exactly 5 is not under 5 and takes three reductions.
        for (std::int32_t limit : {5, 10, 20, 30})
            if (s < limit) later_ *= 0.85f;
        // One more reduction applies when the besieging force, in thousands per fortress level,
        // exceeds the supply. With a define of 5000 and level 3, 15 exceeds a supply of 12.
        if (GetDefine(DEF_SIEGE_FORCE_SIZE) / 1000.0f * static_cast<float>(target_->GetFortressLevel()) >
            static_cast<float>(s))
            later_ *= 0.85f;
    }
    void TearDown() override {
        if (ownTables_) FreeTechnologyTables();
    }

    test::ProbePlan* plan_ = nullptr;
    CProvince* target_ = nullptr;
    CProvince* beside_ = nullptr;
    // Product of the reductions worked out in SetUp; 1 means that none applies.
    float later_ = 1.0f;
    bool ownTables_ = false;
};

TEST_F(TargetValuesTest, LandTargetValueAddsTitleAndCultureBeforeTheSupplyFactors) {
    struct Case {
        const char* what;
        std::function<void()> change;
        float added;  // before the supply and siege factors
    };
    // The changes pile up, and each is measured against the value left by the one before. The
    // claim adds 3 to the casus belli's 4, so the title part is then 7 and not 11; the culture
    // brings the sum to 13 before the factors.
    const Case cases[] = {
        {"a casus belli", [&] { ai->casusbelliprovinces.AddTail(target_->GetId()); }, 4.0f},
        {"a claim outranks the casus belli", [&] { ai->claimedprovinces.AddTail(target_->GetId()); }, 3.0f},
        {"an accepted culture", [&] { ai->GetCulture()->AddCulture(target_->GetCulture()); }, 6.0f},
    };
    // Were the culture accepted already, the last case would add nothing.
    ASSERT_FALSE(ai->GetCulture()->HasCulture(target_->GetCulture()));
    float before = LandTargetValue(*target_, plan_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const float after = LandTargetValue(*target_, plan_);
        // The tolerance grows with the value because the difference of two large floats carries
        // their rounding error.
        EXPECT_NEAR(after - before, c.added * later_, 0.001f * std::fabs(after) + 0.0001f);
        before = after;
    }
}

TEST_F(TargetValuesTest, AStrategicValueCountsTwiceInTheLandTargetAndGoesWithTheGame) {
    const float before = LandTargetValue(*target_, plan_);
    EXPECT_EQ(GetProvinceStrategicValue(*target_), 0.0f) << "no province has a value unless one is set";
    // A value of 7 must raise the target by 14, without the supply factor that the title and
    // culture bonuses go through.
    SetProvinceStrategicValue(target_->GetId(), 7);
    EXPECT_EQ(GetProvinceStrategicValue(*target_), 7.0f);
    // Added after the supply and siege factors, so exactly twice the value.
    EXPECT_NEAR(LandTargetValue(*target_, plan_), before + 14.0f, 0.001f * std::fabs(before) + 0.0001f);
    EXPECT_EQ(GetProvinceStrategicValue(*beside_), 0.0f) << "the value is the province's alone";
    // Ids off the map keep nothing.
    SetProvinceStrategicValue(0, 5);
    // Together with 0 this tries both sides of the valid ID range; such writes are dropped and the
    // reads give 0.
    SetProvinceStrategicValue(kLastProvinceId + 1, 5);
    EXPECT_EQ(GetProvinceStrategicValueOf(0), 0);
    EXPECT_EQ(GetProvinceStrategicValueOf(kLastProvinceId + 1), 0);
    // The values live outside the fixture, so they are cleared here, which also shows that the
    // target returns to its first worth.
    ClearProvinceAIValues();
    EXPECT_NEAR(LandTargetValue(*target_, plan_), before, 0.0001f);
}

// A game's start hands every province's value from its definition to the
// computer player; the sample world gives its capitals, straits and
// chokepoints one.
TEST_F(TargetValuesTest, AGameStartsWithTheStrategicValuesOfTheProvinceDefinitions) {
    // Taken before the definitions are loaded, so that the later difference is the strategic part
    // alone.
    const float before = LandTargetValue(*target_, plan_);
    const CProvince* valued = nullptr;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && valued == nullptr; ++id)
        if (const CProvince* p = GetProvince(id); p != nullptr && p->GetStrategicValue() > 0) valued = p;
    ASSERT_NE(valued, nullptr) << "the sample world values some province";
    const CProvince* capital = ai->GetCapitalProvince();
    ASSERT_NE(capital, nullptr);
    EXPECT_GE(capital->GetStrategicValue(), 10) << "a capital is worth 10 at least";

    LoadProvinceStrategicValues();
    EXPECT_EQ(GetProvinceStrategicValueOf(valued->GetId()), valued->GetStrategicValue());
    EXPECT_EQ(GetProvinceStrategicValueOf(capital->GetId()), capital->GetStrategicValue());
    // The chosen target may have a value of 0, in which case its worth must stay the same; the
    // lookups above cover provinces that do have one.
    const float worth = static_cast<float>(target_->GetStrategicValue());
    EXPECT_NEAR(LandTargetValue(*target_, plan_), before + 2.0f * worth, 0.001f * std::fabs(before) + 0.0001f);
    ClearProvinceAIValues();
}

// Titles replace each other instead of multiplying together: with both a casus belli and a claim
// the factor is 3, not 2 * 3 = 6.
TEST_F(TargetValuesTest, AttackTargetValueMultipliesByTitle) {
    const float none = AttackTargetValue(*target_, plan_);
    ASSERT_GT(none, 0.0f);
    ai->casusbelliprovinces.AddTail(target_->GetId());
    EXPECT_NEAR(AttackTargetValue(*target_, plan_), 2.0f * none, 0.0001f * none);
    ai->claimedprovinces.AddTail(target_->GetId());
    EXPECT_NEAR(AttackTargetValue(*target_, plan_), 3.0f * none, 0.0001f * none);
}

TEST_F(TargetValuesTest, NeighbourStrengthSumsHostileAndOwnUnitsOfTheSameKind) {
    // Start at -1, which no sum of strengths gives, so an output left unwritten would show.
    float hostile = -1.0f, own = -1.0f;
    EXPECT_EQ(NeighbourStrength(plan_, *target_, hostile, own), nullptr);
    const float hostileBefore = hostile;
    const float ownBefore = own;

    // The army stands beside the target, not in it. Its fire and shock together must appear in the
    // own sum and leave the hostile one alone.
    CKVUnit* mine = PlaceArmy(beside_->GetId(), 5000.0f);
    NeighbourStrength(plan_, *target_, hostile, own);
    EXPECT_NEAR(own - ownBefore, mine->GetFire() + mine->GetShock(), 0.01f);
    EXPECT_GT(own, ownBefore);
    EXPECT_FLOAT_EQ(hostile, hostileBefore);

    // At war with the province's owner, its armies there count as hostile.
    CKVCountry* enemy = target_->GetOwner();
    // Each country keeps its own war flag, so both sides are set.
    ai->GetDiplomacy()->SetAtWar(enemy->GetIndex(), true);
    enemy->GetDiplomacy()->SetAtWar(ai->GetIndex(), true);
    auto* theirs = new CKVLandUnit(enemy);
    // The qualified call runs the base class version directly, whatever a derived class overrides.
    theirs->CKVDynamicObject::AssignNewID();
    theirs->counts[2] = 4000.0f;
    theirs->morale = 1.0f;
    enemy->units.AddTail(theirs);
    theirs->SetLocation(beside_->GetId());
    CKVLeader* leader = NeighbourStrength(plan_, *target_, hostile, own);
    EXPECT_GT(hostile, hostileBefore);
    // The hostile-only walk answers the same sum and leader.
    float hostileOnly = -1.0f;
    EXPECT_EQ(NeighbourHostileStrength(plan_, *target_, hostileOnly), leader);
    EXPECT_FLOAT_EQ(hostileOnly, hostile);
    // The army is in the province's list and in its country's, so it must leave both before it is
    // deleted, or they would keep a dangling pointer.
    beside_->units->Remove(theirs);
    enemy->units.Remove(theirs);
    delete theirs;
}

TEST_F(TargetValuesTest, AConquestEstimateTakesTheHighestRankedHostileLeaderAroundItsTarget) {
    std::vector<CProvince*> around;
    for (std::int32_t i = 0; i < target_->GetNeighbourCount() && around.size() < 2; ++i)
        if (CProvince* n = GetProvince(target_->GetNeighbour(i)); n != nullptr && n->IsLand()) around.push_back(n);
    ASSERT_EQ(around.size(), 2u) << "the target has two land neighbours";
    CKVCountry* enemy = target_->GetOwner();
    ai->GetDiplomacy()->SetAtWar(enemy->GetIndex(), true);
    enemy->GetDiplomacy()->SetAtWar(ai->GetIndex(), true);
    std::vector<CKVUnit*> armies;
    for (CProvince* at : around) {
        auto* army = new CKVLandUnit(enemy);
        // Both armies get the same numbers and morale, leaving their leaders as the difference
        // between the cases.
        army->CKVDynamicObject::AssignNewID();
        army->counts[2] = 4000.0f;
        army->morale = 1.0f;
        enemy->units.AddTail(army);
        army->SetLocation(at->GetId());
        armies.push_back(army);
    }
    auto* conquer = new CAIConquerPlan(king);
    conquer->SetParent(king);
    conquer->CAIMilitaryPlan::SetTarget(target_);
    // The skills go with one rank or the other: the estimate follows the
    // leader of the higher rank value.
    struct Case {
        std::int32_t firstRank, secondRank;
        std::int8_t firstSkill, secondSkill;
    };
    // In the first case the rank 5 leader has skill 0, in the other two skill 6. Cases one and
    // three have the same skills and swap the ranks, so a higher estimate in the third comes from
    // who leads, not from the skills present.
    const Case cases[] = {{1, 5, 6, 0}, {1, 5, 0, 6}, {5, 1, 6, 0}};
    std::vector<float> required;
    for (const Case& c : cases) {
        // Held by reference, so the ranks and skills written below change the armies' own leaders,
        // and each case overwrites the previous one.
        CKVLeader& first = armies[0]->GetDefaultLeader();
        CKVLeader& second = armies[1]->GetDefaultLeader();
        first.rank = c.firstRank;
        second.rank = c.secondRank;
        first.fire = first.shock = c.firstSkill;
        second.fire = second.shock = c.secondSkill;
        float fire = 0.0f;
        float shock = 0.0f;
        CKVLeader* leader = SumHostileStrengthAround(plan_, *target_, fire, shock);
        EXPECT_EQ(leader, c.firstRank > c.secondRank ? &first : &second);
        // Rank decides the leader alone; the strengths of both armies are summed whichever of them
        // leads.
        EXPECT_NEAR(fire, armies[0]->GetFire() + armies[1]->GetFire(), 0.01f);
        EXPECT_NEAR(shock, armies[0]->GetShock() + armies[1]->GetShock(), 0.01f);
        required.push_back(conquer->EstimateRequiredStrength());
    }
    ASSERT_GT(required[0], 0.0f);
    EXPECT_LT(required[0], required[1]) << "the skilled leader of rank 5 asks for more";
    EXPECT_GT(required[2], required[0]) << "the skilled leader of rank 5 asks for more";
    for (CKVUnit* army : armies) {
        // The province is found through the army's current location, which must be read before the
        // army is deleted.
        if (CProvince* at = GetProvince(army->location); at != nullptr && at->units != nullptr) at->units->Remove(army);
        enemy->units.Remove(army);
        delete army;
    }
    // Ends the war on both sides, mirroring the way it was set.
    ai->GetDiplomacy()->SetAtWar(enemy->GetIndex(), false);
    enemy->GetDiplomacy()->SetAtWar(ai->GetIndex(), false);
}

}  // namespace
