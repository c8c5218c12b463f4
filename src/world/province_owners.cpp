// Owners and controllers of provinces, and the queries over them.
#include <algorithm>

#include "country/country.h"
#include "country/countrydb.h"
#include "military/unit.h"
#include "world/Province.h"

namespace {

const CProvince* Neighbour(const CProvince& province, std::int32_t i) {
    return GetProvince(province.GetNeighbour(i));
}

template <typename Test>
bool AnyNeighbour(const CProvince& province, Test test) {
    for (std::int32_t i = 0; i < province.GetNeighbourCount(); ++i) {
        const CProvince* neighbour = Neighbour(province, i);
        if (neighbour != nullptr && test(*neighbour)) return true;
    }
    return false;
}

void Move(CKVCountry* from, CKVCountry* to, std::int32_t id, CList<std::int32_t> CKVCountry::*list) {
    if (from == to) return;
    if (from != nullptr) (from->*list).Remove(id);
    if (to != nullptr && !(to->*list).Contains(id)) (to->*list).AddTail(id);
}

}  // namespace

void CProvince::SetOwner(CKVCountry* country) {
    Move(owner_, country, GetID().id, &CKVCountry::ownedprovinces);
    owner_ = country;
}

void CProvince::SetController(CKVCountry* country) {
    Move(controller_, country, GetID().id, &CKVCountry::controlledprovinces);
    controller_ = country;
}

void CProvince::RemoveUnit(CKVUnit* unit) {
    if (units != nullptr) units->Remove(unit);
}

bool CProvince::BordersForeignLand() const {
    return AnyNeighbour(*this, [this](const CProvince& n) { return n.IsLand() && n.GetOwner() != owner_; });
}

bool CProvince::IsNeighbourOwnedAndControlledBy(const CKVCountry* country) const {
    return AnyNeighbour(*this, [country](const CProvince& n) {
        return n.GetOwner() == country && n.GetController() == country;
    });
}

bool CProvince::IsNeighbourControlledBy(const CKVCountry* country) const {
    return AnyNeighbour(*this, [country](const CProvince& n) {
        return n.GetOwner() != nullptr && n.GetController() == country;
    });
}

bool CProvince::IsNeighbourHeldBy(const CKVCountry* country) const {
    return AnyNeighbour(*this, [country](const CProvince& n) {
        return n.GetOwner() != nullptr && (n.GetOwner() == country || n.GetController() == country);
    });
}

bool CProvince::IsClaimedBy(const CKVCountry* country) const {
    return country != nullptr && country->claimedprovinces.Contains(GetID().id);
}

bool CProvince::IsCasusBelliFor(const CKVCountry* country) const {
    return country != nullptr && country->casusbelliprovinces.Contains(GetID().id);
}

bool CProvince::IsNationalProvinceOf(std::int32_t countryIndex) const {
    const CKVCountryDB* db = GetCountryDB();
    const CountryRecord* record = db != nullptr ? db->GetRecord(countryIndex) : nullptr;
    return record != nullptr && record->nationalProvinces.Contains(GetID().id);
}
