// The tutorial:
//   gfx\frontend\bg_tutorial.bmp: a map table under lamplight (800 x 600,
//     24-bit), the chapter buttons' column left clear;
//   Tutorial\Chapter1.kvs to Chapter9.kvs: the campaign's world at peace
//     (no war, every country controlling what it owns) with the country of
//     tag ENG selectable and given a fleet off its capital when the campaign
//     gives it none, marked a tutorial, each naming its own step table
//     db\tutorial_<n>.csv; db\tutorial.csv is the default table;
//   the chapter captions FETUTORIAL_1 to 10 and every "_NAME" and "_DESC"
//     text the scripts name.
// Across the nine scripts every step command is used at least once.
#include "tutorial.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "bmp_files.h"
#include "countries.h"
#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {

// Sizes both arrays in WriteTutorialChapters. Raising it without adding an entry to each leaves a
// null function pointer that the loop would call, and a tenth chapter would also claim
// FETUTORIAL_10, which holds the "Back" caption.
constexpr int kChapters = 9;
// Names the fields in the order Row writes them. The last column is open-ended: a row with three
// arguments simply carries three more fields.
constexpr const char* kHeaderRow = "command;all;amount;level;arguments\n";

std::string MapTable() {
    return OpaqueBmp24(800, 600, [](int x, int y) {
        // Wood, a parchment map and a lamp's warm light toward the middle.
        const double dx = (x - 400) / 400.0, dy = (y - 300) / 300.0;
        // Full light (1.0) at the centre (400, 300), fading with the squared distance. At the
        // corner (0, 0) the sum is 2, which gives -0.2, so the clamp to 0 keeps Mix from getting a
        // negative weight.
        const double light = std::max(0.0, 1.0 - 0.6 * (dx * dx + dy * dy));
        // Integer division groups pixels into blocks 7 wide and 3 high, and the remainder by 11
        // turns them into slanting grain. The weight runs from 0 to 10/22 plus at most 0.3 of
        // light, about 0.75, so it stays below 1.
        Rgb colour = Mix(Rgb{50, 30, 18}, Rgb{110, 72, 40}, ((x / 7 + y / 3) % 11) / 22.0 + 0.3 * light);
        // The parchment covers 680 x 510 pixels and replaces the wood colour, leaving a wooden rim
        // on every side. The button column is darkened after this, so it shades parchment and ink
        // lines alike.
        if (x >= 60 && x < 740 && y >= 50 && y < 560) {
            colour = Mix(Rgb{150, 130, 90}, Rgb{220, 200, 150}, light);
            // Coasts drawn in ink.
            if ((x * 3 + y * 5) % 97 == 0 || (x + 2 * y) % 131 == 0) colour = Rgb{90, 70, 50};
        }
        // The column of the chapter buttons.
        if (x >= 250 && x < 550 && y >= 90 && y < 510) colour = Mix(colour, Rgb{0, 0, 0}, 0.45);
        return colour;
    });
}

// One row of a step table.
std::string Row(const std::string& command, int all, int amount, int level, const std::vector<std::string>& args = {}) {
    // Row("BuildArmy", 0, 3000, 0, {"12"}) gives "BuildArmy;0;3000;0;12" and a newline. Nothing is
    // quoted or escaped, so a semicolon inside an argument would shift the fields after it.
    std::string row = command + ";" + std::to_string(all) + ";" + std::to_string(amount) + ";" + std::to_string(level);
    for (const std::string& a : args) row += ";" + a;
    return row + "\n";
}

std::string N(std::int32_t value) { return std::to_string(value); }

// The provinces and countries that the chapters' steps name, filled once by FindPlaces. An id of 0
// means that no such province was found.
struct TutorialPlaces {
    std::int32_t capital = 0;
    // Equals the capital when ENG has a single national province, so the steps that name it still
    // get a real id.
    std::int32_t second = 0;
    // Stays 0 when the capital has no adjacent sea. Chapter3 then leaves out its FleetIn step and
    // PeacefulBody adds no fleet.
    std::int32_t sea = 0;
    std::int32_t free = 0;      // an unowned land province beside ENG
    std::int32_t freeSecond = 0;
    std::string otherA;         // two other countries with land
    std::string otherB;
    // Kept apart from the pair that Chapter4 sets at war; this is the country that offers ENG
    // marriage and alliance in Chapter8.
    std::string otherC;
};

