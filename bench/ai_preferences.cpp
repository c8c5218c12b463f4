// The computer player's preference files: reading every file of the
// sample world's ai folder, and writing one record and reading it back.
#include <benchmark/benchmark.h>

#include <cstddef>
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
// two flags, written into memory and read back from there: the record's
// round trip through the writer, the lexer and the reader, no file.
void BM_WriteAndReadBackOneRecord(benchmark::State& state) {
    LoadSampleWorld();
    const std::vector<std::string> names = PreferenceFiles();
    CKVPreferences record;
    for (const std::string& name : names) LoadAIPreferencesFile(name.c_str(), record);
    record.flags.SetFlag("crowned");
    record.flags.SetFlag("exiled", false);
    std::size_t bytes = 0;
    for (auto _ : state) {
        CLSList* list = record.WriteScript();
        list->AddRef();
        ParseContext out("bench_ai.txt", CLexer::ToText{});
        list->WriteText(&out, 0);
        list->Release();
        const std::string& text = out.lexer->GetWrittenText();
        bytes = text.size();
        CKVPreferences back;
        {
            ParseContext in("bench_ai.txt", CLexer::FromText{text});
            in.lexer->NextToken();
            back.Read(&in);
        }
        benchmark::DoNotOptimize(back.war);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    UnloadSampleWorld();
}
BENCHMARK(BM_WriteAndReadBackOneRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
