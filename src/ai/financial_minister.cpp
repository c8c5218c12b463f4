/*
 * Runs a country's merchant spending as a loop between a minister and its plans. Each think
 * re-checks the running merchant plans or, with no child plans, draws a new centre of trade; the
 * trade-agreement step follows and reuses the candidates left by the last weighing. A merchant
 * plan asks the king for money and merchants, and each delivery re-checks it until it sends or
 * gives up. Either end reports to the minister, which may then choose again. A plan needs its
 * target set before Start, which prices that province.
 */
#include "ai/financial_minister.h"

#include <algorithm>
#include <cmath>

#include "ai/ai_tick.h"
#include "ai/diplomat_plans.h"
#include "ai/king.h"
#include "ai/preferences.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/random.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "world/Province.h"
#include "world/cot.h"

namespace {

const CKVCOT* CentreAt(std::int32_t province) {
    const CProvince* p = GetProvince(province);
    return p != nullptr ? p->GetCOT() : nullptr;
}

// A province without a centre counts as no monopoly, so callers can pass on a null from CentreAt.
bool HoldsMonopoly(const CKVCOT* centre, const CKVCountry& country) {
    return centre != nullptr && centre->monopoly == country.GetIndex();
}

// Index 0 is skipped, as it stands for no country here; a record whose country cannot be found
// does not count either.
bool FinancialMinisterHoldsTradeAgreement(const CKVCountry& country) {
    if (country.diplomacy == nullptr) return false;
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index)
        if (index != country.GetIndex() && country.diplomacy->relationrecords[index].trade != 0 &&
            GetCountryByIndex(index) != nullptr)
            return true;
    return false;
}

// Compared in whole years with <=, so a new offer waits until six full years have passed.
constexpr std::int32_t kYearsBetweenOffers = 5;

}  // namespace

// ---- The financial minister ----------------------------------------------------

CAIFinancialMinister::CAIFinancialMinister(CKVCountry* owner, CAIKing* king)
    : CAIMinister(owner, king), lastAgreementOffer_(kCountryIndexCount) {}

CAIFinancialMinister::~CAIFinancialMinister() = default;

// Administrative skill counts up to 9: skill 3 passes 30 and 27, skill 9 or more passes 30 and 21.
// Without an owner, skill 3 is assumed.
void CAIFinancialMinister::ScheduleThink() {
    const CKVCountry* country = GetOwner();
    const std::int32_t adm = country != nullptr ? country->GetMonarchADM() : 3;
    ScheduleAITick(this, GetAIDelay(30, 30 - std::min(9, adm)), 0);
}

void CAIFinancialMinister::Start() {
    CAIAgent::Start();
    ChooseMerchants();
    ScheduleThink();
}

void CAIFinancialMinister::OnTick(std::int32_t /*value*/) {
    // Scheduled before the active test, so an inactive minister keeps its thinks coming.
    ScheduleThink();
    if (IsActive()) {
        // Any child counts, trade-agreement offers included: while only an offer runs, no merchant
        // choice is made here.
        if (!GetChildList().IsEmpty()) {
            // A re-check can end its plan during this walk and, through OnMerchantSent or
            // OnMerchantFailed, add a new child.
            for (CAIAgent* child : GetChildren())
                if (auto* plan = dynamic_cast<CAISendMerchantPlan*>(child); plan != nullptr && plan->IsActive())
                    plan->Recheck();
        } else {
            ChooseMerchants();
        }
    }
    ConsiderTradeAgreement();
}

void CAIFinancialMinister::Finish() {
    // With the list empty, the trade-agreement step has no owners to weigh. The dates of past
    // offers are kept.
    candidates_.clear();
    totalWeight_ = 0;
    CAIAgent::Finish();
}

void CAIFinancialMinister::OnMerchantSent(std::int32_t /*province*/) {
    if (IsActive()) ChooseMerchants();
}

void CAIFinancialMinister::OnMerchantFailed(std::int32_t /*province*/) {
    if (IsActive()) ChooseMerchants();
}

