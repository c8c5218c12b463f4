// What the engine reads of the country database. Stand-in until the
// country database is built: a table of tags by country index that tests
// can fill, a database object that exists or not and reads no file, and
// the readers of its companion files, which read nothing yet.
#pragma once

#include <cstdint>
#include <vector>

#include "core/kvid.h"

// The number of country indices of the country database.
std::int32_t GetCountryCount();
// The three-letter tag of a country index; "---" when the index is unknown.
const char* CountryTagFromIndex(std::int32_t index);

// The country index of a tag (compared without regard to case); 0 when no
// country has it.
std::int32_t CountryIndexFromTag(const char* tag);

// The localised name of a country: its tag looked up in the text database.
const char* GetCountryDisplayName(std::int32_t index);

// Stand-in only: gives a country index its tag / forgets every tag.
void SetCountryTag(std::int32_t index, const char* tag);
void ResetCountryTags();

// The country database (db\countries.txt and its companion files): made at
// start-up and re-initialisation, deleted at shutdown.
void CreateCountryDB();
void DestroyCountryDB();
bool HasCountryDB();

// The index the database reserves for the pirates (0 while none).
std::int32_t GetPiratesCountryIndex();
// A country's national provinces (provinces_special.txt's `tot` block):
// appends a province id unless listed; the list of an index (empty when
// none).
void AddNationalProvince(std::int32_t countryIndex, std::int32_t provinceId);
const std::vector<std::int32_t>& GetNationalProvinces(std::int32_t countryIndex);
void ClearNationalProvinces();

// The index the database reserves for the natives (0 while none).
std::int32_t GetNativesCountryIndex();
// The identity {3, pirates index} of the reserved pirates country.
void StorePiratesID();
CKVID GetPiratesID();

// Reads db\religions\religions_special.txt into the special lists.
void ReadReligionsSpecial();
// Reads the countries' status-bar colours of the colour-scale style.
void ReadCountryStatusBarColours();
