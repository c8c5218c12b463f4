// The game generator's state as a save held it (`random = { state = "hex" }`
// in its `globaldata`). A loaded game goes on drawing from it where the
// saving game stood; 0 when the file held none (a scenario, or a save of an
// older build), and the generator then starts from the game's seed.
#pragma once

#include <cstdint>

std::uint64_t GetSavedGameRandom();
void SetSavedGameRandom(std::uint64_t state);
