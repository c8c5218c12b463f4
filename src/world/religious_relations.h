// How religions relate to each other and a country to the religions: the
// one test of whether two religions differ, the pair lists of
// religions.txt, the groups of the global flags, the tolerance table, a
// country's state religion and tolerance with their save blocks, and the
// natural relation two countries drift toward.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/script_value.h"

class CKVReligionDB;
class CKVReligionFlags;
class ParseContext;

// False when a equals b or both share group and subgroup.
bool ReligionsDiffer(std::int32_t a, std::int32_t b, const CKVReligionDB* db);

// The pair lists: true when a's block names b under the key.
bool IsHereticTo(std::int32_t a, std::int32_t b);
bool IsAggressiveToward(std::int32_t a, std::int32_t b);
bool AreReligionsInConflict(std::int32_t a, std::int32_t b);
bool IsAtReligiousWarWith(std::int32_t a, std::int32_t b);
bool HasIncomeBonusFrom(std::int32_t a, std::int32_t b);
// With the fantasy switch always; else b must be in play and named by a's
// allowed_conversion.
bool IsConversionAllowed(std::int32_t a, std::int32_t b);
bool HasAllowedConversion(std::int32_t a);

// The groups of the global flags: casus belli from a against b
// (directional); restrictions (symmetric, never a against itself);
// enemies (symmetric).
bool IsReligiousCasusBelli(std::int32_t a, std::int32_t b);
bool AreReligionsRestricted(std::int32_t a, std::int32_t b);
bool AreReligiousEnemies(std::int32_t a, std::int32_t b);

// The default tolerance of a state religion toward a target religion,
// following at most one redirect when asked to; 0 when no row decides.
float LookupTolerance(bool followRedirects, const CKVReligionFlags* flags, std::int32_t state,
                      std::int32_t target);
bool HasToleranceValue(std::int32_t state, std::int32_t target);
// The religion whose tolerance the target shares.
std::int32_t LookupToleranceReligion(std::int32_t state, std::int32_t target);
// The target's display name as the state religion calls it.
std::string GetReligionNameAsSeenBy(std::int32_t state, std::int32_t target);

// A country's religion: its state religion and its tolerance toward each
// religion. Saved as `religion = { type = name }` followed by
// `tolerance = { religion = { type = name value = x } ... }`.
class CKVReligion : public CLScripter {
public:
    // Tolerance sized by the religion count of this moment, all 0; no
    // state religion.
    CKVReligion();

    // The `religion` block: { type = <state religion> }; an invalid state
    // religion writes the first religion's name.
    CLSList* WriteScript() override;
    // The `tolerance` block, one entry per religion in index order.
    CLSList* WriteToleranceList();

    std::int32_t GetStateReligion() const { return stateReligion_; }
    // Sets the state religion (no tolerance change).
    void SetStateReligion(std::int32_t religion) { stateReligion_ = religion; }

    // The tolerance toward a religion; 0 for an index the array does not
    // have.
    float GetTolerance(std::int32_t religion) const;
    // Ignored for an index the array does not have.
    void SetTolerance(std::int32_t religion, float value);
    std::int32_t GetToleranceCount() const { return static_cast<std::int32_t>(tolerance_.size()); }

    // Every entry from the tolerance table (redirects followed).
    void ResetTolerance();
    // Religions that share r's tolerance take it.
    void PropagateTolerance(std::int32_t religion);

    // Reads the `religion` block after its "{": 0 after the "}", -2 at an
    // unexpected key, -1 at the end of the file.
    int Read(ParseContext* context);

private:
    std::int32_t stateReligion_ = -1;
    std::vector<float> tolerance_;
};

// One entry of a save's tolerance list while it is read.
class CKVTolerance : public CLScripter {
public:
    CLSList* WriteScript() override { return nullptr; }

    std::int32_t religion = -1;
    float value = 0.0f;
};

// Reads the `tolerance` block after its "{" into the country's religion:
// 0 after the "}", -2 at an unexpected key, -1 at the end of the file.
int ReadToleranceList(ParseContext* context, CKVReligion& religion);

// The relation toward which a's relation with b drifts: -200 to 200; 0
// when either index has no country.
float ComputeNaturalRelation(std::int32_t a, std::int32_t b);
