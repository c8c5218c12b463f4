// The sample world's map through the game's own readers: the codec gives
// back every province, the tables agree with the raster, and loading logs
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bmp_files.h"
#include "colour_scales.h"
#include "world_model.h"
#include "core/file.h"
#include "country/countrydb.h"
#include "platform/dialog.h"
#include "support/data_folder.h"
#include "world/GameMapBase.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/colour_scales.h"
#include "world/incognita.h"
#include "world/map_codec.h"
#include "world/technology.h"
#include "world/terrain.h"

namespace {

// Both sides are whole multiples of 32 at zoom shifts 0, 1 and 2, which DecodeZoom relies on:
// 18944 by 7296 is 592 by 228 blocks, and shifted by 2 it is 4736 by 1824, or 148 by 57 blocks.
constexpr int kWidth = 18944;
constexpr int kHeight = 7296;

// The world is loaded once and shared by the whole suite through static members. A test that
// changes provinces or files therefore has to put them back, or the tests after it see the change.
class SampleWorldMapTest : public ::testing::Test {
protected:
    // The dialog and the log are in place before the first loader runs, so whatever the loaders
    // report is caught. Nothing is asserted here: the outcome is kept in mapLoaded and loadLog for
    // LoadsWithoutAWord to judge.
    static void SetUpTestSuite() {
        folder = std::make_unique<test::DataFolder>();
        folder->CopySampleWorld();
        platform::SetDialog(&dialog);
        folder->StartModLog();
        mapLoaded = LoadMap();
        CreateGeographyDB();
        // provinces_special.txt names the countries' national provinces.
        CreateTechGroupTable();
        // The countries' status-bar colours are named from the political scale.
        LoadColourScales();
        CreateCountryDB();
        LoadProvinces();
        loadLog = test::WithoutFileNotes(folder->TakeModLog());
    }
    // The folder goes last, after the data loaded from it, and the dialog is unregistered before
    // the suite ends.
    static void TearDownTestSuite() {
        DestroyGeographyProvinceLists();
        DestroyCountryDB();
        FreeColourScales();
        DestroyTechGroupTable();
        DestroyGeographyDB();
        DestroyMapData();
        platform::SetDialog(nullptr);
        folder.reset();
    }
    // The zoom shift is state outside the fixture, so each test starts from 0 whatever the one
    // before it left.
    void SetUp() override { SetMapZoomShift(0); }

    // The ids of a zoom shift's whole raster, decoded block by block.
    static std::vector<std::uint16_t> DecodeZoom(int zoom) {
        const int width = kWidth >> zoom;
        const int height = kHeight >> zoom;
        // Row by row, one id per pixel. At zoom 0 that is 138,215,424 ids of two bytes, about 276
        // MB.
        std::vector<std::uint16_t> ids(static_cast<std::size_t>(width) * height);
        CGameMapCodec& codec = GetMapCodec();
        for (int by = 0; by < height / 32; ++by)
            for (int bx = 0; bx < width / 32; ++bx) {
                // The codec takes the block's corner in pixels of the closest zoom, hence the
                // shift back: at zoom 2, block column 3 starts at 96 in the small raster and is
                // asked for as 384.
                EXPECT_TRUE(codec.DecodeBlock((bx * 32) << zoom, (by * 32) << zoom, zoom));
                codec.FillIndexGrid(0, 0, 5);
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x)
                        ids[static_cast<std::size_t>(by * 32 + y) * width + bx * 32 + x] =
                            static_cast<std::uint16_t>(codec.GetListEntry(codec.GetIndexGridCell(y, x)));
            }
        // The codec is the one all tests share, so it is not left claiming the last block of this
        // loop.
        codec.SetNoBlockDecoded();
        return ids;
    }

    static std::unique_ptr<test::DataFolder> folder;
    // A static object rather than a local one, since SetDialog is given its address and the
    // loaders may use it throughout the suite.
    static platform::NonInteractiveDialog dialog;
    static bool mapLoaded;
    static std::string loadLog;
};

std::unique_ptr<test::DataFolder> SampleWorldMapTest::folder;
platform::NonInteractiveDialog SampleWorldMapTest::dialog;
bool SampleWorldMapTest::mapLoaded = false;
std::string SampleWorldMapTest::loadLog;

