// How a mission chooses its target, judges itself and describes itself.
// Targets are chosen on the authority only: the random terms draw the
// game's generator.
#include <algorithm>
#include <cstdint>

#include "core/random.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "game/mission.h"
#include "game/scenario_information.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/country_technology.h"
#include "world/religion.h"
#include "world/religious_relations.h"
#include "world/trading_post.h"

namespace {

// Kind 5 starts lower: its scores may fall far below 0.
constexpr std::int64_t kNoScore = -1000;
// With a relation of 200 and a region of 600 provinces the score is 200 - 200 - 1200 = -1200,
// which kNoScore would refuse.
constexpr std::int64_t kNoDriveOutScore = -10000;

// The best candidate so far; a later one must score strictly more.
struct Choice {
    std::int64_t best = kNoScore;
    bool found = false;
    std::int32_t target = 0;
    std::int32_t region = 0;

    void Offer(std::int64_t score, std::int32_t candidate, std::int32_t candidateRegion = 0) {
        // Of equal scores the first offered stays, so the order of the scan decides ties. A
        // candidate at or below the starting value is not taken at all.
        if (score <= best) return;
        best = score;
        found = true;
        target = candidate;
        region = candidateRegion;
    }
};

std::int32_t IndexOf(const CKVCountry& country) { return country.GetIndex(); }

// The relation toward the other country, within -200..200, truncated.
std::int64_t RelationToward(const CKVCountry& country, std::int32_t other) {
    const CKVDiplomacy* diplomacy = country.GetDiplomacy();
    // A country without diplomacy, or an index outside the records, counts as neutral.
    if (diplomacy == nullptr || other < 0 || other >= kRelationRecordCount) return 0;
    // The clamp comes before the cast, which cuts toward 0: -50.7 becomes -50.
    return static_cast<std::int64_t>(std::clamp(diplomacy->relationrecords[other].value, -200.0f, 200.0f));
}

// The pointer leads into the country's own diplomacy, so it must not be kept beyond the country's
// life. Callers have to test for null.
const CKVDipRelation* RecordToward(const CKVCountry& country, std::int32_t other) {
    const CKVDiplomacy* diplomacy = country.GetDiplomacy();
    if (diplomacy == nullptr || other < 0 || other >= kRelationRecordCount) return nullptr;
    return &diplomacy->relationrecords[other];
}

// A country still in play (the local player's country stays in the table
// once eliminated, marked).
CKVCountry* CountryInPlay(std::int32_t index) {
    // Index 0 and indices outside the table give null, just as an eliminated country does, so
    // callers need only one test.
    CKVCountry* country = index > 0 && index < kCountryIndexCount ? GetCountryByIndex(index) : nullptr;
    return country != nullptr && country->eliminated == 0 ? country : nullptr;
}

CProvince* TargetProvince(std::int32_t id) { return id >= 0 && id <= kLastProvinceId ? GetProvince(id) : nullptr; }

// The fraction is cut, so incomes of 3.2 and 3.9 tie at 3 and the first one offered wins.
std::int64_t YearlyIncome(const CProvince& p) { return static_cast<std::int64_t>(p.GetYearlyIncome()); }

bool IsVassal(const CKVCountry& country) {
    return country.GetDiplomacy() != nullptr && country.GetDiplomacy()->isvassal != 0;
}

// Asks whether the other country is under this one, whereas IsVassal asks whether a country is
// under anyone.
bool IsOwnVassal(const CKVCountry& country, std::int32_t other) {
    return country.GetDiplomacy() != nullptr && country.GetDiplomacy()->IsOverlordOf(other);
}

bool IsNeighbour(const CKVCountry& country, std::int32_t other) {
    return other >= 0 && other < kCountryIndexCount && country.neighbours[other] != 0;
}

// Without scenario information no country is selectable: the driving-out kind then finds no
// target, while vassalising and destroying lose this filter.
bool IsSelectableNation(std::int32_t index) {
    const CKVScenarioInformation* header = GetScenarioInformation();
    return header != nullptr && header->selectable.Contains(index);
}

// The filter every country kind shares: another country in play, neither
// index 0 nor reserved, whose capital the country has discovered.
CKVCountry* CommonCandidate(const CKVCountry& country, std::int32_t index) {
    if (index == IndexOf(country) || !IsOrdinaryCountryIndex(index)) return nullptr;
    CKVCountry* other = CountryInPlay(index);
    if (other == nullptr) return nullptr;
    const CProvince* capital = TargetProvince(other->capital);
    if (capital == nullptr || !capital->IsKnownTo(IndexOf(country))) return nullptr;
    return other;
}

// An occupied province fails this test, because its controller is then not its owner.
bool OwnsAndControls(const CProvince& p, const CKVCountry* country) {
    return p.GetOwner() == country && p.GetController() == country;
}

}  // namespace

