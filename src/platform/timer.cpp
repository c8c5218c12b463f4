/*
 * Runs one-shot callbacks through two interchangeable devices, and picks the one in use. The
 * threaded device keeps pending timers in a list under a mutex; its thread takes out the earliest
 * one due and calls it with the mutex released, so callbacks may arm or cancel timers. The manual
 * device has no thread or clock and runs its timers inside Fire. An installed device takes
 * precedence over the built-in threaded one.
 */
#include "platform/timer.h"

#include <algorithm>
#include <chrono>

namespace platform {

namespace {

std::uint32_t NextId(std::uint32_t& last) {
    ++last;
    // After 0xFFFFFFFF the counter wraps to 0 and is moved on to 1.
    if (last == 0) ++last;  // 0 means "no timer"
    return last;
}

}  // namespace

// ---- ThreadTimerDevice --------------------------------------------------

bool ThreadTimerDevice::GetCaps(TimerCaps& caps) {
    caps = TimerCaps{1, 1000000};
    return true;
}

std::uint32_t ThreadTimerDevice::SetOneShot(std::int32_t periodMs, TimerCallback callback,
                                            void* context) {
    if (callback == nullptr) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return 0;
    // The thread starts with the first timer. It needs the mutex held here, so threadId_ is set
    // before any callback can run.
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { Run(); });
        threadId_ = thread_.get_id();
    }
    const std::uint32_t id = NextId(lastId_);
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(periodMs, 0));
    pending_.push_back(Pending{id, due, callback, context});
    // The thread may be sleeping towards a later due time, so it must look at the list again.
    wake_.notify_all();
    return id;
}

bool ThreadTimerDevice::Kill(std::uint32_t id) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [id](const Pending& p) { return p.id == id; });
    const bool found = it != pending_.end();
    if (found) pending_.erase(it);
    // A timer already taken off the list may still be in its callback, so this waits even when
    // nothing was found. On the timer's own thread the wait would never end. A caller must not
    // hold a lock the callback needs.
    if (std::this_thread::get_id() != threadId_)
        idle_.wait(lock, [this] { return !callbackRunning_; });
    return found;
}

void ThreadTimerDevice::Shutdown() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        stopping_ = true;
        pending_.clear();
        wake_.notify_all();
    }
    // The join comes after the mutex is released, since Run must take it again to see stopping_. A
    // thread cannot join itself, hence the id check.
    if (thread_.joinable() && std::this_thread::get_id() != threadId_) thread_.join();
}

void ThreadTimerDevice::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        if (pending_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto earliest = std::min_element(pending_.begin(), pending_.end(),
                                         [](const Pending& a, const Pending& b) { return a.due < b.due; });
        if (std::chrono::steady_clock::now() < earliest->due) {
            // Waking proves nothing: the list may have changed or the wake may be spurious, so the
            // loop chooses the earliest again.
            wake_.wait_until(lock, earliest->due);
            continue;
        }
        Pending due = *earliest;
        pending_.erase(earliest);
        // Set before the mutex is released, so Kill never sees the timer gone from the list while
        // its callback appears not to be running.
        callbackRunning_ = true;
        lock.unlock();
        due.callback(due.id, due.context);
        lock.lock();
        callbackRunning_ = false;
        idle_.notify_all();
    }
}

// ---- ManualTimerDevice --------------------------------------------------

bool ManualTimerDevice::GetCaps(TimerCaps& caps) {
    if (capsFail_) return false;
    caps = TimerCaps{1, 1000000};
    return true;
}

std::uint32_t ManualTimerDevice::SetOneShot(std::int32_t /*periodMs*/, TimerCallback callback,
                                            void* context) {
    if (armFail_ || callback == nullptr) return 0;
    const std::uint32_t id = NextId(lastId_);
    pending_.push_back(Pending{id, callback, context});
    return id;
}

bool ManualTimerDevice::Kill(std::uint32_t id) {
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [id](const Pending& p) { return p.id == id; });
    if (it == pending_.end()) return false;
    pending_.erase(it);
    return true;
}

// Timers go in the order they were armed, whatever their periods. Each is copied and removed
// before its call, because the callback may change the list; one timer that re-arms itself runs
// three times for Fire(3).
std::int32_t ManualTimerDevice::Fire(std::int32_t n) {
    std::int32_t fired = 0;
    for (; fired < n && !pending_.empty(); ++fired) {
        Pending due = pending_.front();
        pending_.erase(pending_.begin());
        due.callback(due.id, due.context);
    }
    return fired;
}

// ---- The device in use --------------------------------------------------

namespace {
TimerDevice* g_installed_timer = nullptr;
}

TimerDevice& GetTimerDevice() {
    if (g_installed_timer != nullptr) return *g_installed_timer;
    // Built on the first call that finds no installed device.
    static ThreadTimerDevice device;
    return device;
}

void SetTimerDevice(TimerDevice* device) { g_installed_timer = device; }

std::int64_t MonotonicMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace platform
