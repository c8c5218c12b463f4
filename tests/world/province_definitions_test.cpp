// The province definition files: provinces.txt blocks, the adjacency
// definitions and crossing pictures, the special lists and the city-picture
// layouts.
#include "world/province_definitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/keyword_text.h"
#include "core/script_reader.h"
#include "country/countrydb.h"
#include "platform/dialog.h"
#include "shell/display_list.h"
#include "shell/sprite.h"
#include "shell/unit_sprite.h"
#include "support/data_folder.h"
#include "windows/piw_city.h"
#include "world/GameMapBase.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/goods.h"
#include "world/religion.h"
#include "world/terrain.h"

namespace {

// Writes small definition files into a test data folder, runs the real loaders over them, and
// compares the resulting provinces, pictures and log text with the expected ones. The setup
// prepares lookups, terrains and geography first; Load() then writes provinces.txt, runs
// LoadProvinces() and returns what was logged. Most results sit in global tables reached through
// free functions such as GetProvince(), so the teardown has to clear them between tests. A second,
// smaller fixture further down skips the province loader: it hands one layout text straight to
// CPiwCity and looks at the entries and at the dialogs shown.
class ProvinceDefinitionsTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        platform::SetDialog(&dialog);
        // The order matters: plains stands first, and a province with an unknown terrain answers
        // as the first terrain, which is why such a province counts as land in the test of
        // defaults.
        data.Write("db/map/terrains.txt", "plains = { type = land }\nocean = { type = naval }\nriver = { type = river }\n");
        data.Write("db/natives.txt", "tribes = { }\n");
        // One continent and one region, with a1 as the first area, so the names used in the tests
        // resolve to index 0; deep is a sea area for the ocean provinces.
        data.Write("db/map/geography.txt",
                   "continent = { tag = north }\nregion = { tag = hills }\narea = { tag = a1 }\n"
                   "area = { tag = deep type = sea }\n");
        // Grain is good 0 and gold is good 1, which the check of the base goods relies on. No
        // loader for goods is called here, because LoadProvinces() reads this file itself.
        data.Write("db/goods.txt", "grain = { }\ngold = { inflation = yes }\n");
        // These three files exist but are empty. A missing adjacency file is logged, so without
        // them the tests that expect an empty log would fail.
        data.Write("db/map/adj_defs.txt", "");
        data.Write("db/map/adj_sprites.txt", "");
        data.Write("db/map/provinces_special.txt", "");
        // A layout file has no opening brace of its own; the lone brace at the end is what closes
        // the layout. The two files hold different names, so a test can tell by the first entry
        // which one was read.
        data.Write("db/interface/piw/inland.txt", "house1 = { x = 1 y = 2 }\n}\n");
        data.Write("db/interface/piw/coastal.txt", "port = { x = 10 y = 20 }\n}\n");
        BuildKeywordLookup();
        CreateImageCache();
        // The layouts are read from this test's files, not kept from before.
        ClearPiwCityDB();
        CreateProvinceArray();
        LoadTerrains();
        CreateGeographyDB();
        // Gives province 7 a box whose middle is (120, 230), since x is (100 + 140) / 2 and y is
        // (200 + 260) / 2. The loading falls back on that middle when a definition has no centre,
        // so the box must be set before Load().
        GetProvince(7)->SetBoundingBox(CProvince::Box{100, 200, 140, 260});
    }
    // Clears the global state the setup and the tests filled, including country tags that one test
    // sets. The dialog pointer is dropped because the dialog is a member of the fixture and dies
    // with it; a pointer left behind would dangle.
    void TearDown() override {
        DestroyGeographyProvinceLists();
        DestroyGeographyDB();
        DestroyMapData();
        ResetUnitSpriteDefinitions();
        ClearImageCache();
        ResetKeywordLookup();
        ResetCountryTags();
        platform::SetDialog(nullptr);
    }

    // Loads the provinces with provinces.txt holding the blocks; the mod
    // debug log of what was wrong, each message after its prefix.
    std::string Load(const std::string& provinces) {
        data.Write("db/map/provinces.txt", provinces);
        // Started right before the loading, so the returned text belongs to this one call. Tests
        // that load several times can therefore count messages per loading.
        data.StartModLog();
        LoadProvinces();
        return test::WithoutFileNotes(data.TakeModLog());
    }

    platform::NonInteractiveDialog dialog;
    // Not passed to any loader, yet the adjacency pictures end up in it, as the count of its
    // entries in the picture test shows. Keep it as a member so that it outlives the loading and
    // the teardown.
    CDisplayList displayList;
};

