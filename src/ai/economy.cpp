/*
 * Turns a country's present state into the figures its computer ruler acts on: slider shares,
 * money help, a manufactory kind and site, tolerance targets and weighted trade centres. Data
 * mostly flows in two steps: a Gather function copies what a rule needs into a plain record, and a
 * rule function computes from that record alone. ListMerchantCandidates does both steps for trade
 * centres, and ChooseWeighted then picks from its list. Random draws come in as arguments and
 * nothing is kept between calls, so equal inputs give equal results. Some Gather functions skip
 * costly reads under the same condition the rule tests, so the two conditions must change
 * together.
 */
#include "ai/economy.h"

#include <algorithm>
#include <cmath>

#include "ai/king.h"
#include "ai/preferences.h"
#include "core/event.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "country/ledger.h"
#include "country/province_income.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/cot.h"
#include "world/goods.h"
#include "world/religion.h"
#include "world/religious_relations.h"
#include "world/technology.h"

namespace {

// Cuts toward zero, so 2.9 gives 2 and -1.5 gives -1.
float EconomyTrunc(float value) { return std::trunc(value); }

}  // namespace

// ---- Investment ------------------------------------------------------------------

float FixedExpensesBeyondIncome(const InvestmentTerms& t) {
    // Floored at 0, so a province income above the expenses counts as nothing owed, not as a
    // negative need.
    return std::max(0.0f, t.fixedExpenses - t.monthlyProvinceIncome);
}

