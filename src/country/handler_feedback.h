// What the country handlers give back to the local player: the sounds of
// diplomacy and buildings, and the alliances map mode drawn again while it
// is shown (the windows' refresh is SendRefreshWindows).
#pragma once

#include <cstdint>

class CKVCountry;

// The sound slots the handlers play.
inline constexpr std::int32_t kSoundDiplomatFailure = 45;
inline constexpr std::int32_t kSoundDiplomatSuccess = 46;
inline constexpr std::int32_t kSoundDiplomatBreach = 47;
inline constexpr std::int32_t kSoundDiplomatWar = 49;
inline constexpr std::int32_t kSoundDiplomatPeace = 50;
inline constexpr std::int32_t kSoundImprovementDone = 55;

// Plays the sound when the country is the local player's.
void PlaySoundForLocalPlayer(const CKVCountry& country, std::int32_t sound);
// Draws the alliances map mode again while it is the one shown.
void RedrawAlliancesMapMode();
