// A country's new ruler when no record names one: a random monarch.
#pragma once

class CKVCountry;

// The country's monarch becomes a new random monarch reigning from today
// (skills from the defines). Stand-in until the leader server gives
// random monarchs their names and rolled skills.
void CreateRandomMonarch(CKVCountry& country);
