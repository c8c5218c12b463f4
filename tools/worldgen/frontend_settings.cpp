// The settings page's world, for the interface style "sorvel":
//   gfx\frontend\bg_settings.bmp: the page's background (800 x 600, 24-bit);
//   gfx\interface\sorvel\ibb\btn_frontend.bmp: the front-end button, four
//     frames of 130 x 36; box_singlesize.bmp (300 x 40),
//     box_doublesize_dropdown.bmp (220 x 100) and box_triplesize.bmp
//     (220 x 150): the settings boxes, 24-bit;
//   gfx\interface\sorvel\ibb\btn_frontend_shadow.bmp,
//     btn_frontend_big_shadow.bmp, box_doublesize_shadow.bmp,
//     box_triplesize_shadow.bmp: the shadows drawn under them, 8-bit, index
//     0 clear and 1 shadow;
//   gfx\interface\sorvel\cursors\cursor_wait_ani.bmp: the wait cursor, an
//     hourglass turning in 15 frames of 24 x 24;
//   the style descriptions gfx\map\shields\classic.txt,
//     gfx\fonts\sorvel.txt, localisation\english.txt,
//     gfx\interface\sorvel.txt and db\map\colorscales\sorvel.txt;
//   a small demonstration mod: mods\demo.txt and mods\demo\ with its own
//     main-page background (its texts: demo_mod_texts.cpp);
//   the loading steps' texts, the settings page's and its drop-downs'.
#include <cmath>
#include <cstdint>
#include <string>

#include "bmp_files.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr int kButtonWidth = 130;
constexpr int kButtonHeight = 36;
constexpr int kWaitSide = 24;
constexpr int kWaitFrames = 15;

// Four frames of the front-end button: carved wood, lighter when pointed
// at, darker when pressed, grey when disabled.
std::string FrontEndButton() {
    return OpaqueBmp24(4 * kButtonWidth, kButtonHeight, [](int x, int y) {
        const int frame = x / kButtonWidth;
        const int cx = x % kButtonWidth;
        if (cx == 0 || y == 0 || cx == kButtonWidth - 1 || y == kButtonHeight - 1) return kInk;
        const Rgb wood[4] = {{96, 62, 34}, {122, 82, 46}, {70, 44, 24}, {60, 56, 52}};
        return Mix(wood[frame], Rgb{20, 14, 8}, (y % 6 == 0) ? 0.2 : 0.0);
    });
}

// A parchment box with a dark frame and room at the top for its caption.
std::string Box(int width, int height) {
    return OpaqueBmp24(width, height, [=](int x, int y) {
        if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2) return kInk;
        if (y == 32) return Rgb{120, 92, 56};
        return Mix(Rgb{74, 56, 36}, Rgb{96, 74, 48}, (x + y) % 7 / 7.0);
    });
}

// A shadow of the size: index 1 (shadow) with a clear rounded corner.
std::string Shadow(int width, int height) {
    Palette palette = RampPalette(Rgb{0, 0, 0}, Rgb{255, 255, 255});
    return Bmp8(width, height, palette, [=](int x, int y) -> std::uint8_t {
        const bool corner = (x < 3 && y < 3) || (x >= width - 3 && y >= height - 3);
        return corner ? 0 : 1;
    });
}

// The hourglass, its sand running down as the frames go on, on pure green.
std::string WaitCursor() {
    return Bmp24(kWaitFrames * kWaitSide, kWaitSide, [](int x, int y) {
        const int frame = x / kWaitSide;
        const int cx = x % kWaitSide - kWaitSide / 2;
        const int half = kWaitSide / 2;
        const int spread = std::abs(y - half);
        if (y < 2 || y >= kWaitSide - 2) return cx >= -8 && cx < 8 ? kInk : Rgb{0, 255, 0};
        if (std::abs(cx) > spread * 2 / 3 + 1) return Rgb{0, 255, 0};
        if (std::abs(cx) == spread * 2 / 3 + 1) return kInk;
        const int sandTop = 2 + frame * (half - 2) / (kWaitFrames - 1);
        const int sandBottom = kWaitSide - 2 - frame * (half - 2) / (kWaitFrames - 1);
        const bool sand = (y < half && y >= sandTop) || (y > half && y >= sandBottom) || cx == 0;
        return sand ? Rgb{226, 190, 96} : Rgb{200, 220, 236};
    });
}

// The settings page: a dark map table with a faint grid.
std::string SettingsBackground() {
    return OpaqueBmp24(800, 600, [](int x, int y) {
        if (x % 50 == 0 || y % 50 == 0) return Rgb{58, 44, 30};
        return Mix(Rgb{38, 28, 20}, Rgb{64, 48, 32}, (x * 3 + y * 5) % 11 / 11.0);
    });
}

// The main page as the demonstration mod shows it: a plain sea-green chart.
std::string DemoBackground() {
    return OpaqueBmp24(800, 600, [](int x, int y) {
        if (x % 100 == 0 || y % 100 == 0) return Rgb{20, 70, 64};
        return Rgb{40, 120, 110};
    });
}

