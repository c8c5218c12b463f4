// The purchase panels of the side bar, for the interface style "sorvel":
//   gfx\interface\sorvel\iw_purchasearmy.bmp and iw_purchasenavy.bmp: the
//     two panels (224 x 400), 24-bit, with the bands of the three columns,
//     the cost block and the button rows (the troop and ship pictures and
//     the arrows come with the army and navy panels);
//   the texts of both panels with the arguments each is given.
#include <string>

#include "bmp_files.h"
#include "faces.h"
#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {

std::string PurchasePanel(Rgb fill) {
    return OpaqueBmp24(224, 400, [=](int x, int y) {
        if (x == 0 || y == 0 || x == 223 || y == 399) return kInk;
        // Lines under the title, the available men, the prices, and above
        // the order and the buttons.
        if (y == 36 || y == 116 || y == 158 || y == 210 || y == 288) return Mix(fill, kInk, 0.6);
        // The three columns' picture frames.
        for (int left : {24, 84, 144})
            if (y >= 38 && y <= 72 && (x == left || x == left + 53)) return Mix(fill, kInk, 0.5);
        if (y > 348) return Mix(fill, kInk, 0.2);
        return Mix(fill, kInk, ((x + 2 * y) % 13) * 0.008);
    });
}

void WritePurchaseTexts(World& world) {
    static constexpr const char* kTexts[][2] = {
        {"HEAD_ARC", "Raise troops"},
        {"HEAD_NAC", "Build ships"},
        {"IWPTITLE", "Purchase"},
        {"IWPAVIA", "Available"},
        {"IWPORD", "Ordered"},
        {"IWPCOST", "Cost of 1,000 men or 10 guns"},
        {"IWPCOSTNAV", "Cost of one ship"},
        {"IWPTOTAL", "Total:"},
        {"BUILDBARRACK", "Build barracks"},
        {"BUILDSHIPYARD", "Build shipyard"},
        {"RAISEMERC", "Hire mercenaries"},
        // The price.
        {"RAISEMERC_I1", "The mercenaries ask %d ducats: more than the treasury holds."},
        {"RAISEMERC_I2", "No mercenary army is for hire now."},
        // The price, the infantry, the cavalry and the artillery.
        {"RAISEMERC_I3", "Hire the mercenaries for %d ducats: %d infantry, %d cavalry and %d guns."},
        {"RAISEMERC_I4", "No mercenaries can be hired here."},
        {"PURCHASEINF", "Infantry: regiments of 1,000 foot soldiers."},
        {"PURCHASECAV", "Cavalry: regiments of 1,000 horsemen."},
        {"PURCHASEART", "Artillery: batteries of 10 guns."},
        {"PURCHASE_NOT_ALLOWED", "Your country cannot raise these troops yet: its land technology or its culture does not allow them."},
        {"PURCHASE_NO_MEN", "The province has no more men for this order: its available men are all ordered."},
        {"PURCHASE_NO_MONEY", "One more would cost more than the treasury holds."},
        {"PURCHASEW", "Warships: the fleet's fighting strength."},
        {"PURCHASEG", "Galleys: cheap ships for inland seas."},
        {"PURCHASET", "Transports: carry the regiments over the sea."},
        // The price.
        {"PURCHASEBAR_I1", "Build barracks here for %d ducats."},
        // The province.
        {"PURCHASEBAR_IF1", "%s has barracks already."},
        // The land technology level.
        {"PURCHASEBAR_IF2", "Barracks need land technology level %d."},
        {"PURCHASEBAR_IF3", "Barracks cost %d ducats: more than the treasury holds."},
        {"PURCHASEBAR_IF4", "Barracks can only be built in the capital's area or on its continent."},
        {"PURCHASEBAR_IF5", "Barracks need a city of your own, no colony, not besieged and with nothing else under construction."},
        {"PURCHASEBAR_D", "Barracks double the men a province can raise."},
        {"PURCHASESHIP_I1", "Build a shipyard here for %d ducats."},
        {"PURCHASESHIP_IF1", "%s has a shipyard already."},
        // The naval technology level.
        {"PURCHASESHIP_IF5", "A shipyard needs naval technology level %d."},
        {"PURCHASESHIP_IF2", "A shipyard needs a port."},
        {"PURCHASESHIP_IF3", "A shipyard costs %d ducats: more than the treasury holds."},
        {"PURCHASESHIP_IF4", "A shipyard needs a city of your own with enough taxes, no colony, not besieged and with nothing else under construction."},
        {"PURCHASESHIP_D", "A shipyard multiplies the ships a port can build by ten."},
    };
    for (const auto& text : kTexts) world.AddText("interface.csv", text[0], text[1]);
}

void WritePurchaseWindows(World& world) {
    const std::string style(kStyleFolder);
    world.WriteFile(style + "iw_purchasearmy.bmp", PurchasePanel(PanelTone(Rgb{200, 176, 138})));
    world.WriteFile(style + "iw_purchasenavy.bmp", PurchasePanel(PanelTone(Rgb{156, 176, 200})));
    WritePurchaseTexts(world);
}

}  // namespace

WORLDGEN_STEP("purchase windows", kRankData, WritePurchaseWindows);

}  // namespace worldgen