// Works in raw fractions that may pass 1 or drop below 0 on the way; the end of the function lifts
// negatives to 0 and divides by the sum. The order of steps matters: the treasury share is settled
// first, because the army, trade and infrastructure shares are cut from what it leaves.
InvestmentShares ComputeInvestmentShares(const InvestmentTerms& t) {
    const float inc = t.income;
    float st = 0.0f;
    float tr = 0.0f;
    // Stability: what war exhaustion asks beyond the monarch and luxuries, more when it is low.
    if (inc <= 0.00001f) {
        // With practically no income the division by income below is avoided, and stability is
        // wanted in full or not at all.
        st = t.stability < 3 ? 1.0f : 0.0f;
        tr = 0.0f;
    } else {
        // War exhaustion 12.7, a monarch of 3 and no luxury manufactory give 12 - 6 - 0 = 6; on an
        // income of 20 that is a stability share of 0.3.
        const float need = EconomyTrunc(t.warExhaustion) - 2.0f * static_cast<float>(t.adm) -
                           5.0f * static_cast<float>(t.luxuryManufactories);
        float s = std::min(1.0f, std::max(0.0f, need) / inc);
        // At stability 1 or 2 the computed share is kept, at least 0.05, and raised by a quarter
        // (0.3 becomes 0.375). From 0 downward it is replaced outright by 0.5, 0.75 or 1, whatever
        // the war exhaustion.
        if (t.stability < 3) {
            s = std::max(s, 0.05f);
            if (t.stability > 0)
                s *= 1.25f;
            else if (t.stability == 0)
                s = 0.5f;
            else if (t.stability >= -2)
                s = 0.75f;
            else
                s = 1.0f;
        }
        // Can lift the share to 1.1, which leaves the treasury share just below 0; the later
        // clamping and scaling absorb both.
        if (EconomyTrunc(t.warExhaustion) + static_cast<float>(t.eventModifiers) > 2.0f) s += 0.1f;
        st = s;
        tr = 1.0f - s;
    }
    // The treasury: what the fixed expenses take beyond income.
    const float x = FixedExpensesBeyondIncome(t);
    // Replaces the remainder left by stability whenever income covers the shortfall, so 1 - s
    // survives only when the shortfall is at least the whole income. With no shortfall the
    // treasury share becomes 0 here.
    if (x < inc && inc > 0.0f) tr = x / inc;
    // More in war while poor; less in peace for a small income.
    if (t.atWar) {
        // A flat addition, so a poor country at war can reach a treasury share above 1; the
        // investment below is then floored at 0.
        if (t.treasury < 100.0f)
            tr += 0.5f;
        else if (t.treasury < 200.0f)
            tr += 0.2f;
    } else if (inc < 5.0f) {
        tr *= 0.1f;
    } else if (inc < 10.0f) {
        tr *= 0.15f;
    } else if (inc < 40.0f) {
        // A shortfall of 2 on an income of 20 gives 0.1 above and 0.04 after this cut. From 40
        // upward the share stays whole.
        tr *= 0.4f;
    }
    // A negative inflation counts as the 0 the king lifts it to.
    if (tr == 0.0f && inc > 50.0f && !(t.inflation > 0.0f)) tr = t.yearlyInflationReduction / 12.0f;
    // Scaled by the share of our land we control.
    if (t.owned > 1) {
        const std::int32_t f = (t.owned - t.controlled) / t.owned;
        if (f > -1) tr *= static_cast<float>(f + 1);
    }
    // The rest is invested: army, trade and infrastructure, trade more under a merchant policy.
    float invest = std::max(0.0f, 1.0f - tr);
    if (t.treasury > 2000.0f) {
        // A full treasury overrides the treasury share worked out above, even in war.
        invest = 1.0f;
        tr = 0.0f;
    }
    // The three parts add up to the whole investment (0.6 + 0.15 + 0.25), and the merchant split
    // below keeps that total, as it only moves 0.15 from infrastructure to trade.
    float army = 0.6f * invest;
    float trade = 0.15f * invest;
    float infra = 0.25f * invest;
    // Production income more than half again the trade income keeps the ordinary split, even under
    // the merchant policy.
    if (t.merchantPolicyBonus && t.yearlyProductionIncome <= 1.5f * t.yearlyTradeIncome) {
        trade = 0.3f * invest;
        infra = 0.1f * invest;
    }
    // A war target far ahead asks for the army; a large country near the top builds up.
    if (t.warTargetFarAhead) {
        trade *= 0.5f;
        infra *= 0.5f;
        // Halving trade and infrastructure frees 0.2 of the investment in either split, and the
        // army takes exactly that.
        army = 0.8f * invest;
    } else if (t.owned > 5 && t.landNearGroupTop) {
        // Flat amounts, not scaled by the investment, so the shares may now exceed 1 together
        // until the division at the end.
        trade += 0.05f;
        infra += 0.1f;
    }
    // The army's naval part by coasts, shipyards and taste; none without warships or galleys.
    float d = t.coastalShare * 0.25f;
    if (t.hasShipyards) d *= 2.0f;
    // A coastal share of 0.8 gives 0.2, doubled to 0.4 by shipyards, then multiplied by the
    // preference. The result may exceed 1: land then goes negative and ends at 0, while the naval
    // part exceeds the army share it came from.
    d = std::clamp(d * t.navalPreference, 0.0f, 5.0f);
    if (!t.hasWarshipsOrGalleys) d = 0.0f;
    float naval = army * d;
    float land = army * (1.0f - d);
    // A branch at its last level gets nothing, one ahead less; with none left, stability.
    if (t.branchAtLast[kBranchLand]) land = 0.0f;
    else if (t.branchAhead[kBranchLand]) land *= 0.25f;
    // What a branch loses here is not handed to a particular other one; the final division spreads
    // it over the remaining shares in proportion.
    if (t.branchAtLast[kBranchNaval]) naval = 0.0f;
    else if (t.branchAhead[kBranchNaval]) naval /= 3.0f;
    if (t.branchAtLast[kBranchTrade]) trade = 0.0f;
    else if (t.branchAhead[kBranchTrade]) trade *= 0.5f;
    if (t.branchAtLast[kBranchInfra]) infra = 0.0f;
    else if (t.branchAhead[kBranchInfra]) infra *= 0.5f;
    // Tested before the clamping, hence the comparisons with <= 0. Without this, a country with no
    // branch left to fund could end with too little or nothing to scale up.
    if (land <= 0.0f && naval <= 0.0f && trade <= 0.0f && infra <= 0.0f) st = 1.0f - tr;
    // Every share at least 0, then the shares made to add up to 1.
    InvestmentShares out;
    out.land = std::max(0.0f, land);
    out.naval = std::max(0.0f, naval);
    out.stability = std::max(0.0f, st);
    out.trade = std::max(0.0f, trade);
    out.infra = std::max(0.0f, infra);
    out.treasury = std::max(0.0f, tr);
    const float sum = out.land + out.naval + out.stability + out.trade + out.infra + out.treasury;
    // Returns the default record, all zero and not valid, when there is nothing to divide by. The
    // finite test keeps an infinite share from turning into NaN in the division.
    if (!(sum > 0.0f) || !std::isfinite(sum)) return InvestmentShares{};
    for (float* share : {&out.land, &out.naval, &out.stability, &out.trade, &out.infra, &out.treasury})
        *share /= sum;
    out.valid = true;
    return out;
}

