// Saves of the campaign loaded into games of their own: a load is
// deterministic, and a late save reloads to the same bytes.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/defines.h"
#include "core/game_date.h"
#include "game/game.h"
#include "game/scenario_file.h"
#include "world/Province.h"
#include "world/city.h"
#include "headless_shared_runs.h"
#include "support/headless_game.h"
#include "support/sample_game_setup.h"
#include "support/temp_folder.h"

namespace test {
namespace {

constexpr std::int32_t kHeadlessLoadStartYear = 1419;

std::string ReadFile(const std::filesystem::path& root, std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    std::ifstream in(root / path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct PlayedOn {
    // The state at the end of each month after the save.
    std::vector<std::vector<StateEntry>> monthly;
    // The save written a year after the first.
    std::string nextSave;
    std::vector<std::string> errors;
};

// Plays the months and then on to the first day of `untilYear`, noting the
// state at the end of each of the months.
PlayedOn PlayOn(HeadlessGame& game, const std::filesystem::path& root, std::int32_t months,
                std::int32_t untilYear) {
    PlayedOn run;
    for (std::int32_t m = 0; m < months && game.RunMonth(); ++m) run.monthly.push_back(SnapshotGameState());
    while (GetCurrentDate().year < untilYear && game.RunMonth()) {
    }
    run.nextSave = ReadFile(root, game.SavePath(untilYear));
    run.errors = game.Summary().errors;
    return run;
}

// The first differences of two states of the same shape, a few of them
// (the generator's tells only that the games drew differently).
std::string Differences(const std::vector<StateEntry>& a, const std::vector<StateEntry>& b) {
    if (a.size() != b.size()) return DescribeFirstDifference(a, b);
    std::string text;
    int shown = 0;
    for (std::size_t i = 0; i < a.size() && shown < 8; ++i) {
        if (a[i].value == b[i].value) continue;
        const std::vector<StateEntry> x{a[i]}, y{b[i]};
        text += DescribeFirstDifference(x, y) + "\n";
        ++shown;
    }
    return text;
}

// Where two texts first differ.
std::string HeadlessLoadFirstDifference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const std::size_t from = at > 120 ? at - 120 : 0;
    return "byte " + std::to_string(at) + ":\n" + a.substr(from, 240) + "\n---\n" + b.substr(from, 240);
}

// The campaign (seed 7, the computer alone) saved on 1 January 1420; the
// save loaded twice, each time into a game of its own on a machine of its
// own, plays the same months to the same states and writes the same 1421
// save: a load restores everything the game goes on from, the saved
// generator included, and draws nothing a second load would draw apart.
//
// A loaded game is not the game that wrote the save: a save keeps decimals
// to three places (treasury, inflation, diplomats, technology investment
// come back with other low bits), holds no pending random-event or retest
// fire (every country's game start on the authority picks its first random
// event again), and game start runs the mercenaries' month and the natives'
// disbanding once more. The file's format fixes all three.
TEST(HeadlessLoad, ASaveLoadedTwicePlaysOnTheSameWay) {
    constexpr std::int32_t kMonths = 4;
    constexpr std::int32_t kSavedYear = kHeadlessLoadStartYear + 1;
    HeadlessOptions options;
    options.seed = 7;
    options.scenario = "scenarios\\campaign.kvs";
    options.saveEveryYears = 1;
    options.endYear = kSavedYear + 2;

    // The save is the one HeadlessCampaign's three years of seed 7 write
    // (headless_shared_runs.h: one game in a process for both suites).
    const std::string save = SeedSevenCampaignSave(kSavedYear);
    ASSERT_FALSE(save.empty());

    options.scenario = "scenarios\\save games\\loaded.kvs";
    std::vector<PlayedOn> runs;
    for (int load = 0; load < 2; ++load) {
        TempFolder folder;
        folder.Write("scenarios/save games/loaded.kvs", save);
        HeadlessGame loaded(folder.Root(), options);
        ASSERT_TRUE(loaded.Built());
        ASSERT_EQ(GetCurrentDate().year, kSavedYear);
        runs.push_back(PlayOn(loaded, folder.Root(), kMonths, kSavedYear + 1));
        ASSERT_TRUE(runs.back().errors.empty()) << runs.back().errors.front();
        ASSERT_EQ(runs.back().monthly.size(), static_cast<std::size_t>(kMonths));
        ASSERT_FALSE(runs.back().nextSave.empty());
    }
    for (std::size_t m = 0; m < runs[0].monthly.size(); ++m)
        ASSERT_EQ(Differences(runs[0].monthly[m], runs[1].monthly[m]), "") << "month " << m + 1;
    EXPECT_TRUE(runs[0].nextSave == runs[1].nextSave) << HeadlessLoadFirstDifference(runs[0].nextSave, runs[1].nextSave);
}

// A late save: cities grown past the colonial size that still have natives
// around them (play leaves those alone) are saved, loaded in place and
// saved again: the natives stay and the bytes are the same, with no box.
TEST(HeadlessLoad, ALateSaveWithGrownCitiesAmongNativesReloadsToTheSameBytes) {
    HeadlessOptions options;
    options.seed = 1;
    options.scenario = "scenarios\\campaign.kvs";
    options.endYear = kHeadlessLoadStartYear + 3;
    TempFolder folder;
    HeadlessGame game(folder.Root(), options);
    ASSERT_TRUE(game.Built());
    for (int m = 0; m < 6; ++m) game.RunMonth();
    const float grown = 2.0f * static_cast<float>(GetDefine(DEF_PROV_COLONIAL_CITY_POP));
    std::vector<std::int32_t> grownCities;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && grownCities.size() < 3; ++id) {
        CProvince* province = GetProvince(id);
        if (province == nullptr || !province->HasCity() || province->GetOwner() == nullptr) continue;
        province->SetMaxNatives(40);
        province->SetNatives(30);
        province->GetCity()->SetPopulation(grown);
        grownCities.push_back(id);
    }
    ASSERT_EQ(grownCities.size(), 3u);
    const std::string path = "scenarios\\save games\\late.kvs";
    game.Game().RequestSave(path.c_str());
    game.Game().ProcessSaveLoadRequests();
    const std::string saved = ReadFile(folder.Root(), path);
    ASSERT_FALSE(saved.empty());

    game.Game().RequestLoad(path.c_str());
    game.Game().ProcessSaveLoadRequests();
    ASSERT_FALSE(game.Game().IsFailed());
    for (const std::int32_t id : grownCities) EXPECT_EQ(GetProvince(id)->GetNatives(), 30) << id;
    ASSERT_TRUE(SaveGameFile(path.c_str(), &game.Game()));
    const std::string again = ReadFile(folder.Root(), path);
    EXPECT_TRUE(saved == again) << HeadlessLoadFirstDifference(saved, again);
    EXPECT_TRUE(game.Summary().errors.empty()) << game.Summary().errors.front();
}

}  // namespace
}  // namespace test
