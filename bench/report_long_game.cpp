// The report of a long game, the thirty years the test suite's e2e.report
// leaves to the hand-run form (it plays ten):
//
//   BM_ThirtyYearsWithTheLocalCountrysReport  the sample campaign played
//       headless for 30 years with its first selectable nation as the
//       local country and the order driver moving troops, a save every ten
//       years, then each of the 35 report pages opened and drawn once onto
//       the 800 x 600 back buffer. The time is the game's; the counters give
//       game days a second, the milliseconds of the 35 pages, and the
//       samples of the player's victory-point line (31 when every new year
//       was taken).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench_folder.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/kvid.h"
#include "country/countrydb.h"
#include "game/game.h"
#include "game/scenario_information.h"
#include "support/headless_game.h"
#include "support/headless_screen.h"
#include "ui/player.h"
#include "windows/end_of_year_report.h"
#include "windows/report_graph.h"

namespace {

constexpr const char* kCampaign = "scenarios\\campaign.kvs";
constexpr std::int32_t kStartYear = 1419;
constexpr std::int32_t kYears = 30;


std::string FirstSelectableNation(const std::filesystem::path& root) {
    test::HeadlessOptions options;
    options.scenario = kCampaign;
    options.endYear = kStartYear + 1;
    test::HeadlessGame look(root, options);
    const CKVScenarioInformation* header = GetScenarioInformation();
    if (!look.Built() || header == nullptr || header->GetSelectableNationCount() < 1) return {};
    return CountryTagFromIndex(header->slotCountries[0]);
}

void BM_ThirtyYearsWithTheLocalCountrysReport(benchmark::State& state) {
    for (auto _ : state) {
        Folder folder{"vastmere_report_"};
        const std::string tag = FirstSelectableNation(folder.Root());
        if (tag.empty()) {
            state.SkipWithError("the campaign offers no nation");
            return;
        }
        test::HeadlessOptions options;
        options.seed = 3;
        options.scenario = kCampaign;
        options.saveEveryYears = 10;
        options.endYear = kStartYear + kYears;
        options.orderDriver = true;
        options.localCountry = tag;
        const auto began = std::chrono::steady_clock::now();
        test::HeadlessGame game(folder.Root(), options);
        const test::HeadlessSummary& summary = game.RunToEnd();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        state.SetIterationTime(seconds);
        CKVPlayer* player = game.LocalPlayer();
        if (summary.Failed() || player == nullptr) {
            state.SkipWithError("the game did not reach its end");
            return;
        }
        CKVEndOfYearReport& report = *player;
        const auto drawing = std::chrono::steady_clock::now();
        report.Show();
        for (std::int32_t page = 0; page < CKVEndOfYearReport::kPageCount; ++page) {
            report.OpenPage(page);
            CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
            report.HandleReportInput(&tick);
            report.Draw(&test::HeadlessScreen::Back());
        }
        report.CloseReport();
        state.counters["pages_ms"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - drawing).count();
        state.counters["days_per_s"] = static_cast<double>(summary.days) / seconds;
        const auto* graph = dynamic_cast<CKVGraph*>(report.GetPage(0));
        const CKVLine* line = graph != nullptr ? graph->FindLine(tag.c_str()) : nullptr;
        state.counters["own_vp_samples"] = line != nullptr ? static_cast<double>(line->GetSamples().size()) : 0.0;
    }
}
BENCHMARK(BM_ThirtyYearsWithTheLocalCountrysReport)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