TEST_F(SampleWorldMapTest, LoadsWithoutAWord) {
    EXPECT_TRUE(mapLoaded);
    EXPECT_EQ(loadLog, "");
    // A dialog would not show in the log, so it is counted separately; its text is printed when
    // the check fails.
    EXPECT_EQ(dialog.ShownCount(), 0) << dialog.LastText();
    // The least count is five land continents plus one for the wastes and one for the oceans.
    EXPECT_GE(GetGeographyDB()->GetContinentCount(), 7) << "5 to 7 land continents, the polar wastes, the oceans";
    std::int32_t land = 0, sea = 0, lakes = 0, rivers = 0;
    for (std::int32_t id = 1; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        land += p->IsLand();
        sea += p->IsSea();
        lakes += p->IsLake();
        rivers += p->IsRiver();
        // Rivers are exempt from the area check; they are only counted.
        if (!p->IsRiver()) {
            EXPECT_GE(p->GetArea(), 0) << id;
        }
    }
    EXPECT_GT(land, 1200);
    EXPECT_GT(sea, 450);
    EXPECT_GE(lakes, 10);
    EXPECT_GE(rivers, 20);
    EXPECT_GT(GetMapCentreProvince(), 0);
}

// Boxes and neighbours are worked out afresh from the decoded pixels and compared with the loaded
// tables. Neighbours are checked one way only: provinces that touch must be listed, but a listed
// neighbour need not touch.
TEST_F(SampleWorldMapTest, TheClosestZoomHoldsEveryProvinceWithinItsBox) {
    const std::vector<std::uint16_t> ids = DecodeZoom(0);
    // One flag per map column for each province. A list stays empty until its province is first
    // met, which is how the later loop tells that a province is missing from the map.
    std::vector<std::vector<bool>> columns(kLastProvinceId + 1);
    // The starting values lie beyond the map on the opposite side, so the first row met replaces
    // both.
    std::vector<int> top(kLastProvinceId + 1, kHeight), bottom(kLastProvinceId + 1, -1);
    // Which provinces touch, as a table of pairs (smaller id first).
    constexpr std::size_t kIds = kLastProvinceId + 1;
    std::vector<std::uint8_t> touching(kIds * kIds, 0);
    const auto touch = [&](int a, int b) {
        touching[static_cast<std::size_t>(std::min(a, b)) * kIds + static_cast<std::size_t>(std::max(a, b))] = 1;
    };
    // Each row walked a run of one province at a time: the run's columns,
    // rows and right-hand neighbour at once, the row below pixel by pixel.
    for (int y = 0; y < kHeight; ++y) {
        const std::uint16_t* row = ids.data() + static_cast<std::size_t>(y) * kWidth;
        // The map does not wrap from bottom to top, so the last row has nothing below it.
        const std::uint16_t* below = y + 1 < kHeight ? row + kWidth : nullptr;
        for (int x = 0; x < kWidth;) {
            const int id = row[x];
            // Fatal checks, because the id is used as an index into the tables just below.
            ASSERT_GT(id, 0) << "at " << x << ", " << y;
            ASSERT_LE(id, kLastProvinceId) << "at " << x << ", " << y;
            int end = x + 1;
            while (end < kWidth && row[end] == id) ++end;
            auto& seen = columns[static_cast<std::size_t>(id)];
            if (seen.empty()) seen.assign(kWidth, false);
            std::fill(seen.begin() + x, seen.begin() + end, true);
            top[static_cast<std::size_t>(id)] = std::min(top[static_cast<std::size_t>(id)], y);
            bottom[static_cast<std::size_t>(id)] = std::max(bottom[static_cast<std::size_t>(id)], y);
            // The map wraps sideways: a run ending at the right edge has end = 18944, and the
            // remainder 0 makes the first pixel of the same row its neighbour.
            const int right = row[end % kWidth];
            if (right != id) touch(id, right);
            if (below != nullptr)
                for (int c = x; c < end; ++c)
                    if (below[c] != id) touch(id, below[c]);
            x = end;
        }
    }
    for (int id = 1; id <= kLastProvinceId; ++id) {
        const auto& seen = columns[static_cast<std::size_t>(id)];
        ASSERT_FALSE(seen.empty()) << "province " << id << " is not on the map";
        // The extent is the complement of the widest run of empty columns.
        int bestStart = 0, bestLength = 0;
        // The columns are treated as a ring. Suppose a province fills columns 0 to 9 and 18940 to
        // 18943: the empty run starts at 10 and is 18930 long, so x1 is 18940 and x2 is 18953.
        // That passes the edge, and both move back a map width to -4 and 9.
        for (int x = 0; x < kWidth; ++x) {
            // Only the first column of an empty run is measured: one that is empty itself while
            // its left neighbour, around the seam if need be, is not. A province present in every
            // column has no such run and keeps the full extent, 0 to 18943.
            if (seen[static_cast<std::size_t>(x)] || seen[static_cast<std::size_t>((x + kWidth - 1) % kWidth)] == false) continue;
            int length = 0;
            while (length < kWidth && !seen[static_cast<std::size_t>((x + length) % kWidth)]) ++length;
            if (length > bestLength) bestLength = length, bestStart = x;
        }
        int x1 = (bestStart + bestLength) % kWidth;
        int x2 = x1 + (kWidth - bestLength) - 1;
        if (x2 >= kWidth) x1 -= kWidth, x2 -= kWidth;
        const CProvince::Box& box = GetProvince(id)->GetBoundingBox();
        EXPECT_EQ(box.x1, x1) << id;
        EXPECT_EQ(box.x2, x2) << id;
        EXPECT_EQ(box.y1, top[static_cast<std::size_t>(id)]) << id;
        EXPECT_EQ(box.y2, bottom[static_cast<std::size_t>(id)]) << id;
    }
    for (int a = 1; a <= kLastProvinceId; ++a)
        for (int b = a + 1; b <= kLastProvinceId; ++b) {
            if (touching[static_cast<std::size_t>(a) * kIds + static_cast<std::size_t>(b)] == 0) continue;
            const CProvince* p = GetProvince(a);
            bool found = false;
            for (std::int32_t i = 0; i < p->GetAdjacencyTotal() && !found; ++i) found = p->GetNeighbour(i) == b;
            EXPECT_TRUE(found) << a << " touches " << b;
        }
    // A sea zone lies across the seam.
    bool acrossSeam = false;
    // A negative x1 marks a box lying across the seam, as worked out above.
    for (int id = 1; id <= kLastProvinceId; ++id)
        acrossSeam = acrossSeam || (GetProvince(id)->GetBoundingBox().x1 < 0 && GetProvince(id)->IsSea());
    EXPECT_TRUE(acrossSeam);
}

