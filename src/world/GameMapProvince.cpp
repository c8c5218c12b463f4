/*
 * Loads the fixed map data into the province array in one pass that LoadProvinces drives. It
 * resets provinces, reads their definitions, sets ids and the reserved entries, then reads
 * neighbours and the special lists. The order matters: neighbour records are sorted into river and
 * other ones and raise coast flags, so terrain must already be known. Bad entries are logged or
 * skipped and the reading goes on, and a missing file does not make the loading fail. The reset
 * pass and the definition reader share g_resetLeftOut, which tells the reader which provinces
 * still need their reset.
 */
#include "world/GameMapProvince.h"

#include <memory>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "core/file.h"
#include "core/hat_reader.h"
#include "core/hat_tree.h"
#include "core/log_scope.h"
#include "core/mod_file.h"
#include "country/countrydb.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/goods.h"
#include "world/province_definitions.h"
#include "world/terrain.h"

namespace {

// The older table is told by its exact size alone. Its 1,616 offsets take 6,464 bytes, which
// leaves 106,536 bytes, room for exactly 8,878 records of 12 bytes.
constexpr std::int32_t kOlderLayoutSize = 113000;
constexpr std::int32_t kOlderLayoutProvinces = 1615;

// Stays 0 until a map_center entry with a valid id, or the setter, writes it.
std::int32_t g_mapCentre = 0;

// The provinces' readers take their trees as const (a test program hands
// them the kept tree itself): values are read without converting them.
std::string GameMapProvinceText(const association& item) { return const_association_to_string(item); }

// A block where one is expected; a plain value logs.
bool GameMapProvinceIsBlock(const association& item) {
    // Callers dereference get_children() straight after this test, so it has to come first.
    if (!item.is_simple()) return true;
    MOD_LOG("Expected complex definition but got simple: %s\n", GameMapProvinceText(item).c_str());
    return false;
}

// Four bytes, lowest first: 10 27 00 00 (hex) gives 10,000. The caller must make sure that at + 3
// lies inside the bytes.
std::int32_t ReadI32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // Each byte is widened to unsigned before the shift, because a top byte of 80 hex or more
    // would otherwise be shifted into the sign bit of an int.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[at]) |
                                     static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
                                     static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
                                     static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// The whole file, or false when it cannot be read.
bool ReadWholeFile(const char* path, std::vector<std::uint8_t>& bytes) {
    CFile file;
    // Open returns true on failure. An empty file still counts as read and gives an empty vector,
    // so callers must check the size themselves.
    if (file.Open(path)) return false;
    bytes.resize(static_cast<std::size_t>(file.GetSize() > 0 ? file.GetSize() : 0));
    if (!bytes.empty() && !file.Read(bytes.size(), bytes.data())) return false;
    return !file.TakeErrorFlag();
}

// An id without a province counts as no river.
bool IsRiverProvince(std::int32_t id) {
    const CProvince* province = GetProvince(id);
    return province != nullptr && province->IsRiver();
}

// Picks the reader by the entry's name; an unknown name is logged and passed over. A map_center
// outside 1 to 2,019 leaves the centre as it was.
void ReadSpecialEntry(association& entry) {
    const std::string& name = entry.name();
    if (name == "map_center") {
        std::int32_t id = 0;
        if (ReadProvinceIdValue(entry, id)) g_mapCentre = id;
    } else if (name == "control_seazone") {
        ReadControlSeazones(entry);
    } else if (name == "religious_cb") {
        ReadReligiousCasusBelli(entry);
    } else if (name == "tot") {
        ReadNationalProvinces(entry);
    } else if (name == "hre") {
        ReadEmpireProvinces(entry);
    } else {
        MOD_LOG("Header not taken in account: %s\n", GameMapProvinceText(entry).c_str());
    }
}

}  // namespace

std::int32_t GetMapCentreProvince() { return g_mapCentre; }
void SetMapCentreProvince(std::int32_t id) { g_mapCentre = id; }

