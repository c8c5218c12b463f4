// What the technology and stability rules read of the religions: the values
// of a religion's record and whether two religions count as different.
// Stand-in until the religion database is built: a small table of records
// that tests (and nothing else yet) fill; an index without a record reads
// as a religion with no tech speed, no stability bonus, the define
// _DEFAULT_STABILITY_COST_ as stability cost, no predominance, its own
// group and no defender of the faith.
#pragma once

#include <cstdint>

struct ReligionTechnologyTerms {
    // The religion's tech speed (the file's value x 0.01).
    float techSpeed = 0.0f;
    float stabilityBonus = 0.0f;
    // Negative: the define _DEFAULT_STABILITY_COST_.
    float stabilityCost = -1.0f;
    bool predominance = false;
    // -1: the religion is its own group, or its own subgroup.
    std::int32_t groupIndex = -1;
    std::int32_t subgroupIndex = -1;
    // Country index of the religion's defender of the faith; 0 none.
    std::int32_t defenderCountry = 0;
};

// The terms of a religion index (-1, none, reads as the defaults).
ReligionTechnologyTerms GetReligionTechnologyTerms(std::int32_t religion);
// False when a equals b or both are of one group and subgroup.
bool ReligionsDifferForStability(std::int32_t a, std::int32_t b);

// Stand-in only.
void SetReligionTechnologyTerms(std::int32_t religion, const ReligionTechnologyTerms& terms);
void ResetReligionTechnologyTerms();
