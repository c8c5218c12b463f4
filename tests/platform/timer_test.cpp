/*
 * Exercises a timer device that calls back from its own thread and one that fires only on request.
 * The threaded tests share atomics with the callbacks and poll them through Eventually, so they
 * depend on an event happening and not on how soon. Both devices arm one-shot timers by
 * SetOneShot, whose id is what Kill takes.
 */
#include "platform/timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>


namespace {

using namespace std::chrono_literals;

// Waits up to a generous limit for a condition the timer thread makes true.
template <typename Fn>
bool Eventually(Fn&& done) {
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

struct Rearming {
    platform::ThreadTimerDevice* device;
    std::atomic<int> calls{0};
    std::atomic<std::uint32_t> pending{0};

    static void Callback(std::uint32_t /*id*/, void* context) {
        auto* self = static_cast<Rearming*>(context);
        self->calls.fetch_add(1);
        // Arms the next timer from inside the callback, so the device must accept SetOneShot while
        // it is calling back.
        self->pending.store(self->device->SetOneShot(1, Callback, self));
    }
};

TEST(ThreadTimerDevice, OneShotTimersReArmedFromTheirCallbackKeepTicking) {
    platform::ThreadTimerDevice device;
    Rearming rearming{&device};
    rearming.pending.store(device.SetOneShot(1, Rearming::Callback, &rearming));
    ASSERT_NE(rearming.pending.load(), 0u);
    ASSERT_TRUE(Eventually([&] { return rearming.calls.load() >= 5; }));

    device.Shutdown();
    const int calls = rearming.calls.load();
    EXPECT_EQ(device.SetOneShot(1, Rearming::Callback, &rearming), 0u) << "a stopped device arms nothing";
    // Twenty times the 1 ms delay, so a timer that outlived Shutdown would show up in the count.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(rearming.calls.load(), calls);
}

TEST(ThreadTimerDevice, KillWaitsForARunningCallback) {
    platform::ThreadTimerDevice device;
    struct Slow {
        std::atomic<bool> entered{false};
        std::atomic<bool> finished{false};
        static void Callback(std::uint32_t, void* context) {
            auto* self = static_cast<Slow*>(context);
            self->entered.store(true);
            // Holds the callback open after entered is set, so a Kill that did not wait would
            // return with finished still false.
            std::this_thread::sleep_for(30ms);
            self->finished.store(true);
        }
    } slow;
    const std::uint32_t id = device.SetOneShot(0, Slow::Callback, &slow);
    ASSERT_TRUE(Eventually([&] { return slow.entered.load(); }));
    EXPECT_FALSE(device.Kill(id)) << "it is no longer pending";
    EXPECT_TRUE(slow.finished.load()) << "but Kill came back only after it ended";

    // A minute's delay keeps this timer pending, so the first Kill removes it and the second finds
    // nothing.
    const std::uint32_t later = device.SetOneShot(60000, Slow::Callback, &slow);
    EXPECT_TRUE(device.Kill(later));
    EXPECT_FALSE(device.Kill(later));
}

TEST(ManualTimerDevice, FiresOnlyWhenTold) {
    platform::ManualTimerDevice device;
    // Static, because a lambda passed as a plain function pointer cannot capture a local.
    static int calls;
    calls = 0;
    auto callback = [](std::uint32_t, void*) { ++calls; };
    const std::uint32_t a = device.SetOneShot(15, callback, nullptr);
    device.SetOneShot(15, callback, nullptr);
    EXPECT_EQ(device.PendingCount(), 2);
    EXPECT_TRUE(device.Kill(a));
    EXPECT_EQ(device.Fire(5), 1) << "one timer was left to fire";
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(device.PendingCount(), 0);
}

}  // namespace
