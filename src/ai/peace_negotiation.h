// How a computer-run country negotiates peace, as plain rules over small
// records of the facts they read: whether it has the upper hand, how much
// it longs for peace, whether it offers peace to an enemy, what an offer it
// composes is worth and which provinces, cash and terms go into it, what
// a province is worth to demand, and the chance that it accepts an offer
// it receives. The game-state side that fills these records and sends the
// offers is the foreign minister's (peace_search.cpp) and the country's
// answer (ai_country_peace.cpp). Every draw is the caller's generator.
#pragma once

#include <cstdint>
#include <vector>

// The draws of the rules: the game's generator on the authority; tests
// script their own.
class CAIDraws {
public:
    virtual ~CAIDraws() = default;
    // A raw draw (NextRandom).
    virtual std::uint64_t Next();
    // A draw below n, 0 without a step when n <= 0 (RandomBelow).
    virtual std::int32_t Below(std::int32_t n);
    // A percent chance: Next() mod 100 below it; nothing under 1.
    bool Percent(std::int32_t chance);
};

// The game's generator.
CAIDraws& GameDraws();

// The step of a ratio a / b: 7 above 4 down to -7 at 0.2 or less; 1 when
// b is 0.
std::int32_t RatioStep(double a, double b);

// ---- Reading a war ----------------------------------------------------------

struct UpperHandInput {
    std::int32_t warScore = 0;
    // Fire + shock totals of the armies.
    double ownPower = 0.0, enemyPower = 0.0;
    double ownYearlyIncome = 0.0, enemyYearlyIncome = 0.0;
    std::int32_t ownControlled = 0, ownOwned = 0;
    std::int32_t enemyControlled = 0, enemyOwned = 0;
    double ownManpower = 0.0, enemyManpower = 0.0;
};
bool HasUpperHand(const UpperHandInput& in);

// The country owns provinces and controls fewer than 26 % of them.
bool IsMostlyOccupied(std::int32_t owned, std::int32_t controlled);

// ---- Seeking peace ----------------------------------------------------------

struct PeaceUrgeInput {
    // Whole months since the own last date at peace.
    std::int32_t monthsAtWar = 0;
    bool attacker = false;
    // Whole months since the war's last day of fighting.
    std::int32_t monthsSinceFighting = 0;
    std::int32_t ownOwned = 0, ownControlled = 0;
    std::int32_t enemyOwned = 0, enemyControlled = 0;
    // Whole war exhaustion.
    std::int32_t warExhaustion = 0;
    float stability = 0.0f;
};
struct PeaceUrge {
    // The chance (may exceed 100 or be negative) of considering an offer.
    std::int32_t urge = 0;
    // Controlling nothing but owning land: an offer is considered first,
    // whatever the draw.
    bool considerAtOnce = false;
};
PeaceUrge ComputePeaceUrge(const PeaceUrgeInput& in);

struct OfferWillingnessInput {
    // What must hold before anything is weighed.
    bool canOfferPeace = true;
    bool mayActNow = true;
    bool tutorial = false;
    // A vassal whose overlord, a human, is at war with the enemy.
    bool humanOverlordAtWar = false;
    bool warExists = true;

    std::int32_t monthsAtWar = 0;   // f
    std::int32_t warScore = 0;      // s
    bool ownStronger = false;
    bool attacker = false;
    // Summed military power of each side (each at least 1).
    double ownSidePower = 1.0, enemySidePower = 1.0;
    std::int32_t enemyOwned = 0, enemyControlled = 0;
    bool enemyReligionAnnexable = false, ownReligionAnnexable = false;
    bool ownFullyOccupied = false;
    // Another country leads the own side: the relation toward it.
    bool anotherLeadsOwnSide = false;
    float relationToOwnLeader = 0.0f;
    bool hasOccupiedEnemy = false;
    bool enemyLeadsItsSide = true;
    std::int32_t ownRebelHeld = 0, ownOwned = 0;
    bool upperHand = false;
    bool ferocity = false;
    bool bothControlCities = false;
};
struct OfferWillingness {
    bool possible = false;
    // The chance M (percent, may exceed 100 or be negative).
    std::int32_t chance = 0;
};
OfferWillingness ComputeOfferWillingness(const OfferWillingnessInput& in);

// ---- Composing an offer -----------------------------------------------------

// The worth of the terms: |s|, drawn down above 10, a fifth less when not
// demanding, raised to the best cost the enemy offered; 1..3 when
// demanding from behind.
std::int32_t ComputeOfferWorth(std::int32_t warScore, bool demanding, float bestReceivedCost, CAIDraws& draws);

struct ProvinceValueInput {
    bool canTake = true;
    float yearlyIncome = 0.0f;
    std::int32_t fortressLevel = 0;
    bool hasPort = false;
    bool conceding = false;
    // The own country owns the province.
    bool ownedByOwn = false;
    bool nationalOfNewOwner = false, claimOfNewOwner = false, casusBelliOfNewOwner = false;
    // A full city the new owner does not control.
    bool fullCityNotControlled = false;
    bool coastal = false;
    bool neighbourOwnedByNewOwner = false;
    float distanceFromCapital = 0.0f;
    std::int32_t yearsOfWar = 0;
    // The own relation toward the province's owner.
    float relationToOwner = 0.0f;
};
// -1 when the new owner cannot take it, else at least 1.
float ProvinceDemandValue(const ProvinceValueInput& in);

