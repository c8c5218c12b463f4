// The diplomacy panel of the side bar, for the interface style "sorvel":
//   gfx\interface\sorvel\iw_diplomacy.bmp: the panel (224 x 400), 24-bit;
//   gfx\interface\sorvel\iw_extra.bmp: the picture beside the side bar that
//     carries the action menu (224 x 480);
//   gfx\interface\sorvel\dip_confirmpopup.bmp: the confirmation (320 x 250);
//   gfx\interface\sorvel\alliance_strip.bmp: the treaty pictures, 13 frames
//     of 16 x 16 (frame 0 empty), green see-through;
//   the panel's texts: its lines, the action menu, the confirmations, the
//   treaty summary and the roll-overs, each with exactly the arguments the
//   panel gives it.
#include <cstdint>
#include <string>

#include "bmp_files.h"
#include "faces.h"
#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {

// Each picture is a function of x and y: OpaqueBmp24 runs it over the plain panels and Bmp24 over
// the treaty strip, which has see-through pixels, and both hand back the file as a string.
// WritePictures passes those strings to World::WriteFile, while WriteDiplomacyTexts adds key and
// text pairs to the shared interface table through AddText. WriteDiplomacyWindow joins the two
// halves and is what the WORLDGEN_STEP line registers. Apart from the World they are given, the
// functions share no changing state, so neither half depends on the other having run.
std::string Panel(int width, int height, Rgb fill, int band) {
    // The lambda names no return type, so each return in it must yield a plain Rgb; a bare braced
    // colour would not compile. Size, fill and band are captured by copy.
    return OpaqueBmp24(width, height, [=](int x, int y) {
        // The one-pixel frame is tested first, so it also runs around the heading band instead of
        // being covered by it.
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1) return kInk;
        // With band 60, rows 1 to 59 are the darker heading and row 60 is the first one with the
        // grain. A band of 0 or 1 would leave no heading at all.
        if (y < band) return Mix(fill, kInk, 0.25);
        // The grain is a diagonal weave: the ink share rises by 0.01 per pixel along a row, wraps
        // after 11 pixels, and each row down is shifted by three steps. At x 5, y 70 the sum is
        // 215, the remainder 6 and the share 0.06; it stays within 0 to 0.10, well under the
        // heading's 0.25, so the two areas remain distinct.
        return Mix(fill, kInk, ((x + 3 * y) % 11) * 0.01);
    });
}

// Thirteen 16 x 16 pictures: a coloured shield per kind of treaty.
std::string AllianceStrip() {
    // Indexed by frame number, so the order of the colours is the order of the frames. The first
    // entry only holds the place of the empty frame 0 and is not read. The array is static so that
    // the lambda below can index it without capturing it.
    static constexpr Rgb kColours[13] = {
        {0, 0, 0},       {220, 120, 170}, {60, 90, 200},  {150, 110, 60}, {230, 160, 40},
        {200, 40, 40},   {230, 230, 230}, {120, 20, 20},  {90, 90, 90},   {40, 160, 90},
        {240, 200, 40},  {200, 170, 60},  {100, 150, 200}};
    // The 13 here must match the length of kColours: x runs from 0 to 207, so the highest frame is
    // 12. A wider strip without more colours would read past the end of the array.
    return Bmp24(13 * 16, 16, [](int x, int y) {
        // For example, x 100 falls in frame 6 at column 4 of that frame.
        const int frame = x / 16;
        const int fx = x % 16;
        // Leaves columns 0, 1, 14 and 15 of each frame clear, so neighbouring shields are four
        // pixels apart, and returns for frame 0 before its colour can be looked up.
        if (frame == 0 || fx < 2 || fx > 13 || y < 1 || y > 14) return kClear;
        // A shield: straight top, rounded bottom.
        if (y > 9) {
            // The bottom is cut by a flattened ellipse centred on column 8, with the vertical
            // distance weighted three times. Row 10 still keeps the full width, row 11 keeps
            // columns 3 to 13 (2 * 2 * 3 = 12 leaves 28 for dx squared), and row 12 keeps 5 to 11.
            // At row 13 the vertical part alone is 48, above 40, so the shield ends at row 12.
            const int dx = fx - 8;
            const int dy = y - 9;
            if (dx * dx + dy * dy * 3 > 40) return kClear;
        }
        // Must follow the rounding test, otherwise the side lines would run straight down to row
        // 14 past the cut corners. Only the top and the sides are inked; the curve itself gets no
        // outline.
        if (fx == 2 || fx == 13 || y == 1) return kInk;
        // Diagonal stripes in three strengths, 0, 0.08 and 0.16 of ink. At column 7, row 4 the sum
        // 11 leaves 2, which gives 0.16.
        return Mix(kColours[frame], kInk, ((fx + y) % 3) * 0.08);
    });
}

