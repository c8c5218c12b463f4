/*
 * Converts the options record to and from a fixed 776-byte block, and reads and writes that block
 * as a file. Loading goes through TakeRecordFrom: read the bytes, check the header, copy and mend
 * the fields, push the message flags to the message table, then write config.zrk back. Saving runs
 * the other way, and WriteRecord first pulls the table's current flags into the record. All
 * functions share the one record from GetConfigRecord. The scenario's option list lives in that
 * record too but is not part of the block, so loading and defaults leave it as it is.
 */
#include "frontend/config_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/byte_order.h"
#include "core/data_file_replace.h"
#include "core/fault_report.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/script_reader.h"
#include "core/text_helpers.h"
#include "platform/files.h"
#include "platform/system.h"
#include "ui/message_types.h"

namespace {

constexpr const char* kConfigFile = "config.zrk";
// The fields follow a header of three four-byte numbers, so the first starts at 12. Each further
// offset is the previous one plus that field's size.
constexpr std::size_t kEnabledAt = 12;
constexpr std::size_t kBoxAt = kEnabledAt + kMessageTypeCount;
constexpr std::size_t kPauseAt = kBoxAt + kMessageTypeCount;
constexpr std::size_t kPlayerNameAt = kPauseAt + kMessageTypeCount;
constexpr std::size_t kReservedTextAt = kPlayerNameAt + kPlayerNameSize;
constexpr std::size_t kHostAddressAt = kReservedTextAt + kReservedTextSize;
constexpr std::size_t kPaddingAt = kHostAddressAt + kHostAddressSize;
// Three padding bytes follow the host address (677 + 32 = 709), which puts the settings at 712, a
// multiple of four.
constexpr std::size_t kSettingsAt = kPaddingAt + 3;
constexpr std::size_t kSettingCount = 16;
// The offsets are computed from sizes declared elsewhere. A changed message count or text size
// would shift every later field and misread existing files, so it stops the build here.
static_assert(kBoxAt == 191 && kPauseAt == 370 && kPlayerNameAt == 549 && kReservedTextAt == 613 &&
              kHostAddressAt == 677 && kPaddingAt == 709 && kSettingsAt == 712);
static_assert(kSettingsAt + 4 * kSettingCount == kConfigBlockSize);

// The sixteen settings in the block's order, with their ranges (the hint
// number has none).
struct Setting {
    // A pointer to member lets one table drive reading, writing, clamping and the defaults.
    std::int32_t ConfigRecord::*field;
    const char* name;
    std::int32_t low;
    std::int32_t high;
    // False exempts the field from clamping. nextHint needs this, because its 0 to 0 entry would
    // otherwise force it to 0.
    bool bounded;
};
// The position in this table is the position in the file: entry i sits at 712 + 4 * i, so
// musicVolume, entry 8, is at 744. Reordering or inserting entries changes the file format.
constexpr Setting kSettings[kSettingCount] = {
    {&ConfigRecord::aiAggressiveness, "aiAggressiveness", 0, 4, true},
    {&ConfigRecord::difficulty, "difficulty", 0, 4, true},
    {&ConfigRecord::gameSpeed, "gameSpeed", 0, 7, true},
    {&ConfigRecord::fogOfWar, "fogOfWar", 0, 1, true},
    {&ConfigRecord::conquerCapital, "conquerCapital", 0, 1, true},
    {&ConfigRecord::missions, "missions", 0, 1, true},
    {&ConfigRecord::baseVP, "baseVP", 0, 1, true},
    {&ConfigRecord::sfxVolume, "sfxVolume", 0, 100, true},
    {&ConfigRecord::musicVolume, "musicVolume", 0, 100, true},
    {&ConfigRecord::autosave, "autosave", 0, 4, true},
    {&ConfigRecord::showHints, "showHints", 0, 1, true},
    {&ConfigRecord::nextHint, "nextHint", 0, 0, false},
    {&ConfigRecord::aiEventChoices, "aiEventChoices", 0, 2, true},
    {&ConfigRecord::fogOfWarOwner, "fogOfWarOwner", 0, 2, true},
    {&ConfigRecord::badboyWars, "badboyWars", 0, 1, true},
    {&ConfigRecord::civilWars, "civilWars", 0, 1, true},
};

void AddMend(std::string& mends, const std::string& what) {
    if (!mends.empty()) mends += ", ";
    mends += what;
}

// The field's bytes when the block reaches them whole.
template <std::size_t N>
void ReadBytes(const std::uint8_t* bytes, std::size_t size, std::size_t at, std::uint8_t (&field)[N]) {
    // All or nothing, so a field is not left half old and half new. With 600 bytes, messagePause
    // (370 to 549) is copied, while playerName (549 to 613) keeps its value.
    if (at + N <= size) std::memcpy(field, bytes + at, N);
}
template <std::size_t N>
void ReadBytes(const std::uint8_t* bytes, std::size_t size, std::size_t at, char (&field)[N]) {
    if (at + N <= size) std::memcpy(field, bytes + at, N);
}
template <std::size_t N>
void ReadBytes(const std::uint8_t* bytes, std::size_t size, std::size_t at, std::array<std::uint8_t, N>& field) {
    if (at + N <= size) std::memcpy(field.data(), bytes + at, N);
}

// Makes sure a text read from a file has a terminator inside its field, since later readers treat
// it as a C string. A 64-byte name without a zero loses its last character and keeps 63.
template <std::size_t N>
void EndText(char (&field)[N], const char* name, std::string& mends) {
    if (std::memchr(field, '\0', N) != nullptr) return;
    field[N - 1] = '\0';
    AddMend(mends, std::string(name) + " cut");
}

// Any flag above 1 counts as on. The whole array gives a single note, however many of its flags
// were changed.
void MendFlags(ConfigRecord::MessageFlags& flags, const char* name, std::string& mends) {
    bool mended = false;
    for (std::uint8_t& flag : flags)
        if (flag > 1) {
            flag = 1;
            mended = true;
        }
    if (mended) AddMend(mends, std::string(name) + " flags set to 1");
}

// Reads the first kConfigBlockSize bytes of a file; false when it cannot
// be opened. A first start has no config.zrk: that is no missing file.
bool ConfigRecordReadWholeFile(const char* path, std::vector<std::uint8_t>& bytes) {
    const char* mod = get_mod_dir();
    if (!platform::DataFileExists(path) && (mod == nullptr || !platform::DataFileExists(std::string(mod) + "\\" + path)))
        return false;
    std::FILE* file = open_modifiable_file(path, "rb");
    if (file == nullptr) return false;
    // The buffer is cut to what was really read, so callers see a short file by its size. A longer
    // file is read up to 776 bytes and then looks like a whole block.
    bytes.assign(kConfigBlockSize, 0);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    bytes.resize(got);
    return true;
}

// Written to a temporary file that then replaces the old one: a full disk
// or a failed write leaves the old record whole, and says so (on standard
// error and in the mod debug log).
void WriteRecord(const char* path) {
    // Has to come before the block is built: the message table holds the flags in use, and the
    // record's copy may be behind it.
    SaveMessageFlags();
    const auto block = BuildConfigBlock(GetConfigRecord());
    std::string why;
    // The callback reports a short fwrite as failure, and the reason comes back in why for the
    // fault report.
    const bool written = WriteDataFileWhole(
        path, true, [&](std::FILE* file) { return std::fwrite(block.data(), 1, block.size(), file) == block.size(); },
        &why);
    if (!written) ReportFault("The options could not be written to %s: %s\n", path, why.c_str());
}

// The defaults of every field of the block; the option list stays.
void FillDefaults() {
    // Sets the fields one by one, because assigning a fresh ConfigRecord would also empty the
    // option list.
    ConfigRecord& record = GetConfigRecord();
    record.version = kConfigVersion;
    record.recordSize = static_cast<std::int32_t>(kConfigBlockSize);
    record.messageTypeCount = kMessageTypeCount;
    std::memset(record.playerName, 0, sizeof record.playerName);
    std::memset(record.reservedText, 0, sizeof record.reservedText);
    std::memset(record.hostAddress, 0, sizeof record.hostAddress);
    std::string computer;
    // The computer's name goes through SetPlayerName to be filtered and cut. The fixed fallback
    // needs neither and is copied with its terminator.
    if (platform::GetComputerName(computer))
        SetPlayerName(computer.c_str());
    else
        std::memcpy(record.playerName, "Player", sizeof "Player");
    SaveMessageFlags();
    // A fresh record supplies the values, so the built-in settings are written down once, in the
    // struct's initialisers.
    const ConfigRecord defaults;
    for (const Setting& setting : kSettings) record.*setting.field = defaults.*setting.field;
}

// Takes a file's block over the record when its header matches (the
// fields a short file does not reach take their defaults); the option
// list stays.
bool TakeRecordFrom(const char* path) {
    std::vector<std::uint8_t> bytes;
    // The header is checked before the record is touched, so a refused file leaves the current
    // options as they were.
    if (!ConfigRecordReadWholeFile(path, bytes) || !ConfigHeaderMatches(bytes.data(), bytes.size())) return false;
    // Defaults go in first and the file's fields over them. Without this step, fields beyond a
    // short file's end would keep the values of the options in use before.
    if (bytes.size() < kConfigBlockSize) FillDefaults();
    const std::string mends = ReadConfigBlock(bytes.data(), bytes.size(), GetConfigRecord());
    if (!mends.empty()) MOD_LOG("%s mended: %s\n", path, mends.c_str());
    // Must precede SaveConfig, which copies the message table's flags into the record. In the
    // other order the flags just read would be overwritten by the old ones.
    LoadMessageFlags();
    // This writes config.zrk whichever file was read, so options taken from a save's record also
    // apply at the next start.
    SaveConfig();
    return true;
}

void CopyOptionText(char (&field)[CParseOption::kTextSize], const char* value, const char* what) {
    const std::size_t length = std::strlen(value);
    // The field needs room for the terminator: 255 characters fit, 256 are already cut and logged.
    if (length >= CParseOption::kTextSize)
        MOD_LOG("Option %s of %zu characters cut to %zu: %.40s...\n", what, length, CParseOption::kTextSize - 1,
                value);
    CopyShortString(field, value);
}

}  // namespace

