// Machine facts: the computer's name, memory status, the cycle counter,
// debugger presence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct MemoryStatus {
    std::uint64_t totalPhysical = 0;
    std::uint64_t availablePhysical = 0;
    std::uint64_t totalVirtual = 0;
    std::uint64_t availableVirtual = 0;
    std::uint32_t loadPercent = 0;  // physical memory in use, 0 to 100
};

MemoryStatus QueryMemoryStatus();

// The computer's name (its host name), at most kComputerNameLength
// characters; false, and an empty name, when the system gives none.
inline constexpr std::size_t kComputerNameLength = 15;
bool GetComputerName(std::string& name);
// Replaces the name's source (it answers false for none); null restores
// the system's. For tests.
void SetComputerNameSource(bool (*source)(std::string& name));

// The processor's time-stamp counter (or a nanosecond clock where the
// processor has none).
std::uint64_t ReadCycleCounter();
// Replaces the counter's source; null restores the processor's. For tests.
void SetCycleCounterSource(std::uint64_t (*source)());

bool IsDebuggerAttached();

// The wall-clock time in UTC, split as a calendar shows it.
struct SystemTime {
    std::int32_t year = 1970;
    std::int32_t month = 1;      // 1 to 12
    std::int32_t dayOfWeek = 4;  // 0 Sunday to 6 Saturday
    std::int32_t day = 1;        // 1 to 31
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
    std::int32_t milliseconds = 0;
};
SystemTime GetSystemTimeUtc();
// Replaces the time's source; null restores the system clock. For tests.
void SetSystemTimeSource(SystemTime (*source)());

}  // namespace platform
