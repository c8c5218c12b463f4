/*
 * Computes the colour and shade offset of one province for two map modes without changing the
 * province. Both functions start from the struct's defaults, so a province without an owner or
 * valid culture still gets a complete result.
 */
#include "world/map_mode_colours.h"

#include <algorithm>

#include "country/country.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/religion.h"

ProvinceMapColour ReligionModeColour(const CProvince& province) {
    ProvinceMapColour result;
    const CKVCountry* owner = province.GetOwner();
    if (owner == nullptr) return result;
    // Revolt risk 0 gives 16, risk 3 gives 10, and 8 or more gives 0.
    result.shadeOffset = std::clamp(16 - std::min(2 * province.GetRevoltRisk(), 16), 0, 31);
    // An owner without a state religion (or with an index outside the
    // table) shows the first religion's colour.
    const ReligionRecord* religion = GetReligionRecord(owner->GetReligion());
    if (religion == nullptr) religion = GetReligionRecord(0);
    result.colour = religion != nullptr ? religion->colour : kDefaultReligionColour;
    return result;
}

ProvinceMapColour CultureModeColour(const CProvince& province) {
    ProvinceMapColour result;
    if (IsValidCultureIndex(province.GetCulture()))
        result.colour = GetCultureRecord(province.GetCulture())->colour;
    return result;
}
