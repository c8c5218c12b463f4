// The main-interface buttons and the side bar of the interface style
// "sorvel":
//   db\interface\buttons.txt: a button for every id 0 to 95 (the editor's
//     96 to 101 stay undeclared) with its kind, pictures, roll-over texts
//     and shortcut; the map modes and the two views of the map act as
//     radio groups;
//   gfx\interface\sorvel\buttons\: the shared four-frame background
//     btn_bg.bmp, one overlay per button with its symbol, empty.bmp (the
//     text buttons' overlay) and shadow.bmp (over disabled buttons);
//   gfx\interface\sorvel\sidebar_header.bmp, sidebar_bottom.bmp and their
//     _hr versions, dot_red.bmp (the minimap's dots);
//   the texts GAMESPEED0 to GAMESPEED7, WAITING_FOR_PLAYERS and every
//   button's roll-over text.
#include <cctype>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "bmp_files.h"
#include "faces.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr const char* kButtonFolder = "gfx\\interface\\sorvel\\buttons\\";
constexpr int kButtonSize = 32;

// The ids' names in id order (0 to 95), with the short name each
// overlay's file carries.
struct ButtonEntry {
    const char* name;
    const char* letters;
};
constexpr ButtonEntry kButtons[] = {
    {"BUTTON_LOCATE_ARMIES", "LA"},     {"BUTTON_LOCATE_NAVIES", "LN"},
    {"BUTTON_LOCATE_CONQUISTADORS", "LQ"}, {"BUTTON_LOCATE_EXPLORERS", "LE"},
    {"BUTTON_LOCATE_COLONIES", "LC"},   {"BUTTON_LOCATE_TP", "LT"},
    {"BUTTON_ZOOM_IN", "Z+"},           {"BUTTON_ZOOM_OUT", "Z-"},
    {"BUTTON_SHOW_ALL", "ALL"},         {"BUTTON_SHOW_OWN", "OWN"},
    {"BUTTON_OK", "OK"},                {"BUTTON_CANCEL", "X"},
    {"BUTTON_SPLIT_ARMY", "SP"},        {"BUTTON_CREATE_DETACHMENT", "DT"},
    {"BUTTON_CREATE_UNIT", "CU"},       {"BUTTON_REORGANISE_ARMY", "RA"},
    {"BUTTON_DISBAND_ARMY", "DB"},      {"BUTTON_ASSAULT", "AS"},
    {"BUTTON_DETACH_SIEGE", "DS"},      {"BUTTON_CREATE_COVER", "CV"},
    {"BUTTON_MERGE", "MG"},             {"BUTTON_UNLOAD_ARMY", "UL"},
    {"BUTTON_EXPAND_FORTRESS", "EF"},   {"BUTTON_EXPAND_COLONY", "EC"},
    {"BUTTON_BUILD_MANUFACTORY", "BM"}, {"BUTTON_BUILD_ARMY", "BA"},
    {"BUTTON_BUILD_NAVY", "BN"},        {"BUTTON_LAND_TECHNOLOGY", "LTE"},
    {"BUTTON_NAVAL_TECHNOLOGY", "NTE"}, {"BUTTON_DECLARE_WAR_TEMP_CB", "WT"},
    {"BUTTON_DECLARE_WAR_CB", "WC"},    {"BUTTON_DECLARE_WAR_ON_AGAINST", "WA"},
    {"BUTTON_DECLARE_WAR", "W"},        {"BUTTON_OFFER_PEACE", "P"},
    {"BUTTON_BAN_FROM_ALLIANCE", "BF"}, {"BUTTON_DYNASTIC", "DY"},
    {"BUTTON_VASSAL", "VS"},            {"BUTTON_MILITARY", "MA"},
    {"BUTTON_DISSOLVE_ALLIANCE", "DA"}, {"BUTTON_CANCEL_VASSALIZATION", "CVS"},
    {"BUTTON_DIPLOMAT", "DI"},          {"BUTTON_MERCHANT", "ME"},
    {"BUTTON_COLONIST", "CO"},          {"BUTTON_MISSIONARY", "MI"},
    {"BUTTON_KILL_NATIVES", "KN"},      {"BUTTON_SAVE_GAME", "SV"},
    {"BUTTON_LOAD_GAME", "LD"},         {"BUTTON_GAME_MENU", "GM"},
    {"BUTTON_EXIT_KORDAVA", "EX"},      {"BUTTON_INVEST_IN_STABILITY", "IS"},
    {"BUTTON_INVEST_IN_TRADE_EFFICIENCY", "ITE"}, {"BUTTON_INVEST_IN_PRODUCTION_EFFICIENCY", "IPE"},
    {"BUTTON_REPAY_LOAN", "RL"},        {"BUTTON_TAKE_BANK_LOAN", "TL"},
    {"BUTTON_RAISE_WAR_TAXES", "WX"},   {"BUTTON_OFFER_LOAN", "OL"},
    {"BUTTON_GIFT", "GF"},              {"BUTTON_VIEW_STATISTICS", "ST"},
    {"BUTTON_MAPMODE_GOODS", "MGO"},    {"BUTTON_MAPMODE_POLITICAL", "MPO"},
    {"BUTTON_MAPMODE_NORMAL", "MNO"},   {"BUTTON_MAPMODE_CULTURES", "MCU"},
    {"BUTTON_MAPMODE_REVOLTRISK", "MRR"}, {"BUTTON_CHURCH", "CH"},
    {"BUTTON_VP", "VP"},                {"BUTTON_MISSION", "MS"},
    {"BUTTON_SET_BUDGET", "BU"},        {"BUTTON_VIEW_FINANCIAL", "VF"},
    {"BUTTON_VIEW_LAND", "VL"},         {"BUTTON_VIEW_NAVAL", "VN"},
    {"BUTTON_CANCEL_CONSTRUCTION", "CC"}, {"BUTTON_QUICK_SAVE", "QS"},
    {"BUTTON_QUICK_LOAD", "QL"},        {"BUTTON_SELECT_ALL", "SA"},
    {"BUTTON_REORGANISE", "RO"},        {"BUTTON_VIEW_PROVINCE", "VPR"},
    {"BUTTON_ENTER_PROVINCE", "EP"},    {"BUTTON_PLACE_COLONIST", "PC"},
    {"BUTTON_PLACE_TRADER", "PT"},      {"BUTTON_VIEW_COUNTRY", "VC"},
    {"BUTTON_SEND_DIPLOMAT", "SD"},     {"BUTTON_ALLOW_TRADE", "AT"},
    {"BUTTON_REFUSE_TRADE", "RT"},      {"BUTTON_VIEW_PORT", "PO"},
    {"BUTTON_SEND_MERCHANT", "SM"},     {"BUTTON_VIEW_COT", "COT"},
    {"BUTTON_OFFER_A_LOAN", "OAL"},     {"BUTTON_BUILD_SHIPYARD", "SY"},
    {"BUTTON_BUILD_BARRACK", "BR"},     {"BUTTON_BUILD_BAILIFF", "BL"},
    {"BUTTON_BUILD_CITYRIGHTS", "CR"},  {"BUTTON_BUILD_COURTHOUSE", "CT"},
    {"BUTTON_VIEW_EYR_PAGE", "YR"},     {"BUTTON_PAUSE", "II"},
    {"BUTTON_PAUSE_ALTERNATE", "I>"},   {"BUTTON_BURN_TP", "BTP"},
};
static_assert(sizeof kButtons / sizeof kButtons[0] == 96);