// Walks the packed province lists of the three zoom levels directly, without the codec's decoding,
// and resolves each reference by hand.
TEST_F(SampleWorldMapTest, ReferencesNameLandNeighbours) {
    for (int zoom = 0; zoom < 3; ++zoom) {
        CGameMapCodec::LightmapLevel& level = GetMapCodec().GetLevel(zoom);
        // Offsets are stored in three bytes, so data from 16 MiB onward could not be addressed.
        EXPECT_LT(level.data.size(), 16u << 20) << zoom;
        int references = 0;
        for (std::size_t b = 0; 3 * b < level.offsets.size(); ++b) {
            // Three bytes, lowest first: 0x34, 0x12, 0x01 give offset 0x011234.
            std::size_t at = level.offsets[3 * b] | level.offsets[3 * b + 1] << 8 | level.offsets[3 * b + 2] << 16;
            std::vector<int> list;
            for (;;) {
                // Entries are 16 bits, low byte first. The top bit marks the last entry of a list
                // and the other 15 hold the value. The list is gathered whole before any reference
                // is resolved, because references point at places within it.
                const int entry = level.data[at] | level.data[at + 1] << 8;
                at += 2;
                list.push_back(entry & 0x7FFF);
                if (entry & 0x8000) break;
            }
            for (int c : list) {
                if (c <= kLastProvinceId) continue;
                ++references;
                // A value above the last province id is a reference. Bits 9 to 14, less 4, give
                // the base province's place in this list, and bits 1 to 4 pick one of its
                // neighbours: 2054 is 4 * 512 + 6, so place 0 and neighbour 3.
                const int base = list[static_cast<std::size_t>(((c >> 9) & 63) - 4)];
                const CProvince* p = GetProvince(base);
                // Fatal, since the next line uses the number to look up the neighbour.
                ASSERT_LT((c >> 1) & 15, p->GetAdjacencyTotal());
                const CProvince* other = GetProvince(p->GetNeighbour((c >> 1) & 15));
                EXPECT_TRUE(p->IsLand() && other->IsLand()) << base;
            }
        }
        // Without a reference the checks above would pass having tested nothing.
        EXPECT_GT(references, 0) << zoom;
    }
}

