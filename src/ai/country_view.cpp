/*
 * Judges other countries for a computer-run country: as allies, as war targets, by strength, and
 * by whether an action toward them is due. The king keeps a table of views indexed by country, and
 * a view looks both countries up again when asked instead of holding pointers to them. The view's
 * scoring methods pass those countries to free functions, which do the sums and settle what a
 * missing country yields. Several answers draw random numbers, so asking twice may give two
 * results.
 */
#include "ai/country_view.h"

#include <algorithm>
#include <cmath>

#include "ai/king.h"
#include "ai/preferences.h"
#include "core/game_date.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "frontend/config_record.h"
#include "world/Province.h"
#include "world/owner_area.h"
#include "world/religion.h"
#include "world/religious_relations.h"

namespace {

float BorderShare(const CKVCountry& country, std::int32_t index) {
    return index >= 0 && index < kCountryIndexCount ? country.bordershares[index] : 0.0f;
}

// A bad index gives the unknown distance, not 0, because 0 would read as a capital next door.
float CapitalDistance(const CKVCountry& country, std::int32_t index) {
    return index >= 0 && index < kCountryIndexCount ? country.capitaldistances[index] : kUnknownCapitalDistance;
}

bool HasPredominance(std::int32_t religion) {
    const ReligionRecord* record = GetReligionRecord(religion);
    return record != nullptr && record->predominance;
}

bool IsAnnexable(std::int32_t religion) {
    const ReligionRecord* record = GetReligionRecord(religion);
    return record != nullptr && record->annexable;
}

// Gives 0 to 99, so a test of "draw < chance" succeeds in chance cases out of 100.
std::int32_t DrawPercent() { return static_cast<std::int32_t>(NextRandom() % 100); }

}  // namespace

// The result points into the country's own diplomacy data and must not outlive it. Callers have to
// test for null, which they treat as having no ties and being at peace.
const CKVDipRelation* RelationRecordOf(const CKVCountry* country, std::int32_t index) {
    if (country == nullptr || country->diplomacy == nullptr || index < 0 || index >= kRelationRecordCount)
        return nullptr;
    return &country->diplomacy->relationrecords[index];
}

bool BordersCountry(const CKVCountry& country, std::int32_t index) {
    return index >= 0 && index < kCountryIndexCount && country.neighbours[index] != 0;
}

bool CapitalsShareContinent(const CKVCountry& a, const CKVCountry& b) {
    const CProvince* ca = a.GetCapitalProvince();
    const CProvince* cb = b.GetCapitalProvince();
    return ca != nullptr && cb != nullptr && ca->GetContinent() == cb->GetContinent();
}

// A missing record counts as a neutral relation of 0.
float ClampedRelation(const CKVCountry* from, std::int32_t to) {
    const CKVDipRelation* r = RelationRecordOf(from, to);
    return r != nullptr ? std::clamp(r->GetValue(), -200.0f, 200.0f) : 0.0f;
}

float LandStrengthOf(const CKVCountry& country) {
    return country.GetArmyStrength(static_cast<float>(country.GetTotalInfantry()),
                                   static_cast<float>(country.GetTotalCavalry()),
                                   static_cast<float>(country.GetTotalArtillery()));
}

float NavalStrengthOf(const CKVCountry& country) {
    return country.GetFleetStrength(static_cast<float>(country.GetTotalWarships()),
                                    static_cast<float>(country.GetTotalGalleys()));
}

bool AreAreasNeighbours(const CKVOwnerArea* area, const CKVOwnerArea* other) {
    return area != nullptr && other != nullptr && area->GetNeighbourCount(other) > 0;
}

// Refuses before one period has passed, agrees from two periods on, and between them agrees on
// half of the draws. In peace, an action on 1 January 1500 blocks until 1 January 1501, is a coin
// toss on each call during 1501, and is free from 1 January 1502. The draw is made in the middle
// stretch alone, so the other cases use up no random number.
bool MayActAfter(const GameDate& lastAction, const GameDate& today, bool atWar, std::int32_t (*draw)()) {
    const std::int64_t period = atWar ? 1 : 12;
    GameDate once = lastAction;
    AddMonthsToDate(once, period);
    if (once.DayNumber() > today.DayNumber()) return false;
    GameDate twice = lastAction;
    AddMonthsToDate(twice, 2 * period);
    if (twice.DayNumber() <= today.DayNumber()) return true;
    return draw() < 50;
}

// Rises by one percent for four points of relation: 0 gives 25 and 200 gives 75, the highest. From
// -100 down the term is zero or negative and ends as 0.
std::int32_t RelationChance(float relation) {
    const float v = std::clamp(relation, -200.0f, 200.0f);
    if (v < -150.0f) return 0;
    const auto chance = static_cast<std::int32_t>(std::trunc((v + 100.0f) * 0.25f));
    return std::max(chance, 0);
}

