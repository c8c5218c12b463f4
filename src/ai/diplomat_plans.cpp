/*
 * Carries out the king's diplomacy, one plan per act and target country. A plan is rated by its
 * priority, asks the king for a diplomat at its start, and for money too where the act costs some,
 * and then waits. Each delivery runs CheckResources, which waits on, cancels, or goes through
 * CanStillExecute to Finish, which calls Act. Act does not change the country itself but posts a
 * callable that sends the order later. A parent that listens is told whether the act was sent or
 * dropped.
 */
#include "ai/diplomat_plans.h"

#include <algorithm>
#include <memory>

#include "ai/ai_decisions.h"
#include "ai/country_view.h"
#include "ai/king.h"
#include "ai/request.h"
#include "core/game_date.h"
#include "country/country.h"
#include "country/country_senders.h"
#include "country/diplomacy.h"
#include "country/ledger.h"
#include "country/unit_senders.h"
#include "game/alliance.h"
#include "game/peace_offer.h"
#include "game/scenario_information.h"
#include "world/Province.h"
#include "world/cot.h"
#include "world/religious_relations.h"
#include "world/religion.h"

namespace {

// Index 0 stands for no country, so a plan whose target was never set gets null here, as does an
// index past the table.
CKVCountry* TargetCountry(std::int32_t index) {
    return index > 0 && index < kCountryIndexCount ? GetCountryByIndex(index) : nullptr;
}

// Without a scenario header no country counts as selectable.
bool IsSelectable(std::int32_t index) {
    const CKVScenarioInformation* header = GetScenarioInformation();
    return header != nullptr && header->selectable.Contains(index);
}

float LastMonthTotalIncome(const CKVCountry& country) {
    return country.ledger != nullptr ? country.ledger->lastMonthIncomeTotal : 0.0f;
}

// The act goes out with the next frame's input, while the deciding king
// still runs the country.
void PostAct(CAISendDiplomatPlan& plan, AIDecisionAct act) {
    // The act runs later than this call, so the plans capture ids and indices by value and never
    // the plan itself, which may be gone by then.
    if (CKVCountry* own = plan.GetOwner()) PostAIDecision(*own, plan.GetKing(), std::move(act));
}

}  // namespace

// The relation scales the gains but not the loss. At 0 the gains count half, at 100 they count
// 25.5 times, and at -2 the factor is 0; below that each gain lowers the result.
float WeighRoyalMarriage(float gain, float relation, float loss) {
    return gain * (0.25f * std::clamp(relation, -200.0f, 200.0f) + 0.5f) - loss;
}

// Whole-number division and a strict comparison: with an own income of 101 the half is 50, so a
// target at 49 passes and one at 50 does not.
bool IsNotTooRich(std::int32_t ownIncome, std::int32_t targetIncome) { return targetIncome < ownIncome / 2; }

// A missing relation record means no cause, so an invalid target index is answered with false.
bool HoldsCasusBelli(const CKVCountry& own, std::int32_t target) {
    const CKVDipRelation* r = RelationRecordOf(&own, target);
    return r != nullptr && (r->permanentcb != 0 || !r->casusbellilist.IsEmpty());
}

// ---- The base -------------------------------------------------------------------------

CAISendDiplomatPlan::CAISendDiplomatPlan(CAIKing* king) : CAIPlan(king != nullptr ? king->GetOwner() : nullptr, king) {}

// The parent set here is the one that Finish and Cancel report to, so this must come before Start.
void CAISendDiplomatPlan::SetTarget(CAIAgent* parent, std::int32_t country) {
    SetParent(parent);
    target_ = country;
}

// Asks for one whole diplomat. Nothing is sent here; the plan goes on when the king delivers and
// AddDiplomats runs the check.
void CAISendDiplomatPlan::Start() {
    SetStartDate(GetCurrentDate());
    CAIPlan::Start();
    if (CAIKing* king = GetKing()) king->RequestDiplomats(this, 1.0f);
}

