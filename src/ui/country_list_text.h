// Lists of country names as the messages show them: "A, B" with the
// localised "INVAND" text before the last name.
#pragma once

#include <cstdint>
#include <string>

#include "core/list.h"

// Appends the names of the listed countries, except the two skipped ones,
// to the text. Answers whether either skipped country was listed.
bool FormatCountryList(std::string& text, const CList<std::int32_t>& countries, std::int32_t skipA,
                       std::int32_t skipB);
