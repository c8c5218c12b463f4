// The map modes' markers of countries, and the files a country reads when
// it takes another tag:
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

constexpr int kMarkerSide = 16;
constexpr int kWarFrames = 11;

std::uint8_t Cube(int r, int g, int b) { return CubeIndex(r, g, b); }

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
    for (const SampleCountry& country : countries)
        if (country.reserved.empty()) last = &country;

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
