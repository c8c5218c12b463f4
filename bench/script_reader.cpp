// Reading a late-game save: a generated 10 MB script file lexed and read
// through ReadTriple. The aim is at least 100 MB/s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/game_services.h"
#include "core/keyword_text.h"
#include "core/random.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "core/string_helpers.h"
#include "platform/files.h"

namespace {

// Generates a script file of country blocks and times reading it by triples, splitting it into
// tokens, and writing it. CountryBlock builds one country as a tree of symbols, and WriteSave
// prints such trees until the file is large enough. PrepareScripts must run before any of this, as
// it sets the data root, the keyword table and the country tags, and writes the first file. The
// generator starts from a fixed seed, so each rewrite produces the same text and the benchmarks
// can share one file in any order.
constexpr std::size_t kFileSize = 10 * 1024 * 1024;
const char* const kPath = "bench.kvs";

// One country's block, as the save writer builds it.
CLSymbol* CountryBlock(XorShiftRandom& random, std::int32_t index) {
    // Each statement draws at most one random number, so the sequence, and with it the file, does
    // not hang on the order in which arguments are evaluated. The caller deletes the returned
    // symbol.
    auto* block = new CLSList;
    block->Append(new CLSymbol(new CLID(CKVID{3, index}), KW_tag));
    // Dividing by 7 gives most values a fraction, so the reader has decimals to parse: 100 becomes
    // about 14.2857.
    block->Append(new CLSymbol(new CLFloat(static_cast<float>(random.Below(100000)) / 7.0f),
                               KW_treasury));
    block->Append(new CLSymbol(new CLBool(random.Below(2) == 1), KW_atwar));
    block->Append(new CLSymbol(new CLString("Kingdom of the North"), KW_name));
    auto* provinces = new CLSList;
    for (int i = 0; i < 40; ++i) provinces->Append(new CLInteger(random.Below(2020)));
    block->Append(new CLSymbol(provinces, KW_ownedprovinces));
    for (int u = 0; u < 12; ++u) {
        auto* unit = new CLSList;
        unit->Append(new CLSymbol(NewCLID(CKVID{4712, random.Below(100000)}), KW_id));
        unit->Append(new CLSymbol(new CLString("Army of the West"), KW_name));
        unit->Append(new CLSymbol(new CLInteger(random.Below(2020)), KW_location));
        unit->Append(new CLSymbol(new CLInteger(random.Below(30000)), KW_infantry));
        unit->Append(new CLSymbol(new CLInteger(random.Below(10000)), KW_cavalry));
        unit->Append(new CLSymbol(new CLFloat(static_cast<float>(random.Below(1000)) / 10.0f),
                                  KW_morale));
        block->Append(new CLSymbol(unit, KW_landunit));
    }
    return new CLSymbol(block, KW_country);
}

// Asks the disk, so text still in the writer's buffer is not counted. The file must already exist,
// because the resolved path is used without a test.
std::int64_t FileSize() {
    return static_cast<std::int64_t>(std::filesystem::file_size(*platform::ResolveDataPath(kPath)));
}

void WriteSave() {
    XorShiftRandom random(4711);
    ParseContext out(kPath, "w");
    for (std::int32_t index = 1; ; ++index) {
        // Keeps the index within the 200 tags: 1 gives 2, 199 gives 200 and 200 gives 1 again.
        CLSymbol* country = CountryBlock(random, index % 200 + 1);
        country->WriteText(&out, 0);
        WriteToken(kTokenNewline, &out);
        delete country;
        // The size is checked only after each 64 countries, which spares a flush per block, so the
        // file may pass the target by up to one such batch. The flush must come before the size is
        // read.
        if (index % 64 == 0) {
            out.lexer->Flush();
            if (FileSize() >= static_cast<std::int64_t>(kFileSize)) break;
        }
    }
}

void PrepareScripts() {
    // The library may enter a benchmark function several times while it settles the number of
    // rounds, and three benchmarks call this. Only the first call does the work.
    static bool ready = false;
    if (ready) return;
    auto root = std::filesystem::temp_directory_path() / "vastmere-bench-script";
    std::filesystem::create_directories(root);
    platform::SetDataRoot(root);
    BuildKeywordLookup();
    // The country tags the writer puts for country identities.
    static char tags[201][4];
    for (std::int32_t i = 1; i <= 200; ++i) {
        // Writes the index as base-26 digits, lowest first, so no two tags are alike: 1 gives BAA,
        // 27 gives BBA and 200 gives SHA. The fourth character stays zero from static storage and
        // ends the string.
        tags[i][0] = static_cast<char>('A' + i % 26);
        tags[i][1] = static_cast<char>('A' + i / 26 % 26);
        tags[i][2] = static_cast<char>('A' + i / 676);
    }
    // The service keeps handing out pointers into the table after this function returns, which is
    // why the table is static. It must be connected before the first save is written.
    GetGameServices().countryTag = [](std::int32_t index) -> const char* {
        return index >= 1 && index <= 200 ? tags[index] : "---";
    };
    WriteSave();
    ready = true;
}

// Reads every block the way block readers do: triples, converting values,
// descending into each block.
void BM_ReadScript(benchmark::State& state) {
    PrepareScripts();
    for (auto _ : state) {
        ParseContext context(kPath, "r");
        std::int64_t sum = 0;
        double floats = 0;
        for (;;) {
            int result = ReadTriple(&context);
            if (result == -1) break;
            // No triple was read here, so the loop takes one token itself to move on before it
            // asks again.
            if (result == 0) {
                context.lexer->NextToken();
                continue;
            }
            if (result != 1) continue;
            // Only number lists and identities have a reader of their own. For other blocks, such
            // as a country or a unit, nothing is done at the brace: the next triple is simply the
            // first one inside, so no depth has to be kept.
            if (context.value.type == kTokenOpenBrace) {
                if (context.key.type == KW_ownedprovinces) {
                    CList<int> list;
                    ReadIntList(list, &context);
                    sum += list.GetCount();
                } else if (context.key.type == KW_id) {
                    CKVID id;
                    ReadIDBlock(&context, id);
                    sum += id.id;
                }
            } else if (context.key.type == KW_treasury || context.key.type == KW_morale) {
                floats += ParseFloat(context.value.text);
            } else if (context.value.type == kTokenNumber) {
                sum += ScriptTextToInt(context.value.text);
            }
        }
        // Keeps the compiler from dropping the conversions, whose results nothing else uses.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(floats);
    }
    state.SetBytesProcessed(state.iterations() * FileSize());
}
BENCHMARK(BM_ReadScript)->Unit(benchmark::kMillisecond);

// The lexer alone.
void BM_LexScript(benchmark::State& state) {
    PrepareScripts();
    for (auto _ : state) {
        // A new lexer for each round starts again at the top of the file, so opening it is part of
        // the time.
        CLexer lexer(kPath, "r");
        std::int64_t tokens = 0;
        while (lexer.NextToken()) ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(state.iterations() * FileSize());
}
BENCHMARK(BM_LexScript)->Unit(benchmark::kMillisecond);

// Building and printing the same amount of text.
void BM_WriteScript(benchmark::State& state) {
    PrepareScripts();
    // The time covers building the trees, printing them, deleting them and the size checks, not
    // the printing alone.
    for (auto _ : state) WriteSave();
    state.SetBytesProcessed(state.iterations() * FileSize());
}
BENCHMARK(BM_WriteScript)->Unit(benchmark::kMillisecond);

}  // namespace
