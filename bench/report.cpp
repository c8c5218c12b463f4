// The end-of-year report drawn while it is open, measured on a 16-bit
// 1920 x 1080 back buffer in memory with the sample world's style and
// fonts:
//
//   BM_ReportHistoryPage  the report open on its history page holding
//                         1,000 lines: the frame, its edges, the buttons,
//                         the page picture, banner, title, number and the
//                         visible lines of the list (aim: under 1 ms)
#include <benchmark/benchmark.h>

#include <string>

#include "fonts_setup.h"
#include "core/game_services.h"
#include "shell/DirectDraw.h"
#include "ui/interface.h"
#include "ui/widgets/list_box.h"
#include "windows/end_of_year_report.h"
#include "windows/report_page.h"

namespace {

void BM_ReportHistoryPage(benchmark::State& state) {
    FontsSetup fonts;
    SetInterfaceStyle("sorvel");
    CVideo::GetBackBuffer()->Resize(16, 1920, 1080);
    CVideo::GetBackBuffer()->FillColour(0x4208);
    {
        CKVEndOfYearReport report;
        report.BuildReportPages();
        auto* history = dynamic_cast<CKVTextPage*>(report.GetPage(CKVEndOfYearReport::kHistoryPage));
        for (int i = 0; i < 1000; ++i)
            history->GetList()->AddWrappedText(("In the year " + std::to_string(1419 + i) + " the realm held its lands.").c_str(),
                                               history->GetList()->colour);
        report.Show();
        report.OpenPage(CKVEndOfYearReport::kHistoryPage);
        for (auto _ : state) {
            report.Draw(CVideo::GetBackBuffer());
            benchmark::ClobberMemory();
        }
        SetEndOfYearReportShown(false);
    }
    SetInterfaceStyle("");
}
BENCHMARK(BM_ReportHistoryPage)->Unit(benchmark::kMicrosecond);

}  // namespace