ConfigRecord& GetConfigRecord() {
    // Constructed on the first call, so it holds its built-in defaults before anything has been
    // loaded.
    static ConfigRecord record;
    return record;
}

// Places each value at its offset instead of copying the struct, whose memory also holds the
// option vector and depends on the compiler's layout and the machine's byte order.
std::array<std::uint8_t, kConfigBlockSize> BuildConfigBlock(const ConfigRecord& record) {
    std::array<std::uint8_t, kConfigBlockSize> block{};
    WriteI32LE(&block[0], record.version);
    WriteI32LE(&block[4], record.recordSize);
    WriteI32LE(&block[8], record.messageTypeCount);
    std::memcpy(&block[kEnabledAt], record.messageEnabled.data(), kMessageTypeCount);
    std::memcpy(&block[kBoxAt], record.messageBox.data(), kMessageTypeCount);
    std::memcpy(&block[kPauseAt], record.messagePause.data(), kMessageTypeCount);
    std::memcpy(&block[kPlayerNameAt], record.playerName, kPlayerNameSize);
    std::memcpy(&block[kReservedTextAt], record.reservedText, kReservedTextSize);
    std::memcpy(&block[kHostAddressAt], record.hostAddress, kHostAddressSize);
    std::memcpy(&block[kPaddingAt], record.padding, sizeof record.padding);
    for (std::size_t i = 0; i < kSettingCount; ++i) WriteI32LE(&block[kSettingsAt + 4 * i], record.*kSettings[i].field);
    return block;
}

