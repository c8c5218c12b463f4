// The map tables of the world model: map\lightmap1.tbl to lightmap3.tbl,
// idgrid.tbl, incgrid.tbl, boundbox.tbl, adjacent.tbl, index.tbl with
// tiles.bmp and its palette gfx\palettes\tile.bmp, and the minimap's two
// pictures.
#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bmp_files.h"
#include "map_encoder.h"
#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr int kBlock = 32;
constexpr int kBlockColumns = kMapWidth / kBlock;  // 592
constexpr int kBlockRows = kMapHeight / kBlock;    // 228
constexpr int kSuperBlock = 2048;
constexpr int kSuperColumns = 10;
constexpr int kSuperRows = 4;
// How far a block looks for the provinces that shade it in.
constexpr int kIncognitaReach = 64;

void PutI32(std::string& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
}

void PutU16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

BorderRule ModelBorderRule(const WorldModel& model) {
    BorderRule rule;
    rule.bordered = [&model](std::int32_t id) {
        const ModelProvince& p = model.Province(id);
        return p.kind == ProvinceKind::kLand && !p.polar;
    };
    rule.slotOf = [&model](std::int32_t id, std::int32_t neighbour) {
        const auto& list = model.Province(id).neighbours;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].id == neighbour) return static_cast<std::int32_t>(i);
        return std::int32_t{-1};
    };
    return rule;
}

void WriteLightmaps(World& world, const WorldModel& model) {
    const BorderRule rule = ModelBorderRule(model);
    for (int zoom = 0; zoom < 3; ++zoom) {
        std::string file;
        std::string error;
        if (!EncodeLightmap(model.zooms[zoom], rule, file, error)) {
            world.Fail("lightmap" + std::to_string(zoom + 1) + ".tbl: " + error);
            continue;
        }
        world.WriteFile("map\\lightmap" + std::to_string(zoom + 1) + ".tbl", file);
    }
}

// One entry of incgrid.tbl before the local indices are known.
struct IncognitaEntry {
    std::int32_t own = 0;
    std::array<std::int32_t, 3> near{};
    std::array<std::uint8_t, 3> weight{};
};

