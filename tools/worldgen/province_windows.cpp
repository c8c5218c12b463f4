// The province and sea windows of the side bar, for the interface style
// "sorvel":
//   gfx\interface\sorvel\iw_hprovince.bmp and iw_sea.bmp: the two panels
//     (224 x 400), 24-bit;
//   gfx\interface\sorvel\crb\unitbg_frame.bmp: the frame over the terrain
//     picture (60 x 44, see-through inside);
//   gfx\interface\sorvel\anim_value.bmp: six frames of 40 x 40, a pile of
//     coins growing from none to six;
//   gfx\interface\sorvel\cot.bmp: the centre-of-trade icon (40 x 40);
//   gfx\map\terrains\crb\unitbg_<terrain>.bmp and unitbg_<terrain>winter.bmp
//     for every land terrain (and the plain picture of every other): the
//     landscape behind a province's or unit's panel (60 x 44);
//   gfx\map\terrains\weather\weather_good.bmp, weather_ice.bmp and
//     weather_bad.bmp: the sea window's weather (184 x 100);
//   the texts of both windows and the title keys of the panels still
//     waiting for their windows (HEAD_SEA, HEAD_PROVINCE, HEAD_MER).
#include <cstdint>
#include <string>

#include "bmp_files.h"
#include "faces.h"
#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {

std::string ProvincePanel(Rgb fill) {
    return OpaqueBmp24(224, 400, [=](int x, int y) {
        if (x == 0 || y == 0 || x == 223 || y == 399) return kInk;
        // The name band at the top and the bottom row's band.
        if (y < 40 || y > 312) return Mix(fill, kInk, 0.25);
        return Mix(fill, kInk, ((x + 2 * y) % 9) * 0.01);
    });
}

// A landscape 60 x 44: sky above a ground of the terrain's own colour,
// lighter with snow in winter.
std::string ProvinceLandscape(const std::string& name, bool winter) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    const Rgb ground{static_cast<std::uint8_t>(60 + hash % 120), static_cast<std::uint8_t>(70 + (hash >> 8) % 120),
                     static_cast<std::uint8_t>(30 + (hash >> 16) % 90)};
    return OpaqueBmp24(60, 44, [=](int x, int y) {
        const int horizon = 18 + (x * 7 / 60) % 4;
        if (y < horizon) return winter ? Rgb{200, 210, 225} : Rgb{120, 170, 230};
        const Rgb land = winter ? Mix(ground, Rgb{245, 245, 250}, 0.7) : ground;
        return Mix(land, kInk, ((x / 3 + y) % 5) * 0.04);
    });
}

std::string Frame() {
    return Bmp24(60, 44, [](int x, int y) {
        const bool edge = x < 2 || y < 2 || x >= 58 || y >= 42;
        return edge ? Rgb{150, 112, 64} : kClear;
    });
}

// Coins piled by frame: frame k shows k coins.
std::string ValueIcon() {
    return Bmp24(6 * 40, 40, [](int x, int y) {
        const int frame = x / 40;
        const int fx = x % 40;
        for (int coin = 0; coin < frame; ++coin) {
            const int cy = 34 - coin * 5;
            const int dx = fx - 20;
            const int dy = (y - cy) * 3;
            if (dx * dx + dy * dy <= 12 * 12) return Mix(Rgb{250, 210, 80}, kInk, (y - cy + 4) * 0.05);
        }
        return kClear;
    });
}

std::string CentreOfTradeIcon() {
    return Bmp24(40, 40, [](int x, int y) {
        const int dx = x - 20, dy = y - 20;
        if (dx * dx + dy * dy > 18 * 18) return kClear;
        if (dx * dx + dy * dy > 15 * 15) return kInk;
        return (x / 5 + y / 5) % 2 == 0 ? Rgb{200, 160, 60} : Rgb{160, 40, 40};
    });
}

std::string Weather(Rgb sky, Rgb sea, int streaks) {
    return OpaqueBmp24(184, 100, [=](int x, int y) {
        if (y < 55) {
            if (streaks > 0 && (x + 2 * y) % streaks == 0) return Rgb{230, 235, 245};
            return Mix(sky, kInk, y * 0.004);
        }
        return Mix(sea, kInk, ((x / 6 + y) % 4) * 0.05);
    });
}

