// The world's key = value data files come from data folders and mods: every
// reader must log and skip what it cannot take, never crash. The first
// byte picks the file the rest becomes: 0 db\map\provinces.txt, 1
// provinces_special.txt, 2 terrains.txt, 3 geography.txt, 4 db\natives.txt.
// Later readers of the world's files join this list.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dialog.h"
#include "platform/files.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/terrain.h"

namespace {

constexpr const char* kFiles[] = {"db/map/provinces.txt", "db/map/provinces_special.txt", "db/map/terrains.txt",
                                  "db/map/geography.txt", "db/natives.txt"};

std::filesystem::path Folder() {
    static platform::NonInteractiveDialog dialog;
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("vastmere-fuzz-world-" + std::to_string(getpid()));
        std::filesystem::create_directories(path / "db" / "map");
        platform::SetDataRoot(path);
        platform::SetDialog(&dialog);
        CreateProvinceArray();
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = Folder();
    if (size == 0) return 0;
    const std::size_t pick = data[0] % std::size(kFiles);
    for (const char* file : kFiles) std::filesystem::remove(folder / file);
    {
        std::ofstream out(folder / kFiles[pick], std::ios::binary);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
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
    return 0;
}