TEST_F(ProvinceDefinitionsTest, ReadsEveryKey) {
    // The numbers are mostly different from one another, so a value stored under the wrong key
    // shows up as a failed comparison. Province 8 is the sea that sea_adjacency points to.
    const std::string log = Load(
        "p = { id = 7 name = PROV7 continent = north region = hills area = a1 type = coastal sea_adjacency = 8\n"
        "  terrain = plains size_modifier = 1.5 climate = tropical ice = yes storm = no religion = pagan\n"
        "  culture = none manpower = 3 income = 9 goods = GOLD value = 4 city_name = CITY7 cot_modifier = 2\n"
        "  colonization_difficulty = 5 strategic_value = 12\n"
        "  natives = { combat = 4 maxnatives = 6 ferocity = 2.9 efficiency = -1.5 tp_negotiation = 7 tolerance = 8 }\n"
        "  gfx = { center = { x = 110 y = 210 } city = { x = 120 y = 220 } port = { x = 130 y = 230 }\n"
        "          terrain1 = { x = 5 y = 6 variant = 2 } terrain2 = { x = 7 y = 8 } river = { 3 4 4 9 11 } }\n"
        "  history = { whatever = 1 } }\n"
        "p = { id = 8 terrain = ocean area = deep }\n");
    // An empty log also proves that the history block and the culture key are accepted, although
    // nothing below looks at their contents.
    EXPECT_EQ(log, "");
    const CProvince* p = GetProvince(7);
    EXPECT_STREQ(p->GetName(), "PROV7") << "the text of the key (the key itself without a text)";
    EXPECT_EQ(p->GetContinent(), 0);
    EXPECT_EQ(p->GetRegion(), 0);
    EXPECT_EQ(p->GetArea(), 0);
    // Loading also fills the list of provinces per area; province 8 lies in deep, so a1 holds
    // province 7 alone.
    EXPECT_EQ(GetAreaProvinceList(0).size(), 1u);
    ASSERT_NE(p->GetPiwLayout(), nullptr);
    // The type key picks the layout file: coastal leads to coastal.txt, whose first entry is the
    // port.
    EXPECT_EQ(p->GetPiwLayout()->GetEntries().at(0).kind, CPiwEntry::kPort);
    EXPECT_EQ(p->GetSeaAdjacency(), 8);
    EXPECT_EQ(p->GetTerrain(), FindTerrainIndex("plains"));
    // The definition fills both the current value and the base value, here and for manpower,
    // income, goods and mine below. They are equal because no game has changed the current ones
    // yet.
    EXPECT_EQ(p->GetBaseTerrain(), p->GetTerrain());
    EXPECT_FLOAT_EQ(p->GetSizeModifier(), 1.5f);
    EXPECT_EQ(p->GetClimate(), CProvince::kTropical);
    EXPECT_TRUE(p->CanFreeze());
    EXPECT_FALSE(p->HasStorms());
    EXPECT_EQ(p->GetManpower(), 3);
    EXPECT_EQ(p->GetBaseManpower(), 3);
    EXPECT_EQ(p->GetIncome(), 9);
    EXPECT_EQ(p->GetBaseIncome(), 9);
    // The file says GOLD, so names of goods are matched without regard to case.
    EXPECT_STREQ(p->GetGoods()->name, "gold");
    EXPECT_EQ(p->GetBaseGoods(), 1);
    // The key called value is what fills the mine, and combat in the natives block below fills the
    // natives.
    EXPECT_EQ(p->GetMine(), 4);
    EXPECT_EQ(p->GetBaseMine(), 4);
    EXPECT_STREQ(p->GetCityName(), "CITY7");
    EXPECT_EQ(p->GetCOTModifier(), 2);
    EXPECT_EQ(p->GetColonizationDifficulty(), 5);
    EXPECT_EQ(p->GetStrategicValue(), 12);
    EXPECT_EQ(p->GetNatives(), 4);
    EXPECT_EQ(p->GetMaxNatives(), 6);
    EXPECT_EQ(p->GetFerocity(), 2.0f) << "truncated toward zero";
    // From -1.5 the cut gives -1, where rounding down would give -2; this is the case that tells
    // the two apart.
    EXPECT_EQ(p->GetEfficiency(), -1.0f);
    EXPECT_EQ(p->GetNegotiation(), 7);
    EXPECT_EQ(p->GetTolerance(), 8);
    EXPECT_EQ(p->GetCenterPosition(), (Point{110, 210}));
    EXPECT_EQ(p->GetCityPosition(), (Point{120, 220}));
    // The port position is kept because the province also has a sea_adjacency; without one it
    // becomes (0, 0), as the test of defaults shows.
    EXPECT_EQ(p->GetPortPosition(), (Point{130, 230}));
    EXPECT_EQ(p->GetArmyPosition(), (Point{110, 210})) << "missing positions take the centre";
    EXPECT_EQ(p->GetBackgroundPosition(), (Point{110, 210}));
    EXPECT_EQ(p->GetManufactoryPosition(), (Point{110, 210}));
    ASSERT_EQ(p->GetLandscapePictures().size(), 2u);
    EXPECT_EQ(p->GetLandscapePictures()[0].pos, (Point{5, 6}));
    EXPECT_EQ(p->GetLandscapePictures()[0].variant, 2);
    // The second picture has no variant key and gets 0.
    EXPECT_EQ(p->GetLandscapePictures()[1].variant, 0);
    EXPECT_EQ(p->GetRiverLink(0), 3);
    EXPECT_EQ(p->GetRiverLink(1), 4) << "an id listed twice is kept once";
    EXPECT_EQ(p->GetRiverLink(2), 9);
    // The list was 3 4 4 9 11, and after the repeated 4 is dropped the fourth link still reads 0,
    // not 11.
    EXPECT_EQ(p->GetRiverLink(3), 0);
}

