/*
 * Answers questions about a country and a province held as pointers: entry and claims go to the
 * country by province id, while the fortress test combines the city, its controller and the state
 * of war.
 */
#include "country/province_access.h"

#include "country/country.h"
#include "world/Province.h"
#include "world/city.h"

bool MayEnterProvince(const CKVCountry* country, const CProvince* province) {
    return country != nullptr && province != nullptr && country->MayEnterProvince(province->GetId());
}

bool HasNationalClaimOn(const CProvince* province, const CKVCountry* country) {
    return province != nullptr && country != nullptr && country->HasNationalClaimOn(province->GetId());
}

bool HasHostileFortress(const CProvince* province, const CKVCountry* country) {
    if (province == nullptr || country == nullptr) return false;
    const CKVCity* city = province->GetCity();
    const CKVCountry* controller = province->GetController();
    // A missing city, a fortress level of 0 or a missing controller all mean no hostile fortress.
    if (city == nullptr || city->GetFortressLevel() <= 0 || controller == nullptr) return false;
    return controller->IsAtWarWith(country->GetIndex());
}
