// The map's raster files on the sample world: decoding a typical block,
// finding the province under a point that lies in a new block, reading all
// the map tables; and writing the whole sample world with the generator
// program (time and peak memory of the run).
//
// Run from a release build:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//         -DVASTMERE_BENCH=ON -DVASTMERE_TESTS=OFF
//   cmake --build build/bench && build/bench/bench/bench_map_tables
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "world/GameMapBase.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/map_codec.h"
#include "world/terrain.h"

namespace {

namespace fs = std::filesystem;

void LoadSampleMapOnce() {
    static const bool loaded = [] {
        platform::SetDataRoot(VASTMERE_SAMPLE_WORLD);
        return LoadMap();
    }();
    if (!loaded) std::abort();
}

// Land blocks of the closest zoom, spread over the map (a block whose
// province list holds more than one entry).
std::vector<std::pair<int, int>> TypicalBlocks() {
    std::vector<std::pair<int, int>> blocks;
    CGameMapCodec& codec = GetMapCodec();
    for (int r = 0; r < 228 && blocks.size() < 4096; r += 3)
        for (int c = 0; c < 592 && blocks.size() < 4096; c += 5) {
            codec.DecodeBlock(c * 32, r * 32, 0);
            if (codec.GetListCount() > 1) blocks.emplace_back(c * 32, r * 32);
        }
    return blocks;
}

void BM_DecodeTypicalBlock(benchmark::State& state) {
    LoadSampleMapOnce();
    const auto blocks = TypicalBlocks();
    CGameMapCodec& codec = GetMapCodec();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [x, y] = blocks[i++ % blocks.size()];
        benchmark::DoNotOptimize(codec.DecodeBlock(x, y, 0));
    }
    codec.SetNoBlockDecoded();
    state.counters["blocks"] = static_cast<double>(blocks.size());
}
BENCHMARK(BM_DecodeTypicalBlock);

void BM_ProvinceAtMapPixelInANewBlock(benchmark::State& state) {
    LoadSampleMapOnce();
    const auto blocks = TypicalBlocks();
    SetMapZoomShift(0);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [x, y] = blocks[i++ % blocks.size()];
        benchmark::DoNotOptimize(GetProvinceAtMapPixel(x + 17, y + 9));
    }
}
BENCHMARK(BM_ProvinceAtMapPixelInANewBlock);

void BM_ReadAllMapTables(benchmark::State& state) {
    LoadSampleMapOnce();
    for (auto _ : state) {
        if (!ReadIdGrid() || !ReadLightmaps()) state.SkipWithError("the map tables did not read");
        ReadAdjacencyTable();
    }
}
BENCHMARK(BM_ReadAllMapTables)->Unit(benchmark::kMillisecond);

// The generator program writing the whole world into a fresh folder.
void BM_GenerateSampleWorld(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("vastmere-worldgen-" + std::to_string(getpid()));
    long peak = 0;
    for (auto _ : state) {
        fs::remove_all(folder);
        const pid_t pid = fork();
        if (pid == 0) {
            execl(VASTMERE_WORLDGEN, VASTMERE_WORLDGEN, folder.c_str(), "1", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the generator failed");
        peak = std::max(peak, usage.ru_maxrss);
    }
    fs::remove_all(folder);
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_GenerateSampleWorld)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

}  // namespace