// Loading again with the provinces nothing wrote named leaves those be and
// makes every province what a whole loading makes it: a defined one named
// untouched is still read again from a reset, and the goods keep their
// objects, so a province left alone still points at its good.
TEST_F(ProvinceDefinitionsTest, LoadingAgainLeavesUntouchedProvincesAsAWholeLoadingWould) {
    Load("p = { id = 7 terrain = plains income = 9 goods = gold }\n");
    // The pointers themselves are kept, not the names, because the point is that the second
    // loading must reuse the same objects. A province that is left alone keeps its old pointer,
    // which would dangle if the goods were created anew.
    CGoods* gold = GetProvince(7)->GetGoods();
    CGoods* nothing = GetProvince(9)->GetGoods();
    ASSERT_NE(gold, nullptr);
    ASSERT_NE(nothing, nullptr);
    // What a game did since: the good's price, a defined and an undefined
    // province changed.
    gold->price = 55.0f;
    GetProvince(7)->SetIncome(40);
    GetProvince(9)->SetIncome(12);
    GetProvince(9)->SetKnown(true);
    std::vector<std::int32_t> asked;
    // The callback answers whether a province is untouched since the last loading. Here it says no
    // for 9, which must be reset, and yes for the rest; 7 is read again regardless because the
    // file defines it, while 10 is really left alone.
    LoadProvinces([&](std::int32_t id) {
        asked.push_back(id);
        return id != 9;
    });
    // The count matches one question for each id from 0 to kLastProvinceId, province 0 included.
    EXPECT_EQ(asked.size(), static_cast<std::size_t>(kLastProvinceId) + 1);
    EXPECT_EQ(GetProvince(7)->GetGoods(), gold) << "the good read again stands in the same object";
    // The price of 55 set above is gone: reading the good again puts its price back to the base
    // price inside the old object.
    EXPECT_FLOAT_EQ(gold->price, static_cast<float>(gold->base_price));
    EXPECT_EQ(GetProvince(7)->GetIncome(), 9) << "a defined province is read again from a reset";
    EXPECT_EQ(GetProvince(9)->GetIncome(), 0);
    EXPECT_FALSE(GetProvince(9)->IsKnown());
    EXPECT_EQ(GetProvince(9)->GetGoods(), nothing);
    // Province 10 was skipped by the second loading, so this is the pointer from the first one,
    // and it still names the same object as province 9.
    EXPECT_EQ(GetProvince(10)->GetGoods(), nothing);
}

TEST_F(ProvinceDefinitionsTest, DefaultsOfAShortDefinition) {
    const std::string log = Load(
        "p = { id = 7 name = PROV7 terrain = moor goods = silk religion = nowhere culture = martian\n"
        "  natives = { combat = 9 maxnatives = 2 } gfx = { port = { x = 5 y = 5 } } }\n"
        "p = { id = 9 name = PROV9 city_name = \"#n/a\" }\n");
    // Unknown names of terrain, goods, religion and culture fall back to a default without a word
    // in the log, unlike the unknown keys and climates tested further down.
    EXPECT_EQ(log, "");
    const CProvince* p = GetProvince(7);
    EXPECT_EQ(p->GetTerrain(), -1) << "an unknown terrain";
    EXPECT_TRUE(p->IsLand()) << "read as the first terrain";
    EXPECT_EQ(p->GetCulture(), 0) << "an unknown culture gives \"none\"";
    EXPECT_EQ(p->GetReligion(), GetReligionCount() - 1) << "an unknown religion gives the last";
    // No climate key was given; arctic is also what Reset() leaves.
    EXPECT_EQ(p->GetClimate(), CProvince::kArctic);
    EXPECT_STREQ(p->GetCityName(), "PROV7") << "no city name: the province's name";
    EXPECT_STREQ(GetProvince(9)->GetCityName(), "PROV9") << "#N/A in any case";
    EXPECT_STREQ(p->GetGoods()->name, "nothing");
    EXPECT_EQ(p->GetBaseGoods(), GetGoodsIndex("nothing"));
    // The definition asks for 9 natives with a maximum of 2, so the maximum is lifted to 9 and is
    // never below the number present.
    EXPECT_EQ(p->GetMaxNatives(), 9) << "raised to the natives";
    EXPECT_EQ(p->GetPortPosition(), (Point{0, 0})) << "no sea_adjacency, even with a port position";
    EXPECT_EQ(p->GetCenterPosition(), (Point{120, 230})) << "the middle of the bounding box";
    EXPECT_EQ(p->GetCityPosition(), (Point{120, 230}));
    EXPECT_EQ(p->GetContinent(), -1);
    EXPECT_EQ(p->GetArea(), -1);
    ASSERT_NE(p->GetPiwLayout(), nullptr) << "\"inland\" by default";
    EXPECT_EQ(p->GetPiwLayout(), GetProvince(9)->GetPiwLayout()) << "one layout shared";
    // Both provinces use inland.txt and coastal.txt is not loaded until a province names it. The
    // count starts from nothing because the setup clears the layouts.
    EXPECT_EQ(GetPiwCityLayoutCount(), 1);
}

