/*
 * Holds the report's shown flag in one file-local byte, 0 at start.
 */
#include "ui/end_of_year_report.h"

namespace {
std::uint8_t g_shown = 0;
}

std::uint8_t GetEndOfYearReportShown() { return g_shown; }
void SetEndOfYearReportShown(std::uint8_t shown) { g_shown = shown; }
