// Seed scans for the headless runs of the tests: each headless test plays
// the sample campaign until what it checks has happened, so the seed it
// plays decides its cost. For each seed the benchmark plays the test's
// game a month at a time (as the test plays it, a recording authority
// where the test's is one) and prints the month each awaited thing first
// held, 0 when it did not within the limit; the counters give the month
// all of them held (the test's stop). One seed:
//   bench_headless_seed_scan --benchmark_filter='BM_WholeGameSeeds/6$'
// A range runs best as a few processes side by side, a seed each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "bench_folder.h"
#include "support/headless_game.h"

namespace {

using SeedScanAwaited = std::pair<const char*, std::function<bool(const test::HeadlessSummary&)>>;

// Plays the game month by month up to `limitMonths`, noting the first
// month each awaited thing held; prints them and returns the month all
// held (0: not within the limit).
std::int32_t SeedScan(const char* what, const test::HeadlessOptions& options, std::int32_t limitMonths,
                  const std::vector<SeedScanAwaited>& awaited) {
    Folder folder{"vastmere_seed_scan_"};
    test::HeadlessGame game(folder.Root(), options);
    std::vector<std::int32_t> first(awaited.size(), 0);
    std::int32_t all = 0;
    for (std::int32_t month = 1; month <= limitMonths && game.RunMonth(); ++month) {
        const test::HeadlessSummary& s = game.Summary();
        bool every = true;
        for (std::size_t i = 0; i < awaited.size(); ++i) {
            if (first[i] == 0 && awaited[i].second(s)) first[i] = month;
            every = every && first[i] != 0;
        }
        if (every) {
            all = month;
            break;
        }
    }
    std::printf("%s seed %u: all by month %d;", what, options.seed, all);
    for (std::size_t i = 0; i < awaited.size(); ++i) std::printf(" %s %d", awaited[i].first, first[i]);
    std::printf("\n");
    std::fflush(stdout);
    return all;
}

std::int64_t SeedScanColumn(const test::HeadlessSummary& s, const char* name) {
    for (const test::SummaryColumn& column : test::SummaryColumns())
        if (std::string(name) == column.name) return column.total(s);
    return 0;
}

// HeadlessWholeGame's and HeadlessForeignMinister's game: every kind of
// count of a whole game, and the ministers' four (single-player). The scan
// stops at nine years: a seed worth taking shows every kind well before
// the test's twenty-year limit.
void BM_WholeGameSeeds(benchmark::State& state) {
    const auto seed = static_cast<std::uint32_t>(state.range(0));
    std::vector<SeedScanAwaited> awaited;
    awaited.emplace_back("ministers", [](const test::HeadlessSummary& s) {
        return s.warsDeclared > 0 && s.peacesAccepted > 0 && s.alliancesJoined > 0 &&
               s.alliancesLeft + s.alliancesDissolved > 0;
    });
    for (const char* name : {"wars", "peaces", "white", "provinces", "colonies", "posts", "buildings", "fortresses",
                             "manufactories", "loans", "repaid", "joined", "left", "dissolved", "armies", "fleets",
                             "merchants", "orders"})
        awaited.emplace_back(name, [name](const test::HeadlessSummary& s) { return SeedScanColumn(s, name) > 0; });
    for (auto _ : state)
        state.counters["month"] = SeedScan("whole game", test::SampleCampaignOptions(seed, 20, false), 9 * 12, awaited);
}
BENCHMARK(BM_WholeGameSeeds)->DenseRange(1, 60)->Iterations(1)->Unit(benchmark::kSecond);

// HeadlessComputerPlayer's architects: every kind of building finished,
// with technology 20 and 3000 ducats from the start (a recording
// authority, ten years the limit).
void BM_ArchitectsSeeds(benchmark::State& state) {
    const auto seed = static_cast<std::uint32_t>(state.range(0));
    test::HeadlessOptions options = test::SampleCampaignOptions(seed, 10, false);
    options.startTechnology = 20;
    options.startTreasury = 3000.0f;
    static constexpr const char* kNames[6] = {"shipyard", "barrack", "bailiff", "rights", "courthouse", "fortress"};
    std::vector<SeedScanAwaited> awaited;
    for (int kind = 0; kind < 6; ++kind)
        awaited.emplace_back(kNames[kind], [kind](const test::HeadlessSummary& s) { return s.aiBuildings[kind] > 0; });
    for (auto _ : state)
        state.counters["month"] = SeedScan("architects", test::RecordingHostOptions(options, 2), 10 * 12, awaited);
}
BENCHMARK(BM_ArchitectsSeeds)->DenseRange(1, 60)->Iterations(1)->Unit(benchmark::kSecond);

// HeadlessEconomy's game: investment changes, manufactories and merchants
// placed with technology 10 (a recording authority, six years the limit),
// and an alliance left, which its replay would hold.
void BM_EconomySeeds(benchmark::State& state) {
    const auto seed = static_cast<std::uint32_t>(state.range(0));
    test::HeadlessOptions options = test::SampleCampaignOptions(seed, 6, false);
    options.startTechnology = 10;
    std::vector<SeedScanAwaited> awaited;
    awaited.emplace_back("investment", [](const test::HeadlessSummary& s) { return s.aiInvestmentChanges > 0; });
    awaited.emplace_back("manufactory", [](const test::HeadlessSummary& s) { return s.aiManufactories > 0; });
    awaited.emplace_back("merchant", [](const test::HeadlessSummary& s) { return s.aiMerchantsPlaced > 0; });
    awaited.emplace_back("left", [](const test::HeadlessSummary& s) { return s.alliancesLeft > 0; });
    for (auto _ : state)
        state.counters["month"] = SeedScan("economy", test::RecordingHostOptions(options, 2), 6 * 12, awaited);
}
BENCHMARK(BM_EconomySeeds)->DenseRange(1, 60)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
