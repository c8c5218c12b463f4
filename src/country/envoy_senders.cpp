// The envoys a country sends: each sender checks first, then starts the
// journey with the first event of its chain. The colonist's and the
// trader's price and arrival are worked out here; the missionary's by its
// handler; the merchant leaves its pool at once and its success is rolled
// on this machine's own generator.
#include <cstdint>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/identity.h"
#include "core/kvid.h"
#include "country/country.h"
#include "country/country_senders.h"
#include "country/event_kinds_economy.h"
#include "country/special_country_world.h"
#include "shell/sound.h"
#include "world/Province.h"
#include "world/cot.h"

namespace {

constexpr std::int32_t kSoundColonyBuilding = 51;

// The colonist or trader leaves now: the colony-building sound for the
// local player, and the send event with a fresh settlement identity, the
// price and the arrival after the span (its handler notes the departure
// day on every machine).
void SendSettler(CKVCountry& country, std::uint16_t type, std::int32_t province, float price,
                 const GameDate& span) {
    if (country.IsLocalPlayer()) PlayEffectOnSoundDevice(kSoundColonyBuilding);
    auto* event = new CKVColonisationEvent(type, country.GetID(), province, NewDynamicID());
    event->GetRecord().price = price;
    GameDate arrival = GetCurrentDate();
    AddDaysToDate(arrival, span.DayNumber());
    event->GetRecord().arrivalDate = arrival;
    ExecuteEventNow(event);
}

}  // namespace

void CKVCountry::SendColonist(std::int32_t province) {
    if (!CanSendColonist(province)) return;
    SendSettler(*this, _CKVEVT_SEND_COLONIST_, province, GetColonistCost(province), GetColonistTravelTime(province));
}

void CKVCountry::SendTrader(std::int32_t province) {
    if (!CanSendTrader(province)) return;
    SendSettler(*this, _CKVEVT_SEND_TRADER_, province, GetTradingPostCost(province), GetTraderTravelTime(province));
}

void CKVCountry::SendMissionary(std::int32_t province) {
    if (!MaySendMissionary(province)) return;
    ExecuteEventNow(new CKVColonisationEvent(_CKVEVT_SEND_MISSIONARY_, GetID(), province, NewDynamicID()));
}

// The merchant leaves its pool at once; the domestic server books its
// journey. Its success is rolled here, on this machine's own generator: a
// sure one where the country need not compete in a centre that has a
// monopoly holder, or in a tutorial.
CKVEvent* CKVCountry::BuildMerchantRequest(std::int32_t province) {
    if (!CanSendMerchant(province)) return nullptr;
    const CProvince* p = GetProvince(province);
    const CKVCOT* centre = p != nullptr ? p->GetCOT() : nullptr;
    if (centre == nullptr) return nullptr;
    const std::int32_t seat = centre->GetLocation();
    auto* event = new CKVMerchantEvent(_CKVEVT_SEND_MERCHANT_, kDomesticServerID, seat, 1, GetIndex());
    GameDate arrival = GetCurrentDate();
    AddDateSpan(GetMerchantTravelTime(seat), arrival);
    event->GetRecord().arrivalDate = arrival;
    event->GetRecord().price = GetMerchantCost(seat);
    const bool success = DecideMerchantSuccess(GetMerchantChance(), RollLocalPercent(), MustCompeteInCOT(province),
                                               centre->monopoly != 0, IsTutorialGame());
    event->GetRecord().success = success ? 1 : 0;
    return event;
}

void CKVCountry::SendMerchant(std::int32_t province) {
    CKVEvent* request = BuildMerchantRequest(province);
    if (request == nullptr) return;
    ExecuteEventNow(new CKVGenericEvent(_CKVEVT_USE_MERCHANT_, GetID()));
    ExecuteEventNow(request);
}
