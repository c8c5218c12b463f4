/*
 * Loads natives types, continents, regions and areas from two data files into one program-wide
 * database, and keeps per-game lists of provinces beside it. Natives are read before geography
 * because a region names its natives type and stores that type's index. A record's index is its
 * position in its table, and the per-game lists use the same positions, so they are sized from the
 * database counts. For a new game the lists are created first, then provinces are added, and the
 * neighbour lists are built from the provinces' areas. The free functions at the end wrap the
 * database and give a fallback value when it does not exist.
 */
#include "world/areas.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/critical_error.h"
#include "core/hat_reader.h"
#include "core/log_scope.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/countrydb.h"
#include "world/Province.h"
#include "world/religion.h"

namespace {

// Null until CreateGeographyDB and again after DestroyGeographyDB, so the free functions below
// test it before use. It owns the records that the getters hand out as raw pointers.
std::unique_ptr<CKVGeographyDB> g_database;

// The per-game lists, indexed like the records.
struct ProvinceLists {
    // The outer index is the area index. The pointers are not owned here; clearing a list deletes
    // no province.
    std::vector<std::vector<CProvince*>> areas;
    // Holds area indices rather than pointers, in the order BuildAreaNeighbourLists first meets
    // them, without repeats.
    std::vector<std::vector<std::int32_t>> areaNeighbours;
    std::vector<std::vector<CProvince*>> regions;
    std::vector<std::vector<CProvince*>> continents;
};
ProvinceLists g_lists;

std::string AreaText(association& item) { return association_to_string(item); }

// Keeps at most 255 characters of the text. strncpy writes no terminator when the source fills the
// space it is given, so the last byte is set by hand.
void CopyText(char (&target)[256], const std::string& text) {
    std::strncpy(target, text.c_str(), sizeof target - 1);
    target[sizeof target - 1] = '\0';
}

// The value readers: a block where a value is expected logs and keeps the
// default.
bool Simple(association& item) {
    // Callers skip the value when this returns false, so a block in place of a value leaves the
    // target as it was.
    if (item.is_simple()) return true;
    MOD_LOG("Expected simple assignment - Got this: %s\n", AreaText(item).c_str());
    return false;
}
void ReadFlag(association& item, bool& target) {
    // Any single word other than exactly "yes" stores false, which also switches off flags whose
    // default is true, such as culture_change.
    if (Simple(item)) target = item.get_value().as_string() == "yes";
}
void ReadInt(association& item, std::int32_t& target) {
    if (Simple(item)) target = item.get_value().as_int();
}
void ReadFloat(association& item, float& target) {
    if (Simple(item)) target = item.get_value().as_float();
}
void ReadTextValue(association& item, char (&target)[256]) {
    if (Simple(item)) CopyText(target, item.get_value().as_string());
}

// `vp_discover_first`: all three keys or no discovery points.
void ReadDiscoveryEntry(association& block, GeographyRecord& record) {
    if (block.is_simple()) {
        MOD_LOG("Expected complex definition but got simple: %s\n", AreaText(block).c_str());
        return;
    }
    // Separate flags are needed because the values cannot show absence: a value of 0 is a legal
    // entry and also the starting value.
    bool hasDesc = false, hasType = false, hasValue = false;
    char desc[256] = {};
    std::int32_t type = 0, value = 0;
    for (association& item : *block.get_children()) {
        const std::string& key = item.name();
        if (key == "desc") {
            if (Simple(item)) {
                CopyText(desc, item.get_value().as_string());
                hasDesc = true;
            }
        } else if (key == "province") {
            if (!Simple(item)) continue;
            const std::string word = item.get_value().as_string();
            // A word other than "any" or "all" leaves hasType unset, so unless another province
            // line supplies a good one the whole entry is dropped below.
            if (word == "any") type = GeographyRecord::kDiscoveryAny, hasType = true;
            else if (word == "all") type = GeographyRecord::kDiscoveryAll, hasType = true;
            else
                MOD_LOG("Not expected discovery type (accepted value: \"any\" or \"all\"): %s\n",
                        AreaText(block).c_str());
        } else if (key == "value") {
            if (Simple(item)) {
                value = item.get_value().as_int();
                hasValue = true;
            }
        } else {
            MOD_LOG("Extra information not taken in account: %s\n", AreaText(block).c_str());
        }
    }
    if (!hasDesc || !hasType || !hasValue) {
        MOD_LOG("Missing information for discovery definition (entry not taken in account) - Got this: %s\n",
                AreaText(block).c_str());
        // Resets the record instead of just returning, so an incomplete block also wipes what an
        // earlier complete vp_discover_first block of the same record had stored.
        record.discoveryDesc[0] = '\0';
        record.discoveryType = GeographyRecord::kDiscoveryNone;
        record.discoveryValue = 0;
        return;
    }
    // Both arrays are 256 bytes and desc is already terminated, so the whole buffer can be copied
    // as it is.
    std::memcpy(record.discoveryDesc, desc, sizeof desc);
    record.discoveryType = type;
    // Negative points count as none: -5 is stored as 0, while the type and description are still
    // kept.
    record.discoveryValue = value < 0 ? 0 : value;
}

// The keys every geography block accepts; false for another key.
bool ReadCommonKey(association& item, GeographyRecord& record) {
    const std::string& key = item.name();
    if (key == "id") {
        // Starts from 0 and not from the record's present id, so a malformed id line stores 0. An
        // id of -12 is stored as 12.
        std::int32_t id = 0;
        ReadInt(item, id);
        // The absolute value; the most negative integer stays as large as it can.
        record.id = id == INT32_MIN ? INT32_MAX : std::abs(id);
    } else if (key == "tag") {
        ReadTextValue(item, record.tag);
    } else if (key == "name") {
        ReadTextValue(item, record.name);
    } else if (key == "vp_discover_first") {
        ReadDiscoveryEntry(item, record);
    } else {
        return false;
    }
    return true;
}

template <typename Record>
std::int32_t FindByTag(const std::vector<std::unique_ptr<Record>>& table, const char* name) {
    if (name == nullptr) return -1;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (CompareEntryNames(table[i]->tag, name) == 0) return static_cast<std::int32_t>(i);
    return -1;
}

template <typename Record>
Record* AtIndex(const std::vector<std::unique_ptr<Record>>& table, std::int32_t i) {
    return i >= 0 && i < static_cast<std::int32_t>(table.size()) ? table[static_cast<std::size_t>(i)].get() : nullptr;
}

// An index out of range falls back to the first list, not to an empty one: with 5 lists, both -1
// and 5 give list 0. The static empty vector lets a reference be returned when no lists exist.
// References into the lists go stale once the lists are destroyed or created anew.
const std::vector<CProvince*>& ListAt(const std::vector<std::vector<CProvince*>>& lists, std::int32_t i) {
    static const std::vector<CProvince*> kEmpty;
    if (lists.empty()) return kEmpty;
    if (i < 0 || i >= static_cast<std::int32_t>(lists.size())) return lists.front();
    return lists[static_cast<std::size_t>(i)];
}

}  // namespace

