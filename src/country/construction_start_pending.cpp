// Placeholder until the country's own construction start lands: records
// nothing.
#include "country/country.h"

// The parameters are unnamed and the body is empty, so a call changes no state.
void CKVCountry::StartConstruction(std::int32_t, std::int32_t, std::int32_t, const GameDate&, std::int32_t,
                                   std::int32_t, bool, std::int32_t, std::int32_t, const CKVID&) {}

#include "core/event.h"
#include "core/event_ids.h"
#include "core/kvid.h"
#include "country/country_senders.h"
#include "country/event_kinds_game.h"

// OnProvChangeControl copies the identities out of the province's list first, so no list walk is
// open during these calls.
void SendRequestCancelConstruction(const CKVID& construction) {
    ExecuteEventNow(new CKVIdentityEvent(_CKVEVT_REQUEST_CANCEL_CONSTRUCTION_, kAllServersID, construction));
}
