// The interface style's files are a modder's: any bytes as
// interface_colors.txt leave every one of the 62 colours within 0 to 255.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/mod_file.h"
#include "fuzz_folder.h"
#include "platform/dialog.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file = [] {
        static platform::NonInteractiveDialog dialog;
        platform::SetDialog(&dialog);
        auto root = fuzz::OwnDataFolder("vastmere-fuzz-interface");
        std::filesystem::create_directories(root / "db" / "interface" / "gfx" / "fuzz");
        return root / "db" / "interface" / "gfx" / "fuzz" / "interface_colors.txt";
    }();
    if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    ResetModFileState();
    SetInterfaceStyle("fuzz");
    InterfaceColourTable table;
    LoadInterfaceColours(table);
    for (const InterfaceColour& colour : table)
        for (const std::int32_t value : {colour.red, colour.green, colour.blue})
            if (value < 0 || value > 255) std::abort();
    return 0;
}
