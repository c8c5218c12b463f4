// A country's constructions as every machine starts them, and the request
// that cancels one.
#include "core/event.h"
#include "core/event_ids.h"
#include "core/kvid.h"
#include "country/country.h"
#include "country/country_senders.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_game.h"
#include "world/Province.h"
#include "world/construction.h"
#include "world/port.h"

// Enters the construction in the province's own list under the id the caller supplies, then posts
// a sprite event carrying that same id, dated to the construction's end.
void CKVCountry::StartConstruction(std::int32_t kind, std::int32_t country, std::int32_t province,
                                   const GameDate& end, std::int32_t flags, std::int32_t level, bool success,
                                   std::int32_t x, std::int32_t y, const CKVID& id) {
    // The range is tested before the lookup, so province 0 or an id past kLastProvinceId gives
    // null, and the call ends with nothing created or posted.
    CProvince* p = province >= 1 && province <= kLastProvinceId ? GetProvince(province) : nullptr;
    if (p == nullptr || p->constructions == nullptr) return;
    // Ships under way stand in the harbour in place of its picture.
    if ((kind == kConstructionShips || kind == kConstructionPortShips) && p->GetPortLink() != nullptr)
        p->GetPortLink()->shown = 0;
    CreateConstruction(*p->constructions, kind, flags, end, province, country, level, success, Point{x, y}, id);
    PostEventAt(new CKVConstructionSpriteEvent(CKVID{kIdTypeProvince, province}, id, province), end);
    RequestMapRefresh();
}

// Touches no construction list here: the event carries just the construction's id, and the
// cancelling is left to whatever handles it under kAllServersID.
void SendRequestCancelConstruction(const CKVID& construction) {
    ExecuteEventNow(new CKVIdentityEvent(_CKVEVT_REQUEST_CANCEL_CONSTRUCTION_, kAllServersID, construction));
}
