// Military plans: the plans of a computer-run country that hold armies and
// fleets. CAIMilitaryPlan fixes how such a plan starts, ends and what
// becomes of its units; CAITransportPlan carries an army overseas: it walks
// the army to the coast, asks the king for fleets, embarks, sails round
// hostile fleets too strong for it, lands and hands the army back.
#pragma once

#include <cstdint>

#include "ai/plan.h"
#include "ai/plan_kinds.h"
#include "military/unit.h"
#include "world/path.h"

class CAIKing;
class CKVCountry;
class CProvince;

// The unit's holder becomes the agent (appended to its army or fleet list
// once); a previous holder drops it. Nothing for a cancelled or finished
// agent.
void TakeUnitForAgent(CKVUnit* unit, CAIAgent* agent);
// Regiments the country's ships can carry: transports, galleys and
// warships (pending counted) times their whole capacities; a capacity of 0
// or less carries nothing.
std::int32_t GetTransportCapacityOf(const CKVCountry* country);
// An army's regiments (0 for a fleet).
std::int32_t GetArmyRegiments(const CKVUnit* army);

class CAIMilitaryPlan : public CAIPlan {
public:
    CAIMilitaryPlan(CKVCountry* owner, CAIKing* king) : CAIPlan(owner, king) {}
    // The units the plan still holds go back to a running king (not while
    // the country takes its king down).
    ~CAIMilitaryPlan() override;

    bool IsMilitaryPlan() const override { return true; }
    // Today becomes the start date.
    void Start() override;
    // Then every child left finishes (cancels) too.
    void Finish() override;
    void Cancel() override;

    bool HasArmies() const override { return true; }
    CKVUnitList* GetArmyList() override { return &armies_; }
    bool AddArmy(CKVUnit* army) override;
    void RemoveArmy(CKVUnit* army) override { armies_.Remove(army); }
    bool HasFleets() const override { return true; }
    CKVUnitList* GetFleetList() override { return &fleets_; }
    bool AddFleet(CKVUnit* fleet) override;
    void RemoveFleet(CKVUnit* fleet) override { fleets_.Remove(fleet); }

    CProvince* TargetProvince() const { return target_; }
    void SetTarget(CProvince* target) { target_ = target; }
    std::int32_t GetTargetProvince() const override;

protected:
    CKVUnitList armies_;
    CKVUnitList fleets_;
    CProvince* target_ = nullptr;
};

class CAITransportPlan : public CAIMilitaryPlan {
public:
    // Days without a fleet before the plan gives up (a year, a month and a
    // day).
    static constexpr std::int32_t kDaysWithoutFleet = 391;

    explicit CAITransportPlan(CAIKing* king);

    std::int32_t GetPlanType() const override { return kPlanTransport; }

    // The route and the priority: -1.0 when the army cannot be carried.
    void Setup(CKVUnit* army, CProvince* goal);
    // Setup's route for a plan of the owner, into `path`: false when the
    // army cannot be carried (Setup's priority -1.0); the army and the
    // world are left as Setup leaves them.
    static bool FindRoute(const CKVCountry* owner, CKVUnit* army, CProvince* goal, CKVTransportPath& path);
    // What Setup leaves when FindRoute found `route` to the goal.
    void TakeRoute(CProvince* goal, const CKVTransportPath& route);
    // Starts carrying the army.
    void Begin(CKVUnit* army);
    // Fleets from the king; true when taken.
    bool AddFleet(CKVUnit* fleet) override;
    bool AddArmy(CKVUnit* army) override;
    // Losing a unit ends the plan.
    void RemoveArmy(CKVUnit* army) override;
    void RemoveFleet(CKVUnit* fleet) override;
    // Armies to the parent, fleets to the king.
    void Finish() override;
    // Everything to the king.
    void Cancel() override;
    void OnTick(std::int32_t value) override;

    // The arrivals and stops the unit notifications bring.
    void OnArmyPlaced(CKVUnit* army) override;
    void OnFleetPlaced(CKVUnit* fleet) override;
    void OnArmyStopped(CKVUnit* army) override;
    void OnFleetStopped(CKVUnit* fleet) override;

    void TryEmbark();
    void SailOn();
    void LandArmies();

    const CKVTransportPath& GetPath() const { return path_; }
    CProvince* GetWaypoint() const { return waypoint_; }
    bool IsBoarding() const { return boarding_ != 0; }
    // Look-aheads made by fleets under way (each a draw that came up).
    std::int32_t GetLookAheadCount() const { return lookAheads_; }

private:
    // Every unit of the list goes to the agent (a copy is walked).
    void HandOver(CKVUnitList& units, CAIAgent* agent);
    void ScheduleNextTick();
    void LookAhead(CKVUnit* fleet);

    CKVTransportPath path_;
    CProvince* waypoint_ = nullptr;
    std::uint8_t boarding_ = 1;
    std::uint8_t handingOver_ = 0;
    std::int32_t lookAheads_ = 0;
};

// The straight-line distance between two map points.
float PointDistance(const Point& a, const Point& b);
