// How the computer player's agents move armies and fleets: the same move,
// merge and stop requests a player's orders make, one add-destination
// request per province of a route. Requests go to the unit server at the
// start of the next frame, as a player's input does, so every machine
// sees the server's results at the same point of its frame. Authority only.
#pragma once

#include <cstdint>

class CAIAgent;
class CAIPlan;
class CKVEvent;
class CKVLeader;
class CKVPath;
class CKVUnit;
class CKVUnitList;
class CProvince;

// What an order answers.
enum AIOrderResult : std::int32_t {
    kOrderSent = 0,         // the requests are on their way
    kOrderThere = 1,        // already there (or halted short of it)
    kOrderNoPath = 2,       // no route
    kOrderUnavailable = 3,  // retreating, fighting, or another country's
};

// A request for a server, queued for the start of the next frame on this
// machine only (the server's results reach every machine).
void SendAgentRequest(CKVEvent* event);
// One add-destination request per province of the route, the replace-route
// flag on the first only. The number of requests sent.
std::int32_t SendRouteRequests(const CKVUnit& unit, const CKVPath& route);
// A stop request for the unit (the server's halt, queued like the others).
// The stop is marked as the agents' own, so the holder that hears of it
// can tell it from a stop it did not ask for.
void SendStopRequest(const CKVUnit& unit);
void MarkOwnStop(const CKVUnit& unit);
// True, once, for a unit whose stop the agents asked for.
bool TakeOwnStopMark(const CKVUnit& unit);
// Forgets every mark (a game ends).
void ClearOwnStopMarks();

// The unit may take the agent's orders: available for orders and owned by
// the agent's country (a unit that changed sides has left the agent).
bool IsAvailableForAgent(const CKVUnit* unit, const CAIAgent* agent);
// The province the unit stands in, or the province of the fleet carrying
// it; 0 for none.
std::int32_t GetUnitPlace(const CKVUnit& unit);
// The fleet carrying an army, null for none.
CKVUnit* GetCarrierOf(const CKVUnit& unit);
// A conquistador or explorer leads the unit.
bool HasExplorerOrConquistador(const CKVUnit& unit);

// The route search with the path object, from the unit's province to the
// target, less the last stopShort provinces; an emptied route halts the
// unit. kOrder* answers.
std::int32_t MoveUnitAlongPath(CKVPath& path, CProvince* target, CAIAgent* agent, CKVUnit* unit,
                               std::int32_t stopShort);
// A safe naval route for any unit, no stopping short.
std::int32_t MoveUnitBySafeSea(CAIAgent* agent, CKVUnit* unit, CProvince* target);
// A safe land route for an army, a safe naval route for a fleet.
std::int32_t MoveUnitSafely(CAIAgent* agent, CKVUnit* unit, CProvince* target);

// Fits the unit to the agent, claims it, sends it along the path (stopping
// short) and merges it with the agent's units beside it. False when the
// unit is unavailable or has no route; true and nothing done in a tutorial.
bool ClaimAndMoveUnit(std::int32_t stopShort, CKVPath& path, CAIAgent* agent, CKVUnit* unit, CProvince* target);
// Safe land for an army, safe naval for a fleet.
bool ClaimAndMoveUnitSafely(CAIAgent* agent, CKVUnit* unit, CProvince* target, std::int32_t stopShort);
bool ClaimAndMoveUnitSafeLand(CAIAgent* agent, CKVUnit* unit, CProvince* target, std::int32_t stopShort);
bool ClaimAndMoveUnitSafeSea(CAIAgent* agent, CKVUnit* unit, CProvince* target);

// Stops a moving unit that takes orders; it ends up with the agent again
// (or its king when the agent no longer runs).
void HaltUnit(CAIAgent* agent, CKVUnit* unit);

// Merge requests for the units of the unit's province with the same holder
// and destination (none retreating nor led by a conquistador or explorer);
// each merged unit leaves the list. True when any was requested.
bool MergeAgentUnits(CAIAgent* agent, CKVUnit* unit, CKVUnitList* list);
// The same with the agent's army or fleet list by the unit's kind.
bool MergeUnitsForAgent(CKVUnit* unit, CAIAgent* agent);

// An army for the plan by sea: a transport plan under the plan carries it.
// kOrder* answers (2 when no transport can carry it).
std::int32_t SendArmyByTransport(CKVUnit* army, CAIPlan* plan, CProvince* target);
// The army is the plan's where it stands, or goes with a transport plan.
// `fitted`, when given, tells whether the plan fitted the army to its
// request (which may split it): false after a refusal that left everything
// as it was but for the identity a transport plan would have had (the
// route is searched first; a plan is made only for a route found).
bool MoveOrTransport(CAIPlan* plan, CKVUnit* army, CProvince* target, bool* fitted = nullptr);
// Transport plans left unmade this game (their route refused before the
// plan was built), by the two calls above; reset with the computer
// player's state when a game starts.
std::uint64_t GetTransportsNotMadeCount();
void ResetTransportsNotMadeCount();

// How much the computer player prizes the province as a place to hold
// (province_values.h keeps it).
float GetProvinceStrategicValue(const CProvince& province);
// How much a province is worth to the plan's country as a target to take
// (land) and to attack.
float LandTargetValue(const CProvince& province, CAIPlan* plan);
float AttackTargetValue(const CProvince& province, CAIPlan* plan);
// The hostile and own fire and shock in the neighbours of the province of
// its kind (land beside land, sea beside sea); the best leader among them.
CKVLeader* NeighbourStrength(CAIPlan* plan, const CProvince& province, float& hostile, float& own);
// The same without the own sum.
CKVLeader* NeighbourHostileStrength(CAIPlan* plan, const CProvince& province, float& hostile);
// The hostile fire and shock apart around the province, and the leader of
// the highest rank value among them (the first of equal ones).
CKVLeader* SumHostileStrengthAround(CAIPlan* plan, const CProvince& province, float& fire, float& shock);
