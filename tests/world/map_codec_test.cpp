/*
 * Checks how one 32 by 32 map block is unpacked and how map pixels are turned into province
 * numbers. A record holds a list of 16-bit entries, then quadtree bits, then one list index per
 * leaf, then one six-bit shade per leaf, and hand-made records pin each of these layers. The
 * record tests decode with a codec of their own, while the pixel and file tests write lightmaps to
 * the data folder, read them into the shared codec and then query it. Flags, border mode and zoom
 * are global state that changes the answers, so they go back to zero around each test.
 */
#include "world/map_codec.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/country.h"
#include "support/data_folder.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/map_modes.h"
#include "world/map_test_support.h"

namespace {

using test::TestBlock;

// Holds two codecs: the member codec takes single records without any file, and GetMapCodec() is
// the one that GetProvinceAtMapPixel answers from. A test about pixels has to fill the shared
// codec first.
class MapCodecTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        CreateProvinceArray();
        GetMapCodec().Clear();
        SetMapFeatureFlags(0);
        SetEmpireBorderMode(false);
        SetMapZoomShift(0);
    }
    void TearDown() override {
        GetMapCodec().Clear();
        DestroyProvinceArray();
        SetMapFeatureFlags(0);
        SetEmpireBorderMode(false);
        SetMapZoomShift(0);
    }

    // Decodes one record with a codec of the test's own.
    bool Decode(const std::string& bytes) {
        // Only the data and its size are filled in, with the record at the front. The size is what
        // lets the codec notice a record that ends too early, so it has to match the bytes
        // exactly.
        level.data.assign(bytes.begin(), bytes.end());
        level.size = static_cast<std::int32_t>(bytes.size());
        return codec.DecodeRecord(level, 0);
    }

    // Province `id` with the given neighbours in its adjacency slots.
    static void SetNeighbours(std::int32_t id, const std::vector<std::int32_t>& neighbours) {
        CProvince* p = GetProvince(id);
        // The record count equals the neighbour count, so a slot number past the list lies outside
        // the province's records. The refused s1 and s2 cases depend on that.
        p->SetAdjacencyRecords(static_cast<std::int32_t>(neighbours.size()),
                               static_cast<std::int32_t>(neighbours.size()));
        for (std::size_t i = 0; i < neighbours.size(); ++i)
            p->SetAdjacency(static_cast<std::int32_t>(i), AdjacencyRecord{neighbours[i], 0, 0});
    }

    // Lightmaps where every block shows province `inside`, except the last
    // block column, which shows `lastColumn`.
    void WriteLightmaps(std::uint16_t inside, std::uint16_t lastColumn) {
        const std::vector<std::string> records = {TestBlock{{inside}, {0}, {0}, {20}}.Bytes(),
                                                  TestBlock{{lastColumn}, {0}, {0}, {30}}.Bytes()};
        for (int zoom = 0; zoom < 3; ++zoom) {
            // The column count halves with each zoom: 592, 296 and 148, so the last column is 591,
            // 295 or 147. Putting another province there makes a query that wraps round the left
            // edge tell itself apart from one that is clamped to column 0.
            const int last = (592 >> zoom) - 1;
            data.Write("map/lightmap" + std::to_string(zoom + 1) + ".tbl",
                       test::LightmapFile(zoom, records, [last](int c, int) { return c == last ? 1 : 0; }));
        }
    }

    CGameMapCodec codec;
    CGameMapCodec::LightmapLevel level;
};

