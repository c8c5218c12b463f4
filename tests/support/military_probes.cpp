#include "support/military_probes.h"

#include <vector>

#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/king.h"
#include "ai/military_plan.h"
#include "ai/unit_orders.h"
#include "country/country.h"
#include "military/server.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/path.h"

namespace {

MilitaryProbeCounts g_counts;

CProvince* ProvinceAt(std::int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId && HasProvinceArray() ? GetProvince(id) : nullptr;
}

// Holds what it is given; merges an army of its own that stops beside
// another; counts the transports that land.
class HeadlessProbe : public CAIMilitaryPlan {
public:
    explicit HeadlessProbe(CAIKing* king) : CAIMilitaryPlan(king->GetOwner(), king) { SetPriority(100.0f); }
    std::int32_t GetPlanType() const override { return 60; }

    void OnArmyPlaced(CKVUnit* army) override {
        if (army == nullptr || !IsActive() || !army->route.IsEmpty() || army->owningAgent != this) return;
        if (MergeUnitsForAgent(army, this)) ++g_counts.merges;
    }
    void OnChildFinished(CAIAgent* child) override {
        ++g_counts.landed;
        RemoveChild(child);
    }
    // A transport that gives up leaves the probe running.
    void OnChildCancelled(CAIAgent* child) override { RemoveChild(child); }
};

// Land across a sea zone beside the army that the country may enter; null
// for none.
std::vector<CProvince*> LandAcrossTheSea(const CKVUnit& army) {
    std::vector<CProvince*> out;
    CProvince* here = ProvinceAt(army.location);
    if (here == nullptr) return out;
    for (std::int32_t i = 0; i < here->GetNeighbourCount(); ++i) {
        CProvince* sea = ProvinceAt(here->GetNeighbour(i));
        if (sea == nullptr || !sea->HasNavalTerrain()) continue;
        for (std::int32_t j = 0; j < sea->GetNeighbourCount(); ++j) {
            CProvince* land = ProvinceAt(sea->GetNeighbour(j));
            if (land == nullptr || land == here || !land->IsLand() || here->IsNeighbour(land->GetId())) continue;
            if (land->GetOwner() != nullptr && land->GetOwner() != army.owner) continue;
            out.push_back(land);
        }
    }
    return out;
}

// A land neighbour the army reaches in one safe step.
CProvince* NextDoor(CKVUnit& army) {
    CProvince* here = ProvinceAt(army.location);
    if (here == nullptr) return nullptr;
    for (std::int32_t i = 0; i < here->GetNeighbourCount(); ++i) {
        CProvince* next = ProvinceAt(here->GetNeighbour(i));
        CKVSafeLandPath path;
        if (next != nullptr && next->IsLand() && path.FindPath(&army, *here, *next) && path.GetCount() == 1)
            return next;
    }
    return nullptr;
}

// The king's first army standing on land with men to spare is split in
// three: one part sails across the sea (where the country has ships and a
// coast), the two others march to a neighbour and merge there.
bool StartProbe(CKVAI& ai) {
    CAIKing* king = ai.king;
    if (king == nullptr || !king->IsActive()) return false;
    CKVUnit* army = nullptr;
    king->GetArmyList()->ForEach([&](CKVUnit* unit) {
        if (army == nullptr && unit != nullptr && unit->location > 0 && unit->removed == 0 &&
            unit->route.IsEmpty() && IsAvailableForAgent(unit, king) && unit->counts[2] >= 3000.0f)
            army = unit;
    });
    CProvince* next = army != nullptr ? NextDoor(*army) : nullptr;
    if (next == nullptr) return false;
    auto* probe = new HeadlessProbe(king);
    probe->SetParent(king);
    king->AddChild(probe);
    probe->Start();
    ++g_counts.plans;
    TakeUnitForAgent(army, probe);
    const auto third = [](float n) { return static_cast<std::int32_t>(n / 3.0f); };
    // Split as a plan fits an army: without a holder, the new army made by
    // the owner; the probe holds both after.
    const auto split = [&](std::int32_t keepInfantry) {
        army->owningAgent = nullptr;
        CKVUnit* made = SplitArmy(*army, keepInfantry, CKVUnit::Whole(army->counts[1]), CKVUnit::Whole(army->counts[0]));
        army->owningAgent = probe;
        if (made != nullptr) TakeUnitForAgent(made, probe);
        return made;
    };
    const std::int32_t infantry = CKVUnit::Whole(army->counts[2]);
    // A third sails when the country has ships (the split keeps the rest).
    if (ai.GetTotalWarships() + ai.GetTotalGalleys() + ai.GetTotalTransports() > 0) {
        const std::vector<CProvince*> across = LandAcrossTheSea(*army);
        if (!across.empty()) {
            CKVUnit* sailing = split(infantry - third(static_cast<float>(infantry)));
            if (sailing != nullptr) {
                for (CProvince* land : across)
                    if (SendArmyByTransport(sailing, probe, land) == kOrderSent) {
                        ++g_counts.transports;
                        break;
                    }
            }
        }
    }
    // Two halves march next door and merge there.
    CKVUnit* other = split(CKVUnit::Whole(army->counts[2]) / 2);
    if (other != nullptr && ClaimAndMoveUnitSafeLand(probe, other, next, 0)) ++g_counts.marches;
    if (ClaimAndMoveUnitSafeLand(probe, army, next, 0)) ++g_counts.marches;
    return true;
}

}  // namespace

std::int32_t StartMilitaryProbes(std::int32_t countries) {
    std::int32_t started = 0;
    for (std::int32_t index = 0; index < kCountryIndexCount && started < countries; ++index)
        if (auto* ai = dynamic_cast<CKVAI*>(GetCountryByIndex(index)); ai != nullptr && StartProbe(*ai)) ++started;
    return started;
}

const MilitaryProbeCounts& GetMilitaryProbeCounts() { return g_counts; }
void ResetMilitaryProbeCounts() { g_counts = MilitaryProbeCounts{}; }