TEST_F(ProvinceDefinitionsTest, LogsBadKeysAndGoesOn) {
    // The first two cases share one block because a single bad key produces two pieces of text: a
    // heading for the province and the line about the key.
    struct Case {
        const char* block;
        const char* message;
    } cases[] = {
        {"p = { id = 7 colour = red }", "Province:"},
        {"p = { id = 7 colour = red }", "Extra information not taken in account (colour): p"},
        {"p = { id = 7 climate = balmy }",
         "Not expected climate type (accepted value: \"desertic\", \"tropical\", \"temperate\", \"ncontinental\", "
         "\"scontinental\", \"tundra\" or \"arctic\"): climate = \"balmy\""},
        {"p = { id = 7 income = { 3 } }", "Expected simple assignment - Got this: income"},
        {"p = { id = 7 natives = 3 }", "Expected complex definition but got simple: natives = 3"},
        {"p = { id = 7 natives = { size = 3 } }", "Extra information not taken in account (size): natives"},
        {"p = { id = 7 gfx = { city = { x = 3 } } }", "Missing information for point definition: city"},
        {"p = { id = 7 gfx = { city = { x = -3 y = 4 } } }", "Expected positive values for point definition: city"},
        {"p = { id = 7 gfx = { city = { x = 3 y = 4 z = 5 } } }", "Extra information not taken in account (z): city"},
        {"p = { id = 7 gfx = { city = 3 } }", "Expected complex definition but got simple: city = 3"},
        {"p = { id = 7 gfx = { river = 3 } }", "Expected complex definition but got simple: river = 3"},
        {"p = { id = 7 gfx = { sky = 3 } }", "Extra information not taken in account (sky): gfx"},
    };
    for (const Case& c : cases) {
        const std::string log = Load(std::string(c.block) + "\n");
        EXPECT_NE(log.find(c.message), std::string::npos) << c.block << "\n" << log;
        // A bad key does not cost the province its definition: its id is still set after each
        // loading.
        EXPECT_EQ(GetProvince(7)->GetId(), 7);
    }
    // A text longer than 255 characters is cut, with a word in the log.
    const std::string longName(300, 'n');
    const std::string log = Load("p = { id = 7 name = " + longName + " }\n");
    EXPECT_EQ(std::string(GetProvince(7)->GetName()).size(), 255u);
    EXPECT_NE(log.find("Text cut at 255 characters"), std::string::npos);
}

// A strategic value is a whole number from 0 to 1,000; anything else is
// logged and the province keeps 0, its other keys read.
TEST_F(ProvinceDefinitionsTest, StrategicValuesOutsideTheirRangeAreLoggedAndSkipped) {
    // The values sit on both sides of the two limits. 2.5 is refused rather than cut to 2, and
    // 99999999999, too large for 32 bits, is refused rather than wrapped into some other number.
    const struct {
        const char* value;
        std::int32_t read;
    } cases[] = {
        {"0", 0}, {"17", 17}, {"1000", 1000}, {"-1", 0}, {"1001", 0}, {"2.5", 0}, {"strong", 0}, {"99999999999", 0},
    };
    for (const auto& c : cases) {
        const std::string log = Load(std::string("p = { id = 7 income = 4 strategic_value = ") + c.value + " }\n");
        EXPECT_EQ(GetProvince(7)->GetStrategicValue(), c.read) << c.value;
        EXPECT_EQ(GetProvince(7)->GetIncome(), 4) << c.value;
        const bool logged =
            log.find(std::string("Not expected strategic value (accepted value: a whole number from 0 to 1000): "
                                 "strategic_value = ")) != std::string::npos;
        // A result of 0 can mean a valid 0 or a refused value, so the text itself is compared to
        // tell them apart: a message is expected for the refused ones and none for "0".
        EXPECT_EQ(logged, c.read == 0 && std::string(c.value) != "0") << c.value << "\n" << log;
    }
    // A block where a number belongs is caught earlier and gets the general message about
    // assignments, not the one about the range.
    EXPECT_NE(Load("p = { id = 7 strategic_value = { 3 } }\n").find("Expected simple assignment - Got this: strategic_value"),
              std::string::npos);
    EXPECT_EQ(GetProvince(7)->GetStrategicValue(), 0);
}

