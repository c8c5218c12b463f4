// The interface pictures and palettes start-up loads, for the default
// interface style "sorvel" and colour-scale style "sorvel":
//   gfx\interface\sorvel\ibb\win_*.bmp, win8_*.bmp, wintop_*.bmp: the three
//     window-frame sets (nine pieces each, 8-bit, palette_window.act);
//   gfx\interface\sorvel\ibb\tb_*.bmp, tbsmall_*.bmp: the text-button
//     pieces (left, centre, right in four states, 8-bit, palette_ibb.bmp);
//   gfx\interface\sorvel\ibb\btn_event.bmp: the event windows' button
//     (four frames, 24-bit);
//   gfx\interface\sorvel\ibb\scrollbar_<kind>_up.bmp, _down.bmp,
//     _bullet.bmp for the kinds normal, small and dropdown: the list
//     boxes' arrows and thumbs (four frames, 24-bit);
//   gfx\palettes\interface\sorvel\palette_scrollbars.bmp: the scroll
//     tracks' colours, ten per kind from entry 11 x kind, pure green at
//     both ends (not painted);
//   gfx\palettes\interface\sorvel\: palette_window.act, palette_ibb.bmp,
//     palette_arrows.act and palette_statusbar.bmp;
//   gfx\palettes\colorscales\sorvel\palette_rgbcountries.bmp;
//   gfx\interface\sorvel\leader_prof_small.bmp: the four badges beside a
//     unit's status bar.
#include <algorithm>
#include <cstdint>
#include <string>

#include "bmp_files.h"
#include "worldgen.h"