// ---- Province missions ------------------------------------------------------

void CKVProvinceMission::ChooseTarget() {
    StartChoosing();
    if (country == nullptr) return;
    const CKVCountry& own = *country;
    const std::int32_t me = IndexOf(own);
    // The capital is only a placeholder: when no candidate is found the mission keeps it but stays
    // invalid.
    target = own.capital;
    Choice choice;
    switch (kind) {
        case kMissionConquer:
            // Takes the richest foreign province that borders an own one and is not a capital. A
            // province that touches several own ones is offered more than once, which changes
            // nothing because an equal score is refused.
            own.ownedprovinces.ForEach([&](std::int32_t id) {
                const CProvince* p = TargetProvince(id);
                if (p == nullptr) return;
                for (std::int32_t n = 0; n < p->GetNeighbourCount(); ++n) {
                    const std::int32_t next = p->GetNeighbour(n);
                    const CProvince* q = TargetProvince(next);
                    if (q == nullptr || q->GetOwner() == nullptr || q->GetOwner() == country || q->IsCapital())
                        continue;
                    choice.Offer(YearlyIncome(*q), next);
                }
            });
            // Only a country with no such neighbour looks further, at all the foreign provinces it
            // knows.
            if (!choice.found) {
                for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
                    const CProvince* p = GetProvince(id);
                    if (p == nullptr || !p->IsKnownTo(me) || p->GetOwner() == nullptr || p->GetOwner() == country ||
                        p->IsCapital())
                        continue;
                    // Bad relations and high income raise the score: a relation of -100 and an
                    // income of 6 give 300 * 6 = 1800, a relation of 150 gives 300. The relation
                    // never exceeds 200, so the factor cannot turn negative.
                    choice.Offer((200 - RelationToward(own, IndexOf(*p->GetOwner()))) * p->GetIncome(), id);
                }
            }
            break;
        case kMissionKeepProvince:
            own.ownedprovinces.ForEach([&](std::int32_t id) {
                const CProvince* p = TargetProvince(id);
                if (p == nullptr) return;
                // The score doubles for each neighbour the country does not own: an income of 5
                // with three of them gives 10, 20 and then 40. The most exposed rich province is
                // the one to keep.
                std::int64_t score = YearlyIncome(*p);
                for (std::int32_t n = 0; n < p->GetNeighbourCount(); ++n) {
                    const CProvince* q = TargetProvince(p->GetNeighbour(n));
                    // Unowned and sea provinces count; the score stays far
                    // inside 64 bits.
                    if (q != nullptr && q->GetOwner() != country && score < (std::int64_t{1} << 52)) score *= 2;
                }
                choice.Offer(score, id);
            });
            break;
        case kMissionShipyard:
            // Without the technology the choice ends with no candidate, so the mission stays
            // invalid.
            if (!own.GetTechnology().AllowsShipyards()) break;
            own.ownedprovinces.ForEach([&](std::int32_t id) {
                const CProvince* p = TargetProvince(id);
                if (p != nullptr && p->HasPort() && !p->HasShipyard()) choice.Offer(YearlyIncome(*p), id);
            });
            break;
        case kMissionDiscover:
            for (std::int32_t id = 1; id <= kLastProvinceId; ++id) {
                const CProvince* p = GetProvince(id);
                if (p == nullptr || p->IsKnownTo(me) || p->IsRiver()) continue;
                // Each province that passes the filter draws once, in order of id. Changing the
                // filter or the order therefore changes the later draws of the game's generator
                // too.
                std::int64_t score = p->GetIncome() + RandomBelow(10);
                // Coastal land is strongly preferred: an income of 3 with a draw of 5 scores 32
                // instead of 8.
                if (p->IsLand() && p->IsCoastal()) score *= 4;
                choice.Offer(score, id);
            }
            break;
        case kMissionColonise:
        case kMissionTradingPost:
            // Both kinds look for known land without an owner; they differ only in how GetState
            // judges them.
            for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
                const CProvince* p = GetProvince(id);
                if (p == nullptr || !p->IsKnownTo(me) || !p->IsLand() || p->GetOwner() != nullptr) continue;
                choice.Offer(p->GetIncome() + RandomBelow(10), id);
            }
            break;
        default:
            break;
    }
    if (choice.found) TakeTarget(choice.target);
}

