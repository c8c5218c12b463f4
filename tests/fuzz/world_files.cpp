// The world's key = value data files are outside input (mods edit them):
// whatever they hold, their readers must log and go on, never crash.
// The first byte picks the file; the rest is its text, read beside fixed
// valid companions.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "country/countrydb.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "world/world_databases.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::NonInteractiveDialog dialog;
    static const std::filesystem::path root = [] {
        auto dir = std::filesystem::temp_directory_path() / "vastmere-fuzz-world-files";
        std::filesystem::create_directories(dir);
        platform::SetDataRoot(dir);
        platform::SetDialog(&dialog);
        return dir;
    }();
    if (size == 0) return 0;
    const int reader = data[0] % 4;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    Write(root, "db/countries.txt", reader == 0 ? text : kCountries);
    Write(root, "db/countries_special.txt", reader == 1 ? text : kSpecial);
    Write(root, "db/map/colorscales/sorvel/countries_statusbars.txt", reader == 2 ? text : "rgb = { red = { 1 2 3 } }");
    Write(root, "db/religions/religions_special.txt", reader == 3 ? text : "");
    CreateCountryDB();
    ReadReligionsSpecial();
    for (std::int32_t i = 0; i <= GetCountryCount(); ++i) CountryTagFromIndex(i);
    DestroyCountryDB();
    return 0;
}
