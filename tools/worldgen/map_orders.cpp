// The sample world's pieces for working the map: the move-order markers,
// the confirmation dialog's texts, the questions its openers ask and the
// right-click menus' entries.
//
//   moveorder_anim.bmp: 21 frames of 32 x 32 (a ring that closes in) and
//   moveorder_illegal.bmp: 10 frames of 32 x 32 (a red cross), both 8-bit
//   with palette_moveorder.bmp;
//   DWMLORD, DWAREYOUSURE1, DWAREYOUSURE2, the CONFIRM* questions and every
//   RCDM_* menu entry.
#include <cstdint>
#include <cstdio>
#include <string>

#include "bmp_files.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr int kSize = 32;

struct Text {
    const char* key;
    const char* text;
};

// The placeholders are stored as they stand; nothing here fills them. Their number, order and kind
// are part of each entry: CONFIRMMAN needs a string and two integers, CONFIRMRELIGION three
// strings, so a rewording must keep them.
constexpr Text kDialogTexts[] = {
    {"DWMLORD", "My Lord"},
    {"DWAREYOUSURE1", "Are you sure"},
    {"DWAREYOUSURE2", "you wish to do this?"},
    {"CONFIRMMAN", "Build a manufactory in %s for %d ducats? It takes %d months."},
    {"CONFIRMFORT", "Expand the fortress of %s for %d ducats? It takes %d months."},
    {"CONFIRMMERCHANT", "Send a merchant to the centre of trade in %s for %d ducats?"},
    {"CONFIRMRELIGION", "Leave %s for %s? Stability will suffer, and %s heads that faith."},
    {"CONFIRMRELIGIONSUBGROUP", "Turn from %s to %s, another branch of the faith? Stability will suffer."},
    {"CONFIRMBAILIFF", "Appoint a bailiff in %s for %d ducats? It takes %d months."},
    {"CONFIRMCOURTHOUSE", "Build a courthouse in %s for %d ducats? It takes %d months."},
    {"CONFIRMCITYRIGHTS", "Grant city rights to %s for %d ducats? It takes %d months."},
    {"CONFIRMBARRACKS", "Build barracks in %s for %d ducats? They take %d months."},
    {"CONFIRMSHIPYARD", "Build a shipyard in %s for %d ducats? It takes %d months."},
};

// Plain labels without placeholders, unlike several of the dialog texts.
constexpr Text kMenuTexts[] = {
    {"RCDM_LOCATEARMIES", "Locate armies"},
    {"RCDM_LOCATENAVIES", "Locate navies"},
    {"RCDM_LOCATECONQ", "Locate conquistadors"},
    {"RCDM_LOCATEEXPL", "Locate explorers"},
    {"RCDM_LOCATECOL", "Locate colonies"},
    {"RCDM_LOCATETP", "Locate trading posts"},
    {"RCDM_SELECTALL", "Select all"},
    {"RCDM_CREATENEW", "Create new unit"},
    {"RCDM_SPLITARMY", "Split in two"},
    {"RCDM_MERGE", "Merge"},
    {"RCDM_ASSAULT", "Assault"},
    {"RCDM_SIEGE", "Detach siege force"},
    {"RCDM_COVER", "Detach cover force"},
    {"RCDM_UNLOAD", "Unload"},
    {"RCDM_DISBAND", "Disband"},
    {"RCDM_VIEWPROVINCE", "View province"},
    {"RCDM_ENTERPROVINCE", "Manage province"},
    {"RCDM_BUILDARMY", "Raise army"},
    {"RCDM_BUILDNAVY", "Build navy"},
    {"RCDM_EXPANDFORT", "Expand fortress"},
    {"RCDM_BUILDMANUFAC", "Build manufactory"},
    {"RCDM_BUILDSHIPYARD", "Build shipyard"},
    {"RCDM_BUILDBARRACK", "Build barracks"},
    {"RCDM_BUILDBAILIFF", "Appoint bailiff"},
    {"RCDM_BUILDCOURTHOUSE", "Build courthouse"},
    {"RCDM_BUILDCITYRIGHTS", "Grant city rights"},
    {"RCDM_COLONIST", "Send colonist"},
    {"RCDM_TRADER", "Send trader"},
    {"RCDM_VIEWCOUNTRY", "View country"},
    {"RCDM_DECLAREWAR", "Declare war"},
    {"RCDM_OFFERPEACE", "Offer peace"},
    {"RCDM_SENDDIPLO", "Send diplomat"},
    {"RCDM_ALLOWTRADE", "Allow trade"},
    {"RCDM_REFUSETRADE", "Refuse trade"},
    {"RCDM_OFFERLOAN", "Offer loan"},
    {"RCDM_VIEWPORT", "View port"},
    {"RCDM_SENDMERCHANT", "Send merchant"},
    {"RCDM_VIEWCOT", "View centre of trade"},
};