// When Act returns false the plan is cancelled, so the parent hears of a dropped act and not of a
// sent one.
void CAISendDiplomatPlan::Finish() {
    if (!IsActive()) return;
    if (!Act()) {
        Cancel();
        return;
    }
    // The diplomat is spent: it does not go back at the release.
    diplomats_ = 0.0f;
    // The cast gives null for a missing parent or one that does not listen; such plans end without
    // a report.
    if (auto* listener = dynamic_cast<CAIDiplomacyListener*>(GetParent())) listener->OnDiplomacySent(target_);
    CAIPlan::Finish();
}

// The parent is told first, while target and plan are still as they were, and only then does the
// base end the plan.
void CAISendDiplomatPlan::Cancel() {
    if (auto* listener = dynamic_cast<CAIDiplomacyListener*>(GetParent())) listener->OnDiplomacyDropped(target_);
    CAIPlan::Cancel();
}

// Amounts may arrive in parts; each one leads to a new check, and the last may carry out the act
// within this call.
void CAISendDiplomatPlan::AddDiplomats(float amount) {
    diplomats_ += amount;
    CheckResources();
}

// An active plan that loses any part of its diplomat is cancelled, however much remains.
void CAISendDiplomatPlan::TakeDiplomats(float amount) {
    diplomats_ -= amount;
    if (IsActive()) Cancel();
}

// A request that does not exist counts as not pending. CheckResources relies on this: a shortfall
// with no open request can never be filled, so the plan ends.
bool CAISendDiplomatPlan::IsRequestPending(std::int32_t kind) const {
    const CAIRequest* request = GetRequest(kind);
    return request != nullptr && !request->IsSatisfied();
}

// Every test either passes or returns, so at most one Finish or Cancel comes of a call. A
// shortfall with an open request means waiting for the next delivery; a shortfall without one
// means cancelling. The game may change during the wait, which is why target and permission are
// tested again at the end.
void CAISendDiplomatPlan::CheckResources() {
    if (!IsActive()) return;
    // Cancelled when the money promised will not come.
    if (IsMoneyPlan() && LacksMoney()) {
        if (!IsRequestPending(kRequestMoney)) Cancel();
        return;
    }
    // Cancelled when the target is gone.
    if (TargetCountry(target_) == nullptr) {
        Cancel();
        return;
    }
    // Cancelled when the diplomat promised will not come.
    if (1.0f - diplomats_ > kDiplomatPlanSlack) {
        if (!IsRequestPending(kRequestDiplomats)) Cancel();
        return;
    }
    // Done when it can still be carried out, else cancelled.
    if (CanStillExecute())
        Finish();
    else
        Cancel();
}

// The cast serves to call GetKing from a const method. The result is null without a king, so
// callers must test it.
CAICountryView* CAISendDiplomatPlan::GetTargetView() const {
    const CAIKing* king = const_cast<CAISendDiplomatPlan*>(this)->GetKing();
    return king != nullptr ? king->GetCountryView(target_) : nullptr;
}

// ---- Alliances ----------------------------------------------------------------------------

void CAIAllianceBasePlan::SetUp(CAIAgent* parent, std::int32_t country, const CKVID& alliance) {
    SetTarget(parent, country);
    alliance_ = alliance;
}

// All invitations rank alike at 1. The own military alliance is noted here, and Act sends this id,
// so the priority must be computed before the plan starts.
void CAIInviteToAlliancePlan::ComputePriority() {
    SetPriority(1.0f);
    if (Own()->diplomacy != nullptr) SetAlliance(Own()->diplomacy->FindMilitaryAlliance());
}

// Looks the own alliance up again, so one that was dissolved or emptied while the plan waited
// cancels it. Both sides must agree: the target can join and the own country may invite.
bool CAIInviteToAlliancePlan::CanStillExecute() {
    if (Own()->diplomacy == nullptr) return false;
    const CKVID id = Own()->diplomacy->FindMilitaryAlliance();
    const CKVAlliance* alliance = ResolveAlliance(id);
    if (alliance == nullptr || alliance->members.IsEmpty()) return false;
    const CKVCountry* target = TargetCountry(GetTargetCountry());
    return target != nullptr && target->CanJoinAlliance(id) && Own()->CanInviteIntoOwnAlliance(GetTargetCountry());
}

