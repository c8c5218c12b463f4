#include "world/map_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "shell/palette.h"
#include "support/bmp_builder.h"
#include "world/map_fixture.h"

namespace {

using test::TestBlock;

// A block that is one leaf of province 5 with the shade.
std::string Leaf(int shade) { return TestBlock{{5}, {0}, {0}, {shade}}.Bytes(); }

class MapRenderTest : public test::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        Screen(1024, 768);
        BuiltInColours();
        CProvince* p = GetProvince(5);
        p->SetVisible(true);
        p->SetMapColour(0);
        p->SetMapShadeOffset(15);
    }

    // Renders the whole view with its top-left block at the map point.
    static void RenderAt(int x, int y) {
        CGameMapBase::SetViewOrigin(x, y);
        CGameMapBase::MarkAllBlocksDirty();
        RenderMapRect(x, y);
    }
    static std::uint16_t Row(int row, int column = 0) { return ShadedColour(row, column); }
};

TEST_F(MapRenderTest, ShadeOffsetPicksTheTableRow) {
    Lightmaps({Leaf(20)}, [](int, int) { return 0; });
    RenderAt(0, 0);
    EXPECT_EQ(Layer(0, 0), Row(20 + 32)) << "offset 15, no fog: row v + 32";
    EXPECT_EQ(Layer(17, 9), Row(20 + 32));
    GetProvince(5)->SetMapShadeOffset(0);  // the selected province
    RenderAt(0, 0);
    EXPECT_EQ(Layer(5, 5), Row(20 + 47));
    GetProvince(5)->SetMapColour(3);
    GetProvince(5)->SetVisible(false);
    GetProvince(5)->SetMapColour(3);
    RenderAt(0, 0);
    EXPECT_EQ(Layer(5, 5), Row(20 + 47, 35)) << "a fogged province takes the dimmed column";
}

TEST_F(MapRenderTest, EveryShadeOffsetTakesItsClampedTableRow) {
    // Offsets the game sets and offsets far beyond them, with the palest
    // and darkest shades: each pixel is the table's row for the shade less
    // the offset, held within rows 4 to 127, in the province's column.
    const int offsets[] = {-300, -82, -81, -16, 0, 15, 31, 47, 111, 112, 400};
    for (const int shade : {0, 63}) {
        Lightmaps({Leaf(shade)}, [](int, int) { return 0; });
        for (const int offset : offsets) {
            GetProvince(5)->SetMapShadeOffset(offset);
            GetProvince(5)->SetMapColour(7);
            RenderAt(0, 0);
            const int row = std::clamp(shade - offset + 47, 4, 127);
            EXPECT_EQ(Layer(0, 0), Row(row, 7)) << shade << " " << offset;
            EXPECT_EQ(Layer(20, 13), Row(row, 7)) << shade << " " << offset;
        }
    }
}

TEST_F(MapRenderTest, ASingleLeafBlockIsOneBilinearGradient) {
    // Block (0, 0) shade 10, its right neighbour 30, the one below 50 and
    // the diagonal one 40.
    Lightmaps({Leaf(10), Leaf(30), Leaf(50), Leaf(40)}, [](int c, int r) { return (c % 2) + 2 * (r % 2); });
    RenderAt(0, 0);
    EXPECT_EQ(Layer(0, 0), Row(11 + 32));
    EXPECT_EQ(Layer(31, 0), Row(30 + 32));
    EXPECT_EQ(Layer(0, 31), Row(48 + 32));
    EXPECT_EQ(Layer(31, 31), Row(40 + 32));
}

