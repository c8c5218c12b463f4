// The sample campaign's whole span checked, every country computer-run:
// hours of processor time, run before a change to a long game lands (see
// docs/harnesses.md, "The whole span checked"; bench/whole_span.sh runs it
// for the seeds 1 and 2).
//
// BM_CampaignWholeSpanChecked/<seed>: an authority plays the campaign from
// 1419 to its end in 1819 at 2 frames a day, recording every packet it
// sends and the state of every month, and saves every tenth 1 January.
// Two clients, at 2 and at 5 frames a day, follow it in processes of their
// own: each takes the packets of a month as the authority hands the month
// over (a file a month) and must reach the authority's state at its end,
// so the replays take no longer than the authority's own play. Each save
// is then loaded by this program run again in a process of its own
// (BM_CampaignSaveReloadedAlone) and saved at once: it must come back as
// the same bytes, with no box. It prints each check's outcome, the first
// difference of a save or the first month a client differs in, and the
// game days a processor-second of every fifty years. VASTMERE_SPAN_YEARS
// plays a shorter span (to try the check itself).
//
// BM_CampaignSaveReloadedAlone builds a game from the save named by
// VASTMERE_RELOAD_SAVE (a file's path), without playing a frame, and
// writes it again at once under its own name to VASTMERE_RELOAD_OUT, the
// boxes it raised to VASTMERE_RELOAD_OUT.boxes; without the two it does
// nothing.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "ai/agent.h"
#include "core/game_date.h"
#include "core/random.h"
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
        execl("/proc/self/exe", "reload", "--benchmark_filter=^BM_CampaignSaveReloadedAlone/", static_cast<char*>(nullptr));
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

// The years the span plays (VASTMERE_SPAN_YEARS, else the whole span).
std::int32_t SpanYears() {
    const char* years = std::getenv("VASTMERE_SPAN_YEARS");
    return years != nullptr && std::atoi(years) > 0 ? std::atoi(years) : kSpanEnd - kSpanStart;
}

void BM_CampaignSaveReloadedAlone(benchmark::State& state) {
    const char* save = std::getenv("VASTMERE_RELOAD_SAVE");
    const char* out = std::getenv("VASTMERE_RELOAD_OUT");
    const char* seed = std::getenv("VASTMERE_RELOAD_SEED");
    for (auto _ : state) {
        if (save == nullptr || out == nullptr) continue;
        Folder folder{"vastmere_reload_"};
        // Loaded and saved again under its own name, which the header's
        // settings file takes.
        const std::string name = std::filesystem::path(save).filename().string();
        const std::string path = "scenarios\\save games\\" + name;
        std::filesystem::create_directories(folder.Root() / "scenarios" / "save games");
        std::filesystem::copy_file(save, folder.Root() / "scenarios" / "save games" / name);
        test::HeadlessOptions options;
        options.seed = seed != nullptr ? static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10)) : 1;
        options.scenario = path;
        options.endYear = kSpanStart + SpanYears();
        // Written again before a frame runs, as the save left it.
        options.firstFrame = false;
        test::HeadlessGame game(folder.Root(), options);
        std::string boxes;
        if (game.Built() && SaveGameFile(path.c_str(), &game.Game()))
            std::filesystem::copy_file(folder.Root() / "scenarios" / "save games" / name, out,
                                       std::filesystem::copy_options::overwrite_existing);
        else
            boxes = "the save was not loaded and written again\n";
        for (const std::string& box : game.Summary().errors) boxes += box + "\n";
        std::ofstream(std::string(out) + ".boxes", std::ios::binary) << boxes;
    }
}
BENCHMARK(BM_CampaignSaveReloadedAlone)->Iterations(1);

// The authority's months as its clients read them: a file a month in the
// feed folder ("month_<m>": the month's state hash, then the packets sent
// in it, each its frame, ticks, whether the frame's tick sent it, size and
// bytes), written whole and renamed into place; "end" holds the number of
// months once the authority stops.
std::filesystem::path SpanMonthFile(const std::filesystem::path& feed, std::size_t month) {
    return feed / ("month_" + std::to_string(month));
}

