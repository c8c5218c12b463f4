// Victory points: what a country earned by category (economy, peace,
// battle, diplomacy, establishments, discoveries, missions) beside its
// running total, and the two monthly awards.
#pragma once

#include <cstdint>

#include "core/script_value.h"

class CKVCountry;
class ParseContext;

inline constexpr int kVictoryPointCategories = 7;

class CKVBaseVP : public CLScripter {
public:
    explicit CKVBaseVP(CKVCountry* owner) : owner(owner) {}

    // The one way points are awarded: category c and the owner's total gain
    // the points, unless the option is off, the owner is no ordinary
    // country, or c is outside 0..6.
    void AddPoints(std::int32_t category, float points);
    // The owner's month: stability, provinces held by the rebels, peace.
    void AwardMonthly();
    // The seven values as a list.
    CLSList* WriteScript() override;
    // The list whose "{" was just read: numbers fill the categories in
    // order. Answers 0, or -1 at the end of the file.
    int Read(ParseContext* context);

    float values[kVictoryPointCategories] = {};
    CKVCountry* owner = nullptr;
};

// The display text of a category's key ("BVPECO" for any other value).
const char* GetBaseVPCategoryName(std::int32_t category);
// The month's awards to the leaders in manufactories, army, navy and each
// technology branch.
void FindMonthlyLeaders();