TEST_F(ProvinceDefinitionsTest, ResetPutsEveryProvinceBackToItsDefaults) {
    Load("p = { id = 7 name = PROV7 terrain = plains continent = north goods = grain income = 5 climate = tundra }\n");
    CProvince* p = GetProvince(7);
    // Changed by hand, as a game would, so that Reset() has something to undo beyond what the
    // definition set.
    p->SetMapShadeOffset(3);
    // A centre's label longer than its 31 letters is cut.
    p->SetLabel(std::string(40, 'x').c_str());
    EXPECT_EQ(std::string(p->GetLabel()), std::string(31, 'x'));
    p->Reset();
    EXPECT_EQ(p->GetShade(), 15);
    // The terrains.txt of this fixture does not list terra_incognita, so the expected value comes
    // from the same lookup instead of a fixed index.
    EXPECT_EQ(p->GetTerrain(), FindTerrainIndex("terra_incognita"));
    EXPECT_STREQ(p->GetGoods()->name, "nothing");
    EXPECT_EQ(p->GetContinent(), -1);
    EXPECT_EQ(p->GetRegion(), -1);
    EXPECT_EQ(p->GetArea(), -1);
    EXPECT_EQ(p->GetIncome(), 0);
    EXPECT_EQ(p->GetClimate(), CProvince::kArctic);
    EXPECT_STREQ(p->GetName(), "");
    EXPECT_STREQ(p->GetCityName(), "");
    EXPECT_STREQ(p->GetLabel(), "");

    // Province 0 answers as an empty province.
    const CProvince* none = GetProvince(0);
    EXPECT_FALSE(none->IsLand());
    EXPECT_EQ(none->GetAdjacencyTotal(), 0);
    EXPECT_EQ(none->GetOwner(), nullptr);
    EXPECT_FALSE(none->IsNeighbour(7));
    EXPECT_FALSE(none->IsIsland());
}

TEST_F(ProvinceDefinitionsTest, MapColourAdds32UnlessVisible) {
    CProvince* p = GetProvince(7);
    p->SetVisible(true);
    p->SetMapColour(5);
    EXPECT_EQ(p->GetMapColour(), 5);
    p->SetVisible(false);
    // The colour is given again after the visibility changes: 5 + 32 = 37. Nothing here says what
    // happens to a colour set before the change.
    p->SetMapColour(5);
    EXPECT_EQ(p->GetMapColour(), 37);
}

// Provinces 1 and 2 plains, 3 a river, 4 ocean.
constexpr const char* kFourProvinces =
    "p = { id = 1 terrain = plains }\np = { id = 2 terrain = plains }\n"
    "p = { id = 3 terrain = river }\np = { id = 4 terrain = ocean area = deep }\n";

TEST_F(ProvinceDefinitionsTest, AdjacencyDefinitionsJoinBothSides) {
    // The second and third lines describe the same pair from opposite ends: first 1 to 2 as a sea
    // link through 4, then 2 to 1 as a river. They must be recognised as one pair whichever side
    // comes first.
    data.Write("db/map/adj_defs.txt",
               "adjacency = { from = 1 to = 4 through = 0 type = normal }\n"
               "adjacency = { from = 1 to = 2 through = 4 type = sea }\n"
               "adjacency = { from = 2 to = 1 through = 0 type = river }\n"
               "adjacency = { from = 3 to = 1 through = 0 type = river }\n");
    EXPECT_EQ(Load(kFourProvinces), "");
    const CProvince* one = GetProvince(1);
    const CProvince* two = GetProvince(2);
    // The neighbours of province 1 are 4, 2 and 3, in the order the file first named them; the
    // repeated pair with 2 changes its record in place and does not move it.
    ASSERT_EQ(one->GetAdjacencyTotal(), 3);
    EXPECT_EQ(one->GetAdjacency(0).neighbour, 4);
    EXPECT_TRUE(one->IsCoastal()) << "land beside naval terrain";
    EXPECT_TRUE(GetProvince(4)->IsShore()) << "a sea zone beside land";
    EXPECT_FALSE(GetProvince(4)->IsCoastal());
    EXPECT_EQ(one->GetAdjacency(1).neighbour, 2);
    EXPECT_EQ(one->GetAdjacency(1).kind, 1) << "the second definition of the pair changes the type";
    EXPECT_EQ(one->GetAdjacency(1).through, 0) << "and the province crossed";
    ASSERT_EQ(two->GetAdjacencyTotal(), 1) << "a pair given twice adds no record";
    EXPECT_EQ(two->GetAdjacency(0).kind, 1);
    EXPECT_TRUE(one->HasRiver());
    EXPECT_TRUE(two->HasRiver());
    EXPECT_FALSE(GetProvince(3)->HasRiver()) << "never for a river province";
    EXPECT_FALSE(GetProvince(3)->IsCoastal());
    EXPECT_TRUE(one->IsNeighbour(3));
    EXPECT_TRUE(GetProvince(3)->IsNeighbour(1));
}

TEST_F(ProvinceDefinitionsTest, BadAdjacencyDefinitionsAreLogged) {
    // The first entry lacks its type and is dropped, and the next three hold ids out of range in
    // from, to and through in turn. The bridge type and the extra colour key are logged but their
    // entries still count, which leaves the links 1 to 2 and 1 to 4.
    data.Write("db/map/adj_defs.txt",
               "adjacency = { from = 1 to = 2 through = 0 }\n"
               "adjacency = { from = 0 to = 2 through = 0 type = normal }\n"
               "adjacency = { from = 1 to = 2020 through = 0 type = normal }\n"
               "adjacency = { from = 1 to = 2 through = -1 type = normal }\n"
               "adjacency = { from = 1 to = 2 through = 0 type = bridge }\n"
               "adjacency = { from = 1 to = 4 through = 0 type = normal colour = red }\n"
               "adjacency = 5\n"
               "bridge = { from = 1 to = 2 }\n");
    const std::string log = Load(kFourProvinces);
    for (const char* message :
         {"Missing information for adjacency definition: adjacency", "Wrong id province in adjacency definition",
          "Not expected value for adjacency type (default type will apply) - Got this: type = \"bridge\"",
          "Extra information not taken in account (colour): adjacency",
          "Expected complex definition but got simple: adjacency = 5", "Expected adjacency as header: bridge"})
        EXPECT_NE(log.find(message), std::string::npos) << message << "\n" << log;
    // A through of 0 means no province is crossed and is accepted, while -1 is refused; together
    // with from = 0 and to = 2020 that makes three messages.
    EXPECT_EQ(test::CountOf(log, "Wrong id province"), 3u);
    ASSERT_EQ(GetProvince(2)->GetAdjacencyTotal(), 1);
    EXPECT_EQ(GetProvince(2)->GetAdjacency(0).kind, 0) << "an unknown type gives the normal one";
    EXPECT_EQ(GetProvince(4)->GetAdjacencyTotal(), 1);
}

