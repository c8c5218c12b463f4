// The end-of-year report's pages with the sample world's style and fonts:
//
//   BM_ComparisonTableOf1000Countries  the comparison page shown and hidden
//                                      for 1,000 countries: 999 rows built
//                                      (inflation, income, efficiencies,
//                                      levels), sorted, then deleted (aim:
//                                      under 2 ms)
//   BM_AllPagesOpenedAndDrawn          the sample game with its local
//                                      player: each of the 35 pages opened
//                                      and the report drawn once onto an
//                                      800 x 600 back buffer (aim: under
//                                      30 ms for the 35)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>

#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/ledger.h"
#include "country_tags.h"
#include "fonts_setup.h"
#include "game/diplomatic_lists.h"
#include "game/game.h"
#include "shell/DirectDraw.h"
#include "support/sample_game_setup.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "windows/end_of_year_report.h"
#include "windows/report_comparison.h"

namespace {

// Serves both as the count handed to MakeTags and as the last index of the creation loop, so the
// two stay in step.
constexpr std::int32_t kReportCountries = 1000;

void BM_ComparisonTableOf1000Countries(benchmark::State& state) {
    FontsSetup fonts;
    SetInterfaceStyle("sorvel");
    MakeTags(kReportCountries);
    AllocateControllerKinds();
    // Made before the countries and deleted by hand after the timed loop, ahead of the controller
    // kinds and the tags.
    auto* game = new CKVGame();
    for (std::int32_t index = 1; index <= kReportCountries; ++index) {
        CreateCountry(index);
        CKVCountry* country = GetCountryByIndex(index);
        // Short cycles give repeating values, so the sort meets ties. Inflation runs from -0.02 to
        // 0.10: index 12 gives 0.10 and index 13 starts again at -0.02. The income total cycles
        // through 0 to 96 and the gift income through 0 to 4.
        country->inflation = static_cast<float>(index % 13) * 0.01f - 0.02f;
        if (country->ledger != nullptr) {
            country->ledger->lastMonthIncomeTotal = static_cast<float>(index % 97);
            country->ledger->lastMonthIncome[kIncomeGift] = static_cast<float>(index % 5);
        }
    }
    // Declared outside the block because the table is gone by the time the counter is set; it
    // keeps the count of the last pass.
    std::int64_t rows = 0;
    {
        // The block ends the table's life before the game and its countries are deleted.
        CKVEYRComparisonTable table;
        for (auto _ : state) {
            table.OnShow();
            // Has to be read between the two calls, since OnHide deletes the rows.
            rows = table.GetRows().GetCount();
            table.OnHide();
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
    delete game;
    FreeControllerKinds();
    ResetCountryTags();
    SetInterfaceStyle("");
}
BENCHMARK(BM_ComparisonTableOf1000Countries)->Unit(benchmark::kMicrosecond);

void BM_AllPagesOpenedAndDrawn(benchmark::State& state) {
    FontsSetup fonts;
    {
        // Lives in an inner block, so the game is destroyed while the fonts still exist.
        test::SampleGame game(std::filesystem::path(VASTMERE_SAMPLE_WORLD), test::SampleGame::WithLocalPlayer{});
        SetInterfaceStyle("sorvel");
        CVideo::GetBackBuffer()->Resize(16, 800, 600);
        CVideo::GetBackBuffer()->FillColour(0x4208);
        auto* player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
        // The cast gives null both when no country stands at that index and when the one there is
        // not a player.
        if (player == nullptr) {
            state.SkipWithError("the sample game has no local player");
            return;
        }
        // Pages are built here only if the game has not done so already, which keeps building them
        // out of the timing.
        if (!player->ArePagesBuilt()) player->BuildReportPages();
        player->Show();
        for (auto _ : state) {
            // One iteration is a pass over all the pages, so the reported time is for the whole
            // set: 30 ms over 35 pages is about 0.86 ms a page.
            for (std::int32_t page = 0; page < CKVEndOfYearReport::kPageCount; ++page) {
                player->OpenPage(page);
                player->Draw(CVideo::GetBackBuffer());
            }
            benchmark::ClobberMemory();
        }
        player->CloseReport();
        SetEndOfYearReportShown(false);
        SetInterfaceStyle("");
    }
    state.counters["pages"] = CKVEndOfYearReport::kPageCount;
}
BENCHMARK(BM_AllPagesOpenedAndDrawn)->Unit(benchmark::kMillisecond);

}  // namespace
