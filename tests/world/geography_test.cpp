/*
 * Loads continents, regions, areas and natives from two script files and checks the records, the
 * log and the error boxes that result. Each test passes its script text to Load, which writes the
 * files and builds the global database, and then queries that database directly or through the
 * free lookup functions. Bad values inside an entry are mostly logged and replaced by defaults,
 * while an empty table raises an error box. The fixture's dialog records these boxes, so it has to
 * be installed before loading.
 */
#include "world/areas.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dialog.h"
#include "support/data_folder.h"

namespace {

class GeographyTest : public test::DataFolderTest {
protected:
    void SetUp() override { platform::SetDialog(&dialog); }
    // The database and the province lists are global and would otherwise reach the next test. One
    // test has already destroyed the database when this runs, so destroying it twice must do no
    // harm. The platform keeps a pointer to the fixture's dialog, which is why it is reset before
    // that member goes away.
    void TearDown() override {
        DestroyGeographyProvinceLists();
        DestroyGeographyDB();
        platform::SetDialog(nullptr);
    }

    // Passing an empty natives text leaves natives.txt unwritten, which is how a test gets the
    // missing file. The log is started after the files are written, so the returned text covers
    // the loading alone.
    std::string Load(const std::string& geography, const std::string& natives = "tribes = { }\nnomads = { }\n") {
        if (!natives.empty()) data.Write("db/natives.txt", natives);
        data.Write("db/map/geography.txt", geography);
        data.StartModLog();
        CreateGeographyDB();
        return data.TakeModLog();
    }

    // The smallest file that fills all three geography tables, so that none of them raises an
    // error box of its own.
    static constexpr const char* kMinimal = "continent = { tag = c }\nregion = { tag = r }\narea = { tag = a }\n";

