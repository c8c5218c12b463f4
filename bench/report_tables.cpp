// The end-of-year report's tables with the sample world's style, fonts and
// provinces, a local player owning 400 provinces with a city each:
//
//   BM_ProvinceValueTableShown  the province value page shown and hidden:
//                               400 rows built, sorted and totalled, then
//                               deleted (aim: under 1 ms)
//   BM_SortThousandRows/c       a table of 1,000 rows sorted by column c
//                               (text, money, percentage, integer, symbol;
//                               the insertion sort is quadratic; aim: under
//                               5 ms)
//   BM_DrawTablePage            the province value page with its 400 rows
//                               drawn onto a 1920 x 1080 back buffer (aim:
//                               under 1 ms)
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "country/countrydb.h"
#include "fonts_setup.h"
#include "platform/dialog.h"
#include "sample_world.h"
#include "shell/DirectDraw.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "windows/report_economy.h"
#include "world/Province.h"
#include "world/city.h"

namespace {

constexpr std::int32_t kOwnProvinces = 400;

struct ReportScene {
    ReportScene() {
        static platform::NonInteractiveDialog dialog;
        platform::SetDialog(&dialog);
        fonts = std::make_unique<FontsSetup>();
        LoadSampleWorld();
        CVideo::GetBackBuffer()->Resize(16, 1920, 1080);
        CVideo::GetBackBuffer()->FillColour(0x4208);
        SetInterfaceStyle("sorvel");
        const CKVCountryDB& db = *GetCountryDB();
        player = std::make_unique<CKVPlayer>(db.hiddenCountry == 1 ? 2 : 1);
        for (std::int32_t id = 1; id <= kLastProvinceId && static_cast<std::int32_t>(owned.size()) < kOwnProvinces; ++id) {
            CProvince* p = GetProvince(id);
            if (p == nullptr || !p->IsLand() || p->IsRiver() || p->GetSettlement() != nullptr) continue;
            p->SetOwner(player.get());
            p->SetController(player.get());
            auto city = std::make_unique<CKVCity>();
            city->PlaceInProvince(id);
            city->SetPopulation(static_cast<float>(1000 + 37 * id % 20000));
            cities.push_back(std::move(city));
            owned.push_back(p);
        }
    }
    ~ReportScene() {
        for (CProvince* p : owned) {
            p->SetOwner(nullptr);
            p->SetController(nullptr);
        }
        cities.clear();
        player.reset();
        UnloadSampleWorld();
        SetInterfaceStyle("");
        fonts.reset();
    }
    std::unique_ptr<FontsSetup> fonts;
    std::unique_ptr<CKVPlayer> player;
    std::vector<std::unique_ptr<CKVCity>> cities;
    std::vector<CProvince*> owned;
};

void BM_ProvinceValueTableShown(benchmark::State& state) {
    ReportScene scene;
    CKVEYRProvinceValueTable table;
    std::int64_t rows = 0;
    for (auto _ : state) {
        table.OnShow();
        rows = table.GetRows().GetCount();
        table.OnHide();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ProvinceValueTableShown)->Unit(benchmark::kMicrosecond);

void BM_SortThousandRows(benchmark::State& state) {
    ReportScene scene;
    CKVTable table("sorting", 300);
    for (const char* title : {"Name", "Money", "Share", "Count", "Symbol"}) table.AddTableColumn(0, title);
    // Values that repeat, so that ties are broken by the first column.
    for (int i = 0; i < 1000; ++i) {
        auto row = table.NewRow();
        row->Add<CKVStringColumn>(("Row " + std::to_string((i * 7919) % 1000)).c_str());
        row->Add<CKVMoneyColumn>(static_cast<float>((i * 31) % 97) * 1.5f);
        row->Add<CKVPercentColumn>(static_cast<float>((i * 13) % 50));
        row->Add<CKVIntegerColumn>((i * 17) % 23);
        row->Add<CKVSymbolColumn>(i % 27);
        table.AddRow(std::move(row));
    }
    const auto column = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        table.SortTableRows(column);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SortThousandRows)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_DrawTablePage(benchmark::State& state) {
    ReportScene scene;
    CKVEYRProvinceValueTable table;
    table.SetTarget(CVideo::GetBackBuffer());
    table.OnShow();
    for (auto _ : state) {
        table.Draw(0);
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = static_cast<double>(table.GetRows().GetCount());
    table.OnHide();
}
BENCHMARK(BM_DrawTablePage)->Unit(benchmark::kMicrosecond);

}  // namespace
