// The world's data files come from data folders and mods: every reader must
// log and skip what it cannot take, never crash, and leave tables the game
// can use. The first byte picks the file the rest becomes (its index in
// kReaders below); the seeds in corpus/world_files start with that byte.
// Later readers of the world's files join the end of the table.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "country/country.h"
#include "country/countrydb.h"
#include "military/combat_tables.h"
#include "military/leader_server.h"
#include "military/unit_names.h"
#include "world/Culture.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"
#include "windows/piw_city.h"
#include "world/colour_scales.h"
#include "world/goods.h"
#include "world/province_definitions.h"
#include "world/country_technology.h"
#include "world/religion.h"
#include "world/religion_flags.h"
#include "world/religious_relations.h"
#include "world/stability.h"
#include "world/technology.h"
#include "world/terrain.h"

#include "script_fuzz_support.h"

namespace {

// Every query of the religion tables over a few indices, valid or not.
void AskReligions() {
    const CKVReligionDB* db = GetReligionDB();
    const CKVReligionFlags* flags = GetReligionFlags();
    const std::int32_t count = GetReligionCount();
    for (std::int32_t x = -1; x <= count && x < 8; ++x) {
        GetAllowedReligionOfGroup(db, x);
        PickRandomReligionOfGroup(x);
        PickRandomAIReligionOfGroup(x);
        CanReligionTakeDefender(x);
        SetReligionDefender(x, 3);
        for (std::int32_t y = -1; y <= count && y < 8; ++y) {
            ReligionsDiffer(x, y, db);
            IsConversionAllowed(x, y);
            AreReligionsRestricted(x, y);
            AreReligiousEnemies(x, y);
            IsReligiousCasusBelli(x, y);
            LookupTolerance(true, flags, x, y);
            LookupToleranceReligion(x, y);
            GetReligionNameAsSeenBy(x, y);
        }
    }
    CKVReligion religion;
    religion.SetStateReligion(0);
    religion.ResetTolerance();
    religion.PropagateTolerance(1);
}

// The religions, cultures and the map's databases, read as a game start
// reads them, and every province asked what they gave it.
void ReadWorldDatabases() {
    CreateCultureDB();
    CreateReligionDB();
    CreateReligionFlags();
    ReadGlobalFlags("1");
    AskReligions();
    for (std::int32_t c = -1; c <= GetCultureCount(); ++c)
        if (const CultureRecord* culture = GetCultureRecord(c)) GetCultureIndex(culture->name.c_str());

    LoadTerrains();
    CreateGeographyDB();
    LoadProvinces();
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        p->IsSea();
        p->IsLand();
        GetAreaName(p->GetArea());
        GetRegionProvinceList(p->GetRegion());
        GetReligionRecord(p->GetReligion());
        GetCultureRecord(p->GetCulture());
        if (p->GetGoods() != nullptr) GetGoodsDisplayName(*p->GetGoods());
        if (const CPiwCity* layout = p->GetPiwLayout())
            for (const CPiwEntry& entry : layout->GetEntries())
                if (entry.kind < 0 || entry.kind > CPiwEntry::kFortBackground || entry.tree < 0 || entry.tree > 15)
                    std::abort();
        for (std::int32_t i = 0; i < p->GetAdjacencyTotal(); ++i)
            if (GetProvince(p->GetAdjacency(i).neighbour) == nullptr) std::abort();
        if (p->GetMaxNatives() < p->GetNatives() || p->GetClimate() < 0 || p->GetClimate() > 6) std::abort();
        if (p->GetLandscapePictures().size() > 4) std::abort();
    }
    for (const DemandChange& change : GetGoodsList().GetDemandChanges())
        if (GetGoods(change.target) == nullptr || change.target == GetGoodsList().GetCount() - 1) std::abort();
    for (std::int32_t i = 0; i < GetReligiousCBCount(); ++i) GetReligiousCBEntry(i);
    IsSpecialListed(1);
    ClearPiwCityDB();
    DestroyGoodsTables();
    ClearReligiousCasusBelli();
    DestroyGeographyProvinceLists();
    DestroyGeographyDB();
    DestroyTerrains();
    DestroyReligionFlags();
    DestroyReligionDB();
    DestroyCultureDB();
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

// The country database from its four files, the religious lists read over
// the religions, and every index asked its tag; the one-tag table the
// cultures name comes back after.
void ReadCountryDatabase() {
    CreateReligionDB();
    CreateCountryDB();
    ReadReligionsSpecial();
    for (std::int32_t i = -1; i <= GetCountryCount(); ++i) {
        CountryTagFromIndex(i);
        IsOrdinaryCountryIndex(i);
    }
    DestroyCountryDB();
    DestroyReligionDB();
    SetCountryTag(1, "AAA");
}

// Every scale becomes a colour table; the table's unused columns stay 0.
void ReadColourScales() {
    LoadColourScales();
    for (std::int32_t scale = 0; scale < kColourScaleCount; ++scale) {
        ActivateColourScale(scale);
        for (std::int32_t row = 0; row < kShadeRows; ++row)
            if (ShadedColour(row, 30) != 0 || ShadedColour(row, 63) != 0) std::abort();
    }
    FreeColourScales();
}

// The unit and colony name lists, read again from empty, and a name asked
// of them for every country and a few provinces.
void ReadNameLists() {
    ClearUnitNames();
    ClearColonyNames();
    LoadUnitNames();
    LoadColonyNames();
    for (std::int32_t country = -1; country <= 3; ++country) {
        for (const std::string& name : GetArmyNames(country))
            if (name.size() > kMaxObjectNameLength) std::abort();
        for (std::int32_t province : {1, 2, 3, 2019})
            if (ChooseColonyName(country, province).size() > kMaxObjectNameLength) std::abort();
    }
}

// The leader names, read again from empty, and a name picked for every
// country (AAA's own, BBB's borrowed from AAA) and indices outside the
// table.
void ReadLeaderNames() {
    ClearLeaderNames();
    LoadLeaderNames();
    for (std::int32_t country : {-1, 0, 1, 2, 3, 1000, 1001}) {
        for (const std::string& name : GetLeaderNames(country))
            if (name.size() > kMaxObjectNameLength) std::abort();
        PickLeaderName(country);
    }
}

// The combat tables, and a result looked up in each cell they allow.
void ReadCombatTables() {
    CreateCombatTables();
    const CombatTables* tables = GetCombatTables();
    for (std::int32_t column = -2; column <= CombatTables::kColumns; ++column)
        for (std::int32_t die = 0; die < 10; ++die) {
            const CombatDailyResult r = LookUpCombatResult(1000.0f, column, die - 5, die, 1.0f, 1.0f);
            (void)r;
        }
    for (std::int32_t era = -1; era <= CombatTables::kEras; ++era) LookUpCombatColumn(tables->landFire, era, 3);
    DestroyCombatTables();
}

struct Reader {
    const char* path;  // under the data folder
    void (*read)();
    // What the file holds when the input is another file's (null: absent).
    const char* otherwise = nullptr;
};

constexpr const char* kReligions =
    "a = { group = g subgroup = a heretic = { b c } allowed_conversion = { b } }\n"
    "b = { group = g subgroup = a }\nc = { group = h }\n";
constexpr const char* kGlobalFlags =
    "flag_start = { enable_religion = { a b c } tolerance = { a = { b = { display = no value = c } } } }\n";
constexpr const char* kCultures = "x = { city = AAA buildings = AAA }\n";
constexpr const char* kCountries =
    "AAA = { } BBB = { leader_language = AAA } REB = { } NAT = { } PIR = { } MER = { } HID = { }\n";
constexpr const char* kCountriesSpecial =
    "reserved = { REB = rebels NAT = natives PIR = pirates MER = mercenaries HID = hidden }\n";
constexpr const char* kStatusBars = "rgb = { red = { 1 2 3 } }\n";
// Provinces that name goods, a layout and each other, for the other files
// to act on.
constexpr const char* kProvinces =
    "p = { id = 1 terrain = plains goods = grain type = inland climate = temperate gfx = { river = { 2 } } }\n"
    "p = { id = 2 terrain = ocean goods = gold value = 3 }\np = { id = 3 terrain = plains type = inland }\n";

constexpr Reader kReaders[] = {
    {"db/map/provinces.txt", ReadWorldDatabases, kProvinces},  // 0
    {"db/map/provinces_special.txt", ReadWorldDatabases},  // 1
    {"db/map/terrains.txt", ReadWorldDatabases},           // 2
    {"db/map/geography.txt", ReadWorldDatabases},          // 3
    {"db/natives.txt", ReadWorldDatabases},                // 4
    {"db/technologies/land.txt", ReadTechnologyTables},  // 5
    {"db/technologies/naval.txt", ReadTechnologyTables}, // 6
    {"db/technologies/infra.txt", ReadTechnologyTables}, // 7
    {"db/technologies/trade.txt", ReadTechnologyTables}, // 8
    {"db/technologies/stability.txt", ReadStability},    // 9
    {"db/technologies/techgroups.txt", ReadTechGroups},  // 10
    {"db/religions/religions.txt", ReadWorldDatabases, kReligions},       // 11
    {"db/religions/global_flags.txt", ReadWorldDatabases, kGlobalFlags},  // 12
    {"db/cultures.txt", ReadWorldDatabases, kCultures},                   // 13
    {"db/countries.txt", ReadCountryDatabase, kCountries},                // 14
    {"db/countries_special.txt", ReadCountryDatabase, kCountriesSpecial}, // 15
    {"db/map/colorscales/sorvel/countries_statusbars.txt", ReadCountryDatabase, kStatusBars},  // 16
    {"db/religions/religions_special.txt", ReadCountryDatabase, ""},      // 17
    {"db/goods.txt", ReadWorldDatabases},                                 // 18
    {"db/map/adj_defs.txt", ReadWorldDatabases},                          // 19
    {"db/map/adj_sprites.txt", ReadWorldDatabases},                       // 20
    {"db/interface/piw/inland.txt", ReadWorldDatabases},                  // 21
    {"db/map/colorscales/sorvel/colorscales_common.txt", ReadColourScales},     // 22
    {"db/map/colorscales/sorvel/colorscales_political.txt", ReadColourScales},  // 23
    {"db/map/colorscales/sorvel/colorscales_relations.txt", ReadColourScales},  // 24
    {"db/map/colorscales/sorvel/colorscales_terrains.txt", ReadColourScales},   // 25
    {"db/combat.txt", ReadCombatTables},                                        // 26
    {"db/armynames.txt", ReadNameLists},                                        // 27
    {"db/navynames.txt", ReadNameLists},                                        // 28
    {"db/colonynames.txt", ReadNameLists},                                      // 29
    {"db/leadernames.txt", ReadLeaderNames},                                    // 30
};

void Write(const std::filesystem::path& file, const char* bytes, std::size_t size) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes, static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = [] {
        auto folder = fuzz::PrepareScriptFolder("vastmere-fuzz-world-files");
        CreateProvinceArray();
        SetCountryTag(1, "AAA");
        return folder;
    }();
    if (size == 0) return 0;
    const Reader& reader = kReaders[data[0] % std::size(kReaders)];
    for (const Reader& other : kReaders) {
        std::filesystem::remove(root / other.path);
        if (other.otherwise != nullptr) Write(root / other.path, other.otherwise, std::strlen(other.otherwise));
    }
    Write(root / reader.path, reinterpret_cast<const char*>(data + 1), size - 1);
    reader.read();
    return 0;
}
