// What the rules of revolts and of the game's own countries read of the
// game, the options and the world, in one place. Several of these are stand-ins
// until their own rules are built; each says so.
#pragma once

#include <cstdint>

#include "core/game_date.h"

class CKVCountry;
class CKVTradingPost;
class CProvince;

// The game's generator is drawn and requests are made only here.
bool IsRuleAuthority();
// The scenario's start year ("absolutestartyear"), 1419 without one, and
// the year of today's date.
std::int32_t GetScenarioStartYear();
std::int32_t GetCurrentYear();
// The running scenario is a tutorial.
bool IsTutorialGame();
// The options' difficulty (0 to 4) and civil-wars switch.
std::int32_t GetGameDifficulty();
bool AreCivilWarsOn();

// A province's revolt risk. Stand-in until the province's own revolt risk
// is built: the value the province record holds.
std::int32_t ProvinceRevoltRisk(const CProvince& province);
// A province's trade value. Stand-in until the province economy is built:
// 0.
float ProvinceTradeValue(const CProvince& province);
// The province belongs to a centre of trade whose seat is another
// province. Stand-in until the centres of trade are built: a centre's seat
// is set by slot (none set: the seat is elsewhere).
bool BelongsToCentreOfTradeElsewhere(const CProvince& province);
void SetCentreOfTradeSeat(std::int32_t slot, std::int32_t province);
// Empties the stand-in's table of seats.
void ResetWorldStandIns();
// The trading post standing in the province (some country's), else null.
CKVTradingPost* FindTradingPost(std::int32_t province);
// Takes the owner and the controller from the province (a colony or post
// destroyed). Stand-in until provinces change hands by their own rules.
void RemoveProvinceOwner(CProvince& province);
// The religion carries the "defectprovinceto_penalty" flag. Stand-in
// until the religion flags are read: false.
bool HasDefectionPenalty(std::int32_t religion);
// The country is the defender of its state religion.
bool IsDefenderOfFaith(const CKVCountry& country);

// The rebels' country, null while there is none.
CKVCountry* GetRebelsCountry();
// The province is controlled by the rebels.
bool IsHeldByRebels(const CProvince& province);
// Some unit of the province takes part in a siege.
bool IsProvinceBesieged(const CProvince& province);
