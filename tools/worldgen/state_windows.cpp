// The country, domestic, religion and vassal panels of the interface style
// "sorvel":
//   gfx\interface\sorvel\iw_country.bmp, iw_domestic.bmp, iw_religion.bmp,
//     iw_vassal.bmp: the panels (224 x 345);
//   iw_religion_bgconversion.bmp (224 x 56) and iw_religion_bgtolerance.bmp
//     (224 x 140): the bands behind the conversion and tolerance lists;
//   icon_diplomatic.bmp, icon_admin.bmp, icon_military.bmp (28 x 28) and
//     icon_vp.bmp (24 x 24): the skill and score icons;
//   vassal_left.bmp, vassal_right.bmp: the ornaments beside the vassal
//     button;
//   shields\btn_shield.bmp: the shield button (four frames, 8-bit) on
//     gfx\palettes\interface\sorvel\palette_piw_shield.bmp;
//   the texts of the four panels with the arguments each is given.
#include <string>

#include "bmp_files.h"
#include "faces.h"
#include "worldgen.h"

namespace worldgen {

namespace {

std::string StatePanel(Rgb fill, int height, int rule) {
    return OpaqueBmp24(224, height, [=](int x, int y) {
        if (x == 0 || y == 0 || x == 223 || y == height - 1) return kInk;
        if (rule > 0 && y % rule == 0 && x > 8 && x < 215) return Mix(fill, kInk, 0.3);
        return Mix(fill, kInk, ((x + 3 * y) % 11) * 0.008);
    });
}

// A round icon with a mark of the colour in its middle.
std::string Icon(int size, Rgb colour) {
    return Bmp24(size, size, [=](int x, int y) {
        const int dx = 2 * x - size + 1;
        const int dy = 2 * y - size + 1;
        const int d = dx * dx + dy * dy;
        if (d > size * size) return kClear;
        if (d > (size - 4) * (size - 4)) return kInk;
        return Mix(colour, Rgb{255, 255, 255}, (x + y) % 5 * 0.05);
    });
}

std::string Ornament(bool left) {
    return Bmp24(16, 20, [=](int x, int y) {
        const int reach = left ? 15 - x : x;
        return reach <= 10 - (y > 10 ? y - 10 : 10 - y) ? Rgb{150, 110, 50} : kClear;
    });
}

// Four frames of a shield: plain, over, down, disabled.
std::string ShieldButton(const Palette& palette) {
    constexpr int kFrame = 44;
    return Bmp8(4 * kFrame, 50, palette, [](int x, int y) -> std::uint8_t {
        const int frame = x / kFrame;
        const int fx = x % kFrame;
        const int half = y < 30 ? 20 : 20 - (y - 30);
        if (fx < 22 - half || fx > 21 + half || y < 2) return 0;
        if (fx == 22 - half || fx == 21 + half || y == 2) return CubeIndex(1, 1, 0);
        switch (frame) {
            case 1: return CubeIndex(5, 4, 1);
            case 2: return CubeIndex(3, 2, 0);
            case 3: return CubeIndex(2, 2, 2);
            default: return CubeIndex(4, 3, 1);
        }
    });
}

void WriteStateTexts(World& world) {
    static constexpr const char* kTexts[][2] = {
        // The country panel.
        {"HEAD_CIW", "Country"},
        {"COW_VASSAL", "Vassals"},
        {"COWEMP", "Emperor"},
        {"COWMONARCH", "Monarch"},
        {"COWCULTURE", "Culture"},
        // The left-end name, the right-end name and the value.
        {"COWROLLDOM_ENTRY", "%s - %s: %d\\n"},
        {"COW_VASSAL1_IRO", "Release a country from your own provinces as your vassal."},
        {"COW_VASSAL2_IRO", "No country can be released from your provinces now."},
        // The skill.
        {"COWROLLDIP1", "Diplomatic skill: %d"},
        {"COWROLLADM1", "Administrative skill: %d"},
        {"COWROLLMIL1", "Military skill: %d"},
        {"COWROLLDIP2", "Diplomacy makes envoys cheaper and relations warmer."},
        {"COWROLLADM2", "Administration brings taxes and order."},
        {"COWROLLMIL2", "Military skill leads armies and raises morale."},
        // The name of the branch's level.
        {"COWLAND", "Land technology: %s"},
        {"COWNAVAL", "Naval technology: %s"},
        {"COWTRADE", "Trade technology: %s"},
        {"COWINFRA", "Infrastructure: %s"},
        // "+" or nothing, then the stability.
        {"COWSTABILITY", "Stability: %s%d"},
        {"COWROLLVP", "Score and rank among the countries"},
        {"COWROLLNEXT", "Next country"},
        {"COWROLLPREV", "Previous country"},
        {"COWROLLDOM", "Set the domestic policies."},
        {"COWROLLREL", "State religion and tolerance."},
        // The domestic panel.
        {"HEAD_DOMESTIC", "Domestic policy"},
        // The first date a change is allowed.
        {"DOMW_DELAY", "The policies can change again on %s."},
        // The end the step moves toward.
        {"DOMW_MODIFY", "Move toward %s:\\n"},
        // The religion panel.
        {"HEAD_REL", "Religion"},
        {"RELWCONVERT", "Convert"},
        {"RELWCLOSE", "Close"},
        {"RELWDOF", "Defender of the faith"},
        {"RELWSTATE", "State religion"},
        {"RELWTOLERANCE", "Tolerance"},
        // Empty, or the text of NONE; the raised flags follow.
        {"RELWGLOBALFLAGS", "Religious events of the world: %s"},
        {"RELWROLL_DOFTITLE", "Defenders of the faith"},
        // The religion and its defender's name (or NONE).
        {"RELWROLL_DOF", "\\n%s: %s"},
        // The price.
        {"RELW_DOF_DESC", "Claim the defence of your faith for %d ducats."},
        // The vassal panel.
        {"HEAD_VASSAL", "Vassals"},
        // The country's name and the provinces of yours it would take.
        {"LIBVAS_TITLE", "%s (%d provinces)\\n"},
        // The capital, the religion and the culture.
        {"VASSAL_INFO", "Capital %s, %s, %s"},
        {"VASSAL_GRANT", "Grant"},
        // The chosen country's name.
        {"VASSAL_CURRENT", "Chosen: %s"},
        {"VASSAL_NONE", "No country chosen"},
        {"VASSAL_TIT1", "Release"},
        {"VASSAL_TIT2", "a vassal"},
        // The country's name; the provinces follow.
        {"VASSAL_ROLLOVERGRANT", "Grant %s independence with "},
    };
    for (const auto& text : kTexts) world.AddText("interface.csv", text[0], text[1]);
}

void WriteStateWindows(World& world) {
    const std::string style(kStyleFolder);
    world.WriteFile(style + "iw_country.bmp", StatePanel(PanelTone(Rgb{212, 196, 160}), 345, 0));
    world.WriteFile(style + "iw_domestic.bmp", StatePanel(PanelTone(Rgb{200, 188, 150}), 345, 36));
    world.WriteFile(style + "iw_religion.bmp", StatePanel(PanelTone(Rgb{206, 192, 170}), 345, 0));
    world.WriteFile(style + "iw_religion_bgconversion.bmp", StatePanel(PanelTone(Rgb{190, 176, 150}), 56, 17));
    world.WriteFile(style + "iw_religion_bgtolerance.bmp", StatePanel(PanelTone(Rgb{190, 176, 150}), 140, 27));
    world.WriteFile(style + "iw_vassal.bmp", StatePanel(PanelTone(Rgb{196, 186, 160}), 345, 0));
    world.WriteFile(style + "icon_diplomatic.bmp", Icon(28, Rgb{60, 90, 170}));
    world.WriteFile(style + "icon_admin.bmp", Icon(28, Rgb{170, 140, 50}));
    world.WriteFile(style + "icon_military.bmp", Icon(28, Rgb{170, 50, 40}));
    world.WriteFile(style + "icon_vp.bmp", Icon(24, Rgb{220, 190, 60}));
    world.WriteFile(style + "vassal_left.bmp", Ornament(true));
    world.WriteFile(style + "vassal_right.bmp", Ornament(false));
    const Palette palette = CubePalette();
    world.WriteFile(style + "shields\\btn_shield.bmp", ShieldButton(palette));
    world.WriteFile("gfx\\palettes\\interface\\sorvel\\palette_piw_shield.bmp", PaletteBmp(palette));
    WriteStateTexts(world);
}

}  // namespace

WORLDGEN_STEP("state windows", kRankData, WriteStateWindows);

}  // namespace worldgen
