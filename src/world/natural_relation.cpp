/*
 * Keeps relation values in a table keyed by the ordered country pair, so (1, 2) and (2, 1) are
 * separate entries. Values are stored as given and clamped when read: 250 stays 250 in the table
 * and reads as 200.
 */
#include "world/natural_relation.h"

#include <algorithm>
#include <map>
#include <utility>

#include "country/country.h"

namespace {
std::map<std::pair<std::int32_t, std::int32_t>, float>& Table() {
    static std::map<std::pair<std::int32_t, std::int32_t>, float> table;
    return table;
}
}  // namespace

float ComputeNaturalRelation(std::int32_t a, std::int32_t b) {
    if (GetCountryByIndex(a) == nullptr || GetCountryByIndex(b) == nullptr) return 0.0f;
    const auto it = Table().find({a, b});
    return it != Table().end() ? std::clamp(it->second, -200.0f, 200.0f) : 0.0f;
}

void SetNaturalRelation(std::int32_t a, std::int32_t b, float value) { Table()[{a, b}] = value; }

void ResetNaturalRelations() { Table().clear(); }
