// One-shot timers that call back on a thread of their own, in place of the
// multimedia timer. The game clock arms a 15 ms one-shot timer and re-arms
// a new one from each callback.
//
// The clock reaches the timers through TimerDevice: the program's device
// runs a thread on a steady clock; tests install a ManualTimerDevice and
// fire its timers themselves, never waiting on wall time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

struct TimerCaps {
    std::int32_t minPeriodMs = 1;
    std::int32_t maxPeriodMs = 1000000;
};

// Called on the timer's thread with the timer's id and the context given.
using TimerCallback = void (*)(std::uint32_t id, void* context);

class TimerDevice {
public:
    virtual ~TimerDevice() = default;
    // The periods the device supports; false when it cannot tell.
    virtual bool GetCaps(TimerCaps& caps) = 0;
    // The timer resolution in milliseconds, asked for and given back.
    virtual void BeginPeriod(std::int32_t ms) = 0;
    virtual void EndPeriod(std::int32_t ms) = 0;
    // Arms a one-shot timer: callback(id, context) runs once, periodMs from
    // now. Returns the timer's id, never 0; 0 when it cannot be armed.
    virtual std::uint32_t SetOneShot(std::int32_t periodMs, TimerCallback callback,
                                     void* context) = 0;
    // Cancels a pending timer. Unless it is called from a callback, it also
    // waits for a callback that is running to end. True when the timer was
    // pending.
    virtual bool Kill(std::uint32_t id) = 0;
};

// The program's device: one thread that sleeps until the next timer is due
// and runs its callback.
class ThreadTimerDevice final : public TimerDevice {
public:
    ThreadTimerDevice() = default;
    ~ThreadTimerDevice() override { Shutdown(); }
    ThreadTimerDevice(const ThreadTimerDevice&) = delete;
    ThreadTimerDevice& operator=(const ThreadTimerDevice&) = delete;

    bool GetCaps(TimerCaps& caps) override;
    void BeginPeriod(std::int32_t /*ms*/) override {}
    void EndPeriod(std::int32_t /*ms*/) override {}
    std::uint32_t SetOneShot(std::int32_t periodMs, TimerCallback callback, void* context) override;
    bool Kill(std::uint32_t id) override;
    // Cancels every timer, waits for a running callback and ends the thread.
    void Shutdown();

private:
    struct Pending {
        std::uint32_t id;
        std::chrono::steady_clock::time_point due;
        TimerCallback callback;
        void* context;
    };

    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Pending> pending_;
    std::thread thread_;
    std::thread::id threadId_;
    std::uint32_t lastId_ = 0;
    bool callbackRunning_ = false;
    bool stopping_ = false;
};

// A device whose timers fire only when told to, on the calling thread.
class ManualTimerDevice final : public TimerDevice {
public:
    bool GetCaps(TimerCaps& caps) override;
    void BeginPeriod(std::int32_t ms) override { periodBegun_ = ms; }
    void EndPeriod(std::int32_t /*ms*/) override { periodBegun_ = 0; }
    std::uint32_t SetOneShot(std::int32_t periodMs, TimerCallback callback, void* context) override;
    bool Kill(std::uint32_t id) override;

    // Fires the earliest armed timer, n times over (each callback may arm
    // the next). Returns how many callbacks ran.
    std::int32_t Fire(std::int32_t n = 1);
    std::int32_t PendingCount() const { return static_cast<std::int32_t>(pending_.size()); }
    std::int32_t PeriodBegun() const { return periodBegun_; }
    // Makes GetCaps or SetOneShot fail, as a device without timers would.
    void SetCapsFail(bool fail) { capsFail_ = fail; }
    void SetArmFail(bool fail) { armFail_ = fail; }

private:
    struct Pending {
        std::uint32_t id;
        TimerCallback callback;
        void* context;
    };
    std::vector<Pending> pending_;
    std::uint32_t lastId_ = 0;
    std::int32_t periodBegun_ = 0;
    bool capsFail_ = false;
    bool armFail_ = false;
};

// The device in use: the one installed, else the program's thread device.
TimerDevice& GetTimerDevice();
// Installs a device (null: back to the program's). Not owned.
void SetTimerDevice(TimerDevice* device);

// Milliseconds of a monotonic clock.
std::int64_t MonotonicMilliseconds();

}  // namespace platform
