/*
 * Checks the terrain table that LoadTerrains builds from terrains.txt, including the reserved
 * terrain that is added after the entries of the file. The tests go through Load, which writes the
 * text, reads it and hands back what was logged, and then compare the global table and that log.
 * Faulty entries are either dropped or kept with default values, and a badly damaged file may fill
 * only a limited part of the log.
 */
#include "world/terrain.h"

#include <gtest/gtest.h>

#include <string>

#include "support/data_folder.h"

namespace {

// The terrain table is global and outlives a test, so it is destroyed after each one.
class TerrainTest : public test::DataFolderTest {
protected:
    void TearDown() override { DestroyTerrains(); }

    // An empty text writes no file at all, which is how a test asks for the missing-file case. The
    // log is started just before the read, so the result holds the messages of this reading only.
    std::string Load(const std::string& text) {
        if (!text.empty()) data.Write("db/map/terrains.txt", text);
        data.StartModLog();
        LoadTerrains();
        return data.TakeModLog();
    }
};

TEST_F(TerrainTest, MissingFileLeavesTheReservedTerrainAlone) {
    const std::string log = Load("");
    EXPECT_NE(log.find("terrains.txt was not found!"), std::string::npos) << log;
    ASSERT_EQ(GetTerrainCount(), 1);
    EXPECT_STREQ(GetTerrainRecord(0).name, "terra_incognita");
    EXPECT_EQ(GetTerrainRecord(0).index, 0);
    EXPECT_EQ(GetTerrainRecord(0).type, TerrainRecord::kReserved);
    // The reserved terrain costs 0 to move in, unlike an entry from the file that names no
    // move_cost, which gets 1.
    EXPECT_FLOAT_EQ(GetTerrainRecord(0).move_cost, 0.0f);
    EXPECT_EQ(GetReservedTerrainIndex(), 0);
}

TEST_F(TerrainTest, ReadsEntriesInFileOrder) {
    const std::string log = Load(
        "plains = { type = land color = plains move_cost = 1.5 attrition_limit = 6 cavalry_bonus = yes "
        "attacker_penalty = Yes siege = 2 ai_attack_power = 0.5 ai_conquer_check = yes }\n"
        "Ocean = { type = naval }\n"
        "ocean = { type = river }\n"
        "TERRA_INCOGNITA = { }\n"
        "bog = { type = swamp extra = 1 siege = { } }\n"
        "simple = 3\n"
        "river = { type = river }\n");
    // Seven entries leave four: the second ocean repeats a name in other case, TERRA_INCOGNITA is
    // reserved and simple is no block. With the reserved terrain at the end that makes five, at
    // indices 0 to 4.
    ASSERT_EQ(GetTerrainCount(), 5);
    const TerrainRecord& plains = GetTerrainRecord(0);
    EXPECT_EQ(plains.color, 27) << "no colour scale names yet";
    EXPECT_FLOAT_EQ(plains.move_cost, 1.5f);
    EXPECT_EQ(plains.attrition_limit, 6);
    EXPECT_EQ(plains.cavalry_bonus, 1);
    // Names match without regard to case, but the value does not: "Yes" counts as no.
    EXPECT_EQ(plains.attacker_penalty, 0) << "only \"yes\" is true";
    EXPECT_EQ(plains.siege, 2);
    EXPECT_FLOAT_EQ(plains.ai_attack_power, 0.5f);
    EXPECT_EQ(plains.ai_conquer_check, 1);
    // The first Ocean wins; the later ocean does not turn its type into river.
    EXPECT_EQ(GetTerrainRecord(1).type, TerrainRecord::kNaval);
    EXPECT_EQ(GetTerrainRecord(2).type, TerrainRecord::kLand) << "a bad type keeps land";
    // A block where a number belongs is reported and leaves siege at 0.
    EXPECT_EQ(GetTerrainRecord(2).siege, 0);
    EXPECT_EQ(GetTerrainRecord(3).type, TerrainRecord::kRiver);
    EXPECT_FLOAT_EQ(GetTerrainRecord(3).move_cost, 1.0f);

    EXPECT_EQ(FindTerrainIndex("OCEAN"), 1);
    EXPECT_EQ(FindTerrainIndex("TERRA_INCOGNITA"), 4) << "the reserved terrain is last";
    EXPECT_EQ(FindTerrainIndex("desert"), -1);
    EXPECT_TRUE(IsValidTerrainIndex(4));
    EXPECT_FALSE(IsValidTerrainIndex(GetTerrainCount()));
    EXPECT_FALSE(IsValidTerrainIndex(-1));
    EXPECT_STREQ(GetTerrainRecord(5).name, "plains") << "outside the table: the first record";
    EXPECT_STREQ(GetTerrainRecord(-1).name, "plains");
    EXPECT_STREQ(GetTerrainDisplayName("plains"), "TERRAIN_plains") << "no text database: the key";

    for (const char* message :
         {"Not expected already used terrain name", "Not expected reserved terrain name",
          "Not expected terrain type (accepted value: \"land\", \"naval\" or \"river\")",
          "Extra information not taken in account (extra)", "Expected simple assignment - Got this",
          "Expected complex definition but got simple"})
        EXPECT_NE(log.find(message), std::string::npos) << message << "\n" << log;
}

// A terrains file with a bad key in each of thousands of entries: the log
// keeps the first lines whole and says how many more there were; every
// entry is read all the same, and a later file's lines are logged again.
TEST_F(TerrainTest, ADamagedFileCostsTheLogItsFirstLinesAndACount) {
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        const std::string n = std::to_string(i);
        text += "t";
        text += n;
        text += " = { type = land wrong = ";
        text += n;
        text += " }\n";
    }
    const std::string log = Load(text);
    // A limit on the log must not limit the reading: 3000 entries and the reserved terrain.
    EXPECT_EQ(GetTerrainCount(), 3001);
    EXPECT_EQ(test::CountOf(log, "Extra information not taken in account (wrong)"), 50u);
    // Counting starts at t0, so t49 is the fiftieth and last line written out, and 3000 - 50
    // leaves the 2950 of the closing line.
    EXPECT_NE(log.find("(wrong): t49 = "), std::string::npos) << "the first lines are whole";
    EXPECT_EQ(log.find("t50 = "), std::string::npos) << "nothing of a left-out line shows";
    EXPECT_EQ(test::CountOf(log, "db\\map\\terrains.txt: 2950 more lines about it were not logged; the first 50 "
                                 "are above"),
              1u)
        << log.substr(log.size() > 400 ? log.size() - 400 : 0);
    // The closing line does not carry this mark, so the count stays at exactly 50.
    EXPECT_EQ(test::CountOf(log, "terrain.cpp:"), 50u) << "no other line of the reader's";

    // The cap is the file's: the next reading logs its lines again.
    const std::string next = Load("a = { wrong = 1 }\n");
    // One bad key stays under the limit: it is logged and no closing line follows.
    EXPECT_EQ(test::CountOf(next, "(wrong)"), 1u) << next;
    EXPECT_EQ(test::CountOf(next, "more lines"), 0u);
}

}  // namespace
