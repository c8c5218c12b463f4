// The computer player's daily work over the sample campaign, every country
// computer-run and no order driver: the time spent delivering the events
// addressed to agents (AI ticks, resource ticks, kills) and in the calls
// the notifiers make on agents (subscriber lists, owner-area notices), per
// game day (ai/agent_clock.h). Printed and counted: the median, the 99th
// percentile and the worst day (aims: median at most 0.3 ms, worst day at
// most 5 ms), the agents alive at the end, and the five agent kinds that
// cost the most (their own time over the run, their calls). The second
// argument measures by the thread's processor time, for a busy machine;
// the third keeps each kind's time (0: the outermost scopes alone).
//   bench_agent_daily_work --benchmark_filter=BM_CampaignAgentDailyWork/100/1/1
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

void BM_CampaignAgentDailyWork(benchmark::State& state) {
    const auto years = static_cast<std::int32_t>(state.range(0));
    const bool processorTime = state.range(1) != 0;
    const bool kinds = state.range(2) != 0;
    for (auto _ : state) {
        Folder folder{"vastmere_agent_work_"};
        test::HeadlessOptions options;
        options.seed = 1;
        options.scenario = "scenarios\\campaign.kvs";
        options.endYear = 1419 + years;
        test::HeadlessGame game(folder.Root(), options);
        if (!game.Built()) {
            state.SkipWithError("the campaign was not built");
            break;
        }
        agent_clock::Start(processorTime, kinds);
        std::vector<std::int64_t> days;
        std::vector<std::int64_t> scopes;
        std::vector<GameDate> dates;
        days.reserve(static_cast<std::size_t>(years) * 366);
        scopes.reserve(static_cast<std::size_t>(years) * 366);
        std::int64_t worst = 0;
        GameDate worstDate = GetCurrentDate();
        while (GetCurrentDate().year < options.endYear && !game.Game().HasEnded() &&
               days.size() < static_cast<std::size_t>(years) * 400) {
            game.RunDays(1);
            const std::int64_t nanos = agent_clock::TakeNanos();
            scopes.push_back(agent_clock::TakeScopes());
            dates.push_back(GetCurrentDate());
            if (nanos > worst) {
                worst = nanos;
                worstDate = GetCurrentDate();
            }
            days.push_back(nanos);
        }
        const std::vector<agent_clock::KindTime> origins = agent_clock::Origins();
        const std::string clock = agent_clock::ClockName();
        agent_clock::Stop();
        if (days.empty()) {
            state.SkipWithError("no day was played");
            break;
        }
        std::vector<std::int64_t> sorted = days;
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&](double share) {
            return static_cast<double>(sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(share * sorted.size()))]) *
                   1e-6;
        };
        double sum = 0.0;
        for (std::int64_t d : days) sum += static_cast<double>(d) * 1e-6;
        std::printf("%zu days: agent work median %.4f ms, 99th percentile %.4f ms, worst %.3f ms (%d-%02d-%02d), "
                    "mean %.4f ms; %d agents alive at the end\n",
                    days.size(), at(0.5), at(0.99), static_cast<double>(worst) * 1e-6, worstDate.year,
                    worstDate.month + 1, worstDate.day + 1, sum / static_cast<double>(days.size()),
                    GetLiveAgentCount());
        // The five costliest days, with their outermost scopes.
        std::vector<std::size_t> order(days.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        const std::size_t shown = std::min<std::size_t>(5, order.size());
        std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
                          [&](std::size_t a, std::size_t b) { return days[a] > days[b]; });
        for (std::size_t i = 0; i < shown; ++i) {
            const GameDate& d = dates[order[i]];
            std::printf("  costly day %d-%02d-%02d: %.3f ms, %lld outermost scopes\n", d.year, d.month + 1, d.day + 1,
                        static_cast<double>(days[order[i]]) * 1e-6, static_cast<long long>(scopes[order[i]]));
        }
        std::sort(scopes.begin(), scopes.end());
        double scopeSum = 0.0;
        for (std::int64_t n : scopes) scopeSum += static_cast<double>(n);
        std::printf("  clock: %s; outermost scopes a day: median %lld, mean %.0f, most %lld\n", clock.c_str(),
                    static_cast<long long>(scopes[scopes.size() / 2]), scopeSum / static_cast<double>(scopes.size()),
                    static_cast<long long>(scopes.back()));
        for (const agent_clock::KindTime& origin : origins)
            std::printf("  %-40s %10.1f ms  %10lld scopes  %.2f us a scope\n", origin.kind.c_str(),
                        static_cast<double>(origin.nanos) * 1e-6, static_cast<long long>(origin.calls),
                        origin.calls > 0 ? static_cast<double>(origin.nanos) * 1e-3 / static_cast<double>(origin.calls)
                                         : 0.0);
        const std::vector<agent_clock::KindTime> kinds = agent_clock::Kinds();
        for (std::size_t i = 0; i < kinds.size(); ++i)
            std::printf("  %-28s %10.1f ms own time  %10lld calls  %.2f us a call\n", kinds[i].kind.c_str(),
                        static_cast<double>(kinds[i].nanos) * 1e-6, static_cast<long long>(kinds[i].calls),
                        kinds[i].calls > 0 ? static_cast<double>(kinds[i].nanos) * 1e-3 / static_cast<double>(kinds[i].calls) : 0.0);
        std::fflush(stdout);
        state.counters["days"] = static_cast<double>(days.size());
        state.counters["median_ms"] = at(0.5);
        state.counters["p99_ms"] = at(0.99);
        state.counters["worst_ms"] = static_cast<double>(worst) * 1e-6;
        state.counters["mean_ms"] = sum / static_cast<double>(days.size());
        state.counters["agents_alive"] = GetLiveAgentCount();
        state.counters["scopes_a_day"] = scopeSum / static_cast<double>(scopes.size());
    }
}
// Years; the clock: 0 the wall clock, 1 the thread's processor time (the
// figure to read on a busy machine); and 1 to keep each kind's own time,
// 0 to time the outermost scopes alone (the days' figures without the
// clock readings of every nested scope, whose cost lands in the day).
BENCHMARK(BM_CampaignAgentDailyWork)
    ->Args({10, 0, 1})
    ->Args({10, 1, 1})
    ->Args({10, 0, 0})
    ->Args({10, 1, 0})
    ->Args({20, 0, 1})
    ->Args({100, 0, 1})
    ->Args({100, 1, 1})
    ->Args({100, 0, 0})
    ->Args({100, 1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The days around a date of the campaign (seed 1; year and month its
// arguments, the ten years' costliest day came on the day played into
// 2 March 1420, the century's into 20 July 1490 on one idle core and into
// 2 March 1513 on a busy one, a month's first days of settlements) played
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
BENCHMARK(BM_CampaignAgentWorstDay)->Args({1420, 2})->Args({1490, 7})->Args({1513, 3})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