std::int32_t CKVProvinceMission::GetState() const {
    const CProvince* p = TargetProvince(target);
    // A target that names no province keeps the mission running instead of ending it.
    if (p == nullptr) return kMissionRunning;
    const std::int32_t me = country != nullptr ? IndexOf(*country) : -1;
    const bool set = IsDeadlineSet();
    const bool passed = HasDeadlinePassed();
    const bool owned = country != nullptr && p->GetOwner() == country;
    switch (kind) {
        case kMissionConquer:
            // These failures come before any look at the deadline: a target that has lost its
            // owner, or that the country does not know, ends the mission early.
            if (p->GetOwner() == nullptr || !p->IsKnownTo(me)) return kMissionFailed;
            // Without a deadline this only tells whether the mission makes sense, as Setup asks: a
            // province already owned cannot be conquered.
            if (!set) return owned ? kMissionFailed : kMissionRunning;
            // Taking the province early does not complete the mission; it must be owned and
            // controlled once the deadline has passed.
            if (!passed) return kMissionRunning;
            return OwnsAndControls(*p, country) ? kMissionCompleted : kMissionFailed;
        case kMissionKeepProvince:
            if (set && !passed) return kMissionRunning;
            if (passed) return OwnsAndControls(*p, country) ? kMissionCompleted : kMissionFailed;
            // Only a mission without a deadline gets this far, and there losing the province fails
            // it at once.
            return owned ? kMissionRunning : kMissionFailed;
        case kMissionShipyard:
            if (!p->HasPort()) return kMissionFailed;
            // The shipyard is looked for before the deadline, so one that stands completes the
            // mission even when the deadline has passed.
            if (p->HasShipyard()) return kMissionCompleted;
            return passed ? kMissionFailed : kMissionRunning;
        case kMissionDiscover:
            if (p->IsKnownTo(me)) return kMissionCompleted;
            return passed ? kMissionFailed : kMissionRunning;
        case kMissionColonise:
            // Completion is tested first, since the tests below would fail a mission whose
            // deadline has passed.
            if (p->HasCity() && owned) return kMissionCompleted;
            if (passed) return kMissionFailed;
            // Owning the province without a city yet lets the mission go on; another owner ends
            // it.
            if (!p->IsKnownTo(me) || (p->GetOwner() != nullptr && !owned)) return kMissionFailed;
            return kMissionRunning;
        case kMissionTradingPost:
            if (p->GetTradingPost() != nullptr && owned) return kMissionCompleted;
            // Stricter than colonising: any owner fails the mission here, the country itself
            // included, unless the line above found its trading post. The order of the two tests
            // matters.
            if (p->GetOwner() != nullptr) return kMissionFailed;
            if (passed) return kMissionFailed;
            if (!p->IsKnownTo(me)) return kMissionFailed;
            return kMissionRunning;
        default:
            // A kind outside the table never ends.
            return kMissionRunning;
    }
}