void WriteProvincePictures(World& world) {
    const std::string style(kStyleFolder);
    world.WriteFile(style + "iw_hprovince.bmp", ProvincePanel(PanelTone(Rgb{214, 196, 150})));
    world.WriteFile(style + "iw_sea.bmp", ProvincePanel(PanelTone(Rgb{150, 180, 200})));
    world.WriteFile(style + "crb\\unitbg_frame.bmp", Frame());
    world.WriteFile(style + "anim_value.bmp", ValueIcon());
    world.WriteFile(style + "cot.bmp", CentreOfTradeIcon());
    for (const TerrainKind& terrain : ModelTerrains()) {
        const std::string name = std::string("gfx\\map\\terrains\\crb\\unitbg_") + terrain.name;
        world.WriteFile(name + ".bmp", ProvinceLandscape(terrain.name, false));
        if (std::string(terrain.type) == "land") world.WriteFile(name + "winter.bmp", ProvinceLandscape(terrain.name, true));
    }
    world.WriteFile("gfx\\map\\terrains\\weather\\weather_good.bmp", Weather(Rgb{110, 170, 235}, Rgb{30, 90, 160}, 0));
    world.WriteFile("gfx\\map\\terrains\\weather\\weather_ice.bmp", Weather(Rgb{200, 215, 230}, Rgb{225, 235, 245}, 0));
    world.WriteFile("gfx\\map\\terrains\\weather\\weather_bad.bmp", Weather(Rgb{70, 75, 90}, Rgb{30, 50, 70}, 7));
}

void WriteProvinceTexts(World& world) {
    static constexpr const char* kTexts[][2] = {
        // ProvincePanel titles.
        {"HEAD_SEA", "Sea zone"},
        {"HEAD_PROVINCE", "Province"},
        {"HEAD_MER", "Merchant"},
        // The province window's lines.
        {"HPWPOP", "Population"},
        {"HPWREVOLT", "Revolt risk"},
        {"HPWMANPW", "Manpower"},
        {"HPWFORT", "Fortress"},
        {"HPWSUPPLY", "Supply"},
        {"HPWATTRITION", "Attrition"},
        {"HPWWE", "War exhaustion"},
        {"HPWCOT", "Centre of trade"},
        {"HPWTAX", "Tax income"},
        {"HPWTRA", "Trade value"},
        // Levels: the amount a year with one decimal (HPNONE gets 0).
        {"HPNONE", "None (%d)"},
        {"HPVLOW", "Very low (%.1f)"},
        {"HPLOW", "Low (%.1f)"},
        {"HPMEDIUM", "Medium (%.1f)"},
        {"HPHIGH", "High (%.1f)"},
        {"HPVHIGH", "Very high (%.1f)"},
        {"HPEHIGH", "Extremely high (%.1f)"},
        // Roll-overs: who, month, year.
        {"HPCONI1", "Controlled by %s since %s %d"},
        {"HPCONI2", "The country whose troops hold the province."},
        {"HPOWNI1", "Owned by %s since %s %d"},
        {"HPOWNI2", "The country the province belongs to."},
        {"HPINFOABOUT", "About %s"},
        {"HPTAXINFO", "The taxes of %s"},
        {"HPCOTINFO", "The centre of trade %s trades in"},
        {"HPCOTINFO_D", "Click to look at the centre of trade on the map."},
        {"HPREL_IRO", "Religion: %s"},
        {"HPREL_DRO", "Click to see the religions of the world."},
        {"HPPOPI1", "Population and its growth a year"},
        {"HPPOPI2", "The population grows by: "},
        {"HPREVOLT", "The risk of revolt in %s each month"},
        {"HPWMANPW_I", "The men the province gives to the armies"},
        {"HPFORTI1", "The fortress of the city"},
        {"HPFORTI2", "A fortress slows sieges and guards the province."},
        {"HPSUPPLY_IRO", "How many regiments the province feeds"},
        {"PIWTRADESHAREDRO", "What the province's trade brings to its owner."},
        {"WINTER_CONDITIONS", "Winter"},
        // The sea window.
        {"SEA_PIRB", "Privateers"},
        {"SEA_ICEY", "Ice"},
        {"SEA_STORMY", "Storm"},
        {"SEA_CLEAR", "Clear weather"},
        {"SEA_WIND", "Wind: %d knots"},
        {"SEA_NATIONAL", "National waters of"},
        {"SEA_PIRATES", "Pirates: %d warships"},
        {"SEA_NOPIRATES", "No pirates"},
        {"SEA_NOTNAVAL", "You need a port on your home land to hire privateers."},
        {"SEA_ALREADY", "Pirates already sail these waters."},
        {"SEA_PRIV", "Hire privateers for %d ducats"},
    };
    for (const auto& text : kTexts) world.AddText("interface.csv", text[0], text[1]);
}

void WriteProvinceWindows(World& world) {
    WriteProvincePictures(world);
    WriteProvinceTexts(world);
}

}  // namespace

WORLDGEN_STEP("province windows", kRankData, WriteProvinceWindows);

}  // namespace worldgen
