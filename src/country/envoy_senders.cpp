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

// The colonist or trader leaves now: today as the last envoy date, the
// colony-building sound for the local player, and the send event with a
// fresh settlement identity, the price and the arrival after the span.
void SendSettler(CKVCountry& country, std::uint16_t type, std::int32_t province, float price,
                 const GameDate& span) {
    country.lastenvoydate = GetCurrentDate();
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

