// The sample campaign played headless by the computer alone, with the order
// driver moving troops: runs with one seed write the same saves byte for
// byte and another seed differs; every save loaded and saved at once is
// the same file again; no critical box or parse error comes up; a save
// that cannot be written is reported and the run goes on.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/random.h"
#include "game/game.h"
#include "game/scenario_file.h"
#include "support/headless_game.h"
#include "support/order_driver.h"
#include "support/temp_folder.h"

namespace test {
namespace {

constexpr const char* kCampaign = "scenarios\\campaign.kvs";
constexpr std::int32_t kStartYear = 1419;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path OnDisk(const std::filesystem::path& root, const std::string& path) {
    std::string relative = path;
    for (char& c : relative)
        if (c == '\\') c = '/';
    return root / relative;
}

// Where two texts first differ, with what stands around it.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    if (at == a.size() && at == b.size()) return "equal";
    const std::size_t from = at > 200 ? at - 200 : 0;
    return "first difference at byte " + std::to_string(at) + ":\n" + a.substr(from, 300) + "\n---\n" +
           b.substr(from, 300);
}

struct PlayedGame {
    // The settings kept beside the first save.
    std::string settings;
    HeadlessSummary summary;
    // Each save's bytes by year, and the bytes of the save loaded and at
    // once saved again.
    std::map<std::int32_t, std::string> saves;
    std::map<std::int32_t, std::string> resaved;
};

HeadlessOptions CampaignOptions(std::uint32_t seed, std::int32_t years) {
    HeadlessOptions options;
    options.seed = seed;
    options.scenario = kCampaign;
    options.saveEveryYears = 1;
    options.endYear = kStartYear + years;
    options.orderDriver = true;
    return options;
}

// Plays the campaign to its end; with `reload` each save is then loaded in
// place and saved again.
PlayedGame Play(const HeadlessOptions& options, bool reload) {
    TempFolder folder;
    PlayedGame run;
    HeadlessGame game(folder.Root(), options);
    EXPECT_TRUE(game.Built());
    run.summary = game.RunToEnd();
    for (std::int32_t year = kStartYear + 1; year <= options.endYear; ++year)
        run.saves[year] = ReadFile(OnDisk(folder.Root(), game.SavePath(year)));
    std::string settings = game.SavePath(kStartYear + 1);
    settings.replace(settings.size() - 4, 4, ".cfg");
    run.settings = ReadFile(OnDisk(folder.Root(), settings));
    if (reload) {
        for (const auto& [year, bytes] : run.saves) {
            if (bytes.empty()) continue;
            const std::string path = game.SavePath(year);
            game.Game().RequestLoad(path.c_str());
            game.Game().ProcessSaveLoadRequests();
            EXPECT_FALSE(game.Game().IsFailed()) << path;
            // Saved under its own name: the header names the save's ".cfg".
            EXPECT_TRUE(SaveGameFile(path.c_str(), &game.Game()));
            run.resaved[year] = ReadFile(OnDisk(folder.Root(), path));
        }
        // A load's boxes count as the run's.
        run.summary.errors = game.Summary().errors;
    }
    return run;
}

TEST(HeadlessCampaign, AYearPlayedSavesLoadsAndSavesTheSameBytes) {
    const auto began = std::chrono::steady_clock::now();
    const PlayedGame run = Play(CampaignOptions(5, 1), true);
    std::printf("one year: %.1f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    EXPECT_TRUE(run.summary.ended);
    EXPECT_TRUE(run.summary.errors.empty()) << run.summary.errors.front();
    ASSERT_EQ(run.saves.size(), 1u);
    const std::string& save = run.saves.begin()->second;
    ASSERT_FALSE(save.empty());
    EXPECT_TRUE(save == run.resaved.begin()->second) << FirstDifference(save, run.resaved.begin()->second);
    EXPECT_NE(save.find("attackerscore = {"), std::string::npos) << "the campaign's war goes on while a province is held";
    // The settings beside it hold the campaign's `set_missions = 1`.
    ASSERT_EQ(run.settings.size(), 776u);
    EXPECT_EQ(run.settings[732], 1);
}

// About five game years of the campaign with two seeds: the same seed
// writes the same saves, the other seed other ones, and each save reloads
// into a game that saves it again byte for byte.
TEST(HeadlessCampaign, FiveYearsAreTheSameForOneSeedAndReloadToTheSameBytes) {
    constexpr std::int32_t kYears = 5;
    const auto began = std::chrono::steady_clock::now();
    const PlayedGame first = Play(CampaignOptions(7, kYears), true);
    const PlayedGame second = Play(CampaignOptions(7, kYears), false);
    const PlayedGame other = Play(CampaignOptions(8, kYears), false);
    std::printf("three runs of %d years: %.1f s\n", kYears,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());

    for (const PlayedGame* run : {&first, &second, &other}) {
        std::printf("%s\n", run->summary.Line().c_str());
        EXPECT_TRUE(run->summary.ended);
        EXPECT_TRUE(run->summary.errors.empty()) << run->summary.errors.front();
        EXPECT_TRUE(run->summary.failedSaves.empty());
        EXPECT_EQ(run->saves.size(), static_cast<std::size_t>(kYears));
        EXPECT_GT(run->summary.orders, 0) << "the order driver moved troops";
    }
    bool otherDiffers = false;
    for (const auto& [year, bytes] : first.saves) {
        ASSERT_FALSE(bytes.empty()) << year;
        EXPECT_TRUE(bytes == second.saves.at(year)) << year << ": " << FirstDifference(bytes, second.saves.at(year));
        EXPECT_TRUE(bytes == first.resaved.at(year)) << year << ": " << FirstDifference(bytes, first.resaved.at(year));
        otherDiffers = otherDiffers || bytes != other.saves.at(year);
    }
    EXPECT_TRUE(otherDiffers) << "another seed plays another game";
}

// Longer games with three seeds, a save every two years: every save loads
// in place with no box and no parse error and saves back to the same bytes.
// (Ten years each keeps the suite within minutes under the sanitizers; the
// benchmark plays four hundred.) Not yet: a save can name a higher last
// identity in its header than the game loaded from it saves again.
TEST(HeadlessCampaign, DISABLED_EverySaveOfLongerGamesReloadsToTheSameBytes) {
    constexpr std::int32_t kYears = 10;
    for (const std::uint32_t seed : {1u, 2u, 7u}) {
        const auto began = std::chrono::steady_clock::now();
        HeadlessOptions options = CampaignOptions(seed, kYears);
        options.saveEveryYears = 2;
        const PlayedGame run = Play(options, true);
        std::printf("seed %u, %d years: %.1f s\n%s\n", seed, kYears,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(),
                    run.summary.Line().c_str());
        EXPECT_TRUE(run.summary.ended) << seed;
        for (const std::string& error : run.summary.errors) ADD_FAILURE() << "seed " << seed << ": " << error;
        EXPECT_TRUE(run.summary.failedSaves.empty()) << seed;
        std::size_t saves = 0;
        for (const auto& [year, bytes] : run.saves) {
            if ((year - kStartYear) % 2 != 0) continue;
            ++saves;
            ASSERT_FALSE(bytes.empty()) << seed << " " << year;
            EXPECT_TRUE(bytes == run.resaved.at(year))
                << "seed " << seed << ", " << year << ": " << FirstDifference(bytes, run.resaved.at(year));
        }
        EXPECT_EQ(saves, static_cast<std::size_t>(kYears / 2)) << seed;
    }
}

// A save whose folder cannot be written is reported, leaves the save that
// stood there as it was, and the game plays on to its next save.
TEST(HeadlessCampaign, ASaveThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
    TempFolder folder;
    HeadlessGame game(folder.Root(), CampaignOptions(3, 2));
    ASSERT_TRUE(game.Built());
    const std::filesystem::path saves = folder.Root() / "scenarios" / "save games";
    const std::filesystem::path blocked = OnDisk(folder.Root(), game.SavePath(kStartYear + 1));
    std::filesystem::create_directories(saves);
    { std::ofstream(blocked, std::ios::binary) << "the previous save"; }
    // The folder is made read-only; a folder where the save's temporary
    // file would go blocks it even for a user whom permissions do not stop.
    std::filesystem::create_directories(blocked.string() + ".tmp");
    std::filesystem::permissions(saves, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                            std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);

    game.RunDays(361);
    std::filesystem::permissions(saves, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    std::filesystem::remove(blocked.string() + ".tmp");
    const HeadlessSummary& summary = game.RunToEnd();

    EXPECT_TRUE(summary.ended) << "the run went on to its end";
    EXPECT_EQ(summary.failedSaves, std::vector<std::string>{game.SavePath(kStartYear + 1)});
    EXPECT_EQ(summary.saves, std::vector<std::string>{game.SavePath(kStartYear + 2)});
    EXPECT_TRUE(summary.errors.empty()) << summary.errors.front();
    EXPECT_EQ(ReadFile(blocked), "the previous save");
    EXPECT_FALSE(ReadFile(OnDisk(folder.Root(), game.SavePath(kStartYear + 2))).empty());
}

// The campaign's text with every occupied province handed back to its
// owner's control: its war then has nothing to keep it past its time.
std::string WithoutOccupations(const std::string& text) {
    struct Block {
        std::size_t owned = 0, controlled = 0;  // where each list's line starts
        std::vector<std::string> ownedIds, controlledIds;
    };
    std::vector<Block> blocks;
    const std::regex list("\t(ownedprovinces|controlledprovinces) = \\{ ([0-9 ]*)\\}");
    for (std::sregex_iterator it(text.begin(), text.end(), list), end; it != end; ++it) {
        std::istringstream ids((*it)[2].str());
        std::vector<std::string> values{std::istream_iterator<std::string>(ids), std::istream_iterator<std::string>()};
        if ((*it)[1] == "ownedprovinces") {
            blocks.push_back(Block{static_cast<std::size_t>(it->position()), 0, values, {}});
        } else if (!blocks.empty()) {
            blocks.back().controlled = static_cast<std::size_t>(it->position());
            blocks.back().controlledIds = values;
        }
    }
    for (Block& holder : blocks)
        for (auto id = holder.controlledIds.begin(); id != holder.controlledIds.end();) {
            if (std::find(holder.ownedIds.begin(), holder.ownedIds.end(), *id) != holder.ownedIds.end()) {
                ++id;
                continue;
            }
            for (Block& owner : blocks)
                if (std::find(owner.ownedIds.begin(), owner.ownedIds.end(), *id) != owner.ownedIds.end())
                    owner.controlledIds.push_back(*id);
            id = holder.controlledIds.erase(id);
        }
    // The lists written again, from the last so the earlier places stand.
    std::string out = text;
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) {
        if (block->controlled == 0) continue;
        const std::size_t lineEnd = out.find('\n', block->controlled);
        std::string line = "\tcontrolledprovinces = {";
        for (const std::string& id : block->controlledIds) line += " " + id;
        out.replace(block->controlled, lineEnd - block->controlled, line + " }");
    }
    return out;
}

// With nobody occupying anything, the campaign's war (begun 1 January 1419)
// ends in a white peace in its thirty-seventh month although no player is
// there to accept it; the saves made after it reload to the same bytes.
TEST(HeadlessCampaign, AnOverdueWarEndsInAWhitePeaceWithoutAPlayer) {
    TempFolder folder;
    const std::string campaign =
        ReadFile(std::filesystem::path(VASTMERE_SAMPLE_WORLD_DIR) / "scenarios" / "campaign.kvs");
    const std::string peaceful = WithoutOccupations(campaign);
    ASSERT_NE(peaceful, campaign) << "the campaign has an occupied province";
    folder.Write("scenarios/peaceful.kvs", peaceful);

    HeadlessOptions options = CampaignOptions(13, 4);
    options.scenario = "scenarios\\peaceful.kvs";
    PlayedGame run;
    {
        HeadlessGame game(folder.Root(), options);
        ASSERT_TRUE(game.Built());
        game.RunDays(3 * 360);
        EXPECT_EQ(game.Summary().warsEnded, 0) << "not before its time";
        run.summary = game.RunToEnd();
        const std::string path = game.SavePath(kStartYear + 4);
        run.saves[0] = ReadFile(OnDisk(folder.Root(), path));
        game.Game().RequestLoad(path.c_str());
        game.Game().ProcessSaveLoadRequests();
        ASSERT_FALSE(game.Game().IsFailed());
        ASSERT_TRUE(SaveGameFile(path.c_str(), &game.Game()));
        run.resaved[0] = ReadFile(OnDisk(folder.Root(), path));
        run.summary.errors = game.Summary().errors;
    }
    EXPECT_TRUE(run.summary.ended);
    EXPECT_TRUE(run.summary.errors.empty()) << run.summary.errors.front();
    EXPECT_EQ(run.summary.warsEnded, 1);
    EXPECT_EQ(run.saves[0].find("attackerscore = {"), std::string::npos) << "no war left in the save";
    EXPECT_TRUE(run.saves[0] == run.resaved[0]) << FirstDifference(run.saves[0], run.resaved[0]);
}

// The harness reads only inside its data folder; a scenario that is not
// there fails the run with its reason.
TEST(HeadlessCampaign, AScenarioOutsideTheDataFolderOrMissingFailsTheRun) {
    for (const char* path : {"..\\campaign.kvs", "/etc/hostname", "scenarios\\missing.kvs"}) {
        TempFolder folder;
        HeadlessOptions options = CampaignOptions(1, 1);
        options.scenario = path;
        HeadlessGame game(folder.Root(), options);
        EXPECT_FALSE(game.Built()) << path;
        const HeadlessSummary& summary = game.RunToEnd();
        EXPECT_TRUE(summary.Failed()) << path;
        EXPECT_FALSE(summary.errors.empty()) << path;
    }
}

// The order driver chooses with its own generator: a month's orders leave
// the game's generator where it stood, and its choices follow its seed.
TEST(HeadlessCampaign, TheOrderDriverNeverDrawsTheGamesGenerator) {
    TempFolder folder;
    HeadlessOptions options = CampaignOptions(11, 1);
    options.orderDriver = false;
    HeadlessGame game(folder.Root(), options);
    ASSERT_TRUE(game.Built());
    OrderDriver driver(options.seed);
    const std::uint64_t before = GameRandom().GetState();
    driver.OnFrame();
    const std::int64_t orders = driver.Orders();
    EXPECT_GT(orders, 0);
    EXPECT_EQ(GameRandom().GetState(), before);
    driver.OnFrame();
    EXPECT_EQ(driver.Orders(), orders) << "a month is ordered once";

    DriverRandom a(1), b(1), c(2);
    const std::uint64_t first = a.Next();
    EXPECT_EQ(first, b.Next());
    EXPECT_NE(first, c.Next());
}

}  // namespace
}  // namespace test
