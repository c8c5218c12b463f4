// Names of new colonies and trading posts (the lists and the choice:
// military/unit_names.h).
#pragma once

#include <cstdint>

class CKVCountry;

// Names the owner's new city or trading post in the province on every
// machine: the rename event (58) for the province's settlement to the
// owner, dated tomorrow.
void PickColonyName(std::int32_t province, CKVCountry& owner);
