// The world's data files come from data folders and mods: every reader must
// log and skip what it cannot take, never crash, and leave tables the game
// can use. The first byte picks the file the rest becomes (its index in
// kReaders below); the seeds in corpus/world_files start with that byte.
// Later readers of the world's files join the end of the table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "country/country.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/country_technology.h"
#include "world/stability.h"
#include "world/technology.h"
#include "world/terrain.h"

#include "script_fuzz_support.h"

namespace {

// The map's databases, read as a game start reads them.
void ReadMapDatabases() {
    LoadTerrains();
    CreateGeographyDB();
    LoadProvinces();
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        p->IsSea();
        p->IsLand();
        GetAreaName(p->GetArea());
        GetRegionProvinceList(p->GetRegion());
    }
    DestroyGeographyProvinceLists();
    DestroyGeographyDB();
    DestroyTerrains();
}

// A country at every level of every branch asks the tables what they hold.
void ReadTechnologyTables() {
    LoadTechnologyTables();
    {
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
    }
    for (int f = 0; f < kTechFeatureCount; ++f)
        if (GetFeatureThreshold(static_cast<TechFeature>(f)) < -1) std::abort();
    FreeTechnologyTables();
}

void ReadStability() {
    LoadStability();
    for (int level = -4; level <= 4; ++level) {
        const float factor = GetStabilityTaxFactor(level);
        if (factor != factor) std::abort();
    }
}

void ReadTechGroups() {
    CreateTechGroupTable();
    for (std::int32_t i = 0; i < GetTechGroupCount(); ++i) {
        if (!(GetTechGroup(i)->techSpeed > 0.0f)) std::abort();
        if (GetTechGroupIndex(GetTechGroup(i)->name) > i) std::abort();
        GetTechGroupDisplayName(GetTechGroup(i));
    }
    CountTechGroupMembers();
    DestroyTechGroupTable();
}

struct Reader {
    const char* path;  // under the data folder
    void (*read)();
};

constexpr Reader kReaders[] = {
    {"db/map/provinces.txt", ReadMapDatabases},          // 0
    {"db/map/provinces_special.txt", ReadMapDatabases},  // 1
    {"db/map/terrains.txt", ReadMapDatabases},           // 2
    {"db/map/geography.txt", ReadMapDatabases},          // 3
    {"db/natives.txt", ReadMapDatabases},                // 4
    {"db/technologies/land.txt", ReadTechnologyTables},  // 5
    {"db/technologies/naval.txt", ReadTechnologyTables}, // 6
    {"db/technologies/infra.txt", ReadTechnologyTables}, // 7
    {"db/technologies/trade.txt", ReadTechnologyTables}, // 8
    {"db/technologies/stability.txt", ReadStability},    // 9
    {"db/technologies/techgroups.txt", ReadTechGroups},  // 10
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = [] {
        auto folder = fuzz::PrepareScriptFolder("vastmere-fuzz-world-files");
        CreateProvinceArray();
        return folder;
    }();
    if (size == 0) return 0;
    const Reader& reader = kReaders[data[0] % std::size(kReaders)];
    for (const Reader& other : kReaders) std::filesystem::remove(root / other.path);
    const std::filesystem::path file = root / reader.path;
    std::filesystem::create_directories(file.parent_path());
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    reader.read();
    return 0;
}
