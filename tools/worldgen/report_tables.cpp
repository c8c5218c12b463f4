// The end-of-year report's tables, for the interface style "sorvel":
//   gfx\interface\sorvel\eyr\eyr_tablet_*.bmp: the eleven pieces of a
//     table's frame (corners, joints, crossing and the two line tiles),
//     3 pixels thick, the vertical tile 5 high;
//   gfx\interface\sorvel\eyr\eyr_symbols_strip.bmp: 27 frames of 18 x 18,
//     8-bit, drawn through the palette
//     gfx\palettes\interface\sorvel\palette_eyr_symbols.bmp: an empty box, a ticked box, a cross, an
//     arrow, the seven rank classes (K, 1 to 6), then two-letter marks for
//     the troop and ship kinds, the leader values and kinds, and a plus for
//     a building that may be made now;
//   the texts of the tables: sort, total and average, the column titles
//   of the economy pages, the bank, the month names (but where a
//   country's tag took the key) and the symbols' roll-overs.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bmp_files.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr Rgb kFrameInk{62, 40, 22};
constexpr int kSymbolSize = 18;
constexpr int kSymbolFrames = 27;

std::string Piece(int width, int height) {
    return OpaqueBmp24(width, height, [=](int x, int y) {
        const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
        return edge ? kFrameInk : Mix(kFrameInk, Rgb{150, 110, 60}, 0.5);
    });
}

// Letters of 3 x 5 pixels, one row a string, drawn twice as large.
struct TableGlyph {
    char letter;
    const char* rows[5];
};
constexpr TableGlyph kGlyphs[] = {
    {'A', {"010", "101", "111", "101", "101"}}, {'C', {"011", "100", "100", "100", "011"}},
    {'D', {"110", "101", "101", "101", "110"}}, {'E', {"111", "100", "110", "100", "111"}},
    {'F', {"111", "100", "110", "100", "100"}}, {'G', {"011", "100", "101", "101", "011"}},
    {'H', {"101", "101", "111", "101", "101"}}, {'I', {"111", "010", "010", "010", "111"}},
    {'K', {"101", "110", "100", "110", "101"}}, {'M', {"101", "111", "111", "101", "101"}},
    {'N', {"110", "101", "101", "101", "101"}}, {'P', {"110", "101", "110", "100", "100"}},
    {'Q', {"010", "101", "101", "110", "011"}}, {'R', {"110", "101", "110", "101", "101"}},
    {'S', {"011", "100", "010", "001", "110"}}, {'T', {"111", "010", "010", "010", "010"}},
    {'W', {"101", "101", "111", "111", "101"}}, {'X', {"101", "101", "010", "101", "101"}},
    {'1', {"010", "110", "010", "010", "111"}}, {'2', {"110", "001", "010", "100", "111"}},
    {'3', {"110", "001", "010", "001", "110"}}, {'4', {"101", "101", "111", "001", "001"}},
    {'5', {"111", "100", "110", "001", "110"}}, {'6', {"011", "100", "110", "101", "010"}},
    {'+', {"000", "010", "111", "010", "000"}}, {'^', {"010", "111", "010", "010", "010"}},
};

bool GlyphInk(char letter, int gx, int gy) {
    for (const TableGlyph& glyph : kGlyphs)
        if (glyph.letter == letter) return glyph.rows[gy][gx] == '1';
    return false;
}

// The marks of frames 3 to 26; frames 0 to 2 are drawn boxes.
constexpr const char* kMarks[kSymbolFrames] = {
    "",   "",   "",   "^",  "K",  "1",  "2",  "3",  "4",  "5",  "6",  "IN", "CA", "AR",
    "WS", "GA", "TR", "MA", "FI", "SH", "SI", "GE", "AD", "CQ", "EX", "PR", "+",
};

std::uint8_t SymbolPixel(int x, int y) {
    const std::uint8_t ink = CubeIndex(1, 0, 0);
    const std::uint8_t light = CubeIndex(5, 5, 4);
    const std::uint8_t tick = CubeIndex(0, 3, 0);
    const std::uint8_t cross = CubeIndex(4, 0, 0);
    const int frame = x / kSymbolSize;
    const int cx = x % kSymbolSize;
    const bool border = cx == 2 || cx == kSymbolSize - 3 || y == 2 || y == kSymbolSize - 3;
    const bool inside = cx >= 2 && cx <= kSymbolSize - 3 && y >= 2 && y <= kSymbolSize - 3;
    switch (frame) {
        case 0: return inside ? (border ? ink : light) : 0;
        case 1: {
            if (!inside) return 0;
            if (border) return ink;
            const bool mark = (cx - 4 == y - 9 && cx >= 4 && cx <= 8) || (cx + y == 20 && cx >= 8 && cx <= 14);
            return mark ? tick : light;
        }
        case 2: return inside && (cx == y || cx + y == kSymbolSize - 1) ? cross : 0;
        default: break;
    }
    const std::string mark = kMarks[frame];
    const int scale = 2;
    const int letterWidth = 3 * scale;
    const int width = static_cast<int>(mark.size()) * (letterWidth + 1) - 1;
    const int left = (kSymbolSize - width) / 2;
    const int top = (kSymbolSize - 5 * scale) / 2;
    const int lx = cx - left;
    const int ly = y - top;
    if (lx < 0 || ly < 0 || lx >= width || ly >= 5 * scale) return 0;
    const int letter = lx / (letterWidth + 1);
    const int within = lx % (letterWidth + 1);
    if (within >= letterWidth) return 0;
    return GlyphInk(mark[static_cast<std::size_t>(letter)], within / scale, ly / scale) ? ink : 0;
}