// The block's own province (the commonest of a sample of its pixels) and
// the three nearest other provinces within reach, each weighted by its
// distance: 0 next to the block's middle, 255 at the reach's end.
IncognitaEntry IncognitaOf(const WorldModel& model, int column, int row) {
    IncognitaEntry entry;
    const int x0 = column * kBlock;
    const int y0 = row * kBlock;
    std::vector<std::pair<std::int32_t, int>> counts;
    for (int y = y0; y < y0 + kBlock; y += 4)
        for (int x = x0; x < x0 + kBlock; x += 4) {
            const std::int32_t id = model.ProvinceAt(x, y);
            auto it = std::find_if(counts.begin(), counts.end(), [id](const auto& c) { return c.first == id; });
            if (it == counts.end()) counts.emplace_back(id, 1);
            else ++it->second;
        }
    entry.own = std::max_element(counts.begin(), counts.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; })
                    ->first;
    std::vector<std::pair<std::int32_t, int>> nearest;  // id, squared distance
    const int cx = x0 + kBlock / 2;
    const int cy = y0 + kBlock / 2;
    for (int y = y0 - kIncognitaReach; y < y0 + kBlock + kIncognitaReach; y += 4) {
        if (y < 0 || y >= kMapHeight) continue;
        for (int x = x0 - kIncognitaReach; x < x0 + kBlock + kIncognitaReach; x += 4) {
            const std::int32_t id = model.ProvinceAt(x, y);
            if (id == entry.own || id == 0) continue;
            const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            auto it = std::find_if(nearest.begin(), nearest.end(), [id](const auto& n) { return n.first == id; });
            if (it == nearest.end()) nearest.emplace_back(id, d);
            else it->second = std::min(it->second, d);
        }
    }
    std::sort(nearest.begin(), nearest.end(),
              [](const auto& a, const auto& b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    const int reach = kIncognitaReach + kBlock / 2;
    for (std::size_t i = 0; i < 3 && i < nearest.size(); ++i) {
        entry.near[i] = nearest[i].first;
        int distance = 0;
        while ((distance + 1) * (distance + 1) <= nearest[i].second) ++distance;
        entry.weight[i] = static_cast<std::uint8_t>(std::min(255, distance * 255 / reach));
    }
    return entry;
}

int SuperBlockOf(int x, int y) { return (x / kSuperBlock) * kSuperRows + y / kSuperBlock; }

void WriteIdGridAndIncognita(World& world, const WorldModel& model) {
    std::vector<IncognitaEntry> entries(static_cast<std::size_t>(kBlockColumns) * kBlockRows);
    std::vector<std::thread> workers;
    const int threads = static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int r = t; r < kBlockRows; r += threads)
                for (int c = 0; c < kBlockColumns; ++c)
                    entries[static_cast<std::size_t>(r) * kBlockColumns + static_cast<std::size_t>(c)] =
                        IncognitaOf(model, c, r);
        });
    for (std::thread& worker : workers) worker.join();

    // Each super-block lists the provinces drawn in it and those its
    // blocks' entries name, ascending from local index 1.
    std::vector<std::set<std::int32_t>> members(kSuperColumns * kSuperRows);
    {
        std::vector<std::uint8_t> drawn(members.size() * kProvinceCount);
        const Raster& full = model.zooms[0];
        for (int y = 0; y < kMapHeight; ++y)
            for (int x = 0; x < kMapWidth; ++x)
                drawn[static_cast<std::size_t>(SuperBlockOf(x, y)) * kProvinceCount + full.IdAt(x, y)] = 1;
        for (std::size_t s = 0; s < members.size(); ++s)
            for (int id = 0; id < kProvinceCount; ++id)
                if (drawn[s * kProvinceCount + static_cast<std::size_t>(id)]) members[s].insert(id);
    }
    for (int r = 0; r < kBlockRows; ++r)
        for (int c = 0; c < kBlockColumns; ++c) {
            const IncognitaEntry& e = entries[static_cast<std::size_t>(r) * kBlockColumns + static_cast<std::size_t>(c)];
            auto& set = members[static_cast<std::size_t>(SuperBlockOf(c * kBlock, r * kBlock))];
            set.insert(e.own);
            for (std::int32_t id : e.near)
                if (id != 0) set.insert(id);
        }
    std::string idgrid;
    std::vector<std::vector<std::int32_t>> local(members.size());
    for (std::size_t s = 0; s < members.size(); ++s) {
        local[s].push_back(0);
        for (std::int32_t id : members[s])
            if (id != 0) local[s].push_back(id);
        if (local[s].size() > 256) {
            world.Fail("idgrid.tbl: more than 255 provinces in super-block " + std::to_string(s));
            local[s].resize(256);
        }
        for (std::size_t k = 0; k < 256; ++k) PutI32(idgrid, k < local[s].size() ? local[s][k] : 0);
    }
    world.WriteFile("map\\idgrid.tbl", idgrid);

    std::string incgrid;
    for (int r = 0; r < kBlockRows; ++r)
        for (int c = 0; c < kBlockColumns; ++c) {
            const IncognitaEntry& e = entries[static_cast<std::size_t>(r) * kBlockColumns + static_cast<std::size_t>(c)];
            const auto& ids = local[static_cast<std::size_t>(SuperBlockOf(c * kBlock, r * kBlock))];
            auto localIndex = [&ids](std::int32_t id) {
                if (id == 0) return 0;
                auto it = std::find(ids.begin(), ids.end(), id);
                return it == ids.end() ? 0 : static_cast<int>(it - ids.begin());
            };
            incgrid.push_back(static_cast<char>(localIndex(e.own)));
            for (std::int32_t id : e.near) incgrid.push_back(static_cast<char>(localIndex(id)));
            incgrid.push_back('\0');
            for (std::uint8_t w : e.weight) incgrid.push_back(static_cast<char>(w));
        }
    world.WriteFile("map\\incgrid.tbl", incgrid);
}

void WriteBoundsAndAdjacency(World& world, const WorldModel& model) {
    std::string boxes;
    for (const ModelProvince& p : model.provinces) {
        PutI32(boxes, p.box.x1);
        PutI32(boxes, p.box.y1);
        PutI32(boxes, p.box.x2);
        PutI32(boxes, p.box.y2);
    }
    world.WriteFile("map\\boundbox.tbl", boxes);

    std::string adjacency;
    std::int32_t records = 0;
    for (const ModelProvince& p : model.provinces) {
        PutI32(adjacency, records);
        records += static_cast<std::int32_t>(p.neighbours.size());
    }
    PutI32(adjacency, records);
    for (const ModelProvince& p : model.provinces)
        for (const Neighbour& n : p.neighbours) {
            PutI32(adjacency, n.id);
            PutI32(adjacency, n.kind);
            PutI32(adjacency, n.through);
        }
    // 113,000 bytes is the size the game reads as the older 1,615-province
    // layout.
    if (adjacency.size() == 113000) world.Fail("adjacent.tbl would be read in the 1,615-province layout");
    world.WriteFile("map\\adjacent.tbl", adjacency);
}

