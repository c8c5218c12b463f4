/*
 * Fills one heap-allocated table of cultures from a text file and answers lookups in it by index
 * or name, then uses those lookups to save and load a country's list of cultures. The table's
 * first record is the reserved one, and each record's index equals its position, which the lookups
 * rely on. CreateCultureDB has to run before names can be resolved; until then the lookups answer
 * with null, -1 or 0. Lists hold indices in memory but names in saved scripts, so GetCultureRecord
 * serves the writing and GetCultureIndex the reading.
 */
#include "world/Culture.h"

#include <memory>
#include <vector>

#include "core/critical_error.h"
#include "core/hat_reader.h"
#include "core/log_scope.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/script_reader.h"
#include "core/text_helpers.h"
#include "country/countrydb.h"
#include "world/colour_scales.h"

namespace {

// Longer names are cut to this length before the duplicate check, so two names that differ only
// after character 255 count as the same.
constexpr std::size_t kCultureNameLength = 255;
constexpr std::int32_t kDefaultCultureColour = 26;

std::vector<CultureRecord>* g_cultures = nullptr;

std::string ItemText(association& item) { return association_to_string(item); }

// `city` or `buildings`: a country tag; an unknown tag keeps the field.
void ReadCultureTag(association& item, std::int32_t& field) {
    if (!item.is_simple()) {
        MOD_LOG("Expected simple assignment - Got this: %s\n", ItemText(item).c_str());
        return;
    }
    const std::int32_t country = CountryIndexFromTag(item.get_value().as_string().c_str());
    // Index 0 stands for an unknown tag. The field then stays 0 unless an earlier key set it, and
    // ReadCultureEntry refuses the whole entry for it.
    if (country != 0)
        field = country;
    else
        MOD_LOG("Expected tag as value: %s\n", item.get_value().c_str());
}

void ReadCultureEntry(std::vector<CultureRecord>& table, association& entry) {
    if (entry.is_simple()) {
        MOD_LOG("Expected complex definition but got simple: %s\n", ItemText(entry).c_str());
        return;
    }
    const std::string name = entry.name().substr(0, kCultureNameLength);
    // The reserved record is already in the table, so an entry named "none" is refused here too.
    for (const CultureRecord& other : table)
        if (CompareEntryNames(other.name.c_str(), name.c_str()) == 0) {
            MOD_LOG("Not expected already used culture name: %s\n", ItemText(entry).c_str());
            return;
        }
    CultureRecord record;
    record.name = name;
    // Taken from the size before the append. A refused entry uses up no number: if the third entry
    // of a file is refused, the fourth gets index 3.
    record.index = static_cast<std::int32_t>(table.size());
    for (association& item : *entry.get_children()) {
        const std::string& key = item.name();
        if (key == "color") {
            if (!item.is_simple())
                MOD_LOG("Expected simple assignment - Got this: %s\n", ItemText(item).c_str());
            else
                record.colour = CultureColourIndex(item.get_value().as_string().c_str());
        } else if (key == "city") {
            ReadCultureTag(item, record.city);
        } else if (key == "buildings") {
            ReadCultureTag(item, record.buildings);
        } else {
            MOD_LOG("Extra information not taken in account (%s): %s\n", key.c_str(),
                    ItemText(entry).c_str());
        }
    }
    // Both country fields are required, while a missing colour below is only logged and the
    // culture is still added.
    if (record.city == 0 || record.buildings == 0) {
        MOD_LOG("Missing information for culture definition - Got this: %s\n", ItemText(entry).c_str());
        return;
    }
    if (record.colour == kDefaultCultureColour)
        MOD_LOG("Unexpected value or missing Color information for culture definition - Got this: "
                "%s\n",
                ItemText(entry).c_str());
    table.push_back(std::move(record));
}

void ReadCulturesFile(std::vector<CultureRecord>& table) {
    // Must be the first append, since the rest of the code treats index 0 as "none".
    table.push_back(CultureRecord{"none", 0, kDefaultCultureColour, 0, 0});
    ScopedLogLines logLines("db\\cultures.txt");
    std::unique_ptr<association_list> list = read_hat_file("db\\cultures.txt");
    if (list == nullptr)
        MOD_LOG("cultures.txt was not found!\n");
    else
        for (association& entry : *list) ReadCultureEntry(table, entry);
    // Size 1 means that only the reserved record is there, whether the file was absent or all its
    // entries were refused.
    if (table.size() == 1) CriticalError("Error in DB: no valid culture");
}

}  // namespace

