// The economy's rules apart from the world, as tables: the investment
// shares, the help against inflation and an empty treasury, the choice of
// a manufactory, the tolerance targets and the worth of a centre of trade.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <numeric>
#include <vector>

#include "ai/economy.h"
#include "ai/king.h"

namespace test {
namespace {

// A country of 100 a month at peace, stability 3, nothing special: every
// branch can advance and none is ahead.
InvestmentTerms Plain() {
    InvestmentTerms t;
    t.income = 100.0f;
    t.stability = 3;
    t.adm = 5;
    t.treasury = 500.0f;
    t.owned = 4;
    t.controlled = 4;
    t.coastalShare = 0.0f;
    return t;
}

float Branches(const InvestmentShares& s) { return s.land + s.naval + s.trade + s.infra; }

TEST(InvestmentRules, SharesFollowIncomeStabilityTreasuryAndBranches) {
    struct Case {
        const char* name;
        InvestmentTerms terms;
        float stability, treasury, branches;
    };
    std::vector<Case> cases;
    {
        InvestmentTerms t = Plain();
        t.income = 0.0f;
        t.stability = 2;
        // Stability starts at 1 and treasury at 0; no investment branch is
        // cut for its level, so stability takes half of the whole.
        cases.push_back({"no income below stability 3", t, 0.5f, 0.0f, 0.5f});
        t.stability = 3;
        cases.push_back({"no income at stability 3", t, 0.0f, 0.0f, 1.0f});
        t.stability = 2;
        for (bool& last : t.branchAtLast) last = true;
        cases.push_back({"no income, every branch at its last level", t, 1.0f, 0.0f, 0.0f});
    }
    {
        InvestmentTerms t = Plain();
        // X = 30 of 100: the treasury share 0.3 (a country at peace above
        // 40 a month keeps it whole).
        t.fixedExpenses = 40.0f;
        t.monthlyProvinceIncome = 10.0f;
        cases.push_back({"fixed expenses beyond the province income", t, 0.0f, 0.3f, 0.7f});
        t.treasury = 2500.0f;
        cases.push_back({"a treasury above 2000 keeps nothing", t, 0.0f, 0.0f, 1.0f});
        t.treasury = 500.0f;
        t.income = 20.0f;
        t.fixedExpenses = 16.0f;
        t.monthlyProvinceIncome = 10.0f;
        // X = 6 of 20 = 0.3, times 0.4 below 40 a month.
        cases.push_back({"a small income keeps less", t, 0.0f, 0.12f, 0.88f});
        t.atWar = true;
        t.treasury = 50.0f;
        // 0.3 + 0.5 at war with less than 100 in the treasury.
        cases.push_back({"at war with an empty treasury", t, 0.0f, 0.8f, 0.2f});
    }
    {
        InvestmentTerms t = Plain();
        t.stability = 1;
        t.warExhaustion = 30.0f;
        // s = (30 - 10) / 100 = 0.2, x 1.25 = 0.25, + 0.1 for exhaustion.
        // T = 1 - s = 0.65 becomes 0 (X = 0 < income); the branches take 1.
        cases.push_back({"war exhaustion below stability 3", t, 0.35f / 1.35f, 0.0f, 1.0f / 1.35f});
        t.stability = -3;
        cases.push_back({"stability -3 wants all", t, 1.1f / 2.1f, 0.0f, 1.0f / 2.1f});
    }
    for (const Case& c : cases) {
        const InvestmentShares s = ComputeInvestmentShares(c.terms);
        ASSERT_TRUE(s.valid) << c.name;
        EXPECT_NEAR(s.stability, c.stability, 1e-5) << c.name;
        EXPECT_NEAR(s.treasury, c.treasury, 1e-5) << c.name;
        EXPECT_NEAR(Branches(s), c.branches, 1e-5) << c.name;
        EXPECT_NEAR(Branches(s) + s.stability + s.treasury, 1.0f, 1e-5) << c.name;
    }
}

TEST(InvestmentRules, TheBranchesShareTheInvestment) {
    InvestmentTerms t = Plain();
    InvestmentShares s = ComputeInvestmentShares(t);
    EXPECT_NEAR(s.land, 0.6f, 1e-6);
    EXPECT_NEAR(s.naval, 0.0f, 1e-6) << "no warships or galleys";
    EXPECT_NEAR(s.trade, 0.15f, 1e-6);
    EXPECT_NEAR(s.infra, 0.25f, 1e-6);
    // The navy's part: coastal share x 0.25, doubled with shipyards, x the
    // preference.
    t.hasWarshipsOrGalleys = true;
    t.coastalShare = 0.8f;
    t.hasShipyards = true;
    t.navalPreference = 1.5f;
    s = ComputeInvestmentShares(t);
    EXPECT_NEAR(s.naval, 0.6f * 0.6f, 1e-6);
    EXPECT_NEAR(s.land, 0.6f * 0.4f, 1e-6);
    // The merchant policy bonus while production earns at most 1.5 x trade.
    t = Plain();
    t.merchantPolicyBonus = true;
    t.yearlyProductionIncome = 150.0f;
    t.yearlyTradeIncome = 100.0f;
    s = ComputeInvestmentShares(t);
    EXPECT_NEAR(s.trade, 0.3f, 1e-6);
    EXPECT_NEAR(s.infra, 0.1f, 1e-6);
    t.yearlyProductionIncome = 151.0f;
    EXPECT_NEAR(ComputeInvestmentShares(t).trade, 0.15f, 1e-6);
    // A branch ahead of its time takes less, one at its last level nothing.
    t = Plain();
    t.branchAhead[kBranchLand] = true;
    t.branchAtLast[kBranchInfra] = true;
    s = ComputeInvestmentShares(t);
    const float sum = 0.6f * 0.25f + 0.15f;
    EXPECT_NEAR(s.land, 0.15f / sum, 1e-6);
    EXPECT_EQ(s.infra, 0.0f);
    // A war target far ahead in land: army 0.8, trade and infrastructure
    // halved.
    t = Plain();
    t.warTargetFarAhead = true;
    s = ComputeInvestmentShares(t);
    EXPECT_NEAR(s.land, 0.8f / 1.0f, 1e-6);
    EXPECT_NEAR(s.trade, 0.075f / 1.0f, 1e-6);
}

TEST(InvestmentRules, ANegativeInflationCountsAsZeroForTheReduction) {
    InvestmentTerms t = Plain();
    t.income = 60.0f;
    t.yearlyInflationReduction = 1.2f;
    for (const float inflation : {0.0f, -0.3f}) {
        t.inflation = inflation;
        EXPECT_NEAR(ComputeInvestmentShares(t).treasury, 0.1f, 1e-6) << inflation;
    }
    t.inflation = 0.1f;
    EXPECT_EQ(ComputeInvestmentShares(t).treasury, 0.0f);
}

TEST(InvestmentRules, RoundedSharesAreWholeThousandthsSummingToOne) {
    InvestmentShares s;
    s.land = 1.0f / 3.0f;
    s.naval = 1.0f / 7.0f;
    s.stability = 0.0f;
    s.trade = 1.0f / 6.0f;
    s.infra = 0.2f;
    s.treasury = 1.0f - s.land - s.naval - s.trade - s.infra;
    s.valid = true;
    const InvestmentShares r = RoundToThousandths(s);
    std::int32_t total = 0;
    for (const float share : {r.land, r.naval, r.stability, r.trade, r.infra, r.treasury}) {
        const float thousandths = share * 1000.0f;
        EXPECT_EQ(thousandths, std::round(thousandths)) << share;
        // What a save writes with three decimals reads back as the same
        // value.
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", static_cast<double>(share));
        EXPECT_EQ(std::strtof(text, nullptr), share) << text;
        total += static_cast<std::int32_t>(std::lround(thousandths));
    }
    EXPECT_EQ(total, 1000);
    EXPECT_FLOAT_EQ(r.land, 0.333f);
    EXPECT_FLOAT_EQ(r.trade, 0.167f);
    EXPECT_FALSE(RoundToThousandths(InvestmentShares{}).valid);
}

TEST(InvestmentRules, InflationAllowanceAndMoneyHelp) {
    // Years / 400, with the goods rate x 10 + 1.05; a local player's
    // inflation when higher; difficulty 4 a third, 3 a half.
    EXPECT_FLOAT_EQ(InflationAllowance(0.0f, 40, 0.0f, 2), 0.1f);
    EXPECT_FLOAT_EQ(InflationAllowance(0.0f, 40, 0.1f, 2), 0.1f * 2.05f);
    EXPECT_FLOAT_EQ(InflationAllowance(0.3f, 40, 0.0f, 2), 0.3f);
    EXPECT_FLOAT_EQ(InflationAllowance(0.3f, 40, 0.0f, 4), 0.1f);
    EXPECT_FLOAT_EQ(InflationAllowance(0.3f, 40, 0.0f, 3), 0.15f);
    EXPECT_FLOAT_EQ(InflationAllowance(0.0f, -5, 0.0f, 2), 0.0f) << "before the start year";
    struct Case {
        bool atWar;
        float treasury, x;
        bool canAffordLoan, recentBankruptcy;
        float help;
    };
    const Case cases[] = {
        {true, 20.0f, 30.0f, false, false, 370.0f},   // X x 12 + 10
        {true, 20.0f, 30.0f, true, false, 0.0f},      // a loan would do
        {true, 40.0f, 30.0f, false, true, 0.0f},      // not below X
        {false, 20.0f, 30.0f, false, false, 610.0f},  // X x 20 + 10
        {false, 60.0f, 100.0f, false, false, 0.0f},   // not below 50
        {false, 60.0f, 100.0f, false, true, 110.0f},  // X + 10 after a bankruptcy
        {false, 20.0f, 30.0f, true, true, 40.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MoneyHelp(c.atWar, c.treasury, c.x, c.canAffordLoan, c.recentBankruptcy), c.help)
            << c.atWar << " " << c.treasury << " " << c.x << " " << c.canAffordLoan << " " << c.recentBankruptcy;
}

TEST(ManufactoryRules, WeightsDrawsAndTheFixedTable) {
    ManufactoryTerms t;
    t.luxuryManufactories = 3;
    t.coastalShare = 0.3f;
    EXPECT_EQ(ComputeManufactoryWeights(t), (ManufactoryWeights{0, 1, 2, 1, 1, 1}));
    t.luxuryManufactories = 2;
    t.nextStabilityCost = 2500.0f;
    t.lastMonthIncome = 100.0f;
    t.yearlyMerchants = 2.5f;
    t.coastalShare = 0.8f;
    t.navalEquipmentManufactories = 1;
    t.incomeSize = 101;
    EXPECT_EQ(ComputeManufactoryWeights(t), (ManufactoryWeights{0, 2, 2, 4, 4, 4}));
    t.coastalShare = 0.1f;
    EXPECT_EQ(ComputeManufactoryWeights(t), (ManufactoryWeights{0, 2, 5, 1, 4, 4}));

    const ManufactoryWeights w = {0, 1, 1, 1, 1, 1};
    EXPECT_EQ(ManufactoryKindFromDraw(w, 0), 0) << "r = 0 lands on kind 0: the fixed table decides";
    EXPECT_EQ(ManufactoryKindFromDraw(w, 1), 1);
    EXPECT_EQ(ManufactoryKindFromDraw(w, 4), 4);
    EXPECT_EQ(ManufactoryKindFromDraw({0, 0, 0, 0, 0, 0}, 0), 0);
    EXPECT_EQ(ManufactoryKindFromDraw({0, 2, 5, 1, 4, 4}, 3), 2);
    const std::int32_t table[] = {2, 3, 4, 5, 1};
    for (std::int32_t d = 0; d < 5; ++d) EXPECT_EQ(ManufactoryKindFromTable(d), table[d]) << d;
}

TEST(ManufactoryRules, SiteScoresAndPriority) {
    ManufactorySiteTerms t;
    t.hasCity = true;
    t.sizeClass = 3;
    t.capital = true;
    t.fortressLevel = 2.0f;
    t.national = true;
    t.goodsFavourKind = true;
    EXPECT_EQ(ManufactorySiteScore(t), 3 + 5 + 2 + 5 + 10);
    t.colonialCity = true;
    t.capital = false;
    t.national = false;
    t.claimed = true;
    t.coastal = true;
    t.otherReligion = true;
    t.foreignNeighbours = 2;
    t.goodsFavourKind = false;
    EXPECT_EQ(ManufactorySiteScore(t), -3 + 2 + 1 - 2 - 3 - 4 - 5);
    // (30 under consolidation, else 5) + room x (income size / (4 x cities)).
    EXPECT_EQ(ManufactoryPriority(kFocusConsolidation, 6, 2, 1, 80, 5), 30 + 3 * 4);
    EXPECT_EQ(ManufactoryPriority(kFocusWar, 6, 2, 1, 80, 5), 5 + 3 * 4);
    EXPECT_EQ(ManufactoryPriority(kFocusExpansion, 2, 2, 1, 80, 5), 5 - 4);
    EXPECT_EQ(ManufactoryPriority(kFocusExpansion, 6, 0, 0, 80, 0), 5 + 6 * 20) << "no city counts one";
}

// Religions 0..3, all enabled, the state religion 0.
ToleranceTerms Faiths(std::vector<float> shares) {
    ToleranceTerms t;
    t.total = std::accumulate(shares.begin(), shares.end(), 0.0f);
    t.shares = std::move(shares);
    t.enabled.assign(t.shares.size(), true);
    for (std::size_t r = 0; r < t.shares.size(); ++r) t.sharesWith.push_back(static_cast<std::int32_t>(r));
    t.stateReligion = 0;
    return t;
}

TEST(ToleranceRules, TargetsFollowTheFaithsOfTheProvinces) {
    struct Case {
        const char* name;
        ToleranceTerms terms;
        std::vector<float> targets;
    };
    std::vector<Case> cases = {
        {"every province of the state religion", Faiths({30.0f, 0.0f, 0.0f, 0.0f}), {10.0f, -10.0f, -10.0f, -10.0f}},
        {"two religions of the world", Faiths({30.0f, 0.0f}), {10.0f, -10.0f}},
        // 7 and 3 of P 10, a deficit of 20: each grows by its part of what
        // is missing (the first up to 10), and what is still missing then
        // lifts the second to 10.
        {"a third of the provinces of another faith", Faiths({21.0f, 9.0f, 0.0f, 0.0f}), {10.0f, 10.0f, -10.0f, -10.0f}},
    };
    {
        ToleranceTerms t = Faiths({21.0f, 9.0f, 0.0f, 0.0f});
        t.enabled[3] = false;
        cases.push_back({"a disabled religion keeps 0", t, {10.0f, 3.0f, -10.0f, 0.0f}});
    }
    {
        ToleranceTerms t = Faiths({30.0f, 0.0f, 0.0f, 0.0f});
        t.total = 0.0f;
        cases.push_back({"no controlled province", t, {10.0f, 0.0f, 0.0f, 0.0f}});
    }
    for (const Case& c : cases) EXPECT_EQ(ToleranceTargetsBeforeSharing(c.terms), c.targets) << c.name;

    // Religion 2 shares religion 1's tolerance: both take the larger.
    ToleranceTerms shared = Faiths({21.0f, 0.0f, 9.0f, 0.0f});
    shared.sharesWith[2] = 1;
    const std::vector<float> before = ToleranceTargetsBeforeSharing(shared);
    const std::vector<float> after = ToleranceTargets(shared);
    EXPECT_EQ(before[1], -10.0f);
    EXPECT_EQ(after[1], before[2]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(after[3], -10.0f);
}

CentreTerms Centre() {
    CentreTerms t;
    t.mayTrade = true;
    t.value = 10.0f;
    t.merchantCost = 2.0f;
    t.merchants = 10;
    t.own = 0;
    t.distance = 4.0f;
    t.monthlyIncome = 50.0f;
    return t;
}

TEST(MerchantRules, TheWorthOfACentreOfTrade) {
    struct Case {
        const char* name;
        CentreTerms terms;
        float value;
    };
    std::vector<Case> cases;
    CentreTerms t = Centre();
    // 10 / 2 = 5; o = 10 >= 6; not full: x 1.5; foreign, no agreement: / 4.
    cases.push_back({"a foreign centre without an agreement", t, 5.0f * 1.5f / 4.0f});
    t.mayTrade = false;
    cases.push_back({"no trade allowed", t, -1.0f});
    t = Centre();
    t.value = 0.0f;
    t.provincesTradeValue = 20.0f;
    cases.push_back({"a centre without a value counts its provinces", t, 10.0f * 1.5f / 4.0f});
    t = Centre();
    t.agreementWithOwner = true;
    t.merchants = 4;
    // o = 4 < 6: x 2.5; o >= 2; x 1.5; agreement x 1.5, open x 5.
    cases.push_back({"an open centre of a trading partner", t, 5.0f * 2.5f * 1.5f * 1.5f * 5.0f});
    t = Centre();
    t.ownsSeat = true;
    t.merchants = 12;
    t.own = 6;
    // The monopoly counts 6: o = 0 < 6 (x 2.5), not open (m = 6); own x 5.
    cases.push_back({"an own centre held in monopoly", t, 5.0f * 2.5f * 1.5f * 5.0f});
    t = Centre();
    t.ownsSeat = true;
    t.merchants = 20;
    t.own = 3;
    t.merchantCost = 60.0f;
    // 10 / 60; o = 14; full and the cost above the income: x 0.5; x 5.
    cases.push_back({"a full centre beyond the income", t, 10.0f / 60.0f * 0.5f * 5.0f});
    for (const Case& c : cases) EXPECT_FLOAT_EQ(CentreOfTradeValue(c.terms), c.value) << c.name;
}

TEST(MerchantRules, PriorityMerchantsNeededAndTheDraw) {
    // 0.5 x 100 x 0.5 + 75 = 100; not full: + 25 with the monopoly or below
    // its level, else + 50 / 1.5.
    EXPECT_EQ(SendMerchantPriority(10, 0.5f, false, true, false), 125);
    EXPECT_EQ(SendMerchantPriority(10, 0.5f, false, false, true), 125);
    EXPECT_EQ(SendMerchantPriority(10, 0.5f, false, false, false), 133);
    EXPECT_EQ(SendMerchantPriority(20, 0.5f, false, false, false), 100);
    EXPECT_EQ(SendMerchantPriority(20, 0.5f, true, false, false), 65);
    EXPECT_EQ(MerchantsNeeded(19, false), 1);
    EXPECT_EQ(MerchantsNeeded(20, false), 2) << "a full centre";
    EXPECT_EQ(MerchantsNeeded(25, true), 1) << "unless held in monopoly";
    const std::vector<CAISendMerchant> candidates = {{100, 3}, {200, 1}, {300, 2}};
    const std::int32_t expected[] = {0, 0, 0, 1, 2, 2};
    for (std::int32_t r = 0; r < 6; ++r) EXPECT_EQ(ChooseWeighted(candidates, r), expected[r]) << r;
    EXPECT_EQ(ChooseWeighted(candidates, 6), -1);
    EXPECT_EQ(ChooseWeighted({}, 0), -1);
}

}  // namespace
}  // namespace test
