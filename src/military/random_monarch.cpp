#include "military/random_monarch.h"

#include "country/country.h"
#include "country/rulers.h"

void CreateRandomMonarch(CKVCountry& country) {
    auto* monarch = new CKVRandomMonarch();
    monarch->country = &country;
    monarch->SetReignDates();
    delete country.monarch;
    country.monarch = monarch;
}