TEST_F(MapRenderTest, TheLastMapRowFadesToShadeSixAndTheRightEdgeWraps) {
    Lightmaps({Leaf(20), Leaf(40)}, [](int c, int) { return c == 0 ? 1 : 0; });
    // The view's first block column is the map's last; its first row the
    // map's last.
    RenderAt(kMapWidth - 32, kMapHeight - 32);
    const CMapBlockRenderer& r = GetMapBlockRenderer();
    EXPECT_EQ(r.shade[32][5], 6) << "shade 6 below the map";
    EXPECT_EQ(r.shade[32][32], 6);
    // Six rows down the left edge runs from 20 towards 6 and the right
    // one from 40 towards 6: 17.375 and 33.625, and the first pixel is
    // 18.38 (beyond the map the world is unknown, so lower rows fade into
    // the fog).
    EXPECT_EQ(Layer(0, 6), Row(18 + 32));
    EXPECT_EQ(Layer(31, 0), Row(40 + 32)) << "the right neighbour is block column 0";
    EXPECT_EQ(Layer(0, 32), ShadedColour(4, 0)) << "below the map: the background";
}

TEST_F(MapRenderTest, FogDarkensTowardsThePaleRows) {
    Lightmaps({Leaf(20)}, [](int, int) { return 0; });
    FillTerraIncognita(127);
    RenderAt(0, 0);
    EXPECT_EQ(Layer(3, 3), Row(4)) << "the full term drives the pixel to the palest row";
    std::uint8_t term[32][32];
    FillTerraIncognita(0);
    EXPECT_TRUE(BuildBlockIncognitaTerm(0, 0, term));
    GetTerraIncognitaMap()[1] = 24;
    EXPECT_FALSE(BuildBlockIncognitaTerm(0, 0, term));
    EXPECT_EQ(term[0][31], 0) << "24 or less does not darken";
    GetTerraIncognitaMap()[1] = 127;
    BuildBlockIncognitaTerm(0, 0, term);
    EXPECT_EQ(term[0][0], 0);
    EXPECT_EQ(term[0][8], 31 - 24) << "127 x 8 / 32 = 31.75";
    EXPECT_EQ(term[0][31], 128) << "94 or more: the full term";
    CGameMapBase::SetZoomShift(1);
    FillTerraIncognita(0);
    EXPECT_FALSE(BuildBlockIncognitaTerm(0, 0, term)) << "zoomed out the term is always built";
}

