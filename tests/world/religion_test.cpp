/*
 * Feeds short religion and flag texts through the loaders and checks the records, messages and
 * lookups that come out. The religion database is built first, since it turns names into indices;
 * the flags record stores such indices and depends on it. The last test combines both, putting a
 * religion's own fields together with the enabled list, the list barred to the computer player and
 * the global defender switch.
 */
#include "world/religion.h"

#include <gtest/gtest.h>

#include "core/random.h"
#include "game/global.h"
#include "world/religion_flags.h"
#include "world/world_databases.h"
#include "world_data_test.h"

namespace {

using test::CountOf;

class ReligionTest : public test::WorldDataTest {
protected:
    void LoadReligions(const std::string& text) {
        data.Write("db/religions/religions.txt", text);
        CreateReligionDB();
    }
    void LoadFlags(const std::string& text) {
        data.Write("db/religions/global_flags.txt", text);
        CreateReligionFlags();
    }
    // A failed lookup is recorded with the name, and a shared default record is returned in place
    // of a null dereference, so the remaining checks still run.
    static const ReligionRecord& Religion(const char* name) {
        const ReligionRecord* record = GetReligionRecord(GetReligionIndex(name));
        EXPECT_NE(record, nullptr) << name;
        static ReligionRecord none;
        return record != nullptr ? *record : none;
    }
};

TEST_F(ReligionTest, GroupsSubgroupsAndHeads) {
    LoadReligions(
        "alpha = { group = east subgroup = beta }\n"
        "gamma = { group = East subgroup = delta }\n"
        "beta = { group = east subgroup = Beta }\n"
        "lone = { }\n"
        "other = { group = west subgroup = beta }\n");
    ASSERT_EQ(GetReligionCount(), 5);
    const ReligionRecord& alpha = Religion("alpha");
    const ReligionRecord& gamma = Religion("gamma");
    const ReligionRecord& beta = Religion("BETA");
    const ReligionRecord& lone = Religion("lone");
    const ReligionRecord& other = Religion("other");
    EXPECT_EQ(alpha.index, 0);
    EXPECT_EQ(alpha.group, gamma.group) << "group names compare without case";
    EXPECT_NE(alpha.subgroup, gamma.subgroup);
    EXPECT_EQ(beta.subgroup, alpha.subgroup);
    EXPECT_TRUE(beta.subgroupHead);
    EXPECT_FALSE(alpha.subgroupHead);
    EXPECT_EQ(lone.groupName, "lone");
    EXPECT_EQ(lone.subgroupName, "lone");
    EXPECT_TRUE(lone.subgroupHead);
    EXPECT_NE(lone.group, alpha.group);
    EXPECT_NE(other.group, alpha.group);
    EXPECT_NE(other.subgroup, alpha.subgroup) << "a subgroup name is looked up within its group";
    // Subgroup numbers run over the whole file.
    EXPECT_EQ(alpha.subgroup, 0);
    // alpha opens 0 and gamma 1; beta joins 0, so lone gets 2. other also names beta, but in group
    // west, so it opens 3.
    EXPECT_EQ(gamma.subgroup, 1);
    EXPECT_EQ(lone.subgroup, 2);
    EXPECT_EQ(other.subgroup, 3);
    // alpha's subgroup has beta, index 2, as its head. No religion is called delta, so gamma,
    // index 1, is its own answer.
    EXPECT_EQ(GetAllowedReligionOfGroup(GetReligionDB(), alpha.index), beta.index);
    EXPECT_EQ(GetAllowedReligionOfGroup(GetReligionDB(), gamma.index), gamma.index)
        << "no head: the religion itself";
}

TEST_F(ReligionTest, ValuesDefaultsAndColours) {
    // The scale names must be in place before loading, because the record keeps the number of the
    // matching entry. GOLD finds entry 3 whatever the case.
    SetColourScaleRecordName(kReligionColourScale, 3, "Gold");
    SetColourScaleRecordName(kReligionColourScale, 27, "water");
    LoadReligions(
        "plain = { }\n"
        "full = { color = GOLD papacy = yes force_conversion = no defender = no tech_speed = 5 "
        "stability_cost = 12 missionary_sprite = 3 slaves_effect = 0.5 province_religion = PLAIN "
        "papacy = { yes } whiteman = Yes ai_change = yes ai_national = yes ai_mission = yes }\n"
        "watery = { color = water province_religion = nowhere }\n");
    const ReligionRecord& plain = Religion("plain");
    EXPECT_EQ(plain.colour, 26);
    EXPECT_TRUE(plain.forceConversion);
    EXPECT_TRUE(plain.defender);
    EXPECT_TRUE(plain.revealMap);
    EXPECT_TRUE(plain.provinceNationalism);
    EXPECT_TRUE(plain.missionaryPlacementPenalty);
    EXPECT_FLOAT_EQ(plain.missionaryPlacementChance, 0.1f);
    EXPECT_FLOAT_EQ(plain.slavesEffect, 0.1f);
    EXPECT_FLOAT_EQ(plain.stabilityCost, 25.0f) << "the define's default";
    EXPECT_EQ(plain.missionarySprite, 1);
    EXPECT_EQ(plain.provinceReligion, plain.index);
    EXPECT_FALSE(plain.aiChange);
    EXPECT_FALSE(plain.aiNational);
    EXPECT_FALSE(plain.aiMission);

    const ReligionRecord& full = Religion("full");
    EXPECT_EQ(full.colour, 3);
    // The earlier papacy = yes stands; the later block is refused and accounts for the one
    // simple-assignment message in the log.
    EXPECT_TRUE(full.papacy) << "a block value keeps the previous value";
    EXPECT_FALSE(full.whiteman) << "a flag is true exactly for \"yes\"";
    EXPECT_FALSE(full.forceConversion);
    EXPECT_FALSE(full.defender);
    // tech_speed is stored in hundredths, 5 becoming 0.05, while stability_cost keeps its 12
    // unscaled.
    EXPECT_FLOAT_EQ(full.techSpeed, 0.05f);
    EXPECT_FLOAT_EQ(full.stabilityCost, 12.0f);
    EXPECT_EQ(full.missionarySprite, 3);
    EXPECT_FLOAT_EQ(full.slavesEffect, 0.5f);
    EXPECT_EQ(full.provinceReligion, plain.index);
    // The computer player's three flags have keys of their own.
    EXPECT_TRUE(full.aiChange);
    EXPECT_TRUE(full.aiNational);
    EXPECT_TRUE(full.aiMission);

    const ReligionRecord& watery = Religion("watery");
    EXPECT_EQ(watery.colour, 26) << "only records 0 to 25 are matched";
    // The unknown name falls back to the religion itself, and the stored name is rewritten along
    // with the index so that the two agree.
    EXPECT_EQ(watery.provinceReligion, watery.index);
    EXPECT_EQ(watery.provinceReligionName, "watery");
    const std::string log = TakeLog();
    EXPECT_EQ(CountOf(log, "Expected simple assignment - Got this:"), 1u);
    EXPECT_EQ(CountOf(log, "Unknown religion name for specific province religion name 'nowhere'- "
                           "reverted to default: watery"),
              1u);
}

TEST_F(ReligionTest, RepeatedNamesUnknownPairsAndStrayKeys) {
    LoadReligions(
        "one = { heretic = { ghost two } war = { two } war = { one } conflict = two }\n"
        "ONE = { papacy = yes }\n"
        "simple = 5\n"
        "two = { heretic = { x = { three } } colour = red }\n");
    // ONE repeats one when case is ignored, and simple is no block, so one has index 0 and two has
    // index 1.
    EXPECT_EQ(GetReligionCount(), 2);
    EXPECT_FALSE(Religion("one").papacy) << "the first block is kept";
    const CKVReligionDB& db = *GetReligionDB();
    ASSERT_EQ(db.Pairs(ReligionPairKind::kHeresy).size(), 1u);
    EXPECT_EQ(db.Pairs(ReligionPairKind::kHeresy)[0].second, 1);
    // The second war block adds to the first: the pairs are (0, 1) and (0, 0), so a religion may
    // be paired with itself.
    EXPECT_EQ(db.Pairs(ReligionPairKind::kWar).size(), 2u) << "a key may stand several times";
    EXPECT_TRUE(db.HasPair(ReligionPairKind::kWar, 0, 0));
    EXPECT_TRUE(db.Pairs(ReligionPairKind::kConflict).empty());

    const std::string log = TakeLog();
    EXPECT_EQ(CountOf(log, "Not expected already used religion name"), 1u);
    EXPECT_EQ(CountOf(log, "Expected complex definition but got simple"), 2u) << "simple, conflict";
    EXPECT_EQ(CountOf(log, "Expected simple assignment - Got this:"), 1u);
    EXPECT_EQ(CountOf(log, "Extra information not taken in account (colour)"), 1u);
    // The unknown name is reported once, after the whole file was read.
    EXPECT_EQ(CountOf(log, "Unknown religion name for religion list - skipped: ghost"), 1u);
    // ghost stands in the first block and colour in the last, so this order in the log proves the
    // delay. The delay is needed because one names two before two has been read.
    EXPECT_GT(log.find("skipped: ghost"), log.find("(colour)"));
}

TEST_F(ReligionTest, AMissingFileLeavesNoReligion) {
    CreateReligionDB();
    EXPECT_EQ(GetReligionCount(), 0);
    EXPECT_NE(TakeLog().find("religions.txt was not found!"), std::string::npos);
    EXPECT_EQ(dialog.ShownCount(), 1);
    EXPECT_NE(dialog.LastText().find("Error in DB: no valid religion"), std::string::npos);
    // After a failed load the lookups still answer, with -1 for an index and null for a record.
    EXPECT_EQ(GetReligionIndex("anything"), -1);
    EXPECT_EQ(GetReligionRecord(0), nullptr);
}

TEST_F(ReligionTest, TheStartSectionFillsTheFlags) {
    LoadReligions("a = { } b = { } c = { }");
    LoadFlags(
        "flag_start = {\n"
        "  enable_religion = { a c nowhere }\n"
        "  disable_religion_ai = { x = { b } }\n"
        "  disable_religion_ai = { b }\n"
        "  casusbelli = { a = { b c ghost } ghost = { a } b = 1 c = { } }\n"
        "  religious_restricts = { a = { a } }\n"
        "  religious_enemies = { b = { c } }\n"
        "  tolerance = {\n"
        "    a = { b = { display = yes name = b default = 20 } c = { display = no value = b }\n"
        "          a = { display = yes name = a } }\n"
        "    b = { a = { display = no value = ghost shown = yes } }\n"
        "    ghost = { a = { display = no } }\n"
        "  }\n"
        "  defender = yes predominance_tolerance = Yes enable_tot = yes\n"
        "  colour = red\n"
        "}\n");
    const CKVReligionFlags& flags = *GetReligionFlags();
    EXPECT_EQ(flags.enabled, (std::vector<std::int32_t>{0, 2}));
    // The first key holds a nested block, which is refused without taking the b inside it; the
    // second key adds b, so there is one entry and not two.
    EXPECT_EQ(flags.disabledForAI, (std::vector<std::int32_t>{1}));
    ASSERT_EQ(flags.casusBelli.size(), 2u) << "a and c; ghost and the simple b skipped";
    EXPECT_EQ(flags.casusBelli[0].members.size(), 2u);
    EXPECT_TRUE(flags.casusBelli[1].members.empty()) << "a group without members";
    // The rows kept, in file order, are (a, b) with 20, (a, c) redirected to b, and (b, a) with no
    // redirect. The block keyed ghost is dropped whole with a message of its own. The stray key
    // shown costs (b, a) a message but not its row.
    ASSERT_EQ(flags.tolerance.size(), 3u) << "the row of (a, a) lacks its default";
    EXPECT_EQ(flags.tolerance[1].redirect, 1);
    EXPECT_EQ(flags.tolerance[2].redirect, -1) << "an unknown redirect";
    EXPECT_TRUE(flags.defender);
    EXPECT_FALSE(flags.predominanceTolerance);
    EXPECT_TRUE(flags.enableTot);
    EXPECT_TRUE(IsReligionEnabled(0));
    EXPECT_FALSE(IsReligionEnabled(1));
    EXPECT_TRUE(IsReligionDisabledForAI(1));
    SetFantasyGame(true);
    EXPECT_TRUE(IsReligionEnabled(1)) << "the fantasy switch puts every religion in play";

    const std::string log = TakeLog();
    EXPECT_EQ(CountOf(log, "Unknown religion name - skipped: nowhere"), 1u);
    EXPECT_EQ(CountOf(log, "Unknown religion name - skipped: ghost"), 3u) << "member, key, redirect";
    EXPECT_EQ(CountOf(log, "Missing information for tolerance definition"), 1u);
    EXPECT_EQ(CountOf(log, "Extra information not taken in account (shown)"), 1u);
    EXPECT_EQ(CountOf(log, "Extra information not taken in account (colour)"), 1u);
    EXPECT_EQ(CountOf(log, "Unknown religion name for tolerance - skipped: ghost"), 1u);
    EXPECT_EQ(CountOf(log, "Expected complex definition but got simple"), 1u);
    EXPECT_EQ(CountOf(log, "Expected simple assignment - Got this:"), 1u);
}

// A section is found by flag_ plus the name passed in; flag_start is the one that
// CreateReligionFlags reads. Lists that a section names are replaced and not extended, so enabled
// goes from 0 and 1 to 2 alone.
TEST_F(ReligionTest, LaterSectionsReplaceOnlyWhatTheyName) {
    LoadReligions("a = { } b = { } c = { }");
    LoadFlags(
        "flag_start = { enable_religion = { a b } defender = yes "
        "tolerance = { a = { b = { display = no } } } }\n"
        "flag_7 = { enable_religion = { c } }\n"
        "flag_8 = 3\n");
    EXPECT_TRUE(ReadGlobalFlags("7"));
    const CKVReligionFlags& flags = *GetReligionFlags();
    EXPECT_EQ(flags.enabled, (std::vector<std::int32_t>{2}));
    EXPECT_TRUE(flags.defender) << "an unmentioned switch keeps its value";
    EXPECT_EQ(flags.tolerance.size(), 1u);
    TakeLog();
    // flag_8 is there but is no block, and flag_9 is absent. Both fail with the not-found message,
    // and the first adds the complaint about a simple value.
    EXPECT_FALSE(ReadGlobalFlags("8"));
    EXPECT_FALSE(ReadGlobalFlags("9"));
    const std::string log = TakeLog();
    EXPECT_EQ(CountOf(log, "Expected complex definition but got simple"), 1u);
    EXPECT_EQ(CountOf(log, "Global flag not found or not correctly defined: 8"), 1u);
    EXPECT_EQ(CountOf(log, "Global flag not found or not correctly defined: 9"), 1u);

    // A game starts again from the start section.
    CreateReligionFlags();
    // Building the record again drops what flag_7 had set; otherwise a new game would inherit the
    // list of the previous one.
    EXPECT_EQ(GetReligionFlags()->enabled, (std::vector<std::int32_t>{0, 1}));
    DestroyReligionFlags();
    EXPECT_FALSE(ReadGlobalFlags("7")) << "no flags record";
}

TEST_F(ReligionTest, WithoutTheFlagsFileNothingIsInPlay) {
    LoadReligions("a = { }");
    CreateReligionFlags();
    // The record is made even without the file, with an empty enabled list and the defender switch
    // off, so a loaded religion alone is not yet in play.
    EXPECT_TRUE(GetReligionFlags()->enabled.empty());
    EXPECT_FALSE(GetReligionFlags()->defender);
    EXPECT_FALSE(IsReligionEnabled(0));
    EXPECT_NE(TakeLog().find("global_flags.txt was not found!"), std::string::npos);
}

// head, a and b share one subgroup, sect has its own, and far, with no group key, stands alone.
TEST_F(ReligionTest, DefendersAndThePickers) {
    LoadReligions(
        "head = { group = g subgroup = head heretic = { a b sect } }\n"
        "a = { group = g subgroup = head }\n"
        "b = { group = g subgroup = head }\n"
        "sect = { group = g subgroup = sect }\n"
        "far = { defender = no }\n");
    LoadFlags("flag_start = { enable_religion = { head a sect far } disable_religion_ai = { a } defender = yes }");
    const std::int32_t head = GetReligionIndex("head");
    const std::int32_t a = GetReligionIndex("a");
    const std::int32_t b = GetReligionIndex("b");
    const std::int32_t sect = GetReligionIndex("sect");
    const std::int32_t far = GetReligionIndex("far");

    EXPECT_TRUE(CanReligionTakeDefender(a));
    EXPECT_FALSE(CanReligionTakeDefender(far)) << "its own flag says no";
    // The defender belongs to the subgroup: set through a, 12 also shows for head and b, and head
    // then refuses another. 0 means there is none.
    SetReligionDefender(a, 12);
    for (std::int32_t r : {head, a, b}) EXPECT_EQ(GetReligionDefender(r), 12) << r;
    EXPECT_EQ(GetReligionDefender(sect), 0) << "another subgroup";
    EXPECT_FALSE(CanReligionTakeDefender(head));
    ClearReligionDefenders();
    EXPECT_EQ(GetReligionDefender(a), 0);
    // The defenders were cleared just before, so the refusal can come from the switch alone.
    GetReligionFlags()->defender = false;
    EXPECT_FALSE(CanReligionTakeDefender(a)) << "defenders are switched off";

    // Heresies in play: a and sect (b is not in play).
    SeedGameRandom(1);
    // The seed makes the draws repeatable. Twenty of them check that nothing outside the two
    // candidates appears, not that both turn up.
    for (int i = 0; i < 20; ++i) {
        const std::int32_t pick = PickRandomReligionOfGroup(head);
        EXPECT_TRUE(pick == a || pick == sect) << pick;
    }
    EXPECT_EQ(PickRandomReligionOfGroup(far), far);
    // The computer's choice: a is barred to it and b is not in play.
    EXPECT_EQ(PickRandomAIReligionOfGroup(head), head);
    // sect was in play and on head's list, yet head got itself back, so this picker is narrower
    // than the one above. Adding b to the enabled list takes effect at once, and asking from a now
    // finds it.
    GetReligionFlags()->enabled.push_back(b);
    EXPECT_EQ(PickRandomAIReligionOfGroup(a), b);
}

}  // namespace
