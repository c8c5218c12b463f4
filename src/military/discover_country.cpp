/*
 * Raises two events for the country that does the discovering, first the other's index, then its
 * capital province; both go out on each call.
 */
#include "military/discover_country.h"

#include "core/event.h"
#include "core/event_ids.h"
#include "country/country.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"

void DiscoverCountry(CKVCountry& country, const CKVCountry& other) {
    ExecuteEventNow(new CKVCountryEvent(_CKVEVT_DISCOVERCOUNTRY_, country.GetID(), other.GetIndex()));
    ExecuteEventNow(new CKVProvEvent(_CKVEVT_DISCOVERPROVINCE_, country.GetID(), other.capital));
}
