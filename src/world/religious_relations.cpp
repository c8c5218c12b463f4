/*
 * Answers how religions stand toward each other and keeps a state religion with its tolerance
 * values. Pair questions go to the religion database, group and tolerance questions to the global
 * flags; each has a fixed answer while its source is absent. CKVReligion sizes its tolerance array
 * when it is made, so the database has to exist by then. Its Read refills that array from the
 * tolerance table, so a saved tolerance list must be read afterwards or its values are
 * overwritten.
 */
#include "world/religious_relations.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/critical_error.h"
#include "core/new_text.h"
#include "core/script_reader.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "game/global.h"
#include "world/Culture.h"
#include "world/religion.h"

namespace {

bool HasPair(ReligionPairKind kind, std::int32_t a, std::int32_t b) {
    const CKVReligionDB* db = GetReligionDB();
    return db != nullptr && db->HasPair(kind, a, b);
}

// The search goes on past a group with the right key but without the member, since one key may
// head several groups.
bool GroupsHold(const std::vector<ReligionGroup>& groups, std::int32_t key, std::int32_t other) {
    for (const ReligionGroup& group : groups) {
        if (group.key != key) continue;
        for (const CReligionTarget& member : group.members)
            if (member.other == other) return true;
    }
    return false;
}

bool ReligiousRelationsIsReligionIndex(std::int32_t religion) { return GetReligionRecord(religion) != nullptr; }

const std::vector<ToleranceRow>* ToleranceRows() {
    const CKVReligionFlags* flags = GetReligionFlags();
    return flags != nullptr ? &flags->tolerance : nullptr;
}

bool Matches(const ToleranceRow& row, std::int32_t state, std::int32_t target) {
    return row.stateReligion == state && row.targetReligion == target;
}

// The name of a religion, the first religion's for an invalid index.
std::string ReligionNameOrFirst(std::int32_t religion) {
    const ReligionRecord* record = GetReligionRecord(religion);
    // An empty name comes back only when there is not even a first religion.
    if (record == nullptr) record = GetReligionRecord(0);
    return record != nullptr ? record->name : std::string();
}

// The number of a value token; nothing for a token that is no number.
bool TokenNumber(const ScriptToken& token, float& out) {
    // The output is written only on success, so a token that is no number leaves the caller's
    // value alone. from_chars reads a decimal point the same way under any locale.
    if (token.type != kTokenNumber && token.type != kTokenDecimal) return false;
    const char* begin = token.text;
    const char* end = begin + std::strlen(begin);
    float value = 0.0f;
    auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc()) return false;
    out = value;
    return true;
}

// The triples of a block whose "{" was read, up to and including its "}":
// each goes to fn, which answers 0 to go on or the block's answer. 0 after
// the "}", -1 at the end of the file; a key without "=" is passed over.
template <typename Fn>
int ForEachTriple(ParseContext* context, Fn&& fn) {
    for (;;) {
        const int answer = ReadTriple(context);
        if (answer == 0) {
            // The answer 0 leaves the "}" still to be taken. Without this step the enclosing block
            // would meet it and end too early.
            context->lexer->NextToken();
            return 0;
        }
        if (answer == -1) return -1;
        if (answer == -2) continue;
        if (const int result = fn(); result != 0) return result;
    }
}

// One entry of a tolerance list after its "{": 0 after the "}", -2 at an
// unexpected key, -1 at the end of the file.
int ReadToleranceEntry(ParseContext* context, CKVTolerance& entry) {
    return ForEachTriple(context, [&]() {
        if (context->key.type == KW_type) {
            // An unknown name gives -1, which SetTolerance later ignores, so the entry is dropped
            // and the list goes on.
            entry.religion = GetReligionIndex(context->value.text);
        } else if (context->key.type == KW_value) {
            TokenNumber(context->value, entry.value);
        } else {
            ReportParseError(context, "Tolerance : Unexpected field");
            return -2;
        }
        return 0;
    });
}

}  // namespace