bool CAIInviteToAlliancePlan::Act() {
    const CKVID alliance = GetAlliance();
    const std::int32_t target = GetTargetCountry();
    PostAct(*this, [alliance, target](CKVCountry& c) { c.SendReqInviteAlliance(alliance, target); });
    return true;
}

// Here the alliance is the target's, not the own. Without a target or its diplomacy the id given
// by SetUp stays.
void CAIAskToJoinAlliancePlan::ComputePriority() {
    SetPriority(1.0f);
    if (const CKVCountry* target = TargetCountry(GetTargetCountry()); target != nullptr && target->diplomacy != nullptr)
        SetAlliance(target->diplomacy->FindMilitaryAlliance());
}

// The stored id may have lost its alliance during the wait, so it is resolved again before the
// country is asked.
bool CAIAskToJoinAlliancePlan::CanStillExecute() {
    return ResolveAlliance(GetAlliance()) != nullptr && Own()->CanJoinAlliance(GetAlliance());
}

bool CAIAskToJoinAlliancePlan::Act() {
    const CKVID alliance = GetAlliance();
    PostAct(*this, [alliance](CKVCountry& c) { c.SendReqAskjoinAlliance(alliance); });
    return true;
}

bool CAILeaveAlliancePlan::CanStillExecute() {
    const CKVAlliance* alliance = ResolveAlliance(GetAlliance());
    if (alliance == nullptr) return false;
    const bool atWar = Own()->IsAtWarWithAnyone();
    // During any war of the own country only dynastic and vassalization ties may be left; a
    // military alliance holds until peace.
    if (atWar && alliance->type != kAllianceDynastic && alliance->type != kAllianceVassalization) return false;
    if (!alliance->HasMember(Own()->GetIndex())) return false;
    // Offers still open in the alliance block the departure.
    return alliance->pendingoffers == 0;
}

bool CAILeaveAlliancePlan::Act() {
    const CKVID alliance = GetAlliance();
    PostAct(*this, [alliance](CKVCountry& c) { c.SendReqLeaveAlliance(alliance, true); });
    return true;
}

// ---- Trade refusals -------------------------------------------------------------------------

TradeFeelings WeighTradeFeelings(CKVCountry& own, std::int32_t index) {
    // Without a target or a relation record the two sums go back untouched, and no feeling counts
    // either way.
    TradeFeelings f;
    const CKVCountry* target = TargetCountry(index);
    const CKVDipRelation* r = RelationRecordOf(&own, index);
    if (target == nullptr || r == nullptr) return f;
    // Friendship.
    if (r->dynastic != 0) f.friendship += 2.0f;
    if (r->vassal != 0) f.friendship += 5.0f;
    if (r->military != 0) f.friendship += 3.0f;
    // Only a lead counts: ratings of 150 against 100 give a ratio of 1.5 and add 5, while a ratio
    // of 1 or less adds nothing. The test for 0 guards the division.
    if (own.overallrating != 0.0f && target->overallrating != 0.0f) {
        const float ratio = own.overallrating / target->overallrating;
        if (ratio > 1.0f) f.friendship += 10.0f * (ratio - 1.0f);
    }
    // Grievance.
    if (r->dynastic == 0 && r->military == 0 && r->cobelligerent == 0 && r->vassal == 0 && r->overlord == 0)
        f.grievance += 10.0f;
    if (HoldsCasusBelli(own, index)) f.grievance += 2.0f;
    if (r->atwar != 0) f.grievance += 10.0f;
    if (target->overallrating != 0.0f) {
        const float ratio = own.overallrating / target->overallrating;
        if (ratio > 1.0f) f.grievance += 10.0f * (ratio - 1.0f);
    }
    // The centres of trade in the own provinces.
    if (const CKVCOTManager* cots = GetCOTManager()) {
        // Every centre of trade seated in an own province adds its share, so a country with many
        // of them feels more strongly about each trader.
        for (std::int32_t slot = 0; slot < cots->GetCount(); ++slot) {
            const CKVCOT* cot = cots->GetAt(slot);
            if (cot == nullptr) continue;
            const CProvince* seat = GetProvince(cot->GetLocation());
            if (seat == nullptr || seat->GetOwner() != &own) continue;
            const std::int32_t level = cot->GetMerchantLevelOf(index);
            // A country without a merchant here is welcome. One with a merchant at level 5 and the
            // monopoly adds 15 + 5 = 20 to the grievance; up to level 3 and without the monopoly
            // it adds none.
            if (cot->FindMerchant(index) == nullptr) {
                f.friendship += 5.0f;
            } else {
                if (cot->monopoly == index) f.grievance += 15.0f;
                if (level > 3) f.grievance += static_cast<float>(level);
            }
            // Levels below 4 add friendship, levels above 3 grievance, so the two level rules
            // never both apply at one centre.
            if (level < 4) f.friendship += 2.0f;
        }
    }
    // An efficiency of 0.3 adds 30, often more than the diplomatic ties above weigh together.
    f.grievance += 100.0f * target->GetTradeEfficiency();
    // The gap counts only while the own country leads: 100 points ahead add 25, being behind adds
    // nothing.
    const float vpGap = own.vp[0] - target->vp[0];
    if (vpGap > 0.0f) f.grievance += 0.25f * vpGap;
    f.grievance += target->badboy;
    // Comes on top of the 10 already added for war, so an enemy run by the AI weighs 30 and one
    // run by a human 260.
    if (r->atwar != 0) f.grievance += target->IsAIControlled() ? 20.0f : 250.0f;
    return f;
}

