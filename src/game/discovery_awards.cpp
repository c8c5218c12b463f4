/*
 * Works out the points a country earns for a province it has reached and marks the prize taken in
 * the same step, so a second call pays nothing. The three discovery functions pick a geography
 * record and its province list and leave the decision to Award, while the settlement function
 * tests the continent and region records itself. All of them first turn away provinces off the
 * map, a missing geography database and the capital's own continent.
 */
#include "game/discovery_awards.h"

#include <vector>

#include "country/country.h"
#include "world/Province.h"
#include "world/areas.h"

namespace {

const CProvince* DiscoveryAwardsMapProvince(std::int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId ? GetProvince(id) : nullptr;
}

// The province lies on the continent of the country's capital (a country
// without a capital is at home nowhere).
bool IsAtHome(std::int32_t country, const CProvince& p) {
    const CKVCountry* owner = country > 0 && country < kCountryIndexCount ? GetCountryByIndex(country) : nullptr;
    const CProvince* capital = owner != nullptr ? DiscoveryAwardsMapProvince(owner->capital) : nullptr;
    return capital != nullptr && capital->GetContinent() == p.GetContinent();
}

// Every province of the group (every land province when asked) is known
// to the country.
bool KnowsAll(std::int32_t country, const std::vector<CProvince*>& group, bool landOnly) {
    for (const CProvince* q : group) {
        // Gaps in the list, and sea provinces when only land counts, cannot hold the prize back.
        // An empty list counts as wholly known.
        if (q == nullptr || (landOnly && !q->IsLand())) continue;
        if (!q->IsKnownTo(country)) return false;
    }
    return true;
}

// Pays the record's full value or nothing. The flag is set only on payment, so in the "all" mode a
// call that comes too early leaves the prize open for a later one.
float Award(GeographyRecord* record, std::int32_t country, const std::vector<CProvince*>& group, bool landOnly) {
    if (record == nullptr || record->discoveryValue <= 0 || record->discoveredFirst) return 0.0f;
    if (record->discoveryType == GeographyRecord::kDiscoveryAll) {
        if (!KnowsAll(country, group, landOnly)) return 0.0f;
    } else if (record->discoveryType != GeographyRecord::kDiscoveryAny) {
        return 0.0f;
    }
    record->discoveredFirst = true;
    return static_cast<float>(record->discoveryValue);
}

}  // namespace

float AwardContinentDiscoveryVP(std::int32_t country, std::int32_t province) {
    const CProvince* p = DiscoveryAwardsMapProvince(province);
    CKVGeographyDB* db = GetGeographyDB();
    if (p == nullptr || db == nullptr || IsAtHome(country, *p) || !p->IsLand()) return 0.0f;
    return Award(db->GetContinent(p->GetContinent()), country, GetContinentProvinceList(p->GetContinent()), true);
}

float AwardRegionDiscoveryVP(std::int32_t country, std::int32_t province) {
    const CProvince* p = DiscoveryAwardsMapProvince(province);
    CKVGeographyDB* db = GetGeographyDB();
    if (p == nullptr || db == nullptr || IsAtHome(country, *p)) return 0.0f;
    return Award(db->GetRegion(p->GetRegion()), country, GetRegionProvinceList(p->GetRegion()), false);
}

float AwardAreaDiscoveryVP(std::int32_t country, std::int32_t province) {
    const CProvince* p = DiscoveryAwardsMapProvince(province);
    CKVGeographyDB* db = GetGeographyDB();
    if (p == nullptr || db == nullptr || IsAtHome(country, *p)) return 0.0f;
    return Award(db->GetArea(p->GetArea()), country, GetAreaProvinceList(p->GetArea()), false);
}

float AwardSettlementDiscoveryVP(std::int32_t country, std::int32_t province) {
    const CProvince* p = DiscoveryAwardsMapProvince(province);
    CKVGeographyDB* db = GetGeographyDB();
    if (p == nullptr || db == nullptr || IsAtHome(country, *p)) return 0.0f;
    if (p->GetCity() == nullptr && p->GetTradingPost() == nullptr) return 0.0f;
    float points = 0.0f;
    // The two prizes are independent: at 10 for the continent and 5 for the region, the first
    // colony earns 15, and a later one in another region of that continent earns only that
    // region's prize.
    if (ContinentRecord* continent = db->GetContinent(p->GetContinent());
        continent != nullptr && continent->vp_first_establishment > 0 && !continent->firstEstablishment) {
        continent->firstEstablishment = true;
        points += static_cast<float>(continent->vp_first_establishment);
    }
    if (RegionRecord* region = db->GetRegion(p->GetRegion());
        region != nullptr && region->vp_first_establishment > 0 && !region->firstEstablishment) {
        region->firstEstablishment = true;
        points += static_cast<float>(region->vp_first_establishment);
    }
    return points;
}