bool ReligionsDiffer(std::int32_t a, std::int32_t b, const CKVReligionDB* db) {
    // Tested first, so an index never differs from itself, even when it is invalid or there is no
    // database.
    if (a == b) return false;
    if (db == nullptr) return true;
    const auto count = static_cast<std::int32_t>(db->religions.size());
    if (a < 0 || b < 0 || a >= count || b >= count) return true;
    const ReligionRecord& ra = *db->religions[static_cast<std::size_t>(a)];
    const ReligionRecord& rb = *db->religions[static_cast<std::size_t>(b)];
    // Both parts must agree to count as the same: group 1 with subgroup 2 differs from group 1
    // with subgroup 3, but two religions of group 1, subgroup 2 do not differ.
    return ra.group != rb.group || ra.subgroup != rb.subgroup;
}

bool IsHereticTo(std::int32_t a, std::int32_t b) { return HasPair(ReligionPairKind::kHeresy, a, b); }
bool IsAggressiveToward(std::int32_t a, std::int32_t b) {
    return HasPair(ReligionPairKind::kAggression, a, b);
}
bool AreReligionsInConflict(std::int32_t a, std::int32_t b) {
    return HasPair(ReligionPairKind::kConflict, a, b);
}
bool IsAtReligiousWarWith(std::int32_t a, std::int32_t b) { return HasPair(ReligionPairKind::kWar, a, b); }
bool HasIncomeBonusFrom(std::int32_t a, std::int32_t b) {
    return HasPair(ReligionPairKind::kIncomeBonus, a, b);
}

bool IsConversionAllowed(std::int32_t a, std::int32_t b) {
    if (IsFantasyGame()) return true;
    // Only the religion converted to has to be in play; the one being left is not tested. A
    // fantasy game skips both this test and the pair list.
    if (!IsReligionEnabled(b)) return false;
    return HasPair(ReligionPairKind::kConversion, a, b);
}

bool HasAllowedConversion(std::int32_t a) {
    if (IsFantasyGame()) return true;
    const CKVReligionDB* db = GetReligionDB();
    if (db == nullptr) return false;
    // Asks the same as IsConversionAllowed for each listed target of the religion and stops at the
    // first one in play.
    for (const ReligionPair& pair : db->Pairs(ReligionPairKind::kConversion))
        if (pair.first == a && IsReligionEnabled(pair.second)) return true;
    return false;
}

// Works in one direction: b must be a member of a group keyed by a. The restriction and enemy
// questions below try both orders.
bool IsReligiousCasusBelli(std::int32_t a, std::int32_t b) {
    const CKVReligionFlags* flags = GetReligionFlags();
    return flags != nullptr && GroupsHold(flags->casusBelli, a, b);
}

bool AreReligionsRestricted(std::int32_t a, std::int32_t b) {
    const CKVReligionFlags* flags = GetReligionFlags();
    if (flags == nullptr || a == b) return false;
    return GroupsHold(flags->restrictions, a, b) || GroupsHold(flags->restrictions, b, a);
}

bool AreReligiousEnemies(std::int32_t a, std::int32_t b) {
    const CKVReligionFlags* flags = GetReligionFlags();
    if (flags == nullptr) return false;
    // Equal indices are not ruled out as they are for restrictions, so a religion listed in its
    // own enemy group counts as its own enemy.
    return GroupsHold(flags->enemies, a, b) || GroupsHold(flags->enemies, b, a);
}

// A displayed row gives its default value; one not displayed can send the search to its redirect.
// With rows (state 0, target 3, no display, redirect 2) and (0, 2, display, default 60), asking
// for target 3 with redirects on starts again with target 2 and returns 60. With redirects off it
// returns 0.
float LookupTolerance(bool followRedirects, const CKVReligionFlags* flags, std::int32_t state,
                      std::int32_t target) {
    if (flags == nullptr) return 0.0f;
    for (;;) {
        bool restarted = false;
        for (const ToleranceRow& row : flags->tolerance) {
            if (!Matches(row, state, target)) continue;
            if (row.display) return static_cast<float>(row.defaultValue);
            if (followRedirects && ReligiousRelationsIsReligionIndex(row.redirect)) {
                target = row.redirect;
                // At most one redirect is followed. This also makes the loop end when two rows
                // point at each other.
                followRedirects = false;
                restarted = true;
                // The scan has to start over because the row of the new target may stand earlier
                // in the table.
                break;
            }
        }
        if (!restarted) return 0.0f;
    }
}