// Four leaves under a split root take 1, 2, 4 or 8 bits per colour index by
// the length of the list; the shades follow the index bytes.
TEST_F(MapCodecTest, IndexWidthFollowsTheListLength) {
    // The lengths 2, 4 and 16 are the longest lists that still fit 1, 2 and 4 bits, and 17 is the
    // first that needs 8. Each case also uses its highest index, which a narrower width could not
    // hold.
    struct Case {
        int entries;
        std::vector<int> indices;
    } cases[] = {{2, {1, 0, 1, 1}}, {4, {3, 0, 2, 1}}, {16, {15, 7, 0, 9}}, {17, {16, 3, 15, 0}}};
    for (const Case& c : cases) {
        TestBlock block;
        for (int i = 0; i < c.entries; ++i) block.list.push_back(static_cast<std::uint16_t>(100 + i));
        // One split root and four leaves are five bits, which fit one tree byte. Splits are 1 and
        // leaves are 0.
        block.bits = {1, 0, 0, 0, 0};
        block.indices = c.indices;
        block.shades = {10, 20, 30, 40};
        ASSERT_TRUE(Decode(block.Bytes())) << c.entries;
        ASSERT_EQ(codec.GetValueCount(), 4);
        ASSERT_EQ(codec.GetListCount(), c.entries);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(codec.GetColourIndex(i), c.indices[static_cast<std::size_t>(i)]) << c.entries;
            EXPECT_EQ(codec.GetShade(i), 10 * (i + 1)) << c.entries;
        }
        // One byte more or less of indices would shift the shades: the record
        // is exactly as long as that width needs.
        const int width = c.entries == 2 ? 1 : c.entries == 4 ? 2 : c.entries == 16 ? 4 : 8;
        // The terms are two bytes per entry, the tree byte, the index bits rounded up to bytes,
        // and three bytes for four shades. For 16 entries that is 32 + 1 + 2 + 3 = 38, and for 17
        // it is 34 + 1 + 4 + 3 = 42.
        EXPECT_EQ(block.Bytes().size(), 2u * c.entries + 1 + (4u * width + 7) / 8 + 3);
    }
}

TEST_F(MapCodecTest, RootLeafIsOneValueAndFillsTheBlock) {
    // One list entry: no index bytes, the shade right after the tree byte.
    ASSERT_TRUE(Decode(std::string("\x2A\x80\x00\x25\x00\x00", 6)));
    EXPECT_EQ(codec.GetListCount(), 1);
    // The entry is stored as 0x802A: the top bit marks the end of the list and is stripped, which
    // leaves 0x2A = 42.
    EXPECT_EQ(codec.GetListEntry(0), 42);
    EXPECT_EQ(codec.GetValueCount(), 1);
    EXPECT_EQ(codec.GetShade(0), 0x25);
    codec.FillIndexGrid(0, 0, 5);
    // The grid holds positions in the list and not province numbers, so the whole block reads 0
    // although its province is 42.
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c) ASSERT_EQ(codec.GetIndexGridCell(r, c), 0);
}

