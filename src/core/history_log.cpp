/*
 * Keeps one append stream in g_history: the first line logged opens it, later lines reuse it, and
 * closing resets it to null. A failed open sets two flags, one holding back further tries and one
 * holding back further reports. Flushing clears the first, closing clears both.
 */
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
// The log could not be opened: lines are lost until the next flush point,
// so a missing folder costs one try a frame rather than one a line.
bool g_openFailed = false;
// Outlives a flush, unlike g_openFailed, so a log that fails again every frame is still reported
// once.
bool g_toldLost = false;

bool OpenHistory() {
    if (g_history != nullptr) return true;
    if (g_openFailed) return false;
    g_history = open_modifiable_file(kHistoryPath, "a");
    if (g_history != nullptr) return true;
    g_openFailed = true;
    if (!g_toldLost) ReportFault("%s cannot be opened; history lines are lost.\n", kHistoryPath);
    g_toldLost = true;
    return false;
}
}  // namespace

void LogHistory(const char* format, ...) {
    if (!OpenHistory()) return;
    if (GetGameServices().gameFlags().live) {
        GameDate date = GetCurrentDate();
        std::fprintf(g_history, "%d-%02d-%02d : ", date.year, date.month, date.day);
    }
    va_list args;
    va_start(args, format);
    std::vfprintf(g_history, format, args);
    va_end(args);
    // The newline is added here; a format ending in its own leaves a blank line.
    std::fputc('\n', g_history);
}

void FlushHistoryLog() {
    if (g_history != nullptr) std::fflush(g_history);
    g_openFailed = false;
}

void TruncateHistoryLog() {
    // Closing first writes out buffered lines before the file is emptied; a stream left open would
    // add them afterwards.
    CloseHistoryLog();
    if (std::FILE* file = open_modifiable_file(kHistoryPath, "w")) std::fclose(file);
}

void CloseHistoryLog() {
    if (g_history != nullptr) std::fclose(g_history);
    g_history = nullptr;
    g_openFailed = false;
    g_toldLost = false;
}
