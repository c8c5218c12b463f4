/*
 * Holds the creation record of each country and, for each province, the countries that have it
 * among their core provinces. LoadRevoltFile clears both and fills the records block by block;
 * after each block the province lists are extended from the record just read. The lists are
 * therefore derived from the records and must be reset together with them.
 */
#include "game/country_creation_table.h"

#include <array>
#include <cstdio>
#include <memory>

#include "core/fault_report.h"
#include "core/mod_file.h"
#include "core/script_reader.h"
#include "country/country.h"
#include "country/country_creation.h"
#include "country/countrydb.h"
#include "world/Province.h"

namespace {

struct CreationTable {
    std::array<CKVCountryCreationInfo, kCountryIndexCount> records;
    // The extra element makes the last province id itself a valid index.
    std::array<CList<std::int32_t>, kLastProvinceId + 1> revoltCountries;
};

// The table is built at the first call, with each record reset before anyone can see it.
CreationTable& CountryCreationTableTable() {
    static const std::unique_ptr<CreationTable> table = [] {
        auto made = std::make_unique<CreationTable>();
        for (CKVCountryCreationInfo& record : made->records) record.Reset();
        return made;
    }();
    return *table;
}

// Returned by reference for provinces out of range, so it has to outlive the call.
const CList<std::int32_t> kNoCountries;

// Lists the country in each of its core provinces once.
void ListRevoltCountry(std::int32_t index, const CKVCountryCreationInfo& record) {
    CreationTable& table = CountryCreationTableTable();
    for (auto it = record.minimum.Begin(); it.IsValid(); it.Advance()) {
        CList<std::int32_t>& list = table.revoltCountries[static_cast<std::size_t>(it.Get())];
        // A country with several blocks in the file comes through here again; the test keeps it
        // from being listed twice.
        if (!list.Contains(index)) list.AddTail(index);
    }
}

}  // namespace

CKVCountryCreationInfo* GetCountryCreationInfo(std::int32_t index) {
    if (index < 0 || index >= kCountryIndexCount) return nullptr;
    return &CountryCreationTableTable().records[static_cast<std::size_t>(index)];
}

const CList<std::int32_t>& GetRevoltCountries(std::int32_t province) {
    if (province < 0 || province > kLastProvinceId) return kNoCountries;
    return CountryCreationTableTable().revoltCountries[static_cast<std::size_t>(province)];
}

void ResetCountryCreationInfo() {
    CreationTable& table = CountryCreationTableTable();
    for (CKVCountryCreationInfo& record : table.records) record.Reset();
    for (CList<std::int32_t>& list : table.revoltCountries) list.RemoveAll();
}

void LoadRevoltFile(const char* path) {
    // Cleared before the file is looked for, so a missing file leaves empty records and not those
    // of an earlier load.
    ResetCountryCreationInfo();
    if (std::FILE* file = open_modifiable_file(path, "rb")) {
        // The opening only tests that the file is there; the parse context below opens it by its
        // path.
        std::fclose(file);
    } else {
        LogMissingDataFile(path, "revolt.txt");
        return;
    }
    ParseContext context(path, "r");
    if (context.lexer == nullptr) return;
    for (;;) {
        const int result = ReadTriple(&context);
        if (result == -1) break;
        if (result == 0) {
            // A stray "}" at the top.
            context.lexer->NextToken();
            continue;
        }
        if (result == -2) continue;
        if (context.value.type != kTokenOpenBrace) {
            MOD_LOG("revolt.txt: \"%s\" is no block and is skipped\n", context.key.text);
            continue;
        }
        const std::int32_t index = CountryIndexFromTag(context.key.text);
        if (index <= 0 || index >= kCountryIndexCount) {
            MOD_LOG("revolt.txt: unknown country \"%s\"; its block is skipped\n", context.key.text);
            // Without the skip, the keys inside the block would be read as countries at the top
            // level.
            if (SkipBlock(&context) == -1) break;
            continue;
        }
        // The range check above guarantees a record, so the pointer is not null.
        CKVCountryCreationInfo& record = *GetCountryCreationInfo(index);
        const int answer = record.Read(&context);
        // Listed before the answer is tested, so a block that ends the loop still counts with the
        // provinces it gave.
        ListRevoltCountry(index, record);
        if (answer == -1) break;
    }
}