TEST_F(SampleWorldMapTest, SuperBlocksListWhatIncgridUses) {
    const std::string incgrid = folder->Read("map/incgrid.tbl");
    // 592 columns by 228 rows of blocks, eight bytes each.
    ASSERT_EQ(incgrid.size(), 1079808u);
    CGameMapCodec& codec = GetMapCodec();
    // Ten columns of four squares, 2048 pixels a side, cover the map; s counts down each column
    // first, so s = 5 is the square at 2048, 2048.
    for (int s = 0; s < 40; ++s) {
        const int x = (s / 4) * 2048;
        const int y = (s % 4) * 2048;
        if (y >= kHeight) continue;
        // Local numbers start at 1, as 0 stands for an empty place. The first 0 ends the list and
        // everything after it must be 0 too, so a list has no gaps.
        int count = 1;
        while (count < 256 && codec.GetIdGridProvince(x, y, count) != 0) ++count;
        EXPECT_LE(count - 1, 255);
        for (int k = count; k < 256; ++k) EXPECT_EQ(codec.GetIdGridProvince(x, y, k), 0) << s;
    }
    for (int r = 0; r < 228; ++r)
        for (int c = 0; c < 592; ++c) {
            const std::size_t at = static_cast<std::size_t>(r * 592 + c) * 8;
            for (int i : {0, 1, 2, 3}) {
                // Read as unsigned, or local numbers above 127 could turn negative where char is
                // signed.
                const int local = static_cast<unsigned char>(incgrid[at + static_cast<std::size_t>(i)]);
                if (local != 0) {
                    EXPECT_NE(codec.GetIdGridProvince(c * 32, r * 32, local), 0) << c << "," << r;
                }
            }
            // The first place is the block's own and may not be empty; the other three may.
            const int own = static_cast<unsigned char>(incgrid[at]);
            ASSERT_NE(own, 0);
        }
    EXPECT_NE(folder->Read("map/adjacent.tbl").size(), 113000u);
    EXPECT_EQ(folder->Read("map/boundbox.tbl").size(), 32320u);
    EXPECT_EQ(folder->Read("map/index.tbl").size(), 269952u);
}

// With every province known, the unknown's pale stays beside the polar
// wastes of the reserved terrain: any other block reads 0, also one with
// fewer than three provinces near it, whose empty places name province 0
// of the reserved terrain.
TEST_F(SampleWorldMapTest, AWorldKnownWholeIsShadedOnlyBesideTheReservedTerrain) {
    // The known flags belong to the shared world, so they are kept here and put back at the end.
    std::vector<bool> known(kLastProvinceId + 1);
    for (std::int32_t id = 1; id <= kLastProvinceId; ++id) {
        known[static_cast<std::size_t>(id)] = GetProvince(id)->IsKnown();
        GetProvince(id)->SetKnown(true);
    }
    const CGameMapCodec& codec = GetMapCodec();
    int checked = 0, emptyPlaces = 0, shaded = 0;
    for (int r = 0; r < kIncognitaRows; ++r)
        for (int c = 0; c < kIncognitaColumns; ++c) {
            const std::uint8_t* entry = GetIncognita().Entry(c, r);
            bool besideReserved = false;
            for (int i = 0; i < 4; ++i) {
                if (entry[i] == 0) continue;
                const CProvince* p = GetProvince(codec.GetIdGridProvince(c * 32, r * 32, entry[i]));
                besideReserved = besideReserved || GetTerrainRecord(p->GetTerrain()).type == TerrainRecord::kReserved;
            }
            if (besideReserved) continue;
            ++checked;
            // The near places are entries 1 to 3, so an empty last one means fewer than three
            // provinces are near.
            emptyPlaces += entry[3] == 0;
            const std::int32_t value = ComputeBlockIncognita(entry, c * 32, r * 32);
            // Every shaded block is counted, but only the first five are described, to keep a
            // failure readable.
            if (value != 0 && ++shaded <= 5)
                ADD_FAILURE() << "block (" << c << ", " << r << ") reads " << value << " with near places "
                              << int{entry[1]} << ", " << int{entry[2]} << ", " << int{entry[3]} << " weighing "
                              << int{entry[5]} << ", " << int{entry[6]} << ", " << int{entry[7]};
        }
    EXPECT_EQ(shaded, 0) << "of " << checked << " blocks";
    EXPECT_GT(checked, 100000);
    EXPECT_GT(emptyPlaces, 0) << "the world has no block with an empty place to try";
    // Only non-fatal checks stand between the change and this line, so a failed expectation does
    // not skip the restoring.
    for (std::int32_t id = 1; id <= kLastProvinceId; ++id) GetProvince(id)->SetKnown(known[static_cast<std::size_t>(id)]);
}

