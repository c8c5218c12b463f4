// The computer player's daily work over the sample campaign, every country
// computer-run and no order driver: the time spent delivering the events
// addressed to agents (AI ticks, resource ticks, kills) and in the calls
// the notifiers make on agents (subscriber lists, owner-area notices), per
// game day (ai/agent_clock.h). Printed and counted: the median, the 99th
// percentile and the worst day (aims: median at most 0.3 ms, worst day at
// most 5 ms), the agents alive at the end, and the five agent kinds that
// cost the most (their own time over the run, their calls). The second
// argument measures by the thread's processor time, for a busy machine;
// the third keeps each kind's time (0: the outermost scopes alone); the
// fourth plays the century that many times and reads each day's least time
// (one seed plays the same days: the least is the day's own work, without
// the turns the machine gave its other programs).
//   bench_agent_daily_work --benchmark_filter=BM_CampaignAgentDailyWork/100/1/1/1
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ai/agent.h"
#include "ai/agent_clock.h"
#include "bench_folder.h"
#include "core/game_date.h"
#include "game/game.h"
#include "support/headless_game.h"

namespace {

// One play of the campaign with the agent clock on: each day's agent work,
// its outermost scopes and its date, and the sums by origin and by kind.
struct Play {
    std::vector<std::int64_t> days;
    std::vector<std::int64_t> scopes;
    std::vector<GameDate> dates;
    std::vector<agent_clock::KindTime> origins;
    std::vector<agent_clock::KindTime> kinds;
    std::string clock;
    std::int32_t agentsAlive = 0;
};

// Plays `years` of the campaign from 1419 (seed 1); false when the campaign
// could not be built.
bool PlayCampaign(std::int32_t years, bool processorTime, bool kinds, Play& play) {
    Folder folder{"vastmere_agent_work_"};
    test::HeadlessOptions options;
    options.seed = 1;
    options.scenario = "scenarios\\campaign.kvs";
    options.endYear = 1419 + years;
    test::HeadlessGame game(folder.Root(), options);
    if (!game.Built()) return false;
    agent_clock::Start(processorTime, kinds);
    const std::size_t most = static_cast<std::size_t>(years) * 400;
    play.days.reserve(static_cast<std::size_t>(years) * 366);
    play.scopes.reserve(static_cast<std::size_t>(years) * 366);
    play.dates.reserve(static_cast<std::size_t>(years) * 366);
    while (GetCurrentDate().year < options.endYear && !game.Game().HasEnded() && play.days.size() < most) {
        game.RunDays(1);
        play.days.push_back(agent_clock::TakeNanos());
        play.scopes.push_back(agent_clock::TakeScopes());
        play.dates.push_back(GetCurrentDate());
    }
    play.origins = agent_clock::Origins();
    play.kinds = agent_clock::Kinds();
    play.clock = agent_clock::ClockName();
    play.agentsAlive = GetLiveAgentCount();
    agent_clock::Stop();
    return true;
}

bool SameDays(const Play& a, const Play& b) {
    if (a.days.size() != b.days.size() || a.scopes != b.scopes) return false;
    for (std::size_t i = 0; i < a.dates.size(); ++i)
        if (a.dates[i].year != b.dates[i].year || a.dates[i].month != b.dates[i].month ||
            a.dates[i].day != b.dates[i].day)
            return false;
    return true;
}

struct DayFigures {
    double median = 0.0;
    double p99 = 0.0;
    double worst = 0.0;
    double mean = 0.0;
    std::size_t worstDay = 0;
};

DayFigures FiguresOf(const std::vector<std::int64_t>& days) {
    DayFigures f;
    std::vector<std::int64_t> sorted = days;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double share) {
        return static_cast<double>(sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(share * sorted.size()))]) *
               1e-6;
    };
    f.median = at(0.5);
    f.p99 = at(0.99);
    double sum = 0.0;
    for (std::int64_t d : days) sum += static_cast<double>(d) * 1e-6;
    f.mean = sum / static_cast<double>(days.size());
    // The first of the costliest days.
    f.worstDay = static_cast<std::size_t>(std::max_element(days.begin(), days.end()) - days.begin());
    f.worst = static_cast<double>(days[f.worstDay]) * 1e-6;
    return f;
}

