// Reading the key = value format: the sample world's province file (about
// 1.3 MB, 2,019 province blocks) parsed from memory, the largest file of
// this format the program reads when it starts and at every game's start.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/hat_reader.h"

namespace {

std::string ReadProvinceText() {
    std::ifstream in(std::string(VASTMERE_SAMPLE_WORLD) + "/db/map/provinces.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_ParseSampleProvinceFile(benchmark::State& state) {
    const std::string text = ReadProvinceText();
    for (auto _ : state) {
        auto list = read_hat_string(text.c_str());
        benchmark::DoNotOptimize(list);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseSampleProvinceFile)->Unit(benchmark::kMillisecond);

}  // namespace