// The null and length tests come first, so the three header reads stay inside the buffer. The size
// must be that of the block even if the file itself is shorter.
bool ConfigHeaderMatches(const std::uint8_t* bytes, std::size_t size) {
    return bytes != nullptr && size >= 12 && ReadI32LE(bytes) == kConfigVersion &&
           ReadI32LE(bytes + 4) == static_cast<std::int32_t>(kConfigBlockSize) &&
           ReadI32LE(bytes + 8) == kMessageTypeCount;
}

std::string ReadConfigBlock(const std::uint8_t* bytes, std::size_t size, ConfigRecord& record) {
    std::string mends;
    // The one case in which the record stays wholly untouched. The answer is then "header" rather
    // than a list of mended fields.
    if (!ConfigHeaderMatches(bytes, size)) return "header";
    size = std::min(size, kConfigBlockSize);
    if (size < kConfigBlockSize) AddMend(mends, "short file, " + std::to_string(size) + " bytes");
    record.version = kConfigVersion;
    record.recordSize = static_cast<std::int32_t>(kConfigBlockSize);
    record.messageTypeCount = kMessageTypeCount;
    ReadBytes(bytes, size, kEnabledAt, record.messageEnabled);
    ReadBytes(bytes, size, kBoxAt, record.messageBox);
    ReadBytes(bytes, size, kPauseAt, record.messagePause);
    ReadBytes(bytes, size, kPlayerNameAt, record.playerName);
    ReadBytes(bytes, size, kReservedTextAt, record.reservedText);
    ReadBytes(bytes, size, kHostAddressAt, record.hostAddress);
    ReadBytes(bytes, size, kPaddingAt, record.padding);
    // Mending follows all the copying and also covers fields that the bytes did not reach, so the
    // record ends up in range whatever it held before.
    MendFlags(record.messageEnabled, "enabled", mends);
    MendFlags(record.messageBox, "box", mends);
    MendFlags(record.messagePause, "pause", mends);
    EndText(record.playerName, "playerName", mends);
    EndText(record.reservedText, "reservedText", mends);
    EndText(record.hostAddress, "hostAddress", mends);
    for (std::size_t i = 0; i < kSettingCount; ++i) {
        const Setting& setting = kSettings[i];
        std::int32_t& field = record.*setting.field;
        const std::size_t at = kSettingsAt + 4 * i;
        // A setting is taken if its four bytes are all there. With 730 bytes the first four
        // settings are read, the last of them at 724 to 728, and the rest keep their values.
        if (at + 4 <= size) field = ReadI32LE(bytes + at);
        if (!setting.bounded) continue;
        // A gameSpeed of 9 becomes 7 and is noted as "gameSpeed 9 to 7".
        const std::int32_t kept = std::clamp(field, setting.low, setting.high);
        if (kept != field)
            AddMend(mends, std::string(setting.name) + " " + std::to_string(field) + " to " + std::to_string(kept));
        field = kept;
    }
    return mends;
}

