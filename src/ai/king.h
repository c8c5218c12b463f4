// The king: root of a computer-run country's agent tree. It holds the
// country's resources for its agents (treasury, manpower, colonists,
// diplomats and merchants as pools; the armies, fleets and provinces),
// serves its plans' requests by priority, and thinks every 20 to 39 days:
// it reviews its focus (war, consolidation or expansion) and posts resource
// ticks for waiting requests. Authority only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ai/agent.h"
#include "core/game_date.h"
#include "core/list.h"
#include "military/unit.h"

class CAICountryView;
class CAIPlan;
class CAIRequest;
class CKVOwnerArea;

// The king's focus.
inline constexpr std::int32_t kFocusWar = 0;
inline constexpr std::int32_t kFocusConsolidation = 1;
inline constexpr std::int32_t kFocusExpansion = 2;

// The king of a computer-run country recalls its stranded armies (the
// country's handlers after a change of war; nothing for other countries).
void RecallStrandedArmies(CKVCountry* country, bool oneOnly);

// The focus a draw r below W1 + W2 + W3 picks: r <= W3 consolidation,
// r > W3 + W2 war, else expansion.
std::int32_t ChooseFocus(std::int64_t r, std::int64_t w2, std::int64_t w3);

// A king's open requests of one kind in the order they are served, kept
// side by side in memory: the serve walks them every time the kind's tick
// comes, and a list of nodes strewn over the heap makes it wait on each.
class CAIRequestList {
public:
    std::int32_t GetCount() const { return static_cast<std::int32_t>(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }
    template <typename Fn>
    void ForEach(Fn&& fn) const {
        for (CAIRequest* request : items_) fn(request);
    }

private:
    friend class CAIKing;
    std::vector<CAIRequest*> items_;
};

class CAIKing : public CAIAgent {
public:
    explicit CAIKing(CKVCountry* owner);
    // Provinces it holds forget it; open requests are deleted.
    ~CAIKing() override;

    int OnEvent(CKVEvent* event) override;
    void OnTick(std::int32_t value) override;
    void Start() override;
    void Stop() override;
    CAIKing* GetKing() override { return this; }
    bool IsKing() const override { return true; }
    const char* GetTypeName() const override { return "King"; }
    void OnChildFinished(CAIAgent* child) override { OnChildEnded(child); }
    void OnChildCancelled(CAIAgent* child) override { OnChildEnded(child); }
    void OnChildEnded(CAIAgent* child);

    // ---- Pools ----
    float GetMoney() const override { return money_; }
    void AddMoney(float amount) override;
    void TakeMoney(float amount) override;
    float GetManpower() const override { return manpower_; }
    void AddManpower(float amount) override;
    void TakeManpower(float amount) override { manpower_ -= amount; }
    float GetColonists() const override { return colonists_; }
    void AddColonists(float amount) override;
    void TakeColonists(float amount) override { colonists_ -= amount; }
    float GetDiplomats() const override { return diplomats_; }
    void AddDiplomats(float amount) override;
    void TakeDiplomats(float amount) override { diplomats_ -= amount; }
    float GetMerchants() const override { return merchants_; }
    void AddMerchants(float amount) override;
    void TakeMerchants(float amount) override { merchants_ -= amount; }

    // ---- Armies, fleets, provinces ----
    bool HasArmies() const override { return true; }
    CKVUnitList* GetArmyList() override { return &armies_; }
    bool AddArmy(CKVUnit* army) override;
    void RemoveArmy(CKVUnit* army) override { armies_.Remove(army); }
    bool HasFleets() const override { return true; }
    CKVUnitList* GetFleetList() override { return &fleets_; }
    bool AddFleet(CKVUnit* fleet) override;
    void RemoveFleet(CKVUnit* fleet) override { fleets_.Remove(fleet); }
    CList<CProvince*>* GetBarrackProvinces() override { return &provinces_; }
    CList<CProvince*>* GetPortProvinces() override { return &provinces_; }
    void AddBarrackProvince(CProvince* province) override { OnProvinceGained(province); }
    void AddPortProvince(CProvince* province) override { OnProvinceGained(province); }
    bool ReleaseBarrackProvince(CProvince* province) override;
    bool ReleasePortProvince(CProvince* province) override { return ReleaseBarrackProvince(province); }