TEST_F(MapCodecTest, SplitTwoByTwoNodeFillsBottomRightFirst) {
    // The bottom-right corner split down to a 2 by 2 node; every other
    // node a leaf.
    TestBlock block;
    block.list = {1, 2, 3, 4, 5};
    // The five ones split the sizes 32, 16, 8, 4 and 2, each time in the first child. The children
    // of a 2 by 2 node are single cells and take no bits, so what remains is three leaf bits on
    // each of four levels: 5 + 12 = 17 bits for 4 + 12 = 16 values.
    block.bits = {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Values: the 2 by 2 node's four, then 3 leaves per level upwards.
    block.indices = {1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    block.shades.assign(16, 5);
    ASSERT_TRUE(Decode(block.Bytes()));
    ASSERT_EQ(codec.GetValueCount(), 16);
    codec.FillIndexGrid(0, 0, 5);
    // Cells are given as row, then column. The four values 1 to 4 differ so that a swapped row and
    // column, or a reversed child order, fails here; the neighbouring cell (29, 29) already
    // belongs to a larger leaf.
    EXPECT_EQ(codec.GetIndexGridCell(31, 31), 1) << "bottom-right";
    EXPECT_EQ(codec.GetIndexGridCell(31, 30), 2) << "bottom-left";
    EXPECT_EQ(codec.GetIndexGridCell(30, 31), 3) << "top-right";
    EXPECT_EQ(codec.GetIndexGridCell(30, 30), 4) << "top-left";
    EXPECT_EQ(codec.GetIndexGridCell(29, 29), 0);
    EXPECT_EQ(codec.GetIndexGridCell(0, 0), 0);
}

TEST_F(MapCodecTest, ShadesPackFourToThreeBytes) {
    // A split root: four leaves; shades 1, 2, 3, 4 are the bytes 81 30 10.
    ASSERT_TRUE(Decode(std::string("\x07\x80\x01\x81\x30\x10", 6)));
    // The shades sit lowest bits first: 1 + (2 << 6) + (3 << 12) + (4 << 18) = 0x103081, stored
    // low byte first. With a single list entry there are no index bytes between the tree byte and
    // the shades.
    ASSERT_EQ(codec.GetValueCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(codec.GetShade(i), i + 1);
}

TEST_F(MapCodecTest, ReferenceResolvesToTheBaseOrABorder) {
    // Entry 2532: base position 0, s1 = 2, s2 = 15.
    ASSERT_EQ((2532 >> 9) & 63, 4);
    ASSERT_EQ((2532 >> 5) & 15, 15);
    ASSERT_EQ((2532 >> 1) & 15, 2);
    // The order of the neighbours matters: s1 = 2 picks slot 2, province 13, as the other side of
    // the border. An s2 of 15 names no slot here and leaves the choice between the base province
    // and a border record.
    SetNeighbours(10, {11, 12, 13});
    const std::string bytes = TestBlock{{10, 2532}, {0}, {1}, {0}}.Bytes();
    CKVCountry first(1);
    CKVCountry second(2);

    ASSERT_TRUE(Decode(bytes));
    EXPECT_EQ(codec.GetListEntry(1), 10) << "without owner borders: the base";

    // The flag is read while the record is decoded, and so are owners and visibility. That is why
    // the same bytes are decoded again after each change instead of asking the codec for the entry
    // a second time.
    SetMapFeatureFlags(kMapFeatureOwnerBorders);
    ASSERT_TRUE(Decode(bytes));
    EXPECT_EQ(codec.GetListEntry(1), 10) << "both unowned";
    GetProvince(10)->SetOwner(&first);
    GetProvince(13)->SetOwner(&second);
    GetProvince(10)->SetVisible(true);
    ASSERT_TRUE(Decode(bytes));
    EXPECT_EQ(codec.GetListEntry(1), 2020) << "owners differ, visible";
    GetProvince(10)->SetVisible(false);
    ASSERT_TRUE(Decode(bytes));
    EXPECT_EQ(codec.GetListEntry(1), 2022) << "owners differ, fogged";
    GetProvince(13)->SetOwner(&first);
    ASSERT_TRUE(Decode(bytes));
    EXPECT_EQ(codec.GetListEntry(1), 10) << "one owner";

    // Under the Empire-border switch the Empire decides, not the owners.
    SetEmpireBorderMode(true);
    // The owners differ again, which gave a border before, yet the entry stays 10 until province
    // 10 gets its Empire flags. It then becomes 2022 and not 2020 because province 10 is still
    // fogged.
    GetProvince(13)->SetOwner(&second);
    ASSERT_TRUE(Decode(bytes));
    EXPECT_EQ(codec.GetListEntry(1), 10);
    GetProvince(10)->SetEmpireFlags(true, true);
    ASSERT_TRUE(Decode(bytes));
    EXPECT_EQ(codec.GetListEntry(1), 2022);
    // Both countries are locals and are destroyed before TearDown runs, so the provinces let go of
    // them here.
    GetProvince(10)->SetOwner(nullptr);
    GetProvince(13)->SetOwner(nullptr);

    // s2 names a slot: the entry becomes that neighbour.
    SetMapFeatureFlags(0);
    // Here s2 = 1 names slot 1, which holds province 12. Owner borders are off, so s1 = 2 does not
    // turn the entry into province 13.
    ASSERT_TRUE(Decode(TestBlock{{10, static_cast<std::uint16_t>((4 << 9) | (1 << 5) | (2 << 1))}, {0}, {1}, {0}}.Bytes()));
    EXPECT_EQ(codec.GetListEntry(1), 12);
}

TEST_F(MapCodecTest, QueriesWrapXAndStopAtTheMapsTopAndBottom) {
    WriteLightmaps(5, 7);
    ASSERT_TRUE(GetMapCodec().ReadLightmaps());
    // The map is 592 x 32 = 18944 pixels wide and 228 x 32 = 7296 high. So x = -1 means 18943 in
    // the last column and x = 18944 means 0, while a y outside 0 to 7295 gives province 0. The
    // pair 7295 and 7296 pins the lower edge.
    struct Case {
        std::int32_t x, y, id;
    } cases[] = {{-1, 100, 7}, {18943, 100, 7}, {18944, 100, 5}, {0, 100, 5},
                 {100, 0, 0},  {100, 7296, 0},  {100, 7295, 5}, {100, -5, 0}};
    for (const Case& c : cases) EXPECT_EQ(GetProvinceAtMapPixel(c.x, c.y), c.id) << c.x << "," << c.y;
    for (int zoom = 1; zoom <= 2; ++zoom) {
        // Queries keep full-size map pixels at each zoom. At zoom 1, x = -1 becomes 18943 >> 1 =
        // 9471, and 9471 / 32 gives column 295, the last one.
        SetMapZoomShift(zoom);
        EXPECT_EQ(GetProvinceAtMapPixel(-1, 100), 7) << zoom;
        EXPECT_EQ(GetProvinceAtMapPixel(0, 100), 5) << zoom;
    }
}

TEST_F(MapCodecTest, TwoQueriesInOneBlockDecodeOnce) {
    WriteLightmaps(5, 7);
    ASSERT_TRUE(GetMapCodec().ReadLightmaps());
    // This name hides the fixture's own codec: the decode count has to come from the shared codec
    // that the pixel queries use.
    CGameMapCodec& codec = GetMapCodec();
    const int before = codec.GetDecodeCount();
    // Both pixels divide down to block column 1, row 1, since 40 / 32 and 63 / 32 are 1 and so are
    // 40 / 32 and 33 / 32. The second query can therefore use the block that is already decoded.
    EXPECT_EQ(GetProvinceAtMapPixel(40, 40), 5);
    EXPECT_EQ(GetProvinceAtMapPixel(63, 33), 5);
    EXPECT_EQ(codec.GetDecodeCount(), before + 1);
    SetMapZoomShift(1);
    EXPECT_EQ(GetProvinceAtMapPixel(41, 41), 5);
    EXPECT_EQ(codec.GetDecodeCount(), before + 2) << "a zoom change decodes again";
    codec.SetNoBlockDecoded();
    EXPECT_EQ(GetProvinceAtMapPixel(41, 41), 5);
    EXPECT_EQ(codec.GetDecodeCount(), before + 3) << "after a render decodes again";
}

// Every kind of bad block decodes as province 0.
TEST_F(MapCodecTest, BadBlocksAreRefused) {
    // Province 10 gets a single record, so s1 = 3 and s2 = 5 below both point outside it.
    SetNeighbours(10, {11});
    std::string endless;
    // None of these 300 entries has the end bit. The case then adds a proper ending, so it is
    // refused for its length and not for a missing end.
    for (int i = 0; i < 300; ++i) endless += std::string("\x01\x00", 2);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"list without its last entry", std::string("\x01\x00\x02\x00", 4)},
        {"list of more than 256 entries", endless + std::string("\x01\x80\x00\x00\x00\x00", 6)},
        {"quadtree past the data", std::string("\x01\x80\xFF", 3)},
        {"indices past the data", std::string("\x01\x00\x02\x80\x01", 5)},
        {"shades past the data", std::string("\x01\x80\x00\x10", 4)},
        {"index beyond the list", TestBlock{{1, 2, 3}, {1, 0, 0, 0, 0}, {0, 1, 2, 3}, {0, 0, 0, 0}}.Bytes()},
        {"reference from 2020 to 2047", TestBlock{{10, 2030}, {0}, {0}, {0}}.Bytes()},
        {"base position beyond the list", TestBlock{{10, static_cast<std::uint16_t>((9 << 9) | (15 << 5))}, {0}, {0}, {0}}.Bytes()},
        {"s1 outside the base's records", TestBlock{{10, static_cast<std::uint16_t>((4 << 9) | (15 << 5) | (3 << 1))}, {0}, {0}, {0}}.Bytes()},
        {"s2 outside the base's records", TestBlock{{10, static_cast<std::uint16_t>((4 << 9) | (5 << 5))}, {0}, {0}, {0}}.Bytes()},
        {"base that is a reference", TestBlock{{2532, 2532}, {0}, {0}, {0}}.Bytes()},
    };
    // Each record breaks one rule. Three entries take two-bit indices, for instance, so an index
    // of 3 can be stored but names nothing in the list. The s1 case is refused even with owner
    // borders off, and the lone shade byte is refused even though one shade has only six bits.
    for (const Case& c : cases) EXPECT_FALSE(Decode(c.bytes)) << c.what;

    // In a file: the block reads as no province, one log line per file.
    data.StartModLog();
    const std::vector<std::string> records = {TestBlock{{5}, {0}, {0}, {9}}.Bytes(), std::string("\x01\x80\xFF", 3)};
    for (int zoom = 0; zoom < 3; ++zoom)
        data.Write("map/lightmap" + std::to_string(zoom + 1) + ".tbl",
                   test::LightmapFile(zoom, records, [](int c, int) { return c < 2 ? 1 : 0; }));
    ASSERT_TRUE(GetMapCodec().ReadLightmaps());
    // Columns 0 and 1 both hold the bad record and x = 100 falls in column 3. Two different bad
    // blocks are thus met in the first file, which is what shows that its log line appears once
    // per file and not once per block.
    EXPECT_EQ(GetProvinceAtMapPixel(5, 5), 0);
    EXPECT_EQ(GetProvinceAtMapPixel(40, 5), 0);
    EXPECT_EQ(GetProvinceAtMapPixel(100, 5), 5);
    SetMapZoomShift(1);
    EXPECT_EQ(GetProvinceAtMapPixel(5, 5), 0);
    const std::string log = data.TakeModLog();
    EXPECT_EQ(test::CountOf(log, "lightmap1.tbl: block"), 1u) << log;
    EXPECT_EQ(test::CountOf(log, "lightmap2.tbl: block"), 1u) << log;
}

// Each block's first walk is kept: a block decoded again (another render)
// gives what its first decoding gave, a bad block stays bad, and lightmaps
// read again give their own blocks, not what the old ones kept.
TEST_F(MapCodecTest, ABlockDecodedAgainGivesWhatItsFirstDecodingGave) {
    const std::vector<std::string> first = {TestBlock{{5, 6, 7}, {1, 0, 0, 0, 0}, {0, 1, 2, 1}, {10, 20, 30, 40}}.Bytes(),
                                            TestBlock{{8}, {0}, {0}, {50}}.Bytes(), std::string("\x01\x80\xFF", 3)};
    const std::vector<std::string> second = {TestBlock{{9}, {0}, {0}, {60}}.Bytes(),
                                             TestBlock{{5, 6}, {1, 1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 1, 1, 0, 1, 0}, {1, 2, 3, 4, 5, 6, 7}}.Bytes(),
                                             TestBlock{{4}, {0}, {0}, {3}}.Bytes()};
    struct Seen {
        bool ok;
        std::vector<int> values;
        bool operator==(const Seen&) const = default;
    };
    CGameMapCodec& codec = GetMapCodec();
    // Takes down all that a decode leaves behind: the result, the list, then index and shade
    // pairs. The -1 between them keeps a list entry from passing for an index when two results are
    // compared. Pixels 5, 40 and 70 fall in columns 0, 1 and 2.
    auto see = [&codec](std::int32_t x) {
        Seen seen{codec.DecodeBlock(x, 5, 0), {}};
        for (int i = 0; i < codec.GetListCount(); ++i) seen.values.push_back(codec.GetListEntry(i));
        seen.values.push_back(-1);
        for (int i = 0; i < codec.GetValueCount(); ++i) {
            seen.values.push_back(codec.GetColourIndex(i));
            seen.values.push_back(codec.GetShade(i));
        }
        return seen;
    };
    auto write = [this](const std::vector<std::string>& records) {
        for (int zoom = 0; zoom < 3; ++zoom)
            data.Write("map/lightmap" + std::to_string(zoom + 1) + ".tbl",
                       test::LightmapFile(zoom, records, [](int c, int) { return c < 3 ? c : 0; }));
    };
    write(first);
    ASSERT_TRUE(codec.ReadLightmaps());
    const Seen split = see(5), leaf = see(40), bad = see(70);
    EXPECT_TRUE(split.ok);
    EXPECT_EQ(split.values, (std::vector<int>{5, 6, 7, -1, 0, 10, 1, 20, 2, 30, 1, 40}));
    EXPECT_EQ(leaf.values, (std::vector<int>{8, -1, 0, 50}));
    EXPECT_FALSE(bad.ok);
    // Going round the three columns makes each decode follow a different block, including a good
    // one right after the bad one.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(see(5), split);
        EXPECT_EQ(see(40), leaf);
        EXPECT_EQ(see(70), bad);
    }
    // Each column changes its nature: the split block becomes a leaf, the leaf becomes split and
    // the bad block becomes good. Anything kept from the old files would show at once.
    write(second);
    ASSERT_TRUE(codec.ReadLightmaps());
    EXPECT_EQ(see(5).values, (std::vector<int>{9, -1, 0, 60}));
    const Seen split2 = see(40);
    EXPECT_TRUE(split2.ok);
    // Two list entries and the separator make 3. The root and its first child are split, which
    // gives 4 + 3 = 7 leaves with two numbers each.
    EXPECT_EQ(split2.values.size(), 3u + 2 * 7);
    EXPECT_EQ(see(40), split2);
    EXPECT_TRUE(see(70).ok) << "the block that was bad is good in the new files";
}

