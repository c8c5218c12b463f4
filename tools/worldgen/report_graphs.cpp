// The end-of-year report's graphs, for the interface style "sorvel":
//   gfx\interface\sorvel\eyr\eyr_btn_check.bmp: a legend's check button,
//     four frames of 16 x 16 (empty, lit, ticked, greyed);
//   gfx\interface\sorvel\eyr\eyr_graph_vline.bmp (4 x 270) and
//     eyr_graph_hline.bmp (530 x 4): the two axes;
//   gfx\palettes\interface\sorvel\palette_eyr_income.bmp and
//     palette_eyr_expense.bmp: the lines' colours, one entry per ledger
//     category, sixteen distinct colours first;
//   the texts of the ruler chapter's pages: the mission heading, the
//   victory-point table's and the past rulers' column titles and the six
//   skill ratings (the average rating shares the tables' EYRAVERAGE).
#include <cstdint>
#include <string>

#include "bmp_files.h"
#include "worldgen.h"

namespace worldgen {

namespace {

std::string CheckButton() {
    constexpr int kSize = 16;
    return OpaqueBmp24(4 * kSize, kSize, [](int x, int y) {
        const int frame = x / kSize;
        const int cx = x % kSize;
        if (cx == 0 || y == 0 || cx == kSize - 1 || y == kSize - 1) return kInk;
        const bool tick = (cx - 3 == y - 7 && cx >= 3 && cx <= 6) || (cx + y == 16 && cx >= 6 && cx <= 12);
        switch (frame) {
            case 1: return Rgb{250, 240, 200};
            case 2: return tick ? Rgb{20, 110, 20} : Rgb{230, 220, 180};
            case 3: return Rgb{150, 150, 150};
            default: return Rgb{230, 220, 180};
        }
    });
}

std::string Axis(int width, int height) {
    return OpaqueBmp24(width, height, [](int, int) { return kInk; });
}

// Sixteen colours apart from each other and from the page, then greys.
Palette LinePalette(int turn) {
    static constexpr Rgb kColours[16] = {
        {200, 30, 30},  {30, 120, 200}, {30, 160, 60},  {220, 160, 20}, {140, 40, 160}, {20, 170, 170},
        {230, 90, 20},  {90, 60, 30},   {200, 60, 140}, {100, 140, 20}, {20, 40, 140},  {160, 120, 90},
        {250, 220, 60}, {60, 60, 60},   {120, 200, 220}, {180, 20, 80},
    };
    Palette palette{};
    for (int i = 0; i < 256; ++i) {
        const auto grey = static_cast<std::uint8_t>(i);
        palette[static_cast<std::size_t>(i)] = Rgb{grey, grey, grey};
    }
    for (int i = 0; i < 16; ++i) palette[static_cast<std::size_t>(i)] = kColours[(i + turn) % 16];
    return palette;
}

void WriteGraphTexts(World& world) {
    static constexpr const char* kTexts[][2] = {
        {"EYRVPINPROGRESS", "A mission under way:"},
        {"EYRVPSOURCE", "Source"},
        {"EYRVPEARNED", "Earned"},
        {"EYRMONNAME", "Ruler"},
        {"EYRMONADM", "Administration"},
        {"EYRMONMIL", "Military"},
        {"EYRMONDIP", "Diplomacy"},
        {"EYRMONSTART", "From"},
        {"EYRMONEND", "To"},
        {"EYRMONVPS", "Points"},
        {"EYRVPOOR", "Very poor"},
        {"EYRPOOR", "Poor"},
        {"EYRGOOD", "Good"},
        {"EYRVGOOD", "Very good"},
        {"EYREXCELLENT", "Excellent"},
    };
    for (const auto& text : kTexts) world.AddText("interface.csv", text[0], text[1]);
}

void WriteReportGraphs(World& world) {
    const std::string eyr(kReportFolder);
    world.WriteFile(eyr + "eyr_btn_check.bmp", CheckButton());
    world.WriteFile(eyr + "eyr_graph_vline.bmp", Axis(4, 270));
    world.WriteFile(eyr + "eyr_graph_hline.bmp", Axis(530, 4));
    world.WriteFile(std::string(kPaletteFolder) + "palette_eyr_income.bmp", PaletteBmp(LinePalette(0)));
    world.WriteFile(std::string(kPaletteFolder) + "palette_eyr_expense.bmp", PaletteBmp(LinePalette(5)));
    WriteGraphTexts(world);
}

}  // namespace

WORLDGEN_STEP("report graphs", kRankData, WriteReportGraphs);

}  // namespace worldgen
