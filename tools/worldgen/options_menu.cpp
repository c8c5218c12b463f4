// The game menu, its file browser and the in-game options dialog, for the
// interface style "sorvel":
//   gfx\interface\sorvel\options\bg_options.bmp: the menu's picture
//     (352 x 440, 24-bit), on which the browser and the options dialog
//     draw too;
//   gfx\interface\sorvel\options\btn_options.bmp: the menu's buttons (four
//     frames of 180 x 34, 24-bit), captioned by the game;
//   gfx\interface\sorvel\ibb\btn_saveload.bmp: the browser's OK and Cancel
//     (four frames of 100 x 26);
//   gfx\interface\sorvel\ibb\btn_minus.bmp, btn_plus.bmp: a slider's step
//     buttons (four frames of 14 x 14);
//   the menu's, the browser's and the dialog's texts.
#include <string>

#include "bmp_files.h"
#include "worldgen.h"

namespace worldgen {

namespace {

// Dark wood, so that the light captions read on it: lighter when pointed
// at, darker when pressed, grey when disabled.
Rgb Face(int frame) {
    if (frame == 3) return Rgb{84, 82, 78};
    const int light = frame == 1 ? 10 : frame == 2 ? -30 : 0;
    return Rgb{static_cast<std::uint8_t>(100 + light), static_cast<std::uint8_t>(70 + light),
               static_cast<std::uint8_t>(40 + light / 2)};
}

// Four frames of a bevelled button; `mark` draws on a frame's face.
template <typename Mark>
std::string Button(int width, int height, Mark mark) {
    return OpaqueBmp24(4 * width, height, [=](int x, int y) {
        const int cx = x % width;
        const int frame = x / width;
        if (cx == 0 || y == 0 || cx == width - 1 || y == height - 1) return kInk;
        if (mark(cx, y)) return frame == 3 ? Rgb{150, 146, 140} : Rgb{246, 238, 214};
        const Rgb face = Face(frame);
        // A light top edge and a dark foot give the bevel.
        if (y == 1 || cx == 1) return Rgb{static_cast<std::uint8_t>(face.r + 30), static_cast<std::uint8_t>(face.g + 30),
                                          static_cast<std::uint8_t>(face.b + 30)};
        return face;
    });
}

// The menu's picture: a dark panel with a gold frame and a lighter band
// where the title stands.
std::string Background() {
    constexpr int kWidth = 352, kHeight = 440;
    return OpaqueBmp24(kWidth, kHeight, [](int x, int y) {
        if (x < 3 || y < 3 || x >= kWidth - 3 || y >= kHeight - 3) return kInk;
        if (x < 6 || y < 6 || x >= kWidth - 6 || y >= kHeight - 6) return Rgb{200, 160, 60};
        if (y >= 18 && y < 56) return Rgb{70, 52, 34};
        return Rgb{static_cast<std::uint8_t>(44 + (x + y) % 5), 34, 24};
    });
}

void AddOptionTexts(World& world) {
    world.AddText(kInterfaceTable, "OPTHEADER", "Game Menu");
    world.AddText(kInterfaceTable, "OPTBTN_SAVE", "Save Game");
    world.AddText(kInterfaceTable, "OPTBTN_LOAD", "Load Game");
    world.AddText(kInterfaceTable, "OPTBTN_OPTIONS", "Options");
    world.AddText(kInterfaceTable, "OPTBTN_HINTS", "Hints");
    world.AddText(kInterfaceTable, "OPTBTN_QUIT", "Quit Game");
    world.AddText(kInterfaceTable, "OPTBTN_BACK", "Back to the Game");
    world.AddText(kInterfaceTable, "LOADGAME", "Load a Game");
    world.AddText(kInterfaceTable, "SAVEGAME", "Save the Game");
    world.AddText(kInterfaceTable, "NOFILE", "There is no saved game of that name.");
    world.AddText(kInterfaceTable, "OPTIONHEADER", "Options");
    world.AddText(kInterfaceTable, "INGAME_MESSAGES", "Message Settings");
    world.AddText(kInterfaceTable, "OPTION_SFXVOLUME", "Effects Volume");
    world.AddText(kInterfaceTable, "OPTION_MUSICVOLUME", "Music Volume");
    world.AddText(kInterfaceTable, "FEOPT_GAMESPEED", "Game Speed");
    static constexpr const char* kSpeeds[8] = {"Slowest", "Very slow", "Slow",      "Normal",
                                               "Fast",    "Very fast", "Very fast+", "Fastest"};
    for (int i = 0; i < 8; ++i) world.AddText(kInterfaceTable, "FEOPT_GAMESPEED" + std::to_string(i), kSpeeds[i]);
    world.AddText(kInterfaceTable, "FEOPT_FOGOFWAR", "Fog of War");
    world.AddText(kInterfaceTable, "FEOPT_OFF", "Off");
    world.AddText(kInterfaceTable, "FEOPT_ON", "On");
    world.AddText(kInterfaceTable, "FEOPT_AUTOSAVE", "Autosave");
    static constexpr const char* kAutosaves[5] = {"Never", "Every year", "Every 3 years", "Every 5 years",
                                                  "Every 10 years"};
    for (int i = 0; i < 5; ++i) world.AddText(kInterfaceTable, "FEOPT_AUTOSAVE" + std::to_string(i + 1), kAutosaves[i]);
}

void WriteOptionsMenu(World& world) {
    const std::string style = kStyleFolder;
    world.WriteFile(style + "options\\bg_options.bmp", Background());
    world.WriteFile(style + "options\\btn_options.bmp", Button(180, 34, [](int, int) { return false; }));
    world.WriteFile(style + "ibb\\btn_saveload.bmp", Button(100, 26, [](int, int) { return false; }));
    world.WriteFile(style + "ibb\\btn_minus.bmp", Button(14, 14, [](int x, int y) { return y == 7 && x >= 3 && x < 11; }));
    world.WriteFile(style + "ibb\\btn_plus.bmp", Button(14, 14, [](int x, int y) {
                        return (y == 7 && x >= 3 && x < 11) || (x == 7 && y >= 3 && y < 11);
                    }));
    AddOptionTexts(world);
}

}  // namespace

WORLDGEN_STEP("options menu", kRankData, WriteOptionsMenu);

}  // namespace worldgen