// Collects one chapter's step table, with rows in the order of the calls. It keeps a reference to
// the World because Message also registers texts there, so the World must outlive it.
class Script {
public:
    Script(World& world, int chapter) : world_(world), chapter_(chapter) {}
    // A message step (ShowMessage or AddMessage) with its two texts.
    void Message(const char* command, const std::string& word, const std::string& title, const std::string& body) {
        // In chapter 1 the word WELCOME becomes TUT1_WELCOME, with its texts under
        // TUT1_WELCOME_NAME and TUT1_WELCOME_DESC, while the row carries the key without a suffix.
        // The chapter number keeps the word DONE, used by each chapter, from clashing; within one
        // chapter a word must not be repeated.
        const std::string key = "TUT" + std::to_string(chapter_) + "_" + word;
        world_.AddText(kInterfaceTable, key + "_NAME", title);
        world_.AddText(kInterfaceTable, key + "_DESC", body);
        text_ += Row(command, 0, 0, 0, {key});
    }
    void Step(const std::string& command, int all, int amount, int level = 0, const std::vector<std::string>& args = {}) {
        text_ += Row(command, all, amount, level, args);
    }
    // The header row is added here and not stored in text_, so calling this more than once does
    // not repeat it.
    std::string Text() const { return kHeaderRow + text_; }

private:
    World& world_;
    int chapter_;
    std::string text_;
};

std::string Chapter1(World& world, const TutorialPlaces& p) {
    Script s(world, 1);
    // The political map button is disabled here and is also the one IsButtonPress names near the
    // end, so EnableButtons has to come before that step.
    s.Step("DisableButtons", 0, 0, 0, {"BUTTON_GAME_MENU", "BUTTON_MAPMODE_POLITICAL"});
    s.Message("ShowMessage", "WELCOME", "Welcome, my liege",
              "This is your realm. We shall learn to look at the world and to lead your armies.");
    s.Step("AddArrowsPid", 0, 0, 0, {N(p.capital)});
    s.Message("ShowMessage", "CAPITAL", "Your capital", "The arrow points at your capital. Its army stands ready.");
    s.Step("RemoveArrows", 0, 0);
    // Messages opened with AddMessage are paired with a later RemoveMessage, placed after the step
    // that checks the player's action; ShowMessage rows have no such partner.
    s.Message("AddMessage", "SELECT", "Select the army", "Drag a box around the army at your capital.");
    s.Step("ArmySelected", 0, 1);
    s.Step("RemoveMessage", 0, 0);
    s.Message("AddMessage", "SCROLL", "Look around", "Press the arrow keys three times to move the map.");
    // The amount of 3 matches the "three times" in the message above; change the two together.
    s.Step("WaitForScroll", 0, 3);
    s.Step("RemoveMessage", 0, 0);
    s.Step("EnableButtons", 0, 0, 0, {"BUTTON_GAME_MENU", "BUTTON_MAPMODE_POLITICAL"});
    s.Step("AddArrows", 0, 0, 0, {"BUTTON_MAPMODE_POLITICAL"});
    s.Message("ShowMessage", "MAPMODES", "The map modes", "The arrow shows the political map button. Press it.");
    s.Step("IsButtonPress", 0, 0, 0, {"BUTTON_MAPMODE_POLITICAL"});
    s.Step("RemoveArrows", 0, 0);
    s.Message("ShowMessage", "DONE", "Well done", "You have seen the map. The next chapter awaits.");
    s.Step("EndTutorial", 0, 0);
    return s.Text();
}

