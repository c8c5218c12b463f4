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
// save, printed, so that two builds can be shown to play the same game
// (seed 1; another by VASTMERE_CAMPAIGN_SEED).
// The campaign's whole span for two seeds: per fifty years the days a
// processor-second, the days' times, memory and how alive the world is.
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
#include "country/country.h"
#include "game/diplomatic_lists.h"
#include "game/game.h"
#include "game/war.h"
#include "game/scenario_file.h"
#include "military/combat.h"
#include "support/headless_game.h"
#include "support/sample_game_setup.h"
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
        test::HeadlessOptions options = CampaignOptions(years, driver, years < 20 ? 1 : 10);
        // Another seed than 1: VASTMERE_CAMPAIGN_SEED=<seed>.
        if (const char* seed = std::getenv("VASTMERE_CAMPAIGN_SEED"); seed != nullptr && *seed != '\0')
            options.seed = static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10));
        std::printf("seed %u\n", options.seed);
        test::HeadlessGame game(folder.Root(), options);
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

// The campaign's whole span (1419-1819), every country computer-run, for
// a seed (the argument; 1 and 2 are registered, run one alone for a true
// peak memory: --benchmark_filter='BM_CampaignFourHundredYears/1/'; another
// seed by VASTMERE_CAMPAIGN_SEED). For
// each fifty years it prints the game days a processor-second, the
// ordinary day's median and 99th percentile, the first of a month's
// median and worst, 1 January's median and worst (milliseconds of
// processor time), the process's peak memory, the state hash
// at the span's end (two builds that play the same game print the same
// hashes), and how alive the world is: countries in play, the countries
// whose land grew or shrank in the span, wars open and the oldest's age and
// war score, and stability (the countries at +3, at 0 or below, and those
// whose stability moved since the span began). The decade table is printed
// as its decades close, so that a run cut short keeps what it played. The
// counters: game days a processor-second in each fifty years (cpu_y0 the
// first, cpu_y350 the last) and the first span's rate over the slowest's.
struct SpanCountryLook {
    std::int32_t provinces = 0;
    float stability = 0.0f;
    bool inPlay = false;
};

std::vector<SpanCountryLook> LookAtCountries() {
    std::vector<SpanCountryLook> look(kCountryIndexCount);
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index) {
        CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr || country->GetOwnedProvinces().IsEmpty()) continue;
        look[index].inPlay = true;
        look[index].provinces = country->GetOwnedProvinces().GetCount();
        look[index].stability = country->GetStability();
    }
    return look;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The value at the share (0..1) of the sorted times, 0 with none.
double DayTimeQuantile(std::vector<double>& times, double share) {
    if (times.empty()) return 0.0;
    std::sort(times.begin(), times.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(times.size() - 1) + 0.5);
    return times[std::min(at, times.size() - 1)];
}

double LongestDay(const std::vector<double>& times) { return times.empty() ? 0.0 : *std::max_element(times.begin(), times.end()); }

// Prints the lines of the decade table not printed yet (the heading once).
void PrintNewDecades(const test::HeadlessSummary& summary, std::size_t& printed) {
    std::istringstream table(summary.DecadeTable());
    std::vector<std::string> lines;
    for (std::string line; std::getline(table, line);) lines.push_back(line);
    // The heading, a line per decade (the one under way last) and the
    // totals: only closed decades are printed as they come.
    const std::size_t closed = summary.decades.size() > 0 ? summary.decades.size() - 1 : 0;
    for (std::size_t i = printed; i < lines.size() && i < closed + 1; ++i)
        if (lines[i].rfind("total", 0) != 0) std::printf("%s\n", lines[i].c_str());
    printed = std::max(printed, std::min(lines.size(), closed + 1));
}

