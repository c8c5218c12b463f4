// A computer-run country splits its fighting on land by geography: its
// king keeps one general for every land area the country owns and, in a
// war, an invasion general for each enemy land area on a coast. A general
// looks for targets in its area (enemy armies, enemy-held cities, its own
// occupied provinces, provinces to conquer), keeps the best sixteen as
// candidate plans, runs the best of them within its plan limit, and hands
// its idle armies to the nearest plan that takes them. Authority only.
#pragma once

#include <cstdint>
#include <vector>

#include "ai/agent.h"
#include "ai/general_plans.h"
#include "military/unit.h"

class CAIKing;
class CAIDefendPlan;
class CKVOwnerArea;
class CProvince;

// Template slots.
inline constexpr std::int32_t kTemplateLandAttack = 0;
inline constexpr std::int32_t kTemplateConquer = 1;
inline constexpr std::int32_t kTemplateDefend = 2;
inline constexpr std::int32_t kTemplateInvasion = 3;
inline constexpr std::int32_t kTemplateCount = 7;
inline constexpr std::int32_t kMaxCandidates = 16;

// How many plans a minister runs at once: 4 + provinces / 3 + neighbouring
// areas, at most a quarter of the maximum manpower figure, within 4..16.
std::int32_t ComputePlanLimit(std::int32_t provinces, std::int32_t neighbourAreas, float maxManpower);

// The reconquest scan runs when more than a quarter of the area's
// provinces are lost or besieged, or any is while the country is at peace.
bool NeedsReconquest(std::int32_t lost, std::int32_t provinces, bool atWar);

// The other country is hostile to the country: either is one of the
// reserved countries (natives, pirates, rebels), or the other is at war
// with it.
bool IsHostileCountry(const CKVCountry* country, const CKVCountry* other);

class CAIMilitaryMinister;
class CAIGeneral;

// Revolts that gave a general a plan since the game was built (headless
// summaries); the game's build resets it.
std::int32_t GetRevoltsAnsweredCount();
void ResetRevoltsAnsweredCount();

// A check for tests and harnesses: while `on`, every base a general chooses
// is chosen again by the plain rule (every province valued in full, in the
// area's order) and a different result is counted. Off in a game.
struct BaseChoiceCheck {
    bool on = false;
    std::int64_t choices = 0;
    // Choices that valued the last base first and kept to that walk.
    std::int64_t seeded = 0;
    // Of those, the ones where another province's bound reached the last
    // base's least value, so the last base was valued in full.
    std::int64_t seedsRead = 0;
    std::int64_t differing = 0;
};
BaseChoiceCheck& GetBaseChoiceCheck();

// The agent's military minister; null for any other agent (as a cast).
inline CAIMilitaryMinister* AsMilitaryMinister(CAIAgent* agent);
// The agent's general (an invasion general too); null for any other agent.
inline CAIGeneral* AsGeneral(CAIAgent* agent);

class CAIMilitaryMinister : public CAIMinister {
public:
    explicit CAIMilitaryMinister(CAIKing* king);
    ~CAIMilitaryMinister() override;
    AgentKind Kind() const override { return AgentKind::kMilitaryMinister; }

    virtual void Init(CKVOwnerArea* area);
    virtual float GetThreat(CProvince* /*province*/) { return 0.0f; }
    virtual bool ScanAttackTargets() { return false; }
    virtual bool ConsiderAttack(CProvince* /*province*/) { return false; }
    virtual bool ScanObjectives() { return false; }
    virtual bool ConsiderObjective(CProvince* /*province*/) { return false; }
    virtual bool OnPeace() { return false; }
    virtual void OnWar() {}
    virtual void ChooseBase() {}
    virtual bool OnPlanFinished(std::int32_t /*type*/, CProvince* /*province*/) { return false; }
    virtual bool OnPlanCancelled(std::int32_t type, CProvince* province) { return OnPlanFinished(type, province); }
    virtual void OnUnitEnteredProvince(CKVUnit* unit);

