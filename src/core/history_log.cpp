#include "core/history_log.h"

#include <cstdarg>
#include <cstdio>

#include "core/fault_report.h"
#include "core/game_date.h"
#include "core/mod_file.h"
#include "core/game_services.h"

namespace {
std::FILE* g_history = nullptr;
constexpr const char* kHistoryPath = "logs\\history.txt";
bool g_toldLost = false;
}  // namespace

void LogHistory(const char* format, ...) {
    if (g_history == nullptr) {
        g_history = open_modifiable_file(kHistoryPath, "a");
        if (g_history == nullptr) {
            // Lost; the next line tries again. Said once.
            if (!g_toldLost) ReportFault("%s cannot be opened; history lines are lost.\n", kHistoryPath);
            g_toldLost = true;
            return;
        }
    }
    if (GetGameServices().gameFlags().live) {
        GameDate date = GetCurrentDate();
        std::fprintf(g_history, "%d-%02d-%02d : ", date.year, date.month, date.day);
    }
    va_list args;
    va_start(args, format);
    std::vfprintf(g_history, format, args);
    va_end(args);
    std::fputc('\n', g_history);
    std::fflush(g_history);
}

void TruncateHistoryLog() {
    CloseHistoryLog();
    if (std::FILE* file = open_modifiable_file(kHistoryPath, "w")) std::fclose(file);
}

void CloseHistoryLog() {
    if (g_history != nullptr) std::fclose(g_history);
    g_history = nullptr;
    g_toldLost = false;
}
