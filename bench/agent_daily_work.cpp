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
        days.reserve(static_cast<std::size_t>(years) * 366);
        std::int64_t worst = 0;
        GameDate worstDate = GetCurrentDate();
        while (GetCurrentDate().year < options.endYear && !game.Game().HasEnded() &&
               days.size() < static_cast<std::size_t>(years) * 400) {
            game.RunDays(1);
            const std::int64_t nanos = agent_clock::TakeNanos();
            if (nanos > worst) {
                worst = nanos;
                worstDate = GetCurrentDate();
            }
            days.push_back(nanos);
        }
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
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The campaign's costliest day of agent work (seed 1; the ten years' worst
// came on the day played into 2 March 1420): the days around it played one
// by one, each day's agent kinds printed with their own time.
void BM_CampaignAgentWorstDay(benchmark::State& state) {
    for (auto _ : state) {
        Folder folder{"vastmere_agent_work_"};
        test::HeadlessOptions options;
        options.seed = 1;
        options.scenario = "scenarios\\campaign.kvs";
        options.endYear = 1429;
        test::HeadlessGame game(folder.Root(), options);
        if (!game.Built()) {
            state.SkipWithError("the campaign was not built");
            break;
        }
        const auto before = [](const GameDate& d) { return d.year < 1420 || (d.year == 1420 && d.month < 1); };
        while (before(GetCurrentDate()) && !game.Game().HasEnded()) game.RunDays(1);
        for (int day = 0; day < 32 && !game.Game().HasEnded(); ++day) {
            agent_clock::Start(true, true);
            game.RunDays(1);
            const std::int64_t nanos = agent_clock::TakeNanos();
            const GameDate today = GetCurrentDate();
            std::printf("%d-%02d-%02d: %.3f ms\n", today.year, today.month + 1, today.day + 1,
                        static_cast<double>(nanos) * 1e-6);
            if (nanos > 8000000) {
                const std::vector<agent_clock::KindTime> kinds = agent_clock::Kinds();
                for (std::size_t i = 0; i < kinds.size() && i < 8; ++i)
                    std::printf("  %-28s %8.3f ms  %6lld calls\n", kinds[i].kind.c_str(),
                                static_cast<double>(kinds[i].nanos) * 1e-6, static_cast<long long>(kinds[i].calls));
            }
            agent_clock::Stop();
        }
    }
}
BENCHMARK(BM_CampaignAgentWorstDay)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