TEST_F(ProvinceDefinitionsTest, AdjacencySpritesTakeTheirTypes) {
    // Seven entries give five pictures: the one without y and the one under the header sprite are
    // dropped. The unknown type bridge and the extra colour key are logged, and those entries are
    // kept.
    data.Write("db/map/adj_sprites.txt",
               "adj_sprite = { type = sea x = 10 y = 20 provinces = { 1 2 2 } }\n"
               "adj_sprite = { type = land x = 30 y = 40 }\n"
               "adj_sprite = { type = winter x = 50 y = 60 }\n"
               "adj_sprite = { type = bridge x = 70 y = 80 }\n"
               "adj_sprite = { type = sea x = 70 }\n"
               "adj_sprite = { type = sea x = 1 y = 2 colour = red }\n"
               "sprite = { type = sea x = 1 y = 2 }\n");
    const std::string log = Load(kFourProvinces);
    EXPECT_NE(log.find("Not expected value for adj_sprite type (default type will apply) - Got this: type = \"bridge\""),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Missing information for adj_sprite definition: adj_sprite"), std::string::npos);
    EXPECT_NE(log.find("Extra information not taken in account (colour): adj_sprite"), std::string::npos);
    EXPECT_NE(log.find("Expected adj_sprite as header: sprite"), std::string::npos);
    const auto& sprites = GetAdjSprites();
    ASSERT_EQ(sprites.size(), 5u);
    // The fourth picture is the one with type bridge, which falls back to the strait type, the
    // same that sea gives.
    const std::int32_t types[] = {kUnitTypeAdjStrait, kUnitTypeAdjLand, kUnitTypeAdjWinter, kUnitTypeAdjStrait,
                                  kUnitTypeAdjStrait};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(sprites[i]->GetType(), types[i]) << i;
    EXPECT_EQ(sprites[0]->GetAction(), 27);
    EXPECT_EQ(sprites[0]->GetProvinces(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(sprites[0]->GetProvinceId(), 0) << "no map raster: on no province";
    EXPECT_EQ(sprites[1]->GetSpriteWorld().GetWorldPosition(), (Point{30, 40}));
    EXPECT_TRUE(sprites[1]->GetProvinces().empty());

    // The definitions are stored beside the pictures, with the same number and order, so index 2
    // is the winter entry in both.
    ASSERT_EQ(GetAdjSpriteDefinitions().size(), 5u);
    EXPECT_EQ(GetAdjSpriteDefinitions()[2].type, kUnitTypeAdjWinter);
    EXPECT_EQ(GetAdjSpriteDefinitions()[2].pos, (Point{50, 60}));

    // The next game reads its own pictures.
    Load(kFourProvinces);
    EXPECT_EQ(GetAdjSprites().size(), 5u);
    EXPECT_EQ(GetAdjSpriteDefinitions().size(), 5u);
    // Five and not ten: the second loading also took the pictures of the first out of the display
    // list.
    EXPECT_EQ(displayList.CountEntries(), 5);
}

TEST_F(ProvinceDefinitionsTest, MissingAdjacencyFilesAreLogged) {
    // A file that is missing differs from one that is empty: the setup wrote both as empty files,
    // which log nothing, so they have to be removed here.
    std::filesystem::remove(data.Root() / "db/map/adj_defs.txt");
    std::filesystem::remove(data.Root() / "db/map/adj_sprites.txt");
    const std::string log = Load(kFourProvinces);
    EXPECT_NE(log.find("Province:"), std::string::npos);
    EXPECT_NE(log.find("adj_defs.txt was not found!\n"), std::string::npos);
    EXPECT_NE(log.find("adj_sprites.txt was not found!\n"), std::string::npos);
}

// Thousands of bad entries in either adjacency file: the log keeps each
// file's first lines and a count; the good entries beside them still count.
TEST_F(ProvinceDefinitionsTest, DamagedAdjacencyFilesCostTheLogTheirFirstLinesAndACount) {
    const struct {
        const char* file;
        const char* bad;
        const char* good;
        const char* message;
        const char* summary;
    } kCases[] = {
        {"db/map/adj_defs.txt", "adjacency = { from = 1 to = 4 through = 0 type = normal wrong = 1 }\n",
         "adjacency = { from = 1 to = 2 through = 0 type = river }\n", "Extra information not taken in account (wrong)",
         "db\\map\\adj_defs.txt: "},
        {"db/map/adj_sprites.txt", "adj_sprite = { type = land x = 3 y = 4 wrong = 1 }\n",
         "adj_sprite = { type = winter x = 5 y = 6 }\n", "Extra information not taken in account (wrong)",
         "db\\map\\adj_sprites.txt: "},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.file);
        // Both files are emptied first because the text of the previous round is still in the
        // folder and would add its own lines to this log.
        data.Write("db/map/adj_defs.txt", "");
        data.Write("db/map/adj_sprites.txt", "");
        std::string text;
        for (int i = 0; i < 3000; ++i) text += c.bad;
        text += c.good;
        data.Write(c.file, text);
        // A bad entry in the other file is still logged: the cap is each file's.
        const bool defs = std::string(c.file) == "db/map/adj_defs.txt";
        data.Write(defs ? "db/map/adj_sprites.txt" : "db/map/adj_defs.txt",
                   defs ? "sprite = { }\n" : "bridge = { }\n");
        const std::string log = Load(kFourProvinces);
        // The first picture made may add a line of its own (this fixture
        // has no unit pictures); it counts towards the file's fifty.
        const std::size_t logged = test::CountOf(log, c.message);
        // The bounds leave room for up to two other lines among the fifty, so that the test does
        // not depend on exactly what else is logged for the file.
        EXPECT_LE(logged, 50u);
        EXPECT_GE(logged, 48u);
        // The summary counts the lines left out. With 49 of the 3000 messages logged and one other
        // line filling the fifty, 3001 - 50 = 2951 are left out, which is the same as 3000 - 49.
        const std::string summary = std::string(c.summary) + std::to_string(3000 - logged) +
                                    " more lines about it were not logged; the first 50 are above";
        EXPECT_EQ(test::CountOf(log, summary), 1u) << log.substr(log.size() > 400 ? log.size() - 400 : 0);
        // The other file has a single bad line, far below the cap, so it must not get a summary of
        // its own.
        EXPECT_EQ(test::CountOf(log, "more lines about it"), 1u);
        EXPECT_EQ(test::CountOf(log, defs ? "Expected adj_sprite as header: sprite" : "Expected adjacency as header: bridge"),
                  1u);
        if (defs) {
            EXPECT_TRUE(GetProvince(1)->IsNeighbour(4)) << "the bad entries are still read";
            EXPECT_TRUE(GetProvince(2)->HasRiver()) << "and so is the good one after them";
        } else {
            // The 3000 bad entries and the good one all become definitions; the cap limits what is
            // logged, not what is read.
            EXPECT_EQ(GetAdjSpriteDefinitions().size(), 3001u);
            EXPECT_EQ(GetAdjSpriteDefinitions().back().type, kUnitTypeAdjWinter);
        }
    }
}

TEST_F(ProvinceDefinitionsTest, SpecialListsOfSeaZonesAndReligiousCasusBelli) {
    // ABC and DEF must be known tags before the loading, since the owner lists below name them;
    // XYZ stays unknown on purpose.
    SetCountryTag(3, "ABC");
    SetCountryTag(4, "DEF");
    data.Write("db/map/provinces_special.txt",
               "control_seazone = { 4 4 0 2020 8 }\n"
               "religious_cb = {\n"
               "  religion = { province = 7 type = pagan owner = { ABC DEF ABC XYZ } }\n"
               "  faith = { province = 7 type = pagan owner = { ABC } }\n"
               "  religion = { province = 7 owner = { ABC } }\n"
               "  religion = { province = 7 type = pagan owner = { XYZ } colour = red }\n"
               "}\n");
    const std::string log = Load(kFourProvinces);
    EXPECT_TRUE(IsSpecialListed(4));
    // Province 8 is listed although the provinces loaded here are 1 to 4, so an id needs to be in
    // range but not defined. 0 and 2020 are out of range and left out.
    EXPECT_TRUE(IsSpecialListed(8));
    EXPECT_FALSE(IsSpecialListed(2020));
    EXPECT_FALSE(IsSpecialListed(0));
    EXPECT_NE(log.find("Expected religion as header: faith"), std::string::npos) << log;
    EXPECT_NE(log.find("Missing information for religious CB definition"), std::string::npos);
    EXPECT_NE(log.find("Extra information not taken in account (colour): religion"), std::string::npos);
    // This fixture writes no religion file, so the result depends on which religions the database
    // holds. Two messages are expected, from the first and last entries; the faith entry has the
    // wrong header and the third has no type.
    if (GetReligionIndex("pagan") < 0) {
        // No such religion in the database yet.
        EXPECT_EQ(test::CountOf(log, "Unknown religion for religious CB definition"), 2u) << log;
        EXPECT_EQ(GetReligiousCBCount(), 0);
    }
    EXPECT_EQ(GetReligiousCBEntry(-1), nullptr);
    // The count itself is one past the last index, so it gives null just as -1 does, even when the
    // list is empty.
    EXPECT_EQ(GetReligiousCBEntry(GetReligiousCBCount()), nullptr);

    // A later game reads the lists again rather than adding to them.
    data.Write("db/map/provinces_special.txt", "control_seazone = 4\n");
    const std::string second = Load(kFourProvinces);
    EXPECT_NE(second.find("Expected complex definition but got simple: control_seazone = 4"), std::string::npos);
    EXPECT_FALSE(IsSpecialListed(4));
}

// ---- city-picture layouts ----

class PiwCityTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        platform::SetDialog(&dialog);
        BuildKeywordLookup();
    }
    void TearDown() override {
        ResetKeywordLookup();
        platform::SetDialog(nullptr);
    }
    // Parses one layout text on its own, without provinces or the shared layout store. The result
    // is checked with EXPECT because the ASSERT macros of GoogleTest need a function that returns
    // void; a failed read is therefore recorded and the test goes on.
    CPiwCity Read(const std::string& text) {
        data.Write("layout.txt", text);
        CPiwCity layout;
        ParseContext context("layout.txt", "r");
        EXPECT_EQ(layout.Read(&context), 0);
        return layout;
    }
    platform::NonInteractiveDialog dialog;
};

