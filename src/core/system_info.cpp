/*
 * Reports the machine's memory and times stretches of code in processor cycles. A CWindowsSystem
 * publishes itself as it is built and withdraws as it is destroyed, which is how GetSystem finds
 * it.
 */
#include "core/system_info.h"

#include <algorithm>

#include "platform/system.h"

namespace {

CSystem* g_system = nullptr;

// Saturates rather than wraps: 8 GiB comes out as 4294967295, where a plain cast would give 0.
std::uint32_t Clamp32(std::uint64_t bytes) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, 0xFFFFFFFFu));
}

}  // namespace

CSystem::~CSystem() = default;

CWindowsSystem::CWindowsSystem() { g_system = this; }

CWindowsSystem::~CWindowsSystem() {
    // Another object built since may hold the pointer by now and must keep it.
    if (g_system == this) g_system = nullptr;
}

std::uint32_t CWindowsSystem::GetAvailablePhysicalMemory() const {
    return Clamp32(platform::QueryMemoryStatus().availablePhysical);
}
std::uint32_t CWindowsSystem::GetTotalPhysicalMemory() const {
    return Clamp32(platform::QueryMemoryStatus().totalPhysical);
}
std::uint32_t CWindowsSystem::GetAvailableVirtualMemory() const {
    return Clamp32(platform::QueryMemoryStatus().availableVirtual);
}
std::uint32_t CWindowsSystem::GetTotalVirtualMemory() const {
    return Clamp32(platform::QueryMemoryStatus().totalVirtual);
}
std::uint32_t CWindowsSystem::GetMemoryLoad() const {
    return platform::QueryMemoryStatus().loadPercent;
}

CSystem* GetSystem() { return g_system; }

void CCycleCounter::Start() { start_ = platform::ReadCycleCounter(); }

std::uint32_t CCycleCounter::Stop() {
    elapsed_ = static_cast<std::uint32_t>(platform::ReadCycleCounter() - start_);
    return elapsed_;
}
