/*
 * Turns a province into an index of natives, trying its religion before its region, and turns that
 * index into a country index for pictures. The two results have different empty values: -1 for no
 * natives, 0 for no picture set.
 */
#include "military/province_natives.h"

#include "world/Province.h"
#include "world/areas.h"

std::int32_t GetProvinceNatives(std::int32_t province) {
    const CProvince* record = GetProvince(province);
    const CKVGeographyDB* db = GetGeographyDB();
    if (record == nullptr || db == nullptr) return -1;
    // The natives of the province's own faith, else those of its region.
    if (record->GetReligion() >= 0) {
        const std::int32_t own = db->FindNativesEntry(record->GetReligion());
        // A religion without a valid entry is no failure; the region is asked next.
        if (db->IsValidNativesIndex(own)) return own;
    }
    const RegionRecord* region = db->GetRegion(record->GetRegion());
    if (region == nullptr || !db->IsValidNativesIndex(region->natives)) return -1;
    return region->natives;
}

std::int32_t GetProvinceNativesPictureSet(std::int32_t province) {
    const std::int32_t index = GetProvinceNatives(province);
    const CKVGeographyDB* db = GetGeographyDB();
    // The index is tested first, so -1 does not reach GetNatives.
    const NativesRecord* natives = db != nullptr && index >= 0 ? db->GetNatives(index) : nullptr;
    return natives != nullptr ? natives->country : 0;
}