// The report's 35 pages.
constexpr const char* kReportPages[35] = {
    "Overview",        "Treasury",        "Income",          "Expenses",       "Armies",
    "Navies",          "Manpower",        "Losses",          "Battles",        "Sieges",
    "Leaders",         "Land technology", "Naval technology", "Trade",         "Infrastructure",
    "Stability",       "Provinces",       "Cities",          "Colonies",       "Trading posts",
    "Centres of trade", "Merchants",      "Diplomacy",       "Alliances",      "Wars",
    "Relations",       "Vassals",         "Royal marriages", "Loans",          "Religion",
    "Culture",         "Population",      "Goods",           "Rankings",       "History"};

void WriteMapOrders(World& world) {
    const std::string style = kStyleFolder;
    const Palette palette = RampPalette(Rgb{30, 20, 10}, Rgb{255, 230, 120});
    world.WriteFile(std::string(kPaletteFolder) + "palette_moveorder.bmp", PaletteBmp(palette));
    // The strip is 21 * 32 = 672 pixels wide and x runs across all of it, so the quotient by kSize
    // is the frame and the remainder the column inside it.
    world.WriteFile(style + "moveorder_anim.bmp", Bmp8(21 * kSize, kSize, palette, [](int x, int y) {
                        const int frame = x / kSize;
                        const int dx = x % kSize - kSize / 2;
                        const int dy = y - kSize / 2;
                        // Multiplying before dividing keeps the integer steps: frame 0 gives 15,
                        // frame 10 gives 15 - 6 = 9 and frame 20 gives 15 - 12 = 3. The factor 12
                        // / 20 on its own would be 0 and the ring would stand still.
                        const int radius = 15 - frame * 12 / 20;
                        const int d2 = dx * dx + dy * dy;
                        // Squared distances avoid a square root. The band reaches from radius - 2
                        // to radius, both included, so the last frame still has a hole where d2 is
                        // 0.
                        return static_cast<std::uint8_t>(
                            d2 <= radius * radius && d2 >= (radius - 2) * (radius - 2) ? 200 : 0);
                    }));
    world.WriteFile(style + "moveorder_illegal.bmp", Bmp8(10 * kSize, kSize, palette, [](int x, int y) {
                        const int frame = x / kSize;
                        const int dx = x % kSize - kSize / 2;
                        const int dy = y - kSize / 2;
                        // The cross grows by a pixel a frame, from 6 to 15 in frame 9, which still
                        // fits the -16 to 15 that dx can take.
                        const int arm = 6 + frame;
                        // The dx + 1 tests double each diagonal to two pixels in a row: at dy = 3
                        // the columns 3 and 2 are set for one stroke, -3 and -4 for the other.
                        const bool cross = (dx == dy || dx == -dy || dx + 1 == dy || dx + 1 == -dy) &&
                                           dx >= -arm && dx <= arm;
                        return static_cast<std::uint8_t>(cross ? 120 : 0);
                    }));
    for (const Text& text : kDialogTexts) world.AddText("interface.csv", text.key, text.text);
    for (const Text& text : kMenuTexts) world.AddText("interface.csv", text.key, text.text);
    // Pages count from 0 in the table but from 1 in the keys, so page 0 becomes RCDM_EYR01 and
    // page 34 RCDM_EYR35. The bound must match the size of kReportPages.
    for (int page = 0; page < 35; ++page) {
        // The longest key made here has 10 characters and a terminator, well inside the 16.
        char key[16];
        std::snprintf(key, sizeof key, "RCDM_EYR%02d", page + 1);
        world.AddText("interface.csv", key, kReportPages[page]);
    }
}

}  // namespace

// WriteMapOrders sits in the unnamed namespace, so this line is what makes it reachable from
// outside.
WORLDGEN_STEP("map orders", kRankData, WriteMapOrders);

}  // namespace worldgen
