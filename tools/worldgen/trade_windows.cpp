// The trade panels of the interface style "sorvel":
//   gfx\interface\sorvel\iw_cot.bmp: the centre-of-trade panel (224 x
//     345): the title band, five rows of merchant places and the monopoly
//     place at the top, the empty-places box and the button strip;
//   cotlevel1.bmp .. cotlevel6.bmp: the row labels (56 x 30), one to six
//     bars; merchant.bmp: a travelling merchant (18 x 18, its corners
//     clear);
//   iw_goods.bmp: the goods panel (224 x 345) with the price, production
//     and trade blocks;
//   the texts of both panels with the arguments each is given.
#include <string>

#include "bmp_files.h"
#include "faces.h"
#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr int kTradeWidth = 224;
constexpr int kTradeHeight = 345;

std::string CentrePanel() {
    const Rgb ground = PanelTone(kParchment);
    return OpaqueBmp24(kTradeWidth, kTradeHeight, [ground](int x, int y) {
        if (x == 0 || y == 0 || x == kTradeWidth - 1 || y == kTradeHeight - 1) return kInk;
        if (y == 44) return Mix(ground, kInk, 0.6);
        // The rows of merchant places: levels 5 down to 1.
        for (int row : {100, 143, 184, 226, 268})
            if ((y == row || y == row + 22) && x > 78 && x < 186) return Mix(ground, kInk, 0.4);
        // The monopoly's place and the empty-places box.
        if (y >= 50 && y <= 74 && (x == 156 || x == 184)) return Mix(ground, kInk, 0.5);
        if (y >= 302 && y <= 316 && (x == 188 || x == 212)) return Mix(ground, kInk, 0.5);
        if (y > 314) return Mix(ground, kInk, 0.2);
        return Mix(ground, kInk, ((x + 3 * y) % 11) * 0.008);
    });
}

std::string GoodsPanel() {
    const Rgb ground = PanelTone(kParchment);
    return OpaqueBmp24(kTradeWidth, kTradeHeight, [ground](int x, int y) {
        if (x == 0 || y == 0 || x == kTradeWidth - 1 || y == kTradeHeight - 1) return kInk;
        // Under the title and the picture; the production and trade blocks.
        if (y == 34 || y == 84) return Mix(ground, kInk, 0.6);
        if ((y == 162 || y == 250) && x > 16 && x < kTradeWidth - 16) return Mix(ground, kInk, 0.45);
        if (y > 314) return Mix(ground, kInk, 0.2);
        return Mix(ground, kInk, ((2 * x + y) % 13) * 0.008);
    });
}

std::string LevelLabel(int level) {
    return OpaqueBmp24(56, 30, [level](int x, int y) {
        if (x == 0 || y == 0 || x == 55 || y == 29) return kInk;
        // One upright bar per level, gold for the monopoly.
        const int bar = (x - 4) / 8;
        if (x >= 4 && bar < level && (x - 4) % 8 < 5 && y > 5 && y < 24)
            return level == 6 ? Rgb{214, 168, 40} : Rgb{120, 70, 30};
        return Mix(kParchment, kInk, 0.1);
    });
}

std::string Merchant() {
    return Bmp24(18, 18, [](int x, int y) {
        const int dx = x - 9;
        const int dy = y - 9;
        if (dx * dx + dy * dy > 64) return kClear;
        // A sack on a cart wheel.
        if (dy > 3 && dx * dx + (dy - 5) * (dy - 5) < 9) return kInk;
        return dx * dx + dy * dy > 49 ? kInk : Rgb{176, 128, 60};
    });
}

