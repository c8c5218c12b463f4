// The texts and pictures of the game's messages, for the interface style
// "sorvel":
//   for each of the message types of the one type table, its texts
//   "<base>_HEADER", "<base>_1" to "<base>_6" (lines 2 to 6 empty),
//   "<base>_LOG", "<base>_BTN1", "<base>_BTN2" and "<base>_SETUP", with no
//   more %s places than the texts its posting calls give (the box's line 1
//   also takes the lead text in front);
//   HISTORYLOG (a log line: date and text), MESS_MASTERCALL1 to 6 (how the
//   player is addressed), the six headings of the settings page, the mode
//   labels, the settings titles, DEFAULT, the question boxes QUIT,
//   QUITHOST, QUITCLIENT and HOST_DROP_MSG_CLIENT, and OTHERFRIEND,
//   OTHERHERETIC and OTHERNEUTRAL (a new religion abroad, as the player's
//   faith sees it);
//   gfx\interface\sorvel\btn_historylist.bmp: the message log's fold
//     button (four frames of 16 x 16);
//   gfx\interface\sorvel\options\bg_msg_listbox.bmp: the settings page's
//     list background (290 x 270); msg_log.bmp, msg_box.bmp, msg_pause.bmp:
//     the mode icons (16 x 12);
//   gfx\interface\sorvel\ibb\btn_radio.bmp: a radio button (four frames
//     of 14 x 14). All 24-bit without pure green.
#include <cstdint>
#include <string>

#include "bmp_files.h"
#include "faces.h"
#include "ui/message_type_table.h"
#include "worldgen.h"

