// What the country rules ask of the combats after a change of war or
// access. Stand-in until battles are built: UpdateCountryCombats only
// counts the calls per country (off the authority and for a null country
// it does nothing).
#pragma once

#include <cstdint>

class CKVCountry;

// Ends the country's combats that are no longer valid and lets its idle
// units join or start combats where they stand.
void UpdateCountryCombats(CKVCountry* country);
std::int32_t GetCombatRefreshCount(const CKVCountry* country);
void ResetCombatRefreshCounts();
