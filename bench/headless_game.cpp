// The sample game played headless: a hundred game years with the rules of
// provinces and countries checked at the end (its wall time is the
// figure), and after ten warm-up years one game month of all provinces and
// countries, all countries' frame tick, and 1 January's month and year;
// 1 January of the sample campaign with the year's save.
// The sample campaign played from its scenario for a hundred game years by
// the computer alone, its agents ordering the troops (the order driver is
// off in every campaign run here), a save every ten years, its counts printed a line per
// decade with the columns that stayed at 0: game days a second, the
// process's peak memory (run one alone, --benchmark_filter=
// BM_CampaignHundredYears/1, for a true peak) and a checksum of every
// save, printed, so that two builds can be shown to play the same game.
// Four hundred years: days a second in every fifty.
// The campaign over four hundred years with a save every
// ten: at each save the fights open longer than a year (sieges apart) are
// counted, and at the end every save is loaded in place and saved again,
// which must give the same bytes with no box
// (BM_CampaignFourHundredYearsReloaded, minutes long).
// Ten years of the campaign, played by an authority and
// replayed by a client fed its packets, at 2 frames a day on both and at
// 2 against 5: the months whose states agree (all 120 is the aim) and the
// first difference printed (BM_CampaignTenYearsReplayed).
// A save loaded and played on against the game that wrote it
// (BM_CampaignLoadedPlaysOn).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <memory>
#include <string>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

#include "bench_folder.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/game_date.h"
#include "core/kvid.h"
#include "core/timer.h"
#include "game/game.h"
#include "game/scenario_file.h"
#include "military/combat.h"
#include "support/headless_game.h"
#include "world/Province.h"
#include "world/path.h"

