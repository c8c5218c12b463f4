// The expansion minister: grows a computer-run country into empty land
// and overseas. It keeps lists of candidate provinces (empty land in the
// preferred areas and elsewhere, trading posts to raise, colonies to grow,
// natives to clear, and the unknown land and sea at the frontier of what
// the country knows), values them by the country's preferences and starts
// colonist, trader, exploration and genocide plans. The king makes and
// starts it and deletes it when it stops. Authority only.
#pragma once

#include <cstdint>
#include <vector>

#include "ai/agent.h"
#include "ai/expansion_rules.h"

class CProvince;

// A genocide candidate with its weight.
struct CAISendDestination {
    std::int32_t province = 0;
    std::int32_t weight = 0;
    bool operator==(const CAISendDestination&) const = default;
};

class CAIExpansionMinister : public CAIMinister {
public:
    CAIExpansionMinister(CKVCountry* owner, CAIKing* king);
    ~CAIExpansionMinister() override;

    const char* GetTypeName() const override { return "ExpansionMinister"; }
    // Classifies what the country knows, builds the frontiers and, when the
    // country can grow, plans at once; the first think in 20 to 39 days.
    void Start() override;
    void Stop() override;
    void OnTick(std::int32_t value) override;
    // The lists and frontiers of what the country knows (the start's
    // survey).
    void Survey();

    void OnChildFinished(CAIAgent* child) override;
    void OnChildCancelled(CAIAgent* child) override;
    void OnProvinceDiscovered(CProvince* province) override;
    void OnSettlementChanged(CKVCountry* country, CProvince* province) override;
    void OnLeaderActivated(CKVCountry* country, std::int32_t category) override;

    // ---- Planning ----
    void PlanColonisation();
    void PlanSeaExploration();
    void PlanProvinceExploration();
    void PlanGenocide();
    void StartColonistPlan(std::int32_t province);
    void StartTraderPlan(std::int32_t province);
    // True: a colonist for the new target, false: a trader.
    bool ChooseColonist(std::int32_t province);

    // ---- Values ----
    // The terms of the expansion rules; the known capitals are counted only
    // when asked for (CanExpand does not read them, ExpansionEffort does).
    ExpansionTerms GetExpansionTerms(bool countCapitals = true) const;
    ProvinceValueTerms GetValueTerms(const CProvince& province) const;
    std::int32_t GetProvinceValue(const CProvince& province) const;
    // The best target of a list (0 for none).
    std::int32_t PickNewTarget(const std::vector<std::int32_t>& list) const;
    std::int32_t PickColony() const;
    std::int32_t PickTradingPost() const;

    // ---- Lists ----
    void Classify(std::int32_t province);
    void RemoveFromCandidates(std::int32_t province);
    const std::vector<std::int32_t>& GetLandFrontier() const { return landFrontier_; }
    const std::vector<std::int32_t>& GetSeaFrontier() const { return seaFrontier_; }
    const std::vector<std::int32_t>& GetPreferredTargets() const { return preferred_; }
    const std::vector<std::int32_t>& GetNativeTargets() const { return natives_; }
    const std::vector<std::int32_t>& GetTradingPosts() const { return posts_; }
    const std::vector<std::int32_t>& GetColonies() const { return colonies_; }
    const std::vector<std::int32_t>& GetOtherTargets() const { return others_; }

    // ---- Counts for the harness (of this game) ----
    void NoteNativeAttack() { ++nativeAttacks_; }
    std::int32_t GetNativeAttacksRequested() const { return nativeAttacks_; }
    std::int32_t GetExplorerDiscoveries() const { return explorerDiscoveries_; }
    std::int32_t GetPlansStarted(std::int32_t type) const;

private:
    enum class PickKind : std::uint8_t { kNewTarget, kColony, kTradingPost };
    std::int32_t PickBest(const std::vector<std::int32_t>& list, PickKind kind) const;
    void StartSettlerPlan(std::int32_t province, bool trader);
    void OnChildEnded(CAIAgent* child, bool finished);
    template <class Plan, class Rate>
    void PlanExploration(const std::vector<std::int32_t>& frontier, Rate rate);
    bool ColonistTechnology() const;
    bool TradingPostTechnology() const;
    bool IsListed(std::int32_t province) const;
    void AddLandFrontier(std::int32_t province);
    void RemoveLandFrontier(std::int32_t province);
    void RemoveSeaFrontier(std::int32_t province);
    // Every land neighbour the country does not know joins the land
    // frontier.
    void ExtendLandFrontier(const CProvince& province);
    // The targets of the exploration plans under way.
    std::vector<std::int32_t> ExplorationTargets() const;
    // A discovery made beside one of the explorers' units.
    bool NearExplorer(const CProvince& province) const;
    void NotePlanStarted(std::int32_t type);
    void StartGenocidePlan(std::int32_t province);

    std::vector<CAISendDestination> destinations_;
    std::int32_t destinationWeight_ = 0;
    std::vector<std::int32_t> landFrontier_;
    std::vector<std::int32_t> seaFrontier_;
    std::vector<std::int32_t> preferred_;
    std::vector<std::int32_t> natives_;
    std::vector<std::int32_t> posts_;
    std::vector<std::int32_t> colonies_;
    std::vector<std::int32_t> others_;
    // Membership by province id: the frontiers and the native targets.
    std::vector<std::uint8_t> inLandFrontier_;
    std::vector<std::uint8_t> inSeaFrontier_;
    std::vector<std::uint8_t> inNatives_;
    std::int32_t nativeAttacks_ = 0;
    std::int32_t explorerDiscoveries_ = 0;
    std::int32_t plansStarted_[5] = {};
};
