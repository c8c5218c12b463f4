/*
 * Keeps listed relations between religions in one set and answers questions from it.
 * SetReligionPair adds a kind with two indices in the given order, and entries last until
 * ResetReligionPairs empties the set.
 */
#include "world/religion_relations.h"

#include <set>
#include <tuple>

#include "world/technology_religion.h"

namespace {
std::set<std::tuple<int, std::int32_t, std::int32_t>>& Pairs() {
    static std::set<std::tuple<int, std::int32_t, std::int32_t>> pairs;
    return pairs;
}
bool Listed(ReligionPairKind kind, std::int32_t a, std::int32_t b) {
    return Pairs().count({static_cast<int>(kind), a, b}) != 0;
}
}  // namespace

bool ReligionsDiffer(std::int32_t a, std::int32_t b) { return ReligionsDifferForStability(a, b); }

// One listed order is enough here: after SetReligionPair(kRestricted, 2, 5) both (2, 5) and (5, 2)
// answer true. The conflict and aggression questions look only at the order given.
bool AreReligionsRestricted(std::int32_t a, std::int32_t b) {
    return a != b && (Listed(ReligionPairKind::kRestricted, a, b) || Listed(ReligionPairKind::kRestricted, b, a));
}
bool IsReligiousCasusBelli(std::int32_t a, std::int32_t b) {
    return Listed(ReligionPairKind::kCasusBelli, a, b) || Listed(ReligionPairKind::kCasusBelli, b, a);
}
bool AreReligionsInConflict(std::int32_t from, std::int32_t to) {
    return Listed(ReligionPairKind::kConflict, from, to);
}
bool IsAggressiveToward(std::int32_t from, std::int32_t to) {
    return Listed(ReligionPairKind::kAggressive, from, to);
}

void SetReligionPair(ReligionPairKind kind, std::int32_t a, std::int32_t b) {
    Pairs().insert({static_cast<int>(kind), a, b});
}

std::vector<ReligiousCBEntry>& GetReligiousCBTable() {
    static std::vector<ReligiousCBEntry> table;
    return table;
}

void ResetReligionPairs() {
    Pairs().clear();
    GetReligiousCBTable().clear();
}
