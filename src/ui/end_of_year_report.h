// The end-of-year report of the local player. Stand-in until the report is
// built: only its shown flag (0 closed, 1 open), which the map reads.
#pragma once

#include <cstdint>

std::uint8_t GetEndOfYearReportShown();
void SetEndOfYearReportShown(std::uint8_t shown);
