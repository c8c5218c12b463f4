// The console's switches: bytes that console commands turn on and off and
// that the game's rules read. A loaded game starts with every switch off.
#pragma once

#include <cstdint>

enum ConsoleSwitch : std::int32_t {
    // Policies may change at any time.
    kSwitchFreeReform = 0,
    // Every colonist and every missionary succeeds.
    kSwitchSureColonists = 1,
    kSwitchSureMissionaries = 2,
    // Rebels raise no revolt armies.
    kSwitchNoRebels = 3,
    // Every unit may enter undiscovered provinces.
    kSwitchExploration = 4,
    // The natives never attack the units that enter their land.
    kSwitchNativesAsleep = 5,
    // Message boxes and event windows do not pause the game.
    kSwitchHandsOff = 7,
};
inline constexpr std::int32_t kConsoleSwitchCount = 15;

// False for a switch outside 0..14.
bool IsConsoleSwitchOn(std::int32_t which);
// Ignored for a switch outside 0..14.
void SetConsoleSwitch(std::int32_t which, bool on);
// Every switch off (a game file is loaded, tests).
void ClearConsoleSwitches();