void CreateCultureDB() {
    // Dropping the old table first allows a repeated call, but record pointers handed out earlier
    // dangle afterwards.
    DestroyCultureDB();
    g_cultures = new std::vector<CultureRecord>;
    g_cultures->reserve(256);
    ReadCulturesFile(*g_cultures);
}

void DestroyCultureDB() {
    delete g_cultures;
    g_cultures = nullptr;
}

bool HasCultureDB() { return g_cultures != nullptr; }

std::int32_t GetCultureCount() {
    return g_cultures != nullptr ? static_cast<std::int32_t>(g_cultures->size()) : 0;
}

const CultureRecord* GetCultureRecord(std::int32_t index) {
    if (index < 0 || index >= GetCultureCount()) return nullptr;
    return &(*g_cultures)[static_cast<std::size_t>(index)];
}

std::int32_t GetCultureIndex(const char* name) {
    if (g_cultures == nullptr || name == nullptr) return -1;
    for (const CultureRecord& record : *g_cultures)
        if (CompareEntryNames(record.name.c_str(), name) == 0) return record.index;
    return -1;
}

// With 5 records the valid indices are 1 to 4; without a database the upper bound is -1 and
// nothing passes.
bool IsValidCultureIndex(std::int32_t index) { return index > 0 && index <= GetCultureCount() - 1; }

std::string GetCultureDisplayName(const CultureRecord& culture) {
    char key[kShortStringSize];
    FormatShortString(key, "CULTURE_%s", culture.name.c_str());
    return GetText(key);
}

std::int32_t CultureColourIndex(const char* name) {
    const std::int32_t colour = FindScaleColour(kCultureColourScale, name);
    return colour >= 0 ? colour : kDefaultCultureColour;
}

// Writes names rather than indices, so a saved list still resolves after the order of the culture
// file changes.
CLSList* CKVCulture::WriteScript() {
    auto* list = new CLSList;
    for (auto* node = cultures_.GetHead(); node != nullptr; node = node->next) {
        // An index outside the table writes the reserved culture's name.
        const CultureRecord* record = GetCultureRecord(node->item);
        if (record == nullptr) record = GetCultureRecord(0);
        list->Append(new CLSymbol(new CLString(record != nullptr ? record->name.c_str() : "none"),
                                  KW_type));
    }
    return list;
}

int CKVCulture::Read(ParseContext* context) {
    for (;;) {
        const int answer = ReadTriple(context);
        if (answer == 1) {
            if (context->key.type != KW_type) {
                ReportParseError(context, "unknown lhs in culture");
                return -2;
            }
            // An unknown name is reported and skipped, and reading goes on; if the first name is
            // unknown, the next valid one becomes the primary culture. A saved "none" is refused
            // in the same way.
            const std::int32_t index = GetCultureIndex(context->value.text);
            if (!IsValidCultureIndex(index)) {
                ReportParseError(context, "Unknown culture");
                continue;
            }
            cultures_.AddTail(index);
        } else if (answer == 0) {
            context->lexer->NextToken();
            return 0;
        } else if (answer == -1) {
            // The end of the file inside the block ends it (it would loop
            // for ever otherwise).
            return -1;
        } else if (context->lexer->PeekToken().type == kTokenCloseBrace) {
            context->lexer->NextToken();
            return 0;
        }
    }
}

std::int32_t CKVCulture::GetPrimary() const {
    if (cultures_.IsEmpty()) return 0;  // "none"
    return cultures_.GetHeadItem();
}

void CKVCulture::AddCulture(std::int32_t index) {
    if (!cultures_.Contains(index)) cultures_.AddTail(index);
}
