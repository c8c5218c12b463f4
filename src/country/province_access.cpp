#include "country/province_access.h"

#include "country/country.h"
#include "country/diplomacy.h"
#include "world/Province.h"
#include "world/city.h"

namespace {
const CKVDipRelation* RelationToward(const CKVCountry& country, const CKVCountry& other) {
    const std::int32_t index = other.GetIndex();
    if (country.GetDiplomacy() == nullptr || index < 0 || index >= kRelationRecordCount) return nullptr;
    return &country.GetDiplomacy()->relationrecords[index];
}
}  // namespace

bool MayEnterProvince(const CKVCountry* country, const CProvince* province) {
    if (country == nullptr || province == nullptr) return false;
    const CKVCountry* owner = province->GetOwner();
    if (owner == nullptr || owner == country || province->GetController() == country) return true;
    if (province->IsClaimedBy(country)) return true;
    if (country->IsAtWarWith(owner->GetIndex())) return true;
    const CKVDipRelation* relation = RelationToward(*country, *owner);
    return relation != nullptr &&
           (relation->cobelligerent != 0 || relation->vassal != 0 || relation->overlord != 0 || relation->access != 0);
}

bool HasNationalClaimOn(const CProvince* province, const CKVCountry* country) {
    if (province == nullptr || country == nullptr || province->GetOwner() != nullptr) return false;
    return country->IsNationalProvince(province->GetId());
}

bool HasHostileFortress(const CProvince* province, const CKVCountry* country) {
    if (province == nullptr || country == nullptr) return false;
    const CKVCity* city = province->GetCity();
    const CKVCountry* controller = province->GetController();
    if (city == nullptr || city->GetFortressLevel() <= 0 || controller == nullptr) return false;
    return controller->IsAtWarWith(country->GetIndex());
}
