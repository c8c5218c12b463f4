// The fantasy game's random world: at the start of a fantasy scenario
// (never when a save is loaded) every land province outside the capitals
// gets rolled wilderness, tax, natives and their temper, and some of them
// new goods; sea and river provinces and capitals are emptied of natives.
// Every machine of the game seeds the game's generator alike and rolls
// the same world, so the changes are made on each machine and never sent.
#pragma once

// Rolls provinces 1..2019 in order from the game's generator (already
// seeded with the game's seed).
void RollRandomWorld();