// Shares of 0.3336, 0.3333 and 0.3331 are cut to 333 each, 999 in total; the missing thousandth
// goes to the first, whose remainder of 0.6 is the largest, giving 0.334, 0.333 and 0.333.
InvestmentShares RoundToThousandths(const InvestmentShares& shares) {
    // An invalid record is all zero, and the loop below would otherwise deal out a full 1000
    // thousandths and make a plan out of nothing.
    if (!shares.valid) return shares;
    const float in[6] = {shares.land, shares.naval, shares.stability, shares.trade, shares.infra, shares.treasury};
    std::int32_t whole[6] = {};
    double rest[6] = {};
    std::int32_t used = 0;
    for (int i = 0; i < 6; ++i) {
        // Scaled in double so that the remainders compared below lose as little precision as
        // possible.
        const double scaled = std::clamp(static_cast<double>(in[i]), 0.0, 1.0) * 1000.0;
        whole[i] = static_cast<std::int32_t>(std::floor(scaled));
        rest[i] = scaled - whole[i];
        used += whole[i];
    }
    for (std::int32_t left = 1000 - used; left > 0; --left) {
        int best = 0;
        for (int i = 1; i < 6; ++i)
            if (rest[i] > rest[best]) best = i;
        ++whole[best];
        // A remainder below any real one, so the next thousandth goes to another share before this
        // one can be picked again.
        rest[best] = -1.0;
    }
    InvestmentShares out;
    float* fields[6] = {&out.land, &out.naval, &out.stability, &out.trade, &out.infra, &out.treasury};
    for (int i = 0; i < 6; ++i) *fields[i] = static_cast<float>(whole[i]) / 1000.0f;
    out.valid = true;
    return out;
}

float InvestmentChange(const InvestmentShares& shares, const CKVCountry& country) {
    return std::fabs(shares.land - country.landpercentage) + std::fabs(shares.naval - country.navalpercentage) +
           std::fabs(shares.trade - country.tepercentage) + std::fabs(shares.stability - country.stabilitypercentage) +
           std::fabs(shares.infra - country.pepercentage);
}

float InflationAllowance(float localPlayerInflation, std::int32_t yearsSinceStart, float inflationGoodsRate,
                         std::int32_t difficulty) {
    // A date before the start counts as year 0, so the allowance by years cannot be negative.
    float byYears = static_cast<float>(std::max(0, yearsSinceStart)) / 400.0f;
    // After 100 years the base is 0.25; a goods rate of 0.02 multiplies it by 1.25 to 0.3125,
    // which difficulty 3 halves to about 0.156.
    byYears *= inflationGoodsRate > 0.0f ? inflationGoodsRate * 10.0f + 1.05f : 1.0f;
    float m = std::max(localPlayerInflation, byYears);
    if (difficulty == 4)
        m /= 3.0f;
    else if (difficulty == 3)
        m *= 0.5f;
    return m;
}

float MoneyHelp(bool atWar, float treasury, float x, bool canAffordLoan, bool recentBankruptcy) {
    // All three must hold: a country that can still borrow gets no help on this ground, however
    // little it has. With x = 30, a treasury of 20 and no loan, the help is 370 at war and 610 at
    // peace.
    const bool empty = treasury < 50.0f && treasury < x && !canAffordLoan;
    // War returns here, so a recent bankruptcy brings no help until peace.
    if (atWar) return empty ? x * 12.0f + 10.0f : 0.0f;
    if (empty) return x * 20.0f + 10.0f;
    return recentBankruptcy ? x + 10.0f : 0.0f;
}