TEST_F(SampleWorldMapTest, WritesThePictureOfTheFarthestZoom) {
    const std::vector<std::uint16_t> ids = DecodeZoom(2);
    const int width = kWidth >> 2;
    const int height = kHeight >> 2;
    // The multiplier scatters neighbouring ids, wrapping as unsigned arithmetic does, so adjoining
    // provinces tend to differ in shade. The top bits add 0 to 15 to the sea's blue and 0 to 63 to
    // each channel of land. What is neither water nor land comes out nearly white.
    auto colour = [](int id) {
        const CProvince* p = GetProvince(id);
        const auto h = static_cast<std::uint32_t>(id) * 2654435761u;
        if (p->IsSea()) return worldgen::Rgb{40, 70, static_cast<std::uint8_t>(140 + (h >> 28))};
        if (p->IsLake() || p->IsRiver()) return worldgen::Rgb{60, 120, 200};
        if (!p->IsLand()) return worldgen::Rgb{235, 240, 245};
        return worldgen::Rgb{static_cast<std::uint8_t>(90 + (h >> 26)), static_cast<std::uint8_t>(110 + ((h >> 20) & 63)),
                             static_cast<std::uint8_t>(50 + ((h >> 14) & 63))};
    };
    const std::string picture = worldgen::Bmp24(width, height, [&](int x, int y) {
        return colour(ids[static_cast<std::size_t>(y) * width + x]);
    });
    // Binary mode keeps the picture's bytes from being translated as line ends.
    std::ofstream out(std::filesystem::path(VASTMERE_TEST_OUTPUT_DIR) / "sample_world_zoom2.bmp", std::ios::binary);
    out << picture;
    EXPECT_TRUE(out.good());
}

// The hue of a colour in degrees (0 for a grey).
double Hue(worldgen::Rgb c) {
    const double r = c.r, g = c.g, b = c.b;
    const double high = std::max({r, g, b}), low = std::min({r, g, b});
    if (high == low) return 0.0;
    double h = high == r ? (g - b) / (high - low) : high == g ? 2.0 + (b - r) / (high - low) : 4.0 + (r - g) / (high - low);
    h *= 60.0;
    return h < 0.0 ? h + 360.0 : h;
}

// Reads four bytes, lowest first, independent of the machine's byte order. Bytes past the end of
// the string count as 0.
std::uint32_t Le32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
        v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return v;
}