struct TakeProvinceInput {
    bool neighbourOwned = false;
    bool sharesCultureAndReligion = false;
    bool hasPortsOnCapitalLand = false;
    bool hasTradingPost = false;
    bool hasCity = false;
    bool isColony = false;
    bool coastal = false;
    float transportCapacity = 0.0f;
    float distanceToCapital = 0.0f;
};
bool CanTakeProvinceRule(const TakeProvinceInput& in);

// One candidate province: its value, who would get it, and what it costs
// the worth (its peace value, 4 x while its owner holds it, else 2 x).
struct OfferCandidate {
    std::int32_t province = 0;
    std::int32_t newOwner = 0;
    float value = 0.0f;
    std::int32_t peaceValue = 0;
    bool heldByOwner = true;
};
// Inserts in falling value, after equal values; values of 0.01 or less
// stay out.
void InsertCandidate(std::vector<OfferCandidate>& list, const OfferCandidate& candidate);

struct OfferTermsInput {
    std::int32_t worth = 0;
    bool demanding = false;
    std::int32_t warAim = 0;
    bool canDemandConversion = false;
    bool mayDemandVassal = false;
    std::int32_t religionCost = 0, accessCost = 0, vassalCost = 0;
    // In falling value.
    std::vector<OfferCandidate> candidates;
    float maxCash = 0.0f;
    std::int32_t treasuryShare = 1;
};
struct OfferTerms {
    std::vector<OfferCandidate> provinces;
    float cash = 0.0f;
    bool religion = false;
    bool access = false;
    bool vassal = false;
};
OfferTerms ComposeOfferTerms(const OfferTermsInput& in, CAIDraws& draws);

struct OfferDropInput {
    bool demanding = false;
    std::int32_t provinces = 0;
    std::int32_t ownOwned = 0, ownControlled = 0;
    bool vassal = false;
    // The own country's punishment of a local player far over its badboy
    // limit: no network session of more than one player, the enemy is the
    // local player, months of war x (exhaustion / 5 + 1), the difficulty,
    // the player over its limit, the bad-boy-wars setting.
    bool multiplayer = false;
    bool enemyIsLocalPlayer = false;
    std::int32_t weightedMonths = 0;
    std::int32_t difficulty = 0;
    bool enemyOverBadboyLimit = false;
    bool badboyWars = false;
    std::int32_t worth = 0;
    std::int32_t warAim = 0;
    bool upperHand = false;
    std::int32_t enemyFullCities = 0;
};
bool ShouldDropOffer(const OfferDropInput& in);

// ---- Judging an offer received ----------------------------------------------

struct PeaceJudgeInput {
    bool offerExists = true;
    bool ferocity = false;
    bool bothControlCities = false;
    std::int32_t cost = 0;
    // A vassal whose overlord, a human, is at war with the proposer.
    bool humanOverlordAtWar = false;
    bool warExists = true;
    // The own losses: the share of income lost to occupation and sieges,
    // and the provinces others control.
    float lostIncome = 0.0f;
    std::int32_t lostProvinces = 0;
    // The offer's war score (the proposer's).
    std::int32_t offerWarScore = 0;
    std::int32_t monthsOfWar = 0;        // since "date"
    std::int32_t monthsSinceFighting = 0;  // since "enddate", 0 ahead
    std::int32_t warExhaustion = 0;      // whole
    // Own national (3), claimed (2) and casus-belli (1) provinces the
    // offer demands, and those the proposer owns and the own country
    // controls.
    std::int32_t demandedWeight = 0;
    std::int32_t heldWeight = 0;
    std::int32_t demandedCount = 0;
    bool demanding = false;
    bool seperateto = false;
    bool annexation = false;
    bool isbetter = false;
    std::int32_t focus = 0;
    bool ownReligionAnnexable = false, proposerReligionAnnexable = false;
    bool ownLeadsSide = true;
    bool ownFullyOccupied = false;
    bool hasOccupiedEnemy = false;
    bool newOwnerCannotTake = false;
    // The annexation term.
    std::int32_t ownControlled = 0, ownOwned = 0;
    bool hasUnits = false;
    float treasury = 0.0f;
    std::int32_t proposerOwned = 0;
    std::int32_t ownSideMembers = 1;
    std::int32_t warAim = 0;
    bool ownStronger = false;
    float stability = 0.0f;
    bool upperHand = false;
    // When set, asked in place of `lostIncome`, `upperHand`, `ownStronger`
    // and `proposerHoldsItsLand`, and only where the chance still depends
    // on them (each walks a country's land or troops).
    const class PeaceJudgeFacts* facts = nullptr;
    // The best offers the proposer made before.
    float bestCost = -100.0f;
    float bestWarScore = 0.0f;
    // Every non-colony city and trading post of the proposer is held by
    // itself or the rebels.
    bool proposerHoldsItsLand = false;
    float ownRebelShare = 0.0f;
    float proposerRebelShare = 0.0f;
};
// The facts of a judgement read from the game only when the rule asks.
class PeaceJudgeFacts {
public:
    virtual ~PeaceJudgeFacts() = default;
    virtual bool UpperHand() const = 0;
    virtual bool OwnStronger() const = 0;
    virtual bool ProposerHoldsItsLand() const = 0;
    // The share of the own income lost to occupation and sieges.
    virtual float LostIncome() const = 0;
};
struct PeaceJudgement {
    std::int32_t chance = 0;
    // The best offers remembered after this one.
    bool remember = false;
    float bestCost = 0.0f;
    float bestWarScore = 0.0f;
};
PeaceJudgement JudgePeace(const PeaceJudgeInput& in);
