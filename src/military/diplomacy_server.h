// The diplomacy server {2, 9}: on the authority it decides the requests
// between countries (annexation, alliances, peace, war, calls to arms, the
// two-country actions, the release of a vassal, relations) and executes and
// sends what follows from them.
#pragma once

#include <cstdint>

class CKVCountry;
class CKVEvent;

// Nothing on a network client; always 0.
int HandleDiplomacyRequest(CKVEvent* event);

// The country learns of the other and of its capital (295 and 147, executed
// and sent to the country) unless it already knows that capital. A handler
// that every machine runs alike passes `everyMachine`: the two are then
// delivered here only, at once, on each machine.
void DiscoverCountry(CKVCountry& country, const CKVCountry& other, bool everyMachine = false);
