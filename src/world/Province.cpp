#include "world/Province.h"

#include <cstring>
#include <string>

#include "core/event_routes.h"
#include "core/hat.h"
#include "core/mod_file.h"
#include "world/Culture.h"
#include "world/areas.h"
#include "world/religion.h"
#include "world/terrain.h"
#include "military/unit.h"

namespace {
CProvince* g_provinces = nullptr;

// A plain value of a definition key as text; a block logs and fails.
bool ReadText(association& item, std::string& out) {
    if (!item.is_simple()) {
        MOD_LOG("Expected simple assignment - Got this: %s\n", association_to_string(item).c_str());
        return false;
    }
    out = item.get_value().as_string().substr(0, 255);
    return true;
}
}  // namespace

static_assert(kProvinceArraySize == kProvinceRecordCount);

void CProvince::Reset() {
    continent_ = region_ = area_ = -1;
    terrain_ = terrainBase_ = -1;
    owner_ = controller_ = nullptr;
    inEmpire_ = inEmpireBase_ = 0;
    known_ = 0;
    ClearDiscovery();
    visible_ = 0;
    winter_ = 0;
    religion_ = religionBase_ = -1;
    culture_ = cultureBase_ = 0;
    ownerArea_ = nullptr;
    city_ = nullptr;
    port_ = false;
    revoltRisk_ = 0;
    shipbuildLimit_ = 0;
}

bool CProvince::ReadDefinition(association& block, std::int32_t id) {
    if (block.is_simple()) {
        MOD_LOG("Expected complex definition but got simple: %s\n", association_to_string(block).c_str());
        return false;
    }
    std::string continent, region, area, terrain = kReservedTerrainName;
    bool hasContinent = false, hasRegion = false, hasArea = false;
    for (association& item : *block.get_children()) {
        const std::string& key = item.name();
        if (key == "terrain") ReadText(item, terrain);
        else if (key == "continent") hasContinent = ReadText(item, continent) || hasContinent;
        else if (key == "region") hasRegion = ReadText(item, region) || hasRegion;
        else if (key == "area") hasArea = ReadText(item, area) || hasArea;
    }
    if (GetID().type != kIdTypeProvince || GetID().id != id) SetID(kIdTypeProvince, id);
    id_ = id;
    terrain_ = terrainBase_ = FindTerrainIndex(terrain.c_str());
    continent_ = hasContinent ? GetContinentIndex(continent.c_str()) : -1;
    region_ = hasRegion ? GetRegionIndex(region.c_str()) : -1;
    area_ = hasArea ? GetAreaIndex(area.c_str()) : -1;
    AddProvinceToGeographyLists(this);
    ReadReligionAndCulture(block);
    return true;
}

void CProvince::ReadReligionAndCulture(association& block) {
    std::string religion, culture = "none";
    for (association& item : *block.get_children()) {
        if (item.name() == "religion")
            ReadText(item, religion);
        else if (item.name() == "culture")
            ReadText(item, culture);
    }
    // An unknown religion gives the database's last one; an unknown culture
    // (or "none") gives "none".
    religion_ = GetReligionIndex(religion.c_str());
    if (religion_ < 0) religion_ = GetReligionCount() - 1;
    religionBase_ = religion_;
    culture_ = GetCultureIndex(culture.c_str());
    if (!IsValidCultureIndex(culture_)) culture_ = 0;
    cultureBase_ = culture_;
}

bool CProvince::IsLand() const { return GetTerrainRecord(terrain_).type == TerrainRecord::kLand; }
bool CProvince::HasNavalTerrain() const { return GetTerrainRecord(terrain_).type == TerrainRecord::kNaval; }
bool CProvince::IsRiver() const { return GetTerrainRecord(terrain_).type == TerrainRecord::kRiver; }

bool CProvince::IsSea() const {
    const std::int32_t type = GetTerrainRecord(terrain_).type;
    return type != TerrainRecord::kRiver && type != TerrainRecord::kReserved && IsSeaArea(area_);
}

bool CProvince::IsLake() const {
    const std::int32_t type = GetTerrainRecord(terrain_).type;
    return type != TerrainRecord::kRiver && type != TerrainRecord::kReserved && IsLakeArea(area_);
}

bool CProvince::IsKnownTo(std::int32_t countryIndex) const {
    return countryIndex >= 0 && countryIndex <= kMaxCountryIndex && discoveredBy_[countryIndex] != 0;
}

void CProvince::Discover(std::int32_t countryIndex) {
    if (countryIndex < 0 || countryIndex > kMaxCountryIndex) return;
    discoveredBy_[countryIndex] = 1;
    discoveredByAnyone_ = 1;
}

void CProvince::ClearDiscovery() {
    discoveredByAnyone_ = 0;
    discoveredFlag2_ = 0;
    std::memset(discoveredBy_, 0, sizeof discoveredBy_);
}

void CProvince::SetAdjacencyRecords(std::int32_t total, std::int32_t neighbourCount) {
    adjacency_.assign(static_cast<std::size_t>(total < 0 ? 0 : total), AdjacencyRecord{});
    neighbourCount_ = neighbourCount;
    coastal_ = touchesLand_ = crossing_ = 0;
}

void CProvince::SetAdjacency(std::int32_t i, const AdjacencyRecord& record) {
    if (i < 0 || i >= GetAdjacencyTotal()) return;
    adjacency_[static_cast<std::size_t>(i)] = record;
    if (IsRiver()) return;
    const CProvince* other = GetProvince(record.neighbour);
    if (other != nullptr) {
        if (IsLand() && other->IsSea()) coastal_ = 1;
        if (IsSea() && other->IsLand()) touchesLand_ = 1;
    }
    if (record.kind == 1) crossing_ = 1;
}

void CProvince::AddAdjacency(const AdjacencyRecord& record) {
    adjacency_.push_back(AdjacencyRecord{});
    SetAdjacency(GetAdjacencyTotal() - 1, record);
}

CProvince::CProvince() : units(new CKVUnitList()) {}

CProvince::~CProvince() { delete units; }

void CreateProvinceArray() {
    DestroyProvinceArray();
    g_provinces = new CProvince[kProvinceArraySize];
    for (std::int32_t id = 0; id < kProvinceArraySize; ++id) {
        g_provinces[id].SetID(kIdTypeProvince, id);
        g_provinces[id].SetId(id);
    }
}

void DestroyProvinceArray() {
    delete[] g_provinces;
    g_provinces = nullptr;
}

bool HasProvinceArray() { return g_provinces != nullptr; }

CProvince* GetProvince(std::int32_t id) {
    if (g_provinces == nullptr || id < 0 || id >= kProvinceArraySize) return nullptr;
    return &g_provinces[id];
}

void CProvince::UpdateNeighbourBlockades(CProvince* province) {
    if (province != nullptr) ++province->blockadeUpdates_;
}

CProvince* GetProvinceByIndex(std::int32_t id) { return &g_provinces[id]; }
