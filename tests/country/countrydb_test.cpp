/*
 * Builds the country database from text files that each test supplies, then checks the records,
 * the tag lookup and what was reported. Load writes the files, prepares colours and tech groups,
 * creates the database and keeps the log for Logged. Complaints come in two kinds: a bad entry is
 * logged and skipped while reading goes on, whereas a database lacking something essential also
 * raises a dialog, which the tests count. The special religion settings are read separately, into
 * the database that Load has already built.
 */
#include "country/countrydb.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/data_folder.h"
#include "support/engine_state.h"
#include "world/technology.h"
#include "world/world_databases.h"

namespace {

// Gives all five roles a country. A database without one of them raises an error dialog, so tests
// that expect no dialog need this text.
const char* kSpecial =
    "reserved = { REB = rebels NAT = natives PIR = pirates MER = mercenaries HID = hidden }\n";
// Appended after a test's own countries, so that those take the indices from 1 upwards.
const char* kReservedBlocks = "REB = { } NAT = { } PIR = { } MER = { } HID = { }\n";

class CountryDBTest : public test::EngineStateTest {
protected:
    // These tables are global and outlive the fixture object, so they are dropped here to keep
    // them out of the next test.
    ~CountryDBTest() override {
        DestroyCountryDB();
        DestroyTechGroupTable();
        FreeColourScales();
    }

    // Writes the files (relative path -> text), builds the database and
    // keeps the log; the tech groups "alpha" and "beta" exist, and the
    // political colour scale names its first colours red, green, blue,
    // yellow, purple and cyan.
    CKVCountryDB& Load(const std::map<std::string, std::string>& files) {
        const char* const colours[] = {"red", "green", "blue", "yellow", "purple", "cyan"};
        // A colour's position is its value: blue is third and so becomes 2. The names must be set
        // before the database is created, which looks them up.
        for (std::int32_t i = 0; i < 6; ++i) SetColourScaleRecordName(kPoliticalColourScale, i, colours[i]);
        data.Write("db/technologies/techgroups.txt", "alpha = { } beta = { }");
        for (const auto& [path, text] : files) data.Write(path, text);
        data.StartModLog();
        // Tech groups come before the countries because a block's techgroup is resolved by name
        // during loading: beta, the second, becomes 1. The log is already open, so messages from
        // both steps are caught.
        CreateTechGroupTable();
        CreateCountryDB();
        log = data.TakeModLog();
        return *GetCountryDB();
    }
    // The two texts are joined without a separator, so a list that ends in a bare word or number
    // needs a trailing space or newline, or it would run into REB.
    CKVCountryDB& LoadCountries(const std::string& countries) {
        return Load({{"db/countries.txt", countries + kReservedBlocks},
                     {"db/countries_special.txt", kSpecial}});
    }
    // Reads into the database that Load made, so Load has to come first. The messages are returned
    // and not stored, so Logged doesn't see them.
    std::string ReadReligions(const std::string& text) {
        data.Write("db/religions/religions_special.txt", text);
        data.StartModLog();
        ReadReligionsSpecial();
        return data.TakeModLog();
    }
    bool Logged(const std::string& what) const { return log.find(what) != std::string::npos; }