// Every tile of the terrain texture is the grain of its own terrain: its
// marks take only shades of the colour the terrain mode gives the terrain
// (the water's for the sea), cover a fair part of the tile and leave the
// rest to the map beneath; blocks where terrains meet show no grain.
TEST_F(SampleWorldMapTest, TheTerrainTextureKeepsEachTerrainsOwnHue) {
    const std::string tiles = folder->Read("map/tiles.bmp");
    const std::string palette = folder->Read("gfx/palettes/tile.bmp");
    ASSERT_GT(tiles.size(), 54u);
    ASSERT_GE(palette.size(), 54u + 1024u);
    // In a BMP header these positions hold the start of the pixels, the width and the height.
    const std::uint32_t offset = Le32(tiles, 10), width = Le32(tiles, 18), height = Le32(tiles, 22);
    // BMP rows are padded to a multiple of four bytes: a width of 30 takes 32.
    const std::uint32_t rowBytes = (width + 3) & ~3u;
    ASSERT_EQ(height, 32u);
    ASSERT_EQ(tiles.size(), offset + rowBytes * height);
    auto colourOf = [&](std::uint8_t index) {
        // Palette entries follow the 54 header bytes, four bytes each in the order blue, green,
        // red, so index 2 starts at byte 62.
        const std::size_t at = 54 + 4 * std::size_t{index};
        return worldgen::Rgb{static_cast<std::uint8_t>(palette[at + 2]), static_cast<std::uint8_t>(palette[at + 1]),
                             static_cast<std::uint8_t>(palette[at])};
    };
    const auto& terrains = worldgen::ModelTerrains();
    // A tile per terrain, the polar wastes' and a blank one for the blocks
    // where terrains meet.
    ASSERT_EQ(width, 32 * (terrains.size() + 2));
    for (std::uint32_t y = 0; y < 32; ++y)
        for (std::uint32_t x = 0; x < 32; ++x)
            ASSERT_EQ(tiles[offset + y * rowBytes + 32 * (terrains.size() + 1) + x], '\0');
    for (std::size_t tile = 0; tile < terrains.size(); ++tile) {
        const bool land = std::string(terrains[tile].type) == "land";
        const worldgen::Rgb base = land ? worldgen::TerrainRgb(terrains[tile].name) : worldgen::kWaterRgb;
        int marked = 0, offHue = 0, far = 0;
        for (std::uint32_t y = 0; y < 32; ++y)
            for (std::uint32_t x = 0; x < 32; ++x) {
                // BMP rows are stored from the bottom up, so y = 0 reads the last stored row.
                // Index 0 is an unmarked pixel.
                const auto index = static_cast<std::uint8_t>(tiles[offset + (31 - y) * rowBytes + 32 * tile + x]);
                if (index == 0) continue;
                ++marked;
                const worldgen::Rgb c = colourOf(index);
                // Hues lie on a circle, so the shorter way round counts: 350 and 5 degrees are 345
                // apart by subtraction but really 15.
                const double turn = std::abs(Hue(c) - Hue(base));
                offHue += std::min(turn, 360.0 - turn) > 6.0;
                far += std::abs(c.r - base.r) > 64 || std::abs(c.g - base.g) > 64 || std::abs(c.b - base.b) > 64;
            }
        SCOPED_TRACE(terrains[tile].name);
        EXPECT_GE(marked, 16) << "a tile shows its grain";
        // At most 409 of a tile's 1024 pixels.
        EXPECT_LE(marked, 1024 * 2 / 5) << "and leaves most of the map beneath";
        EXPECT_EQ(offHue, 0);
        EXPECT_EQ(far, 0);
    }
}

// A map that cannot stand fails its start with a log line: an incognita
// grid cut short, or a provinces file that is missing or defines nothing.
// Last of the suite: it loads the map again, whole, at its end.
TEST_F(SampleWorldMapTest, AMapWithoutItsIncognitaOrProvincesFailsToStart) {
    // The whole files are kept in memory, since each round overwrites them on disk.
    const std::string incgrid = folder->Read("map/incgrid.tbl");
    const std::string provinces = folder->Read("db/map/provinces.txt");
    const struct {
        const char* incgrid;  // null: whole
        const char* provinces;
        const char* line;
    } cases[] = {
        {"cut", nullptr, "incgrid.tbl is missing or cut short"},
        {nullptr, "", "provinces.txt defines no province"},
        {nullptr, "\x13\x07 random = { bytes }", "provinces.txt defines no province"},
    };
    // Both files are written in every round, so the damage of one case does not carry into the
    // next, and the log is restarted so that the line found belongs to this round.
    for (const auto& c : cases) {
        folder->Write("map/incgrid.tbl", c.incgrid != nullptr ? incgrid.substr(0, incgrid.size() / 2) : incgrid);
        folder->Write("db/map/provinces.txt", c.provinces != nullptr ? std::string(c.provinces) : provinces);
        folder->StartModLog();
        EXPECT_FALSE(LoadMap()) << c.line;
        const std::string log = folder->TakeModLog();
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
    }
    folder->Write("map/incgrid.tbl", incgrid);
    folder->Write("db/map/provinces.txt", provinces);
    // The failed loads worked on the map the suite shares, so it is loaded whole again before the
    // teardown.
    EXPECT_TRUE(LoadMap());
}

}  // namespace
