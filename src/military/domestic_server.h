// The domestic server {2, 6}: on the authority it decides a country's
// requests about its own economy and state (loans, buildings, boosts,
// merchants, fortresses, investments, maintenance, tolerance, policy,
// religion, defender of the faith, improvements) and executes and sends
// the result to the country.
#pragma once

class CKVEvent;

// Nothing on a network client; always 0.
int HandleDomesticRequest(CKVEvent* event);
