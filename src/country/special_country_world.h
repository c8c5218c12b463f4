// What the rules of revolts and of the game's own countries read of the
// game, the options and the world, in one place.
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

// A province's revolt risk and trade value (the province's own rules).
std::int32_t ProvinceRevoltRisk(const CProvince& province);
float ProvinceTradeValue(const CProvince& province);
// The province belongs to a centre of trade whose seat is another province.
bool BelongsToCentreOfTradeElsewhere(const CProvince& province);
// The trading post standing in the province (some country's), else null.
CKVTradingPost* FindTradingPost(std::int32_t province);
// The religion's record carries the "defectprovinceto_penalty" flag
// (false for an index without a record).
bool HasDefectionPenalty(std::int32_t religion);
// The country is the defender of its state religion.
bool IsDefenderOfFaith(const CKVCountry& country);

// The rebels' country, null while there is none.
CKVCountry* GetRebelsCountry();
// The province is controlled by the rebels.
bool IsHeldByRebels(const CProvince& province);
// Some unit of the province takes part in a siege.
bool IsProvinceBesieged(const CProvince& province);
