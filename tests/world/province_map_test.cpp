// Loading the provinces' map data: provinces.txt, adjacent.tbl and
// provinces_special.txt.
#include "world/GameMapProvince.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/countrydb.h"
#include "platform/dialog.h"
#include "support/data_folder.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/map_test_support.h"
#include "world/terrain.h"

namespace {

// Runs the province loader on a small data folder written for the purpose and compares the
// resulting provinces and log with what the files say. SetUp first writes and loads terrains and
// geography, because province blocks refer to both by name. A test then writes its own
// provinces.txt, adjacent.tbl or provinces_special.txt and calls Load, which returns the messages
// of that one load. Provinces, areas, country tags and the map centre live outside the fixture, so
// SetUp and TearDown have to set and clear them.
class ProvinceMapTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        platform::SetDialog(&dialog);
        data.Write("db/map/terrains.txt", "plains = { type = land }\nocean = { type = naval }\nriver = { type = river }\n");
        data.Write("db/natives.txt", "tribes = { }\n");
        // Indices follow the order of the blocks: a1 becomes area 0 and a2 area 1, and the tests
        // below rely on those numbers. A block put in front of a1 would shift them.
        data.Write("db/map/geography.txt",
                   "continent = { tag = north }\nregion = { tag = hills }\n"
                   "area = { tag = a1 }\narea = { tag = a2 }\narea = { tag = deep type = sea }\n");
        data.Write("db/goods.txt", "");
        data.Write("db/map/adj_defs.txt", "");
        data.Write("db/map/adj_sprites.txt", "");
        data.Write("db/interface/piw/inland.txt", "}\n");
        CreateProvinceArray();
        LoadTerrains();
        CreateGeographyDB();
        // The map centre is reset by hand, so that a 2 or 9 set in another test does not carry
        // over.
        SetMapCentreProvince(0);
    }
    void TearDown() override {
        DestroyGeographyProvinceLists();
        DestroyGeographyDB();
        DestroyTerrains();
        DestroyMapData();
        ResetCountryTags();
        // The dialog is a member of the fixture, so the platform must let go of its address before
        // the fixture is destroyed.
        platform::SetDialog(nullptr);
    }

    // Starts a fresh log on every call, so a test may load repeatedly and still see just the
    // messages of the latest load. With the file notes taken out, an empty string means that the
    // loader had nothing to complain about.
    std::string Load() {
        data.StartModLog();
        LoadProvinces();
        return test::WithoutFileNotes(data.TakeModLog());
    }

    // Provinces 1 and 2 plains in areas a1 and a2, 3 a river, 4 ocean.
    void WriteFourProvinces() {
        data.Write("db/map/provinces.txt",
                   "p = { id = 1 terrain = plains continent = north region = hills area = a1 }\n"
                   "p = { id = 2 terrain = plains area = a2 }\n"
                   "p = { id = 3 terrain = river }\n"
                   "p = { id = 4 terrain = ocean area = deep }\n");
    }

    platform::NonInteractiveDialog dialog;
};