// Looks for a displayed row anywhere in the table; a target with only a redirect has no value of
// its own.
bool HasToleranceValue(std::int32_t state, std::int32_t target) {
    const auto* rows = ToleranceRows();
    if (rows == nullptr) return false;
    return std::any_of(rows->begin(), rows->end(), [&](const ToleranceRow& row) {
        return Matches(row, state, target) && row.display;
    });
}

// The first matching row that is displayed or has a valid redirect decides. Only one step is
// taken: the result may itself be a religion that redirects further.
std::int32_t LookupToleranceReligion(std::int32_t state, std::int32_t target) {
    const auto* rows = ToleranceRows();
    if (rows == nullptr) return target;
    for (const ToleranceRow& row : *rows) {
        if (!Matches(row, state, target)) continue;
        if (row.display) return target;
        if (ReligiousRelationsIsReligionIndex(row.redirect)) return row.redirect;
    }
    return target;
}

// A displayed row's name replaces the religion's own name in the text key, so a row named "abc"
// gives "RELIGION_abc". Without such a row the religion's name is used.
std::string GetReligionNameAsSeenBy(std::int32_t state, std::int32_t target) {
    std::string name = ReligionNameOrFirst(target);
    if (const auto* rows = ToleranceRows()) {
        for (const ToleranceRow& row : *rows)
            if (Matches(row, state, target) && row.display) {
                name = row.name;
                break;
            }
    }
    char key[kShortStringSize];
    FormatShortString(key, "RELIGION_%s", name.c_str());
    return GetText(key);
}

// The max keeps a negative count from turning into a huge unsigned size.
CKVReligion::CKVReligion()
    : tolerance_(static_cast<std::size_t>(std::max(0, GetReligionCount())), 0.0f) {}

CLSList* CKVReligion::WriteScript() {
    auto* list = new CLSList;
    // An invalid state religion is written under the first religion's name, so the script still
    // holds a name that Read can look up.
    list->Append(new CLSymbol(new CLString(ReligionNameOrFirst(stateReligion_).c_str()), KW_type));
    return list;
}

CLSList* CKVReligion::WriteToleranceList() {
    auto* list = new CLSList;
    const std::int32_t count = GetReligionCount();
    for (std::int32_t i = 0; i < count; ++i) {
        auto* entry = new CLSList;
        // The loop stays below the religion count, which is why the record is used without a null
        // test. GetTolerance gives 0 for a religion beyond this object's array.
        entry->Append(new CLSymbol(new CLString(GetReligionRecord(i)->name.c_str()), KW_type));
        entry->Append(new CLSymbol(new CLFloat(GetTolerance(i)), KW_value));
        list->Append(new CLSymbol(entry, KW_religion));
    }
    return list;
}

float CKVReligion::GetTolerance(std::int32_t religion) const {
    if (religion < 0 || religion >= GetToleranceCount()) return 0.0f;
    return tolerance_[static_cast<std::size_t>(religion)];
}

// The range test matters for indices from scripts, where an unknown name arrives as -1.
void CKVReligion::SetTolerance(std::int32_t religion, float value) {
    if (religion < 0 || religion >= GetToleranceCount()) return;
    tolerance_[static_cast<std::size_t>(religion)] = value;
}

// Overwrites every entry, including values set or read before, with the table's value for the
// current state religion.
void CKVReligion::ResetTolerance() {
    const CKVReligionFlags* flags = GetReligionFlags();
    for (std::int32_t i = 0; i < GetToleranceCount(); ++i)
        tolerance_[static_cast<std::size_t>(i)] = LookupTolerance(true, flags, stateReligion_, i);
}