// Allowing and refusing trade use the same two sums with opposite signs. A friendship of 12
// against a grievance of 20 gives -8 here and +8 for the refusal, so the two plans never both have
// a positive priority for the same sums.
void CAIAllowTradePlan::ComputePriority() {
    const TradeFeelings f = WeighTradeFeelings(*Own(), GetTargetCountry());
    SetPriority(f.friendship - f.grievance);
}

bool CAIAllowTradePlan::CanStillExecute() { return Own()->CanAllowTrade(GetTargetCountry()); }

bool CAIAllowTradePlan::Act() {
    const std::int32_t target = GetTargetCountry();
    PostAct(*this, [target](CKVCountry& c) { c.SendReqUnrefusetrade(target); });
    return true;
}

void CAIRefuseTradePlan::ComputePriority() {
    const TradeFeelings f = WeighTradeFeelings(*Own(), GetTargetCountry());
    SetPriority(f.grievance - f.friendship);
}

bool CAIRefuseTradePlan::CanStillExecute() { return Own()->CanRefuseTrade(GetTargetCountry()); }

bool CAIRefuseTradePlan::Act() {
    const std::int32_t target = GetTargetCountry();
    PostAct(*this, [target](CKVCountry& c) { c.SendReqRefusetrade(target); });
    return true;
}

// ---- Acts that cost money ------------------------------------------------------------------------

void CAICashDiplomatPlan::Start() {
    // The request for the diplomat goes out first, then the one for money. The cost is worked out
    // once here and that amount is what the king is asked for.
    CAISendDiplomatPlan::Start();
    cost_ = ComputeCost();
    if (CAIKing* king = GetKing()) king->RequestMoney(this, cost_);
}

// The last 1 is added after the factor: a base of 50 at a factor of 1.2 asks for 61.
float CAICashDiplomatPlan::ComputeCost() const {
    return BaseCost() * Own()->GetDiplomaticCostFactor(GetTargetCountry()) + 1.0f;
}

// Money alone does not carry out the act; the check still waits for the diplomat, in whichever
// order the two arrive.
void CAICashDiplomatPlan::AddMoney(float amount) {
    money_ += amount;
    CheckResources();
}

namespace {

// The rules the cash plans share: the target must be poorer than half the
// own province income.
bool TargetIsNotTooRich(const CKVCountry& own, std::int32_t index) {
    // A missing target fails the test, so the priorities below that use it become -1 for an empty
    // slot too.
    const CKVCountry* target = TargetCountry(index);
    return target != nullptr && IsNotTooRich(own.provinceincome, target->provinceincome);
}

}  // namespace

