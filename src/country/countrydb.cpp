#include "country/countrydb.h"

#include <map>
#include <string>

#include "core/new_text.h"

namespace {

std::map<std::int32_t, std::string>& Tags() {
    static std::map<std::int32_t, std::string> tags;
    return tags;
}

}  // namespace

std::int32_t GetCountryCount() { return static_cast<std::int32_t>(Tags().size()); }

const char* CountryTagFromIndex(std::int32_t index) {
    auto it = Tags().find(index);
    return it != Tags().end() ? it->second.c_str() : "---";
}

const char* GetCountryDisplayName(std::int32_t index) { return GetText(CountryTagFromIndex(index)); }

void SetCountryTag(std::int32_t index, const char* tag) {
    if (tag == nullptr) return;
    Tags()[index] = std::string(tag).substr(0, 3);
}

void ResetCountryTags() { Tags().clear(); }