namespace {

// Writes out only on success, so a caller's default survives a block.
bool ReadRawProvinceIdOf(const association& item, std::int32_t& out) {
    if (!item.is_simple()) {
        MOD_LOG("Expected simple assignment - Got this: %s\n", GameMapProvinceText(item).c_str());
        return false;
    }
    out = peek_int(item);
    return true;
}

// The provinces whose reset was left out because nothing wrote them since
// the last loading (empty when every province was reset): one of them is
// reset before its definition is read.
std::vector<std::uint8_t> g_resetLeftOut;

// The whole block is read once for each id child, so two ids give two provinces the same
// definition. Unlike the special lists, id 0 is accepted here. A bad id only skips itself: the
// result is true for any block, even one in which no id was usable.
bool ReadSharedProvinceDefinition(const association& block) {
    if (!GameMapProvinceIsBlock(block)) return false;
    for (const association& item : *block.get_children()) {
        if (item.name() != "id") continue;
        std::int32_t id = 0;
        if (!ReadRawProvinceIdOf(item, id)) continue;
        if (id < 0 || id > kLastProvinceId) {
            MOD_LOG("Error in DB: province id %d not taken in account (id range for provinces is %d - %d)\n", id, 0,
                    kLastProvinceId);
            continue;
        }
        CProvince* province = GetProvince(id);
        if (province == nullptr) continue;
        // The size test also covers the empty vector of a full loading, where every province has
        // been reset already. The mark is cleared before the reset, so a second block for the same
        // id adds to the first instead of wiping it.
        if (static_cast<std::size_t>(id) < g_resetLeftOut.size() && g_resetLeftOut[static_cast<std::size_t>(id)] != 0) {
            g_resetLeftOut[static_cast<std::size_t>(id)] = 0;
            province->Reset(FindTerrainIndex(kReservedTerrainName), GetGoodsIndex(kNoGoodsName));
        }
        ReadProvinceDefinitionOf(*province, block, id);
    }
    return true;
}

}  // namespace

bool ReadRawProvinceId(association& item, std::int32_t& out) { return ReadRawProvinceIdOf(item, out); }

// Reads into a local first, so that out keeps its value when the id is out of range.
bool ReadProvinceIdOf(const association& item, std::int32_t& out) {
    std::int32_t id = 0;
    if (!ReadRawProvinceIdOf(item, id) || id < 1 || id > kLastProvinceId) return false;
    out = id;
    return true;
}

bool ReadProvinceIdValue(association& item, std::int32_t& out) { return ReadProvinceIdOf(item, out); }

bool ReadProvinceDefinition(association& block) { return ReadSharedProvinceDefinition(block); }