TEST_F(PiwCityTest, NamesGiveKindsButtonsAndTrees) {
    // Eleven entries stand before the lone brace and house1 after it, so a count of twelve would
    // mean that reading went past the end of the layout.
    const CPiwCity layout = Read(
        "church = { x = 10 y = 20 }\nHOUSE3 = { x = 1 y = 2 }\nbank = { x = 0 y = 0 }\nmerchant = { x = 0 y = 0 }\n"
        "port = { x = 0 y = 0 }\ntree0 = { x = 0 y = 0 }\ntree16 = { x = 0 y = 0 }\ntreetop = { x = 0 y = 0 }\n"
        "tree15 = { x = 0 y = 0 }\ntree15 = { x = 5 y = 5 }\nfort_bg = { y = 9 }\n}\nhouse1 = { x = 0 y = 0 }\n");
    const auto& e = layout.GetEntries();
    ASSERT_EQ(e.size(), 11u) << "the closing brace ends the layout";
    EXPECT_EQ(e[0].kind, CPiwEntry::kChurch);
    EXPECT_EQ(e[0].button, 63);
    EXPECT_EQ(e[0].position, (Point{14, 20})) << "x moves 4 to the right";
    // HOUSE3 in capitals is recognised, so the names are matched without regard to case.
    EXPECT_EQ(e[1].kind, CPiwEntry::kHouse3);
    EXPECT_EQ(e[2].kind, CPiwEntry::kBank);
    EXPECT_EQ(e[2].button, 89);
    EXPECT_EQ(e[3].button, 91);
    EXPECT_EQ(e[4].button, 26);
    // These are tree0, tree16 and treetop: a number outside the accepted range, or no number,
    // gives tree 1, while tree15 below keeps its 15.
    for (std::size_t i : {5u, 6u, 7u}) {
        EXPECT_EQ(e[i].kind, CPiwEntry::kTree);
        EXPECT_EQ(e[i].tree, 1) << i;
    }
    EXPECT_EQ(e[8].tree, 15);
    EXPECT_EQ(e[9].tree, 15) << "two entries of one name both stay";
    EXPECT_EQ(e[10].kind, CPiwEntry::kFortBackground);
    // Here x is missing and counts as 0, and the shift of 4 is still added, which gives 4.
    EXPECT_EQ(e[10].position, (Point{4, 9})) << "a missing coordinate is 0";
    EXPECT_EQ(dialog.ShownCount(), 0) << dialog.LastText();
}