void BM_CampaignFourHundredYears(benchmark::State& state) {
    g_warm.reset();
    constexpr std::int32_t kYears = 400;
    constexpr std::int32_t kSpan = 50;
    for (auto _ : state) {
        Folder folder{"vastmere_headless_"};
        test::HeadlessOptions options = CampaignOptions(kYears, false, 0);
        options.seed = static_cast<std::uint32_t>(state.range(0));
        // Another seed: VASTMERE_CAMPAIGN_SEED=<seed> with either argument.
        if (const char* seed = std::getenv("VASTMERE_CAMPAIGN_SEED"); seed != nullptr && *seed != '\0')
            options.seed = static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10));
        test::HeadlessGame game(folder.Root(), options);
        if (!game.Built()) {
            state.SkipWithError("the campaign was not built");
            break;
        }
        std::printf("seed %u, the campaign's whole span with every country computer-run (times in ms of processor time)\n",
                    options.seed);
        std::printf("years      days/cpu-s  day-median  day-p99  first-median  first-worst  jan1-median  jan1-worst"
                    "  MB-peak  state-hash\n");
        std::fflush(stdout);
        std::vector<std::string> alive;
        std::size_t decadesPrinted = 0;
        const std::int32_t start = GetCurrentDate().year;
        double first = 0.0, slowest = 0.0;
        for (std::int32_t span = 0; span < kYears / kSpan; ++span) {
            const std::int32_t until = start + (span + 1) * kSpan;
            const std::vector<SpanCountryLook> before = LookAtCountries();
            std::vector<double> ordinary, firsts, januaries;
            ordinary.reserve(kSpan * 365);
            const double cpuFrom = CpuSeconds();
            std::int64_t days = 0;
            while (GetCurrentDate().year < until && !game.Game().HasEnded() && days < kSpan * 400) {
                const double dayFrom = CpuSeconds();
                game.RunDays(1);
                const double ms = (CpuSeconds() - dayFrom) * 1000.0;
                ++days;
                const GameDate today = GetCurrentDate();
                // The day just entered is the one whose work ran.
                if (today.day != 0) ordinary.push_back(ms);
                else if (today.month != 0) firsts.push_back(ms);
                else januaries.push_back(ms);
                if (today.day == 0 && today.month == 0) PrintNewDecades(game.Summary(), decadesPrinted);
            }
            const double cpu = CpuSeconds() - cpuFrom;
            const double cpuRate = cpu > 0 ? static_cast<double>(days) / cpu : 0.0;
            // Appended, not "cpu_y" + a temporary: g++ 12 at -O3 reports a false
            // overlap in the inlined insert of that operator (its bug 105329).
            state.counters[std::string("cpu_y").append(std::to_string(span * kSpan))] = cpuRate;
            if (span == 0) first = cpuRate;
            if (slowest == 0.0 || cpuRate < slowest) slowest = cpuRate;
            const double jan1Worst = LongestDay(januaries), firstWorst = LongestDay(firsts);
            const double dayMedian = DayTimeQuantile(ordinary, 0.5), dayP99 = DayTimeQuantile(ordinary, 0.99);
            const double firstMedian = DayTimeQuantile(firsts, 0.5), jan1Median = DayTimeQuantile(januaries, 0.5);
            std::printf("%d-%d  %10.0f  %10.3f  %7.3f  %12.3f  %11.3f  %11.3f  %10.3f  %7.1f  %016llx\n",
                        until - kSpan, until, cpuRate, dayMedian, dayP99, firstMedian, firstWorst, jan1Median, jan1Worst,
                        PeakMegabytes(), static_cast<unsigned long long>(test::HashGameState()));

            // How alive the world is at the span's end.
            const std::vector<SpanCountryLook> after = LookAtCountries();
            int inPlay = 0, risen = 0, fallen = 0, gone = 0, born = 0, atThree = 0, atOrBelowZero = 0, moved = 0;
            for (std::size_t i = 0; i < after.size(); ++i) {
                if (before[i].inPlay && !after[i].inPlay) ++gone;
                if (!after[i].inPlay) continue;
                ++inPlay;
                if (!before[i].inPlay) ++born;
                else if (after[i].provinces > before[i].provinces) ++risen;
                else if (after[i].provinces < before[i].provinces) ++fallen;
                if (after[i].stability >= 3.0f) ++atThree;
                if (after[i].stability <= 0.0f) ++atOrBelowZero;
                if (before[i].inPlay && after[i].stability != before[i].stability) ++moved;
            }
            int warsOpen = 0, warsOverTen = 0;
            std::int64_t oldestDays = -1;
            std::string oldest = "none";
            const std::int64_t today = GetCurrentDate().DayNumber();
            for (auto* node = GetWarList().GetHead(); node != nullptr; node = node->next) {
                const CKVWar& war = *node->item;
                ++warsOpen;
                const std::int64_t age = today - war.date.DayNumber();
                if (age > 3650) ++warsOverTen;
                if (age <= oldestDays || !war.HasBothSides()) continue;
                oldestDays = age;
                const CKVCountry* attacker = GetCountryByIndex(war.Attackers()->GetLeader());
                const CKVCountry* defender = GetCountryByIndex(war.Defenders()->GetLeader());
                // Built whole: a tag may be as long as its field allows.
                oldest = std::string(attacker != nullptr ? attacker->tag : "?") + " against " +
                         (defender != nullptr ? defender->tag : "?") + ", begun " + std::to_string(war.date.year) +
                         ", " + std::to_string(age / 365) + " years, score " +
                         std::to_string(attacker != nullptr ? war.GetWarScoreFor(attacker->GetIndex(), 0, 0) : 0) +
                         ", last fighting " + std::to_string(war.enddate.year);
            }
            char line[512];
            std::snprintf(line, sizeof line,
                          "%d: %d countries in play (%d new, %d gone), land grew for %d and shrank for %d; %d wars open, "
                          "%d of them over ten years, the oldest %s; stability +3 for %d, 0 or below for %d, moved for %d",
                          until, inPlay, born, gone, risen, fallen, warsOpen, warsOverTen, oldest.c_str(), atThree,
                          atOrBelowZero, moved);
            std::printf("%s\n", line);
            std::fflush(stdout);
            alive.emplace_back(line);
            if (game.Game().HasEnded()) break;
        }
        PrintNewDecades(game.Summary(), decadesPrinted);
        std::printf("%s\n", game.Summary().DecadeTable().c_str());
        for (const std::string& line : alive) std::printf("%s\n", line.c_str());
        std::printf("peak memory %.1f MB\n", PeakMegabytes());
        std::fflush(stdout);
        state.counters["first_over_slowest"] = slowest > 0 ? first / slowest : 0.0;
        state.counters["peak_MB"] = PeakMegabytes();
    }
}
BENCHMARK(BM_CampaignFourHundredYears)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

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
