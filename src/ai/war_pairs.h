// What the computer player hears about wars. Stand-in until the computer
// player is built.
#pragma once

// Tells the computer player's subscribers every attacker and defender pair
// of every war; the stand-in has no subscribers.
void NotifyAllWarPairs();