// The symbols the faces are made of.
constexpr char32_t kSymSwords = kSymbolSwords;
constexpr char32_t kSymAnchor = U'\u2693';
constexpr char32_t kSymKnight = U'\u2658';
constexpr char32_t kSymPawn = kSymbolSoldier;
constexpr char32_t kSymRook = U'\u265C';
constexpr char32_t kSymCrown = kSymbolCrown;
constexpr char32_t kSymKing = U'\u2654';
constexpr char32_t kSymScales = U'\u2696';
constexpr char32_t kSymHouse = kSymbolHouse;
constexpr char32_t kSymFlag = U'\u2691';
constexpr char32_t kSymGear = U'\u2699';
constexpr char32_t kSymHammers = U'\u2692';
constexpr char32_t kSymHeart = U'\u2665';
constexpr char32_t kSymPeace = U'\u262E';
constexpr char32_t kSymSkull = U'\u2620';
constexpr char32_t kSymMenu = U'\u2630';
constexpr char32_t kSymCrossOfFaith = U'\u271D';
constexpr char32_t kSymFace = U'\u263A';
constexpr char32_t kSymBolt = U'\u26A1';
constexpr char32_t kSymSwap = U'\u21C4';
constexpr char32_t kSymPlay = U'\u25B6';
constexpr char32_t kSymScissors = U'\u2702';
constexpr char32_t kSymForbidden = U'\u2298';
constexpr char32_t kSymHourglass = kSymbolHourglass;
constexpr char32_t kSymGo = U'\u279C';
constexpr char32_t kSymDown = U'\u2B07';
constexpr char32_t kSymBack = U'\u21A9';
constexpr char32_t kSymPlus = U'+';