    // ---- Notifications ----
    void OnArmyPlaced(CKVUnit* army) override { OnArmyLeavesCombat(army); }
    void OnFleetPlaced(CKVUnit* fleet) override { OnFleetLeavesCombat(fleet); }
    void OnArmyLeavesCombat(CKVUnit* army) override;
    void OnFleetLeavesCombat(CKVUnit* fleet) override;
    void OnProvinceOwnerChanged(CKVCountry* oldOwner, CProvince* province) override;
    void OnBlockadeChanged(CProvince* province, std::int32_t state) override;
    void OnPeaceMade(CKVCountry* a, CKVCountry* b) override;
    void OnWarEntered(CKVCountry* a, CKVCountry* b) override;
    // A province the country has just discovered (the world tells the
    // king, which tells its expansion minister).
    void OnProvinceDiscovered(CProvince* province) override;

    // ---- Requests ----
    void RequestMoney(CAIPlan* plan, float amount);
    void RequestManpower(CAIPlan* plan, float amount);
    void RequestColonists(CAIPlan* plan, float amount);
    void RequestDiplomats(CAIPlan* plan, float amount);
    void RequestMerchants(CAIPlan* plan, float amount);
    void RequestArmy(CAIPlan* plan, float strength, float factor1, float factor2, CProvince* target,
                     std::int32_t role);
    void RequestFleet(CAIPlan* plan, float strength, std::int32_t transportRoom, CProvince* target,
                      std::int32_t role);
    void RequestBarrack(CAIPlan* plan, CProvince* target);
    void RequestPort(CAIPlan* plan, CProvince* target);
    void WithdrawRequests(CAIPlan* plan);
    // Enters the plan in a kind's holder list (ascending root priority).
    void AddResourceHolder(std::int32_t kind, CAIPlan* plan);
    // A resource tick of the kind for tomorrow, unless one is pending.
    void PostTickResource(std::int32_t kind);
    void ServeRequests(std::int32_t kind);
    // The pool and the money handed to plans never exceed the treasury.
    void ClampMoneyPool();

    // ---- Thinking ----
    std::int32_t GetTickDelay() const;
    void ReviewStrategy();
    void QueueAddOwnerArea();
    void OnProvinceGained(CProvince* province);
    bool IsArmyAtLimit() const;
    // How large an army and navy the king wants (on each think).
    void SetForceTargets();
    std::int32_t GetInfantryTarget() const { return infantryTarget_; }
    std::int32_t GetCavalryTarget() const { return cavalryTarget_; }
    std::int32_t GetArtilleryTarget() const { return artilleryTarget_; }
    std::int32_t GetWarshipTarget() const { return warshipTarget_; }
    std::int32_t GetGalleyTarget() const { return galleyTarget_; }
    std::int32_t GetTransportTarget() const { return transportTarget_; }
    // At war, without a build-army plan running: one for the missing
    // troops (on each think).
    void PlanArmyBuild();
    // Missing ships (at most 10 of a kind): the running build-fleet plan
    // is given them, or a new one starts.
    void PlanFleetBuild();
    CAIPlan* GetBuildArmyPlan() const { return buildArmyPlan_; }
    CAIPlan* GetBuildFleetPlan() const { return buildFleetPlan_; }

    // ---- Country views (country_view.cpp) ----
    // A view for every ordinary country index (not 0, not the reserved
    // countries), each initialised; views made before are dropped.
    void CreateCountryViews();
    // The view of the country index; null for none.
    CAICountryView* GetCountryView(std::int32_t index) const;
    // ---- Economy (king_economy.cpp) ----
    // The investment sliders, with the help against inflation and an empty
    // treasury (on each think).
    void PlanInvestment();
    // One manufactory plan at a time, never at war (on each think, at start
    // and whenever a manufactory plan ends).
    void PlanManufactory();
    // The tolerance toward each religion from the faiths of the provinces
    // it controls.
    void PlanReligiousTolerance();
    // Enemy trading posts in provinces it controls are razed.
    void RazeEnemyTradingPosts();
    // A manufactory plan ordered its building, or gave up.
    void OnManufactoryOrdered(std::int32_t province);
    void OnManufactoryAbandoned(std::int32_t province);
    bool IsManufactoryPlanRunning() const { return manufactoryPlanRunning_ != 0; }
    // What the economy did (counts for the harness and tests).
    std::int32_t GetInvestmentRequests() const { return investmentRequests_; }
    std::int32_t GetInflationHelps() const { return inflationHelps_; }
    std::int32_t GetMoneyHelps() const { return moneyHelps_; }
    std::int32_t GetManufactoryPlansStarted() const { return manufactoryPlansStarted_; }
    std::int32_t GetToleranceRequests() const { return toleranceRequests_; }
    std::int32_t GetTradingPostsRazed() const { return tradingPostsRazed_; }