// The border share scales the score between half and full weight. With s = -40, r1 = 4, r2 = 1 and
// a share of 0.5 the result is -37 x 0.75 = -27.75.
float FinishWarTargetScore(float s, std::int32_t r1, std::int32_t r2, float borderShare) {
    return (s + static_cast<float>(r1) - static_cast<float>(r2)) * (borderShare * 0.5f + 0.5f);
}

// ---- The king's table --------------------------------------------------------------

void CAIKing::CreateCountryViews() {
    // Clearing first destroys the old views, so the resize leaves every slot null. Slots passed
    // over by the loop stay null.
    views_.clear();
    views_.resize(kCountryIndexCount);
    const std::int32_t count = std::min(GetCountryCount(), kCountryIndexCount);
    for (std::int32_t index = 1; index < count; ++index) {
        if (!IsOrdinaryCountryIndex(index)) continue;
        views_[static_cast<std::size_t>(index)] = std::make_unique<CAICountryView>(this, index);
        views_[static_cast<std::size_t>(index)]->Initialise();
    }
}

// Null for an index out of range, for a slot without a view, and before the table is built. The
// king keeps ownership.
CAICountryView* CAIKing::GetCountryView(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= views_.size()) return nullptr;
    return views_[static_cast<std::size_t>(index)].get();
}

// ---- The view ------------------------------------------------------------------------

CKVCountry* CAICountryView::GetCountry() const { return GetCountryByIndex(country); }

CKVCountry* CAICountryView::GetOwnCountry() const {
    return king != nullptr ? king->GetOwner() : nullptr;
}

void CAICountryView::Initialise() { state = GetCountry() != nullptr ? kViewReady : kViewBuilding; }

// MayActNow measures its waiting time from this date, so an action that is not noted here does not
// restart the wait.
void CAICountryView::NoteAction() { lastAction = GetCurrentDate(); }

// War is read from our record of the other country. It shortens the waiting period from twelve
// months to one.
bool CAICountryView::MayActNow() const {
    if (GetCountry() == nullptr) return false;
    const CKVDipRelation* r = RelationRecordOf(GetOwnCountry(), country);
    return MayActAfter(lastAction, GetCurrentDate(), r != nullptr && r->atwar != 0, &DrawPercent);
}

bool CAICountryView::RollRelationChance() const {
    const float v = ClampedRelation(GetOwnCountry(), country);
    if (v < -150.0f) return false;
    const std::int32_t chance = RelationChance(v);
    // A hopeless chance returns before the draw and uses up no random number.
    if (chance < 1) return false;
    return DrawPercent() < chance;
}

// Greater land strength is enough by itself. Fleets are compared only when the coastal shares add
// up to more than 1, so 0.7 and 0.4 qualify but 0.5 and 0.5 do not. Equal strength does not count
// as weaker.
bool CAICountryView::IsWeakerThanMe() const {
    const CKVCountry* own = GetOwnCountry();
    const CKVCountry* other = GetCountry();
    if (own == nullptr || other == nullptr) return false;
    if (LandStrengthOf(*own) > LandStrengthOf(*other)) return true;
    return own->coastalshare + other->coastalshare > 1.0f && NavalStrengthOf(*own) > NavalStrengthOf(*other);
}

namespace {

// The alliance score's steps after the first, from its first term s.
float FinishAllianceScore(CKVCountry& own, CKVCountry& p, std::int32_t country, std::int32_t third, float s) {
    // A common border.
    if (BordersCountry(own, country)) s += 30.0f;
    // Bonuses up to the scaling step are scaled with the first term, later ones are not. A first
    // term of 50 with both borders makes 120, and a border share of 0.4 with the third country
    // turns that into 0.5 x 120 = 60.
    if (BordersCountry(p, third)) s += 40.0f;
    // Two electors.
    if (own.IsElector() != 0 && p.IsElector() != 0) s += 100.0f;
    // A predominant religion shuns a lesser one, unless tolerance allows.
    const CKVReligionFlags* flags = GetReligionFlags();
    // Missing flags count as no tolerance, so the penalty applies.
    if ((flags == nullptr || !flags->predominanceTolerance) && HasPredominance(own.GetReligion()) &&
        !HasPredominance(p.GetReligion()))
        s -= 200.0f;
    // Scaled by the border with the third country.
    if (third != 0) s = (BorderShare(p, third) + 0.1f) * s;
    // No common border: useless across land without coasts, worse without a border with the third.
    if (!BordersCountry(own, country)) {
        // This return discards the sum so far and skips the vassal bonus below.
        if (BordersCountry(own, third) && (own.coastalshare == 0.0f || p.coastalshare == 0.0f)) return -1.0f;
        if (!BordersCountry(p, third)) s -= 300.0f;
    }
    // Our vassal, more so of a kindred religion.
    if (const CKVDipRelation* r = RelationRecordOf(&own, country); r != nullptr && r->vassal != 0)
        s += AreReligionsRestricted(own.GetReligion(), p.GetReligion()) ? 20.0f : 40.0f;
    return s;
}

}  // namespace

