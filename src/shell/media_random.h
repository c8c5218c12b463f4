// The generator of media choices: which variant of a sound plays, which
// music track comes next, where an animation starts. It is apart from the
// game's generator, which every machine of a game must draw in the same
// order; media are chosen differently on each machine and never touch it.
//
// Main thread only. The sound patterns on the clock's timer thread keep a
// generator of their own.
#pragma once

#include <cstdint>

#include "core/random.h"

XorShiftRandom& MediaRandom();
// Seeds it with a number of seconds in the low half of its state (0 becomes
// 5489), as the music player does with the time at start-up.
void SeedMediaRandom(std::uint32_t seconds);