// What each button's face shows, by id (none for the text buttons and the
// buildings, which the own-province window draws). Buttons that act on one
// thing share its symbol and tell themselves apart by the badge: a
// magnifier finds, a plus makes, a cross undoes, an arrow sends.
constexpr ButtonFace kFaces[96] = {
    {kSymSwords, kFaceInk, kSymbolMagnifier, kFaceInk},             // locate armies
    {kSymAnchor, kFaceBlue, kSymbolMagnifier, kFaceInk},            // locate navies
    {kSymKnight, kFaceInk, kSymbolMagnifier, kFaceInk},             // locate conquistadors
    {kSymbolCompass, kFaceInk, kSymbolMagnifier, kFaceInk},         // locate explorers
    {kSymHouse, kFaceInk, kSymbolMagnifier, kFaceInk},              // locate colonies
    {kSymScales, kFaceInk, kSymbolMagnifier, kFaceInk},             // locate trading posts
    {kSymbolZoomIn, kFaceGreen},                                    // zoom in
    {kSymbolZoomOut, kFaceRed},                                     // zoom out
    {kSymbolGlobe},                                                 // show all
    {kSymFlag, kFaceRed},                                           // show own
    {}, {},                                                         // OK, cancel: text
    {kSymScissors, kFaceInk},                                       // split army
    {kSymPawn, kFaceRed, kSymGo, kFaceInk},                         // create detachment
    {kSymPawn, kFaceRed, kSymPlus, kFaceGreen},                     // create unit
    {kSymSwap, kFaceInk, kSymPawn, kFaceRed},                       // reorganise army
    {kSymPawn, kFaceRed, kSymbolCross, kFaceRed},                   // disband army
    {kSymRook, kFaceInk, kSymPawn, kFaceRed},                       // assault
    {kSymRook, kFaceInk, kSymBack, kFaceInk},                       // detach from the siege
    {kSymbolShield},                                                // create cover
    {kSymbolMerge, kFaceInk},                                       // merge
    {kSymAnchor, kFaceBlue, kSymDown, kFaceInk},                    // unload army
    {},                                                             // expand fortress: building
    {kSymHouse, kFaceInk, kSymPlus, kFaceGreen},                    // expand colony
    {}, {}, {},                                                     // manufactory, army, navy: buildings
    {kSymGear, kFaceInk, kSymPawn, kFaceRed},                       // land technology
    {kSymGear, kFaceInk, kSymAnchor, kFaceBlue},                    // naval technology
    {kSymSwords, kFaceRed, kSymHourglass, kFaceInk},                // war on a passing claim
    {kSymSwords, kFaceRed, kSymbolScroll, kFaceInk},                // war on a claim
    {kSymSwords, kFaceRed, kSymFlag, kFaceInk},                     // war against an ally's enemy
    {kSymSwords, kFaceRed},                                         // declare war
    {kSymPeace, kFaceGreen},                                        // offer peace
    {kSymFlag, kFaceInk, kSymForbidden, kFaceRed},                  // ban from the alliance
    {kSymHeart, kFaceRed},                                          // royal marriage
    {kSymKing, kFaceInk, kSymDown, kFaceInk},                       // vassal
    {kSymSwords, kFaceInk, kSymbolShield, kFaceInk},                // military alliance
    {kSymbolShield, kFaceInk, kSymbolCross, kFaceRed},              // dissolve the alliance
    {kSymKing, kFaceInk, kSymbolCross, kFaceRed},                   // end the vassalage
    {kSymbolScroll},                                                // diplomat
    {kSymScales, kFaceInk},                                         // merchant
    {kSymHouse, kFaceInk},                                          // colonist
    {kSymCrossOfFaith, kFaceInk},                                   // missionary
    {kSymSkull, kFaceInk},                                          // kill natives
    {kSymbolDisk},                                                  // save
    {kSymbolFolder},                                                // load
    {kSymMenu, kFaceInk},                                           // game menu
    {kSymbolDoor},                                                  // leave the game
    {kSymbolCoin, kFaceInk, kSymCrown, kFaceInk},                   // invest in stability
    {kSymbolCoin, kFaceInk, kSymScales, kFaceInk},                  // invest in trade efficiency
    {kSymbolCoin, kFaceInk, kSymHammers, kFaceInk},                 // invest in production efficiency
    {kSymbolCoin, kFaceInk, kSymBack, kFaceInk},                    // repay a loan
    {}, {},                                                         // bank loan, war taxes: text
    {kSymbolCoin, kFaceInk, kSymGo, kFaceGreen},                    // offer a loan
    {kSymbolGift},                                                  // gift
    {kSymbolChart},                                                 // the report
    {kSymbolBarrel},                                                // map of goods
    {kSymFlag, kFaceBlue},                                          // political map
    {kSymbolMountains},                                             // the land's own map
    {kSymFace, kFaceInk},                                           // map of cultures
    {kSymBolt, kFaceGold},                                          // map of revolt risk
    {},                                                             // church: building
    {kSymCrown, kFaceGold},                                         // the country (see CountryOverlay)
    {kSymbolTarget},                                                // mission
    {kSymbolCoins},                                                 // treasury
    {kSymbolLedger},                                                // finances
    {kSymSwords, kFaceInk},                                         // land forces
    {kSymbolShip},                                                  // naval forces
    {kSymHammers, kFaceInk, kSymbolCross, kFaceRed},                // cancel the construction
    {kSymbolDisk, kFaceInk, kSymBolt, kFaceGold},                   // quick save
    {kSymbolFolder, kFaceInk, kSymBolt, kFaceGold},                 // quick load
    {kSymbolSelect, kFaceInk},                                      // select all
    {kSymSwap, kFaceInk},                                           // reorganise
    {kSymbolMountains, kFaceInk, kSymbolMagnifier, kFaceInk},       // view the province
    {kSymHouse, kFaceInk, kSymGo, kFaceInk},                        // enter the province
    {kSymFlag, kFaceGreen, kSymPlus, kFaceGreen},                   // place a colonist
    {kSymScales, kFaceInk, kSymPlus, kFaceGreen},                   // place a trader
    {kSymCrown, kFaceGold, kSymbolMagnifier, kFaceInk},             // view the country
    {kSymbolScroll, kFaceInk, kSymGo, kFaceInk},                    // send a diplomat
    {kSymScales, kFaceInk, kSymbolTick, kFaceGreen},                // allow trade
    {kSymScales, kFaceInk, kSymbolCross, kFaceRed},                 // refuse trade
    {kSymAnchor, kFaceBlue, kSymHouse, kFaceInk},                   // view the port
    {kSymScales, kFaceInk, kSymGo, kFaceInk},                       // send a merchant
    {kSymbolCoins, kFaceInk, kSymbolMagnifier, kFaceInk},           // view the centre of trade
    {kSymbolCoin, kFaceInk, kSymbolScroll, kFaceInk},               // offer a loan to a country
    {kSymbolShip, kFaceInk, kSymHammers, kFaceInk},                 // build a shipyard
    {kSymPawn, kFaceRed, kSymHouse, kFaceInk},                      // build barracks
    {}, {}, {},                                                     // bailiff, city rights, courthouse: buildings
    {kSymbolChart, kFaceInk, kSymbolMagnifier, kFaceInk},           // a page of the report
    {kSymbolPause, kFaceInk},                                       // pause
    {kSymPlay, kFaceGreen},                                         // run again
    {kSymbolFlame},                                                 // burn the trading post
};

