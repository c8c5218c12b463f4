/*
 * Turns timer ticks into animation events and game days. ClockTimerProc counts ticks on the
 * timer's thread and arms the next one-shot timer; Update takes the difference from the counts it
 * saw last, adds it to a fraction of a day and posts whole days as an event. AdvanceDate moves the
 * date and posts month and year events. The free functions reach the one clock through an atomic
 * pointer.
 */
#include "core/timer.h"

#include <algorithm>
#include <limits>

#include "core/critical_error.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/game_services.h"
#include "core/kv_object.h"
#include "core/scheduler.h"
#include "core/string_helpers.h"
#include "platform/timer.h"

namespace {

std::atomic<CKVTimer*> g_clock{nullptr};
std::atomic<void (*)()> g_tickWork{nullptr};
// The date while there is no clock.
GameDate g_dateWithoutClock;

// On a network client the host makes the days and the month and year events.
bool IsNetworkClient() { return !IsAuthority(); }

// later − earlier of two tick counters, correct across their wrap-around.
std::int32_t TicksBetween(std::int32_t earlier, std::int32_t later) {
    // Unsigned subtraction may wrap where signed overflow is undefined: from 2147483647 to
    // -2147483648 gives 1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) -
                                     static_cast<std::uint32_t>(earlier));
}

GameDate FirstOfJanuary(std::int32_t year) {
    GameDate date;
    date.Set(0, 0, year);
    return date;
}

}  // namespace

std::int32_t TicksPerDayForSpeed(std::int32_t speed) {
    return kTicksPerDayBySpeed[std::clamp(speed, 0, kGameSpeedCount - 1)];
}

CKVTimer::CKVTimer(std::int32_t periodMs) : periodMs_(periodMs) {}

bool CKVTimer::StopTimer() {
    // A callback that is running re-arms unless it sees the stop, so kill
    // until the armed id no longer changes under us.
    stopping_.store(true);
    bool killed = false;
    for (;;) {
        const std::uint32_t id = timerId_.load();
        // An armed timer is stopped either way: killed while pending, or
        // already taken by the timer's thread, whose callback Kill waited
        // for and which saw the stop and armed nothing more.
        if (device_->Kill(id) || id != 0) killed = true;
        // A changed id means a callback already past its stop check armed another timer after the
        // load above; the next round kills that one.
        if (timerId_.load() == id) break;
    }
    timerId_.store(0);
    if (resolutionMs_ != 0) device_->EndPeriod(resolutionMs_);
    resolutionMs_ = 0;
    return killed;
}

int CKVTimer::HandleEvent(CKVEvent* /*event*/) { return kEventNotTaken; }

