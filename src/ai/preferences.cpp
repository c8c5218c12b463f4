/*
 * Reads a country's AI preferences from script text, writes them back as a script tree and turns
 * the preferred geography into a bonus for a province. Loading goes through a copy: the file is
 * parsed into it, and it replaces the country's record only if the parser met no unknown key.
 * Parsing matches each key against small tables that pair a name with a pointer to its field, and
 * hands sub-blocks to readers of their own. The handlers share one set of answers: 1 to go on, -1
 * when the file ended, -2 for a key nobody knows. The writers must use the names the readers
 * accept, since an unknown name stops a later read.
 */
#include "ai/preferences.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/mod_file.h"
#include "core/script_reader.h"
#include "core/string_helpers.h"
#include "core/text_helpers.h"
#include "country/country_creation.h"
#include "game/game.h"
#include "world/Province.h"
#include "world/areas.h"

namespace {

// The text of a key; a keyword made elsewhere may come without it.
const char* KeyText(const ScriptToken& token) {
    // The token's own text wins; the keyword table is asked only when it is empty. The result is
    // never null, so it can go straight into a comparison.
    if (token.text[0] != '\0') return token.text;
    const char* text = GetKeywordText(token.type);
    return text != nullptr ? text : "";
}

bool Named(const char* key, const char* name) { return CompareEntryNames(key, name) == 0; }

// Accepts the keyword token or the plain text; whatever else is given turns the switch off without
// a report.
bool PreferencesIsYes(const ScriptToken& value) { return value.Is(KW_yes) || std::strcmp(value.text, "yes") == 0; }

// A block where a single value belongs is passed over whole, the field
// left as it was. False at the end of the file.
bool SkipStrayBlock(ParseContext* context) {
    // True also when there was no block at all, so callers need to test only for the end of the
    // file.
    if (context->value.type != kTokenOpenBrace) return true;
    return SkipBlock(context) == 0;
}

// A float field of the two sub-blocks.
struct FloatKey {
    // The pointers lead into the record being read, so a table of these must not outlive that
    // read.
    const char* name;
    float* field;
};

// The ranges a preference is kept within: a whole number is a chance or a
// weight of a hundred or so, a weight a factor near 1. An absurd number
// from a file would only overflow the sums it goes into.
constexpr std::int32_t kLargestPreference = 10000;
constexpr float kLargestWeight = 1000.0f;

// Keeps the number within 10000 either way and logs a change: "25000" is stored as 10000, "-40" as
// it stands.
std::int32_t PreferenceInt(const char* key, const char* text) {
    const std::int32_t read = ScriptTextToInt(text);
    const std::int32_t kept = std::clamp(read, -kLargestPreference, kLargestPreference);
    if (kept != read) MOD_LOG("ai-prefs: %s = %s is out of range; %d is used\n", key, text, kept);
    return kept;
}

float PreferenceWeight(const char* key, const char* text) {
    const float read = ParseFloat(text);
    const float kept = std::clamp(read, -kLargestWeight, kLargestWeight);
    if (kept != read) MOD_LOG("ai-prefs: %s = %s is out of range; %g is used\n", key, text, static_cast<double>(kept));
    return kept;
}

// Reads a block whose values are all floats, for the conquer and garrison records. N is deduced
// from the table, so adding a row needs no count to be kept in step.
template <std::size_t N>
int ReadFloatBlock(ParseContext* context, const FloatKey (&keys)[N]) {
    return ReadBlockTriples(context, [&]() -> int {
        const char* key = KeyText(context->key);
        for (const FloatKey& entry : keys) {
            if (!Named(key, entry.name)) continue;
            // A block in place of a number leaves the field alone and reading goes on, unless the
            // file ends inside it.
            if (context->value.type == kTokenOpenBrace) return SkipStrayBlock(context) ? 1 : -1;
            *entry.field = PreferenceWeight(entry.name, context->value.text);
            return 1;
        }
        ReportParseError(context, "unknown lhs in conquerprefs");
        if (context->value.type == kTokenOpenBrace) SkipBlock(context);
        return -2;
    });
}

using IndexOfName = std::int32_t (*)(const char*);

// `continent`, `region`, `area`: the list is emptied, then every name up
// to the "}" whose index is valid is appended. A single name without
// braces is taken alone (it must not read on into the enclosing block).
bool ReadGeographyList(ParseContext* context, std::vector<std::int32_t>& list, IndexOfName lookup) {
    // Emptied before anything is read, so a later block for the same key replaces the earlier one
    // instead of adding to it.
    list.clear();
    if (context->value.type != kTokenOpenBrace) {
        const std::int32_t index = lookup(context->value.text);
        if (index >= 0) list.push_back(index);
        return true;
    }
    CLexer& lexer = *context->lexer;
    for (;;) {
        if (!lexer.NextToken()) return false;
        const ScriptToken& token = lexer.Current();
        if (token.type == kTokenCloseBrace) return true;
        // The file ended before the closing brace; the names taken so far stay in the list.
        if (token.type == kTokenEndOfFile) return false;
        if (token.type == kTokenComma) continue;
        if (token.type == kTokenOpenBrace) {
            // Not a name: its contents are passed over.
            if (SkipBlock(context) != 0) return false;
            continue;
        }
        // A name without a valid index is dropped without a report. Repeated names are kept, which
        // does no harm because Lists stops at the first match.
        const std::int32_t index = lookup(KeyText(token));
        if (index >= 0) list.push_back(index);
    }
}

// Turns stored indices back into the tags a script uses, in the same order, leaving out an index
// that has no record. The list is newly allocated and handed to the caller.
CLSList* GeographyList(const std::vector<std::int32_t>& list, GeographyRecord* (*record)(std::int32_t)) {
    auto* out = new CLSList();
    for (const std::int32_t index : list) {
        const GeographyRecord* entry = record(index);
        if (entry != nullptr) out->Append(new CLString(entry->tag));
    }
    return out;
}

// These three give null while the geography database is not there, so GeographyList then writes an
// empty list.
GeographyRecord* ContinentAt(std::int32_t i) { return HasGeographyDB() ? GetGeographyDB()->GetContinent(i) : nullptr; }
GeographyRecord* RegionAt(std::int32_t i) { return HasGeographyDB() ? GetGeographyDB()->GetRegion(i) : nullptr; }
GeographyRecord* AreaAt(std::int32_t i) { return HasGeographyDB() ? GetGeographyDB()->GetArea(i) : nullptr; }

CLSymbol* Pair(const char* key, CLLiteral* value) { return new CLSymbol(key, value); }

bool Lists(const std::vector<std::int32_t>& list, std::int32_t index) {
    for (const std::int32_t entry : list)
        if (entry == index) return true;
    return false;
}

}  // namespace

