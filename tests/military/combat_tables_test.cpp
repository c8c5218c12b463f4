/*
 * Writes small combat.txt files into a test data folder, loads them into the shared combat tables
 * and checks the values, the log messages and the lookups made from them. The tables must be
 * created before a lookup and are destroyed before another file is loaded in the same test. The
 * result lookup also depends on the defines, which set how many days a result is spread over. The
 * morale factor and the die are tested without any files.
 */
#include "military/combat_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "core/defines.h"
#include "core/random.h"
#include "support/data_folder.h"

namespace {

// A file of combat.txt with `values` CRT values (pairs i, 0.5 + i/1000) and
// every index table; `land_fire` may be replaced.
std::string CombatFile(int values, const std::string& landFire = "") {
    std::string text = "CRT = {\n";
    // Even positions hold the pair's number and odd ones its second value, so positions 2 and 3
    // write "1" and "0.501000". A full table is 80 pairs, or 160 values; an odd count leaves the
    // last pair half written.
    for (int i = 0; i < values; ++i)
        text += (i % 2 == 0 ? std::to_string(i / 2) : std::to_string(0.5 + (i / 2) / 1000.0)) + " ";
    text += "}\n";
    for (const char* name : {"land_fire", "land_shock", "naval_fire", "naval_shock", "assault_fire", "assault_shock",
                             "assault_defender"}) {
        if (std::string(name) == "land_fire" && !landFire.empty()) {
            text += "land_fire = { " + landFire + " }\n";
            continue;
        }
        text += std::string(name) + " = {";
        // The letters run A to E over and over for 49 entries, the full size of an index table.
        for (int i = 0; i < 49; ++i) text += std::string(" ") + std::string(1, static_cast<char>('A' + i % 5));
        text += " }\n";
    }
    return text;
}

// Tables and defines outlive a single test unless destroyed, so the destructor drops both, even
// when an assertion has ended the test early.
class CombatTablesTest : public test::DataFolderTest {
protected:
    ~CombatTablesTest() override {
        DestroyCombatTables();
        DestroyDefines();
    }

