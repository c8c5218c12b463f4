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
#include "colour_scales.h"
#include "map_encoder.h"
#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {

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

// One entry of incgrid.tbl before the local indices are known. A place
// with no province in it names local index 0, which the game reads as the
// map's province 0 of the reserved unknown terrain: it must weigh as far
// away (255), or a known block beside it takes the full unknown shade.
struct IncognitaEntry {
    std::int32_t own = 0;
    std::array<std::int32_t, 3> near{};
    std::array<std::uint8_t, 3> weight{255, 255, 255};
};

// The block's own province (the commonest of a sample of its pixels) and
// the three nearest other provinces within reach, each weighted by its
// distance: 0 next to the block's middle, 255 at the reach's end. Fewer
// than three within reach leave the rest of the places empty and far.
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

// The terrain texture: each tile is the grain of one terrain, small
// strokes and dots a few shades lighter and darker than the colour the
// terrain mode gives it, the way a printed map shows its grain. Index 0 is
// transparent where the game lays the tile over the map.
enum class Mark { kDot, kDash, kSlope, kTree };

struct TileLook {
    Rgb colour;
    Mark mark;
    int density;      // of 16 cells of 4 x 4 pixels, how many carry a mark
    int firstShade;   // the shades the marks take, of kTileShades
    int lastShade;
};

TileLook LookOfTile(std::size_t tile) {
    const auto& terrains = ModelTerrains();
    if (tile >= terrains.size()) return {kWinterRgb, Mark::kDot, 5, 2, 5};  // the polar wastes
    const std::string name = terrains[tile].name;
    if (std::string(terrains[tile].type) != "land") return {kWaterRgb, Mark::kDash, 4, 5, 7};
    struct Named {
        const char* name;
        Mark mark;
        int density, firstShade, lastShade;
    };
    static const Named kLooks[] = {
        {"plains", Mark::kDot, 8, 1, 6},   {"farmlands", Mark::kDash, 5, 1, 6}, {"forest", Mark::kTree, 11, 0, 2},
        {"woods", Mark::kTree, 7, 0, 3},   {"hills", Mark::kSlope, 5, 1, 3},    {"mountains", Mark::kSlope, 9, 0, 2},
        {"marsh", Mark::kDash, 8, 0, 6},   {"desert", Mark::kDot, 7, 1, 6},     {"steppe", Mark::kDot, 9, 1, 6},
        {"jungle", Mark::kTree, 12, 0, 3}, {"tundra", Mark::kDot, 7, 1, 6}};
    for (const Named& look : kLooks)
        if (name == look.name) return {TerrainRgb(name), look.mark, look.density, look.firstShade, look.lastShade};
    return {TerrainRgb(name), Mark::kDot, 7, 1, 6};
}

// The shades of a tile: 0 to 3 darker (a fifth of the way to black at
// most), 4 to 7 lighter (a quarter of the way to white at most).
constexpr int kTileShades = 8;

Rgb TileShade(Rgb colour, int shade) {
    if (shade < 4) return Mix(colour, Rgb{0, 0, 0}, 0.05 * (4 - shade));
    return Mix(colour, Rgb{255, 255, 255}, 0.06 * (shade - 3));
}

Palette TilePalette(std::size_t tileCount) {
    Palette palette{};
    for (std::size_t tile = 0; tile < tileCount; ++tile)
        for (int shade = 0; shade < kTileShades; ++shade) {
            const std::size_t entry = 2 + tile * kTileShades + static_cast<std::size_t>(shade);
            if (entry < palette.size()) palette[entry] = TileShade(LookOfTile(tile).colour, shade);
        }
    // The entries no tile uses: greys up to white at 255.
    const std::size_t used = 2 + tileCount * kTileShades;
    for (std::size_t entry = used; entry < palette.size(); ++entry) {
        const auto grey = static_cast<std::uint8_t>(255 * (entry - used + 1) / (palette.size() - used));
        palette[entry] = Rgb{grey, grey, grey};
    }
    return palette;
}

std::uint8_t TilePixel(std::size_t tile, int x, int y) {
    const TileLook look = LookOfTile(tile);
    // Each 4 x 4 cell holds at most one mark, placed by a hash of the cell.
    const auto cell = static_cast<std::uint32_t>((y / 4) * 8 + x / 4);
    std::uint32_t h = (cell + 1) * 2654435761u ^ (static_cast<std::uint32_t>(tile) + 1) * 40503u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    if (static_cast<int>(h % 16) >= look.density) return 0;
    const int ax = static_cast<int>((h >> 4) % 4), ay = static_cast<int>((h >> 6) % 4);
    const int lx = x % 4, ly = y % 4;
    bool on = false;
    switch (look.mark) {
    case Mark::kDot: on = lx == ax && ly == ay; break;
    case Mark::kDash: on = ly == ay && lx >= ax % 2 && lx <= ax % 2 + 2; break;  // three pixels across
    case Mark::kSlope: {  // three pixels rising to the right
        const int bx = ax % 2, by = ay % 2;
        on = lx >= bx && lx <= bx + 2 && ly == by + 2 - (lx - bx);
        break;
    }
    case Mark::kTree: on = lx == ax && (ly == ay % 3 || ly == ay % 3 + 1); break;  // two pixels down
    }
    if (!on) return 0;
    const int span = look.lastShade - look.firstShade + 1;
    const int shade = look.firstShade + static_cast<int>((h >> 8) % static_cast<std::uint32_t>(span));
    return static_cast<std::uint8_t>(2 + tile * kTileShades + static_cast<std::size_t>(shade));
}

void WriteTiles(World& world, const WorldModel& model) {
    const auto& terrains = ModelTerrains();
    // A tile for each terrain and the polar wastes, and a last one left
    // blank: a block where terrains meet takes the blank tile, so that no
    // terrain's grain falls on its neighbour's land or on the sea.
    const std::size_t terrainTiles = terrains.size() + 1;
    const std::size_t blankTile = terrainTiles;
    const std::size_t tileCount = terrainTiles + 1;
    auto terrainIndex = [&terrains](const std::string& name) {
        for (std::size_t i = 0; i < terrains.size(); ++i)
            if (name == terrains[i].name) return i;
        return terrains.size();
    };
    if (2 + terrainTiles * kTileShades > 256) world.Fail("the terrain texture's shades do not fit its palette");
    const Palette palette = TilePalette(terrainTiles);
    world.WriteFile("map\\tiles.bmp", Bmp8(static_cast<int>(tileCount) * kBlock, kBlock, palette, [=](int x, int y) {
                        const auto tile = static_cast<std::size_t>(x / kBlock);
                        return tile == blankTile ? std::uint8_t{0} : TilePixel(tile, x % kBlock, y);
                    }));
    world.WriteFile("gfx\\palettes\\tile.bmp", PaletteBmp(palette));
    // Column by column: the tile of the block's terrain, looked at on a
    // grid of 4 x 4 points; the blank tile where they differ.
    static constexpr int kLook[4] = {0, 10, 21, 31};
    std::string index;
    for (int c = 0; c < kBlockColumns; ++c)
        for (int r = 0; r < kBlockRows; ++r) {
            std::size_t tile = terrainIndex(model.Province(model.ProvinceAt(c * kBlock + kBlock / 2, r * kBlock + kBlock / 2)).terrain);
            for (int ly : kLook)
                for (int lx : kLook) {
                    const std::int32_t id = model.ProvinceAt(c * kBlock + lx, r * kBlock + ly);
                    if (terrainIndex(model.Province(id).terrain) != tile) tile = blankTile;
                }
            PutU16(index, static_cast<std::uint16_t>(tile));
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
