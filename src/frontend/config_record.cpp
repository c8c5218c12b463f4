#include "frontend/config_record.h"

#include <algorithm>
#include <cstring>

#include "core/file.h"

ConfigRecord& GetConfigRecord() {
    static ConfigRecord record;
    return record;
}

void LoadConfig() { GetConfigRecord() = ConfigRecord{}; }

void SaveConfig() {}

namespace {

constexpr std::int32_t kMessageTypeCount = 179;

void PutInt(std::vector<std::uint8_t>& block, std::size_t at, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) block[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> BuildConfigBlock(const ConfigRecord& record) {
    std::vector<std::uint8_t> block(kConfigBlockSize, 0);
    PutInt(block, 0, 19);
    PutInt(block, 4, static_cast<std::int32_t>(kConfigBlockSize));
    PutInt(block, 8, kMessageTypeCount);
    // The message types' flags: until the message table is built every
    // message is posted and none opens a box or pauses.
    std::fill_n(block.begin() + 12, kMessageTypeCount, std::uint8_t{1});
    const std::size_t nameLength = std::min<std::size_t>(record.playerName.size(), 63);
    std::memcpy(block.data() + 549, record.playerName.data(), nameLength);
    const std::int32_t settings[] = {record.aiAggressiveness, record.difficulty,  record.gameSpeed,
                                     record.fogOfWar,         record.conquerCapital, record.missions,
                                     record.baseVP,           record.sfxVolume,   record.musicVolume,
                                     record.autosave,         record.showHints,   record.nextHint,
                                     record.aiEventChoices,   record.fogOfWarOwner, record.badboyWars,
                                     record.civilWars};
    std::size_t at = 712;
    for (const std::int32_t value : settings) {
        PutInt(block, at, value);
        at += 4;
    }
    return block;
}

void SaveConfigAs(const char* path) {
    if (path == nullptr || path[0] == '\0') return;
    const std::vector<std::uint8_t> block = BuildConfigBlock(GetConfigRecord());
    CFile file;
    if (file.OpenWithMode(path, "wb")) return;
    file.Write(block.data(), block.size());
}
