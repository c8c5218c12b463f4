// The generator's map encoder against the game's codec, on small rasters.
#include "map_encoder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "country/country.h"
#include "world/Province.h"
#include "world/map_codec.h"
#include "world/map_modes.h"

namespace {

using worldgen::Raster;

// Encodes small rasters with the generator and decodes them with the game's codec, comparing
// province ids, border references and shades. Both sides must agree on the neighbours, so
// SetNeighbours writes one table into the game's provinces and into the encoder's rule; a test
// calls it before encoding anything. DecodeAll then turns each 32 by 32 block into bytes and back
// into ids, while ShadeRenderer walks the same bytes to work out the drawn shades. The provinces
// and feature flags are global, so they are reset around every test.
class MapEncoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateProvinceArray();
        SetMapFeatureFlags(0);
    }
    void TearDown() override {
        DestroyProvinceArray();
        SetMapFeatureFlags(0);
    }

    // Neighbours by province, the same for the encoder and the game.
    void SetNeighbours(const std::map<std::int32_t, std::vector<std::int32_t>>& neighbours) {
        // The rule's callbacks read this copy at each call, so clearing links later takes the
        // references away from the encoder while the provinces keep their records.
        links = neighbours;
        for (const auto& [id, list] : neighbours) {
            CProvince* p = GetProvince(id);
            p->SetAdjacencyRecords(static_cast<std::int32_t>(list.size()), static_cast<std::int32_t>(list.size()));
            // A neighbour's place in the list is its slot on both sides. With 1 linked to 5, 2, 3,
            // 4, the encoder's slot 1 has to mean province 2 to the game too.
            for (std::size_t i = 0; i < list.size(); ++i)
                p->SetAdjacency(static_cast<std::int32_t>(i), AdjacencyRecord{list[i], 0, 0});
        }
        rule.bordered = [this](std::int32_t id) { return land.count(id) != 0; };
        // Gives -1 when other is not a neighbour. An id without a list gets an empty one from the
        // map lookup, and so also ends at -1.
        rule.slotOf = [this](std::int32_t id, std::int32_t other) {
            const auto& list = links[id];
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i] == other) return static_cast<std::int32_t>(i);
            return std::int32_t{-1};
        };
    }

    static Raster MakeRaster(int width, int height) {
        Raster r;
        r.width = width;
        r.height = height;
        r.ids.assign(static_cast<std::size_t>(width * height), 0);
        r.shades.assign(r.ids.size(), 30);
        return r;
    }
    static void Set(Raster& r, int x, int y, std::uint16_t id) { r.ids[static_cast<std::size_t>(y * r.width + x)] = id; }

    // Decodes every block and gives the raster of ids the game sees.
    std::vector<std::int32_t> DecodeAll(const Raster& raster) {
        std::vector<std::int32_t> out(raster.ids.size());
        CGameMapCodec codec;
        // Only whole blocks are visited, so a raster's sides must be multiples of 32; pixels
        // beyond the last whole block would stay 0.
        for (int by = 0; by < raster.height / 32; ++by)
            for (int bx = 0; bx < raster.width / 32; ++bx) {
                const std::string bytes = worldgen::EncodeBlock(raster, bx, by, rule);
                CGameMapCodec::LightmapLevel level;
                level.data.assign(bytes.begin(), bytes.end());
                // EXPECT and not ASSERT, because a fatal assertion returns without a value and
                // this method returns a vector.
                EXPECT_TRUE(codec.DecodeRecord(level, 0)) << bx << "," << by;
                codec.FillIndexGrid(0, 0, 5);
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x)
                        out[static_cast<std::size_t>((by * 32 + y) * raster.width + bx * 32 + x)] =
                            codec.GetListEntry(codec.GetIndexGridCell(y, x));
            }
        return out;
    }

    std::set<std::int32_t> land{1, 2, 3};
    std::map<std::int32_t, std::vector<std::int32_t>> links;
    worldgen::BorderRule rule;
};

