/*
 * Checks how the land, naval, infra and trade files turn into level tables, prices and feature
 * thresholds, and how a country's technology behaves on top of them. The tests build level blocks
 * with the fixture's helpers, write them to the data folder and call LoadTechnologyTables, which
 * reads the four branches in one go. The results are then read back through the global getters
 * and, for faulty input, from the mod log. A block that is refused takes its level with it, so
 * level counts show what was kept.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "technology_fixture.h"
#include "world/country_technology.h"

namespace {

using TechnologyTablesTest = test::TechnologyTest;
using test::LandBlock;

// A level's cost is the yearly price at its average year times the years since the level before.
// Level 1 lies at year 10, ten years after level 0, and costs 288 * 10 = 2880. Level 0 has no
// predecessor and counts from year -1, which gives one year at 283.
TEST_F(TechnologyTablesTest, YearCostFollowsTheSchedule) {
    const struct {
        int years;
        int cost;
    } cases[] = {{0, 283}, {10, 288}, {50, 306}, {100, 329}, {200, 375}};
    for (const auto& c : cases) EXPECT_EQ(TechnologyYearCost(c.years), c.cost) << c.years;

    data.Write("db/technologies/land.txt", LandBlock(0, 0) + LandBlock(1, 10));
    LoadTechnologyTables();
    ASSERT_EQ(GetTechnologyLevelCount(TechBranch::Land), 2);
    EXPECT_EQ(GetTechnologyEntry(TechBranch::Land, 0)->cost, 283) << "costed against -1";
    EXPECT_EQ(GetTechnologyEntry(TechBranch::Land, 1)->cost, 288 * 10);
    CKVLandTechnologyTableEntry* land = GetTechnologyEntry(TechBranch::Land, 1)->AsLand();
    ASSERT_NE(land, nullptr);
    // Fire and shock are percentages in the file, so 50 becomes 0.5 and 120 becomes 1.2. Morale is
    // taken as written.
    EXPECT_FLOAT_EQ(land->infantryFire, 0.5f);
    EXPECT_FLOAT_EQ(land->cavalryShock, 1.2f);
    EXPECT_FLOAT_EQ(land->morale, 1.5f);
    EXPECT_EQ(land->spriteLevel, 2);
    // AsLand and AsNaval answer null for an entry of another branch, so callers can test the kind
    // by the pointer.
    EXPECT_EQ(GetTechnologyEntry(TechBranch::Land, 1)->AsNaval(), nullptr);
    EXPECT_STREQ(GetTechnologyEntry(TechBranch::Land, 0)->GetPrefix(), "LTLEVEL");
    EXPECT_EQ(GetTechnologyEntry(TechBranch::Land, 7), GetTechnologyEntry(TechBranch::Land, 0))
        << "a level outside the table reads the first entry";
}

// Faults fall into two kinds. A wrong id, era or header, a missing key or a plain value costs the
// whole block; a nested value or an unknown key costs only that key. In the nested case LandBlock
// has already given infantry_fire = 50, so the required key is still there and the level stays.
TEST_F(TechnologyTablesTest, BadBlocksAreReportedAndSkipped) {
    const struct {
        const char* name;
        std::string text;
        int levels;
        const char* message;
    } cases[] = {
        {"gap in ids", LandBlock(0, 0) + LandBlock(1, 5) + LandBlock(3, 9), 2,
         "Not expected id (2): "},
        {"era out of range", LandBlock(0, 0) + LandBlock(1, 5, "", 7), 1,
         "Not expected era value (max = 6) - Got this: era = 7"},
        {"missing key",
         "technology = { id = 0 average_years = 0 }\n", 0,
         "Missing information for land technology definition: "},
        {"wrong header", "tech = { id = 0 }\n" + LandBlock(0, 0), 1,
         "Expected technology as header: "},
        {"simple association", "technology = 3\n", 0,
         "Expected complex definition but got simple: "},
        {"block where a number belongs", LandBlock(0, 0, "infantry_fire = { 1 }"), 1,
         "Expected simple assignment - Got this: "},
        {"unknown key", LandBlock(0, 0, "colour = red"), 1,
         "Extra information not taken in account (colour): "},
    };
    // Each case overwrites the same file and loads again, so its level count holds nothing from
    // the case before.
    for (const auto& c : cases) {
        data.Write("db/technologies/land.txt", c.text);
        data.StartModLog();
        LoadTechnologyTables();
        const std::string log = data.TakeModLog();
        EXPECT_EQ(GetTechnologyLevelCount(TechBranch::Land), c.levels) << c.name;
        EXPECT_NE(log.find(c.message), std::string::npos) << c.name << "\n" << log;
    }
}

// Level 2 claims year 20 after level 1 stood at 25. It is kept but lifted to 25, which leaves zero
// years between the two and so a cost of 0.
TEST_F(TechnologyTablesTest, AverageYearsNeverGoBack) {
    data.Write("db/technologies/land.txt", LandBlock(0, 10) + LandBlock(1, 25) + LandBlock(2, 20));
    data.StartModLog();
    LoadTechnologyTables();
    const std::string log = data.TakeModLog();
    ASSERT_EQ(GetTechnologyLevelCount(TechBranch::Land), 3);
    EXPECT_EQ(GetTechnologyEntry(TechBranch::Land, 2)->averageYears, 25);
    EXPECT_EQ(GetTechnologyEntry(TechBranch::Land, 2)->cost, 0);
    EXPECT_NE(log.find("Not expected land tech 2 offset value (20). Offset 25 will apply.\n"),
              std::string::npos)
        << log;
}

// A threshold is the lowest level whose block says yes: fort6 appears at levels 2 and 4 and gets
// 2. A "no" sets nothing, so weapons stays at -1.
TEST_F(TechnologyTablesTest, FeatureThresholdsTakeTheLowestLevel) {
    data.Write("db/technologies/land.txt",
               LandBlock(0, 0) + LandBlock(1, 1) + LandBlock(2, 2, "fort6 = yes weapons = no") +
                   LandBlock(3, 3) + LandBlock(4, 4, "fort6 = yes") +
                   LandBlock(5, 5, "infantry = yes fastsieges = yes"));
    LoadTechnologyTables();
    EXPECT_EQ(GetFeatureThreshold(kFeatureFort6), 2);
    EXPECT_EQ(GetFeatureThreshold(kFeatureWeapons), -1) << "no block said yes";
    EXPECT_EQ(GetFeatureThreshold(kFeatureInfantry), -1) << "infantry is open at every level";
    EXPECT_EQ(GetFeatureThreshold(kFeatureFastSieges), 5);
    // For infantry the -1 means open from the start, even though the block of level 5 names it; a
    // threshold of -1 must not be read as locked here.
    EXPECT_TRUE(LevelAllowsFeature(0, kFeatureInfantry));
    EXPECT_FALSE(LevelAllowsFeature(1, kFeatureFort6));
    EXPECT_TRUE(LevelAllowsFeature(2, kFeatureFort6));

    // A second reading starts from empty tables and thresholds.
    data.Write("db/technologies/land.txt", LandBlock(0, 0));
    LoadTechnologyTables();
    EXPECT_EQ(GetTechnologyLevelCount(TechBranch::Land), 1);
    EXPECT_EQ(GetFeatureThreshold(kFeatureFort6), -1);
}

// There is no land.txt in this test; the other three branches load without it.
TEST_F(TechnologyTablesTest, NavalInfraAndTradeFilesReadTheirOwnKeys) {
    data.Write("db/technologies/naval.txt",
               test::NavalBlock(0, 0, "warships = yes") + test::NavalBlock(1, 8, "blockade = yes"));
    data.Write("db/technologies/infra.txt", test::SimpleBlock("infra_efficiency", 0, 0, "luxury = yes"));
    data.Write("db/technologies/trade.txt",
               test::SimpleBlock("trade_efficiency", 0, 0) +
                   test::SimpleBlock("trade_efficiency", 1, 3, "monopoly = yes"));
    LoadTechnologyTables();
    ASSERT_EQ(GetTechnologyLevelCount(TechBranch::Naval), 2);
    CKVNavalTechnologyTableEntry* naval = GetTechnologyEntry(TechBranch::Naval, 0)->AsNaval();
    ASSERT_NE(naval, nullptr);
    EXPECT_FLOAT_EQ(naval->lowWindFactor, 0.5f);
    EXPECT_FLOAT_EQ(naval->warshipFire, 1.0f);
    // Warships behave like infantry: the yes at level 0 is not stored and the threshold stays at
    // -1. Luxury, also named at level 0, does get the threshold 0.
    EXPECT_EQ(GetFeatureThreshold(kFeatureWarships), -1);
    EXPECT_EQ(GetFeatureThreshold(kFeatureBlockade), 1);
    EXPECT_EQ(GetFeatureThreshold(kFeatureLuxury), 0);
    EXPECT_EQ(GetFeatureThreshold(kFeatureMonopoly), 1);
    EXPECT_STREQ(GetTechnologyEntry(TechBranch::Infra, 0)->GetPrefix(), "INFLEVEL");
    EXPECT_STREQ(GetTechnologyEntry(TechBranch::Trade, 0)->GetPrefix(), "TRADELEVEL");
}

// The first load finds no files; the second finds a naval.txt whose only block has a wrong first
// id and lacks required keys. The missing land.txt is therefore logged twice, while the message
// about no valid level comes once, because a missing file does not count as an empty one.
TEST_F(TechnologyTablesTest, ABranchWithoutLevelsAnswersZeroAndNeverAdvances) {
    data.StartModLog();
    LoadTechnologyTables();
    data.Write("db/technologies/naval.txt", "technology = { id = 4 }\n");
    LoadTechnologyTables();
    const std::string log = data.TakeModLog();
    EXPECT_EQ(test::CountOf(log, "land.txt was not found!\n"), 2u);
    EXPECT_EQ(test::CountOf(log, "naval.txt holds no valid technology level"), 1u);

    CKVCountry& country = MakeCountry(5);
    CKVTechnology& land = country.GetTechnology().land;
    EXPECT_EQ(GetTechnologyEntry(TechBranch::Land, 0), nullptr);
    // With no entry to read, the getters answer 0 instead of following the null entry.
    EXPECT_FLOAT_EQ(GetInfantryFire(country), 0.0f);
    EXPECT_FLOAT_EQ(country.GetWarshipFire(), 0.0f);
    EXPECT_EQ(GetLandEra(country), 0);
    EXPECT_FALSE(land.CanAdvance());
    EXPECT_FALSE(land.AddInvestment(1e6f));
    // Level 4 does not exist in an empty branch, and the level falls back to 0. The names are
    // still built from the branch prefix and that level, so they need no table entry.
    land.SetLevel(4);
    EXPECT_EQ(land.GetLevel(), 0);
    EXPECT_EQ(land.GetCurrentLevelName(), "LTLEVEL_0") << "its own prefix";
    EXPECT_EQ(country.GetTechnology().naval.GetImprovementText(), "NTLEVEL_IMPSTRING_0");
    EXPECT_EQ(land.GetNextLevelName(), "---");
}

// Even at the lowest yearly price listed above, 283, two billion years would cost 566 billion, far
// past the 2147483647 that the cost field can hold. The cost has to stop there, since a wrapped
// value could turn negative or cheap.
TEST_F(TechnologyTablesTest, HugeAverageYearsSaturateTheCost) {
    data.Write("db/technologies/land.txt", LandBlock(0, 0) + LandBlock(1, 2000000000));
    data.StartModLog();
    LoadTechnologyTables();
    const std::string log = data.TakeModLog();
    ASSERT_EQ(GetTechnologyLevelCount(TechBranch::Land), 2);
    EXPECT_EQ(GetTechnologyEntry(TechBranch::Land, 1)->cost, std::numeric_limits<std::int32_t>::max());
    EXPECT_NE(log.find("Cost of land tech 1 too high"), std::string::npos) << log;

    WriteGroups("g = { }\n");
    CKVCountry& country = MakeCountry(2);
    // Level 1 is the last in the table. The country's own price is worked out on top of the table
    // cost and has to stop at the same limit.
    country.GetTechnology().land.SetLevel(1);
    EXPECT_EQ(country.GetTechnology().land.GetNextLevelCost(), std::numeric_limits<std::int32_t>::max())
        << "the price stops at the largest int";
}

}  // namespace