const char* GeographyRecord::GetDisplayName() const { return GetText(name); }

const char* GeographyRecord::GetDiscoveryText() const {
    // The type decides whether there is a description at all; the key is looked up only when
    // discovery points are defined.
    return discoveryType != kDiscoveryNone ? GetText(discoveryDesc) : "";
}

CKVGeographyDB::~CKVGeographyDB() { Clear(); }

// The tables can be emptied in any order, because records refer to each other by index and hold no
// pointers to one another. Pointers obtained earlier from the getters dangle afterwards.
void CKVGeographyDB::Clear() {
    natives_.clear();
    continents_.clear();
    regions_.clear();
    areas_.clear();
}

// Expects empty tables: nothing is cleared first, and entries whose name or tag is already present
// are refused. A missing file is only logged here; the emptiness checks that follow then raise the
// error.
void CKVGeographyDB::ReadGeographyFiles() {
    {
        // The inner braces end this log scope and free the parsed natives before the geography
        // file gets a scope of its own.
        ScopedLogLines logLines("db\\natives.txt");
        std::unique_ptr<association_list> natives = read_hat_file("db\\natives.txt");
        if (natives == nullptr) {
            MOD_LOG("natives.txt was not found!\n");
        } else {
            for (association& entry : *natives) ReadNativesEntry(entry);
        }
    }
    // Regions start with natives index 0 and return to it for an unknown name, so there has to be
    // at least one natives record.
    if (natives_.empty()) CriticalError("Error in DB: no valid natives");

    ScopedLogLines logLines("db\\map\\geography.txt");
    std::unique_ptr<association_list> geography = read_hat_file("db\\map\\geography.txt");
    if (geography == nullptr) {
        MOD_LOG("geography.txt was not found!\n");
    } else {
        for (association& entry : *geography) ReadGeographyEntry(entry);
    }
    if (continents_.empty()) CriticalError("Error in DB: no valid continent");
    if (regions_.empty()) CriticalError("Error in DB: no valid region");
    if (areas_.empty()) CriticalError("Error in DB: no valid area");
}