// The file holds n + 1 offsets, then records of three integers. Province p owns the records from
// first[p] up to, not including, first[p + 1]. With offsets 40 and 46 it has six records, and in
// the 2,020-province layout the first lies at byte 8,084 + 12 * 40 = 8,564. Everything is checked
// before the first province is written, so a refused table leaves no half-loaded neighbours.
bool ReadAdjacencyTable() {
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile("map\\adjacent.tbl", bytes)) return true;
    const auto size = static_cast<std::int64_t>(bytes.size());
    const std::int32_t n = size == kOlderLayoutSize ? kOlderLayoutProvinces : kLastProvinceId + 1;
    const std::int64_t tableBytes = 4 * static_cast<std::int64_t>(n + 1);
    if (size < tableBytes) {
        MOD_LOG("adjacent.tbl refused: %lld bytes hold no offset table for %d provinces\n",
                static_cast<long long>(size), n);
        return true;
    }
    std::vector<std::int32_t> first(static_cast<std::size_t>(n + 1));
    for (std::int32_t p = 0; p <= n; ++p) first[static_cast<std::size_t>(p)] = ReadI32(bytes, static_cast<std::size_t>(4 * p));
    // The closing offset doubles as the record count.
    const std::int32_t records = first[static_cast<std::size_t>(n)];
    for (std::int32_t p = 0; p <= n; ++p) {
        const std::int32_t at = first[static_cast<std::size_t>(p)];
        // Offsets that start at 0 or more and never fall make every total non-negative and keep
        // every offset within the record count, so the loops below need no further checks.
        if (at < 0 || (p > 0 && at < first[static_cast<std::size_t>(p - 1)])) {
            MOD_LOG("adjacent.tbl refused: the offset of province %d is %d\n", p, at);
            return true;
        }
    }
    // Worked out in 64 bits, since a wild record count times 12 could overflow 32 bits and slip
    // under the file size.
    if (tableBytes + 12 * static_cast<std::int64_t>(records) > size) {
        MOD_LOG("adjacent.tbl refused: %d records do not fit in %lld bytes\n", records, static_cast<long long>(size));
        return true;
    }
    auto record = [&](std::int32_t r) {
        const auto at = static_cast<std::size_t>(tableBytes + 12 * static_cast<std::int64_t>(r));
        return AdjacencyRecord{ReadI32(bytes, at), ReadI32(bytes, at + 4), ReadI32(bytes, at + 8)};
    };
    // Starts at first[1] because province 0 takes no records from the file. The kind is not
    // checked.
    for (std::int32_t r = first[1]; r < records; ++r) {
        const AdjacencyRecord a = record(r);
        if (a.neighbour < 1 || a.neighbour > kLastProvinceId || a.through < 0 || a.through > kLastProvinceId) {
            MOD_LOG("adjacent.tbl refused: record %d names province %d through %d\n", r, a.neighbour, a.through);
            return true;
        }
    }
    if (!HasProvinceArray()) return true;
    CProvince* none = GetProvince(0);
    none->SetAdjacencyRecords(0, 0);
    for (std::int32_t p = 1; p < n; ++p) {
        const std::int32_t from = first[static_cast<std::size_t>(p)];
        const std::int32_t total = first[static_cast<std::size_t>(p + 1)] - from;
        // Counts the records before the first river neighbour. Neighbours 12, 15, a river, 18 give
        // a count of 2 out of a total of 4: the 18 after the river is not counted. This reads the
        // neighbours' terrain, so the definitions must have been loaded.
        std::int32_t count = 0;
        while (count < total && !IsRiverProvince(record(from + count).neighbour)) ++count;
        CProvince* province = GetProvince(p);
        // Sizes the list before it is filled, as SetAdjacency ignores an index outside it.
        province->SetAdjacencyRecords(total, count);
        for (std::int32_t i = 0; i < total; ++i) province->SetAdjacency(i, record(from + i));
    }
    return true;
}

bool ReadNationalProvinceEntry(association& entry) {
    const std::int32_t country = CountryIndexFromTag(entry.name().c_str());
    // Index 0 stands for a tag that names no country.
    if (country == 0) {
        MOD_LOG("Expected tag as header: %s\n", GameMapProvinceText(entry).c_str());
        return false;
    }
    if (!GameMapProvinceIsBlock(entry)) return false;
    for (association& item : *entry.get_children()) {
        std::int32_t id = 0;
        if (ReadProvinceIdValue(item, id)) AddNationalProvince(country, id);
    }
    return true;
}

bool ReadNationalProvinces(association& block) {
    if (!GameMapProvinceIsBlock(block)) return false;
    // The result of each entry is ignored, so one bad country does not stop the others.
    for (association& entry : *block.get_children()) ReadNationalProvinceEntry(entry);
    return true;
}

bool ReadEmpireProvinces(association& block) {
    if (!GameMapProvinceIsBlock(block)) return false;
    for (association& item : *block.get_children()) {
        std::int32_t id = 0;
        if (!ReadProvinceIdValue(item, id)) continue;
        if (CProvince* province = GetProvince(id)) province->SetEmpireFlags(true, true);
    }
    return true;
}

bool LoadProvinces() { return LoadProvinces(nullptr); }

