/*
 * Covers the fog over unknown parts of the world and the small map that shows it. The first tests
 * set up provinces by terrain and knowledge, then check how a block's fog value comes from its own
 * and nearby provinces, and how refreshing one province rewrites the cells around it. The others
 * build the minimap from two plain pictures and read pixels of the back buffer, so a colour tells
 * which picture or marking was drawn. The fog cells are the shared state: the minimap picks
 * between its pictures by their values.
 */
#include <gtest/gtest.h>

#include "core/input.h"
#include "support/bmp_builder.h"
#include "ui/interface.h"
#include "world/map_fixture.h"
#include "world/minimap.h"

namespace {

class IncognitaTest : public test::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        data.Write("db/map/terrains.txt",
                   "plains = { type = land }\nocean = { type = naval }\nriver = { type = river }\n");
        LoadTerrains();
        // Every super-block lists: 1 a known sea, 2 an unknown sea, 3 a
        // river, 4 known land, 5 unknown land, 6 the reserved terrain.
        std::string idgrid;
        // Slots 1 to 6 of each super-block hold provinces 11 to 16 and the other slots hold 0. As
        // all blocks have the same list, a slot number means the same province at any position.
        for (int block = 0; block < 40; ++block)
            for (int k = 0; k < 256; ++k) idgrid += test::I32(k >= 1 && k <= 6 ? 10 + k : 0);
        data.Write("map/idgrid.tbl", idgrid);
        ASSERT_TRUE(ReadIdGrid());
        // The values are terrain indices in the order of the file above: 0 plains, 1 ocean, 2
        // river. Element 0 is a filler, so that the array can be indexed by slot number. Only
        // slots 1 and 4 are made known.
        const int terrain[7] = {0, 1, 1, 2, 0, 0, GetReservedTerrainIndex()};
        for (int k = 1; k <= 6; ++k) {
            GetProvince(10 + k)->SetTerrain(terrain[k]);
            GetProvince(10 + k)->SetKnown(k == 1 || k == 4);
        }
    }
    // The entry holds slot numbers, not province ids: the block's own slot first, then the near
    // ones, with their weights from byte 5 on. The position 100, 100 has no special meaning,
    // because all super-blocks list the same provinces.
    static int Compute(std::uint8_t own, std::uint8_t n1, std::uint8_t w1, std::uint8_t n2 = 0, std::uint8_t w2 = 255) {
        const std::uint8_t entry[8] = {own, n1, n2, 0, 0, w1, w2, 255};
        return ComputeBlockIncognita(entry, 100, 100);
    }
};

TEST_F(IncognitaTest, BlocksTakeTheirValueFromTheirNeighbours) {
    struct Case {
        std::uint8_t own, n1, w1;
        int value;
    };
    // A known block beside unknown sea or reserved terrain gets 255 less the weight, so 55 gives
    // 200 and 40 gives 215. An unknown block beside a known one gets the weight itself, as 80
    // gives 80. With nothing known nearby an unknown block stays at 255.
    const Case cases[] = {
        {1, 2, 55, 200},   // known sea beside unknown sea
        {1, 3, 55, 0},     // a river near: known at once
        {2, 4, 80, 80},    // unknown sea beside known land
        {4, 6, 40, 215},   // known land beside the reserved terrain
        {4, 5, 40, 0},     // known land beside unknown land
        {5, 1, 70, 70},    // unknown land beside a known sea
        {5, 2, 70, 255},   // unknown land beside an unknown sea
        {6, 1, 10, 0},     // the reserved terrain itself
        {0, 1, 90, 90},    // no own province: only known seas count
        {0, 3, 90, 255},   // ... and rivers are ignored
    };
    for (const Case& c : cases) EXPECT_EQ(Compute(c.own, c.n1, c.w1), c.value) << int(c.own) << " " << int(c.n1);
    // The unknown sea in the first slot alone would give 200. The river in the second slot
    // overrides it even at weight 255, so its weight plays no part.
    EXPECT_EQ(Compute(1, 2, 55, 3, 255), 0) << "a river anywhere among the near provinces";
}

