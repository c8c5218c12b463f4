// The rules behind the local player's timed work (ui/player_timed.cpp),
// open to the end box, the info box and the tests.
#pragma once

#include <cstdint>

class CKVCOT;

// The rank message of a month whose victory points went from `previous`
// to `current` (both truncated): 174 (promoted), 175 (demoted) or 0 for
// none; *key is then the MESS_RANK text key, else null.
std::int32_t RankMessageFor(std::int32_t previous, std::int32_t current, const char** key);

// The country that leads by the victory kind: 1 by victory points
// (truncated, from -2000), 2 by the deathmatch province count (from 0);
// the lowest index wins a tie. -1 for another kind or when none leads.
std::int32_t FindLeadingCountry(std::int32_t kind);
// The score the leader of the kind must reach to win: the supremacy or the
// deathmatch target; 0 for other kinds.
std::int32_t LeadingScoreTarget(std::int32_t kind);

// The level of the country's merchant entry in the centre of trade; 0
// without one (the labels of the centres, the centre-of-trade panel).
float GetMerchantValueOf(const CKVCOT& centre, std::int32_t country);

// Copies autosave.kvs over oldautosave.kvs through a temporary file; false
// (the old backup kept, the reason logged) when there is no autosave or a
// read, write or rename fails.
bool CopyAutosaveToBackup();

// The countdown an autosave leaves for the setting: 1, 3, 5 or 10 year
// ends for the settings 1 to 4; -1 (never) for any other.
std::int32_t AutosaveCountdownAfterSave(std::int32_t setting);