// The table is built on each call because it points at the fields of this very record. A key
// missing from the block leaves its field unchanged.
int CKVConquerPrefs::Read(ParseContext* context) {
    const FloatKey keys[] = {{"enemy", &enemy},   {"supply", &supply},       {"distance", &distance},
                             {"owner", &owner},   {"notsupply", &notsupply}, {"base", &base}};
    return ReadFloatBlock(context, keys);
}

// A name changed here must change in Read as well, or the written block is refused when it is read
// again.
CLSList* CKVConquerPrefs::WriteScript() const {
    auto* list = new CLSList();
    list->Append(Pair("enemy", new CLFloat(enemy)));
    list->Append(Pair("supply", new CLFloat(supply)));
    list->Append(Pair("distance", new CLFloat(distance)));
    list->Append(Pair("owner", new CLFloat(owner)));
    list->Append(Pair("notsupply", new CLFloat(notsupply)));
    list->Append(Pair("base", new CLFloat(base)));
    return list;
}

// Works as the conquer record does, with its own five names; the result is passed on to
// CKVPreferences::Read.
int CKVGarrisonPrefs::Read(ParseContext* context) {
    const FloatKey keys[] = {{"fortress", &fortress}, {"strategic", &strategic}, {"size", &size},
                             {"supply", &supply},     {"war", &war}};
    return ReadFloatBlock(context, keys);
}

CLSList* CKVGarrisonPrefs::WriteScript() const {
    auto* list = new CLSList();
    list->Append(Pair("fortress", new CLFloat(fortress)));
    list->Append(Pair("strategic", new CLFloat(strategic)));
    list->Append(Pair("size", new CLFloat(size)));
    list->Append(Pair("supply", new CLFloat(supply)));
    list->Append(Pair("war", new CLFloat(war)));
    return list;
}

