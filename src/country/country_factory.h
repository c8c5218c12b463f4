// Who controls each country index on this machine, and the one place where
// countries are made: CreateCountry builds the class the controller needs
// (the computer's only on the authority), binds it to its index, tag, name,
// policy and technology group, and enters it into the game.
#pragma once

#include <cstdint>

class CKVCountry;

// The controller kinds.
inline constexpr std::int32_t kControllerComputer = 0;
inline constexpr std::int32_t kControllerLocalHuman = 1;
inline constexpr std::int32_t kControllerRemoteHuman = 2;
inline constexpr std::int32_t kControllerRebels = 4;
inline constexpr std::int32_t kControllerNatives = 5;
inline constexpr std::int32_t kControllerPirates = 6;
inline constexpr std::int32_t kControllerMercenaries = 7;

// The per-country controller kinds, one per record of the country database
// (start-up, re-initialisation, shutdown).
void AllocateControllerKinds();
void FreeControllerKinds();
bool HasControllerKinds();
// Every index the computer's, the four reserved countries (rebels, natives,
// pirates, mercenaries) their kinds 4 to 7.
void ResetCountryControllers();
// The kind of an index; the computer outside the table or while the kinds
// do not exist.
std::int32_t GetControllerKind(std::int32_t country);
// Ignored outside the table; makes the kinds when they do not exist.
void SetControllerKind(std::int32_t country, std::int32_t kind);

// Builds the country of an index (1 to 1,000) as its controller kind asks
// and stores it in the country table. An index outside the table, or one
// that already has a country, is refused with a log entry.
void CreateCountry(std::int32_t index);
// What CreateCountry does with the country it built: a country newly built
// for the index (by a caller that makes it again where an old one stood)
// takes its place in the table, its tag, name, policy and technology
// group, and enters the game.
void EnterNewCountry(std::int32_t index, CKVCountry* country);

// Game initialisation, after the scenario or save is read: the rebels,
// pirates, natives and mercenaries, in that order, each when its index has
// no country yet (the hidden country is never made).
void CreateReservedCountries();
