// What the peace, relation and war handlers share: ending a state of war,
// handing occupied provinces back, one country leaving a war side, the
// exchange of discoveries, casus belli for many, and the helpers the
// diplomacy handlers use.
#pragma once

#include <cstdint>

#include "core/game_date.h"
#include "core/list.h"

class CKVAlliance;
class CKVCountry;
class CKVWarScoreDB;

// A party of a peace: its war side, that side's table, whether it is the
// country alone, and the country.
struct PeaceParty {
    CKVAlliance* side = nullptr;
    CKVWarScoreDB* table = nullptr;
    std::uint8_t separate = 0;
    std::int32_t country = 0;
};

// C is no longer at war with X: its truce date toward X becomes today and
// its at-war flags follow. Only C's side changes.
void EndWarWith(std::int32_t x, CKVCountry& c);
// The owner controls again what it owns and the occupier held (nothing for
// an annexed owner).
void ReturnOccupiedProvinces(std::int32_t owner, std::int32_t occupier);
// A's country makes a separate peace with every member of B's side and
// leaves its own side; the side's remaining members get a casus belli
// against it.
void LeaveWarSide(const PeaceParty& a, const PeaceParty& b);
// Each of the two learns what the other has discovered of the sea, the
// rivers and owned land.
void ShareExploration(CKVCountry& c, std::int32_t x);
// Every listed country gets a temporary casus belli against Y for the
// months (none when the months are 0 or fewer: it expires today).
void GiveCasusBelliToAll(float months, const CList<std::int32_t>& countries, std::int32_t y);

// The date a casus belli given for the months expires: today plus
// 30 days a month, never before today.
GameDate CasusBelliExpiry(float months);
// The continent of the capital has the flag (a country without a capital
// or continent has no whiteman penalty and does have the badboy penalty).
bool CapitalHasWhitemanPenalty(const CKVCountry& country);
bool CapitalHasBadboyPenalty(const CKVCountry& country);
// The local player's country index, -1 without one.
std::int32_t LocalPlayerIndex();
// The local player has discovered the country's capital.
bool LocalPlayerKnowsCapitalOf(const CKVCountry& country);
// The country's war state after a change of war: its combats, blockades,
// supply and trespassing units (CKVCountry::RefreshWarState), with the
// refreshes counted per country for the tests.
void RefreshWarState(CKVCountry& country);
std::int32_t GetWarStateRefreshCount(std::int32_t country);
void ResetWarStateRefreshCounts();

// While one lives (a country's delivery of an event), the authority's
// combat checks of CKVCountry::RefreshWarState wait; the outermost runs
// them, each country once, in the order asked.
class WarCombatCheckScope {
public:
    WarCombatCheckScope();
    ~WarCombatCheckScope();
    WarCombatCheckScope(const WarCombatCheckScope&) = delete;
    WarCombatCheckScope& operator=(const WarCombatCheckScope&) = delete;
};