TEST_F(ProvinceMapTest, ReadsDefinitionsAdjacencyAndSpecialLists) {
    WriteFourProvinces();
    // The outer list is indexed by province id, so province 0 has an empty entry. The 1 in the
    // middle of province 1's first record is what makes HasCrossing true; province 3's records
    // have 0 there.
    data.Write("map/adjacent.tbl", test::AdjacencyFile({{}, {{2, 1, 0}, {4, 0, 0}, {3, 0, 0}}, {{1, 1, 0}, {3, 0, 0}},
                                                        {{1, 0, 0}, {2, 0, 0}}, {{1, 0, 0}}}));
    // 2020 lies past the last id that provinces.txt may define, yet in the hre list it passes
    // without a message, as the empty log shows.
    data.Write("db/map/provinces_special.txt", "map_center = 2\nhre = { 1 2 2020 }\ncontrol_seazone = { 4 }\n");
    const std::string log = Load();
    EXPECT_EQ(log, "");

    const CProvince* one = GetProvince(1);
    EXPECT_EQ(one->GetContinent(), 0);
    EXPECT_EQ(one->GetRegion(), 0);
    EXPECT_EQ(one->GetArea(), 0);
    EXPECT_TRUE(one->IsLand());
    EXPECT_TRUE(GetProvince(3)->IsRiver());
    EXPECT_TRUE(GetProvince(4)->IsSea());
    EXPECT_FALSE(GetProvince(5)->IsLand()) << "no definition: terra incognita";
    EXPECT_EQ(one->GetAdjacencyTotal(), 3);
    EXPECT_EQ(one->GetNeighbourCount(), 2) << "the river and what follows are not counted";
    // The count of 2 ends before the river, but the record stays reachable by index: 0 is province
    // 2, 1 is province 4 and 2 is the river. Loops over real neighbours must stop at the neighbour
    // count, not at the adjacency total.
    EXPECT_EQ(one->GetNeighbour(2), 3);
    EXPECT_TRUE(one->IsCoastal());
    EXPECT_TRUE(one->HasCrossing());
    EXPECT_TRUE(GetProvince(4)->TouchesLand());
    EXPECT_EQ(GetProvince(3)->GetAdjacencyTotal(), 2);
    EXPECT_FALSE(GetProvince(3)->HasCrossing());
    EXPECT_EQ(GetMapCentreProvince(), 2);
    EXPECT_TRUE(GetProvince(2)->IsInEmpire());
    EXPECT_TRUE(GetProvince(2)->IsInEmpireByDatabase());
    EXPECT_FALSE(GetProvince(3)->IsInEmpire());
    ASSERT_EQ(GetAreaProvinceList(0).size(), 1u);
    EXPECT_EQ(GetAreaProvinceList(0)[0], one);
    // Province 1 also borders the ocean in area deep, yet a1's list holds just a2's index, 1.
    EXPECT_EQ(GetAreaNeighbourList(0), std::vector<std::int32_t>{1});
    EXPECT_EQ(GetAreaNeighbourList(1), std::vector<std::int32_t>{0});
    // The border records.
    EXPECT_EQ(GetProvince(2020)->GetMapColour(), 28);
    EXPECT_TRUE(GetProvince(2021)->IsVisible());
    EXPECT_EQ(GetProvince(2022)->GetMapColour(), 60);
    EXPECT_FALSE(GetProvince(2023)->IsVisible());
    EXPECT_EQ(GetProvince(0)->GetMapColour(), 32);
}

TEST_F(ProvinceMapTest, OlderLayoutFillsProvincesBelow1615Only) {
    WriteFourProvinces();
    // 1,616 offsets and 8,878 records: 113,000 bytes.
    std::string table;
    std::string records;
    for (int p = 0; p < 1616; ++p) {
        // Offsets are record numbers, and a province's records end where the next one's begin.
        // Provinces 1 and 2 both start at 0, so 1 has none and 2 has five. Entry 1615 is merely
        // the end mark: province 1614 starts at 1612 * 5 = 8060 and gets the remaining 818.
        const int first = p <= 1 ? 0 : (p - 2) * 5;
        table += test::I32(p == 1615 ? 8878 : first);
    }
    for (int r = 0; r < 8878; ++r) records += test::I32(2) + test::I32(0) + test::I32(0);
    ASSERT_EQ(table.size() + records.size(), 113000u);
    data.Write("map/adjacent.tbl", table + records);
    // Province 1700 lies beyond the older table. Giving it a record beforehand shows that the load
    // leaves it alone instead of clearing it.
    GetProvince(1700)->SetAdjacencyRecords(1, 1);
    // provinces_special.txt is not written here and its absence is logged, so the test searches
    // for the refusal instead of expecting an empty log.
    EXPECT_EQ(Load().find("refused"), std::string::npos);
    EXPECT_EQ(GetProvince(1)->GetAdjacencyTotal(), 0);
    EXPECT_EQ(GetProvince(2)->GetAdjacencyTotal(), 5);
    EXPECT_EQ(GetProvince(1614)->GetAdjacencyTotal(), 8878 - 1612 * 5);
    EXPECT_EQ(GetProvince(1700)->GetAdjacencyTotal(), 1) << "kept what it had";
}

// Counting stops at the first river, so the plains province 2 behind it is not counted either,
// although both records are kept.
TEST_F(ProvinceMapTest, FirstRecordOnARiverGivesNoNeighbours) {
    WriteFourProvinces();
    data.Write("map/adjacent.tbl", test::AdjacencyFile({{}, {{3, 0, 0}, {2, 0, 0}}}));
    Load();
    EXPECT_EQ(GetProvince(1)->GetNeighbourCount(), 0);
    EXPECT_EQ(GetProvince(1)->GetAdjacencyTotal(), 2);
}