// Reads the king's country into the record for ComputeInvestmentShares. Without a country or its
// technology the record keeps its defaults, and without a ledger only the ledger's terms stay 0.
InvestmentTerms GatherInvestmentTerms(CAIKing& king) {
    InvestmentTerms t;
    CKVCountry* country = king.GetOwner();
    if (country == nullptr || country->technology == nullptr) return t;
    const CKVTechnologyBase& tech = country->GetTechnology();
    if (const CLedger* ledger = country->ledger) {
        t.income = ledger->lastMonthIncomeTotal;
        t.fixedExpenses = ledger->lastMonthExpenses[kExpenseArmyMaintenance] +
                          ledger->lastMonthExpenses[kExpenseFleetMaintenance] +
                          ledger->lastMonthExpenses[kExpenseInterest];
        t.yearlyProductionIncome = ledger->lastYearIncome[kIncomeProduction];
        t.yearlyTradeIncome = ledger->lastYearIncome[kIncomeTrade];
    }
    t.stability = tech.stability.GetLevel();
    t.warExhaustion = country->warexhaustion;
    t.adm = country->GetMonarchADM();
    t.luxuryManufactories = country->GetManufactoryCount(CKVCity::kLuxury);
    t.eventModifiers = country->revoltriskmodifier;
    // Must follow the ledger block, since the fixed expenses set there are the limit up to which
    // province income is summed.
    t.monthlyProvinceIncome = MonthlyProvinceIncomeUpTo(*country, t.fixedExpenses);
    t.atWar = country->IsAtWarWithAnyone();
    t.treasury = country->treasury;
    t.inflation = country->inflation;
    // Only the inflation term of the shares reads it, and only then (it walks the
    // cities).
    if (t.income > 50.0f && !(t.inflation > 0.0f)) t.yearlyInflationReduction = country->GetYearlyInflationReduction();
    t.owned = country->ownedprovinces.GetCount();
    t.controlled = country->controlledprovinces.GetCount();
    t.merchantPolicyBonus = country->HasMerchantPolicyBonus();
    const std::int32_t land = tech.land.GetLevel();
    // With an own land level of 10 the target needs at least 16. A missing target, the country
    // itself or one without technology leaves the flag false.
    if (const CKVCountry* target = GetCountryByIndex(king.GetWarTarget());
        target != nullptr && target != country && target->technology != nullptr)
        t.warTargetFarAhead = target->GetTechnology().land.GetLevel() > land + 5;
    if (const TechGroupRecord* group = GetTechGroup(tech.GetTechGroup()))
        t.landNearGroupTop = land > group->highestLand - 5;
    t.coastalShare = country->coastalshare;
    t.hasShipyards = country->shipyardcount > 0;
    // 1 is neutral, as the preference is a plain factor on the naval part.
    t.navalPreference = country->preferences != nullptr ? country->preferences->naval : 1.0f;
    t.hasWarshipsOrGalleys = country->GetTotalWarships() > 0 || country->GetTotalGalleys() > 0;
    // The order must match InvestmentBranch, because the flags below are stored by position and
    // read back by those names.
    const CKVTechnology* branches[kBranchCount] = {&tech.land, &tech.naval, &tech.trade, &tech.infra};
    for (std::int32_t b = 0; b < kBranchCount; ++b) {
        t.branchAtLast[b] = !branches[b]->CanAdvance();
        t.branchAhead[b] = branches[b]->GetYearsAhead() > 0;
    }
    return t;
}

// ---- Manufactories ------------------------------------------------------------------

ManufactoryWeights ComputeManufactoryWeights(const ManufactoryTerms& t) {
    // Indexed by manufactory kind; kind 0 stands for no choice and keeps weight 0. With a coastal
    // share of 0.2, one naval equipment manufactory, an income size of 120 and no bonus for kinds
    // 1 and 4, the result is 0, 1, 5, 1, 1, 4.
    ManufactoryWeights w = {0, 1, 1, 1, 1, 1};
    if ((t.luxuryManufactories < 3 || t.owned > 50) && t.nextStabilityCost > 24.0f * t.lastMonthIncome) w[1] = 2;
    if (t.yearlyMerchants > 2.0f) w[4] = 4;
    const float c = t.coastalShare;
    // Assigns 3, and the else branch below then adds 1, so an inland country of this sort reaches
    // 4 before the income bonus. The order of these steps matters because some assign and others
    // add.
    if (c < 0.25f && t.navalEquipmentManufactories > 0) w[2] = 3;
    if (c > 0.5f)
        w[3] = 2;
    else
        w[2] += 1;
    if (c > 0.75f && t.navalEquipmentManufactories > 0) w[3] += 2;
    if (t.incomeSize > 100) {
        w[2] += 1;
        w[5] = 4;
    }
    return w;
}

// With weights 0, 1, 5, 1, 1, 4 a draw of 0 gives kind 0, 1 gives 1, 2 to 6 give 2, 7 gives 3, 8
// gives 4, and 9 to 11 give 5. A draw beyond the sum also gives 0.
std::int32_t ManufactoryKindFromDraw(const ManufactoryWeights& weights, std::int32_t r) {
    std::int64_t sum = 0;
    for (std::int32_t w : weights) sum += w;
    if (sum <= 0) return 0;
    std::int64_t running = 0;
    for (std::int32_t d = 0; d < static_cast<std::int32_t>(weights.size()); ++d) {
        running += weights[static_cast<std::size_t>(d)];
        if (r - running <= 0) return d;
    }
    return 0;
}

std::int32_t ManufactoryKindFromTable(std::int32_t draw) {
    static constexpr std::int32_t kTable[5] = {2, 3, 4, 5, 1};
    // The second modulo keeps a negative draw inside the table: -7 % 5 is -2, plus 5 is 3, which
    // gives kind 5.
    return kTable[((draw % 5) + 5) % 5];
}