void CKVProvinceMission::Describe() {
    // An invalid mission keeps whatever texts it had, as does one whose target names no province.
    if (valid == 0) return;
    const CProvince* p = TargetProvince(target);
    if (p == nullptr) return;
    const char* name = p->GetName();
    const char* region = GetRegionName(p->GetRegion());
    switch (kind) {
        case kMissionConquer: {
            // The province may have lost its owner by now, so an empty name stands in.
            const char* owner = p->GetOwner() != nullptr ? GetCountryDisplayName(IndexOf(*p->GetOwner())) : "";
            FormatTexts("MISSION_TITLE_F", "MISSION_DESC_F", {name}, {name, owner});
            break;
        }
        case kMissionKeepProvince: FormatTexts("MISSION_TITLE_G", "MISSION_DESC_G", {name}, {name}); break;
        case kMissionShipyard: FormatTexts("MISSION_TITLE_H", "MISSION_DESC_H", {name}, {name}); break;
        case kMissionDiscover: FormatTexts("MISSION_TITLE_I", "MISSION_DESC_I", {name}, {name, region}); break;
        case kMissionColonise: FormatTexts("MISSION_TITLE_J", "MISSION_DESC_J", {name}, {name, region}); break;
        case kMissionTradingPost: FormatTexts("MISSION_TITLE_K", "MISSION_DESC_K", {name}, {name, region}); break;
        default: break;
    }
}

// ---- Country missions -------------------------------------------------------

void CKVCountryMission::ChooseTarget() {
    StartChoosing();
    if (country == nullptr) return;
    const CKVCountry& own = *country;
    // The income is the country's own and so the same for each candidate. It does not rank them
    // but moves all scores against the starting value of Choice.
    const std::int64_t income = own.provinceincome;
    Choice choice;
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index) {
        const CKVCountry* other = CommonCandidate(own, index);
        if (other == nullptr) continue;
        const std::int64_t relation = RelationToward(own, index);
        const CKVDipRelation* record = RecordToward(own, index);
        switch (kind) {
            case kMissionVassalise: {
                // The target must share the religion, be nobody's vassal and not be a selectable
                // nation.
                if (IsSelectableNation(index) || IsVassal(*other) || other->GetReligion() != own.GetReligion())
                    continue;
                std::int64_t score = relation - income + RandomBelow(50);
                // The doubling applies whatever the sign: 70 becomes 140, and -30 becomes -60.
                if (IsNeighbour(own, index)) score *= 2;
                choice.Offer(score, index);
                break;
            }
            case kMissionDestroy:
                if (IsSelectableNation(index) || !IsNeighbour(own, index)) continue;
                // Another country's vassal is left out, while one's own vassal may be a target.
                if (IsVassal(*other) && !IsOwnVassal(own, index)) continue;
                // The factor 10 does not change the ranking but widens the distance from the
                // start: a relation of 0, an income of 150 and a draw of 20 give -1300, which lies
                // below kNoScore and is not taken.
                choice.Offer(10 * (relation - income + RandomBelow(50)), index);
                break;
            case kMissionAlliance:
                // A country already allied is passed over, since GetState would call the mission
                // completed at once.
                if (record != nullptr && record->military != 0) continue;
                if (IsVassal(*other) && !IsOwnVassal(own, index)) continue;
                choice.Offer(relation + RandomBelow(50) + income, index);
                break;
            case kMissionMarriage:
                // Unlike the alliance, this leaves out the country's own vassals too.
                if (IsVassal(*other) || (record != nullptr && record->dynastic != 0)) continue;
                if (ReligionsDiffer(own.GetReligion(), other->GetReligion(), GetReligionDB()) || other->IsNoDynastic())
                    continue;
                choice.Offer(relation + RandomBelow(50) + income, index);
                break;
            default:
                break;
        }
    }
    if (choice.found) TakeTarget(choice.target);
}

std::int32_t CKVCountryMission::GetState() const {
    const CKVCountry* other = CountryInPlay(target);
    // A target no longer in play completes a mission of any kind.
    if (other == nullptr) return kMissionCompleted;
    const bool passed = HasDeadlinePassed();
    switch (kind) {
        case kMissionVassalise:
            if (country != nullptr && IsOwnVassal(*country, target)) return kMissionCompleted;
            return passed ? kMissionFailed : kMissionRunning;
        case kMissionDestroy:
            // Destruction itself is found by the test at the top, so here the target still stands
            // and only the deadline matters.
            return passed ? kMissionFailed : kMissionRunning;
        case kMissionAlliance: {
            const CKVDipRelation* record = country != nullptr ? RecordToward(*country, target) : nullptr;
            // This must come before the next test, which would take the target's alliance with
            // this country for one with somebody else.
            if (record != nullptr && record->military != 0) return kMissionCompleted;
            if (other->GetDiplomacy() != nullptr && other->GetDiplomacy()->inmilitaryalliance != 0)
                return kMissionFailed;
            // A country that is itself a vassal fails, unless the target is its own vassal.
            if (country != nullptr && IsVassal(*country) && !IsOwnVassal(*country, target)) return kMissionFailed;
            return passed ? kMissionFailed : kMissionRunning;
        }
        case kMissionMarriage: {
            // The marriage is judged only after the deadline: one made earlier does not complete
            // the mission, and one that has ended by then does not count.
            if (!passed) return kMissionRunning;
            const CKVDipRelation* record = country != nullptr ? RecordToward(*country, target) : nullptr;
            return record != nullptr && record->dynastic != 0 ? kMissionCompleted : kMissionFailed;
        }
        default:
            return kMissionRunning;
    }
}

