/*
 * Keeps one data version and one checksum for the whole program; they are replaced together and
 * returned unchanged.
 */
#include "game/data_checksum.h"

namespace {
std::uint32_t g_checksum = 0;
std::uint32_t g_version = kDataVersionBase;
}  // namespace

void ComputeDataChecksum() {}

std::uint32_t GetDataChecksum() { return g_checksum; }
std::uint32_t GetDataVersion() { return g_version; }

void SetDataChecksum(std::uint32_t checksum, std::uint32_t version) {
    g_checksum = checksum;
    g_version = version;
}
