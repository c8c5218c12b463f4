// The treasury panel of the interface style "sorvel":
//   gfx\interface\sorvel\iw_treasury.bmp: the panel (224 x 345), six
//     bands of 47 pixels for the rows and the buttons' strip below;
//   progress.bmp: the frame of a research bar (104 x 11, its inside
//     clear); help_dot.bmp: the small dot that explains a row;
//   treasury\land.bmp, naval, stability, trade, infra and treasury: the
//     rows' pictures (40 x 40);
//   the texts of the panel: its labels, the title, the close caption, the
//     boost, loan and war-tax hints, the forecasts of each branch, the cash
//     and inflation lines and the technology group's texts, each with the
//     places the panel fills.
#include <string>

#include "bmp_files.h"
#include "faces.h"
#include "worldgen.h"

namespace worldgen {

namespace {

std::string TreasuryPanel() {
    const Rgb ground = PanelTone(kParchment);
    constexpr int kWidth = 224;
    constexpr int kHeight = 345;
    return OpaqueBmp24(kWidth, kHeight, [ground](int x, int y) {
        if (x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1) return kInk;
        // A thin rule between the rows.
        if (y % 47 == 0 && y <= 282 && x > 8 && x < kWidth - 8) return Mix(ground, kInk, 0.4);
        return Mix(ground, kInk, ((x + 2 * y) % 9) * 0.008);
    });
}

std::string ProgressFrame() {
    return Bmp24(104, 11, [](int x, int y) {
        if (x == 0 || y == 0 || x == 103 || y == 10) return kInk;
        if (x == 1 || y == 1 || x == 102 || y == 9) return Rgb{120, 100, 70};
        return kClear;
    });
}

std::string HelpDot() {
    return Bmp24(9, 9, [](int x, int y) {
        const int dx = x - 4;
        const int dy = y - 4;
        if (dx * dx + dy * dy > 16) return kClear;
        return dx * dx + dy * dy > 9 ? kInk : Rgb{230, 200, 90};
    });
}

// A row's picture: a coloured medallion with a darker rim.
std::string RowPicture(Rgb colour) {
    return Bmp24(40, 40, [=](int x, int y) {
        const int dx = x - 20;
        const int dy = y - 20;
        const int d = dx * dx + dy * dy;
        if (d > 361) return kClear;
        if (d > 289) return kInk;
        return Mix(colour, Rgb{255, 255, 255}, (dx + dy < 0) ? 0.15 : 0.0);
    });
}

void WriteTreasuryTexts(World& world) {
    static constexpr const char* kTexts[][2] = {
        {"HEAD_BUD", "Budget"},
        {"CLOSE", "Close"},
        {"TWLANDTECH", "Land technology"},
        {"TWNAVALTECH", "Naval technology"},
        {"TWSTABILITY", "Stability"},
        {"TWTRADE", "Trade"},
        {"TWPRODUCTION", "Production"},
        {"TWTREASURY", "Treasury"},
        {"LTLEVEL_LTIW", "Your land technology level."},
        {"NTLEVEL_NTIW", "Your naval technology level."},
        {"STABLEVEL_STABIW", "Your stability."},
        {"TRADELEVEL_TRADEIW", "Your trade technology level."},
        {"INFLEVEL_INFIW", "Your production technology level."},
        {"TWRBOOST", "Pay %d ducats for %.1f extra research at once."},
        {"TWR_TAKELOAN", "Borrow %d ducats from the bank for %d months."},
        {"TWR_IMPOSSIBLELOANS", "No bank will lend to you now."},
        {"TWR_WARTAX1", "War taxes are already being raised."},
        {"TWR_WARTAX2", "War taxes can only be raised in a war."},
        {"TWR_WARTAX3", "Stability is too low (%d) to raise war taxes."},
        {"TWR_WT", "Raise war taxes: +%d%s income for %d months, inflation +%.1f%s, war exhaustion +%.1f."},
        {"TWRLANDOK", "%s expected in %s %d."},
        {"TWRLANDBAD", "%s will not come at this rate."},
        {"TWRNAVALOK", "%s expected in %s %d."},
        {"TWRNAVALBAD", "%s will not come at this rate."},
        {"TWRSTABOK", "Stability %s expected in %s %d."},
        {"TWRSTABBAD", "Stability %s will not come at this rate."},
        {"TWRTRADEOK", "%s expected in %s %d."},
        {"TWRTRADEBAD", "%s will not come at this rate."},
        {"TWRINFRAOK", "%s expected in %s %d."},
        {"TWRINFRABAD", "%s will not come at this rate."},
        {"TWR_END_I", "This branch has reached its last level."},
        {"TWR_END_D", "Nothing more can be invested here."},
        {"TWRCASH", "%.1f ducats a month go to the treasury."},
        {"TWRINFLATION", "Inflation changes by %.2f%s a year: treasury %.2f, goods %.2f, reduction %.2f%s."},
        {"TWTECHGROUP", "Technology group: %s"},
        {"TWTECHGROUPNMR", " (%s%.0f%s research cost)"},
        {"TWTECHPENALTY", " Isolation raises research costs by %.0f%s."},
        {"TWTECHGROUP_D", "Knowing %d countries or fewer slows research."},
        {"TWBUDGET", "ducats a month"},
        {"TWRAHEAD", "%d years ahead of the times: %d ducats more."},
    };
    for (const auto& text : kTexts) world.AddText("interface.csv", text[0], text[1]);
}

void WriteTreasuryWindow(World& world) {
    const std::string style(kStyleFolder);
    world.WriteFile(style + "iw_treasury.bmp", TreasuryPanel());
    world.WriteFile(style + "progress.bmp", ProgressFrame());
    world.WriteFile(style + "help_dot.bmp", HelpDot());
    world.WriteFile(style + "treasury\\land.bmp", RowPicture(Rgb{150, 40, 30}));
    world.WriteFile(style + "treasury\\naval.bmp", RowPicture(Rgb{30, 60, 150}));
    world.WriteFile(style + "treasury\\stability.bmp", RowPicture(Rgb{200, 170, 40}));
    world.WriteFile(style + "treasury\\trade.bmp", RowPicture(Rgb{40, 130, 60}));
    world.WriteFile(style + "treasury\\infra.bmp", RowPicture(Rgb{120, 80, 40}));
    world.WriteFile(style + "treasury\\treasury.bmp", RowPicture(Rgb{230, 200, 60}));
    WriteTreasuryTexts(world);
}

}  // namespace

WORLDGEN_STEP("treasury window", kRankData, WriteTreasuryWindow);

}  // namespace worldgen