// Aims at countries the own one gets on with: a relation of 100 gives 20, one of 20 gives 4, and
// 19 already gives -1. The tests that follow can only veto, each by setting -1, so their order
// does not matter.
void CAIInsultPlan::ComputePriority() {
    const float r = ClampedRelation(Own(), GetTargetCountry());
    float p = r >= 20.0f ? r / 5.0f : -1.0f;
    const CKVDipRelation* record = RelationRecordOf(Own(), GetTargetCountry());
    if (record != nullptr && record->military != 0) p = -1.0f;
    if (!TargetIsNotTooRich(*Own(), GetTargetCountry())) p = -1.0f;
    // A country without any units does not insult anyone.
    if (Own()->units.IsEmpty()) p = -1.0f;
    SetPriority(p);
}

bool CAIInsultPlan::CanStillExecute() { return Own()->CanInsult(GetTargetCountry()); }

bool CAIInsultPlan::Act() {
    const std::int32_t target = GetTargetCountry();
    PostAct(*this, [target](CKVCountry& c) { c.SendInsult(target); });
    return true;
}

void CAIClaimThronePlan::ComputePriority() {
    // The monthly income is taken over a year: 8.5 a month makes 102 and passes, 8 makes 96 and
    // fails.
    float p = Own()->income * 12.0f >= 100.0f ? 25.0f : -1.0f;
    if (!TargetIsNotTooRich(*Own(), GetTargetCountry())) p = -1.0f;
    const CKVDipRelation* record = RelationRecordOf(Own(), GetTargetCountry());
    // An own guarantee for the target or a military alliance with it rules the claim out.
    if (record != nullptr && record->IsGuaranteeActive()) p = -1.0f;
    if (record != nullptr && record->military != 0) p = -1.0f;
    SetPriority(p);
}

bool CAIClaimThronePlan::CanStillExecute() { return Own()->CanClaim(GetTargetCountry()); }

bool CAIClaimThronePlan::Act() {
    const std::int32_t target = GetTargetCountry();
    PostAct(*this, [target](CKVCountry& c) { c.SendClaim(target); });
    return true;
}

// Either the flat 25 or -1: a guarantee is not given twice nor to a country that is too rich.
void CAIGuaranteePlan::ComputePriority() {
    float p = 25.0f;
    if (!TargetIsNotTooRich(*Own(), GetTargetCountry())) p = -1.0f;
    const CKVDipRelation* record = RelationRecordOf(Own(), GetTargetCountry());
    if (record != nullptr && record->IsGuaranteeActive()) p = -1.0f;
    SetPriority(p);
}

bool CAIGuaranteePlan::CanStillExecute() { return Own()->CanGuarantee(GetTargetCountry()); }

bool CAIGuaranteePlan::Act() {
    const std::int32_t target = GetTargetCountry();
    PostAct(*this, [target](CKVCountry& c) { c.SendGuarantee(target); });
    return true;
}

void CAIWarningPlan::ComputePriority() {
    const CKVCountry* target = TargetCountry(GetTargetCountry());
    // The worse the target's name, the more pressing the warning: a badboy of 15 gives 40, one of
    // 0 gives 10.
    float p = target != nullptr ? 2.0f * target->badboy + 10.0f : -1.0f;
    if (!TargetIsNotTooRich(*Own(), GetTargetCountry())) p = -1.0f;
    // Where a cause for war is already held, no warning is planned.
    if (HoldsCasusBelli(*Own(), GetTargetCountry())) p = -1.0f;
    SetPriority(p);
}

bool CAIWarningPlan::CanStillExecute() { return Own()->CanWarn(GetTargetCountry()); }

bool CAIWarningPlan::Act() {
    const std::int32_t target = GetTargetCountry();
    PostAct(*this, [target](CKVCountry& c) { c.SendWarning(target); });
    return true;
}

// ---- Acts of their own ----------------------------------------------------------------------------

bool CAIOfferAlliancePlan::CanStillExecute() { return Own()->CanFormAlliance(GetTargetCountry()); }

bool CAIOfferAlliancePlan::Act() {
    const std::int32_t target = GetTargetCountry();
    // Marriages and vassalizations go out through the same ProposeAlliance call; the type alone
    // tells them apart.
    PostAct(*this, [target](CKVCountry& c) { c.ProposeAlliance(kAllianceMilitary, target); });
    return true;
}

// The plan owns its offer until Act hands it over, after which the pointer is null and nothing is
// deleted here.
CAIOfferPeacePlan::~CAIOfferPeacePlan() { delete offer_; }