namespace {

// The game after ten warm-up years, shared by the measurements of single
// passes (made at the first one, gone before the hundred years).
struct Warm {
    Folder folder{"vastmere_headless_"};
    std::unique_ptr<test::HeadlessGame> game;
};
std::unique_ptr<Warm> g_warm;

test::HeadlessGame& WarmGame() {
    if (!g_warm) {
        g_warm = std::make_unique<Warm>();
        g_warm->game = std::make_unique<test::HeadlessGame>(g_warm->folder.Root());
        for (int m = 0; m < 120; ++m) g_warm->game->RunMonth();
    }
    return *g_warm->game;
}

void Dispatch(std::uint16_t type) {
    if (type == _CKVEVT_TIMER_TICK_LOOP_) {
        CKVGenericEvent tick(type, kGlobalID);
        InvokeDispatch(&tick);
        return;
    }
    CKVTimerEvent event(type, kGlobalID, GetCurrentDate());
    InvokeDispatch(&event);
}

void BM_GameMonth(benchmark::State& state) {
    WarmGame();
    for (auto _ : state) Dispatch(_CKVEVT_TIMER_MONTH_);
}
BENCHMARK(BM_GameMonth)->Unit(benchmark::kMillisecond);

void BM_FrameTick(benchmark::State& state) {
    WarmGame();
    for (auto _ : state) Dispatch(_CKVEVT_TIMER_TICK_LOOP_);
}
BENCHMARK(BM_FrameTick)->Unit(benchmark::kMicrosecond);

void BM_NewYear(benchmark::State& state) {
    WarmGame();
    for (auto _ : state) {
        Dispatch(_CKVEVT_TIMER_MONTH_);
        Dispatch(_CKVEVT_TIMER_YEAR_);
    }
}
BENCHMARK(BM_NewYear)->Unit(benchmark::kMillisecond);

void BM_HundredYears(benchmark::State& state) {
    g_warm.reset();
    for (auto _ : state) {
        Folder folder{"vastmere_headless_"};
        test::HeadlessGame game(folder.Root());
        for (int m = 0; m < 1200; ++m) game.RunMonth();
        const std::string breach = test::FindStateBreach();
        if (!breach.empty()) state.SkipWithError(breach.c_str());
        state.counters["frames"] = static_cast<double>(game.Frames());
    }
}
BENCHMARK(BM_HundredYears)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// FNV-1a over a file's bytes (0 when it cannot be read).
std::uint64_t FileChecksum(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
        hash ^= static_cast<unsigned char>(*it);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// Prints each save's checksum and returns one over them all.
std::uint64_t PrintSaveChecksums(const std::filesystem::path& root, const test::HeadlessSummary& summary) {
    std::uint64_t all = 0xCBF29CE484222325ull;
    for (const std::string& save : summary.saves) {
        std::string relative = save;
        for (char& c : relative)
            if (c == '\\') c = '/';
        const std::uint64_t sum = FileChecksum(root / relative);
        std::printf("save %s %016llx\n", save.c_str(), static_cast<unsigned long long>(sum));
        all = (all ^ sum) * 0x100000001B3ull;
    }
    std::printf("saves %zu checksum %016llx\n", summary.saves.size(), static_cast<unsigned long long>(all));
    std::fflush(stdout);
    return all;
}

// Seconds of processor time this process has used (the figure to read on a
// busy machine, where the wall clock also counts other programs' turns).
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

test::HeadlessOptions CampaignOptions(std::int32_t years, bool driver, std::int32_t saveEvery) {
    test::HeadlessOptions options;
    options.seed = 1;
    options.scenario = "scenarios\\campaign.kvs";
    options.endYear = 1419 + years;
    options.saveEveryYears = saveEvery;
    options.orderDriver = driver;
    return options;
}

// 1 January of the sample campaign after ten years, as a player's game
// ends its year: the month's and the year's work, then the year's save
// written whole (the aim: under 60 ms).
void BM_NewYearWithSave(benchmark::State& state) {
    g_warm.reset();
    Folder folder{"vastmere_headless_"};
    test::HeadlessGame game(folder.Root(), CampaignOptions(100, false, 0));
    if (!game.Built()) {
        state.SkipWithError("the campaign was not built");
        return;
    }
    for (int m = 0; m < 120; ++m) game.RunMonth();
    const char* path = "scenarios\\save games\\bench_new_year.kvs";
    for (auto _ : state) {
        Dispatch(_CKVEVT_TIMER_MONTH_);
        Dispatch(_CKVEVT_TIMER_YEAR_);
        if (!SaveGameFile(path, &game.Game())) {
            state.SkipWithError("the save could not be written");
            break;
        }
    }
}
BENCHMARK(BM_NewYearWithSave)->Unit(benchmark::kMillisecond);

// The campaign played for some years by the computer alone, a save every
// ten (or every year in a run shorter than twenty), with its figures, the
// columns at 0 and the saves' checksums.
void PlayCampaignYears(benchmark::State& state, std::int32_t years, bool driver) {
    g_warm.reset();
    for (auto _ : state) {
        Folder folder{"vastmere_headless_"};
        test::HeadlessGame game(folder.Root(), CampaignOptions(years, driver, years < 20 ? 1 : 10));
        if (!game.Built()) {
            state.SkipWithError("the campaign was not built");
            break;
        }
        const double cpuFrom = CpuSeconds();
        const std::uint64_t searchesFrom = GetPathSearchCount();
        const std::uint64_t goalSideFrom = GetGoalSideNoRouteCount();
        const std::uint64_t approachFrom = GetApproachNoRouteCount();
        const test::HeadlessSummary& summary = game.RunToEnd();
        const double cpu = CpuSeconds() - cpuFrom;
        std::printf("route searches: %llu, answered \"no route\" from the goal's side %llu, by a land approach %llu\n",
                    static_cast<unsigned long long>(GetPathSearchCount() - searchesFrom),
                    static_cast<unsigned long long>(GetGoalSideNoRouteCount() - goalSideFrom),
                    static_cast<unsigned long long>(GetApproachNoRouteCount() - approachFrom));
        if (summary.Failed()) state.SkipWithError(summary.errors.empty() ? "the game did not end" : summary.errors.front().c_str());
        state.counters["days"] = static_cast<double>(summary.days);
        state.counters["days_per_s"] = summary.seconds > 0 ? static_cast<double>(summary.days) / summary.seconds : 0.0;
        state.counters["days_per_cpu_s"] = cpu > 0 ? static_cast<double>(summary.days) / cpu : 0.0;
        state.counters["orders"] = static_cast<double>(summary.orders);
        state.counters["battles"] = summary.battles;
        state.counters["sieges"] = summary.sieges;
        state.counters["events"] = summary.eventsFired;
        // The per-decade table was printed at the game's end; the columns
        // that stayed at 0 over the century are named.
        const std::vector<std::string> zero = summary.ZeroColumns();
        std::string names;
        for (const std::string& name : zero) {
            names += ' ';
            names += name;
        }
        std::printf("columns at 0 over the run:%s\n", zero.empty() ? " none" : names.c_str());
        state.counters["zero_columns"] = static_cast<double>(zero.size());
        // Printed as well: a run with an error shows no counters.
        rusage peak{};
        getrusage(RUSAGE_SELF, &peak);
        std::printf("%lld days in %.1f s: %.0f game days a second (%.0f by processor time), peak memory %.1f MB\n",
                    static_cast<long long>(summary.days), summary.seconds,
                    summary.seconds > 0 ? static_cast<double>(summary.days) / summary.seconds : 0.0,
                    cpu > 0 ? static_cast<double>(summary.days) / cpu : 0.0, static_cast<double>(peak.ru_maxrss) / 1024.0);
        if (years >= 100 && !zero.empty() && !summary.Failed()) {
            std::string error = "columns at 0 over the century:";
            error += names;
            state.SkipWithError(error.c_str());
        }
        const std::uint64_t sum = PrintSaveChecksums(folder.Root(), summary);
        // The low 32 bits, exact in a double, to tell the runs apart.
        state.counters["saves_sum32"] = static_cast<double>(sum & 0xFFFFFFFFull);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_CampaignHundredYears(benchmark::State& state) { PlayCampaignYears(state, 100, state.range(0) != 0); }
BENCHMARK(BM_CampaignHundredYears)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Shorter spans of the same game, to compare two builds' checksums and
// speed in minutes (10: a save every year; 30: every ten years, the
// century's first three saves).
void BM_CampaignYears(benchmark::State& state) { PlayCampaignYears(state, static_cast<std::int32_t>(state.range(0)), false); }
BENCHMARK(BM_CampaignYears)->Arg(10)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Four hundred years: game days a second in each
// fifty years (y0 the first fifty, y350 the last; cpu_y0.. by processor
// time) and the ratio of the first fifty's rate to the last's (processor
// time).
void BM_CampaignFourHundredYears(benchmark::State& state) {
    g_warm.reset();
    constexpr std::int32_t kYears = 400;
    constexpr std::int32_t kSpan = 50;
    for (auto _ : state) {
        Folder folder{"vastmere_headless_"};
        test::HeadlessGame game(folder.Root(), CampaignOptions(kYears, false, 0));
        if (!game.Built()) {
            state.SkipWithError("the campaign was not built");
            break;
        }
        const std::int32_t start = GetCurrentDate().year;
        double first = 0.0, last = 0.0;
        for (std::int32_t span = 0; span < kYears / kSpan; ++span) {
            const std::int32_t until = start + (span + 1) * kSpan;
            const auto from = std::chrono::steady_clock::now();
            const double cpuFrom = CpuSeconds();
            std::int64_t days = 0;
            while (GetCurrentDate().year < until && !game.Game().HasEnded() && days < kSpan * 400) {
                game.RunDays(1);
                ++days;
            }
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
            const double cpu = CpuSeconds() - cpuFrom;
            const double rate = seconds > 0 ? static_cast<double>(days) / seconds : 0.0;
            const double cpuRate = cpu > 0 ? static_cast<double>(days) / cpu : 0.0;
            // Appended, not "y" + a temporary: g++ 12 at -O3 reports a false
            // overlap in the inlined insert of that operator (its bug 105329).
            const std::string year = std::to_string(span * kSpan);
            state.counters[std::string("y").append(year)] = rate;
            state.counters[std::string("cpu_y").append(year)] = cpuRate;
            if (span == 0) first = cpuRate;
            last = cpuRate;
            if (game.Game().HasEnded()) break;
        }
        state.counters["first_over_last"] = last > 0 ? first / last : 0.0;
    }
}
BENCHMARK(BM_CampaignFourHundredYears)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

std::string ReadSave(const std::filesystem::path& root, std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    std::ifstream in(root / path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Battles (not sieges) begun more than a year before today.
int CountOldBattles() {
    const std::int64_t today = GetCurrentDate().DayNumber();
    int old = 0;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CKVCombatList* combats = GetProvince(id)->combats;
        if (combats == nullptr) continue;
        combats->ForEach([&](const CKVCombat* combat) {
            if (combat != nullptr && !combat->IsSiege() && combat->ended == 0 &&
                today - combat->startDate.DayNumber() > 360)
                ++old;
        });
    }
    return old;
}

void BM_CampaignFourHundredYearsReloaded(benchmark::State& state) {
    g_warm.reset();
    for (auto _ : state) {
        Folder folder{"vastmere_headless_"};
        test::HeadlessGame game(folder.Root(), CampaignOptions(400, false, 10));
        if (!game.Built()) {
            state.SkipWithError("the campaign was not built");
            break;
        }
        int worstOld = 0, savesWithOld = 0;
        while (!game.Game().HasEnded() && game.RunMonth()) {
            const GameDate today = GetCurrentDate();
            if (today.month != 0 || (today.year - 1419) % 10 != 0) continue;
            const int old = CountOldBattles();
            std::printf("%d: %d battles open longer than a year\n", today.year, old);
            worstOld = std::max(worstOld, old);
            savesWithOld += old > 0 ? 1 : 0;
        }
        const test::HeadlessSummary summary = game.RunToEnd();
        std::printf("%s\n", summary.Line().c_str());
        int same = 0, differ = 0;
        for (const std::string& path : summary.saves) {
            const std::string before = ReadSave(folder.Root(), path);
            game.Game().RequestLoad(path.c_str());
            game.Game().ProcessSaveLoadRequests();
            SaveGameFile(path.c_str(), &game.Game());
            const bool equal = !before.empty() && before == ReadSave(folder.Root(), path);
            (equal ? same : differ) += 1;
            if (!equal) std::printf("%s does not save back to the same bytes\n", path.c_str());
        }
        const std::vector<std::string> boxes = game.Summary().errors;
        for (const std::string& box : boxes) std::printf("box: %s\n", box.c_str());
        state.counters["saves_identical"] = same;
        state.counters["saves_differing"] = differ;
        state.counters["boxes"] = static_cast<double>(boxes.size());
        state.counters["most_old_battles"] = worstOld;
        state.counters["saves_with_old_battles"] = savesWithOld;
        state.counters["days_per_s"] = summary.seconds > 0 ? static_cast<double>(summary.days) / summary.seconds : 0.0;
    }
}
BENCHMARK(BM_CampaignFourHundredYearsReloaded)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_CampaignTenYearsReplayed(benchmark::State& state) {
    g_warm.reset();
    constexpr std::int32_t kMonths = 120;
    const auto clientFrames = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        Folder folder{"vastmere_headless_"};
        const std::string difference =
            test::ReplayAgainstAuthority(folder.Root(), CampaignOptions(10, false, 0), kMonths, 2, clientFrames);
        std::printf("ten years replayed at 2 and %d frames a day: %s\n", clientFrames,
                    difference.empty() ? "every month agrees" : difference.c_str());
        // "month N: ..." names the first month that differs.
        std::int32_t agreeing = kMonths;
        if (!difference.empty())
            agreeing = difference.rfind("month ", 0) == 0 ? std::atoi(difference.c_str() + 6) - 1 : 0;
        state.counters["months_agreeing"] = agreeing;
        if (!difference.empty()) state.SkipWithError(difference.c_str());
    }
}
BENCHMARK(BM_CampaignTenYearsReplayed)->Arg(2)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Seed 7 without the driver played to 1 January 1422, a save every year;
// then its 1421 save loaded into a game of its own and played on to the
// same day: the first differing value at the load and at the end of each
// month, and whether the 1422 saves are the same bytes (they are not:
// a save keeps three decimals and no pending event fire, and game start
// draws again; tests/e2e/headless_load_test.cpp pins what a load keeps).
void BM_CampaignLoadedPlaysOn(benchmark::State& state) {
    g_warm.reset();
    const auto atNewYear1422 = [] { return GetCurrentDate().year == 1422 && GetCurrentDate().month == 0; };
    for (auto _ : state) {
        Folder folder{"vastmere_headless_"};
        test::HeadlessOptions options = CampaignOptions(10, false, 1);
        options.seed = 7;
        std::vector<std::vector<test::StateEntry>> monthly;
        std::string save, early;
        {
            test::HeadlessGame game(folder.Root(), options);
            while (!atNewYear1422() && game.RunMonth())
                if (GetCurrentDate().year == 1421) monthly.push_back(test::SnapshotGameState());
            monthly.push_back(test::SnapshotGameState());
            save = ReadSave(folder.Root(), game.SavePath(1422));
            early = ReadSave(folder.Root(), game.SavePath(1421));
        }
        const std::filesystem::path again = folder.Root() / "again";
        std::filesystem::create_directories(again / "scenarios" / "save games");
        std::ofstream(again / "scenarios" / "save games" / "early.kvs", std::ios::binary) << early;
        options.scenario = "scenarios\\save games\\early.kvs";
        test::HeadlessGame game(again, options);
        if (!game.Built() || monthly.empty()) {
            state.SkipWithError("the game or the save was not made");
            break;
        }
        std::size_t month = 0;
        std::printf("at the load: %s\n", test::DescribeFirstDifference(monthly[0], test::SnapshotGameState()).c_str());
        while (!atNewYear1422() && game.RunMonth())
            if (++month < monthly.size())
                std::printf("month %zu: %s\n", month,
                            test::DescribeFirstDifference(monthly[month], test::SnapshotGameState()).c_str());
        const bool same = !save.empty() && save == ReadSave(again, game.SavePath(1422));
        std::printf("the 1422 saves are %s\n", same ? "the same" : "different");
        state.counters["same_save"] = same ? 1 : 0;
    }
}
BENCHMARK(BM_CampaignLoadedPlaysOn)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
