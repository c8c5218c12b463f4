// The game clock.
//
// The clock counts 15 ms ticks on the timer's thread and turns them, once
// per frame on the main thread, into animation ticks and whole game days.
// Raw ticks count always; game ticks only while the clock runs and the
// local player has no pausing window open. A day costs a number of game
// ticks that depends on the game speed. Only the authority turns ticks into
// days: it posts _CKVEVT_TIMER_DATE_ with the days passed, which every
// machine's local client applies through AdvanceDate; the authority then
// posts the month and year events. No day passes while an event dated
// today or earlier is still waiting: the ticks of that time are dropped,
// so a slow machine slows the game rather than skipping a day's events.
//
// The timer's thread and the main thread share the tick counters, the
// running flag and the timer id as atomic values; everything else belongs
// to the main thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/game_date.h"

class CKVEvent;

namespace platform {
class TimerDevice;
}

inline constexpr std::int32_t kClockPeriodMs = 15;
inline constexpr std::int32_t kGameSpeedCount = 8;
// Game ticks per game day for the speeds 0 to 7.
inline constexpr std::int32_t kTicksPerDayBySpeed[kGameSpeedCount] = {266, 133, 100, 67,
                                                                      34,  17,  11,  5};
// A multiplayer date event carries at most this many days.
inline constexpr std::int32_t kMaxDaysPerDateEvent = 10;

// The ticks per day of a speed; a speed outside 0 to 7 is taken as the
// nearest one.
std::int32_t TicksPerDayForSpeed(std::int32_t speed);

class CKVTimer {
public:
    explicit CKVTimer(std::int32_t periodMs);
    virtual ~CKVTimer() = default;
    CKVTimer(const CKVTimer&) = delete;
    CKVTimer& operator=(const CKVTimer&) = delete;

    // The clock is offered every event of the global chain and takes none.
    virtual int HandleEvent(CKVEvent* event);

    // Stops game time (running = 0).
    void Pause() { running_.store(0); }
    bool IsRunning() const { return running_.load() != 0; }
    // True while a timer of the clock is armed.
    bool IsTimerRunning() const { return timerId_.load() != 0; }

    std::int32_t GetRawTicks() const { return rawTicks_.load(); }
    std::int32_t GetReportedTicks() const { return rawTicksReported_; }
    std::int32_t GetGameTicks() const { return gameTicks_.load(); }
    std::int32_t GetTicksPerDay() const { return ticksPerDay_; }
    float GetDayFraction() const { return dayFraction_; }
    std::int32_t GetPeriod() const { return periodMs_; }

    const GameDate& GetDate() const { return date_; }
    void SetDate(const GameDate& date) { date_ = date; }

    // Game ticks restart from the scenario's start date: (days from the
    // start date to date) × ticks per day, and the date becomes date. The
    // ticks are counted as already used, so loading a save does not pass
    // days by itself.
    void SetTicksFromDate(const GameDate& date);
    // Game teardown: game ticks and the ticks used back to 0.
    void ResetGameTicks();

    // One tick of the timer's thread (ClockTimerProc).
    void OnTimerTick();
    // Once per frame on the main thread (UpdateClock).
    void Update();
    // Adds days to the date on every machine (AdvanceDate).
    void AdvanceDate(std::int32_t days);

private:
    friend bool StartClock(std::int32_t periodMs);
    friend void StopClock();
    friend void ResumeClock();
    friend void ClockTimerProc(std::uint32_t id, void* context);

    // Stops the timer for good, waiting for a callback that runs; true when
    // a timer was armed.
    bool StopTimer();

    std::int32_t ticksPerDay_ = 66;
    std::atomic<std::int32_t> gameTicks_{0};
    std::int32_t gameTicksUsed_ = 0;
    float dayFraction_ = 0.0F;
    GameDate date_;
    std::atomic<std::uint32_t> timerId_{0};
    std::atomic<std::uint8_t> running_{0};
    std::atomic<std::int32_t> rawTicks_{0};
    std::int32_t rawTicksReported_ = 0;
    std::int32_t periodMs_;

    platform::TimerDevice* device_ = nullptr;
    std::int32_t resolutionMs_ = 0;
    std::atomic<bool> stopping_{false};
};

// The clock, null before StartClock and after StopClock.
CKVTimer* GetClock();

// Builds the clock and starts its timer; false when the timer cannot be
// started (the clock then exists without ticks). A clock that exists is
// stopped first.
bool StartClock(std::int32_t periodMs);
// Stops the timer (waiting for a callback that runs) and deletes the clock;
// "Timer didn't shut down properly" when no timer was armed (a timer whose
// callback was running when it stopped was armed).
void StopClock();
// The timer's callback, on the timer's thread.
void ClockTimerProc(std::uint32_t id, void* context);
// Once per frame, in game and in the front end, when the clock exists.
void UpdateClock();
// The local client applies _CKVEVT_TIMER_DATE_ through it.
void AdvanceDate(std::int32_t days);
// Lets the clock run unless the front end shows a page, no game is
// initialised, the game is held or has ended, or the local player's pause
// handler is paused.
void ResumeClock();
// True unless a network session with more than one player is open.
bool IsSoloGame();

// Sets the clock's current date (start-up, loading and tools). Before the
// clock exists the date is kept aside and read back by GetCurrentDate.
void SetCurrentDate(const GameDate& date);

// The work of the sound patterns, done on the timer's thread at every tick
// (null: none). Set before the clock starts.
void SetClockTickWork(void (*work)());
