// The local player's pictures and the pause texts, for the interface style
// "sorvel":
//   statusbar.bmp: the status lines' bar (224 x 40);
//   statusbarselect.bmp: the selection frame, 9 frames of 40 x 40;
//   selectanim_navy, _army, _port.bmp: 13 frames of 32 x 32 each;
//   sidebar_banner1.bmp (224 x 24, a band and rails over the panel's top)
//     and shields\classic\sidebar_top.bmp
//     (224 x 103);
//   top_war.bmp: 6 frames of 24 x 24, 8-bit with palette_topwar.bmp;
//   buttons\btn_bar_*.bmp: the seven value icons (20 x 20), each with its
//     symbol;
//   notifiers\bg_notifiers.bmp (36 x 36, 8-bit with
//     palette_bg_notifiers.bmp) and the 13 notifier pictures (32 x 32),
//     each with the symbol of what it warns of;
//   the texts PAUSE, PAUSEA, PAUSE_PB, NOPAUSE, PAUSEREMOVAL and
//     PAUSETIMEOUT (the last two take the seconds left).
#include <cstdint>
#include <string>

#include "bmp_files.h"
#include "faces.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr Rgb kPlayerGold{200, 160, 60};

std::string Plate(int width, int height, Rgb fill) {
    return OpaqueBmp24(width, height, [=](int x, int y) {
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1) return kInk;
        return Mix(fill, kInk, ((x * 3 + y) % 5) * 0.02);
    });
}

// A square plate carrying a face.
std::string FacedPlate(int side, Rgb fill, const ButtonFace& face) {
    FaceCanvas canvas(side - 2, side - 2);
    DrawFace(canvas, face);
    return OpaqueBmp24(side, side, [&](int x, int y) {
        if (x == 0 || y == 0 || x == side - 1 || y == side - 1) return kInk;
        if (canvas.Inked(x - 1, y - 1)) return canvas.At(x - 1, y - 1);
        return Mix(fill, kInk, ((x * 3 + y) % 5) * 0.02);
    });
}

// Frames of a ring that grows frame by frame, on a transparent ground.
std::string Rings(int frames, int size, Rgb colour) {
    return Bmp24(frames * size, size, [=](int x, int y) {
        const int frame = x / size;
        const int dx = x % size - size / 2;
        const int dy = y - size / 2;
        const int radius = 4 + frame * (size / 2 - 5) / (frames > 1 ? frames - 1 : 1);
        const int d2 = dx * dx + dy * dy;
        if (d2 <= radius * radius && d2 >= (radius - 2) * (radius - 2)) return colour;
        return Rgb{0, 255, 0};
    });
}

void WritePlayerPictureTexts(World& world) {
    world.AddText("interface.csv", "PAUSE", "Paused");
    world.AddText("interface.csv", "PAUSEA", "Pause");
    world.AddText("interface.csv", "PAUSE_PB", "Stops the game for every player, or lets it run again.");
    world.AddText("interface.csv", "NOPAUSE", "Pause requested");
    world.AddText("interface.csv", "PAUSEREMOVAL", "Paused: others may resume in %d seconds");
    world.AddText("interface.csv", "PAUSETIMEOUT", "Pausing in %d seconds");
}

