// The options record: what the player chooses once and keeps from one run
// to the next (the player's name, the game options, the volumes, the
// autosave interval, the hints and every message type's display flags),
// kept as the 776-byte file config.zrk and copied beside every save as its
// ".cfg". Beside it, the option list of the current scenario: named on/off
// options that its header declares and the script lexer asks for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/message_type_table.h"

class ParseContext;

inline constexpr std::int32_t kConfigVersion = 19;
inline constexpr std::size_t kConfigBlockSize = 776;
inline constexpr std::size_t kPlayerNameSize = 64;
inline constexpr std::size_t kReservedTextSize = 64;
inline constexpr std::size_t kHostAddressSize = 32;

// The message table's start values: 0 enabled, 1 box, 2 pause (no type
// starts pausing).
constexpr std::array<std::uint8_t, kMessageTypeCount> BuiltInMessageFlags(int which) {
    std::array<std::uint8_t, kMessageTypeCount> flags{};
    for (std::size_t i = 0; i < flags.size(); ++i)
        flags[i] = which == 0   ? kMessageTypeTable[i].defaultEnabled
                   : which == 1 ? kMessageTypeTable[i].initialBox
                                : std::uint8_t{0};
    return flags;
}

// One option of the scenario's option list.
struct CParseOption {
    static constexpr std::size_t kTextSize = 256;
    char tag[kTextSize] = {};   // its name as scripts know it; case does not matter
    char text[kTextSize] = {};  // what the front end shows for it
    std::uint8_t flag = 0;      // 1 on, 0 off

    // Turns the option off, keeping its tag and text; the entry itself.
    CParseOption& ClearFlag() {
        flag = 0;
        return *this;
    }
};
// The scenario reader's name for an option-list entry.
using OptionEntry = CParseOption;

// The program's one options record. Its fields are those of the file's
// block, in the block's order (see BuildConfigBlock for the offsets); a
// value-constructed record holds the built-in defaults, with an empty
// player name.
struct ConfigRecord {
    using MessageFlags = std::array<std::uint8_t, kMessageTypeCount>;

    std::int32_t version = kConfigVersion;
    std::int32_t recordSize = static_cast<std::int32_t>(kConfigBlockSize);
    std::int32_t messageTypeCount = kMessageTypeCount;
    MessageFlags messageEnabled = BuiltInMessageFlags(0);
    MessageFlags messageBox = BuiltInMessageFlags(1);
    MessageFlags messagePause = BuiltInMessageFlags(2);
    char playerName[kPlayerNameSize] = {};  // at most 63 characters
    char reservedText[kReservedTextSize] = {};
    char hostAddress[kHostAddressSize] = {};  // at most 31 characters
    std::uint8_t padding[3] = {};             // never interpreted; kept as read
    std::int32_t aiAggressiveness = 1;        // 0 to 4
    std::int32_t difficulty = 2;              // 0 to 4
    std::int32_t gameSpeed = 2;               // 0 to 7
    std::int32_t fogOfWar = 1;                // 0 or 1
    std::int32_t conquerCapital = 1;          // 0 or 1
    std::int32_t missions = 0;                // 0 or 1
    std::int32_t baseVP = 1;                  // 0 or 1
    std::int32_t sfxVolume = 100;             // 0 to 100
    std::int32_t musicVolume = 100;           // 0 to 100
    std::int32_t autosave = 1;                // 0 never; 1-4 every 1, 3, 5 or 10 years
    std::int32_t showHints = 1;               // 0 or 1
    std::int32_t nextHint = 1;                // the HINT_%d shown next
    std::int32_t aiEventChoices = 0;          // 0 normal, 1 historical, 2 random
    std::int32_t fogOfWarOwner = 0;           // 0 shield, 1 flag, 2 hide
    std::int32_t badboyWars = 1;              // 0 or 1
    std::int32_t civilWars = 1;               // 0 or 1

    // The scenario's options, in the order they were added.
    std::vector<CParseOption> options;
};

ConfigRecord& GetConfigRecord();

