/*
 * Builds the table of countries from the db text files and answers lookups by tag or index for the
 * rest of the program. A record's index is its position in the vector, and index 0 is a
 * placeholder, so 0 doubles as "no country" in the lookups. The free functions work through one
 * global database pointer, which CreateCountryDB sets, and most give a neutral result when it is
 * null. Country records are read first, then references between them, then the reserved roles and
 * colours. ReadReligionsSpecial is a separate step that fills further fields of a database that
 * already exists.
 */
#include "country/countrydb.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/critical_error.h"
#include "core/hat.h"
#include "core/hat_reader.h"
#include "core/log_scope.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "shell/shell_settings.h"
#include "world/religion.h"
#include "world/technology.h"
#include "world/world_databases.h"

namespace {

CKVCountryDB* g_countrydbDatabase = nullptr;
// A stored copy, not a live lookup: it stays null until StorePiratesID runs, and neither
// destroying nor recreating the database changes it.
CKVID g_piratesID = kNullID;
// While true, the constructor reads no file (the tests' tag tables).
bool g_withoutFiles = false;

std::string Text(association& item) { return association_to_string(item); }

// A value kept by a record: cut at 255 characters, with a log entry.
std::string Bounded(const std::string& value) {
    // A text of exactly the limit is kept whole; one character more is enough to have it cut and
    // logged.
    if (value.size() <= kCountryTextLength) return value;
    MOD_LOG("Text longer than %d characters cut: %s\n", static_cast<int>(kCountryTextLength),
            value.c_str());
    return value.substr(0, kCountryTextLength);
}

std::string Capitals(const std::string& text) {
    std::string out = text;
    // Only the plain letters a to z change, whatever the locale; digits, signs and accented bytes
    // pass through, so a tag containing them is still refused by IsValidTagText.
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The readers of one value kind; each fails, logs and leaves its target
// unchanged when the entry is a block.
bool ReadDBInt(association& entry, std::int32_t& out) {
    if (!entry.is_simple()) {
        MOD_LOG("Expected simple assignment - Got this: %s\n", Text(entry).c_str());
        return false;
    }
    out = entry.get_value().as_int();
    return true;
}

bool ReadDBText(association& entry, std::string& out) {
    if (!entry.is_simple()) {
        MOD_LOG("Expected simple assignment - Got this: %s\n", Text(entry).c_str());
        return false;
    }
    out = Bounded(entry.get_value().as_string());
    return true;
}

// Unlike the tag and tech group readers, an unknown name is not a failure here: the target becomes
// kNoCountryColour and the result is true. Only a block entry leaves the target as it was.
bool ReadDBColourName(association& entry, std::int32_t& out) {
    std::string name;
    if (!ReadDBText(entry, name)) return false;
    out = FindPoliticalColourIndex(name.c_str());
    return true;
}

// A reference to a country resolved after the whole file: only its text.
bool ReadDBTagText(association& entry, CountryReference& out) {
    std::string tag;
    if (!ReadDBText(entry, tag)) return false;
    // The index is left alone until ResolveReferences, because the country named may stand further
    // down the file.
    out.tag = tag;
    return true;
}

bool ReadDBTagValue(association& entry, std::int32_t& out) {
    std::string tag;
    if (!ReadDBText(entry, tag)) return false;
    // The lookup goes through the global database, so a tag can be resolved only once its country
    // has been added there. An unknown tag gives 0, which is reported and never written to the
    // target.
    const std::int32_t index = CountryIndexFromTag(tag.c_str());
    if (index == 0) {
        MOD_LOG("Expected tag as value: %s\n", Text(entry).c_str());
        return false;
    }
    out = index;
    return true;
}

bool ReadDBTechGroup(association& entry, std::int32_t& out) {
    std::string name;
    if (!ReadDBText(entry, name)) return false;
    const std::int32_t group = GetTechGroupIndex(name.c_str());
    // An unknown group leaves the target alone, so a country keeps the record's default group
    // instead of receiving -1.
    if (group == -1) {
        MOD_LOG("Expected techgroup as value: %s\n", Text(entry).c_str());
        return false;
    }
    out = group;
    return true;
}

// The value of a block key, or null (logged) when the entry is simple.
association_list* BlockOf(association& entry) {
    if (entry.is_simple()) {
        MOD_LOG("Expected complex definition but got simple: %s\n", Text(entry).c_str());
        return nullptr;
    }
    return entry.get_children();
}

// A simple assignment headed by a known tag (TAG = value): the tag's index,
// else 0 with the message.
std::int32_t TagHeadedIndex(association& entry) {
    // Both failures, a block and an unknown tag, end in 0, and each has been logged by then.
    // Callers just skip the entry on 0 without a message of their own.
    if (!entry.is_simple()) {
        MOD_LOG("Expected simple assignment - Got this: %s\n", Text(entry).c_str());
        return 0;
    }
    const std::int32_t index = CountryIndexFromTag(entry.name().c_str());
    if (index == 0) MOD_LOG("Expected tag as header: %s\n", Text(entry).c_str());
    return index;
}

// The elements of a list of tags, each resolved and added once.
void ReadTagList(association& entry, CKVCountryList& list) {
    association_list* items = BlockOf(entry);
    if (items == nullptr) return;
    for (association& item : *items) {
        std::int32_t index = 0;
        // A bad element is dropped alone and the rest of the list is still read. A repeated tag is
        // ignored silently, since Add refuses it and its result is not used.
        if (ReadDBTagValue(item, index)) list.Add(index);
    }
}

}  // namespace

// ------------------------------------------------------------ country list

bool CKVCountryList::Add(std::int32_t index) {
    // Entries keep the order in which they were first added. The search is linear, and the result
    // tells the caller whether the list grew.
    if (Contains(index)) return false;
    indices_.push_back(index);
    return true;
}

bool CKVCountryList::Contains(std::int32_t index) const {
    return std::find(indices_.begin(), indices_.end(), index) != indices_.end();
}

// --------------------------------------------------------------- database

CKVCountryDB::CKVCountryDB() {
    // Room for 256 spares early reallocations. Growing past it is harmless to holders of a
    // CountryRecord pointer, since the vector moves only the owning pointers and not the records.
    countries.reserve(256);
    // Without files the database holds the placeholder alone, and the checks for a valid country
    // and for the reserved roles in Load are not run. SetCountryTag then adds the records.
    if (g_withoutFiles) {
        auto placeholder = std::make_unique<CountryRecord>();
        placeholder->tag = "---";
        placeholder->picture.clear();
        std::fill(std::begin(placeholder->policy), std::end(placeholder->policy), 0);
        countries.push_back(std::move(placeholder));
        return;
    }
    Load();
}

CKVCountryDB::~CKVCountryDB() = default;

CountryRecord* CKVCountryDB::GetRecord(std::int32_t index) const {
    // Index 0 is in range and returns the placeholder, so a non-null result does not prove a real
    // country.
    if (index < 0 || index >= GetCount()) return nullptr;
    return countries[static_cast<std::size_t>(index)].get();
}

// The order of the steps matters. Tags can be resolved only when all records exist, so the
// references and the reserved roles come after the whole of countries.txt, and the test for
// missing roles comes last.
void CKVCountryDB::Load() {
    // The placeholder.
    auto placeholder = std::make_unique<CountryRecord>();
    placeholder->tag = "---";
    placeholder->picture.clear();
    std::fill(std::begin(placeholder->policy), std::end(placeholder->policy), 0);
    countries.push_back(std::move(placeholder));

    // countries.txt, every top-level entry a country.
    CKVCountryDB* previous = g_countrydbDatabase;
    g_countrydbDatabase = this;  // tag lookups during the load see this database
    ScopedLogLines logLines("db\\countries.txt");
    if (auto list = read_hat_file("db\\countries.txt")) {
        for (association& entry : *list) ReadCountry(entry);
    } else {
        // Only the placeholder exists in this case, so the count stays 1 and the check for a valid
        // country below raises the critical error.
        MOD_LOG("countries.txt was not found!\n");
    }

    // References may name countries defined later in the file.
    ResolveReferences();

    // At least one country besides the root.
    if (GetCount() <= 1) CriticalError("Error in DB: no valid country");

    // The reserved countries and the new-colony prefixes.
    ReadCountriesSpecial();

    // The status bar colours.
    ReadCountryStatusBarColours();
    // The old pointer goes back only after the last reader that looks up tags. CreateCountryDB
    // sets the global for good once the constructor returns.
    g_countrydbDatabase = previous;

    // Every reserved country must be defined.
    if (hiddenCountry == -1 || mercenariesCountry == -1 || nativesCountry == -1 ||
        piratesCountry == -1 || rebelsCountry == -1)
        CriticalError("Error in DB: missing reserved country");
}

void CKVCountryDB::ReadCountry(association& entry) {
    // The count includes the placeholder, hence the + 1: kMaxCountries real countries fit, at
    // indices 1 to kMaxCountries. SetCountryTag accepts the same highest index.
    if (GetCount() >= kMaxCountries + 1) {
        MOD_LOG("Attempted to define more than %d countries - entry skipped: %s\n", kMaxCountries,
                Text(entry).c_str());
        return;
    }
    association_list* keys = BlockOf(entry);
    if (keys == nullptr) return;
    // Capitals come before both the format test and the duplicate test, so "abc" is accepted as
    // "ABC" and clashes with an earlier "ABC".
    const std::string tag = Capitals(entry.name());
    if (!IsValidTagText(tag.c_str())) {
        MOD_LOG("Unexpected tag format. Format is AAA to ZZZ: %s\n", tag.c_str());
        return;
    }
    // The first definition of a tag wins; a later one is dropped whole and not merged into the
    // record.
    for (const auto& record : countries) {
        if (CompareEntryNames(record->tag.c_str(), tag.c_str()) == 0) {
            MOD_LOG("Not expected already used tag: %s\n", tag.c_str());
            return;
        }
    }

    // The record is filled outside the vector and added at the end. A faulty key costs only that
    // key: it is logged, the field keeps its default and the country is still added. When a simple
    // key is repeated, the last readable value stays.
    auto record = std::make_unique<CountryRecord>();
    for (association& key : *keys) {
        const std::string& name = key.name();
        if (name == "picture") {
            ReadDBText(key, record->picture);
        } else if (name == "color") {
            ReadDBColourName(key, record->colour);
        } else if (name == "techgroup") {
            ReadDBTechGroup(key, record->techGroup);
        } else if (name == "leader_language") {
            ReadDBTagText(key, record->leaderLanguage);
        } else if (name == "new_colony") {
            ReadDBTagText(key, record->newColony);
        } else if (name == "gfx") {
            association_list* inner = BlockOf(key);
            // Here continue moves on to the country's next key, so a gfx or policy entry that is
            // not a block does not stop the reading.
            if (inner == nullptr) continue;
            for (association& item : *inner) {
                if (item.name() == "army")
                    ReadDBTagText(item, record->armyGfx);
                else if (item.name() == "navy")
                    ReadDBTagText(item, record->navyGfx);
                else
                    MOD_LOG("Extra information not taken in account (%s): %s\n",
                            item.name().c_str(), Text(key).c_str());
            }
        } else if (name == "policy") {
            association_list* inner = BlockOf(key);
            if (inner == nullptr) continue;
            for (association& item : *inner) {
                // The position of the name in kPolicySliderNames is also the position in the
                // policy array, so the two must keep the same order. -1 marks a name that is not
                // among the eight.
                int slider = -1;
                for (int i = 0; i < 8; ++i)
                    if (item.name() == kPolicySliderNames[i]) slider = i;
                if (slider < 0)
                    MOD_LOG("Extra information not taken in account (%s): %s\n",
                            item.name().c_str(), Text(key).c_str());
                else
                    ReadDBInt(item, record->policy[slider]);
            }
        } else if (name == "elector") {
            ReadDBInt(key, record->elector);
        } else if (name == "history") {
            // Kept for the modders' notes; nothing to read.
        } else {
            MOD_LOG("Extra information not taken in account (%s): %s\n", name.c_str(),
                    Text(entry).c_str());
        }
    }
    // Taken before the push, the count equals the position the record is about to get. With 5
    // records present, at 0 to 4, the new one gets index 5. CountryTagFromIndex relies on this
    // match.
    record->index = GetCount();
    record->tag = tag;
    countries.push_back(std::move(record));
}

void CKVCountryDB::ResolveReferences() {
    struct Pass {
        // A pointer to a member lets one loop serve all four reference fields. Another reference
        // field needs a row in kPasses, or its index is never resolved.
        CountryReference CountryRecord::*field;
        const char* message;
    };
    static constexpr Pass kPasses[] = {
        {&CountryRecord::leaderLanguage, "Unknown tag for leader_language - skipped: %s\n"},
        {&CountryRecord::newColony, "Unknown tag for new_colony - skipped: %s\n"},
        {&CountryRecord::armyGfx, "Unknown tag for army in gfx section - skipped: %s\n"},
        {&CountryRecord::navyGfx, "Unknown tag for navy in gfx section - skipped: %s\n"},
    };
    for (const Pass& pass : kPasses) {
        // Starts at 1 because the placeholder has no references to resolve.
        for (std::int32_t i = 1; i < GetCount(); ++i) {
            CountryReference& reference = countries[static_cast<std::size_t>(i)].get()->*pass.field;
            // Cleared first, so a field with no text ends at 0 without a message. An unknown tag
            // also ends at 0, but is logged and keeps its text.
            reference.index = 0;
            if (reference.tag.empty()) continue;
            reference.index = CountryIndexFromTag(reference.tag.c_str());
            if (reference.index == 0) MOD_LOG(pass.message, reference.tag.c_str());
        }
    }
}

// Hands out the address of the member itself, so the caller writes the role straight into the
// database. An unknown role name gives null and must be tested before use.
std::int32_t* CKVCountryDB::ReservedSlot(const std::string& role) {
    if (role == "hidden") return &hiddenCountry;
    if (role == "mercenaries") return &mercenariesCountry;
    if (role == "natives") return &nativesCountry;
    if (role == "pirates") return &piratesCountry;
    if (role == "rebels") return &rebelsCountry;
    return nullptr;
}

void CKVCountryDB::ReadCountriesSpecial() {
    // -1 means "not assigned" and is what Load tests afterwards. If the file is missing all five
    // stay -1, and Load then raises its critical error.
    hiddenCountry = mercenariesCountry = nativesCountry = piratesCountry = rebelsCountry = -1;
    newColonyPrefixes.clear();
    ScopedLogLines logLines("db\\countries_special.txt");
    auto list = read_hat_file("db\\countries_special.txt");
    if (list == nullptr) {
        MOD_LOG("countries_special.txt was not found!\n");
        return;
    }
    // The lists were cleared once, before this loop, so several blocks of the same kind add up
    // instead of replacing each other.
    for (association& entry : *list) {
        if (entry.name() == "reserved")
            ReadReservedBlock(entry);
        else if (entry.name() == "new_colony")
            ReadNewColonyBlock(entry);
        else
            MOD_LOG("Header not taken in account: %s\n", Text(entry).c_str());
    }
}

void CKVCountryDB::ReadReservedBlock(association& block) {
    association_list* entries = BlockOf(block);
    if (entries == nullptr) return;
    for (association& entry : *entries) ReadReservedEntry(entry);
}

void CKVCountryDB::ReadReservedEntry(association& entry) {
    const std::int32_t index = TagHeadedIndex(entry);
    if (index == 0) return;
    // One country can hold only one role at a time. The comparison is with the roles as assigned
    // so far, so the order of the entries counts.
    if (index == hiddenCountry || index == mercenariesCountry || index == nativesCountry ||
        index == piratesCountry || index == rebelsCountry) {
        MOD_LOG("Tag already used for reserved country: %s\n", Text(entry).c_str());
        return;
    }
    // The tag is the header and the role is the value, as in AAA = rebels. If a role is given
    // twice to different tags, the later one replaces the earlier, whose tag is then free for
    // another role.
    std::int32_t* slot = ReservedSlot(entry.get_value().as_string());
    if (slot == nullptr) {
        MOD_LOG("Not expected reserved entry (accepted value: \"hidden\", \"mercenaries\", "
                "\"natives\", \"pirates\" or \"rebels\"): %s\n",
                Text(entry).c_str());
        return;
    }
    *slot = index;
}

void CKVCountryDB::ReadNewColonyBlock(association& block) {
    association_list* entries = BlockOf(block);
    if (entries == nullptr) return;
    for (association& entry : *entries) {
        const std::int32_t index = TagHeadedIndex(entry);
        if (index == 0) continue;
        // A country has at most one prefix, and the first one read is kept.
        const bool known = std::any_of(newColonyPrefixes.begin(), newColonyPrefixes.end(),
                                       [&](const NewColonyPrefix& p) { return p.country == index; });
        if (known) {
            MOD_LOG("Not expected already used tag: %s\n", Text(entry).c_str());
            continue;
        }
        newColonyPrefixes.push_back({index, Bounded(entry.get_value().as_string())});
    }
}

void CKVCountryDB::SetFlagName(std::int32_t index, const char* name) {
    // A null name is stored as empty text, and an index outside the table is ignored without a
    // message.
    if (CountryRecord* record = GetRecord(index)) record->flagName = Bounded(name != nullptr ? name : "");
}

// ------------------------------------------------------- global functions

CKVCountryDB* GetCountryDB() { return g_countrydbDatabase; }

void CreateCountryDB() {
    // The old database goes first, so pointers to its records and tag texts are invalid from here
    // on. While the new one loads, the previous pointer it saves and restores is null.
    DestroyCountryDB();
    auto* database = new CKVCountryDB();
    g_countrydbDatabase = database;
}

void DestroyCountryDB() {
    delete g_countrydbDatabase;
    g_countrydbDatabase = nullptr;
}

bool HasCountryDB() { return g_countrydbDatabase != nullptr; }

// Includes the placeholder, so valid country indices run from 1 to one less than this count.
std::int32_t GetCountryCount() { return g_countrydbDatabase != nullptr ? g_countrydbDatabase->GetCount() : 0; }

std::int32_t CountryIndexFromTag(const char* tag) {
    if (g_countrydbDatabase == nullptr || tag == nullptr) return 0;
    // Index 0 is left out because 0 is the answer for "not found". The search is linear and
    // returns the first match, which matters if SetCountryTag gave two records the same tag.
    for (std::int32_t i = 1; i < g_countrydbDatabase->GetCount(); ++i)
        if (CompareEntryNames(g_countrydbDatabase->countries[static_cast<std::size_t>(i)]->tag.c_str(), tag) == 0)
            return i;
    return 0;
}

const char* CountryTagFromIndex(std::int32_t index) {
    if (g_countrydbDatabase == nullptr) return "---";
    // Records sit at their index; the index field says so.
    const CountryRecord* record = g_countrydbDatabase->GetRecord(index);
    // The text belongs to the record, so the pointer must not be kept past a change of the tag or
    // the destruction of the database.
    return record != nullptr && record->index == index ? record->tag.c_str() : "---";
}

// The tag itself is the key handed to GetText, so an unknown index asks for the text of "---".
const char* GetCountryDisplayName(std::int32_t index) { return GetText(CountryTagFromIndex(index)); }

void ClearCountryFlagNames() {
    if (g_countrydbDatabase == nullptr) return;
    for (auto& record : g_countrydbDatabase->countries) record->flagName.clear();
}

bool IsValidTagText(const char* text) {
    // The length test comes first so that the loop below reads exactly three existing characters.
    if (text == nullptr || std::strlen(text) != 3) return false;
    for (int i = 0; i < 3; ++i)
        if (text[i] < 'A' || text[i] > 'Z') return false;
    // These two words have the shape of a tag, three capital letters, and would otherwise pass.
    return std::strcmp(text, "AND") != 0 && std::strcmp(text, "NOT") != 0;
}

namespace {
std::int32_t Reserved(std::int32_t CKVCountryDB::*field) {
    // Turns the stored -1 of an unassigned role into 0. The getters below therefore report "no
    // country" as 0, while code that reads the database fields directly sees -1.
    if (g_countrydbDatabase == nullptr) return 0;
    const std::int32_t index = g_countrydbDatabase->*field;
    return index > 0 ? index : 0;
}
}  // namespace

std::int32_t GetNativesCountryIndex() { return Reserved(&CKVCountryDB::nativesCountry); }
std::int32_t GetPiratesCountryIndex() { return Reserved(&CKVCountryDB::piratesCountry); }
std::int32_t GetRebelsCountryIndex() { return Reserved(&CKVCountryDB::rebelsCountry); }
std::int32_t GetMercenariesCountryIndex() { return Reserved(&CKVCountryDB::mercenariesCountry); }
std::int32_t GetHiddenCountryIndex() { return Reserved(&CKVCountryDB::hiddenCountry); }

bool IsOrdinaryCountryIndex(std::int32_t index) {
    // Index 0 is refused here, so the placeholder is not ordinary. An unassigned role is -1 and
    // can match none of the indices that get past this line.
    if (g_countrydbDatabase == nullptr || index <= 0 || index >= g_countrydbDatabase->GetCount()) return false;
    const CKVCountryDB& db = *g_countrydbDatabase;
    return index != db.hiddenCountry && index != db.mercenariesCountry && index != db.nativesCountry &&
           index != db.piratesCountry && index != db.rebelsCountry;
}

void AddNationalProvince(std::int32_t countryIndex, std::int32_t provinceId) {
    CountryRecord* record = g_countrydbDatabase != nullptr ? g_countrydbDatabase->GetRecord(countryIndex) : nullptr;
    // A province is listed once per country however often it is added; an unknown country index is
    // ignored.
    if (record != nullptr && !record->nationalProvinces.Contains(provinceId))
        record->nationalProvinces.AddTail(provinceId);
}

// Must run after the database is created, and again after it is replaced. Without a database, or
// without a pirates country, the stored identity has the country type with index 0 and is not
// kNullID.
void StorePiratesID() { g_piratesID = CKVID{kIdTypeCountry, GetPiratesCountryIndex()}; }
CKVID GetPiratesID() { return g_piratesID; }

std::int32_t GetCountryColour(std::int32_t index) {
    const CountryRecord* record = g_countrydbDatabase != nullptr ? g_countrydbDatabase->GetRecord(index) : nullptr;
    return record != nullptr ? record->colour : kNoCountryColour;
}

std::int32_t FindPoliticalColourIndex(const char* name) {
    const std::int32_t index = FindScaleColour(kPoliticalColourScale, name);
    // The colour scale can return an index outside the political colours; that is treated like an
    // unknown name.
    return index >= 0 && index < kPoliticalColourCount ? index : kNoCountryColour;
}

// ----------------------------------------------------- religions_special

namespace {

void ReadHreBlock(CKVCountryDB& db, association& block) {
    association_list* keys = BlockOf(block);
    if (keys == nullptr) return;
    for (association& key : *keys) {
        if (key.name() == "default_emperor")
            ReadDBTagValue(key, db.defaultEmperor);
        else if (key.name() == "election_bonus")
            ReadTagList(key, db.electionBonus);
        else
            MOD_LOG("Extra information not taken in account (%s): %s\n", key.name().c_str(),
                    Text(block).c_str());
    }
    // Tested only after the whole block, so the order of its keys does not matter. A
    // default_emperor with an unknown tag leaves the value unchanged, so a -1 is caught here just
    // as if the key were absent.
    if (db.defaultEmperor == -1) CriticalError("Error in DB: no default Emperor");
}

void ReadReligiousLeaderBlock(CKVCountryDB& db, association& block) {
    association_list* entries = BlockOf(block);
    if (entries == nullptr) return;
    for (association& entry : *entries) {
        const std::int32_t index = TagHeadedIndex(entry);
        if (index == 0) continue;
        // Each country leads at most one religion and its first valid entry stays. Several
        // countries may be given the same religion, as only the country is compared.
        const bool known = std::any_of(db.religiousLeaders.begin(), db.religiousLeaders.end(),
                                       [&](const ReligiousLeaderRecord& r) { return r.country == index; });
        if (known) {
            MOD_LOG("Not expected already used tag: %s\n", Text(entry).c_str());
            continue;
        }
        const std::int32_t religion = GetReligionIndex(entry.get_value().as_string().c_str());
        // The religions have to be loaded before this runs: with a religion count of 0 every entry
        // is refused.
        if (religion < 0 || religion >= GetReligionCount()) {
            MOD_LOG("Unknown religion for religious leader definition: %s\n", Text(entry).c_str());
            continue;
        }
        db.religiousLeaders.push_back({index, religion});
    }
}

}  // namespace

void ReadReligionsSpecial() {
    if (g_countrydbDatabase == nullptr) return;
    CKVCountryDB& db = *g_countrydbDatabase;
    // Everything is reset before the file is opened, so a second call replaces the earlier data
    // instead of adding to it, and a missing file leaves no emperor and empty lists.
    db.defaultEmperor = -1;
    db.electionBonus.Clear();
    db.religiousLeaders.clear();
    db.religiousCB.Clear();
    db.noDynastic.Clear();
    ScopedLogLines logLines("db\\religions\\religions_special.txt");
    auto list = read_hat_file("db\\religions\\religions_special.txt");
    if (list == nullptr) {
        MOD_LOG("religions_special.txt was not found!\n");
        return;
    }
    for (association& entry : *list) {
        const std::string& name = entry.name();
        if (name == "hre")
            ReadHreBlock(db, entry);
        else if (name == "religious_leader")
            ReadReligiousLeaderBlock(db, entry);
        else if (name == "religious_cb")
            ReadTagList(entry, db.religiousCB);
        else if (name == "no_dynastic")
            ReadTagList(entry, db.noDynastic);
        else
            MOD_LOG("Header not taken in account: %s\n", Text(entry).c_str());
    }
}

// ------------------------------------------------------ status-bar colours

namespace {

// One of red, green, blue: its absolute value, at most 255.
void ReadColourComponent(association& item, std::uint8_t& out) {
    if (!item.is_simple()) {
        MOD_LOG("Expected simple assignment - Got this: %s\n", Text(item).c_str());
        return;
    }
    // Widened to 64 bits before the sign is dropped, because the lowest 32-bit value has no
    // positive counterpart in 32 bits. A value of -20 becomes 20, and -300 becomes 300 and is then
    // held at 255.
    const std::int64_t value = std::llabs(static_cast<std::int64_t>(item.get_value().as_int()));
    out = static_cast<std::uint8_t>(std::min<std::int64_t>(value, 255));
}

void ReadStatusBarColour(association& entry) {
    association_list* items = entry.get_children();
    if (items == nullptr) {
        MOD_LOG("Expected assignment with list - Got this: %s\n", Text(entry).c_str());
        return;
    }
    const std::int32_t index = FindPoliticalColourIndex(entry.name().c_str());
    if (index >= kPoliticalColourCount) {
        MOD_LOG("Unknown country color name: %s\n", Text(entry).c_str());
        return;
    }
    // Fewer than three items rejects the whole colour, and the table entry keeps its reset value.
    // More than three is only logged, and the first three are used.
    if (items->empty()) {
        MOD_LOG("Premature end of color definition (empty), in this: %s\n", Text(entry).c_str());
        return;
    }
    if (items->size() == 1) {
        MOD_LOG("Premature end of color definition (after red) - Got this: %s\n", Text(entry).c_str());
        return;
    }
    if (items->size() == 2) {
        MOD_LOG("Premature end of color definition (after green) - Got this: %s\n", Text(entry).c_str());
        return;
    }
    if (items->size() > 3)
        MOD_LOG("Got rgb color definition longer than three items: %s\n", Text(entry).c_str());
    // A component that turns out to be a block is logged and keeps its default from
    // StatusBarColour; the other two are still stored.
    StatusBarColour colour;
    ReadColourComponent((*items)[0], colour.red);
    ReadColourComponent((*items)[1], colour.green);
    ReadColourComponent((*items)[2], colour.blue);
    GetStatusBarColourTable()[index] = colour;
}

}  // namespace

void ReadCountryStatusBarColours() {
    StatusBarColour* table = GetStatusBarColourTable();
    // The table is shared and outlives the database, so it is reset before reading. Colours the
    // file does not name, or a missing file, leave default entries and not those of an earlier
    // load.
    for (std::int32_t i = 0; i < kStatusBarColourCount; ++i) table[i] = StatusBarColour{};
    char path[kPathStringSize];
    // The style chosen in the shell settings picks the folder, so a change of style shows in the
    // table only after this function runs again.
    FormatPathString(path, "db\\map\\colorscales\\%s\\countries_statusbars.txt",
                     GetShellSettings().ColourScaleStyle);
    ScopedLogLines logLines(path);
    auto list = read_hat_file(path);
    if (list == nullptr) {
        MOD_LOG("countries_statusbars.txt was not found!\n");
        return;
    }
    for (association& entry : *list) {
        if (entry.name() != "rgb") {
            MOD_LOG("Header not taken in account: %s\n", Text(entry).c_str());
            continue;
        }
        association_list* colours = BlockOf(entry);
        if (colours == nullptr) continue;
        for (association& colour : *colours) ReadStatusBarColour(colour);
    }
}

// ------------------------------------------------------------ test support

void SetCountryTag(std::int32_t index, const char* tag) {
    // The upper limit is inclusive, matching the highest index ReadCountry can give out. Index 0
    // is accepted too and renames the placeholder.
    if (tag == nullptr || index < 0 || index > kMaxCountries) return;
    if (g_countrydbDatabase == nullptr) {
        // The flag is raised only around this one construction, so a later CreateCountryDB reads
        // the files as usual.
        g_withoutFiles = true;
        g_countrydbDatabase = new CKVCountryDB();
        g_withoutFiles = false;
    }
    // Fills the gap so that every record still sits at its index. In a fresh database, index 5
    // adds records 1 to 5, of which 1 to 4 keep the tag "---".
    while (g_countrydbDatabase->GetCount() <= index) {
        auto record = std::make_unique<CountryRecord>();
        record->index = g_countrydbDatabase->GetCount();
        record->tag = "---";
        g_countrydbDatabase->countries.push_back(std::move(record));
    }
    // The tag is cut to three characters and otherwise stored as given, without the capitals and
    // format steps of ReadCountry.
    g_countrydbDatabase->countries[static_cast<std::size_t>(index)]->tag = std::string(tag).substr(0, 3);
}

// The whole database goes, not just the tags, so the next SetCountryTag starts again from the
// placeholder alone.
void ResetCountryTags() { DestroyCountryDB(); }
