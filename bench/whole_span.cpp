// The sample campaign's whole span checked, every country computer-run:
// hours of processor time, run before a change to a long game lands (see
// docs/harnesses.md, "The whole span checked"; bench/whole_span.sh runs it
// for the seeds 1 and 2).
//
// BM_CampaignWholeSpanChecked/<seed>: an authority plays the campaign from
// 1419 to its end in 1819 at 2 frames a day, recording every packet it
// sends and the state of every month, and saves every tenth 1 January.
// Each save is then loaded by this program run again in a process of its
// own (BM_CampaignSaveReloadedAlone) and saved at once: it must come back
// as the same bytes, with no box. Last a client is fed the record at 2 and
// at 5 frames a day and must reach the authority's state at the end of
// every month. It prints each check's outcome, the first difference of a
// failed one, and the game days a processor-second of every fifty years.
//
// BM_CampaignSaveReloadedAlone builds a game from the save named by
// VASTMERE_RELOAD_SAVE (a file's path) and writes it again at once to
// VASTMERE_RELOAD_OUT, the boxes it raised to VASTMERE_RELOAD_OUT.boxes;
// without the two it does nothing.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "core/game_date.h"
#include "game/game.h"
#include "game/scenario_file.h"
#include "support/headless_game.h"

namespace {

constexpr std::int32_t kSpanStart = 1419;
constexpr std::int32_t kSpanEnd = 1819;
constexpr std::int32_t kSaveEvery = 10;

std::string SpanFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path InDataFolder(const std::filesystem::path& root, std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return root / path;
}

double SpanCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Where two texts first differ, with the lines around it.
std::string SpanFirstDifference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const std::size_t from = at > 200 ? at - 200 : 0;
    return "byte " + std::to_string(at) + " of " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
           ":\n" + a.substr(from, 400) + "\n--- again ---\n" + b.substr(from, 400);
}

// This program run again on one save: 0 when the save came back the same
// bytes without a box, else what went wrong.
std::string ReloadInFreshProcess(const std::filesystem::path& save, const std::filesystem::path& out,
                                 std::uint32_t seed) {
    const std::string seedText = std::to_string(seed);
    const pid_t child = fork();
    if (child < 0) return "the program could not be run again";
    if (child == 0) {
        setenv("VASTMERE_RELOAD_SAVE", save.c_str(), 1);
        setenv("VASTMERE_RELOAD_OUT", out.c_str(), 1);
        setenv("VASTMERE_RELOAD_SEED", seedText.c_str(), 1);
        execl("/proc/self/exe", "reload", "--benchmark_filter=BM_CampaignSaveReloadedAlone$", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the fresh process ended with status " + std::to_string(status);
    const std::string boxes = SpanFileText(out.string() + ".boxes");
    if (!boxes.empty()) return "boxes: " + boxes;
    const std::string before = SpanFileText(save);
    const std::string again = SpanFileText(out);
    if (before.empty() || again.empty()) return "a save is missing";
    if (before != again) return SpanFirstDifference(before, again);
    return {};
}

void BM_CampaignSaveReloadedAlone(benchmark::State& state) {
    const char* save = std::getenv("VASTMERE_RELOAD_SAVE");
    const char* out = std::getenv("VASTMERE_RELOAD_OUT");
    const char* seed = std::getenv("VASTMERE_RELOAD_SEED");
    for (auto _ : state) {
        if (save == nullptr || out == nullptr) continue;
        Folder folder{"vastmere_reload_"};
        std::filesystem::create_directories(folder.Root() / "scenarios" / "save games");
        std::filesystem::copy_file(save, folder.Root() / "scenarios" / "save games" / "reloaded.kvs");
        test::HeadlessOptions options;
        options.seed = seed != nullptr ? static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10)) : 1;
        options.scenario = "scenarios\\save games\\reloaded.kvs";
        options.endYear = kSpanEnd;
        test::HeadlessGame game(folder.Root(), options);
        std::string boxes;
        if (game.Built() && SaveGameFile("scenarios\\save games\\again.kvs", &game.Game()))
            std::filesystem::copy_file(folder.Root() / "scenarios" / "save games" / "again.kvs", out,
                                       std::filesystem::copy_options::overwrite_existing);
        else
            boxes = "the save was not loaded and written again\n";
        for (const std::string& box : game.Summary().errors) boxes += box + "\n";
        std::ofstream(std::string(out) + ".boxes", std::ios::binary) << boxes;
    }
}
BENCHMARK(BM_CampaignSaveReloadedAlone)->Iterations(1);

