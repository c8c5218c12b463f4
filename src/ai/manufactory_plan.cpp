#include "ai/manufactory_plan.h"

#include "ai/build_plans.h"
#include "ai/economy.h"
#include "ai/king.h"
#include "core/game_date.h"
#include "country/country.h"

namespace {
// Notification kind of a war declared or joined.
constexpr std::int32_t kWarEnteredKind = 19;
}  // namespace

CAIBuildManufactoryPlan::CAIBuildManufactoryPlan(CAIKing* king)
    : CAIPlan(king != nullptr ? king->GetOwner() : nullptr, king) {}

void CAIBuildManufactoryPlan::Init(CAIAgent* parent, std::int32_t province, std::int32_t kind) {
    SetParent(parent);
    province_ = province;
    kind_ = kind;
}

void CAIBuildManufactoryPlan::Start() {
    CAIPlan::Start();
    SetStartDate(GetCurrentDate());
    if (CKVCountry* country = GetOwner()) cost_ = country->GetManufactoryCost(kind_);
    if (CAIKing* king = GetKing()) king->RequestMoney(this, cost_);
    Subscribe(kWarEnteredKind);
}

void CAIBuildManufactoryPlan::Stop() {
    Unsubscribe(kWarEnteredKind);
    CAIPlan::Stop();
}

void CAIBuildManufactoryPlan::AddMoney(float amount) {
    money_ += amount;
    if (!IsActive() || !HoldsWholePrice(money_, cost_)) return;
    CKVCountry* country = GetOwner();
    if (country != nullptr && country->CanBuildManufactory(province_, kind_))
        Finish();
    else
        Cancel();
}

void CAIBuildManufactoryPlan::Finish() {
    // The order reaches the domestic server at the start of the next frame,
    // as a player's does.
    if (CKVCountry* country = GetOwner())
        if (CKVEvent* request = country->BuildFacilityRequest(province_, kind_)) PostAIDecision(request, false);
    // The price is spent: none of it goes back to the king's pool, which
    // the treasury's payment lowers in turn.
    money_ = 0.0f;
    if (CAIKing* king = dynamic_cast<CAIKing*>(GetParent())) king->OnManufactoryOrdered(province_);
    CAIPlan::Finish();
}

void CAIBuildManufactoryPlan::Cancel() {
    if (CAIKing* king = dynamic_cast<CAIKing*>(GetParent())) king->OnManufactoryAbandoned(province_);
    CAIPlan::Cancel();
}

void CAIBuildManufactoryPlan::OnWarEntered(CKVCountry* a, CKVCountry* b) {
    const CKVCountry* country = GetOwner();
    if (IsActive() && country != nullptr && (country == a || country == b)) Cancel();
}
