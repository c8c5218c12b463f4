// A country's AI preferences: the reader and its bad input, the writer and
// its round trip, the bonus of the preferred geography, and the country
// block's `ai` key on the authority and on a client.
#include "ai/preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/script_reader.h"
#include "core/script_value.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "game/game.h"
#include "game/global.h"
#include "game/scenario_file.h"
#include "game/scenario_information.h"
#include "scenario_world.h"
#include "shell/network.h"
#include "support/fake_session.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"

namespace {

// Each test gets a small scenario world with provinces, a game and a global of its own. Preference
// text goes into the data folder, is read into a CKVPreferences, and the fields, the result of the
// read and the collected errors are compared. ReadFile covers a bare file, while Written and
// ReadBlock form the round trip through a braced block. The later tests go through the file
// loader, whole scenarios and saves, where the country block decides between an inline record and
// a file name.
class AIPreferencesTest : public test::ScenarioWorldTest {
protected:
    AIPreferencesTest() {
        LoadProvinces();
        game = std::make_unique<CKVGame>();
        global = std::make_unique<CKVGlobal>();
        // What the small world's databases lack is no concern here.
        errors.texts.clear();
    }
    // The body runs before the members are destroyed, so the game goes while global and the base
    // fixture still stand. Left to the members' reverse order, global would go first.
    ~AIPreferencesTest() override {
        delete GetScenarioInformation();
        game.reset();
    }

    // Reads the text as a preference file into the record.
    int ReadFile(const std::string& text, CKVPreferences& record) {
        data.Write("ai/t.txt", text);
        ParseContext in("ai/t.txt", "r");
        // Read gives -1 when the text runs out, which is the good ending for a file without
        // braces. It gives 0 at a closing brace and -2 at a key it does not know.
        return record.Read(&in);
    }

    // The record as the writer prints it.
    std::string Written(CKVPreferences& record) {
        CLSList* list = record.WriteScript();
        // Holds the list while it is written; the Release below gives this reference back.
        list->AddRef();
        {
            // The inner scope ends the writing context before the file is read back, so that the
            // text is complete on disk.
            ParseContext out("ai/written.txt", "w");
            EXPECT_EQ(list->WriteText(&out, 0), 0);
        }
        list->Release();
        return data.Read("ai/written.txt");
    }

    // Reads a written block back ("{ ... }").
    int ReadBlock(const std::string& text, CKVPreferences& record) {
        data.Write("ai/block.txt", text);
        ParseContext in("ai/block.txt", "r");
        // Read starts at the first key, so the opening brace has to be taken beforehand; the
        // closing one then ends Read with 0.
        in.lexer->NextToken();  // the "{"
        return record.Read(&in);
    }

    // The lookup is dereferenced unchecked: use it only for a tag whose country the test has
    // already loaded.
    CKVCountry& Country(const char* tag) { return *GetCountryByIndex(CountryIndexFromTag(tag)); }

