#include "game/discovery_awards.h"

#include "country/country.h"
#include "world/Province.h"
#include "world/areas.h"

namespace {

// Which part of the world: 0 continent, 1 region, 2 area.
std::int32_t PartOf(const CProvince& province, int which) {
    return which == 0 ? province.GetContinent() : which == 1 ? province.GetRegion() : province.GetArea();
}

GeographyRecord* Record(int which, std::int32_t index) {
    CKVGeographyDB* db = GetGeographyDB();
    if (db == nullptr) return nullptr;
    if (which == 0) return db->IsValidContinent(index) ? db->GetContinent(index) : nullptr;
    if (which == 1) return db->IsValidRegion(index) ? db->GetRegion(index) : nullptr;
    return db->IsValidArea(index) ? db->GetArea(index) : nullptr;
}

float Award(CKVCountry& country, std::int32_t province, int which) {
    const CProvince* p = GetProvince(province);
    if (p == nullptr) return 0.0f;
    GeographyRecord* record = Record(which, PartOf(*p, which));
    if (record == nullptr || record->discoveredFirst || record->discoveryValue <= 0) return 0.0f;
    const CProvince* capital = country.GetCapitalProvince();
    if (capital != nullptr && PartOf(*capital, which) == PartOf(*p, which)) return 0.0f;
    record->discoveredFirst = true;
    return static_cast<float>(record->discoveryValue);
}

}  // namespace

float AwardContinentDiscoveryVP(CKVCountry& country, std::int32_t province) { return Award(country, province, 0); }
float AwardRegionDiscoveryVP(CKVCountry& country, std::int32_t province) { return Award(country, province, 1); }
float AwardAreaDiscoveryVP(CKVCountry& country, std::int32_t province) { return Award(country, province, 2); }