    test::DataFolder data;
    std::string log;
};

TEST_F(CountryDBTest, TagsAreThreeCapitalsAndEachTagTakesOneIndex) {
    // Lower case is raised, so abc and aBc are the same tag and the second is refused. AND and NOT
    // have the right shape but are refused as well.
    CKVCountryDB& db = LoadCountries(
        "abc = { } AND = { } not = { } AB = { } ABCD = { } A1C = { } aBc = { } XYZ = { } "
        "simple = 3 ");
    EXPECT_EQ(dialog.ShownCount(), 0);
    EXPECT_STREQ(CountryTagFromIndex(0), "---");
    EXPECT_STREQ(CountryTagFromIndex(1), "ABC");
    EXPECT_STREQ(CountryTagFromIndex(2), "XYZ");  // the refused blocks used no index
    EXPECT_STREQ(CountryTagFromIndex(3), "REB");
    // The placeholder at 0, two accepted countries and five reserved ones make 8, so 8 itself is
    // the first index out of range.
    EXPECT_EQ(db.GetCount(), 8);
    EXPECT_STREQ(CountryTagFromIndex(8), "---");
    EXPECT_STREQ(CountryTagFromIndex(-1), "---");
    EXPECT_EQ(CountryIndexFromTag("xyz"), 2);
    EXPECT_EQ(CountryIndexFromTag("---"), 0);
    // An unknown tag gives 0, the same as the placeholder, so 0 has to be read as no country and
    // not as a match.
    EXPECT_EQ(CountryIndexFromTag("QQQ"), 0);
    for (const char* refused : {"AND", "NOT", "AB", "ABCD", "A1C"})
        EXPECT_TRUE(Logged(std::string("Unexpected tag format. Format is AAA to ZZZ: ") + refused)) << refused;
    EXPECT_TRUE(Logged("Not expected already used tag: ABC"));
    EXPECT_TRUE(Logged("Expected complex definition but got simple: simple"));

    const CountryRecord& record = *db.GetRecord(1);
    EXPECT_EQ(record.index, 1);
    EXPECT_EQ(record.picture, kDefaultCountryPicture);
    EXPECT_EQ(record.colour, kNoCountryColour);
    EXPECT_EQ(record.techGroup, 0);
    EXPECT_EQ(record.policy[7], 5);
    // The placeholder is not an empty block: its sliders are 0 and its picture is empty, where a
    // country without settings gets 5 and the default picture.
    const CountryRecord& placeholder = *db.GetRecord(0);
    EXPECT_EQ(placeholder.policy[0], 0);
    EXPECT_TRUE(placeholder.picture.empty());

    EXPECT_EQ(GetRebelsCountryIndex(), 3);
    EXPECT_EQ(GetHiddenCountryIndex(), 7);
    EXPECT_TRUE(IsOrdinaryCountryIndex(1));
    // Ordinary leaves out the placeholder, the five reserved countries and also 8, which lies past
    // the end, so callers need no range check of their own.
    for (int index : {0, 3, 4, 5, 6, 7, 8}) EXPECT_FALSE(IsOrdinaryCountryIndex(index)) << index;
}

TEST_F(CountryDBTest, EveryKeyOfABlockIsRead) {
    CKVCountryDB& db = LoadCountries(
        "AAA = { picture = \"gfx\\x.bmp\" color = Blue techgroup = BETA elector = 2 history = { x = 1 }\n"
        "        policy = { serfdom = 12 land = -1 bogus = 3 } gfx = { army = CCC navy = QQQ fleet = AAA }\n"
        "        leader_language = CCC new_colony = QQQ wrong = 1 }\n"
        "BBB = { color = nocolour techgroup = gamma gfx = 3 policy = 4 leader_language = ZZZ }\n"
        "CCC = { }\n");
    const CountryRecord& a = *db.GetRecord(1);
    EXPECT_EQ(a.picture, "gfx\\x.bmp");
    // Names match whatever their case: Blue and BETA find blue and beta.
    EXPECT_EQ(a.colour, 2);
    EXPECT_EQ(a.techGroup, 1);
    EXPECT_EQ(a.elector, 2);
    EXPECT_EQ(a.policy[7], 12);  // no range check here
    // Out-of-range sliders stay as written in the record. They are brought into 0..10 when a
    // country is created from it, so code that reads the record directly must expect values like
    // -1.
    EXPECT_EQ(a.policy[5], -1);
    EXPECT_EQ(a.leaderLanguage.index, 3);  // defined later in the file
    EXPECT_EQ(a.armyGfx.index, 3);
    // A tag that exists nowhere resolves to 0, and the other keys of the block are still read.
    EXPECT_EQ(a.navyGfx.index, 0);
    EXPECT_EQ(a.newColony.index, 0);
    const CountryRecord& b = *db.GetRecord(2);
    // BBB has something wrong in every key, and each leaves its default behind without spoiling
    // the rest.
    EXPECT_EQ(b.colour, kNoCountryColour);
    EXPECT_EQ(b.techGroup, 0);
    EXPECT_EQ(b.leaderLanguage.index, 0);

    for (const char* line :
         {"Extra information not taken in account (bogus):", "Extra information not taken in account (fleet):",
          "Extra information not taken in account (wrong):", "Expected techgroup as value: techgroup",
          "Expected complex definition but got simple: gfx = 3",
          "Expected complex definition but got simple: policy = 4",
          "Unknown tag for leader_language - skipped: ZZZ\n", "Unknown tag for new_colony - skipped: QQQ\n",
          "Unknown tag for navy in gfx section - skipped: QQQ\n"})
        EXPECT_TRUE(Logged(line)) << line << "\n" << log;
    // The history block is skipped without a message, unlike the unknown keys above.
    EXPECT_FALSE(Logged("(history)"));
    EXPECT_FALSE(Logged("nocolour"));  // an unknown colour is no message
    EXPECT_EQ(dialog.ShownCount(), 0);
}

TEST_F(CountryDBTest, TheThousandAndFirstCountryIsSkipped) {
    std::string text;
    for (int i = 0; i < 1001; ++i) {
        // Counts in base 26 with the first letter starting at C, which keeps clear of AND and NOT.
        // For i = 999 the digits are 1, 12 and 11, giving DML at index 1000; i = 1000 gives DMM,
        // the one that is refused.
        std::string tag = {static_cast<char>('C' + i / 676), static_cast<char>('A' + i / 26 % 26),
                           static_cast<char>('A' + i % 26)};
        text += tag + " = { }\n";
    }
    CKVCountryDB& db = Load({{"db/countries.txt", text}});
    // The limit of 1000 does not include the placeholder, hence 1001 records.
    EXPECT_EQ(db.GetCount(), 1001);
    EXPECT_STREQ(CountryTagFromIndex(1000), "DML");
    EXPECT_TRUE(Logged("Attempted to define more than 1000 countries - entry skipped: DMM"));
}

TEST_F(CountryDBTest, MissingFilesRaiseTheDatabaseErrors) {
    Load({});
    EXPECT_TRUE(Logged("countries.txt was not found!\n"));
    EXPECT_TRUE(Logged("countries_special.txt was not found!\n"));
    EXPECT_TRUE(Logged("countries_statusbars.txt was not found!\n"));
    // One dialog is for having no country and one for the missing reserved roles. The status bar
    // file is optional: its absence is logged but raises no dialog.
    EXPECT_EQ(dialog.ShownCount(), 2);
    EXPECT_NE(dialog.LastText().find("Error in DB: missing reserved country"), std::string::npos);
    EXPECT_EQ(GetCountryCount(), 1);

    // The old database has to go before a second one is loaded. The dialog count isn't reset, so
    // two more errors bring it to 4.
    DestroyCountryDB();
    Load({{"db/countries.txt", "# nothing\n"}, {"db/countries_special.txt", kSpecial}});
    EXPECT_EQ(dialog.ShownCount(), 4);  // no country, and then no reserved one
}

TEST_F(CountryDBTest, ReservedCountriesTakeOneRoleEach) {
    CKVCountryDB& db = Load(
        {{"db/countries.txt", std::string("AAA = { } ") + kReservedBlocks},
         {"db/countries_special.txt",
          std::string("reserved = { AAA = pirates AAA = pirates QQQ = rebels NAT = king REB = { } }\n") +
              kSpecial + "new_colony = { AAA = \"New\" AAA = \"Again\" ZZZ = \"x\" }\nother = 1\n"}});
    EXPECT_EQ(db.piratesCountry, CountryIndexFromTag("PIR"));  // the later country takes the role
    EXPECT_TRUE(Logged("Tag already used for reserved country: AAA"));
    EXPECT_TRUE(Logged("Expected tag as header: QQQ"));
    EXPECT_TRUE(Logged("Not expected reserved entry (accepted value: \"hidden\", \"mercenaries\", \"natives\", "
                       "\"pirates\" or \"rebels\"): NAT"));
    EXPECT_TRUE(Logged("Expected simple assignment - Got this: REB"));
    EXPECT_TRUE(Logged("Header not taken in account: other"));
    // The first prefix for AAA stays; the repeat and the unknown tag ZZZ add nothing.
    ASSERT_EQ(db.newColonyPrefixes.size(), 1u);
    EXPECT_EQ(db.newColonyPrefixes[0].text, "New");
    EXPECT_TRUE(Logged("Not expected already used tag: AAA"));
    // No dialog means that all five roles ended up filled despite the refused entries.
    EXPECT_EQ(dialog.ShownCount(), 0);
}

TEST_F(CountryDBTest, StatusBarColoursSaturate) {
    Load({{"db/countries.txt", std::string("AAA = { } ") + kReservedBlocks},
          {"db/countries_special.txt", kSpecial},
          {"db/map/colorscales/sorvel/countries_statusbars.txt",
           "rgb = { red = { -300 -20 7 } green = { 1 2 3 4 } blue = { 9 } yellow = { 1 2 } purple = { }\n"
           "        mauve = { 1 2 3 } cyan = 3 }\nother = { }\n"}});
    const StatusBarColour* table = GetStatusBarColourTable();
    EXPECT_EQ(table[0].red, 255);
    // The sign is dropped before the cap: -20 becomes 20, and -300 becomes 300 and then 255.
    EXPECT_EQ(table[0].green, 20);
    EXPECT_EQ(table[0].blue, 7);
    // A list that is too long still counts: its first three numbers are stored and the fourth is
    // merely reported.
    EXPECT_EQ(table[1].blue, 3);
    EXPECT_EQ(table[2].red, 255);  // too short: nothing stored
    // No line of the file touches entry 26, so it shows the built-in colour.
    EXPECT_EQ(table[26].green, 192);
    for (const char* line : {"Got rgb color definition longer than three items:",
                             "Premature end of color definition (after red) - Got this: blue",
                             "Premature end of color definition (after green) - Got this: yellow",
                             "Premature end of color definition (empty), in this: purple",
                             "Unknown country color name: mauve", "Expected assignment with list - Got this: cyan",
                             "Header not taken in account: other"})
        EXPECT_TRUE(Logged(line)) << line << "\n" << log;
}

TEST_F(CountryDBTest, ReligionsSpecialListsEachCountryOnce) {
    CKVCountryDB& db = LoadCountries("AAA = { } BBB = { }\n");
    const std::string text =
        "hre = { default_emperor = BBB election_bonus = { AAA BBB AAA QQQ } crown = 1 }\n"
        "religious_cb = { AAA AAA } no_dynastic = { BBB ZZZ }\n"
        "religious_leader = { AAA = none BBB = { } }\nsomething = 1\n";
    std::string first = ReadReligions(text);
    // Reading the same text again must leave the lists as they were. The election bonus holds AAA
    // and BBB, 2 entries, with the repeated AAA and the unknown QQQ left out.
    ReadReligions(text);
    EXPECT_EQ(db.defaultEmperor, 2);
    EXPECT_EQ(db.electionBonus.GetCount(), 2);
    EXPECT_EQ(db.religiousCB.GetCount(), 1);
    EXPECT_EQ(db.noDynastic.GetCount(), 1);
    // Both entries fail, one for its religion and one for its form, and neither leaves a
    // half-filled record.
    EXPECT_TRUE(db.religiousLeaders.empty());
    for (const char* line : {"Expected tag as value: \"QQQ\"", "Extra information not taken in account (crown):",
                             "Unknown religion for religious leader definition: AAA",
                             "Expected simple assignment - Got this: BBB", "Header not taken in account: something"})
        EXPECT_NE(first.find(line), std::string::npos) << line << "\n" << first;
    EXPECT_EQ(dialog.ShownCount(), 0);

    // An empire without its default emperor is an error; no empire is none.
    ReadReligions("hre = { election_bonus = { AAA } }");
    EXPECT_EQ(dialog.ShownCount(), 1);
    EXPECT_NE(dialog.LastText().find("Error in DB: no default Emperor"), std::string::npos);
    // Without an hre block no emperor is demanded, so the count stays at 1. The emperor is back at
    // -1, so BBB from the earlier reads was not carried over.
    ReadReligions("religious_cb = { AAA }");
    EXPECT_EQ(dialog.ShownCount(), 1);
    EXPECT_EQ(db.defaultEmperor, -1);
}

TEST_F(CountryDBTest, LongTextsAreCutAndFlagNamesCleared) {
    const std::string longName(300, 'p');
    CKVCountryDB& db = LoadCountries("AAA = { picture = \"" + longName + "\" }\n");
    EXPECT_EQ(db.GetRecord(1)->picture, longName.substr(0, 255));
    EXPECT_TRUE(Logged("Text longer than 255 characters cut"));
    // Flag names set from code obey the same limit of 255 characters as texts read from a file.
    db.SetFlagName(1, longName.c_str());
    EXPECT_EQ(db.GetRecord(1)->flagName.size(), 255u);
    // An index past the end is ignored without harm to the records that exist.
    db.SetFlagName(5000, "ignored");
    ClearCountryFlagNames();
    EXPECT_TRUE(db.GetRecord(1)->flagName.empty());
}

}  // namespace