void CKVTimer::SetTicksFromDate(const GameDate& date) {
    const ScenarioSpan scenario = GetGameServices().scenario();
    const std::int64_t start = scenario.present ? scenario.startDate.DayNumber() : 0;
    // Ten days after the start at 34 ticks a day give 340. The product is made in 64 bits and then
    // clamped, so a distant date cannot overflow the counter.
    const std::int64_t ticks = (date.DayNumber() - start) * ticksPerDay_;
    const auto clamped = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(ticks, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
    gameTicks_.store(clamped);
    gameTicksUsed_ = clamped;
    date_ = date;
}

void CKVTimer::ResetGameTicks() {
    gameTicks_.store(0);
    gameTicksUsed_ = 0;
}

void CKVTimer::OnTimerTick() {
    rawTicks_.fetch_add(1);
    if (running_.load() == 1 && !GetGameServices().pausingWindowOpen()) gameTicks_.fetch_add(1);
    // One load serves both the test and the call, so a change by SetClockTickWork in between
    // cannot make the call go through null.
    if (void (*work)() = g_tickWork.load()) work();
}

void CKVTimer::Update() {
    ticksPerDay_ = TicksPerDayForSpeed(GetGameSpeedSetting());
    // Read once: ticks the timer adds during this call stay for the next frame, as gameTicksUsed_
    // is set to this value below.
    const std::int32_t snapshot = gameTicks_.load();

    const std::int32_t raw = rawTicks_.load();
    const std::int32_t delta = TicksBetween(rawTicksReported_, raw);
    rawTicksReported_ = raw;
    if (delta <= 0) return;

    CKVAnimTickEvent animation(delta);
    InvokeDispatch(&animation);

    if (IsNetworkClient()) return;

    // Time passes only while no event of today or earlier waits.
    const CKVEvent* earliest = GetScheduler().PeekDated();
    if (earliest == nullptr || IsDateBefore(date_, earliest->GetDate()))
        dayFraction_ += static_cast<float>(TicksBetween(gameTicksUsed_, snapshot)) /
                        static_cast<float>(ticksPerDay_);
    gameTicksUsed_ = snapshot;

    auto days = static_cast<std::int32_t>(dayFraction_);
    if (days > 0) {
        // All whole days leave the fraction before the cap, so surplus days are dropped, not
        // saved: 2.5 leaves 0.5 and a solo game posts 1 day; 12.5 in a multiplayer game posts 10.
        dayFraction_ -= static_cast<float>(days);
        days = IsSoloGame() ? 1 : std::min(days, kMaxDaysPerDateEvent);
        auto* dateEvent = new CKVIntEvent(_CKVEVT_TIMER_DATE_, kClientID, days);
        dateEvent->SetFlags(true, true);
        PushUndatedEvent(dateEvent);
    }
}

void CKVTimer::AdvanceDate(std::int32_t days) {
    const GameDate before = date_;
    AddDaysToDate(date_, days);

    if (const ScenarioSpan scenario = GetGameServices().scenario(); scenario.present) {
        const GameDate last = FirstOfJanuary(scenario.endYear + 1);
        // Past 1 January after the end year the date is held there and no event is posted; a date
        // exactly on it goes on and can still post the new year.
        if (IsDateBefore(last, date_)) {
            date_ = last;
            return;
        }
        const GameDate first = FirstOfJanuary(scenario.startYear);
        if (IsDateBefore(date_, first)) date_ = first;
    }

    if (IsNetworkClient()) return;

    const bool newYear = date_.year != before.year;
    // The year is tested too, since a long step can end in the same month of another year. One
    // month event is posted however many months are crossed.
    if (newYear || date_.month != before.month) {
        auto* month = new CKVTimerEvent(_CKVEVT_TIMER_MONTH_, kGlobalID, date_);
        month->SetFlags(true, true);
        PushUndatedEvent(month);
    }
    if (newYear) {
        auto* year = new CKVTimerEvent(_CKVEVT_TIMER_YEAR_, kGlobalID, date_);
        year->SetFlags(true, true);
        PushUndatedEvent(year);
        auto* sample = new CKVGenericEvent(_CKVEVT_YEARLY_REPORT_SAMPLE_, kGlobalID);
        sample->SetFlags(true, true);
        PushUndatedEvent(sample);
    }
}

CKVTimer* GetClock() { return g_clock.load(); }

bool StartClock(std::int32_t periodMs) {
    if (GetClock() != nullptr) {
        // A second start (after the intro movie) replaces the clock quietly.
        CKVTimer* old = GetClock();
        // The timer stops first, since a callback that runs still uses the clock; only then may it
        // be deleted.
        old->StopTimer();
        g_clock.store(nullptr);
        delete old;
    }

    auto* clock = new CKVTimer(periodMs);
    clock->device_ = &platform::GetTimerDevice();
    // Must come before SetOneShot: ClockTimerProc returns without re-arming when its clock is not
    // the current one, so an early first callback would end the ticking.
    g_clock.store(clock);

    platform::TimerCaps caps;
    if (!clock->device_->GetCaps(caps)) return false;
    clock->resolutionMs_ = std::min(std::max(caps.minPeriodMs, 1), caps.maxPeriodMs);
    clock->device_->BeginPeriod(clock->resolutionMs_);

    clock->gameTicks_.store(1);
    clock->rawTicks_.store(1);
    clock->rawTicksReported_ = 1;
    const std::uint32_t id = clock->device_->SetOneShot(periodMs, ClockTimerProc, clock);
    // The first callback may already have re-armed; its id then stands.
    std::uint32_t none = 0;
    clock->timerId_.compare_exchange_strong(none, id);
    return clock->timerId_.load() != 0;
}

void StopClock() {
    CKVTimer* clock = GetClock();
    if (clock == nullptr) return;
    const bool killed = clock->StopTimer();
    g_clock.store(nullptr);
    delete clock;
    if (!killed) CriticalError("Timer didn't shut down properly\r\n");
}

void ClockTimerProc(std::uint32_t id, void* context) {
    auto* clock = static_cast<CKVTimer*>(context);
    // Only the current clock's timer counts; a stopping clock arms no more.
    if (clock == nullptr || clock != g_clock.load() || clock->stopping_.load()) return;
    clock->device_->Kill(id);
    clock->OnTimerTick();
    // The stop may have come during the tick. If it comes after this test, the new id is caught by
    // the loop in StopTimer.
    if (!clock->stopping_.load())
        clock->timerId_.store(clock->device_->SetOneShot(clock->periodMs_, ClockTimerProc, clock));
}

void UpdateClock() {
    if (CKVTimer* clock = GetClock()) clock->Update();
}

void AdvanceDate(std::int32_t days) {
    if (CKVTimer* clock = GetClock()) clock->AdvanceDate(days);
}

void ResumeClock() {
    CKVTimer* clock = GetClock();
    if (clock == nullptr) return;
    const GameServices& services = GetGameServices();
    // Each refusal leaves running_ as it was; it is Pause that sets it to 0.
    if (services.frontEndPageActive()) return;
    const GameFlags game = services.gameFlags();
    if (!game.exists || game.failed || game.held || game.ended) return;
    if (services.localPlayerPaused()) return;
    clock->running_.store(1);
}

bool IsSoloGame() {
    const GameServices& services = GetGameServices();
    // A network game with one player counts as solo, so Update posts one day at a time for it.
    return !(services.isNetworkGame() && services.playerCount() > 1);
}

GameDate GetCurrentDate() {
    const CKVTimer* clock = GetClock();
    return clock != nullptr ? clock->GetDate() : g_dateWithoutClock;
}

void SetCurrentDate(const GameDate& date) {
    if (CKVTimer* clock = GetClock())
        clock->SetDate(date);
    else
        g_dateWithoutClock = date;
}

// The work runs inside the callback before the next timer is armed, so slow work delays the
// following tick and a StopTimer that waits.
void SetClockTickWork(void (*work)()) { g_tickWork.store(work); }