    // Value 0 commits the candidates, value 1 is the periodic think.
    void OnTick(std::int32_t value) override;
    void Stop() override;
    void OnChildFinished(CAIAgent* child) override;
    void OnChildCancelled(CAIAgent* child) override;
    void OnProvinceOwnerChanged(CKVCountry* oldOwner, CProvince* province) override;
    void OnPeaceMade(CKVCountry* a, CKVCountry* b) override;
    void OnWarEntered(CKVCountry* a, CKVCountry* b) override;

    // ---- Candidates ----
    // The template given a target becomes a candidate in priority order
    // (after equal ones); false when it would be the seventeenth. The
    // first insertion arms a commit tick one day ahead.
    bool InsertCandidate(CAIGeneralPlan* plan);
    // Runs the best candidates within the plan limit (one more ousts the
    // lowest running plan when strictly above it); the others are dropped.
    void CommitCandidates();
    // The running child plan of the lowest priority, never a defend plan.
    CAIPlan* FindLowestRunningPlan() const;
    // A running plan (not a defend plan) or a candidate aims at the
    // province.
    bool HasPlanFor(const CProvince* province) const;
    bool HasInvasionPlanFor(const CProvince* province) const;
    // A candidate aims at the province.
    bool CandidateAims(std::int32_t id) const;
    // Each province once with the template; a focus is skipped itself and
    // lends its neighbours 5. True when a candidate was taken.
    bool ScanProvinces(std::int32_t index, const std::vector<CProvince*>& provinces, CProvince* focus = nullptr);
    bool ConsiderProvince(std::int32_t index, CProvince* province);
    // The unit goes to the nearest running plan that takes it (explorers
    // and conquistadors never); ties by child order.
    bool OfferToNearestPlan(CKVUnit* unit);
    // Every candidate is deleted unstarted.
    void DropCandidates();
    // A probe or candidate being deleted leaves its slot.
    void ForgetPlan(const CAIGeneralPlan* plan);

    // ---- Reads ----
    std::int32_t GetPlanLimit() const { return planLimit_; }
    void SetPlanLimit(std::int32_t limit) { planLimit_ = limit; }
    std::int32_t GetCandidateCount() const { return candidateCount_; }
    CAIGeneralPlan* GetCandidate(std::int32_t i) const {
        return i >= 0 && i < candidateCount_ ? candidates_[i] : nullptr;
    }
    CAIGeneralPlan* GetTemplate(std::int32_t i) const {
        return i >= 0 && i < kTemplateCount ? templates_[i] : nullptr;
    }
    bool IsCommitPending() const { return commitPending_ != 0; }
    CKVOwnerArea* GetArea() const { return area_; }
    CProvince* GetBase() const { return base_; }
    std::vector<std::int32_t> GetAreaProvinces() const override;
    std::int32_t GetBaseProvince() const override;
    // The area's provinces (a copy: scans may change the area).
    std::vector<CProvince*> AreaProvinces() const;
    std::int32_t CountChildren() const { return GetChildList().GetCount(); }

protected:
    void MakeTemplate(std::int32_t index, CAIGeneralPlan* plan);
    void DeleteTemplates();
    void ReplaceTemplate(std::int32_t index);
    CAIKing* King() const { return king_; }

    CAIKing* king_;
    std::int32_t planLimit_ = 0;
    CProvince* base_ = nullptr;
    CKVOwnerArea* area_ = nullptr;
    CAIGeneralPlan* templates_[kTemplateCount] = {};
    CAIGeneralPlan* candidates_[kMaxCandidates + 1] = {};
    std::int32_t candidateCount_ = 0;
    std::uint8_t commitPending_ = 0;
};

class CAIGeneral : public CAIMilitaryMinister {
public:
    explicit CAIGeneral(CAIKing* king) : CAIMilitaryMinister(king) {}
    ~CAIGeneral() override;
    AgentKind Kind() const override { return AgentKind::kGeneral; }

    // Templates, Init, subscriptions, the area's defend plan, a first scan.
    virtual void Setup(CKVOwnerArea* area);
    void Stop() override;
    void OnTick(std::int32_t value) override;
    const char* GetTypeName() const override { return "General"; }

