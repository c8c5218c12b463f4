// The side-bar panels' common pictures and the end-of-year report, for the
// interface style "sorvel":
//   gfx\interface\sorvel\iw_none.bmp: the empty panel (224 x 400), 24-bit;
//   gfx\interface\sorvel\iw_mecenatplacement.bmp: the envoy-placement
//     overlay (224 x 300), 24-bit;
//   gfx\interface\sorvel\valuedots.bmp: five frames of 10 x 10, one dot
//     look per count (darker to brighter), 24-bit;
//   gfx\interface\sorvel\eyr\: the report's frame (eyr_top 800 x 33,
//     eyr_bottom 800 x 78, eyr_right 104 x 489), the four edges for larger
//     screens (eyr_highl, _hight, _highr, _highb), the back, forward and
//     exit buttons and the seven chapter buttons (four frames each), the
//     four page backgrounds eyr_page1 to 4 (696 x 489, 8-bit), the two
//     title banners, the page-number frame and the report's scroll-bar
//     arrows and thumb (eyr_scrollbar_up, _down, _bullet);
//   the texts PLEASESELECT, MECENATPLACE, MECENATPLACE2, the seven
//     CHAPTER_ keys, EYR_EXIT_ROLLOVER and the 35 page titles.
#include <cstdint>
#include <string>

#include "bmp_files.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr Rgb kWood{96, 64, 36};

std::string ReportPanel(int width, int height, Rgb fill) {
    return OpaqueBmp24(width, height, [=](int x, int y) {
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1) return kInk;
        return Mix(fill, kInk, ((x + y) % 7) * 0.01);
    });
}

// Four frames of a bevelled button: plain, lit, pressed, greyed.
std::string Button(int width, int height) {
    return OpaqueBmp24(4 * width, height, [=](int x, int y) {
        const int frame = x / width;
        const int cx = x % width;
        if (cx == 0 || y == 0 || cx == width - 1 || y == height - 1) return kInk;
        const Rgb face{150, 112, 64};
        switch (frame) {
            case 1: return Mix(face, Rgb{255, 240, 200}, 0.3);
            case 2: return Mix(face, kInk, 0.3);
            case 3: return Mix(face, Rgb{128, 128, 128}, 0.7);
            default: return face;
        }
    });
}

// Five round dots of 10 x 10 on a transparent ground, brighter by count.
std::string ValueDots() {
    constexpr int kSize = 10;
    return Bmp24(5 * kSize, kSize, [](int x, int y) {
        const int frame = x / kSize;
        const int dx = x % kSize - kSize / 2;
        const int dy = y - kSize / 2;
        if (dx * dx + dy * dy > 16) return Rgb{0, 255, 0};
        return Mix(Rgb{90, 40, 20}, Rgb{250, 210, 80}, frame / 4.0);
    });
}

std::string PageBackground(int number, const Palette& palette) {
    return Bmp8(696, 489, palette, [=](int x, int y) -> std::uint8_t {
        if (x < 3 || y < 3 || x >= 693 || y >= 486) return 20;
        return static_cast<std::uint8_t>(200 + ((x / 8 + y / 8 + number) % 3));
    });
}

