// The peace negotiation of a computer-run country read from the game: the
// facts of the two countries and their war gathered into the records of
// peace_negotiation.h, the offers composed as peace-offer objects, and the
// offers received judged and answered. Authority only: the offers leave
// as requests (SendReqCreatePeaceOffer, SendReqAcceptPeace and
// SendReqDeclinePeace) that every machine applies once the diplomacy
// server executes them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "ai/peace_negotiation.h"
#include "core/kvid.h"

class CAICountryView;
class CKVCountry;
class CKVPeaceOffer;
class CKVWar;
class CProvince;

// What the king's view of the enemy keeps for the negotiation: why the own
// country went to war with it, and the best offers it made (the cost
// counts negative for a demanding one). A war between the two resets the
// offers to -100 and 0.
struct PeaceMemory {
    std::int32_t warAim = 0;
    float bestCost = -100.0f;
    float bestWarScore = 0.0f;
};

// The view's memory of the enemy's offers, and the memory written back
// (the offers' best cost and war score; the war aim is the plans').
PeaceMemory PeaceMemoryOf(const CAICountryView* view);
void StorePeaceMemory(const PeaceMemory& memory, CAICountryView* view);

// The war score of the own country against the enemy, each passed as
// itself unless it leads its side.
std::int32_t PeaceWarScore(const CKVWar& war, std::int32_t own, std::int32_t enemy);
bool PeaceUpperHand(CKVCountry& own, CKVCountry& enemy, const CKVWar& war);
// The enemy owns provinces and controls fewer than 26 % of them.
bool IsCountryMostlyOccupied(const CKVCountry& country);
// The own land strength exceeds the other's, or (the coastal shares
// summing above 1) its naval strength does.
bool IsStrongerThan(CKVCountry& own, CKVCountry& other);

// Whether the country could hold the province after a peace.
bool CanTakeProvince(const CProvince& province, const CKVCountry& country);
// What the province is worth to the own country when `newOwner` gets it
// (`conceding`: the own side gives it up); -1 when it cannot take it.
float ProvinceDemandValueIn(const CKVCountry& own, const CKVCountry& newOwner, const CKVWar& war,
                            const CProvince& province, bool conceding);
// The own country would ask to become the enemy's overlord.
bool MayDemandVassal(const CKVCountry& own, const CKVCountry& enemy, std::int32_t warAim);
// Whether the own country wants the enemy annexed (one draw when it
// weighs it).
bool WantsAnnexation(CKVCountry& own, CKVCountry& enemy, CAIDraws& draws);

// The willingness to offer peace to the enemy (the chance M when it may).
// Reads a fact only where the rule weighs it: ComputeOfferWillingness of
// ReadOfferWillingnessFacts, which reads every fact of a war that exists.
// `warScore`, when given, receives the war score PeaceWarScore read (left
// as it was when the reading stopped before it).
OfferWillingness ReadOfferWillingness(CKVCountry& own, CKVCountry& enemy, bool mayActNow,
                                      std::optional<std::int32_t>* warScore = nullptr);
OfferWillingnessInput ReadOfferWillingnessFacts(CKVCountry& own, CKVCountry& enemy, bool mayActNow);
// A new offer from the own country to the enemy, or none (dropped).
// `warScore`: PeaceWarScore of the war as it stands, when the caller has
// just read it (nothing changed since), else read here.
std::unique_ptr<CKVPeaceOffer> BuildPeaceOffer(CKVCountry& own, CKVCountry& enemy, CKVWar& war,
                                                 const PeaceMemory& memory, CAIDraws& draws,
                                                 std::optional<std::int32_t> warScore = std::nullopt);

// The chance 0..100 that the own country accepts the offer; the memory
// takes the offer's values when the rule says so.
std::int32_t JudgePeaceOffer(CKVCountry& own, const CKVPeaceOffer& offer, PeaceMemory& memory);
// Yes or no with one draw below the chance: 0 for an offer that cannot be
// found, 100 toward a human proposer while the console switch that makes
// the computer accept every proposal is on.
bool AnswerPeaceOffer(CKVCountry& own, const CKVID& offer, PeaceMemory& memory, CAIDraws& draws);

// Whole months from the date to today (0 for a date ahead).
std::int32_t WholeMonthsSince(const struct GameDate& date);
// Land strength: the fire and shock of all its troops at its level.
float CountryLandStrength(CKVCountry& country);
float CountryNavalStrength(CKVCountry& country);
// The full (non-colonial) cities the country owns.
std::int32_t CountFullCities(const CKVCountry& country);
// The religion's "annexable" flag.
bool IsReligionAnnexable(std::int32_t religion);
