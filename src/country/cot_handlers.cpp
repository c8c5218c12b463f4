// A country founds or removes a centre of trade (363, 364; every machine
// runs them on the same executed event). The map, the local player's view
// and the minimap follow at once.
//
// The province comes from a peer: one outside the map is logged and
// refused.
#include <cstdint>

#include "core/event.h"
#include "core/event_record.h"
#include "core/mod_file.h"
#include "country/country.h"
#include "country/event_kinds_economy.h"
#include "ui/player.h"
#include "world/Province.h"
#include "world/cot.h"
#include "world/map_modes.h"
#include "world/minimap.h"

namespace {

// The event's province, 0 (after a log line) when it is not on the map or
// no centre-of-trade table exists.
std::int32_t COTProvince(const CKVCountry& country, CKVEvent* event, const char* what) {
    CKVCOTData data;
    ReadEventAs(*event, data);
    const std::int32_t id = data.value;
    if (id < kFirstProvinceId || id > kLastProvinceId || GetProvince(id) == nullptr || GetCOTManager() == nullptr) {
        MOD_LOG("Centre of trade not %s by country %d: no province %d or no centres\n", what, country.GetIndex(), id);
        return 0;
    }
    return id;
}

// The map recoloured in its current mode, the local player's view and the
// minimap redrawn.
void RedrawForCentres() {
    SetMapMode(GetMapModeReferenceCountry(), GetCurrentMapMode());
    if (CKVPlayer* player = GetLocalPlayer()) player->RequestMapRefresh();
    if (CMiniMap* minimap = GetMiniMap()) minimap->SetRebuild();
}

}  // namespace

int CKVCountry::OnCreateCOT(CKVEvent* event) {
    const std::int32_t id = COTProvince(*this, event, "founded");
    if (id == 0) return kEventTaken;
    CKVCOTManager& manager = *GetCOTManager();
    if (manager.IsCOTSeat(id)) return kEventTaken;
    manager.CreateCentreOfTrade(id);
    manager.ReevaluateCentresOfTrade();
    RedrawForCentres();
    return kEventTaken;
}

int CKVCountry::OnRemoveCOT(CKVEvent* event) {
    const std::int32_t id = COTProvince(*this, event, "removed");
    if (id == 0) return kEventTaken;
    CKVCOTManager& manager = *GetCOTManager();
    // Only a seat loses its centre: a province that merely trades in a
    // centre elsewhere must not take that centre down.
    if (!manager.IsCOTSeat(id)) return kEventTaken;
    manager.RemoveCentreOfTradeAt(id);
    GetProvince(id)->SetCOT(nullptr);
    for (std::int32_t p = 0; p <= kLastProvinceId; ++p) manager.AssignProvince(p);
    RedrawForCentres();
    return kEventTaken;
}
