// What the engine reads of the country database. Stand-in until the
// country database is built: a table of tags by country index that tests
// can fill.
#pragma once

#include <cstdint>

// The number of country indices of the country database.
std::int32_t GetCountryCount();
// The three-letter tag of a country index; "---" when the index is unknown.
const char* CountryTagFromIndex(std::int32_t index);

// The localised name of a country: its tag looked up in the text database.
const char* GetCountryDisplayName(std::int32_t index);

// Stand-in only: gives a country index its tag / forgets every tag.
void SetCountryTag(std::int32_t index, const char* tag);
void ResetCountryTags();
