// The plans that raise armies and build fleets for a computer-run country.
// A plan turns a wanted strength (armies) or ship counts (fleets) into
// regiments or ships, asks the king for a recruiting (port) province,
// fills the province up to its capacity, asks for the money, orders the
// unit when the money is there and hands every finished unit to the agent
// that asked for it. Authority only; the orders reach the game as input at
// the start of the next frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "ai/military_plan.h"
#include "ai/plan_kinds.h"
#include "core/kvid.h"
#include "core/list.h"

class CKVCountry;
class CKVEvent;
class CKVUnit;
class CProvince;

// Three counts of a plan: infantry, cavalry, artillery (men, men, pieces)
// for an army; warships, galleys, transports for a fleet.
using UnitTriple = std::array<std::int32_t, 3>;

// ---- The arithmetic, apart from the world ----

// What an army's set-up reads of its country.
struct ArmySetupInputs {
    float wanted = 0.0f;            // the strength wanted
    std::int32_t cavalryHeld = 0;   // cavalry already served
    std::int32_t artilleryHeld = 0; // artillery already served
    float quality = 0.0f;           // weight of the fire values
    float cavalryWeight = 0.0f;     // weight of the cavalry's shock
    float infantryShock = 0.0f, infantryFire = 0.0f;
    float cavalryShock = 0.0f, cavalryFire = 0.0f;
    float artilleryShock = 0.0f, artilleryFire = 0.0f;
    bool mayBuildCavalry = false;
    bool mayBuildArtillery = false;
    std::int32_t infantryPrice = 0;
    std::int32_t cavalryPrice = 0;
    // The fortress level of the target when an enemy at war with the
    // country holds it (0 otherwise): 10 guns more for each level.
    std::int32_t enemyFortressLevel = 0;
    // Troops the country has in production.
    std::int32_t pendingInfantry = 0, pendingCavalry = 0, pendingArtillery = 0;
    float coverForceSize = 1000.0f;
};

struct ArmySetup {
    UnitTriple amounts{};
    std::array<float, 3> strengths{};
    // 1, or -1 when nothing is to be built.
    float priority = 1.0f;
};
ArmySetup ComputeArmySetup(const ArmySetupInputs& in);

// A batch fitted to the province and the money, before the order goes:
// the batch (men, men, pieces or ships) is cut to the capacity (infantry
// first), then when its cost is more than the money committed the
// difference is asked for; else it is cut to the money held (artillery
// first) and money left buys extra infantry steps up to the spare capacity.
struct BatchFit {
    UnitTriple batch{};
    float cost = 0.0f;
    // Above 0: ask the king for this much more and order nothing yet.
    float askMore = 0.0f;
};
using BatchCost = std::function<float(const UnitTriple&)>;
BatchFit FitBatch(UnitTriple batch, const UnitTriple& unitSizes, std::int32_t capacity, float held,
                  float committed, const BatchCost& cost);

// What an order leaves to build: each kind's batch comes off its
// remaining count; artillery (cavalry) built beyond it counts as cavalry
// (infantry) of the same strength. Answers the new remaining counts and
// changes the batch as booked.
UnitTriple BookOrder(UnitTriple remaining, UnitTriple& batch, const std::array<float, 3>& strengths);

// ---- The plans ----

class CAIBuildUnitPlan : public CAIMilitaryPlan {
public:
    CAIBuildUnitPlan(CAIKing* king, const UnitTriple& unitSizes, bool army);
    // Pending units in production and held provinces forget the plan.
    ~CAIBuildUnitPlan() override;

    // The money held; what arrives runs Execute.
    float GetMoney() const override { return held_; }
    void AddMoney(float amount) override;
    void TakeMoney(float amount) override { held_ -= amount; }
    float GetCommitted() const { return committed_; }

    // Military plan start, then the king is asked for a site.
    void Start() override;
    // Every site handed back, pending units without holder.
    void Stop() override;
    void Finish() override;
    void Cancel() override;
    // The order step, run when money arrives.
    void Execute();
    // A site handed over by the king: filled up to its capacity, the
    // money asked for.
    void AddProvince(CProvince* province);
    // A pending unit is gone before it was finished (its construction
    // cancelled, its province lost): its troops are to be built again.
    void OnUnitGone(CKVUnit* unit) override;
    void OnConstructionCancelled(CKVUnit* unit);
    // A pending identity: forgotten (its site handed back) and the plan
    // checks whether it is done.
    void ForgetUnit(const CKVID& unit);
    void CheckDone();
    // An order whose unit never appeared (refused) is forgotten.
    void OnTick(std::int32_t value) override;

    // Asks the king for a barrack (port) province near the target.
    virtual void RequestSite() = 0;
    // The province goes back to the king.
    virtual void ReturnSite(CProvince* province) = 0;
    virtual float GetCost(const UnitTriple& counts, CProvince* province) = 0;
    virtual std::int32_t GetCapacity(CProvince* province) = 0;
    virtual bool CanBuild(const UnitTriple& counts, CProvince* province) = 0;
    virtual void Create(const CKVID& id, const UnitTriple& counts, CProvince* province) = 0;

