// The blocks of a save game are outside input. The first byte picks the
// block reader, the rest is the block's text after its "{": whatever the
// bytes, reading must end, keep the values in their ranges, and what is
// read must write out and read back the same. Later block readers join the
// list below.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "core/script_reader.h"
#include "core/script_value.h"
#include "country/country.h"
#include "world/country_technology.h"
#include "world/technology.h"

#include "script_fuzz_support.h"

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = [] {
        auto folder = fuzz::PrepareScriptFolder("vastmere-fuzz-script-blocks");
        PrepareTechnology(folder);
        return folder;
    }();
    if (size == 0) return 0;
    const std::uint8_t reader = data[0];
    fuzz::WriteInput(root, data + 1, size - 1);
    switch (reader % 1) {
        case 0: ReadTechnologyBlock(); break;
    }
    return 0;
}