    platform::NonInteractiveDialog dialog;
};

// Numbers out of range are mended in different ways: the id -12 becomes 12, while the negative
// victory points and the wind penalty become 0. Keys that are left out show their defaults, such
// as the badboy penalty being on and a revolt strength of 1.
TEST_F(GeographyTest, ReadsRecordsWithTheirDefaults) {
    const std::string log = Load(
        "continent = { id = -12 tag = North name = NORTH culture_change = Yes whiteman_penalty = yes "
        "popgrowth_island_colony = 0.5 vp_first_establishment = -4 "
        "vp_discover_first = { desc = DISC province = all value = 7 } }\n"
        "region = { tag = r1 piracy = Medium natives = NOMADS wind_penalty = -3 }\n"
        "region = { tag = r2 natives = unknown piracy = high }\n"
        "area = { tag = a1 type = sea }\narea = { tag = a2 type = lake }\narea = { tag = a3 }\n");
    CKVGeographyDB* db = GetGeographyDB();
    ASSERT_NE(db, nullptr);
    const ContinentRecord* north = db->GetContinent(0);
    ASSERT_NE(north, nullptr);
    EXPECT_EQ(north->id, 12);
    EXPECT_FALSE(north->culture_change) << "only \"yes\" is true";
    EXPECT_TRUE(north->whiteman_penalty);
    EXPECT_TRUE(north->badboy_penalty);
    EXPECT_FLOAT_EQ(north->popgrowth_island_colony, 0.5f);
    EXPECT_EQ(north->vp_first_establishment, 0);
    EXPECT_EQ(north->discoveryType, GeographyRecord::kDiscoveryAll);
    EXPECT_EQ(north->discoveryValue, 7);
    EXPECT_STREQ(north->GetContinentDiscoveryText(), "DISC");
    EXPECT_EQ(GetContinentIndex("NORTH"), 0);
    EXPECT_STREQ(GetContinentName(0), "NORTH");

    const RegionRecord* r1 = db->GetRegion(0);
    EXPECT_EQ(r1->piracy, RegionRecord::kPiracyMedium) << "\"Medium\" is refused and medium stays";
    // Natives are stored as an index into natives.txt, where the default text puts tribes at 0 and
    // nomads at 1. NOMADS therefore gives 1, and the unknown name in r2 falls back to 0.
    EXPECT_EQ(r1->natives, 1) << "natives names compare without case";
    EXPECT_EQ(r1->wind_penalty, 0);
    EXPECT_TRUE(r1->galleys_penalty);
    EXPECT_FLOAT_EQ(r1->revolt_strength, 1.0f);
    EXPECT_EQ(db->GetRegion(1)->natives, 0);
    EXPECT_EQ(db->GetRegion(1)->piracy, RegionRecord::kPiracyHigh);
    EXPECT_TRUE(IsSeaArea(0));
    EXPECT_TRUE(IsLakeArea(1));
    EXPECT_FALSE(IsSeaArea(2));
    // Only areas 0 to 2 exist, so index 3 checks that an index past the end answers false.
    EXPECT_FALSE(IsSeaArea(3));

    EXPECT_NE(log.find("Not expected piracy level (accepted value: \"low\", \"medium\" or \"high\")"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Unknown 'unknown' natives for region - reverted to default: tribes"), std::string::npos) << log;
    EXPECT_EQ(dialog.ShownCount(), 0);
}

// A bad tag or header costs the whole entry, while a bad value inside an entry costs only that
// value. Area "b" is thus kept as the second area after WEST is refused as a repeat of west, and
// its type "swamp" leaves it as land.
TEST_F(GeographyTest, RefusesReservedAndRepeatedTagsAndBadEntries) {
    const std::string log = Load(
        "continent = { tag = ANY }\ncontinent = { tag = c }\nregion = { tag = r }\n"
        "area = { tag = west }\narea = { tag = WEST }\narea = { tag = b type = swamp colour = red }\n"
        "area = 5\nplanet = { }\n"
        "region = { tag = r2 vp_discover_first = { desc = D value = 3 } }\n");
    CKVGeographyDB* db = GetGeographyDB();
    EXPECT_EQ(db->GetContinentCount(), 1);
    EXPECT_EQ(db->GetAreaCount(), 2);
    EXPECT_EQ(db->GetArea(1)->type, AreaRecord::kLand);
    // The discovery block of r2 has no province, so all of it is dropped, including the text and
    // value that were given. The region itself stays.
    EXPECT_EQ(db->GetRegion(1)->discoveryType, GeographyRecord::kDiscoveryNone);
    EXPECT_STREQ(db->GetRegion(1)->GetRegionDiscoveryText(), "");
    for (const char* message :
         {"Not expected 'Any' reserved keyword", "Not expected already used area tag",
          "Not expected area type (accepted value: \"land\", \"sea\" or \"lake\")",
          "Extra information not taken in account (colour)", "Expected complex definition but got simple",
          "Expected continent, region or area as header",
          "Missing information for discovery definition (entry not taken in account)"})
        EXPECT_NE(log.find(message), std::string::npos) << message << "\n" << log;
}

// The single box is the one for natives, since the minimal geography fills the other three tables.
// The area count shows that loading goes on after that error.
TEST_F(GeographyTest, MissingNativesIsAnErrorAndGeographyIsStillRead) {
    const std::string log = Load(kMinimal, "");
    EXPECT_NE(log.find("natives.txt was not found!"), std::string::npos) << log;
    EXPECT_EQ(dialog.ShownCount(), 1);
    EXPECT_NE(dialog.LastText().find("Error in DB: no valid natives"), std::string::npos) << dialog.LastText();
    EXPECT_EQ(GetGeographyDB()->GetAreaCount(), 1);
}

// The default natives text is still written here, so the three boxes come from the geography
// tables alone, with area reported last. Names for a bad index answer "-", index lookups answer -1
// and the lists come back empty. The same answers are expected after the database is destroyed.
TEST_F(GeographyTest, EmptyTablesAreErrorsAndLookupsAnswerNothing) {
    Load("");
    EXPECT_EQ(dialog.ShownCount(), 3) << "continent, region and area";
    EXPECT_NE(dialog.LastText().find("Error in DB: no valid area"), std::string::npos);
    CreateGeographyProvinceLists();
    EXPECT_STREQ(GetAreaName(0), "-");
    EXPECT_STREQ(GetRegionName(-1), "-");
    EXPECT_EQ(GetAreaIndex("a"), -1);
    EXPECT_TRUE(GetAreaProvinceList(0).empty());
    EXPECT_TRUE(GetAreaNeighbourList(3).empty());
    DestroyGeographyDB();
    EXPECT_EQ(GetContinentIndex("c"), -1);
    EXPECT_STREQ(GetContinentName(0), "-");
}

TEST_F(GeographyTest, NativesRecords) {
    // TRIBES repeats tribes without regard to case and adds no record, so the count is 2. Infantry
    // is held between 0 and 100, which turns 140 into 100 and -4 into 0, and a regenerate of 0 is
    // raised to 1.
    Load(kMinimal, "tribes = { regenerate = 0 infantry = 140 tag = ZZZ }\nTRIBES = { }\nnomads = { infantry = -4 x = 1 }\n");
    CKVGeographyDB* db = GetGeographyDB();
    ASSERT_EQ(db->GetNativesCount(), 2);
    EXPECT_EQ(db->GetNatives(0)->regenerate, 1);
    EXPECT_EQ(db->GetNatives(0)->infantry, 100);
    EXPECT_EQ(db->GetNatives(1)->infantry, 0);
    EXPECT_EQ(db->GetNatives(0)->religion, -1);
    EXPECT_FALSE(db->IsValidNativesIndex(2));
    // An entry of -1 resolves to the first natives record instead of failing.
    EXPECT_EQ(db->FindNativesEntry(-1), 0);
}

}  // namespace
