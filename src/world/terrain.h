// Terrains: db\map\terrains.txt read into one table, in file order, with
// the reserved terrain "terra_incognita" always last. A province's terrain
// index points into it; an index outside the table reads the first record.
#pragma once

#include <cstdint>

struct TerrainRecord {
    static constexpr std::int32_t kLand = 0;
    static constexpr std::int32_t kNaval = 1;
    static constexpr std::int32_t kRiver = 2;
    static constexpr std::int32_t kReserved = 3;

    char name[256] = {};
    std::int32_t index = 0;
    // Position 0 to 26 of the named colour of the terrain colour scale, 27
    // when the name matches none.
    std::int32_t color = 26;
    std::int32_t type = kLand;
    float move_cost = 1.0f;
    std::int32_t attrition_limit = 0;
    std::uint8_t attacker_penalty = 0;
    std::uint8_t cavalry_bonus = 0;
    std::uint8_t artillery_penalty = 0;
    std::int32_t siege = 0;
    float ai_attack_power = 1.0f;
    std::uint8_t ai_conquer_check = 0;
};

inline constexpr const char* kReservedTerrainName = "terra_incognita";

// Reads db\map\terrains.txt (emptying the table first) and appends the
// reserved terrain. Messages go to the mod debug log.
void LoadTerrains();
// Frees every record; the table is empty afterwards.
void DestroyTerrains();
inline void FreeTerrains() { DestroyTerrains(); }

std::int32_t GetTerrainCount();
// Index of the terrain of that name (without regard to case), -1 when none.
std::int32_t FindTerrainIndex(const char* name);
// count - 1: the reserved terrain.
std::int32_t GetReservedTerrainIndex();
bool IsValidTerrainIndex(std::int32_t index);
// The record of an index; an index outside the table gives the first
// record, and an empty table a record of defaults.
const TerrainRecord& GetTerrainRecord(std::int32_t index);
// The `siege` value of a terrain (the first record's outside the table).
inline std::int32_t GetTerrainSiegeValue(std::int32_t index) { return GetTerrainRecord(index).siege; }
// The text of "TERRAIN_<name>".
const char* GetTerrainDisplayName(const char* name);
// The position of a colour name among the terrain colour scale's 27 names
// (without regard to case), 27 when none matches. Until the colour scales
// are loaded there are no names and every terrain reads 27.
std::int32_t FindTerrainColour(const char* name);
