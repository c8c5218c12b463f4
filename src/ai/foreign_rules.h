// The foreign minister's rules as plain functions over small records: when
// it thinks next, where a new diplomat plan goes among the ones it keeps,
// how a country scores as the target of a war, whether a war on the target
// is wanted, and the smaller yes/no rules of its relations. The minister
// (foreign_minister.cpp) fills the records from the game.
#pragma once

#include <cstdint>
#include <vector>

class CAIDraws;

// ---- Schedule ----------------------------------------------------------------

// The first think: 1 + a random bit + 2 x (draw mod 3) days, 1 to 6.
std::int32_t ForeignFirstThinkDelay(CAIDraws& draws);
// The next think: Below(36 - 6k) + (draw mod 3 + 5) x (6 - k) - DIP + 5,
// k the aggressiveness (0..4) and DIP at most 9; a fifth of it at war; at
// least 1 day.
std::int32_t ForeignThinkDelay(std::int32_t aggressiveness, std::int32_t diplomacy, bool atWar, CAIDraws& draws);

// ---- The plans kept ----------------------------------------------------------

struct PlanSlot {
    std::int32_t type = 0;
    float rootPriority = 0.0f;
};
// Where a new plan of the type and root priority goes among the listed
// ones: its index (the list's size for the end), or -1 when a plan of the
// same type is met first while the priority is below 50 (the newcomer is
// deleted).
std::int32_t PlacePlan(const std::vector<PlanSlot>& children, std::int32_t type, float priority);
// The oldest age a plan may reach: one of 301 days or more is cancelled.
inline constexpr std::int32_t kPlanMaxAgeDays = 301;
// The most plans the minister keeps.
inline constexpr std::int32_t kMaxForeignPlans = 3;

// ---- War target --------------------------------------------------------------

struct WarTargetCandidate {
    std::int32_t country = 0;
    float score = 0.0f;
    bool borders = false;
    bool annexableReligion = false;
    // Listed in the own preference file's combat list.
    bool combat = false;
};
// The candidate's score after the focus and combat adjustments.
float AdjustWarTargetScore(const WarTargetCandidate& c, std::int32_t focus);
// The lowest adjusted score below 0 wins (the first of equal ones); 0 for
// none.
std::int32_t ChooseWarTarget(const std::vector<WarTargetCandidate>& candidates, std::int32_t focus);
// The war aim of a declaration: 3 toward a country of the combat list,
// else 4.
inline std::int32_t DeclarationWarAim(bool combat) { return combat ? 3 : 4; }

// ---- Whether a war is wanted -------------------------------------------------

// Own armies near the target and the target's near the own land.
bool IsArmyNearby(double ownTotal, double ownNear, double targetTotal, double targetNear);

struct FinancesInput {
    float manpower = 0.0f;
    float treasury = 0.0f;
    float stability = 0.0f;
    float monthlyIncome = 0.0f;
    // The six monthly unit upkeeps summed.
    float monthlyUpkeep = 0.0f;
    std::int32_t fullCities = 0;
    float incomeSize = 0.0f;
    // The full cities of the war target the minister keeps.
    std::int32_t targetFullCities = 0;
    float warExhaustion = 0.0f;
    float badboy = 0.0f;
    float badboyLimit = 1.0f;
    std::int32_t rebelHeld = 0;
    // Per owned province on the capital's continent that is not national:
    // the whole decades since its nationalism date.
    std::vector<std::int32_t> recentDecades;
};
float FinancesFigure(const FinancesInput& in);
inline bool FinancesAllow(const FinancesInput& in) { return FinancesFigure(in) > 0.0f; }

// The target's side is at least twice the own.
inline bool IsOutmatched(double ownSide, double targetSide) { return targetSide >= 2.0 * ownSide; }

struct WarWantedInput {
    bool targetExists = true;
    bool ownAtWar = false;
    bool atWarWithTarget = false;
    bool truce = false;
    std::int32_t ownLandTech = 0, targetLandTech = 0;
    std::int32_t ownProvinces = 0, targetProvinces = 0;
    double ownArmyStrength = 0.0, targetArmyStrength = 0.0;
    float warExhaustion = 0.0f;
    float relation = 0.0f;
    float warPreference = 0.0f;
    float badboy = 0.0f;
    float incomeSize = 0.0f;
    bool inBankruptcyMonths = false;
    std::int32_t rebelHeld = 0;
    std::int32_t cityCount = 0;
    std::int32_t focus = 0;
    float targetBadboy = 0.0f;
    float targetBadboyLimit = 1.0f;
    bool borders = false;
    bool homePorts = false;
    float targetCoastalShare = 0.0f;
    // Some country borders both and gives the own country military access.
    bool accessThroughNeighbour = false;
    std::int32_t ownGalleys = 0, ownWarships = 0, targetGalleys = 0, targetWarships = 0;
    bool armyNearby = false;
    bool finances = false;
    bool casusBelli = false;
    bool targetAtWar = false;
    float targetIncomeSize = 0.0f;
    bool targetReligionAnnexable = false;
    float stability = 0.0f;
    bool outmatched = false;
    float treasury = 0.0f;
    float targetWarExhaustion = 0.0f;
    std::int32_t targetDatedEntries = 0;
    float targetStability = 0.0f;
    std::int32_t targetCapitalRevoltRisk = 0;
    std::int32_t targetRebelHeld = 0;
    std::int32_t targetFullCities = 0;
};
// Which step decided (1..13) and how.
struct WarWanted {
    bool wanted = false;
    std::int32_t step = 0;
};
WarWanted DecideWarWanted(const WarWantedInput& in);
// The facts fall in three parts by the steps that read them: step 1 (the
// target exists, the wars and the truce), steps 2 to 9 (the technologies
// up to the fleets) and steps 10 to 13 (the rest). A step reads no fact of
// a later part, so a decision taken at a step of a part holds whatever the
// later parts hold.
inline constexpr std::int32_t kWarWantedParts = 3;
inline constexpr std::int32_t LastWarWantedStepOfPart(std::int32_t part) { return part == 1 ? 1 : part == 2 ? 9 : 13; }

// ---- Relations ---------------------------------------------------------------

struct RelationGiftInput {
    bool vassal = false;
    float relation = 0.0f;
    float natural = 0.0f;
    bool borders = false;
    bool sameReligion = false;
    std::int32_t provinces = 0, ownProvinces = 0;
};
// Whether the relation improvement toward the country is sent.
bool ShouldImproveRelation(const RelationGiftInput& in, CAIDraws& draws);

// The chance of a royal marriage: 50 less 15 per marriage the candidate
// holds and 5 per one the own country holds.
inline std::int32_t MarriageChance(std::int32_t candidateMarriages, std::int32_t ownMarriages) {
    return 50 - 15 * candidateMarriages - 5 * ownMarriages;
}

struct VassalageEndInput {
    float relation = 0.0f;
    std::int32_t years = 0;
    bool militaryAlliance = false;
    std::int32_t overlordDIP = 0, ownDIP = 0;
    // Whole years since the own last war with the overlord.
    std::int32_t yearsSinceWar = 0;
    bool borders = false;
    float overlordArmy = 0.0f, overlordMaxManpower = 0.0f;
    float ownArmy = 0.0f, ownManpower = 0.0f;
};
// Whether the vassal breaks with its overlord (the draws in order).
bool ShouldEndVassalage(const VassalageEndInput& in, CAIDraws& draws);
