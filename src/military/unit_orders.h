// Plain questions about one unit that the countries' own rules ask before
// they give it an order. (Moves: CKVUnitList::RequestMove; merging and
// assaults: unit_order_checks.h and country/country_senders.h.)
#pragma once

#include <cstdint>

class CKVCombat;
class CKVUnit;

// The unit has a route to follow.
bool IsUnitMoving(const CKVUnit& unit);
// Not retreating and fighting no battle (covering or besieging is fine).
bool IsUnitAvailableForOrders(const CKVUnit& unit);
// The unit's current combat: its battle, else its siege.
CKVCombat* GetCurrentCombat(const CKVUnit& unit);
