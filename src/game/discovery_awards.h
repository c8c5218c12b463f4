// Victory points for the first discovery of a continent, region or area.
//
// Stand-in until the discovery prizes are built: a part of the world whose
// "vp_discover_first" value is above 0 pays it to the first country that
// discovers one of its provinces away from that country's capital (its
// capital's continent, region or area pays nothing), then is marked taken.
#pragma once

#include <cstdint>

class CKVCountry;

float AwardContinentDiscoveryVP(CKVCountry& country, std::int32_t province);
float AwardRegionDiscoveryVP(CKVCountry& country, std::int32_t province);
float AwardAreaDiscoveryVP(CKVCountry& country, std::int32_t province);
