// What the map shows of countries besides their settlements, and the files
// a country reads when it takes another tag:
//   gfx\map\shields\classic\shield_<TAG>.bmp: each country's shield, a strip
//     of 4 frames (plain, lit, pressed, greyed), with palette_shield.bmp;
//   gfx\interface\sorvel\map\modes\*.bmp: the map modes' markers of
//     alliances, wars, casus belli, the empire and claims (the war marker
//     an 11-frame strip), with palette_map_modes.bmp and
//     palette_map_modes_war.bmp under gfx\palettes\interface\sorvel;
//   db\leaders\leaders_<TAG>.txt and db\monarchs\monarchs_<TAG>.txt for the
//     last ordinary country, whose tag another country may take.
#include <cstdint>
#include <string>

#include "bmp_files.h"
#include "countries.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr int kShieldWidth = 24;
constexpr int kShieldHeight = 28;
constexpr int kShieldFrames = 4;
constexpr int kMarkerSide = 16;
constexpr int kWarFrames = 11;

std::uint8_t Cube(int r, int g, int b) { return static_cast<std::uint8_t>(2 + r * 36 + g * 6 + b); }

std::uint32_t TagHash(const std::string& tag) {
    std::uint32_t h = 2166136261u;
    for (const char c : tag) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return h;
}

// A heater shield per frame: the field and a band from the tag; the frames
// lighten, darken and grey the border.
std::string ShieldStrip(const std::string& tag) {
    const std::uint32_t h = TagHash(tag);
    const int r = static_cast<int>(h % 6), g = static_cast<int>((h / 6) % 6), b = static_cast<int>((h / 36) % 6);
    const std::uint8_t field = Cube(r, g, b);
    const std::uint8_t band = Cube(5 - r, 5 - g, (b + 3) % 6);
    const std::uint8_t borders[kShieldFrames] = {Cube(1, 1, 1), Cube(5, 5, 4), Cube(0, 0, 0), Cube(3, 3, 3)};
    return Bmp8(kShieldWidth * kShieldFrames, kShieldHeight, CubePalette(), [&](int x, int y) -> std::uint8_t {
        const int frame = x / kShieldWidth, column = x % kShieldWidth;
        const int inset = y < kShieldHeight / 2 ? 0 : (y - kShieldHeight / 2) * kShieldWidth / (kShieldHeight + 2);
        if (column < inset || column >= kShieldWidth - inset) return 0;
        if (column == inset || column == kShieldWidth - inset - 1 || y == 0 || y == kShieldHeight - 1)
            return borders[frame];
        if (frame == 3) return Cube(2, 2, 2);
        return y >= kShieldHeight / 3 && y < 2 * kShieldHeight / 3 ? band : field;
    });
}

// A marker: a shape on a transparent square in one colour.
std::string Marker(int shape, std::uint8_t colour, int frames = 1) {
    return Bmp8(kMarkerSide * frames, kMarkerSide, CubePalette(), [&](int x, int y) -> std::uint8_t {
        const int frame = x / kMarkerSide, cx = x % kMarkerSide - kMarkerSide / 2, cy = y - kMarkerSide / 2;
        switch (shape) {
            case 0: return cx * cx + cy * cy < 36 ? colour : 0;            // a disc
            case 1: return (cx == cy || cx == -cy) ? colour : 0;          // a cross
            case 2: return (cx > -5 && cx < 5 && cy > -5 && cy < 5) ? colour : 0;  // a square
            case 3: return cy > -6 && cy < 6 && (cx < 0 ? -cx : cx) < 6 - (cy + 6) / 2 ? colour : 0;  // a triangle
            default:  // flames rising with the frame
                return cy > 2 - (frame + cx + 8) % 7 && cy < 6 && cx > -6 && cx < 6 ? colour : 0;
        }
    });
}

}  // namespace

void WriteCountrySymbols(World& world) {
    const auto countries = BuildSampleCountries(world);
    const SampleCountry* last = nullptr;
    for (const SampleCountry& country : countries) {
        world.WriteFile("gfx\\map\\shields\\classic\\shield_" + country.tag + ".bmp", ShieldStrip(country.tag));
        if (country.reserved.empty()) last = &country;
    }

    const std::string folder = "gfx\\interface\\sorvel\\map\\modes\\";
    struct File {
        const char* name;
        int shape;
        std::uint8_t colour;
    };
    const File markers[] = {
        {"dynastic_alliance.bmp", 0, Cube(5, 4, 0)}, {"millitary_coop.bmp", 2, Cube(0, 0, 5)},
        {"defensive_alliance.bmp", 3, Cube(0, 4, 0)}, {"offensive_alliance.bmp", 3, Cube(5, 0, 0)},
        {"vassal.bmp", 0, Cube(3, 0, 4)},            {"casus_belli.bmp", 1, Cube(5, 2, 0)},
        {"HREprovince.bmp", 2, Cube(5, 5, 0)},       {"HREemperor.bmp", 0, Cube(5, 5, 0)},
        {"symbol_casusbelli.bmp", 1, Cube(5, 0, 0)}, {"symbol_claim.bmp", 3, Cube(4, 4, 4)},
        {"symbol_tot.bmp", 2, Cube(1, 1, 5)},        {"symbol_national.bmp", 0, Cube(0, 5, 5)},
    };
    for (const File& marker : markers) world.WriteFile(folder + marker.name, Marker(marker.shape, marker.colour));
    world.WriteFile(folder + "war.bmp", Marker(4, Cube(5, 1, 0), kWarFrames));
    world.WriteFile("gfx\\palettes\\interface\\sorvel\\palette_map_modes.bmp", PaletteBmp(CubePalette()));
    world.WriteFile("gfx\\palettes\\interface\\sorvel\\palette_map_modes_war.bmp", PaletteBmp(CubePalette()));

    if (last != nullptr) {
        world.WriteFile("db\\leaders\\leaders_" + last->tag + ".txt",
                        "# The leaders a country taking this tag inherits.\n"
                        "historicalleader = { name = \"Corvan Ashdell\" rank = 2 fire = 3 shock = 4 movement = 2 siege = 1 }\n"
                        "historicalleader = { name = \"Ilse Marrow\" rank = 1 fire = 2 shock = 2 movement = 4 siege = 0 }\n");
        world.WriteFile("db\\monarchs\\monarchs_" + last->tag + ".txt",
                        "# The rulers a country taking this tag inherits.\n"
                        "historicalmonarch = { name = \"Edric the Tall\" ADM = 6 DIP = 4 MIL = 5 }\n"
                        "historicalmonarch = { name = \"Maud of the Fens\" ADM = 4 DIP = 7 MIL = 3 }\n");
    }
}

WORLDGEN_STEP("country symbols", kRankData, WriteCountrySymbols);

}  // namespace worldgen