    // The log is started before the tables are created so that it catches every message of the
    // load. The tables stay loaded for the caller, who must destroy them before reading another
    // file.
    std::string Read(const std::string& file) {
        data.Write("db/combat.txt", file);
        data.StartModLog();
        CreateCombatTables();
        return test::WithoutFileNotes(data.TakeModLog());
    }
};

TEST_F(CombatTablesTest, ReadsTheResultTableRowByRowAndTheIndexTablesByLetter) {
    // Cell "12 0.5" gives 0.12 and 0.5; 12.6 reads 12; letters any case,
    // anything else no attack.
    std::string crt = "CRT = { 12 0.5 12.6 0.25 ";
    // Two pairs are written above and 78 here, which makes the 80 the table needs.
    for (int i = 2; i < 80; ++i) crt += "1 1 ";
    crt += "}\n";
    std::string landFire = "a b C d E na X \"\"";
    // Eight entries stand above, so filling from 8 up to 49 gives a table of the right length.
    for (int i = 8; i < 49; ++i) landFire += " A";
    const std::string others = CombatFile(0, landFire);
    // CombatFile(0) begins with an empty CRT; cutting from land_fire on drops it, so only the CRT
    // built here is read.
    const std::string file = crt + others.substr(others.find("land_fire"));
    // An empty log shows that odd letters and a fractional loss are accepted without complaint.
    EXPECT_EQ(Read(file), "");
    const CombatTables* tables = GetCombatTables();
    ASSERT_NE(tables, nullptr);
    EXPECT_FLOAT_EQ(tables->LossFactor(0, 0), 0.12f);
    EXPECT_FLOAT_EQ(tables->MoraleFactor(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(tables->LossFactor(1, 0), 0.12f);  // 12.6: the leading integer
    EXPECT_FLOAT_EQ(tables->MoraleFactor(1, 0), 0.25f);
    const std::int32_t expected[] = {0, 1, 2, 3, 4, -1, -1, -1, 0};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(tables->landFire[i], expected[i]) << i;
    EXPECT_EQ(LookUpCombatColumn(tables->landFire, 0, 3), 3);
    // The second index is clamped as well: -4 and 12 become 0 and 6, and entry 6 is the X, which
    // gives -1.
    EXPECT_EQ(LookUpCombatColumn(tables->landFire, -4, 12), -1);  // eras clamped to 0..6
}

TEST_F(CombatTablesTest, ShortLongAndMissingTablesAreReportedAndInflictNothing) {
    // No file: reported, and the empty tables inflict nothing.
    data.StartModLog();
    CreateCombatTables();
    EXPECT_NE(data.TakeModLog().find("combat.txt was not found!"), std::string::npos);
    EXPECT_EQ(LookUpCombatResult(1000.0f, 2, 3, 4, 5.0f, 1.0f).losses, 0.0f);
    DestroyCombatTables();

    struct Case {
        std::string file;
        std::string log;
        bool crtKept;
    } cases[] = {
        {CombatFile(161), "Extra information(s) not taken in account", true},
        {CombatFile(159), "CRT definition has less than 80 entries", false},
        {CombatFile(160) + "rules = { }\n", "Expected Combat Table as header: rules", true},
        {CombatFile(160, "A B"), "Index Table definition has less than 49 entries", true},
        {"CRT = 4\n", "Expected complex definition but got simple: CRT = 4", false},
    };
    // One CRT value too many is reported but the table is kept, while one too few drops it whole.
    // An unknown header or a short index table leaves the CRT usable.
    for (const Case& c : cases) {
        const std::string log = Read(c.file);
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        const CombatTables* tables = GetCombatTables();
        // The second pair is "1 0.501", and its loss is read as a percentage: 0.01 when kept, 0
        // when the table was dropped.
        EXPECT_FLOAT_EQ(tables->LossFactor(1, 0), c.crtKept ? 0.01f : 0.0f) << c.log;  // the second pair
        // The closing error is due when the CRT failed, an index table was short or the index
        // tables are absent. Surplus values and an unknown header do not cause it.
        const bool allRead = c.crtKept && c.log.find("less than 49") == std::string::npos &&
                             c.file.find("land_fire") != std::string::npos;
        EXPECT_EQ(log.find("Error: missing or not correctly defined Combat Table(s) in combat.txt") !=
                      std::string::npos,
                  !allRead)
            << log;
        DestroyCombatTables();
    }
    // A table that failed is no attack everywhere, not half filled.
    Read(CombatFile(160, "A B"));
    // The A and B that were read would give 0 and 1 if the short table were kept in part.
    for (std::int32_t column : GetCombatTables()->landFire) EXPECT_EQ(column, -1);
}

TEST_F(CombatTablesTest, TheDailyResultTakesTheRowFromDieAndModifierWithinTheTable) {
    Read(CombatFile(160));
    struct Case {
        std::int32_t die, modifier, row;
    } rows[] = {{9, 8, 15}, {9, 30, 15}, {0, -3, 0}, {4, 2, 6}};
    // The row is die plus modifier held within 0 to 15: 9 + 8 = 17 becomes 15, 0 - 3 becomes 0,
    // and 4 + 2 stays 6.
    for (const Case& c : rows) {
        const CombatDailyResult r = LookUpCombatResult(1000.0f, 1, c.modifier, c.die, 1.0f, 2.0f);
        const CombatTables* t = GetCombatTables();
        // Without a defines file a result is spread over 5 days. The last argument, 2.0 here,
        // scales the morale damage but not the losses.
        EXPECT_FLOAT_EQ(r.losses, 1000.0f * t->LossFactor(1, c.row) / 5.0f) << c.die << " " << c.modifier;
        EXPECT_FLOAT_EQ(r.moraleDamage, t->MoraleFactor(1, c.row) / 5.0f * 2.0f);
    }
    // No column, no strength or a beaten opponent inflict nothing.
    EXPECT_EQ(LookUpCombatResult(1000.0f, -1, 0, 5, 1.0f, 1.0f).losses, 0.0f);
    EXPECT_EQ(LookUpCombatResult(0.0f, 1, 0, 5, 1.0f, 1.0f).losses, 0.0f);
    EXPECT_EQ(LookUpCombatResult(1000.0f, 1, 0, 5, 0.4f, 1.0f).moraleDamage, 0.0f);

    // trunc(_DAYS_PER_PHASE_): 2.9 divides by 2, 0.5 by at least 1.
    for (const auto& [text, days] : {std::pair{"2.9", 2.0f}, std::pair{"0.5", 1.0f}}) {
        data.Write("db/defines.txt", std::string("military = { _DAYS_PER_PHASE_ = ") + text + " }\n");
        // The tables were loaded before these defines, so the lookup must take the day count at
        // the time of the call. With 1000 strength and a loss factor of 0.26, 2 days give 130 and
        // 1 day gives 260.
        InitDefines();
        const CombatDailyResult r = LookUpCombatResult(1000.0f, 1, 0, 5, 1.0f, 1.0f);
        EXPECT_FLOAT_EQ(r.losses, 1000.0f * GetCombatTables()->LossFactor(1, 5) / days) << text;
    }
}

// Land and assault take the first morale value and naval the second. Land 8 x 0.5 = 4 has the root
// 2; cover and siege stay at 1 however high the morale.
TEST(CombatMoraleFactor, RootOfTheKindsMoraleAtLeastOne) {
    EXPECT_FLOAT_EQ(CombatMoraleFactorOf(1, 8.0f, 2.0f), 2.0f);          // land: 8 x 0.5
    EXPECT_FLOAT_EQ(CombatMoraleFactorOf(2, 8.0f, 2.0f), 1.0f);          // naval: 2 x 0.5 -> 1
    EXPECT_FLOAT_EQ(CombatMoraleFactorOf(5, 12.0f, 2.0f), 2.0f);         // assault: 12 / 3
    EXPECT_FLOAT_EQ(CombatMoraleFactorOf(3, 100.0f, 100.0f), 1.0f);      // cover
    EXPECT_FLOAT_EQ(CombatMoraleFactorOf(4, 100.0f, 100.0f), 1.0f);      // siege
    EXPECT_FLOAT_EQ(CombatMoraleFactor(1, nullptr), 1.0f);               // no commander
}

TEST(CombatDie, OneStepOfTheGameGeneratorModuloTen) {
    SeedGameRandom(61);
    // The copy is taken after seeding and before the first roll. Both generators then stay in step
    // only if each die uses exactly one draw.
    XorShiftRandom copy(GameRandom().GetState());
    for (int i = 0; i < 200; ++i) {
        const std::int32_t die = RollCombatDie();
        const auto value = static_cast<std::int64_t>(copy.Next());
        const auto expected = static_cast<std::int32_t>(value % 10);
        // In C++ the remainder keeps the sign of the value, so -17 % 10 is -7 and has to be turned
        // into 7.
        EXPECT_EQ(die, expected < 0 ? -expected : expected);
        EXPECT_TRUE(die >= 0 && die <= 9);
    }
}

}  // namespace