// The face of a button as a 32 x 32 overlay on clear green.
std::string Overlay(const ButtonFace& face) {
    FaceCanvas canvas(kButtonSize, kButtonSize);
    DrawFace(canvas, face);
    return canvas.Bmp();
}

// The country's button shows the country's shield (the game puts it in the
// button's place): its overlay is only a small crown in the corner the
// shield's point leaves free.
constexpr int kCountryButton = 64;
std::string CountryOverlay() {
    FaceCanvas canvas(kButtonSize, kButtonSize);
    DrawSymbol(canvas, kSymbolCrown, 26, 27, 11, kFaceGold);
    return canvas.Bmp();
}

// The characters a face needs that the font must have.
void CheckFaceGlyphs(World& world, const ButtonFace& face, const char* name) {
    for (const char32_t code : {face.symbol, face.badge})
        if (code != 0 && code < kSymbolCoin && !FaceHasGlyph(code))
        {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
            world.Fail(std::string("button ") + name + ": DejaVu Sans has no character " + hex);
        }
}

// The shared button face: plain, over (lighter), down (darker, bevel
// inverted) and disabled (grey).
std::string ButtonBackground() {
    return OpaqueBmp24(4 * kButtonSize, kButtonSize, [](int x, int y) {
        const int frame = x / kButtonSize;
        const int cx = x % kButtonSize;
        const bool rim = cx == 0 || y == 0 || cx == kButtonSize - 1 || y == kButtonSize - 1;
        const bool topLeft = cx == 1 || y == 1;
        const bool bottomRight = cx == kButtonSize - 2 || y == kButtonSize - 2;
        if (rim) return Rgb{40, 28, 18};
        if (frame == 3) return Rgb{110, 106, 100};
        const bool down = frame == 2;
        if (topLeft) return down ? Rgb{90, 70, 40} : Rgb{240, 220, 170};
        if (bottomRight) return down ? Rgb{240, 220, 170} : Rgb{90, 70, 40};
        const int light = frame == 1 ? 30 : down ? -60 : 0;
        return Rgb{static_cast<std::uint8_t>(190 + light), static_cast<std::uint8_t>(160 + light),
                   static_cast<std::uint8_t>(100 + light / 2)};
    });
}

