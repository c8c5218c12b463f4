// The unit orders and checks the game's own countries ask of the military
// subsystem, and the manufactory roll of a revolt. Stand-ins until the
// units' orders, the combats and the authority's servers are built: every
// unit that is not retreating may merge and assault; a move, a merge and
// an assault are asked of the servers as their orders give them; a
// combat's side takes a unit into its list.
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
// Two or more units may merge.
bool CanMerge(const CKVUnitList& units);
// The first unit takes in every other (one request each, host-aware now).
void SendRequestMerge(const CKVUnitList& units);
// Some unit of the list may assault.
bool CanAssault(const CKVUnitList& units);
// An assault request (34) for every unit in a full siege (host-aware
// queued).
void SendSiegeAssault(const CKVUnitList& units);
// The unit's current combat: its battle, else its siege.
CKVCombat* GetCurrentCombat(const CKVUnit& unit);
// The side takes the unit into its list; the sum of its units' weighted
// sizes.
void AddUnitToSide(CKVCombatant& side, CKVUnit& unit);
std::int32_t GetSideStrength(const CKVCombatant& side);
// On the authority, with a chance in percent (one draw of the game's
// generator), the province's manufactory is destroyed: 125 to the
// province's owner, executed now.
void RollManufactoryDestruction(std::int32_t chance, std::int32_t province);
