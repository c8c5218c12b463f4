// The envoy and mission panels of the interface style "sorvel":
//   gfx\interface\sorvel\iw_colonist.bmp: the colonist panel (224 x 345):
//     the province's band, the two envoy columns, the natives and the
//     goods blocks and the button strip;
//   iw_missionary.bmp: the missionary panel (224 x 345): the two religions'
//     band, the table of the province and the button strip;
//   iw_missionlist.bmp: the mission panel (224 x 345): the current and the
//     offered missions' boxes;
//   the texts of the three panels with the arguments each is given.
#include <string>
#include <vector>

#include "bmp_files.h"
#include "faces.h"
#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr Rgb kEnvoyParchment{206, 194, 158};
constexpr int kWidth = 224;
constexpr int kHeight = 345;

std::string EnvoyPanel(std::initializer_list<int> rules) {
    const Rgb ground = PanelTone(kEnvoyParchment);
    const std::vector<int> lines(rules);
    return OpaqueBmp24(kWidth, kHeight, [lines, ground](int x, int y) {
        if (x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1) return kInk;
        for (int line : lines)
            if (y == line && x > 10 && x < kWidth - 10) return Mix(ground, kInk, 0.5);
        if (y > 292) return Mix(ground, kInk, 0.2);
        return Mix(ground, kInk, ((x + 2 * y) % 7) * 0.01);
    });
}

void WriteEnvoyTexts(World& world) {
    static constexpr const char* kTexts[][2] = {
        {"HEAD_COLP", "Send colonists"},
        {"COWBACK", "Back"},
        {"COWSENDOL", "Colonist"},
        {"COWSENDTRA", "Trader"},
        {"CWSENDC", "Send an envoy to"},
        // The province's tax income.
        {"CWMAXTAX", "Taxes: %d ducats"},
        // The city's population.
        {"CWCITY", "A colony of %d people"},
        // The trading post's level.
        {"CWTP", "A trading post of level %d"},
        {"CWNATIVEVILL", "A native village"},
        {"CWNOSET", "No settlement"},
        {"CWTIME", "Months"},
        {"CWCHANCE", "Chance"},
        {"CWCOST", "Cost"},
        {"CWCOLONIST", "Colonist"},
        {"CWTRADER", "Trader"},
        {"CWNATIVE", "Natives"},
        {"CWNATIVESTR", "Number"},
        {"CWNATIVETOL", "Tolerance"},
        {"CWPRO", "produced here"},
        {"CWVLOW", "very cheap"},
        {"CWLOW", "cheap"},
        {"CWMEDIUM", "of middling price"},
        {"CWHIGH", "dear"},
        {"CWVHIGH", "very dear"},
        // The province.
        {"CCWEMPTY", "Send a colonist to found a colony in %s."},
        {"CCWEXPAND", "Send a colonist to grow the colony in %s."},
        {"CCWTP", "A colonist turns the trading post into a colony."},
        {"CCWEMPTYTP", "Send a trader to found a trading post in %s."},
        {"CCWEXPANDTP", "Send a trader to raise the trading post in %s."},
        // The first infrastructure level with colonists.
        {"CCWCOLONISTSLEVEL", "Colonists need infrastructure level %d."},
        {"CCWCOLONISTS", "We have no colonist to send."},
        {"CCWCOLONISTSMONEY", "A colonist costs more than the treasury holds."},
        {"CCWCOASTAL", "Colonists reach only the coast, or land beside one of our cities."},
        // The first trade level with trading posts.
        {"CCWTPLEVEL", "Trading posts need trade technology level %d."},
        {"CCWCITY", "A province with a city takes no trading post."},
        {"CCWTPMAXXX", "The trading post stands at its highest level."},
        {"CCWTPMONEY", "A trader costs more than the treasury holds."},
        // The base price, supply, "%", demand, "%", the price.
        {"CCWROLLGOOD", "Base price %d, supply %d%s, demand %d%s, price %.2f"},
        {"CCWNATIVEROLLER", "The natives of the province."},
        // The colony's first people and a city's population.
        {"CCWEXPAND2", "Each colonist adds %d people, at %d the colony becomes a city."},
        {"CCWEMPTY2", "A new colony starts small and may fail."},
        // The people a trader adds.
        {"CCWEXPANDTP2", "Each trader adds %d people to the post."},
        {"CCWEMPTYTP2", "A trading post adds to our trade."},
        {"HEAD_MSW", "Send missionaries"},
        {"MSWBAC", "Back"},
        {"MSWSEN", "Send"},
        {"MSW_SEND", "Convert the people of"},
        {"MSW_REL", "Their religion"},
        {"MSW_POP", "Population"},
        {"MSW_CUL", "Culture"},
        {"MSW_SUC", "Chance"},
        {"MSW_TIME", "Conversion takes"},
        {"MSW_TIME2", "at most"},
        // Months.
        {"MSW_TIME3", "%d months"},
        {"MSW_COST", "Cost"},
        // Why Send is greyed for the province picked.
        {"MSW_WHY_OWN", "Missionaries go only to provinces we own and control."},
        {"MSW_WHY_FAITH", "Its people already share our faith."},
        {"MSW_WHY_CITY", "A missionary needs a city there with no building under way."},
        {"MSW_WHY_NONE", "We have no missionary to send: a new one comes in time."},
        {"MSW_WHY_MONEY", "The treasury cannot pay the missionary's cost."},
        {"HEAD_MIS", "Missions"},
        {"MWCURRENT", "Current missions"},
        {"MWAVAILABLE", "Offered missions"},
        {"MWCLOSE", "Close"},
        {"MWACCEPT", "Accept"},
        // Each is followed by the date or the points.
        {"MWFINISHED", "Finish by "},
        {"MWVPSUCCESS", "Victory points on success: "},
        {"MWVPFAILURE", "Victory points lost on failure: "},
    };
    for (const auto& text : kTexts) world.AddText("interface.csv", text[0], text[1]);
}

void WriteEnvoyWindows(World& world) {
    const std::string style(kStyleFolder);
    world.WriteFile(style + "iw_colonist.bmp", EnvoyPanel({44, 86, 150, 168, 230}));
    world.WriteFile(style + "iw_missionary.bmp", EnvoyPanel({30, 86, 106, 186, 244}));
    world.WriteFile(style + "iw_missionlist.bmp", EnvoyPanel({30, 40, 100, 130, 296}));
    WriteEnvoyTexts(world);
}

}  // namespace

WORLDGEN_STEP("envoy windows", kRankData, WriteEnvoyWindows);

}  // namespace worldgen
