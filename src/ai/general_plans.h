// What a general's plans share: a target province in a land area, given
// with SetTarget(province, area), which also works out the plan's priority
// (below 0: not worth starting), and a fresh copy of the plan for the next
// target (a general probes targets with one plan of each kind and keeps
// the probes it likes).
#pragma once

#include <cstdint>

#include "ai/military_plan.h"
#include "ai/plan_kinds.h"

class CAIKing;
class CKVOwnerArea;
class CProvince;

class CAIGeneralPlan : public CAIMilitaryPlan {
public:
    CAIGeneralPlan(CKVCountry* owner, CAIKing* king) : CAIMilitaryPlan(owner, king) {}
    ~CAIGeneralPlan() override;

    using CAIMilitaryPlan::SetTarget;
    // The target and the priority it is worth.
    virtual void SetTarget(CProvince* province, CKVOwnerArea* area) = 0;
    // A new plan of the same class for the king.
    virtual CAIGeneralPlan* Clone(CAIKing* king) const = 0;
};

// The general of the target's land area (null for none).
class CAIGeneral;
CAIGeneral* FindGeneralOfArea(CAIKing* king, const CKVOwnerArea* area);
