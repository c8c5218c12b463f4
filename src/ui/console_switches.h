// The console's switches: bytes that console commands turn on and off and
// that the game's rules read. A loaded game starts with every switch off.
#pragma once

#include <cstdarg>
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
    // Every province shows what stands in it (also the fog-of-war option).
    kSwitchFogOfWarOff = 8,
    // The player may select and order units of every country.
    kSwitchCommandAnyUnit = 9,
    // The player's armies in a province count no troops against the limit.
    kSwitchNoTroopLimits = 10,
    // The computer declares no war.
    kSwitchAINeverDeclaresWar = 11,
    // The computer accepts every proposal.
    kSwitchAIAcceptsAll = 12,
    // The player's map drawing shows province ids and map coordinates.
    kSwitchShowProvinceIds = 13,
    kSwitchShowCoordinates = 14,
};
inline constexpr std::int32_t kConsoleSwitchCount = 15;

// False for a switch outside 0..14.
bool IsConsoleSwitchOn(std::int32_t which);
// Ignored for a switch outside 0..14.
void SetConsoleSwitch(std::int32_t which, bool on);
// Every switch off (a game file is loaded, tests).
void ClearConsoleSwitches();

// The console's trace of the event triggers, on only while the console runs
// an event command: the trace line is printed into the console then.
bool IsConsoleTracing();
void ConsoleTraceV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
