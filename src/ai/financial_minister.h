// The financial minister: the first minister of a computer-run country. It
// spends the country's merchants: it weighs every centre of trade, picks
// one by weighted chance and starts a send-merchant plan that gathers the
// price and the merchants from the king and sends them; at peace it also
// offers trade agreements to the owners of valuable centres. Authority
// only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "ai/agent.h"
#include "ai/economy.h"
#include "ai/plan.h"
#include "ai/plan_kinds.h"
#include "core/game_date.h"

class CAIFinancialMinister : public CAIMinister {
public:
    CAIFinancialMinister(CKVCountry* owner, CAIKing* king);
    ~CAIFinancialMinister() override;

    const char* GetTypeName() const override { return "FinancialMinister"; }
    // Active, a first choice, and its think scheduled.
    void Start() override;
    // Schedules the next think; re-checks its merchant plans, or chooses
    // when it has none; then the trade-agreement step.
    void OnTick(std::int32_t value) override;
    void Finish() override;

    // Its plans' ends: a choice again while active.
    void OnMerchantSent(std::int32_t province);
    void OnMerchantFailed(std::int32_t province);

    // With a chance of the preference "traders" in percent, from the first
    // trade level with merchants on: the centres weighed and one drawn for
    // a new send-merchant plan.
    void ChooseMerchants();
    // At peace, with 5 yearly merchants or more, no trade agreement held
    // and fewer than 2 plans: an offer to the owner of the best centre not
    // offered to for more than 5 whole years.
    void ConsiderTradeAgreement();

    const std::vector<CAISendMerchant>& GetCandidates() const { return candidates_; }
    // The candidates as a choice would leave them (tests).
    void SetCandidates(std::vector<CAISendMerchant> candidates) { candidates_ = std::move(candidates); }
    std::int32_t GetTotalWeight() const { return totalWeight_; }
    const GameDate& GetLastAgreementOffer(std::int32_t country) const;
    // Trade-agreement offers started (counts for the harness and tests).
    std::int32_t GetAgreementOffers() const { return agreementOffers_; }

private:
    void ScheduleThink();
    std::vector<CAISendMerchant> candidates_;
    std::int32_t totalWeight_ = 0;
    std::vector<GameDate> lastAgreementOffer_;
    std::int32_t agreementOffers_ = 0;
};

class CAISendMerchantPlan : public CAIPlan {
public:
    explicit CAISendMerchantPlan(CAIKing* king);

    std::int32_t GetPlanType() const override { return kPlanSendMerchant; }
    // The centre's province and the parent.
    void SetTarget(CAIAgent* parent, std::int32_t province);
    std::int32_t GetTargetProvince() const override { return province_; }
    std::int32_t GetTarget() const override { return province_; }

    // Priority, the merchants and the money it needs, asked of the king.
    void Start() override;
    // Waits for money and merchants, asks for more money when the price
    // rose, then sends the merchants (Finish) or gives up (Cancel).
    void Recheck();
    void Finish() override;
    void Cancel() override;

    float GetMoney() const override { return money_; }
    void AddMoney(float amount) override;
    void TakeMoney(float amount) override { money_ -= amount; }
    float GetMerchants() const override { return merchants_; }
    void AddMerchants(float amount) override;
    void TakeMerchants(float amount) override { merchants_ -= amount; }
    float GetMoneyNeeded() const { return moneyNeeded_; }
    float GetMerchantsNeeded() const { return merchantsNeeded_; }

private:
    float money_ = 0.0f;
    float moneyNeeded_ = 0.0f;
    float merchants_ = 0.0f;
    float merchantsNeeded_ = 0.0f;
    std::int32_t province_ = 0;
};

// ---- The one place that connects to the diplomat plans ----
// The offer-trade-agreement plan's priority toward the country, and the
// start of such a plan under the minister.
float TradeAgreementOfferPriority(CAIFinancialMinister& minister, std::int32_t country);
void StartTradeAgreementOffer(CAIFinancialMinister& minister, std::int32_t country);
