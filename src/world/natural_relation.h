// The natural relation of two countries: the value their relation drifts
// to. Stand-in until the world model computes it from culture, religion
// and geography: a table that the game and tests fill, 0 where nothing is
// set.
#pragma once

#include <cstdint>

// The natural relation of a toward b, clamped to -200..+200; 0 when either
// country does not exist.
float ComputeNaturalRelation(std::int32_t a, std::int32_t b);
void SetNaturalRelation(std::int32_t a, std::int32_t b, float value);
void ResetNaturalRelations();
