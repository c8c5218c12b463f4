/*
 * Works on lists of agents and units that the caller passes in and keeps no state of its own.
 * Agents that are not military ministers are dropped by a cast, and the rest are matched by area
 * or scored for a unit. Where a call to a minister or a callback could change the list, the walk
 * goes over a copy; plain searches read the list itself.
 */
#include "ai/king_ministers.h"

#include <cstdint>

#include "ai/generals.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/owner_area.h"

std::vector<CAIMilitaryMinister*> MinistersOf(const CList<CAIAgent*>& list) {
    std::vector<CAIMilitaryMinister*> out;
    list.ForEach([&](CAIAgent* agent) {
        if (auto* minister = AsMilitaryMinister(agent)) out.push_back(minister);
    });
    return out;
}

CAIMilitaryMinister* FindMinisterOfArea(const CList<CAIAgent*>& list, const CKVOwnerArea* area) {
    CAIMilitaryMinister* found = nullptr;
    list.ForEach([&](CAIAgent* agent) {
        auto* minister = AsMilitaryMinister(agent);
        if (found == nullptr && minister != nullptr && minister->GetArea() == area) found = minister;
    });
    return found;
}

void CancelMinistersOfArea(const CList<CAIAgent*>& list, const CKVOwnerArea* area) {
    // A null area would otherwise match ministers that have no area and cancel them.
    if (area == nullptr) return;
    for (CAIMilitaryMinister* minister : MinistersOf(list))
        if (minister->GetArea() == area && !minister->IsCancelled() && !minister->IsFinished()) minister->Cancel();
}

void AdoptMinister(CAIAgent& king, CList<CAIAgent*>& list, CAIMilitaryMinister* minister, bool first) {
    minister->SetParent(&king);
    king.AddChild(minister);
    if (first)
        list.AddHead(minister);
    else
        list.AddTail(minister);
}

CAIMilitaryMinister* NearestMinister(const std::vector<CAIMilitaryMinister*>& ministers, const CKVUnit& unit,
                                     const CProvince* at, const CKVOwnerArea* home,
                                     const std::function<bool(const CAIMilitaryMinister&)>& favoured) {
    CAIMilitaryMinister* best = nullptr;
    std::int64_t bestScore = 0;
    for (CAIMilitaryMinister* minister : ministers) {
        if (!minister->IsActive() || minister->UsesUnit(&unit)) continue;
        CKVOwnerArea* area = minister->GetArea();
        if (area == nullptr) continue;
        if (home != nullptr && area == home) return minister;
        std::int64_t score = 0;
        if (home != nullptr && home->GetNeighbourCount(area) > 0) {
            score = favoured(*minister) ? 0 : 1;
        } else if (area->IsEmpty()) {
            // An empty area has no province to measure to, so it scores one worse than the best so
            // far: against a best of 400 it gets 401 and loses. It is taken only when no candidate
            // came before it.
            score = bestScore + 1;
        } else if (const CProvince* first = area->GetFirstProvince(); first != nullptr && at != nullptr) {
            const Point p = at->GetCenterPosition();
            const Point q = first->GetCenterPosition();
            // Widened before subtracting, because squares soon pass 32 bits: an offset of 50,000
            // squares to 2.5 billion.
            const std::int64_t dx = static_cast<std::int64_t>(p.x) - q.x;
            const std::int64_t dy = static_cast<std::int64_t>(p.y) - q.y;
            score = dx * dx + dy * dy;
        }
        // The first of equal scores keeps it.
        if (best == nullptr || score < bestScore) {
            best = minister;
            bestScore = score;
        }
    }
    return best;
}

void ForEachHeldUnit(CKVUnitList& units, const CAIAgent* holder, const std::function<void(CKVUnit*)>& fn) {
    std::vector<CKVUnit*> listed;
    units.ForEach([&](CKVUnit* unit) {
        if (unit != nullptr) listed.push_back(unit);
    });
    // An earlier call of fn may have given this unit away or unlisted it, so both are asked again
    // before each call.
    for (CKVUnit* unit : listed)
        if (unit->owningAgent == holder && units.Contains(unit)) fn(unit);
}

// Only pointers that still name this holder are cleared; a unit already claimed by another agent
// keeps its new one.
void LetGoOfUnits(CKVUnitList& units, const CAIAgent* holder) {
    units.ForEach([holder](CKVUnit* unit) {
        if (unit != nullptr && unit->owningAgent == holder) unit->owningAgent = nullptr;
    });
    units.RemoveAll();
}
