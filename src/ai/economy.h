// The rules by which a computer-run country runs its economy, apart from
// the world: the investment sliders with the computer's help against
// inflation and an empty treasury, the choice of a manufactory and its
// site, the religious tolerance, and the worth of a centre of trade for
// its merchants. Each rule reads a plain record of terms, so that it can
// be tested and measured on its own; the Gather functions fill the records
// from a country as it stands (reading, never writing it).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ai/ai_decisions.h"

class CAIKing;
class CKVCountry;
class CKVCOT;
class CKVEvent;
class CProvince;


// ---- Investment ----------------------------------------------------------

// Technology branches in the order of the investment rules.
enum InvestmentBranch : std::int32_t { kBranchLand, kBranchNaval, kBranchTrade, kBranchInfra, kBranchCount };

struct InvestmentTerms {
    // Last month's income.
    float income = 0.0f;
    std::int32_t stability = 0;
    float warExhaustion = 0.0f;
    std::int32_t adm = 3;
    std::int32_t luxuryManufactories = 0;
    // The active event-modifier total.
    std::int32_t eventModifiers = 0;
    // Last month's army and navy maintenance and interest, and the month's
    // province income (GatherInvestmentTerms reads it no further than it
    // covers the fixed expenses: only the part beyond it counts).
    float fixedExpenses = 0.0f;
    float monthlyProvinceIncome = 0.0f;
    bool atWar = false;
    float treasury = 0.0f;
    // As stored (a negative value counts as 0 here; the king sends what
    // lifts it to 0).
    float inflation = 0.0f;
    // Read by GatherInvestmentTerms only where the shares use it (an
    // income above 50 without inflation), else 0.
    float yearlyInflationReduction = 0.0f;
    std::int32_t owned = 0;
    std::int32_t controlled = 0;
    bool merchantPolicyBonus = false;
    float yearlyProductionIncome = 0.0f;
    float yearlyTradeIncome = 0.0f;
    // The foreign minister's war target is in play and its land level is
    // more than 5 above the own.
    bool warTargetFarAhead = false;
    // The land level exceeds the highest of the tech group minus 5.
    bool landNearGroupTop = false;
    float coastalShare = 0.0f;
    bool hasShipyards = false;
    float navalPreference = 1.0f;
    bool hasWarshipsOrGalleys = false;
    // Per branch: at its last level; more than ten years ahead of its
    // historical year.
    bool branchAtLast[kBranchCount] = {};
    bool branchAhead[kBranchCount] = {};
};

// Fractions of the income, summing to 1 (all 0 when nothing is to be
// invested: see `valid`).
struct InvestmentShares {
    float land = 0.0f;
    float naval = 0.0f;
    float stability = 0.0f;
    float trade = 0.0f;
    float infra = 0.0f;
    float treasury = 0.0f;
    bool valid = false;
};

// The money the plan of the treasury is measured by: last month's army and
// navy maintenance and interest beyond the month's province income.
float FixedExpensesBeyondIncome(const InvestmentTerms& t);
// The shares of the investment rules, divided by their sum; not valid when
// they sum to 0 (nothing is requested then).
InvestmentShares ComputeInvestmentShares(const InvestmentTerms& t);
// The shares in whole thousandths that still sum to 1 exactly (a save
// keeps three decimals, so a game loaded again holds the same sliders):
// each share cut to its thousandths, the thousandths left over going to
// the largest remainders (the first of equal ones).
InvestmentShares RoundToThousandths(const InvestmentShares& shares);
// Sum of |share - slider| over land, navy, trade, stability and
// infrastructure.
float InvestmentChange(const InvestmentShares& shares, const CKVCountry& country);
// A change is requested only above this.
inline constexpr float kInvestmentChangeThreshold = 0.02f;

// The inflation the computer may keep: the local player's (0 without
// one), or the years since the absolute start year / 400 (x the goods
// rate x 10 + 1.05 while the country earns from inflation goods); a third
// of it at difficulty 4, half at difficulty 3.
float InflationAllowance(float localPlayerInflation, std::int32_t yearsSinceStart, float inflationGoodsRate,
                         std::int32_t difficulty);
// The money the computer gives itself (0 for none): at war X x 12 + 10
// with an empty treasury (below 50 and below X) when no loan is
// affordable; at peace X x 20 + 10 on the same terms, else X + 10 while a
// bankruptcy is fresh.
float MoneyHelp(bool atWar, float treasury, float x, bool canAffordLoan, bool recentBankruptcy);

InvestmentTerms GatherInvestmentTerms(CAIKing& king);

// ---- Manufactories -------------------------------------------------------

struct ManufactoryTerms {
    std::int32_t luxuryManufactories = 0;
    std::int32_t navalEquipmentManufactories = 0;
    std::int32_t owned = 0;
    // Read by GatherManufactoryTerms only where the weights compare it
    // (fewer than 3 luxury manufactories or more than 50 provinces), else 0.
    float nextStabilityCost = 0.0f;
    float lastMonthIncome = 0.0f;
    float yearlyMerchants = 0.0f;
    float coastalShare = 0.0f;
    std::int32_t incomeSize = 0;
};

