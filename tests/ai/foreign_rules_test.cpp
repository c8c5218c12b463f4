// The foreign minister's rules as tables: its schedule, where a new plan
// goes among the kept ones, the war target, each step of the war decision
// that refuses, the finances and army tests, relations and vassalage.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "ai/foreign_rules.h"
#include "ai/peace_negotiation.h"
#include "support/scripted_draws.h"

namespace {

using test::ScriptedDraws;

TEST(ForeignRules, ThinkSchedule) {
    {
        // The two scripted draws span the range: 0 and 0 give the shortest wait of 1 day, 1 and 2
        // the 6 days.
        ScriptedDraws d({1, 2});
        EXPECT_EQ(ForeignFirstThinkDelay(d), 6);
        ScriptedDraws low({0, 0});
        EXPECT_EQ(ForeignFirstThinkDelay(low), 1);
    }
    {
        // Aggressiveness 4, at peace, DIP 9: Below(12) + (5..7) x 2 - 9 + 5.
        ScriptedDraws d({11, 2});
        // The second draw lifts the 5 to 7, so the sum is 11 + 14 - 9 + 5 = 21 days. With both
        // draws at 0 it is 10 - 9 + 5 = 6.
        EXPECT_EQ(ForeignThinkDelay(4, 9, false, d), 11 + 14 - 4);
        // Only one of the two draws is made through Below; the size is asserted first because the
        // next line reads element 0.
        ASSERT_EQ(d.belowAsked.size(), 1u);
        EXPECT_EQ(d.belowAsked[0], 12);
        ScriptedDraws low({0, 0});
        EXPECT_EQ(ForeignThinkDelay(4, 9, false, low), 6);
    }
    {
        // A DIP above 9 counts as 9; a fifth at war; never below 1.
        ScriptedDraws d({0, 0});
        // Taken at its full 12, the DIP would give 10 - 12 + 5 = 3 days instead of 6.
        EXPECT_EQ(ForeignThinkDelay(4, 12, false, d), 6);
        // At aggressiveness 0 the drawn 5 is multiplied by 6, where aggressiveness 4 multiplies it
        // by 2: a calmer country waits longer between thinks.
        ScriptedDraws w({30, 0});
        // 30 + 30 - 3 + 5 = 62 -> 12.
        EXPECT_EQ(ForeignThinkDelay(0, 3, true, w), 12);
        // The 6 days of peace become 6 / 5, which is cut to 1.
        ScriptedDraws z({0, 0});
        EXPECT_EQ(ForeignThinkDelay(4, 9, true, z), 1);
    }
}

TEST(ForeignRules, WherePlansGo) {
    // The list as the minister keeps it, from the highest priority down; PlacePlan relies on that
    // order.
    const std::vector<PlanSlot> kept = {{250, 250.0f}, {39, 40.0f}, {35, 35.0f}};
    struct Case {
        const char* what;
        std::vector<PlanSlot> children;
        std::int32_t type;
        float priority;
        std::int32_t at;
    };
    // The result is the position to insert at, or -1 for a plan to delete. The walk goes from the
    // head, and at each slot the type counts before the priority. Type 35 at 45 meets the lower 40
    // of type 39 first and goes in at 1; at 36 it passes the 40, meets its own type and is
    // refused, although 36 is above 35. An equal priority goes behind, as the second 250 shows.
    const Case cases[] = {
        {"into an empty list", {}, 39, 40.0f, 0},
        {"a worthless plan into an empty list goes to its end", {}, 39, 0.0f, 0},
        {"a second insult below 50 is deleted", kept, 39, 45.0f, -1},
        {"a second declaration (250) is kept, behind the first", kept, 250, 250.0f, 1},
        {"a higher plan goes first", kept, 12, 300.0f, 0},
        {"between by priority", kept, 12, 38.0f, 2},
        {"last", kept, 12, 1.0f, 3},
        {"a plan of its type met before a lower one: deleted", kept, 35, 36.0f, -1},
        {"a lower plan met before its type: inserted", kept, 35, 45.0f, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(PlacePlan(c.children, c.type, c.priority), c.at) << c.what;
}

TEST(ForeignRules, WarTarget) {
    WarTargetCandidate a{5, -10.0f, false, false, false};
    WarTargetCandidate b{7, -20.0f, false, false, false};
    // The lowest score wins, -20 over -10, and 0 stands for no target.
    EXPECT_EQ(ChooseWarTarget({a, b}, 0), 7);
    EXPECT_EQ(ChooseWarTarget({}, 0), 0);
    EXPECT_EQ(ChooseWarTarget({{3, 5.0f, true, true, false}}, 0), 0) << "none below 0";
    // Under focus 2 a bordering country of annexable religion loses 99.
    WarTargetCandidate heathen{9, 5.0f, true, true, false};
    EXPECT_FLOAT_EQ(AdjustWarTargetScore(heathen, 2), -94.0f);
    EXPECT_FLOAT_EQ(AdjustWarTargetScore(heathen, 1), 5.0f);
    // Under focus 2 the third candidate falls from 5 to -94 and so passes the -20 that won before.
    EXPECT_EQ(ChooseWarTarget({a, b, heathen}, 2), 9);
    // A combat country: x 2.5 below -25, else -25.
    EXPECT_FLOAT_EQ(AdjustWarTargetScore({1, -30.0f, false, false, true}, 0), -75.0f);
    EXPECT_FLOAT_EQ(AdjustWarTargetScore({1, 40.0f, false, false, true}, 0), -25.0f);
    EXPECT_EQ(DeclarationWarAim(true), 3);
    EXPECT_EQ(DeclarationWarAim(false), 4);
}

// An input that meets no refusal and is accepted at step 12 on its casus belli. The tests below
// change single facts of it, so a value altered here can move the step at which their rows end.
WarWantedInput Eager() {
    WarWantedInput in;
    in.ownProvinces = 20;
    in.targetProvinces = 10;
    in.ownArmyStrength = 100;
    in.targetArmyStrength = 100;
    in.warPreference = 300;
    in.incomeSize = 50;
    in.cityCount = 20;
    in.borders = true;
    in.targetBadboyLimit = 30;
    in.armyNearby = true;
    in.finances = true;
    in.casusBelli = true;
    in.targetWarExhaustion = 6;
    return in;
}

TEST(ForeignRules, EachStepOfTheWarDecisionThatRefuses) {
    // Without a yes from the unchanged input, a refusal in the table would prove nothing about the
    // row's own change.
    ASSERT_TRUE(DecideWarWanted(Eager()).wanted);
    ASSERT_EQ(DecideWarWanted(Eager()).step, 12);
    struct Case {
        const char* what;
        void (*change)(WarWantedInput&);
        std::int32_t step;
    };
    // The rows are in the order of the steps, and several sit just past a limit: 0.8 x 126 = 100.8
    // against the own army of 100, relation 151 against 300 / 30 + 140 = 150, badboy 51 against
    // income size 50.
    const Case cases[] = {
        {"a truce", [](WarWantedInput& in) { in.truce = true; }, 1},
        {"already at war", [](WarWantedInput& in) { in.ownAtWar = true; }, 1},
        {"three levels behind on land", [](WarWantedInput& in) {
             in.targetLandTech = 3;
             in.targetProvinces = 7;
         },
         2},
        {"an army of 0.8 x more than the own", [](WarWantedInput& in) { in.targetArmyStrength = 126; }, 3},
        {"war exhaustion 1", [](WarWantedInput& in) { in.warExhaustion = 1.0f; }, 4},
        {"friends: relation above war / 30 + 140", [](WarWantedInput& in) { in.relation = 151; }, 5},
        {"badboy above the income size", [](WarWantedInput& in) { in.badboy = 51; }, 5},
        {"after a bankruptcy", [](WarWantedInput& in) { in.inBankruptcyMonths = true; }, 6},
        {"rebels hold three provinces", [](WarWantedInput& in) { in.rebelHeld = 3; }, 7},
        {"focus 1 and a well-behaved target", [](WarWantedInput& in) {
             in.focus = 1;
             in.targetBadboy = 9;
         },
         8},
        {"no border, no ports, no access", [](WarWantedInput& in) { in.borders = false; }, 9},
        {"no border, the target's navy too strong", [](WarWantedInput& in) {
             // Home ports and a target with a coast open the way by sea, so the fleets decide: 4
             // warships and 4 galleys against 4 own warships.
             in.borders = false;
             in.homePorts = true;
             in.targetCoastalShare = 0.5f;
             in.targetGalleys = 4;
             in.targetWarships = 4;
             in.ownWarships = 4;
         },
         9},
        {"an aggressive target, no army near, no money", [](WarWantedInput& in) {
             // A badboy of 16 with a limit of 30 makes step 10 decide. It says yes for the eager
             // input further down, and no here, where both the army and the finances are missing.
             in.targetBadboy = 16;
             in.armyNearby = false;
             in.finances = false;
         },
         10},
        {"focus 2 without the means", [](WarWantedInput& in) {
             in.focus = 2;
             in.stability = 1;
         },
         11},
        {"a calm target", [](WarWantedInput& in) {
             // Both reasons have to go: with the war exhaustion of 6 left in place, the missing
             // casus belli only moves the decision on to step 13, which accepts.
             in.casusBelli = false;
             in.targetWarExhaustion = 0;
         },
         12},
    };
    for (const Case& c : cases) {
        WarWantedInput in = Eager();
        c.change(in);
        const WarWanted w = DecideWarWanted(in);
        EXPECT_FALSE(w.wanted) << c.what;
        // The step is checked beside the answer, since a refusal by a different step would give
        // the same false.
        EXPECT_EQ(w.step, c.step) << c.what;
    }
    // Steps that say yes at once.
    WarWantedInput bad = Eager();
    bad.targetBadboy = 16;
    EXPECT_EQ(DecideWarWanted(bad).step, 10);
    EXPECT_TRUE(DecideWarWanted(bad).wanted);
    WarWantedInput crusade = Eager();
    crusade.focus = 2;
    crusade.targetReligionAnnexable = true;
    EXPECT_EQ(DecideWarWanted(crusade).step, 11);
    EXPECT_TRUE(DecideWarWanted(crusade).wanted);
    // A restless target is worth a war (step 13).
    WarWantedInput restless = Eager();
    restless.casusBelli = false;
    EXPECT_EQ(DecideWarWanted(restless).step, 13);
    EXPECT_TRUE(DecideWarWanted(restless).wanted);
}

// The minister reads the facts a part at a time and stops at a step that
// decides: the facts of the later parts must not change such a decision.
// Each input is decided again with the later parts' facts set to one
// extreme and to the other.
void SetWarWantedPartFrom(WarWantedInput& in, std::int32_t part, bool high) {
    // Signed figures swing between -1000 and 1000, counts between 0 and 1000, so counts never
    // become negative.
    const float f = high ? 1000.0f : -1000.0f;
    const std::int32_t n = high ? 1000 : 0;
    // Starting from part 2 also overwrites part 3, whose facts follow the block. Of the facts the
    // random test varies, only ownAtWar, truce and atWarWithTarget are left alone, so a decision
    // of part 1 may rest on these.
    if (part <= 2) {
        // The own side and the target go to opposite ends, which turns every such comparison round
        // between the low and the high run.
        in.ownLandTech = n, in.targetLandTech = 1000 - n, in.ownProvinces = n, in.targetProvinces = 1000 - n;
        in.ownArmyStrength = f, in.targetArmyStrength = -f, in.warExhaustion = -f, in.relation = -f;
        in.warPreference = f, in.badboy = -f, in.incomeSize = f, in.inBankruptcyMonths = !high;
        in.rebelHeld = 1000 - n, in.cityCount = n, in.focus = high ? 2 : 1, in.targetBadboy = f;
        in.targetBadboyLimit = -f, in.borders = high, in.homePorts = high, in.targetCoastalShare = f;
        in.accessThroughNeighbour = high, in.ownGalleys = n, in.ownWarships = n, in.targetGalleys = 1000 - n;
        in.targetWarships = 1000 - n;
    }
    // Reached for either value of part: these are the facts of the last part, and a fact added to
    // the decision there has to be added here too.
    in.armyNearby = high, in.finances = high, in.casusBelli = high, in.targetAtWar = high;
    in.targetIncomeSize = f, in.targetReligionAnnexable = high, in.stability = f, in.outmatched = !high;
    in.treasury = f, in.targetWarExhaustion = -f, in.targetDatedEntries = 1000 - n, in.targetStability = f;
    in.targetCapitalRevoltRisk = 1000 - n, in.targetRebelHeld = 1000 - n, in.targetFullCities = n;
}

TEST(ForeignRules, AWarDecisionTakenAtAStepReadsNoFactOfALaterPart) {
    // A fixed seed with a plain remainder gives the same 4000 inputs everywhere; the standard's
    // distributions may differ between libraries. The comma operators below also fix the order of
    // the draws.
    std::mt19937 rng(97);
    const auto pick = [&](std::int32_t k) { return static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(k)); };
    // True three times in four, so that many inputs get past the early steps and reach the later
    // parts.
    const auto coin = [&]() { return pick(4) != 0; };
    // Counts the decisions taken within each part, indexed from 1, so slot 0 stays unused. The
    // minimums at the end keep the test from passing without having compared anything.
    std::int32_t decidedEarly[3] = {};
    for (int i = 0; i < 4000; ++i) {
        WarWantedInput in = Eager();
        in.ownAtWar = pick(10) == 0, in.truce = pick(10) == 0, in.atWarWithTarget = pick(20) == 0;
        in.targetLandTech = pick(5), in.targetProvinces = pick(12) + 2;
        // The ranges lie across the limits of the table above: army strength 60 to 139 includes
        // the refused 126, and war exhaustion 0 to 1.1 includes the refused 1.0.
        in.targetArmyStrength = 60 + pick(80), in.warExhaustion = static_cast<float>(pick(12)) / 10.0f;
        in.relation = static_cast<float>(pick(400) - 200), in.badboy = static_cast<float>(pick(60));
        in.inBankruptcyMonths = pick(10) == 0, in.rebelHeld = pick(4), in.focus = pick(3);
        in.targetBadboy = static_cast<float>(pick(30)), in.borders = coin(), in.homePorts = coin();
        in.targetCoastalShare = static_cast<float>(pick(3)) / 4.0f, in.accessThroughNeighbour = pick(3) == 0;
        in.armyNearby = coin(), in.finances = coin(), in.casusBelli = coin(), in.outmatched = pick(3) == 0;
        in.stability = static_cast<float>(pick(7) - 3), in.targetWarExhaustion = static_cast<float>(pick(10));
        const WarWanted full = DecideWarWanted(in);
        for (std::int32_t part = 1; part < kWarWantedParts; ++part) {
            // A decision taken after this part's last step may depend on later facts, so nothing
            // is claimed for it here.
            if (full.step > LastWarWantedStepOfPart(part)) continue;
            ++decidedEarly[part];
            for (const bool high : {false, true}) {
                // A copy, so that the low run and the high run both start from the input that was
                // first decided.
                WarWantedInput later = in;
                SetWarWantedPartFrom(later, part + 1, high);
                const WarWanted again = DecideWarWanted(later);
                ASSERT_EQ(again.step, full.step) << "input " << i << ", part " << part;
                ASSERT_EQ(again.wanted, full.wanted) << "input " << i << ", part " << part;
            }
        }
    }
    // Both cuts were met often.
    EXPECT_GT(decidedEarly[1], 100);
    EXPECT_GT(decidedEarly[2], 1000);
}

TEST(ForeignRules, ArmyFinancesAndOdds) {
    EXPECT_FALSE(IsArmyNearby(0.04, 0.04, 0, 0));
    // At 24 a single unit of 100 is enough and none is not; at 500 the value 11 passes and 10 does
    // not.
    EXPECT_TRUE(IsArmyNearby(100, 1, 24, 0));
    EXPECT_FALSE(IsArmyNearby(100, 0, 24, 0));
    EXPECT_TRUE(IsArmyNearby(100, 11, 500, 70));
    EXPECT_FALSE(IsArmyNearby(100, 10, 500, 0));
    // Twice the own strength already counts as outmatched, so the limit itself is included.
    EXPECT_TRUE(IsOutmatched(100, 200));
    EXPECT_FALSE(IsOutmatched(100, 199));

    // The figures beside the fields are the running total after each one. Income adds twelve times
    // its monthly value, 10 x 12 = 120, while upkeep takes twenty-four times, 5 x 24 = 120, so an
    // upkeep of half the income cancels it.
    FinancesInput f;
    f.manpower = 10;      // 50
    f.treasury = 100;     // 150
    f.stability = 1;      // 200
    f.monthlyIncome = 10; // 320
    f.monthlyUpkeep = 5;  // 200
    f.fullCities = 2;
    f.incomeSize = 20;    // 220
    f.warExhaustion = 1.5f;  // 170
    f.badboy = 5;
    f.badboyLimit = 25;   // 150
    f.rebelHeld = 1;      // 100
    f.recentDecades = {0, 2, 3};  // -150 - 50
    EXPECT_FLOAT_EQ(FinancesFigure(f), -100.0f);
    EXPECT_FALSE(FinancesAllow(f));
    // One full city fewer than the target costs a further 120, from -100 to -220.
    f.fullCities = 1;
    f.targetFullCities = 2;
    EXPECT_FLOAT_EQ(FinancesFigure(f), -220.0f);
    // Stability is not symmetric: 1 adds 50, but -1 takes 150. With the own full cities back at 2,
    // level with the target, the 120 is no longer taken.
    f.stability = -1;
    f.recentDecades.clear();
    f.fullCities = 2;
    // 50 + 100 - 150 + 120 - 120 + 20 - 50 - 20 - 50.
    EXPECT_FLOAT_EQ(FinancesFigure(f), -100.0f);
}

TEST(ForeignRules, RelationsAndVassalage) {
    RelationGiftInput vassal;
    vassal.vassal = true;
    vassal.relation = 170;
    vassal.natural = 0;
    {
        // A first draw of 19 passes and one of 20 does not; the refusing script holds a second
        // draw, 99, which does not help either.
        ScriptedDraws d({19});
        EXPECT_TRUE(ShouldImproveRelation(vassal, d));
        ScriptedDraws no({20, 99});
        EXPECT_FALSE(ShouldImproveRelation(vassal, no));
    }
    {
        RelationGiftInput drift;
        drift.relation = 10;
        drift.natural = 20;
        // An empty script: a relation of 10 below the natural 20 is improved without any draw.
        ScriptedDraws none({});
        EXPECT_TRUE(ShouldImproveRelation(drift, none));
    }
    {
        RelationGiftInput small;
        small.relation = 50;
        small.natural = -40;
        small.borders = small.sameReligion = true;
        // Twice 4 provinces are below the own 9 and twice 5 are not, so with the same draw of 3
        // only the smaller neighbour is courted.
        small.provinces = 4;
        small.ownProvinces = 9;
        ScriptedDraws d({3});
        EXPECT_TRUE(ShouldImproveRelation(small, d));
        small.provinces = 5;
        ScriptedDraws e({3});
        EXPECT_FALSE(ShouldImproveRelation(small, e));
    }
    EXPECT_EQ(MarriageChance(2, 1), 15);

    VassalageEndInput v;
    v.relation = -100;  // g = 60 - 2 y
    v.years = 5;        // g = 50: a 50 % draw keeps it
    v.overlordDIP = 3;
    v.ownDIP = 8;
    v.yearsSinceWar = 19;
    {
        // A draw of 10 is under g = 50, so the vassalage stays and nothing more is drawn.
        ScriptedDraws keep({10});
        EXPECT_FALSE(ShouldEndVassalage(v, keep));
        // 60 gets past g, and 5 is not below the overlord's DIP of 3 but is below the own 8, so
        // the vassalage ends.
        ScriptedDraws leave({60, 5, 5});
        EXPECT_TRUE(ShouldEndVassalage(v, leave));
        // The second draw of 2 is below the overlord's DIP of 3, which holds the vassal.
        ScriptedDraws overlord({60, 2});
        EXPECT_FALSE(ShouldEndVassalage(v, overlord));
    }
    // The overlord's DIP sets the limit, 3 x 3 + 10 = 19 years. The draws are those that ended the
    // vassalage above, so the one year less is what keeps it.
    v.yearsSinceWar = 18;
    ScriptedDraws recent({60, 5, 5});
    EXPECT_FALSE(ShouldEndVassalage(v, recent)) << "3 x DIP + 10 years since the last war";
}

}  // namespace