// Land provinces 1 and 2 across a wavy border with a river (4) on part of
// it, lone pixels of 3 inside 1, and a sea (5) along the bottom.
Raster SyntheticWorld() {
    Raster r;
    r.width = 96;
    r.height = 64;
    r.ids.resize(static_cast<std::size_t>(r.width * r.height));
    r.shades.resize(r.ids.size());
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            // The border wanders between columns 35 and 45: row 0 gives 40 + 0 - 5 = 35, row 3
            // gives 40 + 10 - 5 = 45. It thus stays inside the middle column of blocks.
            const int border = 40 + (y * 7) % 11 - 5;
            std::uint16_t id = x < border ? 1 : 2;
            if (y >= 10 && y < 40 && (x == border - 1 || x == border || x == border + 1)) id = 4;
            // The shoreline is ragged: the sea starts at row 53 where x % 5 is 0 and at row 57
            // where it is 4. It overrides the land ids set above.
            if (y > 52 + (x % 5)) id = 5;
            // Two of the lone pixels sit at block corners: (31, 31) is the last pixel of block 0,0
            // and (32, 33) lies on the left edge of block 1,1.
            if ((x == 10 && y == 10) || (x == 31 && y == 31) || (x == 32 && y == 33)) id = 3;
            r.ids[static_cast<std::size_t>(y * r.width + x)] = id;
            r.shades[static_cast<std::size_t>(y * r.width + x)] = static_cast<std::uint8_t>((x * 3 + y * 5) % 64);
        }
    return r;
}

TEST_F(MapEncoderTest, SyntheticRastersDecodeToTheSameIds) {
    SetNeighbours({{1, {5, 2, 3, 4}}, {2, {1, 4, 5}}, {3, {1}}, {4, {1, 2}}, {5, {1, 2}}});
    const Raster world = SyntheticWorld();
    const std::vector<std::int32_t> decoded = DecodeAll(world);
    // The feature flags are off here, so pixels stored as border references must also come back as
    // their own province's id.
    for (std::size_t i = 0; i < decoded.size(); ++i)
        ASSERT_EQ(decoded[i], world.ids[i]) << "pixel " << i % 96 << "," << i / 96;

    // The same raster without neighbours: no references, still the same.
    links.clear();
    EXPECT_EQ(DecodeAll(world), std::vector<std::int32_t>(world.ids.begin(), world.ids.end()));
}

TEST_F(MapEncoderTest, LandBordersAreOnePixelLinesOfReferences) {
    SetNeighbours({{1, {2}}, {2, {1}}});
    Raster r = MakeRaster(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) Set(r, x, y, x < 20 || x >= 50 ? 1 : 2);
    CKVCountry first(1);
    CKVCountry second(2);
    GetProvince(1)->SetOwner(&first);
    GetProvince(2)->SetOwner(&second);
    GetProvince(1)->SetVisible(true);
    SetMapFeatureFlags(kMapFeatureOwnerBorders);
    const std::vector<std::int32_t> decoded = DecodeAll(r);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::int32_t own = x < 20 || x >= 50 ? 1 : 2;
            // Province 1's pixel left of 2 is visible (2020), 2's pixel left
            // of 1 is fogged (2022); the map wraps, so 1's last column
            // borders nothing else.
            std::int32_t expected = own;
            // Only the left pixel of each pair changes. Columns 20 and 50 keep their plain ids,
            // which makes the line one pixel wide.
            if (x == 19) expected = 2020;
            if (x == 49) expected = 2022;
            ASSERT_EQ(decoded[static_cast<std::size_t>(y * 64 + x)], expected) << x << "," << y;
        }
    // The countries are locals and die before TearDown destroys the provinces, so the owner
    // pointers are taken back first.
    GetProvince(1)->SetOwner(nullptr);
    GetProvince(2)->SetOwner(nullptr);
}