using ManufactoryWeights = std::array<std::int32_t, 6>;
ManufactoryWeights ComputeManufactoryWeights(const ManufactoryTerms& t);
// The kind a draw r below the weights' sum lands on: the first d with
// r - (w0 + ... + wd) <= 0 (0 when it is kind 0 or the sum is 0: the
// fixed table decides then).
std::int32_t ManufactoryKindFromDraw(const ManufactoryWeights& weights, std::int32_t r);
// The fixed table for a draw mod 5: 0 -> 2, 1 -> 3, 2 -> 4, 3 -> 5, 4 -> 1.
std::int32_t ManufactoryKindFromTable(std::int32_t draw);
// Kinds 1, 4 and 5 are opened by infrastructure, 2 by land, 3 by naval
// technology; whether the country's level of that branch opens the kind.
bool TechnologyOpensManufactory(const CKVCountry& country, std::int32_t kind);

struct ManufactorySiteTerms {
    bool hasCity = false;
    bool colonialCity = false;
    std::int32_t sizeClass = 0;
    bool capital = false;
    float fortressLevel = 0.0f;
    bool national = false;
    bool claimed = false;
    bool coastal = false;
    bool otherReligion = false;
    std::int32_t foreignNeighbours = 0;
    // The province's goods name the chosen kind as their manufactory with
    // its income flag set.
    bool goodsFavourKind = false;
};
std::int32_t ManufactorySiteScore(const ManufactorySiteTerms& t);
ManufactorySiteTerms GatherSiteTerms(const CKVCountry& country, const CProvince& province, std::int32_t kind);
// The owned province of the highest score above 0 (the first of equal
// ones); 0 for none.
std::int32_t ChooseManufactorySite(const CKVCountry& country, std::int32_t kind);
// (focus 1 ? 30 : 5) + (safe limit - cities with one - those under way) x
// (income size / (4 x cities)), in integers; no city counts as one.
std::int32_t ManufactoryPriority(std::int32_t focus, std::int32_t safeLimit, std::int32_t citiesWithOne,
                                 std::int32_t underWay, std::int32_t incomeSize, std::int32_t cities);

ManufactoryTerms GatherManufactoryTerms(const CKVCountry& country);

// ---- Religious tolerance ------------------------------------------------------

struct ToleranceTerms {
    // Per religion of the database: the summed weights of the controlled
    // provinces of that religion, whether it is enabled, and the religion
    // whose tolerance it shares under the state religion (itself for none).
    std::vector<float> shares;
    std::vector<bool> enabled;
    std::vector<std::int32_t> sharesWith;
    float total = 0.0f;
    std::int32_t stateReligion = -1;
};
// The targets before and after the shared tolerances are evened.
std::vector<float> ToleranceTargetsBeforeSharing(const ToleranceTerms& t);
std::vector<float> ToleranceTargets(const ToleranceTerms& t);
ToleranceTerms GatherToleranceTerms(const CKVCountry& country);

// ---- Centres of trade and merchants -------------------------------------------

struct CentreTerms {
    bool mayTrade = false;
    // The centre's value, and (used when that is 0) the trade value of the
    // provinces that trade in it.
    float value = 0.0f;
    float provincesTradeValue = 0.0f;
    float merchantCost = 0.0f;
    // The centre's merchants, and the own ones (6 for its monopoly).
    std::int32_t merchants = 0;
    std::int32_t own = 0;
    bool ownsSeat = false;
    bool agreementWithOwner = false;
    float distance = 0.0f;
    float monthlyIncome = 0.0f;
};
// The worth of the centre to the country's merchants (-1 when it may not
// trade there).
float CentreOfTradeValue(const CentreTerms& t);

// One centre a merchant may go to, with its weight.
struct CAISendMerchant {
    std::int32_t province = 0;
    std::int32_t weight = 0;
};
// Every centre worth 1 or more, and one more of weight 1 for the centre
// the capital trades in.
std::vector<CAISendMerchant> ListMerchantCandidates(CKVCountry& country);
// The candidate a draw r below the total lands on: the first that brings r
// below 0 as the weights are taken off in order; -1 for none.
std::int32_t ChooseWeighted(const std::vector<CAISendMerchant>& candidates, std::int32_t r);

// A merchant plan's priority: trade efficiency x 50 + (40 at war, else
// 75), and for a centre not full + efficiency x 50 (holding its monopoly
// or below the monopoly level) or x 100 / 1.5.
std::int32_t SendMerchantPriority(std::int32_t merchants, float tradeEfficiency, bool atWar, bool holdsMonopoly,
                                  bool belowMonopolyLevel);
// One merchant, two for a full centre (20 or more) the country holds no
// monopoly in.
std::int32_t MerchantsNeeded(std::int32_t merchants, bool holdsMonopoly);
// The first trade level whose entry names the feature has been reached.
bool TradeLevelAllows(const CKVCountry& country, bool monopoly);