TEST_F(ProvinceMapTest, BadAdjacencyTablesAreRefused) {
    WriteFourProvinces();
    const std::string good = test::AdjacencyFile({{}, {{2, 0, 0}}, {{1, 0, 0}}});
    // Works on a copy of the good table, so every case differs from it in a single four-byte
    // number.
    auto patch = [&](std::size_t at, std::int32_t value) {
        std::string bytes = good;
        bytes.replace(at, 4, test::I32(value));
        return bytes;
    };
    // The records start after 2021 offsets of four bytes, at byte 8084. Within a record the
    // neighbour is at byte 0 and the through province at byte 8. Through may be 0, as in the good
    // table, while a neighbour of 0 is refused.
    const std::size_t records = 4 * 2021;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"shorter than its offset table", good.substr(0, 100)},
        {"an offset going back", patch(4 * 3, 0)},
        {"a negative offset", patch(4 * 5, -1)},
        {"more records than the file holds", patch(4 * 2020, 3)},
        {"neighbour 0", patch(records, 0)},
        {"neighbour 2020", patch(records, 2020)},
        {"through 2020", patch(records + 8, 2020)},
        {"through -1", patch(records + 8, -1)},
    };
    for (const Case& c : cases) {
        // Starting from no records, the total of 0 checked below shows that a refused table leaves
        // nothing half applied, even when the fault sits in a record and the offsets are fine.
        GetProvince(1)->SetAdjacencyRecords(0, 0);
        data.Write("map/adjacent.tbl", c.bytes);
        const std::string log = Load();
        EXPECT_NE(log.find("adjacent.tbl refused"), std::string::npos) << c.what << "\n" << log;
        EXPECT_EQ(GetProvince(1)->GetAdjacencyTotal(), 0) << c.what;
    }
    // Equal offsets are a province without records.
    data.Write("map/adjacent.tbl", good);
    // With the special file present but empty, the complete log can be compared with the empty
    // string.
    data.Write("db/map/provinces_special.txt", "");
    EXPECT_EQ(Load(), "");
    EXPECT_EQ(GetProvince(1)->GetAdjacencyTotal(), 1);
    EXPECT_EQ(GetProvince(3)->GetAdjacencyTotal(), 0);
}

TEST_F(ProvinceMapTest, ProvinceIdsAndSpecialListsOutOfRange) {
    data.Write("db/map/provinces.txt",
               "p = { id = 2020 terrain = plains }\n"
               "p = { id = -1 terrain = plains }\n"
               "p = { id = 7 id = 8 terrain = plains }\n"
               "p = { terrain = plains }\n"
               "simple = 5\n");
    data.Write("db/map/provinces_special.txt",
               "map_center = 2020\nmap_center = 0\nhre = 5\nunknown = { }\n"
               "tot = { ABC = { 5 5 6 } XYZ = { 7 } ABC = 3 }\n");
    // The tag has to exist before the load, because the tot block looks its headers up as country
    // tags; XYZ has none and gives the tag message.
    SetCountryTag(4, "ABC");
    SetMapCentreProvince(9);
    const std::string log = Load();
    EXPECT_NE(log.find("Error in DB: province id 2020 not taken in account (id range for provinces is 0 - 2019)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Error in DB: province id -1 not taken in account"), std::string::npos) << log;
    EXPECT_TRUE(GetProvince(7)->IsLand());
    EXPECT_TRUE(GetProvince(8)->IsLand()) << "a block with two ids is read into both";
    // The three are simple = 5 in provinces.txt, and hre = 5 and the second ABC = 3 in the special
    // file.
    EXPECT_EQ(test::CountOf(log, "Expected complex definition but got simple"), 3u) << log;
    EXPECT_NE(log.find("Header not taken in account"), std::string::npos) << log;
    EXPECT_NE(log.find("Expected tag as header"), std::string::npos) << log;
    EXPECT_EQ(log.find("map_center"), std::string::npos) << "no message for the map centre";
    // Neither 2020 nor 0 is accepted as a centre, so the 9 set before the load remains.
    EXPECT_EQ(GetMapCentreProvince(), 9);
    std::vector<std::int32_t> national;
    GetCountryDB()->GetRecord(4)->nationalProvinces.ForEach([&](std::int32_t id) { national.push_back(id); });
    // The list names 5 twice, but it is stored once.
    EXPECT_EQ(national, (std::vector<std::int32_t>{5, 6}));
}

TEST_F(ProvinceMapTest, MissingFilesAreLoggedAndLoadingGoesOn) {
    const std::string log = Load();
    EXPECT_NE(log.find("provinces.txt was not found!"), std::string::npos) << log;
    EXPECT_NE(log.find("provinces_special.txt was not found!"), std::string::npos) << log;
    EXPECT_EQ(GetProvince(1)->GetAdjacencyTotal(), 0);
}

}  // namespace
