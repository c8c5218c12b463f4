// The sample world's preference files: every country of db\countries.txt
// has one that reads without a report and names only what exists, each
// character leads a fair share of the countries, and the campaign's
// countries hold exactly their files' preferences, inline blocks included.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ai/preferences.h"
#include "ai_preferences.h"
#include "core/keyword_text.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "countries.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "default_world.h"
#include "game/diplomatic_lists.h"
#include "game/global.h"
#include "game/scenario_file.h"
#include "game/scenario_information.h"
#include "platform/dialog.h"
#include "support/data_folder.h"
#include "support/engine_state.h"
#include "support/sample_game.h"
#include "worldgen.h"

namespace {

// Checks the computer players' preference files against the generator that makes them and against
// the campaign that uses them. The dialog here keeps the text of each box, so a test can demand
// that none appeared and print the first if one did. The fixture sets up the sample world, adds
// the campaign and revolt files and installs that dialog. One test loads each country's file and
// holds its values to the bounds of its character; the other loads the campaign and compares each
// country's preferences with its file by writing both out as script text.
class PreferencesRecordingDialog : public platform::Dialog {
public:
    // Answering Ignore lets the reader carry on after a report, so one run can collect several.
    platform::DialogAnswer Show(std::string_view, std::string_view text, platform::DialogButtons) override {
        texts.emplace_back(text);
        return platform::DialogAnswer::Ignore;
    }
    std::vector<std::string> texts;
};

class SamplePreferencesTest : public test::EngineStateTest {
protected:
    // The world is built from the data folder, which works because data is declared before world
    // and members are initialised in that order.
    SamplePreferencesTest() : world(data, test::SampleGame::WorldOnly{}) {
        // The error_code overloads do not throw. A file that failed to arrive shows up in the
        // tests instead, as a campaign that does not load or a revolt text without matches.
        std::error_code ec;
        std::filesystem::create_directories(data.Root() / "scenarios", ec);
        std::filesystem::copy_file(std::filesystem::path(VASTMERE_SAMPLE_WORLD_DIR) / "scenarios" / "campaign.kvs",
                                   data.Root() / "scenarios" / "campaign.kvs", ec);
        std::filesystem::copy_file(std::filesystem::path(VASTMERE_SAMPLE_WORLD_DIR) / "db" / "revolt.txt",
                                   data.Root() / "db" / "revolt.txt", std::filesystem::copy_options::overwrite_existing,
                                   ec);
        platform::SetDialog(&errors);
        BuildKeywordLookup();
    }
    ~SamplePreferencesTest() override {
        ClearDiplomaticLists();
        delete GetScenarioInformation();
        // The member errors dies right after this body, so the base fixture's dialog is put back
        // before the base is torn down.
        platform::SetDialog(&dialog);
    }

    // Turns a record into the script text the game would write for it, so that two records can be
    // compared as strings. Each call reuses the same file name, but the text is returned as a
    // copy, so two calls in one comparison do not disturb each other.
    std::string Written(CKVPreferences& record) {
        CLSList* list = record.WriteScript();
        list->AddRef();
        {
            // The inner scope ends the context before the file is read back, so that the whole
            // text has reached it.
            ParseContext out("written.txt", "w");
            list->WriteText(&out, 0);
        }
        list->Release();
        return data.Read("written.txt");
    }

