// The architect: the minister of a computer-run country that improves its
// provinces, one building plan at a time (a bailiff, a courthouse, city
// rights, a fortress level, a barrack or a shipyard), chosen by the
// country's inflation, its wars and chance. The king makes and starts it
// and passes on its peace and war news. Authority only.
#pragma once

#include <cstdint>

#include "ai/agent.h"
#include "ai/build_plans.h"

class CAIArchitect : public CAIMinister {
public:
    CAIArchitect(CKVCountry* owner, CAIKing* king) : CAIMinister(owner, king) {}

    const char* GetTypeName() const override { return "Architect"; }
    // Active, with its first think 10 to 19 days away.
    void Start() override;
    void OnTick(std::int32_t value) override;
    // One plan at a time: a bailiff first, at war nothing more, then by
    // inflation and chance; when nothing starts, the next think comes
    // after 100 to 199 days.
    void Choose();
    // Builds, scores and starts a plan of the kind; false when the
    // technology or the country offers none.
    bool TryBuild(BuildingKind kind);

    // Told by the king. Peace: a country no longer at war chooses again.
    // War: a declaration involving the country cancels the plan under way.
    void OnPeaceMade(CKVCountry* a, CKVCountry* b) override;
    void OnWarEntered(CKVCountry* a, CKVCountry* b) override;

    void OnChildFinished(CAIAgent* child) override;
    void OnChildCancelled(CAIAgent* child) override;

    // The plan under way (null for none).
    CAIBuildPlan* GetPlan() const;
    bool IsThinkPending() const { return thinkPending_; }
    // Its waiting think was withdrawn unseen (tests).
    void ForgetThink() { thinkPending_ = false; }

private:
    // The value its own thinks carry (the king's calls carry its own).
    static constexpr std::int32_t kOwnThink = 1;
    void ScheduleThink(std::int32_t days);
    bool thinkPending_ = false;
};
