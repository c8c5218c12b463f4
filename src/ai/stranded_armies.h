// The computer player's answer when its armies may be cut off after a
// change of war or access. Stand-in until the king's plans are built:
// counts the calls per country.
#pragma once

#include <cstdint>

class CKVCountry;

// The king orders home (or hands over) the armies standing in provinces
// controlled by others or cut off from the capital; with oneOnly it stops
// after the first.
void RecallStrandedArmies(CKVCountry* country, bool oneOnly);
std::int32_t GetStrandedRecallCount(const CKVCountry* country);
void ResetStrandedRecallCounts();
