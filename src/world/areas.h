// The geography database: natives types (db\natives.txt) and the
// continents, regions and areas of db\map\geography.txt, read at start-up
// into one program-wide database, with lookups by name and index; and, for
// each game, the lists of the provinces of every area, region and
// continent and of the neighbouring areas of every area.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CProvince;
class association;

struct NativesRecord {
    char name[256] = {};
    std::int32_t index = 0;
    std::int32_t religion = -1;  // the religion of the same name
    std::int32_t country = 0;    // `tag`, else the natives country
    std::int32_t regenerate = 1;  // at least 1
    std::int32_t infantry = 100;  // 0 to 100
};

// What continents, regions and areas have in common.
struct GeographyRecord {
    static constexpr std::int32_t kDiscoveryNone = 0;
    static constexpr std::int32_t kDiscoveryAny = 1;
    static constexpr std::int32_t kDiscoveryAll = 2;

    char tag[256] = {};
    std::int32_t index = 0;
    std::int32_t id = 0;  // absolute value of `id`
    char name[256] = {};  // text key
    // Discovery victory points (`vp_discover_first`).
    char discoveryDesc[256] = {};
    std::int32_t discoveryType = kDiscoveryNone;
    std::int32_t discoveryValue = 0;
    bool discoveredFirst = false;

    virtual ~GeographyRecord() = default;
    // The display text of the name key.
    const char* GetDisplayName() const;
    // The display text of the discovery description, empty without one.
    const char* GetDiscoveryText() const;
    const char* GetContinentDiscoveryText() const { return GetDiscoveryText(); }
    const char* GetRegionDiscoveryText() const { return GetDiscoveryText(); }
    const char* GetAreaDiscoveryText() const { return GetDiscoveryText(); }
};

struct ContinentRecord : GeographyRecord {
    bool culture_change = true;
    bool whiteman_penalty = false;
    float popgrowth_island_colony = 0.0f;
    float popgrowth_continent_colony = 0.0f;
    bool popgrowth_penalty = false;
    bool cot_assign_penalty = false;
    bool combat_overrun = false;
    bool badboy_penalty = true;
    bool hre_election = false;
    bool available_mercenaries = true;
    std::int32_t vp_first_establishment = 0;
    bool firstEstablishment = false;
};

struct RegionRecord : GeographyRecord {
    static constexpr std::int32_t kPiracyLow = 0;
    static constexpr std::int32_t kPiracyMedium = 1;
    static constexpr std::int32_t kPiracyHigh = 2;

    bool movement_penalty = false;
    bool colonization_spread = false;
    float revolt_strength = 1.0f;
    std::int32_t natives = 0;  // natives index
    std::int32_t natives_death = 0;
    bool galleys_penalty = true;
    std::int32_t wind_penalty = 0;
    std::int32_t piracy = kPiracyMedium;
    std::int32_t vp_first_establishment = 0;
    bool firstEstablishment = false;
};

struct AreaRecord : GeographyRecord {
    static constexpr std::int32_t kLand = 0;
    static constexpr std::int32_t kSea = 1;
    static constexpr std::int32_t kLake = 2;

    std::int32_t type = kLand;
    bool IsSea() const { return type == kSea; }
};

class CKVGeographyDB {
public:
    CKVGeographyDB() = default;
    ~CKVGeographyDB();
    CKVGeographyDB(const CKVGeographyDB&) = delete;
    CKVGeographyDB& operator=(const CKVGeographyDB&) = delete;

    // Reads db\natives.txt and db\map\geography.txt (empty tables raise the
    // critical-error box).
    void ReadGeographyFiles();
    // Frees every record.
    void Clear();

    std::int32_t GetNativesCount() const { return static_cast<std::int32_t>(natives_.size()); }
    bool IsValidNativesIndex(std::int32_t i) const { return i >= 0 && i < GetNativesCount(); }
    // The first natives type of that religion, -1 when none.
    std::int32_t FindNativesEntry(std::int32_t religion) const;
    const NativesRecord* GetNatives(std::int32_t i) const;
    std::int32_t FindNativesIndex(const char* name) const;

    std::int32_t FindContinentIndex(const char* name) const;
    std::int32_t FindRegionIndex(const char* name) const;
    std::int32_t FindAreaIndex(const char* name) const;
    std::int32_t GetContinentCount() const { return static_cast<std::int32_t>(continents_.size()); }
    std::int32_t GetRegionCount() const { return static_cast<std::int32_t>(regions_.size()); }
    std::int32_t GetAreaCount() const { return static_cast<std::int32_t>(areas_.size()); }
    bool IsValidContinent(std::int32_t i) const { return i >= 0 && i < GetContinentCount(); }
    bool IsValidRegion(std::int32_t i) const { return i >= 0 && i < GetRegionCount(); }
    bool IsValidArea(std::int32_t i) const { return i >= 0 && i < GetAreaCount(); }
    // Records by index, null outside the table.
    ContinentRecord* GetContinent(std::int32_t i) const;
    RegionRecord* GetRegion(std::int32_t i) const;
    AreaRecord* GetArea(std::int32_t i) const;

private:
    void ReadNativesEntry(association& entry);
    void ReadGeographyEntry(association& entry);

    std::vector<std::unique_ptr<NativesRecord>> natives_;
    std::vector<std::unique_ptr<ContinentRecord>> continents_;
    std::vector<std::unique_ptr<RegionRecord>> regions_;
    std::vector<std::unique_ptr<AreaRecord>> areas_;
};

// The program's database: made at start-up and re-initialisation (after
// the previous one was destroyed), deleted at shutdown.
void CreateGeographyDB();
void DestroyGeographyDB();
bool HasGeographyDB();
CKVGeographyDB* GetGeographyDB();

// Index by tag (without regard to case), -1 when unknown or without the
// database.
std::int32_t GetContinentIndex(const char* name);
std::int32_t GetRegionIndex(const char* name);
std::int32_t GetAreaIndex(const char* name);
// The display name, "-" for an invalid index.
const char* GetContinentName(std::int32_t i);
const char* GetRegionName(std::int32_t i);
const char* GetAreaName(std::int32_t i);
// True for a valid area of the sea (lake) kind.
bool IsSeaArea(std::int32_t i);
bool IsLakeArea(std::int32_t i);

// Per-game lists.
void CreateGeographyProvinceLists();
void ClearGeographyProvinceLists();
void DestroyGeographyProvinceLists();
// A province joins the lists of its continent, region and area (those
// that are valid); the province reader calls it.
void AddProvinceToGeographyLists(CProvince* province);
// The provinces of an area (the first area's list for an invalid index;
// an empty list without lists).
const std::vector<CProvince*>& GetAreaProvinceList(std::int32_t area);
const std::vector<CProvince*>& GetRegionProvinceList(std::int32_t region);
const std::vector<CProvince*>& GetContinentProvinceList(std::int32_t continent);
// The indices of an area's neighbouring areas (empty for an invalid index).
const std::vector<std::int32_t>& GetAreaNeighbourList(std::int32_t area);
// Fills the neighbour-area lists from the land provinces' neighbours.
void BuildAreaNeighbourLists();
