// The authority's rule servers: the router {2, 1}, through which every
// request addressed to a server (type-2 identity) reaches it, and the troop
// requests it serves itself (split, detach, disband, merge, transfer).
//
// Every server acts only on the authority: it decides, then executes and
// sends the resulting events so that every machine applies them. Refusals
// are silent, except for a request from a player that names a country,
// unit, loan or offer that is not the sender's: it is dropped and logged.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/current_object.h"
#include "core/identity.h"
#include "core/kv_object.h"
#include "core/kvid.h"

class CKVCountry;
class CKVEvent;
class CKVLandUnit;
class CKVNavalUnit;
class CKVUnit;

class CKVServer : public CKVObj, public CKVStaticObject, public CurrentObject<CKVServer> {
public:
    CKVServer();

    // The router.
    int HandleEvent(CKVEvent* event) override;
};

inline CKVServer* GetServer() { return CKVServer::GetCurrent(); }

// Nothing on a networked machine that is not the host. Otherwise the target
// id picks the server: 1 troops, 2 combat, 3 unit movement, 5 leaders,
// 6 domestic, 8 natives, 9 diplomacy; -1 every one of them in that order
// (answer 0). Any other id is not taken.
int RouteServerEvent(CKVEvent* event);

// The troop requests (62-69, 76, 109-114, 123, 340).
int HandleTroopRequest(CKVEvent* event);

// ---- Who asked -----------------------------------------------------------------

// A request made on this machine passes. One rebuilt from a player's
// message passes when the sender's slot plays one of the countries; else it
// is logged and false.
bool IsRequestFromCountry(const CKVEvent& event, std::initializer_list<std::int32_t> countries);
// The same for a unit: the sender plays its owner.
bool IsRequestFromOwner(const CKVEvent& event, const CKVUnit& unit);
// A country index that names an existing country; null (logged) else.
CKVCountry* RequestedCountry(const CKVEvent& event, std::int32_t index);

// ---- Troop helpers (the computer player and the unit server use them) -----------

// The unit of a unit identity; null when it does not resolve or is removed.
CKVUnit* FindUnitByID(const CKVID& id);
// The unit keeps the given counts; a new unit in its province gets the
// rest and the second leader. The new unit (null when it cannot be found).
CKVUnit* SplitArmy(CKVUnit& army, std::int32_t infantry, std::int32_t cavalry, std::int32_t artillery);
CKVUnit* SplitFleet(CKVUnit& fleet, std::int32_t warships, std::int32_t galleys, std::int32_t transports);
// A new unit takes the fraction of every count (whole counts times f,
// toward zero) and the second leader.
CKVUnit* SplitArmyByFraction(CKVUnit& army, float fraction);
CKVUnit* SplitFleetByFraction(CKVUnit& fleet, float fraction);
// A new fleet in the fleet's province takes n ships of the transfer kind
// (118 warships, 119 transports, 120 galleys) and the second leader.
CKVUnit* DetachShips(CKVUnit& fleet, std::uint16_t transferType, std::int32_t amount);
// Ships went from fleet a to fleet b: the armies a can no longer carry go
// to b's first army (one is created when b carries none), or die when b is
// full. A bounded loop.
void FixTransportOverload(CKVUnit* a, CKVUnit* b);
// Transfer kinds are the request ids 109-114. The amount may grow to all
// of the troops (fewer than 1000 men or 10 pieces would stay); ships never
// above what the source has. An unknown kind is logged and refused.
bool CanTransferTroops(const CKVUnit* destination, const CKVUnit& source, std::int32_t& amount, std::uint16_t kind);
// The executed transfer (kind + 6) to the source's owner; a fleet's
// overload is fixed after it.
void ExecuteTransferTroops(std::uint16_t kind, CKVUnit& source, CKVUnit& destination, std::int32_t amount);
// The first attached leader that is not the commander, with two or more
// attached; null identity otherwise.
CKVID GetSecondLeader(CKVUnit& unit);
void SendTransferLeaderEvent(const CKVID& destination, CKVUnit& unit, const CKVID& leader);

// On the authority, with a chance in percent (one draw of the game's
// generator), the province's manufactory is destroyed: 125 to the
// province's owner, executed and sent.
void RollManufactoryDestruction(std::int32_t chance, std::int32_t province);
