// The peace-offer panel, for the interface style "sorvel":
//   gfx\interface\sorvel\iw_peace1.bmp (the choice and annexation pages) and
//     iw_peace2.bmp (the terms page), 224 x 400, 24-bit;
//   gfx\interface\sorvel\peace\heavens.bmp: the war-score meter's scale
//     (184 x 20, red to green), peace_meter.bmp its needle (3 x 20);
//   gfx\interface\sorvel\peace\btn_demand.bmp, btn_notribute.bmp,
//     btn_offer.bmp: the choice buttons, four frames of 52 x 36;
//   the panel's texts with the arguments each is given (the check box and
//   the plus and minus buttons come with the widgets and the options menu).
#include <cstdint>
#include <string>

#include "bmp_files.h"
#include "faces.h"
#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {

std::string PeaceOfferPanel(Rgb fill, bool terms) {
    return OpaqueBmp24(224, 400, [=](int x, int y) {
        if (x == 0 || y == 0 || x == 223 || y == 399) return kInk;
        // The meter's band, and on the terms page the lists' wells.
        const int meter = terms ? 14 : 117;
        if (y >= meter - 2 && y < meter + 40) return Mix(fill, kInk, 0.15);
        if (terms && x >= 18 && x < 190 && ((y >= 145 && y < 232) || (y >= 238 && y < 316)))
            return Mix(fill, Rgb{255, 255, 255}, 0.1);
        return Mix(fill, kInk, ((x + 3 * y) % 11) * 0.008);
    });
}

std::string Heavens() {
    return OpaqueBmp24(184, 20, [](int x, int y) {
        if (y == 0 || y == 19) return kInk;
        const double t = x / 183.0;
        return Mix(Rgb{170, 40, 30}, Rgb{40, 150, 60}, t);
    });
}

std::string Needle() {
    return OpaqueBmp24(3, 20, [](int x, int) { return x == 1 ? Rgb{250, 240, 200} : kInk; });
}

// A choice button of four frames 52 x 36 carrying its face: coins with an
// arrow in for a demand and out for an offer, the sign of peace for none.
std::string ChoiceButton(const ButtonFace& face) {
    FaceCanvas canvas(32, 32);
    DrawFace(canvas, face);
    return FacedButton(52, 36,
                       [](int frame, int cx, int y) {
                           if (cx == 0 || y == 0 || cx == 51 || y == 35) return kInk;
                           const int light = frame == 1 ? 30 : frame == 2 ? -40 : 0;
                           if (frame == 3) return Rgb{128, 124, 118};
                           return Rgb{static_cast<std::uint8_t>(160 + light), static_cast<std::uint8_t>(130 + light),
                                      static_cast<std::uint8_t>(80 + light / 2)};
                       },
                       canvas);
}

void WritePeaceOfferTexts(World& world) {
    static constexpr const char* kTexts[][2] = {
        {"HEAD_PEA", "Peace"},
        // The enemy and the name of its religion.
        {"PCAMSG", "%s is wholly beaten. Its capital is ours and its %s faith will not save it: we may annex it."},
        {"PCANNEX", "Annex"},
        {"PCSEND", "Send"},
        {"PODEMAND", "Demand"},
        {"PONO", "No tribute"},
        {"POOFFER", "Offer"},
        {"PONEGBLABLA", "makes peace with"},
        {"PO_VASSAL", "Vassalisation"},
        {"PO_RELIGION", "Change of religion"},
        {"PO_ACCESS", "Military access"},
        {"POPROVINCE", "Province"},
        {"POSCORE", "Cost"},
        {"PORECIVER", "To"},
        // The step of cash, then POROLLDEMAND or POROLLOFFER.
        {"POROLLPLUS", "Add %d ducats %s"},
        {"POROLLMINUS", "Take away %d ducats %s"},
        {"POROLLDEMAND", "to what we demand."},
        {"POROLLOFFER", "to what we offer."},
        // The province.
        {"POROLLDEMPROV", "Demand %s."},
        {"POROLLOFFPROV", "Offer %s."},
        // Four and ten steps of cash.
        {"POROLLSHIFTCTRL", "With Shift %d, with Ctrl %d, with both the most that can be paid."},
        // The province, then POROLLDEMAND or POROLLOFFER.
        {"POROLLPROV", "%s is added %s"},
        // The enemy.
        {"POROLLCANTCONVERT", "%s can be made to convert only when it makes peace alone."},
        {"POROLLCANTCONVERTRLEADER", "%s leads its faith and will never convert."},
    };
    for (const auto& text : kTexts) world.AddText("interface.csv", text[0], text[1]);
}

void WritePeaceOfferWindow(World& world) {
    const std::string style(kStyleFolder);
    world.WriteFile(style + "iw_peace1.bmp", PeaceOfferPanel(PanelTone(Rgb{196, 180, 150}), false));
    world.WriteFile(style + "iw_peace2.bmp", PeaceOfferPanel(PanelTone(Rgb{196, 180, 150}), true));
    world.WriteFile(style + "peace\\heavens.bmp", Heavens());
    world.WriteFile(style + "peace\\peace_meter.bmp", Needle());
    world.WriteFile(style + "peace\\btn_demand.bmp",
                    ChoiceButton({kSymbolCoins, kFaceInk, U'\u2B07', kFaceRed}));
    world.WriteFile(style + "peace\\btn_notribute.bmp", ChoiceButton({U'\u262E', kFaceGreen}));
    world.WriteFile(style + "peace\\btn_offer.bmp", ChoiceButton({kSymbolCoins, kFaceInk, U'\u279C', kFaceGreen}));
    WritePeaceOfferTexts(world);
}

}  // namespace

WORLDGEN_STEP("peace offer window", kRankData, WritePeaceOfferWindow);

}  // namespace worldgen
