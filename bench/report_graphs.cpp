// The end-of-year report's graphs with the sample world's style, fonts and
// countries (every country of the sample world made a major country, and
// a local player):
//
//   BM_DrawGraphPage        a graph page of 8 lines of 400 samples drawn
//                           onto a 1920 x 1080 back buffer (aim: under 1 ms)
//   BM_YearlySampleOfEveryPage/N
//                           the new year's sample of every page of the
//                           report with the sample world's major countries
//                           (N = 0: 155) and with 1,000 (the sample world's
//                           and more tags; aim: under 1 ms with 1,000; the
//                           counter says how many lines one graph has)
//   BM_WriteAndReadReport   the report section of a 400-year game written
//                           into memory and read back (aim: under 20 ms)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/keyword_text.h"
#include "core/script_lexer.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "fonts_setup.h"
#include "game/scenario_information.h"
#include "platform/dialog.h"
#include "sample_world.h"
#include "shell/DirectDraw.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "windows/end_of_year_report.h"
#include "windows/report_graph.h"

namespace {

// A tag of three capitals the country database does not hold yet.
std::string FreeTag(int& next) {
    for (;; ++next) {
        const char tag[4] = {static_cast<char>('Q' + next / 676 % 10), static_cast<char>('A' + next / 26 % 26),
                             static_cast<char>('A' + next % 26), 0};
        if (CountryIndexFromTag(tag) == 0) {
            ++next;
            return tag;
        }
    }
}

struct GraphScene {
    // Every country of the sample world, and more up to `countries` when
    // it asks for more.
    explicit GraphScene(std::int32_t countryCount = 0) {
        static platform::NonInteractiveDialog dialog;
        platform::SetDialog(&dialog);
        fonts = std::make_unique<FontsSetup>();
        LoadSampleWorld();
        CVideo::GetBackBuffer()->Resize(16, 1920, 1080);
        CVideo::GetBackBuffer()->FillColour(0x4208);
        SetInterfaceStyle("sorvel");
        scenario = std::make_unique<CKVScenarioInformation>();
        scenario->startYear = 1419;
        scenario->endYear = 1819;
        const CKVCountryDB& db = *GetCountryDB();
        int next = 0;
        for (std::int32_t index = GetCountryCount(); index <= std::min(countryCount, kMaxCountries); ++index)
            SetCountryTag(index, FreeTag(next).c_str());
        BuildKeywordLookup();
        player = std::make_unique<CKVPlayer>(db.hiddenCountry == 1 ? 2 : 1);
        SetCountryAtIndex(player->GetIndex(), player.get());
        for (std::int32_t index = 1; index < GetCountryCount(); ++index) {
            if (index == player->GetIndex() || GetCountryByIndex(index) != nullptr) continue;
            countries.push_back(std::make_unique<CKVCountry>(index));
            SetCountryAtIndex(index, countries.back().get());
        }
        for (std::int32_t index = 0; index < GetCountryCount(); ++index)
            if (CKVCountry* country = GetCountryByIndex(index)) country->major = 1;
    }
    ~GraphScene() {
        for (auto& country : countries) SetCountryAtIndex(country->GetIndex(), nullptr);
        countries.clear();
        SetCountryAtIndex(player->GetIndex(), nullptr);
        player.reset();
        ResetKeywordLookup();
        scenario.reset();
        UnloadSampleWorld();
        SetInterfaceStyle("");
        fonts.reset();
    }
    std::unique_ptr<FontsSetup> fonts;
    std::unique_ptr<CKVScenarioInformation> scenario;
    std::unique_ptr<CKVPlayer> player;
    std::vector<std::unique_ptr<CKVCountry>> countries;
};

void BM_DrawGraphPage(benchmark::State& state) {
    GraphScene scene;
    CKVEYRIncomesGraph graph;
    graph.SetTarget(CVideo::GetBackBuffer());
    std::int32_t shown = 0;
    for (const auto& line : graph.GetLines()) {
        for (int year = 0; year < 400; ++year) line->AddSample(static_cast<float>((year * 37 + shown * 101) % 500));
        if (++shown > 8) line->Release();  // eight lines on
    }
    for (auto _ : state) {
        graph.Draw(0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawGraphPage)->Unit(benchmark::kMicrosecond);

void BM_YearlySampleOfEveryPage(benchmark::State& state) {
    GraphScene scene(static_cast<std::int32_t>(state.range(0)));
    scene.player->BuildReportPages();
    for (auto _ : state) scene.player->RefreshChapters();
    auto* vp = dynamic_cast<CKVGraph*>(scene.player->GetPage(0));
    state.counters["lines"] = vp != nullptr ? static_cast<double>(vp->GetLines().size()) : 0.0;
}
BENCHMARK(BM_YearlySampleOfEveryPage)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(400);

void BM_WriteAndReadReport(benchmark::State& state) {
    GraphScene scene;
    scene.player->BuildReportPages();
    for (int year = 0; year < 400; ++year) scene.player->RefreshChapters();
    for (auto _ : state) {
        CLSList* section = scene.player->WriteReportSection();
        {
            ParseContext context("report.txt", CLexer::ToText{});
            auto* symbol = new CLSymbol(section, KW_eyr);
            symbol->AddRef();
            symbol->WriteText(&context, 0);
            symbol->Release();
            const std::string text = context.lexer->GetWrittenText();
            ParseContext reading("report.txt", CLexer::FromText{text});
            CKVEndOfYearReport loaded;
            if (ReadTriple(&reading) == 1) loaded.ReadReportSection(&reading);
            benchmark::DoNotOptimize(loaded.ArePagesBuilt());
            state.counters["bytes"] = static_cast<double>(text.size());
        }
    }
}
BENCHMARK(BM_WriteAndReadReport)->Unit(benchmark::kMillisecond);

}  // namespace