void BM_CampaignWholeSpanChecked(benchmark::State& state) {
    const auto seed = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        Folder folder{"vastmere_whole_span_"};
        test::HeadlessOptions campaign = test::SampleCampaignOptions(seed, kSpanEnd - kSpanStart, false);
        test::RecordedAuthority authority;
        authority.options = test::RecordingHostOptions(campaign, 2);
        std::vector<std::string> saves;
        std::vector<std::string> boxes;
        {
            test::HeadlessOptions host = authority.options;
            host.saveEveryYears = kSaveEvery;
            const std::filesystem::path root = folder.Root() / "authority";
            test::HeadlessGame game(root, host);
            if (!game.Built()) {
                state.SkipWithError("the campaign was not built");
                break;
            }
            // Game days a processor-second in each fifty years.
            std::int32_t spanYear = kSpanStart;
            double spanCpu = SpanCpuSeconds();
            std::int64_t spanDay = GetCurrentDate().DayNumber();
            while (!game.Game().HasEnded() && game.RunMonth()) {
                authority.hashes.push_back(test::ReplayStateHash());
                const GameDate today = GetCurrentDate();
                if (today.month == 0 && (today.year - kSpanStart) % 50 == 0 && today.year != spanYear) {
                    const double cpu = SpanCpuSeconds() - spanCpu;
                    const std::int64_t days = today.DayNumber() - spanDay;
                    rusage usage{};
                    getrusage(RUSAGE_SELF, &usage);
                    std::printf("seed %u, %d-%d: %.0f game days a processor-second, peak memory %.1f MB\n", seed,
                                spanYear, today.year - 1, cpu > 0 ? static_cast<double>(days) / cpu : 0.0,
                                static_cast<double>(usage.ru_maxrss) / 1024.0);
                    std::fflush(stdout);
                    spanYear = today.year;
                    spanCpu = SpanCpuSeconds();
                    spanDay = today.DayNumber();
                }
            }
            const test::HeadlessSummary& summary = game.RunToEnd();
            boxes = summary.errors;
            for (const std::string& save : summary.saves) saves.push_back(InDataFolder(root, save).string());
            authority.record = game.Record();
        }
        std::size_t recordBytes = 0;
        for (const test::RecordedPacket& packet : authority.record) recordBytes += packet.bytes.size();
        std::printf("seed %u: %zu months played, %zu packets (%.1f MB) recorded, %zu saves, %zu boxes\n", seed,
                    authority.hashes.size(), authority.record.size(), static_cast<double>(recordBytes) / 1048576.0,
                    saves.size(), boxes.size());
        for (const std::string& box : boxes) std::printf("box: %s\n", box.c_str());
        std::fflush(stdout);

        std::int32_t savesSame = 0, savesDiffering = 0;
        for (const std::string& save : saves) {
            const std::string outcome = ReloadInFreshProcess(save, folder.Root() / "again.kvs", seed);
            (outcome.empty() ? savesSame : savesDiffering) += 1;
            std::printf("%s: %s\n", std::filesystem::path(save).filename().c_str(),
                        outcome.empty() ? "the same bytes in a fresh process" : outcome.c_str());
            std::fflush(stdout);
        }

        const auto months = static_cast<std::int32_t>(authority.hashes.size());
        std::int32_t replaysAgreeing = 0;
        for (const std::int32_t clientFrames : {2, 5}) {
            const std::string difference =
                test::ReplayRecordedAuthority(folder.Root() / "clients", authority, months, clientFrames);
            std::printf("seed %u, a client at %d frames a day: %s\n", seed, clientFrames,
                        difference.empty() ? "every month agrees" : difference.c_str());
            std::fflush(stdout);
            replaysAgreeing += difference.empty() ? 1 : 0;
        }
        state.counters["months"] = months;
        state.counters["saves_same"] = savesSame;
        state.counters["saves_differing"] = savesDiffering;
        state.counters["boxes"] = static_cast<double>(boxes.size());
        state.counters["replays_agreeing"] = replaysAgreeing;
        if (!boxes.empty() || savesDiffering != 0 || replaysAgreeing != 2 || months < (kSpanEnd - kSpanStart) * 12)
            state.SkipWithError("the whole span did not hold together (see above)");
    }
}
BENCHMARK(BM_CampaignWholeSpanChecked)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