void WritePlayerPictures(World& world) {
    const std::string style(kStyleFolder);
    world.WriteFile(style + "statusbar.bmp", Plate(224, 40, Rgb{110, 80, 50}));
    world.WriteFile(style + "statusbarselect.bmp", Rings(9, 40, kPlayerGold));
    for (const char* kind : {"navy", "army", "port"})
        world.WriteFile(style + "selectanim_" + kind + ".bmp", Rings(13, 32, Rgb{240, 220, 120}));
    // The banner stands over the top of every side-bar panel, whose first
    // row (a title, a centre of trade's name) lies under it: a red band
    // along its top edge and two rails, clear between them.
    world.WriteFile(style + "sidebar_banner1.bmp", Bmp24(224, 24, [](int x, int y) {
                        if (y == 0 || (y < 4 && (x == 0 || x == 223))) return kInk;
                        if (y < 3) return Rgb{120, 30, 30};
                        if (y == 3) return kPlayerGold;
                        return x < 2 || x > 221 ? Rgb{120, 30, 30} : kClear;
                    }));
    world.WriteFile(style + "shields\\classic\\sidebar_top.bmp", Plate(224, 103, Rgb{96, 64, 36}));

    const Palette war = RampPalette(Rgb{60, 0, 0}, Rgb{255, 80, 40});
    world.WriteFile(std::string(kPaletteFolder) + "palette_topwar.bmp", PaletteBmp(war));
    world.WriteFile(style + "top_war.bmp", Bmp8(6 * 24, 24, war, [](int x, int y) {
                        const int frame = x / 24;
                        const int cx = x % 24 - 12;
                        const int cy = y - 12;
                        return static_cast<std::uint8_t>(cx * cx + cy * cy < 100 ? 100 + frame * 25 : 0);
                    }));
    static constexpr struct {
        const char* name;
        ButtonFace face;
    } kValueIcons[] = {{"stability", {kSymbolCrown}},
                       {"manpower", {kSymbolSoldier, kFaceRed}},
                       {"merchant", {U'\u2696', kFaceInk}},
                       {"colonist", {kSymbolHouse}},
                       {"missionary", {U'\u271D', kFaceInk}},
                       {"diplomat", {kSymbolScroll}},
                       {"treasury", {kSymbolCoin}}};
    for (const auto& icon : kValueIcons)
        world.WriteFile(style + "buttons\\btn_bar_" + icon.name + ".bmp", FacedPlate(20, kPlayerGold, icon.face));

    const Palette notifierGround = RampPalette(kInk, Rgb{230, 210, 170});
    world.WriteFile(std::string(kPaletteFolder) + "palette_bg_notifiers.bmp", PaletteBmp(notifierGround));
    world.WriteFile(style + "notifiers\\bg_notifiers.bmp",
                    Bmp8(36, 36, notifierGround, [](int x, int y) {
                        return static_cast<std::uint8_t>(x == 0 || y == 0 || x == 35 || y == 35 ? 2 : 200);
                    }));
    // Each notifier shows what it warns of.
    static constexpr struct {
        const char* name;
        ButtonFace face;
    } kNotifiers[] = {
        {"budget", {kSymbolCoins}},
        {"revoltrisk", {U'\u26A1', kFaceGold}},
        {"policy", {kSymbolScroll}},
        {"maintenance_war", {kSymbolSwords, kFaceInk, kSymbolCoin, kFaceInk}},
        {"maintenance_peace", {U'\u262E', kFaceGreen, kSymbolCoin, kFaceInk}},
        {"max_invest", {kSymbolCoin, kFaceInk, U'\u2B06', kFaceGreen}},
        {"truce", {U'\u2690', kFacePaper}},
        {"casus_belli", {kSymbolScroll, kFaceInk, kSymbolSwords, kFaceInk}},
        {"war", {kSymbolSwords, kFaceRed}},
        {"improvement", {U'\u2692', kFaceInk}},
        {"exiled", {kSymbolCrown, kFaceInk, kSymbolCross, kFaceRed}},
        {"naval_attrition", {kSymbolShip, kFaceInk, U'\u2620', kFaceInk}},
        {"loan", {kSymbolCoin, kFaceInk, U'\u21A9', kFaceInk}},
    };
    int shade = 0;
    for (const auto& notifier : kNotifiers) {
        world.WriteFile(style + "notifiers\\" + notifier.name + ".bmp",
                        FacedPlate(32, Rgb{static_cast<std::uint8_t>(150 + 6 * shade), 120, 80}, notifier.face));
        ++shade;
    }
    WritePlayerPictureTexts(world);
}

}  // namespace

WORLDGEN_STEP("player pictures", kRankData, WritePlayerPictures);

}  // namespace worldgen
