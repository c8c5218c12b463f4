#include "game/game_setup.h"

#include <cstdio>


namespace {

// The data version the sessions compare; the checksum of the data files
// is added to nothing until the data readers exist.
constexpr std::int32_t kDataVersion = 1;

std::int32_t g_version = 0;
std::int32_t g_checksum = 0;

}  // namespace

void ComputeDataChecksum() {
    g_version = kDataVersion;
    g_checksum = 0;
}

std::int32_t GetDataVersion() { return g_version; }
std::int32_t GetDataChecksum() { return g_checksum; }

void SetDataChecksum(std::int32_t checksum, std::int32_t version) {
    g_checksum = checksum;
    g_version = version;
}

void FreeMissionCandidateLists() {}

const char* GetVersionText() {
    static char text[64];
    char letters[5] = {};
    const std::int32_t c = g_checksum;
    for (int i = 0; i < 4; ++i) {
        const std::int32_t r = (c >> (4 * i)) % 26;
        letters[i] = static_cast<char>('A' + (r < 0 ? -r : r));
    }
    std::snprintf(text, sizeof text, "ZRK 1.2 - (%s)", letters);
    return text;
}
