// Who controls each country: 0 the computer, 1 the local human, 2 a human
// on another machine of the session. Stand-in until the game object is
// built: one kind per country index, without the special countries' fixed
// kinds.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kControllerComputer = 0;
inline constexpr std::int32_t kControllerLocalHuman = 1;
inline constexpr std::int32_t kControllerRemoteHuman = 2;

void AllocateControllerKinds();
void FreeControllerKinds();
// Every country back to the computer.
void ResetCountryControllers();
// The kind of a country index; 0 outside the country table or before the
// kinds exist.
std::int32_t GetControllerKind(std::int32_t country);
// Ignored outside the country table.
void SetControllerKind(std::int32_t country, std::int32_t kind);
