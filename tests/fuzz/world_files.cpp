// The world's data files are outside input. The first byte picks the
// reader, the rest is the file: whatever the bytes, reading must end
// without a crash and leave tables the game can use. Later readers of
// world files join the list below.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/defines.h"
#include "country/country.h"
#include "world/country_technology.h"
#include "world/stability.h"
#include "world/technology.h"

#include "script_fuzz_support.h"

namespace {

void WriteFile(const std::filesystem::path& root, const char* name, const std::uint8_t* data,
               std::size_t size) {
    std::filesystem::create_directories(root / "db" / "technologies");
    std::ofstream out(root / "db" / "technologies" / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A country at every level of every branch asks the tables what they hold.
void UseTechnologyTables() {
    CKVCountry country(1);
    for (int b = 0; b < kTechBranchCount; ++b) {
        const auto branch = static_cast<TechBranch>(b);
        CKVTechnology& technology = country.GetTechnology().GetBranch(branch);
        for (std::int32_t level = -1; level <= GetTechnologyLevelCount(branch) + 1; ++level) {
            technology.SetLevel(level);
            if (technology.GetLevel() < 0) std::abort();
            if (GetTechnologyLevelCount(branch) > 0 && technology.GetLevel() > technology.GetMaxLevel())
                std::abort();
            technology.GetNextLevelCost();
            technology.GetCurrentLevelName();
            technology.GetNextLevelName();
            technology.GetImprovementText();
            technology.AddInvestment(1e9f);
        }
    }
    GetInfantryFire(country);
    country.GetNavalAttritionFactor();
    for (int f = 0; f < kTechFeatureCount; ++f)
        if (GetFeatureThreshold(static_cast<TechFeature>(f)) < -1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = fuzz::PrepareScriptFolder("vastmere-fuzz-world-files");
    if (size == 0) return 0;
    const std::uint8_t reader = data[0];
    ++data;
    --size;
    switch (reader % 6) {
        case 0: WriteFile(root, "land.txt", data, size); break;
        case 1: WriteFile(root, "naval.txt", data, size); break;
        case 2: WriteFile(root, "infra.txt", data, size); break;
        case 3: WriteFile(root, "trade.txt", data, size); break;
        case 4:
            WriteFile(root, "stability.txt", data, size);
            LoadStability();
            for (int level = -4; level <= 4; ++level) {
                const float factor = GetStabilityTaxFactor(level);
                if (factor != factor) std::abort();
            }
            return 0;
        case 5:
            WriteFile(root, "techgroups.txt", data, size);
            CreateTechGroupTable();
            for (std::int32_t i = 0; i < GetTechGroupCount(); ++i) {
                if (!(GetTechGroup(i)->techSpeed > 0.0f)) std::abort();
                if (GetTechGroupIndex(GetTechGroup(i)->name) > i) std::abort();
                GetTechGroupDisplayName(GetTechGroup(i));
            }
            CountTechGroupMembers();
            DestroyTechGroupTable();
            return 0;
    }
    LoadTechnologyTables();
    UseTechnologyTables();
    FreeTechnologyTables();
    return 0;
}
