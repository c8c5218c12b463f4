// .act palettes come from data folders and mods: any bytes must give a
// palette of 256 colours (missing ones black) and tables built from it,
// reading nothing past the file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_folder.h"
#include "shell/DirectDraw.h"
#include "shell/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file = [] {
        SetPixelFormat(kPixelFormat565);
        return fuzz::OwnDataFolder("vastmere-fuzz-act") / "fuzz.act";
    }();
    if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    CPalette palette("fuzz", std::array<PaletteColour, 256>{});
    ReadPaletteAct(palette, "fuzz.act");
    palette.BuildColourTables();
    // Colours the file does not have stay black.
    for (std::size_t i = size / 3; i < 256; ++i) {
        const PaletteColour& c = palette.GetColours()[i];
        if (c.red != 0 || c.green != 0 || c.blue != 0) std::abort();
    }
    if (size > 0) palette.FindNearestIndex(data[0], size > 1 ? data[1] : 0, 0);
    return 0;
}
