// The world's data files are outside input (mods edit them): whatever they
// hold, their readers must log and go on, never crash, and leave tables the
// game can use. The first byte picks the reader, the rest is the file, read
// beside fixed valid companions. Later readers of world files join the list
// below.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/defines.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "world/country_technology.h"
#include "world/stability.h"
#include "world/technology.h"
#include "world/world_databases.h"

#include "script_fuzz_support.h"

namespace {

const char* kCountries = "AAA = { } BBB = { leader_language = AAA } REB = { } NAT = { } PIR = { } MER = { } HID = { }\n";
const char* kSpecial = "reserved = { REB = rebels NAT = natives PIR = pirates MER = mercenaries HID = hidden }\n";

void Write(const std::filesystem::path& root, const char* relative, const std::string& text) {
    const std::filesystem::path path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
}

void WriteFile(const std::filesystem::path& root, const char* name, const std::uint8_t* data,
               std::size_t size) {
    Write(root, (std::string("db/technologies/") + name).c_str(),
          std::string(reinterpret_cast<const char*>(data), size));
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
    if (reader % 10 >= 6) {
        const int file = reader % 10 - 6;
        const std::string text(reinterpret_cast<const char*>(data), size);
        Write(root, "db/countries.txt", file == 0 ? text : kCountries);
        Write(root, "db/countries_special.txt", file == 1 ? text : kSpecial);
        Write(root, "db/map/colorscales/sorvel/countries_statusbars.txt",
              file == 2 ? text : "rgb = { red = { 1 2 3 } }");
        Write(root, "db/religions/religions_special.txt", file == 3 ? text : "");
        CreateCountryDB();
        ReadReligionsSpecial();
        for (std::int32_t i = 0; i <= GetCountryCount(); ++i) CountryTagFromIndex(i);
        DestroyCountryDB();
        return 0;
    }
    switch (reader % 10) {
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
