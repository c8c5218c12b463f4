/*
 * Builds a peace offer's record from two parallel lists, pairing them by index into its ceded
 * provinces.
 */
#include "country/event_kinds_diplomacy.h"

#include <algorithm>

CKVCreatePeaceOfferEvent::CKVCreatePeaceOfferEvent(std::uint16_t type, const CKVID& target,
                                                   std::span<const std::int32_t> newOwners,
                                                   std::span<const std::int32_t> provinces,
                                                   const CKVID& peaceOffer, const CKVID& war,
                                                   std::int32_t fromCountry, std::int32_t toCountry)
    : CKVEventTemplate(type, target) {
    // Fields not set here, such as country, cash and demanding, keep their zero defaults until the
    // sender writes them.
    CKVCreatePeaceOfferEventData& r = GetRecord();
    r.peaceOffer = peaceOffer;
    r.war = war;
    r.fromCountry = fromCountry;
    r.toCountry = toCountry;
    const std::size_t count =
        std::min({newOwners.size(), provinces.size(), CKVCreatePeaceOfferEventData::kMaxEntries});
    r.entries.reserve(count);
    // The parameters name the owners first, but an entry stores the province first.
    for (std::size_t i = 0; i < count; ++i) r.entries.push_back({provinces[i], newOwners[i]});
}
