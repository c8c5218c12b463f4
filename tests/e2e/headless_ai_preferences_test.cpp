// The campaign's AI preferences in whole games: on the authority every
// country holds its file and a save writes the records inline, reloading
// to the same bytes; a client reads no file and writes the names it holds.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai/preferences.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "game/game.h"
#include "game/scenario_file.h"
#include "support/headless_game.h"
#include "support/temp_folder.h"

namespace test {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

HeadlessOptions Campaign(HeadlessRole role, const std::vector<RecordedPacket>* feed) {
    HeadlessOptions options;
    options.seed = 3;
    options.scenario = "scenarios\\campaign.kvs";
    options.role = role;
    options.replay = feed;
    return options;
}

std::size_t Count(const std::string& text, const std::regex& pattern) {
    return static_cast<std::size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern),
                                                  std::sregex_iterator()));
}

TEST(HeadlessAIPreferences, TheAuthoritySavesEveryRecordInlineAndReloadsToTheSameBytes) {
    TempFolder folder;
    HeadlessGame game(folder.Root(), Campaign(HeadlessRole::kSinglePlayer, nullptr));
    ASSERT_TRUE(game.Built());
    int filled = 0;
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index)
        if (const CKVCountry* c = GetCountryByIndex(index); c != nullptr && c->preferences->filled) ++filled;
    EXPECT_GT(filled, 100) << "every country read its file";
    game.RunDays(10);
    ASSERT_TRUE(SaveGameFile("scenarios\\save games\\prefs.kvs", &game.Game()));
    const std::filesystem::path path = folder.Root() / "scenarios" / "save games" / "prefs.kvs";
    const std::string save = ReadFile(path);
    EXPECT_EQ(Count(save, std::regex("\tai = \"")), 0u) << "no record is left as a name";
    EXPECT_GT(Count(save, std::regex("\tai = \\{")), 100u);
    game.Game().RequestLoad("scenarios\\save games\\prefs.kvs");
    game.Game().ProcessSaveLoadRequests();
    ASSERT_FALSE(game.Game().IsFailed());
    ASSERT_TRUE(SaveGameFile("scenarios\\save games\\prefs.kvs", &game.Game()));
    EXPECT_TRUE(ReadFile(path) == save) << "loaded and saved again";
    EXPECT_TRUE(game.Summary().errors.empty()) << game.Summary().errors.front();
}

TEST(HeadlessAIPreferences, AClientReadsNoFileAndWritesTheFileNames) {
    TempFolder folder;
    const std::vector<RecordedPacket> feed;
    HeadlessGame game(folder.Root(), Campaign(HeadlessRole::kReplayClient, &feed));
    ASSERT_TRUE(game.Built());
    ASSERT_TRUE(SaveGameFile("scenarios\\save games\\client.kvs", &game.Game()));
    const std::string save = ReadFile(folder.Root() / "scenarios" / "save games" / "client.kvs");
    const std::string campaign = ReadFile(folder.Root() / "scenarios" / "campaign.kvs");
    // Only the campaign's own inline blocks come back as blocks.
    EXPECT_EQ(Count(save, std::regex("\tai = \\{")), Count(campaign, std::regex("\tai = \\{")));
    EXPECT_GT(Count(save, std::regex("\tai = \"[A-Z]{3}\\.txt\"")), 20u);
    EXPECT_GT(Count(save, std::regex("\tai = \"default_ai\\.txt\"")), 0u) << "the countries made without a block";
}

}  // namespace
}  // namespace test
