// Names of new armies, fleets and colonies.
//
// Each country has an army-name and a navy-name list (db\armynames.txt,
// db\navynames.txt) and three colony-name lists: by province id, by region
// and generic (db\colonynames.txt). Names are at most 31 characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/event_routes.h"

class CKVCity;
class CKVCountry;
class CKVUnit;

// The longest unit or city name kept (the rename event holds 31 characters
// and the terminator).
inline constexpr std::size_t kMaxObjectNameLength = 31;

// Cuts the text to 31 characters.
std::string CutObjectName(const std::string& text);

// One list of names for each country index, 0 to 1000.
using CountryNameLists = std::array<std::vector<std::string>, kCountryTableSize>;
// Reads a file of blocks headed by country tags, each a list of names, and
// appends every name (cut to 31 characters) to its country's list. An
// unknown tag ("Expected tag as header"), a simple value in place of a
// block and a block in place of a name are logged and skipped. False, with
// the missing message logged, when the file cannot be read.
bool ReadCountryNameFile(const char* path, const char* missing, CountryNameLists& lists);

// Reads db\armynames.txt and db\navynames.txt into the per-country lists;
// problems go to the mod debug log and the reader goes on.
void LoadUnitNames();
void ClearUnitNames();
// The lists of a country index (empty outside 0 to 1000).
const std::vector<std::string>& GetArmyNames(std::int32_t country);
const std::vector<std::string>& GetNavyNames(std::int32_t country);

// A unit of the country (active or under construction) bears the name
// (case ignored).
bool IsUnitNameTaken(const CKVCountry& owner, const std::string& name, const CKVUnit* except = nullptr);
// The default name of a unit: the explorer's or conquistador's, else the
// first free name of the owner's list, else the province and the unit's
// size word. Cut to 31 characters.
std::string ChooseUnitName(const CKVUnit& unit);
// Names the unit on every machine: the rename event (58) for the unit to
// its owner, sent and delivered, dated today.
void MakeUnitName(CKVUnit& unit);

// Reads db\colonynames.txt into the per-country lists.
void LoadColonyNames();
void ClearColonyNames();
struct ColonyNameEntry {
    std::string name;
    std::int32_t place = 0;  // province id or region index; 0 for the generic list
};
const std::vector<ColonyNameEntry>& GetColonyProvinceNames(std::int32_t country);
const std::vector<ColonyNameEntry>& GetColonyRegionNames(std::int32_t country);
const std::vector<ColonyNameEntry>& GetColonyGenericNames(std::int32_t country);

// A city or trading post of provinces 1 to 2019 bears the name (case
// ignored).
bool IsCityNameTaken(const std::string& name);
// The name for a new city in the province owned by the country (see the
// order in unit_names.cpp). Cut to 31 characters.
std::string ChooseColonyName(std::int32_t country, std::int32_t province);
// Names a new settlement on every machine: the rename event (58) for the
// province's city (or trading post) to its owner, dated tomorrow. The city
// form takes its province and owner.
void NameNewSettlement(std::int32_t province, CKVCountry& owner);
void PickColonyName(CKVCity& city);
