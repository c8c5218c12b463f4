/*
 * Sums the listed database files into one number and keeps it, with the version number and a
 * display text, in three file-level variables. ComputeDataChecksum and SetDataChecksum both store
 * the two numbers first and rebuild the text last, because FormatVersionText takes its letters
 * from g_checksum. GetVersionText builds the text itself when it is asked for before either of
 * them has run; the checksum is then still 0 and shows as AAAA.
 */
#include "game/game_setup.h"

#include <cstdio>
#include <cstring>

#include "core/mod_file.h"

namespace {

// The database files that decide the rules; machines whose sums differ
// never list each other's sessions.
constexpr const char* kChecksummedFiles[] = {
    "db\\combat.txt",
    "db\\countries.txt",
    "db\\countries_special.txt",
    "db\\cultures.txt",
    "db\\defines.txt",
    "db\\events.txt",
    "db\\goods.txt",
    "db\\natives.txt",
    "db\\map\\adj_defs.txt",
    "db\\map\\geography.txt",
    "db\\map\\provinces.txt",
    "db\\map\\provinces_special.txt",
    "db\\map\\terrains.txt",
    "db\\religions\\religions.txt",
    "db\\religions\\religions_special.txt",
    "db\\religions\\global_flags.txt",
    "db\\technologies\\infra.txt",
    "db\\technologies\\land.txt",
    "db\\technologies\\naval.txt",
    "db\\technologies\\trade.txt",
    "db\\technologies\\stability.txt",
    "db\\technologies\\techgroups.txt",
};

constexpr const char* kProgramName = "ZRK 1.2";

std::int32_t g_version = 0;
std::int32_t g_checksum = 0;
char g_versionText[256] = {};

void FormatVersionText() {
    char letters[5];
    ChecksumLetters(g_checksum, letters);
    const char* mod = get_mod_dir();
    if (mod != nullptr) {
        // The folder's name without its leading "mods\".
        const char* name = std::strncmp(mod, "mods\\", 5) == 0 ? mod + 5 : mod;
        std::snprintf(g_versionText, sizeof g_versionText, "%s - %s (%s)", kProgramName, name, letters);
    } else {
        std::snprintf(g_versionText, sizeof g_versionText, "%s - (%s)", kProgramName, letters);
    }
}

}  // namespace

std::uint32_t FileChecksum(const char* path) {
    std::FILE* file = open_modifiable_file(path, "rb");
    if (file == nullptr) return 0;
    std::uint32_t sum = 0;
    unsigned char word[4] = {};
    for (;;) {
        const std::size_t read = std::fread(word, 1, sizeof word, file);
        if (read == 0) break;
        // word keeps its bytes between reads, so a short last group is summed with what the
        // previous word left behind. The five bytes 01 02 03 04 05 give 0x04030201 + 0x04030205 =
        // 0x08060406.
        sum += static_cast<std::uint32_t>(word[0]) | static_cast<std::uint32_t>(word[1]) << 8 |
               static_cast<std::uint32_t>(word[2]) << 16 | static_cast<std::uint32_t>(word[3]) << 24;
        if (read < sizeof word) break;
    }
    std::fclose(file);
    return sum;
}

void ChecksumLetters(std::int32_t checksum, char letters[5]) {
    for (int i = 0; i < 4; ++i) {
        // Neighbouring letters share bits, since each shift is 4 but the whole remaining value
        // goes into the remainder. 100 gives 22, 6, 0, 0, so "WGAA". A negative checksum leaves a
        // remainder from -25 to 0, hence the sign change below: -1 gives "BBBB".
        const std::int32_t r = (checksum >> (4 * i)) % 26;
        letters[i] = static_cast<char>('A' + (r < 0 ? -r : r));
    }
    letters[4] = '\0';
}

void ComputeDataChecksum() {
    std::uint32_t sum = 0;
    for (const char* path : kChecksummedFiles) sum += FileChecksum(path);
    g_version = kDataVersion;
    g_checksum = static_cast<std::int32_t>(sum);
    FormatVersionText();
}

std::int32_t GetDataVersion() { return g_version; }
std::int32_t GetDataChecksum() { return g_checksum; }

void SetDataChecksum(std::int32_t checksum, std::int32_t version) {
    g_checksum = checksum;
    g_version = version;
    FormatVersionText();
}

void FreeMissionCandidateLists() {}

const char* GetVersionText() {
    if (g_versionText[0] == '\0') FormatVersionText();
    return g_versionText;
}
