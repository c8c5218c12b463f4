#include "game/discovery_prizes.h"

float AwardSettlementDiscoveryVP(CKVCountry& /*country*/, std::int32_t /*province*/) { return 0.0f; }