void WriteReportTexts(World& world) {
    world.AddText("interface.csv", "PLEASESELECT", "Select a province, a unit or a country on the map.");
    world.AddText("interface.csv", "MECENATPLACE", "Choose the province to send the colonist to.");
    world.AddText("interface.csv", "MECENATPLACE2", "Choose the province to send the missionary to.");
    static constexpr const char* kChapters[7][2] = {
        {"CHAPTER_MONARCH", "The monarch"},       {"CHAPTER_ECONOMY", "Economy"},
        {"CHAPTER_DIPLOMACY", "Diplomacy"},       {"CHAPTER_TECHNOLOGY", "Technology"},
        {"CHAPTER_MILITARY", "Military"},         {"CHAPTER_ESTABLISHMENTS", "Establishments"},
        {"CHAPTER_HISTORY", "History"},
    };
    for (const auto& chapter : kChapters) world.AddText("interface.csv", chapter[0], chapter[1]);
    world.AddText("interface.csv", "EYR_EXIT_ROLLOVER", "Close the report");
    static constexpr const char* kTitles[35][2] = {
        {"EYRVP", "Victory points"},         {"EYRHISTVP", "Past victory points"},
        {"EYRBASEVP", "Points by source"},   {"EYRPREVMON", "Past rulers"},
        {"EYRWEALTH", "Wealth"},             {"EYRPE", "Production eff."},
        {"EYRTE", "Trade eff."},             {"EYRINFLATION", "Inflation"},
        {"EYRINCOME", "Income"},             {"EYREXPENSE", "Expenses"},
        {"EYRINCOMES", "Incomes"},           {"EYREXPENSES", "Expenses by year"},
        {"EYRPROVINCEVALUE", "Province values"}, {"EYRTRADE", "Trade"},
        {"EYRLOANS", "Loans"},               {"EYRMAINTENANCE", "Upkeep"},
        {"EYRFRIEND", "Friends of %s"},      {"EYRNMY", "Enemies of %s"},
        {"EYRALLIANCES", "Alliances"},       {"EYRWARS", "Wars"},
        {"EYRLANDTECH", "Land technology"},  {"EYRNAVALTECH", "Naval technology"},
        {"EYRLEADERS", "Leaders"},           {"EYRARMYSIZE", "Army sizes"},
        {"NAVYSIZE", "Navy sizes"},          {"EYRARMIES", "Armies"},
        {"EYRFLEETS", "Fleets"},             {"EYRRECRUITS", "Under construction"},
        {"EYRLOSSES", "Losses"},             {"EYRTSIZE", "Size"},
        {"EYRTSPROVINCES", "Provinces"},     {"EYRCOLONIES", "Colonies"},
        {"EYRSTRUCTURES", "Structures"},     {"EYRCOMPARISON", "Comparison"},
        {"EYRHISTORY", "History"},
    };
    for (const auto& title : kTitles) world.AddText("interface.csv", title[0], title[1]);
}

void WriteReportPictures(World& world) {
    const std::string style(kStyleFolder);
    world.WriteFile(style + "iw_none.bmp", ReportPanel(224, 400, kParchment));
    world.WriteFile(style + "iw_mecenatplacement.bmp", ReportPanel(224, 300, Rgb{200, 184, 140}));
    world.WriteFile(style + "valuedots.bmp", ValueDots());

    const std::string eyr(kReportFolder);
    world.WriteFile(eyr + "eyr_top.bmp", ReportPanel(800, 33, kWood));
    world.WriteFile(eyr + "eyr_bottom.bmp", ReportPanel(800, 78, kWood));
    world.WriteFile(eyr + "eyr_right.bmp", ReportPanel(104, 489, kWood));
    world.WriteFile(eyr + "eyr_highl.bmp", ReportPanel(60, 700, kWood));
    world.WriteFile(eyr + "eyr_hight.bmp", ReportPanel(780, 60, kWood));
    world.WriteFile(eyr + "eyr_highr.bmp", ReportPanel(60, 590, kWood));
    world.WriteFile(eyr + "eyr_highb.bmp", ReportPanel(900, 60, kWood));
    world.WriteFile(eyr + "eyr_btn_back.bmp", Button(40, 30));
    world.WriteFile(eyr + "eyr_btn_forward.bmp", Button(40, 30));
    world.WriteFile(eyr + "eyr_btn_exit.bmp", Button(60, 60));
    for (const char* chapter : {"monarchy", "economy", "diplomacy", "technology", "military", "establishments", "history"})
        world.WriteFile(eyr + "eyr_btn_" + chapter + ".bmp", Button(76, 60));
    const Palette pages = RampPalette(kInk, kParchment);
    for (int page = 1; page <= 4; ++page)
        world.WriteFile(eyr + "eyr_page" + std::to_string(page) + ".bmp", PageBackground(page, pages));
    world.WriteFile(eyr + "eyr_banner_small.bmp", ReportPanel(336, 40, Rgb{120, 30, 30}));
    world.WriteFile(eyr + "eyr_banner_large.bmp", ReportPanel(340, 44, Rgb{120, 30, 30}));
    world.WriteFile(eyr + "eyr_sidenumber_frame.bmp", ReportPanel(80, 30, kWood));
    world.WriteFile(eyr + "eyr_scrollbar_up.bmp", Button(16, 16));
    world.WriteFile(eyr + "eyr_scrollbar_down.bmp", Button(16, 16));
    world.WriteFile(eyr + "eyr_scrollbar_bullet.bmp", Button(16, 16));
    WriteReportTexts(world);
}

}  // namespace

WORLDGEN_STEP("report pictures", kRankData, WriteReportPictures);

}  // namespace worldgen
