// The envoy pools: an envoy sent is taken from its pool, one that comes back
// (or whose colonist or trader journey bounced) returns to it. The pools'
// add operations keep each within 0 and its maximum.
#include "country/country.h"

int CKVCountry::OnUseColonist(CKVEvent* /*event*/) {
    AddColonists(-1.0f);
    return kEventTaken;
}

int CKVCountry::OnUseDiplomat(CKVEvent* /*event*/) {
    AddDiplomats(-1.0f);
    return kEventTaken;
}

int CKVCountry::OnUseMerchant(CKVEvent* /*event*/) {
    AddMerchants(-1.0f);
    return kEventTaken;
}

int CKVCountry::OnUseMissionary(CKVEvent* /*event*/) {
    AddMissionaries(-1.0f);
    return kEventTaken;
}

int CKVCountry::OnGetColonist(CKVEvent* /*event*/) {
    AddColonists(1.0f);
    return kEventTaken;
}

// A colonist or trader that found its province taken comes home.
int CKVCountry::OnColonisationBounced(CKVEvent* event) { return OnGetColonist(event); }
int CKVCountry::OnTradePostBounced(CKVEvent* event) { return OnGetColonist(event); }

int CKVCountry::OnGetMerchant(CKVEvent* /*event*/) {
    AddMerchants(1.0f);
    return kEventTaken;
}

int CKVCountry::OnGetDiplomat(CKVEvent* /*event*/) {
    AddDiplomats(1.0f);
    return kEventTaken;
}

int CKVCountry::OnGetMissionary(CKVEvent* /*event*/) {
    AddMissionaries(1.0f);
    return kEventTaken;
}