void CAIFinancialMinister::ChooseMerchants() {
    CKVCountry* country = GetOwner();
    CAIKing* king = GetKing();
    if (country == nullptr || king == nullptr) return;
    // Merchants are sent only on a roll of the country's taste for trade.
    const std::int32_t traders = country->preferences != nullptr ? country->preferences->traders : 0;
    // The roll is 0 to 99: a preference of 30 goes on for 70 to 99, a preference of 0 never does.
    // Returning here leaves the earlier candidates in place for ConsiderTradeAgreement.
    if (static_cast<std::int32_t>(NextRandom() % 100) < 100 - traders) return;
    // Not without the trade level.
    if (!TradeLevelAllows(*country, false)) return;
    // The centres of trade weighed.
    candidates_ = ListMerchantCandidates(*country);
    // Summed in 64 bits and capped, so that many large weights cannot wrap into a negative total.
    std::int64_t total = 0;
    for (const CAISendMerchant& c : candidates_) total += c.weight;
    totalWeight_ = static_cast<std::int32_t>(std::min<std::int64_t>(total, 0x7FFFFFFF));
    // One drawn by weight is planned.
    if (totalWeight_ < 1) return;
    const std::int32_t chosen = ChooseWeighted(candidates_, RandomBelow(totalWeight_));
    if (chosen < 0) return;
    auto* plan = new CAISendMerchantPlan(king);
    plan->SetTarget(this, candidates_[static_cast<std::size_t>(chosen)].province);
    AddChild(plan);
    plan->Start();
}

// An index out of range gets a default date with static lifetime, so the returned reference stays
// valid.
const GameDate& CAIFinancialMinister::GetLastAgreementOffer(std::int32_t country) const {
    static const GameDate kNever{};
    return country >= 0 && country < kCountryIndexCount ? lastAgreementOffer_[static_cast<std::size_t>(country)]
                                                        : kNever;
}

// Picks the foreign owner with the highest sum of offer priority and centre value. An owner of
// several centres is scored once for each, and a tie keeps the earlier candidate.
void CAIFinancialMinister::ConsiderTradeAgreement() {
    CKVCountry* country = GetOwner();
    if (country == nullptr || country->IsAtWarWithAnyone()) return;
    if (country->GetYearlyMerchants() < 5.0f || FinancialMinisterHoldsTradeAgreement(*country) || GetChildList().GetCount() >= 2)
        return;
    const std::int64_t today = GetCurrentDate().DayNumber();
    std::int32_t best = 0;
    float bestScore = 0.0f;
    for (const CAISendMerchant& candidate : candidates_) {
        const CProvince* p = GetProvince(candidate.province);
        const CKVCountry* owner = p != nullptr ? p->GetOwner() : nullptr;
        if (owner == nullptr || owner == country) continue;
        const std::int32_t x = owner->GetIndex();
        const std::int64_t days = today - lastAgreementOffer_[static_cast<std::size_t>(x)].DayNumber();
        if (days / GameDate::kDaysPerYear <= kYearsBetweenOffers) continue;
        const CKVCOT* centre = p->GetCOT();
        const float score = TradeAgreementOfferPriority(*this, x) + (centre != nullptr ? centre->GetValue() : 0.0f);
        if (score > 0.0f && (best == 0 || score > bestScore)) {
            best = x;
            bestScore = score;
        }
    }
    if (best == 0) return;
    // Dated before the plan runs, so an offer that comes to nothing also starts the wait for this
    // country.
    lastAgreementOffer_[static_cast<std::size_t>(best)] = GetCurrentDate();
    ++agreementOffers_;
    StartTradeAgreementOffer(*this, best);
}

// ---- The send-merchant plan ------------------------------------------------------

CAISendMerchantPlan::CAISendMerchantPlan(CAIKing* king)
    : CAIPlan(king != nullptr ? king->GetOwner() : nullptr, king) {}

void CAISendMerchantPlan::SetTarget(CAIAgent* parent, std::int32_t province) {
    province_ = province;
    SetParent(parent);
}

void CAISendMerchantPlan::Start() {
    // The plan starts today.
    SetStartDate(GetCurrentDate());
    CAIPlan::Start();
    CKVCountry* country = GetOwner();
    if (country == nullptr) return;
    // Its priority from the centre's merchants, our efficiency, war and a monopoly.
    const CKVCOT* centre = CentreAt(province_);
    // Without a centre the plan still goes on, counting 0 levels and no monopoly.
    const std::int32_t n = centre != nullptr ? centre->total_levels : 0;
    const bool monopoly = HoldsMonopoly(centre, *country);
    SetPriority(static_cast<float>(SendMerchantPriority(n, country->GetTradeEfficiency(), country->IsAtWarWithAnyone(), monopoly,
                                                        !TradeLevelAllows(*country, true))));
    // The merchants it needs.
    merchantsNeeded_ = static_cast<float>(MerchantsNeeded(n, monopoly));
    // The money it needs.
    moneyNeeded_ = std::trunc(country->GetMerchantCost(province_) + 1.0f) * merchantsNeeded_;
    // Both are asked of the king.
    if (CAIKing* king = GetKing()) {
        // Both needs are set before the first request, because Recheck measures deliveries against
        // them. At a cost of 10.4 for 3 merchants the money is trunc(11.4) x 3 = 33.
        king->RequestMoney(this, moneyNeeded_);
        king->RequestMerchants(this, merchantsNeeded_);
    }
}