std::string Chapter2(World& world, const TutorialPlaces& p) {
    Script s(world, 2);
    // The province id goes in the amount field here, as it does for SelectArmy, ArmyIn and
    // IsProvinceSelected. AddArrowsPid in Chapter1 takes it as an argument instead, so the two
    // forms must not be swapped.
    s.Step("CenterMap", 0, p.capital);
    s.Step("LockScroll", 0, 0);
    s.Message("ShowMessage", "MOVE", "Marching orders",
              "Select your army, then right-click a neighbouring province to march there.");
    s.Step("SelectArmy", 0, p.capital);
    // Names the capital first and the second province only after the MARCH message, so the table
    // follows the march from start to goal. If ENG has one province, both checks name the same
    // place.
    s.Step("ArmyIn", 0, p.capital);
    s.Step("AddArrowsPos", 0, 0, 0, {"400", "300", "yes"});
    s.Message("ShowMessage", "MARCH", "March on", "Send the army to your second province.");
    s.Step("ArmyIn", 0, p.second);
    s.Step("RemoveArrows", 0, 0);
    s.Step("IsProvinceSelected", 0, p.second);
    s.Message("ShowMessage", "DONE", "Well marched", "Your army knows the way. The chapter is done.");
    s.Step("EndTutorial", 0, 0);
    return s.Text();
}

std::string Chapter3(World& world, const TutorialPlaces& p) {
    Script s(world, 3);
    s.Message("ShowMessage", "FLEET", "Your fleet", "Ships carry armies over the sea. Select your fleet.");
    // PeacefulBody helps this step along by writing a fleet into ENG's block when the campaign has
    // none there and the capital touches the sea.
    s.Step("CheckNumNavies", 0, 1);
    s.Step("FleetSelected", 0, 1);
    // Without an adjacent sea there is no id to name, so the row is left out; the rest of the
    // chapter stays the same.
    if (p.sea != 0) s.Step("FleetIn", 0, p.sea);
    s.Message("ShowMessage", "LOAD", "Embark", "Move an army onto the fleet.");
    s.Step("CheckIfAnyLoadedUnits", 0, 0);
    s.Message("ShowMessage", "DONE", "Fair winds", "Your fleet carries your army. The chapter is done.");
    s.Step("EndTutorial", 0, 0);
    return s.Text();
}

std::string Chapter4(World& world, const TutorialPlaces& p) {
    Script s(world, 4);
    // Here the amount is the size of the army and the province moves to the arguments, unlike in
    // NoEnemyIn and WeControl below, where the amount is the province.
    s.Step("BuildArmy", 0, 3000, 0, {N(p.capital)});
    s.Step("CheckNumArmies", 0, 2);
    s.Step("EnableCavalry", 0, 0);
    // PeacefulBody has removed the campaign's wars, so the war that the next message speaks of has
    // to be declared by this step.
    s.Step("DeclareWar", 0, 0, 0, {p.otherA, p.otherB});
    s.Message("ShowMessage", "WAR", "War abroad", "Two of your neighbours are at war. Keep your armies ready.");
    s.Step("NoEnemyIn", 0, p.capital);
    s.Step("WeControl", 0, p.capital);
    s.Step("CheckForCities", 0, 0, 0, {N(p.capital), N(p.second)});
    s.Step("CheckForArmies", 0, 1000);
    s.Message("ShowMessage", "DONE", "Ready for battle", "Your capital is held and guarded. The chapter is done.");
    s.Step("EndTutorial", 0, 0);
    return s.Text();
}

std::string Chapter5(World& world, const TutorialPlaces& p) {
    Script s(world, 5);
    s.Step("CenterMap", 0, p.capital);
    // StopTime and StartTime enclose the treasury message. The message itself is removed only
    // after the IsIW row.
    s.Step("StopTime", 0, 0);
    s.Message("AddMessage", "TREASURY", "The treasury", "Open the treasury to see where your money goes.");
    s.Step("StartTime", 0, 0);
    s.Step("IsIW", 0, 1);
    s.Step("RemoveMessage", 0, 0);
    s.Step("GameSpeed", 0, 3);
    s.Step("CheckTradeLevel", 0, 0, 0);
    s.Message("ShowMessage", "DONE", "A full purse", "You know your treasury. The chapter is done.");
    s.Step("EndTutorial", 0, 0);
    return s.Text();
}