TEST_F(MapRenderTest, TheDrawingWalkGivesTheEdgesAndValuesTheBlockHolds) {
    // Quadtrees split at random down to single pixels, with two provinces
    // and shades 0..63: the codec gives back every value and shade in walk
    // order, and the walk that draws the block collects the same left and
    // top edges as the walks that only read them.
    std::uint32_t seed = 7;
    auto next = [&seed](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    for (int round = 0; round < 6; ++round) {
        TestBlock block{{5, 6}, {}, {}, {}};
        auto leaf = [&] {
            block.indices.push_back(static_cast<int>(next(2)));
            block.shades.push_back(static_cast<int>(next(64)));
        };
        std::function<void(int)> node = [&](int k) {
            const bool split = next(8) < static_cast<std::uint32_t>(2 + round);
            block.bits.push_back(split ? 1 : 0);
            if (!split) return leaf();
            for (int i = 0; i < 4; ++i) k == 1 ? leaf() : node(k - 1);
        };
        node(5);
        Lightmaps({block.Bytes()}, [](int, int) { return 0; });
        CGameMapCodec& codec = GetMapCodec();
        ASSERT_TRUE(codec.DecodeBlock(0, 0, 0)) << round;
        ASSERT_EQ(codec.GetValueCount(), static_cast<int>(block.shades.size())) << round;
        for (int i = 0; i < codec.GetValueCount(); ++i) ASSERT_EQ(codec.GetShade(i), block.shades[i]) << round << " " << i;

        CMapBlockRenderer& r = GetMapBlockRenderer();
        EdgeLeaves left, top;
        r.CollectLeftEdge(codec, left);
        r.CollectTopEdge(codec, top);
        std::vector<std::uint16_t> pixels(32 * 32);
        r.RenderBlock(codec, reinterpret_cast<std::uint8_t*>(pixels.data()), 64, false);
        auto same = [](const EdgeLeaves& a, const EdgeLeaves& b) {
            if (a.count != b.count) return false;
            for (int i = 0; i < a.count; ++i)
                if (a.at[i] != b.at[i] || a.k[i] != b.k[i] || a.s[i] != b.s[i]) return false;
            return true;
        };
        EXPECT_TRUE(same(r.walkedLeft, left)) << round;
        EXPECT_TRUE(same(r.walkedTop, top)) << round;
    }
}

// A quadtree split at random, the deeper the larger `depth`, over the
// list's provinces with shades 0..63.
TestBlock RandomBlock(std::vector<std::uint16_t> list, int depth, const std::function<std::uint32_t(std::uint32_t)>& next) {
    TestBlock block{std::move(list), {}, {}, {}};
    const auto provinces = static_cast<std::uint32_t>(block.list.size());
    auto leaf = [&] {
        block.indices.push_back(static_cast<int>(next(provinces)));
        block.shades.push_back(static_cast<int>(next(64)));
    };
    std::function<void(int)> node = [&](int k) {
        const bool split = next(8) < static_cast<std::uint32_t>(depth);
        block.bits.push_back(split ? 1 : 0);
        if (!split) return leaf();
        for (int i = 0; i < 4; ++i) k == 1 ? leaf() : node(k - 1);
    };
    node(5);
    return block;
}

TEST_F(MapRenderTest, AKeptBlockColouredAgainEqualsTheDrawingWalk) {
    // Random blocks of three provinces under random colours, shade offsets
    // (the game's and ones beyond a colour column's reach), fog terms and
    // neighbours' shades: the block walked once into a kept block and then
    // coloured gives the pixels, texture tables and edges that the walk
    // drawing it at once gives.
    std::uint32_t seed = 11;
    auto next = [&seed](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    const int offsets[] = {0, 15, 32, 47, -100, 200};
    CMapBlockRenderer& r = GetMapBlockRenderer();
    auto kept = std::make_unique<DecodedMapBlock>();
    for (int round = 0; round < 48; ++round) {
        // Every twelfth block is 1,024 single pixels of six provinces: more
        // pairs of an entry and a shade than a kept block numbers (it is
        // coloured from its pairs as walked at every redraw).
        const bool dense = round % 12 == 11;
        const TestBlock block = dense ? RandomBlock({5, 6, 7, 8, 9, 10}, 8, next) : RandomBlock({5, 6, 7}, 1 + round % 6, next);
        Lightmaps({block.Bytes()}, [](int, int) { return 0; });
        CGameMapCodec& codec = GetMapCodec();
        ASSERT_TRUE(codec.DecodeBlock(0, 0, 0)) << round;
        for (int id = 5; id <= 10; ++id) {
            CProvince* p = GetProvince(id);
            p->SetVisible(next(4) != 0);
            p->SetMapColour(static_cast<int>(next(32)));
            p->SetMapShadeOffset(offsets[next(round < 24 ? 4 : 6)]);
        }
        const bool withTerm = next(2) != 0, termRead = next(2) != 0;
        for (auto& row : r.term)
            for (auto& t : row) t = static_cast<std::uint8_t>(round % 3 == 0 ? 0 : next(3) == 0 ? 0 : next(129));
        // The neighbours' shades, 63 at most but in a few rounds.
        std::uint8_t right[33], below[33];
        const std::uint32_t highest = round % 8 == 7 ? 120 : 64;
        for (int i = 0; i <= 32; ++i) {
            right[i] = static_cast<std::uint8_t>(next(highest));
            below[i] = static_cast<std::uint8_t>(next(highest));
        }
        auto layNeighbours = [&] {
            for (int i = 0; i <= 32; ++i) {
                r.shade[i][32] = right[i];
                r.shade[32][i] = below[i];
            }
        };
        std::vector<std::uint16_t> walked(32 * 32), coloured(32 * 32);
        layNeighbours();
        r.RenderBlock(codec, reinterpret_cast<std::uint8_t*>(walked.data()), 64, withTerm, termRead);
        const int walkedTable = r.BlockTextureTable();
        std::vector<std::uint8_t> walkedTables(&r.textureTable[0][0], &r.textureTable[0][0] + sizeof r.textureTable);
        const EdgeLeaves left = r.walkedLeft, top = r.walkedTop;

        // The walk that keeps the block draws the same pixels as it goes.
        layNeighbours();
        std::vector<std::uint16_t> keptWalk(32 * 32);
        r.RenderAndKeepBlock(codec, reinterpret_cast<std::uint8_t*>(keptWalk.data()), 64, withTerm, termRead, true, *kept);
        ASSERT_EQ(keptWalk, walked) << "round " << round;
        ASSERT_EQ(r.BlockTextureTable(), walkedTable) << round;
        ASSERT_FALSE(kept->numbered) << round;
        // Coloured again twice: the first numbers the block's pairs (but
        // a dense block's), the second colours it from its numbers.
        for (int again = 0; again < 2; ++again) {
            std::memset(r.textureTable, 9, sizeof r.textureTable);
            ASSERT_TRUE(r.ColourBlock(*kept, reinterpret_cast<std::uint8_t*>(coloured.data()), 64, withTerm, termRead, true));
            ASSERT_EQ(kept->numbered, !dense) << round;
            ASSERT_EQ(coloured, walked) << "round " << round << " again " << again;
            ASSERT_EQ(r.BlockTextureTable(), walkedTable) << round;
            if (walkedTable < 0) {
                for (int y = 0; y < 32; ++y) {
                    for (int x = 0; x < 32; ++x) {
                        ASSERT_EQ(r.textureTable[y][x], walkedTables[y * 64 + x]) << round;
                    }
                }
            }
        }
        auto same = [](const EdgeLeaves& a, const EdgeLeaves& b) {
            return a.count == b.count && std::equal(a.at, a.at + a.count, b.at) && std::equal(a.k, a.k + a.count, b.k) &&
                   std::equal(a.s, a.s + a.count, b.s);
        };
        EXPECT_TRUE(same(kept->edges.left, left)) << round;
        EXPECT_TRUE(same(kept->edges.top, top)) << round;
    }
}

TEST_F(MapRenderTest, ARedrawFromKeptBlocksEqualsOneFromNone) {
    // Two random blocks in a checkerboard: each redraw, after the colours,
    // the fog, the zoom or the blocks themselves changed, lays the pixels
    // that a redraw which kept nothing lays.
    std::uint32_t seed = 5;
    auto next = [&seed](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    auto layer = [] {
        CImage* image = GetMapLayerImage();
        const std::uint8_t* bits = image->GetBits();
        std::vector<std::uint8_t> out;
        for (int y = 0; y < image->GetHeight(); ++y)
            out.insert(out.end(), bits + y * image->GetPitch(), bits + y * image->GetPitch() + 2 * image->GetWidth());
        image->ReleaseBits();
        return out;
    };
    // A third of the blocks hold too many pairs of an entry and a shade
    // to be numbered, and are coloured from their walk at each redraw.
    auto lightmaps = [&] {
        Lightmaps({RandomBlock({5, 6}, 4, next).Bytes(), RandomBlock({5, 6}, 6, next).Bytes(),
                   RandomBlock({5, 6, 7, 8, 9, 10}, 8, next).Bytes()},
                  [](int c, int r) { return (c + r) % 3; });
    };
    lightmaps();
    GetProvince(6)->SetVisible(true);
    GetProvince(6)->SetMapColour(9);
    GetProvince(6)->SetMapShadeOffset(15);
    const std::function<void()> changes[] = {
        [] { GetProvince(5)->SetMapColour(4); },
        [] { GetProvince(6)->SetMapShadeOffset(0); },
        [] { FillTerraIncognita(100); },   // every block takes the term
        [] { FillTerraIncognita(0); },     // and none again
        [] { CGameMapBase::SetZoomShift(1); },
        [] { GetTerraIncognitaMap()[3] = 127; },
        [] { CGameMapBase::SetZoomShift(2); },
        [] { CGameMapBase::SetZoomShift(0); },
        lightmaps,
    };
    RenderAt(0, 0);
    int step = 0;
    for (const auto& change : changes) {
        change();
        RenderAt(64 * 32, 64 * 32);
        const std::vector<std::uint8_t> fromKept = layer();
        EXPECT_GT(GetDecodedMapBlocksBytes(), 0u);
        ForgetDecodedMapBlocks();
        RenderAt(64 * 32, 64 * 32);
        EXPECT_EQ(fromKept, layer()) << "after change " << step;
        ++step;
    }
}

TEST_F(MapRenderTest, TextureTakesItsTableFromTheColourCode) {
    // Tile (0, 1) of a 64 x 32 tiles picture: index 7 at its top-left
    // pixel, 0 (no texture) elsewhere.
    std::vector<std::vector<std::uint8_t>> tiles(32, std::vector<std::uint8_t>(64, 0));
    tiles[0][32] = 7;
    std::vector<test::Rgb> colours(256, test::Rgb{10, 10, 10});
    colours[7] = test::Rgb{100, 150, 200};
    data.Write("map/tiles.bmp", test::MakeBmp8(tiles, colours));
    data.Write("gfx/palettes/tile.bmp", test::MakeBmp8({{0}}, colours));
    std::string index(592 * 228 * 2, '\0');
    index[0] = 1;  // block (0, 0): tile row 0, column 1
    data.Write("map/index.tbl", index);
    LoadMapTiles();
    ASSERT_NE(CGameMapBase::GetTilesImage(), nullptr);
    ASSERT_EQ(CGameMapBase::GetTileIndex(0, 0), 1);
    const CPalette* palette = CGameMapBase::GetTilesPalette();
    ASSERT_NE(palette, nullptr);

    Lightmaps({Leaf(20)}, [](int, int) { return 0; });
    SetMapFeatureFlags(kMapFeatureTexture);
    struct Case {
        int offset;
        bool visible;
        std::uint32_t pixel;
    };
    const Case cases[] = {
        {0, true, palette->GetBrightTable()[7]},   // the selected province: bright
        {15, true, palette->GetNormalTable()[7]},  // normal
        {15, false, palette->GetHalfTable()[7]},   // fogged: half
    };
    for (const Case& c : cases) {
        GetProvince(5)->SetVisible(c.visible);
        GetProvince(5)->SetMapColour(0);
        GetProvince(5)->SetMapShadeOffset(c.offset);
        RenderAt(0, 0);
        EXPECT_EQ(Layer(0, 0), c.pixel & 0xFFFF) << c.offset << " " << c.visible;
        EXPECT_EQ(Layer(1, 0), Row(std::clamp(20 + 47 - c.offset, 4, 127), c.visible ? 0 : 32)) << "index 0 leaves the map";
        EXPECT_NE(Layer(32, 0), c.pixel & 0xFFFF) << "block (1, 0) has tile (0, 0), all 0";
    }
    SetMapFeatureFlags(0);
    std::filesystem::remove(data.Root() / "map" / "tiles.bmp");
    LoadMapTiles();
    EXPECT_EQ(CGameMapBase::GetTilesImage(), nullptr);
}

TEST_F(MapRenderTest, EachProvinceOfABlockTakesItsOwnTextureTable) {
    // Tile 1 of the picture holds index 7 on every pixel but its columns 1
    // and 17 (index 0: no texture).
    std::vector<std::vector<std::uint8_t>> tiles(32, std::vector<std::uint8_t>(64, 0));
    for (auto& row : tiles)
        for (int x = 32; x < 64; ++x) row[static_cast<std::size_t>(x)] = x == 33 || x == 49 ? 0 : 7;
    std::vector<test::Rgb> colours(256, test::Rgb{10, 10, 10});
    colours[7] = test::Rgb{100, 150, 200};
    data.Write("map/tiles.bmp", test::MakeBmp8(tiles, colours));
    data.Write("gfx/palettes/tile.bmp", test::MakeBmp8({{0}}, colours));
    std::string index(592 * 228 * 2, '\0');
    index[0] = 1;
    data.Write("map/index.tbl", index);
    LoadMapTiles();
    const CPalette* palette = CGameMapBase::GetTilesPalette();
    ASSERT_NE(palette, nullptr);
    // Four leaves of 16 pixels: the bottom-right one province 6, the others
    // province 5.
    Lightmaps({TestBlock{{5, 6}, {1, 0, 0, 0, 0}, {1, 0, 0, 0}, {20, 20, 20, 20}}.Bytes()},
              [](int, int) { return 0; });
    SetMapFeatureFlags(kMapFeatureTexture);
    const std::uint32_t bright = palette->GetBrightTable()[7] & 0xFFFF;
    const std::uint32_t normal = palette->GetNormalTable()[7] & 0xFFFF;
    const std::uint32_t half = palette->GetHalfTable()[7] & 0xFFFF;
    struct Case {
        int offset5;
        bool visible6;
        std::uint32_t pixel5, pixel6;
    };
    const Case cases[] = {
        {15, true, normal, normal},  // one table for the whole block
        {0, true, bright, normal},   // province 5 selected
        {15, false, normal, half},   // province 6 fogged
        {0, false, bright, half},
    };
    for (const Case& c : cases) {
        GetProvince(5)->SetMapShadeOffset(c.offset5);
        // The colour code takes the fog when the colour is set.
        GetProvince(6)->SetVisible(c.visible6);
        GetProvince(6)->SetMapColour(0);
        GetProvince(6)->SetMapShadeOffset(15);
        RenderAt(0, 0);
        for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {15, 15}})
            EXPECT_EQ(Layer(x, y), c.pixel5) << c.offset5 << " " << c.visible6 << " at " << x << "," << y;
        for (const auto& [x, y] : {std::pair{16, 16}, {31, 31}, {20, 30}})
            EXPECT_EQ(Layer(x, y), c.pixel6) << c.offset5 << " " << c.visible6 << " at " << x << "," << y;
        EXPECT_EQ(Layer(1, 3), Row(std::clamp(20 + 47 - c.offset5, 4, 127), 0)) << "index 0 leaves the map";
        EXPECT_NE(Layer(17, 20), c.pixel6) << "index 0 leaves the map";
    }
    SetMapFeatureFlags(0);
    std::filesystem::remove(data.Root() / "map" / "tiles.bmp");
    LoadMapTiles();
}

TEST_F(MapRenderTest, ScrollingLeftOneBlockRendersOnlyTheFirstColumn) {
    Lightmaps({Leaf(20)}, [](int, int) { return 0; });
    CGameMap map;
    CGameMapBase::SetMapViewCentre(5000, 3000);
    map.Draw(0);
    map.Draw(3);
    const Point before = CGameMapBase::GetViewOrigin();
    EXPECT_EQ(GetLastDrawnOrigin().x, before.x);
    CGameMapBase::SetMapViewCentre(5000 - 32, 3000);
    EXPECT_EQ(GetMapScrollDeltaX(), -32);
    const int decodes = GetMapCodec().GetDecodeCount();
    map.Draw(0);
    // Each block of column 0 is decoded once, and so are the two blocks
    // below the view's last row; its right neighbours were kept from the
    // first redraw.
    EXPECT_EQ(GetMapCodec().GetDecodeCount() - decodes, CGameMapBase::GetBlockRows() + 2)
        << "one decode per block of column 0 and none for its kept neighbours";
    EXPECT_EQ(GetMapLayerImage()->GetScrollOrigin().x, GetMapLayerImage()->GetWidth() - 32);

    SetLastDrawnOrigin(Point{18900, 0});
    CGameMapBase::SetViewOrigin(100, 0);
    EXPECT_EQ(GetMapScrollDeltaX(), 144);
    SetLastDrawnOrigin(Point{100, 0});
    CGameMapBase::SetViewOrigin(18900, 0);
    EXPECT_EQ(GetMapScrollDeltaX(), -144);
}

}  // namespace