void CKVGeographyDB::ReadNativesEntry(association& entry) {
    if (entry.is_simple()) {
        MOD_LOG("Expected complex definition but got simple: %s\n", AreaText(entry).c_str());
        return;
    }
    // The first entry of a name wins. The check comes before the record is built, so a repeated
    // block is dropped whole and not merged into the earlier one.
    if (FindNativesIndex(entry.name().c_str()) >= 0) {
        MOD_LOG("Not expected already used natives name: %s\n", AreaText(entry).c_str());
        return;
    }
    auto record = std::make_unique<NativesRecord>();
    CopyText(record->name, entry.name());
    // Set before the keys are read, so an entry without a tag belongs to the natives country.
    record->country = GetNativesCountryIndex();
    for (association& item : *entry.get_children()) {
        const std::string& key = item.name();
        if (key == "tag") {
            if (!Simple(item)) continue;
            const std::int32_t country = CountryIndexFromTag(item.get_value().as_string().c_str());
            // Country index 0 is treated as "no such country", and an unknown tag therefore falls
            // back to the natives country as well.
            record->country = country != 0 ? country : GetNativesCountryIndex();
        } else if (key == "regenerate") {
            ReadInt(item, record->regenerate);
        } else if (key == "infantry") {
            ReadInt(item, record->infantry);
        } else {
            MOD_LOG("Extra information not taken in account (%s): %s\n", key.c_str(), AreaText(entry).c_str());
        }
    }
    // Limits are applied after the loop so that they hold whichever order the keys came in:
    // regenerate 0 becomes 1, infantry 150 becomes 100 and infantry -5 becomes 0.
    if (record->regenerate < 1) record->regenerate = 1;
    if (record->infantry < 0) record->infantry = 0;
    if (record->infantry > 100) record->infantry = 100;
    // The entry's name doubles as the name of the religion looked up; no separate key exists for
    // it.
    record->religion = GetReligionIndex(record->name);
    // Taken before push_back, when the count equals the position the record is about to get.
    // FindNativesEntry returns this stored index, so the two must agree.
    record->index = GetNativesCount();
    natives_.push_back(std::move(record));
}