std::string Chapter6(World& world, const TutorialPlaces& p) {
    Script s(world, 6);
    // Both preparing steps come before the first message, so the province is set up before the
    // player is told to act. AlwaysSuccess also backs the COLONY text's promise that the colonist
    // cannot fail.
    s.Step("SetNatives", 0, 200, 0, {N(p.free)});
    s.Step("AlwaysSuccess", 0, 0, 0, {N(p.free)});
    s.Message("ShowMessage", "EXPLORE", "New lands", "Move your army into the province beside your realm.");
    // The one row in the nine tables whose "all" field is not 0.
    s.Step("Discover", 1, 0, 0, {N(p.free)});
    s.Message("ShowMessage", "NATIVES", "The natives", "Clear the natives from the new land.");
    s.Step("NativesCleared", 0, 0, 0, {N(p.free)});
    s.Message("ShowMessage", "COLONY", "A colony", "Send a colonist there: it cannot fail this time.");
    s.Step("Colonization", 0, 0, 0, {N(p.free)});
    s.Step("CheckNumTradingPosts", 0, 0);
    s.Message("ShowMessage", "DONE", "A new province", "Your colony is founded. The chapter is done.");
    s.Step("EndTutorial", 0, 0);
    return s.Text();
}

std::string Chapter7(World& world, const TutorialPlaces& p) {
    Script s(world, 7);
    // The centre of trade comes first because the merchant steps and the message below refer to
    // it; CreateCot, AddMerchants and CheckMerchant must go on naming the same province.
    s.Step("CreateCot", 0, 0, 0, {N(p.second)});
    s.Step("AddMerchants", 0, 2, 0, {N(p.second)});
    s.Step("SetProvinceIW", 0, 0, 0, {N(p.second)});
    s.Message("ShowMessage", "MERCHANT", "Merchants", "Send a merchant to the new centre of trade.");
    s.Step("CheckMerchant", 0, 0, 0, {N(p.second)});
    s.Message("ShowMessage", "DONE", "Trade flows", "Your merchant trades. The chapter is done.");
    s.Step("EndTutorial", 0, 0);
    return s.Text();
}

std::string Chapter8(World& world, const TutorialPlaces& p) {
    Script s(world, 8);
    s.Step("DiscoverCapital", 0, 0, 0, {"ENG", p.otherC});
    // The order of the tags changes here: DiscoverCapital puts ENG first, while both offers put
    // the other country first and ENG second, in line with the message that the alliance is
    // offered to the player.
    s.Step("OfferRoyalMarriage", 0, 0, 0, {p.otherC, "ENG"});
    s.Step("OfferAlliance", 0, 0, 0, {p.otherC, "ENG"});
    s.Message("ShowMessage", "ALLY", "An offer of alliance", "Accept the alliance that is offered to you.");
    s.Step("CheckMilAlliance", 0, 0, 0, {p.otherC});
    s.Message("ShowMessage", "DONE", "Friends abroad", "You have an ally. The chapter is done.");
    s.Step("EndTutorial", 0, 0);
    return s.Text();
}

// Uses no places, but keeps the parameter so that its type fits the function table in
// WriteTutorialChapters.
std::string Chapter9(World& world, const TutorialPlaces& /*p*/) {
    Script s(world, 9);
    s.Step("DisableSelections", 0, 0);
    s.Step("AddArrows", 0, 0, 0, {"BUTTON_GAME_MENU"});
    s.Message("ShowMessage", "MENU", "The game menu", "The game menu holds the options. Press its button.");
    s.Step("IsButtonPress", 0, 0, 0, {"BUTTON_GAME_MENU"});
    s.Step("RemoveArrows", 0, 0);
    s.Message("ShowMessage", "DONE", "The last chapter", "You know the game now. Rule well, my liege.");
    s.Step("EndTutorial", 0, 0);
    return s.Text();
}

