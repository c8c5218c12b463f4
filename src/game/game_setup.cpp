#include "game/game_setup.h"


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
