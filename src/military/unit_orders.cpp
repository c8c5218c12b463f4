/*
 * Answers questions about a unit from its route, retreat state, battle and siege, without changing
 * the unit.
 */
#include "military/unit_orders.h"

#include "military/unit.h"

bool IsUnitMoving(const CKVUnit& unit) { return !unit.route.IsEmpty(); }

bool IsUnitAvailableForOrders(const CKVUnit& unit) { return !unit.IsRetreating() && unit.battle == nullptr; }

CKVCombat* GetCurrentCombat(const CKVUnit& unit) { return unit.battle != nullptr ? unit.battle : unit.siege; }
