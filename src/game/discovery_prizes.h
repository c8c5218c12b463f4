// The victory points of discoveries. Stand-in until missions and discovery
// prizes are built: no first colony or trading post on a continent or in a
// region earns points yet.
#pragma once

#include <cstdint>

class CKVCountry;

// The points a first settlement on the province's continent or in its
// region earns the country (0 here).
float AwardSettlementDiscoveryVP(CKVCountry& country, std::int32_t province);