// Copies a religion's value to those that redirect to it. If 3 redirects to 2 and only 2 has a
// displayed row, a call with 2 writes its value into entry 3, while a call with 3 changes nothing.
void CKVReligion::PropagateTolerance(std::int32_t religion) {
    if (!HasToleranceValue(stateReligion_, religion)) return;
    const float value = GetTolerance(religion);
    for (std::int32_t i = 0; i < GetToleranceCount(); ++i)
        if (!HasToleranceValue(stateReligion_, i) &&
            LookupToleranceReligion(stateReligion_, i) == religion)
            tolerance_[static_cast<std::size_t>(i)] = value;
}

int CKVReligion::Read(ParseContext* context) {
    for (;;) {
        const int answer = ReadTriple(context);
        if (answer == 0) {
            context->lexer->NextToken();
            return 0;
        }
        // Unlike ForEachTriple, this also stops on -2, the answer for a key without "=".
        if (answer < 0) return answer;
        if (context->key.type != KW_type) {
            ReportParseError(context, "Religion: Unexpected field");
            return -2;
        }
        const std::int32_t religion = GetReligionIndex(context->value.text);
        if (religion < 0) {
            CriticalError("religion: Unknown religion");
            // The earlier state religion and its tolerances stay as they were.
            continue;
        }
        stateReligion_ = religion;
        // The tolerances depend on the state religion, so they are worked out anew as soon as it
        // changes.
        ResetTolerance();
    }
}

int ReadToleranceList(ParseContext* context, CKVReligion& religion) {
    return ForEachTriple(context, [&]() {
        if (context->key.type != KW_religion) {
            ReportParseError(context, "Tolerance List : Unexpected field");
            return -2;
        }
        if (context->value.type != kTokenOpenBrace) {
            ReportParseError(context, "No left curly");
            return 0;
        }
        CKVTolerance entry;
        const int entryAnswer = ReadToleranceEntry(context, entry);
        // Checked: the entry's religion comes from the save, the array's size
        // from the database when the country was made.
        religion.SetTolerance(entry.religion, entry.value);
        return entryAnswer;
    });
}

// Adds up religion, culture, predominance, permanent casus belli and border share; a missing
// country gives 0. The border share is taken from the first country only, so swapping the two may
// change the result.
float ComputeNaturalRelation(std::int32_t a, std::int32_t b) {
    CKVCountry* first = GetCountryByIndex(a);
    CKVCountry* second = GetCountryByIndex(b);
    if (first == nullptr || second == nullptr) return 0.0f;
    const std::int32_t religionA = first->GetReligion();
    const std::int32_t religionB = second->GetReligion();
    float relation = ReligionsDiffer(religionA, religionB, GetReligionDB()) ? 25.0f : 125.0f;

    const std::int32_t cultureA = first->GetPrimaryCulture();
    const std::int32_t cultureB = second->GetPrimaryCulture();
    // The same primary culture gives 25. Otherwise 10 is added once if either country holds the
    // other's primary culture, even when both do.
    if (cultureA == cultureB)
        relation += 25.0f;
    else if (first->GetCultures().HasCulture(cultureB) || second->GetCultures().HasCulture(cultureA))
        relation += 10.0f;

    const ReligionRecord* recordA = GetReligionRecord(religionA);
    const ReligionRecord* recordB = GetReligionRecord(religionB);
    // A religion without a record counts as having no predominance; the penalty applies only when
    // exactly one side has it.
    const bool predominanceA = recordA != nullptr && recordA->predominance;
    const bool predominanceB = recordB != nullptr && recordB->predominance;
    if (predominanceA != predominanceB) relation -= 25.0f;

    // Each direction counts by itself, so permanent casus belli on both sides cost 200.
    if (first->HasPermanentCasusBelli(b)) relation -= 100.0f;
    if (second->HasPermanentCasusBelli(a)) relation -= 100.0f;
    // A share of 0.2 takes off 50.
    relation -= 250.0f * first->GetBorderShare(b);
    // Differing religions (25), no shared culture, predominance on one side (-25) and casus belli
    // both ways (-200) already make -200; the clamp keeps a border share from pushing it lower.
    return std::clamp(relation, -200.0f, 200.0f);
}
