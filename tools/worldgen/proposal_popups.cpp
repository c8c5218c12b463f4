// The proposal popups, for the interface style "sorvel":
//   gfx\interface\sorvel\ibb\btn_popupdialog.bmp: the folded popup's icon
//     (38 x 24, 24-bit), a sealed letter with room for the sender's small
//     shield at (8, 3) and the strip at (22, 3);
//   gfx\interface\sorvel\dip_strip.bmp: the strip telling the proposal's
//     kind, 13 frames of 14 x 18, 8-bit, with
//     gfx\palettes\interface\sorvel\palette_dip_strip.bmp;
//   the popups' texts with the arguments each is given.
#include <cstdint>
#include <string>

#include "bmp_files.h"
#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr int kStripFrames = 13;
constexpr int kStripWidth = 14;
constexpr int kStripHeight = 18;

std::string PopupIcon() {
    static constexpr Rgb kPaper{222, 204, 160};
    static constexpr Rgb kSeal{150, 30, 30};
    return OpaqueBmp24(38, 24, [](int x, int y) {
        if (x == 0 || y == 0 || x == 37 || y == 23) return kInk;
        // The letter's fold from the corners to the middle.
        const int dy = y - 12;
        if (x >= 4 && x <= 20 && (dy == (x - 4) / 2 - 8 || -dy == (x - 4) / 2 - 8)) return Mix(kPaper, kInk, 0.5);
        if ((x - 32) * (x - 32) + (y - 19) * (y - 19) <= 6) return kSeal;
        return Mix(kPaper, kInk, ((x + y) % 9) * 0.01);
    });
}

// One colour per kind: index 16 + frame, with a lighter band at 32 + frame.
Palette StripPalette() {
    static constexpr Rgb kKinds[kStripFrames] = {
        {160, 40, 40},  {200, 110, 30}, {200, 160, 200}, {120, 60, 40},  {90, 90, 90},
        {230, 230, 230}, {40, 120, 170}, {200, 170, 40},  {60, 150, 60},  {110, 40, 130},
        {60, 40, 110},  {40, 140, 130}, {140, 110, 70}};
    Palette palette{};
    palette[2] = kInk;
    for (int f = 0; f < kStripFrames; ++f) {
        palette[static_cast<std::size_t>(16 + f)] = kKinds[f];
        palette[static_cast<std::size_t>(32 + f)] = Mix(kKinds[f], Rgb{255, 255, 255}, 0.35);
    }
    return palette;
}

std::string Strip(const Palette& palette) {
    return Bmp8(kStripWidth * kStripFrames, kStripHeight, palette, [](int x, int y) -> std::uint8_t {
        const int frame = x / kStripWidth;
        const int fx = x % kStripWidth;
        if (fx == 0 || fx == kStripWidth - 1 || y == 0 || y == kStripHeight - 1) return 2;
        // A ribbon: a light band across the middle.
        return static_cast<std::uint8_t>((y >= 7 && y <= 10 ? 32 : 16) + frame);
    });
}

