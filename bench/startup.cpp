// Start-up as the player feels it: the time from the start of the program's
// process to its first presented front-end frame on the sample world, and
// the program's peak memory (resident set) over the run. Each iteration
// starts the built program in a copy of the sample world without a display
// or a sound card, waits for the line it prints once the first front-end
// frame is shown, and stops it with SIGTERM. A second benchmark sends
// SIGTERM during start-up and measures how soon the program ends.
//
// Run from a release build:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//         -DVASTMERE_BENCH=ON -DVASTMERE_TESTS=OFF
//   cmake --build build/bench && build/bench/bench/bench_startup
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A fresh copy of the sample world for the benchmark's runs.
fs::path CopySampleWorld() {
    fs::path folder = fs::temp_directory_path() / ("vastmere-startup-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::copy(VASTMERE_SAMPLE_WORLD, folder, fs::copy_options::recursive);
    return folder;
}

struct Run {
    double seconds = 0;   // start to the first front-end frame
    long peakKilobytes = 0;
    bool ok = false;
};

Run StartAndStop(const fs::path& world) {
    Run run;
    int out[2];
    if (pipe(out) != 0) return run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (chdir(world.c_str()) != 0) _exit(127);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(VASTMERE_PROGRAM, VASTMERE_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    for (;;) {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(out[0], &ready);
        timeval limit{30, 0};
        if (select(out[0] + 1, &ready, nullptr, nullptr, &limit) <= 0) break;
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.find("Vastmere is running") != std::string::npos) {
            run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            run.ok = true;
            break;
        }
    }
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    close(out[0]);
    run.peakKilobytes = usage.ru_maxrss;
    run.ok = run.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void BM_StartUpToFirstFrontEndFrame(benchmark::State& state) {
    const fs::path world = CopySampleWorld();
    long peak = 0;
    for (auto _ : state) {
        const Run run = StartAndStop(world);
        if (!run.ok) {
            state.SkipWithError("the program did not reach its first front-end frame or end cleanly");
            break;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakKilobytes);
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
    fs::remove_all(world);
}

// SIGTERM at a point of start-up (the argument, in milliseconds after the
// process starts): the time from the signal to the end of the process.
// Before the window exists the signal ends the process at once; after it,
// start-up stops at its next step and the program ends as after a quit.
void BM_QuitDuringStartUp(benchmark::State& state) {
    const fs::path world = CopySampleWorld();
    double longest = 0;
    for (auto _ : state) {
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            if (chdir(world.c_str()) != 0) _exit(127);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execl(VASTMERE_PROGRAM, VASTMERE_PROGRAM, static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        const auto signalled = std::chrono::steady_clock::now();
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
        state.SetIterationTime(seconds);
        longest = std::max(longest, seconds);
    }
    state.counters["longest_ms"] = longest * 1000.0;
    fs::remove_all(world);
}

}  // namespace

BENCHMARK(BM_QuitDuringStartUp)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Arg(20)->Arg(100)->Arg(200)->Arg(300)->Arg(400)->Arg(600)
    ->Iterations(5);

BENCHMARK(BM_StartUpToFirstFrontEndFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
