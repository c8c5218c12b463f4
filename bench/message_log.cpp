// The message log, which every notice of a game passes through. Measured
// with the sample world's style and fonts on a 16-bit 1920 x 1080 back
// buffer in memory:
//
//   BM_PostLogOnlyMessages  1,000 log-only messages posted (template,
//                           date, log line, wrapped entry) into a log kept
//                           at 100 lines, as the per-frame trimming keeps
//                           it, their history lines written to a logs
//                           folder as the program makes it at start-up and
//                           flushed once after the 1,000; the time is for
//                           the 1,000, the counter for one message
//   BM_DrawStrip            the unfolded strip drawn with 100 lines
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/game_services.h"
#include "core/history_log.h"
#include "core/new_text.h"
#include "fonts_setup.h"
#include "platform/files.h"
#include "shell/DirectDraw.h"
#include "ui/interface.h"
#include "ui/message_history_list.h"
#include "ui/message_log.h"
#include "ui/message_types.h"

namespace {

struct LogSetup : FontsSetup {
    LogSetup() {
        SetInterfaceStyle("sorvel");
        platform::CreateDataFolder("Logs");
        TruncateHistoryLog();
        CVideo::GetBackBuffer()->Resize(16, 1920, 1080);
        CVideo::GetBackBuffer()->FillColour(0x4208);
        GetGameServices().gameFlags = [] { return GameFlags{true, true, false, false, false}; };
        CreateTextDatabase();
        SetText("HISTORYLOG", "%s: %s");
        SetText("MANULOAN_LOG", "A loan of %s ducats was taken from the bankers of %s to cover the year's spending");
        root = std::make_unique<CInterface>();
        CreateMessageHistoryList();
        ResetMessageTypes();
    }
    ~LogSetup() {
        DestroyMessageHistoryList();
        CloseHistoryLog();
        root.reset();
        ResetGameServices();
        SetInterfaceStyle("");
    }
    static void SetText(const char* key, const char* text) {
        const std::string copy = text;
        char* owned = new char[copy.size() + 1];
        copy.copy(owned, copy.size());
        owned[copy.size()] = '\0';
        GetTextDatabase()->Add(key, owned);
    }
    std::unique_ptr<CInterface> root;
};

void BM_PostLogOnlyMessages(benchmark::State& state) {
    LogSetup setup;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            // Type 12 (a loan taken) is a log-only type.
            PostGameMessageTwoArgs(12, 1, "250", "Genova", "");
            while (GetMessageLogSize() > 100) RemoveOldestLogEntry();
        }
        FlushHistoryLog();
        ResetPostedMessages();
        ClearGameLog();
    }
    state.counters["per message (us)"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PostLogOnlyMessages)->Unit(benchmark::kMillisecond);

void BM_DrawStrip(benchmark::State& state) {
    LogSetup setup;
    for (int i = 0; i < 100; ++i) PostGameMessageTwoArgs(12, 1, std::to_string(i).c_str(), "Genova", "");
    for (auto _ : state) {
        DrawMessageLog();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawStrip)->Unit(benchmark::kMicrosecond);

}  // namespace