// Takes ownership of the offer, so the caller must not delete it.
void CAIOfferPeacePlan::SetUp(CAIAgent* parent, std::int32_t country, CKVPeaceOffer* offer) {
    SetTarget(parent, country);
    ReplaceOffer(offer);
}

// The comparison keeps an offer that is set a second time from being deleted while it is still in
// use.
void CAIOfferPeacePlan::ReplaceOffer(CKVPeaceOffer* offer) {
    if (offer_ != offer) delete offer_;
    offer_ = offer;
}

// A stopped plan frees its offer at once and does not hold it until its own end.
void CAIOfferPeacePlan::Stop() {
    ReplaceOffer(nullptr);
    CAISendDiplomatPlan::Stop();
}

bool CAIOfferPeacePlan::CanStillExecute() { return Own()->CanOfferPeace(GetTargetCountry()); }

void CAIOfferPeacePlan::AddMoney(float amount) {
    money_ += amount;
    CheckResources();
}

// Each early false makes Finish cancel the plan, as when peace was made while the diplomat was on
// the way.
bool CAIOfferPeacePlan::Act() {
    const std::int32_t target = GetTargetCountry();
    if (TargetCountry(target) == nullptr || !Own()->IsAtWarWith(target) || Own()->diplomacy == nullptr) return false;
    CKVWar* war = Own()->diplomacy->FindWarWith(target);
    CAIKing* king = GetKing();
    if (war == nullptr || king == nullptr) return false;
    // The offer is composed anew at the moment of sending, so its terms follow the war as it
    // stands now; the one given to SetUp is deleted here.
    ReplaceOffer(ComposePeaceOffer(*king, target, *war));
    if (offer_ == nullptr) return false;
    // The offer leaves with the act, which deletes it once sent.
    std::shared_ptr<CKVPeaceOffer> offer(offer_);
    // The shared pointer owns the offer from here on. Without this line the plan's destructor or
    // Stop would delete it a second time.
    offer_ = nullptr;
    PostAct(*this, [offer](CKVCountry& c) { c.SendReqCreatePeaceOffer(*offer); });
    return true;
}

void CAIDeclareWarPlan::SetUp(float /*weight*/, std::int32_t warAim) {
    // The priority is a fixed 250, whatever weight is passed in.
    SetPriority(250.0f);
    warAim_ = warAim;
}

// The king has his war target from the start of the plan, before the declaration goes out.
// Garrison values already read it in the meantime and rise near that enemy.
void CAIDeclareWarPlan::Start() {
    if (CAIKing* king = GetKing()) king->SetWarTarget(GetTargetCountry());
    CAISendDiplomatPlan::Start();
}

void CAIDeclareWarPlan::Cancel() {
    // The target is cleared only if it is still this plan's, so one set since by another plan is
    // kept.
    if (CAIKing* king = GetKing(); king != nullptr && king->GetWarTarget() == GetTargetCountry()) king->SetWarTarget(0);
    CAISendDiplomatPlan::Cancel();
}

// Looks again without a new delivery, so a declaration that has become impossible is noticed on a
// tick too.
void CAIDeclareWarPlan::OnTick(std::int32_t /*value*/) { CheckResources(); }

// A plan whose root priority has sunk to almost nothing is cancelled even where war could be
// declared.
bool CAIDeclareWarPlan::CanStillExecute() {
    return Own()->CanDeclareWar(GetTargetCountry()) && GetRootPriority() > 0.001f;
}

bool CAIDeclareWarPlan::Act() {
    const std::int32_t target = GetTargetCountry();
    // The aim is kept in the king's view of the target, since this plan ends with the act while
    // the war goes on.
    if (CAICountryView* view = GetTargetView()) view->warAim = warAim_;
    const std::int32_t own = Own()->GetIndex();
    PostAct(*this, [own, target](CKVCountry&) { SendReqSetupWar(own, target); });
    // Cleared here because a plan that finishes does not pass through Cancel.
    if (CAIKing* king = GetKing()) king->SetWarTarget(0);
    return true;
}