template <typename T>
void SpanPut(std::string& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T>
bool SpanTake(const std::string& in, std::size_t& at, T& value) {
    if (in.size() - at < sizeof value) return false;
    std::memcpy(&value, in.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

void SpanWriteMonth(const std::filesystem::path& feed, std::size_t month, std::uint64_t hash,
                    const std::vector<test::RecordedPacket>& record, std::size_t from) {
    std::string out;
    SpanPut(out, hash);
    SpanPut(out, static_cast<std::uint64_t>(record.size() - from));
    for (std::size_t i = from; i < record.size(); ++i) {
        SpanPut(out, record[i].frame);
        SpanPut(out, record[i].ticks);
        SpanPut(out, static_cast<std::uint8_t>(record[i].afterTick ? 1 : 0));
        SpanPut(out, static_cast<std::uint64_t>(record[i].bytes.size()));
        out.append(reinterpret_cast<const char*>(record[i].bytes.data()), record[i].bytes.size());
    }
    const std::filesystem::path part = SpanMonthFile(feed, month).string() + ".part";
    std::ofstream(part, std::ios::binary) << out;
    std::filesystem::rename(part, SpanMonthFile(feed, month));
}

// Waits for the authority's month; false once the authority has stopped
// without it (or its process is gone: `authority` is its process id).
bool SpanReadMonth(const std::filesystem::path& feed, std::size_t month, pid_t authority, std::uint64_t& hash,
                   std::vector<test::RecordedPacket>& packets) {
    const std::filesystem::path file = SpanMonthFile(feed, month);
    while (!std::filesystem::exists(file)) {
        if (std::filesystem::exists(feed / "end") && !std::filesystem::exists(file)) return false;
        if (getppid() != authority) return false;
        usleep(20000);
    }
    const std::string in = SpanFileText(file);
    std::size_t at = 0;
    std::uint64_t count = 0;
    if (!SpanTake(in, at, hash) || !SpanTake(in, at, count)) return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        test::RecordedPacket packet;
        std::uint64_t size = 0;
        std::uint8_t afterTick = 0;
        if (!SpanTake(in, at, packet.frame) || !SpanTake(in, at, packet.ticks) || !SpanTake(in, at, afterTick) ||
            !SpanTake(in, at, size) || in.size() - at < size)
            return false;
        packet.afterTick = afterTick != 0;
        packet.bytes.assign(in.begin() + static_cast<std::ptrdiff_t>(at),
                            in.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
        packets.push_back(std::move(packet));
    }
    return true;
}

// A client at `clientFrames` frames a day following the authority month by
// month: before each month it takes the packets the authority sent in it,
// plays the month and compares its state hash with the authority's. Empty
// when every month agreed, else the first that did not.
std::string SpanFollowAuthority(const std::filesystem::path& feed, const std::filesystem::path& scratch,
                                const test::HeadlessOptions& authorityOptions, std::int32_t clientFrames,
                                std::size_t& months) {
    test::HeadlessOptions options = authorityOptions;
    options.role = test::HeadlessRole::kReplayClient;
    options.saveEveryYears = 0;
    options.framesPerDay = clientFrames;
    // The packets read so far, ahead of a last one no tick reaches: the
    // client never takes the feed as run out while the authority plays on.
    std::vector<test::RecordedPacket> packets;
    test::RecordedPacket never;
    never.ticks = INT64_MAX;
    packets.push_back(never);
    options.replay = &packets;
    std::filesystem::create_directories(scratch);
    test::HeadlessGame game(scratch, options);
    if (!game.Built()) return "the client's game was not built";
    const std::uint64_t generatorBefore = GameRandom().GetState();
    std::vector<test::RecordedPacket> month;
    std::uint64_t hash = 0;
    const pid_t authority = getppid();
    for (months = 0; SpanReadMonth(feed, months + 1, authority, hash, month); ++months) {
        packets.pop_back();
        for (test::RecordedPacket& packet : month) packets.push_back(std::move(packet));
        month.clear();
        packets.push_back(never);
        if (!game.RunMonth()) return "the client's month " + std::to_string(months + 1) + " did not end";
        if (test::ReplayStateHash() != hash) {
            const GameDate today = GetCurrentDate();
            return "month " + std::to_string(months + 1) + " (ending " + std::to_string(today.month + 1) + "/" +
                   std::to_string(today.year) + ") differs";
        }
        if (game.ClientSends() != 0) return "the client sent " + std::to_string(game.ClientSends()) + " packets";
        if (GetLiveAgentCount() != 0) return "the client held " + std::to_string(GetLiveAgentCount()) + " agents";
    }
    if (GameRandom().GetState() != generatorBefore) return "the client drew the game's generator";
    return {};
}

// The client in a process of its own, started before any game is built;
// its outcome goes to `result` (empty when every month agreed).
pid_t SpanStartClient(const std::filesystem::path& feed, const std::filesystem::path& scratch,
                      const test::HeadlessOptions& authorityOptions, std::int32_t clientFrames,
                      const std::filesystem::path& result) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child != 0) return child;
    std::size_t months = 0;
    const std::string outcome = SpanFollowAuthority(feed, scratch, authorityOptions, clientFrames, months);
    std::ofstream(result, std::ios::binary) << months << "\n" << outcome;
    std::fflush(stdout);
    _exit(0);
}

void BM_CampaignWholeSpanChecked(benchmark::State& state) {
    const auto seed = static_cast<std::uint32_t>(state.range(0));
    const std::int32_t years = SpanYears();
    for (auto _ : state) {
        Folder folder{"vastmere_whole_span_"};
        const std::filesystem::path feed = folder.Root() / "feed";
        std::filesystem::create_directories(feed);
        test::HeadlessOptions campaign = test::SampleCampaignOptions(seed, years, false);
        test::RecordedAuthority authority;
        authority.options = test::RecordingHostOptions(campaign, 2);
        // The clients at 2 and at 5 frames a day follow the authority in
        // processes of their own, a month behind it at most.
        const std::vector<std::int32_t> clientFrames{2, 5};
        std::vector<pid_t> clients;
        for (const std::int32_t frames : clientFrames)
            clients.push_back(SpanStartClient(feed, folder.Root() / ("client_" + std::to_string(frames)),
                                              authority.options, frames,
                                              folder.Root() / ("client_" + std::to_string(frames) + ".txt")));
        std::vector<std::string> saves;
        std::vector<std::string> boxes;
        std::size_t months = 0;
        std::size_t packets = 0;
        std::size_t recordBytes = 0;
        {
            test::HeadlessOptions host = authority.options;
            host.saveEveryYears = kSaveEvery;
            const std::filesystem::path root = folder.Root() / "authority";
            test::HeadlessGame game(root, host);
            // Game days a processor-second in each fifty years.
            std::int32_t spanYear = kSpanStart;
            double spanCpu = SpanCpuSeconds();
            std::int64_t spanDay = GetCurrentDate().DayNumber();
            while (game.Built() && !game.Game().HasEnded() && game.RunMonth()) {
                SpanWriteMonth(feed, ++months, test::ReplayStateHash(), game.Record(), packets);
                packets = game.Record().size();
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
            std::ofstream(feed / "end") << months;
            if (!game.Built()) {
                boxes.push_back("the campaign was not built");
            } else {
                const test::HeadlessSummary& summary = game.RunToEnd();
                boxes = summary.errors;
                for (const std::string& save : summary.saves) saves.push_back(InDataFolder(root, save).string());
                for (const test::RecordedPacket& packet : game.Record()) recordBytes += packet.bytes.size();
            }
        }
        std::printf("seed %u: %zu months played, %zu packets (%.1f MB) sent, %zu saves, %zu boxes\n", seed, months,
                    packets, static_cast<double>(recordBytes) / 1048576.0, saves.size(), boxes.size());
        for (const std::string& box : boxes) std::printf("box: %s\n", box.c_str());
        std::fflush(stdout);

        std::int32_t savesSame = 0, savesDiffering = 0;
        for (const std::string& save : saves) {
            const std::string outcome = ReloadInFreshProcess(save, folder.Root() / "again.kvs", seed);
            (outcome.empty() ? savesSame : savesDiffering) += 1;
            // A save that came back otherwise is kept with what the fresh
            // process wrote, in the folder VASTMERE_SPAN_KEEP names.
            if (const char* keep = std::getenv("VASTMERE_SPAN_KEEP"); keep != nullptr && !outcome.empty()) {
                const std::filesystem::path name = std::filesystem::path(save).filename();
                std::error_code ec;
                std::filesystem::create_directories(keep, ec);
                std::filesystem::copy_file(save, std::filesystem::path(keep) / name,
                                           std::filesystem::copy_options::overwrite_existing, ec);
                std::filesystem::copy_file(folder.Root() / "again.kvs",
                                           std::filesystem::path(keep) / (name.stem().string() + ".again.kvs"),
                                           std::filesystem::copy_options::overwrite_existing, ec);
            }
            std::printf("%s: %s\n", std::filesystem::path(save).filename().c_str(),
                        outcome.empty() ? "the same bytes in a fresh process" : outcome.c_str());
            std::fflush(stdout);
        }

        std::int32_t replaysAgreeing = 0;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            int status = 0;
            waitpid(clients[i], &status, 0);
            std::istringstream result(
                SpanFileText(folder.Root() / ("client_" + std::to_string(clientFrames[i]) + ".txt")));
            std::size_t followed = 0;
            std::string difference;
            result >> followed;
            std::getline(result >> std::ws, difference);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                difference = "the client's process ended with status " + std::to_string(status);
            else if (difference.empty() && followed != months)
                difference = "the client followed " + std::to_string(followed) + " months";
            std::printf("seed %u, a client at %d frames a day: %s\n", seed, clientFrames[i],
                        difference.empty() ? "every month agrees" : difference.c_str());
            std::fflush(stdout);
            replaysAgreeing += difference.empty() ? 1 : 0;
        }
        state.counters["months"] = static_cast<double>(months);
        state.counters["saves_same"] = savesSame;
        state.counters["saves_differing"] = savesDiffering;
        state.counters["boxes"] = static_cast<double>(boxes.size());
        state.counters["replays_agreeing"] = replaysAgreeing;
        if (!boxes.empty() || savesDiffering != 0 || replaysAgreeing != 2 ||
            months < static_cast<std::size_t>(years) * 12)
            state.SkipWithError("the whole span did not hold together (see above)");
    }
}
BENCHMARK(BM_CampaignWholeSpanChecked)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

// BM_CampaignMonthsReplayed/<seed>: the first VASTMERE_SPAN_MONTHS months
// of the span (12 when unset) played by an authority and replayed by a
// client at 2 frames a day (VASTMERE_SPAN_CLIENT_FRAMES frames when set),
// naming the first value that differs in the first month that differs: a
// desync the whole span found, reduced to its month.
void BM_CampaignMonthsReplayed(benchmark::State& state) {
    const auto seed = static_cast<std::uint32_t>(state.range(0));
    const char* monthsText = std::getenv("VASTMERE_SPAN_MONTHS");
    const std::int32_t months = monthsText != nullptr && std::atoi(monthsText) > 0 ? std::atoi(monthsText) : 12;
    const char* framesText = std::getenv("VASTMERE_SPAN_CLIENT_FRAMES");
    const std::int32_t frames = framesText != nullptr ? std::clamp(std::atoi(framesText), 1, 50) : 2;
    for (auto _ : state) {
        Folder folder{"vastmere_months_replayed_"};
        const std::string difference = test::ReplayAgainstAuthority(
            folder.Root(), test::SampleCampaignOptions(seed, SpanYears(), false), months, 2, frames);
        std::printf("seed %u, %d months: %s\n", seed, months,
                    difference.empty() ? "every month agrees" : difference.c_str());
        std::fflush(stdout);
        if (!difference.empty()) state.SkipWithError("a month differs (see above)");
    }
}
BENCHMARK(BM_CampaignMonthsReplayed)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
