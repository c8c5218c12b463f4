#include "world/Culture.h"

#include "core/text_helpers.h"

std::int32_t GetCultureCount() { return 1; }

std::int32_t GetCultureIndex(const char* name) {
    return name != nullptr && CompareEntryNames(name, "none") == 0 ? 0 : -1;
}

bool IsValidCultureIndex(std::int32_t index) { return index >= 0 && index < GetCultureCount(); }