void WriteTradeTexts(World& world) {
    static constexpr const char* kTexts[][2] = {
        {"HEAD_COT", "Centre of trade"},
        {"COTIWBACK", "Back"},
        {"COTIWSEND", "Send"},
        {"COT_AUTO", "Automatic merchants"},
        // The seat and the cost.
        {"COTIWSENDOK_I", "Send a merchant to %s for %d ducats."},
        {"COTIWSENDOK_D", "A merchant who wins a place here earns a share of the centre's trade every month."},
        // The seat.
        {"COTIWSENDERR8_I", "We have not discovered %s."},
        // The trade level that brings merchants.
        {"COTIWSENDERR4_I", "Merchants need trade technology level %d."},
        {"COTIWSENDERR9_I", "Without a home port our merchants cannot reach a centre on another continent."},
        // The trade level that allows a monopoly.
        {"COTIWSENDERR5_I", "A monopoly needs trade technology level %d."},
        {"COTIWSENDERR6_I", "We hold the monopoly here: there is nothing more to win."},
        {"COTIWSENDERR1_I", "We have no merchant to send."},
        // The seat's owner.
        {"COTIWSENDERR2_I", "%s refuses to trade with us."},
        // The cost.
        {"COTIWSENDERR3_I", "A merchant costs %d ducats: more than the treasury holds."},
        {"COTIWSENDERR7_I", "Six of our merchants are already on their way here."},
        {"COTIWSENDERR1_D", "A new merchant comes every year, more with a better trade technology."},
        {"COTIWSENDERR2_D", "A country that refuses our trade keeps our merchants out of its centres."},
        // The level.
        {"COTIWROLLOVER", "Merchants at level %d"},
        {"COTIWROLLOVER2", "The monopoly"},
        {"COTIWMONOPOLYD", "The monopoly holder: every place of its rivals pays it too."},
        // The country, its level and its monthly income here.
        {"COTIWSHIELD_D", "%s: level %d, %.1f ducats a month"},
        // The seat's owner.
        {"COTIW_REFUSED", "\\n%s refuses to trade with them."},
        {"COTIW_EMPTYSLOTS", "Empty places"},
        // The seat and its owner.
        {"COTIWCENTER_I", "The centre of trade in %s, held by %s"},
        {"COTIWCENTER_D", "%s trades under the law of %s."},
        // The centre's value and our monthly income.
        {"COTIWNUMBERS_I", "Worth %d ducats a year, we earn %.1f ducats a month"},
        // The value and our share in hundredths.
        {"COTIWNUMBERS_D", "Worth %d ducats a year, of which %d\\%% is ours."},
        // Our monthly income and the seat.
        {"COTIWINC_I", "We earn %.1f ducats a month in %s"},
        {"COTIWINC_D", "Our income grows with every place our merchants hold."},
        // The value, the merchants, the places, the country, its trade
        // efficiency, its trade level, the country, its income, the country.
        {"COTIW_DRO",
         "Worth %d ducats a year. %d of the %d places. %s trades at an efficiency of %.2f (%s), "
         "%s earns %.1f ducats a month here, as %s."},
        {"HEAD_GOODS", "Goods"},
        {"GWBACK", "Back"},
        {"GW_NA", "n/a"},
        {"GWBASIC", "Base price"},
        {"GWSUPPLY", "Supply"},
        {"GWDEMAND", "Demand"},
        {"GWCURRENT", "Current price"},
        {"GWPROD", "Production"},
        {"GWOURP", "Our production"},
        // Hundredths of the production or trade.
        {"GWUNITS", "%d units"},
        {"GWPE", "Production efficiency"},
        {"GWPINC", "Income"},
        {"GWLEADING", "Leading producer"},
        {"GWNONE", "none"},
        {"GWTRADE", "Trade"},
        {"GWOURT", "Our trade"},
        {"GWTE", "Trade efficiency"},
        {"GWTINC", "Income"},
        {"GW_I_INFLATION", "Gold and silver: their worth is coin, not trade."},
        // The good and its price class.
        {"GW_I_BASICPRICE", "%s is %s."},
        {"GW_I_PRICE_VH", "very dear"},
        {"GW_I_PRICE_H", "dear"},
        {"GW_I_PRICE_M", "of middling price"},
        {"GW_I_PRICE_L", "cheap"},
        // The good.
        {"GW_I_SUPPLY", "How much %s the world offers."},
        {"GW_I_MAIN", "The price follows supply and demand."},
        {"GW_I_PROD", "Our production of %s"},
        // The efficiency and "%".
        {"GW_I_INFRA", "Production efficiency %d%s"},
        {"GW_I_OURPI", "What our %s brings a year"},
        {"GW_I_LEADER", "The country that produces the most %s"},
        {"GW_I_OTRADE", "Our trade in it"},
        {"GW_I_TRADE", "Trade efficiency %d%s"},
        {"GW_I_OURTI", "What our trade in %s brings a year"},
        {"GW_D_INFLATION", "Mines fill the treasury directly and raise inflation."},
        // The number of producing provinces and the good.
        {"GW_D_SUPPLY", "%d provinces produce %s."},
        {"GW_D_PROD", "Cities and trading posts producing the good."},
        {"GW_D_INFRA", "Better production technology raises it."},
        {"GW_D_OURPI", "Production times efficiency times price."},
        // The victory points a year.
        {"GW_D_LEADER", "The leading producer wins %.1f victory points a year."},
        {"GW_D_OTRADE", "Our merchants' share of the good's trade."},
        {"GW_D_TRADE", "Better trade technology raises it."},
        {"GW_D_OURTI", "Trade times efficiency times price."},
    };
    for (const auto& text : kTexts) world.AddText("interface.csv", text[0], text[1]);
}

void WriteTradeWindows(World& world) {
    const std::string style(kStyleFolder);
    world.WriteFile(style + "iw_cot.bmp", CentrePanel());
    world.WriteFile(style + "iw_goods.bmp", GoodsPanel());
    for (int level = 1; level <= 6; ++level)
        world.WriteFile(style + "cotlevel" + std::to_string(level) + ".bmp", LevelLabel(level));
    world.WriteFile(style + "merchant.bmp", Merchant());
    WriteTradeTexts(world);
}

}  // namespace

WORLDGEN_STEP("trade windows", kRankData, WriteTradeWindows);

}  // namespace worldgen