void CKVCountryMission::Describe() {
    // When the target has left play the earlier texts stay.
    if (valid == 0 || CountryInPlay(target) == nullptr) return;
    const char* name = GetCountryDisplayName(target);
    switch (kind) {
        case kMissionVassalise: FormatTexts("MISSION_TITLE_B", "MISSION_DESC_B", {name}, {name}); break;
        case kMissionDestroy: FormatTexts("MISSION_TITLE_C", "MISSION_DESC_C", {name}, {name}); break;
        case kMissionAlliance: FormatTexts("MISSION_TITLE_D", "MISSION_DESC_D", {name}, {name}); break;
        case kMissionMarriage: FormatTexts("MISSION_TITLE_E", "MISSION_DESC_E", {name}, {name}); break;
        default: break;
    }
}

// ---- Country-area missions --------------------------------------------------

void CKVCountryAreaMission::ChooseTarget() {
    StartChoosing();
    if (country == nullptr) return;
    const CKVCountry& own = *country;
    const CKVGeographyDB* geography = GetGeographyDB();
    Choice choice;
    choice.best = kNoDriveOutScore;
    for (std::int32_t r = 0; geography != nullptr && r < geography->GetRegionCount(); ++r) {
        const std::vector<CProvince*>& provinces = GetRegionProvinceList(r);
        const auto size = static_cast<std::int64_t>(provinces.size());
        for (const CProvince* p : provinces) {
            const CKVCountry* owner = p != nullptr ? p->GetOwner() : nullptr;
            // Here only selectable nations are targets, the reverse of the filter for vassalising
            // and destroying.
            if (owner == nullptr || owner == country || !IsSelectableNation(IndexOf(*owner))) continue;
            const CProvince* capital = TargetProvince(owner->capital);
            // A country is not to be driven out of the region that holds its capital.
            if (capital != nullptr && capital->GetRegion() == r) continue;
            // Bad relations and small regions score high: a relation of -100 in a region of 8
            // provinces gives 300 - 16 = 284. An owner is offered once per province with the same
            // score, so repeats change nothing.
            choice.Offer((200 - RelationToward(own, IndexOf(*owner))) - 2 * size, IndexOf(*owner), r);
        }
    }
    if (!choice.found) return;
    // The region must be set before TakeTarget, which calls Describe, and that names the region.
    region = choice.region;
    TakeTarget(choice.target);
}

std::int32_t CKVCountryAreaMission::GetState() const {
    const CKVCountry* other = CountryInPlay(target);
    if (other == nullptr) return kMissionCompleted;
    // Leaving the region early does not complete the mission; only the owners after the deadline
    // count.
    if (!HasDeadlinePassed()) return kMissionRunning;
    const CKVGeographyDB* geography = GetGeographyDB();
    if (geography == nullptr || !geography->IsValidRegion(region)) return kMissionCompleted;
    // A single province still owned by the target is enough to fail. Ownership decides here, not
    // control.
    for (const CProvince* p : GetRegionProvinceList(region))
        if (p != nullptr && p->GetOwner() == other) return kMissionFailed;
    return kMissionCompleted;
}

void CKVCountryAreaMission::Describe() {
    if (valid == 0 || CountryInPlay(target) == nullptr) return;
    const char* name = GetCountryDisplayName(target);
    const char* area = GetRegionName(region);
    FormatTexts("MISSION_TITLE_A", "MISSION_DESC_A", {name, area}, {name, area});
}
