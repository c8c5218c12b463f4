// The revolt check a country runs when its stability falls past its
// lowest level.
//
// Stand-in until the game's own countries, revolts and new countries are
// built: the check only counts its calls.
#pragma once

#include <cstdint>

class CKVCountry;

// The revolt roll of the country, with the bonus added to each province's
// risk.
void CheckRevolts(CKVCountry& country, std::int32_t bonus);
// Stand-in only: checks run since the last reset.
std::int32_t GetRevoltCheckCount();
void ResetRevoltCheckCount();
