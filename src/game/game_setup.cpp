#include "game/game_setup.h"

#include <vector>

#include "core/event_routes.h"

namespace {

// The data version the sessions compare; the checksum of the data files
// is added to nothing until the data readers exist.
constexpr std::int32_t kDataVersion = 1;

bool g_controllerKinds = false;
// One kind per index of the country table while the kinds exist.
std::vector<std::int32_t> g_kinds;
std::int32_t g_version = 0;
std::int32_t g_checksum = 0;

}  // namespace

void AllocateControllerKinds() {
    g_controllerKinds = true;
    g_kinds.assign(kCountryTableSize, kControllerComputer);
}
void FreeControllerKinds() {
    g_controllerKinds = false;
    g_kinds.clear();
}
bool HasControllerKinds() { return g_controllerKinds; }
void ResetCountryControllers() { g_kinds.assign(g_kinds.size(), kControllerComputer); }

std::int32_t GetControllerKind(std::int32_t country) {
    if (country < 0 || static_cast<std::size_t>(country) >= g_kinds.size()) return kControllerComputer;
    return g_kinds[static_cast<std::size_t>(country)];
}

void SetControllerKind(std::int32_t country, std::int32_t kind) {
    if (!g_controllerKinds) AllocateControllerKinds();
    if (country < 0 || static_cast<std::size_t>(country) >= g_kinds.size()) return;
    g_kinds[static_cast<std::size_t>(country)] = kind;
}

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
