// Unit sprite definitions come from data folders and mods: their file names
// give a look's five attributes, their "sprite" blocks the picture, frames,
// hot spot, speed, palette and blit mode. Whatever the name and the block,
// reading must end, the look must hash into the table, and the sprite that
// takes the look must draw and hit-test inside the screen.
//
// The input: a file name up to the first line end, then the definition.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "script_fuzz_support.h"
#include "shell/DirectDraw.h"
#include "shell/imagebase.h"
#include "shell/palette.h"
#include "shell/sprite.h"
#include "shell/unit_sprite.h"
#include "world/GameMapBase.h"

namespace {

void Put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// An 8-bit picture of a width × height with stripes of indices 0 to 9.
std::string Picture8(std::uint32_t width, std::uint32_t height) {
    const std::uint32_t stride = (width + 3) & ~3u;
    std::string file = "BM";
    Put32(file, 54 + 1024 + stride * height);
    Put32(file, 0);
    Put32(file, 54 + 1024);
    Put32(file, 40);
    Put32(file, width);
    Put32(file, height);
    Put16(file, 1);
    Put16(file, 8);
    for (int i = 0; i < 6; ++i) Put32(file, 0);
    for (std::uint32_t i = 0; i < 256; ++i) Put32(file, i * 0x010203u);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < stride; ++x) file += static_cast<char>(x < width ? (x + y) % 10 : 0);
    return file;
}

void Write(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = [] {
        auto dir = fuzz::PrepareScriptFolder("vastmere-fuzz-sprite-definitions");
        Write(dir / "gfx/map/units/bmp/strip.bmp", Picture8(16, 4));
        Write(dir / "gfx/map/units/bmp/wide.bmp", Picture8(7, 3));
        Write(dir / "gfx/palettes/units.bmp", Picture8(16, 16));
        Write(dir / "gfx/empty.bmp", Picture8(2, 2));
        SetPixelFormat(kPixelFormat565);
        CreateImageCache();
        CVideo::GetBackBuffer()->Resize(16, 64, 48);
        CGameMapBase::SetViewRect(0, 0, 64, 48);
        CGameMapBase::SetViewOrigin(0, 0);
        return dir;
    }();

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t end = std::min(input.find('\n'), input.size());
    const std::string_view name = input.substr(0, end);
    const std::string_view block = end < input.size() ? input.substr(end + 1) : std::string_view{};

    const UnitSpriteLook look = ParseUnitSpriteFileName(name);
    if (UnitSpriteBucket(look) >= kUnitSpriteBuckets) std::abort();

    // The block, read as the only definition of the folder; the first
    // unit sprite loads it and, having no look of its own yet, shows it.
    Write(root / "gfx/map/units/input.spr", block);
    {
        CUnitSprite sprite;
        if (CountUnitSpriteDefinitions() != 1) std::abort();
        CSpriteWorld& world = sprite.GetSpriteWorld();
        for (std::int32_t zoom = 0; zoom <= 2; ++zoom) {
            CGameMapBase::SetZoomShift(zoom);
            world.SetPosition(20, 20);
            world.Draw(0);
            world.HitTest(20, 20);
            world.HitTest(0, 0);
            world.IntersectsRect(0, 0, 64, 48);
        }
        world.AdvanceFrames(1000);
        world.Draw(0);
        sprite.SetAppearance(look.country, look.type, look.action, look.direction, look.level);
    }
    ResetUnitSpriteDefinitions();
    if (CountCachedImages() != 0) std::abort();
    DestroyPaletteDatabase();
    return 0;
}
