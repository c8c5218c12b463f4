// The king's view of another country: the pace of its diplomacy toward
// it, why it went to war with it, the best peace offers it has had from
// it, and the scores that rank the country as an ally and as a target of
// war. The king keeps one view per ordinary country index; views are
// never saved. Authority only.
#pragma once

#include <cstdint>

#include "core/game_date.h"

class CAIKing;
class CKVCountry;
class CKVDipRelation;
class CKVOwnerArea;

// Why the own country went to war with the other.
inline constexpr std::int32_t kWarAimNone = 0;
// The target is in the preferences' combat list, or a human over its
// badboy limit is punished.
inline constexpr std::int32_t kWarAimPunish = 3;
inline constexpr std::int32_t kWarAimConquest = 4;

// The state of a view.
inline constexpr std::int32_t kViewBuilding = 0;
inline constexpr std::int32_t kViewReady = 3;

class CAICountryView {
public:
    CAICountryView(CAIKing* king, std::int32_t country) : country(country), king(king) {}

    // Ready (state 3) when the country's slot is occupied; 0 otherwise.
    void Initialise();
    // The pace of diplomacy toward the country: a period of a month while
    // at war with it, else twelve; never before the last action plus the
    // period, always from two periods on, between with an even draw. False
    // for an empty slot.
    bool MayActNow() const;
    // A draw against trunc((v + 100) x 0.25) percent of the own relation v
    // toward the country: never below -150 nor under 1 percent.
    bool RollRelationChance() const;
    // The own land is stronger, or (with coasts that sum above 1) the own
    // navy.
    bool IsWeakerThanMe() const;
    // How well the country serves as an ally (against a third country, 0
    // for none); higher is better.
    float GetAllianceScore(std::int32_t third) const;
    // No less than GetAllianceScore(third), read without the strengths of
    // the country's units (the score's costly part): a candidate whose
    // bound does not beat a best cannot beat it with its score.
    float GetAllianceScoreBound(std::int32_t third) const;
    // How good a target of war the country is; lower is better. Draws
    // twice.
    float GetWarTargetScore() const;
    // The score without its two draws (r1 - r2 added by the caller).
    float GetWarTargetScoreBase() const;
    // The last action toward the country becomes today.
    void NoteAction();

    // The other country, null when its slot is empty.
    CKVCountry* GetCountry() const;
    // The own country.
    CKVCountry* GetOwnCountry() const;

    std::int32_t bestOfferCost = 0;
    std::int32_t bestOfferWarScore = 0;
    std::int32_t country = 0;
    std::int32_t warAim = kWarAimNone;
    std::int32_t state = kViewBuilding;
    CAIKing* king = nullptr;
    GameDate lastAction;

};

// The view's alliance scores of the country p of index `country` with the
// own country given (the view's own and other country, both present):
// what GetAllianceScore and GetAllianceScoreBound answer, without reading
// the view itself.
float AllianceScoreOf(CKVCountry& own, CKVCountry& p, std::int32_t country, std::int32_t third);
float AllianceScoreBoundOf(CKVCountry& own, CKVCountry& p, std::int32_t country, std::int32_t third);
// The view's war-target score of the country b of index `country` (with
// and without its two draws), the view's king and own country given
// (either country may be null, as for the view): what GetWarTargetScore
// and GetWarTargetScoreBase answer, without reading the view itself.
float WarTargetScoreOf(const CAIKing* king, CKVCountry* own, CKVCountry* b, std::int32_t country);
float WarTargetScoreBaseOf(const CAIKing* king, CKVCountry* own, CKVCountry* b, std::int32_t country);

// The pacing rule alone: the days since the last action against the
// period's length in days, and the draw (NextRandom mod 100) taken only
// between one and two periods.
bool MayActAfter(const GameDate& lastAction, const GameDate& today, bool atWar, std::int32_t (*draw)());
// The relation chance in percent of a relation value (clamped to
// -200..200 first); 0 below -150.
std::int32_t RelationChance(float relation);
// The war-target score's end: (s + r1 - r2) x (share x 0.5 + 0.5).
float FinishWarTargetScore(float s, std::int32_t r1, std::int32_t r2, float borderShare);
// The other area is in the first area's neighbour list.
bool AreAreasNeighbours(const CKVOwnerArea* area, const CKVOwnerArea* other);

// The country's relation record toward the index; null outside the table
// or without a diplomacy.
const CKVDipRelation* RelationRecordOf(const CKVCountry* country, std::int32_t index);
// One of the country's provinces touches a province of the other.
bool BordersCountry(const CKVCountry& country, std::int32_t index);
// Both capitals exist and lie on one continent.
bool CapitalsShareContinent(const CKVCountry& a, const CKVCountry& b);
// The relation value of one country toward another, clamped to
// -200..200; 0 when either is missing.
float ClampedRelation(const CKVCountry* from, std::int32_t to);
// The country's land and naval strengths: its troops or ships at its
// own fire, shock and morale.
float LandStrengthOf(const CKVCountry& country);
float NavalStrengthOf(const CKVCountry& country);