// Kind 0 and unknown kinds fall to the default and are refused, as is a country without
// technology.
bool TechnologyOpensManufactory(const CKVCountry& country, std::int32_t kind) {
    if (country.technology == nullptr) return false;
    const CKVTechnologyBase& t = country.GetTechnology();
    switch (kind) {
    case CKVCity::kLuxury: return t.AllowsLuxury();
    case CKVCity::kWeapons: return t.AllowsWeapons();
    case CKVCity::kNavalEquipment: return t.AllowsNavalEquipment();
    case CKVCity::kRefinery: return t.AllowsRefinery();
    case CKVCity::kGoods: return t.AllowsGoods();
    default: return false;
    }
}

// A national, coastal capital of size class 4 with fortress level 2, one foreign neighbour and
// fitting goods scores 4 + 5 + 2 + 5 - 2 - 2 + 10 = 22. With other goods it scores 7, so the goods
// usually outweigh the rest.
std::int32_t ManufactorySiteScore(const ManufactorySiteTerms& t) {
    std::int32_t score = 0;
    if (t.hasCity) {
        // A colonial city costs 3 in place of its size class, not on top of it.
        score += t.colonialCity ? -3 : t.sizeClass;
        if (t.capital) score += 5;
        score += static_cast<std::int32_t>(std::trunc(t.fortressLevel));
    }
    if (t.national)
        score += 5;
    else if (t.claimed)
        score += 1;
    if (t.coastal) score -= 2;
    if (t.otherReligion) score -= 3;
    score -= 2 * t.foreignNeighbours;
    score += t.goodsFavourKind ? 10 : -5;
    return score;
}

ManufactorySiteTerms GatherSiteTerms(const CKVCountry& country, const CProvince& province, std::int32_t kind) {
    ManufactorySiteTerms t;
    const std::int32_t id = province.GetID().id;
    // A province without a city keeps the default city terms, so it neither gains nor loses points
    // for them.
    if (const CKVCity* city = province.GetCity()) {
        t.hasCity = true;
        t.colonialCity = city->IsColonialCity();
        t.sizeClass = city->GetSizeClass();
        t.capital = city->IsCapital();
        t.fortressLevel = static_cast<float>(city->GetFortressLevel());
    }
    t.national = country.IsNationalProvince(id);
    t.claimed = country.claimedprovinces.Contains(id);
    t.coastal = province.IsCoastal();
    t.otherReligion = ReligionsDiffer(province.GetReligion(), country.GetReligion(), GetReligionDB());
    for (std::int32_t i = 0; i < province.GetNeighbourCount(); ++i) {
        const CProvince* next = GetProvince(province.GetNeighbour(i));
        // Counts neighbouring provinces, not countries: two provinces of one neighbour cost two
        // penalties. Unowned land costs nothing.
        if (next != nullptr && next->GetOwner() != nullptr && next->GetOwner() != &country) ++t.foreignNeighbours;
    }
    if (const CGoods* goods = province.GetGoods())
        t.goodsFavourKind = goods->manufactory_type == kind && goods->manufactory_income != 0;
    return t;
}

std::int32_t ChooseManufactorySite(const CKVCountry& country, std::int32_t kind) {
    std::int32_t best = 0;
    std::int32_t bestScore = 0;
    country.ownedprovinces.ForEach([&](std::int32_t id) {
        if (!country.IsManufactorySite(id)) return;
        const CProvince* province = GetProvince(id);
        if (province == nullptr) return;
        const std::int32_t score = ManufactorySiteScore(GatherSiteTerms(country, *province, kind));
        // Starting from 0 and comparing strictly means a site scoring 0 or less is never taken,
        // and that the first of equal sites in list order stays.
        if (score > bestScore) {
            best = id;
            bestScore = score;
        }
    });
    return best;
}

std::int32_t ManufactoryPriority(std::int32_t focus, std::int32_t safeLimit, std::int32_t citiesWithOne,
                                 std::int32_t underWay, std::int32_t incomeSize, std::int32_t cities) {
    // Turns negative once the manufactories built and under way exceed the safe limit, which pulls
    // the priority below its base.
    const std::int64_t room = std::int64_t{safeLimit} - citiesWithOne - underWay;
    // Integer division, so an income size under four times the cities adds nothing. With 120 and 5
    // cities it is 6; a room of 4 then gives 5 + 24 = 29 outside consolidation.
    const std::int64_t perCity = std::int64_t{incomeSize} / (4 * std::int64_t{std::max(1, cities)});
    const std::int64_t priority = (focus == kFocusConsolidation ? 30 : 5) + room * perCity;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(priority, -0x7FFFFFFF, 0x7FFFFFFF));
}