    std::unique_ptr<CKVGame> game;
    std::unique_ptr<CKVGlobal> global;
};

// Later tests lean on these defaults: a whole number no file has touched reads 0, and an untouched
// weight reads 1.
TEST_F(AIPreferencesTest, ANewRecordHoldsTheDefaults) {
    const CKVPreferences record;
    EXPECT_FALSE(record.ferocity || record.galleys || record.sreligion || record.filled);
    EXPECT_EQ(record.tradingpost + record.neighbour + record.enemies + record.expansion + record.traders +
                  record.monopoly + record.war,
              0);
    for (const float weight : {record.base, record.front, record.naval, record.conquer.enemy, record.conquer.supply,
                               record.conquer.distance, record.conquer.owner, record.conquer.notsupply,
                               record.conquer.base, record.garrison.fortress, record.garrison.strategic,
                               record.garrison.size, record.garrison.supply, record.garrison.war})
        EXPECT_EQ(weight, 1.0f);
    EXPECT_TRUE(record.areas.empty() && record.regions.empty() && record.continents.empty());
    EXPECT_EQ(record.combat.GetCount(), 0);
}

TEST_F(AIPreferencesTest, TheReaderTakesEachKeyAsItsKindAndStopsAtAnUnknownOne) {
    const std::int32_t west = GetAreaIndex("west");
    const std::int32_t deep = GetAreaIndex("deep");
    // Each case is a complete file read into a fresh record. A null report is a check too: the
    // read must then leave no error at all.
    struct Case {
        const char* text;
        int result;
        const char* report;  // a part of the parse error, or null
        std::function<void(const CKVPreferences&)> check;
    } cases[] = {
        {"base = 0 front = -3", -1, nullptr,
         [](const CKVPreferences& p) {
             // Both weights have a floor of 0.001, which 0 and -3 alike are raised to.
             EXPECT_EQ(p.base, 0.001f);
             EXPECT_EQ(p.front, 0.001f);
         }},
        {"area = { west } area = { }", -1, nullptr, [](const CKVPreferences& p) { EXPECT_TRUE(p.areas.empty()); }},
        {"area = { west nowhere deep , west }", -1, nullptr,
         [&](const CKVPreferences& p) { EXPECT_EQ(p.areas, (std::vector<std::int32_t>{west, deep, west})); }},
        {"continent = { europe } region = { r atlantis }", -1, nullptr,
         [](const CKVPreferences& p) {
             // An unknown name such as atlantis is dropped without a report, and the names beside
             // it stay.
             EXPECT_EQ(p.continents, std::vector<std::int32_t>{GetContinentIndex("europe")});
             EXPECT_EQ(p.regions, std::vector<std::int32_t>{GetRegionIndex("r")});
         }},
        {"area = west war = 3", -1, nullptr,
         [&](const CKVPreferences& p) {
             // A name without braces makes a list of one, and the reader goes on with the next
             // key, war.
             EXPECT_EQ(p.areas, std::vector<std::int32_t>{west}) << "a lone name never reads on past its key";
             EXPECT_EQ(p.war, 3);
         }},
        {"galleys = 1 sreligion = yes ferocity = no", -1, nullptr,
         [](const CKVPreferences& p) {
             EXPECT_FALSE(p.galleys) << "only the keyword yes";
             EXPECT_TRUE(p.sreligion);
             EXPECT_FALSE(p.ferocity);
         }},
        {"war = 12abc naval = 1.25 expansion = 99999999999 enemies = -20", -1, nullptr,
         [](const CKVPreferences& p) {
             // The digits in front count, giving 12. The letters after them neither become a key
             // nor raise an error, and naval is read as usual.
             EXPECT_EQ(p.war, 12);
             EXPECT_EQ(p.naval, 1.25f);
             EXPECT_EQ(p.expansion, 10000) << "kept within the preferences' range";
             EXPECT_EQ(p.enemies, -20);
         }},
        {"naval = 1e999 base = nan", -1, nullptr,
         [](const CKVPreferences& p) {
             // 1e999 is beyond what a float can hold, and nan would spoil every sum it enters, so
             // neither may reach the record as it stands.
             EXPECT_TRUE(std::isfinite(p.naval));
             EXPECT_TRUE(std::isfinite(p.base) && p.base >= 0.001f);
         }},
        {"combat = { BBB ZZZ CCC BBB }", -1, nullptr,
         [](const CKVPreferences& p) {
             // Four names leave two: ZZZ is no country and the second BBB is a repeat. The area
             // list above, by contrast, keeps west twice. The ASSERT leaves this lambda before
             // GetAt could run on a shorter list.
             ASSERT_EQ(p.combat.GetCount(), 2);
             EXPECT_EQ(p.combat.GetAt(0), CountryIndexFromTag("BBB"));
             EXPECT_EQ(p.combat.GetAt(1), CountryIndexFromTag("CCC"));
         }},
        {"flags = { crowned = yes Exiled = no } traders = 70", -1, nullptr,
         [](const CKVPreferences& p) {
             CAIFlags flags = p.flags;
             // Flag names match whatever their case. Exiled was set to no and still exists, so
             // Exists tells that a flag is present, not that it is on.
             EXPECT_TRUE(flags.GetFlag("CROWNED"));
             EXPECT_TRUE(flags.Exists("exiled"));
             EXPECT_EQ(p.traders, 70);
         }},
        {"war = 40 bogus = 3 expansion = 5", -2, "ai-prefs : Unexpected field",
         [](const CKVPreferences& p) {
             EXPECT_EQ(p.war, 40) << "the fields before stay set";
             EXPECT_EQ(p.expansion, 0) << "nothing after is read";
         }},
        {"conquer = { enemy = 2 base = 0.5 } garrison = { war = 1.5 size = 3 }", -1, nullptr,
         [](const CKVPreferences& p) {
             EXPECT_EQ(p.conquer.enemy, 2.0f);
             // The sub-blocks reuse key names of the record: this base and the garrison's war are
             // fields of their own, apart from record.base and record.war.
             EXPECT_EQ(p.conquer.base, 0.5f);
             EXPECT_EQ(p.garrison.war, 1.5f);
             EXPECT_EQ(p.garrison.size, 3.0f);
         }},
        {"conquer = { enemy = 2 fortress = 1 } war = 9", -2, "unknown lhs in conquerprefs",
         [](const CKVPreferences& p) {
             // An unknown key inside a sub-block ends the whole read, not just the block: the -2
             // is passed up and war = 9 is not reached. What the block had set before stays set.
             EXPECT_EQ(p.conquer.enemy, 2.0f);
             EXPECT_EQ(p.war, 0);
         }},
        {"garrison = { enemy = 2 }", -2, "unknown lhs in conquerprefs", [](const CKVPreferences&) {}},
        {"war = { 5 } monopoly = 30", -1, nullptr,
         [](const CKVPreferences& p) {
             EXPECT_EQ(p.war, 0) << "a block where a number belongs is passed over";
             EXPECT_EQ(p.monopoly, 30);
         }},
        {"area = { west", -1, nullptr, [&](const CKVPreferences& p) { EXPECT_EQ(p.areas.size(), 1u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The error list gathers across reads, so it is emptied here to keep one case's report
        // from counting for the next.
        errors.texts.clear();
        CKVPreferences record;
        EXPECT_EQ(ReadFile(c.text, record), c.result);
        if (c.report != nullptr) {
            EXPECT_TRUE(errors.Saw(c.report));
        } else {
            // The message after << is evaluated only when the check fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
        }
        c.check(record);
    }
}

TEST_F(AIPreferencesTest, AWrittenRecordReadsBackEqualAndWritesTheSameText) {
    CKVPreferences record;
    // The floats here have at most three decimals, as many as the writer prints. A value like
    // 1.3336 would be saved as 1.334 and not read back equal.
    ASSERT_EQ(ReadFile("flags = { crowned = yes exiled = no } combat = { CCC BBB } continent = { europe } "
                       "region = { r } area = { deep west } war = 77 ferocity = yes naval = 1.333 galleys = yes "
                       "base = 0.25 front = 1.5 expansion = 3 tradingpost = 40 neighbour = 30 enemies = -20 "
                       "traders = 90 monopoly = 45 sreligion = yes garrison = { fortress = 1.5 strategic = 0.5 } "
                       "conquer = { distance = 0.75 notsupply = 2 }",
                       record),
              -1);
    // An event may name a flag with a blank: it would break the save.
    record.flags.SetFlag("two words");
    // The flag with the blank stays in the record but is left out of the text, so the record read
    // back lacks it and still writes the same text.
    const std::string text = Written(record);
    EXPECT_EQ(text.find("two words"), std::string::npos);
    // The keys in the writer's order, floats with three decimals.
    std::size_t at = 0;
    // enemy = 1.000 was not in the input: the writer also prints a conquer weight that still has
    // its default.
    for (const char* key : {"flags", "combat", "CCC", "BBB", "continent", "europe", "region", "area", "deep", "west",
                            "war = 77", "ferocity = yes", "naval = 1.333", "galleys = yes", "base = 0.250",
                            "front = 1.500", "expansion = 3", "tradingpost = 40", "neighbour = 30", "enemies = -20",
                            "traders = 90", "monopoly = 45", "sreligion = yes", "garrison", "fortress = 1.500",
                            "strategic = 0.500", "conquer", "enemy = 1.000", "distance = 0.750", "notsupply = 2.000"}) {
        // Each search starts where the key before was found, so a key written too early is missed
        // and fails the test, even though it is in the text.
        const std::size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " after byte " << at << " in\n" << text;
        at = found;
    }
    CKVPreferences back;
    // The result is 0 here, not -1, because the written block ends with its own closing brace.
    EXPECT_EQ(ReadBlock(text, back), 0);
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
    ASSERT_EQ(back.combat.GetCount(), 2);
    EXPECT_EQ(back.combat.GetAt(0), CountryIndexFromTag("CCC"));
    EXPECT_EQ(back.combat.GetAt(1), CountryIndexFromTag("BBB"));
    EXPECT_EQ(back.areas, record.areas);
    // Writing the second record again compares every printed field at once, including those
    // without a check of their own.
    EXPECT_EQ(Written(back), text);
}

// Countries depend on this layering, as their own file is read over the default one. In the
// country test below, war goes from 33 to 88 while traders stays 9.
TEST_F(AIPreferencesTest, AFileReadOverAFilledRecordChangesOnlyTheKeysItNames) {
    CKVPreferences record;
    ReadFile("war = 50 naval = 2 area = { west } flags = { crowned = yes }", record);
    ReadFile("expansion = 4 area = { deep }", record);
    EXPECT_EQ(record.war, 50);
    EXPECT_EQ(record.naval, 2.0f);
    EXPECT_EQ(record.expansion, 4);
    EXPECT_EQ(record.areas, std::vector<std::int32_t>{GetAreaIndex("deep")}) << "a list named is replaced";
    EXPECT_TRUE(record.flags.Exists("crowned"));
}

TEST_F(AIPreferencesTest, PreferenceBonusAddsUpTheThreeLists) {
    const CProvince& province = *GetProvince(1);
    struct Case {
        bool area, region, continent;
        // The lists add 50 for the area, 25 for the region and 10 for the continent, so all three
        // give 85.
        std::int32_t bonus;
    } cases[] = {{false, false, false, 0}, {true, false, false, 50}, {false, true, false, 25},
                 {false, false, true, 10}, {true, true, true, 85},  {false, true, true, 35}};
    for (const Case& c : cases) {
        CKVPreferences record;
        // Another area listed first never counts.
        record.areas = {GetAreaIndex("deep")};
        // The province's own area comes second in the list, so a match has to be found past the
        // first entry: 7 + 50 = 57.
        if (c.area) record.areas.push_back(province.GetArea());
        if (c.region) record.regions.push_back(province.GetRegion());
        if (c.continent) record.continents.push_back(province.GetContinent());
        // The 7 passed in shows that the bonus is added to the caller's value and does not replace
        // it.
        EXPECT_EQ(PreferenceBonus(7, province, record), 7 + c.bonus) << c.area << c.region << c.continent;
    }
}

// The country's `ai` key: a block is the whole record and comes back
// inline; a file is read on the authority and the record it filled is
// written inline; a client keeps the names.
TEST_F(AIPreferencesTest, TheCountryBlockReadsABlockOrNamesAFileAndTheSaveWritesWhatThisMachineHolds) {
    // Both files must exist before the scenario is read, because the default file is read as each
    // country is made and bold.txt as its block is.
    data.Write("ai/default_ai.txt", "war = 33 traders = 9");
    data.Write("ai/bold.txt", "war = 88");
    ASSERT_EQ(ReadText("header = { startyear = 1419 }\ncountry = { tag = AAA ai = { war = 70 area = { west } } }\n"
                       "country = { tag = BBB ai = \"bold.txt\" }\n"
                       "country = { tag = CCC ai = 5 }\n"),
              0);
    // The 5 is neither a block nor a name, so it is reported and CCC keeps the default file's
    // name, as checked below.
    EXPECT_TRUE(errors.Saw("No filename"));
    CKVCountry& a = Country("AAA");
    // An inline block clears the file name, so that the record and a name do not both claim to be
    // the source.
    EXPECT_STREQ(a.aifile, "");
    EXPECT_EQ(a.preferences->war, 70);
    EXPECT_EQ(a.preferences->traders, 0) << "the block is the record: the default file is not in it";
    CKVCountry& b = Country("BBB");
    EXPECT_EQ(b.preferences->war, 88) << "its own file";
    EXPECT_EQ(b.preferences->traders, 9) << "over the default file read when the country was made";
    EXPECT_STREQ(Country("CCC").aifile, "default_ai.txt");

    ASSERT_TRUE(SaveGameFile("scenarios/s.kvs", game.get()));
    const std::string save = ReadBack("scenarios/s.kvs");
    EXPECT_EQ(save.find("ai = \""), std::string::npos) << "every record was filled here";
    EXPECT_NE(save.find("war = 70"), std::string::npos);
    EXPECT_NE(save.find("war = 88"), std::string::npos);

    // Loaded again, the inline blocks give the same records.
    game.reset();
    // The countries are held in a table outside the game object. With its slots emptied, what
    // Country returns below comes from loading the save.
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index) SetCountryAtIndex(index, nullptr);
    game = std::make_unique<CKVGame>();
    // The default file now says war = 1 and names no traders. BBB's 88 and 9 can therefore only
    // come from the inline block in the save.
    data.Write("ai/default_ai.txt", "war = 1");
    ASSERT_TRUE(LoadGameFile("scenarios/s.kvs"));
    EXPECT_EQ(Country("BBB").preferences->war, 88);
    EXPECT_EQ(Country("BBB").preferences->traders, 9);
    EXPECT_EQ(Country("AAA").preferences->areas, std::vector<std::int32_t>{GetAreaIndex("west")});
}

// The files swept with damaged copies, as the other data files are: every
// cut of a good file and every byte of it changed, absurd numbers, a key
// misspelt and the file missing. No copy crashes or leaves a number outside
// the ranges the computer player sums in; a damaged file is not taken in
// part and says so; a missing one says so.
TEST_F(AIPreferencesTest, DamagedPreferenceFilesAreSaidAndLeaveTheDefaults) {
    const std::string good =
        "war = 40 traders = 30 monopoly = 20 expansion = 60 tradingpost = 25 neighbour = 10 enemies = 5\n"
        "naval = 1.5 base = 2 front = 0.5 galleys = yes sreligion = yes area = { west } combat = { BBB }\n"
        "conquer = { enemy = 2 base = 0.5 } garrison = { war = 1.5 size = 3 } flags = { crowned = yes }\n";
    // The isfinite test has to stand beside the bounds, since a NaN compares false with both and
    // would pass. base and front have the tighter lower bound of 0.001.
    const auto inRange = [](const CKVPreferences& p) {
        for (const std::int32_t value : {p.war, p.traders, p.monopoly, p.expansion, p.tradingpost, p.neighbour, p.enemies})
            if (value < -10000 || value > 10000) return false;
        for (const float weight : {p.naval, p.base, p.front, p.conquer.enemy, p.conquer.supply, p.conquer.distance,
                                   p.conquer.owner, p.conquer.notsupply, p.conquer.base, p.garrison.fortress,
                                   p.garrison.strategic, p.garrison.size, p.garrison.supply, p.garrison.war})
            if (!std::isfinite(weight) || weight < -1000.0f || weight > 1000.0f) return false;
        return p.base >= 0.001f && p.front >= 0.001f;
    };
    std::vector<std::string> copies;
    // The cuts run from the empty text to the whole file less its last byte.
    for (std::size_t n = 0; n < good.size(); ++n) copies.push_back(good.substr(0, n));
    // Three changes are made to each byte: 0x01 turns a 4 into a 5, 0x20 swaps a letter's case or
    // makes a blank a zero byte, and 0x80 leaves ASCII. With the cuts that makes four copies per
    // byte of the file.
    for (std::size_t at = 0; at < good.size(); ++at)
        for (const unsigned char flip : {0x01, 0x20, 0x80}) {
            std::string changed = good;
            changed[at] = static_cast<char>(changed[at] ^ flip);
            copies.push_back(changed);
        }
    for (const std::string& copy : copies) {
        data.Write("ai/swept.txt", copy);
        CKVPreferences record;
        // The result is left unchecked, because a changed copy can still be a good file: war = 50
        // in place of 40 is taken as it stands. Only the ranges must hold.
        LoadAIPreferencesFile("swept.txt", record);
        EXPECT_TRUE(inRange(record)) << copy;
    }

    const struct {
        const char* label;
        const char* text;  // null: no file
        // The value LoadAIPreferencesFile must return. Numbers out of range are pulled in and the
        // file still counts as taken, while a key it does not know refuses the whole file.
        bool taken;
        const char* said;
        std::function<void(const CKVPreferences&)> check;
    } cases[] = {
        {"absurd numbers", "war = -99999999999 traders = 99999999999 naval = -1e30 garrison = { war = 1e38 }", true,
         "ai-prefs: war = -99999999999 is out of range; -10000 is used",
         [](const CKVPreferences& p) {
             EXPECT_EQ(p.war, -10000);
             EXPECT_EQ(p.traders, 10000);
             // Weights are held between -1000 and 1000, so -1e30 and 1e38 end at the two limits.
             EXPECT_EQ(p.naval, -1000.0f);
             EXPECT_EQ(p.garrison.war, 1000.0f);
         }},
        {"a key misspelt", "war = 40 wra = 3 traders = 70", false, "ai\\swept.txt is damaged near line 1",
         [](const CKVPreferences& p) {
             // Read by itself would leave war at 40, as the reader test above shows. The loader
             // must not pass on such a half-read record.
             EXPECT_EQ(p.war, 0) << "nothing of it is taken";
             EXPECT_FALSE(p.filled);
         }},
        {"a sub-block misspelt", "conquer = { enemy = 2 enmy = 4 }\nwar = 7", false, "is damaged near line 1",
         [](const CKVPreferences& p) { EXPECT_EQ(p.conquer.enemy, 1.0f); }},
        {"no file", nullptr, false, "ai\\swept.txt is missing",
         [](const CKVPreferences& p) { EXPECT_FALSE(p.filled); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new log for each case, so that the text searched below was written by this load.
        data.StartModLog();
        // The case before leaves its swept.txt behind, so a case without text has to remove the
        // file to find it missing.
        if (c.text != nullptr) data.Write("ai/swept.txt", c.text);
        else std::filesystem::remove(data.Root() / "ai" / "swept.txt");
        CKVPreferences record;
        EXPECT_EQ(LoadAIPreferencesFile("swept.txt", record), c.taken);
        const std::string log = data.TakeModLog();
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
        c.check(record);
    }
}

TEST_F(AIPreferencesTest, AClientReadsNoFileAndWritesTheNamesItHolds) {
    data.Write("ai/default_ai.txt", "war = 33");
    data.Write("ai/bold.txt", "war = 88");
    // The session must be open before the scenario is read, since the country block decides while
    // reading whether this machine may open the files.
    test::OpenFakeSession(false, 2, 1);
    ASSERT_EQ(ReadText("header = { startyear = 1419 }\ncountry = { tag = AAA ai = \"bold.txt\" }\n"
                       "country = { tag = BBB ai = { war = 5 } }\n"),
              0);
    EXPECT_FALSE(Country("AAA").preferences->filled);
    // Neither 33 from the default file nor 88 from bold.txt has arrived; the record still holds
    // its defaults.
    EXPECT_EQ(Country("AAA").preferences->war, 0);
    EXPECT_EQ(Country("BBB").preferences->war, 5) << "a block is read on every machine";
    ASSERT_TRUE(SaveGameFile("scenarios/c.kvs", game.get()));
    const std::string save = ReadBack("scenarios/c.kvs");
    // The unfilled record makes the save write the name, so AAA's real preferences are not
    // replaced by zeros and ones. BBB's record came from a block and is written as one.
    EXPECT_NE(save.find("ai = \"bold.txt\""), std::string::npos) << "never a block of defaults";
    EXPECT_NE(save.find("war = 5"), std::string::npos);
    // Ends the session, so that a later test in this process does not start out as a client.
    DestroyNetwork();
}

}  // namespace
