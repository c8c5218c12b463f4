// The options record (config.zrk). Stand-in until the front end is built:
// only the fields the engine reads, with their defaults; loading sets the
// defaults and config.zrk is not written yet. The copy beside a save (its
// ".cfg") is written whole: the 776-byte block of the options file.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

struct ConfigRecord {
    std::int32_t gameSpeed = 2;     // 0 to 7
    std::int32_t sfxVolume = 100;   // 0 to 100
    std::int32_t musicVolume = 100; // 0 to 100
    // The player's name: the name of a hosted session and of the player in
    // one.
    std::string playerName;
    // A peace may annex a country whose capital is held (non-zero: on).
    std::int32_t conquerCapital = 1;
    // The game options the country rules read: difficulty 0 to 4 and the
    // base victory-points option (non-zero: on).
    std::int32_t difficulty = 2;
    std::int32_t baseVP = 1;
    // Civil wars may break out (1) or not (0).
    std::int32_t civilWars = 1;
    // The other game options a scenario may fix, with their defaults:
    // the computer player's aggressiveness 0 to 4, fog of war, missions,
    // how computer-run countries choose an event's action (0 normal,
    // 1 historical, 2 random), the fog-of-war owner mode (0 shield, 1 flag,
    // 2 hide) and wars against bad boys.
    std::int32_t aiAggressiveness = 1;
    std::int32_t fogOfWar = 1;
    std::int32_t missions = 0;
    std::int32_t aiEventChoices = 0;
    std::int32_t fogOfWarOwner = 0;
    std::int32_t badboyWars = 1;
    // The autosave setting (0 never; 1, 2, 3, 4 every 1, 3, 5 or 10 years),
    // the hints window's show-at-start flag and its next hint.
    std::int32_t autosave = 1;
    std::int32_t showHints = 1;
    std::int32_t nextHint = 1;
};

// The options file's block: 776 bytes, the header 19, 776, 179, the three
// arrays of the 179 message types' flags, the player's name (63 characters
// at most), the reserved text and the host address, then the sixteen
// settings from the AI's aggressiveness to civil wars, little-endian.
inline constexpr std::size_t kConfigBlockSize = 776;
std::vector<std::uint8_t> BuildConfigBlock(const ConfigRecord& record);

ConfigRecord& GetConfigRecord();
inline std::int32_t GetDifficultySetting() { return GetConfigRecord().difficulty; }
inline bool GetBaseVPSetting() { return GetConfigRecord().baseVP != 0; }

// Reads config.zrk over the record when it is there and valid, else sets
// the defaults. The stand-in sets the defaults.
void LoadConfig();
// Writes the record to config.zrk. The stand-in writes nothing.
void SaveConfig();
// Writes the record's block to a data file of its own (a save's ".cfg").
// A failure is silent: the record stays, the next save tries again.
void SaveConfigAs(const char* path);

// The conquer-capital option of the record.
inline std::int32_t GetConquerCapitalSetting() { return GetConfigRecord().conquerCapital; }
