// The campaign's AI preferences in whole games: on the authority every
// country holds its file and a save writes the records inline, reloading
// to the same bytes; a client reads no file and writes the names it holds.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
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

// How often the text holds the words (a plain search: a regular expression
// over a whole save took most of these tests' time in the sanitizer build).
std::size_t Count(const std::string& text, std::string_view words) {
    std::size_t n = 0;
    for (std::size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + words.size())) ++n;
    return n;
}

// The records named by a country's own file: `ai = "ABC.txt"`, a tag of
// three capitals.
std::size_t CountTagFiles(const std::string& text) {
    constexpr std::string_view kHead = "\tai = \"";
    const auto capital = [&](std::size_t i) { return text[i] >= 'A' && text[i] <= 'Z'; };
    std::size_t n = 0;
    for (std::size_t at = text.find(kHead); at != std::string::npos; at = text.find(kHead, at + 1)) {
        const std::size_t tag = at + kHead.size();
        if (tag + 8 <= text.size() && capital(tag) && capital(tag + 1) && capital(tag + 2) &&
            text.compare(tag + 3, 5, ".txt\"") == 0)
            ++n;
    }
    return n;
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
    EXPECT_EQ(Count(save, "\tai = \""), 0u) << "no record is left as a name";
    EXPECT_GT(Count(save, "\tai = {"), 100u);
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
    EXPECT_EQ(Count(save, "\tai = {"), Count(campaign, "\tai = {"));
    EXPECT_GT(CountTagFiles(save), 20u);
    EXPECT_GT(Count(save, "\tai = \"default_ai.txt\""), 0u) << "the countries made without a block";
}

}  // namespace
}  // namespace test
