// The expansion minister's rules of value, apart from the world: how much
// effort a country puts into growing, what an empty province is worth to
// it, how urgent a colonist or a trader is, how an explorer rates the
// unknown land and sea beside it and how a genocide target is weighed.
// Each rule reads a small set of terms that the minister and its plans
// gather from the world, so that the rules can be checked as tables.
#pragma once

#include <cstdint>

#include "ai/plan_kinds.h"

// ---- Effort --------------------------------------------------------------

struct ExpansionTerms {
    bool fantasy = false;
    float yearlyColonists = 0.0f;
    // Conquistadors or explorers lead units of the country.
    bool hasExplorerOrConquistador = false;
    // The colonists waiting in the country's pool (the think counts them).
    float colonistPool = 0.0f;
    // Capitals of other countries the country has discovered, counted up
    // to 2 (the effort asks only whether at most one is known).
    std::int32_t knownCapitals = 0;
};

// The country can grow: fantasy, 0.99 colonists a year or more, or an
// explorer or conquistador; in the think also more than one colonist a
// year and in the pool together.
bool CanExpand(const ExpansionTerms& t, bool inThink);
// The effort level: the can-grow flag (0 or 1) + 1 while it knows the
// capitals of at most one other country.
std::int32_t ExpansionEffort(const ExpansionTerms& t, bool inThink);
// Province exploration plans allowed at once: min(5, frontier / 5 + 1).
std::int32_t LandExplorationLimit(std::int32_t landFrontier);
// The development draw's base: max(1, expansion / 2).
std::int32_t DevelopmentBase(std::int32_t expansionPreference);

// ---- What an empty province is worth -----------------------------------------

struct ProvinceValueTerms {
    std::int32_t tax = 0;
    bool fantasy = false;
    // The goods are mined: the mine value counts, not the goods' price.
    bool minedGoods = false;
    std::int32_t mine = 0;
    float productionEfficiency = 0.0f;
    float goodsBasePrice = 0.0f;
    float colonistCost = 0.0f;
    float colonisationChance = 0.0f;
    // A neighbour is owned by a country at war with ours.
    bool enemyAtWarNeighbour = false;
    // A neighbour is ours (or a neighbour's neighbour is ours, owned and
    // controlled).
    bool ownNeighbour = false;
    // A neighbour is owned by another country.
    bool otherNeighbour = false;
    std::int32_t neighbourPreference = 0;
    std::int32_t enemiesPreference = 0;
    std::int32_t wilderness = 0;
    std::int32_t natives = 0;
    std::int32_t tolerance = 0;
    float capitalDistance = 0.0f;
};

std::int32_t ProvinceValue(const ProvinceValueTerms& t);

// ---- Colonists and traders ------------------------------------------------------

// Days counted on the game's 30-day months and 360-day years.
std::int64_t DaysBetween(std::int64_t earlierDayNumber, std::int64_t laterDayNumber);
// clamp(days / 250, 1, 3) x yearly colonists x (base, + 100 under the
// expansion focus); a quarter of that at war (colonists only).
float ColonistPlanPriority(std::int64_t daysSinceLastEnvoy, float yearlyColonists, std::int32_t focus, bool atWar);
float TraderPlanPriority(std::int64_t daysSinceLastEnvoy, float yearlyColonists, std::int32_t focus);
// The price a settler plan asks for: trunc(cost + 1).
float SettlerPrice(float cost);
// Whole months between two dates (days do not count).
std::int32_t MonthsBetween(std::int32_t startYear, std::int32_t startMonth, std::int32_t year, std::int32_t month);
// A colonist plan gives up after more than 15 months.
bool ColonistPlanTooOld(std::int32_t months);
// A trader plan gives up once the year has grown by more than 1.
bool TraderPlanTooOld(std::int32_t years);

// What the funding step of a settler plan reads.
struct FundingTerms {
    float yearlyColonists = 0.0f;
    std::int32_t ownedProvinces = 0;
    float moneyCommitted = 0.0f;
    float moneyHeld = 0.0f;
    float colonistsHeld = 0.0f;
};
// More than 1.5 colonists a year, 6 provinces or more, money missing and
// the colonist held.
bool SettlerPlanNeedsFunding(const FundingTerms& t);
// The money granted: committed + 1.01 - held.
float SettlerFundingGrant(const FundingTerms& t);
// The priority of a funded plan: above every other request.
inline constexpr float kFundedPlanPriority = 999999.0f;

// ---- Exploration and genocide --------------------------------------------------

// 25 under the expansion focus, else 1.
std::int32_t ExplorationFocusBonus(std::int32_t focus);

struct SeaZoneTerms {
    // Neighbours the country has not discovered.
    std::int32_t undiscoveredNeighbours = 0;
    bool zoneUndiscovered = false;
    // The sum of the geography-bonused worths of the undiscovered
    // neighbours (each at least 1).
    float neighbourWorth = 0.0f;
    float capitalDistance = 0.0f;
    bool explorerNear = false;
    std::int32_t focus = -1;
};
float RateSeaZoneValue(const SeaZoneTerms& t);
// An undiscovered neighbour's worth: its income, less wilderness / 5 when
// nobody owns it, at least 1.
float UndiscoveredNeighbourWorth(std::int32_t income, bool owned, std::int32_t wilderness);

struct LandRatingTerms {
    // No warships or transports being built, no coast, and the province on
    // another continent than the capital.
    bool overseasWithoutShips = false;
    bool fantasy = false;
    float capitalDistance = 0.0f;
    // The geography bonus of 1.0 for the province.
    float geographyBonus = 1.0f;
    // The province has an owner and borders the country's land.
    bool ownedBesideOurLand = false;
    std::int32_t focus = -1;
};
float RateProvinceValue(const LandRatingTerms& t);

struct GenocideTerms {
    LandRatingTerms land;
    std::int32_t natives = 0;
    // Units of the natives country of some size are in the province.
    bool nativeUnits = false;
    std::int32_t tolerance = 0;
    std::int32_t maxNatives = 0;
    // A city or a trading post.
    bool settled = false;
    float ferocity = 0.0f;
    std::int32_t income = 0;
};
float RateGenocideValue(const GenocideTerms& t);

// The chance in percent (before truncation) that an exploring army
// provokes the natives: 5 t + natives / 2, x t when below their maximum and
// above 30, halved when their men outnumber the army, halved again at
// twice its size.
float NativesProvocationChance(std::int32_t tolerance, std::int32_t natives, std::int32_t maxNatives,
                               float nativeMen, float armySize);
// The men of one natives point (_PROV_BASE_NATIVES_POP_, truncated).
float NativesPerPoint();
// A genocide army's strength: 1.5 x trunc(natives per point) x natives.
float GenocideArmyStrength(std::int32_t natives);
// A fleet wearing away by more than 0.015 first seeks a friendly port.
bool NeedsAttritionDetour(float attritionRate);
// Exploring armies ask for 4,000 men.
inline constexpr float kExplorerArmyStrength = 4000.0f;
// The chance in percent of ending at a stop: explorers, genocide.
inline constexpr std::int32_t kExplorerStopChance = 10;
inline constexpr std::int32_t kGenocideStopChance = 20;
