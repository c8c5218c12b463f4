/*
 * Reads the terrain definitions into one table of records and answers lookups by index or by name.
 * LoadTerrains empties the table, turns the file's entries into records through ReadTerrainEntry
 * and appends the reserved terrain at the end. Both kinds of record go through AddTerrainRecord,
 * which gives them their index. The lookups share that table, so a record reference taken from it
 * holds only until the next load or destroy. Colour names become positions while the file is read,
 * so the colour names must be there before LoadTerrains runs.
 */
#include "world/terrain.h"

#include <cstring>
#include <memory>
#include <vector>

#include "core/hat_reader.h"
#include "core/log_scope.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "world/world_databases.h"

namespace {

// The table is made at its first use, so the order of static initialisation does not matter. It
// holds pointers, so growing it moves the slots while each record keeps its address.
std::vector<std::unique_ptr<TerrainRecord>>& Table() {
    static std::vector<std::unique_ptr<TerrainRecord>> table;
    return table;
}

void AddTerrainRecord(std::unique_ptr<TerrainRecord> record) {
    auto& table = Table();
    // The table grows by 256 slots when full.
    if (table.size() == table.capacity()) table.reserve(table.capacity() + 256);
    // Taken before the push, so the index equals the position: the first record gets 0, the second
    // 1.
    record->index = static_cast<std::int32_t>(table.size());
    table.push_back(std::move(record));
}

// A value where a block stands: logged, and the default stays.
bool IsSimple(association& item) {
    if (item.is_simple()) return true;
    MOD_LOG("Expected simple assignment - Got this: %s\n", association_to_string(item).c_str());
    return false;
}

void ReadTerrainEntry(association& entry) {
    if (entry.is_simple()) {
        MOD_LOG("Expected complex definition but got simple: %s\n", association_to_string(entry).c_str());
        return;
    }
    const std::string name = entry.get_name();
    // LoadTerrains adds this name itself. A record of that name from the file would be found by
    // FindTerrainIndex before the last one, which GetReservedTerrainIndex gives.
    if (CompareEntryNames(name.c_str(), kReservedTerrainName) == 0) {
        MOD_LOG("Not expected reserved terrain name: %s\n", association_to_string(entry).c_str());
        return;
    }
    // Searches the entries read so far, so of two entries with one name the earlier stays.
    if (FindTerrainIndex(name.c_str()) >= 0) {
        MOD_LOG("Not expected already used terrain name: %s\n", association_to_string(entry).c_str());
        return;
    }
    auto record = std::make_unique<TerrainRecord>();
    // The name array starts zeroed and its last byte is left alone, so a name cut at 255
    // characters still ends in a terminator.
    std::strncpy(record->name, name.c_str(), sizeof record->name - 1);
    for (association& item : *entry.get_children()) {
        const std::string& key = item.name();
        // Only the exact word "yes" sets a flag; "Yes" or "1" gives 0.
        auto flag = [&](std::uint8_t& target) {
            if (IsSimple(item)) target = item.get_value().as_string() == "yes" ? 1 : 0;
        };
        if (key == "type") {
            // A block or an unknown word leaves the type at land.
            if (!IsSimple(item)) continue;
            const std::string word = item.get_value().as_string();
            if (word == "land") record->type = TerrainRecord::kLand;
            else if (word == "naval") record->type = TerrainRecord::kNaval;
            else if (word == "river") record->type = TerrainRecord::kRiver;
            else
                MOD_LOG("Not expected terrain type (accepted value: \"land\", \"naval\" or \"river\"): %s\n",
                        association_to_string(entry).c_str());
        } else if (key == "color") {
            if (IsSimple(item)) record->color = FindTerrainColour(item.get_value().as_string().c_str());
        } else if (key == "move_cost") {
            if (IsSimple(item)) record->move_cost = item.get_value().as_float();
        } else if (key == "attrition_limit") {
            if (IsSimple(item)) record->attrition_limit = item.get_value().as_int();
        } else if (key == "attacker_penalty") {
            flag(record->attacker_penalty);
        } else if (key == "cavalry_bonus") {
            flag(record->cavalry_bonus);
        } else if (key == "artillery_penalty") {
            flag(record->artillery_penalty);
        } else if (key == "siege") {
            if (IsSimple(item)) record->siege = item.get_value().as_int();
        } else if (key == "ai_attack_power") {
            if (IsSimple(item)) record->ai_attack_power = item.get_value().as_float();
        } else if (key == "ai_conquer_check") {
            flag(record->ai_conquer_check);
        } else {
            MOD_LOG("Extra information not taken in account (%s): %s\n", key.c_str(),
                    association_to_string(entry).c_str());
        }
    }
    AddTerrainRecord(std::move(record));
}

}  // namespace

void LoadTerrains() {
    DestroyTerrains();
    ScopedLogLines logLines("db\\map\\terrains.txt");
    std::unique_ptr<association_list> list = read_hat_file("db\\map\\terrains.txt");
    if (list == nullptr) {
        MOD_LOG("terrains.txt was not found!\n");
    } else {
        for (association& entry : *list) ReadTerrainEntry(entry);
    }
    // Appended even when the file is missing, so a loaded table has at least one record and its
    // last one is the reserved terrain.
    auto reserved = std::make_unique<TerrainRecord>();
    std::strncpy(reserved->name, kReservedTerrainName, sizeof reserved->name - 1);
    reserved->type = TerrainRecord::kReserved;
    reserved->color = 26;
    reserved->move_cost = 0.0f;
    reserved->ai_attack_power = 0.0f;
    AddTerrainRecord(std::move(reserved));
}

void DestroyTerrains() {
    Table().clear();
    Table().shrink_to_fit();
}

std::int32_t GetTerrainCount() { return static_cast<std::int32_t>(Table().size()); }

std::int32_t FindTerrainIndex(const char* name) {
    if (name == nullptr) return -1;
    const auto& table = Table();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (CompareEntryNames(table[i]->name, name) == 0) return static_cast<std::int32_t>(i);
    return -1;
}

// Gives -1 while the table is empty, which IsValidTerrainIndex refuses.
std::int32_t GetReservedTerrainIndex() { return GetTerrainCount() - 1; }

bool IsValidTerrainIndex(std::int32_t index) { return index >= 0 && index < GetTerrainCount(); }

const TerrainRecord& GetTerrainRecord(std::int32_t index) {
    static const TerrainRecord kNone{};
    const auto& table = Table();
    if (table.empty()) return kNone;
    if (!IsValidTerrainIndex(index)) return *table.front();
    return *table[static_cast<std::size_t>(index)];
}

const char* GetTerrainDisplayName(const char* name) {
    // One static buffer holds the key, and the next call overwrites it.
    static char key[kShortStringSize];
    FormatShortString(key, "TERRAIN_%s", name != nullptr ? name : "");
    return GetText(key);
}

std::int32_t FindTerrainColour(const char* name) {
    const char* const* names = GetTerrainColourNames();
    if (names == nullptr || name == nullptr) return 27;
    for (std::int32_t i = 0; i < 27; ++i)
        if (names[i] != nullptr && CompareEntryNames(names[i], name) == 0) return i;
    return 27;
}
