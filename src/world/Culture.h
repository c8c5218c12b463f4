// Cultures. Stand-in until the culture database is built: it knows only
// the reserved culture "none" (index 0).
#pragma once

#include <cstdint>

// Records in the table, "none" included.
std::int32_t GetCultureCount();
// The index of a culture by name (without regard to case; "none" gives
// 0); -1 when unknown.
std::int32_t GetCultureIndex(const char* name);
// Within the culture table.
bool IsValidCultureIndex(std::int32_t index);
