/*
 * Fills the nationalProvinces list of country records from parsed data. LoadNationalProvinces
 * reads the file and hands each tot block to ReadNationalProvinces, which passes its entries one
 * by one to ReadNationalProvinceEntry. Ids are added to what a record already holds, since no list
 * is emptied here. The country database must exist before ReadNationalProvinces is called
 * directly, as the check for it sits in LoadNationalProvinces.
 */
#include "world/national_provinces.h"

#include "core/hat.h"
#include "core/hat_reader.h"
#include "core/mod_file.h"
#include "country/countrydb.h"

namespace {

constexpr std::int32_t kFirstProvinceId = 1;
constexpr std::int32_t kLastProvinceId = 2019;

void ReadNationalProvinceEntry(association& entry) {
    const std::int32_t country = CountryIndexFromTag(entry.name().c_str());
    if (country == 0) {
        MOD_LOG("Expected tag as header: %s\n", association_to_string(entry).c_str());
        return;
    }
    association_list* ids = entry.get_children();
    if (ids == nullptr) {
        MOD_LOG("Expected complex definition but got simple: %s\n", association_to_string(entry).c_str());
        return;
    }
    CountryRecord* record = GetCountryDB()->GetRecord(country);
    for (association& item : *ids) {
        if (!item.is_simple()) {
            MOD_LOG("Expected simple assignment - Got this: %s\n", association_to_string(item).c_str());
            continue;
        }
        const std::int32_t id = item.get_value().as_int();
        // Unlike a malformed item, an id out of range is dropped without a log line: 0 and 2020
        // go, 1 and 2019 stay.
        if (id < kFirstProvinceId || id > kLastProvinceId) continue;
        // The test covers ids from earlier blocks too, so repeated entries for one tag merge.
        if (!record->nationalProvinces.Contains(id)) record->nationalProvinces.AddTail(id);
    }
}

}  // namespace

bool ReadNationalProvinces(association& block) {
    association_list* entries = block.get_children();
    if (entries == nullptr) {
        MOD_LOG("Expected complex definition but got simple: %s\n", association_to_string(block).c_str());
        return false;
    }
    for (association& entry : *entries) ReadNationalProvinceEntry(entry);
    return true;
}

void LoadNationalProvinces() {
    if (GetCountryDB() == nullptr) return;
    auto list = read_hat_file("db\\map\\provinces_special.txt");
    if (list == nullptr) {
        MOD_LOG("provinces_special.txt was not found!\n");
        return;
    }
    for (association& entry : *list)
        if (entry.name() == "tot") ReadNationalProvinces(entry);
}