TEST_F(MapCodecTest, MissingOrShortFilesFailTheirReaders) {
    data.StartModLog();
    EXPECT_FALSE(GetMapCodec().ReadIdGrid());
    EXPECT_FALSE(GetMapCodec().ReadLightmaps());
    // A whole grid is 10240 entries of four bytes, 40960 in all, so this file is one byte short.
    data.Write("map/idgrid.tbl", std::string(40959, '\0'));
    EXPECT_FALSE(GetMapCodec().ReadIdGrid());
    WriteLightmaps(5, 7);
    std::string first = data.Read("map/lightmap1.tbl");
    data.Write("map/lightmap1.tbl", first.substr(0, first.size() - 1));
    EXPECT_FALSE(GetMapCodec().ReadLightmaps());
    // The offset table alone takes 3 x 592 x 228 = 404928 bytes, so this cut falls inside the
    // table, while the cut before it takes the last byte of the block data.
    data.Write("map/lightmap1.tbl", first.substr(0, 1000));
    EXPECT_FALSE(GetMapCodec().ReadLightmaps());
    EXPECT_EQ(GetProvinceAtMapPixel(5, 5), 0);
    const std::string log = data.TakeModLog();
    EXPECT_NE(log.find("idgrid.tbl"), std::string::npos) << log;
    EXPECT_NE(log.find("lightmap1.tbl"), std::string::npos) << log;

    // A whole idgrid: entries by super-block, column-major; bad ids read 0.
    std::string grid;
    // Each super-block has 256 slots, so entry 5 x 256 + 3 is slot 3 of super-block 5. The 10240
    // entries make 40 super-blocks, ten columns of four rows. Entry 7 gets 5000, a number no
    // province has, to show that it reads as 0.
    for (int i = 0; i < 10240; ++i) grid += test::I32(i == 5 * 256 + 3 ? 77 : i == 7 ? 5000 : 0);
    data.Write("map/idgrid.tbl", grid);
    EXPECT_TRUE(GetMapCodec().ReadIdGrid());
    // Super-block column 1, row 1 is stored at 1 x 4 + 1 = 5.
    EXPECT_EQ(GetMapCodec().GetIdGridProvince(2048 + 10, 2048 + 10, 3), 77);
    // A whole map width to the left is the same place, because x wraps here as it does for pixel
    // queries.
    EXPECT_EQ(GetMapCodec().GetIdGridProvince(2048 + 10 - 18944, 2048 + 10, 3), 77);
    EXPECT_EQ(GetMapCodec().GetIdGridProvince(0, 0, 7), 0);
    EXPECT_EQ(GetMapCodec().GetIdGridProvince(0, 0, 256), 0);
}

}  // namespace
