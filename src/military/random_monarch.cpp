/*
 * Fills a random monarch for the country, wraps it in a create-monarch event and hands that to
 * DeliverEventNow.
 */
#include "military/random_monarch.h"

#include "core/event.h"
#include "core/identity.h"
#include "country/country.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"

void CreateRandomMonarch(CKVCountry& country) {
    CKVID id = NewDynamicID();
    CKVCreateMonarchEvent* install = nullptr;
    {
        CKVRandomMonarch monarch;
        monarch.country = &country;
        monarch.countryIndex = country.GetIndex();
        monarch.SetReignDates();
        install = new CKVCreateMonarchEvent(country.GetID(), monarch);
    }
    // The new identity goes into the event's record; the local monarch has already gone out of
    // scope here.
    install->GetRecord().monarch = id;
    DeliverEventNow(install);
}