void WriteProposalTexts(World& world) {
    // %t in a text is the local player's title.
    static constexpr const char* kTexts[][2] = {
        {"POPDIPLO", "Diplomatic proposal"},
        {"POPRESP", "What is your answer?"},
        {"INVACCEPT", "Accept"},
        {"INVDECLINE", "Decline"},
        // The inviter.
        {"ANSWERINVITATION", "%t, %s invites us into an alliance."},
        {"INVDYN", "A royal marriage"},
        {"INVVAS", "Vassalisation"},
        {"INVMIL", "A military alliance"},
        {"INVALONG", "Its members: "},
        {"INWARWITH", " At war with: "},
        {"INV_M_ROLL", "%s invites you into a military alliance."},
        {"INV_V_ROLL", "%s offers to take you as a vassal."},
        {"INV_D_ROLL", "%s proposes a royal marriage."},
        // The asker.
        {"ANSWERJOIN1", "%t, %s asks to join our alliance."},
        {"ANSWERJOIN2", "A new member"},
        {"ANSWERJOIN3", "It would stand with us in every war of the alliance."},
        {"JOIN_ROLL", "%s asks to join your alliance."},
        // The caller.
        {"ANSWERHONOR1", "%t, our ally %s calls upon us to honour the alliance."},
        {"ANSWERHONOR2", "A call to arms"},
        {"ANSWERHONOR3", "Should we declare war on"},
        {"HONOR_ROLL", "%s asks you to join its war."},
        // The enemy.
        {"ANCALL1", "%t, we are at war with %s. Shall we call our allies to arms against"},
        {"ANCALL2", "Our allies:"},
        {"CALL_ROLL", "Call your allies into the war."},
        // The sender.
        {"ANSWERPEACE1", "%t, %s offers us peace."},
        {"ANSWERPEACE2", "Peace terms"},
        {"PEACE_ROLL", "%s offers you peace."},
        {"ANSWERPEACEOFF", "They offer:"},
        {"ANSWERPEACEDEM", "They demand:"},
        {"ANSWERPEACEWHI", "A white peace: no side gives anything."},
        // The cash.
        {"PEACECASH", "%d ducats"},
        // The province.
        {"PEACEPROV", "the province of %s"},
        {"PEACE_ACCESS", "Military access. "},
        {"PEACE_VASSAL", "Vassalisation. "},
        {"PEACE_DEMAND", "A change of religion. "},
        // A country: the party of a single country, of a whole side.
        {"PONATION", "%s alone"},
        {"POLEADER", "%s and allies"},
        {"PEACEBETTER", " This is better than our last offer."},
        // The asker.
        {"ANSWEREXCHANGE1", "%t, %s offers to exchange discoveries with us."},
        {"ANSWEREXCHANGE2", "Both maps would show what either knows."},
        {"EXCHANGE_ROLL", "%s offers to exchange discoveries."},
        {"LOANEXPIRED1", "A loan falls due"},
        {"LOANEXPIRED2", "Our treasury"},
        {"LOANEXPIRED3", "The money we borrowed must be paid back now."},
        {"LOANEXPIRED4", "Pay it back, or put it off?"},
        // The amount.
        {"EXTBANKLOAN", "The bank asks for %d ducats."},
        // The lender and the amount.
        {"PAYLOANTO", "%s asks for %d ducats."},
        {"BPAYLOAN", "Pay"},
        {"BEXTENDLOAN", "Extend"},
        {"BCANCELLOAN", "Default"},
        {"EXTENDLOAN_ROLL", "Pay back the loan or put it off."},
        // The lender.
        {"OFRLOAN1", "%s offers us a loan. "},
        {"OFRLOAN2", "The money would reach our treasury at once."},
        {"OFRLOAN3", "A loan"},
        // The amount, the months and the interest ("5\%").
        {"OFRLOAN4", "%d ducats for %d months at %s a year."},
        {"OFRLOAN_ROLL", "%s offers you a loan."},
        // The offerer.
        {"AOW_ANNEX", "%t, our overlord %s offers to annex us."},
        {"AOW_ANNEX2", "Annexation"},
        {"AOW_ANNEX3", "Our lands would become its own."},
        {"ANNEX_ROLL", "%s offers to annex you."},
        {"AOW_TRADE1", "%t, %s offers us a trade agreement."},
        {"AOW_TRADE2", "A trade agreement"},
        {"AOW_TRADE3", "Our merchants would trade freely in each other's centres."},
        {"TRADEAGR_ROLL", "%s offers a trade agreement."},
        {"AOW_MILACC1", "%t, %s asks for military access."},
        {"AOW_MILACC2", "Military access"},
        {"AOW_MILACC3", "Its armies would march through our land."},
        {"MILACC_ROLL", "%s asks for military access."},
    };
    for (const auto& text : kTexts) world.AddText("interface.csv", text[0], text[1]);
}

void WriteProposalPopups(World& world) {
    world.WriteFile(std::string(kStyleFolder) + "ibb\\btn_popupdialog.bmp", PopupIcon());
    const Palette palette = StripPalette();
    world.WriteFile(std::string(kStyleFolder) + "dip_strip.bmp", Strip(palette));
    world.WriteFile(std::string(kPaletteFolder) + "palette_dip_strip.bmp", PaletteBmp(palette));
    WriteProposalTexts(world);
}

}  // namespace

WORLDGEN_STEP("proposal popups", kRankData, WriteProposalPopups);

}  // namespace worldgen