// Chooses the places from the model and the sample countries. The tags are copied as strings into
// the result, so nothing in it points into the local country list.
TutorialPlaces FindPlaces(World& world) {
    const WorldModel& model = world.Model();
    const std::vector<SampleCountry> countries = BuildSampleCountries(world);
    TutorialPlaces p;
    // Gathers the national provinces of all sample countries, including those skipped below, so
    // that none of them can be taken for free land.
    std::set<std::int32_t> national;
    for (const SampleCountry& c : countries)
        for (std::int32_t id : c.nationalProvinces) national.insert(id);
    std::vector<const SampleCountry*> others;
    const SampleCountry* eng = nullptr;
    for (const SampleCountry& c : countries) {
        // Applies to ENG too: if ENG is reserved or has no land, eng stays null and the check
        // below fails. It also guarantees that front() is called on a list that is not empty.
        if (!c.reserved.empty() || c.nationalProvinces.empty()) continue;
        if (c.tag == "ENG")
            eng = &c;
        else
            others.push_back(&c);
    }
    if (eng == nullptr || others.size() < 3) {
        // The result goes back unfilled, with zero ids and empty tags.
        world.Fail("the tutorial needs the country ENG with land and three other countries");
        return p;
    }
    p.capital = eng->nationalProvinces.front();
    p.second = eng->nationalProvinces.size() > 1 ? eng->nationalProvinces[1] : p.capital;
    p.sea = model.Province(p.capital).seaAdjacency;
    for (std::int32_t id : eng->nationalProvinces)
        for (const Neighbour& n : model.Province(id).neighbours) {
            const ModelProvince& q = model.Province(n.id);
            // Rejects sea, polar land and national provinces. ENG's own provinces are in that set
            // as well, so a neighbour inside the realm is never picked.
            if (q.kind != ProvinceKind::kLand || q.polar || national.count(n.id) != 0) continue;
            if (p.free == 0)
                p.free = n.id;
            else if (p.freeSecond == 0 && n.id != p.free)
                p.freeSecond = n.id;
        }
    // With no free neighbour, Chapter6 is given a province of ENG, so its steps still carry an id
    // other than 0.
    if (p.free == 0) p.free = p.second;
    // These are the first three usable countries in the order BuildSampleCountries gives them,
    // with ENG left out; the size check above keeps the indexes valid.
    p.otherA = others[0]->tag;
    p.otherB = others[1]->tag;
    p.otherC = others[2]->tag;
    return p;
}

