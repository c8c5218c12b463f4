// What the map shows of settlements and constructions:
//   gfx\map\flags\flag_<TAG><flag name>.bmp for every country and each
//     flag name it can carry (none, and the "<TAG>_republic" its events
//     give), and under gfx\map\flags\special\ the empire's, the exiled
//     and the retreat flags (flag_HRE, flag_exiled, flag_retreat): 25-frame
//     strips of a waving flag, with gfx\palettes\palette_flag.bmp;
//   gfx\map\shields\classic\small\smallshield_<TAG><flag name>.bmp: each
//     country's small shield, and shield_<TAG><flag name>.bmp beside the
//     small folder its shield, a strip of 4 frames (plain,
//     lit, pressed, greyed), with gfx\palettes\palette_shield.bmp;
//   the texts of constructions (their kinds and the months remaining) and
//   of the fortress levels.
#include <cstdint>
#include <string>
#include <vector>

#include "bmp_files.h"
#include "countries.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr int kFlagWidth = 16;
constexpr int kFlagHeight = 12;
constexpr int kFlagFrames = 25;
constexpr int kShieldWidth = 12;
constexpr int kShieldHeight = 14;

// A colour of the cube palette: each channel 0 to 5.

// Two colours and a pattern drawn from the tag, the same on every run.
struct Emblem {
    std::uint8_t field;
    std::uint8_t charge;
    int pattern;  // 0 bands across, 1 bands down, 2 a cross
};

Emblem EmblemOf(const std::string& tag) {
    std::uint32_t h = 2166136261u;
    for (const char c : tag) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    const int r = static_cast<int>(h % 6), g = static_cast<int>((h / 6) % 6), b = static_cast<int>((h / 36) % 6);
    return Emblem{CubeIndex(r, g, b), CubeIndex(5 - r, 5 - g, (b + 3) % 6), static_cast<int>((h / 216) % 3)};
}

bool IsCharge(const Emblem& e, int x, int y, int width, int height) {
    switch (e.pattern) {
        case 0:
            return y >= height / 3 && y < 2 * height / 3;
        case 1:
            return x >= width / 3 && x < 2 * width / 3;
        default:
            return x == width / 2 || x == width / 2 - 1 || y == height / 2;
    }
}

// A strip of frames of the flag waving: each frame shifts the columns up
// or down by a sine step.
std::string FlagStrip(const Emblem& e) {
    static constexpr int kWave[] = {0, 0, 1, 1, 1, 0, 0, -1, -1, -1};
    return Bmp8(kFlagWidth * kFlagFrames, kFlagHeight, CubePalette(), [&](int x, int y) -> std::uint8_t {
        const int frame = x / kFlagWidth, column = x % kFlagWidth;
        const int shift = kWave[(column / 2 + frame) % 10];
        const int row = y - shift - 1;
        if (column == 0) return CubeIndex(1, 1, 1);  // the staff
        if (row < 0 || row >= kFlagHeight - 3) return 0;
        return IsCharge(e, column, row, kFlagWidth, kFlagHeight - 3) ? e.charge : e.field;
    });
}

std::string Shield(const Emblem& e, int width, int height) {
    return Bmp8(width, height, CubePalette(), [&](int x, int y) -> std::uint8_t {
        // A heater shield: straight above, narrowing to a point below.
        const int inset = y < height / 2 ? 0 : (y - height / 2) * width / (2 * height / 2 + 2);
        if (x < inset || x >= width - inset) return 0;
        if (x == inset || x == width - inset - 1 || y == 0 || y == height - 1) return CubeIndex(1, 1, 1);
        return IsCharge(e, x, y, width, height) ? e.charge : e.field;
    });
}

