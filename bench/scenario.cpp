// Initialising a game on the sample campaign (aim: under 1 s) and saving
// it (aim: under 200 ms), at its start and after twenty years played
// headless by the computer. The world is copied to a
// temporary folder so the saves stay out of the sample world.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "core/keyword_text.h"
#include "country/country.h"
#include "game/game.h"
#include "game/global.h"
#include "game/scenario_information.h"
#include "game/scenario_file.h"
#include "platform/dialog.h"
#include "sample_world.h"
#include "support/headless_game.h"

namespace {

// Tells the first message only.
class QuietDialog : public platform::Dialog {
public:
    int shown = 0;
    platform::DialogAnswer Show(std::string_view, std::string_view text, platform::DialogButtons) override {
        if (shown++ == 0) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        return platform::DialogAnswer::Ignore;
    }
};

// The sample world in a folder of its own, made the data root.
struct CampaignWorld {
    CampaignWorld() {
        platform::SetDialog(&dialog);
        BuildKeywordLookup();
        LoadSampleWorld();
        folder = std::filesystem::temp_directory_path() / ("vastmere-bench-" + std::to_string(::getpid()));
        const std::filesystem::path world(VASTMERE_SAMPLE_WORLD);
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        for (const char* part : {"db", "ai", "gfx", "scenarios", "localisation"})
            std::filesystem::copy(world / part, folder / part, std::filesystem::copy_options::recursive, ec);
        std::filesystem::create_directories(folder / "map", ec);
        std::filesystem::copy_file(world / "map" / "adjacent.tbl", folder / "map" / "adjacent.tbl", ec);
        platform::SetDataRoot(folder);
    }
    ~CampaignWorld() {
        UnloadSampleWorld();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        platform::SetDialog(nullptr);
    }
    QuietDialog dialog;
    std::filesystem::path folder;
    CKVGlobal global;
};

void BM_InitialiseCampaign(benchmark::State& state) {
    CampaignWorld world;
    for (auto _ : state) {
        CKVGame game(1, "scenarios\\campaign.kvs");
        if (game.IsFailed() || GetScenarioInformation() == nullptr) state.SkipWithError("the campaign did not load");
    }
}
BENCHMARK(BM_InitialiseCampaign)->Unit(benchmark::kMillisecond);

void BM_SaveCampaign(benchmark::State& state) {
    CampaignWorld world;
    CKVGame game(1, "scenarios\\campaign.kvs");
    if (game.IsFailed() || GetScenarioInformation() == nullptr) state.SkipWithError("the campaign did not load");
    for (auto _ : state)
        if (!SaveGameFile("scenarios\\save games\\bench.kvs", &game)) state.SkipWithError("the save failed");
}
BENCHMARK(BM_SaveCampaign)->Unit(benchmark::kMillisecond);

// The save of the campaign after some years of play (20, and 100 for a
// late-century game's save); its size in bytes beside the time.
void BM_SaveCampaignAfterYears(benchmark::State& state) {
    const auto years = static_cast<std::int32_t>(state.range(0));
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vastmere-bench-save-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    {
        test::HeadlessOptions options;
        options.scenario = "scenarios\\campaign.kvs";
        options.endYear = 1419 + years;
        test::HeadlessGame game(folder, options);
        if (!game.Built() || game.RunToEnd().Failed()) state.SkipWithError("the campaign did not play its years");
        for (auto _ : state)
            if (!SaveGameFile("scenarios\\save games\\bench.kvs", &game.Game())) state.SkipWithError("the save failed");
        state.counters["bytes"] =
            static_cast<double>(std::filesystem::file_size(folder / "scenarios" / "save games" / "bench.kvs", ec));
    }
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_SaveCampaignAfterYears)->Arg(20)->Arg(100)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