void CAISendMerchantPlan::AddMoney(float amount) {
    money_ += amount;
    Recheck();
}

void CAISendMerchantPlan::AddMerchants(float amount) {
    merchants_ += amount;
    Recheck();
}

// Passes its gates in order: money, merchants, current price, permission to send. Each call starts
// again from the first, so it can be repeated on every delivery and think.
void CAISendMerchantPlan::Recheck() {
    CKVCountry* country = GetOwner();
    if (!IsActive() || country == nullptr) return;
    // Wait for the money and the merchants, cancelled when they will not come.
    if (moneyNeeded_ - money_ > 0.01f) {
        // Still short with no open request means nothing more is on its way, so waiting would
        // never end.
        if (GetRequest(kRequestMoney) == nullptr) Cancel();
        return;
    }
    if (merchantsNeeded_ - merchants_ > 0.01f) {
        if (GetRequest(kRequestMerchants) == nullptr) Cancel();
        return;
    }
    // The money asked for follows the merchant's cost.
    const float cost = country->GetMerchantCost(province_);
    const float needed = std::trunc(std::trunc(cost + 1.0f) * merchantsNeeded_);
    // If the cost rose from 10.4 to 12.0, 3 merchants need 39 instead of 33. The 6 missing are
    // requested, and the raised need holds the plan at the first gate until they arrive. A fallen
    // price leaves the need as it was.
    if (needed > std::trunc(moneyNeeded_)) {
        const float more = needed - moneyNeeded_;
        moneyNeeded_ = needed;
        if (CAIKing* king = GetKing()) king->RequestMoney(this, more);
        return;
    }
    // The merchants reach the domestic server at the start of the next
    // frame, as a player's do.
    if (!country->CanSendMerchant(province_) || moneyNeeded_ < merchants_ * cost) {
        // Also reached when more merchants came than were asked for: 4 at 10.4 cost 41.6, above a
        // need of 33.
        Cancel();
        return;
    }
    const auto count = static_cast<std::int32_t>(std::trunc(merchants_));
    std::int32_t sent = 0;
    for (; sent < count; ++sent) {
        // Built before anything is posted, so a null request leaves no use-merchant event without
        // its partner. Merchants already posted stay counted in sent and are paid for below.
        CKVEvent* request = country->BuildMerchantRequest(province_);
        if (request == nullptr) break;
        PostAIDecision(new CKVGenericEvent(_CKVEVT_USE_MERCHANT_, country->GetID()), true);
        PostAIDecision(request, false);
    }
    // What the merchants cost is spent; the rest goes back to the king.
    money_ = std::max(0.0f, money_ - static_cast<float>(sent) * cost);
    Finish();
}

void CAISendMerchantPlan::Finish() {
    // The merchants are used up, so none remain on the plan when the base class ends it; money_
    // keeps what was not spent.
    merchants_ = 0.0f;
    if (auto* minister = dynamic_cast<CAIFinancialMinister*>(GetParent())) minister->OnMerchantSent(province_);
    CAIPlan::Finish();
}

void CAISendMerchantPlan::Cancel() {
    // Told before the base class ends the plan, so the minister may start a new plan while this
    // one is still closing. Money and merchants are left on the plan, unlike in Finish.
    if (auto* minister = dynamic_cast<CAIFinancialMinister*>(GetParent())) minister->OnMerchantFailed(province_);
    CAIPlan::Cancel();
}

// ---- The diplomat plans' side ------------------------------------------------------

float TradeAgreementOfferPriority(CAIFinancialMinister& minister, std::int32_t country) {
    CAIKing* king = minister.GetKing();
    // Without a king the offer adds nothing, and the caller's score rests on the centre's value
    // alone.
    if (king == nullptr) return 0.0f;
    // A plan made only to be scored: it never joins the tree.
    CAIOfferTradeAgreementPlan plan(king);
    plan.SetUp(country);
    return plan.GetPriority();
}

void StartTradeAgreementOffer(CAIFinancialMinister& minister, std::int32_t country) {
    CAIKing* king = minister.GetKing();
    if (king == nullptr) return;
    auto* plan = new CAIOfferTradeAgreementPlan(king);
    // The same SetUp as in the scoring; the target and parent then follow before Start.
    plan->SetUp(country);
    plan->SetTarget(&minister, country);
    minister.AddChild(plan);
    plan->Start();
}