namespace worldgen {

namespace {

// The window palette's entry in the interface colour "window_translucent"
// (35, 35, 35): the screen behind shows through it.
constexpr std::uint8_t kTranslucentIndex = 2;

// One scroll-bar part of `size` pixels square in four frames (plain,
// over, down, disabled): an arrow pointing up or down, or a round thumb.
std::string ScrollBarPart(const std::string& part, int size) {
    return OpaqueBmp24(4 * size, size, [=](int x, int y) {
        const int frame = x / size;
        const int cx = x % size;
        const int shade = frame == 1 ? 40 : frame == 2 ? -30 : 0;
        const Rgb face = frame == 3 ? Rgb{90, 86, 80} : Rgb{static_cast<std::uint8_t>(150 + shade),
                                                            static_cast<std::uint8_t>(120 + shade),
                                                            static_cast<std::uint8_t>(70 + shade / 2)};
        const Rgb ink{40, 28, 18};
        if (cx == 0 || y == 0 || cx == size - 1 || y == size - 1) return ink;
        const int middle = size / 2;
        bool mark = false;
        if (part == "bullet") {
            mark = (cx - middle) * (cx - middle) + (y - middle) * (y - middle) <= (size / 4) * (size / 4);
        } else {
            const int row = part == "up" ? y - 2 : size - 3 - y;  // the tip first
            mark = row >= 0 && row < size / 2 && cx >= middle - row && cx < middle + row;
        }
        return mark ? ink : face;
    });
}

// The event windows' button: 96 x 24 per frame in four frames.
std::string EventButton() {
    constexpr int kWidth = 96, kHeight = 24;
    return OpaqueBmp24(4 * kWidth, kHeight, [](int x, int y) {
        const int frame = x / kWidth;
        const int cx = x % kWidth;
        if (cx == 0 || y == 0 || cx == kWidth - 1 || y == kHeight - 1) return Rgb{40, 28, 18};
        // Dark wood under the light caption.
        if (frame == 3) return Rgb{84, 82, 78};
        const int light = frame == 1 ? 10 : frame == 2 ? -30 : 0;
        return Rgb{static_cast<std::uint8_t>(100 + light), static_cast<std::uint8_t>(70 + light),
                   static_cast<std::uint8_t>(40 + light / 2)};
    });
}

// The track colours: for each kind a dark rim and a lighter groove.
Palette ScrollBarPalette() {
    Palette palette = RampPalette(Rgb{30, 24, 16}, Rgb{250, 225, 160});
    for (int kind = 0; kind < 4; ++kind)
        for (int i = 0; i < 11; ++i) {
            Rgb& c = palette[static_cast<std::size_t>(11 * kind + i)];
            if (i == 0 || i == 9) {
                c = Rgb{0, 255, 0};
            } else {
                const int depth = 4 - (i < 5 ? i : 9 - i);  // 3 at the rims, 0 in the middle
                c = Rgb{static_cast<std::uint8_t>(60 + 20 * kind + 25 * (3 - depth)),
                        static_cast<std::uint8_t>(45 + 25 * (3 - depth)), static_cast<std::uint8_t>(30 + 10 * kind)};
            }
        }
    return palette;
}

// One piece of a window frame, `tile` pixels square. The outer edges of
// the frame (the sides the piece lies on) get a dark line, a highlight and
// a bevel; the inside is the window's face.
std::string FramePiece(const std::string& piece, int tile, bool top, const Palette& palette) {
    const bool onTop = piece[0] == 't';
    const bool onBottom = piece[0] == 'b';
    const bool onLeft = piece == "cl" || piece.find('l') == 1;
    const bool onRight = piece == "cr" || piece.find('r') == 1;
    const int face = top ? 110 : 170;
    const bool centre = piece == "c";
    return Bmp8(tile, tile, palette, [=](int x, int y) {
        int edge = tile;  // distance to the nearest outer edge of the frame
        if (onTop) edge = std::min(edge, y);
        if (onBottom) edge = std::min(edge, tile - 1 - y);
        if (onLeft) edge = std::min(edge, x);
        if (onRight) edge = std::min(edge, tile - 1 - x);
        if (edge == 0) return std::uint8_t{20};
        if (edge == 1) return std::uint8_t{230};
        if (edge == 2) return std::uint8_t{130};
        // A few see-through pixels in the middle of the window.
        if (centre && x % 8 == 3 && y % 8 == 3) return kTranslucentIndex;
        // A faint weave on the face.
        return static_cast<std::uint8_t>(face + ((x + y) % 4 == 0 ? 6 : 0));
    });
}

// One text-button piece: l (8 wide), c (16 wide) or r (8 wide) of the
// button's height, in a state: plain, over (lighter), down (darker, the
// bevel inverted) or dis (dim).
std::string ButtonPiece(char piece, const std::string& state, int height, const Palette& palette) {
    const int width = piece == 'c' ? 16 : 8;
    const int face = state == "over" ? 200 : state == "down" ? 120 : state == "dis" ? 70 : 160;
    const bool down = state == "down";
    const std::uint8_t light = down ? 40 : 245;
    const std::uint8_t dark = down ? 245 : 40;
    return Bmp8(width, height, palette, [=](int x, int y) {
        if (y == 0 || (piece == 'l' && x == 0)) return light;
        if (y == height - 1 || (piece == 'r' && x == width - 1)) return dark;
        // A gentle vertical shading of the face.
        return static_cast<std::uint8_t>(face - 20 * y / height);
    });
}

// The four badges drawn beside a unit's bar, 8 pixels square in the cube
// palette: explorer (a blue compass), conquistador (a red cross), cargo (a
// brown crate), privateer (a black flag).
std::string LeaderBadges() {
    constexpr int kSize = 8;
    const auto cube = [](int r, int g, int b) { return static_cast<std::uint8_t>(2 + r * 36 + g * 6 + b); };
    return Bmp8(kSize * 4, kSize, CubePalette(), [&](int x, int y) -> std::uint8_t {
        const int frame = x / kSize, cx = x % kSize;
        const bool edge = cx == 0 || y == 0 || cx == kSize - 1 || y == kSize - 1;
        switch (frame) {
            case 0: return edge ? cube(0, 0, 2) : (cx == 3 || cx == 4 || y == 3 || y == 4) ? cube(5, 5, 5) : cube(0, 2, 5);
            case 1: return edge ? cube(2, 0, 0) : (cx == 3 || cx == 4 || y == 3) ? cube(5, 5, 4) : cube(5, 0, 0);
            case 2: return edge ? cube(1, 1, 0) : (cx == y || cx == kSize - 1 - y) ? cube(2, 1, 0) : cube(4, 3, 1);
            default: return edge ? cube(5, 5, 5) : (y >= 2 && y <= 4 && cx >= 2 && cx <= 5) ? cube(5, 5, 5) : cube(0, 0, 0);
        }
    });
}

void WriteInterfacePictures(World& world) {
    Palette window = RampPalette(Rgb{40, 28, 18}, Rgb{235, 215, 175});
    window[kTranslucentIndex] = Rgb{35, 35, 35};
    const Palette buttons = RampPalette(Rgb{30, 24, 16}, Rgb{250, 225, 160});
    world.WriteFile(std::string(kPaletteFolder) + "palette_window.act", ActPalette(window));
    world.WriteFile(std::string(kPaletteFolder) + "palette_ibb.bmp", PaletteBmp(buttons));
    world.WriteFile(std::string(kPaletteFolder) + "palette_scrollbars.bmp", PaletteBmp(ScrollBarPalette()));
    world.WriteFile(std::string(kPictureFolder) + "btn_event.bmp", EventButton());
    struct ScrollBarKind {
        const char* name;
        int size;
    };
    for (const ScrollBarKind& kind : {ScrollBarKind{"normal", 16}, ScrollBarKind{"small", 12}, ScrollBarKind{"dropdown", 12}})
        for (const char* part : {"up", "down", "bullet"})
            world.WriteFile(std::string(kPictureFolder) + "scrollbar_" + kind.name + "_" + part + ".bmp",
                            ScrollBarPart(part, kind.size));
    world.WriteFile(std::string(kPaletteFolder) + "palette_arrows.act",
                    ActPalette(RampPalette(Rgb{70, 12, 10}, Rgb{255, 232, 120})));
    // The bars' empty part is their index 255: a dark grey. Index 1 is the
    // shadow of every 8-bit picture: it holds a colour no bar asks for, so
    // that a bar's black frame finds the cube's black and stays opaque.
    Palette statusBar = CubePalette();
    statusBar[1] = Rgb{255, 0, 255};
    statusBar[255] = Rgb{56, 52, 48};
    world.WriteFile(std::string(kPaletteFolder) + "palette_statusbar.bmp", PaletteBmp(statusBar));
    world.WriteFile("gfx\\palettes\\colorscales\\sorvel\\palette_rgbcountries.bmp",
                    PaletteBmp(CubePalette()));
    world.WriteFile("gfx\\interface\\sorvel\\leader_prof_small.bmp", LeaderBadges());

    static constexpr const char* kPieces[] = {"b", "bl", "br", "c", "cl", "cr", "t", "tl", "tr"};
    struct FrameSet {
        const char* prefix;
        int tile;
        bool top;
    };
    for (const FrameSet& set : {FrameSet{"win_", 16, false}, FrameSet{"win8_", 8, false},
                                FrameSet{"wintop_", 8, true}})
        for (const char* piece : kPieces)
            world.WriteFile(std::string(kPictureFolder) + set.prefix + piece + ".bmp",
                            FramePiece(piece, set.tile, set.top, window));

    struct ButtonSet {
        const char* name;
        int height;
    };
    for (const ButtonSet& set : {ButtonSet{"tb", 24}, ButtonSet{"tbsmall", 18}})
        for (const char* state : {"plain", "over", "down", "dis"})
            for (char piece : {'l', 'c', 'r'})
                world.WriteFile(std::string(kPictureFolder) + set.name + "_" + state + "_" + piece + ".bmp",
                                ButtonPiece(piece, state, set.height, buttons));
}

}  // namespace

WORLDGEN_STEP("interface pictures", kRankData, WriteInterfacePictures);

}  // namespace worldgen
