// A computer-run country's admirals: one for every sea area beside its land.
// An admiral keeps a home port, sends its idle fleets there, hunts hostile
// fleets in its sea with naval attacks, blockades hostile ports at war (or
// while rebels hold a province) and clears the sea in front of its own
// blockaded ports. Authority only.
#pragma once

#include <cstdint>

#include "ai/generals.h"

class CAIAdmiral;
class CAIKing;
class CKVCountry;
class CKVOwnerArea;
class CProvince;

// The admiral's template slots.
inline constexpr std::int32_t kTemplateBreakBlockade = 4;
inline constexpr std::int32_t kTemplateBlockade = 5;
inline constexpr std::int32_t kTemplateNavalAttack = 6;

// A home port's score: yearly income + 2 x fortress level, - 10 beside
// foreign land, + 10 with a shipyard, - 10 with hostile units in its sea
// zone.
float HomePortScore(float income, std::int32_t fortressLevel, bool bordersForeignLand, bool shipyard,
                    bool hostileAtSea);
// The sea zone a fleet's place opens on: the place itself at sea, the sea
// zone of its port on land; 0 for none.
std::int32_t FleetSeaZone(const CKVUnit& fleet);
// Among the country's owned ports that it controls, the one of the largest
// 1 / distance to the capital (the capital itself never: a distance of 0
// counts 0); null when none.
CProvince* FindNearestPortToCapital(const CKVCountry& country);
// The admiral of the sea area among the king's admirals; null for none.
CAIAdmiral* FindAdmiralOfArea(CAIKing* king, const CKVOwnerArea* area);

// The agent's admiral; null for any other agent (as a cast).
inline CAIAdmiral* AsAdmiral(CAIAgent* agent);

class CAIAdmiral : public CAIMilitaryMinister {
public:
    explicit CAIAdmiral(CAIKing* king) : CAIMilitaryMinister(king) {}
    ~CAIAdmiral() override;
    AgentKind Kind() const override { return AgentKind::kAdmiral; }

    // Templates 4 to 6, Init, and the fleets' arrivals and blockades.
    virtual void Setup(CKVOwnerArea* area);
    void Stop() override;
    void OnTick(std::int32_t value) override;
    const char* GetTypeName() const override { return "Admiral"; }

    float GetThreat(CProvince* province) override;
    bool ScanAttackTargets() override;
    bool ConsiderAttack(CProvince* province) override;
    bool ScanObjectives() override;
    bool ConsiderObjective(CProvince* province) override;
    bool OnPeace() override { return false; }
    void OnWar() override {}
    void ChooseBase() override;
    bool OnPlanFinished(std::int32_t type, CProvince* province) override;
    bool OnPlanCancelled(std::int32_t type, CProvince* province) override;

    void OnFleetPlaced(CKVUnit* fleet) override;
    void OnBlockadeChanged(CProvince* province, std::int32_t state) override;

    bool HasFleets() const override { return true; }
    CKVUnitList* GetFleetList() override { return &fleets_; }
    bool AddFleet(CKVUnit* fleet) override;
    void RemoveFleet(CKVUnit* fleet) override { fleets_.Remove(fleet); }

    // Idle fleets at sea sent the request for province 0 (no usable port;
    // a count for tests and the harness).
    std::int32_t GetPortlessOrders() const { return portlessOrders_; }

protected:
    CKVUnitList fleets_;
    std::int32_t portlessOrders_ = 0;
};

inline CAIAdmiral* AsAdmiral(CAIAgent* agent) {
    return agent != nullptr && agent->Kind() == AgentKind::kAdmiral ? static_cast<CAIAdmiral*>(agent) : nullptr;
}