// A checkered pale veil over disabled buttons: their faces look washed
// out, as greyed buttons do.
std::string Shadow() {
    return Bmp24(kButtonSize, kButtonSize,
                 [](int x, int y) { return (x + y) % 2 == 0 ? Rgb{150, 146, 140} : kClear; });
}

// A side-bar picture: a wooden panel with a darker rim.
std::string SidebarPanel(int width, int height) {
    return OpaqueBmp24(width, height, [=](int x, int y) {
        if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2) return Rgb{50, 34, 20};
        const int grain = ((x / 3 + y) % 7 == 0) ? 12 : 0;
        return Rgb{static_cast<std::uint8_t>(120 + grain), static_cast<std::uint8_t>(86 + grain),
                   static_cast<std::uint8_t>(50 + grain / 2)};
    });
}

std::string RedDot() {
    return Bmp24(4, 4, [](int x, int y) {
        const bool corner = (x == 0 || x == 3) && (y == 0 || y == 3);
        return corner ? kClear : Rgb{220, 20, 20};
    });
}

// "BUTTON_LOCATE_ARMIES" -> "Locate armies".
std::string Readable(const char* name) {
    std::string text = std::string(name).substr(7);
    for (char& c : text) c = c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

std::string Lower(const char* letters) {
    std::string text(letters);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : text)
        if (c == '+') c = 'p';
        else if (c == '-') c = 'm';
        else if (c == '>') c = 'a';
    return text;
}

// The radio groups: pressing one puts the others up.
const std::vector<std::vector<int>>& RadioGroups() {
    static const std::vector<std::vector<int>> groups = {{58, 59, 60, 61, 62}, {8, 9}};
    return groups;
}

const char* Shortcut(int id) {
    switch (id) {
        case 10: return "enter";
        case 47: return "esc";
        case 71: return "f5";
        case 72: return "f9";
        case 73: return "a";
        case 93: return "p";
        case 58: return "1";
        case 59: return "2";
        case 60: return "3";
        case 61: return "4";
        case 62: return "5";
        default: return nullptr;
    }
}

// The caption of a text button, null for a picture button.
const char* Caption(int id) {
    switch (id) {
        case 10: return "OK";
        case 11: return "Cancel";
        case 53: return "Loan";
        case 54: return "War taxes";
        default: return nullptr;
    }
}