std::string StyleDescription(const char* category, const char* dir, const char* name,
                             const char* remark) {
    std::string text = std::string(category) + " = {\n";
    text += std::string("\tdir = \"") + dir + "\"\n";
    text += std::string("\tname = \"") + name + "\"\n";
    text += std::string("\tremark = \"") + remark + "\"\n";
    text += "}\n";
    return text;
}

void WriteFrontEndSettings(World& world) {
    const std::string ibb(kPictureFolder);
    world.WriteFile("gfx\\frontend\\bg_settings.bmp", SettingsBackground());
    world.WriteFile(ibb + "btn_frontend.bmp", FrontEndButton());
    world.WriteFile(ibb + "box_singlesize.bmp", Box(300, 40));
    world.WriteFile(ibb + "box_doublesize_dropdown.bmp", Box(220, 100));
    world.WriteFile(ibb + "box_triplesize.bmp", Box(220, 150));
    world.WriteFile(ibb + "btn_frontend_shadow.bmp", Shadow(kButtonWidth, kButtonHeight));
    world.WriteFile(ibb + "btn_frontend_big_shadow.bmp", Shadow(220, 48));
    world.WriteFile(ibb + "box_doublesize_shadow.bmp", Shadow(220, 100));
    world.WriteFile(ibb + "box_triplesize_shadow.bmp", Shadow(220, 150));
    world.WriteFile("gfx\\interface\\sorvel\\cursors\\cursor_wait_ani.bmp", WaitCursor());

    world.WriteFile("gfx\\map\\shields\\classic.txt",
                    StyleDescription("shields", "classic", "Classic shields", "The painted shields."));
    world.WriteFile("gfx\\fonts\\sorvel.txt",
                    StyleDescription("font", "sorvel", "Sorvel", "The game's own lettering."));
    world.WriteFile("localisation\\english.txt",
                    StyleDescription("language", "english", "English", "All texts in English."));
    world.WriteFile("gfx\\interface\\sorvel.txt",
                    StyleDescription("interface", "sorvel", "Sorvel", "Carved wood and parchment."));
    world.WriteFile("db\\map\\colorscales\\sorvel.txt",
                    StyleDescription("colorscales", "sorvel", "Sorvel", "The map's own colours."));

    world.WriteFile("mods\\demo.txt",
                    "mod = {\n"
                    "\tname = \"Demonstration\"\n"
                    "\tdir = \"demo\"\n"
                    "\tremark = \"A small mod: another main page and a few texts.\"\n"
                    "}\n");
    world.WriteFile("mods\\demo\\gfx\\frontend\\bg_start.bmp", DemoBackground());

    world.AddText("interface.csv", "INIT_PROVINCES", "Laying out the provinces...");
    world.AddText("interface.csv", "INIT_SCENARIO", "Reading the scenario...");
    world.AddText("interface.csv", "INIT_SCRIPT", "Preparing the events...");
    world.AddText("interface.csv", "FEBTN_BACK", "Back");
    world.AddText("interface.csv", "FEBTN_ACCEPT", "Accept");
    world.AddText("interface.csv", "FESETTINGS_ORIGINAL", "The base game");
    world.AddText("interface.csv", "FESETTINGS_LANGUAGE", "Language");
    world.AddText("interface.csv", "FESETTINGS_FONT", "Font");
    world.AddText("interface.csv", "FESETTINGS_INTERFACE", "Interface");
    world.AddText("interface.csv", "FESETTINGS_COLORSCALES", "Map colours");
    world.AddText("interface.csv", "FESETTINGS_RESOLUTION", "Screen size");
    world.AddText("interface.csv", "FESETTINGS_FULLSCREEN", "Full screen");
    world.AddText("interface.csv", "FESETTINGS_SHIELDS", "Shields");
    world.AddText("interface.csv", "FESETTINGS_MOD", "Mod");
    world.AddText("interface.csv", "FESETTINGS_MUSIC", "Music");
    world.AddText("interface.csv", "FESETTINGS_RESTART",
                  "The new screen settings take effect when the game starts again.");
    world.AddText("interface.csv", "DROPDOWN_NO_LANGUAGE", "No language");
    world.AddText("interface.csv", "DROPDOWN_NO_RESOLUTION", "No screen size");
    world.AddText("interface.csv", "DROPDOWN_NO_FONT", "No font");
    world.AddText("interface.csv", "DROPDOWN_NO_SHIELDS", "No shields");
    world.AddText("interface.csv", "DROPDOWN_NO_MOD", "No mod");
    world.AddText("interface.csv", "DROPDOWN_NO_INTERFACE", "No interface");
    world.AddText("interface.csv", "DROPDOWN_NO_COLORSCALES", "No map colours");
}

}  // namespace

WORLDGEN_STEP("front-end settings", kRankData, WriteFrontEndSettings);

}  // namespace worldgen
