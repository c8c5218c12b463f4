// The pictures and texts of the drop-down, the sliders, the check box and
// the message windows' banners, for the interface style "sorvel":
//   gfx\interface\sorvel\ibb\bg_dropdown_1.bmp, _2.bmp: the drop-down's
//     closed field (160 x 28) and open field with room for its list
//     (160 x 128), 24-bit;
//   gfx\interface\sorvel\ibb\btn_dropdown_1.bmp, _2.bmp: the buttons that
//     open (an arrow down) and close (an arrow up) it, four frames of
//     20 x 20, 24-bit;
//   gfx\interface\sorvel\ibb\sprite_slider.bmp: a slider's bar (100 x 12);
//     btn_slider.bmp its thumb (four frames of 10 x 16; the disabled frame,
//     a locked thumb, is dark); btn_checkbox.bmp a check box (four frames
//     of 16 x 16, ticked in the pressed one), 24-bit;
//   gfx\interface\sorvel\banner\shield_flarp_<category>.bmp for the eight
//     message categories: the banner behind a message window's shields
//     (62 x 40, 8-bit) with gfx\palettes\interface\sorvel\palette_banner.bmp;
//   the texts DROPDOWN_NO_SELECTION, OK, CANCEL and BACK.
#include <cstdint>
#include <string>

#include "bmp_files.h"
#include "faces.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr const char* kBannerFolder = "gfx\\interface\\sorvel\\banner\\";

Rgb WidgetFace(int frame) {
    const int light = frame == 1 ? 30 : frame == 2 ? -30 : frame == 3 ? -80 : 0;
    return Rgb{static_cast<std::uint8_t>(170 + light), static_cast<std::uint8_t>(140 + light),
               static_cast<std::uint8_t>(90 + light / 2)};
}

// A framed field with a darker well where the text goes.
std::string Field(int width, int height) {
    return OpaqueBmp24(width, height, [=](int x, int y) {
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1) return kInk;
        if (x >= 6 && x < width - 6 && y >= 4 && y < height - 4) return Rgb{52, 40, 28};
        return WidgetFace(0);
    });
}

// Four frames of a square button with an arrow pointing up or down.
std::string ArrowButton(int size, bool up) {
    return OpaqueBmp24(4 * size, size, [=](int x, int y) {
        const int cx = x % size;
        if (cx == 0 || y == 0 || cx == size - 1 || y == size - 1) return kInk;
        const int row = up ? y - 5 : size - 6 - y;
        const int middle = size / 2;
        const bool mark = row >= 0 && row < size / 2 - 2 && cx >= middle - row && cx < middle + row;
        return mark ? kInk : WidgetFace(x / size);
    });
}

// Four frames of a plain bevelled button.
std::string PlainButton(int width, int height) {
    return OpaqueBmp24(4 * width, height, [=](int x, int y) {
        const int cx = x % width;
        if (cx == 0 || y == 0 || cx == width - 1 || y == height - 1) return kInk;
        return WidgetFace(x / width);
    });
}

// Four frames of a check box: a pale square well, lit when pointed at,
// ticked when pressed (a checked box shows its pressed frame) and grey
// when disabled.
std::string CheckBox() {
    constexpr int kSide = 16;
    FaceCanvas tick(kSide, kSide);
    DrawSymbol(tick, kSymbolTick, kSide / 2.0, kSide / 2.0, 12, kFaceInk);
    return OpaqueBmp24(4 * kSide, kSide, [&tick](int x, int y) {
        const int frame = x / kSide;
        const int cx = x % kSide;
        if (cx == 0 || y == 0 || cx == kSide - 1 || y == kSide - 1) return kInk;
        if (cx == 1 || y == 1) return Rgb{120, 100, 70};
        if (frame == 2 && tick.Inked(cx, y)) return Rgb{20, 96, 30};
        switch (frame) {
            case 1: return Rgb{255, 250, 232};
            case 3: return Rgb{150, 148, 144};
            default: return Rgb{238, 228, 200};
        }
    });
}

std::string SliderBar() {
    constexpr int kWidth = 100, kHeight = 12;
    return OpaqueBmp24(kWidth, kHeight, [](int x, int y) {
        if (y == 5 || y == 6) return x == 0 || x == kWidth - 1 ? kInk : Rgb{30, 22, 14};
        return y == 4 || y == 7 ? Rgb{110, 90, 60} : Rgb{150, 124, 80};
    });
}

// The banner: a cloth of the category's colour with a pointed foot.
std::string Banner(int category, const Palette& palette) {
    constexpr int kWidth = 62, kHeight = 40;
    return Bmp8(kWidth, kHeight, palette, [=](int x, int y) -> std::uint8_t {
        const int foot = y - (kHeight - 10);
        if (foot > 0 && (x < foot * 3 || x >= kWidth - foot * 3)) return 0;  // transparent
        if (x == 0 || y == 0 || x == kWidth - 1) return 2;
        return static_cast<std::uint8_t>(16 + 28 * category + (x + y) % 3);
    });
}

Palette BannerPalette() {
    Palette palette = RampPalette(Rgb{20, 16, 10}, Rgb{250, 240, 220});
    static constexpr Rgb kColours[8] = {{40, 120, 40}, {40, 60, 150}, {190, 160, 40}, {150, 30, 30},
                                        {110, 40, 130}, {200, 110, 30}, {30, 130, 140}, {120, 120, 120}};
    palette[2] = kInk;
    for (int c = 0; c < 8; ++c)
        for (int i = 0; i < 3; ++i)
            palette[static_cast<std::size_t>(16 + 28 * c + i)] = Mix(kColours[c], Rgb{255, 255, 255}, 0.1 * i);
    return palette;
}

void WriteWidgetPictures(World& world) {
    const std::string folder(kPictureFolder);
    world.WriteFile(folder + "bg_dropdown_1.bmp", Field(160, 28));
    world.WriteFile(folder + "bg_dropdown_2.bmp", Field(160, 128));
    world.WriteFile(folder + "btn_dropdown_1.bmp", ArrowButton(20, false));
    world.WriteFile(folder + "btn_dropdown_2.bmp", ArrowButton(20, true));
    world.WriteFile(folder + "sprite_slider.bmp", SliderBar());
    world.WriteFile(folder + "btn_slider.bmp", PlainButton(10, 16));
    world.WriteFile(folder + "btn_checkbox.bmp", CheckBox());

    const Palette banner = BannerPalette();
    world.WriteFile(std::string(kPaletteFolder) + "palette_banner.bmp", PaletteBmp(banner));
    static constexpr const char* kCategories[8] = {"col", "dip", "fin", "mil", "mis", "mon", "tra", "tut"};
    for (int c = 0; c < 8; ++c)
        world.WriteFile(std::string(kBannerFolder) + "shield_flarp_" + kCategories[c] + ".bmp", Banner(c, banner));

    world.AddText("interface.csv", "DROPDOWN_NO_SELECTION", "Nothing chosen");
    world.AddText("interface.csv", "OK", "OK");
    world.AddText("interface.csv", "CANCEL", "Cancel");
    world.AddText("interface.csv", "BACK", "Back");
}

}  // namespace

WORLDGEN_STEP("widget pictures", kRankData, WriteWidgetPictures);

}  // namespace worldgen
