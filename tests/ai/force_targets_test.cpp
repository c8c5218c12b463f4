// The army and navy a king wants: the targets from income, manpower,
// prices, coast, shipyards, admirals and neighbours as a table, and the
// king's own reading of its country.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ai/force_targets.h"
#include "ai/preferences.h"
#include "country/country.h"
#include "country/ledger.h"
#include "support/agent_world.h"

namespace test {
namespace {

// Both tables start from this country, and a row changes at most two of its fields. Manpower caps
// the income of 100 at 50, and half the cavalry price, 30, stays above the infantry's 20, so the
// base country gets no shift towards cavalry.
ForceInputs Base() {
    ForceInputs in;
    in.incomeSize = 100;
    in.maxManpower = 10000;  // a = min(100, 50) = 50
    in.canBuildCavalry = true;
    in.canBuildArtillery = true;
    in.infantryPrice = 20;
    in.cavalryPrice = 60;
    in.admirals = 1;
    in.ownedProvinces = 20;
    in.coastalShare = 0.5f;
    in.shipyards = 1;
    in.lastMonthIncome = 100.0f;
    return in;
}

TEST(ForceTargets, LandTargetsFollowIncomeManpowerAndPrices) {
    struct Case {
        const char* what;
        void (*change)(ForceInputs&);
        std::int32_t infantry, cavalry, artillery;
    };
    // With a as the capped income, the rows fit infantry 2000 + 150 a, cavalry 1000 + 50 a and
    // artillery 5 + a / 2: a = 50 gives 9500, 3500 and 30, a = 10 gives 3500, 1500 and 10.
    // Manpower 150 is less than one step of 200, so a is 0 and the fixed amounts remain. Cheap
    // cavalry halves the infantry to 4750 and raises the cavalry by half to 5250.
    const Case cases[] = {
        {"income capped by manpower / 200", [](ForceInputs&) {}, 9500, 3500, 30},
        {"income below the cap", [](ForceInputs& in) { in.incomeSize = 10; }, 3500, 1500, 10},
        {"cheap cavalry: half its price below the infantry's",
         [](ForceInputs& in) { in.cavalryPrice = 39; }, 4750, 5250, 30},
        {"half the cavalry price equal to the infantry's", [](ForceInputs& in) { in.cavalryPrice = 40; }, 9500, 3500,
         30},
        {"no cavalry or artillery to build",
         [](ForceInputs& in) {
             // The infantry target stays at 9500: what the missing arms would have taken is not
             // moved over to it.
             in.canBuildCavalry = false;
             in.canBuildArtillery = false;
         },
         9500, 0, 0},
        {"no manpower", [](ForceInputs& in) { in.maxManpower = 150; }, 2000, 1000, 5},
    };
    for (const Case& c : cases) {
        // A new base for each row keeps one row's change out of the next.
        ForceInputs in = Base();
        c.change(in);
        const ForceTargets t = ComputeForceTargets(in);
        EXPECT_EQ(t.infantry, c.infantry) << c.what;
        EXPECT_EQ(t.cavalry, c.cavalry) << c.what;
        EXPECT_EQ(t.artillery, c.artillery) << c.what;
    }
}

TEST(ForceTargets, ShipTargetsFollowCoastShipyardsAdmiralsAndNeighbours) {
    struct Case {
        const char* what;
        void (*change)(ForceInputs&);
        std::int32_t warships, galleys, transports;
    };
    // A neighbour's fleet counts when it is larger than the own figure (17 over 14), and the 20
    // owned provinces bound the result. Preferring galleys halves the 14 warships to 7 and asks
    // for 28 galleys, twice the 14. Transports come at 2 an admiral, so without admirals there are
    // none, while the warships lose just the admiral's 2.
    const Case cases[] = {
        // 2 x 1 admiral + trunc(20 x 0.5) + 2 x 1 shipyard = 14.
        {"own coast", [](ForceInputs&) {}, 14, 0, 2},
        {"a stronger neighbour", [](ForceInputs& in) { in.neighbourFleet = 17; }, 17, 0, 2},
        {"never above the owned provinces", [](ForceInputs& in) { in.neighbourFleet = 90; }, 20, 0, 2},
        {"galleys preferred", [](ForceInputs& in) { in.prefersGalleys = true; }, 7, 28, 2},
        {"an exploring country doubles its transports", [](ForceInputs& in) { in.explores = true; }, 14, 0, 4},
        {"no admirals, no transports", [](ForceInputs& in) { in.admirals = 0; }, 12, 0, 0},
        {"a navy costing a fifth of the income still builds",
         [](ForceInputs& in) { in.navyUpkeep = 20.0f; }, 14, 0, 2},
        {"a navy costing more than a fifth of the income",
         [](ForceInputs& in) {
             // A fifth of last month's income of 100 is 20, so 20.5 is just over it and clears all
             // three targets. The galley preference is set as well to show that the galleys go
             // too.
             in.navyUpkeep = 20.5f;
             in.prefersGalleys = true;
         },
         0, 0, 0},
    };
    for (const Case& c : cases) {
        ForceInputs in = Base();
        c.change(in);
        const ForceTargets t = ComputeForceTargets(in);
        EXPECT_EQ(t.warships, c.warships) << c.what;
        EXPECT_EQ(t.galleys, c.galleys) << c.what;
        EXPECT_EQ(t.transports, c.transports) << c.what;
    }
}

using KingForceTargetsTest = AgentWorldTest;

TEST_F(KingForceTargetsTest, TheKingsThinkSetsItsTargetsAndLeavesInflationAlone) {
    ASSERT_NE(king, nullptr);
    // Set before the think, so that the last check can tell whether reading the prices changed it.
    ai->inflation = -0.5f;
    king->OnTick(0);
    EXPECT_GE(king->GetInfantryTarget(), 1000);
    EXPECT_GE(king->GetCavalryTarget(), 0);
    EXPECT_LE(king->GetWarshipTarget(), ai->ownedprovinces.GetCount());
    // The inputs are gathered again after the think; the targets the king stored must equal what
    // the table function gives for the same country.
    const ForceTargets t = ComputeForceTargets(GatherForceInputs(*king));
    EXPECT_EQ(king->GetInfantryTarget(), t.infantry);
    EXPECT_EQ(king->GetWarshipTarget(), t.warships);
    EXPECT_FLOAT_EQ(ai->inflation, -0.5f) << "the prices were read without writing the country";
}

// The fleet's target takes the strongest bordering fleet, bounded by the
// owned provinces, whichever neighbour holds it and wherever it stands in
// the table (the king stops reading neighbours once the bound is reached).
TEST_F(KingForceTargetsTest, TheWarshipTargetFollowsTheStrongestNeighbourUpToTheOwnedProvinces) {
    ASSERT_NE(king, nullptr);
    std::vector<CKVCountry*> others;
    for (std::int32_t index : game.Countries()) {
        CKVCountry* other = GetCountryByIndex(index);
        // The index later subscripts bordershares and neighbours, so it has to lie inside the
        // country range; 0 is left out.
        if (other != nullptr && other != ai && index > 0 && index < kCountryIndexCount) others.push_back(other);
    }
    ASSERT_GE(others.size(), 2u);
    CKVCountry* first = others[0];
    CKVCountry* second = others[1];
    // first must have the lower index, because the rows below speak of the earlier and the later
    // neighbour in the table.
    if (second->GetIndex() < first->GetIndex()) std::swap(first, second);
    // Both tables and the two warship counters are copied before the test overwrites them, and are
    // put back after the last row.
    const std::vector<float> oldShares(std::begin(ai->bordershares), std::end(ai->bordershares));
    const std::vector<std::uint8_t> oldNeighbours(std::begin(ai->neighbours), std::end(ai->neighbours));
    const std::int32_t oldFirst = first->unitcounts[CKVCountry::kWarshipCount];
    const std::int32_t oldSecond = second->unitcounts[CKVCountry::kWarshipCount];
    // As the country's counters write them: a share above 0 with its
    // neighbour mark.
    std::fill(std::begin(ai->bordershares), std::end(ai->bordershares), 0.0f);
    std::fill(std::begin(ai->neighbours), std::end(ai->neighbours), std::uint8_t{0});
    for (CKVCountry* other : {first, second}) {
        ai->bordershares[other->GetIndex()] = 0.5f;
        ai->neighbours[other->GetIndex()] = 1;
    }
    // Without coast and shipyards these two terms drop out of the own fleet target, which leaves
    // the outcome more to the neighbours.
    ai->coastalshare = 0.0f;
    ai->shipyardcount = 0;
    // Preferring galleys would halve the warships and hide the neighbour's figure.
    if (ai->preferences != nullptr) ai->preferences->galleys = false;
    // With an income this large the navy's upkeep stays under a fifth of it, so the targets are
    // not cleared to 0.
    if (ai->ledger != nullptr) ai->ledger->lastMonthIncomeTotal = 1.0e9f;

    const std::int32_t owned = ai->ownedprovinces.GetCount();
    struct Case {
        const char* what;
        std::int32_t first, second;
    };
    // The stronger fleet stands once on either side, and at or above the bound as well: stopping
    // early is right only once the bound is reached, so a weak first neighbour must not end the
    // search.
    const Case cases[] = {
        {"no neighbour at sea", 0, 0},
        {"the later neighbour the stronger", 1, owned - 1},
        {"the earlier neighbour the stronger", owned - 1, 1},
        {"a neighbour at the bound", owned, 1},
        {"both above the bound", owned + 5, 3 * owned},
        {"the later neighbour above the bound", 0, owned + 1},
    };
    for (const Case& c : cases) {
        first->unitcounts[CKVCountry::kWarshipCount] = c.first;
        second->unitcounts[CKVCountry::kWarshipCount] = c.second;
        const ForceInputs in = GatherForceInputs(*king);
        // Taken from the countries' totals, not from the row. Four galleys weigh as one warship:
        // 10 warships and 8 galleys make 12.
        const std::int32_t strongest =
            std::max(first->GetTotalWarships() + first->GetTotalGalleys() / 4,
                     second->GetTotalWarships() + second->GetTotalGalleys() / 4);
        // The larger figure is taken first and bounded afterwards: an own target of 2, a neighbour
        // of 25 and 20 provinces give 20.
        const std::int32_t expected = std::min(std::max(OwnFleetTarget(in), strongest), owned);
        EXPECT_EQ(ComputeForceTargets(in).warships, expected) << c.what;
    }
    first->unitcounts[CKVCountry::kWarshipCount] = oldFirst;
    second->unitcounts[CKVCountry::kWarshipCount] = oldSecond;
    std::copy(oldShares.begin(), oldShares.end(), std::begin(ai->bordershares));
    std::copy(oldNeighbours.begin(), oldNeighbours.end(), std::begin(ai->neighbours));
}

}  // namespace
}  // namespace test
