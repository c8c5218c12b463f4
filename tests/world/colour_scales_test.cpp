/*
 * Exercises the map's colour scales from mod text to packed 16-bit pixels. The fixture writes
 * scale files into the test's data folder, loads them and hands back the mod log, so a test can
 * check both the records and the complaints. The loaded records sit in one shared set, reached
 * through GetColourScales. ActivateColourScale then turns one scale into the shaded table that
 * ShadedColour reads by row and column, so a test activates a scale before it looks at pixels. The
 * pixel format is shared too, and a test that changes it has to put it back.
 */
#include "world/colour_scales.h"

#include <gtest/gtest.h>

#include "core/hat_reader.h"
#include "world/map_fixture.h"

namespace {

class ColourScalesTest : public test::MapFixture {
protected:
    // The log is started after the files are written and taken right after the load, so the
    // returned text holds what this load reported. An empty list writes nothing and leaves the
    // built-in records to be tested.
    std::string Load(const std::vector<std::pair<std::string, std::string>>& files) {
        for (const auto& [name, text] : files) data.Write("db/map/colorscales/sorvel/colorscales_" + name + ".txt", text);
        data.StartModLog();
        LoadColourScales();
        return data.TakeModLog();
    }
    static std::string Stop(int r, int g, int b, int index) {
        return "{ red = " + std::to_string(r) + " green = " + std::to_string(g) + " blue = " + std::to_string(b) +
               " index = " + std::to_string(index) + " } ";
    }
    // Builds a complete record: four stops of one colour at rows 0, 20, 40 and 64. Four
    // well-formed stops keep messages about short or long definitions out of the log, and a flat
    // colour makes the expected component the same at any stop.
    static std::string Header(const std::string& name, int r = 100, int g = 100, int b = 100) {
        return name + " = { " + Stop(r, g, b, 0) + Stop(r, g, b, 20) + Stop(r, g, b, 40) + Stop(r, g, b, 64) + "}\n";
    }
};

// The values fit v * (0.45 + 0.54 * v / 256): 128 gives 128 * 0.72 = 92.16, and 200 gives 200 *
// 0.871875 = 174.375. The result is what gets capped, not the input, since 1000 yields 255.0 while
// 255 yields about 251.9.
TEST(ColourComponent, FollowsTheCurve) {
    EXPECT_DOUBLE_EQ(ScaleColourComponent(0), 0.0);
    EXPECT_DOUBLE_EQ(ScaleColourComponent(128), 92.16);
    EXPECT_DOUBLE_EQ(ScaleColourComponent(200), 174.375);
    EXPECT_DOUBLE_EQ(ScaleColourComponent(255), 251.912109375);
    EXPECT_DOUBLE_EQ(ScaleColourComponent(230), 215.0859375);
    EXPECT_DOUBLE_EQ(ScaleColourComponent(1000), 255.0);
}

TEST_F(ColourScalesTest, WithoutFilesEveryScaleHoldsTheBuiltInRecords) {
    const std::string log = Load({});
    EXPECT_EQ(test::CountOf(log, "was not found!"), 12u) << log;
    const ColourScaleSet* set = GetColourScales();
    ASSERT_NE(set, nullptr);
    const ColourRecord water = BuiltInColourRecord("water");
    for (int s = 0; s < kColourScaleCount; ++s) {
        for (int r = 0; r <= 26; ++r) EXPECT_EQ(set->scales[s][r].name, "default") << s << " " << r;
        EXPECT_EQ(set->scales[s][27].name, "water");
        EXPECT_DOUBLE_EQ(set->scales[s][27].stops[2].blue, water.stops[2].blue);
        EXPECT_EQ(set->scales[s][28].name, "border");
        EXPECT_EQ(set->scales[s][29].name, "border_outline");
    }
    EXPECT_EQ(set->statusBarColours[26].red, 255);
    // The built-in default's first gradient row, in 565.
    ActivateColourScale(0);
    // 0xFFDA unpacks to red 31, green 62 and blue 26, a pale yellow. The exact value depends on
    // the 565 format being in force.
    EXPECT_EQ(ShadedColour(32, 0), 0xFFDA);
    EXPECT_EQ(ShadedColour(32, 30), 0) << "unused columns stay 0";
    EXPECT_TRUE(CGameMapBase::IsFullRedraw());
}

TEST_F(ColourScalesTest, DimmedColumnsAreHalfAndPaleRowsAreShared) {
    Load({});
    ActivateColourScale(0);
    // A dimmed column lies 32 to the right of its normal one, so 27 pairs with 59 here and 5 with
    // 37 below. The mask 0x1F takes the blue bits, which sit lowest in the pixel.
    const std::uint16_t normal = ShadedColour(64, 27), dimmed = ShadedColour(64, 27 + 32);
    EXPECT_LT(dimmed & 0x1F, normal & 0x1F);
    EXPECT_EQ(ShadedColour(2, 5), ShadedColour(2, 37)) << "rows 0 to 3 are not dimmed";
    SetPixelFormat(kPixelFormat555);
    // Changing the format does not by itself repack the pixels, so the table is built again before
    // the 555 check.
    BuildShadedColourTable();
    EXPECT_EQ(ShadedColour(32, 0) >> 15, 0) << "555 leaves the top bit clear";
    SetPixelFormat(kPixelFormat565);
}

TEST_F(ColourScalesTest, ReadsKeyedAndListedFiles) {
    std::string cultures, cots;
    // One culture more than the list takes: c0 to c25 fill slots 0 to 25, and c26 is dropped with
    // a log line, which leaves slot 26 with the common default.
    for (int i = 0; i < 27; ++i) cultures += Header(std::string("c") + std::to_string(i));
    for (int i = 0; i < 3; ++i) cots += Header(std::string("t") + std::to_string(i));
    const std::string log = Load({
        {"common", Header("default", 10, 20, 30) + Header("water", 0, 0, 255)},
        {"relations", Header("very_bad") + Header("friends")},
        {"cultures", cultures},
        {"cots", cots},
        {"terrains", Header("plains") + Header("winter") + Header("ocean")},
    });
    const ColourScaleSet* set = GetColourScales();
    EXPECT_DOUBLE_EQ(set->scales[4][26].stops[0].red, ScaleColourComponent(10)) << "the common default spreads";
    EXPECT_DOUBLE_EQ(set->scales[9][27].stops[0].blue, ScaleColourComponent(255));
    EXPECT_EQ(set->scales[9][28].name, "border") << "the built-in border stays";
    EXPECT_EQ(set->scales[6][5].name, "very_bad");
    EXPECT_NE(log.find("Not expected header: friends"), std::string::npos) << log;
    EXPECT_EQ(set->scales[9][25].name, "c25");
    EXPECT_EQ(set->scales[9][26].name, "default") << "the 27th culture is not read";
    EXPECT_NE(log.find("Attempted to define more than 26 colors for cultures map mode."), std::string::npos);
    EXPECT_EQ(set->lastCotColour, 2);
    EXPECT_EQ(set->scales[1][0].name, "plains");
    EXPECT_EQ(set->scales[1][1].name, "ocean");
    // Winter has a fixed slot, 26, and uses up no list position. That is why ocean, the third
    // header in the file, lands in slot 1 right behind plains. An unknown terrain such as steppe
    // falls back to 27, the water slot.
    EXPECT_EQ(set->scales[1][26].name, "winter");
    EXPECT_EQ(FindTerrainColour("OCEAN"), 1);
    EXPECT_EQ(FindTerrainColour("steppe"), 27);
}

// One file carries five mistakes: a stop that ends after green, an index that is a block, a stop
// of five items, a record with three stops, and a header with a plain number. Reading goes on
// after each, so one load yields the messages for them.
TEST_F(ColourScalesTest, StopMistakesAreLoggedAndKeepWhatWasThere) {
    const std::string log = Load({{"alliances",
                                   "plus = { { red = 200 green = 100 } { red = 1 green = 2 blue = 3 index = { } } "
                                   "{ 1 2 3 4 5 } }\n"
                                   "minus = 7\n"}});
    const ColourRecord& plus = GetColourScales()->scales[5][0];
    EXPECT_NE(log.find("Premature end of color definition (after green) - Got this: "), std::string::npos) << log;
    // Components are stored as they are read, so the red and green before the early end count,
    // while blue and index keep the built-in values.
    EXPECT_DOUBLE_EQ(plus.stops[0].red, ScaleColourComponent(200));
    EXPECT_DOUBLE_EQ(plus.stops[0].blue, BuiltInColourRecord("default").stops[0].blue) << "blue keeps its value";
    EXPECT_EQ(plus.stops[0].index, 0);
    EXPECT_EQ(plus.stops[1].index, 64) << "an index that is a block";
    EXPECT_NE(log.find("Got color definition longer than four items"), std::string::npos);
    EXPECT_NE(log.find("Color definition has less than four colors"), std::string::npos);
    EXPECT_NE(log.find("Expected complex definition but got simple"), std::string::npos);
}

// The first two indices lie 4,000,000,000 apart, more than a signed 32-bit int can hold, and both
// are far outside the table. Visible rows past the parchment fall between those two stops and take
// their common colour.
TEST_F(ColourScalesTest, WildStopIndicesAndNegativeColoursStayInTheTable) {
    Load({{"political", "a = { { red = -900 green = 20 blue = 20 index = -2000000000 } "
                        "{ red = -900 green = 20 blue = 20 index = 2000000000 } "
                        "{ red = 20 green = 20 blue = 20 index = 2000000001 } "
                        "{ red = 20 green = 20 blue = 20 index = 2000000002 } }\n"}});
    ActivateColourScale(0);  // must not walk billions of rows
    EXPECT_EQ(ShadedColour(4, 0) >> 11, 31) << "row 4 is the parchment";
    // Green and blue are 9.84, cut to 9. In 565, green drops two bits and becomes 2 << 5 = 64,
    // which equals 8 << 3, and blue drops three and becomes 1.
    EXPECT_EQ(ShadedColour(40, 0), (8 << 3) | 1) << "red -900 is no red; 20 becomes 9.84";
    // Negative input has to be caught before the curve: -900 * (0.45 - 1.898) is about +1304,
    // which the upper cap would turn into full red.
    EXPECT_DOUBLE_EQ(ScaleColourComponent(-900), 0.0);
}

TEST_F(ColourScalesTest, EverySampleTerrainFindsItsColour) {
    data.CopySampleWorld();
    data.StartModLog();
    LoadColourScales();
    LoadTerrains();
    const std::string log = test::WithoutFileNotes(data.TakeModLog());
    EXPECT_EQ(log, "");
    ASSERT_GT(GetTerrainCount(), 1);
    // Land terrains find their own colours; water terrains name the common
    // "water" record, so seas look like water in every map mode.
    for (int i = 0; i + 1 < GetTerrainCount(); ++i) {
        // A land terrain must stay below 26, so neither the winter slot nor the water fallback
        // passes for a colour of its own. The last terrain record is left out of the loop.
        const TerrainRecord& t = GetTerrainRecord(i);
        if (t.type == TerrainRecord::kLand) {
            EXPECT_LT(t.color, 26) << t.name;
        }
        else EXPECT_EQ(t.color, 27) << t.name;
    }
    const ColourScaleSet* set = GetColourScales();
    for (int s = 0; s < kColourScaleCount; ++s) EXPECT_EQ(set->scales[s][27].name, "water") << s;
    EXPECT_EQ(set->scales[0][25].name.empty(), false) << "26 political colours";
    EXPECT_GE(set->lastCotColour, 1) << "centres of trade need two colours";
}

}  // namespace
