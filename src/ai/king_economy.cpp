// The king's economic steps: the investment sliders with the computer's
// help against inflation and an empty treasury, one manufactory plan at a
// time, the religious tolerance and the razing of enemy trading posts in
// provinces the country holds. Each acts through the country's requests or
// through events every machine applies.
#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/economy.h"
#include "ai/king.h"
#include "ai/manufactory_plan.h"
#include "core/defines.h"
#include "core/event_ids.h"
#include "core/random.h"
#include "country/country.h"
#include "country/country_senders.h"
#include "country/diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/ledger.h"
#include "frontend/config_record.h"
#include "game/scenario_information.h"
#include "ui/player.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/trading_post.h"

namespace {

// The inflation event every machine applies, for the country.
void PostInflationChange(CKVCountry& country, float change) {
    auto* event = new CKVInflationEvent(country.GetID());
    event->GetRecord().value = change;
    PostAIDecision(event, true);
}

std::int32_t KingEconomyMonthsBetween(const GameDate& earlier, const GameDate& later) {
    return static_cast<std::int32_t>((later.DayNumber() - earlier.DayNumber()) / GameDate::kDaysPerMonth);
}

}  // namespace

void CAIKing::PlanInvestment() {
    CKVCountry* country = GetOwner();
    if (country == nullptr || country->technology == nullptr) return;
    const InvestmentTerms terms = GatherInvestmentTerms(*this);
    // A negative inflation is lifted to 0 by an event every machine
    // applies (the rules read it as 0 meanwhile).
    if (country->inflation < 0.0f) PostInflationChange(*country, -country->inflation);
    const InvestmentShares shares = RoundToThousandths(ComputeInvestmentShares(terms));
    // The local player's inflation counts 0 without one (a headless
    // game).
    const CKVPlayer* player = GetLocalPlayer();
    const float local = player != nullptr ? player->GetInflation() : 0.0f;
    const CKVScenarioInformation* header = GetScenarioInformation();
    const std::int32_t start = header != nullptr ? header->absoluteStartYear : kDefaultAbsoluteStartYear;
    const float allowed = InflationAllowance(local, GetCurrentDate().GetYear() - start,
                                             country->GetInflationGoodsRate(), GetDifficultySetting());
    const float own = country->GetInflation();
    if (own > allowed && NextRandom() % 100 < 10) {
        // Never below 0.
        PostInflationChange(*country, -std::min(0.005f, own));
        ++inflationHelps_;
    }
    // Money from the game when the treasury cannot pay its way.
    const float x = FixedExpensesBeyondIncome(terms);
    const bool recentBankruptcy =
        country->lastbankruptcy.IsDated() &&
        KingEconomyMonthsBetween(country->lastbankruptcy, GetCurrentDate()) <
            std::trunc(GetDefine(DEF_COUNTRY_BANKRUPTCY_MONTHS)) * 0.8f;
    if (const float help = MoneyHelp(terms.atWar, country->treasury, x, country->CanAffordLoan(), recentBankruptcy);
        help > 0.0f) {
        PostAIDecision(new CKVMoneyEvent(_CKVEVT_GAINMONEY_, country->GetID(), help, kIncomeGift), true);
        ++moneyHelps_;
    }
    // Investment changes only when they differ enough.
    if (!shares.valid || InvestmentChange(shares, *country) <= kInvestmentChangeThreshold) return;
    country->SendRequestInvestmentChange(shares.land, shares.naval, shares.trade, shares.infra, shares.stability);
    ++investmentRequests_;
}

void CAIKing::PlanManufactory() {
    CKVCountry* country = GetOwner();
    if (manufactoryPlanRunning_ != 0 || !IsActive() || country == nullptr || country->IsAtWarWithAnyone()) return;
    // Manufactory weights.
    const ManufactoryWeights weights = ComputeManufactoryWeights(GatherManufactoryTerms(*country));
    std::int64_t sum = 0;
    for (std::int32_t w : weights) sum += w;
    // A kind drawn by weight, or from the table.
    std::int32_t kind = 0;
    if (sum > 0) kind = ManufactoryKindFromDraw(weights, RandomBelow(static_cast<std::int32_t>(sum)));
    if (kind == 0) kind = ManufactoryKindFromTable(static_cast<std::int32_t>(NextRandom() % 5));
    // The technology first: most kinds drawn are not open yet, and
    // the site's search reads every province owned.
    if (!TechnologyOpensManufactory(*country, kind)) return;
    const std::int32_t site = ChooseManufactorySite(*country, kind);
    if (site == 0) return;
    // The manufactory is planned where it was found.
    std::int32_t withOne = 0;
    std::int32_t underWay = 0;
    std::int32_t cities = 0;
    country->cities.ForEach([&](CKVObj* object) {
        const CKVCity* city = AsCity(object);
        if (city == nullptr) return;
        ++cities;
        if (city->manufactory != CKVCity::kNoManufactory) ++withOne;
        if (city->construction != CKVCity::kNoManufactory) ++underWay;
    });
    auto* plan = new CAIBuildManufactoryPlan(this);
    plan->Init(this, site, kind);
    AddChild(plan);
    plan->SetPriority(static_cast<float>(ManufactoryPriority(focus_, GetSafeManufactoryLimit(), withOne, underWay,
                                                              country->provinceincome, cities)));
    manufactoryPlanRunning_ = 1;
    ++manufactoryPlansStarted_;
    plan->Start();
}

void CAIKing::OnManufactoryOrdered(std::int32_t /*province*/) {
    manufactoryPlanRunning_ = 0;
    PlanManufactory();
}

void CAIKing::OnManufactoryAbandoned(std::int32_t /*province*/) {
    manufactoryPlanRunning_ = 0;
    PlanManufactory();
}

void CAIKing::PlanReligiousTolerance() {
    CKVCountry* country = GetOwner();
    if (country == nullptr) return;
    const std::vector<float> targets = ToleranceTargets(GatherToleranceTerms(*country));
    // Tolerance changes only when they differ.
    CKVReligion& religion = country->GetReligionState();
    bool differs = false;
    for (std::size_t r = 0; r < targets.size() && !differs; ++r)
        differs = std::trunc(targets[r]) != std::trunc(religion.GetTolerance(static_cast<std::int32_t>(r)));
    if (!differs) return;
    country->SendReqChangeTolerance(targets.data(), static_cast<std::int32_t>(targets.size()));
    ++toleranceRequests_;
}

void CAIKing::RazeEnemyTradingPosts() {
    CKVCountry* country = GetOwner();
    if (country == nullptr) return;
    country->controlledprovinces.ForEach([&](std::int32_t id) {
        const CProvince* p = GetProvince(id);
        if (p == nullptr || p->GetTradingPost() == nullptr || p->IsCOTSeat()) return;
        const CKVCountry* owner = p->GetOwner();
        if (owner == nullptr || owner == country || !country->IsAtWarWith(owner->GetIndex())) return;
        SendReqDestroyTpost(id);
        ++tradingPostsRazed_;
    });
}
