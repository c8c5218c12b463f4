/*
 * Keeps religion records in one map and hands out copies with the gaps filled in, so a stored
 * record keeps its negative markers and the define is read afresh at each call.
 */
#include "world/technology_religion.h"

#include <map>

#include "core/defines.h"

namespace {
std::map<std::int32_t, ReligionTechnologyTerms> g_terms;
}  // namespace

ReligionTechnologyTerms GetReligionTechnologyTerms(std::int32_t religion) {
    ReligionTechnologyTerms terms;
    if (auto found = g_terms.find(religion); found != g_terms.end()) terms = found->second;
    if (terms.stabilityCost < 0.0f) terms.stabilityCost = GetDefine(DEF_DEFAULT_STABILITY_COST);
    // Religion 7 without a record reads as group 7 and subgroup 7.
    if (terms.groupIndex < 0) terms.groupIndex = religion;
    if (terms.subgroupIndex < 0) terms.subgroupIndex = religion;
    return terms;
}

bool ReligionsDifferForStability(std::int32_t a, std::int32_t b) {
    if (a == b) return false;
    const ReligionTechnologyTerms first = GetReligionTechnologyTerms(a);
    const ReligionTechnologyTerms second = GetReligionTechnologyTerms(b);
    // One differing part is enough: group 3 subgroup 1 differs from group 3 subgroup 2.
    return first.groupIndex != second.groupIndex || first.subgroupIndex != second.subgroupIndex;
}

void SetReligionTechnologyTerms(std::int32_t religion, const ReligionTechnologyTerms& terms) {
    g_terms[religion] = terms;
}

void ResetReligionTechnologyTerms() { g_terms.clear(); }
