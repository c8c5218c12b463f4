// The financial, loans and military technology panels of the interface
// style "sorvel":
//   gfx\interface\sorvel\iw_budget.bmp, iw_loans.bmp and iw_tech.bmp: the
//     panels (224 x 345);
//   anim_hourglass.bmp: twelve frames of 28 x 40, the sand running down
//     (the gauge anim_value.bmp comes with the province panels);
//   the texts of the three panels with the arguments each is given (the
//   morale texts ANW_MORALE_DRO, _DRO2 and _DRO3 are the unit panel's, which
//   shows them as they stand).
#include <initializer_list>
#include <string>

#include "bmp_files.h"
#include "faces.h"
#include "worldgen.h"

namespace worldgen {

namespace {

std::string MoneyPanel(Rgb fill, std::initializer_list<int> rules) {
    return OpaqueBmp24(224, 345, [=](int x, int y) {
        if (x == 0 || y == 0 || x == 223 || y == 344) return kInk;
        for (int rule : rules)
            if (y == rule && x > 12 && x < 211) return Mix(fill, kInk, 0.35);
        return Mix(fill, kInk, ((2 * x + y) % 7) * 0.01);
    });
}

// Frame f of twelve: the upper bulb empties as the lower one fills.
std::string Hourglass() {
    constexpr int kWidth = 28;
    constexpr int kHeight = 40;
    return Bmp24(12 * kWidth, kHeight, [](int x, int y) {
        const int frame = x / kWidth;
        const int fx = x % kWidth;
        if (y < 2 || y >= kHeight - 2) return fx >= 2 && fx < kWidth - 2 ? Rgb{110, 70, 30} : kClear;
        const int half = y < kHeight / 2 ? (kHeight / 2 - y) / 2 + 1 : (y - kHeight / 2) / 2 + 1;
        if (fx < kWidth / 2 - half || fx >= kWidth / 2 + half) return kClear;
        if (fx == kWidth / 2 - half || fx == kWidth / 2 + half - 1) return kInk;
        const int sandTop = 2 + frame * (kHeight / 2 - 2) / 12;
        const int sandBottom = kHeight - 2 - frame * (kHeight / 2 - 2) / 12;
        const bool sand = (y < kHeight / 2 && y >= sandTop) || (y >= kHeight / 2 && y >= sandBottom);
        return sand ? Rgb{220, 190, 110} : Rgb{200, 220, 230};
    });
}

void WriteMoneyTexts(World& world) {
    static constexpr const char* kTexts[][2] = {
        // The financial panel.
        {"HEAD_FIN", "Finances"},
        {"IWBINCOME", "Income"},
        {"IWBTAXATION", "Taxes"},
        {"IWBPRODUCTION", "Production"},
        {"IWBTRADE", "Trade"},
        {"IWBINFLATIONGOODS", "Gold and silver"},
        {"IWBTOTAL", "Total"},
        {"IWBFEXPENSE", "Fixed expenses"},
        {"IWBMAINTEN", "Maintenance"},
        {"IWBINTEREST", "Interest"},
        {"IWBBEXP", "Research"},
        {"IWBLTECH", "Land technology"},
        {"IWBNTECH", "Naval technology"},
        {"IWBSTB", "Stability"},
        {"IWBPE", "Infrastructure"},
        {"IWBTE", "Trade technology"},
        {"IWBMONTHLY", "Monthly balance"},
        {"IWBINFLATION", "Inflation"},
        // The loans panel.
        {"HEAD_LOA", "Loans"},
        {"LWTITLE", "Offer a loan to"},
        {"LWAMOUNT", "Amount"},
        {"LWRATE", "Yearly interest"},
        {"LWLENGTH", "Length"},
        {"LWMONTHS", "months"},
        // The land and naval panels.
        {"MILWCLOSE", "Close"},
        {"MILLAND", "Land forces"},
        {"MILNAVAL", "Naval forces"},
        {"MILLANDMA", "Manpower limit"},
        {"MILNAVALMA", "Ship limit"},
        {"MILWSHOCK", "Shock"},
        {"MILWMORALE", "Morale"},
        {"MILWFIRE", "Fire"},
        {"MILWRESEARCH", "Research"},
        {"MILTOTALS", "Troops"},
        {"MILCOST", "Monthly cost"},
        {"MILMAIN", "Maintenance"},
        // The upkeep rate and the excess upkeep above the limit.
        {"MILLAND_INF", "Infantry: %.2f a thousand men, %.2f above the limit"},
        {"MILLAND_CAV", "Cavalry: %.2f a thousand horse, %.2f above the limit"},
        {"MILLAND_ART", "Artillery: %.2f for ten guns, %.2f above the limit"},
        {"MILNAVAL_WAR", "Warships: %.2f a ship, %.2f above the limit"},
        {"MILNAVAL_GAL", "Galleys: %.2f a ship, %.2f above the limit"},
        {"MILNAVAL_TRA", "Transports: %.2f a ship, %.2f above the limit"},
        // Infantry, cavalry and artillery (warships, galleys and 0).
        {"MILLANDBREAKOUT", "Infantry %.2f, cavalry %.2f, artillery %.2f"},
        {"MILNAVALBREAKOUT", "Warships %.2f, galleys %.2f"},
        // The arm's morale.
        {"MILWMORALEBREAKOUT", "Morale %.2f"},
    };
    for (const auto& text : kTexts) world.AddText("interface.csv", text[0], text[1]);
}

void WriteMoneyWindows(World& world) {
    const std::string style(kStyleFolder);
    world.WriteFile(style + "iw_budget.bmp", MoneyPanel(PanelTone(Rgb{214, 200, 160}), {104, 165, 272, 296}));
    world.WriteFile(style + "iw_loans.bmp", MoneyPanel(PanelTone(Rgb{206, 196, 166}), {50, 118, 184, 262}));
    world.WriteFile(style + "iw_tech.bmp", MoneyPanel(PanelTone(Rgb{196, 190, 170}), {64, 124, 186, 222}));
    world.WriteFile(style + "anim_hourglass.bmp", Hourglass());
    WriteMoneyTexts(world);
}

}  // namespace

WORLDGEN_STEP("money windows", kRankData, WriteMoneyWindows);

}  // namespace worldgen