// The campaign's body as the chapters play it: the player learns in a
// world at peace, so the wars of the global data go and every country
// controls the provinces it owns; the fleet chapter needs a fleet of ENG.
std::string PeacefulBody(const std::string& campaignBody, const TutorialPlaces& p) {
    // The edits work on a copy by plain text matching, so they depend on the exact tabs, line
    // breaks and spacing of the campaign's body. If that layout changes, the searches find nothing
    // and the text passes through unedited.
    std::string body = campaignBody;
    // The wars of the global data: "\twar = {" up to its closing "\n\t}\n".
    for (std::size_t at = body.find("\n\twar = {\n"); at != std::string::npos; at = body.find("\n\twar = {\n", at)) {
        // The pattern needs exactly one tab before the brace, so the closing braces of deeper
        // blocks, which have two or more, do not end the war early.
        const std::size_t end = body.find("\n\t}\n", at + 1);
        if (end == std::string::npos) break;
        // Keeps the line break at "at" and erases through the block's last one, 4 being the length
        // of "\n\t}\n". A war that follows directly then begins at "at" again, which is where the
        // loop searches next.
        body.erase(at + 1, end + 4 - (at + 1));
    }
    // Each country's controlled provinces become its owned ones.
    const std::string owned = "\townedprovinces = {", controlled = "\tcontrolledprovinces = {";
    for (std::size_t at = body.find(owned); at != std::string::npos; at = body.find(owned, at + 1)) {
        const std::size_t ownedEnd = body.find('\n', at);
        const std::size_t next = body.find(controlled, ownedEnd);
        // Copies only when the controlled line comes directly after the owned one. Otherwise the
        // search could reach into a later country and overwrite its list.
        if (ownedEnd == std::string::npos || next != ownedEnd + 1) continue;
        const std::size_t nextEnd = body.find('\n', next);
        if (nextEnd == std::string::npos) break;
        // Takes the rest of the line, closing brace included: "\townedprovinces = { 1 2 }" yields
        // " 1 2 }", which completes the controlled line as it stands.
        const std::string provinces = body.substr(at + owned.size(), ownedEnd - at - owned.size());
        body.replace(next, nextEnd - next, controlled + provinces);
    }
    // A fleet for ENG off its capital, when it has none.
    const std::size_t eng = body.find("\ncountry = {\n\ttag = ENG\n");
    // A closing brace at the start of a line ends the country, since inner blocks are indented.
    // The test avoids searching when ENG was not found.
    const std::size_t engEnd = eng != std::string::npos ? body.find("\n}\n", eng) : std::string::npos;
    // The search is limited to ENG's own block, so other countries' fleets do not count. The
    // insertion point, one past the line break at engEnd, puts the new unit just before the
    // country's closing brace.
    if (engEnd != std::string::npos && p.sea != 0 && body.substr(eng, engEnd - eng).find("navalunit") == std::string::npos)
        body.insert(engEnd + 1, "\tnavalunit = {\n\t\tname = \"Training Fleet\"\n\t\tlocation = " + N(p.sea) +
                                    "\n\t\tmorale = 1.000\n\t\twarships = 2.000\n\t\ttransports = 4.000\n\t}\n");
    return body;
}

}  // namespace

// Finds the places first, since both the shared body and the step tables need them. The body is
// built once and reused, so the nine scenarios differ in their headers and step tables.
void WriteTutorialChapters(World& world, const std::string& campaignBody) {
    world.WriteFile("gfx\\frontend\\bg_tutorial.bmp", MapTable());
    const TutorialPlaces places = FindPlaces(world);
    const std::string body = PeacefulBody(campaignBody, places);
    std::string (*const chapters[kChapters])(World&, const TutorialPlaces&) = {Chapter1, Chapter2, Chapter3, Chapter4, Chapter5,
                                                                       Chapter6, Chapter7, Chapter8, Chapter9};
    // Must stay in the same order as the function table above, because one index, n - 1, reads
    // both.
    const char* const titles[kChapters] = {"The map",      "Marching",      "Fleets",     "War",      "The treasury",
                                           "New lands",    "Merchants",     "Diplomacy",  "The game menu"};
    for (int n = 1; n <= kChapters; ++n) {
        // This call also registers the chapter's message texts in the world, besides returning the
        // table.
        const std::string table = chapters[n - 1](world, places);
        world.WriteFile("db\\tutorial_" + std::to_string(n) + ".csv", table);
        if (n == 1) world.WriteFile("db\\tutorial.csv", table);
        // The opening "header = {" is left unclosed, so the body must begin with the rest of the
        // header and its closing brace. The tutorialfile path has to match the name written above:
        // chapter 3 names db\tutorial_3.csv.
        const std::string header = "header = {\n\tname = \"Tutorial " + std::to_string(n) +
                                   "\"\n\tstartyear = 1419\n\tendyear = 1819\n"
                                   "\tstartdate = { day = 0 month = january year = 1419 }\n\ttutorial = yes\n"
                                   "\ttutorialfile = \"db\\tutorial_" + std::to_string(n) + ".csv\"\n"
                                   "\tselectable = { ENG }\n";
        world.WriteFile("Tutorial\\Chapter" + std::to_string(n) + ".kvs", header + body);
        // For n = 3 the caption reads "Chapter 3: Fleets".
        world.AddText(kInterfaceTable, "FETUTORIAL_" + std::to_string(n), std::string("Chapter ") + std::to_string(n) + ": " +
                                                                      titles[n - 1]);
    }
    world.AddText(kInterfaceTable, "FETUTORIAL_10", "Back");
}

}  // namespace worldgen
