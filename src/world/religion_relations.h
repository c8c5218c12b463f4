// How two religions stand toward each other. Stand-in until the religion
// database is built: two religions differ as the technology rules' terms
// say, and no pair is restricted, in conflict, aggressive or a casus belli
// unless tests list it.
#pragma once

#include <cstdint>
#include <vector>

// False when the indices are equal (or share group and subgroup).
bool ReligionsDiffer(std::int32_t a, std::int32_t b);
// Two different religions in one religious_restricts group.
bool AreReligionsRestricted(std::int32_t a, std::int32_t b);
// The pair stands in one casus-belli group of the global flags.
bool IsReligiousCasusBelli(std::int32_t a, std::int32_t b);
// The ordered pair is listed as in conflict / aggressive.
bool AreReligionsInConflict(std::int32_t from, std::int32_t to);
bool IsAggressiveToward(std::int32_t from, std::int32_t to);

// Stand-in only: lists a pair (both orders for the symmetric relations).
enum class ReligionPairKind { kRestricted, kCasusBelli, kConflict, kAggressive };
void SetReligionPair(ReligionPairKind kind, std::int32_t a, std::int32_t b);
// Empties the pairs and the casus-belli table.
void ResetReligionPairs();

// One entry of the province definitions' religious casus-belli table: a
// province, a religion and the countries listed with them. Stand-in until
// the province definitions are built: tests fill the table.
struct ReligiousCBEntry {
    std::int32_t province = 0;
    std::int32_t religion = 0;
    std::vector<std::int32_t> countries;
};
std::vector<ReligiousCBEntry>& GetReligiousCBTable();
