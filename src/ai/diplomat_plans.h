// Diplomat plans: every diplomatic act of a computer-run country is a short
// plan under a minister. Started, it asks the king for one diplomat (and,
// for the acts that cost money, the money); each arrival checks again, and
// once it holds them it sends the act when the act is still possible, else
// it is cancelled. The act uses the diplomat up; money it did not spend
// goes back to the king when it is released. Authority only.
//
// A parent that wants to hear which country was acted upon (or which act
// was dropped) implements CAIDiplomacyListener.
#pragma once

#include <cstdint>

#include "ai/plan.h"
#include "ai/plan_kinds.h"
#include "core/kvid.h"

class CKVPeaceOffer;
class CKVWar;
class CAICountryView;

// What a minister hears of its diplomat plans.
class CAIDiplomacyListener {
public:
    virtual ~CAIDiplomacyListener() = default;
    // The plan's act toward the country went out.
    virtual void OnDiplomacySent(std::int32_t target) = 0;
    // The plan toward the country was cancelled.
    virtual void OnDiplomacyDropped(std::int32_t target) = 0;
};

// How close a held amount must come to what is needed.
inline constexpr float kDiplomatPlanSlack = 0.05f;

class CAISendDiplomatPlan : public CAIPlan {
public:
    explicit CAISendDiplomatPlan(CAIKing* king);

    // Attaches the plan to its parent and names the target country.
    void SetTarget(CAIAgent* parent, std::int32_t country);
    std::int32_t GetTargetCountry() const { return target_; }

    // Start date today, active, one diplomat asked of the king.
    void Start() override;
    // The act, then the shared finish: the diplomat is spent, the
    // listener hears of it, the parent is told.
    void Finish() override;
    // The listener hears of the drop, then the agent's cancel.
    void Cancel() override;

    float GetDiplomats() const override { return diplomats_; }
    // Adds and checks again.
    void AddDiplomats(float amount) override;
    // Subtracts and cancels the plan.
    void TakeDiplomats(float amount) override;

    // Cash plans: money first; then the target must exist and the diplomat
    // be held; then the act is sent when it is still possible, else the
    // plan is cancelled. A lacking resource waits while its request is
    // still open at the king, else the plan is cancelled. Nothing once the
    // plan has ended.
    void CheckResources();
    // Whether the act may still go to the target.
    virtual bool CanStillExecute() { return false; }

    // The king's view of the target (null when there is none).
    CAICountryView* GetTargetView() const;

protected:
    // Sends the act; false when nothing could be sent (the plan is then
    // cancelled).
    virtual bool Act() = 0;
    // True while the plan's open request of the kind is not yet served.
    bool IsRequestPending(std::int32_t kind) const;
    // Cash plans wait for their money before anything else.
    virtual bool LacksMoney() const { return false; }
    virtual bool IsMoneyPlan() const { return false; }
    // The plan's own country (never null while the plan is alive).
    CKVCountry* Own() const { return GetOwner(); }
    void SetTargetIndex(std::int32_t country) { target_ = country; }

private:
    std::int32_t target_ = 0;
    float diplomats_ = 0.0f;
};

// ---- Acts naming an alliance -------------------------------------------------

class CAIAllianceBasePlan : public CAISendDiplomatPlan {
public:
    using CAISendDiplomatPlan::CAISendDiplomatPlan;
    void SetUp(CAIAgent* parent, std::int32_t country, const CKVID& alliance);
    const CKVID& GetAlliance() const { return alliance_; }
    void SetAlliance(const CKVID& alliance) { alliance_ = alliance; }

private:
    CKVID alliance_ = kNullID;
};

class CAIInviteToAlliancePlan : public CAIAllianceBasePlan {
public:
    using CAIAllianceBasePlan::CAIAllianceBasePlan;
    std::int32_t GetPlanType() const override { return kPlanInviteToAlliance; }
    // 1; the alliance becomes the own military alliance.
    void ComputePriority() override;
    bool CanStillExecute() override;

protected:
    bool Act() override;
};

class CAIAskToJoinAlliancePlan : public CAIAllianceBasePlan {
public:
    using CAIAllianceBasePlan::CAIAllianceBasePlan;
    std::int32_t GetPlanType() const override { return kPlanAskToJoinAlliance; }
    // 1; the alliance becomes the target's military alliance.
    void ComputePriority() override;
    bool CanStillExecute() override;

protected:
    bool Act() override;
};

class CAILeaveAlliancePlan : public CAIAllianceBasePlan {
public:
    using CAIAllianceBasePlan::CAIAllianceBasePlan;
    std::int32_t GetPlanType() const override { return kPlanLeaveAlliance; }
    void ComputePriority() override { SetPriority(1.0f); }
    bool CanStillExecute() override;

protected:
    bool Act() override;
};