TEST_F(IncognitaTest, RefreshHalvesAndWrapsAcrossTheSeam) {
    std::string grid;
    // The length of 8 is needed because the entry contains zero bytes, at which a plain C string
    // would end. Each entry has slot 1 as its own province, slot 2 near it and a weight of 0x37,
    // which is 55.
    for (int i = 0; i < 592 * 228; ++i) grid += std::string("\x01\x02\x00\x00\x00\x37\xff\xff", 8);
    data.Write("map/incgrid.tbl", grid);
    EXPECT_TRUE(ReadIncognitaGrid());
    FillTerraIncognita(127);
    // A cell covers 32 world units, as 18944 / 592 and 7296 / 228 both give 32, so this box is
    // exactly cell 0, 0. The refresh also reaches two cells beyond the box on each side, which on
    // the left wraps round to columns 591 and 590.
    GetProvince(11)->SetBoundingBox(CProvince::Box{0, 0, 31, 31});
    RefreshProvinceIncognita(11);
    EXPECT_EQ(GetIncognitaCell(0, 0), 100) << "255 - 55 = 200, halved";
    EXPECT_EQ(GetIncognitaCell(591, 0), 100) << "the left edge reaches the right end";
    EXPECT_EQ(GetIncognitaCell(590, 2), 100);
    EXPECT_EQ(GetIncognitaCell(3, 0), 127) << "beyond two cells nothing changes";
    EXPECT_EQ(GetIncognitaCell(0, 3), 127);
    // Row 228 lies just past the 228 rows of the grid file, 0 to 227, and keeps its fill value.
    EXPECT_EQ(GetIncognitaCell(0, 228), 127);

    data.Write("map/incgrid.tbl", "\x01\x02");
    EXPECT_FALSE(ReadIncognitaGrid());
    EXPECT_EQ(GetIncognita().Entry(0, 0)[0], 1);
    EXPECT_EQ(GetIncognita().Entry(5, 5)[0], 0) << "a short file reads as zeros beyond its end";
}

class MiniMapTest : public test::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        Screen(1024, 768);
        SetInterfaceStyle("plain");
    }
    void TearDown() override {
        DestroyMiniMap();
        SetInterfaceStyle("");
        MapFixture::TearDown();
    }
    // Both pictures get a single flat colour, 0x1111 for the empty one and 0x2222 for the full
    // one, so one pixel is enough to tell them apart. A negative full width means the same width
    // as the empty picture.
    void Pictures(int width, int height, int fullWidth = -1) {
        if (fullWidth < 0) fullWidth = width;
        const std::vector<std::vector<std::uint16_t>> empty(static_cast<std::size_t>(height),
                                                            std::vector<std::uint16_t>(static_cast<std::size_t>(width), 0x1111));
        const std::vector<std::vector<std::uint16_t>> full(static_cast<std::size_t>(height),
                                                           std::vector<std::uint16_t>(static_cast<std::size_t>(fullWidth), 0x2222));
        data.Write("gfx/interface/plain/map/minimapempty.bmp", test::MakeBmp16(empty));
        data.Write("gfx/interface/plain/map/minimapfull.bmp", test::MakeBmp16(full));
        CreateMiniMap();
    }
    // Reads one 16-bit pixel, low byte first. Rows are stepped by the pitch, which is counted in
    // bytes, and the bits are released again before returning so that later drawing can go on.
    static std::uint16_t Screen16(int x, int y) {
        CImage* back = CVideo::GetBackBuffer();
        const std::uint8_t* bits = back->GetBits();
        const auto v = static_cast<std::uint16_t>(bits[y * back->GetPitch() + 2 * x] | bits[y * back->GetPitch() + 2 * x + 1] << 8);
        back->ReleaseBits();
        return v;
    }
};

