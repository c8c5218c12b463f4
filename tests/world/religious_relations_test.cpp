/*
 * Checks how two religions stand to each other and what a country makes of it. Yes-or-no relations
 * come from the pair lists in the religion file and the groups in the flags. Tolerance comes from
 * flag rows; a CKVReligion fills an array of its own from them, which can then be changed, saved
 * and read back. The last test combines state religions, cultures, casus belli and border shares
 * into one number for two countries.
 */
#include "world/religious_relations.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/script_reader.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "game/global.h"
#include "world/Culture.h"
#include "world/religion.h"
#include "world_data_test.h"

namespace {

using test::CountOf;

// Loads religions before flags, because the flags refer to them by index. c reuses the subgroup
// name a inside another group, and d is left out of the enabled list, so that a matching name or a
// listing alone can be told from the full condition.
class ReligiousRelationsTest : public test::WorldDataTest {
protected:
    void SetUp() override {
        WorldDataTest::SetUp();
        data.Write("db/religions/religions.txt",
                   "a = { group = one subgroup = a allowed_conversion = { b d } war = { b } "
                   "income_bonus = { c } aggressiveness = { d } conflict = { b } heretic = { c } }\n"
                   "b = { group = one subgroup = a predominance = yes }\n"
                   "c = { group = two subgroup = a }\n"
                   "d = { group = two subgroup = d }\n");
        CreateReligionDB();
        data.Write("db/religions/global_flags.txt",
                   "flag_start = {\n"
                   "  enable_religion = { a b c }\n"
                   "  casusbelli = { a = { b } }\n"
                   "  religious_restricts = { a = { a c } }\n"
                   "  religious_enemies = { a = { a } c = { } }\n"
                   "  tolerance = {\n"
                   "    a = { b = { display = no value = c } c = { display = yes name = b default = 20 }\n"
                   "          d = { display = no } d = { display = yes name = d default = 7 } }\n"
                   "  }\n"
                   "}\n");
        CreateReligionFlags();
        a = GetReligionIndex("a");
        b = GetReligionIndex("b");
        c = GetReligionIndex("c");
        d = GetReligionIndex("d");
    }

