/*
 * Links plans into chains and keeps each plan's table of open requests. Attaching a plan to a
 * parent plan copies the parent's root pointer, so priority comparisons and unit bookkeeping go
 * straight to the root without climbing the chain. The root pointer is not owned, so a root has to
 * outlive the sub-plans that still use it. Requests are held per plan, not at the root, and are
 * unhooked when the plan is destroyed.
 */
#include "ai/plan.h"

#include "ai/king.h"
#include "ai/request.h"

namespace {

// Indexed by plan type, so the order is fixed: 0 gives _CAI_PLAN_GATHERARMIES_ and 68 gives
// _CAI_PLAN_WARNING_. Raising kPlanTypeCount without adding a name would leave a null entry.
constexpr const char* kPlanTypeNames[kPlanTypeCount] = {
    "_CAI_PLAN_GATHERARMIES_", "_CAI_PLAN_GATHERFLEETS_", "_CAI_PLAN_LANDATTACK_", "_CAI_PLAN_NAVALATTACK_",
    "_CAI_PLAN_MOVEARMY_", "_CAI_PLAN_MOVEFLEET_", "_CAI_PLAN_TRANSPORT_", "_CAI_PLAN_BUILDARMY_",
    "_CAI_PLAN_BUILDFLEET_", "_CAI_PLAN_LANDCOMBAT_", "_CAI_PLAN_NAVALCOMBAT_", "_CAI_PLAN_CONQUER_",
    "_CAI_PLAN_DEFEND_", "_CAI_PLAN_NAVALDEFEND_", "_CAI_PLAN_BREAKBLOCKADE_", "_CAI_PLAN_BLOCKADE_",
    "_CAI_PLAN_INVASION_", "_CAI_PLAN_GARRISON_", "_CAI_PLAN_BOOST_STABILITY_", "_CAI_PLAN_BOOST_TRADE_",
    "_CAI_PLAN_BOOST_PRODUCTION_", "_CAI_PLAN_BOOST_LANDTECH_", "_CAI_PLAN_BOOST_NAVALTECH_",
    "_CAI_PLAN_SEND_COLONIST_", "_CAI_PLAN_SEND_MERCHANT_", "_CAI_PLAN_SEND_TRADER_",
    "_CAI_PLAN_BUILD_MANUFACTORY_", "_CAI_PLAN_DECLARE_WAR_", "_CAI_PLAN_OFFER_ROYAL_MARRIAGE_",
    "_CAI_PLAN_OFFER_VASSALIZATION_", "_CAI_PLAN_CANCEL_ROYAL_MARRIAGE_", "_CAI_PLAN_CANCEL_VASSALIZATION_",
    "_CAI_PLAN_OFFER_ANNEXATION_", "_CAI_PLAN_EXCHANGE_DISCOVERIES_", "_CAI_PLAN_REFUSE_TRADE_",
    "_CAI_PLAN_ALLOW_TRADE_", "_CAI_PLAN_ASK_FOR_LOAN_", "_CAI_PLAN_ASK_REFUSE_TRADE_",
    "_CAI_PLAN_ASK_OFFER_PEACE_", "_CAI_PLAN_ASK_LEAVE_NATION_", "_CAI_PLAN_ASK_DECLARE_WAR_",
    "_CAI_PLAN_INVITE_ALLIANCE_", "_CAI_PLAN_JOIN_ALLIANCE_", "_CAI_PLAN_LEAVE_ALLIANCE_",
    "_CAI_PLAN_BAN_ALLIANCE_", "_CAI_PLAN_ASK_LEAVE_AREA_", "_CAI_PLAN_ASK_HOLD_AREA_",
    "_CAI_PLAN_SEND_ECONOMIC_AID_", "_CAI_PLAN_OFFER_PEACE_", "_CAI_PLAN_ALLY_AGAINST_",
    "_CAI_PLAN_EXPLORE_SEAZONE_", "_CAI_PLAN_EXPLORE_PROVINCE_", "_CAI_PLAN_GENOCIDE_",
    "_CAI_PLAN_BUILD_BAILIFF_", "_CAI_PLAN_BUILD_CITYRIGHTS_", "_CAI_PLAN_BUILD_COURTHOUSE_",
    "_CAI_PLAN_BUILD_FORTRESS_", "_CAI_PLAN_BUILD_BARRACK_", "_CAI_PLAN_BUILD_SHIPYARD_",
    "_CAI_PLAN_MISSIONARY_", "_CAI_PLAN_INSULT_", "_CAI_PLAN_CLAIM_THRONE_", "_CAI_PLAN_OFFER_AGREEMENT_",
    "_CAI_PLAN_CANCEL_AGREEMENT_", "_CAI_PLAN_MILITARY_ACCESS_", "_CAI_PLAN_REVOKE_ACCESS_",
    "_CAI_PLAN_CANCEL_ACCESS_", "_CAI_PLAN_GUARANTEE_", "_CAI_PLAN_WARNING_",
};

}  // namespace

