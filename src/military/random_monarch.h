// A country's new ruler when no record names one: a random monarch.
#pragma once

class CKVCountry;

// Builds a random monarch reigning from today for 25 years (skills from
// the defines) under a fresh identity and installs it through the
// create-monarch event, run here (every machine runs its caller alike).
// Stand-in until the leader server names random monarchs, rolls their
// skills and asks for the successor at the death date.
void CreateRandomMonarch(CKVCountry& country);
