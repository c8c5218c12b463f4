// The world's key = value data files come from data folders and mods: every
// reader must log and skip what it cannot take, never crash, and what it
// builds must answer every query. The first byte picks the file the rest
// becomes: 0 db\map\provinces.txt, 1 provinces_special.txt, 2 terrains.txt,
// 3 geography.txt, 4 db\natives.txt, 5 db\religions\religions.txt, 6
// db\religions\global_flags.txt, 7 db\cultures.txt. Later readers of the
// world's files join this list.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "country/countrydb.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "world/Culture.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/religion.h"
#include "world/religion_flags.h"
#include "world/religious_relations.h"
#include "world/terrain.h"

namespace {

constexpr const char* kFiles[] = {"db/map/provinces.txt", "db/map/provinces_special.txt", "db/map/terrains.txt",
                                  "db/map/geography.txt", "db/natives.txt",     "db/religions/religions.txt",
                                  "db/religions/global_flags.txt", "db/cultures.txt"};

// What the files the input does not replace hold.
constexpr const char* kReligions =
    "a = { group = g subgroup = a heretic = { b c } allowed_conversion = { b } }\n"
    "b = { group = g subgroup = a }\nc = { group = h }\n";
constexpr const char* kGlobalFlags =
    "flag_start = { enable_religion = { a b c } tolerance = { a = { b = { display = no value = c } } } }\n";
constexpr const char* kCultures = "x = { city = AAA buildings = AAA }\n";

std::filesystem::path Folder() {
    static platform::NonInteractiveDialog dialog;
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("vastmere-fuzz-world-" + std::to_string(getpid()));
        std::filesystem::create_directories(path / "db" / "map");
        std::filesystem::create_directories(path / "db" / "religions");
        platform::SetDataRoot(path);
        platform::SetDialog(&dialog);
        CreateProvinceArray();
        SetCountryTag(1, "AAA");
        return path;
    }();
    return folder;
}

void Write(const std::filesystem::path& path, const char* bytes, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes, static_cast<std::streamsize>(size));
}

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = Folder();
    if (size == 0) return 0;
    const std::size_t pick = data[0] % std::size(kFiles);
    for (const char* file : kFiles) std::filesystem::remove(folder / file);
    Write(folder / kFiles[5], kReligions, std::strlen(kReligions));
    Write(folder / kFiles[6], kGlobalFlags, std::strlen(kGlobalFlags));
    Write(folder / kFiles[7], kCultures, std::strlen(kCultures));
    Write(folder / kFiles[pick], reinterpret_cast<const char*>(data + 1), size - 1);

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
    }
    DestroyGeographyProvinceLists();
    DestroyGeographyDB();
    DestroyTerrains();
    DestroyReligionFlags();
    DestroyReligionDB();
    DestroyCultureDB();
    return 0;
}