TEST_F(MapEncoderTest, SmoothShadesMakeLargeLeavesAndRoughShadesSmallOnes) {
    SetNeighbours({});
    // A slope over two blocks (the first block's right and lower corners
    // come from its neighbours).
    Raster ramp = MakeRaster(64, 64);
    // The values run from 10 to 56 and never wrap. Block 0,0 slopes from 10 at its top left to 34
    // at (32, 32), a corner that belongs to the next block.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ramp.shades[static_cast<std::size_t>(y * 64 + x)] = static_cast<std::uint8_t>(10 + x / 2 + y / 4);
    CGameMapCodec codec;
    CGameMapCodec::LightmapLevel level;
    std::string bytes = worldgen::EncodeBlock(ramp, 0, 0, rule);
    level.data.assign(bytes.begin(), bytes.end());
    ASSERT_TRUE(codec.DecodeRecord(level, 0));
    EXPECT_EQ(codec.GetValueCount(), 1) << "a gentle slope stays within the tolerance in one leaf";

    Raster rough = MakeRaster(32, 32);
    // Pixels side by side differ by 37 or 27 and pixels one above the other by 32, so no square is
    // smooth enough to merge.
    for (std::size_t i = 0; i < rough.shades.size(); ++i) rough.shades[i] = static_cast<std::uint8_t>((i * 37) % 64);
    bytes = worldgen::EncodeBlock(rough, 0, 0, rule);
    level.data.assign(bytes.begin(), bytes.end());
    ASSERT_TRUE(codec.DecodeRecord(level, 0));
    EXPECT_EQ(codec.GetValueCount(), 1024) << "every pixel its own shade";
    // The first values are the bottom-right 2 by 2 node's: BR, BL, TR, TL.
    const std::size_t first[4] = {31 * 32 + 31, 31 * 32 + 30, 30 * 32 + 31, 30 * 32 + 30};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(codec.GetShade(i), rough.shades[first[i]]) << i;
}

// The shades the renderer draws for a decoded block, leaf by leaf in the
// quadtree's order (16.16 fixed point, rounded), with the column and row
// after the block taken from the raster.
class ShadeRenderer {
public:
    ShadeRenderer(const std::string& bytes, const CGameMapCodec& codec, const Raster& raster, int bx, int by)
        : bytes_(bytes), codec_(codec) {
        for (int y = 0; y <= 32; ++y)
            for (int x = 0; x <= 32; ++x) {
                // Columns wrap round the map: in a raster 96 wide, column 32 of block 2 is column
                // 0. Rows do not wrap; below the last one the shade is 6.
                const int mx = (bx * 32 + x) % raster.width;
                const int my = by * 32 + y;
                grid_[y][x] = my < raster.height ? raster.ShadeAt(mx, my) : 6;
            }
        // The list before the tree has two-byte entries, and the high bit of an entry's second
        // byte marks the last. If the first entry is the last, the tree starts at bit 16.
        std::size_t at = 0;
        while ((static_cast<unsigned char>(bytes_[at + 1]) & 0x80) == 0) at += 2;
        bit_ = (at + 2) * 8;
        Node(0, 0, 5);
    }
    int At(int x, int y) const { return pixels_[y][x]; }

private:
    // Bits are taken from the lowest upwards: bit 19 is bit 3 of byte 2.
    bool Bit() {
        const bool b = (static_cast<unsigned char>(bytes_[bit_ / 8]) >> (bit_ % 8)) & 1;
        ++bit_;
        return b;
    }
    // A clear bit is a leaf with one stored shade, a set bit splits the square. A leaf blends from
    // its own top-left shade to three corners in grid_ that belong to squares on its right and
    // below, so those must be drawn first. It leaves its top row and left column in grid_ for the
    // squares that follow.
    void Node(int x0, int y0, int k) {
        const int size = 1 << k;
        if (!Bit()) {
            const int tl = codec_.GetShade(value_++);
            const int tr = grid_[y0][x0 + size], bl = grid_[y0 + size][x0], br = grid_[y0 + size][x0 + size];
            // Steps per row in 16.16: from 10 to 26 over 16 rows (k = 4) the step is 65536, one
            // whole shade.
            const int leftStep = ((bl - tl) * 65536) >> k, rightStep = ((br - tr) * 65536) >> k;
            const int topStep = ((tr - tl) * 65536) >> k;
            int left = tl * 65536, right = tr * 65536;
            for (int i = 0; i < size; ++i) grid_[y0][x0 + i] = (tl * 65536 + i * topStep + 32768) >> 16;
            // Each row is filled from its right end, which takes the right value itself; the
            // leftmost pixel stops one step short of left. With left 8, right 16 and size 4 the
            // row reads 10, 12, 14, 16, while grid_ keeps 8 at the left edge.
            for (int i = 0; i < size; ++i) {
                grid_[y0 + i][x0] = (left + 32768) >> 16;
                for (int j = size - 1; j >= 0; --j)
                    pixels_[y0 + i][x0 + j] = (right + 32768 + (size - 1 - j) * ((left - right) >> k)) >> 16;
                left += leftStep;
                right += rightStep;
            }
            return;
        }
        if (k == 1) {
            // A split square of 2 by 2 has no further bits, just four shades in the order bottom
            // right, bottom left, top right, top left.
            for (const auto& [dx, dy] : {std::pair{1, 1}, {0, 1}, {1, 0}, {0, 0}})
                pixels_[y0 + dy][x0 + dx] = grid_[y0 + dy][x0 + dx] = codec_.GetShade(value_++);
            return;
        }
        const int half = size / 2;
        Node(x0 + half, y0 + half, k - 1);
        Node(x0, y0 + half, k - 1);
        Node(x0 + half, y0, k - 1);
        Node(x0, y0, k - 1);
    }