    // ---- Reads ----
    std::int32_t GetFocus() const { return focus_; }
    void SetFocus(std::int32_t focus) { focus_ = focus; }
    std::int32_t GetWarTarget() const { return warTarget_; }
    void SetWarTarget(std::int32_t index) { warTarget_ = index; }
    const GameDate& GetLastReview() const { return lastReview_; }
    const CAIRequestList& GetRequestList(std::int32_t kind) const { return requests_[kind]; }
    const CList<CAIPlan*>& GetHolderList(std::int32_t kind) const { return holders_[kind]; }
    bool IsTickPending(std::int32_t kind) const { return pendingTicks_[kind] != 0; }
    const CList<CProvince*>& GetProvinceList() const { return provinces_; }
    CAIAgent* GetArchitect() const { return architect_; }
    CAIAgent* GetExpansionMinister() const { return expansionMinister_; }
    CAIAgent* GetForeignMinister() const { return foreignMinister_; }
    // The ministers the king made (their issues make them).
    void SetArchitect(CAIAgent* agent) { architect_ = agent; }
    void SetExpansionMinister(CAIAgent* agent) { expansionMinister_ = agent; }
    void SetForeignMinister(CAIAgent* agent) { foreignMinister_ = agent; }
    std::vector<CAIAgent*> GetGenerals() const;
    std::vector<CAIAgent*> GetAdmirals() const;
    // Generals and admirals (their agents come with their own issues).
    CList<CAIAgent*>& Generals() { return generals_; }
    CList<CAIAgent*>& Admirals() { return admirals_; }
    std::int32_t GetResourceTicksServed() const { return ticksServed_; }

    // ---- Generals (king_generals.cpp) ----
    // A general for the land area unless one has it; the capital's area's
    // general leads the list.
    void CreateGeneral(CKVOwnerArea* area);
    CAIAgent* FindGeneral(const CKVOwnerArea* area) const;
    // Every general of the area is cancelled (the area left the country
    // or went away).
    void CancelAreaGenerals(const CKVOwnerArea* area);
    void OnLandAreaChanged(CKVOwnerArea* area) override { CancelAreaGenerals(area); }
    // The army goes to its own area's general, else to the general of the
    // lowest score; false when it cannot take orders or nobody took it.
    bool GiveArmyToGeneral(CKVUnit* army);
    void GiveArmiesToGenerals();
    // Each defend plan's share of the income for defence, at peace.
    void ReweighDefence();
    // An invasion general for each land area of the enemy on a coast.
    void CreateInvasionGenerals(CKVCountry* enemy);
    // Armies where the country may not stay go home (oneOnly: the first
    // only, and never at war).
    void RecallStrandedArmies(bool oneOnly);
    // Stranded armies ordered home, handed over or disbanded.
    std::int32_t GetStrandedRecalls() const { return strandedRecalls_; }

