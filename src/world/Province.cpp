/*
 * Keeps the province array, resets single provinces and maintains what follows from their
 * neighbour records. CreateProvinceArray builds all provinces in one block of memory that
 * DestroyProvinceArray empties but keeps, and GetProvince is the checked way in. Each change to a
 * neighbour record raises a shared counter. GetLinksInto and GetRecordsOutOf compare that counter
 * with the one their tables were made at and rebuild both tables when it has moved. Coast and
 * crossing flags are derived as records are stored, so terrain and area must be set before the
 * neighbours.
 */
#include "world/Province.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/event_routes.h"
#include "core/hat.h"
#include "core/memory_poison.h"
#include "core/mod_file.h"
#include "world/areas.h"
#include "world/construction.h"
#include "world/construction_lists.h"
#include "world/goods.h"
#include "world/province_links.h"
#include "world/terrain.h"
#include "military/combat.h"
#include "military/unit.h"


namespace {
// Null while there is no array; set only once every province has been constructed.
CProvince* g_provinces = nullptr;

// Counts every change of any province's adjacency records (and the array
// made or taken down); the table of records seen from the other side is
// made again at its first use after a change.
std::uint64_t g_adjacencyChanges = 1;
// Raised for each new array. The memory is reused, so an unchanged address does not tell a holder
// that the provinces behind it are the same ones.
std::uint64_t g_provinceArrays = 0;
void NoteAdjacencyChange() { ++g_adjacencyChanges; }

struct LinksInto {
    // Starts below the counter's first value of 1, so the first query always builds the tables.
    std::uint64_t madeAt = 0;
    // first[id] .. first[id + 1]: the links into province id.
    std::vector<std::int32_t> first;
    std::vector<AdjacencyLink> links;
    // firstOut[id] .. firstOut[id + 1]: province id's own records.
    std::vector<std::int32_t> firstOut;
    std::vector<AdjacencyRecord> out;
};
LinksInto g_linksInto;

// Builds both tables flat. Links are grouped by target in three steps: count them, turn the counts
// into start positions, then place each link. If provinces 0, 1 and 2 receive 2, 0 and 3 links,
// first begins 0, 2, 2, 5, and the links into 2 lie at positions 2 to 4.
void MakeLinksInto() {
    LinksInto& table = g_linksInto;
    // One element more than there are provinces, so that the last one also has an end.
    table.first.assign(static_cast<std::size_t>(kProvinceArraySize) + 1, 0);
    table.links.clear();
    table.firstOut.assign(static_cast<std::size_t>(kProvinceArraySize) + 1, 0);
    table.out.clear();
    if (g_provinces != nullptr) {
        for (std::int32_t from = 0; from < kProvinceArraySize; ++from) {
            const CProvince& province = g_provinces[from];
            for (std::int32_t slot = 0; slot < province.GetAdjacencyTotal(); ++slot)
                table.out.push_back(province.GetAdjacency(slot));
            // A province without records repeats the offset before it, which gives an empty range.
            table.firstOut[static_cast<std::size_t>(from) + 1] = static_cast<std::int32_t>(table.out.size());
        }
        for (std::int32_t from = 0; from < kProvinceArraySize; ++from) {
            const CProvince& province = g_provinces[from];
            for (std::int32_t slot = 0; slot < province.GetAdjacencyTotal(); ++slot) {
                const std::int32_t to = province.GetNeighbour(slot);
                // Counted one place up, so that the running sum leaves each province's start at
                // its own index.
                if (to >= 0 && to < kProvinceArraySize) ++table.first[static_cast<std::size_t>(to) + 1];
            }
        }
        for (std::size_t id = 1; id < table.first.size(); ++id) table.first[id] += table.first[id - 1];
        table.links.resize(static_cast<std::size_t>(table.first.back()));
        // A moving copy of the start positions; first itself must stay intact for the queries.
        std::vector<std::int32_t> next(table.first.begin(), table.first.end() - 1);
        for (std::int32_t from = 0; from < kProvinceArraySize; ++from) {
            const CProvince& province = g_provinces[from];
            for (std::int32_t slot = 0; slot < province.GetAdjacencyTotal(); ++slot) {
                const std::int32_t to = province.GetNeighbour(slot);
                // Must skip exactly what the counting loop skipped, or the links would overrun
                // their ranges. Such a record is still kept in the outgoing table.
                if (to < 0 || to >= kProvinceArraySize) continue;
                const AdjacencyRecord& record = province.GetAdjacency(slot);
                table.links[static_cast<std::size_t>(next[static_cast<std::size_t>(to)]++)] =
                    AdjacencyLink{from, slot, record.kind, record.through};
            }
        }
    }
    // Stamped last, so tables left unfinished by a failed allocation are made again at the next
    // query.
    table.madeAt = g_adjacencyChanges;
}
}  // namespace

