// Texts of a game's opening and close: the start box with the scenario's
// introduction and the goal of each game type, the info box, the end box,
// the end-of-game page's line, the rank messages and the hints window
// with its playing hints.
#include <string>

#include "worldgen.h"

namespace worldgen {

namespace {

// Supplies the wording for a game's start, goal, end and hints windows as key and text pairs in
// interface.csv. Registering the step at the end of the file ties one function to the world
// generator, and that function passes each pair to the World it is given. Most pairs are written
// out in place, but the playing hints come from this array, and a loop makes their keys from their
// positions. The order here is therefore part of the data: inserting or removing a hint renumbers
// all that follow. Neighbouring literals without a comma join into one hint, so a lost comma would
// merge two hints and shift the later keys.
const char* const kHints[] = {
    "Press F1 at any time to see the goal of the game and the leading countries.",
    "A merchant placed in a centre of trade earns a share of its trade every month. The richer the centre, the "
    "more a place there is worth.",
    "Colonists found new colonies in empty land. A colony grows into a city once enough settlers have arrived.",
    "Keep your stability high: unrest grows quickly in a country whose people doubt their ruler.",
    "Armies that stand in hostile land without supply lose men every month. Mind the supply limit of each "
    "province.",
    "A fortress holds a province against a siege for months. Build them in the provinces at your borders.",
    "Every war needs a reason. Declaring war without a casus belli costs stability and angers other countries.",
    "A peace treaty may hand provinces over. A country that holds none of its own lands will accept any peace.",
    "The end-of-year report shows your income, your expenses and how you compare with the other countries.",
    "Trade agreements let your merchants compete in the centres of trade of another country.",
    "Royal marriages bring countries closer, but they also bring claims when a ruler dies without heirs.",
    "Loans from the bank keep the treasury afloat, but their interest is due every month.",
    "Manufactories raise the value of your goods and your production income.",
    "A leader takes command of an army or a fleet. Great leaders turn even small forces into victors.",
    "Ships in port repair their damage. A fleet that stays at sea too long loses ships to attrition.",
    "Explorers and conquistadors may enter unknown provinces, ordinary armies and fleets may not.",
    "Right-click on a province to see what you can do there.",
    "Select several armies by dragging a box around them with the left mouse button.",
    "Ctrl and a number key store the selected units as a group, and the number key alone selects the group again.",
    "The map modes show the land by terrain, by political borders, by religion, by trade and more.",
    "A country at war with many enemies at once rarely survives. Choose your wars with care.",
    "Alliances call their members to arms. An ally that does not answer the call loses face.",
    "Missionaries convert provinces to your state religion, slowly and at a price.",
    "Victory points come from wars, discoveries, trade, diplomacy and the missions of your ruler.",
    "In a victory game the first country to reach the target of victory points wins at once.",
    "In a deathmatch every province you own counts. Hold more than anyone else to win.",
    "The game saves itself every few years when the autosave setting asks for it. The save before it is kept "
    "as oldautosave.",
    "Pause the game with the pause button whenever you need time to think.",
    "Vassals pay tribute and follow their overlord to war, and may one day be annexed.",
    "High inflation eats your treasury. Minting less money keeps the prices down.",
    "Centres of trade decline when too few merchants trade there and may vanish altogether.",
    "The monarch's skills in administration, diplomacy and warfare shape the whole reign.",
};

// Works only through its effect on `world`: it returns nothing and checks no result. Apart from
// the hint keys, the keys are literals, so a text can be reworded freely as long as its key and
// its placeholders stay as they are.
void AddGameFrameTexts(World& world) {
    // Fixes the file name once, so that every text below lands in the same table. The lambda holds
    // `world` by reference, which is sound because it is used only during this call.
    auto add = [&world](const char* key, const char* text) { world.AddText("interface.csv", key, text); };

    // The buttons of the start, end and info boxes.
    add("BOX_BUTTON", "Start");
    add("END_BUTTON", "Continue");
    add("RESUME_BUTTON", "Resume");

    // The start box: the scenario's introduction under the game type's
    // header; line 3 is shown in capitals.
    add("STANDARDGAME_HEADER", "Campaign");
    // The three game types share the suffixes HEADER, 1, 2 and 3, and only the prefix tells them
    // apart. Wording common to two types is stored twice, so a change to this line has to be
    // repeated at VICTORYGAME_1 to keep them alike.
    add("STANDARDGAME_1", "Four centuries of history lie before you.");
    add("STANDARDGAME_2", "Lead your country from the late middle ages into the age of revolutions.");
    add("STANDARDGAME_3", "A standard game");
    add("VICTORYGAME_HEADER", "Campaign");
    add("VICTORYGAME_1", "Four centuries of history lie before you.");
    add("VICTORYGAME_2", "The first country to reach the target wins the game.");
    add("VICTORYGAME_3", "A victory game");
    add("DEATHMATCH_HEADER", "Campaign");
    add("DEATHMATCH_1", "Every country stands alone.");
    add("DEATHMATCH_2", "Conquer land: every province counts.");
    add("DEATHMATCH_3", "A deathmatch");
    // The end date takes the place of %s, so it has to arrive as text already formatted.
    add("SCENARIO_STANDSUP_INFO1", "The game ends on %s. The country with the most victory points wins.");
    add("SCENARIO_STANDSUP_MISSION", "Your ruler will set you missions, and each one fulfilled brings victory points.");
    add("SCENARIO_STANDSUP_BASEVP", "Every country starts with victory points for what it holds.");
    add("SCENARIO_F1INFO", "Press F1 during the game to see who leads.");
    // Here the goal is a whole number, hence %d instead of %s. With a target of 40 the line reads
    // "The first country to own 40 provinces wins."
    add("SCENARIO_DEATHMATCH_INFO1", "The first country to own %d provinces wins.");
    add("SCENARIO_DEATHMATCH_INFO2", "Every province taken from another country counts.");

    // The info box: the goal of each game type (lines 2 to 5 all set, so
    // the date or target is filled in).
    add("STANDARDGAME_INFO_HEADER", "The goal");
    add("STANDARDGAME_INFO_1", "A standard game");
    add("STANDARDGAME_INFO_2", "The game ends on %s.");
    add("STANDARDGAME_INFO_3", "The leading countries");
    add("STANDARDGAME_INFO_4", "The country with the most victory points then wins.");
    add("STANDARDGAME_INFO_5", "Victory points");
    add("VICTORYGAME_INFO_HEADER", "The goal");
    add("VICTORYGAME_INFO_1", "A victory game");
    add("VICTORYGAME_INFO_2", "The first country with %d victory points wins.");
    add("VICTORYGAME_INFO_3", "The leading countries");
    add("VICTORYGAME_INFO_4", "Victory points come from wars, trade, discoveries and missions.");
    add("VICTORYGAME_INFO_5", "Victory points");
    add("DEATHMATCH_INFO_HEADER", "The goal");
    add("DEATHMATCH_INFO_1", "A deathmatch");
    add("DEATHMATCH_INFO_2", "The first country to own %d provinces wins.");
    add("DEATHMATCH_INFO_3", "The major countries");
    add("DEATHMATCH_INFO_4", "Every province counts.");
    add("DEATHMATCH_INFO_5", "Provinces");

    // The end box (line 2 in capitals).
    add("END_GOOD_HEADER", "Victory");
    add("END_GOOD_1", "Your country stands above all others.");
    add("END_GOOD_2", "The game is won");
    add("END_BAD_HEADER", "The game is over");
    add("END_BAD_1", "Another country has come out ahead of yours.");
    add("END_BAD_2", "The game is lost");

    // The end-of-game page's line: the victory points, then won or lost.
    add("GAME_NORMAL", "You finished with %d victory points. %s");
    // This sentence goes in at the %s of GAME_NORMAL, after the points. With 250 points the whole
    // line is "You finished with 250 victory points. You have won the game!", the space between
    // the sentences coming from GAME_NORMAL.
    add("GAME_WON", "You have won the game!");
    add("GAME_LOST", "You have lost the game.");
    add("GAME_SURRENDER", "You gave up the game.");

    // The ranks of the monthly promotion and demotion messages.
    add("MESS_RANK0", "Disgraced");
    // The digit in the key is the rank, rising from 0 for the lowest to 6 for the highest, so
    // swapping two texts would swap the titles of two ranks.
    add("MESS_RANK1", "Minor Power");
    add("MESS_RANK2", "Regional Power");
    add("MESS_RANK3", "Great Power");
    add("MESS_RANK4", "Major Power");
    add("MESS_RANK5", "World Power");
    add("MESS_RANK6", "Hegemon");

    // The hints window.
    add("HINT_HEADER", "Hint %d");
    add("HINT_SHOWHINTS", "Show hints at the start of a game");
    add("HINT_BTN_CLOSE", "Close");
    add("HINT_BTN_NEXT", "Next");
    add("HINT_BTN_PREVIOUS", "Previous");
    // Numbering starts at 1 while the array starts at 0, so kHints[0] becomes HINT_1 and the last
    // of the 32 entries becomes HINT_32.
    int number = 1;
    // The key is a temporary string that lives until the end of this `add` call, so the pointer
    // from c_str() must not be kept beyond it. The post-increment uses the current number and then
    // advances it, giving consecutive keys without gaps.
    for (const char* hint : kHints) add(("HINT_" + std::to_string(number++)).c_str(), hint);
}

}  // namespace

// AddGameFrameTexts is in the unnamed namespace and nothing else here calls it, so this
// registration is its one link to the generator. It has to stay in this source file, where the
// function's name is visible.
WORLDGEN_STEP("game frame texts", kRankData, AddGameFrameTexts);

}  // namespace worldgen