// The buildings of the own-province window: lighted buttons whose picture
// the window gives them.
bool IsBuildingButton(int id) {
    return id == 22 || id == 24 || id == 25 || id == 26 || id == 63 || id == 89 || id == 90 || id == 91;
}

const char* Kind(int id) {
    if (IsBuildingButton(id)) return "lighted";
    if (id == 6 || id == 7) return "hold";
    if (Caption(id) != nullptr) return "generic";
    return "press";
}

void WriteInterfaceButtons(World& world) {
    std::string file = "# The main-interface buttons: kind = { id background bitmap shortcut upper lower up shadow }\n";
    for (int id = 0; id < 96; ++id) {
        const ButtonEntry& entry = kButtons[id];
        const std::string key = std::string(entry.name).substr(7);
        file += std::string(Kind(id)) + " = {\n";
        file += "\tid = \"" + std::string(entry.name) + "\"\n";
        file += "\tbackground = \"btn_bg.bmp\"\n";
        if (const char* caption = Caption(id)) {
            file += "\tbitmap = \"" + key + "_CAPTION\"\n";
            world.AddText("interface.csv", key + "_CAPTION", caption);
        } else if (IsBuildingButton(id)) {
            file += "\tbitmap = \"empty.bmp\"\n";
        } else {
            const std::string overlay = "btn_" + Lower(entry.letters) + "_" + std::to_string(id) + ".bmp";
            file += "\tbitmap = \"" + overlay + "\"\n";
            CheckFaceGlyphs(world, kFaces[id], entry.name);
            world.WriteFile(std::string(kButtonFolder) + overlay,
                            id == kCountryButton ? CountryOverlay() : Overlay(kFaces[id]));
        }
        if (const char* shortcut = Shortcut(id)) file += "\tshortcut = \"" + std::string(shortcut) + "\"\n";
        file += "\tupper = \"" + key + "_UPPER\"\n";
        file += "\tlower = \"\"\n";
        world.AddText("interface.csv", key + "_UPPER", Readable(entry.name));
        for (const std::vector<int>& group : RadioGroups()) {
            bool inGroup = false;
            for (int member : group) inGroup = inGroup || member == id;
            if (!inGroup) continue;
            file += "\tup = {";
            bool first = true;
            for (int member : group) {
                if (member == id) continue;
                file += std::string(first ? " " : ", ") + "\"" + kButtons[member].name + "\"";
                first = false;
            }
            file += " }\n";
        }
        // Every button with a face shows the veil when it is greyed out.
        if (kFaces[id].symbol != 0) file += "\tshadow = yes\n";
        file += "}\n";
    }
    world.WriteFile("db\\interface\\buttons.txt", file);
    world.WriteFile(std::string(kButtonFolder) + "btn_bg.bmp", ButtonBackground());
    world.WriteFile(std::string(kButtonFolder) + "empty.bmp", Bmp24(1, 1, [](int, int) { return kClear; }));
    world.WriteFile(std::string(kButtonFolder) + "shadow.bmp", Shadow());

    world.WriteFile("gfx\\interface\\sorvel\\sidebar_header.bmp", SidebarPanel(224, 32));
    world.WriteFile("gfx\\interface\\sorvel\\sidebar_bottom.bmp", SidebarPanel(224, 153));
    world.WriteFile("gfx\\interface\\sorvel\\sidebar_header_hr.bmp", SidebarPanel(224, 32));
    world.WriteFile("gfx\\interface\\sorvel\\sidebar_bottom_hr.bmp", SidebarPanel(224, 321));
    world.WriteFile("gfx\\interface\\sorvel\\dot_red.bmp", RedDot());

    static constexpr const char* kSpeeds[] = {"slowest", "very slow", "slow", "normal",
                                              "fast",    "very fast", "faster still", "fastest"};
    for (int speed = 0; speed < 8; ++speed)
        world.AddText("interface.csv", "GAMESPEED" + std::to_string(speed),
                      std::string("Game speed: ") + kSpeeds[speed] + ".");
    world.AddText("interface.csv", "WAITING_FOR_PLAYERS", "Waiting for players");
}

}  // namespace

WORLDGEN_STEP("interface buttons", kRankData, WriteInterfaceButtons);

}  // namespace worldgen