// Fields are reset one by one, so a field added to the class must be added here too or it keeps
// its old value.
void CKVPreferences::Reset() {
    ferocity = false;
    tradingpost = neighbour = enemies = expansion = traders = monopoly = war = 0;
    sreligion = false;
    base = front = naval = 1.0f;
    galleys = false;
    flags = CAIFlags();
    conquer = CKVConquerPrefs();
    garrison = CKVGarrisonPrefs();
    areas.clear();
    regions.clear();
    continents.clear();
    combat.Clear();
    // From here the record again counts as holding nothing of its own.
    filled = false;
}

int CKVPreferences::Read(ParseContext* context) {
    // Set before the first key, so it stays set even if reading stops early. LoadAIPreferencesFile
    // reads into a copy, so there a damaged file does not mark the country's own record.
    filled = true;
    struct IntKey {
        const char* name;
        std::int32_t* field;
    };
    struct SwitchKey {
        const char* name;
        bool* field;
    };
    // Three tables, one for each kind of value, because each kind has its own conversion. A new
    // plain field needs a row in the matching table, and a line in WriteScript to be saved.
    const IntKey integers[] = {{"monopoly", &monopoly}, {"tradingpost", &tradingpost}, {"war", &war},
                               {"traders", &traders},   {"neighbour", &neighbour},     {"enemies", &enemies},
                               {"expansion", &expansion}};
    const FloatKey floats[] = {{"naval", &naval}, {"base", &base}, {"front", &front}};
    const SwitchKey switches[] = {{"galleys", &galleys}, {"sreligion", &sreligion}, {"ferocity", &ferocity}};

    const int result = ReadBlockTriples(context, [&]() -> int {
        const char* key = KeyText(context->key);
        const ScriptToken& value = context->value;
        const bool block = value.type == kTokenOpenBrace;
        for (const IntKey& entry : integers) {
            if (!Named(key, entry.name)) continue;
            // The answer is 1 although nothing was stored: a misplaced block costs only this one
            // field, not the rest of the file.
            if (block) return SkipStrayBlock(context) ? 1 : -1;
            *entry.field = PreferenceInt(entry.name, value.text);
            return 1;
        }
        for (const FloatKey& entry : floats) {
            if (!Named(key, entry.name)) continue;
            if (block) return SkipStrayBlock(context) ? 1 : -1;
            *entry.field = PreferenceWeight(entry.name, value.text);
            return 1;
        }
        for (const SwitchKey& entry : switches) {
            if (!Named(key, entry.name)) continue;
            if (block) return SkipStrayBlock(context) ? 1 : -1;
            *entry.field = PreferencesIsYes(value);
            return 1;
        }
        // The lookup function decides which geography the names belong to; false from the list
        // reader means the file ended, hence -1.
        if (Named(key, "continent")) return ReadGeographyList(context, continents, GetContinentIndex) ? 1 : -1;
        if (Named(key, "region")) return ReadGeographyList(context, regions, GetRegionIndex) ? 1 : -1;
        if (Named(key, "area")) return ReadGeographyList(context, areas, GetAreaIndex) ? 1 : -1;
        if (Named(key, "combat")) {
            // Cleared for both forms, so the key replaces the earlier enemies whether it gives a
            // list or a single tag.
            combat.Clear();
            if (block) {
                ReadCountryTagList(context, combat);
            } else {
                const std::int32_t index = CountryIndexFromTag(value.text);
                // Only an index above 0 is added, so a tag that gives 0 or less leaves the list
                // empty.
                if (index > 0) combat.Add(index);
            }
            return 1;
        }
        if (Named(key, "flags")) {
            if (!block) return 1;
            const int answer = flags.Read(context);
            // A sub-block answers 0 at its own closing brace. That must become 1 here, since the
            // outer block is still open; -1 and -2 are passed on unchanged.
            return answer == 0 ? 1 : answer;
        }
        if (Named(key, "conquer") || Named(key, "garrison")) {
            if (!block) return 1;
            // Both names share this branch, so the key is compared once more to choose the reader.
            const int answer = Named(key, "conquer") ? conquer.Read(context) : garrison.Read(context);
            return answer == 0 ? 1 : answer;
        }
        // Reached only when no table and no special key matched; -2 ends the read.
        ReportParseError(context, "ai-prefs : Unexpected field");
        return -2;
    });
    // Done however the read ended, so both weights are positive afterwards: "base = 0" or "base =
    // -3" gives 0.001. The naval weight has no such floor and may be 0 or negative.
    if (base < kMinimumWeight) base = kMinimumWeight;
    if (front < kMinimumWeight) front = kMinimumWeight;
    return result;
}

