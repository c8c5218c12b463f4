/*
 * Builds and queues the events for two requests made in a country's name. A discovery is a single
 * event. Hiring privateers is a chain: a pirate fleet and its price when asked for, a chance of
 * badboy, then worse relations and a casus belli for each foreign owner along the coast. The
 * random draws happen during the call, the effects when the queued events are handled.
 */
#include "game/event_command_senders.h"

#include <algorithm>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/game_date.h"
#include "core/identity.h"
#include "core/random.h"
#include "country/country.h"
#include "country/country_senders.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "world/Province.h"

void SendDiscoverProvince(CKVCountry& country, std::int32_t province) {
    QueueEvent(new CKVProvEvent(_CKVEVT_DISCOVERPROVINCE_, country.GetID(), province));
}

void SendPrivateers(CKVCountry& country, std::int32_t seaZone, std::uint8_t create) {
    const CProvince* zone = seaZone >= kFirstProvinceId && seaZone <= kLastProvinceId ? GetProvince(seaZone) : nullptr;
    if (zone == nullptr) return;
    if (create == 1) {
        // Two draws of 0 to 2 give a fleet of 1 to 5 warships, most often 3.
        const std::int32_t r1 = RandomAbsInt() % 3;
        const std::int32_t r2 = RandomAbsInt() % 3;
        auto* fleet = new CKVBuildFleetEvent(_CKVEVT_CREATE_FLEET_, GetPiratesID(), MakeNewUnitOrder(seaZone, 0, NewDynamicID()));
        fleet->GetRecord().warships = static_cast<std::int16_t>(1 + r1 + r2);
        QueueEvent(fleet);
        // The price of privateers until the country's prices are built.
        QueueEvent(new CKVMoneyEvent(_CKVEVT_LOSEMONEY_, country.GetID(), GetDefine(DEF_PRIVATEERS_BASE_PRICE), 15));
    }
    // Ten values in a hundred bring badboy, whether or not a fleet was created.
    if (RandomAbsInt() % 100 < 10)
        QueueEvent(new CKVIntEvent(_CKVEVT_CHANGE_BADBOY_, country.GetID(),
                                   static_cast<std::int32_t>(GetDefine(DEF_COUNTRY_BB_PRIVATEER))));
    // Owners already dealt with: a country with several provinces on this coast is angered once,
    // through the first one met.
    std::vector<std::int32_t> angered;
    for (std::int32_t i = 0; i < zone->GetNeighbourCount(); ++i) {
        const CProvince* coast = GetProvince(zone->GetNeighbour(i));
        CKVCountry* owner = coast != nullptr ? coast->GetOwner() : nullptr;
        if (owner == nullptr || owner == &country) continue;
        if (std::find(angered.begin(), angered.end(), owner->GetIndex()) != angered.end()) continue;
        angered.push_back(owner->GetIndex());
        const CProvince* capital = owner->GetCapitalProvince();
        // Judged by the coast province that was met first: the loss is 50 on the continent of the
        // owner's capital, and 25 elsewhere or when the owner has no capital.
        const bool home = capital != nullptr && capital->GetContinent() == coast->GetContinent();
        QueueEvent(new CKVRelationEvent(_CKVEVT_EXEC_RELATION_, country.GetID(), home ? -50.0f : -25.0f, -10.0f, 19,
                                        static_cast<std::int16_t>(country.GetIndex()),
                                        static_cast<std::int16_t>(owner->GetIndex())));
        GameDate expiry = GetCurrentDate();
        AddMonthsToDate(expiry, static_cast<std::int64_t>(GetDefine(DEF_COUNTRY_CB_PRIVATEER_MONTHS)));
        QueueEvent(new CKVCasusBelliEvent(owner->GetID(), expiry, country.GetID()));
    }
}