    const UnitTriple& GetRemaining() const { return remaining_; }
    const UnitTriple& GetBatch() const { return batch_; }
    const UnitTriple& GetUnitSizes() const { return unitSizes_; }
    const std::array<float, 3>& GetStrengths() const { return strengths_; }
    std::vector<CKVID> GetPendingUnits() const;
    const CList<CProvince*>& GetWorkedProvinces() const { return worked_; }
    const CList<CProvince*>& GetReadyQueue() const { return ready_; }
    const CList<CProvince*>& GetHeldProvinces() const { return held_provinces_; }
    // Orders sent since the plan started.
    std::int32_t GetOrdersSent() const { return ordersSent_; }

protected:
    void SetRemaining(const UnitTriple& remaining) { remaining_ = remaining; }
    void SetStrengths(const std::array<float, 3>& strengths) { strengths_ = strengths; }
    // Sends the order to every machine at the start of the next frame.
    static void PostOrder(CKVEvent* event);
    // The held list: the king's barrack (port) hand-over.
    CList<CProvince*>& HeldProvinces() { return held_provinces_; }
    void TakeSite(CProvince* province);
    bool ReleaseSite(CProvince* province);
    // The rounded-up counts of a pending unit that still exists.
    std::vector<UnitTriple> PendingUnitCounts() const;
    // A unit arriving: in production it is kept; finished and pending it
    // goes to the parent (the king when the parent refuses it).
    bool TakeDelivery(CKVUnit* unit);

private:
    struct Pending {
        CKVID id;
        CProvince* province = nullptr;
        UnitTriple counts{};
    };
    bool AnyRemaining() const;
    void ClearRemaining() { remaining_ = {}; }
    void GiveMoneyBack(float amount);

    UnitTriple remaining_{};
    UnitTriple batch_{};
    UnitTriple unitSizes_;
    std::array<float, 3> strengths_{};
    bool army_;
    float held_ = 0.0f;
    float committed_ = 0.0f;
    CList<CProvince*> worked_;
    std::vector<Pending> pending_;
    CList<CProvince*> ready_;
    CList<CProvince*> held_provinces_;
    std::int32_t ordersSent_ = 0;
};

class CAIBuildArmyPlan : public CAIBuildUnitPlan {
public:
    explicit CAIBuildArmyPlan(CAIKing* king);
    std::int32_t GetPlanType() const override { return kPlanBuildArmy; }

    // Wanted strength, cavalry and artillery already served, the quality
    // and cavalry weights, the target province.
    void Setup(float wanted, std::int32_t cavalryHeld, std::int32_t artilleryHeld, float quality,
               float cavalryWeight, CProvince* province);

    bool AddArmy(CKVUnit* army) override { return TakeDelivery(army); }
    bool AddFleet(CKVUnit* /*fleet*/) override { return false; }
    void OnArmyConstructionCancelled(CKVUnit* army) { OnConstructionCancelled(army); }
    CList<CProvince*>* GetBarrackProvinces() override { return &HeldProvinces(); }
    void AddBarrackProvince(CProvince* province) override { TakeSite(province); }
    bool ReleaseBarrackProvince(CProvince* province) override { return ReleaseSite(province); }

    void RequestSite() override;
    void ReturnSite(CProvince* province) override;
    float GetCost(const UnitTriple& counts, CProvince* province) override;
    std::int32_t GetCapacity(CProvince* province) override;
    bool CanBuild(const UnitTriple& counts, CProvince* province) override;
    void Create(const CKVID& id, const UnitTriple& counts, CProvince* province) override;
};

class CAIBuildFleetPlan : public CAIBuildUnitPlan {
public:
    explicit CAIBuildFleetPlan(CAIKing* king);
    std::int32_t GetPlanType() const override { return kPlanBuildFleet; }

    // Warships, galleys and transports wanted, less the ships the plan
    // has under way; -1 when none is left to build.
    void Setup(std::int32_t warships, std::int32_t galleys, std::int32_t transports, CProvince* province);

    bool AddArmy(CKVUnit* /*army*/) override { return false; }
    bool AddFleet(CKVUnit* fleet) override { return TakeDelivery(fleet); }
    void OnFleetConstructionCancelled(CKVUnit* fleet) { OnConstructionCancelled(fleet); }
    CList<CProvince*>* GetPortProvinces() override { return &HeldProvinces(); }
    void AddPortProvince(CProvince* province) override { TakeSite(province); }
    bool ReleasePortProvince(CProvince* province) override { return ReleaseSite(province); }

    void RequestSite() override;
    void ReturnSite(CProvince* province) override;
    float GetCost(const UnitTriple& counts, CProvince* province) override;
    std::int32_t GetCapacity(CProvince* province) override;
    bool CanBuild(const UnitTriple& counts, CProvince* province) override;
    void Create(const CKVID& id, const UnitTriple& counts, CProvince* province) override;
};

// The army set-up's inputs as the country has them now.
ArmySetupInputs GatherArmySetupInputs(CKVCountry& country, float wanted, std::int32_t cavalryHeld,
                                      std::int32_t artilleryHeld, float quality, float cavalryWeight,
                                      const CProvince* province);
