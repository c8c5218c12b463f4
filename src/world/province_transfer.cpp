#include "core/game_date.h"
#include "world/Province.h"
#include "world/city.h"

void CProvince::TransferOwnership(CKVCountry* country, bool /*keepConstructions*/) {
    CKVCountry* old = GetOwner();
    if (old == country) return;
    // The city stops being its old owner's capital; unrest starts afresh.
    if (CKVCity* city = GetCity()) city->UnsetCapital();
    province_revoltrisk = 0;
    const bool heldByOwner = GetController() == old;
    SetOwner(country);
    if (heldByOwner) SetController(country);
    ownerchange = GetCurrentDate();
}