void LoadConfig() {
    if (TakeRecordFrom(kConfigFile)) return;
    // A first start has none; one that is there but unreadable or of
    // another kind is replaced, and the player may wonder why.
    std::vector<std::uint8_t> bytes;
    // Reads the file again to tell the failures apart: bytes that could be read mean a wrong
    // header, an existing file that did not open is reported as unreadable, and no file at all
    // passes without a report.
    if (ConfigRecordReadWholeFile(kConfigFile, bytes))
        ReportFault("%s is damaged (%zu bytes, not an options record of this game): the options are set to their "
                    "defaults\n",
                    kConfigFile, bytes.size());
    else if (platform::DataFileExists(kConfigFile))
        ReportFault("%s cannot be read: the options are set to their defaults\n", kConfigFile);
    SetDefaultConfig();
}

void SetDefaultConfig() {
    FillDefaults();
    SaveConfig();
}

void SaveConfig() { WriteRecord(kConfigFile); }

void SaveConfigAs(const char* path) {
    if (path == nullptr || path[0] == '\0') return;
    WriteRecord(path);
}

bool LoadConfigFrom(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    return TakeRecordFrom(path);
}

std::string ConfigPathBesideSave(const char* savePath) {
    std::string path = savePath != nullptr ? savePath : "";
    // The last four characters are dropped without checking what they are: "a.kvs" gives "a.cfg",
    // while ".kvs" alone has no name left and gives an empty path.
    if (path.size() <= 4) return "";
    path.resize(path.size() - 4);
    return path + ".cfg";
}

bool LoadConfigForSave(const char* savePath, bool headerNamesOptionFile) {
    if (!headerNamesOptionFile) return false;
    const std::string path = ConfigPathBesideSave(savePath);
    return !path.empty() && LoadConfigFrom(path.c_str());
}

void SetPlayerName(const char* text) {
    char* name = GetConfigRecord().playerName;
    std::size_t length = 0;
    // Dropped characters do not count towards the 63, so "50% off" is stored as "50 off". A null
    // text gives an empty name.
    for (const char* c = text != nullptr ? text : ""; *c != '\0' && length < kPlayerNameSize - 1; ++c)
        if (*c != '%' && *c != '\xA7') name[length++] = *c;
    // Zeroes the whole rest of the field, not just one byte, so no part of a longer earlier name
    // is written to the file.
    std::memset(name + length, 0, kPlayerNameSize - length);
}

int ReadOptionList(ParseContext* context, CParseOption& option) {
    ReadBlockTriples(context, [&]() {
        const ScriptToken& value = context->value;
        switch (context->key.type) {
            case KW_tag: CopyOptionText(option.tag, value.text, "tag"); break;
            case KW_name: CopyOptionText(option.text, GetText(value.text), "text"); break;
            case KW_status: option.flag = value.type == KW_yes ? 1 : 0; break;
            default:
                // A nested block under an unknown key must be skipped whole, or its inner keys
                // would be read as the option's own.
                if (value.type == kTokenOpenBrace) SkipBlock(context);
                break;
        }
        return 1;
    });
    return 0;
}

void SetOptionEntry(const CParseOption& option) {
    std::vector<CParseOption>& options = GetConfigRecord().options;
    // The first entry with a tag wins. Declaring it again does not change its flag or text.
    for (const CParseOption& stored : options)
        if (CompareEntryNames(stored.tag, option.tag) == 0) return;
    options.push_back(option);
}

// An unknown option and one that is switched off both give 0; the caller cannot tell them apart.
std::uint8_t GetOptionFlag(const char* name) {
    if (name == nullptr) return 0;
    for (const CParseOption& option : GetConfigRecord().options)
        if (CompareEntryNames(option.tag, name) == 0) return option.flag;
    return 0;
}

void DeleteAllOptions() { GetConfigRecord().options.clear(); }
