// Victory points for being first to reach parts of the world away from
// home: the first discovery of a continent, region or area, and the first
// colony or trading post on a continent or in a region. Each prize is won
// once in a game; the geography records keep which are taken.
#pragma once

#include <cstdint>

// The prize of the province's continent (land provinces only), region or
// area for the country that has just discovered the province, marked
// taken; 0 when it wins nothing (a part on its capital's continent, a
// prize already taken or of no value, or, in the "all" mode, a part not
// yet wholly known to the country).
float AwardContinentDiscoveryVP(std::int32_t country, std::int32_t province);
float AwardRegionDiscoveryVP(std::int32_t country, std::int32_t province);
float AwardAreaDiscoveryVP(std::int32_t country, std::int32_t province);
// The establishment prizes of the province's continent and region for the
// country that now has a city or a trading post there, marked taken; 0 on
// its capital's continent.
float AwardSettlementDiscoveryVP(std::int32_t country, std::int32_t province);