// Each top-level block becomes at most one record. The header picks the table, the shared keys go
// through ReadCommonKey, and the remaining keys are matched per kind. Unknown keys are logged and
// skipped without rejecting the block.
void CKVGeographyDB::ReadGeographyEntry(association& entry) {
    const std::string& header = entry.name();
    if (header != "continent" && header != "region" && header != "area") {
        MOD_LOG("Expected continent, region or area as header: %s\n", AreaText(entry).c_str());
        return;
    }
    if (entry.is_simple()) {
        MOD_LOG("Expected complex definition but got simple: %s\n", AreaText(entry).c_str());
        return;
    }
    auto extra = [&](association& item) {
        MOD_LOG("Extra information not taken in account (%s): %s\n", item.name().c_str(), AreaText(entry).c_str());
    };
    // Checks the tag and appends the record to its table.
    auto append = [&](auto& table, auto record, const char* kind) {
        if (CompareEntryNames(record->tag, "Any") == 0) {
            MOD_LOG("Not expected 'Any' reserved keyword: %s\n", AreaText(entry).c_str());
            return;
        }
        if (FindByTag(table, record->tag) >= 0) {
            MOD_LOG("Not expected already used %s tag: %s\n", kind, AreaText(entry).c_str());
            return;
        }
        // Refused blocks use up no number, so indices have no gaps: after three accepted records
        // the next accepted one gets index 3, however many were refused between them.
        record->index = static_cast<std::int32_t>(table.size());
        table.push_back(std::move(record));
    };
    if (header == "continent") {
        auto record = std::make_unique<ContinentRecord>();
        for (association& item : *entry.get_children()) {
            const std::string& key = item.name();
            if (ReadCommonKey(item, *record)) continue;
            if (key == "culture_change") ReadFlag(item, record->culture_change);
            else if (key == "whiteman_penalty") ReadFlag(item, record->whiteman_penalty);
            else if (key == "popgrowth_island_colony") ReadFloat(item, record->popgrowth_island_colony);
            else if (key == "popgrowth_continent_colony") ReadFloat(item, record->popgrowth_continent_colony);
            else if (key == "popgrowth_penalty") ReadFlag(item, record->popgrowth_penalty);
            else if (key == "cot_assign_penalty") ReadFlag(item, record->cot_assign_penalty);
            else if (key == "combat_overrun") ReadFlag(item, record->combat_overrun);
            else if (key == "badboy_penalty") ReadFlag(item, record->badboy_penalty);
            else if (key == "hre_election") ReadFlag(item, record->hre_election);
            else if (key == "available_mercenaries") ReadFlag(item, record->available_mercenaries);
            else if (key == "vp_first_establishment") ReadInt(item, record->vp_first_establishment);
            else extra(item);
        }
        // Must come before append, because the record is moved away there and the local pointer is
        // null afterwards.
        if (record->vp_first_establishment < 0) record->vp_first_establishment = 0;
        append(continents_, std::move(record), "continent");
    } else if (header == "region") {
        auto record = std::make_unique<RegionRecord>();
        for (association& item : *entry.get_children()) {
            const std::string& key = item.name();
            if (ReadCommonKey(item, *record)) continue;
            if (key == "movement_penalty") ReadFlag(item, record->movement_penalty);
            else if (key == "colonization_spread") ReadFlag(item, record->colonization_spread);
            else if (key == "revolt_strength") ReadFloat(item, record->revolt_strength);
            else if (key == "natives") {
                if (!Simple(item)) continue;
                const std::string name = item.get_value().as_string();
                // The name is resolved to an index now, which works only because the natives file
                // has already been read completely.
                const std::int32_t index = FindNativesIndex(name.c_str());
                if (index < 0) {
                    // Null when the natives table is empty, hence the test before the name is
                    // printed.
                    const NativesRecord* first = GetNatives(0);
                    MOD_LOG("Unknown '%s' natives for region - reverted to default: %s\n", name.c_str(),
                            first != nullptr ? first->name : "");
                    record->natives = 0;
                } else {
                    record->natives = index;
                }
            } else if (key == "natives_death") ReadInt(item, record->natives_death);
            else if (key == "galleys_penalty") ReadFlag(item, record->galleys_penalty);
            else if (key == "wind_penalty") ReadInt(item, record->wind_penalty);
            else if (key == "piracy") {
                if (!Simple(item)) continue;
                const std::string word = item.get_value().as_string();
                // An unknown word is logged and leaves the level as it was, which is medium unless
                // an earlier piracy line changed it.
                if (word == "low") record->piracy = RegionRecord::kPiracyLow;
                else if (word == "medium") record->piracy = RegionRecord::kPiracyMedium;
                else if (word == "high") record->piracy = RegionRecord::kPiracyHigh;
                else
                    MOD_LOG("Not expected piracy level (accepted value: \"low\", \"medium\" or \"high\"): %s\n",
                            AreaText(entry).c_str());
            } else if (key == "vp_first_establishment") ReadInt(item, record->vp_first_establishment);
            else extra(item);
        }
        // Negative numbers are raised to 0, so a wind_penalty of -3 has no effect.
        if (record->wind_penalty < 0) record->wind_penalty = 0;
        if (record->vp_first_establishment < 0) record->vp_first_establishment = 0;
        append(regions_, std::move(record), "region");
    } else {
        auto record = std::make_unique<AreaRecord>();
        for (association& item : *entry.get_children()) {
            if (ReadCommonKey(item, *record)) continue;
            if (item.name() == "type") {
                if (!Simple(item)) continue;
                const std::string word = item.get_value().as_string();
                // Without a valid type line the area stays land, the default of AreaRecord.
                if (word == "land") record->type = AreaRecord::kLand;
                else if (word == "sea") record->type = AreaRecord::kSea;
                else if (word == "lake") record->type = AreaRecord::kLake;
                else
                    MOD_LOG("Not expected area type (accepted value: \"land\", \"sea\" or \"lake\"): %s\n",
                            AreaText(entry).c_str());
            } else {
                extra(item);
            }
        }
        append(areas_, std::move(record), "area");
    }
}