const char* GetPlanTypeName(std::int32_t type) {
    if (type < 0 || type >= kPlanTypeCount) return "_CAI_PLAN_UNDEFINED_";
    return kPlanTypeNames[type];
}

// A new plan is its own root until SetParent attaches it to another plan.
CAIPlan::CAIPlan(CKVCountry* owner, CAIKing* king) : CAIPeon(owner), king_(king), root_(this) {}

CAIPlan::~CAIPlan() {
    for (CAIRequest*& request : requests_) {
        if (request != nullptr) {
            // The request is emptied and its back pointer cut, but not deleted here.
            request->Clear();
            request->SetPlan(nullptr);
        }
        request = nullptr;
    }
}

// Strict, so ties and two plans of one chain give false. A sub-plan of priority 9 under a root of
// 2 loses to a root of 3.
bool CAIPlan::ComparePriority(const CAIPlan& other) const { return GetRootPriority() > other.GetRootPriority(); }

void CAIPlan::SetParent(CAIAgent* parent) {
    CAIPlan* parentPlan = parent != nullptr ? parent->AsPlan() : nullptr;
    // A null or non-plan parent makes this plan a root again. Children already attached are not
    // updated here, so chains are built from the top down.
    root_ = parentPlan != nullptr ? parentPlan->root_ : this;
    CAIAgent::SetParent(parent);
}

void CAIPlan::Release() {
    if (king_ != nullptr) king_->WithdrawRequests(this);
    CAIAgent::Release();
}

void CAIPlan::AssignUnit(CKVUnit* unit) {
    // The root takes the else branch, which ends the forwarding; the qualified call reaches the
    // agent's own list.
    if (root_ != this && root_ != nullptr)
        root_->AssignUnit(unit);
    else
        CAIAgent::AssignUnit(unit);
}
void CAIPlan::ReleaseAllUnits() {
    if (root_ != this && root_ != nullptr)
        root_->ReleaseAllUnits();
    else
        CAIAgent::ReleaseAllUnits();
}
bool CAIPlan::UsesUnit(const CKVUnit* unit) const {
    return root_ != this && root_ != nullptr ? root_->UsesUnit(unit) : CAIAgent::UsesUnit(unit);
}
void CAIPlan::DropUnit(CKVUnit* unit) {
    if (root_ != this && root_ != nullptr)
        root_->DropUnit(unit);
    else
        CAIAgent::DropUnit(unit);
}
void CAIPlan::AddUsedUnit(CKVUnit* unit) {
    if (root_ != this && root_ != nullptr)
        root_->AddUsedUnit(unit);
    else
        CAIAgent::AddUsedUnit(unit);
}

CAIRequest* CAIPlan::GetRequest(std::int32_t kind) const {
    return kind >= 0 && kind < kRequestKinds ? requests_[kind] : nullptr;
}

void CAIPlan::SetRequest(std::int32_t kind, CAIRequest* request) {
    // Overwrites the slot without clearing the previous request; null empties it, and a kind out
    // of range is ignored.
    if (kind >= 0 && kind < kRequestKinds) requests_[kind] = request;
}
