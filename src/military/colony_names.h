// Names of new colonies and trading posts. Stand-in until the authority's
// rule servers name them from the owner's colony names: a new settlement
// keeps the province's city name, and no renaming is sent.
#pragma once

#include <cstdint>

class CKVCountry;

void PickColonyName(std::int32_t province, CKVCountry& owner);