// The stability cost stays 0 where ComputeManufactoryWeights would not compare it; its condition
// on luxury manufactories and provinces must match the one there.
ManufactoryTerms GatherManufactoryTerms(const CKVCountry& country) {
    ManufactoryTerms t;
    t.luxuryManufactories = country.GetManufactoryCount(CKVCity::kLuxury);
    t.navalEquipmentManufactories = country.GetManufactoryCount(CKVCity::kNavalEquipment);
    t.owned = country.ownedprovinces.GetCount();
    // Read only where the weights compare it (it walks the cities).
    if (country.technology != nullptr && (t.luxuryManufactories < 3 || t.owned > 50))
        t.nextStabilityCost = static_cast<float>(country.GetTechnology().stability.GetNextLevelCost());
    t.lastMonthIncome = country.ledger != nullptr ? country.ledger->lastMonthIncomeTotal : 0.0f;
    t.yearlyMerchants = country.GetYearlyMerchants();
    t.coastalShare = country.coastalshare;
    t.incomeSize = country.provinceincome;
    return t;
}

// ---- Religious tolerance -------------------------------------------------------------

std::vector<float> ToleranceTargetsBeforeSharing(const ToleranceTerms& t) {
    // Shares are summed province weights, not fractions; dividing by the total turns them into
    // tenths. Weights of 30, 20, 0 and 0 give 6, 4, -10 and -10, so p is 10 and the deficit 20.
    // The spreading below turns this into 10, 10, -10 and -10, which balances to 0.
    const std::size_t n = t.shares.size();
    std::vector<float> target(n, 0.0f);
    auto enabled = [&](std::size_t r) { return r < t.enabled.size() && t.enabled[r]; };
    // Each religion's target by its share of the land; a scarcely held one is set against.
    float deficit = 0.0f;
    float p = 0.0f;
    if (t.total != 0.0f) {
        for (std::size_t r = 0; r < n; ++r) {
            if (!enabled(r)) continue;
            if (t.shares[r] < 0.01f) {
                target[r] = -10.0f;
                deficit += 10.0f;
            } else {
                target[r] = std::trunc(t.shares[r] * 10.0f / t.total);
                p += target[r];
            }
        }
    }
    // Every positive share may have been cut to 0, or there may be no land at all; 1 keeps the
    // division by p valid.
    if (p <= 0.0f) p = 1.0f;
    // A deficit is spread over the religions that hold land, then the rest over those held widely.
    if (p < deficit && t.total != 0.0f) {
        for (std::size_t r = 0; r < n; ++r) {
            float& v = target[r];
            if (!enabled(r) || !(t.shares[r] > 0.99f) || !(v < 10.0f) || v / p == 0.0f) continue;
            // Each religion takes its part of the deficit still open, which shrinks as the loop
            // goes on, while p stays fixed. In the example the first wants 6 but has room for 4,
            // leaving 16; the second then takes trunc(0.4 x 6) = 2, leaving 14.
            const float h = std::trunc(v / p * (deficit - p));
            const float added = v + h > 10.0f ? std::trunc(10.0f - v) : h;
            v += added;
            deficit -= added;
        }
        // The targets given at the start already offset p of the deficit. In the example 14
        // becomes 4, which the next loop clears by lifting the second religion from 6 to 10.
        deficit -= p;
        for (std::size_t r = 0; r < n && deficit > 0.0f; ++r) {
            if (!enabled(r) || !(t.shares[r] > 0.999f) || !(target[r] < 10.0f)) continue;
            // Lifts to the full 10 even when less is missing, so the deficit may end below 0,
            // which stops the loop.
            deficit -= 10.0f - target[r];
            target[r] = 10.0f;
        }
    } else if (t.stateReligion >= 0 && static_cast<std::size_t>(t.stateReligion) < n) {
        // Without an excess deficit the state religion gets the full 10, whatever its share of the
        // land, and the other targets stay as computed.
        target[static_cast<std::size_t>(t.stateReligion)] = 10.0f;
    }
    return target;
}

std::vector<float> ToleranceTargets(const ToleranceTerms& t) {
    std::vector<float> target = ToleranceTargetsBeforeSharing(t);
    const std::size_t n = target.size();
    // An entry that is missing or out of range counts as sharing with itself, which both loops
    // below skip.
    auto shared = [&](std::size_t r) -> std::size_t {
        if (r >= t.sharesWith.size()) return r;
        const std::int32_t s = t.sharesWith[r];
        return s >= 0 && static_cast<std::size_t>(s) < n ? static_cast<std::size_t>(s) : r;
    };
    // The religion a tolerance is shared with takes the larger target of
    // the two; every religion sharing it then takes its target.
    for (std::size_t r = 0; r < n; ++r)
        if (const std::size_t s = shared(r); s != r) target[s] = std::max(target[s], target[r]);
    // Needs its own pass: several religions may share with the same one, and its target is final
    // only after the first loop has seen them all. Targets of 3 and 7 for a sharing pair both end
    // as 7.
    for (std::size_t r = 0; r < n; ++r)
        if (const std::size_t s = shared(r); s != r) target[r] = target[s];
    return target;
}

