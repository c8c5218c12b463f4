// The winner and loser pages:
//   gfx\frontend\bg_winner.bmp: a sunlit banner hall in gold and crimson
//     (800 x 600, 24-bit);
//   gfx\frontend\bg_loser.bmp: the same hall at dusk, grey and cold;
//   both keep a dark panel behind the table (x 40 to 760, y 24 to 550);
//   gfx\interface\sorvel\ibb\btn_stdradio.bmp: a category button, four
//     frames (normal, lit, chosen, disabled) of 92 x 22, 24-bit;
//   the texts of the table's categories, columns and OK button.
#include <cmath>
#include <cstdint>
#include <string>

#include "bmp_files.h"
#include "worldgen.h"

namespace worldgen {

namespace {

// The hall: vertical banners over a stone floor, with the table's panel
// darkened so the rows read clearly.
std::string HallBackground(Rgb wall, Rgb banner, Rgb trim, std::uint32_t seed) {
    constexpr int kWidth = 800, kHeight = 600, kFloor = 470;
    return OpaqueBmp24(kWidth, kHeight, [=](int x, int y) {
        Rgb colour = y < kFloor ? Mix(wall, Rgb{0, 0, 0}, y / double(kFloor) * 0.5)
                                : Mix(Rgb{60, 56, 52}, Rgb{20, 18, 16}, (y - kFloor) / double(kHeight - kFloor));
        // Stone joints.
        if (y < kFloor && (y % 40 == 0 || (x + (y / 40) * 30 + static_cast<int>(seed % 17)) % 80 == 0))
            colour = Mix(colour, Rgb{0, 0, 0}, 0.35);
        // Banners hanging every 160 pixels, each ending in a point.
        const int bx = x % 160;
        const int tip = 300 - std::abs(bx - 80) / 2;
        if (bx >= 50 && bx < 110 && y < tip) colour = (bx == 50 || bx == 109) ? trim : banner;
        // The table's panel, quiet behind the rows.
        if (x >= 40 && x < 760 && y >= 24 && y < 550) {
            if (x == 40 || x == 759 || y == 24 || y == 549) return trim;
            return Mix(wall, Rgb{0, 0, 0}, 0.8 + 0.05 * (y / 550.0));
        }
        return colour;
    });
}

// A category button: a plate with a gold rim, brighter while lit or
// chosen, grey while disabled.
std::string CategoryButton() {
    constexpr int kWidth = 92, kHeight = 22;
    return OpaqueBmp24(4 * kWidth, kHeight, [](int x, int y) {
        const int frame = x / kWidth;
        const int cx = x % kWidth;
        if (cx == 0 || y == 0 || cx == kWidth - 1 || y == kHeight - 1)
            return frame == 3 ? Rgb{90, 90, 90} : Rgb{200, 160, 70};
        const Rgb top = frame == 2 ? Rgb{150, 40, 30} : frame == 1 ? Rgb{110, 70, 40} : frame == 3 ? Rgb{70, 70, 70}
                                                                                                  : Rgb{80, 50, 30};
        return Mix(top, Rgb{20, 14, 10}, y / double(kHeight) * 0.6);
    });
}

void WriteEndGamePages(World& world) {
    XorShiftRandom random = world.RandomFor("winner and loser pages");
    const std::uint32_t seed = random.Below(1u << 20);
    world.WriteFile("gfx\\frontend\\bg_winner.bmp",
                    HallBackground(Rgb{150, 120, 70}, Rgb{170, 30, 30}, Rgb{230, 190, 80}, seed));
    world.WriteFile("gfx\\frontend\\bg_loser.bmp",
                    HallBackground(Rgb{70, 72, 80}, Rgb{60, 60, 70}, Rgb{130, 130, 140}, seed));
    world.WriteFile(std::string(kPictureFolder) + "btn_stdradio.bmp", CategoryButton());

    constexpr const char* kTable = "interface.csv";
    world.AddText(kTable, "FINVP_MILITARY", "Military");
    world.AddText(kTable, "FINVP_ECONOMY", "Economy");
    world.AddText(kTable, "FINVP_DIPLOMACY", "Diplomacy");
    world.AddText(kTable, "FINVP_MISSION", "Missions");
    world.AddText(kTable, "FINVP_TOTAL", "Total");
    world.AddText(kTable, "VP_PEACE", "Peace");
    world.AddText(kTable, "VP_BATTLE", "Battles");
    world.AddText(kTable, "VP_ECONOMY", "Economy");
    world.AddText(kTable, "VP_DISCOVERIES", "Discoveries");
    world.AddText(kTable, "VP_ESTABLISHMENT", "Establishment");
    world.AddText(kTable, "VP_DIPLOMACY", "Diplomacy");
    world.AddText(kTable, "VP_MISSION", "Missions");
    world.AddText(kTable, "VP_TOTAL", "Victory points");
    world.AddText(kTable, "VP_DEATHMATCH", "Provinces held");
    world.AddText(kTable, "VP_COUNTRY", "Country");
    world.AddText(kTable, "AICONTROLL", "Computer");
}

}  // namespace

WORLDGEN_STEP("winner and loser pages", kRankData, WriteEndGamePages);

}  // namespace worldgen