std::uint64_t GetProvinceArrayGeneration() { return g_provinceArrays; }

// The span points into the shared table. It must not be kept across a neighbour change, since the
// next query after one rebuilds the table under it. Links come in order of source province, then
// slot.
std::span<const AdjacencyLink> GetLinksInto(std::int32_t id) {
    if (g_provinces == nullptr || id < 0 || id >= kProvinceArraySize) return {};
    if (g_linksInto.madeAt != g_adjacencyChanges) MakeLinksInto();
    const auto begin = static_cast<std::size_t>(g_linksInto.first[static_cast<std::size_t>(id)]);
    const auto end = static_cast<std::size_t>(g_linksInto.first[static_cast<std::size_t>(id) + 1]);
    return std::span<const AdjacencyLink>(g_linksInto.links.data() + begin, end - begin);
}

// Gives copies of the province's records in slot order, with the same lifetime as the spans of
// GetLinksInto.
std::span<const AdjacencyRecord> GetRecordsOutOf(std::int32_t id) {
    if (g_provinces == nullptr || id < 0 || id >= kProvinceArraySize) return {};
    if (g_linksInto.madeAt != g_adjacencyChanges) MakeLinksInto();
    const auto begin = static_cast<std::size_t>(g_linksInto.firstOut[static_cast<std::size_t>(id)]);
    const auto end = static_cast<std::size_t>(g_linksInto.firstOut[static_cast<std::size_t>(id) + 1]);
    return std::span<const AdjacencyRecord>(g_linksInto.out.data() + begin, end - begin);
}

static_assert(kProvinceArraySize == kProvinceRecordCount);

// Looks both names up on each call; a loop over many provinces should look them up once and use
// the other overload.
void CProvince::Reset() { Reset(FindTerrainIndex(kReservedTerrainName), GetGoodsIndex(kNoGoodsName)); }

// Puts the province back to its state before a definition. The bounding box, the neighbour records
// and the unit list are left as they are.
void CProvince::Reset(std::int32_t reservedTerrain, std::int32_t noGoods) {
    continent_ = region_ = area_ = -1;
    terrain_ = terrainBase_ = reservedTerrain;
    owner_ = controller_ = nullptr;
    saved = SavedFacts{};
    inEmpire_ = inEmpireBase_ = 0;
    known_ = 0;
    ClearDiscovery();
    visible_ = 0;
    winter_ = 0;
    mapShadeOffset_ = 15;
    // Derived from the neighbour records, which stay; the flags remain 0 until the records are
    // stored again.
    coastal_ = touchesLand_ = crossing_ = 0;

    // What a definition gives, back to what a province without one has.
    name_.clear();
    nameKey_.clear();
    cityName_.clear();
    label_[0] = '\0';
    goodsBase_ = noGoods;
    // The global function needs the leading colons, because the member of the same name hides it
    // here.
    goods_ = ::GetGoods(goodsBase_);
    piwLayout_ = nullptr;
    income_ = incomeBase_ = 0;
    manpower_ = manpowerBase_ = 0;
    mine_ = mineBase_ = 0;
    religion_ = religionBase_ = -1;
    culture_ = cultureBase_ = 0;
    ice_ = storm_ = 0;
    cotModifier_ = 0;
    climate_ = kArctic;
    sizeModifier_ = 0.0f;
    for (std::int32_t& link : riverLinks_) link = 0;
    colonizationDifficulty_ = 0;
    strategicValue_ = 0;
    maxNatives_ = natives_ = negotiation_ = tolerance_ = 0;
    ferocity_ = efficiency_ = 0.0f;
    seaAdjacency_ = 0;
    // The box survives the reset and gives every position a default: x from 100 to 151 gives 100 +
    // 51 / 2 = 125.
    const Point centre{box_.x1 + (box_.x2 - box_.x1) / 2, box_.y1 + (box_.y2 - box_.y1) / 2};
    centerPos_ = backgroundPos_ = portPos_ = cityPos_ = armyPos_ = manufactoryPos_ = centre;
    landscape_.clear();
    // These pointers are only cleared, here and in the destructor alike; combats below is owned
    // and deleted.
    ownerArea_ = nullptr;
    city_ = nullptr;
    tradingPost_ = nullptr;
    portLink_ = nullptr;
    threatValue_ = 0;
    port_ = false;
    portSeaZone_ = 0;
    ClearPathScratch();
    supply_sources = 0;
    pirate_value = 0;
    blockaded = 0;
    storm_active = 0;
    looted = 0;
    nativesContacted = 0;
    nationalism.Clear();
    control.Clear();
    ownerchange.Clear();
    province_revoltrisk = 0;
    cot_ = nullptr;
    tradingPost_ = nullptr;
    // The weather seed reads the counter: every machine starts it at 0.
    weather_counter = 0;
    unloot_date.Clear();
    first_discovery_date.Clear();
    being_emptied = 0;
    natives_sprite = loot_sprite = storm_sprite = ice_sprite = PictureState{};
    delete combats;
    // Set to null so that neither the next reset nor the destructor deletes it again.
    combats = nullptr;
    // No work of a game before stands in the next one.
    if (constructions != nullptr) constructions->DeleteAll();
}