bool LoadProvinces(const std::function<bool(std::int32_t)>& untouched) {
    // Goods come first, because the no-goods index and the provinces' goods pointers are looked up
    // below.
    LoadGoods();
    CreateGeographyProvinceLists();
    // Without a province array the files are still read, but nothing is stored in provinces.
    const bool provinces = HasProvinceArray();
    g_resetLeftOut.clear();
    if (provinces) {
        // Reset leaves every province unknown and undiscovered.
        const std::int32_t reservedTerrain = FindTerrainIndex(kReservedTerrainName);
        const std::int32_t noGoods = GetGoodsIndex(kNoGoodsName);
        // Marks exist only for a repeated loading; otherwise the vector stays empty and the
        // definition reader resets nothing.
        if (untouched) g_resetLeftOut.assign(static_cast<std::size_t>(kLastProvinceId) + 1, 0);
        for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
            CProvince* province = GetProvince(id);
            if (!untouched || !untouched(id)) {
                province->Reset(reservedTerrain, noGoods);
                continue;
            }
            // It holds what the last reset (and definition) left; its good
            // is read again. Written only when it moved, so that the
            // province stays untouched.
            g_resetLeftOut[static_cast<std::size_t>(id)] = 1;
            CGoods* goods = GetGoods(province->GetBaseGoods());
            if (province->GetGoods() != goods) province->SetGoods(goods);
        }
    }

    {
        ScopedLogLines logLines("db\\map\\provinces.txt");
        // Only read: a test program hands out its kept tree uncopied.
        std::shared_ptr<const association_list> list = read_hat_file_shared("db\\map\\provinces.txt");
        if (list == nullptr) {
            MOD_LOG("provinces.txt was not found!\n");
        } else {
            for (const association& block : *list) ReadSharedProvinceDefinition(block);
        }
    }

    if (provinces) {
        for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
            CProvince* province = GetProvince(id);
            // Ids are compared before they are written, again to leave an untouched province
            // unwritten.
            if (province->GetId() != id) province->SetId(id);
            if (province->GetID().type != kIdTypeProvince || province->GetID().id != id)
                province->SetID(kIdTypeProvince, id);
        }
    }
    if (provinces) {
        CProvince* none = GetProvince(0);
        none->SetKnown(false);
        none->SetMapColourValue(32);
        none->SetVisible(false);
        const struct {
            std::int32_t colour;
            bool visible;
        } kBorders[4] = {{28, true}, {29, true}, {60, false}, {61, false}};
        // These are the entries straight after the last real province, 2,020 to 2,023. The reset
        // loop above stops before them, so their values are set here each time.
        for (std::int32_t i = 0; i < 4; ++i) {
            CProvince* border = GetProvince(kLastProvinceId + 1 + i);
            border->SetMapColourValue(kBorders[i].colour);
            border->SetVisible(kBorders[i].visible);
            border->SetID(kIdTypeProvince, kLastProvinceId + 1 + i);
        }
    }

    // The table goes first because it replaces each province's whole record list; anything put
    // there earlier would be lost.
    ReadAdjacencyTable();
    ReadAdjacencyDefinitions();
    // The neighbouring areas follow from the neighbours just read.
    BuildAreaNeighbourLists();

    // Each game reads its own special lists.
    ClearControlSeazones();
    // Cleared before the file is opened, so a missing file leaves both lists empty rather than
    // holding the last game's entries.
    ClearReligiousCasusBelli();
    ScopedLogLines logLines("db\\map\\provinces_special.txt");
    // Its readers take entries they may change, so this tree is owned here and not shared like the
    // one of provinces.txt.
    std::unique_ptr<association_list> special = read_hat_file("db\\map\\provinces_special.txt");
    if (special == nullptr) {
        MOD_LOG("provinces_special.txt was not found!\n");
        return true;
    }
    for (association& entry : *special) ReadSpecialEntry(entry);
    return true;
}
