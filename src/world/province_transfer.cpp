#include "core/game_date.h"
#include "world/Province.h"

void CProvince::TransferOwnership(CKVCountry* country, bool /*keepConstructions*/) {
    CKVCountry* old = GetOwner();
    if (old == country) return;
    const bool heldByOwner = GetController() == old;
    SetOwner(country);
    if (heldByOwner) SetController(country);
    ownerchange = GetCurrentDate();
}
