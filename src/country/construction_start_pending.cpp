// Placeholder until the country's own construction start lands: records
// nothing.
#include "country/country.h"

void CKVCountry::StartConstruction(std::int32_t, std::int32_t, std::int32_t, const GameDate&, std::int32_t,
                                   std::int32_t, bool, std::int32_t, std::int32_t, const CKVID&) {}
