/*
 * Checks that culture definitions are read from a script file into numbered records, and that the
 * culture block of a save is read and written back. The fixture names a few country tags and
 * colour records, then each test writes a small script, builds the global culture table from it
 * and compares records, log lines and error boxes. The table has to exist before a save block is
 * read, because the block names its cultures and the object keeps their indices.
 */
#include "world/Culture.h"

#include <gtest/gtest.h>

#include "core/script_reader.h"
#include "country/countrydb.h"
#include "world/world_databases.h"
#include "world_data_test.h"

namespace {

using test::CountOf;

class CultureTest : public test::WorldDataTest {
protected:
    // The tags and colour names have to be set before CreateCultureDB runs, because the records
    // hold the numbers these names resolve to: "city = AAA" ends up as 4 and "buildings = BBB" as
    // 7. Colour 27 is named on purpose although it lies above the range that cultures may use.
    void SetUp() override {
        WorldDataTest::SetUp();
        SetCountryTag(4, "AAA");
        SetCountryTag(7, "BBB");
        SetColourScaleRecordName(kCultureColourScale, 0, "red");
        SetColourScaleRecordName(kCultureColourScale, 5, "Sea_Blue");
        SetColourScaleRecordName(kCultureColourScale, 27, "water");
    }
};

// One file mixes five entries that are kept with five that are refused. A refused entry takes no
// index, so "blue" is 2 right after "plain", and "retry" is 3 although three refused entries stand
// between them.
TEST_F(CultureTest, EntriesKeptDroppedAndLogged) {
    data.Write("db/cultures.txt",
               "plain = { city = AAA buildings = bbb }\n"
               "blue = { color = SEA_BLUE city = BBB buildings = AAA }\n"
               "nobuild = { color = red city = AAA }\n"
               "None = { city = AAA buildings = AAA }\n"
               "capital = { City = AAA buildings = AAA }\n"
               "retry = { color = red city = ZZZ city = BBB buildings = AAA }\n"
               "wet = { color = water city = AAA buildings = AAA }\n"
               "simple = 3\n"
               "PLAIN = { color = red city = AAA buildings = AAA }\n"
               "blocky = { color = { red } city = { AAA } city = AAA buildings = AAA }\n");
    CreateCultureDB();
    struct Case {
        const char* name;
        std::int32_t index, colour, city, buildings;
    };
    // Colour 26 stands for no usable colour: "plain" gives none, "wet" names record 27 and
    // "blocky" gives a block instead of a name. In "retry" the unknown tag ZZZ is logged and the
    // later city = BBB still counts, giving 7. "plain" keeping 26 also shows that the later PLAIN,
    // with its red, did not overwrite it.
    for (const Case& k : {Case{"none", 0, 26, 0, 0}, Case{"plain", 1, 26, 4, 7}, Case{"blue", 2, 5, 7, 4},
                          Case{"retry", 3, 0, 7, 4}, Case{"wet", 4, 26, 4, 4},
                          Case{"blocky", 5, 26, 4, 4}}) {
        ASSERT_EQ(GetCultureIndex(k.name), k.index) << k.name;
        const CultureRecord* record = GetCultureRecord(k.index);
        EXPECT_EQ(record->colour, k.colour) << k.name;
        EXPECT_EQ(record->city, k.city) << k.name;
        EXPECT_EQ(record->buildings, k.buildings) << k.name;
    }
    // The built-in "none" at index 0 plus the five accepted entries make 6.
    EXPECT_EQ(GetCultureCount(), 6);
    for (const char* dropped : {"nobuild", "capital", "simple"})
        EXPECT_EQ(GetCultureIndex(dropped), -1) << dropped;
    // Index 0 can be looked up by name and has a record, yet it does not count as a valid culture.
    // Valid indices start at 1 and end at the count less one, here 5.
    EXPECT_FALSE(IsValidCultureIndex(0));
    EXPECT_TRUE(IsValidCultureIndex(5));
    EXPECT_FALSE(IsValidCultureIndex(6));

    const std::string log = TakeLog();
    EXPECT_EQ(CountOf(log, "Unexpected value or missing Color information for culture definition"), 3u)
        << "plain, wet and blocky";
    // Keys are compared with case, so "City" in "capital" is an unknown key and its city stays
    // missing. A missing city or buildings drops the entry, while a missing colour only logs a
    // message and keeps it.
    EXPECT_EQ(CountOf(log, "Missing information for culture definition"), 2u) << "nobuild, capital";
    EXPECT_EQ(CountOf(log, "Not expected already used culture name"), 2u) << "None, PLAIN";
    EXPECT_EQ(CountOf(log, "Extra information not taken in account (City)"), 1u);
    EXPECT_EQ(CountOf(log, "Expected tag as value: ZZZ"), 1u);
    EXPECT_EQ(CountOf(log, "Expected complex definition but got simple"), 1u);
    EXPECT_EQ(CountOf(log, "Expected simple assignment - Got this:"), 2u);
    EXPECT_EQ(dialog.ShownCount(), 0);
}

// Without the file the table still holds "none", so index 0 can be looked up. The missing file
// goes to the log and the lack of any real culture to an error box.
TEST_F(CultureTest, AMissingFileLeavesOnlyNone) {
    CreateCultureDB();
    EXPECT_EQ(GetCultureCount(), 1);
    EXPECT_EQ(GetCultureIndex("NONE"), 0);
    EXPECT_NE(TakeLog().find("cultures.txt was not found!"), std::string::npos);
    EXPECT_NE(dialog.LastText().find("Error in DB: no valid culture"), std::string::npos);
}

// Here x gets index 1 and y index 2. Each case gives the block, the answer of Read, the list it
// leaves, the primary culture and the text of the error box, where null means that no box may
// appear.
TEST_F(CultureTest, SaveBlocks) {
    data.Write("db/cultures.txt", "x = { city = AAA buildings = AAA } y = { city = AAA buildings = AAA }");
    CreateCultureDB();
    struct Case {
        const char* block;
        int answer;
        std::vector<std::int32_t> cultures;
        std::int32_t primary;
        const char* box;
    };
    // The answer is 0 for a block that was closed, -2 for an unknown key and -1 when the text ends
    // first. Cultures read before a failure stay in the list. Reading keeps repeats, so y, x, Y
    // gives 2, 1, 2, and the first entry is the primary one.
    for (const Case& k : {
             Case{"{ type = \"none\" }", 0, {}, 0, "Unknown culture"},
             Case{"{ type = \"y\" type = x type = Y }", 0, {2, 1, 2}, 2, nullptr},
             Case{"{ type = \"x\" name = y }", -2, {1}, 1, "unknown lhs in culture"},
             // A key without "=" loses the token after it ("type"); the
             // reader goes on and takes the "}" it then meets.
             Case{"{ type = x y type = y }", 0, {1}, 1, nullptr},
             // Here the lost token is the block's own "}".
             Case{"{ type = x y }", -1, {1}, 1, nullptr},
             Case{"{ type = x", -1, {1}, 1, nullptr},
         }) {
        data.Write("save.txt", k.block);
        dialog.SetAnswer(platform::DialogAnswer::Ignore);
        // The dialog's count runs on through all cases, so each case compares with the count taken
        // just before it.
        const int shown = dialog.ShownCount();
        CKVCulture culture;
        ParseContext context("save.txt", "r");
        // Read expects the first token to be fetched already, so the caller steps the lexer once
        // before handing over the context.
        ASSERT_TRUE(context.lexer->NextToken());
        EXPECT_EQ(culture.Read(&context), k.answer) << k.block;
        std::vector<std::int32_t> list;
        for (auto* node = culture.GetList().GetHead(); node != nullptr; node = node->next)
            list.push_back(node->item);
        EXPECT_EQ(list, k.cultures) << k.block;
        EXPECT_EQ(culture.GetPrimary(), k.primary) << k.block;
        if (k.box != nullptr) {
            EXPECT_EQ(dialog.ShownCount(), shown + 1) << k.block;
            EXPECT_NE(dialog.LastText().find(k.box), std::string::npos) << k.block;
        } else {
            EXPECT_EQ(dialog.ShownCount(), shown) << k.block;
        }
    }

    // Culture 2 is added twice but only two entries come back. Read itself keeps repeats, as the
    // cases above show, so the second 2 is gone before the text is written.
    CKVCulture written;
    written.AddCulture(2);
    written.AddCulture(1);
    written.AddCulture(2);
    EXPECT_TRUE(written.HasCulture(1));
    data.Write("save.txt", Print(written.WriteScript()));
    CKVCulture read;
    ParseContext context("save.txt", "r");
    ASSERT_TRUE(context.lexer->NextToken());
    ASSERT_EQ(read.Read(&context), 0);
    EXPECT_EQ(read.GetList().GetCount(), 2);
    EXPECT_EQ(read.GetPrimary(), 2);
    // The primary culture follows the head of the list: once 2 is removed, 1 moves up.
    read.RemoveCulture(2);
    EXPECT_EQ(read.GetPrimary(), 1);
}

// Names match without case, but only against records 0 to 25. "water" is record 27 and so gets 26,
// the same answer as a name that no record has.
TEST_F(CultureTest, ColourNamesMatchRecordsZeroToTwentyFive) {
    struct Case {
        const char* name;
        std::int32_t colour;
    };
    for (const Case& k : {Case{"RED", 0}, Case{"sea_blue", 5}, Case{"water", 26}, Case{"", 26},
                          Case{"unknown", 26}})
        EXPECT_EQ(CultureColourIndex(k.name), k.colour) << k.name;
}

}  // namespace