namespace worldgen {

namespace {

struct MessageWords {
    const char* keyBase;
    const char* phrase;
    // The texts the posting calls give the log line.
    int texts;
};

// In type order.
constexpr MessageWords kWords[kMessageTypeCount] = {
    {"NEWMON", "A new monarch takes our throne", 1},
    {"TUTORIAL", "A word from your advisor", 2},
    {"MISSUCC", "Mission accomplished", 2},
    {"MISSFAIL", "Mission failed", 2},
    {"MISSNEW", "A new mission", 1},
    {"NEWMONOTHER", "A new monarch abroad", 2},
    {"MISSUCCOTHER", "A rival accomplished a mission", 0},
    {"EVENTOTHER", "News from abroad", 2},
    {"EVENTOTHERS", "A choice made abroad", 3},
    {"LOANOUT", "A loan falls due", 0},
    {"BANKRUPT", "The treasury is bankrupt", 1},
    {"AUTOLOAN", "A loan was taken to cover the deficit", 1},
    {"MANULOAN", "A loan was taken", 1},
    {"MANUFINISH", "A manufactory is finished", 2},
    {"MANUFAILED", "A manufactory was given up", 2},
    {"STABDROP", "Stability falls", 0},
    {"STABINCREASE", "Stability rises", 0},
    {"TEDROP", "Trade efficiency falls", 0},
    {"PEDROP", "Production efficiency falls", 0},
    {"MERCSEND", "A merchant sets out", 0},
    {"MERCSUCC", "A merchant settles", 1},
    {"MERCFAIL", "A merchant fails", 1},
    {"MERCLOSS", "A merchant is pushed out", 3},
    {"MERCOLOSS", "A rival merchant is pushed out", 2},
    {"LTINCREASE", "Land technology advances", 2},
    {"NTINCREASE", "Naval technology advances", 2},
    {"INFRATINCREASE", "Infrastructure advances", 2},
    {"TRADETINCREASE", "Trade technology advances", 2},
    {"TRADEREFUSAL", "Trade refused to us", 1},
    {"TRADEALLOW", "Trade allowed to us", 1},
    {"OWNTRADEREFUSAL", "We refuse trade", 1},
    {"OWNTRADEALLOW", "We allow trade", 1},
    {"COTMOVE", "A centre of trade moves", 1},
    {"NEWCOT", "A new centre of trade", 1},
    {"REMCOT", "A centre of trade is gone", 1},
    {"MONOPOLY", "We hold a monopoly", 1},
    {"MONOPOLYOTHER", "A rival holds a monopoly", 2},
    {"BANKRUPTOTHER", "A rival is bankrupt", 1},
    {"STABINCREASEOTHER", "A rival grows stable", 0},
    {"DECLWAR", "War is declared on us", 1},
    {"PEACEPROP", "Peace is offered", 0},
    {"PEACEACCEPT", "Peace is accepted", 1},
    {"PEACEREJECT", "Peace is rejected", 1},
    {"LOANSPROP", "A loan is asked of us", 0},
    {"LOANSREPAY", "A loan is repaid", 2},
    {"LOANSNOREPAY", "A loan is not repaid", 1},
    {"GIFTREC", "A gift is received", 0},
    {"GIFTTOOTHER", "A gift is given", 0},
    {"LOANSACCEPT", "Our loan is accepted", 1},
    {"LOANSREJECT", "Our loan is refused", 1},
    {"ROYMARPROP", "A royal marriage is offered", 0},
    {"ROYMARACCEPT", "A royal marriage is accepted", 1},
    {"MOYMARREJECT", "A royal marriage is refused", 1},
    {"MILALLPROP", "An alliance is offered", 0},
    {"MILALLACCEPT", "An alliance is accepted", 1},
    {"MILALLREJECT", "An alliance is refused", 1},
    {"MILALLINVPROP", "An invitation to an alliance", 0},
    {"MILALLINVACCEPT", "The invitation is accepted", 2},
    {"MILALLINVREJECT", "The invitation is refused", 0},
    {"MILALLJOINPROP", "A country asks to join our alliance", 0},
    {"MILALLBAN", "A member is banished from the alliance", 0},
    {"CALLALLIES", "Our allies are called to arms", 0},
    {"MILALLHONORWISH", "An ally asks for help", 0},
    {"VASSALACCEPT", "Vassalisation is accepted", 1},
    {"VASSALREJECT", "Vassalisation is refused", 2},
    {"ANNEXACCEPT", "An annexation is accepted", 1},
    {"ANNEXREJECT", "An annexation is refused", 2},
    {"MILALLEXPIRY", "An alliance runs out", 1},
    {"DYNALLEXPIRY", "A royal marriage runs out", 1},
    {"DECLWAROTHERALLY", "War is declared on an ally", 0},
    {"PEACEACCEPTOTHERALLY", "An ally makes peace", 0},
    {"ANNEXACCEPTOTHER", "A country is annexed", 2},
    {"VASSALACCEPTOTHER", "A country becomes a vassal", 2},
    {"MILLALLJOINREJECTOTHER", "A country is refused an alliance", 0},
    {"MILALLLEAVE", "A member leaves the alliance", 0},
    {"MILLALLINVACCEPTOTHER", "A country joins an alliance", 2},
    {"MILALLJOINACCEPTOTHER", "An alliance grows", 0},
    {"MILALLBANOTHER", "A member is banished", 2},
    {"MILLALLINVDECLINEOTHER", "A country declines an alliance", 0},
    {"MILALLDISHONOROTHER", "An alliance is dishonoured", 2},
    {"ROYMARACCEPTOTHER", "A royal marriage abroad", 2},
    {"DECLWAROTHER", "War abroad", 2},
    {"PEACEACCEPTOTHER", "Peace abroad", 3},
    {"JOINWAROTHER", "A country joins a war", 3},
    {"SHAREEXPLORE", "Maps are offered to share", 0},
    {"MILALLDISHONOR", "An ally fails us", 2},
    {"WEMILALLDISHONOR", "We fail an ally", 1},
    {"MILALLBREAK", "An alliance is broken", 2},
    {"ROYMARBREAK", "A royal marriage is broken", 2},
    {"VASSALBREAK", "A vassal breaks free", 2},
    {"DECLSHAREXPLO", "Our maps are refused", 0},
    {"ACCPSHAREXPLO", "Our maps are shared", 1},
    {"RELCHANGE", "Relations change", 4},
    {"WHITEPEACEUS", "A white peace is made", 2},
    {"WHITEPEACEOTHER", "A white peace abroad", 2},
    {"NEWNATION", "A new nation rises", 2},
    {"EMPEROR", "A new emperor is chosen", 2},
    {"BROKENUS", "Our realm breaks apart", 1},
    {"BROKENOTHER", "A realm breaks apart", 1},
    {"CWARUS", "Civil war in our realm", 1},
    {"CWAROTHER", "Civil war abroad", 1},
    {"VASSALTOUS", "Vassalisation is offered", 0},
    {"ANNEXTOUS", "Annexation is offered", 0},
    {"TRADETOUS", "A trade agreement is offered", 0},
    {"ACCTOUS", "Military access is asked", 0},
    {"INSUTOUS", "We are insulted", 1},
    {"CLAIMTOUS", "A claim is made on us", 1},
    {"CLAIMTOOTH", "A claim is made abroad", 2},
    {"WARNTOUS", "We are warned", 1},
    {"GUARATOUS", "Our independence is guaranteed", 1},
    {"ACTRAWITHUS", "A trade agreement with us", 1},
    {"DETRAWITHUS", "A trade agreement is refused", 1},
    {"OTHERTRADEAG", "A trade agreement abroad", 2},
    {"BRKTRADEUS", "Our trade agreement is broken", 1},
    {"BRKTRADEOTH", "A trade agreement is broken", 2},
    {"ACCMILUS", "Military access is granted", 1},
    {"DECMILUS", "Military access is refused", 1},
    {"ACCMILOTHER", "Military access abroad", 2},
    {"CANCMILUS", "Our military access is cancelled", 1},
    {"CANMILOTHE", "Military access is cancelled abroad", 2},
    {"REVMILUS", "Military access to us is revoked", 1},
    {"REVMILOTHER", "Military access is revoked abroad", 2},
    {"LEADERDIES", "A leader dies", 1},
    {"LEADERNEW", "A new leader", 1},
    {"PROVOWNOCC", "A province is occupied", 2},
    {"LBLOSS", "A land battle is lost", 2},
    {"LBWIN", "A land battle is won", 2},
    {"NBLOSS", "A naval battle is lost", 2},
    {"NBWIN", "A naval battle is won", 2},
    {"SBWIN", "A siege is won", 2},
    {"DEFECTTU", "A province defects to us", 2},
    {"DEFECTU", "A province defects from us", 2},
    {"DEFECTO", "A province defects", 2},
    {"LIBPROV", "A province is liberated", 0},
    {"REVOLT", "Revolt", 1},
    {"PIRATES", "Pirates", 1},
    {"NATIVES", "Natives attack", 2},
    {"NATIVESKILL", "Natives destroy a settlement", 2},
    {"COLONYDIE", "A colony dies out", 1},
    {"TPOSTBURN", "A trading post burns", 0},
    {"LIBPROVOTHERALLY", "An ally's province is liberated", 0},
    {"REVOLTOTHER", "Revolt abroad", 2},
    {"SBWINOTHER", "A siege is won abroad", 3},
    {"LBWINOTHER", "A battle is won abroad", 3},
    {"ARMYDESTROY", "An army is destroyed", 1},
    {"NAVYDESTROY", "A navy is destroyed", 1},
    {"FLEETARRIVE", "A fleet arrives", 2},
    {"ARMYARRIVE", "An army arrives", 2},
    {"WESNCOM", "We start a naval battle", 1},
    {"THEYSNCOM", "A naval battle is started against us", 2},
    {"WESLCOM", "We start a land battle", 1},
    {"THEYSLCOM", "A land battle is started against us", 2},
    {"WESSIEGE", "We lay siege", 1},
    {"THEYSSIEGE", "We are besieged", 2},
    {"FLEETATT", "A fleet is attacked", 2},
    {"ARMYLOAD", "An army embarks", 2},
    {"ARMYUNLOAD", "An army lands", 2},
    {"OTHERRELIGION", "A country changes religion", 3},
    {"WERELIGION", "We change religion", 3},
    {"WEDEFENDER", "We become defender of the faith", 2},
    {"OTHERDEFENDER", "A new defender of the faith", 2},
    {"MISSOSUCC", "A missionary succeeds", 1},
    {"MISSOFAIL", "A missionary fails", 1},
    {"COLNEWSUCCESS", "A colony is founded", 0},
    {"COLEXPANDSUCCESS", "A colony grows", 0},
    {"COLFAIL", "A colonist fails", 0},
    {"COLFAILBUSY", "The colony is busy", 0},
    {"TPNEWSUCCESS", "A trading post is founded", 0},
    {"TPEXPANDSUCCESS", "A trading post grows", 0},
    {"TPFAIL", "A trader fails", 0},
    {"TPFAILEST", "A trader fails against an established post", 0},
    {"TPFAILBUSY", "The trading post is busy", 0},
    {"EXPLORE", "A province is discovered", 1},
    {"EXPLOREOTHER", "A rival discovers a province", 2},
    {"PROMOTED", "A promotion", 0},
    {"DEMOTED", "A demotion", 0},
    {"EXPLORESPEC", "A discovery pays", 2},
    {"EXPLORESTEAL", "A discovery is stolen", 0},
    {"NEWCOUNTRY", "A new country", 1},
};

std::string Places(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += i == 0 ? "%s" : ", %s";
    return out;
}

// How a type's texts join where a comma between each would not read: the
// terms of a peace abroad come first and end with their own full stop.
std::string JoinedPlaces(const std::string& base, int count) {
    if (base == "PEACEACCEPTOTHER" && count == 3) return "%sPeace is made between %s and %s.";
    // The vassal, then its overlord.
    if (base == "VASSALACCEPTOTHER" && count == 2) return "%s becomes a vassal of %s.";
    // A technology's level: what it allows (a sentence of its own, or
    // nothing), then the level's name.
    if ((base == "LTINCREASE" || base == "NTINCREASE" || base == "INFRATINCREASE" || base == "TRADETINCREASE") &&
        count == 2)
        return "%s Now at %s.";
    return Places(count);
}

void AddTypeTexts(World& world, const MessageTypeInfo& info, const MessageWords& words) {
    const std::string base = info.keyBase;
    const std::string phrase = words.phrase;
    // The new monarch is greeted with the player's title.
    // The tutorial's box: the lead text (none) and the step's title make
    // the header, its body the line below.
    const bool tutorial = base == "TUTORIAL";
    world.AddText(kInterfaceTable, base + "_HEADER", info.id == 0 ? "%t, " + phrase : tutorial ? "%s%s" : phrase);
    const std::string places = JoinedPlaces(base, words.texts);
    // A type posted without texts shows its box's line as written: it holds
    // no place then.
    world.AddText(kInterfaceTable, base + "_1", tutorial ? "%s" : words.texts > 0 ? "%s " + places : "");
    for (int line = 2; line <= 6; ++line) world.AddText(kInterfaceTable, base + "_" + std::to_string(line), "");
    world.AddText(kInterfaceTable, base + "_LOG", words.texts > 0 ? phrase + ": " + places : phrase + ".");
    world.AddText(kInterfaceTable, base + "_BTN1", "OK");
    const char* second = info.boxKind == kMessageBoxGoto ? "Go there" : info.boxKind == kMessageBoxDetail ? "Details" : "";
    world.AddText(kInterfaceTable, base + "_BTN2", second);
    world.AddText(kInterfaceTable, base + "_SETUP", phrase);
}

void AddQuestion(World& world, const std::string& base, const char* header, const char* line,
                 const char* no = "No") {
    world.AddText(kInterfaceTable, base + "_HEADER", header);
    world.AddText(kInterfaceTable, base + "_1", line);
    for (int i = 2; i <= 6; ++i) world.AddText(kInterfaceTable, base + "_" + std::to_string(i), "");
    world.AddText(kInterfaceTable, base + "_BTN1", "Yes");
    world.AddText(kInterfaceTable, base + "_BTN2", no);
}

Rgb Wood(int frame) {
    const int light = frame == 1 ? 30 : frame == 2 ? -30 : frame == 3 ? -80 : 0;
    return Rgb{static_cast<std::uint8_t>(150 + light), static_cast<std::uint8_t>(110 + light),
               static_cast<std::uint8_t>(70 + light / 2)};
}

constexpr Rgb kGold{230, 190, 60};

// Four frames of a square button; the mark drawn on each.
template <typename Mark>
std::string Button(int size, Mark mark) {
    return OpaqueBmp24(4 * size, size, [=](int x, int y) {
        const int cx = x % size;
        const int frame = x / size;
        if (cx == 0 || y == 0 || cx == size - 1 || y == size - 1) return kInk;
        return mark(cx, y, frame) ? kGold : Wood(frame);
    });
}

void AddMessageTexts(World& world) {
    for (int i = 0; i < kMessageTypeCount; ++i) AddTypeTexts(world, kMessageTypeTable[i], kWords[i]);
    world.AddText(kInterfaceTable, "HISTORYLOG", "%s: %s");
    static constexpr const char* kTitles[6] = {"My lord", "Your Lordship", "Your Grace",
                                               "Your Highness", "Your Majesty", "Your Imperial Majesty"};
    for (int i = 0; i < 6; ++i) world.AddText(kInterfaceTable, "MESS_MASTERCALL" + std::to_string(i + 1), kTitles[i]);
    world.AddText(kInterfaceTable, "HEADER_MISSIONS_AND_MONARCHS", "Missions and monarchs");
    world.AddText(kInterfaceTable, "HEADER_ECONOMICAL", "Economy");
    world.AddText(kInterfaceTable, "HEADER_DIPLOMATIC", "Diplomacy");
    world.AddText(kInterfaceTable, "HEADER_BATTLES_AND_MILITARY", "Battles and the military");
    world.AddText(kInterfaceTable, "HEADER_RELIGION", "Religion");
    world.AddText(kInterfaceTable, "HEADER_COLONIZATION_AND_EXPLORATION", "Colonisation and exploration");
    world.AddText(kInterfaceTable, "DO_NOT_DISPLAY", "Do not show");
    world.AddText(kInterfaceTable, "DISPLAY_IN_LOG", "Show in the log");
    world.AddText(kInterfaceTable, "DISPLAY_TAB", "Show as a proposal");
    world.AddText(kInterfaceTable, "DISPLAY_IN_BOX", "Show in a box");
    world.AddText(kInterfaceTable, "DISPLAY_PAUSE", "Show in a box and pause");
    world.AddText(kInterfaceTable, "MESSAGE_HEADER", "Messages");
    world.AddText(kInterfaceTable, "MESSAGE_HEADER_PROPERTIES", "Message settings");
    world.AddText(kInterfaceTable, "DEFAULT", "Default");
    AddQuestion(world, "QUIT", "Quit", "Do you want to leave the game?");
    AddQuestion(world, "QUITHOST", "Quit", "Leaving ends the game for every player. Leave?");
    AddQuestion(world, "QUITCLIENT", "Quit", "Do you want to leave this game?");
    // The second button is also the host's lag window's "keep waiting".
    AddQuestion(world, "HOST_DROP_MSG_CLIENT", "Connection lost", "The host has left. Leave the game?", "Wait");
    // The words a change of religion's messages put in: how our sailors take
    // it and who may now make war on us for it; for another country's
    // change, what its new faith is to ours.
    world.AddText(kInterfaceTable, "WERELIGIONINCREASE", "Our sailors take heart.");
    world.AddText(kInterfaceTable, "WERELIGIONDECREASE", "Our sailors lose heart.");
    world.AddText(kInterfaceTable, "WERELIGIONSAME", "Our sailors are unmoved.");
    world.AddText(kInterfaceTable, "WERELIGIONCB", "Those who keep to %s call us apostates: every %s country may make war on us.");
    world.AddText(kInterfaceTable, "OTHERFRIEND", "a faith close to ours");
    world.AddText(kInterfaceTable, "OTHERHERETIC", "heretics who left our faith");
    world.AddText(kInterfaceTable, "OTHERNEUTRAL", "a faith foreign to ours");
}

void WriteMessagePictures(World& world) {
    const std::string style = kStyleFolder;
    // The fold of the message log: the lines of a list, in gold on the wood.
    FaceCanvas list(12, 12);
    for (int bar = 0; bar < 3; ++bar) list.Box(1, 2 + 3 * bar, 11, 4 + 3 * bar, kGold);
    world.WriteFile(style + "btn_historylist.bmp", FacedButton(16, 16, [](int frame, int x, int y) {
                        if (x == 0 || y == 0 || x == 15 || y == 15) return kInk;
                        return frame == 3 ? Rgb{104, 100, 96} : Wood(frame);
                    }, list));
    world.WriteFile(style + "ibb\\btn_radio.bmp", Button(14, [](int x, int y, int frame) {
                        // A dot while pressed.
                        const int dx = x - 7;
                        const int dy = y - 7;
                        return frame == 2 && dx * dx + dy * dy <= 9;
                    }));
    world.WriteFile(style + "options\\bg_msg_listbox.bmp", OpaqueBmp24(290, 270, [](int x, int y) {
                        if (x < 2 || y < 2 || x >= 288 || y >= 268) return kInk;
                        return Rgb{52, 40, 28};
                    }));
    // How a kind of message is shown: written into the log (its lines), in
    // a box of its own (a small window), or in a box that also pauses the
    // game (two bars).
    FaceCanvas log(14, 10);
    for (int line = 0; line < 3; ++line) log.Box(2, 1 + 3 * line, 12, 3 + 3 * line, kFaceInk);
    FaceCanvas box(14, 10);
    box.Box(1, 1, 13, 9, kFaceInk);
    box.Box(2, 4, 12, 8, kFacePaper);
    FaceCanvas pause(14, 10);
    DrawSymbol(pause, kSymbolPause, 7, 5, 9, kFaceRed);
    struct Icon {
        const char* file;
        const FaceCanvas& face;
    };
    for (const Icon& icon : {Icon{"msg_log.bmp", log}, Icon{"msg_box.bmp", box}, Icon{"msg_pause.bmp", pause}}) {
        const FaceCanvas& face = icon.face;
        world.WriteFile(style + "options\\" + icon.file, OpaqueBmp24(16, 12, [&face](int x, int y) {
                            if (x == 0 || y == 0 || x == 15 || y == 11) return kInk;
                            return face.Inked(x - 1, y - 1) ? face.At(x - 1, y - 1) : Rgb{200, 180, 140};
                        }));
    }
}

void AddMessages(World& world) {
    AddMessageTexts(world);
    WriteMessagePictures(world);
}

}  // namespace

WORLDGEN_STEP("messages", kRankData, AddMessages);

}  // namespace worldgen