// Gains and losses are summed apart, as the relation scales only the gains. A peaceful, bordering,
// non-selectable country of the same faith and without a cause gives 10 + 10 + 20 + 2 + 5 = 47; at
// a relation of 100 with two marriages of its own the priority is 47 x 25.5 - 10 = 1188.5.
void CAIOfferRoyalMarriagePlan::ComputePriority() {
    const std::int32_t index = GetTargetCountry();
    CKVCountry& own = *Own();
    const CKVCountry* target = TargetCountry(index);
    if (target == nullptr) {
        SetPriority(-1.0f);
        return;
    }
    // The gains: no cause, standing, religion, peace, border.
    float gain = 0.0f;
    if (!HoldsCasusBelli(own, index)) gain += 10.0f;
    if (!IsSelectable(index)) gain += 10.0f;
    const bool differ = ReligionsDiffer(own.GetReligion(), target->GetReligion(), GetReligionDB());
    if (!differ) gain += 20.0f;
    if (!target->IsAtWarWithAnyone()) gain += 2.0f;
    if (BordersCountry(own, index)) gain += 5.0f;
    // Our ratings above theirs.
    const auto ratioTerm = [](float mine, float theirs, float weight) {
        // Only a lead counts: 150 against 100 at weight 5 adds 2.5. A rating of 0 on their side
        // adds nothing and avoids the division.
        if (theirs == 0.0f) return 0.0f;
        const float ratio = mine / theirs;
        return ratio > 1.0f ? weight * (ratio - 1.0f) : 0.0f;
    };
    gain += ratioTerm(own.landrating, target->landrating, 5.0f);
    gain += ratioTerm(own.navalrating, target->navalrating, 5.0f);
    gain += ratioTerm(own.overallrating, target->overallrating, 10.0f);
    // The losses: its other marriages, a different religion.
    // A record's royal-marriage flag is set only by the flags' rebuild
    // (CKVDiplomacy::RecomputeAllFlags), for two countries that exist, and
    // a save does not carry it: no record at or past the diplomacy count
    // holds one. Reading the table that far (about a hundred KB, a miss a
    // record) counted nothing more.
    float loss = 0.0f;
    if (target->diplomacy != nullptr)
        for (std::int32_t other = 0, count = GetDiplomacyCount(); other < count; ++other)
            if (target->diplomacy->relationrecords[other].dynastic != 0) loss += 5.0f;
    // A different faith weighs twice: the 20 of gain is missing above, and 20 of loss is added
    // here.
    if (differ) loss += 20.0f;
    // Weighed with the relation.
    SetPriority(WeighRoyalMarriage(gain, ClampedRelation(&own, index), loss));
}

bool CAIOfferRoyalMarriagePlan::CanStillExecute() { return Own()->CanProposeDynasticAlliance(GetTargetCountry()); }

bool CAIOfferRoyalMarriagePlan::Act() {
    const std::int32_t target = GetTargetCountry();
    PostAct(*this, [target](CKVCountry& c) { c.ProposeAlliance(kAllianceDynastic, target); });
    return true;
}

// A richer vassal is worth more: a target that took in 40 last month gives 10. One without a
// ledger gives 0, a missing one -1.
void CAIOfferVassalizationPlan::ComputePriority() {
    const CKVCountry* target = TargetCountry(GetTargetCountry());
    SetPriority(target != nullptr ? 0.25f * LastMonthTotalIncome(*target) : -1.0f);
}

bool CAIOfferVassalizationPlan::CanStillExecute() { return Own()->CanOfferVassalization(GetTargetCountry()); }

bool CAIOfferVassalizationPlan::Act() {
    const std::int32_t target = GetTargetCountry();
    PostAct(*this, [target](CKVCountry& c) { c.ProposeAlliance(kAllianceVassalization, target); });
    return true;
}

bool CAICancelVassalizationPlan::CanStillExecute() { return Own()->CanCancelVassalization(GetTargetCountry()); }

bool CAICancelVassalizationPlan::Act() {
    const std::int32_t target = GetTargetCountry();
    PostAct(*this, [target](CKVCountry& c) { c.BreakVassalization(target); });
    return true;
}

bool CAIOfferAnnexationPlan::CanStillExecute() { return Own()->CanAnnex(GetTargetCountry()); }