TEST_F(PiwCityTest, UnknownNamesAndMissingBlocksAreReported) {
    // The unknown name castle is reported but still yields an entry, a tree numbered 0, unlike the
    // 1 given for a bad tree number. The house1 line has no block, so it is reported and yields no
    // entry, and reading goes on with house2.
    const CPiwCity layout = Read("castle = { x = 1 y = 1 }\nhouse1 = 5\nhouse2 = { x = 1 y = 1 }\n}\n");
    ASSERT_EQ(layout.GetCount(), 2);
    EXPECT_EQ(layout.GetEntries()[0].kind, CPiwEntry::kTree);
    EXPECT_EQ(layout.GetEntries()[0].tree, 0);
    EXPECT_EQ(layout.GetEntries()[1].kind, CPiwEntry::kHouse2);
    EXPECT_EQ(dialog.ShownCount(), 2);
    // The castle report comes first, so the last text shown is the one about the missing brace of
    // house1.
    EXPECT_NE(dialog.LastText().find("No left Curly"), std::string::npos) << dialog.LastText();
}

TEST_F(PiwCityTest, EmptyAndOddLayouts) {
    EXPECT_EQ(Read("}\n").GetCount(), 0);
    // A text that ends without a closing brace is also accepted as a layout with no entries.
    EXPECT_EQ(Read("").GetCount(), 0);
    // Another keyword of the script format skips its brace, so the closing
    // brace of its block ends the layout.
    EXPECT_EQ(Read("house1 = { x = 1 y = 1 }\nfortress = { x = 1 y = 1 }\nhouse2 = { x = 1 y = 1 }\n").GetCount(), 1);
}

}  // namespace