// When several natives types share a religion, the one read first is returned.
std::int32_t CKVGeographyDB::FindNativesEntry(std::int32_t religion) const {
    for (const auto& record : natives_)
        if (record->religion == religion) return record->index;
    return -1;
}

const NativesRecord* CKVGeographyDB::GetNatives(std::int32_t i) const { return AtIndex(natives_, i); }

std::int32_t CKVGeographyDB::FindNativesIndex(const char* name) const {
    if (name == nullptr) return -1;
    for (std::size_t i = 0; i < natives_.size(); ++i)
        if (CompareEntryNames(natives_[i]->name, name) == 0) return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t CKVGeographyDB::FindContinentIndex(const char* name) const { return FindByTag(continents_, name); }
std::int32_t CKVGeographyDB::FindRegionIndex(const char* name) const { return FindByTag(regions_, name); }
std::int32_t CKVGeographyDB::FindAreaIndex(const char* name) const { return FindByTag(areas_, name); }
ContinentRecord* CKVGeographyDB::GetContinent(std::int32_t i) const { return AtIndex(continents_, i); }
RegionRecord* CKVGeographyDB::GetRegion(std::int32_t i) const { return AtIndex(regions_, i); }
AreaRecord* CKVGeographyDB::GetArea(std::int32_t i) const { return AtIndex(areas_, i); }

void CreateGeographyDB() {
    // The new database becomes the global one before its files are read. Assigning it frees any
    // previous database, along with the records that older pointers refer to.
    g_database = std::make_unique<CKVGeographyDB>();
    g_database->ReadGeographyFiles();
}

void DestroyGeographyDB() { g_database.reset(); }
bool HasGeographyDB() { return g_database != nullptr; }
CKVGeographyDB* GetGeographyDB() { return g_database.get(); }

// These three wrappers give -1 both for an unknown tag and when no database exists, so callers
// cannot tell the two apart.
std::int32_t GetContinentIndex(const char* name) { return g_database ? g_database->FindContinentIndex(name) : -1; }
std::int32_t GetRegionIndex(const char* name) { return g_database ? g_database->FindRegionIndex(name) : -1; }
std::int32_t GetAreaIndex(const char* name) { return g_database ? g_database->FindAreaIndex(name) : -1; }

// The name getters share one pattern: a missing database and an index outside the table both end
// as a null record, which becomes "-".
const char* GetContinentName(std::int32_t i) {
    const GeographyRecord* record = g_database ? g_database->GetContinent(i) : nullptr;
    return record != nullptr ? record->GetDisplayName() : "-";
}
const char* GetRegionName(std::int32_t i) {
    const GeographyRecord* record = g_database ? g_database->GetRegion(i) : nullptr;
    return record != nullptr ? record->GetDisplayName() : "-";
}
const char* GetAreaName(std::int32_t i) {
    const GeographyRecord* record = g_database ? g_database->GetArea(i) : nullptr;
    return record != nullptr ? record->GetDisplayName() : "-";
}

// False does not mean land: an invalid index and a missing database also give false, here and in
// IsLakeArea.
bool IsSeaArea(std::int32_t i) {
    const AreaRecord* area = g_database ? g_database->GetArea(i) : nullptr;
    return area != nullptr && area->type == AreaRecord::kSea;
}

bool IsLakeArea(std::int32_t i) {
    const AreaRecord* area = g_database ? g_database->GetArea(i) : nullptr;
    return area != nullptr && area->type == AreaRecord::kLake;
}

void CreateGeographyProvinceLists() {
    // Starting from empty tables means that the resizes below create only empty lists, with no
    // provinces left from the previous game. Without a database the lists stay absent and the
    // province getters return their empty vector.
    DestroyGeographyProvinceLists();
    if (!g_database) return;
    // A new game: every first-discovery and first-establishment prize is
    // open again.
    for (std::int32_t i = 0; i < g_database->GetContinentCount(); ++i)
        g_database->GetContinent(i)->discoveredFirst = g_database->GetContinent(i)->firstEstablishment = false;
    // These flags sit in the database records, which outlive a single game, so they have to be
    // reset here and not by reloading.
    for (std::int32_t i = 0; i < g_database->GetRegionCount(); ++i)
        g_database->GetRegion(i)->discoveredFirst = g_database->GetRegion(i)->firstEstablishment = false;
    // Areas carry no firstEstablishment flag, so only the discovery flag is reset.
    for (std::int32_t i = 0; i < g_database->GetAreaCount(); ++i) g_database->GetArea(i)->discoveredFirst = false;
    g_lists.areas.resize(static_cast<std::size_t>(g_database->GetAreaCount()));
    // One neighbour list per area, so that the same area index is valid in both tables.
    g_lists.areaNeighbours.resize(g_lists.areas.size());
    g_lists.regions.resize(static_cast<std::size_t>(g_database->GetRegionCount()));
    g_lists.continents.resize(static_cast<std::size_t>(g_database->GetContinentCount()));
}

// Empties the inner lists but keeps their number, so provinces can be added again without a new
// create call. The prize flags in the database are left alone.
void ClearGeographyProvinceLists() {
    for (auto& list : g_lists.areas) list.clear();
    for (auto& list : g_lists.areaNeighbours) list.clear();
    for (auto& list : g_lists.regions) list.clear();
    for (auto& list : g_lists.continents) list.clear();
}

// Drops the outer vectors too. Until the next create, AddProvinceToGeographyLists has nowhere to
// put a province and quietly does nothing.
void DestroyGeographyProvinceLists() { g_lists = ProvinceLists{}; }

// The province must not be null and must already have its continent, region and area set, since
// they are read once here. There is no check for repeats: adding a province twice lists it twice.
void AddProvinceToGeographyLists(CProvince* province) {
    auto add = [province](std::vector<std::vector<CProvince*>>& lists, std::int32_t i) {
        if (i >= 0 && i < static_cast<std::int32_t>(lists.size())) lists[static_cast<std::size_t>(i)].push_back(province);
    };
    add(g_lists.continents, province->GetContinent());
    add(g_lists.regions, province->GetRegion());
    add(g_lists.areas, province->GetArea());
}

const std::vector<CProvince*>& GetAreaProvinceList(std::int32_t area) { return ListAt(g_lists.areas, area); }
const std::vector<CProvince*>& GetRegionProvinceList(std::int32_t region) { return ListAt(g_lists.regions, region); }
const std::vector<CProvince*>& GetContinentProvinceList(std::int32_t continent) {
    return ListAt(g_lists.continents, continent);
}

// Unlike the province lists, a bad index gives an empty list and not that of area 0, so no false
// neighbours appear.
const std::vector<std::int32_t>& GetAreaNeighbourList(std::int32_t area) {
    static const std::vector<std::int32_t> kEmpty;
    if (area < 0 || area >= static_cast<std::int32_t>(g_lists.areaNeighbours.size())) return kEmpty;
    return g_lists.areaNeighbours[static_cast<std::size_t>(area)];
}

// Needs the per-game lists created and every province's area set beforehand. Existing entries are
// kept, and the repeat check means a second run over the same provinces adds nothing.
void BuildAreaNeighbourLists() {
    if (!HasProvinceArray() || !g_database) return;
    for (std::int32_t id = 1; id <= kLastProvinceId; ++id) {
        const CProvince* province = GetProvince(id);
        const std::int32_t area = province->GetArea();
        // Only land provinces in a valid area that is not sea contribute; the others are passed
        // over before their neighbours are looked at.
        if (!province->IsLand() || !g_database->IsValidArea(area) || IsSeaArea(area)) continue;
        // Guards against lists that were not created or that were sized for fewer areas than the
        // database has now.
        if (area >= static_cast<std::int32_t>(g_lists.areaNeighbours.size())) continue;
        auto& list = g_lists.areaNeighbours[static_cast<std::size_t>(area)];
        for (std::int32_t i = 0; i < province->GetNeighbourCount(); ++i) {
            const CProvince* other = GetProvince(province->GetNeighbour(i));
            if (other == nullptr || !other->IsLand()) continue;
            const std::int32_t otherArea = other->GetArea();
            // Neighbours inside the same area say nothing about area borders. If a province of
            // area 4 touches land provinces in areas 4, 7, 7 and 9, the list of area 4 gains 7 and
            // 9.
            if (otherArea == area || !g_database->IsValidArea(otherArea)) continue;
            bool listed = false;
            // Two areas usually touch through several province pairs, so the list is searched
            // before each addition to keep every neighbour area in it once.
            for (std::int32_t known : list) listed = listed || known == otherArea;
            if (!listed) list.push_back(otherArea);
        }
    }
}
