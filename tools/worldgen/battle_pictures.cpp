// The battle and siege panels of the side bar, for the interface style
// "sorvel":
//   gfx\interface\sorvel\iw_battle.bmp: the panel (224 x 400), 24-bit;
//   gfx\interface\sorvel\crb\: winner_gauge.bmp (nine frames of 80 x 24,
//     from the attacker's end to the defender's), advantage_cavalry.bmp and
//     advantage_wind.bmp (24 x 12), siege_levels.bmp (twelve frames of
//     40 x 40, the walls crumbling), siege_ratings.bmp (196 x 16) and
//     breach.bmp (24 x 24);
//   gfx\interface\sorvel\siege_lock.bmp (16 x 16);
//   gfx\interface\sorvel\reorganisation\: attrition.bmp (16 x 16), fire.bmp
//     and shock.bmp (20 x 20), the troop pictures infantry1..4,
//     cavalry1..4, artillery1..4 (one per unit picture level) and warships,
//     galleys, transports (50 x 30);
//   gfx\map\terrains\crb\combatbg_<terrain>.bmp for every terrain, with a
//     winter form combatbg_<terrain>winter.bmp for every land and river
//     terrain, and
//     special\combatbg_assault.bmp (200 x 124);
//   the texts of the panels' titles, roll-overs, garrison and assault hint.
#include <string>

#include "bmp_files.h"
#include "faces.h"
#include "figures.h"
#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr int kGroundWidth = 200;
constexpr int kGroundHeight = 124;

std::string Framed(int width, int height, Rgb fill) {
    return OpaqueBmp24(width, height, [=](int x, int y) {
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1) return kInk;
        return Mix(fill, kInk, ((x / 3 + y / 3) % 5) * 0.02);
    });
}

// A round badge on a transparent ground.
std::string Badge(int size, Rgb colour) {
    return Bmp24(size, size, [=](int x, int y) {
        const int dx = 2 * x + 1 - size;
        const int dy = 2 * y + 1 - size;
        if (dx * dx + dy * dy > (size - 1) * (size - 1)) return kClear;
        return Mix(colour, kInk, (dx + dy) > 0 ? 0.25 : 0.0);
    });
}

// Nine frames: the marker walks from the attacker's end (frame 0) to the
// defender's (frame 8).
std::string WinnerGauge() {
    constexpr int kWidth = 80;
    constexpr int kHeight = 24;
    return OpaqueBmp24(9 * kWidth, kHeight, [=](int x, int y) {
        const int frame = x / kWidth;
        const int cx = x % kWidth;
        if (cx == 0 || y == 0 || cx == kWidth - 1 || y == kHeight - 1) return kInk;
        const int marker = 6 + frame * (kWidth - 12) / 8;
        if (cx >= marker - 2 && cx <= marker + 2) return Rgb{250, 230, 120};
        return Mix(Rgb{40, 90, 160}, Rgb{170, 40, 30}, static_cast<double>(cx) / kWidth);
    });
}

// Twelve frames of a wall that loses a course of stones per level.
std::string SiegeLevels() {
    constexpr int kSize = 40;
    return OpaqueBmp24(12 * kSize, kSize, [=](int x, int y) {
        const int frame = x / kSize;
        const int cx = x % kSize;
        const int top = 4 + frame * 3;
        if (y < top) return Rgb{150, 180, 210};
        const bool mortar = y % 6 == 0 || (cx + (y / 6) * 4) % 10 == 0;
        return mortar ? Rgb{90, 80, 70} : Rgb{170, 150, 120};
    });
}

// The battle ground of a terrain: sky over the terrain's ground, white
// fields in winter.
std::string Ground(int seed, bool winter) {
    const Rgb ground = winter ? Rgb{232, 236, 240}
                              : Rgb{static_cast<std::uint8_t>(70 + (seed * 37) % 120),
                                    static_cast<std::uint8_t>(90 + (seed * 53) % 100),
                                    static_cast<std::uint8_t>(40 + (seed * 29) % 90)};
    return OpaqueBmp24(kGroundWidth, kGroundHeight, [=](int x, int y) {
        if (y < kGroundHeight / 3) return Mix(Rgb{120, 160, 210}, Rgb{220, 230, 240}, y * 3.0 / kGroundHeight);
        return Mix(ground, kInk, ((x * 7 + y * 3 + seed) % 11) * 0.015);
    });
}