void PrintFigures(const char* what, const DayFigures& f, const std::vector<GameDate>& dates) {
    const GameDate& w = dates[f.worstDay];
    std::printf("%zu days, %s: agent work median %.4f ms, 99th percentile %.4f ms, worst %.3f ms (%d-%02d-%02d), "
                "mean %.4f ms\n",
                dates.size(), what, f.median, f.p99, f.worst, w.year, w.month + 1, w.day + 1, f.mean);
}

void BM_CampaignAgentDailyWork(benchmark::State& state) {
    const auto years = static_cast<std::int32_t>(state.range(0));
    const bool processorTime = state.range(1) != 0;
    const bool kinds = state.range(2) != 0;
    const auto plays = static_cast<std::int32_t>(std::max<std::int64_t>(1, state.range(3)));
    for (auto _ : state) {
        Play first;
        if (!PlayCampaign(years, processorTime, kinds, first)) {
            state.SkipWithError("the campaign was not built");
            break;
        }
        if (first.days.empty()) {
            state.SkipWithError("no day was played");
            break;
        }
        // Every play of one seed plays the same days with the same scopes;
        // each day's least time over the plays is the day's own work, the
        // machine's other programs and its interrupts taken out.
        std::vector<std::int64_t> least = first.days;
        bool same = true;
        for (std::int32_t i = 1; i < plays && same; ++i) {
            Play again;
            if (!PlayCampaign(years, processorTime, kinds, again) || !SameDays(first, again)) {
                same = false;
                break;
            }
            for (std::size_t d = 0; d < least.size(); ++d) least[d] = std::min(least[d], again.days[d]);
        }
        if (!same) {
            state.SkipWithError("a play of the campaign differed from the first");
            break;
        }
        const DayFigures once = FiguresOf(first.days);
        PrintFigures("the first play", once, first.dates);
        const DayFigures figures = plays > 1 ? FiguresOf(least) : once;
        if (plays > 1) {
            char what[64];
            std::snprintf(what, sizeof what, "each day's least of %d plays", plays);
            PrintFigures(what, figures, first.dates);
        }
        std::printf("%d agents alive at the end\n", first.agentsAlive);
        // The five costliest days, with their outermost scopes.
        const std::vector<std::int64_t>& days = plays > 1 ? least : first.days;
        std::vector<std::size_t> order(days.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        const std::size_t shown = std::min<std::size_t>(5, order.size());
        std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
                          [&](std::size_t a, std::size_t b) { return days[a] > days[b]; });
        for (std::size_t i = 0; i < shown; ++i) {
            const GameDate& d = first.dates[order[i]];
            std::printf("  costly day %d-%02d-%02d: %.3f ms, %lld outermost scopes\n", d.year, d.month + 1, d.day + 1,
                        static_cast<double>(days[order[i]]) * 1e-6, static_cast<long long>(first.scopes[order[i]]));
        }
        std::vector<std::int64_t> scopes = first.scopes;
        std::sort(scopes.begin(), scopes.end());
        double scopeSum = 0.0;
        for (std::int64_t n : scopes) scopeSum += static_cast<double>(n);
        std::printf("  clock: %s; outermost scopes a day: median %lld, mean %.0f, most %lld\n", first.clock.c_str(),
                    static_cast<long long>(scopes[scopes.size() / 2]), scopeSum / static_cast<double>(scopes.size()),
                    static_cast<long long>(scopes.back()));
        if (plays > 1) std::printf("  the first play's sums:\n");
        for (const agent_clock::KindTime& origin : first.origins)
            std::printf("  %-40s %10.1f ms  %10lld scopes  %.2f us a scope\n", origin.kind.c_str(),
                        static_cast<double>(origin.nanos) * 1e-6, static_cast<long long>(origin.calls),
                        origin.calls > 0 ? static_cast<double>(origin.nanos) * 1e-3 / static_cast<double>(origin.calls)
                                         : 0.0);
        for (const agent_clock::KindTime& kind : first.kinds)
            std::printf("  %-28s %10.1f ms own time  %10lld calls  %.2f us a call\n", kind.kind.c_str(),
                        static_cast<double>(kind.nanos) * 1e-6, static_cast<long long>(kind.calls),
                        kind.calls > 0 ? static_cast<double>(kind.nanos) * 1e-3 / static_cast<double>(kind.calls) : 0.0);
        std::fflush(stdout);
        state.counters["days"] = static_cast<double>(first.days.size());
        state.counters["median_ms"] = figures.median;
        state.counters["p99_ms"] = figures.p99;
        state.counters["worst_ms"] = figures.worst;
        state.counters["mean_ms"] = figures.mean;
        if (plays > 1) {
            state.counters["first_median_ms"] = once.median;
            state.counters["first_worst_ms"] = once.worst;
        }
        state.counters["agents_alive"] = first.agentsAlive;
        state.counters["scopes_a_day"] = scopeSum / static_cast<double>(scopes.size());
    }
}
// Years; the clock: 0 the wall clock, 1 the thread's processor time (the
// figure to read on a busy machine); 1 to keep each kind's own time, 0 to
// time the outermost scopes alone (the days' figures without the clock
// readings of every nested scope, whose cost lands in the day); and the
// plays: the figures of more than one are each day's least time over them.
BENCHMARK(BM_CampaignAgentDailyWork)
    ->Args({10, 0, 1, 1})
    ->Args({10, 1, 1, 1})
    ->Args({10, 0, 0, 1})
    ->Args({10, 1, 0, 1})
    ->Args({20, 0, 1, 1})
    ->Args({100, 0, 1, 1})
    ->Args({100, 1, 1, 1})
    ->Args({100, 0, 0, 1})
    ->Args({100, 1, 0, 1})
    ->Args({100, 0, 0, 3})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The days around a date of the campaign (seed 1; year and month its
// arguments, the ten years' costliest day came on the day played into
// 2 March 1420, the century's into 20 July 1490 on one idle core and into
// 2 March 1513 on a busy one, a month's first days of settlements; the
// campaign's first days, when every agent makes its first plans) played
// one by one, each day's agent work printed; a day above the aim of 5 ms
// also prints its agent kinds with their own time and what opened its
// outermost scopes (its clock keeps the kinds: every subscriber's call
// reads it, less what an empty scope reads).
void BM_CampaignAgentWorstDay(benchmark::State& state) {
    const auto year = static_cast<std::int32_t>(state.range(0));
    const auto month = static_cast<std::int32_t>(state.range(1)) - 1;
    for (auto _ : state) {
        Folder folder{"vastmere_agent_work_"};
        test::HeadlessOptions options;
        options.seed = 1;
        options.scenario = "scenarios\\campaign.kvs";
        options.endYear = year + 1;
        test::HeadlessGame game(folder.Root(), options);
        if (!game.Built()) {
            state.SkipWithError("the campaign was not built");
            break;
        }
        const auto before = [&](const GameDate& d) { return d.year < year || (d.year == year && d.month < month); };
        while (before(GetCurrentDate()) && !game.Game().HasEnded()) game.RunDays(1);
        for (int day = 0; day < 32 && !game.Game().HasEnded(); ++day) {
            agent_clock::Start(true, true);
            game.RunDays(1);
            const std::int64_t nanos = agent_clock::TakeNanos();
            const std::int64_t scopes = agent_clock::TakeScopes();
            const GameDate today = GetCurrentDate();
            std::printf("%d-%02d-%02d: %.3f ms, %lld outermost scopes\n", today.year, today.month + 1, today.day + 1,
                        static_cast<double>(nanos) * 1e-6, static_cast<long long>(scopes));
            if (nanos > 5000000) {
                const std::vector<agent_clock::KindTime> kinds = agent_clock::Kinds();
                for (std::size_t i = 0; i < kinds.size() && i < 8; ++i)
                    std::printf("  %-28s %8.3f ms  %6lld calls\n", kinds[i].kind.c_str(),
                                static_cast<double>(kinds[i].nanos) * 1e-6, static_cast<long long>(kinds[i].calls));
                const std::vector<agent_clock::KindTime> origins = agent_clock::Origins();
                for (std::size_t i = 0; i < origins.size() && i < 5; ++i)
                    std::printf("  from %-35s %8.3f ms  %6lld scopes\n", origins[i].kind.c_str(),
                                static_cast<double>(origins[i].nanos) * 1e-6, static_cast<long long>(origins[i].calls));
            }
            agent_clock::Stop();
        }
    }
}
BENCHMARK(BM_CampaignAgentWorstDay)->Args({1419, 1})->Args({1420, 2})->Args({1490, 7})->Args({1513, 3})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