    // Both are read only while the constructor runs. At that time the codec must still hold the
    // record decoded from these same bytes.
    const std::string& bytes_;
    const CGameMapCodec& codec_;
    std::size_t bit_ = 0;
    int value_ = 0;
    int grid_[33][33] = {};
    int pixels_[32][32] = {};
};

TEST_F(MapEncoderTest, RenderedShadesStayWithinTwoOfTheRaster) {
    SetNeighbours({{1, {5, 2, 3, 4}}, {2, {1, 4, 5}}, {3, {1}}, {4, {1, 2}}, {5, {1, 2}}});
    // The ids stay, but the shades, which wrap at 64, are replaced by a surface between 19 and 60.
    Raster world = SyntheticWorld();
    // Hills: a smooth surface with a ridge, as the generator shades land.
    for (int y = 0; y < world.height; ++y)
        for (int x = 0; x < world.width; ++x)
            world.shades[static_cast<std::size_t>(y * world.width + x)] =
                static_cast<std::uint8_t>(30 + (x * x) / 300 - std::abs(y - 30) / 3);
    CGameMapCodec codec;
    int leaves = 0;
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 3; ++bx) {
            const std::string bytes = worldgen::EncodeBlock(world, bx, by, rule);
            CGameMapCodec::LightmapLevel level;
            level.data.assign(bytes.begin(), bytes.end());
            ASSERT_TRUE(codec.DecodeRecord(level, 0));
            leaves += codec.GetValueCount();
            const ShadeRenderer drawn(bytes, codec, world, bx, by);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    ASSERT_LE(std::abs(drawn.At(x, y) - world.ShadeAt(bx * 32 + x, by * 32 + y)), 2)
                        << "block " << bx << "," << by << " pixel " << x << "," << y;
        }
    // The bound is 1536 values for six blocks, on average fewer than 256 of the 1024 pixels in
    // each.
    EXPECT_LT(leaves, 6 * 1024 / 4) << "merged leaves, not one value per pixel";
}

TEST_F(MapEncoderTest, IdenticalBlocksShareTheirData) {
    // With no neighbours there are no slots to refer to, so block 2 encodes like blocks 0 and 1
    // although its right edge touches province 9.
    SetNeighbours({});
    Raster r = MakeRaster(128, 32);
    for (int x = 96; x < 128; ++x) Set(r, x, 5, 9);
    std::string file;
    std::string error;
    ASSERT_TRUE(worldgen::EncodeLightmap(r, rule, file, error)) << error;
    // Each block has a three-byte offset, low byte first. Offsets count from the start of the
    // block data, since block 0 has offset 0 although the table comes before it.
    auto offset = [&](int block) {
        return static_cast<unsigned char>(file[3 * block]) | static_cast<unsigned char>(file[3 * block + 1]) << 8 |
               static_cast<unsigned char>(file[3 * block + 2]) << 16;
    };
    EXPECT_EQ(offset(0), 0);
    EXPECT_EQ(offset(1), 0);
    EXPECT_EQ(offset(2), 0);
    EXPECT_NE(offset(3), 0);
    const std::size_t one = worldgen::EncodeBlock(r, 0, 0, rule).size();
    const std::size_t other = worldgen::EncodeBlock(r, 3, 0, rule).size();
    // Four offsets of 3 bytes, 4 more bytes, then two blocks of data: the one shared by three
    // blocks and the fourth's own.
    EXPECT_EQ(file.size(), 3u * 4 + 4 + one + other);
}

}  // namespace
