#include "world/province_terms.h"

#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "military/unit.h"
#include "world/areas.h"
#include "world/owner_area.h"
#include "world/path.h"
#include "world/religion.h"
#include "world/religious_relations.h"

namespace province_terms {

namespace {
// A unit of the province that besieges its city.
const CKVUnit* FindBesieger(const CProvince& p) {
    if (p.GetCity() == nullptr || p.units == nullptr) return nullptr;
    const CKVUnit* found = nullptr;
    p.units->ForEach([&](CKVUnit* unit) {
        if (found == nullptr && unit != nullptr && unit->siege != nullptr && unit->siegeSideIndex == 1) found = unit;
    });
    return found;
}

const CKVDipRelation* Record(const CKVCountry& a, std::int32_t b) {
    return a.diplomacy != nullptr && b >= 0 && b < kRelationRecordCount ? &a.diplomacy->relationrecords[b] : nullptr;
}
}  // namespace

bool IsCityBesieged(const CProvince& p) { return FindBesieger(p) != nullptr; }

CKVCountry* GetBesieger(const CProvince& p) {
    const CKVUnit* unit = FindBesieger(p);
    return unit != nullptr ? unit->owner : nullptr;
}

bool AcceptsCulture(const CKVCountry& country, std::int32_t culture) {
    return country.GetCulture() != nullptr && country.GetCulture()->HasCulture(culture);
}

bool ReligionsDifferFor(std::int32_t a, std::int32_t b) { return ReligionsDiffer(a, b, GetReligionDB()); }

const ReligionRecord* Religion(std::int32_t index) { return GetReligionRecord(index); }

const ContinentRecord* Continent(std::int32_t index) {
    const CKVGeographyDB* db = GetGeographyDB();
    return db != nullptr ? db->GetContinent(index) : nullptr;
}

const CProvince& CapitalProvince(const CKVCountry& country) {
    const CProvince* capital = GetProvince(country.capital);
    if (capital == nullptr || country.capital > kLastProvinceId) capital = GetProvince(0);
    return *capital;
}

bool InCapitalAreaOrContinent(const CProvince& p, const CKVCountry& country) {
    const CProvince& capital = CapitalProvince(country);
    return p.GetLandArea() == capital.GetLandArea() || p.GetContinent() == capital.GetContinent();
}

float DistanceBetween(std::int32_t a, std::int32_t b) {
    const CProvince* pa = GetProvince(a);
    const CProvince* pb = GetProvince(b);
    return pa != nullptr && pb != nullptr ? GetProvinceDistance(*pa, *pb) : 0.0f;
}

bool IsTodayBeforeMonthsAfter(const GameDate& date, std::int64_t months) {
    GameDate end = date;
    AddMonthsToDate(end, months);
    return IsDateBefore(GetCurrentDate(), end);
}

bool IsCoastalArea(const CKVOwnerArea* area) {
    if (area == nullptr) return false;
    bool coastal = false;
    area->GetProvinces().ForEach([&](CProvince* province) {
        if (province != nullptr && province->IsCoastal()) coastal = true;
    });
    return coastal;
}

std::int32_t StabilityOf(const CKVCountry& country) { return static_cast<std::int32_t>(country.GetStability()); }

bool IsHostileReserved(std::int32_t index) {
    return index != 0 && (index == GetRebelsCountryIndex() || index == GetNativesCountryIndex() ||
                          index == GetPiratesCountryIndex());
}

bool IsReservedIndex(std::int32_t index) {
    return index != 0 && (IsHostileReserved(index) || index == GetMercenariesCountryIndex() ||
                          index == GetHiddenCountryIndex());
}

bool IsCobelligerent(const CKVCountry& a, std::int32_t b) {
    const CKVDipRelation* r = Record(a, b);
    return r != nullptr && r->cobelligerent != 0;
}

bool IsVassalOf(const CKVCountry& overlord, std::int32_t b) {
    const CKVDipRelation* r = Record(overlord, b);
    return r != nullptr && r->vassal != 0;
}

bool HasMilitaryAccess(const CKVCountry& a, std::int32_t b) {
    const CKVDipRelation* r = Record(a, b);
    return r != nullptr && r->access != 0;
}

bool StandsWith(const CKVCountry* a, const CKVCountry* b) {
    if (a == nullptr || b == nullptr) return false;
    if (a == b) return true;
    return IsCobelligerent(*a, b->GetIndex()) || IsVassalOf(*b, a->GetIndex());
}

bool HasAsAlly(const CKVCountry* a, const CKVCountry* b) {
    if (a == nullptr || b == nullptr) return false;
    if (a == b) return true;
    return IsCobelligerent(*a, b->GetIndex()) || IsVassalOf(*a, b->GetIndex());
}

}  // namespace province_terms