// A good relation makes a strong partner worth more, a bad one makes it worth less. Relation 50
// and strength 40 give 5 x 40 = 200; relation 100 would give 400 and is held at 300.
float AllianceScoreOf(CKVCountry& own, CKVCountry& p, std::int32_t country, std::int32_t third) {
    // The relation times the strengths.
    const float v = ClampedRelation(&own, country);
    // The strengths (sums over the units being built) only for a relation
    // that weighs them: at 0 the term is 0 whatever they are.
    const float strength = v != 0.0f ? LandStrengthOf(p) + NavalStrengthOf(p) : 0.0f;
    return FinishAllianceScore(own, p, country, third, std::clamp(v * 0.1f * strength, -300.0f, 300.0f));
}

// An upper limit for AllianceScoreOf that avoids summing strengths at a non-zero relation. It
// holds only while its two ends match the clamp there and the later steps treat the first term as
// described below. A new step that branches on s could break it.
float AllianceScoreBoundOf(CKVCountry& own, CKVCountry& p, std::int32_t country, std::int32_t third) {
    // At a relation of 0 the strengths are not read: the score itself.
    if (ClampedRelation(&own, country) == 0.0f) return AllianceScoreOf(own, p, country, third);
    // Every step after the first adds or takes off a constant, returns a
    // constant, or multiplies by one factor: each keeps the order of two
    // values (rounding to nearest is monotone), the factor reversing it
    // throughout when negative. So over the first step's range of -300 to
    // 300 the score is largest at one of the two ends.
    return std::max(FinishAllianceScore(own, p, country, third, 300.0f),
                    FinishAllianceScore(own, p, country, third, -300.0f));
}

float CAICountryView::GetAllianceScore(std::int32_t third) const {
    CKVCountry* own = GetOwnCountry();
    CKVCountry* p = GetCountry();
    if (own == nullptr || p == nullptr) return -1.0f;
    return AllianceScoreOf(*own, *p, country, third);
}

// Missing countries give the same -1 as the score itself, so the bound does not fall below it.
float CAICountryView::GetAllianceScoreBound(std::int32_t third) const {
    CKVCountry* own = GetOwnCountry();
    CKVCountry* p = GetCountry();
    if (own == nullptr || p == nullptr) return -1.0f;
    return AllianceScoreBoundOf(*own, *p, country, third);
}

float CAICountryView::GetWarTargetScore() const { return WarTargetScoreOf(king, GetOwnCountry(), GetCountry(), country); }

float CAICountryView::GetWarTargetScoreBase() const {
    return WarTargetScoreBaseOf(king, GetOwnCountry(), GetCountry(), country);
}

// Adds a random swing of -4 to 4 to the fixed base, then scales by the other country's border
// share with us, not ours with it. The two draws happen even when a country is missing; the base
// is then 0 and the result lies between -2 and 2.
float WarTargetScoreOf(const CAIKing* king, CKVCountry* own, CKVCountry* b, std::int32_t country) {
    const float s = WarTargetScoreBaseOf(king, own, b, country);
    const auto r1 = static_cast<std::int32_t>(NextRandom() % 5);
    const auto r2 = static_cast<std::int32_t>(NextRandom() % 5);
    const float share = b != nullptr && own != nullptr ? BorderShare(*b, own->GetIndex()) : 0.0f;
    return FinishWarTargetScore(s, r1, r2, share);
}

