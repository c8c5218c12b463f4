// The sample world's one model: land and sea, provinces, terrain, climate
// and the geography of areas, regions and continents. It is built once per
// generator run from the world's seed (World::Model) and every step that
// writes map tables or databases reads it, so all files agree.
//
// Map space: x from 0 to 18,943 wrapping around, y from 0 to 7,295 (y = 0
// the north). Province ids run from 1 to 2,019; 0 is "no province".
// Geography indices are positions in the model's lists, which are also the
// order in which db\map\geography.txt lists them (so they equal the game's
// indices after it reads the file).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace worldgen {

class World;

inline constexpr std::int32_t kMapWidth = 18944;
inline constexpr std::int32_t kMapHeight = 7296;
// Ids 1 to 2,019: every one of them is a province of the model.
inline constexpr std::int32_t kLastProvinceId = 2019;
inline constexpr std::int32_t kProvinceCount = kLastProvinceId + 1;  // with id 0

enum class ProvinceKind : std::uint8_t { kNone, kLand, kSea, kLake, kRiver };

// The climates of provinces.txt, in the order of their numbers there.
enum class Climate : std::uint8_t {
    kDesertic, kTropical, kTemperate, kNContinental, kSContinental, kTundra, kArctic
};
const char* ClimateName(Climate climate);

// A terrain of db\map\terrains.txt: its name and its kind ("land", "naval"
// or "river"); polar wastes use the game's reserved "terra_incognita",
// which is not in this list.
struct TerrainKind {
    const char* name;
    const char* type;
};
// The terrains the model uses, in the order of terrains.txt.
const std::vector<TerrainKind>& ModelTerrains();
inline constexpr const char* kPolarTerrain = "terra_incognita";

struct MapPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// A bounding box in map pixels, edges inclusive. A province across the
// seam has x1 < 0 (its left part counted from the right edge minus the
// map's width), so x1 <= x2 always.
struct MapBox {
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = -1;
    std::int32_t y2 = -1;
};

// One adjacency record as map\adjacent.tbl stores it: the neighbour, the
// crossing kind (0 plain, 1 across a river, 2 across a strait) and the
// province crossed (the strait's sea zone, else 0).
struct Neighbour {
    std::int32_t id = 0;
    std::int32_t kind = 0;
    std::int32_t through = 0;
};
inline constexpr std::int32_t kCrossingPlain = 0;
inline constexpr std::int32_t kCrossingRiver = 1;
inline constexpr std::int32_t kCrossingStrait = 2;

struct ModelProvince {
    std::int32_t id = 0;
    ProvinceKind kind = ProvinceKind::kNone;
    // Text key of its name ("PROV<id>") and the English name.
    std::string nameKey;
    std::string name;
    // Geography indices (into the model's lists); -1 for rivers, which
    // belong to no area.
    std::int32_t continent = -1;
    std::int32_t region = -1;
    std::int32_t area = -1;
    // A name of ModelTerrains() or kPolarTerrain.
    std::string terrain;
    Climate climate = Climate::kTemperate;
    bool polar = false;  // a polar waste (terrain "terra_incognita")
    // Degrees north (negative south) of its centre, and mean height of its
    // land (metres above the sea, negative below) and moisture (0 to 1).
    float latitude = 0.0f;
    float elevation = 0.0f;
    float moisture = 0.0f;
    MapPoint centre;   // a pixel of the province near the middle of its mass
    MapBox box;        // its extent at the closest zoom
    std::int64_t pixels = 0;
    // Adjacency in file order: every touching province and the crossings,
    // sorted by id, then the rivers it touches (last, as the game's rules
    // count neighbours up to the first river).
    std::vector<Neighbour> neighbours;
    // For a land province: the sea zone it touches most (0 when inland).
    std::int32_t seaAdjacency = 0;
};

enum class AreaType : std::uint8_t { kLand, kSea, kLake };

struct ModelArea {
    std::string tag;      // lower-case, unique
    std::string nameKey;  // text key of its name
    std::string name;
    AreaType type = AreaType::kLand;
    std::int32_t region = 0;
    std::vector<std::int32_t> provinces;
};

struct ModelRegion {
    std::string tag;
    std::string nameKey;
    std::string name;
    bool sea = false;
    std::int32_t continent = 0;
    std::vector<std::int32_t> areas;
};

struct ModelContinent {
    std::string tag;
    std::string nameKey;
    std::string name;
    bool sea = false;    // the one continent of the oceans
    bool polar = false;  // the polar wastes
    std::vector<std::int32_t> regions;
};

// A strait: two land provinces joined across a sea zone, with the point
// where its picture stands.
struct Strait {
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::int32_t through = 0;
    MapPoint site;
};

// A raster of province ids and shades (0 to 63) of one zoom; zoom shift L
// has width 18,944 >> L and height ceil(7,296 / 2^L).
struct Raster {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint16_t> ids;
    std::vector<std::uint8_t> shades;

    std::uint16_t IdAt(std::int32_t x, std::int32_t y) const {
        return ids[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
    }
    std::uint8_t ShadeAt(std::int32_t x, std::int32_t y) const {
        return shades[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

class WorldModel {
public:
    // Builds the whole model from a seed (a few seconds, ~0.6 GB).
    static WorldModel Build(std::uint32_t seed);

    // provinces[id] for ids 0 to 2,019 (entry 0 is kNone).
    std::vector<ModelProvince> provinces;
    std::vector<ModelContinent> continents;
    std::vector<ModelRegion> regions;
    std::vector<ModelArea> areas;
    std::vector<Strait> straits;
    // The province a country without cities takes as its capital.
    std::int32_t mapCentre = 0;
    // The sea zones whose control counts.
    std::vector<std::int32_t> controlledSeaZones;
    // A contiguous group of land provinces: the Empire.
    std::vector<std::int32_t> empire;
    // zooms[L]: the raster of zoom shift L (0 the closest).
    Raster zooms[3];

    const ModelProvince& Province(std::int32_t id) const {
        return provinces[static_cast<std::size_t>(id)];
    }
    // Province at a map point of the closest zoom (x wrapped), 0 outside.
    std::uint16_t ProvinceAt(std::int32_t x, std::int32_t y) const {
        if (y < 0 || y >= kMapHeight) return 0;
        x %= kMapWidth;
        return zooms[0].IdAt(x < 0 ? x + kMapWidth : x, y);
    }
    // Ids of every province of a kind, ascending.
    std::vector<std::int32_t> IdsOfKind(ProvinceKind kind) const;
    bool IsLandLike(std::int32_t id) const;  // land or polar waste
};

// The model of a generator run, built at the first call.
const WorldModel& GetWorldModel(World& world);

}  // namespace worldgen