TEST_F(MiniMapTest, MergesByTheFogAndMarksTheView) {
    Pictures(148, 57);
    CMiniMap* minimap = GetMiniMap();
    ASSERT_NE(minimap, nullptr);
    ASSERT_EQ(minimap->GetWidth(), 148);
    FillTerraIncognita(127);
    // The map has 592 cells in a row for 148 pixels, four cells to a pixel. Pixel 0 shows the full
    // picture although cells 1 to 3 still hold 127, so cell 0 decides. The limit lies between 4
    // and 5.
    GetTerraIncognitaMap()[0] = 4;   // cells 0..3 of row 0 show in pixel 0
    GetTerraIncognitaMap()[4] = 5;   // pixel 1: cell 4
    CVideo::GetBackBuffer()->FillColour(0);
    minimap->Draw(0);
    EXPECT_EQ(Screen16(32, 504), 0x2222) << "a cell of 4 shows the full picture";
    EXPECT_EQ(Screen16(33, 504), 0x1111) << "5 shows the empty one";
    EXPECT_EQ(Screen16(32 + 147, 504 + 56), 0x1111);

    // The last world point falls on the last pixel: 18943 * 148 / 18944 is cut down to 147, and 32
    // + 147 gives 179. Likewise 504 + 56 gives 560.
    const Point p = WorldToMiniMapPoint(18943, 7295);
    EXPECT_EQ(p.x, 179);
    EXPECT_EQ(p.y, 560);
    CGameMapBase::SetMapViewCentre(18943, 7295);
    UpdateMiniMapViewRect();
    EXPECT_EQ(Screen16(179, 560), 0xFFFF) << "the rectangle's corner is clipped at the picture's end";
    EXPECT_EQ(Screen16(178, 540), 0x1111);
    // A second update has to put back the pixels under the old rectangle before it saves new ones.
    // Otherwise it would save the white outline as background, and the restore below would bring
    // back 0xFFFF instead of 0x1111.
    UpdateMiniMapViewRect();  // restores the saved pixels first
    minimap->RestoreViewRect();
    EXPECT_EQ(Screen16(179, 560), 0x1111);
}

TEST_F(MiniMapTest, ClicksCentreTheViewAndOnlyOnThePicture) {
    Pictures(148, 57);
    CMiniMap* minimap = GetMiniMap();
    // The picture's top left pixel is at 32, 504, so releasing the button there centres the view
    // on world point 0, 0 and asks for a full redraw.
    CKVInputEvent release(input_event::kLeftButtonUp, 0, 0, 32, 504);
    EXPECT_EQ(minimap->HandleEvent(&release), kEventTaken);
    EXPECT_EQ(CGameMapBase::GetViewCentre().x, 0);
    EXPECT_EQ(CGameMapBase::GetViewCentre().y, 0);
    EXPECT_TRUE(CGameMapBase::IsFullRedraw());
    // The picture covers columns 32 to 179, so 180 is the first one beside it. A release there
    // does not jump, while a press at the same place is still taken by the minimap.
    CKVInputEvent edge(input_event::kLeftButtonUp, 0, 0, 32 + 148, 504);
    EXPECT_EQ(minimap->HandleEvent(&edge), kEventNotTaken) << "the column right of the picture is not for jumping";
    CKVInputEvent press(input_event::kLeftButtonDown, 0, 0, 32 + 148, 504);
    EXPECT_EQ(minimap->HandleEvent(&press), kEventTaken) << "but a press there is taken";
    const Point world = MiniMapToWorldPoint(32 + 74, 504 + 10);
    // One pixel stands for 128 world units both ways, so 74 gives 9472 and 10 gives 1280.
    EXPECT_EQ(world.x, 74 * 18944 / 148);
    EXPECT_EQ(world.y, 10 * 7296 / 57);
}

TEST_F(MiniMapTest, OddPicturesNeverWriteOutsideTheirBuffers) {
    struct Case {
        int width, height, fullWidth;
    };
    // The sizes cover a full picture much narrower than the empty one, a single pixel, and a
    // picture 400 high that starts at row 504 and so runs past the 768 rows of the screen. No
    // pixels are compared; the drawing calls only have to run through.
    for (const Case c : {Case{148, 57, 20}, Case{1, 1, 1}, Case{2, 400, 2}}) {
        Pictures(c.width, c.height, c.fullWidth);
        FillTerraIncognita(0);
        GetMiniMap()->Draw(0);
        CGameMapBase::SetMapViewCentre(9000, 3000);
        UpdateMiniMapViewRect();
        // The repeated call also takes the path that restores the saved pixels, not just the one
        // that saves and draws.
        UpdateMiniMapViewRect();
        DestroyMiniMap();
    }
    // No pictures at all.
    SetInterfaceStyle("missing");
    // Without pictures a minimap object is still created, so the calls below need no null check. A
    // jump is refused and the conversion to world points gives an x of 0.
    CreateMiniMap();
    GetMiniMap()->Draw(0);
    UpdateMiniMapViewRect();
    EXPECT_FALSE(GetMiniMap()->JumpToPoint(32, 504));
    EXPECT_EQ(MiniMapToWorldPoint(40, 510).x, 0);
}

}  // namespace