    float GetThreat(CProvince* province) override;
    bool ScanAttackTargets() override;
    bool ConsiderAttack(CProvince* province) override;
    bool ScanObjectives() override;
    bool ConsiderObjective(CProvince* province) override;
    bool OnPeace() override;
    void OnWar() override;
    void ChooseBase() override;
    bool OnPlanFinished(std::int32_t type, CProvince* province) override;
    // 0 not owned, 2 on a border (sea or another owner), 3 inland or
    // without neighbours.
    std::int32_t ClassifyProvince(const CProvince* province) const;
    void CheckReconquest();
    // The base by the rule alone: the first province of the area of the
    // highest value, each valued in full (what ChooseBase chooses).
    CProvince* ChooseBaseByRule() const;
    bool SearchEnemyAreas();
    CAIDefendPlan* GetDefendPlan() const;

    void OnArmyPlaced(CKVUnit* army) override { OnUnitEnteredProvince(army); }
    void OnSiegeCreated(CProvince* province) override;
    // A revolt in a province of the area (kind 27 tells of the rebel army
    // raised there): the same look at the province as for a new siege.
    void OnRevolt(CProvince* province);
    void OnUnitFinished(CKVUnit* unit) override;
    void OnProvinceControlChanged(CKVCountry* country, CProvince* province) override;

    bool HasArmies() const override { return true; }
    CKVUnitList* GetArmyList() override { return &armies_; }
    bool AddArmy(CKVUnit* army) override;
    void RemoveArmy(CKVUnit* army) override { armies_.Remove(army); }

    // Reconquest scans run (a count for tests and the harness).
    std::int32_t GetReconquestScans() const { return reconquestScans_; }

protected:
    // The area's provinces, and those lost or besieged.
    struct AreaHold {
        std::int32_t provinces = 0;
        std::int32_t lost = 0;
    };
    // The base choice, counting the area's hold in its walk when asked.
    void ChooseBaseCounting(AreaHold* hold);
    void CountAreaHold(AreaHold& hold) const;
    // The choice within the country's terms' scope, from the last base;
    // true when the walk valued it first and stood.
    bool ChooseBaseFrom(CProvince* previous, AreaHold* hold);
    // One walk of the area for the base, the seed (the last base, or null)
    // standing at its place in the list; `redo` is set when the seed's walk
    // cannot stand (the seed is not in the list, or a value was not a
    // number).
    CProvince* WalkForBase(CProvince* seed, AreaHold* hold, bool& redo) const;
    bool InArea(const CProvince* province) const;
    // A fight begun in a province of the area: the conquer template, else
    // the land attack, else the invasion; the candidates are committed at
    // once. True when a template took the province.
    bool ConsiderFightIn(CProvince* province);
    // The hostile country's units' provinces in the area, with the
    // land-attack template.
    bool ScanUnitsOf(const CKVCountry* enemy);

    CKVUnitList armies_;
    std::int32_t reconquestScans_ = 0;
};

// A general for an enemy land area on a coast, made when a war begins.
class CAIInvasionGeneral : public CAIGeneral {
public:
    explicit CAIInvasionGeneral(CAIKing* king) : CAIGeneral(king) {}
    void Setup(CKVOwnerArea* area) override;
    const char* GetTypeName() const override { return "General"; }
    void OnPeaceMade(CKVCountry* a, CKVCountry* b) override;
    void OnProvinceOwnerChanged(CKVCountry* oldOwner, CProvince* province) override;
    bool IsInvasionGeneral() const { return true; }
};

inline CAIMilitaryMinister* AsMilitaryMinister(CAIAgent* agent) {
    return agent != nullptr && agent->IsMilitaryMinister() ? static_cast<CAIMilitaryMinister*>(agent) : nullptr;
}
inline CAIGeneral* AsGeneral(CAIAgent* agent) {
    return agent != nullptr && agent->Kind() == AgentKind::kGeneral ? static_cast<CAIGeneral*>(agent) : nullptr;
}