void WriteTexts(World& world) {
    static constexpr const char* kTexts[][2] = {
        {"HEAD_LAN", "Land forces"},
        {"HEAD_NAV", "Naval forces"},
        {"HEAD_SIE", "Siege"},
        {"GARRISON", "Garrison"},
        {"RATIO0", "Overwhelming odds for the attacker"},
        {"RATIO1", "Great odds for the attacker"},
        {"RATIO2", "Good odds for the attacker"},
        {"RATIO3", "The attacker has the edge"},
        {"RATIO4", "Even odds"},
        {"RATIO5", "The defender has the edge"},
        {"RATIO6", "Good odds for the defender"},
        {"RATIO7", "Great odds for the defender"},
        {"RATIO8", "Overwhelming odds for the defender"},
        {"RATIO_D", "How the two sides' troops, fire and shock weigh against each other."},
        {"CRB_ROLL_AFIRE", "The attacker's fire"},
        {"CRB_ROLL_ASHOCK", "The attacker's shock"},
        {"CRB_ROLL_DFIRE", "The defender's fire"},
        {"CRB_ROLL_DSHOCK", "The defender's shock"},
        {"CRB_ROLL_DADA", "The share of the strength in this phase, and the difference of the modifiers."},
        {"CRBINF", "Infantry"},
        {"CRBCAV", "Cavalry"},
        {"CRBART", "Artillery"},
        {"CRBWAR", "Warships"},
        {"CRBGAL", "Galleys"},
        {"CRBTRA", "Transports"},
        {"CRBBREACH", "The walls are breached"},
        {"CRBSIEGE1", "The siege has just begun"},
        {"CRBSIEGE2", "The siege goes slowly"},
        {"CRBSIEGE3", "The walls are damaged"},
        {"CRBSIEGE4", "The walls are badly damaged"},
        {"CRBSIEGE5", "The garrison is starving"},
        {"CRBSIEGE6", "The fortress is about to fall"},
        {"BUTTON_0088", "Assault"},
        {"ASSAULT_NOINF", "Only infantry can storm the walls."},
    };
    for (const auto& text : kTexts) world.AddText("interface.csv", text[0], text[1]);
}

void WriteBattlePictures(World& world) {
    const std::string style(kStyleFolder);
    world.WriteFile(style + "iw_battle.bmp", Framed(224, 400, PanelTone(Rgb{200, 182, 140})));
    world.WriteFile(style + "crb\\winner_gauge.bmp", WinnerGauge());
    world.WriteFile(style + "crb\\advantage_cavalry.bmp", Framed(24, 12, Rgb{200, 160, 60}));
    world.WriteFile(style + "crb\\advantage_wind.bmp", Framed(24, 12, Rgb{120, 170, 220}));
    world.WriteFile(style + "crb\\siege_levels.bmp", SiegeLevels());
    world.WriteFile(style + "crb\\siege_ratings.bmp", Framed(196, 16, Rgb{160, 140, 100}));
    world.WriteFile(style + "crb\\breach.bmp", Badge(24, Rgb{60, 50, 40}));
    world.WriteFile(style + "siege_lock.bmp", Badge(16, Rgb{180, 160, 60}));

    const std::string kinds = style + "reorganisation\\";
    world.WriteFile(kinds + "attrition.bmp", Badge(16, Rgb{120, 40, 40}));
    world.WriteFile(kinds + "fire.bmp", Badge(20, Rgb{230, 110, 30}));
    world.WriteFile(kinds + "shock.bmp", Badge(20, Rgb{150, 150, 170}));
    for (int level = 1; level <= 4; ++level) {
        world.WriteFile(kinds + "infantry" + std::to_string(level) + ".bmp", TroopFigure(TroopKind::kInfantry, level));
        world.WriteFile(kinds + "cavalry" + std::to_string(level) + ".bmp", TroopFigure(TroopKind::kCavalry, level));
        world.WriteFile(kinds + "artillery" + std::to_string(level) + ".bmp", TroopFigure(TroopKind::kArtillery, level));
    }
    world.WriteFile(kinds + "warships.bmp", TroopFigure(TroopKind::kWarships, 1));
    world.WriteFile(kinds + "galleys.bmp", TroopFigure(TroopKind::kGalleys, 1));
    world.WriteFile(kinds + "transports.bmp", TroopFigure(TroopKind::kTransports, 1));

    const std::string grounds(kGroundFolder);
    int seed = 0;
    for (const TerrainKind& terrain : ModelTerrains()) {
        ++seed;
        world.WriteFile(grounds + "combatbg_" + terrain.name + ".bmp", Ground(seed, false));
        if (std::string(terrain.type) != "naval")
            world.WriteFile(grounds + "combatbg_" + terrain.name + "winter.bmp", Ground(seed, true));
    }
    world.WriteFile(grounds + "combatbg_" + kPolarTerrain + ".bmp", Ground(0, false));
    world.WriteFile(grounds + "combatbg_" + kPolarTerrain + "winter.bmp", Ground(0, true));
    world.WriteFile(grounds + "special\\combatbg_assault.bmp", Framed(kGroundWidth, kGroundHeight, Rgb{150, 130, 100}));
    WriteTexts(world);
}

}  // namespace

WORLDGEN_STEP("battle pictures", kRankData, WriteBattlePictures);

}  // namespace worldgen
