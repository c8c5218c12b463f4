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
#include <cmath>
#include <cstdint>
#include <iterator>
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

// Two colours and a pattern of the heraldic ones.
struct Emblem {
    std::uint8_t field;
    std::uint8_t charge;
    int pattern;  // kEmblemPatterns below
};

// Bands across, bands down, a cross, a saltire, quarters, a disc, a
// wedge at the hoist, a border.
constexpr int kEmblemPatterns = 8;
const std::uint8_t kTinctures[] = {
    CubeIndex(5, 0, 0), CubeIndex(0, 1, 4), CubeIndex(0, 3, 1), CubeIndex(5, 4, 0),
    CubeIndex(5, 5, 5), CubeIndex(0, 0, 0), CubeIndex(3, 0, 3), CubeIndex(5, 2, 0),
    CubeIndex(2, 4, 5), CubeIndex(2, 0, 0), CubeIndex(0, 1, 0), CubeIndex(4, 3, 2),
};
constexpr int kTinctureCount = static_cast<int>(std::size(kTinctures));
// Every pattern with every field and every other charge.
constexpr int kEmblemCount = kEmblemPatterns * kTinctureCount * (kTinctureCount - 1);

// The emblem of a number below kEmblemCount: numbers apart give emblems
// apart, and neighbouring numbers look unlike (a step of a prime to the
// count walks through patterns and colours at once).
Emblem EmblemOf(int number) {
    const int c = static_cast<int>((static_cast<long long>(number) * 97) % kEmblemCount);
    const int pattern = c % kEmblemPatterns;
    const int field = (c / kEmblemPatterns) % kTinctureCount;
    const int offset = c / (kEmblemPatterns * kTinctureCount);
    const int charge = (field + 1 + offset) % kTinctureCount;
    return Emblem{kTinctures[field], kTinctures[charge], pattern};
}

bool IsCharge(const Emblem& e, int x, int y, int width, int height) {
    // The position across the cloth, 0 to 1 from the top left.
    const double u = (x + 0.5) / width, v = (y + 0.5) / height;
    switch (e.pattern) {
        case 0: return v >= 1.0 / 3 && v < 2.0 / 3;
        case 1: return u >= 1.0 / 3 && u < 2.0 / 3;
        case 2: return std::abs(u - 0.4) < 0.1 || std::abs(v - 0.5) < 0.12;
        case 3: return std::abs(u - v) < 0.12 || std::abs(u + v - 1) < 0.12;
        case 4: return (u < 0.5) == (v < 0.5);
        case 5: return (u - 0.5) * (u - 0.5) * width * width + (v - 0.5) * (v - 0.5) * height * height <
                       0.09 * std::min(width, height) * std::min(width, height);
        case 6: return u < 0.5 - std::abs(v - 0.5);
        default: return u < 0.15 || u > 0.85 || v < 0.18 || v > 0.82;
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
    const std::vector<SampleCountry> countries = BuildSampleCountries(world);
    const int count = static_cast<int>(countries.size());
    if (2 * count > kEmblemCount) {
        world.Fail("settlement pictures: more countries than emblems");
        return;
    }
    for (int i = 0; i < count; ++i) {
        const SampleCountry& country = countries[static_cast<std::size_t>(i)];
        int variant = 0;
        for (const std::string& flagName : SampleFlagNames(country)) {
            // Each country and each of its flag names an emblem of its own.
            const Emblem emblem = EmblemOf(i + count * variant++);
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
