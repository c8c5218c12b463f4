/*
 * Answers questions about the machine from system calls and /proc text: memory sizes, a cycle
 * count, whether a tracer is attached, the host name and the UTC time. Nothing is cached, so each
 * call reads its source afresh. The cycle count, name and time first look at a replaceable
 * function pointer and turn to the system only when it is null; the memory and tracer queries have
 * no such hook.
 */
#include "platform/system.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace platform {

namespace {
std::uint64_t (*g_cycleSource)() = nullptr;
bool (*g_nameSource)(std::string&) = nullptr;
SystemTime (*g_timeSource)() = nullptr;

bool HostName(std::string& name) {
    // The zeroed buffer and the size passed one short keep the name null-terminated even when it
    // is cut off.
    char buffer[256] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0) return false;
    name = buffer;
    return true;
}

// Address space of a process: its limit when one is set, else what a
// 64-bit user space offers.
std::uint64_t AddressSpaceLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return limit.rlim_cur;
    return std::uint64_t{1} << 47;
}

std::uint64_t AddressSpaceUsed() {
    std::uint64_t pages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        unsigned long long size = 0;
        if (std::fscanf(f, "%llu", &size) == 1) pages = size;
        std::fclose(f);
    }
    return pages * 4096;
}
}  // namespace

MemoryStatus QueryMemoryStatus() {
    MemoryStatus status;
    struct sysinfo info {};
    if (sysinfo(&info) == 0) {
        // sysinfo counts in blocks of mem_unit bytes. If the call fails, the physical sizes and
        // the load stay 0.
        status.totalPhysical = std::uint64_t{info.totalram} * info.mem_unit;
        status.availablePhysical = (std::uint64_t{info.freeram} + info.bufferram) * info.mem_unit;
        if (status.totalPhysical > 0) {
            // Capping the available amount at the total keeps the unsigned subtraction from
            // wrapping. With 1000 bytes in total and 250 available, 750 are used and the load is
            // 75.
            std::uint64_t used = status.totalPhysical - std::min(status.availablePhysical, status.totalPhysical);
            status.loadPercent = static_cast<std::uint32_t>(used * 100 / status.totalPhysical);
        }
    }
    status.totalVirtual = AddressSpaceLimit();
    std::uint64_t used = AddressSpaceUsed();
    status.availableVirtual = status.totalVirtual > used ? status.totalVirtual - used : 0;
    return status;
}

std::uint64_t ReadCycleCounter() {
    if (g_cycleSource != nullptr) return g_cycleSource();
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

void SetCycleCounterSource(std::uint64_t (*source)()) { g_cycleSource = source; }

bool IsDebuggerAttached() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return false;
    char line[256];
    bool attached = false;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            // The number after the label is the tracing process's id, 0 when there is none; atoi
            // skips the blank before it.
            attached = std::atoi(line + 10) != 0;
            break;
        }
    }
    std::fclose(f);
    return attached;
}

bool GetComputerName(std::string& name) {
    name.clear();
    // A source that succeeds with an empty name counts as a failure, and whatever a failing source
    // wrote is cleared.
    if (!(g_nameSource != nullptr ? g_nameSource : HostName)(name) || name.empty()) {
        name.clear();
        return false;
    }
    if (name.size() > kComputerNameLength) name.resize(kComputerNameLength);
    return true;
}

void SetComputerNameSource(bool (*source)(std::string& name)) { g_nameSource = source; }

SystemTime GetSystemTimeUtc() {
    if (g_timeSource != nullptr) return g_timeSource();
    // The calendar fields and the milliseconds come from this one reading, so they belong to the
    // same instant.
    const auto now = std::chrono::system_clock::now();
    const auto sinceEpoch = now.time_since_epoch();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm parts{};
    SystemTime time;
    if (gmtime_r(&seconds, &parts) == nullptr) return time;
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    time.year = parts.tm_year + 1900;
    time.month = parts.tm_mon + 1;
    time.dayOfWeek = parts.tm_wday;
    time.day = parts.tm_mday;
    time.hour = parts.tm_hour;
    time.minute = parts.tm_min;
    time.second = parts.tm_sec;
    time.milliseconds = static_cast<std::int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000);
    return time;
}

void SetSystemTimeSource(SystemTime (*source)()) { g_timeSource = source; }

}  // namespace platform
