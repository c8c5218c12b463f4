/*
 * Checks how the table of numeric game settings is filled from db/defines.txt, and which messages
 * the log gets on the way. Tests that need file content pass it to Read, then look up entries by
 * index and search the log. A value that is read first gets the sign of its key and is clamped to
 * a largest magnitude; after that, rules that compare entries may correct it. Entries that the
 * file does not set keep their defaults. The table is global, so the fixture destroys it after
 * each test.
 */
#include "core/defines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/data_folder.h"

namespace {

class DefinesTest : public test::DataFolderTest {
protected:
    // Without this, values read by one test would still be in the table when the next one starts.
    void TearDown() override { DestroyDefines(); }

    // Reads a defines.txt and returns the table; the log is in `log`.
    const Defines& Read(const std::string& text) {
        data.Write("db/defines.txt", text);
        data.StartModLog();
        const Defines* table = InitDefines();
        log = data.TakeModLog();
        return *table;
    }

    std::string log;
};

// Ties each section to a block of table indexes. Blocks may hold more entries than keys: military
// spans 119 to 163, which is 45 entries, but has 36 keys. Indexes 113 to 118 belong to no section.
// Adding or moving a key means updating the range and count here.
TEST(DefinesKeys, SectionsHoldTheirEntryRanges) {
    struct Range {
        const char* section;
        int first, last, keys;
    } ranges[] = {{"buildings", 0, 21, 22},   {"cot", 22, 22, 1},       {"country", 23, 101, 79},
                  {"hre", 102, 106, 5},       {"mercenaries", 107, 112, 6},
                  {"military", 119, 163, 36}, {"pirates", 164, 169, 6}, {"province", 170, 228, 59},
                  {"rebels", 229, 229, 1},    {"religion", 230, 233, 4}, {"vp", 234, 276, 43},
                  {"warscore", 277, 287, 11}};
    ASSERT_EQ(GetDefineSections().size(), std::size(ranges));
    // Starts below 0 so that entry 0 passes the strictly rising check.
    int previous = -1;
    for (const DefineKey& key : GetDefineKeys()) {
        EXPECT_GT(key.entry, previous) << key.key;  // entry order, no entry twice
        previous = key.entry;
        EXPECT_EQ(key.key[0], '_');
        EXPECT_EQ(key.key[std::strlen(key.key) - 1], '_');
    }
    for (std::size_t i = 0; i < std::size(ranges); ++i) {
        // The order of the sections is fixed too, not just the set of names.
        EXPECT_STREQ(GetDefineSections()[i], ranges[i].section);
        int count = 0;
        for (const DefineKey& key : GetDefineKeys()) {
            if (std::strcmp(key.section, ranges[i].section) != 0) continue;
            ++count;
            EXPECT_GE(key.entry, ranges[i].first) << key.key;
            EXPECT_LE(key.entry, ranges[i].last) << key.key;
        }
        EXPECT_EQ(count, ranges[i].keys) << ranges[i].section;
    }
}

// Writing an empty text still creates the file, so the reader finds it but gets nothing out of it.
// The two situations have separate messages, and just one may appear.
TEST_F(DefinesTest, AnEmptyFileIsCalledEmptyNotMissing) {
    data.Write("db/defines.txt", "");
    data.StartModLog();
    InitDefines();
    log = data.TakeModLog();
    EXPECT_NE(log.find("defines.txt is empty!\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("not found!"), std::string::npos) << log;
}

TEST_F(DefinesTest, WithoutAFileEveryEntryHasItsDefault) {
    data.StartModLog();
    const Defines& table = *InitDefines();
    log = data.TakeModLog();
    EXPECT_NE(log.find("defines.txt was not found!\n"), std::string::npos) << log;
    // No correction message may appear, which shows that the defaults satisfy the consistency
    // rules among themselves.
    EXPECT_EQ(log.find("reverted"), std::string::npos);
    EXPECT_EQ(log.find("modified accordingly"), std::string::npos);

    for (const DefineKey& key : GetDefineKeys())
        EXPECT_EQ(table[key.entry], key.defaultValue) << key.key;
    // Entries 113 and 115 lie between two sections and 288 to 294 after the last one, so no key in
    // the file can set them; they still must hold their values.
    struct Expected {
        int entry;
        float value;
    } spotChecks[] = {
        {DEF_BUILD_BAILIFF_PRICE, 50.0f},       {DEF_PROV_MAX_POPULATION, 1000000000.0f},
        {DEF_PROV_SUPPLY_WINTER, -25.0f},       {DEF_NU_ATTRITION_BLOCKADE, 3.0f},
        {DEF_VP_MOST_MANUFACTORIES, 0.041666f}, {DEF_TRUCE_MONTHS, 61.0f},
        {113, 1.0f}, {115, 100.0f}, {124, 1000.0f}, {126, 10.0f}, {132, 100.0f}, {135, 5000.0f},
        {288, 1001.0f}, {289, 2.0f}, {290, 0.0f}, {291, 850.0f}, {292, 11.0f}, {293, 3.0f},
        {294, 60.0f},
    };
    for (const auto& c : spotChecks) EXPECT_EQ(table[c.entry], c.value) << c.entry;
    EXPECT_EQ(GetDefine(291), 850.0f);
    // An index outside the table gives 0. kDefineCount is the first one too high, -1 the first one
    // too low.
    EXPECT_EQ(GetDefine(kDefineCount), 0.0f);
    EXPECT_EQ(GetDefine(-1), 0.0f);
}

// Runs without the fixture and destroys the table first, so GetDefine has to supply defaults
// although InitDefines was not called.
TEST(Defines, BeforeStartUpGetDefineGivesTheTableWithoutAFile) {
    DestroyDefines();
    EXPECT_EQ(GetDefine(DEF_PROV_CITY_POP), 5000.0f);
    EXPECT_EQ(GetDefine(288), 1001.0f);
}

// The sign belongs to the key, and the file gives the magnitude: 25 for the winter supply becomes
// -25, -7 stays -7, and a price of -1000 becomes 1000.
TEST_F(DefinesTest, ValuesTakeTheSignOfTheirKey) {
    const Defines& table = Read(
        "province = { _PROV_SUPPLY_WINTER_ = 25 _PROV_POPGRWTH_ENEMY_ = -7 }\n"
        "buildings = { _BUILD_BARRACK_PRICE_ = -1000 _BUILD_BAILIFF_PRICE_ = lots "
        "_BUILD_MAX_FORT_LEVEL_PER_TAX_ = yes _BUILD_FORTLVL1_PRICE_ = \"150 ducats\" }\n"
        "military = { _NU_ATTRITION_BLOCKADE_ = 3 }\n"
        "vp = { _VP_REVOLT_ = 0.25 }\n");
    EXPECT_EQ(table[DEF_PROV_SUPPLY_WINTER], -25.0f);
    EXPECT_EQ(table[DEF_PROV_POPGRWTH_ENEMY], -7.0f);
    EXPECT_EQ(table[DEF_BUILD_BARRACK_PRICE], 1000.0f);
    // A word that is no number reads as 0, yes reads as 1, and a quoted text gives the number it
    // starts with, so "150 ducats" is 150.
    EXPECT_EQ(table[DEF_BUILD_BAILIFF_PRICE], 0.0f);
    EXPECT_EQ(table[DEF_BUILD_MAX_FORT_LEVEL_PER_TAX], 1.0f);
    EXPECT_EQ(table[DEF_BUILD_FORTLVL1_PRICE], 150.0f);
    // The sign rule applies to values read from the file, not to defaults: without a file this
    // entry is +3, but a 3 in the file is stored as -3.
    EXPECT_EQ(table[DEF_NU_ATTRITION_BLOCKADE], -3.0f);
    EXPECT_EQ(table[DEF_VP_REVOLT], -0.25f);
}

// Values out of range are corrected after reading, each with its message.
TEST_F(DefinesTest, ConsistencyRulesCorrectValues) {
    // The entry checked is often not the one in the file. Raising the boost months to 200 lifts
    // _COUNTRY_DPCHANGE_MONTHS_ from 120 to 200, while 120 is equal and changes nothing. A maximum
    // population of 1000 is raised to 41 times the default city population: 41 * 5000 = 205000.
    // Percentages include 100, and -101 is out of range with or without its sign. A city
    // population of 100 is itself raised to 1000, and the maximum population stays at its default.
    struct Case {
        const char* file;
        int entry;
        float value;
        const char* message;  // null: no correction
    } cases[] = {
        {"cot = { _COT_PROVINCES_PER_CENTER_ = 0 }", DEF_COT_PROVINCES_PER_CENTER, 29.0f,
         "_COT_PROVINCES_PER_CENTER_ must be positive - reverted to default value (29).\n"},
        {"cot = { _COT_PROVINCES_PER_CENTER_ = 40 }", DEF_COT_PROVINCES_PER_CENTER, 40.0f,
         nullptr},
        {"country = { _COUNTRY_INVEST_BOOSTMONTHS_ = 200 }", DEF_COUNTRY_DPCHANGE_MONTHS, 200.0f,
         "_COUNTRY_DPCHANGE_MONTHS_ < _COUNTRY_INVEST_BOOSTMONTHS_ => _COUNTRY_DPCHANGE_MONTHS_ "
         "modified accordingly.\n"},
        {"country = { _COUNTRY_INVEST_BOOSTMONTHS_ = 120 }", DEF_COUNTRY_DPCHANGE_MONTHS, 120.0f,
         nullptr},
        {"province = { _PROV_SUPPLY_WINTER_OWNED_ = 30 }", DEF_PROV_SUPPLY_WINTER, -40.0f,
         "_PROV_SUPPLY_WINTER_ + _PROV_SUPPLY_WINTER_OWNED_ + _PROV_SUPPLY_WINTER_CONTROL_ > 0 "
         "=> _PROV_SUPPLY_WINTER_ modified accordingly.\n"},
        {"military = { _FORTRESS_DAMAGE_CHANCE_ = 150 }", DEF_FORTRESS_DAMAGE_CHANCE, 20.0f,
         "_FORTRESS_DAMAGE_CHANCE_ must be a percentage (between 0 and 100) - reverted to "
         "default value (20).\n"},
        {"military = { _FORTRESS_DAMAGE_CHANCE_ = 100 }", DEF_FORTRESS_DAMAGE_CHANCE, 100.0f,
         nullptr},
        {"military = { _MANUFACTORY_DESTROY_CHANCE_ = -101 }", DEF_MANUFACTORY_DESTROY_CHANCE,
         5.0f,
         "_MANUFACTORY_DESTROY_CHANCE_ must be a percentage (between 0 and 100) - reverted to "
         "default value (5).\n"},
        {"province = { _PROV_CITY_POP_ = 100 }", DEF_PROV_CITY_POP, 1000.0f,
         "_PROV_CITY_POP_ <= _PROV_COLONIAL_CITY_POP_ => _PROV_CITY_POP_ modified "
         "accordingly.\n"},
        {"province = { _PROV_CITY_POP_ = 100 }", DEF_PROV_MAX_POPULATION, 1000000000.0f,
         "_PROV_CITY_POP_ modified accordingly.\n"},
        {"province = { _PROV_MAX_POPULATION_ = 1000 }", DEF_PROV_MAX_POPULATION, 205000.0f,
         "_PROV_MAX_POPULATION_ <= must be at least 41 times higher than _PROV_CITY_POP_ => "
         "_PROV_MAX_POPULATION_ modified accordingly.\n"},
        {"province = { _PROV_RRISK_NATIONALISM_MIN_ = 5 }", DEF_PROV_RRISK_NATIONALISM_MEDIUM,
         5.0f,
         "_PROV_RRISK_NATIONALISM_MEDIUM_ <= _PROV_RRISK_NATIONALISM_MIN_ => "
         "_PROV_RRISK_NATIONALISM_MEDIUM_ modified accordingly.\n"},
        // The derived entry follows the corrected values.
        {"province = { _PROV_COLONY_POP_ = 400 }", DEF_DERIVED_COLONY_GROWTH_SPAN, 600.0f,
         nullptr},
    };
    for (const auto& c : cases) {
        // Each file is read on top of fresh defaults, so a correction made for one case does not
        // carry over to the next.
        const Defines& table = Read(c.file);
        EXPECT_EQ(table[c.entry], c.value) << c.file;
        if (c.message != nullptr) {
            EXPECT_NE(log.find(c.message), std::string::npos) << c.file << "\n" << log;
        } else {
            // Without an expected message, no correction of any kind may be logged, not even for
            // an entry other than the one checked.
            EXPECT_TRUE(log.find("reverted") == std::string::npos &&
                        log.find("accordingly") == std::string::npos)
                << c.file << "\n"
                << log;
        }
    }
}

// Five mistakes are covered: an unknown section, a plain value where a section belongs, a block
// where a value belongs, a key in the wrong case and a key in another section. The log quotes the
// offending text in the parser's own layout, with line breaks and tabs, so the messages differ
// from the input.
TEST_F(DefinesTest, UnexpectedEntriesAreLoggedAndTheRestIsRead) {
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"weather = { _RAIN_ = 1 }", "Not expected header: weather = {\n\t_RAIN_ = 1\n}\n"},
        {"military = 5", "Expected complex definition but got simple: military = 5\n"},
        {"cot = { _COT_PROVINCES_PER_CENTER_ = { 1 } }",
         "Expected simple assignment - Got this: _COT_PROVINCES_PER_CENTER_ = {\n\t1\n}\n"},
        // Keys compare exactly, and belong to their own section.
        {"cot = { _cot_provinces_per_center_ = 3 }",
         "Extra information not taken in account (_cot_provinces_per_center_): cot = {"},
        {"hre = { _COT_PROVINCES_PER_CENTER_ = 3 }",
         "Extra information not taken in account (_COT_PROVINCES_PER_CENTER_): hre = {"},
    };
    for (const auto& c : cases) {
        // The valid section after the mistake shows that reading goes on: 99 must arrive, and the
        // default of 29 must survive even where the mistake is about that very key.
        std::string file = std::string(c.file) + "\nrebels = { _REB_ARTILLERYAFTER_OFFSET_ = 99 }";
        const Defines& table = Read(file);
        EXPECT_NE(log.find(c.message), std::string::npos) << c.file << "\n" << log;
        EXPECT_EQ(table[DEF_COT_PROVINCES_PER_CENTER], 29.0f) << c.file;
        EXPECT_EQ(table[DEF_REB_ARTILLERYAFTER_OFFSET], 99.0f) << c.file;
    }
}

// A magnitude past an entry's largest (a million, or its default where that
// is larger) is clamped to it with a log line.
TEST_F(DefinesTest, ValuesOutOfRangeAreClampedWhenRead) {
    // The limit is repeated here as a plain number, so a change of the core's limit makes this
    // test fail.
    constexpr float kMaxDefineMagnitude = 1.0e6f;
    const Defines& table = Read(
        "country = { _COUNTRY_RANDOMMONARCH_DIP_ = 3000000000 _COUNTRY_RANDOMMONARCH_ADM_ = "
        "-99999999999999999999999999999999999999999 _COUNTRY_RANDOMMONARCH_MIL_ = 6 }\n"
        "province = { _PROV_MAX_POPULATION_ = 5000000000 _PROV_SUPPLY_WINTER_ = 99999999 }\n");
    // 3000000000 is first saturated to about 2.147e9 and then clamped to 1e6. The huge negative
    // number ends at +1e6 because its key is positive. The maximum population may go up to its own
    // default of 1e9.
    EXPECT_EQ(table[DEF_COUNTRY_RANDOMMONARCH_DIP], kMaxDefineMagnitude);
    EXPECT_EQ(table[DEF_COUNTRY_RANDOMMONARCH_ADM], kMaxDefineMagnitude);
    EXPECT_EQ(table[DEF_COUNTRY_RANDOMMONARCH_MIL], 6.0f);
    EXPECT_EQ(table[DEF_PROV_MAX_POPULATION], 1.0e9f);
    // The clamp works on the magnitude and keeps the key's sign.
    EXPECT_EQ(table[DEF_PROV_SUPPLY_WINTER], -kMaxDefineMagnitude);
    // The reader saturates numbers past the int range before they come here.
    for (const char* line : {"_COUNTRY_RANDOMMONARCH_DIP_ = 2.14748e+09 is out of range - clamped to 1e+06.\n",
                             "_PROV_MAX_POPULATION_ = 2.14748e+09 is out of range - clamped to 1e+09.\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // A value within range leaves no line in the log.
    EXPECT_EQ(log.find("_COUNTRY_RANDOMMONARCH_MIL_"), std::string::npos) << log;
}

// Repeated sections merge key by key. The second hre block replaces the income with 9, while the
// manpower of 7 from the first block stays.
TEST_F(DefinesTest, ALaterSectionOverwritesAnEarlierOne) {
    const Defines& table = Read(
        "hre = { _HRE_SUPPORTIVE_INCOME_ = 4 _HRE_SUPPORTIVE_MANPOWER_ = 7 }\n"
        "hre = { _HRE_SUPPORTIVE_INCOME_ = 9 }\n");
    EXPECT_EQ(table[DEF_HRE_SUPPORTIVE_INCOME], 9.0f);
    EXPECT_EQ(table[DEF_HRE_SUPPORTIVE_MANPOWER], 7.0f);
}

}  // namespace
