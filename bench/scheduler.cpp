// Posting and running dated events: 1,000,000 events spread over ten game
// years, addressed to 1,000 registered run-time objects, run day by day as
// the clock's date advances. Reports the time per event (post, schedule,
// dispatch through the registry, delete).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/identity.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "registered_objects.h"

namespace {

constexpr int kEvents = 1000000;
constexpr int kScheduledObjects = 1000;
constexpr int kDays = 10 * GameDate::kDaysPerYear;
constexpr int kSchedulerStartYear = 1500;

struct ScheduledUnit : CKVDynamicObject {
    std::int64_t handled = 0;
    int HandleEvent(CKVEvent* /*event*/) override {
        ++handled;
        return 0;
    }
};

void BM_PostAndRunDatedEvents(benchmark::State& state) {
    std::vector<std::unique_ptr<ScheduledUnit>> units = MakeRegisteredObjects<ScheduledUnit>(kScheduledObjects);
    std::mt19937 random(4711);
    std::vector<std::int32_t> offsets(kEvents);
    std::vector<int> targets(kEvents);
    for (int i = 0; i < kEvents; ++i) {
        offsets[i] = 1 + static_cast<std::int32_t>(random() % kDays);
        targets[i] = static_cast<int>(random() % kScheduledObjects);
    }
    GameDate start;
    start.Set(0, 0, kSchedulerStartYear);
    CScheduler& scheduler = GetScheduler();

    // One game's worth of events, posted and run.
    auto playTenYears = [&] {
        SetCurrentDate(start);
        for (int i = 0; i < kEvents; ++i) {
            GameDate date = start;
            AddDaysToDate(date, offsets[i]);
            PostEventAt(new CKVGenericEvent(_CKVEVT_COMBAT_PHASE_, units[targets[i]]->GetID()), date);
        }
        GameDate today = start;
        for (int day = 0; day <= kDays; ++day) {
            SetCurrentDate(today);
            scheduler.RunReadyEvents();
            AddDaysToDate(today, 1);
        }
        if (!scheduler.IsEmpty()) state.SkipWithError("events left over");
    };

    // A first round outside the timing: the heap has its room and the
    // allocator its memory, as in a game that has run for a while.
    playTenYears();
    for (auto _ : state) playTenYears();

    std::int64_t handled = 0;
    for (const auto& unit : units) handled += unit->handled;
    if (handled != static_cast<std::int64_t>(kEvents) * (state.iterations() + 1))
        state.SkipWithError("events lost");

    state.SetItemsProcessed(static_cast<std::int64_t>(kEvents) * state.iterations());
    state.counters["ns_per_event"] = benchmark::Counter(
        static_cast<double>(kEvents) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    units.clear();
    FreeIdentityRegistries();
}

// For comparison, a game under way: 100,000 events wait, and each event
// that runs posts the next one 1 to 365 days ahead.
struct Rescheduling : CKVDynamicObject {
    std::uint32_t state = 12345;
    int HandleEvent(CKVEvent* /*event*/) override {
        state = state * 1103515245u + 12345u;
        GameDate date = GetCurrentDate();
        AddDaysToDate(date, 1 + static_cast<std::int32_t>((state >> 8) % 365));
        PostEventAt(new CKVGenericEvent(_CKVEVT_COMBAT_PHASE_, GetID()), date);
        return 0;
    }
};

void BM_SteadyGameDays(benchmark::State& state) {
    std::vector<std::unique_ptr<Rescheduling>> units = MakeRegisteredObjects<Rescheduling>(kScheduledObjects);
    GameDate today;
    today.Set(0, 0, kSchedulerStartYear);
    SetCurrentDate(today);
    std::mt19937 random(4711);
    for (int i = 0; i < 100000; ++i) {
        GameDate date = today;
        AddDaysToDate(date, 1 + static_cast<std::int32_t>(random() % 365));
        PostEventAt(new CKVGenericEvent(_CKVEVT_COMBAT_PHASE_, units[random() % kScheduledObjects]->GetID()), date);
    }
    CScheduler& scheduler = GetScheduler();
    std::int64_t ran = 0;
    for (auto _ : state) {
        AddDaysToDate(today, 1);
        SetCurrentDate(today);
        while (scheduler.RunNextEvent()) ++ran;
    }
    state.counters["ns_per_event"] = benchmark::Counter(
        static_cast<double>(ran), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    ResetScheduler();
    units.clear();
    FreeIdentityRegistries();
}

}  // namespace

BENCHMARK(BM_PostAndRunDatedEvents)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_SteadyGameDays)->Unit(benchmark::kMicrosecond);
