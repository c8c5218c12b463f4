// The world's key = value data files are outside input: their readers must
// take any bytes without crashing, and what they build must answer every
// query. The first byte picks the reader; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "country/countrydb.h"
#include "script_fuzz_support.h"
#include "world/Culture.h"
#include "world/religion.h"
#include "world/religion_flags.h"
#include "world/religious_relations.h"

namespace {

constexpr const char* kReligions =
    "a = { group = g subgroup = a heretic = { b c } allowed_conversion = { b } }\n"
    "b = { group = g subgroup = a }\nc = { group = h }\n";

void Write(const std::filesystem::path& root, const char* name, const std::string& text) {
    std::filesystem::create_directories((root / name).parent_path());
    std::ofstream out(root / name, std::ios::binary | std::ios::trunc);
    out << text;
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

void ReadReligionsFile(const std::filesystem::path& root, const std::string& text) {
    Write(root, "db/religions/religions.txt", text);
    Write(root, "db/religions/global_flags.txt",
          "flag_start = { enable_religion = { a b c } tolerance = { a = { b = { display = no value = c } } } }");
    CreateReligionDB();
    CreateReligionFlags();
    AskReligions();
}

void ReadGlobalFlagsFile(const std::filesystem::path& root, const std::string& text) {
    Write(root, "db/religions/religions.txt", kReligions);
    Write(root, "db/religions/global_flags.txt", text);
    CreateReligionDB();
    CreateReligionFlags();
    ReadGlobalFlags("1");
    AskReligions();
}

void ReadCulturesFile(const std::filesystem::path& root, const std::string& text) {
    Write(root, "db/cultures.txt", text);
    CreateCultureDB();
    for (std::int32_t c = -1; c <= GetCultureCount(); ++c)
        if (const CultureRecord* culture = GetCultureRecord(c)) GetCultureIndex(culture->name.c_str());
}

using Reader = void (*)(const std::filesystem::path&, const std::string&);
constexpr Reader kReaders[] = {ReadReligionsFile, ReadGlobalFlagsFile, ReadCulturesFile};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = fuzz::PrepareScriptFolder("vastmere_fuzz_world_files");
    if (size == 0) return 0;
    SetCountryTag(1, "AAA");
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    kReaders[data[0] % std::size(kReaders)](root, text);
    DestroyReligionFlags();
    DestroyReligionDB();
    DestroyCultureDB();
    return 0;
}
