/*
 * Checks the siege rules, mostly from tables of inputs and expected answers: garrison and force
 * sizes, days between rolls, what a roll does, and the losses after a fall. A roll's effect is
 * worked out apart from the state it changes, so one test feeds GetSiegeRollEffect into
 * ApplySiegeRoll on a single state, where later steps build on earlier ones. Cavalry depends on a
 * define, which its test loads from a file.
 */
#include "military/siege_rules.h"

#include <gtest/gtest.h>

#include "core/defines.h"
#include "support/data_folder.h"
#include "world/city_siege_state.h"

namespace {

TEST(SiegeRulesTest, GarrisonFollowsFortressLevelArmsAndCitySize) {
    struct Case {
        float level;
        bool cavalry, artillery, fullCity;
        GarrisonSize expected;
    };
    const Case cases[] = {
        {3.0f, true, true, true, {15000, 0, 30}},   // the default defines raise no cavalry
        {3.0f, true, true, false, {7500, 0, 15}},   // a colonial city raises half
        {3.9f, true, true, true, {15000, 0, 30}},   // the level is truncated
        {3.0f, true, false, true, {15000, 0, 0}},   // no guns without artillery
        {1.0f, true, true, false, {2500, 0, 5}},
        {0.5f, true, true, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const GarrisonSize size = GetGarrisonSize(c.level, c.cavalry, c.artillery, c.fullCity);
        EXPECT_EQ(size.infantry, c.expected.infantry) << c.level;
        EXPECT_EQ(size.cavalry, c.expected.cavalry) << c.level;
        EXPECT_EQ(size.artillery, c.expected.artillery) << c.level;
    }
}

// The defines are global, so the destructor unloads them even after a failed assertion; left
// loaded, they would give other garrison tests cavalry they do not expect.
class SiegeDefinesTest : public test::DataFolderTest {
protected:
    ~SiegeDefinesTest() override { DestroyDefines(); }
};

TEST_F(SiegeDefinesTest, GarrisonCavalryFollowsTheDefineAndTheController) {
    // The fraction is dropped before the level is applied: 1000 x 2 gives 2000, where 1000.7 x 2
    // would end as 2001.
    data.Write("db/defines.txt", "military = {\n _FORTRESS_CAV_SIZE_ = 1000.7\n}\n");
    InitDefines();
    EXPECT_EQ(GetGarrisonSize(2.0f, true, true, true).cavalry, 2000);
    EXPECT_EQ(GetGarrisonSize(2.0f, true, true, false).cavalry, 1000);
    EXPECT_EQ(GetGarrisonSize(2.0f, false, true, true).cavalry, 0);
}

TEST(SiegeRulesTest, ForcesAndArtilleryClassAtALevelThreeFortress) {
    EXPECT_EQ(GetCoverForceSize(3), 3000);
    EXPECT_EQ(GetSiegeForceSize(3), 15000);
    // Each threshold is paired with one gun fewer. They stand at 4, 2.5 and 1 times the 30 guns of
    // a full level three garrison.
    const std::pair<std::int32_t, std::int32_t> artillery[] = {{120, 3}, {119, 2}, {75, 2}, {74, 1},
                                                              {30, 1}, {29, 0}, {0, 0}};
    for (const auto& [guns, expected] : artillery) EXPECT_EQ(GetArtilleryClass(guns, 3), expected) << guns;
    // An unfortified city yields to any guns at all.
    EXPECT_EQ(GetArtilleryClass(0, 0), 3);
}

TEST(SiegeRulesTest, SiegeDaysComeFasterWithEachLevelPastFastSieges) {
    struct Case {
        bool allows;
        std::int32_t level, first, days;
    };
    // From 19 days the interval drops by two per level: 19 - 2 x 2 = 15 and 19 - 2 x 6 = 7, the
    // floor. A first level of -1 counts as 0, or level 2 would give 13.
    const Case cases[] = {
        {false, 9, 4, 30},  // not reached
        {true, 4, 4, 19},   // reached this level
        {true, 6, 4, 15},   // two levels ago
        {true, 10, 4, 7},   // six levels ago
        {true, 30, 4, 7},   // never below a week
        {true, 2, -1, 15},  // open from the first level
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSiegeDayInterval(c.allows, c.level, c.first), c.days) << c.level << " " << c.first;
}

TEST(SiegeRulesTest, RollTableByDiePlusBalance) {
    struct Case {
        std::int32_t roll;
        SiegeRollEffect expected;
    };
    // The rows sit at the edges of the bands: 5 to 7, 8 to 10, 11 to 12, 13 alone, and surrender
    // from 14 up.
    const Case cases[] = {
        {-5, {}},           {2, {}},           {4, {}},
        {5, {1, 0, 0.01f}}, {7, {1, 0, 0.01f}}, {8, {3, 0, 0.03f}},
        {10, {3, 0, 0.03f}}, {11, {2, 1, 0.0f}}, {12, {2, 1, 0.0f}},
        {13, {0, 0, 0.1f}}, {14, {0, 0, 0.0f, true}}, {25, {0, 0, 0.0f, true}},
    };
    for (const Case& c : cases) {
        const SiegeRollEffect effect = GetSiegeRollEffect(c.roll);
        EXPECT_EQ(effect.progress, c.expected.progress) << c.roll;
        EXPECT_EQ(effect.breaches, c.expected.breaches) << c.roll;
        EXPECT_FLOAT_EQ(effect.losses, c.expected.losses) << c.roll;
        EXPECT_EQ(effect.surrender, c.expected.surrender) << c.roll;
    }
}

TEST(SiegeRulesTest, ARollWearsTheCityDownAndAnOpenPortFeedsIt) {
    CKVCitySiegeState state;
    state.Reset(2);
    state.fortressLevel = 3;
    state.progress = 7;
    state.damage = 1.4f;
    ApplySiegeRoll(state, GetSiegeRollEffect(8), true);
    EXPECT_EQ(state.progress, 8);  // 7 + 3, capped
    EXPECT_FLOAT_EQ(state.damage, 1.7f);
    // Only the whole part of the damage counts, so 1.7 takes off 1. The sum is -4: the term may go
    // negative.
    EXPECT_EQ(state.GetGarrisonTerm(), 2 + 3 - 1 - 8);

    ApplySiegeRoll(state, GetSiegeRollEffect(11), false);
    EXPECT_EQ(state.breaches, 1);
    EXPECT_FLOAT_EQ(state.damage, 1.4f);  // the open port heals 0.3
    state.damage = 0.2f;
    ApplySiegeRoll(state, GetSiegeRollEffect(0), false);
    EXPECT_EQ(state.damage, 0.0f);  // never below nothing

    const CKVCitySiegeState before = state;
    // On an ordinary day true would raise the damage, so the unchanged value shows that surrender
    // skips that step.
    ApplySiegeRoll(state, GetSiegeRollEffect(14), true);  // the garrison gives up: no day passes
    EXPECT_EQ(state.progress, before.progress);
    EXPECT_EQ(state.damage, before.damage);

    state.besiegerSiegeSkill = 2;
    state.artilleryClass = 3;
    EXPECT_EQ(state.GetBesiegerTerm(), 5);
    state.Reset(4);
    EXPECT_EQ(state.breaches, 0);
    EXPECT_EQ(state.GetGarrisonTerm(), 4);
}

TEST(SiegeRulesTest, AFallenFortressAndItsCityLoseWithinTheirFloors) {
    struct Level {
        std::int32_t draw;
        float level, lost;
    };
    // A draw of 80 or more costs up to one level but stops at level 1, so 1.5 loses only 0.5. A
    // level already below the floor loses nothing.
    const Level levels[] = {{79, 3.0f, 0.0f}, {80, 3.0f, 1.0f}, {99, 6.0f, 1.0f},
                            {99, 1.0f, 0.0f}, {99, 1.5f, 0.5f}, {99, 0.0f, 0.0f}};
    for (const Level& l : levels) EXPECT_FLOAT_EQ(GetFortressLevelLoss(l.draw, l.level), l.lost) << l.draw;

    struct City {
        std::int32_t besiegers;
        float population, lost;
    };
    // The population is not pushed below 5000, so 5200 can lose only 200. The loss is also capped
    // at 1000, which 250000 besiegers reach.
    const City cities[] = {{50000, 5200.0f, 200.0f}, {10000, 60000.0f, 100.0f}, {250000, 60000.0f, 1000.0f},
                           {50000, 5000.0f, 0.0f},   {50000, 3000.0f, 0.0f}};
    for (const City& c : cities)
        EXPECT_FLOAT_EQ(GetFallenCityLoss(c.besiegers, c.population), c.lost) << c.population;
}

}  // namespace
