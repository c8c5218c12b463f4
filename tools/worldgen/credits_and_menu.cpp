// The credits and the main menu's pictures and texts:
//   gfx\frontend\bg_credits.bmp: the credits page's background, a night
//     sky over a dark sea with a lighthouse, darkest in the middle column
//     where the credits scroll (800 x 600, 24-bit);
//   gfx\frontend\credits\bar.bmp: the carved bar laid over the rows that
//     enter and leave (500 x 40, 24-bit);
//   gfx\interface\sorvel\ibb\btn_frontend_big.bmp: the main menu's large
//     button, four frames (normal, lit, pressed, disabled) of 220 x 34,
//     24-bit;
//   db\interface\credits.txt: the project's own credits;
//   the texts of the main menu's buttons, its mod box and the base game's
//     entry of the mod list.
#include <cmath>
#include <cstdint>
#include <string>

#include "bmp_files.h"
#include "worldgen.h"

namespace worldgen {

namespace {

// A repeatable value from 0 to 1 for a point and a seed.
double Speckle(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 40503u ^ seed;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return (h & 0xFFFF) / 65535.0;
}

std::string CreditsBackground(XorShiftRandom& random) {
    constexpr int kWidth = 800, kHeight = 600, kHorizon = 430;
    const std::uint32_t seed = random.Below(1u << 30);
    const int towerX = 640 + static_cast<int>(random.Below(80));
    return OpaqueBmp24(kWidth, kHeight, [=](int x, int y) {
        // The middle column where the text scrolls stays dark and quiet.
        const double column = std::abs(x - 400) < 260 ? 0.55 : 1.0;
        if (y < kHorizon) {
            Rgb sky = Mix(Rgb{4, 6, 20}, Rgb{30, 36, 78}, y / double(kHorizon));
            if (Speckle(x, y, seed) > 0.9985) sky = Rgb{230, 230, 210};
            // The lighthouse and its beam.
            if (std::abs(x - towerX) < 8 - (kHorizon - y) / 40 && y > kHorizon - 150) return Rgb{60, 50, 46};
            const double beam = std::abs((y - (kHorizon - 150)) + (x - towerX) * 0.18);
            if (x < towerX && beam < 12) sky = Mix(sky, Rgb{250, 230, 160}, 0.3 * (1 - beam / 12));
            return Mix(Rgb{0, 0, 0}, sky, column);
        }
        const double depth = (y - kHorizon) / double(kHeight - kHorizon);
        Rgb sea = Mix(Rgb{20, 28, 56}, Rgb{4, 8, 18}, depth);
        if (Speckle(x / 5, y, seed + 1) > 0.93) sea = Mix(sea, Rgb{120, 130, 160}, 0.5);
        return Mix(Rgb{0, 0, 0}, sea, column);
    });
}

// Carved wood with a gold line along its long edges.
std::string CreditsBar() {
    constexpr int kWidth = 500, kHeight = 40;
    return OpaqueBmp24(kWidth, kHeight, [](int x, int y) {
        if (y == 2 || y == kHeight - 3) return Rgb{200, 160, 70};
        const double grain = 0.5 + 0.5 * std::sin(x * 0.13 + std::sin(y * 0.7) * 2.0);
        return Mix(Rgb{30, 20, 12}, Rgb{74, 50, 30}, grain);
    });
}

// The large button: a bevelled plank in four frames.
std::string BigButton() {
    constexpr int kWidth = 220, kHeight = 34;
    return OpaqueBmp24(4 * kWidth, kHeight, [](int x, int y) {
        const int frame = x / kWidth;
        const int cx = x % kWidth;
        if (cx == 0 || y == 0 || cx == kWidth - 1 || y == kHeight - 1) return Rgb{40, 28, 18};
        const bool pressed = frame == 2;
        const bool lightEdge = pressed ? (cx == kWidth - 2 || y == kHeight - 2) : (cx == 1 || y == 1);
        const bool darkEdge = pressed ? (cx == 1 || y == 1) : (cx == kWidth - 2 || y == kHeight - 2);
        if (lightEdge) return Rgb{230, 200, 130};
        if (darkEdge) return Rgb{70, 50, 30};
        const Rgb top = frame == 1 ? Rgb{200, 164, 104} : frame == 3 ? Rgb{110, 100, 90} : Rgb{176, 140, 86};
        const Rgb bottom = frame == 3 ? Rgb{80, 74, 68} : Rgb{120, 90, 52};
        return Mix(top, bottom, y / double(kHeight));
    });
}

// "#d" chooses the font of the line (0 small to 5 the largest), "#d-" that
// of the next line, "!" is a blank row and "-END" the end.
constexpr const char* kCredits =
    "#5-\n"
    "Vastmere\n"
    "!\n"
    "#3Made by\n"
    "The Vastmere developers\n"
    "#4!\n"
    "#3The sample world\n"
    "Maps, pictures, sounds, music and texts written by the world generator\n"
    "Its fonts are drawn from DejaVu Sans, a free font\n"
    "#4!\n"
    "#3Built with\n"
    "#2SDL2 and SDL2_mixer\n"
    "Windows, input, pictures and sound\n"
    "#2FFmpeg\n"
    "Movies and music\n"
    "#2ENet\n"
    "Network games\n"
    "#2bzip2\n"
    "Compressed saves\n"
    "#2FreeType\n"
    "Drawing the fonts\n"
    "#2LAME\n"
    "Encoding the music\n"
    "#2GoogleTest and Google Benchmark\n"
    "Tests and speed measurements\n"
    "#4!\n"
    "#0Thank you for playing.\n"
    "-END\n"
    "Anything after the end line is not shown.\n";

void WriteCreditsAndMenu(World& world) {
    XorShiftRandom random = world.RandomFor("credits and main menu");
    world.WriteFile("gfx\\frontend\\bg_credits.bmp", CreditsBackground(random));
    world.WriteFile("gfx\\frontend\\credits\\bar.bmp", CreditsBar());
    world.WriteFile(std::string(kPictureFolder) + "btn_frontend_big.bmp", BigButton());
    world.WriteFile("db\\interface\\credits.txt", kCredits);

    world.AddText("interface.csv", "FEMAINBTN_TUTORIAL", "Tutorial");
    world.AddText("interface.csv", "FEMAINBTN_SINGLE", "Single Player");
    world.AddText("interface.csv", "FEMAINBTN_MULTIPLAYER", "Multiplayer");
    world.AddText("interface.csv", "FEMAINBTN_CREDITS", "Credits");
    world.AddText("interface.csv", "FEMAINBTN_SETTINGS", "Settings");
    world.AddText("interface.csv", "FEMAINBTN_EXIT", "Exit");
    world.AddText("interface.csv", "FEMAIN_SELECTMOD", "Choose a mod");
}

}  // namespace

WORLDGEN_STEP("credits and main menu", kRankData, WriteCreditsAndMenu);

}  // namespace worldgen
