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
//     exit buttons and the seven chapter buttons (four frames each, with
//     their symbols), the
//     four page backgrounds eyr_page1 to 4 (696 x 489, 8-bit), the two
//     title banners, the page-number frame and the report's scroll-bar
//     arrows and thumb (eyr_scrollbar_up, _down, _bullet);
//   the texts PLEASESELECT, MECENATPLACE, MECENATPLACE2, the seven
//     CHAPTER_ keys, EYR_EXIT_ROLLOVER and the 35 page titles.
#include <algorithm>
#include <cstdint>
#include <string>

#include "bmp_files.h"
#include "faces.h"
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

// The wooden face of the report's buttons by frame: plain, lit, pressed
// (darker), greyed.
Rgb ReportButtonFace(int frame, int x, int y, int width, int height) {
    if (x == 0 || y == 0 || x == width - 1 || y == height - 1) return kInk;
    const Rgb face{150, 112, 64};
    switch (frame) {
        case 1: return Mix(face, Rgb{255, 240, 200}, 0.3);
        case 2: return Mix(face, kInk, 0.45);
        case 3: return Mix(face, Rgb{128, 128, 128}, 0.7);
        default: return face;
    }
}

// Four frames of a bevelled button carrying a symbol that fills `share` of
// its shorter side.
std::string ReportButton(int width, int height, char32_t symbol, Rgb colour = kFaceInk, double share = 0.7) {
    const int side = std::min(width, height) - 4;
    FaceCanvas face(side, side);
    DrawSymbol(face, symbol, side / 2.0, side / 2.0, side * share, colour);
    if (symbol < kSymbolCoin) face.Outline(kFaceInk);
    return FacedButton(width, height,
                       [=](int frame, int x, int y) { return ReportButtonFace(frame, x, y, width, height); }, face);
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

// The report's pages: calm cream paper, so that the graphs and tables on
// them read first. The game shows 8-bit interface pictures through the
// screen palette (the colour cube with its greys), so the pages take their
// colours from it and carry it as their own table. The third picture, the
// one the history page is drawn on, is a slate grey: the history's lines
// are light text, the tables' dark, and both stand out from it.
std::string PageBackground(int number) {
    constexpr std::uint8_t kFrame = 224;  // a dark grey
    constexpr std::uint8_t kSlate = 235;  // grey 117
    const std::uint8_t paper = number == 3 ? kSlate : CubeIndex(5, 5, 4);
    return Bmp8(696, 489, CubePalette(), [paper](int x, int y) -> std::uint8_t {
        return x < 3 || y < 3 || x >= 693 || y >= 486 ? kFrame : paper;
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
    world.WriteFile(style + "iw_none.bmp", ReportPanel(224, 400, PanelTone(kParchment)));
    world.WriteFile(style + "iw_mecenatplacement.bmp", ReportPanel(224, 300, PanelTone(Rgb{200, 184, 140})));
    world.WriteFile(style + "valuedots.bmp", ValueDots());

    const std::string eyr(kReportFolder);
    world.WriteFile(eyr + "eyr_top.bmp", ReportPanel(800, 33, kWood));
    world.WriteFile(eyr + "eyr_bottom.bmp", ReportPanel(800, 78, kWood));
    world.WriteFile(eyr + "eyr_right.bmp", ReportPanel(104, 489, kWood));
    world.WriteFile(eyr + "eyr_highl.bmp", ReportPanel(60, 700, kWood));
    world.WriteFile(eyr + "eyr_hight.bmp", ReportPanel(780, 60, kWood));
    world.WriteFile(eyr + "eyr_highr.bmp", ReportPanel(60, 590, kWood));
    world.WriteFile(eyr + "eyr_highb.bmp", ReportPanel(900, 60, kWood));
    world.WriteFile(eyr + "eyr_btn_back.bmp", ReportButton(40, 30, U'\u25C0', kFacePaper));
    world.WriteFile(eyr + "eyr_btn_forward.bmp", ReportButton(40, 30, U'\u25B6', kFacePaper));
    world.WriteFile(eyr + "eyr_btn_exit.bmp", ReportButton(60, 60, kSymbolCross, kFaceRed, 0.6));
    // Each chapter's symbol: the crown, coins, a treaty, a gear, swords,
    // a house for the colonies and posts, an hourglass for history.
    static constexpr struct {
        const char* name;
        char32_t symbol;
    } kChapterFaces[] = {{"monarchy", kSymbolCrown},        {"economy", kSymbolCoins},
                         {"diplomacy", kSymbolScroll},      {"technology", U'\u2699'},
                         {"military", kSymbolSwords},       {"establishments", kSymbolHouse},
                         {"history", kSymbolHourglass}};
    for (const auto& chapter : kChapterFaces)
        world.WriteFile(eyr + "eyr_btn_" + chapter.name + ".bmp", ReportButton(76, 60, chapter.symbol, kFaceInk, 0.8));
    for (int page = 1; page <= 4; ++page)
        world.WriteFile(eyr + "eyr_page" + std::to_string(page) + ".bmp", PageBackground(page));
    world.WriteFile(eyr + "eyr_banner_small.bmp", ReportPanel(336, 40, Rgb{120, 30, 30}));
    world.WriteFile(eyr + "eyr_banner_large.bmp", ReportPanel(340, 44, Rgb{120, 30, 30}));
    world.WriteFile(eyr + "eyr_sidenumber_frame.bmp", ReportPanel(80, 30, kWood));
    world.WriteFile(eyr + "eyr_scrollbar_up.bmp", ReportButton(16, 16, U'\u25B2', kFacePaper, 0.75));
    world.WriteFile(eyr + "eyr_scrollbar_down.bmp", ReportButton(16, 16, U'\u25BC', kFacePaper, 0.75));
    world.WriteFile(eyr + "eyr_scrollbar_bullet.bmp", ReportButton(16, 16, U'\u25CF', kFacePaper, 0.6));
    WriteReportTexts(world);
}

}  // namespace

WORLDGEN_STEP("report pictures", kRankData, WriteReportPictures);

}  // namespace worldgen
