// What a country keeps of the world model's records. Stand-in until the
// religions, cultures and technology are built: a country's state religion
// with its tolerance per religion, its accepted cultures and its
// technology block with the stability level and group. Each class is
// replaced by the world model's own, which keeps these members.
#pragma once

#include <cstdint>
#include <vector>

class CKVCountry;

// A country's state religion (-1 none) and tolerance toward each religion.
class CKVReligion {
public:
    CKVReligion();
    std::int32_t religion = -1;
    std::vector<std::int32_t> tolerance;
};

// A country's accepted cultures; the first is the primary one.
class CKVCulture {
public:
    // The first culture, or "none" (0) when the list is empty.
    std::int32_t GetPrimary() const { return cultures.empty() ? 0 : cultures.front(); }
    std::vector<std::int32_t> cultures;
};

// The land, naval, infra and trade branches and stability of a country.
class CKVTechnologyBase {
public:
    // Each of the five branches points back to its country.
    CKVCountry* owners[5] = {};
    std::int32_t stability = 0;
    std::int32_t group = 0;
    void SetOwner(CKVCountry* country) {
        for (CKVCountry*& owner : owners) owner = country;
    }
    void SetStability(std::int32_t level) { stability = level; }
    void SetGroup(std::int32_t index) { group = index; }
};