ToleranceTerms GatherToleranceTerms(const CKVCountry& country) {
    ToleranceTerms t;
    const auto count = static_cast<std::size_t>(std::max(0, GetReligionCount()));
    t.shares.assign(count, 0.0f);
    t.enabled.assign(count, false);
    t.sharesWith.assign(count, 0);
    t.stateReligion = country.GetReligion();
    for (std::size_t r = 0; r < count; ++r) {
        const auto index = static_cast<std::int32_t>(r);
        t.enabled[r] = IsReligionEnabled(index);
        // Without a state religion each index maps to itself, so nothing is shared.
        t.sharesWith[r] = t.stateReligion >= 0 ? LookupToleranceReligion(t.stateReligion, index) : index;
    }
    // Each religion's weight: the tax income of the provinces we control that hold it.
    country.controlledprovinces.ForEach([&](std::int32_t id) {
        const CProvince* p = GetProvince(id);
        if (p == nullptr) return;
        // The added 1 lets a province without tax income still count for its religion.
        const float w = p->GetTaxIncome() + 1.0f;
        const std::int32_t religion = p->GetReligion();
        if (religion >= 0 && static_cast<std::size_t>(religion) < count) t.shares[static_cast<std::size_t>(religion)] += w;
        // Added even for a province whose religion index is out of range, so such land lowers the
        // portion of the others.
        t.total += w;
    });
    return t;
}

// ---- Centres of trade and merchants ----------------------------------------------------

float CentreOfTradeValue(const CentreTerms& t) {
    // Not where we may not trade.
    if (!t.mayTrade) return -1.0f;
    // The centre's value, or its provinces' trade value while it has none.
    float e = t.value != 0.0f ? t.value : t.provincesTradeValue;
    // Divided by the merchant's cost.
    if (t.merchantCost > 1.0f) e /= t.merchantCost;
    // The merchants there, ours, and the others' lead.
    const std::int32_t n = t.merchants;
    const std::int32_t m = t.own;
    // The others number n - m, and taking m off again gives their lead: 10 merchants with 4 of
    // ours leave 6 others and a lead of 2. It is negative when ours are the majority.
    const std::int32_t o = n - 2 * m;
    // Few rivals make it worth more.
    if (o < 6) e *= 2.5f;
    // Comes on top of the factor above, so a lead below 2 is worth 6.25 in all while we hold fewer
    // than 6.
    if (o < 2 && m < 6) e *= 2.5f;
    // Few merchants at all worth more; a cost beyond the monthly income less.
    if (n < 20)
        e *= 1.5f;
    else if (t.merchantCost > t.monthlyIncome)
        e *= 0.5f;
    // Another's centre: only with a trade agreement, else by distance; ours much more.
    const bool open = o < 6 && m < 6;
    // A value of 100 at cost 10, with 10 merchants of which 3 are ours, stands at 37.5 here. Our
    // own seat makes it 937.5, a trade agreement 281.25, and a foreign centre without one at
    // distance 75 only 0.5, too little for ListMerchantCandidates to keep.
    if (!t.ownsSeat) {
        if (!t.agreementWithOwner) return e / std::max(1.0f, t.distance);
        e *= 1.5f;
        if (open) e *= 5.0f;
        return e;
    }
    e *= 5.0f;
    if (open) e *= 5.0f;
    return e;
}