// The record as the file's 776 bytes, little-endian: the header 19, 776,
// 179 at 0; the enabled, box and pause arrays at 12, 191 and 370; the
// player's name at 549, the reserved text at 613, the host address at 677
// and the padding at 709; then the sixteen settings from aiAggressiveness
// (712) to civilWars (772), four bytes each.
std::array<std::uint8_t, kConfigBlockSize> BuildConfigBlock(const ConfigRecord& record);
// Whether the bytes start with the header 19, 776, 179.
bool ConfigHeaderMatches(const std::uint8_t* bytes, std::size_t size);
// Reads a block with a matching header over the record: a field that the
// bytes do not reach whole keeps its value, every setting is brought into
// its range, every message flag to 0 or 1 and every text ends inside its
// field. Answers what was mended (empty when nothing was). The option list
// is left alone.
std::string ReadConfigBlock(const std::uint8_t* bytes, std::size_t size, ConfigRecord& record);

// Fills the record from config.zrk (the active mod's when it has one),
// applies its message flags and writes it back at once; without a readable
// file or with another header, sets the defaults.
void LoadConfig();
// The defaults: the player's name from the computer's, the message table's
// flags, the settings' built-in values; then writes config.zrk.
void SetDefaultConfig();
// Writes the record (with the message table's current flags) to config.zrk,
// into the active mod's folder when it can. A failure goes to the mod debug
// log only: the record stays, the next save tries again.
void SaveConfig();
// The same to the given file (a save's ".cfg").
void SaveConfigAs(const char* path);
// Replaces the record by the one in the file when it can be read and its
// header matches (mended as ReadConfigBlock does), applies its message
// flags and writes config.zrk; otherwise changes nothing. True when it was
// taken.
bool LoadConfigFrom(const char* path);
// The ".cfg" kept beside a save: its path with the extension (".kvs")
// replaced; empty for a path too short to have one.
std::string ConfigPathBesideSave(const char* savePath);
// Takes the record kept beside the chosen save, when that save's header
// names an option file. Only the file beside the save is read: a path
// written inside a file is never opened.
bool LoadConfigForSave(const char* savePath, bool headerNamesOptionFile);

// Copies the text into playerName without its '%' and '\xA7' characters,
// keeping at most 63.
void SetPlayerName(const char* text);

// Reads the inside of an `option` block of a scenario header (its "{" just
// read) into the option: `tag`, `name` (a localisation key; the key itself
// when it has no text) and `status` (`yes` gives 1, anything else 0); other
// keys are skipped. A tag or text of 256 characters or more is cut to 255,
// with a log line. Returns 0.
int ReadOptionList(ParseContext* context, CParseOption& option);
// Adds the option at the end of the list unless one with the same tag
// (case not counted) is already there, which then stays as it is.
void SetOptionEntry(const CParseOption& option);
// The flag of the first option of that name (case not counted); 0 when
// there is none.
std::uint8_t GetOptionFlag(const char* name);
// Empties the option list (before a newly chosen scenario's header).
void DeleteAllOptions();

// The game speed reaches the engine as GetGameSpeedSetting (core/string_helpers.h).
inline std::int32_t GetAIAggressiveness() { return GetConfigRecord().aiAggressiveness; }
inline std::int32_t GetDifficultySetting() { return GetConfigRecord().difficulty; }
inline std::int32_t GetFogOfWarSetting() { return GetConfigRecord().fogOfWar; }
inline std::int32_t GetConquerCapitalSetting() { return GetConfigRecord().conquerCapital; }
inline std::int32_t GetMissionsSetting() { return GetConfigRecord().missions; }
inline bool GetBaseVPSetting() { return GetConfigRecord().baseVP != 0; }
inline std::int32_t GetSfxVolumeSetting() { return GetConfigRecord().sfxVolume; }
inline std::int32_t GetMusicVolumeSetting() { return GetConfigRecord().musicVolume; }
inline std::int32_t GetAIChoiceSetting() { return GetConfigRecord().aiEventChoices; }
inline std::int32_t GetFogOfWarOwnerSetting() { return GetConfigRecord().fogOfWarOwner; }
inline bool IsBadBoyWarsEnabled() { return GetConfigRecord().badboyWars != 0; }
inline std::int32_t GetCivilWarsSetting() { return GetConfigRecord().civilWars; }
