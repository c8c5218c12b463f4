/*
 * Checks how the stability and tech group text files become tables, and how the global object
 * loads tables and keeps the member counts current. Most tests write a small file, run the real
 * loader and compare the resulting table, often together with the messages in the mod log. The log
 * must be started before the load it is to catch. The tables are global, so a load has to replace
 * what the one before it left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "game/global.h"
#include "technology_fixture.h"

namespace {

using StabilityTableTest = test::TechnologyTest;
using TechGroupTest = test::TechnologyTest;

// Reads the factors through the public getter, lowest stability first, so position 0 stands for
// kMinStability and not for stability 0.
std::vector<float> Factors() {
    std::vector<float> factors;
    for (int level = kMinStability; level <= kMaxStability; ++level)
        factors.push_back(GetStabilityTaxFactor(level));
    return factors;
}

// The number printed after "level" is the position in the list, not the stability. A wrong size
// ends only this helper; the calling test goes on.
void ExpectFactors(const std::vector<float>& expected, const char* name) {
    const std::vector<float> actual = Factors();
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << name << " level " << i;
}

// A tax_stab value is a percentage added to 1: -30 gives 0.7 and 30 gives 1.3. A short block still
// fills the slots it has, so six values from -50 to 0 give 0.5 to 1.0 and the seventh slot stays
// at 1.0. Values past the seventh are dropped. Position decides, not the key: the nested b is
// reported and leaves 1.0 in the second slot, while c still lands in the third.
TEST_F(StabilityTableTest, TaxStabBlocks) {
    const std::vector<float> full = {0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 1.3f};
    const struct {
        const char* name;
        const char* text;
        std::vector<float> factors;
        std::vector<const char*> logged;
        std::vector<const char*> notLogged;
    } cases[] = {
        {"seven values", "tax_stab = { -30 -20 -10 0 10 20 30 }\n", full, {}, {"Attempted"}},
        {"six values, then a good block",
         "tax_stab = { -50 -40 -30 -20 -10 0 }\ntax_stab = { -30 -20 -10 0 10 20 30 }\n", full,
         {"Tax_stab definition has less than 7 modifiers: "},
         {"Attempted to define several tax_stab."}},
        {"six values alone", "tax_stab = { -50 -40 -30 -20 -10 0 }\n",
         {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.0f},
         {"Tax_stab definition has less than 7 modifiers: "}, {}},
        {"nine values", "tax_stab = { -30 -20 -10 0 10 20 30 40 50 }\n", full,
         {"Tax_stab definition has more than 7 modifiers: "}, {}},
        {"two good blocks", "tax_stab = { -30 -20 -10 0 10 20 30 }\ntax_stab = { 1 1 1 1 1 1 1 }\n",
         full, {"Attempted to define several tax_stab."}, {}},
        {"wrong header; any names; a nested value",
         "taxes = { 1 }\ntax_stab = { a = -30 b = { 5 } c = -10 d = 0 e = 10 f = 20 g = 30 }\n",
         {0.7f, 1.0f, 0.9f, 1.0f, 1.1f, 1.2f, 1.3f},
         {"Expected tax_stab as header: ", "Expected simple assignment - Got this: "}, {}},
    };
    // The cases run in order on one global table. The second must not report several definitions,
    // although the first case loaded a good block and its own short block comes before the good
    // one: only complete blocks within one reading count.
    for (const auto& c : cases) {
        data.Write("db/technologies/stability.txt", c.text);
        data.StartModLog();
        LoadStability();
        const std::string log = data.TakeModLog();
        ExpectFactors(c.factors, c.name);
        for (const char* message : c.logged)
            EXPECT_NE(log.find(message), std::string::npos) << c.name << ": " << message << "\n" << log;
        for (const char* message : c.notLogged)
            EXPECT_EQ(log.find(message), std::string::npos) << c.name << ": " << message;
    }

    // The last case left uneven factors behind, so the seven ones show that a load without its
    // file sets the table back to neutral.
    data.StartModLog();
    std::filesystem::remove(data.Root() / "db/technologies/stability.txt");
    LoadStability();
    EXPECT_NE(data.TakeModLog().find("stability.txt was not found!\n"), std::string::npos);
    ExpectFactors({1, 1, 1, 1, 1, 1, 1}, "missing file");
    EXPECT_FLOAT_EQ(GetStabilityTaxFactor(9), 1.0f);
}

// Six entries leave three groups. The entry stalled falls out for its speed of 0, FAST because
// names match without regard to case, and loose because it is no block. The entry odd has two
// faults but loses only the bad keys.
TEST_F(TechGroupTest, GroupsAreReadWithTheirSpeeds) {
    // WriteGroups reads the file as soon as it has written it, so the log has to be running
    // already.
    data.StartModLog();
    WriteGroups(
        "fast = { tech_speed = 1.5 }\n"
        "plain = { }\n"
        "stalled = { tech_speed = 0 }\n"
        "FAST = { tech_speed = 2 }\n"
        "odd = { tech_speed = { 1 } colour = red }\n"
        "loose = 4\n");
    const std::string log = data.TakeModLog();
    ASSERT_EQ(GetTechGroupCount(), 3);
    EXPECT_FLOAT_EQ(GetTechGroup(0)->techSpeed, 1.5f);
    EXPECT_FLOAT_EQ(GetTechGroup(1)->techSpeed, 1.0f) << "no tech_speed gives 1";
    EXPECT_STREQ(GetTechGroup(2)->name, "odd");
    // Indices follow the kept groups, not the file: odd is the fifth entry and gets 2, the same
    // number that GetTechGroup takes.
    EXPECT_EQ(GetTechGroup(2)->index, 2);
    EXPECT_EQ(GetTechGroupIndex("PLAIN"), 1);
    EXPECT_EQ(GetTechGroupIndex("stalled"), -1);
    EXPECT_EQ(GetTechGroup(3), nullptr);
    EXPECT_EQ(GetTechGroup(-1), nullptr);
    for (const char* message :
         {"Tech speed must be positive - Skipped: ", "Not expected already used techgroup name: ",
          "Expected simple assignment - Got this: ", "Extra information not taken in account (colour): ",
          "Expected complex definition but got simple: "})
        EXPECT_NE(log.find(message), std::string::npos) << message << "\n" << log;
    EXPECT_STREQ(GetTechGroupDisplayName(GetTechGroup(0)), "TECHGROUP_fast") << "the key without a text";
    // Faults in single groups go to the log only, as long as a group is left.
    EXPECT_EQ(dialog.ShownCount(), 0);
}

TEST_F(TechGroupTest, NoGroupShowsTheErrorBox) {
    WriteGroups("stalled = { tech_speed = -1 }\n");
    EXPECT_EQ(GetTechGroupCount(), 0);
    EXPECT_NE(dialog.LastText().find("Error in DB: no valid techgroup"), std::string::npos);

    // Counting members without any group counts nothing and breaks nothing.
    CKVCountry& country = MakeCountry(3);
    // Group 2 has no entry in the empty table, so the count has nowhere to put this country.
    country.SetTechGroup(2);
    EXPECT_EQ(CountTechGroupMembers(), 0);
}

TEST_F(TechGroupTest, MembersAreRecountedFromTheCountries) {
    WriteGroups("a = { }\nb = { }\n");
    // A stale count has to be wiped before counting; otherwise the first group would end at 41
    // instead of 1.
    GetTechGroup(0)->members = 40;
    MakeCountry(1).SetTechGroup(1);
    MakeCountry(2).SetTechGroup(1);
    MakeCountry(7).GetTechnology().SetTechGroup(9);  // outside the table: counts for the first group
    // The result is not the number of members: three countries are counted here and it is still 0.
    EXPECT_EQ(CountTechGroupMembers(), 0);
    EXPECT_EQ(GetTechGroup(0)->members, 1);
    EXPECT_EQ(GetTechGroup(1)->members, 2);
}

}  // namespace

namespace {

using GlobalStateTest = test::TechnologyTest;

TEST_F(GlobalStateTest, InitReadsTheTablesAndTheMonthlyPassCountsMembers) {
    WriteLandLevels(3);
    WriteGroups("a = { }\n");
    CKVGlobal global;
    // land.txt was only written, not read, so the three levels can come from Init alone.
    global.Init();
    EXPECT_EQ(GetTechnologyLevelCount(TechBranch::Land), 3);
    MakeCountry(1);
    MakeCountry(2);
    CKVGenericEvent day(_CKVEVT_TIMER_DATE_, CKVID{});
    global.HandleEvent(&day);
    EXPECT_EQ(GetTechGroup(0)->members, 0) << "a day counts nobody";
    for (const std::uint16_t type : {_CKVEVT_TIMER_MONTH_, _CKVEVT_GAME_STARTED_}) {
        // Cleared in each round, since the 2 from the month event would otherwise hide a game
        // start that counts nobody. Neither country was given a group, yet both count for the
        // first.
        GetTechGroup(0)->members = 0;
        CKVGenericEvent event(type, CKVID{});
        EXPECT_EQ(global.HandleEvent(&event), kEventNotTaken);
        EXPECT_EQ(GetTechGroup(0)->members, 2) << type;
    }
    global.Release();
    EXPECT_EQ(GetTechnologyLevelCount(TechBranch::Land), 0);
}

}  // namespace
