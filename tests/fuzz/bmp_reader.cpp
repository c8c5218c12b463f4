// .bmp files come from data folders and mods: the reader must refuse what
// it cannot read whole and never touch memory outside the picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "shell/DirectDraw.h"
#include "shell/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        SetPixelFormat(kPixelFormat565);
        return true;
    }();
    (void)ready;
    std::span<const std::uint8_t> file(data, size);

    CBitmap bitmap;
    if (bitmap.LoadBmpBytes(file, "fuzz.bmp")) {
        // A picture reported as read is whole: every row can be touched.
        if (bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0 || bitmap.GetBits() == nullptr)
            std::abort();
        volatile std::uint8_t sum = 0;
        std::uint8_t* last = bitmap.PixelAddress(0, bitmap.GetHeight() - 1);
        for (std::int32_t i = 0; i < bitmap.GetPitch(); ++i) sum = sum + last[i];
    } else if (bitmap.GetBits() != nullptr || bitmap.GetWidth() != 0) {
        std::abort();  // a refused picture is left empty
    }

    std::uint8_t table[kBmpColourTableSize];
    std::int32_t count = ReadBmpColourTable(file, table, "fuzz.bmp");
    if (count != 0 && count != 256) std::abort();
    return 0;
}