// The terrain tests read the current terrain, not the base one.
bool CProvince::IsLand() const { return GetTerrainRecord(terrain_).type == TerrainRecord::kLand; }
bool CProvince::HasNavalTerrain() const { return GetTerrainRecord(terrain_).type == TerrainRecord::kNaval; }
bool CProvince::IsRiver() const { return GetTerrainRecord(terrain_).type == TerrainRecord::kRiver; }

// Sea and lake are decided by the area, not by the terrain type. A freshly reset province has the
// reserved terrain and is therefore neither.
bool CProvince::IsSea() const {
    const std::int32_t type = GetTerrainRecord(terrain_).type;
    return type != TerrainRecord::kRiver && type != TerrainRecord::kReserved && IsSeaArea(area_);
}

bool CProvince::IsLake() const {
    const std::int32_t type = GetTerrainRecord(terrain_).type;
    return type != TerrainRecord::kRiver && type != TerrainRecord::kReserved && IsLakeArea(area_);
}

void CProvince::SetLabel(const char* text) {
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    // Keeps room for the terminator: a text exactly as long as the array loses its last character.
    // Null gives an empty label.
    const std::size_t kept = length < sizeof label_ ? length : sizeof label_ - 1;
    if (kept > 0) std::memcpy(label_, text, kept);
    label_[kept] = '\0';
}

void CProvince::ClearDiscovery() {
    discoveredByAnyone_ = 0;
    discoveredFlag2_ = 0;
    std::memset(discoveredBy_, 0, sizeof discoveredBy_);
}

// Replaces the whole list with blank records and lowers the derived flags, which SetAdjacency then
// raises again. A negative total counts as 0.
void CProvince::SetAdjacencyRecords(std::int32_t total, std::int32_t neighbourCount) {
    NoteAdjacencyChange();
    adjacency_.assign(static_cast<std::size_t>(total < 0 ? 0 : total), AdjacencyRecord{});
    neighbourCount_ = neighbourCount;
    coastal_ = touchesLand_ = crossing_ = 0;
}

// Flags are only raised here, never lowered, so overwriting a record keeps what the old one
// raised. A river province stores its records but gets no flags.
void CProvince::SetAdjacency(std::int32_t i, const AdjacencyRecord& record) {
    if (i < 0 || i >= GetAdjacencyTotal()) return;
    NoteAdjacencyChange();
    adjacency_[static_cast<std::size_t>(i)] = record;
    if (IsRiver()) return;
    const CProvince* other = GetProvince(record.neighbour);
    if (other != nullptr) {
        // The two sides differ: a land province becomes coastal by a neighbour's naval terrain
        // alone, while a sea province must also lie in a sea area to be marked as touching land.
        if (IsLand() && other->HasNavalTerrain()) coastal_ = 1;
        if (IsSea() && other->IsLand()) touchesLand_ = 1;
    }
    if (record.kind == 1) crossing_ = 1;
}

// Changes every record that names the neighbour, on this side only; the neighbour's own records
// need their own call. Going through SetAdjacency keeps the counter and the flags right.
void CProvince::ChangeAdjacencies(std::int32_t neighbour, std::int32_t kind, std::int32_t through) {
    for (std::int32_t i = 0; i < GetAdjacencyTotal(); ++i)
        if (adjacency_[static_cast<std::size_t>(i)].neighbour == neighbour)
            SetAdjacency(i, AdjacencyRecord{neighbour, kind, through});
}