    std::int32_t a = -1, b = -1, c = -1, d = -1;
};

TEST_F(ReligiousRelationsTest, WhetherReligionsDiffer) {
    struct Case {
        std::int32_t x, y;
        bool differ;
        const char* why;
    };
    const CKVReligionDB* db = GetReligionDB();
    for (const Case& k : {Case{a, a, false, "the same religion"},
                          Case{a, b, false, "one group and subgroup, two names"},
                          Case{a, c, true, "equal subgroup names in different groups"},
                          Case{c, d, true, "one group, two subgroups"},
                          Case{a, 99, true, "an index outside the table"},
                          Case{-1, -1, false, "no religion on either side"}})
        EXPECT_EQ(ReligionsDiffer(k.x, k.y, db), k.differ) << k.why;
}

TEST_F(ReligiousRelationsTest, PairAndGroupRelations) {
    struct Case {
        bool got, expected;
        const char* what;
    };
    // The calls run while the table is being built, hence before the fantasy switch below. For
    // conversion, a lists b and d while a, b and c are in play, so b alone meets both conditions.
    // A self-entry counts for enemies but not for restrictions.
    for (const Case& k : {
             Case{IsAtReligiousWarWith(a, b), true, "war a b"},
             Case{IsAtReligiousWarWith(b, a), false, "pairs are ordered"},
             Case{HasIncomeBonusFrom(a, c), true, "income bonus"},
             Case{IsAggressiveToward(a, d), true, "aggressiveness"},
             Case{AreReligionsInConflict(a, b), true, "conflict"},
             Case{IsHereticTo(a, c), true, "heretic"},
             Case{IsConversionAllowed(a, b), true, "named and in play"},
             Case{IsConversionAllowed(a, d), false, "d is not in play"},
             Case{IsConversionAllowed(a, c), false, "not named"},
             Case{HasAllowedConversion(a), true, "b is in play"},
             Case{HasAllowedConversion(b), false, "names none"},
             Case{IsReligiousCasusBelli(a, b), true, "a against b"},
             Case{IsReligiousCasusBelli(b, a), false, "not b against a"},
             Case{AreReligionsRestricted(a, a), false, "never against itself"},
             Case{AreReligionsRestricted(a, c), true, "restricted"},
             Case{AreReligionsRestricted(c, a), true, "symmetric"},
             Case{AreReligiousEnemies(a, a), true, "a group keyed a names a"},
             Case{AreReligiousEnemies(c, d), false, "a group without members"},
         })
        EXPECT_EQ(k.got, k.expected) << k.what;
    // The switch lifts the list as well as the in-play test: a does not name c, and b names
    // nobody, yet both calls turn true.
    SetFantasyGame(true);
    EXPECT_TRUE(IsConversionAllowed(a, c));
    EXPECT_TRUE(HasAllowedConversion(b));
}

TEST_F(ReligiousRelationsTest, ToleranceRowsAndRedirects) {
    const CKVReligionFlags* flags = GetReligionFlags();
    // The row from a to b holds no number and points at c; the row from a to c then gives 20.
    EXPECT_FLOAT_EQ(LookupTolerance(true, flags, a, b), 20.0f);
    EXPECT_FLOAT_EQ(LookupTolerance(false, flags, a, b), 0.0f) << "redirects not followed";
    EXPECT_EQ(LookupToleranceReligion(a, b), c);
    // The first row for d carries neither a redirect nor a default, so the lookup has to go on to
    // the second, with 7.
    EXPECT_FLOAT_EQ(LookupTolerance(true, flags, a, d), 7.0f) << "the second row decides";
    EXPECT_EQ(LookupToleranceReligion(a, d), d);
    EXPECT_FLOAT_EQ(LookupTolerance(true, flags, b, a), 0.0f) << "no row";
    EXPECT_FLOAT_EQ(LookupTolerance(true, nullptr, a, b), 0.0f);
    EXPECT_TRUE(HasToleranceValue(a, c));
    EXPECT_FALSE(HasToleranceValue(a, b));
    // Names: the row's name where a row with display yes matches, else the
    // religion's own; the texts are missing, so the keys come back.
    EXPECT_EQ(GetReligionNameAsSeenBy(a, c), "RELIGION_b");
    // The same text by another route: the row for c is displayed and renames it to b, while the
    // row for b has display = no and leaves b its own name.
    EXPECT_EQ(GetReligionNameAsSeenBy(a, b), "RELIGION_b");
    EXPECT_EQ(GetReligionNameAsSeenBy(b, 40), "RELIGION_a") << "an invalid target: the first religion";
}

TEST_F(ReligiousRelationsTest, ACountrysToleranceResetsAndPropagates) {
    CKVReligion religion;
    EXPECT_EQ(religion.GetStateReligion(), -1);
    ASSERT_EQ(religion.GetToleranceCount(), 4);
    religion.SetStateReligion(a);
    // The reset fills the array from the rows of the state religion, so that religion must be set
    // first. b gets its 20 through the redirect to c.
    religion.ResetTolerance();
    EXPECT_FLOAT_EQ(religion.GetTolerance(b), 20.0f);
    EXPECT_FLOAT_EQ(religion.GetTolerance(c), 20.0f);
    EXPECT_FLOAT_EQ(religion.GetTolerance(d), 7.0f);
    religion.SetTolerance(c, -3.0f);
    // Carries c's new value on to the religions whose row redirects to c, here b, and leaves d at
    // 7.
    religion.PropagateTolerance(c);
    EXPECT_FLOAT_EQ(religion.GetTolerance(b), -3.0f) << "b shares c's tolerance";
    EXPECT_FLOAT_EQ(religion.GetTolerance(d), 7.0f);
    religion.SetTolerance(99, 5.0f);
    religion.SetTolerance(-1, 5.0f);
    EXPECT_FLOAT_EQ(religion.GetTolerance(99), 0.0f) << "indices outside the array are ignored";
}

TEST_F(ReligiousRelationsTest, SaveBlocksRestoreTheStoredValues) {
    CKVReligion saved;
    saved.SetStateReligion(b);
    // The values are -2, -0.5, 1 and 2.5, which are distinct, so entries swapped on the way would
    // show.
    for (std::int32_t r = 0; r < 4; ++r) saved.SetTolerance(r, 1.5f * static_cast<float>(r) - 2.0f);
    const std::string religionText = Print(saved.WriteScript());
    const std::string toleranceText = Print(saved.WriteToleranceList());
    EXPECT_NE(religionText.find("type = \"b\""), std::string::npos) << religionText;

    data.Write("save.txt", "religion = " + religionText + "\ntolerance = " + toleranceText);
    CKVReligion restored;
    ParseContext context("save.txt", "r");
    // ReadTriple steps over the key up to the block, which the matching reader then consumes, so
    // the calls must follow the order of the file. It returns 1 for an entry and -1 at the end, so
    // the last call shows that nothing was left unread.
    ASSERT_EQ(ReadTriple(&context), 1);
    ASSERT_EQ(restored.Read(&context), 0);
    EXPECT_EQ(restored.GetStateReligion(), b);
    ASSERT_EQ(ReadTriple(&context), 1);
    ASSERT_EQ(ReadToleranceList(&context, restored), 0);
    for (std::int32_t r = 0; r < 4; ++r)
        EXPECT_FLOAT_EQ(restored.GetTolerance(r), saved.GetTolerance(r)) << r;
    EXPECT_EQ(ReadTriple(&context), -1);

    // An invalid state religion writes the first religion's name.
    CKVReligion none;
    EXPECT_NE(Print(none.WriteScript()).find("type = \"a\""), std::string::npos);
}

TEST_F(ReligiousRelationsTest, BadSaveBlocks) {
    CKVReligion religion;
    religion.SetStateReligion(a);
    religion.ResetTolerance();
    data.Write("save.txt",
               "religion = { type = nowhere }\n"
               "tolerance = { religion = { type = nowhere value = 9 } religion = { value = 4 type = c }\n"
               "  religion = 3 religion = { type = d value = many } }\n"
               "religion = { colour = red }\n"
               "tolerance = { religion = { type = b value = 11 colour = 2 } religion = { type = c value = 1 } }\n"
               "tolerance = { type = x }\n");
    ParseContext context("save.txt", "r");
    ASSERT_EQ(ReadTriple(&context), 1);
    // An unknown name is reported in the dialog but does not fail the block, so reading can go on
    // with the next one.
    EXPECT_EQ(religion.Read(&context), 0);
    EXPECT_EQ(religion.GetStateReligion(), a) << "an unknown religion changes nothing";
    EXPECT_NE(dialog.LastText().find("religion: Unknown religion"), std::string::npos);

    ASSERT_EQ(ReadTriple(&context), 1);
    // Two of the four entries store something: nowhere is skipped, value before type still sets c
    // to 4, the bare 3 raises the dialog text, and many leaves d with 0 in place of its 7.
    EXPECT_EQ(ReadToleranceList(&context, religion), 0);
    EXPECT_FLOAT_EQ(religion.GetTolerance(c), 4.0f);
    EXPECT_FLOAT_EQ(religion.GetTolerance(d), 0.0f) << "a value that is no number is ignored";
    EXPECT_FLOAT_EQ(religion.GetTolerance(b), 20.0f) << "the unknown entry changed nothing";
    EXPECT_NE(dialog.LastText().find("No left curly"), std::string::npos);

    ASSERT_EQ(ReadTriple(&context), 1);
    // An unexpected field stops the read in the middle of the block, so SkipBlock must consume the
    // rest before another ReadTriple.
    EXPECT_EQ(religion.Read(&context), -2);
    EXPECT_NE(dialog.LastText().find("Religion: Unexpected field"), std::string::npos);
    // The reader of the save goes on after the failed block's rest.
    ASSERT_EQ(SkipBlock(&context), 0);
    ASSERT_EQ(ReadTriple(&context), 1);
    EXPECT_EQ(ReadToleranceList(&context, religion), -2);
    // b went from 20 to 11: its value was read before colour broke the entry off, and it is stored
    // although the call returns -2.
    EXPECT_FLOAT_EQ(religion.GetTolerance(b), 11.0f) << "set also when the entry failed";
    EXPECT_NE(dialog.LastText().find("Tolerance : Unexpected field"), std::string::npos);
}

TEST_F(ReligiousRelationsTest, ATolerancemadeBeforeTheDatabaseGrewTakesOnlyItsOwnIndices) {
    // The array is sized here, with four religions loaded, and does not grow when the database is
    // rebuilt with six. f, index 5, falls outside it and is dropped, while b, index 1, is stored.
    CKVReligion early;  // four religions
    data.Write("db/religions/religions.txt", "a = { } b = { } c = { } d = { } e = { } f = { }");
    CreateReligionDB();
    data.Write("save.txt", "{ religion = { type = f value = 3 } religion = { type = b value = 2 } }");
    ParseContext context("save.txt", "r");
    // The text starts with the brace and has no key, so one token is taken by hand to put the
    // reader where ReadTriple would leave it.
    ASSERT_TRUE(context.lexer->NextToken());
    EXPECT_EQ(ReadToleranceList(&context, early), 0);
    EXPECT_EQ(early.GetToleranceCount(), 4);
    EXPECT_FLOAT_EQ(early.GetTolerance(1), 2.0f);
    EXPECT_FLOAT_EQ(early.GetTolerance(5), 0.0f);
    // Writing walks the religions of today's database.
    EXPECT_NE(Print(early.WriteToleranceList()).find("\"f\""), std::string::npos);
}

TEST_F(ReligiousRelationsTest, NaturalRelations) {
    data.Write("db/cultures.txt", "x = { city = AAA buildings = AAA } y = { city = AAA buildings = AAA }");
    // The cultures refer to the tag AAA, so country 1 gets it before they are loaded.
    SetCountryTag(1, "AAA");
    CreateCultureDB();
    auto first = std::make_unique<CKVCountry>(1);
    auto second = std::make_unique<CKVCountry>(2);
    struct Case {
        std::int32_t religion1, religion2, culture1, culture2;
        bool accepts, cb1, cb2;
        float share;
        float expected;
        const char* why;
    };
    // Read the rows against each other: one religion and one culture give 150, and without the
    // shared religion 50 remains. One casus belli and half a border take 225 from 150 and leave
    // -75. The sixth row would fall below the floor and stops at -200.
    for (const Case& k : {
             Case{a, c, 1, 1, false, false, false, 0.0f, 50.0f, "different religions, one culture"},
             Case{a, a, 1, 1, false, false, false, 0.0f, 150.0f, "one religion, one culture"},
             Case{a, b, 1, 2, false, false, false, 0.0f, 100.0f, "one subgroup; b's predominance differs"},
             Case{a, a, 1, 2, true, false, false, 0.0f, 135.0f, "a's list accepts b's culture"},
             Case{a, a, 0, 0, false, false, false, 0.0f, 150.0f, "no culture on either side is one culture"},
             Case{a, c, 1, 2, false, true, true, 1.0f, -200.0f, "never below -200"},
             Case{a, a, 1, 1, false, false, true, 0.5f, -75.0f, "b's casus belli and half of a's border"},
         }) {
        // New countries for each row, so that no culture or casus belli carries over. The new
        // object is constructed before the old one with the same number is destroyed, so the
        // lookup by number must still find the new one afterwards.
        first = std::make_unique<CKVCountry>(1);
        second = std::make_unique<CKVCountry>(2);
        first->GetReligionState().SetStateReligion(k.religion1);
        second->GetReligionState().SetStateReligion(k.religion2);
        if (k.culture1 != 0) first->GetCultures().AddCulture(k.culture1);
        if (k.culture2 != 0) second->GetCultures().AddCulture(k.culture2);
        // Comes on top of the first country's own culture and works one way, as the second
        // country's list is left alone.
        if (k.accepts) first->GetCultures().AddCulture(k.culture2);
        first->SetPermanentCasusBelli(2, k.cb1);
        second->SetPermanentCasusBelli(1, k.cb2);
        first->SetBorderShare(2, k.share);
        EXPECT_FLOAT_EQ(ComputeNaturalRelation(1, 2), k.expected) << k.why;
    }
    EXPECT_FLOAT_EQ(ComputeNaturalRelation(1, 3), 0.0f) << "no country at 3";
}

}  // namespace
