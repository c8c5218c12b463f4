#include "ai/architect.h"

#include "ai/ai_tick.h"
#include "ai/king.h"
#include "core/random.h"
#include "country/country.h"
#include "country/diplomacy.h"

namespace {

}  // namespace

void CAIArchitect::Start() {
    CAIAgent::Start();
    ScheduleThink(10 + static_cast<std::int32_t>(NextRandom() % 10));
}

void CAIArchitect::ScheduleThink(std::int32_t days) {
    // One think of its own waits at a time: the king's thinks call Choose
    // too, and each failed choice adding a think would pile them up.
    if (thinkPending_) return;
    thinkPending_ = true;
    ScheduleAITick(this, days, kOwnThink);
}

void CAIArchitect::OnTick(std::int32_t value) {
    if (value == kOwnThink) thinkPending_ = false;
    Choose();
}

CAIBuildPlan* CAIArchitect::GetPlan() const {
    const CList<CAIAgent*>& children = GetChildList();
    return children.IsEmpty() ? nullptr : dynamic_cast<CAIBuildPlan*>(children.GetHeadItem());
}

bool CAIArchitect::TryBuild(BuildingKind kind) {
    CKVCountry* country = GetOwner();
    CAIKing* king = GetKing();
    if (country == nullptr || king == nullptr || !TechnologyAllows(*country, kind)) return false;
    CAIBuildPlan* plan = MakeBuildPlan(king, kind);
    if (plan == nullptr) return false;
    plan->SetParent(this);
    plan->ComputePriority();
    if (plan->GetPriority() < -0.1f) {
        delete plan;
        return false;
    }
    AddChild(plan);
    plan->Start();
    return true;
}

void CAIArchitect::Choose() {
    CKVCountry* country = GetOwner();
    if (!IsActive() || country == nullptr) return;
    // One building at a time.
    if (!GetChildList().IsEmpty()) return;
    // A bailiff first.
    if (TryBuild(BuildingKind::kBailiff)) return;
    // Nothing more in war.
    if (country->IsAtWarWithAnyone()) return;
    // Half the time: city rights against inflation, or a fortress.
    if (NextRandom() % 100 < 50) {
        const float inflation = country->GetInflation();
        if ((inflation > 0.1f || (inflation > 0.05f && NextRandom() % 100 < 20)) &&
            TryBuild(BuildingKind::kCityRights))
            return;
        if (NextRandom() % 100 < 60 && TryBuild(BuildingKind::kFortress)) return;
    }
    // City rights against high inflation.
    if (country->GetInflation() > 0.4f && TryBuild(BuildingKind::kCityRights)) return;
    // A building drawn by chance, then any that can be built.
    const std::int32_t b = RandomBelow(100);
    if (b <= 49 && TryBuild(BuildingKind::kBailiff)) return;
    if (b <= 69 && TryBuild(BuildingKind::kCourthouse)) return;
    if (b <= 79 && TryBuild(BuildingKind::kCityRights)) return;
    if (b <= 89 && TryBuild(BuildingKind::kFortress)) return;
    if (b <= 94 && TryBuild(BuildingKind::kShipyard)) return;
    if (TryBuild(BuildingKind::kBarrack)) return;
    if (TryBuild(BuildingKind::kFortress)) return;
    if (TryBuild(BuildingKind::kCourthouse)) return;
    if (TryBuild(BuildingKind::kCityRights)) return;
    // The next thought.
    ScheduleThink(RandomBelow(100) + 100);
}

void CAIArchitect::OnPeaceMade(CKVCountry* a, CKVCountry* b) {
    CKVCountry* country = GetOwner();
    if ((country == a || country == b) && !(country != nullptr && country->IsAtWarWithAnyone())) Choose();
}

void CAIArchitect::OnWarEntered(CKVCountry* a, CKVCountry* b) {
    CKVCountry* country = GetOwner();
    if (country != a && country != b) return;
    if (CAIAgent* plan = GetChildList().IsEmpty() ? nullptr : GetChildList().GetHeadItem()) plan->Cancel();
}

void CAIArchitect::OnChildFinished(CAIAgent* child) {
    RemoveChild(child);
    Choose();
}

void CAIArchitect::OnChildCancelled(CAIAgent* child) {
    RemoveChild(child);
    Choose();
}
