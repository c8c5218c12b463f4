// The game's block readers of the script format meet saves and scenarios,
// which are outside input. The first byte picks the reader; the rest is
// the text from just after the block's "{". Each reader is called again
// wherever the last one stopped, as the save reader goes on after a block.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "core/script_reader.h"
#include "country/countrydb.h"
#include "script_fuzz_support.h"
#include "world/Culture.h"
#include "world/religion.h"
#include "world/religious_relations.h"

namespace {

void Write(const std::filesystem::path& root, const char* name, const char* text) {
    std::filesystem::create_directories((root / name).parent_path());
    std::ofstream out(root / name, std::ios::binary | std::ios::trunc);
    out << text;
}

// The databases the blocks name, made once.
void PrepareDatabases(const std::filesystem::path& root) {
    Write(root, "db/religions/religions.txt", "a = { } b = { } c = { }");
    Write(root, "db/religions/global_flags.txt",
          "flag_start = { tolerance = { a = { b = { display = yes name = b default = 5 } } } }");
    Write(root, "db/cultures.txt", "x = { city = AAA buildings = AAA } y = { city = AAA buildings = AAA }");
    SetCountryTag(1, "AAA");
    CreateReligionDB();
    CreateReligionFlags();
    CreateCultureDB();
}

int ReadCulture(ParseContext* context) {
    CKVCulture culture;
    const int answer = culture.Read(context);
    culture.GetPrimary();
    if (CLSList* list = culture.WriteScript()) delete list;
    return answer;
}

int ReadReligion(ParseContext* context) {
    CKVReligion religion;
    const int answer = religion.Read(context);
    delete religion.WriteScript();
    return answer;
}

int ReadTolerance(ParseContext* context) {
    CKVReligion religion;
    const int answer = ReadToleranceList(context, religion);
    delete religion.WriteToleranceList();
    return answer;
}

using Reader = int (*)(ParseContext*);
constexpr Reader kReaders[] = {ReadCulture, ReadReligion, ReadTolerance};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = [] {
        auto dir = fuzz::PrepareScriptFolder("vastmere_fuzz_script_blocks");
        PrepareDatabases(dir);
        return dir;
    }();
    if (size == 0) return 0;
    fuzz::WriteInput(root, data + 1, size - 1);
    const Reader reader = kReaders[data[0] % std::size(kReaders)];
    ParseContext context("input.txt", "r");
    for (int block = 0; block < 64; ++block)
        if (reader(&context) == -1) break;
    return 0;
}
