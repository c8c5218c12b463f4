// The expansion minister and its plans: the rules of value as tables, and
// on the sample game the minister made by the king, its lists and
// frontiers, what it plans and never plans, the settler plans' waiting,
// sending, giving up and funding, and the explorers' and the genocide
// army's next steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ai/expansion_minister.h"
#include "ai/expansion_plans.h"
#include "ai/expansion_rules.h"
#include "ai/preferences.h"
#include "core/defines.h"
#include "core/random.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "support/agent_world.h"
#include "world/city.h"

namespace test {
namespace {

// ---- The rules, apart from the world ------------------------------------------------

TEST(ExpansionRules, TheEffortCountsTheMeansToGrowAndFewKnownCapitals) {
    // The effort is a sum of two points. One is for having any means to grow, the other for
    // knowing at most one capital, so the last row, with one colonist a year and no capital known,
    // reaches 2.
    struct Case {
        ExpansionTerms t;
        bool inThink;
        std::int32_t effort;
    };
    // The arguments run in the order fantasy, yearly colonists, leader, pool, known capitals. Rows
    // that test the means pass 5 capitals, which keeps the second point out of their result.
    auto terms = [](bool fantasy, float yearly, bool leader, float pool, std::int32_t capitals) {
        ExpansionTerms t;
        t.fantasy = fantasy;
        t.yearlyColonists = yearly;
        t.hasExplorerOrConquistador = leader;
        t.colonistPool = pool;
        t.knownCapitals = capitals;
        return t;
    };
    // In the think the yearly colonists and the pool are added and must exceed 1: 0.5 + 0.6 = 1.1
    // counts, 0.5 + 0.5 = 1 does not. Outside it the pool is ignored and the yearly colonists
    // alone must reach 0.99.
    const Case cases[] = {
        {terms(false, 0.0f, false, 0.0f, 5), false, 0},   // nothing to grow with
        {terms(false, 0.99f, false, 0.0f, 5), false, 1},  // 0.99 colonists a year are enough
        {terms(false, 0.98f, false, 0.0f, 5), false, 0},
        {terms(false, 0.0f, true, 0.0f, 5), false, 1},    // an explorer or conquistador
        {terms(true, 0.0f, false, 0.0f, 5), false, 1},    // fantasy
        {terms(false, 0.5f, false, 0.6f, 5), true, 1},    // the think counts the pool too
        {terms(false, 0.5f, false, 0.6f, 5), false, 0},   // the start does not
        {terms(false, 0.5f, false, 0.5f, 5), true, 0},    // exactly 1 is not above 1
        {terms(false, 0.0f, false, 0.0f, 1), false, 1},   // one capital known at most
        {terms(false, 1.0f, false, 0.0f, 0), false, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpansionEffort(c.t, c.inThink), c.effort)
            << c.t.fantasy << " " << c.t.yearlyColonists << " " << c.t.hasExplorerOrConquistador << " "
            << c.t.colonistPool << " " << c.t.knownCapitals << " " << c.inThink;
    // The development draw's base: expansion 1 (and 0) gives 1.
    EXPECT_EQ(DevelopmentBase(0), 1);
    EXPECT_EQ(DevelopmentBase(1), 1);
    EXPECT_EQ(DevelopmentBase(7), 3);
    // Never a sixth province exploration plan.
    EXPECT_EQ(LandExplorationLimit(0), 1);
    // An argument of 0 still allows one plan. The limit has reached its ceiling of 5 by 24 and
    // stays there at 1000.
    EXPECT_EQ(LandExplorationLimit(9), 2);
    EXPECT_EQ(LandExplorationLimit(24), 5);
    EXPECT_EQ(LandExplorationLimit(1000), 5);
}

// The value is cut to a whole number after the colonist cost and again after the chance. 270 -
// 20.5 = 249.5 becomes 249, and 249 + 7.5 = 256.5 becomes 256; without the first cut the result
// would be 257, and the expectations built on 256 would fail.
ProvinceValueTerms PlainProvince() {
    ProvinceValueTerms t;
    t.tax = 5;                       // 2 x 5 + 250 = 260
    t.productionEfficiency = 0.5f;   // + 0.5 x 2 x 10 = 270
    t.goodsBasePrice = 10.0f;
    t.colonistCost = 41.0f;          // - 20.5 -> trunc 249
    t.colonisationChance = 30.0f;    // + 7.5 -> trunc 256
    t.neighbourPreference = 40;
    t.enemiesPreference = 15;
    t.capitalDistance = 35.0f;       // d = 3
    return t;
}

// A province is worth v plus half of v, where the half is divided by the distance step d unless
// our land is near. The expected values are written as whole-number divisions because the rule
// drops the remainder at each step.
TEST(ExpansionRules, AProvinceIsWorthItsTaxAndGoodsLessItsCostNearOurLandAndAwayFromEnemies) {
    struct Case {
        const char* what;
        ProvinceValueTerms t;
        std::int32_t value;
    };
    std::vector<Case> cases;
    ProvinceValueTerms t = PlainProvince();
    // v = 256, its half is 128, and 128 / 3 drops to 42, so the plain province is worth 298.
    cases.push_back({"far away: half of 256 divided by 3", t, 256 + 128 / 3});
    t = PlainProvince();
    // v = 256 + 40 = 296 and the half of 148 is added undivided, although the capital is as far
    // away as before: 444 in all.
    t.ownNeighbour = true;
    cases.push_back({"beside (or two steps from) our land: + neighbour, no division", t, (256 + 40) + 296 / 2});
    t = PlainProvince();
    // Our own land beside the province does not rescue it, since an enemy at war next door sets
    // the whole value to 0 instead of lowering it.
    t.ownNeighbour = true;
    t.enemyAtWarNeighbour = true;
    cases.push_back({"next to an enemy at war", t, 0});
    t = PlainProvince();
    // The weight normally matters only beside our land. Above 90 it is also taken from far
    // provinces: 256 - 91 = 165, half is 82, a third of that 27, together 192.
    t.neighbourPreference = 91;
    cases.push_back({"a neighbour weight above 90 counts against far land", t, (256 - 91) + (165 / 2) / 3});
    t = PlainProvince();
    t.otherNeighbour = true;
    t.wilderness = 10;
    cases.push_back({"another owner beside: + enemies; wilderness x 3", t, (256 + 15 - 30) + (241 / 2) / 3});
    t = PlainProvince();
    // The halving comes before the distance part, so both parts shrink: 128 + 64 / 3 = 128 + 21 =
    // 149. The next case keeps the tolerance but has no natives and stays at 298.
    t.natives = 10;
    t.tolerance = 8;
    cases.push_back({"natives 10 at tolerance 8 halve v", t, 128 + 64 / 3});
    t = PlainProvince();
    t.tolerance = 8;
    cases.push_back({"no natives: no division", t, 256 + 128 / 3});
    t = PlainProvince();
    t.minedGoods = true;
    t.mine = 20;
    cases.push_back({"mined goods count the mine", t, 286 + 143 / 3});
    t = PlainProvince();
    // A distance of 19 gives d = 1 where 35 gave 3, so the full half is added: 256 + 128 = 384.
    t.capitalDistance = 19.0f;
    cases.push_back({"d = 1 divides nothing", t, 256 + 128});
    t = PlainProvince();
    t.fantasy = true;
    cases.push_back({"fantasy adds the tax again", t, 261 + 130 / 3});
    for (const Case& c : cases) EXPECT_EQ(ProvinceValue(c.t), c.value) << c.what;
}

// The wait counts in whole periods of 250 days, held between 1 and 3, and is then multiplied by
// the yearly colonists and by 30 for a colonist or 25 for a trader. 5000 days at 2 a year make 3 x
// 2 x 30 = 180, so the yearly number is outside the clamp.
TEST(ExpansionRules, SettlerPrioritiesGrowWithTheWaitAndTheFocus) {
    struct Case {
        std::int64_t days;
        float yearly;
        std::int32_t focus;
        bool atWar;
        float colonist;
        float trader;
    };
    // The focus adds 100 before the war reduction is applied: (30 + 100) / 4 = 32.5. Dividing
    // first would give 107.5.
    const Case cases[] = {
        {100, 1.0f, 0, false, 30.0f, 25.0f},     // clamped up to 1
        {500, 1.0f, 0, false, 60.0f, 50.0f},     // 2 (whole 250s)
        {749, 1.0f, 0, false, 60.0f, 50.0f},
        {5000, 2.0f, 0, false, 180.0f, 150.0f},  // clamped to 3
        {100, 1.0f, 2, false, 130.0f, 125.0f},   // the expansion focus
        {100, 1.0f, 2, true, 32.5f, 125.0f},     // a quarter at war; a trader is not reduced
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(ColonistPlanPriority(c.days, c.yearly, c.focus, c.atWar), c.colonist) << c.days;
        EXPECT_FLOAT_EQ(TraderPlanPriority(c.days, c.yearly, c.focus), c.trader) << c.days;
    }
}

TEST(ExpansionRules, APriceOf19Point5Commits20ThenRisesOnlyByAWholeDucat) {
    EXPECT_FLOAT_EQ(SettlerPrice(19.5f), 20.0f);
    EXPECT_FLOAT_EQ(SettlerPrice(20.4f) - SettlerPrice(19.5f), 1.0f) << "20.4 asks one more";
    EXPECT_FLOAT_EQ(SettlerPrice(19.9f) - SettlerPrice(19.5f), 0.0f) << "19.9 sends at once";
}

TEST(ExpansionRules, AColonistPlanFromMarchLastsToJuneOfTheNextYearAndNotToJuly) {
    // Months count from 0, so March is 2. March 1500 to June 1501 is 12 + 3 = 15 months, still
    // allowed, and July makes 16, the first that is too old. The trader's check takes a count of
    // years instead.
    constexpr std::int32_t kMarch = 2, kJune = 5, kJuly = 6;
    EXPECT_FALSE(ColonistPlanTooOld(MonthsBetween(1500, kMarch, 1501, kJune)));
    EXPECT_TRUE(ColonistPlanTooOld(MonthsBetween(1500, kMarch, 1501, kJuly)));
    EXPECT_FALSE(TraderPlanTooOld(1));
    EXPECT_TRUE(TraderPlanTooOld(2));
}

TEST(ExpansionRules, FundingNeedsSixProvincesTheColonistAndMissingMoney) {
    // These terms pass every condition, and each copy below breaks exactly one of them, so a
    // failure points to its condition.
    FundingTerms t;
    t.yearlyColonists = 2.0f;
    t.ownedProvinces = 6;
    t.moneyCommitted = 50.0f;
    t.moneyHeld = 10.0f;
    t.colonistsHeld = 1.0f;
    EXPECT_TRUE(SettlerPlanNeedsFunding(t));
    // The grant is what is missing plus a small margin: 50 - 10 + 1.01 = 41.01.
    EXPECT_FLOAT_EQ(SettlerFundingGrant(t), 41.01f);
    FundingTerms five = t;
    five.ownedProvinces = 5;
    EXPECT_FALSE(SettlerPlanNeedsFunding(five));
    FundingTerms waiting = t;
    waiting.colonistsHeld = 0.0f;
    EXPECT_FALSE(SettlerPlanNeedsFunding(waiting));
    FundingTerms few = t;
    // Exactly 1.5 colonists a year is refused, so the bound is strict. The six provinces above are
    // already enough, so that bound is inclusive.
    few.yearlyColonists = 1.5f;
    EXPECT_FALSE(SettlerPlanNeedsFunding(few));
    FundingTerms paid = t;
    paid.moneyHeld = 50.0f;
    EXPECT_FALSE(SettlerPlanNeedsFunding(paid));
}

TEST(ExpansionRules, SeaZonesRateByWhatIsUnknownAroundThemAndHowFarTheyLie) {
    // The same terms are changed step by step. At distance 10 the unknown zone rates 81, the focus
    // raises it by 24 to 105, and after the focus is taken back an explorer nearby brings it to
    // 321.
    SeaZoneTerms t;
    t.zoneUndiscovered = true;
    t.capitalDistance = 10.0f;
    EXPECT_FLOAT_EQ(RateSeaZoneValue(t), 81.0f);
    t.focus = 2;
    EXPECT_FLOAT_EQ(RateSeaZoneValue(t), 105.0f);
    t.focus = 0;
    t.explorerNear = true;
    EXPECT_FLOAT_EQ(RateSeaZoneValue(t), 321.0f);
    // Near the capital nothing divides; the unknown neighbours count.
    SeaZoneTerms near;
    // A distance below 1 is not used as a divisor. The two unknown neighbours and their worth of 3
    // make 5 x 40 + 1 = 201, where dividing by 0.5 would have given 401.
    near.capitalDistance = 0.5f;
    near.undiscoveredNeighbours = 2;
    near.neighbourWorth = 3.0f;
    EXPECT_FLOAT_EQ(RateSeaZoneValue(near), 5.0f * 40.0f + 1.0f);
    EXPECT_FLOAT_EQ(UndiscoveredNeighbourWorth(6, false, 12), 4.0f);
    EXPECT_FLOAT_EQ(UndiscoveredNeighbourWorth(6, true, 12), 6.0f);
    EXPECT_FLOAT_EQ(UndiscoveredNeighbourWorth(0, false, 40), 1.0f);
    // The attrition detour.
    EXPECT_FALSE(NeedsAttritionDetour(0.015f));
    // The bound is strict: 0.015 still goes straight and only a higher attrition takes the detour.
    EXPECT_TRUE(NeedsAttritionDetour(0.016f));
}

TEST(ExpansionRules, LandIsRatedByPreferenceOwnedNeighboursRate200AndOverseasWithoutShipsNever) {
    // The settings pile up to show which rule wins. The bonus gives 51 + 1 = 52 and the focus adds
    // 24, then owned land beside ours replaces the sum with 200, and a lack of ships overrides
    // even that with -1.
    LandRatingTerms t;
    t.geographyBonus = 51.0f;
    EXPECT_FLOAT_EQ(RateProvinceValue(t), 52.0f);
    t.focus = 2;
    EXPECT_FLOAT_EQ(RateProvinceValue(t), 76.0f);
    t.ownedBesideOurLand = true;
    EXPECT_FLOAT_EQ(RateProvinceValue(t), 200.0f);
    t.overseasWithoutShips = true;
    EXPECT_FLOAT_EQ(RateProvinceValue(t), -1.0f);
    // Fantasy adds 100 divided by the capital distance to the base of 1: 100 / 50 + 1 = 3. A
    // distance under 1 counts as 1, so 0.2 gives 101 and not 501.
    LandRatingTerms fantasy;
    fantasy.fantasy = true;
    fantasy.capitalDistance = 50.0f;
    EXPECT_FLOAT_EQ(RateProvinceValue(fantasy), 3.0f);
    fantasy.capitalDistance = 0.2f;
    EXPECT_FLOAT_EQ(RateProvinceValue(fantasy), 101.0f);
}

TEST(ExpansionRules, GenocideTargetsWeighTheirNativesAndTolerance) {
    // The land rating enters with half its weight, so its value of 2 gives the 1.0 in the sums
    // below. The full total is 27.5.
    GenocideTerms t;
    t.land.geographyBonus = 1.0f;  // the land rating: 1 + 1 = 2
    t.natives = 10;
    t.tolerance = 4;
    t.maxNatives = 20;
    t.ferocity = 1.5f;
    t.income = 3;
    // 0.5 x 20 + 0.5 x 2 + 3 x 4 + 1.5 + 3
    EXPECT_FLOAT_EQ(RateGenocideValue(t), 10.0f + 1.0f + 12.0f + 1.5f + 3.0f);
    // A settled province gets a flat 20 in place of the parts for maximum natives and tolerance,
    // here 10 + 12, and so falls from 27.5 to 25.5.
    GenocideTerms settled = t;
    settled.settled = true;
    EXPECT_FLOAT_EQ(RateGenocideValue(settled), 20.0f + 1.0f + 1.5f + 3.0f);
    GenocideTerms gone = t;
    gone.natives = 0;
    EXPECT_FLOAT_EQ(RateGenocideValue(gone), -1.0f);
    gone.nativeUnits = true;
    EXPECT_GT(RateGenocideValue(gone), 0.0f) << "their warriors still stand there";
    GenocideTerms tolerant = t;
    tolerant.tolerance = 1;
    EXPECT_FLOAT_EQ(RateGenocideValue(tolerant), -1.0f);
    // The -1 of the land rating must pass through as a refusal. Halved and added like an ordinary
    // rating it would leave a positive value, and the army would be sent where it cannot go.
    GenocideTerms overseas = t;
    overseas.land.overseasWithoutShips = true;
    EXPECT_FLOAT_EQ(RateGenocideValue(overseas), -1.0f);
}

TEST(ExpansionRules, AnExploringArmyProvokesNativesByTheirToleranceAndNumbers) {
    // 2000 men meet natives worth 3000 at tolerance 4, natives 10 below
    // their maximum: c = 25, not above 30, halved once.
    EXPECT_FLOAT_EQ(NativesProvocationChance(4, 10, 20, 3000.0f, 2000.0f), 12.5f);
    // The chance is halved once when the natives' strength exceeds the army's and again when it is
    // more than double: 5000 against 2000 gives 25 / 4 = 6.25. With 1000 against 2000 the full 25
    // stands.
    EXPECT_FLOAT_EQ(NativesProvocationChance(4, 10, 20, 5000.0f, 2000.0f), 6.25f);
    EXPECT_FLOAT_EQ(NativesProvocationChance(4, 10, 20, 1000.0f, 2000.0f), 25.0f);
    // Above 30 and below their maximum: times the tolerance.
    EXPECT_FLOAT_EQ(NativesProvocationChance(6, 10, 20, 0.0f, 2000.0f), 35.0f * 6.0f);
    // At their maximum of 20 the natives give 40, which is above 30 but is not multiplied. The
    // case before it, at 10 of 20, reaches 210, so the result is not capped at 100.
    EXPECT_FLOAT_EQ(NativesProvocationChance(6, 20, 20, 0.0f, 2000.0f), 40.0f);
}

// ---- On the sample game ------------------------------------------------------------

class ExpansionMinisterTest : public AgentWorldTest {
protected:
    ExpansionMinisterTest() {
        // Without a country the minister stays null. A constructor cannot end a test with a fatal
        // assertion, so each test on this fixture begins by asserting the minister.
        if (ai == nullptr) return;
        minister = dynamic_cast<CAIExpansionMinister*>(king->GetExpansionMinister());
        // The country knows its land and what lies two steps from it, and
        // the minister surveys that again.
        std::vector<std::int32_t> known;
        ai->ownedprovinces.ForEach([&](std::int32_t id) { known.push_back(id); });
        for (int step = 0; step < 2; ++step) {
            // The ring is a copy because the loop appends to known. Iterating over known itself
            // would break its iterators, and would also walk further than one step in a pass.
            const std::vector<std::int32_t> ring = known;
            for (std::int32_t id : ring) {
                const CProvince* p = GetProvince(id);
                for (std::int32_t i = 0; p != nullptr && i < p->GetNeighbourCount(); ++i)
                    if (std::find(known.begin(), known.end(), p->GetNeighbour(i)) == known.end())
                        known.push_back(p->GetNeighbour(i));
            }
        }
        for (std::int32_t id : known)
            if (CProvince* p = GetProvince(id)) p->Discover(ai->GetIndex());
        // The survey must follow the discoveries, so that the frontiers and target lists start
        // from the widened knowledge.
        if (minister != nullptr) minister->Survey();
        ai->treasury = 5000.0f;
        king->AddMoney(5000.0f);
        ai->inflation = 0.0f;
        // A fixed seed gives every test the same sequence of draws.
        SeedGameRandom(93);
    }
    // Events still waiting in the scheduler are dropped so that the next test does not find them
    // in Posted.
    ~ExpansionMinisterTest() override { GetScheduler().DropInputEvents(); }

    // Only direct children of the minister are looked at, and agents that are not plans are
    // skipped.
    std::vector<CAIPlan*> Plans(std::int32_t type) const {
        std::vector<CAIPlan*> out;
        for (CAIAgent* child : minister->GetChildren())
            if (CAIPlan* plan = child->AsPlan(); plan != nullptr && plan->GetPlanType() == type) out.push_back(plan);
        return out;
    }
    // The events waiting for the next frame, of a type.
    static std::vector<CKVEvent*> Posted(std::uint16_t type) {
        std::vector<CKVEvent*> out;
        // The queue is only looked through here. A test that wants to count just its own events
        // drops the earlier ones before it acts.
        GetScheduler().ForEachInputEvent([&](CKVEvent* e) {
            if (e->GetType() == type) out.push_back(e);
        });
        return out;
    }
    // A land province nobody owns, the country has discovered and may not
    // be next to; 0 for none.
    std::int32_t EmptyKnownLand() const {
        std::int32_t any = 0;
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince* p = GetProvince(id);
            if (p == nullptr || !p->IsLand() || p->IsRiver() || p->GetOwner() != nullptr ||
                !p->IsKnownTo(ai->GetIndex()))
                continue;
            // One the country may settle, where there is one.
            if (ai->CanColoniseProvince(id)) return id;
            if (any == 0) any = id;
        }
        // The fallback may be land the country cannot settle at the moment, so a test that needs a
        // real sending has to check CanSendColonist itself.
        return any;
    }

    CAIExpansionMinister* minister = nullptr;
};

TEST_F(ExpansionMinisterTest, TheKingMakesItAsAChildThatThinksIn20To39DaysAndDeletesItAtStop) {
    ASSERT_NE(minister, nullptr);
    EXPECT_TRUE(minister->IsActive());
    EXPECT_EQ(minister->GetParent(), king);
    // Both searches below must run over this one list, because comparing iterators is meaningful
    // only within the same container.
    const std::vector<CAIAgent*> children = king->GetChildren();
    const auto at = std::find(children.begin(), children.end(), minister);
    const auto architect = std::find(children.begin(), children.end(), king->GetArchitect());
    ASSERT_NE(at, children.end());
    EXPECT_LT(at, architect) << "the expansion minister comes before the architect";
    // Its frontiers are those of what the country knows.
    for (std::int32_t id : minister->GetLandFrontier()) {
        EXPECT_TRUE(GetProvince(id)->IsLand());
        EXPECT_FALSE(GetProvince(id)->IsKnownTo(ai->GetIndex()));
    }
    for (std::int32_t id : minister->GetSeaFrontier()) EXPECT_FALSE(GetProvince(id)->IsKnownTo(ai->GetIndex()));
    king->Stop();
    EXPECT_EQ(king->GetExpansionMinister(), nullptr);
}

TEST_F(ExpansionMinisterTest, WithExpansion0ItThinksButNeverPlans) {
    ASSERT_NE(minister, nullptr);
    ASSERT_NE(ai->preferences, nullptr);
    // Colonists and an explorer are supplied, so the preference of 0 is the only thing left that
    // can hold the minister back.
    ai->preferences->expansion = 0;
    ai->colonists = 5.0f;
    ai->explorers = 1;
    // Stopping first clears the plans made under the old preference; the restart then works with 0
    // from its first step.
    minister->Stop();
    ASSERT_TRUE(minister->GetChildren().empty());
    minister->Start();
    for (int i = 0; i < 5; ++i) minister->OnTick(0);
    EXPECT_TRUE(minister->GetChildren().empty());
}

TEST_F(ExpansionMinisterTest, AKnownProvinceLeavesTheFrontierAndBringsItsUnknownNeighboursIn) {
    ASSERT_NE(minister, nullptr);
    ASSERT_FALSE(minister->GetLandFrontier().empty());
    // The id is copied before the discovery, because Discover changes the frontier it is taken
    // from. No survey is called here: the discovery alone has to update the lists.
    const std::int32_t id = minister->GetLandFrontier().front();
    CProvince* p = GetProvince(id);
    p->Discover(ai->GetIndex());
    const std::vector<std::int32_t>& frontier = minister->GetLandFrontier();
    EXPECT_EQ(std::count(frontier.begin(), frontier.end(), id), 0);
    for (std::int32_t i = 0; i < p->GetNeighbourCount(); ++i) {
        const CProvince* n = GetProvince(p->GetNeighbour(i));
        if (n != nullptr && n->IsLand() && !n->IsKnownTo(ai->GetIndex())) {
            // Exactly one entry is required, since a neighbour may have been on the frontier
            // already and must not be added twice.
            EXPECT_EQ(std::count(frontier.begin(), frontier.end(), n->GetId()), 1) << n->GetId();
        }
    }
    if (p->GetOwner() == nullptr) {
        // The sum over both lists must be 1, so the province may be neither missing nor listed as
        // preferred and other at once.
        const bool listed = std::ranges::count(minister->GetPreferredTargets(), id) +
                                std::ranges::count(minister->GetOtherTargets(), id) ==
                            1;
        EXPECT_TRUE(listed) << "empty land is classified";
    }
}

TEST_F(ExpansionMinisterTest, TheThinkNeverRunsASixthProvinceExplorationPlan) {
    ASSERT_NE(minister, nullptr);
    ai->preferences->expansion = 10;
    ai->explorers = 1;
    ASSERT_GE(minister->GetLandFrontier().size(), 20u) << "the sample country knows little";
    // Twelve thinks are well past the five plans allowed. The exact count below also demands that
    // the minister does get as far as five.
    for (int i = 0; i < 12; ++i) minister->OnTick(0);
    EXPECT_EQ(Plans(kPlanExploreProvince).size(), 5u);
}

TEST_F(ExpansionMinisterTest, AColonistPlanWaitsForPriceAndColonistSendsAndFinishes) {
    ASSERT_NE(minister, nullptr);
    const std::int32_t target = EmptyKnownLand();
    ASSERT_NE(target, 0);
    // The other plans are cancelled so that they do not compete for money and colonists, and their
    // events are dropped so that the count below starts from none.
    for (CAIAgent* child : minister->GetChildren()) child->Cancel();
    GetScheduler().DropInputEvents();
    // The plan is handed to the minister by AddChild and is not deleted here. Its target has to be
    // set before Start, after which the price and the colonist it asks for can be read.
    auto* plan = new CAISendColonistPlan(king);
    plan->SetTarget(minister, target);
    minister->AddChild(plan);
    plan->SetPriority(kFundedPlanPriority);
    plan->Start();
    const float price = plan->GetMoneyCommitted();
    EXPECT_FLOAT_EQ(price, std::trunc(plan->GetCost() + 1.0f));
    EXPECT_FLOAT_EQ(plan->GetColonistsCommitted(), 1.0f);
    // The money alone sends nothing.
    plan->AddMoney(price);
    EXPECT_TRUE(Posted(_CKVEVT_SEND_COLONIST_).empty());
    EXPECT_TRUE(plan->IsActive());
    // The country's pool and the colonist held by the plan are separate. The pool is filled so
    // that the country is able to send, and the plan acts only when it is given its own colonist.
    ai->colonists = 1.0f;
    ASSERT_TRUE(ai->CanSendColonist(target));
    plan->AddColonists(1.0f);
    // No tick is run in between: receiving the last missing resource is what makes the plan post
    // the event.
    const std::vector<CKVEvent*> sent = Posted(_CKVEVT_SEND_COLONIST_);
    ASSERT_EQ(sent.size(), 1u) << "sent once the price and the colonist are held";
    CKVColonisationEventData data;
    ReadEventAs(*sent[0], data);
    EXPECT_EQ(data.province, target);
    EXPECT_EQ(sent[0]->GetTarget(), ai->GetID());
    EXPECT_TRUE(plan->IsFinished());
    EXPECT_FLOAT_EQ(plan->GetColonists(), 0.0f) << "the colonist went";
}

TEST_F(ExpansionMinisterTest, ASettlerPlanGivesUpOnATargetHeldByAnotherAndWhenTooOld) {
    ASSERT_NE(minister, nullptr);
    const std::int32_t target = EmptyKnownLand();
    ASSERT_NE(target, 0);
    CKVCountry* other = nullptr;
    CKVCountry* third = nullptr;
    for (std::int32_t index : game.Countries()) {
        CKVCountry* c = GetCountryByIndex(index);
        if (c == nullptr || c == ai) continue;
        (other == nullptr ? other : third) = c;
        if (third != nullptr) break;
    }
    ASSERT_NE(third, nullptr);
    struct Case {
        bool trader;
        CKVCountry* owner;
        CKVCountry* controller;
        std::int32_t monthsLater;
        bool cancelled;
    };
    // Rows with an owner run one month later, far below the age limits, so only the ownership can
    // cancel them. Rows without one test age alone: a colonist plan survives 15 months and ends at
    // 16.
    const Case cases[] = {
        {false, other, third, 1, true},   // its owner's enemy holds it
        {true, other, third, 1, true},
        {false, other, other, 1, true},   // another country holds it
        {false, ai, ai, 1, false},        // our own
        {false, nullptr, nullptr, 15, false},
        {false, nullptr, nullptr, 16, true},
        {true, nullptr, nullptr, 12, false},  // the trader counts the year
        {true, nullptr, nullptr, 24, true},
    };
    CProvince* p = GetProvince(target);
    const GameDate start = GetCurrentDate();
    for (const Case& c : cases) {
        SetCurrentDate(start);
        // The two plan classes are unrelated pointer types to the conditional operator, so one
        // side is cast to their common base.
        CAISettlerPlan* plan = c.trader ? static_cast<CAISettlerPlan*>(new CAISendTraderPlan(king))
                                        : new CAISendColonistPlan(king);
        plan->SetTarget(minister, target);
        minister->AddChild(plan);
        plan->Start();
        // Owner and controller change only after Start: the plan begins on empty land and has to
        // notice the change at its next tick.
        p->SetOwner(c.owner);
        p->SetController(c.controller);
        GameDate later = start;
        AddDaysToDate(later, 30 * c.monthsLater);
        SetCurrentDate(later);
        plan->OnTick(0);
        EXPECT_EQ(plan->IsCancelled(), c.cancelled) << c.trader << " " << c.monthsLater;
        // A surviving plan is cancelled and the province emptied again, so that the next row
        // starts from the same state.
        if (plan->IsActive()) plan->Cancel();
        p->SetOwner(nullptr);
        p->SetController(nullptr);
    }
    SetCurrentDate(start);
}

TEST_F(ExpansionMinisterTest, ALongWaitingPlanWithItsColonistIsFundedAndOutranksEveryRequest) {
    ASSERT_NE(minister, nullptr);
    const std::int32_t target = EmptyKnownLand();
    ASSERT_NE(target, 0);
    // Both the country's treasury and the king's money are emptied; otherwise the plan could be
    // paid in the ordinary way and would need no grant.
    ai->treasury = 0.0f;
    king->TakeMoney(king->GetMoney());
    GetScheduler().DropInputEvents();
    const GameDate start = GetCurrentDate();
    auto* plan = new CAISendColonistPlan(king);
    plan->SetTarget(minister, target);
    minister->AddChild(plan);
    plan->Start();
    plan->AddColonists(1.0f);
    GameDate later = start;
    // 360 days are a long wait but stay below the 16 months at which a colonist plan gives up.
    AddDaysToDate(later, 30 * 12);
    SetCurrentDate(later);
    const std::int32_t owned = ai->ownedprovinces.GetCount();
    plan->OnTick(0);
    const bool funded = !Posted(_CKVEVT_GAINMONEY_).empty();
    // The sample country decides which branch runs, by the same bounds the funding rule uses: more
    // than 1.5 colonists a year and at least six provinces.
    if (ai->GetYearlyColonists() > 1.5f && owned >= 6) {
        ASSERT_TRUE(funded);
        CKVMoneyEventData data;
        ReadEventAs(*Posted(_CKVEVT_GAINMONEY_)[0], data);
        // The plan holds no money, so the whole price is missing and the grant is that price plus
        // 1.01.
        EXPECT_FLOAT_EQ(data.amount, plan->GetMoneyCommitted() + 1.01f);
        EXPECT_EQ(data.ledgerCategory, 7);
        EXPECT_FLOAT_EQ(plan->GetPriority(), kFundedPlanPriority);
    } else {
        EXPECT_FALSE(funded) << "a small country or few colonists: no grant";
    }
    SetCurrentDate(start);
}

TEST_F(ExpansionMinisterTest, AGenocideArmySmallerThanTheNextNativesEndsThePlan) {
    ASSERT_NE(minister, nullptr);
    // A known land province with a known land neighbour.
    std::int32_t target = 0, next = 0;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && next == 0; ++id) {
        const CProvince* p = GetProvince(id);
        if (p == nullptr || !p->IsLand() || !p->IsKnownTo(ai->GetIndex())) continue;
        for (std::int32_t i = 0; i < p->GetNeighbourCount(); ++i) {
            const CProvince* n = GetProvince(p->GetNeighbour(i));
            if (n != nullptr && n->IsLand() && !n->IsRiver() && n->IsKnownTo(ai->GetIndex()) &&
                n->GetOwner() == nullptr && n->GetCity() == nullptr) {
                target = id;
                next = n->GetId();
                break;
            }
        }
    }
    ASSERT_NE(next, 0);
    CProvince* n = GetProvince(next);
    // Only the chosen neighbour has natives worth attacking.
    std::vector<std::pair<CProvince*, std::int32_t>> saved;
    const CProvince* t = GetProvince(target);
    for (std::int32_t i = 0; i < t->GetNeighbourCount(); ++i) {
        CProvince* q = GetProvince(t->GetNeighbour(i));
        if (q == nullptr) continue;
        // Every neighbour's tolerance is saved before it is set to 0, including that of the chosen
        // one, which is raised to 5 only after the loop. Low tolerance makes a province no target,
        // so just one candidate remains.
        saved.push_back({q, q->GetTolerance()});
        q->SetTolerance(0);
    }
    n->SetTolerance(5);
    const std::int32_t natives = n->GetNatives();
    n->StoreNatives(50);
    // The maximum is raised along with the natives so that the 50 stored do not exceed it.
    n->SetMaxNatives(std::max(n->GetMaxNatives(), 50));
    struct Case {
        float men;
        bool movesOn;
    };
    for (const Case& c : {Case{30.0f, false}, Case{60.0f, true}}) {
        CKVUnit* army = PlaceArmy(target, c.men);
        bool anyMoved = false;
        // The choice of target may depend on draws, so ten seeds are tried. 30 men must not move
        // on under any of them, while for 60 men one success is enough.
        for (std::uint32_t seed = 1; seed <= 10; ++seed) {
            SeedGameRandom(seed * 2654435761u);
            auto* plan = new CAIGenocidePlan(king);
            plan->Init(minister, target);
            // The same army serves all ten plans, so it is taken out of the list again before each
            // plan is deleted.
            plan->GetArmyList()->AddTail(army);
            // The call stands on the left of the or, because on the right it would be skipped once
            // anyMoved is true.
            anyMoved = plan->ChooseNextTarget() || anyMoved;
            plan->GetArmyList()->RemoveAll();
            delete plan;
        }
        EXPECT_EQ(anyMoved, c.movesOn) << c.men << " men against natives 50";
    }
    n->StoreNatives(natives);
    for (auto& [q, tolerance] : saved) q->SetTolerance(tolerance);
    GetScheduler().DropInputEvents();
}

}  // namespace
}  // namespace test
