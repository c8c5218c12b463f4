// The global game state's creation records: one per country index, filled
// from db\revolt.txt, and each province's revolt countries (the indices
// whose record names the province among its core provinces).
#pragma once

#include <cstdint>

#include "core/list.h"

class CKVCountryCreationInfo;

// The record of a country index 0 to 1,000; null outside.
CKVCountryCreationInfo* GetCountryCreationInfo(std::int32_t index);
// The revolt countries of a province, in the order the file names them;
// an empty list outside the provinces.
const CList<std::int32_t>& GetRevoltCountries(std::int32_t province);
// Every record back to its defaults, every revolt list empty.
void ResetCountryCreationInfo();
// Resets, then reads a file of TAG = { ... } blocks (db\revolt.txt by
// default). A block of an unknown tag is skipped with a log entry; after
// each block the record's core provinces list the country.
void LoadRevoltFile(const char* path = "db\\revolt.txt");