bool CAIOfferAnnexationPlan::Act() {
    const std::int32_t target = GetTargetCountry();
    PostAct(*this, [target](CKVCountry& c) { c.SendReqOfferAnnexation(target); });
    return true;
}

// The priority is worked out at once, so the caller can compare targets before starting anything.
void CAIOfferTradeAgreementPlan::SetUp(std::int32_t country) {
    SetTargetIndex(country);
    ComputePriority();
}

void CAIOfferTradeAgreementPlan::ComputePriority() {
    // Set first, so that each early return below, and a value that is not worthwhile, leaves the
    // plan at -1.
    SetPriority(-1.0f);
    const std::int32_t index = GetTargetCountry();
    CKVCountry& own = *Own();
    const CKVCountry* target = TargetCountry(index);
    const CKVDipRelation* r = RelationRecordOf(&own, index);
    // Not where a trade agreement exists or trade is refused.
    if (target == nullptr || r == nullptr || target->diplomacy == nullptr) return;
    // A refusal or a trade restriction on either side is enough to rule the agreement out.
    if (r->trade != 0 || target->traderestrictions != 0 || target->RefusesTradeWith(own.GetIndex()) ||
        own.traderestrictions != 0 || own.RefusesTradeWith(index))
        return;
    // Its other agreements count against; our ties for.
    float v = 0.0f;
    for (std::int32_t other = 0; other < kRelationRecordCount; ++other)
        if (target->diplomacy->relationrecords[other].trade != 0) v -= 5.0f;
    // With three agreements of the target, a military alliance and a relation of 150 the sum is
    // -15 + 5 + 15 = 5; four merchants a year make it 20. Without yearly merchants the product is
    // 0 and the priority stays at -1.
    if (r->dynastic != 0) v += 1.0f;
    if (r->military != 0) v += 5.0f;
    // Our merchants and the relation.
    v = own.GetYearlyMerchants() * (v + ClampedRelation(&own, index) / 10.0f);
    // Only a worthwhile agreement is planned.
    if (v > 0.01f) SetPriority(v);
}

bool CAIOfferTradeAgreementPlan::CanStillExecute() { return Own()->CanOfferTradeAgreement(GetTargetCountry()); }

bool CAIOfferTradeAgreementPlan::Act() {
    const std::int32_t target = GetTargetCountry();
    PostAct(*this, [target](CKVCountry& c) { c.SendOfferTradeAgreement(target); });
    return true;
}

// A flat 35 unless the target is too rich or access is already held.
void CAIDemandMilitaryAccessPlan::ComputePriority() {
    float p = 35.0f;
    if (!TargetIsNotTooRich(*Own(), GetTargetCountry())) p = -1.0f;
    const CKVDipRelation* record = RelationRecordOf(Own(), GetTargetCountry());
    if (record != nullptr && record->access != 0) p = -1.0f;
    SetPriority(p);
}

// Access may have been granted, or war begun, while the plan waited. A missing record stops the
// plan here, though it does not lower the priority above.
bool CAIDemandMilitaryAccessPlan::CanStillExecute() {
    const CKVDipRelation* record = RelationRecordOf(Own(), GetTargetCountry());
    if (record == nullptr || record->access != 0 || Own()->IsAtWarWith(GetTargetCountry())) return false;
    // The last word is the general permission to send a diplomat to the target, asked after the
    // tests that belong to access.
    return Own()->CanSendDiplomat(GetTargetCountry());
}

bool CAIDemandMilitaryAccessPlan::Act() {
    const std::int32_t target = GetTargetCountry();
    PostAct(*this, [target](CKVCountry& c) { c.SendAskMilitaryAccess(target); });
    return true;
}

// The country itself decides whether access can be given up, asked anew when the diplomat is
// there.
bool CAICancelMilitaryAccessPlan::CanStillExecute() { return Own()->CanCancelMilitaryAccess(GetTargetCountry()); }

bool CAICancelMilitaryAccessPlan::Act() {
    const std::int32_t target = GetTargetCountry();
    PostAct(*this, [target](CKVCountry& c) { c.SendCancelMilitaryAccess(target); });
    return true;
}
