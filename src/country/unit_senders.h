// The senders the game's own countries use: new armies and fleets, the
// maintenance request, the declaration of war, disbanding and losses of a
// unit, and a run of payload-less events. Each builds one event of its
// kind, fills it and posts it in the mode its rule gives; none checks
// whether the command may be given (the callers and the servers do).
#pragma once

#include <cstdint>

#include "core/kvid.h"

class CKVCountry;
class CKVUnit;
struct CKVNewUnitOrder;

// The order of a new army or fleet: the province, today as its order date,
// the unit's identity, the morale percentage and a fresh order identity.
CKVNewUnitOrder MakeNewUnitOrder(std::int32_t province, std::int32_t morale, const CKVID& unit);

// A new army for the country at once (136, posted now), with a fresh
// order identity; then, for a province of the map the country has not
// discovered, its discovery on this machine only.
void SendCreateArmy(CKVCountry& country, std::int32_t province, std::int32_t infantry, std::int32_t cavalry,
                    std::int32_t artillery, std::int32_t morale, const CKVID& unit);
// The same for a fleet (140) with its three ship counts.
void SendCreateFleet(CKVCountry& country, std::int32_t province, std::int32_t warships, std::int32_t galleys,
                     std::int32_t transports, std::int32_t morale, const CKVID& unit);
// The army and navy maintenance levels, asked of the domestic server (227,
// host-aware queued).
void SendRequestSetMaintenance(CKVCountry& country, float landLevel, float navalLevel);
// The country's declaration of war on the other country, asked of the
// diplomacy server (253, host-aware now). By index, as a country that is
// only coming into being declares too.
void SendReqSetupWar(std::int32_t country, std::int32_t otherCountry);
// Disbands the unit: one led by a historical leader is cut down to its
// last regiment or ship by losses instead; any other is asked of all
// servers (69, queued).
void DisbandUnit(CKVUnit& unit);
// Losses of the unit with a cause (2: disbanding under a historical
// leader), executed now and sent to the unit's owner; nothing when the
// amount is 0 or less.
void PostUnitLosses(CKVUnit& unit, float amount, std::uint8_t cause);
// Posts now `count` payload-less events of the type to the target, at most
// ten; nothing for a count of 0 or less.
void ExecuteGenericEventTimes(std::int32_t count, const CKVID& target, std::uint16_t type);
