// A country meets another: the authority tells it of the other country and
// of that country's capital. Stand-in until the authority's rule servers
// are built: the two events are sent and delivered at once.
#pragma once

#include <cstdint>

class CKVCountry;

void DiscoverCountry(CKVCountry& country, const CKVCountry& other);