// The tile of each terrain: a sparse texture of palette indices (0 is
// transparent where the game lays it over the map).
std::uint8_t TilePixel(std::size_t terrain, int x, int y) {
    const std::uint32_t h = (static_cast<std::uint32_t>(x) * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u) ^
                            (static_cast<std::uint32_t>(terrain) * 83492791u);
    const std::uint32_t mix = (h ^ (h >> 13)) * 0x5bd1e995u;
    const int density = static_cast<int>(terrain % 5) + 2;  // in 32
    if (static_cast<int>((mix >> 8) % 32) >= density) return 0;
    return static_cast<std::uint8_t>(2 + (terrain * 16 + (mix >> 20) % 16) % 254);
}

void WriteTiles(World& world, const WorldModel& model) {
    const auto& terrains = ModelTerrains();
    const std::size_t tileCount = terrains.size() + 1;  // and the polar wastes
    auto terrainIndex = [&terrains](const std::string& name) {
        for (std::size_t i = 0; i < terrains.size(); ++i)
            if (name == terrains[i].name) return i;
        return terrains.size();
    };
    const Palette palette = CubePalette();
    world.WriteFile("map\\tiles.bmp", Bmp8(static_cast<int>(tileCount) * kBlock, kBlock, palette, [](int x, int y) {
                        return TilePixel(static_cast<std::size_t>(x / kBlock), x % kBlock, y);
                    }));
    world.WriteFile("gfx\\palettes\\tile.bmp", PaletteBmp(palette));
    // Column by column: the tile of the terrain of the block's middle.
    std::string index;
    for (int c = 0; c < kBlockColumns; ++c)
        for (int r = 0; r < kBlockRows; ++r) {
            const std::int32_t id = model.ProvinceAt(c * kBlock + kBlock / 2, r * kBlock + kBlock / 2);
            PutU16(index, static_cast<std::uint16_t>(terrainIndex(model.Province(id).terrain)));
        }
    world.WriteFile("map\\index.tbl", index);
}

Rgb TerrainColour(const ModelProvince& p) {
    if (p.kind == ProvinceKind::kSea) return p.terrain == "ocean" ? Rgb{40, 70, 130} : Rgb{60, 100, 160};
    if (p.kind == ProvinceKind::kLake || p.kind == ProvinceKind::kRiver) return Rgb{70, 120, 180};
    if (p.polar) return Rgb{235, 240, 245};
    static const std::pair<const char*, Rgb> kColours[] = {
        {"plains", {150, 170, 90}},   {"farmlands", {170, 185, 100}}, {"forest", {60, 110, 50}},
        {"woods", {90, 135, 70}},     {"hills", {150, 135, 90}},      {"mountains", {130, 115, 105}},
        {"marsh", {100, 125, 95}},    {"desert", {215, 195, 135}},    {"steppe", {185, 175, 110}},
        {"jungle", {45, 100, 45}},    {"tundra", {170, 175, 160}}};
    for (const auto& [name, colour] : kColours)
        if (p.terrain == name) return colour;
    return Rgb{128, 128, 128};
}

void WriteMinimaps(World& world, const WorldModel& model) {
    const Raster& small = model.zooms[2];
    constexpr int kWidth = 148;
    constexpr int kHeight = 57;
    const int step = small.width / kWidth;  // 32 pixels of zoom 2 per minimap pixel
    auto idAt = [&](int x, int y) { return small.IdAt(x * step + step / 2, std::min(small.height - 1, y * step + step / 2)); };
    const std::string folder = "gfx\\interface\\sorvel\\map\\";
    world.WriteFile(folder + "minimapfull.bmp", OpaqueBmp24(kWidth, kHeight, [&](int x, int y) {
                        return TerrainColour(model.Province(idAt(x, y)));
                    }));
    world.WriteFile(folder + "minimapempty.bmp", OpaqueBmp24(kWidth, kHeight, [&](int x, int y) {
                        const bool water = model.Province(idAt(x, y)).kind == ProvinceKind::kSea;
                        return water ? Rgb{196, 186, 160} : Rgb{214, 202, 172};
                    }));
}

void WriteMapTables(World& world) {
    const WorldModel& model = GetWorldModel(world);
    WriteLightmaps(world, model);
    WriteIdGridAndIncognita(world, model);
    WriteBoundsAndAdjacency(world, model);
    WriteTiles(world, model);
    WriteMinimaps(world, model);
}

}  // namespace

WORLDGEN_STEP("map tables", kRankData, WriteMapTables);

}  // namespace worldgen