// The shield in four frames: the border plain, lit and pressed, then the
// whole shield greyed.
std::string ShieldStrip(const Emblem& e) {
    constexpr int kWidth = 24, kHeight = 28, kFrames = 4;
    const std::uint8_t borders[kFrames] = {CubeIndex(1, 1, 1), CubeIndex(5, 5, 4), CubeIndex(0, 0, 0), CubeIndex(3, 3, 3)};
    return Bmp8(kWidth * kFrames, kHeight, CubePalette(), [&](int x, int y) -> std::uint8_t {
        const int frame = x / kWidth, column = x % kWidth;
        const int inset = y < kHeight / 2 ? 0 : (y - kHeight / 2) * kWidth / (kHeight + 2);
        if (column < inset || column >= kWidth - inset) return 0;
        if (column == inset || column == kWidth - inset - 1 || y == 0 || y == kHeight - 1) return borders[frame];
        if (frame == kFrames - 1) return CubeIndex(2, 2, 2);
        return IsCharge(e, column, y, kWidth, kHeight) ? e.charge : e.field;
    });
}

void WriteSettlementPictures(World& world) {
    world.WriteFile("gfx\\palettes\\palette_flag.bmp", PaletteBmp(CubePalette()));
    world.WriteFile("gfx\\palettes\\palette_shield.bmp", PaletteBmp(CubePalette()));
    for (const SampleCountry& country : BuildSampleCountries(world)) {
        for (const std::string& flagName : SampleFlagNames(country)) {
            // A flag name gives the country another emblem of its colours.
            Emblem emblem = EmblemOf(country.tag);
            if (!flagName.empty()) emblem.pattern = (emblem.pattern + 1) % 3;
            const std::string name = country.tag + flagName;
            world.WriteFile("gfx\\map\\flags\\flag_" + name + ".bmp", FlagStrip(emblem));
            world.WriteFile("gfx\\map\\shields\\classic\\small\\smallshield_" + name + ".bmp",
                            Shield(emblem, kShieldWidth, kShieldHeight));
            world.WriteFile("gfx\\map\\shields\\classic\\shield_" + name + ".bmp", ShieldStrip(emblem));
        }
    }
    world.WriteFile("gfx\\map\\flags\\special\\flag_HRE.bmp", FlagStrip(Emblem{CubeIndex(5, 4, 0), CubeIndex(0, 0, 0), 2}));
    // Exiled: grey with a black band; retreating: white with a red cross.
    world.WriteFile("gfx\\map\\flags\\special\\flag_exiled.bmp", FlagStrip(Emblem{CubeIndex(3, 3, 3), CubeIndex(0, 0, 0), 0}));
    world.WriteFile("gfx\\map\\flags\\special\\flag_retreat.bmp", FlagStrip(Emblem{CubeIndex(5, 5, 5), CubeIndex(5, 0, 0), 2}));

    static constexpr const char* kTexts[][2] = {
        {"CONSTRUCTIONFORT", "Fortress under construction"},
        {"CONSTRUCTIONARMY", "Army being raised"},
        {"CONSTRUCTIONNAVY", "Ships being built"},
        {"CONSTRUCTIONTP", "Trading post being founded"},
        {"CONSTRUCTIONCOLONY", "Colony being founded"},
        {"CONSTRUCTIONMAN", "Manufactory under construction"},
        {"CONSTRUCTIONSHIPYARD", "Shipyard under construction"},
        {"CONSTRUCTIONBARRACK", "Barracks under construction"},
        {"CONSTRUCTIONIMPROVEMENT", "Improvement under construction"},
        {"CONSTRUCTIONMISSIONARY", "Missionary at work"},
        {"CONSTRUCTIONREMAIN", "\\n%d months remaining"},
        {"CONSTRUCTIONREMAIN2", "\\nLess than a month remaining"},
        {"EYRFORT0", "No fortress"},
        {"EYRFORT1", "Palisade"},
        {"EYRFORT2", "Stone walls"},
        {"EYRFORT3", "Keep"},
        {"EYRFORT4", "Castle"},
        {"EYRFORT5", "Bastions"},
        {"EYRFORT6", "Star fortress"},
    };
    for (const auto& text : kTexts) world.AddText("interface.csv", text[0], text[1]);
}

}  // namespace

WORLDGEN_STEP("settlement pictures", kRankData, WriteSettlementPictures);

}  // namespace worldgen
