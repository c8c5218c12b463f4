// The computer player's preference files: reading every file of the
// sample world's ai folder, and writing one record and reading it back.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ai/preferences.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "sample_world.h"

namespace {

std::vector<std::string> PreferenceFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VASTMERE_SAMPLE_WORLD) / "ai"))
        names.push_back(entry.path().filename().string());
    return names;
}

void BM_ReadAllSamplePreferenceFiles(benchmark::State& state) {
    LoadSampleWorld();
    const std::vector<std::string> names = PreferenceFiles();
    for (auto _ : state) {
        for (const std::string& name : names) {
            CKVPreferences record;
            if (!LoadAIPreferencesFile(name.c_str(), record)) state.SkipWithError("a file was not read");
            benchmark::DoNotOptimize(record.war);
        }
    }
    state.counters["files"] = static_cast<double>(names.size());
    UnloadSampleWorld();
}
BENCHMARK(BM_ReadAllSamplePreferenceFiles)->Unit(benchmark::kMillisecond);

// A record filled from every sample file in turn (lists, sub-blocks) with
// two flags, written and read back (a file of a folder of its own).
void BM_WriteAndReadBackOneRecord(benchmark::State& state) {
    LoadSampleWorld();
    const std::vector<std::string> names = PreferenceFiles();
    CKVPreferences record;
    for (const std::string& name : names) LoadAIPreferencesFile(name.c_str(), record);
    record.flags.SetFlag("crowned");
    record.flags.SetFlag("exiled", false);
    // The written file goes into a folder of its own, never the sample world.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vastmere-bench-ai";
    std::filesystem::create_directories(folder);
    platform::SetDataRoot(folder);
    for (auto _ : state) {
        CLSList* list = record.WriteScript();
        list->AddRef();
        {
            ParseContext out("bench_ai.txt", "w");
            list->WriteText(&out, 0);
        }
        list->Release();
        CKVPreferences back;
        {
            ParseContext in("bench_ai.txt", "r");
            in.lexer->NextToken();
            back.Read(&in);
        }
        benchmark::DoNotOptimize(back.war);
    }
    UnloadSampleWorld();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_WriteAndReadBackOneRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
