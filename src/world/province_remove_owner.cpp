// Emptying a province: the least of it, until provinces change hands by
// their own rules.
#include "country/country.h"
#include "world/Province.h"
#include "world/city.h"

void CProvince::RemoveOwner() {
    if (CKVCity* city = GetCity()) {
        // The city is one of its owner's settlements while it is listed.
        if (owner_ != nullptr) owner_->cities.Remove(city);
        SetCity(nullptr);
        delete city;
    }
    SetController(nullptr);
    SetOwner(nullptr);
}