// Scores the centres slot by slot with CentreOfTradeValue and keeps province and weight for
// ChooseWeighted. Without a centre manager the list is empty.
std::vector<CAISendMerchant> ListMerchantCandidates(CKVCountry& country) {
    std::vector<CAISendMerchant> out;
    const CKVCOTManager* manager = GetCOTManager();
    if (manager == nullptr) return out;
    const std::int32_t own = country.GetIndex();
    const CProvince* capital = country.GetCapitalProvince();
    const float monthlyIncome = country.ledger != nullptr ? country.ledger->lastMonthIncomeTotal : 0.0f;
    // The trade value of the provinces of each centre, summed once for all
    // centres when some centre has no value of its own.
    std::vector<float> provincesValue;
    for (std::int32_t slot = 0; slot < kMaxCentresOfTrade; ++slot) {
        const CKVCOT* centre = manager->GetAt(slot);
        if (centre == nullptr || centre->GetValue() != 0.0f) continue;
        // Allocated at the first centre without a value. The pass over the provinces fills the
        // sums of all slots at once, so the break below ends the search.
        provincesValue.assign(kMaxCentresOfTrade, 0.0f);
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince* p = GetProvince(id);
            const CKVCOT* in = p != nullptr ? p->GetCOT() : nullptr;
            // Checks that the province's centre is the one the manager holds in that slot, so the
            // index is valid and no value lands on another centre.
            if (in != nullptr && in->slot >= 0 && in->slot < kMaxCentresOfTrade && manager->GetAt(in->slot) == in)
                provincesValue[static_cast<std::size_t>(in->slot)] += p->GetTradeValue();
        }
        break;
    }
    for (std::int32_t slot = 0; slot < kMaxCentresOfTrade; ++slot) {
        const CKVCOT* centre = manager->GetAt(slot);
        if (centre == nullptr) continue;
        const std::int32_t seat = centre->GetLocation();
        const CProvince* p = GetProvince(seat);
        if (p == nullptr) continue;
        CentreTerms t;
        t.mayTrade = country.MayTradeInCOT(seat);
        // Where trade is barred the other terms are not read, since CentreOfTradeValue returns -1
        // before looking at them.
        if (t.mayTrade) {
            t.value = centre->GetValue();
            if (t.value == 0.0f && !provincesValue.empty()) t.provincesTradeValue = provincesValue[static_cast<std::size_t>(slot)];
            t.merchantCost = country.GetMerchantCost(seat);
            t.merchants = centre->total_levels;
            t.own = centre->GetMerchantLevelOf(own);
            const CKVCountry* owner = p->GetOwner();
            t.ownsSeat = owner == &country;
            t.agreementWithOwner = owner != nullptr && country.diplomacy != nullptr &&
                                   country.diplomacy->relationrecords[owner->GetIndex()].trade != 0;
            // Without a capital the distance is 0, which the rule raises to 1, so the worth is not
            // reduced.
            t.distance = capital != nullptr ? centre->GetDistanceTo(capital->GetID().id) : 0.0f;
            t.monthlyIncome = monthlyIncome;
        }
        const float w = CentreOfTradeValue(t);
        // The cap keeps the conversion to a 32-bit integer in range; the fraction is dropped, so
        // 1.9 weighs 1.
        if (w >= 1.0f) out.push_back({seat, static_cast<std::int32_t>(std::min(w, 1.0e9f))});
    }
    // May repeat a centre already listed; its two weights then simply add up in the draw.
    if (capital != nullptr && capital->GetCOT() != nullptr) out.push_back({capital->GetCOT()->GetLocation(), 1});
    return out;
}

// Returns a position in the list, not a province. With weights 5, 3 and 1 a draw of 6 leaves 1
// after the first and falls below 0 at the second, so it returns 1. An empty list gives -1.
std::int32_t ChooseWeighted(const std::vector<CAISendMerchant>& candidates, std::int32_t r) {
    std::int64_t left = r;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        left -= candidates[i].weight;
        if (left < 0) return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::int32_t SendMerchantPriority(std::int32_t merchants, float tradeEfficiency, bool atWar, bool holdsMonopoly,
                                  bool belowMonopolyLevel) {
    // An efficiency of 0.5 at peace gives 25 + 75 = 100. In a centre with fewer than 20 merchants
    // this becomes 125 with a monopoly or below its level, otherwise 133 after the cut.
    const float t = tradeEfficiency * 100.0f;
    float q = std::trunc(t * 0.5f + (atWar ? 40.0f : 75.0f));
    if (merchants < 20) q = std::trunc(holdsMonopoly || belowMonopolyLevel ? q + t * 0.5f : q + t / 1.5f);
    return static_cast<std::int32_t>(q);
}

std::int32_t MerchantsNeeded(std::int32_t merchants, bool holdsMonopoly) {
    // The limit of 20 is the same one CentreOfTradeValue and SendMerchantPriority use for a full
    // centre; the three must change together.
    return merchants < 20 || holdsMonopoly ? 1 : 2;
}

// A country without technology is allowed neither merchants nor a monopoly.
bool TradeLevelAllows(const CKVCountry& country, bool monopoly) {
    if (country.technology == nullptr) return false;
    return LevelAllowsFeature(country.GetTechnology().trade.GetLevel(),
                              monopoly ? kFeatureMonopoly : kFeatureMerchants);
}