    test::DataFolder data;
    test::SampleGame world;
    PreferencesRecordingDialog errors;
    CKVGlobal global;
};

// The words of a "key = { ... }" line of a file, none without one.
std::size_t NamesOf(const std::string& body, const std::string& key) {
    // The key must stand at the start of a line, and the list ends at the first closing brace, so
    // only flat lists are counted: "region = { a b }" gives 2.
    const std::regex line("(^|\n)" + key + " = \\{([^}]*)\\}");
    std::smatch found;
    if (!std::regex_search(body, found, line)) return 0;
    std::istringstream words(found[2].str());
    std::size_t count = 0;
    for (std::string word; words >> word;) ++count;
    return count;
}

TEST_F(SamplePreferencesTest, EveryCountryHasAFileThatReadsCleanlyAndEachCharacterLeadsFifteen) {
    const std::vector<worldgen::SampleCountry>& countries = test::DefaultSeedCountries();
    const std::vector<worldgen::SampleAIPreferences> preferences =
        worldgen::BuildSampleAIPreferences(test::DefaultSeedWorld(), countries);
    // Preferences and countries are walked with one index below, so a difference in length must
    // stop the test first.
    ASSERT_EQ(preferences.size(), countries.size());
    std::array<int, 4> characters{};
    int galleys = 0;
    for (std::size_t i = 0; i < countries.size(); ++i) {
        const worldgen::SampleAIPreferences& p = preferences[i];
        SCOPED_TRACE(p.tag);
        // The character's enum value is the index, so the array needs one slot for each character.
        ++characters[static_cast<std::size_t>(p.character)];
        // Once the file is known to equal the generated body, the counts taken from p.body below
        // hold for the file that is loaded.
        ASSERT_EQ(data.Read("ai/" + p.tag + ".txt"), p.body) << "the sample world is the seed's";
        CKVPreferences record;
        ASSERT_TRUE(LoadAIPreferencesFile(worldgen::SampleAIFileName(countries[i]).c_str(), record));
        // front() is evaluated only when the expectation fails, and then there is at least one
        // text.
        EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
        // Every name given exists (an unknown one would be skipped).
        EXPECT_EQ(static_cast<std::size_t>(record.combat.GetCount()), NamesOf(p.body, "combat"));
        EXPECT_EQ(record.continents.size(), NamesOf(p.body, "continent"));
        EXPECT_EQ(record.regions.size(), NamesOf(p.body, "region"));
        galleys += record.galleys ? 1 : 0;
        switch (p.character) {
            case worldgen::AICharacter::kWarlike:
                EXPECT_GE(record.war, 60);
                EXPECT_GE(record.combat.GetCount(), 1);
                EXPECT_LE(record.combat.GetCount(), 3);
                // Exact comparison works here because 1.5 has an exact binary form.
                EXPECT_EQ(record.conquer.enemy, 1.5f);
                EXPECT_EQ(record.garrison.war, 1.5f);
                break;
            case worldgen::AICharacter::kMercantile:
                EXPECT_GE(record.traders, 70);
                EXPECT_LE(record.war, 20);
                EXPECT_GE(record.naval, 1.2f);
                break;
            case worldgen::AICharacter::kColonial:
                EXPECT_GE(record.expansion, 3);
                EXPECT_FALSE(record.continents.empty());
                EXPECT_GE(record.regions.size(), 1u);
                EXPECT_LE(record.regions.size(), 3u);
                EXPECT_GE(record.naval, 1.5f);
                break;
            case worldgen::AICharacter::kCautious:
                EXPECT_LE(record.war, 10);
                EXPECT_EQ(record.garrison.fortress, 1.5f);
                EXPECT_EQ(record.base, 1.5f);
                break;
        }
    }
    for (std::size_t c = 0; c < characters.size(); ++c)
        EXPECT_GE(characters[c], 15) << worldgen::kAICharacterNames[c];
    EXPECT_GT(galleys, 0);
    CKVPreferences defaults;
    EXPECT_TRUE(LoadAIPreferencesFile("default_ai.txt", defaults));
    // The default lies between the characters' bounds: above the cautious 10 and the mercantile
    // 20, below the warlike 60.
    EXPECT_EQ(defaults.war, 30);
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();

    // The revolt records name files that exist.
    const std::string revolts = data.Read("db/revolt.txt");
    const std::regex named("ai = \"([^\"]+)\"");
    int files = 0;
    for (auto it = std::sregex_iterator(revolts.begin(), revolts.end(), named); it != std::sregex_iterator(); ++it) {
        ++files;
        EXPECT_TRUE(std::filesystem::exists(data.Root() / "ai" / (*it)[1].str())) << (*it)[1].str();
    }
    // Without this, a pattern that matched nothing would let the loop above pass unnoticed.
    EXPECT_GT(files, 0);
}

// On the authority, every country the campaign names a file or gives a
// block holds exactly that file's preferences.
TEST_F(SamplePreferencesTest, TheCampaignsCountriesHoldTheirFilesAndTheInlineBlocksReadBackEqual) {
    ASSERT_TRUE(LoadGameFile("scenarios\\campaign.kvs"));
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
    int inline_ = 0, named = 0;
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index) {
        CKVCountry* country = GetCountryByIndex(index);
        // Empty slots and countries on the default file are passed over; what remains has a file
        // of its own or an inline block.
        if (country == nullptr || std::string(country->aifile) == "default_ai.txt") continue;
        SCOPED_TRACE(country->tag);
        ASSERT_NE(country->preferences, nullptr);
        // An empty file name marks a country whose preferences came from a block in the campaign.
        // It is still compared with the file named after its tag, so block and file must say the
        // same.
        if (country->aifile[0] == '\0')
            ++inline_;
        else
            ++named;
        EXPECT_TRUE(country->aifile[0] == '\0' || std::string(country->aifile) == std::string(country->tag) + ".txt");
        CKVPreferences file;
        ASSERT_TRUE(LoadAIPreferencesFile((std::string(country->tag) + ".txt").c_str(), file));
        // The game's look-ups of a flag add it as no: the flags are the
        // game's, the rest must be the file's.
        file.flags = country->preferences->flags;
        EXPECT_EQ(Written(*country->preferences), Written(file));
    }
    // Both kinds must occur, or the comparison would have covered only one way of giving
    // preferences.
    EXPECT_GE(inline_, 3);
    EXPECT_GE(named, 20);
}

}  // namespace
