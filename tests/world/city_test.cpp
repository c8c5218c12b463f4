/*
 * Checks how a city, its fortress and its province behave through their public calls: population
 * classes, level limits, building dates, and the script text a city or fortress is saved to and
 * loaded from. The population thresholds and the province array are global state, so a test that
 * uses them builds them first and the array is destroyed afterwards. The round-trip tests write an
 * object, read the text into a fresh one and compare the two. The bad-block tests feed
 * hand-written text and check the return code, the reported message and what was kept.
 */
#include "world/city.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "core/defines.h"
#include "core/script_reader.h"
#include "core/script_test_support.h"
#include "world/Province.h"

namespace {

TEST(CityPopulation, ClassesRanksAndValuesUnderTheDefaultDefines) {
    // Dropping the defines first makes the thresholds come from the defaults, not from values an
    // earlier test may have left loaded.
    DestroyDefines();
    InitCityPopulationThresholds();
    struct Case {
        float population;
        bool colony, colonial, full;
        std::int32_t sizeClass, rank, colonyClass;
        // Below a full city the value is rank / 10, so population 350 with rank 4 gives 0.4. A
        // full city gets 1 + sizeClass / 6, so 40000 with class 3 gives 1.5. The limits matter
        // too: 5000 is already a full city but still size class 0, and 5001 is class 1.
        float value;
    } cases[] = {
        {999, true, false, false, 0, 8, 0, 0.8f},
        {1000, false, true, false, 0, 8, 0, 0.8f},
        {2000, false, true, false, 0, 8, 1, 0.8f},
        {5000, false, false, true, 0, 8, 3, 1.0f},
        {5001, false, false, true, 1, 8, 3, 1.0f + 1.0f / 6.0f},
        {40000, false, false, true, 3, 8, 3, 1.5f},
        {850, true, false, false, 0, 9, 0, 0.9f},
        {950, true, false, false, 0, 8, 0, 0.8f},
        {350, true, false, false, 0, 4, 0, 0.4f},
        {0, true, false, false, 0, 1, 0, 0.1f},
    };
    for (const Case& c : cases) {
        CKVCity city;
        city.SetPopulation(c.population);
        EXPECT_EQ(city.IsColony(), c.colony) << c.population;
        EXPECT_EQ(city.IsColonialCity(), c.colonial) << c.population;
        EXPECT_EQ(city.IsFullCity(), c.full) << c.population;
        EXPECT_EQ(city.GetSizeClass(), c.sizeClass) << c.population;
        EXPECT_EQ(city.GetPopulationRank(), c.rank) << c.population;
        EXPECT_EQ(city.GetColonySizeClass(), c.colonyClass) << c.population;
        EXPECT_FLOAT_EQ(city.GetCityValue(), c.value) << c.population;
    }

    CKVCity huge;
    huge.SetPopulation(1e12f);
    EXPECT_EQ(huge.GetSizeClass(), 6);
    EXPECT_FLOAT_EQ(huge.GetPopulation(), GetCitySizeThreshold(6)) << "cut to the highest population";
    EXPECT_FLOAT_EQ(GetCityColonialThreshold(1), 2000.0f);
    EXPECT_FLOAT_EQ(GetCityColonialThreshold(2), 4000.0f);
    EXPECT_FLOAT_EQ(GetCitySizeThreshold(5), 200000.0f);

    // The same city is reused on purpose: it still holds the highest population, so an unchanged
    // value shows that the NaN was dropped and did not replace it or reset it to zero.
    huge.SetPopulation(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(huge.GetPopulation(), GetCitySizeThreshold(6)) << "not a number: refused";
}

TEST(CityFortress, LevelsAndTheirTexts) {
    CKVFortress fortress;
    fortress.SetLevel(-1.0f);
    EXPECT_FLOAT_EQ(fortress.GetLevel(), 0.0f);
    fortress.SetLevel(7.0f);
    EXPECT_FLOAT_EQ(fortress.GetLevel(), 6.0f);
    // The base type limits only the upper end, so -1 survives here, while CKVFortress above raises
    // it to 0. Both cut high levels to 6.
    CKVLevelBase base;
    base.SetLevel(-1.0f);
    EXPECT_FLOAT_EQ(base.GetLevel(), -1.0f);
    base.SetLevel(9.0f);
    EXPECT_FLOAT_EQ(base.GetLevel(), 6.0f);

    EXPECT_STREQ(GetFortressLevelKey(6.0f), "EYRFORT6");
    EXPECT_STREQ(GetFortressLevelKey(7.0f), "EYRFORT6");
    EXPECT_STREQ(GetFortressLevelKey(2.9f), "EYRFORT2");
    EXPECT_STREQ(GetFortressLevelKey(0.0f), "EYRFORT0");
    // The sign has to be checked before the fraction is dropped: -0.5 truncated first would become
    // 0 and give EYRFORT0. Values outside the range, and NaN, get the key of level 6.
    EXPECT_STREQ(GetFortressLevelKey(-0.5f), "EYRFORT6");
    EXPECT_STREQ(GetFortressLevelKey(std::nanf("")), "EYRFORT6");

    CKVCity city;
    city.SetFortressLevel(2.5f);
    EXPECT_EQ(city.GetFortressLevel(), 2);
}

TEST(CityImprovements, RunningOnlyBeforeItsDateAndWhileNotBuilt) {
    CKVCity city;
    city.running = CKVCity::kBailiff;
    city.dateCompleted = GameDate{0, 5, 1500};
    // The completion date itself no longer counts as building time: with 5 as the middle number of
    // the date, 4 is still running and 5 is not.
    EXPECT_EQ(city.GetImprovementUnderConstruction(GameDate{0, 4, 1500}), CKVCity::kBailiff);
    EXPECT_EQ(city.GetImprovementUnderConstruction(GameDate{0, 5, 1500}), CKVCity::kNoImprovement);
    // A built flag overrides the date. The same earlier date that reported the bailiff above now
    // reports nothing, although running is still set.
    city.improvements[CKVCity::kBailiff] = 1;
    EXPECT_EQ(city.GetImprovementUnderConstruction(GameDate{0, 4, 1500}), CKVCity::kNoImprovement);
    EXPECT_TRUE(city.HasBuilding(CKVCity::kBailiff));
    EXPECT_FALSE(city.HasBuilding(7));
    // A running improvement does not block a manufactory, since running still holds the bailiff
    // here. A manufactory already set in construction does.
    EXPECT_TRUE(city.CanStartManufactory());
    city.construction = CKVCity::kWeapons;
    EXPECT_FALSE(city.CanStartManufactory());
}

}  // namespace

namespace {

using FortressBlockTest = test::ScriptTest;

TEST_F(FortressBlockTest, RoundTripsAndTruncatesTheLevel) {
    struct Case {
        float level;
        bool increase;
        float back;
    } cases[] = {{3.0f, false, 3.0f}, {2.5f, false, 2.0f}, {6.0f, true, 6.0f}};
    for (const Case& c : cases) {
        CKVFortress saved;
        saved.SetLevel(c.level);
        saved.increase = c.increase ? 1 : 0;
        saved.date = GameDate{3, 4, 1510};
        {
            // The inner scope destroys the writing context before the file is read back. AddRef
            // and Release bracket the use of the reference-counted block.
            CLSList* block = saved.WriteScript();
            block->AddRef();
            ParseContext out("save.txt", "w");
            ASSERT_EQ(block->WriteText(&out, 0), 0);
            block->Release();
        }
        const std::string text = data.Read("save.txt");
        EXPECT_EQ(text.find("increase") != std::string::npos, c.increase) << text;
        CKVFortress loaded;
        ParseContext in("save.txt", "r");
        // Read expects the lexer to stand on the first token already, so the caller has to advance
        // it once.
        ASSERT_TRUE(in.lexer->NextToken());
        EXPECT_EQ(loaded.Read(&in), 0) << text;
        EXPECT_FLOAT_EQ(loaded.GetLevel(), c.back) << text;
        EXPECT_EQ(loaded.IsIncreasing(), c.increase);
        // The date is compared only for a level that is increasing; the other cases expect no
        // increase entry in the text at all.
        if (c.increase) {
            EXPECT_EQ(loaded.date, (GameDate{3, 4, 1510}));
        }
    }
    EXPECT_EQ(dialog.ShownCount(), 0);
}

TEST_F(FortressBlockTest, BadBlocks) {
    const struct {
        const char* text;
        // A result of -2 means the read failed, 0 that it carried on past the problem. Fields take
        // effect as they are met: an unknown field ahead of level leaves it at 0, while a missing
        // closing brace still leaves the 2 already read.
        int result;
        const char* report;
        float level;
    } cases[] = {
        {"{ level = 9 }", 0, nullptr, 6.0f},
        {"{ colour = 3 level = 2 }", -2, "Fortress : Unexpected field", 0.0f},
        {"{ date = 4 level = 2 }", 0, "No left curly", 2.0f},
        {"{ level = 2 ", -2, nullptr, 2.0f},
    };
    for (const auto& c : cases) {
        data.Write("bad.txt", c.text);
        // The dialog count keeps growing across the cases of the loop, so each case compares
        // against its own starting count.
        const int shownBefore = dialog.ShownCount();
        CKVFortress fortress;
        ParseContext in("bad.txt", "r");
        ASSERT_TRUE(in.lexer->NextToken());
        EXPECT_EQ(fortress.Read(&in), c.result) << c.text;
        // A null report means the message is not checked, not that silence is required.
        if (c.report != nullptr) {
            EXPECT_GT(dialog.ShownCount(), shownBefore) << c.text;
            EXPECT_NE(dialog.LastText().find(c.report), std::string::npos) << dialog.LastText();
        }
        EXPECT_FLOAT_EQ(fortress.GetLevel(), c.level) << c.text;
    }
}

}  // namespace

namespace {

TEST(CityProvince, WithoutASettlementAProvinceIsAColonyAndNoCapital) {
    CreateProvinceArray();
    CProvince& province = *GetProvince(5);
    EXPECT_TRUE(province.IsColony());
    EXPECT_FALSE(province.IsCapital());
    CKVCity city;
    city.SetPopulation(6000.0f);
    city.capital = 1;
    province.SetCity(&city);
    EXPECT_FALSE(province.IsColony());
    EXPECT_TRUE(province.IsCapital());
    // The link is cleared while both ends still exist: the array goes next, and the city is
    // destroyed only when the test returns.
    province.SetCity(nullptr);
    DestroyProvinceArray();
}

}  // namespace

namespace {

// Gives each test default thresholds and a new province array, with a city name on province 12 for
// the name fallback. Cities local to a test body are destroyed before TearDown, so the provinces
// they sit in still exist at that point.
class CityBlockTest : public test::ScriptTest {
protected:
    void SetUp() override {
        test::ScriptTest::SetUp();
        DestroyDefines();
        InitCityPopulationThresholds();
        CreateProvinceArray();
        GetProvince(12)->SetCityName("Harbourtown");
    }
    void TearDown() override {
        DestroyProvinceArray();
        test::ScriptTest::TearDown();
    }
};

TEST_F(CityBlockTest, RoundTripsThroughTheScriptFormat) {
    // Held by pointer so that it can be destroyed before loading, which frees province 12 for the
    // loaded city.
    auto saved = std::make_unique<CKVCity>();
    saved->SetName("Port Royal");
    saved->SetPopulation(6200.0f);
    saved->PlaceInProvince(12);
    saved->improvements[CKVCity::kBarrack] = 1;
    saved->improvements[CKVCity::kCourthouse] = 1;
    saved->SetFortressLevel(3.0f);
    saved->capital = 1;
    saved->manufactory = saved->construction = CKVCity::kWeapons;
    saved->running = CKVCity::kBailiff;
    saved->dateCompleted = GameDate{4, 5, 9000};
    saved->construction_date = GameDate{1, 2, 1620};
    const std::string text = WriteBlockText(*saved);
    saved.reset();
    EXPECT_EQ(GetProvince(12)->GetCity(), nullptr) << "a deleted city leaves its province";

    CKVCity loaded;
    EXPECT_EQ(ReadBlockText(loaded, text.c_str()), 0) << text;
    EXPECT_STREQ(loaded.GetName(), "Port Royal");
    EXPECT_FLOAT_EQ(loaded.GetPopulation(), 6200.0f);
    EXPECT_TRUE(loaded.IsFullCity());
    EXPECT_EQ(loaded.GetLocation(), 12);
    EXPECT_EQ(GetProvince(12)->GetCity(), &loaded);
    EXPECT_TRUE(loaded.HasBuilding(CKVCity::kBarrack));
    EXPECT_TRUE(loaded.HasBuilding(CKVCity::kCourthouse));
    EXPECT_FALSE(loaded.HasBuilding(CKVCity::kShipyard));
    EXPECT_EQ(loaded.GetFortressLevel(), 3);
    EXPECT_TRUE(loaded.IsCapital());
    EXPECT_EQ(loaded.manufactory, CKVCity::kWeapons) << "manufactory and construction both weapons: built";
    EXPECT_EQ(loaded.construction, CKVCity::kWeapons);
    EXPECT_EQ(loaded.running, CKVCity::kBailiff);
    EXPECT_EQ(loaded.dateCompleted, (GameDate{4, 5, 9000}));
    EXPECT_EQ(loaded.construction_date, (GameDate{1, 2, 1620}));
    // Comparing the whole text also covers written fields that have no check of their own above.
    EXPECT_EQ(WriteBlockText(loaded), text) << "written again the same";
    EXPECT_EQ(dialog.ShownCount(), 0);
}

TEST_F(CityBlockTest, WritesOnlyWhatTheCityHas) {
    CKVCity city;
    city.PlaceInProvince(12);
    city.SetPopulation(800.0f);
    city.construction = CKVCity::kLuxury;
    city.running = CKVCity::kShipyard;
    // The shipyard is both running and built, and the built flag wins, so neither the running
    // entry nor its completion date is written.
    city.improvements[CKVCity::kShipyard] = 1;
    city.dateCompleted = GameDate{0, 0, 9000};
    const std::string text = WriteBlockText(city);
    EXPECT_EQ(text.find("fortress"), std::string::npos) << text;
    EXPECT_EQ(text.find("capital"), std::string::npos) << text;
    EXPECT_EQ(text.find("manufactory"), std::string::npos) << text;
    EXPECT_EQ(text.find("running"), std::string::npos) << "a built improvement is not running: " << text;
    // This search matches any key containing the word, so it covers the completion date and the
    // construction date together.
    EXPECT_EQ(text.find("date"), std::string::npos) << text;

    CKVCity loaded;
    ASSERT_EQ(ReadBlockText(loaded, text.c_str()), 0) << text;
    EXPECT_EQ(loaded.manufactory, CKVCity::kNoManufactory) << "construction alone: under construction";
    EXPECT_EQ(loaded.construction, CKVCity::kLuxury);
    EXPECT_STREQ(loaded.GetName(), "Harbourtown") << "no name: the province's city name";
}

// Small levels pick rank threshold level - 1, so 3 gives threshold 2, or 300. From 100 up, level /
// 100 without its remainder picks a size threshold, so 250 gives threshold 2, or 20000. A level
// that fits neither table, or is no number, leaves the population at 0 and the block still loads.
TEST_F(CityBlockTest, TheOlderLevelKeyGivesAPopulation) {
    const struct {
        const char* text;
        float population;
    } cases[] = {
        {"{ level = 3 location = 5 }", 300.0f},     // rank threshold 2
        {"{ level = 9 location = 5 }", 900.0f},     // rank threshold 8
        {"{ level = 250 location = 5 }", 20000.0f},  // size threshold 2
        {"{ level = 100 location = 5 }", 10000.0f},  // size threshold 1
        {"{ level = 10 location = 5 }", 0.0f},      // past the rank table: ignored
        {"{ level = 0 location = 5 }", 0.0f},       // before it: ignored
        {"{ level = 99999999 location = 5 }", 0.0f},
        {"{ level = many location = 5 }", 0.0f},
    };
    for (const auto& c : cases) {
        CKVCity city;
        EXPECT_EQ(ReadBlockText(city, c.text), 0) << c.text;
        EXPECT_FLOAT_EQ(city.GetPopulation(), c.population) << c.text;
    }
}

// A bad location, a missing one, an unknown field or an unfinished block fails the read with -2.
// An unusable value in a known field is reported and skipped with 0. An error inside the nested
// fortress block fails the whole city. The location 99999999999 does not fit in 32 bits and must
// not wrap round to a valid province.
TEST_F(CityBlockTest, BadBlocks) {
    const struct {
        const char* text;
        int result;
        const char* report;
    } cases[] = {
        {"{ location = 0 }", -2, "Location outside the provinces"},
        {"{ location = 2020 }", -2, "Location outside the provinces"},
        {"{ location = -4 }", -2, "Location outside the provinces"},
        {"{ location = 99999999999 }", -2, "Location outside the provinces"},
        {"{ location = east }", -2, "Location outside the provinces"},
        {"{ name = \"Nowhere\" population = 300 }", -2, "No location"},
        {"{ location = 3 colour = 2 }", -2, "Unexpected Field"},
        {"{ location = 3 population = ", -2, nullptr},
        {"{ location = 3 population = lots }", 0, "Population is no number"},
        {"{ location = 3 manufactory = cheese }", 0, "Unknow manufactory type"},
        {"{ location = 3 running = moat }", 0, "Unknow constructing improvement type"},
        {"{ location = 3 fortress = 4 }", 0, "no left curly"},
        {"{ location = 3 culture = nobody }", 0, "Unknown culture"},
        {"{ location = 3 fortress = { level = 2 colour = 1 } }", -2, "Fortress : Unexpected field"},
    };
    for (const auto& c : cases) {
        const int shownBefore = dialog.ShownCount();
        CKVCity city;
        EXPECT_EQ(ReadBlockText(city, c.text), c.result) << c.text;
        if (c.report != nullptr) {
            EXPECT_GT(dialog.ShownCount(), shownBefore) << c.text;
            // Only the latest dialog is compared, so the expected report has to be the last one
            // shown for that block.
            EXPECT_NE(dialog.LastText().find(c.report), std::string::npos) << dialog.LastText();
        }
    }
    // Each city was destroyed at the end of its pass, so no province may still point to one,
    // including province 3, where several blocks loaded successfully.
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) EXPECT_EQ(GetProvince(id)->GetCity(), nullptr) << id;
}

}  // namespace