// ---- Trade refusals -----------------------------------------------------------

// The friendship and grievance toward the target that both trade plans
// weigh.
struct TradeFeelings {
    float friendship = 0.0f;
    float grievance = 0.0f;
};
TradeFeelings WeighTradeFeelings(CKVCountry& own, std::int32_t target);

class CAITradePlan : public CAISendDiplomatPlan {
public:
    using CAISendDiplomatPlan::CAISendDiplomatPlan;
};

class CAIAllowTradePlan : public CAITradePlan {
public:
    using CAITradePlan::CAITradePlan;
    std::int32_t GetPlanType() const override { return kPlanAllowTrade; }
    // Friendship less grievance.
    void ComputePriority() override;
    bool CanStillExecute() override;

protected:
    bool Act() override;
};

class CAIRefuseTradePlan : public CAITradePlan {
public:
    using CAITradePlan::CAITradePlan;
    std::int32_t GetPlanType() const override { return kPlanRefuseTrade; }
    // Grievance less friendship.
    void ComputePriority() override;
    bool CanStillExecute() override;

protected:
    bool Act() override;
};

// ---- Acts that cost money -------------------------------------------------------

class CAICashDiplomatPlan : public CAISendDiplomatPlan {
public:
    using CAISendDiplomatPlan::CAISendDiplomatPlan;

    // The base start, then the cost is computed and asked of the king.
    void Start() override;

    float GetMoney() const override { return money_; }
    // Adds and checks again.
    void AddMoney(float amount) override;
    void TakeMoney(float amount) override { money_ -= amount; }
    float GetCost() const { return cost_; }
    void SetCost(float cost) { cost_ = cost; }

    // The price of the act: base x the diplomatic cost factor + 1.
    virtual float ComputeCost() const;

protected:
    // The base price the cost factor multiplies.
    virtual float BaseCost() const = 0;
    bool LacksMoney() const override { return cost_ - money_ > kDiplomatPlanSlack; }
    bool IsMoneyPlan() const override { return true; }

private:
    float cost_ = 0.0f;
    float money_ = 0.0f;
};

class CAIInsultPlan : public CAICashDiplomatPlan {
public:
    using CAICashDiplomatPlan::CAICashDiplomatPlan;
    std::int32_t GetPlanType() const override { return kPlanInsult; }
    // A fifth of the relation from 20 on.
    void ComputePriority() override;
    bool CanStillExecute() override;

protected:
    float BaseCost() const override { return 10.0f; }
    bool Act() override;
};

class CAIClaimThronePlan : public CAICashDiplomatPlan {
public:
    using CAICashDiplomatPlan::CAICashDiplomatPlan;
    std::int32_t GetPlanType() const override { return kPlanClaimThrone; }
    void ComputePriority() override;
    bool CanStillExecute() override;

protected:
    float BaseCost() const override { return 250.0f; }
    bool Act() override;
};

class CAIGuaranteePlan : public CAICashDiplomatPlan {
public:
    using CAICashDiplomatPlan::CAICashDiplomatPlan;
    std::int32_t GetPlanType() const override { return kPlanGuarantee; }
    void ComputePriority() override;
    bool CanStillExecute() override;

protected:
    float BaseCost() const override { return 100.0f; }
    bool Act() override;
};

class CAIWarningPlan : public CAICashDiplomatPlan {
public:
    using CAICashDiplomatPlan::CAICashDiplomatPlan;
    std::int32_t GetPlanType() const override { return kPlanWarning; }
    void ComputePriority() override;
    bool CanStillExecute() override;

protected:
    float BaseCost() const override { return 100.0f; }
    bool Act() override;
};

// ---- Acts of their own -----------------------------------------------------------

class CAIOfferAlliancePlan : public CAISendDiplomatPlan {
public:
    using CAISendDiplomatPlan::CAISendDiplomatPlan;
    std::int32_t GetPlanType() const override { return kPlanOfferAlliance; }
    void ComputePriority() override { SetPriority(1.0f); }
    bool CanStillExecute() override;

protected:
    bool Act() override;
};

class CAIOfferPeacePlan : public CAISendDiplomatPlan {
public:
    using CAISendDiplomatPlan::CAISendDiplomatPlan;
    // The offer still held is deleted.
    ~CAIOfferPeacePlan() override;
    std::int32_t GetPlanType() const override { return kPlanOfferPeace; }
    void ComputePriority() override { SetPriority(500.0f); }
    // Attaches the plan, names the target and takes the offer (owned; a
    // previous one is deleted).
    void SetUp(CAIAgent* parent, std::int32_t country, CKVPeaceOffer* offer);
    // The offer goes before the agent's stop.
    void Stop() override;
    bool CanStillExecute() override;
    float GetMoney() const override { return money_; }
    void AddMoney(float amount) override;
    void TakeMoney(float amount) override { money_ -= amount; }
    CKVPeaceOffer* GetOffer() const { return offer_; }
    // Replaces the offer held (the old one is deleted).
    void ReplaceOffer(CKVPeaceOffer* offer);

protected:
    bool Act() override;

private:
    float money_ = 0.0f;
    CKVPeaceOffer* offer_ = nullptr;
};

