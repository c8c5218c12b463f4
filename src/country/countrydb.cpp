#include "country/countrydb.h"

#include <map>
#include <string>

#include "core/new_text.h"
#include "core/text_helpers.h"

namespace {

std::map<std::int32_t, std::string>& Tags() {
    static std::map<std::int32_t, std::string> tags;
    return tags;
}

std::map<std::int32_t, std::vector<std::int32_t>>& NationalProvinces() {
    static std::map<std::int32_t, std::vector<std::int32_t>> lists;
    return lists;
}

bool g_database = false;
CKVID g_piratesID = kNullID;

}  // namespace

std::int32_t GetCountryCount() { return static_cast<std::int32_t>(Tags().size()); }

const char* CountryTagFromIndex(std::int32_t index) {
    auto it = Tags().find(index);
    return it != Tags().end() ? it->second.c_str() : "---";
}

std::int32_t CountryIndexFromTag(const char* tag) {
    if (tag == nullptr) return 0;
    for (const auto& [index, known] : Tags())
        if (CompareEntryNames(known.c_str(), tag) == 0) return index;
    return 0;
}

const char* GetCountryDisplayName(std::int32_t index) { return GetText(CountryTagFromIndex(index)); }

void SetCountryTag(std::int32_t index, const char* tag) {
    if (tag == nullptr) return;
    Tags()[index] = std::string(tag).substr(0, 3);
}

void ResetCountryTags() { Tags().clear(); }

void CreateCountryDB() { g_database = true; }
void DestroyCountryDB() { g_database = false; }
bool HasCountryDB() { return g_database; }

void AddNationalProvince(std::int32_t countryIndex, std::int32_t provinceId) {
    auto& list = NationalProvinces()[countryIndex];
    for (std::int32_t known : list)
        if (known == provinceId) return;
    list.push_back(provinceId);
}

const std::vector<std::int32_t>& GetNationalProvinces(std::int32_t countryIndex) {
    static const std::vector<std::int32_t> kNone;
    auto it = NationalProvinces().find(countryIndex);
    return it != NationalProvinces().end() ? it->second : kNone;
}

void ClearNationalProvinces() { NationalProvinces().clear(); }

std::int32_t GetPiratesCountryIndex() { return 0; }
std::int32_t GetNativesCountryIndex() { return 0; }

void StorePiratesID() { g_piratesID = CKVID{kIdTypeCountry, GetPiratesCountryIndex()}; }

CKVID GetPiratesID() { return g_piratesID; }

void ReadReligionsSpecial() {}

void ReadCountryStatusBarColours() {}
