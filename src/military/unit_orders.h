// The unit orders and checks the game's own countries ask of the military
// subsystem, Stand-ins until the
// units' orders, the combats and the authority's servers are built: a move
// is asked of the unit server as its order gives it; a combat's side takes
// a unit into its list. (Merging and assaults: unit_order_checks.h and
// country/country_senders.h.)
#pragma once

#include <cstdint>

class CKVCombat;
class CKVCombatant;
class CKVUnit;
class CKVUnitList;

// The unit has a route to follow.
bool IsUnitMoving(const CKVUnit& unit);
// Not retreating and fighting no battle (covering or besieging is fine).
bool IsUnitAvailableForOrders(const CKVUnit& unit);
// A move to the province replacing the unit's route, asked of the unit
// server (host-aware now); nothing for a retreating unit.
void RequestMove(CKVUnit& unit, std::int32_t province);
// The unit's current combat: its battle, else its siege.
CKVCombat* GetCurrentCombat(const CKVUnit& unit);
// The side takes the unit into its list; the sum of its units' weighted
// sizes.
void AddUnitToSide(CKVCombatant& side, CKVUnit& unit);
std::int32_t GetSideStrength(const CKVCombatant& side);
