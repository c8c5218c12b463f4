// The game's block readers of the script format meet saves and scenarios,
// which are outside input. The first byte picks the reader; the rest is
// the text from just after the block's "{". Each reader is called again
// wherever the last one stopped, as the save reader goes on after a block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/script_reader.h"
#include "core/script_value.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "script_fuzz_support.h"
#include "world/Culture.h"
#include "world/city.h"
#include "world/country_technology.h"
#include "world/religion.h"
#include "world/religious_relations.h"
#include "world/technology.h"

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

int ReadFortress(ParseContext* context) {
    CKVFortress fortress;
    const int answer = fortress.Read(context);
    if (!(fortress.GetLevel() >= 0.0f && fortress.GetLevel() <= 6.0f)) std::abort();
    delete fortress.WriteScript();
    return answer;
}

// Levels a sample of tables would allow, and two groups to name.
void PrepareTechnology(const std::filesystem::path& root) {
    std::filesystem::create_directories(root / "db" / "technologies");
    std::ofstream land(root / "db" / "technologies" / "land.txt", std::ios::trunc);
    for (int i = 0; i < 5; ++i)
        land << "technology = { id = " << i << " average_years = " << 10 * i
             << " infantry_fire = 1 cavalry_fire = 1 artillery_fire = 1 infantry_shock = 1"
                " cavalry_shock = 1 artillery_shock = 1 land_attrition = 1 land_morale = 1"
                " sprite_level = 1 era = 0 }\n";
    land.close();
    std::ofstream groups(root / "db" / "technologies" / "techgroups.txt", std::ios::trunc);
    groups << "first = { }\nsecond = { tech_speed = 0.5 }\n";
    groups.close();
    LoadTechnologyTables();
    CreateTechGroupTable();
}

void CheckTechnology(const CKVTechnologyBase& technology) {
    if (technology.land.GetLevel() < 0 || technology.land.GetLevel() > 4) std::abort();
    if (technology.naval.GetLevel() != 0) std::abort();  // no naval table
    if (technology.stability.GetLevel() < -3 || technology.stability.GetLevel() > 3) std::abort();
    if (technology.GetTechGroup() < 0 || technology.GetTechGroup() > 1) std::abort();
    for (int b = 0; b < kTechBranchCount; ++b)
        if (!(technology.GetBranch(static_cast<TechBranch>(b)).GetInvestment() >= 0.0f)) std::abort();
}

void ReadTechnologyBlock() {
    CKVCountry country(1);
    {
        ParseContext in("input.txt", "r");
        country.GetTechnology().Read(&in);
    }
    CheckTechnology(country.GetTechnology());
    {
        CLSList* block = country.GetTechnology().WriteScript();
        block->AddRef();
        ParseContext out("echo.txt", "w");
        if (block->WriteText(&out, 0) != 0) std::abort();
        block->Release();
    }
    CKVCountry again(2);
    ParseContext in("echo.txt", "r");
    if (!in.lexer->NextToken()) std::abort();
    if (again.GetTechnology().Read(&in) != 0) std::abort();
    const CKVTechnologyBase& a = country.GetTechnology();
    const CKVTechnologyBase& b = again.GetTechnology();
    if (a.land.GetLevel() != b.land.GetLevel() || a.stability.GetLevel() != b.stability.GetLevel() ||
        a.GetTechGroup() != b.GetTechGroup() || !(a.land.GetBoostDate() == b.land.GetBoostDate()))
        std::abort();
}

// Reads blocks one after the other from the input, as the save reader
// goes on after a block.
template <int (*Read)(ParseContext*)>
void ReadBlocks() {
    ParseContext context("input.txt", "r");
    for (int block = 0; block < 64; ++block)
        if (Read(&context) == -1) break;
}

using Reader = void (*)();
constexpr Reader kReaders[] = {ReadBlocks<ReadCulture>, ReadBlocks<ReadReligion>, ReadBlocks<ReadTolerance>,
                               ReadTechnologyBlock, ReadBlocks<ReadFortress>};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = [] {
        auto dir = fuzz::PrepareScriptFolder("vastmere_fuzz_script_blocks");
        PrepareDatabases(dir);
        PrepareTechnology(dir);
        return dir;
    }();
    if (size == 0) return 0;
    fuzz::WriteInput(root, data + 1, size - 1);
    kReaders[data[0] % std::size(kReaders)]();
    return 0;
}