// Writes every preference, defaults included, so a saved block does not depend on what the reader
// would start from. The filled mark is not written; reading a block sets it.
CLSList* CKVPreferences::WriteScript() {
    auto* list = new CLSList();
    list->Append(Pair("flags", flags.Write()));
    auto* enemiesList = new CLSList();
    for (std::int32_t i = 0; i < combat.GetCount(); ++i) enemiesList->Append(new CLID(CKVID{kIdTypeCountry, combat.GetAt(i)}));
    list->Append(Pair("combat", enemiesList));
    list->Append(Pair("continent", GeographyList(continents, ContinentAt)));
    list->Append(Pair("region", GeographyList(regions, RegionAt)));
    list->Append(Pair("area", GeographyList(areas, AreaAt)));
    list->Append(Pair("war", new CLInteger(war)));
    list->Append(Pair("ferocity", new CLBool(ferocity)));
    list->Append(Pair("naval", new CLFloat(naval)));
    list->Append(Pair("galleys", new CLBool(galleys)));
    list->Append(Pair("base", new CLFloat(base)));
    list->Append(Pair("front", new CLFloat(front)));
    list->Append(Pair("expansion", new CLInteger(expansion)));
    list->Append(Pair("tradingpost", new CLInteger(tradingpost)));
    list->Append(Pair("neighbour", new CLInteger(neighbour)));
    list->Append(Pair("enemies", new CLInteger(enemies)));
    list->Append(Pair("traders", new CLInteger(traders)));
    list->Append(Pair("monopoly", new CLInteger(monopoly)));
    list->Append(Pair("sreligion", new CLBool(sreligion)));
    list->Append(Pair("garrison", garrison.WriteScript()));
    list->Append(Pair("conquer", conquer.WriteScript()));
    return list;
}

// Returns false and leaves the preferences untouched for an empty name, on a machine that is not
// the authority, and for a refused, missing or damaged file.
bool LoadAIPreferencesFile(const char* name, CKVPreferences& preferences) {
    if (name == nullptr || name[0] == '\0' || !IsAuthority()) return false;
    // The name comes from data and save files: it names a file of ai\ and
    // nothing else.
    if (std::strpbrk(name, "\\/:") != nullptr || std::strstr(name, "..") != nullptr) {
        MOD_LOG("AI file name refused: %s\n", name);
        return false;
    }
    char path[kPathStringSize];
    FormatPathString(path, "ai\\%s", name);
    // Opened only to learn whether the file is there; it is closed again below and the parser is
    // given the path.
    std::FILE* file = open_modifiable_file(path, "r");
    if (file == nullptr) {
        MOD_LOG("The computer player's preference file %s is missing: the country keeps the preferences it has\n",
                path);
        return false;
    }
    std::fclose(file);
    // A damaged file (one the reader stops in) is not taken in part: the
    // country keeps what it had, the defaults when nothing was read before.
    CKVPreferences read = preferences;
    // The copy starts from the country's present values, so keys the file does not mention keep
    // them.
    ParseContext context(path, "r");
    // The keys stand without braces, so running into the end of the file, -1, is the ordinary way
    // to finish; only -2 counts as damage.
    if (read.Read(&context) == -2) {
        MOD_LOG("The computer player's preference file %s is damaged near line %d: it is not used\n", path,
                context.lexer->GetLine() + 1);
        return false;
    }
    // The copy is not used after this, so its lists can be moved rather than copied.
    preferences = std::move(read);
    return true;
}

// The three bonuses are independent and add up, 85 at most. A value of 100 for a province whose
// area and continent are listed but not its region gives 100 + 50 + 10 = 160.
std::int32_t PreferenceBonus(std::int32_t value, const CProvince& province, const CKVPreferences& preferences) {
    if (Lists(preferences.areas, province.GetArea())) value += 50;
    if (Lists(preferences.regions, province.GetRegion())) value += 25;
    if (Lists(preferences.continents, province.GetContinent())) value += 10;
    return value;
}