// The offer a computer country makes to end its war with the target (the
// peace negotiation composes it); null when it makes none. The plan owns
// what it gets.
CKVPeaceOffer* ComposePeaceOffer(CAIKing& king, std::int32_t target, CKVWar& war);

class CAIDeclareWarPlan : public CAISendDiplomatPlan {
public:
    using CAISendDiplomatPlan::CAISendDiplomatPlan;
    std::int32_t GetPlanType() const override { return kPlanDeclareWar; }
    // Priority 250 and the war aim; the weight is not used.
    void SetUp(float weight, std::int32_t warAim);
    void ComputePriority() override { SetPriority(250.0f); }
    // The target becomes the king's war target first.
    void Start() override;
    // The king's war target is cleared first.
    void Cancel() override;
    // Each tick checks the resources again.
    void OnTick(std::int32_t value) override;
    bool CanStillExecute() override;
    std::int32_t GetWarAim() const { return warAim_; }

protected:
    bool Act() override;

private:
    std::int32_t warAim_ = 0;
};

class CAIOfferRoyalMarriagePlan : public CAISendDiplomatPlan {
public:
    using CAISendDiplomatPlan::CAISendDiplomatPlan;
    std::int32_t GetPlanType() const override { return kPlanOfferRoyalMarriage; }
    // What the marriage gains less what it loses.
    void ComputePriority() override;
    bool CanStillExecute() override;

protected:
    bool Act() override;
};

class CAIOfferVassalizationPlan : public CAISendDiplomatPlan {
public:
    using CAISendDiplomatPlan::CAISendDiplomatPlan;
    std::int32_t GetPlanType() const override { return kPlanOfferVassalization; }
    // A quarter of the target's last month's total income.
    void ComputePriority() override;
    bool CanStillExecute() override;

protected:
    bool Act() override;
};

class CAICancelVassalizationPlan : public CAISendDiplomatPlan {
public:
    using CAISendDiplomatPlan::CAISendDiplomatPlan;
    std::int32_t GetPlanType() const override { return kPlanCancelVassalization; }
    void ComputePriority() override { SetPriority(1.0f); }
    bool CanStillExecute() override;

protected:
    bool Act() override;
};

class CAIOfferAnnexationPlan : public CAISendDiplomatPlan {
public:
    using CAISendDiplomatPlan::CAISendDiplomatPlan;
    std::int32_t GetPlanType() const override { return kPlanOfferAnnexation; }
    void ComputePriority() override { SetPriority(1.0f); }
    bool CanStillExecute() override;

protected:
    bool Act() override;
};

class CAIOfferTradeAgreementPlan : public CAISendDiplomatPlan {
public:
    using CAISendDiplomatPlan::CAISendDiplomatPlan;
    std::int32_t GetPlanType() const override { return kPlanOfferTradeAgreement; }
    // Names the target and scores it (-1: not to be offered).
    void SetUp(std::int32_t country);
    void ComputePriority() override;
    bool CanStillExecute() override;

protected:
    bool Act() override;
};

class CAIDemandMilitaryAccessPlan : public CAISendDiplomatPlan {
public:
    using CAISendDiplomatPlan::CAISendDiplomatPlan;
    std::int32_t GetPlanType() const override { return kPlanDemandMilitaryAccess; }
    void ComputePriority() override;
    bool CanStillExecute() override;

protected:
    bool Act() override;
};

class CAICancelMilitaryAccessPlan : public CAISendDiplomatPlan {
public:
    using CAISendDiplomatPlan::CAISendDiplomatPlan;
    std::int32_t GetPlanType() const override { return kPlanCancelMilitaryAccess; }
    void ComputePriority() override { SetPriority(295.0f); }
    bool CanStillExecute() override;

protected:
    bool Act() override;
};

// ---- What the priorities read ---------------------------------------------------

// A royal marriage's priority: the gain times (0.25 r + 0.5) for the
// relation r clamped to -200..200, less the loss.
float WeighRoyalMarriage(float gain, float relation, float loss);
// The target is not too rich: its province income below half the own
// (integer division).
bool IsNotTooRich(std::int32_t ownIncome, std::int32_t targetIncome);
// The own country holds any casus belli against the target.
bool HoldsCasusBelli(const CKVCountry& own, std::int32_t target);
