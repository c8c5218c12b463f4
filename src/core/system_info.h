// System information and the cycle counter.
#pragma once

#include <cstdint>

// The machine's memory status. One object exists while the program runs.
class CSystem {
public:
    virtual ~CSystem();
    virtual std::uint32_t GetAvailablePhysicalMemory() const = 0;
    virtual std::uint32_t GetTotalPhysicalMemory() const = 0;
    virtual std::uint32_t GetAvailableVirtualMemory() const = 0;
    virtual std::uint32_t GetTotalVirtualMemory() const = 0;
    virtual std::uint32_t GetMemoryLoad() const = 0;
};

// Asks the operating system afresh on every call. Byte counts are 32-bit
// and stop at 4 GiB - 1.
class CWindowsSystem : public CSystem {
public:
    CWindowsSystem();
    ~CWindowsSystem() override;
    std::uint32_t GetAvailablePhysicalMemory() const override;
    std::uint32_t GetTotalPhysicalMemory() const override;
    std::uint32_t GetAvailableVirtualMemory() const override;
    std::uint32_t GetTotalVirtualMemory() const override;
    std::uint32_t GetMemoryLoad() const override;
};

// The one system object, or null.
CSystem* GetSystem();

// A stopwatch on the processor's time-stamp counter.
class CCycleCounter {
public:
    void Start();
    // Cycles since Start, cut to their low 32 bits; each call measures from
    // the same start.
    std::uint32_t Stop();
    std::uint32_t GetElapsed() const { return elapsed_; }

private:
    std::uint64_t start_ = 0;
    std::uint32_t elapsed_ = 0;
};
