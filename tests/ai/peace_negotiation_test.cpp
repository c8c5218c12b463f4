// The computer's peace negotiation as tables: the ratio steps, the upper
// hand, the urge to seek peace, the willingness to offer, the worth and
// terms of an offer, the value of a province to demand, and the chance of
// accepting an offer received.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ai/peace_negotiation.h"
#include "support/scripted_draws.h"

namespace {

using test::ScriptedDraws;

TEST(PeaceNegotiation, RatioStepsRunFromSevenToMinusSeven) {
    struct Case {
        double a, b;
        std::int32_t step;
    };
    // The first number is divided by the second, and the rows sit around the edges of the steps: 5
    // gives 7 but 4 gives 6, and 0.2 gives -7 but 0.22 gives -6. A divisor of 0 gives 1 whatever
    // stands above it, 0 included.
    const Case cases[] = {
        {5, 1, 7},    {4, 1, 6},     {3.5, 1, 6},   {2.5, 1, 5},  {1.8, 1, 4},  {1.6, 1, 3},
        {1.3, 1, 2},  {1.1, 1, 1},   {1, 1, 0},     {0.7, 1, -1}, {0.6, 1, -2}, {0.55, 1, -3},
        {0.4, 1, -4}, {0.3, 1, -5},  {0.22, 1, -6}, {0.2, 1, -7}, {0, 1, -7},   {10, 0, 1},
        {0, 0, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(RatioStep(c.a, c.b), c.step) << c.a << " / " << c.b;
}

TEST(PeaceNegotiation, UpperHandAndOccupation) {
    // Both sides get the same figures, so the cases after this one are decided by the one or two
    // fields they change.
    UpperHandInput even;
    even.ownPower = even.enemyPower = 100;
    even.ownYearlyIncome = even.enemyYearlyIncome = 120;
    even.ownControlled = even.ownOwned = even.enemyControlled = even.enemyOwned = 10;
    // Every term 0 but the control ratios (1 - 1 = 0): an even war with no
    // enemy manpower counts as the upper hand (a >= 0).
    EXPECT_TRUE(HasUpperHand(even));
    // Manpower on both sides makes the comparison strict. A tie that counted as the upper hand
    // without enemy manpower no longer does.
    UpperHandInput manned = even;
    manned.ownManpower = manned.enemyManpower = 10;  // a + 0 > 0 fails
    EXPECT_FALSE(HasUpperHand(manned));
    // A single point of war score breaks the tie under the strict rule.
    manned.warScore = 1;
    EXPECT_TRUE(HasUpperHand(manned));
    UpperHandInput behind = even;
    // One point behind is enough to lose the upper hand, even with no enemy manpower.
    behind.warScore = -1;
    EXPECT_FALSE(HasUpperHand(behind));

    // A country without land is not counted as occupied, although 0 of 0 would pass a plain
    // comparison with a quarter.
    EXPECT_FALSE(IsMostlyOccupied(0, 0));
    // The edge is a quarter and belongs to the occupied side: 25 of 100 passes and 26 does not.
    EXPECT_TRUE(IsMostlyOccupied(100, 25));
    EXPECT_FALSE(IsMostlyOccupied(100, 26));
}

TEST(PeaceNegotiation, UrgeToSeekPeace) {
    struct Case {
        const char* what;
        // A captureless lambda converts to this function pointer. It edits a fresh input, so a row
        // names just what differs from the common start in the loop.
        void (*change)(PeaceUrgeInput&);
        std::int32_t urge;
        bool atOnce;
    };
    const Case cases[] = {
        {"defender, fighting now", [](PeaceUrgeInput&) {}, 20, false},
        {"attacker counts 18 months less", [](PeaceUrgeInput& in) { in.attacker = true; }, 2, false},
        {"quiet for 4 months adds 5 a month", [](PeaceUrgeInput& in) { in.monthsSinceFighting = 4; }, 40, false},
        {"occupations both ways",
         [](PeaceUrgeInput& in) {
             // The own side is down to 7 of its 10 provinces and the enemy holds 12 against 10
             // owned. Together this moves the urge from 20 to 25.
             in.ownControlled = 7;
             in.enemyControlled = 12;
         },
         25, false},
        {"controlling nothing, owning one",
         [](PeaceUrgeInput& in) { in.ownOwned = in.ownControlled = 0; }, 70, false},
        {"controlling nothing, owning ten: considered at once",
         [](PeaceUrgeInput& in) { in.ownControlled = 0; }, 0, true},
        {"exhaustion and instability",
         [](PeaceUrgeInput& in) {
             // Exhaustion and instability together add 32 to the 20 months of war.
             in.warExhaustion = 3;
             in.stability = -3;
         },
         52, false},
        {"stability -2 adds 10 once", [](PeaceUrgeInput& in) { in.stability = -2; }, 30, false},
    };
    for (const Case& c : cases) {
        PeaceUrgeInput in;
        // The 20 months give the plain defender its urge of 20, and the other rows build on that:
        // 20 - 18 = 2 for the attacker, 20 + 4 x 5 = 40 after four quiet months.
        in.monthsAtWar = 20;
        in.ownOwned = in.ownControlled = 10;
        in.enemyOwned = in.enemyControlled = 10;
        c.change(in);
        const PeaceUrge u = ComputePeaceUrge(in);
        EXPECT_EQ(u.urge, c.urge) << c.what;
        // The flag is checked in the ordinary rows too, so a high urge such as 70 must not raise
        // it by itself.
        EXPECT_EQ(u.considerAtOnce, c.atOnce) << c.what;
    }
}

// The common start for the offer table, worth a chance of 60. A row changes a field or two, so its
// expected chance can be read as a distance from 60. Changing a figure here shifts the whole
// table.
OfferWillingnessInput Willing() {
    OfferWillingnessInput in;
    in.monthsAtWar = 10;
    in.warScore = 2;
    in.ownSidePower = 100;
    in.enemySidePower = 100;
    in.enemyOwned = 10;
    in.enemyControlled = 10;
    in.ownOwned = 10;
    return in;
}

TEST(PeaceNegotiation, WillingnessToOffer) {
    struct Case {
        const char* what;
        void (*change)(OfferWillingnessInput&);
        bool possible;
        // Compared only when an offer is possible. In the other rows the 0 just fills the field.
        std::int32_t chance;
    };
    const Case cases[] = {
        // 10 + 25 x 2 = 60.
        {"even sides, war score 2", [](OfferWillingnessInput&) {}, true, 60},
        {"a tutorial never offers", [](OfferWillingnessInput& in) { in.tutorial = true; }, false, 0},
        {"no acting yet", [](OfferWillingnessInput& in) { in.mayActNow = false; }, false, 0},
        {"a human overlord at war", [](OfferWillingnessInput& in) { in.humanOverlordAtWar = true; }, false, 0},
        {"the war is gone", [](OfferWillingnessInput& in) { in.warExists = false; }, false, 0},
        {"twice as strong", [](OfferWillingnessInput& in) { in.enemySidePower = 50; }, true, 70},
        {"behind but stronger early: no score term",
         [](OfferWillingnessInput& in) {
             // The 10 that starts the sum is what remains. A score term of 25 x -4 would have
             // taken off 100 and given -90, so being stronger early in the war leaves that term
             // out.
             in.warScore = -4;
             in.ownStronger = true;
             in.monthsAtWar = 5;
         },
         true, 10},
        {"attacker after 10 months: 5 x 22 off",
         [](OfferWillingnessInput& in) { in.attacker = true; }, true, -50},
        {"half the enemy occupied", [](OfferWillingnessInput& in) { in.enemyControlled = 5; }, true, 85},
        {"another leads the own side, relation 40",
         [](OfferWillingnessInput& in) {
             // 70 comes off the 60 here. The result of -10 is still a possible offer, because the
             // chance is not held at 0.
             in.anotherLeadsOwnSide = true;
             in.relationToOwnLeader = 40;
         },
         true, -10},
        {"led by another while it occupies enemy land",
         [](OfferWillingnessInput& in) {
             // Having occupied enemy land while another leads turns the low chance of the row
             // above into a flat no.
             in.anotherLeadsOwnSide = true;
             in.hasOccupiedEnemy = true;
         },
         false, 0},
        {"enemy not its side's leader", [](OfferWillingnessInput& in) { in.enemyLeadsItsSide = false; }, true, 40},
        {"rebels hold half", [](OfferWillingnessInput& in) { in.ownRebelHeld = 5; }, true, 65},
        {"upper hand, no score", [](OfferWillingnessInput& in) {
             // The score is set to 0 as well, so the row shows the upper hand with nothing yet won
             // to ask for.
             in.upperHand = true;
             in.warScore = 0;
         },
         false, 0},
        {"ferocity while both hold cities",
         [](OfferWillingnessInput& in) {
             in.ferocity = true;
             in.bothControlCities = true;
         },
         false, 0},
        {"a crusade on an annexable enemy",
         [](OfferWillingnessInput& in) {
             // The enemy side is weaker than in the row for twice as strong, 40 against 50, yet
             // the chance is 50 and not 70 or more: an enemy that can be annexed for its religion
             // makes an offer less likely.
             in.enemyReligionAnnexable = true;
             in.enemySidePower = 40;
         },
         true, 50},
    };
    for (const Case& c : cases) {
        // Built anew for each row, so no change carries over to the next.
        OfferWillingnessInput in = Willing();
        c.change(in);
        const OfferWillingness w = ComputeOfferWillingness(in);
        EXPECT_EQ(w.possible, c.possible) << c.what;
        if (c.possible) {
            EXPECT_EQ(w.chance, c.chance) << c.what;
        }
    }
}

TEST(PeaceNegotiation, WorthOfAnOffer) {
    {
        // Small scores stay whole; a fifth off when conceding.
        ScriptedDraws d({});
        // The script is empty, so these two calls must get by without a draw. The best cost of
        // -100 lies too low to lift either result.
        EXPECT_EQ(ComputeOfferWorth(8, true, -100.0f, d), 8);
        // A fifth of 10 is 2, and 10 - 2 = 8. The worth comes out positive although the score is
        // negative.
        EXPECT_EQ(ComputeOfferWorth(-10, false, -100.0f, d), 8);
    }
    {
        // 40: Below(36) + 10.
        ScriptedDraws d({20});
        // The scripted draw is 20, and 20 + 10 = 30. With 36 as the bound the draw runs from 0 to
        // 35, so the worth can be 10 to 45.
        EXPECT_EQ(ComputeOfferWorth(40, true, -100.0f, d), 30);
        ASSERT_EQ(d.belowAsked.size(), 1u);
        // The bound is checked apart from the result, because a scripted draw returns its number
        // whatever bound was asked for.
        EXPECT_EQ(d.belowAsked[0], 36);
    }
    {
        // A demanding offer's worth is floored at the best cost the enemy
        // offered.
        ScriptedDraws d({0});
        // The draw of 0 gives 0 + 10 = 10, which lies below 55 and is lifted to it.
        EXPECT_EQ(ComputeOfferWorth(40, true, 55.0f, d), 55);
    }
    {
        // Demanding from behind: 1 + draw mod 3.
        ScriptedDraws d({0, 5});
        // The second draw decides: 5 mod 3 = 2, and 1 + 2 = 3. The best cost of 80 does not lift
        // this one, so a country that is behind asks for little.
        EXPECT_EQ(ComputeOfferWorth(-30, true, 80.0f, d), 3);
    }
}

TEST(PeaceNegotiation, ProvinceDemandValue) {
    // Base values for a coastal province with a port, from which each row below departs.
    ProvinceValueInput base;
    base.yearlyIncome = 12;
    base.fortressLevel = 2;
    base.hasPort = true;
    base.coastal = true;
    base.distanceFromCapital = 4;
    base.yearsOfWar = 2;
    // v = 12 + 10 + 5 = 27; t = 1; D = 2 + 1 - 4 + 27 = 26.
    EXPECT_FLOAT_EQ(ProvinceDemandValue(base), 26.0f);
    struct Case {
        const char* what;
        void (*change)(ProvinceValueInput&);
        float value;
    };
    const Case cases[] = {
        {"cannot be taken", [](ProvinceValueInput& in) { in.canTake = false; }, -1.0f},
        {"inland beside the new owner", [](ProvinceValueInput& in) {
             // Off the coast, a shared border decides: 35 beside the new owner's land and 1 apart
             // from it, against 26 for the coastal base.
             in.coastal = false;
             in.neighbourOwnedByNewOwner = true;
         },
         35.0f},
        {"inland and apart", [](ProvinceValueInput& in) { in.coastal = false; }, 1.0f},
        {"a full city out of the new owner's hands", [](ProvinceValueInput& in) { in.fullCityNotControlled = true; },
         1.0f},
        {"far away: distance capped at 10", [](ProvinceValueInput& in) { in.distanceFromCapital = 300; }, 20.0f},
        {"conceding an own national province of the enemy",
         [](ProvinceValueInput& in) {
             // Conceding turns the worth around: 100 - 27 = 73. A poor province thus scores higher
             // than a rich one and comes earlier in the list of what to give away.
             in.conceding = true;
             in.ownedByOwn = true;
             in.nationalOfNewOwner = true;
         },
         // v = 73, t = 16: 2 + 16 - 4 + 73.
         87.0f},
        {"conceding an ally's province, relation 50",
         [](ProvinceValueInput& in) {
             // The relation to the owner is taken off in full, so land of a well-liked ally is
             // given up late: 72 - 50 = 22.
             in.conceding = true;
             in.relationToOwner = 50;
         },
         // 2 + 1 - 4 + 73 - 50.
         22.0f},
        {"a rich province caps at 100", [](ProvinceValueInput& in) { in.yearlyIncome = 500; }, 99.0f},
    };
    for (const Case& c : cases) {
        ProvinceValueInput in = base;
        c.change(in);
        EXPECT_FLOAT_EQ(ProvinceDemandValue(in), c.value) << c.what;
    }
}

TEST(PeaceNegotiation, WhoMayTakeAProvince) {
    struct Case {
        const char* what;
        void (*change)(TakeProvinceInput&);
        bool yes;
    };
    // A border or a shared culture and religion is enough by itself. Without either, the taker
    // needs ports on its capital's land, and then the kind of province decides.
    const Case cases[] = {
        {"a neighbour", [](TakeProvinceInput& in) { in.neighbourOwned = true; }, true},
        {"same culture and religion", [](TakeProvinceInput& in) { in.sharesCultureAndReligion = true; }, true},
        {"overseas without ports", [](TakeProvinceInput&) {}, false},
        {"an empty province overseas", [](TakeProvinceInput& in) { in.hasPortsOnCapitalLand = true; }, true},
        {"a colony overseas", [](TakeProvinceInput& in) {
             // A colony has its city flag set too, so this row shows that being a colony outweighs
             // the rule against inland cities.
             in.hasPortsOnCapitalLand = true;
             in.hasCity = in.isColony = true;
         },
         true},
        {"a city inland overseas", [](TakeProvinceInput& in) {
             in.hasPortsOnCapitalLand = true;
             in.hasCity = true;
         },
         false},
        {"a coastal city within the transports' reach", [](TakeProvinceInput& in) {
             // This row and the last one enclose the limit: at a distance of 100 a capacity of 11
             // reaches and 10 does not.
             in.hasPortsOnCapitalLand = in.hasCity = in.coastal = true;
             in.transportCapacity = 11;
             in.distanceToCapital = 100;
         },
         true},
        {"a coastal city beyond it", [](TakeProvinceInput& in) {
             in.hasPortsOnCapitalLand = in.hasCity = in.coastal = true;
             in.transportCapacity = 10;
             in.distanceToCapital = 100;
         },
         false},
    };
    for (const Case& c : cases) {
        // The default input is a province that may not be taken, as the row without ports shows,
        // so a yes comes from the fields a row sets.
        TakeProvinceInput in;
        c.change(in);
        EXPECT_EQ(CanTakeProvinceRule(in), c.yes) << c.what;
    }
}

TEST(PeaceNegotiation, CandidatesKeepFallingValueAndSkipWorthless) {
    std::vector<OfferCandidate> list;
    // The third number is the value that the list is sorted by, and the first is the province that
    // the checks read.
    InsertCandidate(list, {1, 9, 5.0f, 1, true});
    InsertCandidate(list, {2, 9, 8.0f, 1, true});
    // Equal in value to province 1 and added later, so it must land behind it. Ties keep the order
    // of arrival.
    InsertCandidate(list, {3, 9, 5.0f, 1, true});
    // 0.01 is too little to be worth asking for, so the list stays at three entries.
    InsertCandidate(list, {4, 9, 0.01f, 1, true});
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].province, 2);
    EXPECT_EQ(list[1].province, 1);
    EXPECT_EQ(list[2].province, 3);
}

TEST(PeaceNegotiation, TermsOfAnOffer) {
    OfferTermsInput in;
    // The worth is a budget. Religion, access, a vassal term and provinces are paid from it at
    // their costs, and what is left turns into cash at treasuryShare for each point, up to
    // maxCash.
    in.worth = 30;
    in.demanding = true;
    in.religionCost = 20;
    in.accessCost = 5;
    in.vassalCost = 25;
    in.treasuryShare = 10;
    in.maxCash = 1000;
    in.candidates = {{11, 2, 9.0f, 3, true}, {12, 2, 8.0f, 2, false}, {13, 2, 7.0f, 1, true}};
    {
        // No religion (draw 50), access not reached (3 candidates >= 30/10).
        ScriptedDraws d({50});
        const OfferTerms t = ComposeOfferTerms(in, d);
        // 30 - 12 = 18, - 4 = 14, - 4 = 10: all three, then 10 x 10 cash.
        ASSERT_EQ(t.provinces.size(), 3u);
        // All of the worth is used up: 12 + 4 + 4 goes into provinces and the last 10 points into
        // cash.
        EXPECT_FLOAT_EQ(t.cash, 100.0f);
        EXPECT_FALSE(t.religion || t.access || t.vassal);
    }
    {
        // Religion drawn: 30 - 20 = 10, one province leaves -2: no cash.
        OfferTermsInput r = in;
        r.canDemandConversion = true;
        ScriptedDraws d({5});
        const OfferTerms t = ComposeOfferTerms(r, d);
        EXPECT_TRUE(t.religion);
        // The province costs 12 with only 10 left. A province may overshoot the budget, but the
        // next one is not taken once nothing remains, and a negative rest must not become negative
        // cash.
        ASSERT_EQ(t.provinces.size(), 1u);
        EXPECT_FLOAT_EQ(t.cash, 0.0f);
    }
    {
        // Few candidates: access after a 30 % and a 60 % draw; a vassal
        // term; cash capped by what the loser can pay.
        OfferTermsInput a = in;
        a.worth = 80;
        a.mayDemandVassal = true;
        a.candidates.clear();
        a.maxCash = 150;
        // The draws are used in order: 50 fails for religion, 10 passes the 30 % and 30 passes the
        // 60 %.
        ScriptedDraws d({50, 10, 30});
        const OfferTerms t = ComposeOfferTerms(a, d);
        EXPECT_TRUE(t.access);
        EXPECT_TRUE(t.vassal);
        // 80 - 5 for access - 25 for the vassal term leaves 50, which would be 500 in cash at 10 a
        // point. The cap of 150 holds.
        EXPECT_FLOAT_EQ(t.cash, 150.0f);
    }
    {
        // Under war aim 3 no access is asked, and the 60 % draw is not made.
        OfferTermsInput a = in;
        a.worth = 80;
        a.warAim = 3;
        a.candidates.clear();
        ScriptedDraws d({50, 10});
        const OfferTerms t = ComposeOfferTerms(a, d);
        EXPECT_FALSE(t.access);
        // Both scripted draws are used up and no third was asked for, so the war aim stops the
        // access term before its second draw.
        EXPECT_EQ(d.Left(), 0u);
    }
    {
        // Conceding below 21 gives cash only; at 21 provinces go too.
        OfferTermsInput c = in;
        c.demanding = false;
        c.worth = 20;
        // Conceding makes no draws, as the empty script shows.
        ScriptedDraws d({});
        EXPECT_TRUE(ComposeOfferTerms(c, d).provinces.empty());
        c.worth = 21;
        // 21 is enough for all three: 21 - 12 = 9, 9 - 4 = 5, 5 - 4 = 1, so something is left
        // before each step.
        EXPECT_EQ(ComposeOfferTerms(c, d).provinces.size(), 3u);
    }
}

TEST(PeaceNegotiation, OffersDropped) {
    OfferDropInput in;
    in.demanding = true;
    in.ownOwned = 10;
    // 8 of 10 provinces in hand counts as most of the land. With 7, further down, the same empty
    // demand is kept, since peace is then worth having.
    in.ownControlled = 8;
    EXPECT_TRUE(ShouldDropOffer(in)) << "demanding nothing while holding most of the own land";
    // A vassal term makes it a demand for something, and the offer stands.
    in.vassal = true;
    EXPECT_FALSE(ShouldDropOffer(in));
    in.vassal = false;
    in.ownControlled = 7;
    EXPECT_FALSE(ShouldDropOffer(in));
    // These fields work together against a local player. Taking one condition away, here by making
    // it a multiplayer game, lets the offer through.
    OfferDropInput p;
    p.enemyIsLocalPlayer = p.enemyOverBadboyLimit = p.badboyWars = true;
    p.difficulty = 4;
    p.weightedMonths = 59;
    p.provinces = 1;
    p.worth = 0;
    EXPECT_TRUE(ShouldDropOffer(p)) << "no mercy yet for a player over the badboy limit";
    p.multiplayer = true;
    EXPECT_FALSE(ShouldDropOffer(p));
    // With war aim 3 and the upper hand, an offer without provinces is dropped while the enemy
    // still has full cities. One province among the terms is enough to keep it.
    OfferDropInput z;
    z.warAim = 3;
    z.upperHand = true;
    z.enemyFullCities = 2;
    EXPECT_TRUE(ShouldDropOffer(z));
    z.provinces = 1;
    EXPECT_FALSE(ShouldDropOffer(z));
}

// The common start for judging: a white peace after 30 months, with a fifth of the income lost,
// all own land in hand and no army. Unchanged, it is accepted at 100.
PeaceJudgeInput Judged() {
    PeaceJudgeInput in;
    in.offerWarScore = 0;
    in.monthsOfWar = 30;
    in.lostIncome = 0.2f;
    in.ownOwned = in.ownControlled = 10;
    return in;
}

// Facts answered from a judgement's plain fields, counting each ask.
class CountedJudgeFacts final : public PeaceJudgeFacts {
public:
    // These name the places in the asked array, so the order here must match the counters below.
    enum { kLostIncome, kUpperHand, kOwnStronger, kHoldsItsLand };
    // Takes a copy of the input, so fields changed afterwards do not reach the answers. Set up the
    // input completely before building the facts from it.
    explicit CountedJudgeFacts(const PeaceJudgeInput& in) : in_(in) {}
    float LostIncome() const override {
        ++asked[kLostIncome];
        return in_.lostIncome;
    }
    bool UpperHand() const override {
        ++asked[kUpperHand];
        return in_.upperHand;
    }
    bool OwnStronger() const override {
        ++asked[kOwnStronger];
        return in_.ownStronger;
    }
    bool ProposerHoldsItsLand() const override {
        ++asked[kHoldsItsLand];
        return in_.proposerHoldsItsLand;
    }
    // Mutable because the questions are const in the interface and still have to be counted.
    mutable std::int32_t asked[4] = {0, 0, 0, 0};

private:
    PeaceJudgeInput in_;
};

TEST(PeaceNegotiation, JudgingAnOffer) {
    struct Case {
        const char* what;
        void (*change)(PeaceJudgeInput&);
        std::int32_t chance;
    };
    const Case cases[] = {
        {"missing offer", [](PeaceJudgeInput& in) { in.offerExists = false; }, 0},
        {"a cost above 100 is declined", [](PeaceJudgeInput& in) {
             // The score of 100 would speak for the demand, which leaves the cost above 100 as the
             // reason for the refusal.
             in.cost = 101;
             in.offerWarScore = 100;
             in.demanding = true;
         },
         0},
        {"ferocity while both hold cities", [](PeaceJudgeInput& in) {
             in.ferocity = in.bothControlCities = true;
         },
         0},
        {"the war is gone", [](PeaceJudgeInput& in) { in.warExists = false; }, 0},
        {"white peace 13 months after the fighting, the proposer's land its own",
         [](PeaceJudgeInput& in) {
             // The country is made the stronger one on purpose, since a weaker one would accept
             // anyway. With the next row, this puts the edge between 12 and 13 months.
             in.monthsSinceFighting = 13;
             in.proposerHoldsItsLand = true;
             in.ownStronger = true;
         },
         100},
        {"white peace 12 months after: the stronger refuses", [](PeaceJudgeInput& in) {
             in.monthsSinceFighting = 12;
             in.proposerHoldsItsLand = true;
             in.ownStronger = true;
         },
         0},
        {"white peace, the weaker takes it", [](PeaceJudgeInput&) {}, 100},
        {"white peace early and unhurt", [](PeaceJudgeInput& in) {
             in.monthsOfWar = 10;
             in.lostIncome = 0.0f;
         },
         0},
        {"the proposer leads and concedes: the weaker takes it",
         [](PeaceJudgeInput& in) {
             in.cost = 10;
             in.offerWarScore = 5;
         },
         100},
        {"the proposer leads: the stronger, fighting now, 10 per point",
         [](PeaceJudgeInput& in) {
             // Five points at 10 each make 50. The same offer is taken outright in the row before,
             // where the country is the weaker side.
             in.cost = 10;
             in.offerWarScore = 5;
             in.ownStronger = true;
         },
         50},
        {"a demand while the proposer is not ahead", [](PeaceJudgeInput& in) {
             in.demanding = true;
             in.cost = 5;
             in.offerWarScore = 1;
         },
         0},
        {"a demand on a country that lost all its income and has no army",
         [](PeaceJudgeInput& in) {
             // The cost of 50 exceeds the score of 40, but with no income and no units left the
             // country accepts all the same.
             in.demanding = true;
             in.cost = 50;
             in.offerWarScore = 40;
             in.lostIncome = 1.0f;
         },
         100},
        {"a fair demand: (40 - 20) x 0.01 + (0.5 x 0.2 + 0.5) ... ",
         [](PeaceJudgeInput& in) {
             // The score gives (40 - 20) x 0.01 = 0.2 and the loss gives 0.5 x (0.5 x 0.2 + 0.5)
             // or more, here 0.35 in total, which makes 55 %.
             in.demanding = true;
             in.cost = 20;
             in.offerWarScore = 40;
             in.hasUnits = true;
         },
         // z = 0.5, K = 0.5 x 0.7 = 0.35; b = 0.2 + 0.35 = 0.55.
         55},
        {"a fair demand against the upper hand",
         [](PeaceJudgeInput& in) {
             // A tenth of the 55 above is 5.5, and the chance comes out as the whole number 5.
             in.demanding = true;
             in.cost = 20;
             in.offerWarScore = 40;
             in.hasUnits = true;
             in.upperHand = true;
         },
         5},
        {"led by another that occupies enemy land", [](PeaceJudgeInput& in) {
             in.ownLeadsSide = false;
             in.hasOccupiedEnemy = true;
         },
         0},
        {"a separate peace of nothing, unhurt", [](PeaceJudgeInput& in) {
             in.lostIncome = 0.0f;
             in.seperateto = true;
         },
         0},
        {"expansion focus, long war, provinces offered", [](PeaceJudgeInput& in) {
             in.focus = 2;
             in.monthsOfWar = 41;
             in.cost = 30;
             in.offerWarScore = -20;
             in.demandedCount = 1;
         },
         100},
        {"provinces offered to one who cannot take them", [](PeaceJudgeInput& in) {
             // The provinces offered are of no use to this country, so what looks like a gain is
             // turned down.
             in.cost = 30;
             in.offerWarScore = -20;
             in.demandedCount = 1;
             in.newOwnerCannotTake = true;
         },
         0},
        {"an offer worse than the best remembered", [](PeaceJudgeInput& in) {
             // A cost of 30 falls short of the 35 remembered from an earlier offer, so the country
             // holds out for as much again.
             in.cost = 30;
             in.offerWarScore = -40;
             in.bestCost = 35;
             in.bestWarScore = -50;
             in.monthsOfWar = 2;
             in.hasUnits = true;
         },
         0},
    };
    for (const Case& c : cases) {
        PeaceJudgeInput in = Judged();
        c.change(in);
        EXPECT_EQ(JudgePeace(in).chance, c.chance) << c.what;
        // The same facts asked of the game only where the rule needs them:
        // the same answer, each fact asked once at most.
        const CountedJudgeFacts facts(in);
        // The facts are a local object that the input merely points to, so they must outlive the
        // call. They were built before this line, from the input as the row left it.
        in.facts = &facts;
        EXPECT_EQ(JudgePeace(in).chance, c.chance) << c.what << " (facts asked)";
        // None or one is accepted here, because many rows are settled before a fact matters. A
        // second ask would repeat costly work in the game.
        EXPECT_LE(facts.asked[0], 1) << c.what;
        EXPECT_LE(facts.asked[1], 1) << c.what;
        EXPECT_LE(facts.asked[2], 1) << c.what;
        EXPECT_LE(facts.asked[3], 1) << c.what;
    }
}

TEST(PeaceNegotiation, JudgingAsksTheCostlyFactsOnlyWhereTheyChangeTheAnswer) {
    // A fair demand: the upper hand divides the chance by ten.
    PeaceJudgeInput fair = Judged();
    fair.demanding = true;
    fair.cost = 20;
    fair.offerWarScore = 40;
    fair.hasUnits = true;
    fair.upperHand = true;
    // Built after the last field is set, because the facts keep their own copy.
    const CountedJudgeFacts asked(fair);
    fair.facts = &asked;
    EXPECT_EQ(JudgePeace(fair).chance, 5);
    EXPECT_EQ(asked.asked[CountedJudgeFacts::kUpperHand], 1);
    EXPECT_EQ(asked.asked[CountedJudgeFacts::kLostIncome], 1) << "the loss weighs on a fair demand";
    // A demand on a country beaten enough to take it even at a tenth (200
    // provinces lost: K = (10 + 0.9 + 0.5) x 8/9, b above 10): the upper
    // hand cannot change the answer.
    PeaceJudgeInput beaten = Judged();
    beaten.demanding = true;
    beaten.cost = 10;
    beaten.offerWarScore = 90;
    beaten.hasUnits = true;
    beaten.upperHand = true;
    beaten.lostIncome = 0.9f;
    beaten.lostProvinces = 200;
    // The score adds (90 - 10) x 0.01 = 0.8 to a K of about 10.1, so b is about 10.9. A tenth of
    // that is still above 1, which is a chance of 100 either way.
    const CountedJudgeFacts notAsked(beaten);
    beaten.facts = &notAsked;
    EXPECT_EQ(JudgePeace(beaten).chance, 100);
    EXPECT_EQ(notAsked.asked[CountedJudgeFacts::kUpperHand], 0);
    // A white peace from a weaker proposer, fighting on: neither the loss
    // nor the proposer's hold on its land is read.
    PeaceJudgeInput white = Judged();
    // Two months are too short for the rule on long quiet, so who holds the proposer's land is not
    // asked. At 30 months of war the loss is not needed either, and relative strength settles it.
    white.monthsSinceFighting = 2;
    const CountedJudgeFacts whiteAsked(white);
    white.facts = &whiteAsked;
    EXPECT_EQ(JudgePeace(white).chance, 100);
    EXPECT_EQ(whiteAsked.asked[CountedJudgeFacts::kLostIncome], 0);
    EXPECT_EQ(whiteAsked.asked[CountedJudgeFacts::kHoldsItsLand], 0);
    EXPECT_EQ(whiteAsked.asked[CountedJudgeFacts::kOwnStronger], 1);
}

TEST(PeaceNegotiation, JudgingRemembersTheBestOffers) {
    PeaceJudgeInput in = Judged();
    in.cost = 30;
    in.offerWarScore = -40;
    // Being stronger, the country need not accept at once, yet the offer must still leave its mark
    // in the memories.
    in.ownStronger = true;
    in.bestCost = 10;
    const PeaceJudgement j = JudgePeace(in);
    EXPECT_TRUE(j.remember);
    // The new cost of 30 beats the 10 remembered and takes its place.
    EXPECT_FLOAT_EQ(j.bestCost, 30.0f);
    // A score of -40 is no improvement and leaves the remembered score at 0.
    EXPECT_FLOAT_EQ(j.bestWarScore, 0.0f);
    // A demanding offer is remembered negated.
    PeaceJudgeInput d = Judged();
    d.demanding = true;
    d.cost = 20;
    d.offerWarScore = 40;
    d.hasUnits = true;
    const PeaceJudgement k = JudgePeace(d);
    EXPECT_TRUE(k.remember);
    // The minus sign puts both directions on one scale where more is better for the receiver: 30
    // offered to it ranks above 20 demanded from it.
    EXPECT_FLOAT_EQ(k.bestCost, -20.0f);
    EXPECT_FLOAT_EQ(k.bestWarScore, 40.0f);
    // An annexation term leaves the memories alone.
    d.annexation = true;
    // The rest of the input is the demand that was remembered just above, so the annexation term
    // alone makes the difference.
    EXPECT_FALSE(JudgePeace(d).remember);
}

}  // namespace
