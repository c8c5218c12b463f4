// Any bytes as a scenario or save file, checked as a game checks it before
// it clears anything, read into a small world of three countries and four
// provinces, then, when the loading kept it, written out as a save. Includes may
// name the input itself; every country read is released afterwards and,
// after an input that loaded anything, the provinces are read afresh (but
// those nothing wrote since the last reading, which are left as that left
// them), so each input starts from the same world.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/defines.h"
#include "core/hat_reader.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/timer.h"
#include "core/scheduler.h"
#include "core/script_reader.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "frontend/config_record.h"
#include "game/game.h"
#include "game/diplomatic_lists.h"
#include "game/global.h"
#include "game/scenario_file.h"
#include "game/scenario_information.h"
#include "fuzz_state.h"
#include "pristine_provinces.h"
#include "script_fuzz_support.h"
#include "shell/route_setup.h"
#include "ui/view_state.h"
#include "world/Culture.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/religion.h"
#include "world/terrain.h"

namespace {

void Write(const std::filesystem::path& root, const char* name, const char* text) {
    std::filesystem::create_directories((root / name).parent_path());
    std::ofstream out(root / name, std::ios::binary | std::ios::trunc);
    out << text;
}

void PrepareWorld(const std::filesystem::path& root) {
    Write(root, "db/countries.txt", "AAA = { } BBB = { elector = 1 } CCC = { }\nREB = { } NAT = { } PIR = { } MER = { } HID = { }\n");
    Write(root, "db/countries_special.txt",
          "reserved = { REB = rebels NAT = natives PIR = pirates MER = mercenaries HID = hidden }");
    Write(root, "db/religions/religions.txt", "catholic = { papacy = yes } pagan = { }");
    Write(root, "db/religions/religions_special.txt", "hre = { default_emperor = AAA }");
    Write(root, "db/religions/global_flags.txt", "flag_start = { }");
    Write(root, "db/cultures.txt", "first = { city = AAA buildings = AAA } second = { city = BBB buildings = BBB }");
    Write(root, "db/map/terrains.txt", "plains = { type = land }\nocean = { type = naval }\n");
    Write(root, "db/natives.txt", "tribes = { }\n");
    Write(root, "db/map/geography.txt",
          "continent = { tag = europe hre_election = yes }\nregion = { tag = r }\narea = { tag = west } area = { tag = deep type = sea }\n");
    Write(root, "db/map/provinces.txt",
          "a = { id = 1 terrain = plains area = west region = r continent = europe income = 4 }\n"
          "b = { id = 2 terrain = plains area = west region = r continent = europe income = 3 }\n"
          "c = { id = 3 terrain = plains area = west region = r continent = europe income = 2 }\n"
          "s = { id = 4 terrain = ocean area = deep region = r }\n");
    InitDefines();
    CreateCountryDB();
    AllocateControllerKinds();
    ResetCountryControllers();
    CreateCultureDB();
    CreateReligionDB();
    ReadReligionsSpecial();
    LoadTerrains();
    CreateGeographyDB();
    CreateProvinceArray();
}

// The provinces as the world's loading left them: only those an input
// changed are made again at its end.
fuzz::PristineProvinces g_pristine;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = [] {
        auto dir = fuzz::PrepareScriptFolder("scenario_file");
        // The world's data files never change: their trees are kept as
        // the test programs keep them, and the provinces read at the end of
        // every input that loads are copied, not parsed again. The input
        // itself is read by the script reader, never through this store.
        keep_parsed_hat_files(true);
        // Every loading input makes its countries and the end of the input
        // deletes them: their memory (over 120 KB each) serves the next
        // input's, instead of fresh pages each time.
        KeepCountryMemory(true);
        PrepareWorld(dir);
        // The provinces the world defines, the one before them and the
        // map's borders after them are written by every loading.
        for (std::int32_t id = 0; id <= 4; ++id) g_pristine.KeepWritable(id);
        for (std::int32_t id = kLastProvinceId + 1; id < kProvinceArraySize; ++id) g_pristine.KeepWritable(id);
        ConnectEventRoutes();
        return dir;
    }();
    static CKVGlobal global;
    // As a game's start does: a fresh identity registry (so that the units
    // read are found by the fights read after them), then the provinces as
    // LoadProvinces makes them. Made once here, and again at the end of
    // every input that loaded anything, so that what the input made is
    // freed before it ends (the fuzzer runs an input again, searching for
    // leaks, when it leaves more blocks than it found).
    static const auto freshWorld = [] {
        // Every input starts on the same day with the same draws to come.
        static const GameDate start = GetCurrentDate();
        SetCurrentDate(start);
        SeedGameRandom(1);
        SeedLocalRandom(1);
        InitIdentityRegistries(kNullID);
        g_pristine.Reload([](const auto& untouched) { LoadProvinces(untouched); });
    };
    static const bool worldRead = (freshWorld(), true);
    (void)worldRead;
    fuzz::WriteInput(root, data, size);
    // The check a game makes before it clears anything for the file, then
    // the loading; only a world the loading kept is ever saved. A file the
    // check refuses is not loaded (a game stays where it was).
    if (!CheckGameFile("input.txt")) {
        fuzz::RecordState(data, size);
        return 0;
    }
    auto game = std::make_unique<CKVGame>();
    if (LoadGameFile("input.txt")) {
        if (GetScenarioInformation() == nullptr) new CKVScenarioInformation();
        // The save is written into memory: the file's own steps (a
        // temporary, then the rename) do not depend on the input.
        ParseContext save("out.kvs", CLexer::ToText{});
        WriteSaveGame(&save, "out.kvs");
    }
    fuzz::RecordState(data, size);
    delete GetScenarioInformation();
    // The countries go with the game; the provinces are read afresh. The
    // days that fights read from the input scheduled go too.
    GetScheduler().Clear();
    game.reset();
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index) SetCountryAtIndex(index, nullptr);
    SetEmperorIndex(0);
    SetFantasyGame(false);
    ClearDiplomaticLists();
    DeleteAllOptions();
    ClearReligionDefenders();
    ResetViewState();
    freshWorld();
    return 0;
}