void WritePictures(World& world) {
    // File names are appended directly, so kStyleFolder has to end with its own backslash. Holding
    // it as a std::string lets + join the names below.
    const std::string style(kStyleFolder);
    // Panel draws with the tone it is given, so PanelTone is applied here, as EnvoyPanel does for
    // the envoy panels. The shield colours of the strip do not go through it.
    world.WriteFile(style + "iw_diplomacy.bmp", Panel(224, 400, PanelTone(Rgb{190, 170, 200}), 60));
    world.WriteFile(style + "iw_extra.bmp", Panel(224, 480, PanelTone(Rgb{200, 185, 160}), 70));
    // The last argument is the height of the heading band: here rows 1 to 69 are dark and the
    // grain fills rows 70 to 248, inside the frame.
    world.WriteFile(style + "dip_confirmpopup.bmp", Panel(320, 250, PanelTone(Rgb{215, 200, 170}), 70));
    world.WriteFile(style + "alliance_strip.bmp", AllianceStrip());
}

// The placeholders are a contract with the panel that fills them: changing their number, kind or
// order in a text means changing its caller too. DIPROL_BADBOY_COUNTRY, for instance, takes a
// text, a decimal and a whole number, in that order. Texts such as DIMIL or DIWAR end in a space
// and DIAND has one on both sides; trimming them would run the words together with whatever is
// joined to them.
void WriteDiplomacyTexts(World& world) {
    // The number of rows is taken from the list, so a text can be added without updating a count.
    // Each row needs both strings: with only one, the second pointer would be null and would be
    // passed on to AddText.
    static constexpr const char* kTexts[][2] = {
        {"HEAD_DIP", "Diplomacy"},
        {"BTNREL", "Relation"},
        {"BTNNAT", "Nation"},
        {"BACKTOMAIN", "Back"},
        {"DWGOTO", "Go to"},
        {"DW_VIEW_ALL", "Treaties"},
        {"DW_VIEW_REL", "Relations"},
        {"DW_OURREL", "Our relation: %s%d"},
        {"NOALLIANCES", "No treaties"},
        {"DIP_CURR_ALL", "Treaties of"},
        {"DIP_CURR_REL", "Relations of"},
        {"DIP_SENDDIPLO", "Send a diplomat to"},
        {"DIP_MODREL", "to change our relation"},
        {"DIP_MODALL", "to propose a treaty"},
        {"DWCLICK1", "Click a country on the map"},
        {"DWCLICK2", "to send it a diplomat."},
        {"DWCANTINVITE", "The country can no longer be invited into our alliance."},
        {"DWCANTJOIN", "We can no longer join that alliance."},
        // The action menu; the relation lines take their price.
        {"DIPOFFDYN", "Offer a royal marriage"},
        {"DIPBRKDYN", "Break the royal marriage"},
        {"DIPOFFVAS", "Offer vassalage"},
        {"DIPBRKVAS", "Release our vassal"},
        {"DIPCANVAS", "End our vassalage"},
        {"DIPANNEX", "Annex"},
        {"DIPWAR", "Declare war"},
        {"DIPPEACE", "Offer peace"},
        {"DIPINVAL", "Invite into our alliance"},
        {"DIPCNALL", "Form an alliance"},
        {"DIPJOINALL", "Ask to join their alliance"},
        {"DIPBANALL", "Ban from our alliance"},
        {"DIPBRKALL", "Leave our alliance"},
        {"DIPEXCDIS", "Exchange discoveries"},
        {"DIPATRADE", "Allow trade"},
        {"DIPRTRADE", "Refuse trade"},
        {"DIPOLOAN", "Offer a loan"},
        {"DIP_STATE_GIFT", "State gift (%d ducats)"},
        {"DIP_PERSONAL_GIFT", "Personal gift (%d ducats)"},
        {"DIP_INTRODUCTION", "Introduction (%d ducats)"},
        {"DIP_WARNING", "Warn (%d)"},
        {"DIP_INSULT", "Insult (%d)"},
        {"DIP_CLAIM", "Claim (%d)"},
        {"DIP_GUARANTEE", "Guarantee (%d)"},
        {"DIPAACCESS", "Ask for military access"},
        {"DIPRACCESS", "Revoke their military access"},
        {"DIPCACCESS", "Cancel our military access"},
        {"DIPCANTRADE", "Cancel the trade agreement"},
        {"DIPOFFTRADE", "Offer a trade agreement"},
        // The confirmations.
        {"AWDW1", "We declare war on %s."},
        {"AWDWLS", "It costs us %d stability:"},
        {"AWDWNOCB", "%d: no cause for war"},
        {"AWDWDYNASTIC", "%d: the royal marriage is broken"},
        {"AWDWMA", "%d: the alliance is broken"},
        {"AWDWVA", "%d: we attack our vassal"},
        {"AWDWRELIGION", "%d: they share our faith"},
        {"AWDWTRUCE", "%d: the truce is broken"},
        {"AWDWVGOODREL", "%d: our relation is very good"},
        {"AWDWGOODREL", "%d: our relation is good"},
        {"AWINV", "We invite %s into our alliance with "},
        {"AWCNEW", "We propose a new alliance to %s."},
        {"AWJOIN", "We ask %s to let us join the "},
        {"AWBANALL", "We ban %s from our alliance."},
        {"AWLVALL", "We leave the alliance led by %s, at a cost of %d stability."},
        {"AWEXCHANGE", "We exchange discoveries with %s: we learn %d provinces, they learn %d."},
        {"AWRTRADE", "We refuse to trade with %s."},
        // The treaty summary.
        {"DIAND", " and "},
        {"DIRM", "Royal marriage with %s"},
        {"DILORD", "Overlord of %s"},
        {"DIVASSAL", "Vassal of %s"},
        {"DIMIL", "Alliance with "},
        {"DIWARALONE", "At war alone"},
        {"DIWAR", "At war with "},
        {"DIAGAINST", " against "},
        {"DITRUCE", "Truce with us until %s"},
        {"DIACCESS", "Military access in "},
        {"DIACCESS2", "Gives military access to "},
        {"DIGUAR", "Guarantees "},
        {"DIGUAR2", "Guaranteed by "},
        {"DIWARNEDBY", "Warned by "},
        {"DIWEPERMCB", "Cause for war against "},
        {"DIWETEMPCB", "Cause for war against %s until %s %d"},
        {"DITRADEAGREE", "Trade agreement with "},
        {"DIWEREFTRADE", "Refuses trade with "},
        {"DITHEYREFTRADE", "Trade refused by "},
        {"ALL_EXPIRE", "Runs until %s %d"},
        {"ALL_VASSAL", "Since %s %d (%d years)"},
        // Roll-overs.
        {"DIWROLL_ALL_I", "Treaties"},
        {"DIWROLL_REL_I", "Relations"},
        {"DIWROLL_ALL_D", "Shows the treaties of the country and the map of alliances."},
        {"DIWROLL_REL_D", "Shows the relations of the country with every country it knows."},
        {"DIWROLL_BACK", "Closes the diplomacy panel."},
        {"DIWROLL_GOTO", "Shows the capital of %s on the map."},
        {"DIPROL_DIPS_INSTANT", "We have no diplomat"},
        {"DIPROL_NO_INSTANT", "No diplomat can go there yet"},
        {"DIPROL_DIPS_DELAYED", "Every diplomat is away. A new one comes each year."},
        {"DIPROL_NO_DELAYED", "Our next diplomat can go on %d %s %d."},
        {"DIPROL_BADBOY_COUNTRY", "The reputation of %s: %.1f of %d"},
        {"DIPROL_BADBOY_US", "Our reputation: %.1f of %d"},
        {"DIPROL_RELIGION0", "Our faith, %s, forbids a marriage with them."},
        {"DIPROL_RELIGION1", "A marriage would last until %s %d."},
        {"DIPROL_DYN_NO", "%s marries no one."},
        {"DIPROL_DYN_USNO", "Our house marries no one."},
        {"DIPROL_DYN_VASSAL", "%s is a vassal of %s."},
        {"DIPROL_DYN_USVASSAL", "We are a vassal of %s."},
        {"DIPROL_DYNBRK0", "Breaking the marriage with %s costs %d stability."},
        {"DIPROL_VASSAL0", "A vassal pays us %d%s of its income."},
        {"DIPROL_VASSAL1", "They will not become our vassal."},
        {"DIPROL_VASBRK0", "Releasing %s gives them a cause for war until %s %d and costs %d stability."},
        {"DIPROL_ANNEX0", "They would have a cause for war against us until %s %d."},
        {"DIPROL_ANNEX1", "A vassal can be annexed after %d months of good relations."},
        {"DIPROL_WAR0", "War may be declared."},
        {"DIPROL_WAR1", "We cannot declare war on %s before %s %d."},
        {"DIPROL_WAR2", "We are allied with %s."},
        {"DIPROL_WAR3", "Our stability is too low for war."},
        {"DIPROL_WAR4", "Our troops march through their land."},
        {"DIPROL_WAR5", "We cannot declare war on %s."},
        {"DIPROL_PEACE0", "Peace may be offered."},
        {"DIPROL_PEACE1", "No offer of peace before %s %d."},
        {"DIPROL_PEACE2", "An offer of peace waits for an answer."},
        {"DIPROL_INV0", "Invite %s into our alliance."},
        {"DIPROL_INV1", "%s is allied with %s."},
        {"DIPROL_INV2", "We lead no alliance to invite %s into."},
        {"DIPROL_INV3", "We are at war with %s."},
        {"DIPROL_CNA0", "%s is allied with %s already."},
        {"DIPROL_CNA1", "We are allied with %s. Leave them before allying with %s."},
        {"DIPROL_CNA2", "Propose a new alliance."},
        {"DIPROL_JOIN0", "Ask %s to let us join its alliance with %s."},
        {"DIPROL_JOIN1", "We are in an alliance already."},
        {"DIPROL_JOIN2", "%s is at war with us."},
        {"DIPROL_JOIN3", "%s leads the alliance and %s will not have us."},
        {"DIPROL_JOIN4", "An alliance holds at most %d countries."},
        {"DIPROL_BAN0", "We cannot ban %s."},
        {"DIPROL_BAN1", "Ban %s from our alliance."},
        {"DIPROL_BRKMIL0", "We are in no alliance."},
        {"DIPROL_BRKMIL1", "Leaving %s gives them a cause for war until %s %d."},
        {"DIPROL_BRKMIL2", "Only %s or its leader %s can be left."},
        {"DIPROL_DISC0", "Share maps with %s."},
        {"DIPROL_ALLT0", "Let our merchants trade with %s again."},
        {"DIPROL_REFT0", "Refuse trade with %s. Merchants of %s leave our centres."},
        {"DIPROL_REFT1", "A truce forbids refusing trade."},
        {"DIPROL_LOAN0", "Lend money to %s."},
        {"DIPROL_R0", "A state gift improves relations (our diplomacy %d)."},
        {"DIPROL_R1", "A personal gift improves relations (our diplomacy %d)."},
        {"DIPROL_R2", "An introduction improves relations (our diplomacy %d)."},
        {"DIPROL_WARNING", "Warn %s. For %d months we may fight them."},
        {"DIPROL_INSULT", "Insult %s."},
        {"DIPROL_CLAIM", "Claim the throne of %s."},
        {"DIPROL_GUARANTEE", "Guarantee the independence of %s."},
        {"DIPROL_ASKACC", "Ask %s for military access."},
        {"DIPROL_REVACC", "Revoke the access of %s at a cost of %d stability."},
        {"DIPROL_CANACC", "Give back our access in %s at a cost of %d stability."},
        {"DIPROL_CANTRA", "Cancel the trade agreement with %s."},
        {"DIPROL_OFFTRA", "Offer %s a trade agreement."},
    };
    // Only adds rows to the table; this step does not write interface.csv itself.
    for (const auto& text : kTexts) world.AddText("interface.csv", text[0], text[1]);
}

void WriteDiplomacyWindow(World& world) {
    WritePictures(world);
    WriteDiplomacyTexts(world);
}

}  // namespace

// The rows have to be in the table before it is turned into a file. The demonstration mod's step
// also builds its own copy from the interface.csv rows, at kRankTexts + 1, so a text added after
// that would be absent from the mod's table.
WORLDGEN_STEP("diplomacy window", kRankData, WriteDiplomacyWindow);

}  // namespace worldgen