void WriteTableTexts(World& world) {
    static constexpr const char* kTexts[][2] = {
        {"EYRSORTBY", "Sort by"},
        {"EYRTOTAL", "Total"},
        {"EYRAVERAGE", "Average"},
        {"EYRBANK", "The bank"},
        {"EYRSOURCE", "Source"},
        {"EYRLASTYEAR", "Last year"},
        {"EYRTHISYEAR", "This year"},
        {"EYRPERCENTAGE", "Share"},
        {"EYRPERCENTAGEE", "Share"},
        {"EYRPVPROVINCE", "Province"},
        {"EYRPVTAX", "Tax"},
        {"EYRPVMP", "Manpower"},
        {"EYRPVPRODVAL", "Production"},
        {"EYRPVPRODUCTION", "Goods"},
        {"EYRCOT", "Centre of trade"},
        {"EYRTRADEOUR", "Ours"},
        {"EYRTRADETOTAL", "Others"},
        {"EYRTRADEVALUE", "Value"},
        {"EYRTCOST", "Merchant"},
        {"EYREMPTYSLOTS", "Free"},
        {"EYRLENDER", "Lender"},
        {"EYRBORROWER", "Borrower"},
        {"EYRDUCATS", "Ducats"},
        {"EYRINTERESTPERC", "Rate"},
        {"EYRINTERESTCASH", "Interest"},
        {"EYRDUE", "Due"},
        {"EYRCATEGORY", "Kind"},
        {"EYRCURRENTNUM", "Number"},
        {"EYRCOST", "Upkeep"},
        {"_EYRSYMBOL_PROGRESS_ROLLOVER_", "Under way"},
        {"_EYRSYMBOL_INFANTRY_ROLLOVER_", "Infantry"},
        {"_EYRSYMBOL_CAVALRY_ROLLOVER_", "Cavalry"},
        {"_EYRSYMBOL_ARTILLERY_ROLLOVER_", "Artillery"},
        {"_EYRSYMBOL_WARSHIPS_ROLLOVER_", "Warships"},
        {"_EYRSYMBOL_GALLEYS_ROLLOVER_", "Galleys"},
        {"_EYRSYMBOL_TRANSPORTS_ROLLOVER_", "Transports"},
        {"_EYRSYMBOL_MANUEVER_ROLLOVER_", "Manoeuvre"},
        {"_EYRSYMBOL_FIRE_ROLLOVER_", "Fire"},
        {"_EYRSYMBOL_SHOCK_ROLLOVER_", "Shock"},
        {"_EYRSYMBOL_SIEGE_ROLLOVER_", "Siege"},
        {"_EYRSYMBOL_GENERAL_ROLLOVER_", "General"},
        {"_EYRSYMBOL_ADMIRAL_ROLLOVER_", "Admiral"},
        {"_EYRSYMBOL_CONQUISTADOR_ROLLOVER_", "Conquistador"},
        {"_EYRSYMBOL_EXPLORER_ROLLOVER_", "Explorer"},
        {"_EYRSYMBOL_PRIVATEER_ROLLOVER_", "Privateer"},
        {"_EYRSYMBOL_BUILD_ROLLOVER_", "May be built now"},
    };
    for (const auto& text : kTexts) world.AddText("interface.csv", text[0], text[1]);
    // The month names of a loan's due date (no country's tag is one of
    // these keys).
    static constexpr const char* kMonths[][2] = {
        {"JAN", "January"}, {"FEB", "February"}, {"MAR", "March"},     {"APR", "April"},
        {"MAYS", "May"},    {"JUN", "June"},     {"JUL", "July"},      {"AUG", "August"},
        {"SEP", "September"}, {"OCT", "October"}, {"NOV", "November"}, {"DEC", "December"},
    };
    for (const auto& month : kMonths) world.AddText("interface.csv", month[0], month[1]);
}

void WriteReportTables(World& world) {
    const std::string eyr(kReportFolder);
    for (const char* corner : {"uleft", "ucent", "uright", "lleft", "lcenter", "lright", "mleft", "mright", "center"})
        world.WriteFile(eyr + "eyr_tablet_" + corner + ".bmp", Piece(3, 3));
    world.WriteFile(eyr + "eyr_tablet_linev.bmp", Piece(3, 5));
    world.WriteFile(eyr + "eyr_tablet_lineh.bmp", Piece(5, 3));
    const Palette palette = CubePalette();
    world.WriteFile(eyr + "eyr_symbols_strip.bmp", Bmp8(kSymbolFrames * kSymbolSize, kSymbolSize, palette, SymbolPixel));
    world.WriteFile(std::string(kPaletteFolder) + "palette_eyr_symbols.bmp", PaletteBmp(palette));
    WriteTableTexts(world);
}

}  // namespace

// After the countries, whose tags the month names must not repeat.
WORLDGEN_STEP("report tables", kRankData + 1, WriteReportTables);

}  // namespace worldgen