// The part of the score without chance. Truce, ties and distance raise it while claims and infamy
// lower it, so a low score speaks for war. The order of steps matters, because a later one can
// replace or double the running sum.
float WarTargetScoreBaseOf(const CAIKing* king, CKVCountry* own, CKVCountry* b, std::int32_t country) {
    if (own == nullptr || b == nullptr) return 0.0f;
    const CKVDipRelation* r = RelationRecordOf(own, country);
    const bool bordering = BordersCountry(*own, country);
    // Infamy; relation, border and truce.
    float c = b->badboy;
    float s = ClampedRelation(own, country) * 0.2f;
    if (bordering) s -= 5.0f;
    if (own->HasTruceWith(country)) s += 300.0f;
    // A casus belli, and their holding of our national, claimed and contested land.
    const bool casusBelli = r != nullptr && (r->permanentcb != 0 || !r->casusbellilist.IsEmpty());
    if (!casusBelli) {
        s += bordering ? 10.0f : 20.0f;
    } else {
        s -= 5.0f;
        // The lists are counted separately, so a province on several of them counts several times.
        // For a neighbour, one that is national, claimed and contested takes off 20 + 10 + 5 = 35.
        const float t = bordering ? 10.0f : 2.0f;
        const auto ownedByB = [&](std::int32_t id) {
            const CProvince* p = GetProvince(id);
            return p != nullptr && p->GetOwner() == b;
        };
        own->nationalprovinces.ForEach([&](std::int32_t id) {
            if (ownedByB(id)) s -= 2.0f * t;
        });
        own->claimedprovinces.ForEach([&](std::int32_t id) {
            if (ownedByB(id)) s -= t;
        });
        own->casusbelliprovinces.ForEach([&](std::int32_t id) {
            if (ownedByB(id)) s -= t / 2.0f;
        });
        const CKVReligionFlags* flags = GetReligionFlags();
        const CKVCountryDB* db = GetCountryDB();
        if (flags != nullptr && flags->enableTot && db != nullptr)
            if (const CountryRecord* record = db->GetRecord(own->GetIndex()))
                record->nationalProvinces.ForEach([&](std::int32_t id) {
                    if (ownedByB(id)) s -= 2.0f;
                });
        // A poorer neighbour lowers the score: an income of 20 against our 50 takes off 30.
        if (bordering) s += static_cast<float>(b->provinceincome - own->provinceincome);
    }
    // Years since our last war.
    const std::int32_t y = std::min(GetCurrentDate().GetYear() - own->lastwar.GetYear(), 80);
    // Forty years of peace take off 2 + 20 = 22. The cap of 80 years limits the whole step to 24.
    s = s - static_cast<float>(y) / 20.0f - 20.0f;
    // Infamy counts less the further away.
    const float d = CapitalDistance(*own, country);
    // The reduced infamy replaces c for the steps below as well. Infamy 12 at distance 15 counts
    // as 4 from here on.
    if (!bordering) {
        if (d < 10.0f)
            c *= 0.5f;
        else if (d < 20.0f)
            c /= 3.0f;
        else
            c *= 0.25f;
    }
    s -= c;
    // A player's infamy weighs more, by difficulty and aggressiveness.
    if (!b->IsAIControlled()) {
        // The threshold is tested on the reduced infamy: 50 at distance 15 is about 16.7 and takes
        // the milder branch, while a bordering player with 50 loses 50000.
        if (c > 20.0f) {
            if (bordering)
                s -= c * 1000.0f;
            else if (d < 30.0f)
                s -= c * 25.0f;
        } else {
            s -= static_cast<float>(GetDifficultySetting()) * c * 0.5f;
        }
        if (GetDifficultySetting() > 3) s -= 2.0f * static_cast<float>(GetAIAggressiveness());
    }
    // Two electors.
    if (own->IsElector() != 0 && b->IsElector() != 0) s += 15.0f;
    // The king's expansion focus, and other continents.
    const bool sameContinent = CapitalsShareContinent(*own, *b);
    const bool vassal = r != nullptr && r->vassal != 0;
    if (king != nullptr && king->GetFocus() == kFocusExpansion) {
        // On our own continent the sum so far is replaced, so relation, claims and years since war
        // no longer count; infamy enters again through c.
        if (sameContinent)
            s = 20.0f - c;
        else
            s -= IsAggressiveToward(own->GetReligion(), b->GetReligion()) ? 20.0f : 5.0f;
        if (IsAnnexable(b->GetReligion()) && !IsAnnexable(own->GetReligion())) s -= 25.0f;
        // Doubles everything so far, negative sums too. With c = 8 and an annexable religion, 20 -
        // 8 - 25 = -13 becomes -26; the vassal bonus after it is not doubled.
        if (bordering) s *= 2.0f;
        if (vassal) s += 20.0f;
    } else if (!sameContinent && !bordering) {
        s += 30.0f;
    }
    // Distance, and more for a landlocked country.
    if (!bordering) {
        // A landlocked country pays both terms: distance 10 adds 40 and then 100.
        s += 4.0f * d;
        if (b->coastalshare < 0.01f) s += 10.0f * d;
    }
    // Military, dynastic and vassal ties.
    if (r != nullptr) {
        // Added last so that the expansion focus neither replaces nor doubles them. The ties add
        // up, to 190 when all three hold.
        if (r->military != 0) s += 100.0f;
        if (r->dynastic != 0) s += 30.0f;
        if (r->vassal != 0) s += 60.0f;
    }
    return s;
}
