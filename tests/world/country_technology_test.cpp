/*
 * Tests a country's technology: branch levels fed by investment, the price of the next level, and
 * the save block that holds it all. Levels index tables loaded from text, so a test that needs
 * them writes and loads the files before it makes a country. The price starts from a table entry,
 * or from the country's cities for stability, and is then scaled by traits of the country such as
 * tech group, inflation and being ahead of the schedule. Table-driven tests drop their country
 * after each case so that nothing carries over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/script_reader.h"
#include "core/script_value.h"
#include "game/global.h"
#include "technology_fixture.h"
#include "world/country_technology.h"

namespace {

using CountryTechnologyTest = test::TechnologyTest;

// Ten entries give levels 0 to 9. Investment stops at 8, where the next level's name is already
// the placeholder, whereas SetLevel can still reach 9 and clamps whatever lies outside 0 to 9.
TEST_F(CountryTechnologyTest, LevelsStopBeforeTheLastEntries) {
    WriteLandLevels(10);
    LoadTechnologyTables();
    WriteGroups("g = { }\n");
    CKVCountry& country = MakeCountry(4);
    CKVTechnology& land = country.GetTechnology().land;

    int gained = 0;
    // Each payment is far above any price in the table, and twenty payments are more than there
    // are levels, so the count shows where advancing stops and not where the money ran out.
    for (int i = 0; i < 20; ++i) gained += land.AddInvestment(1e7f) ? 1 : 0;
    EXPECT_EQ(gained, 8);
    EXPECT_EQ(land.GetLevel(), 8);
    EXPECT_FALSE(land.CanAdvance());
    EXPECT_EQ(land.GetNextLevelName(), "---");

    const struct {
        int set;
        int level;
    } levels[] = {{9, 9}, {12, 9}, {-4, 0}, {3, 3}};
    for (const auto& c : levels) {
        land.SetLevel(c.set);
        EXPECT_EQ(land.GetLevel(), c.level) << c.set;
    }
    EXPECT_EQ(land.GetMaxLevel(), 9);
    // The loop above leaves the branch at level 3. There the next name ends in 4 and the
    // improvement text in 3, while the name of level 9 ends in 8. Each of these calls has its own
    // offset between level and entry, so they cannot share one index.
    EXPECT_EQ(land.GetLevelName(9), "LTLEVEL_8");
    EXPECT_EQ(land.GetNextLevelName(), "LTLEVEL_4");
    EXPECT_EQ(land.GetImprovementText(), "LTLEVEL_IMPSTRING_3");
}

// Stability uses the same interface as the other branches but has its own range and no table of
// levels. The name and text calls answer with a single blank, and the schedule never puts it
// ahead.
TEST_F(CountryTechnologyTest, StabilityRunsFromMinusThreeToThree) {
    CKVCountry& country = MakeCountry(4);
    CKVStability& stability = country.GetTechnology().stability;
    EXPECT_EQ(stability.GetLevel(), 3) << "a new country is stable";
    EXPECT_FALSE(stability.CanAdvance());
    EXPECT_FALSE(stability.AddInvestment(500.0f));
    // At the top level a payment is not banked: the 500 is gone and does not wait for a later drop
    // in stability.
    EXPECT_FLOAT_EQ(stability.GetInvestment(), 0.0f);
    stability.SetLevel(-5);
    EXPECT_EQ(stability.GetLevel(), -3);
    EXPECT_EQ(stability.GetLevelName(1), " ");
    EXPECT_EQ(stability.GetImprovementText(), " ");
    EXPECT_EQ(stability.GetNextLevelName(), " ");
    EXPECT_EQ(stability.GetYearsAhead(), 0);
}

// A large payment is not turned into several levels at once. 90 + 250 = 340 pays the 100 for one
// level, and the remaining 240 stays invested even though it is more than that price.
TEST_F(CountryTechnologyTest, InvestmentGainsOneLevelAtMost) {
    CKVCountry& country = MakeCountry(4);
    // Twenty colonies cost 5 each: the next stability point costs 100.
    for (int i = 0; i < 20; ++i) AddCity(country, 400.0f);
    CKVStability& stability = country.GetTechnology().stability;
    stability.SetLevel(0);
    ASSERT_EQ(stability.GetNextLevelCost(), 100);
    stability.SetInvestment(90.0f);
    EXPECT_TRUE(stability.AddInvestment(250.0f));
    EXPECT_FLOAT_EQ(stability.GetInvestment(), 240.0f);
    EXPECT_EQ(stability.GetLevel(), 1);
    // A negative payment is accepted and works as a withdrawal. 240 - 500 would be -260, which is
    // held at 0, and no level is lost.
    EXPECT_FALSE(stability.AddInvestment(-500.0f));
    EXPECT_FLOAT_EQ(stability.GetInvestment(), 0.0f) << "never below 0";
}

// Starts from a price of 1000 so that each result shows its factor directly. A speed of 0.5 gives
// 1 + (1 - 0.5) = 1.5, and inflation of 0.5 likewise gives 1.5. Centralization is neutral at 5,
// and five steps more take off a tenth.
TEST_F(CountryTechnologyTest, NextLevelCost) {
    WriteLandLevels(5);
    LoadTechnologyTables();
    // A country at level 0 pays the price in entry 0, so the entry index is the current level, not
    // the one being bought.
    GetTechnologyEntry(TechBranch::Land, 0)->cost = 1000;
    WriteGroups("normal = { tech_speed = 1 }\nslow = { tech_speed = 0.5 }\n");
    WriteReligions("zero = { group = a subgroup = a }\nfirst = { group = b subgroup = b }\n"
                   "defended = { group = c subgroup = c }\n");
    const std::int32_t defended = GetReligionIndex("defended");
    // Country 4 is the one each case creates. The religion is the third in its file, which keeps
    // its index from being confused with 0 or with the -1 that stands for no state religion.
    SetReligionDefender(defended, 4);

    const struct {
        const char* name;
        int group;
        float inflation;
        int religion;
        int centralization;
        int cost;
    } cases[] = {
        {"negative inflation counts as 0", 0, -0.2f, -1, 5, 1000},
        {"slow group", 1, 0.0f, -1, 5, 1500},
        {"group outside the table", 7, 0.0f, -1, 5, 1990},
        {"inflation", 0, 0.5f, -1, 5, 1500},
        {"centralization", 0, 0.0f, -1, 10, 900},
        {"defender of the faith pays the define as a percentage", 0, 0.0f, defended, 5, 1150},
    };
    for (const auto& c : cases) {
        CKVCountry& country = MakeCountry(4);
        country.GetTechnology().SetTechGroup(c.group);
        country.inflation = c.inflation;
        country.GetReligionState().SetStateReligion(c.religion);
        country.policy->sliders[CKVDomesticPolicy::kCentralization] = c.centralization;
        // The general research factor stays at 1 in each case, which shows that these traits act
        // on the level's price and are not counted there as well.
        EXPECT_NEAR(GetResearchCostFactor(country), 1.0f, 1e-6) << c.name;
        EXPECT_EQ(country.GetTechnology().land.GetNextLevelCost(), c.cost) << c.name;
        EXPECT_EQ(country.inflation, c.inflation) << c.name << ": reading the cost writes nothing";
        countries.clear();
    }
}

// Ten years ahead give a factor of 10 / 4 = 2.5, which is added to 1, so the level costs 3.5 times
// its price. Once the date has passed 1439 the surcharge is gone and the plain price is back.
TEST_F(CountryTechnologyTest, BeingAheadOfTheScheduleCostsMore) {
    WriteLandLevels(5);  // average years 0, 10, 20, ...
    LoadTechnologyTables();
    WriteGroups("g = { }\n");
    CKVCountry& country = MakeCountry(4);
    CKVTechnology& land = country.GetTechnology().land;
    land.SetLevel(3);  // level 2 is completed by 1419 + 20
    const std::int32_t onSchedule = land.GetNextLevelCost();
    EXPECT_EQ(land.GetYearsAhead(), 10);
    EXPECT_FLOAT_EQ(land.GetAheadFactor(), 2.5f);
    // Computed in float and cut to an integer, as the price is, so the comparison can be exact.
    EXPECT_EQ(onSchedule, static_cast<std::int32_t>(static_cast<float>(GetTechnologyEntry(TechBranch::Land, 3)->cost) * 3.5f));
    SetCurrentDate(GameDate{0, 0, 1440});
    EXPECT_EQ(land.GetYearsAhead(), 0);
    EXPECT_EQ(land.GetNextLevelCost(), GetTechnologyEntry(TechBranch::Land, 3)->cost);
}

// The rows with 100 known capitals rule out isolation and show the effect of city count alone. A
// low income takes the surcharge for 16 cities back to 1.0, and having few cities lowers the
// factor down to 0.5.
TEST_F(CountryTechnologyTest, ResearchCostFactor) {
    const struct {
        const char* name;
        int cities;
        float income;
        int discoveredCapitals;
        float factor;
    } cases[] = {
        {"16 cities", 16, 100.0f, 100, 1.1f},
        {"16 cities, poor", 16, 5.0f, 100, 1.0f},
        {"3 cities", 3, 100.0f, 100, 0.7f},
        {"no city", 0, 100.0f, 100, 0.5f},
        {"isolated: five known capitals", 8, 100.0f, 5, 2.5f},
    };
    for (const auto& c : cases) {
        CKVCountry& country = MakeCountry(4);
        country.citycount = c.cities;
        country.ledger->lastMonthIncomeTotal = c.income;
        country.knowncountries = c.discoveredCapitals;
        EXPECT_NEAR(GetResearchCostFactor(country), c.factor, 1e-5) << c.name;
        countries.clear();
    }

    // A capital on a continent with the whiteman penalty and two contacts
    // beyond it.
    data.Write("db/map/geography.txt", "continent = { tag = home whiteman_penalty = yes }\n");
    CreateGeographyDB();
    CreateProvinceArray();
    // Province 1 is put on continent 0, the one just defined with the penalty. The country is tied
    // to it through its capital, so the continent has to exist before the factor is asked for.
    GetProvince(1)->SetGeography(0, -1, -1);
    CKVCountry& country = MakeCountry(4);
    country.capital = 1;
    country.knowncountries = 0;
    country.whiteman = 2;
    // The 3 comes from having two contacts and vanishes at five. The 2 comes from knowing no other
    // country and remains in the next check.
    EXPECT_NEAR(GetResearchCostFactor(country), 1.0f + 3.0f + 2.0f, 1e-5);
    country.whiteman = 5;
    EXPECT_NEAR(GetResearchCostFactor(country), 1.0f + 2.0f, 1e-5) << "five contacts lift it";
    country.whiteman = 2;
    // The factor is not handed this object, yet its fantasy flag changes the result, so the flag
    // is read from shared state.
    CKVGlobal global;
    global.SetFantasy(true);
    EXPECT_NEAR(GetResearchCostFactor(country), 1.0f, 1e-5) << "fantasy ignores both penalties";
}

// Cities are priced one by one and summed. A colony costs 5 whatever else applies, and a trading
// post 2. For a full city the bonus of 2 comes off last, after any doubling: 40 - 2 = 38 for the
// cousin, 40 * 2 - 2 = 78 for the stranger.
TEST_F(CountryTechnologyTest, StabilityCost) {
    // The state religion, another of its group and one of another group.
    WriteReligions("state = { group = one subgroup = state stability_bonus = 2 stability_cost = 40 "
                   "predominance = yes }\n"
                   "cousin = { group = one subgroup = cousin }\nstranger = { group = two subgroup = stranger }\n");
    const std::int32_t state = GetReligionIndex("state");
    const std::int32_t cousin = GetReligionIndex("cousin");
    const std::int32_t stranger = GetReligionIndex("stranger");
    // A colony, or a city of the province religion.
    struct City {
        bool colony;
        std::int32_t religion;
    };
    const struct {
        const char* name;
        std::vector<City> cities;
        int tradingPosts;
        float badboy;
        int cost;
    } cases[] = {
        {"one colony", {{true, state}}, 0, 0.0f, 5},
        {"same religion: the define less the bonus", {{false, state}}, 0, 0.0f, 23},
        {"other subgroup: the religion's cost", {{false, cousin}}, 0, 0.0f, 38},
        {"other group under predominance: doubled", {{false, stranger}}, 0, 0.0f, 78},
        {"trading posts", {{true, state}}, 3, 0.0f, 11},
        {"badboy above the limit: at most 3", {{true, state}, {true, state}}, 0, 40.0f, 40},
        {"badboy up to the limit", {{true, state}, {true, state}}, 0, 25.0f, 20},
        {"badboy below half the limit", {{true, state}, {true, state}}, 0, 10.0f, 12},
    };
    // The three badboy rows start from two colonies, so from 10. A value of 40 gives 10 * (1 + 3)
    // = 40, 25 gives 10 * 2 = 20, and 10 gives 10 * 1.2 = 12.
    for (const auto& c : cases) {
        CKVCountry& country = MakeCountry(4);
        country.GetReligionState().SetStateReligion(state);
        // Population decides what a province counts as: 400 makes a colony and 6000 a city.
        for (const City& city : c.cities) AddCity(country, city.colony ? 400.0f : 6000.0f, city.religion);
        for (int i = 0; i < c.tradingPosts; ++i) AddTradingPost(country);
        country.badboy = c.badboy;
        EXPECT_EQ(country.GetTechnology().stability.GetNextLevelCost(), c.cost) << c.name;
        countries.clear();
    }
}

TEST_F(CountryTechnologyTest, TheSaveBlockReadsBack) {
    WriteLandLevels(10);
    LoadTechnologyTables();
    WriteGroups("first = { }\nSecond = { }\n");
    CKVCountry& saved = MakeCountry(4);
    CKVTechnologyBase& technology = saved.GetTechnology();
    technology.land.SetLevel(5);
    technology.land.SetInvestment(123.5f);
    technology.land.SetBoostDate(GameDate{14, 6, 1500});
    technology.stability.SetLevel(-2);
    technology.SetTechGroup(1);
    {
        CLSList* block = technology.WriteScript();
        // The list is reference counted. The test takes a reference for as long as it writes and
        // releases it afterwards, which disposes of the list without a delete.
        block->AddRef();
        ParseContext out("save.txt", "w");
        ASSERT_EQ(block->WriteText(&out, 0), 0);
        block->Release();
    }
    // Read after the scope above has closed the writing context, so the file is complete.
    const std::string text = data.Read("save.txt");
    EXPECT_LT(text.find("land"), text.find("naval"));
    EXPECT_LT(text.find("naval"), text.find("stability"));
    EXPECT_LT(text.find("stability"), text.find("trade"));
    EXPECT_LT(text.find("trade"), text.find("infra"));
    EXPECT_LT(text.find("infra"), text.find("group"));

    // A second country is the target, so values that match can only have come from the text.
    CKVCountry& loaded = MakeCountry(5);
    ParseContext in("save.txt", "r");
    ASSERT_TRUE(in.lexer->NextToken());  // the block's "{"
    EXPECT_EQ(loaded.GetTechnology().Read(&in), 0);
    const CKVTechnologyBase& back = loaded.GetTechnology();
    EXPECT_EQ(back.land.GetLevel(), 5);
    EXPECT_FLOAT_EQ(back.land.GetInvestment(), 123.5f);
    EXPECT_EQ(back.land.GetBoostDate(), (GameDate{14, 6, 1500}));
    EXPECT_EQ(back.stability.GetLevel(), -2);
    EXPECT_EQ(back.GetTechGroup(), 1);
    EXPECT_EQ(dialog.ShownCount(), 0);
}

// The return code separates the kinds of error. An unknown key gives -2 and the end of the file
// gives -1, while a bad value under a known key is reported, skipped and answered with 0, so that
// the rest of the block is still read.
TEST_F(CountryTechnologyTest, BadSaveBlocks) {
    WriteLandLevels(10);
    LoadTechnologyTables();
    WriteGroups("first = { }\nsecond = { }\n");
    const struct {
        const char* name;
        const char* text;
        int result;
        const char* report;
        int group;
    } cases[] = {
        {"unknown group", "{ group = nowhere }", 0, "Illegal techgroup", 0},
        {"unknown key", "{ colour = 3 group = second }", -2, "TechBase : Unexpected field", 1},
        {"branch without braces", "{ land = 4 group = second }", 0, "No left curly", 1},
        {"unknown branch key", "{ land = { speed = 2 } }", -2, "Technology : Unexpected field", 1},
        {"date without braces", "{ land = { date = 4 level = 2 } }", 0, "No Left curly", 1},
        {"bad month", "{ land = { date = { month = smarch } } }", 0, "Unknown month", 1},
        {"end of the file", "{ land = { level = 2 ", -1, nullptr, 1},
    };
    for (const auto& c : cases) {
        CKVCountry& country = MakeCountry(4);
        // Starts at group 1 so that the fallback shows: an unknown name sets the group to 0,
        // whereas the other errors leave 1 in place.
        country.SetTechGroup(1);
        data.Write("bad.txt", c.text);
        const int shownBefore = dialog.ShownCount();
        ParseContext in("bad.txt", "r");
        ASSERT_TRUE(in.lexer->NextToken());
        EXPECT_EQ(country.GetTechnology().Read(&in), c.result) << c.name;
        if (c.report != nullptr) {
            EXPECT_GT(dialog.ShownCount(), shownBefore) << c.name;
            EXPECT_NE(dialog.LastText().find(c.report), std::string::npos) << c.name << ": " << dialog.LastText();
        }
        EXPECT_EQ(country.GetTechnology().GetTechGroup(), c.group) << c.name;
        countries.clear();
    }
}

// A feature belongs to the level whose block asks for it and holds from that level on. Land level
// 3 carries two of them, so they are missing at level 0 and present at 3. Luxury sits in the first
// infra entry and is there from the start, and a feature that no entry mentions counts as allowed.
TEST_F(CountryTechnologyTest, FeatureTestsCompareTheLevel) {
    std::string text;
    for (int i = 0; i < 6; ++i) text += test::LandBlock(i, i, i == 3 ? "fort6 = yes weapons = yes" : "");
    data.Write("db/technologies/land.txt", text);
    data.Write("db/technologies/infra.txt", test::SimpleBlock("infra_efficiency", 0, 0, "luxury = yes"));
    LoadTechnologyTables();
    CKVCountry& country = MakeCountry(4);
    // A reference into the country, not a copy, so the level set below is visible through it.
    const CKVTechnologyBase& technology = country.GetTechnology();
    EXPECT_FALSE(technology.AllowsFort6());
    EXPECT_TRUE(technology.AllowsLuxury());
    EXPECT_TRUE(technology.AllowsMonopoly()) << "no trade level ever asks for it";
    country.GetTechnology().land.SetLevel(3);
    EXPECT_TRUE(technology.AllowsFort6());
    EXPECT_TRUE(technology.AllowsWeapons());
    EXPECT_TRUE(technology.AllowsFeature(kFeatureFort6));
}

}  // namespace