// Searches all records, including those past the neighbour count.
bool CProvince::IsNeighbour(std::int32_t id) const {
    for (const AdjacencyRecord& record : adjacency_)
        if (record.neighbour == id) return true;
    return false;
}

// Rivers and seas do not count as land neighbours. A land province with no records at all is an
// island too.
bool CProvince::IsIsland() const {
    if (!IsLand()) return false;
    for (const AdjacencyRecord& record : adjacency_) {
        const CProvince* other = GetProvince(record.neighbour);
        if (other != nullptr && other->IsLand()) return false;
    }
    return true;
}

// Appends a blank record and fills it through SetAdjacency, so that the flags follow. The
// neighbour count stays as it was.
void CProvince::AddAdjacency(const AdjacencyRecord& record) {
    NoteAdjacencyChange();
    adjacency_.push_back(AdjacencyRecord{});
    SetAdjacency(GetAdjacencyTotal() - 1, record);
}

CProvince::CProvince() : units(new CKVUnitList()), constructions(new CKVConstructionList()) {}

CProvince::~CProvince() {
    delete combats;
    delete constructions;
    delete units;
}

namespace {
// Each province's construction list by id. The provinces own the lists; these are copies of their
// pointers.
std::vector<CKVConstructionList*> g_constructionLists;
}  // namespace

namespace {

// The province array's memory, kept from one game to the next: a program
// that builds game after game (the tests, a player's next game) makes its
// provinces again in pages it already holds, where a fresh array of some
// megabytes cost its pages anew every time. Between games the memory is
// marked unusable for the address sanitizer, as freed memory is.
void* g_provinceStorage = nullptr;

constexpr std::size_t kProvinceStorageSize = sizeof(CProvince) * static_cast<std::size_t>(kProvinceArraySize);
// Plain operator new promises only this alignment, and the provinces are constructed directly in
// its memory.
static_assert(alignof(CProvince) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

}  // namespace

// Takes down any earlier array first, so pointers to its provinces end here.
void CreateProvinceArray() {
    DestroyProvinceArray();
    NoteAdjacencyChange();
    ++g_provinceArrays;
    if (g_provinceStorage == nullptr) g_provinceStorage = ::operator new(kProvinceStorageSize);
    // Must come before the constructors, which write into memory marked unusable since the last
    // array.
    UnpoisonMemory(g_provinceStorage, kProvinceStorageSize);
    auto* provinces = static_cast<CProvince*>(g_provinceStorage);
    // Counts finished provinces, so that a constructor that throws has just those destroyed, last
    // one first. The array pointer is still null then.
    std::int32_t made = 0;
    try {
        for (; made < kProvinceArraySize; ++made) new (provinces + made) CProvince();
    } catch (...) {
        while (made > 0) provinces[--made].~CProvince();
        PoisonMemory(g_provinceStorage, kProvinceStorageSize);
        throw;
    }
    // Until this line GetProvince returns null, so a province's constructor cannot reach other
    // provinces.
    g_provinces = provinces;
    g_constructionLists.assign(kProvinceArraySize, nullptr);
    for (std::int32_t id = 0; id < kProvinceArraySize; ++id) {
        g_provinces[id].SetID(kIdTypeProvince, id);
        g_provinces[id].SetId(id);
        g_constructionLists[static_cast<std::size_t>(id)] = g_provinces[id].constructions;
    }
}

// May be called with no array. The counter moves even so, which makes the next query build new
// tables.
void DestroyProvinceArray() {
    NoteAdjacencyChange();
    if (g_provinces != nullptr) {
        for (std::int32_t id = kProvinceArraySize; id > 0; --id) g_provinces[id - 1].~CProvince();
        // Only after the destructors, which still read this memory.
        PoisonMemory(g_provinceStorage, kProvinceStorageSize);
    }
    g_provinces = nullptr;
    g_constructionLists.clear();
}

// Null without an array. The pointer is good until the array is next made or taken down.
CKVConstructionList* const* GetConstructionListArray() {
    return g_provinces != nullptr ? g_constructionLists.data() : nullptr;
}

bool HasProvinceArray() { return g_provinces != nullptr; }

// Null for an id outside the array or while there is none, so callers can test the result instead
// of the id.
CProvince* GetProvince(std::int32_t id) {
    if (g_provinces == nullptr || id < 0 || id >= kProvinceArraySize) return nullptr;
    return &g_provinces[id];
}

// Checks nothing: the array must exist and the id must lie inside it.
CProvince* GetProvinceByIndex(std::int32_t id) { return &g_provinces[id]; }