    // ---- Admirals (king_admirals.cpp) ----
    // An admiral for the sea area unless one has it; an admiral of a sea
    // beside the capital's area leads the list.
    void CreateAdmiral(CKVOwnerArea* area);
    CAIAgent* FindAdmiral(const CKVOwnerArea* area) const;
    // Every admiral of the sea area is cancelled; its fleets go back to
    // the king.
    void CancelAdmiral(const CKVOwnerArea* area);
    // A land area of the country gained or lost a sea beside it (a sea
    // still beside another of its land areas keeps its admiral).
    void CreateAdmiralFor(CKVOwnerArea* seaArea) override;
    void CancelAdmiralFor(CKVOwnerArea* seaArea) override;
    // An admiral for every sea beside the land area.
    void CreateAreaAdmirals(CKVOwnerArea* landArea);
    // The fleet goes to its own sea's admiral, else to the admiral of the
    // lowest score (the first of equal ones); false when it cannot take
    // orders, stands on no sea zone, or nobody took it.
    bool GiveFleetToAdmiral(CKVUnit* fleet);
    void GiveFleetsToAdmirals();
    // The admirals' plans started, by kind (0 naval attack, 1 blockade,
    // 2 break-blockade), and the naval attacks started on pirates (counts
    // for the harness).
    void NoteNavalPlanStarted(std::int32_t kind, bool onPirates);
    std::int32_t GetNavalPlansStarted(std::int32_t kind) const {
        return kind >= 0 && kind < 3 ? navalPlansStarted_[kind] : 0;
    }
    std::int32_t GetPirateHunts() const { return pirateHunts_; }

private:
    // Inserts before the first request whose root priority is lower.
    void InsertByPriority(bool notify, CAIRequest* request, std::int32_t kind);
    // The plan's open request of a value kind, made when it has none.
    void RequestValue(CAIPlan* plan, std::int32_t kind, float amount, bool notify);
    void ClampPool(float& pool, float stock);
    void AfterPoolAdd(std::int32_t kind);

    std::int32_t warTarget_ = 0;
    std::int32_t focus_ = 0;
    GameDate lastReview_;
    CAIAgent* architect_ = nullptr;
    CAIAgent* expansionMinister_ = nullptr;
    CAIAgent* foreignMinister_ = nullptr;
    std::uint8_t manufactoryPlanRunning_ = 0;
    std::int32_t infantryTarget_ = 0;
    std::int32_t cavalryTarget_ = 0;
    std::int32_t artilleryTarget_ = 0;
    std::int32_t warshipTarget_ = 0;
    std::int32_t galleyTarget_ = 0;
    std::int32_t transportTarget_ = 0;
    CAIRequestList requests_[kRequestKinds];
    // While a kind's requests are walked, the place of the next one to
    // serve (a request entered at or before it moves it on, so the walk
    // neither serves a request twice nor sees one entered right after the
    // request being served); kNoWalk outside a walk.
    static constexpr std::size_t kNoWalk = static_cast<std::size_t>(-1);
    std::size_t walkNext_[kRequestKinds] = {kNoWalk, kNoWalk, kNoWalk, kNoWalk, kNoWalk,
                                            kNoWalk, kNoWalk, kNoWalk, kNoWalk};
    CList<CAIPlan*> holders_[kRequestKinds];
    std::uint8_t stealing_ = 0;
    // The places left empty in each holder list by plans withdrawn while
    // the king was taking from holders (removed after that taking).
    std::int32_t holderGaps_[kRequestKinds] = {};
    float money_ = 0.0f;
    float colonists_ = 0.0f;
    float manpower_ = 0.0f;
    float diplomats_ = 0.0f;
    float merchants_ = 0.0f;
    CKVUnitList armies_;
    CKVUnitList fleets_;
    CList<CProvince*> provinces_;
    CList<CAIAgent*> generals_;
    CList<CAIAgent*> admirals_;
    CAIPlan* buildFleetPlan_ = nullptr;
    CAIPlan* buildArmyPlan_ = nullptr;
    std::uint8_t pendingTicks_[kRequestKinds] = {};
    std::int32_t ticksServed_ = 0;
    std::int32_t strandedRecalls_ = 0;
    std::int32_t navalPlansStarted_[3] = {};
    std::int32_t pirateHunts_ = 0;
    // One per country index, null where there is none.
    std::vector<std::unique_ptr<CAICountryView>> views_;
    std::int32_t investmentRequests_ = 0;
    std::int32_t inflationHelps_ = 0;
    std::int32_t moneyHelps_ = 0;
    std::int32_t manufactoryPlansStarted_ = 0;
    std::int32_t toleranceRequests_ = 0;
    std::int32_t tradingPostsRazed_ = 0;
};
