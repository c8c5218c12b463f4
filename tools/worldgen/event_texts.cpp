/*
 * Turns event commands written as text into words for the player and picks a titled story for an
 * event. CommandWords is the centre: it reads the type, which and value of a command with
 * CommandField and yields a phrase and a kind; ChoiceName uses the phrase, CommandStyle the kind.
 * A kind selects a row of kTales, from which TellEvent takes the first tale whose filled-in title
 * is still free. Nothing here draws random numbers, so results rest on the arguments and, for
 * TellEvent, on the caller's set of used titles, which makes the order of its calls matter.
 */
#include "event_texts.h"

#include <cstdlib>
#include <iterator>
#include <map>
#include <string_view>

namespace worldgen {

namespace {

// The word after "<key> = " in a command, empty when it has none.
std::string CommandField(const std::string& command, std::string_view key) {
    // The marker holds the exact spacing, so "value=-50" counts as a missing field. In "type =
    // cash value = -50" the key "value" is found at 12, its marker is 8 characters long, and the
    // word starts at 20.
    const std::string marker = std::string(key) + " = ";
    std::size_t at = 0;
    // A key matches only at the start or after a space ("which" is no part
    // of another key).
    while ((at = command.find(marker, at)) != std::string::npos && at != 0 && command[at - 1] != ' ') ++at;
    if (at == std::string::npos) return {};
    const std::size_t from = at + marker.size();
    // For the last word of the command the inner find gives npos; npos - from is still a huge
    // count, which substr cuts down to the end of the string. The result is one word at most: a
    // value with a space in it would lose its tail.
    return command.substr(from, command.find(' ', from) - from);
}

// Makes readable words of an identifier: "some_faith" becomes "Some faith". The capital is made by
// ASCII arithmetic, so the locale plays no part, and an empty word comes back empty.
std::string EventWord(std::string word) {
    if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 'a' + 'A');
    for (char& c : word)
        if (c == '_') c = ' ';
    return word;
}

// Looks at the first character only, so a missing value, a plain number and a word such as "no"
// all count as not negative. A command without a value therefore gets the wording of a gain.
bool IsNegativeValue(const std::string& value) { return !value.empty() && value[0] == '-'; }

// What a command does, as the words of a choice, and its kind of event.
struct CommandWording {
    // In what CommandWords returns this is never empty and starts with a capital from A to Z;
    // ChoiceName relies on both when it lowers the first letter.
    std::string phrase;
    int style = 0;
};

// The numbers are indexes into kEventStyles and into the rows of kTales, so the three must keep
// one order: a kind inserted in the middle would give events the tales and picture of another.
// Zero also means "no particular kind".
enum EventKind { kTaleGeneric = 0, kTaleWar = 1, kTaleCourt = 2, kTaleTrade = 3, kTaleFaith = 4, kTaleDisaster = 5 };

// The ifs come first, then the kPlain table, then a general phrase, so a type handled by an if
// never reaches the table and an unknown type still gets words. A type whose words depend on its
// sign, a country or another value needs an if; one with fixed words can go in the table.
CommandWording CommandWords(const std::string& command, const std::function<std::string(const std::string&)>& countryName) {
    const std::string type = CommandField(command, "type");
    const std::string which = CommandField(command, "which");
    const std::string value = CommandField(command, "value");
    const bool down = IsNegativeValue(value);
    // A tag names a country; the codes below zero pick one when the event
    // fires.
    const bool tagged = !which.empty() && which[0] >= 'A' && which[0] <= 'Z';
    // This runs before the type is looked at, so countryName receives each `which` that begins
    // with a capital, even when the phrase has no use for it. The callback has to cope with
    // strings that are no tag. A code such as -6 names no country yet, hence the general words.
    const std::string them = tagged ? countryName(which) : "our neighbours";
    // One entry per command kind: its words and kind.
    static const std::map<std::string, CommandWording, std::less<>> kPlain = {
        {"revolt", {"Let the rebels rise", kTaleDisaster}},
        {"religiousrevolt", {"Let the zealots rise", kTaleFaith}},
        {"colonialrevolt", {"Let the colonists rise", kTaleDisaster}},
        {"heretic", {"Tolerate the heretics", kTaleFaith}},
        {"conversion", {"Preach to the province", kTaleFaith}},
        {"provincereligion", {"Let the province convert", kTaleFaith}},
        {"alt_provincereligion", {"Let the far provinces convert", kTaleFaith}},
        {"ADM", {"Lean on the chancellery", kTaleCourt}},
        {"DIP", {"Lean on the envoys", kTaleCourt}},
        {"MIL", {"Lean on the generals", kTaleWar}},
        {"dynastic", {"Arrange a royal marriage", kTaleCourt}},
        {"vassal", {"Take a vassal", kTaleCourt}},
        {"breakdynastic", {"Annul the royal marriage", kTaleCourt}},
        {"alliance", {"Seal an alliance", kTaleCourt}},
        {"inherit", {"Claim an inheritance", kTaleCourt}},
        {"cash", {"Pay from the treasury", kTaleTrade}},
        {"manpower", {"Call up more men", kTaleWar}},
        {"land", {"Invest in the army's arts", kTaleWar}},
        {"naval", {"Invest in shipbuilding", kTaleTrade}},
        {"infra", {"Improve the roads", kTaleTrade}},
        {"trade", {"Back the merchants' guilds", kTaleTrade}},
        {"diplomats", {"Train more envoys", kTaleCourt}},
        {"colonists", {"Send out settlers", kTaleTrade}},
        {"merchants", {"Send out merchants", kTaleTrade}},
        {"conquistador", {"Send a conquistador", kTaleWar}},
        {"explorer", {"Send an explorer", kTaleTrade}},
        {"wakeleader", {"Call a general to arms", kTaleWar}},
        {"monarch", {"Crown a new monarch", kTaleCourt}},
        {"gainmanufactory", {"Found a manufactory", kTaleTrade}},
        {"losemanufactory", {"Close a manufactory", kTaleDisaster}},
        {"desertion", {"Let the deserters go", kTaleWar}},
        {"infantry", {"Raise infantry", kTaleWar}},
        {"cavalry", {"Raise cavalry", kTaleWar}},
        {"artillery", {"Cast new guns", kTaleWar}},
        {"warships", {"Commission warships", kTaleWar}},
        {"galleys", {"Build galleys", kTaleWar}},
        {"transports", {"Build transports", kTaleTrade}},
        {"provincetax", {"Raise the province's taxes", kTaleTrade}},
        {"provincemanpower", {"Muster the province", kTaleWar}},
        {"mine", {"Open a new mine", kTaleTrade}},
        {"flag", {"Mark a turn of the age", kTaleGeneric}},
        {"trigger", {"Set events in motion", kTaleGeneric}},
        {"vp", {"Win renown", kTaleCourt}},
        {"casusbelli", {"Nurse a grievance", kTaleWar}},
        {"capital", {"Move the capital", kTaleCourt}},
        {"natives", {"Deal with the natives", kTaleTrade}},
        {"culture", {"Honour the local customs", kTaleCourt}},
        {"provinceculture", {"Settle our own people there", kTaleCourt}},
        {"cityculture", {"Settle our own people in the city", kTaleCourt}},
        {"addcore", {"Declare the province ours", kTaleCourt}},
        {"addcore_claim", {"Lay a claim", kTaleWar}},
        {"addcore_casusbelli", {"Find a pretext for war", kTaleWar}},
        {"removecore", {"Give up an old province", kTaleCourt}},
        {"removecore_claim", {"Drop a claim", kTaleCourt}},
        {"removecore_casusbelli", {"Forgive a grievance", kTaleCourt}},
        {"cot", {"Open a market", kTaleTrade}},
        {"removecot", {"Close the market", kTaleTrade}},
        {"sleepmonarch", {"Pass over a pretender", kTaleCourt}},
        {"sleepleader", {"Retire a general", kTaleWar}},
        {"add_countryculture", {"Accept a new people", kTaleCourt}},
        {"remove_countryculture", {"Turn from a people", kTaleCourt}},
        {"loansize", {"Borrow from the bankers", kTaleTrade}},
        {"sleepevent", {"Let the matter rest", kTaleGeneric}},
        {"mission", {"Take on a new mission", kTaleCourt}},
        {"technology", {"Adopt foreign learning", kTaleTrade}},
        {"flagname", {"Raise a new banner", kTaleCourt}},
        {"badboy", {"Ignore the outrage", kTaleWar}},
        {"ai", {"Change the council's mind", kTaleCourt}},
        {"setflag", {"Proclaim the reform", kTaleCourt}},
        {"clrflag", {"Revoke the reform", kTaleCourt}},
        {"discover", {"Chart new lands", kTaleTrade}},
        {"goods", {"Change what the land yields", kTaleTrade}},
        {"terrain", {"Reshape the land", kTaleGeneric}},
        {"nativeattack", {"Provoke the natives", kTaleDisaster}},
        {"breakoverlord", {"Throw off the overlord", kTaleWar}},
        {"cityname", {"Rename the city", kTaleCourt}},
        {"fortresslevel", {"Rebuild the fortress", kTaleWar}},
        {"pirates", {"Endure the pirates", kTaleDisaster}},
        {"privateers", {"Hire privateers", kTaleWar}},
        {"elector", {"Settle the electorate", kTaleCourt}},
        {"domestic", {"Change the realm's ways", kTaleCourt}},
    };
    // The sign picks both the words and the kind: value -1 gives "Let order slip" and a disaster,
    // value 1 gives "Restore order" and a court matter.
    if (type == "stability") return {down ? "Let order slip" : "Restore order", down ? kTaleDisaster : kTaleCourt};
    if (type == "treasury") return {"Fill the treasury", kTaleTrade};
    if (type == "inflation") return {"Debase the coinage", kTaleTrade};
    if (type == "missionaries") return {down ? "Recall a missionary" : "Send missionaries", kTaleFaith};
    // Here a fall is the good outcome, so the negative value gets the mild words, the reverse of
    // stability.
    if (type == "revoltrisk" || type == "province_revoltrisk")
        return {down ? "Ease the grievances" : "Let the grievances fester", down ? kTaleCourt : kTaleDisaster};
    if (type == "fortress") return {down ? "Tear down the walls" : "Strengthen the walls", kTaleWar};
    if (type == "population") return {down ? "Bear the losses" : "Welcome new settlers", down ? kTaleDisaster : kTaleTrade};
    if (type == "populationpercent") return {down ? "Suffer the plague" : "Let the towns grow", down ? kTaleDisaster : kTaleTrade};
    // The command's word "barrack" is singular and is made plural before the capital goes on,
    // which gives "Build the Barracks".
    if (type == "gainbuilding") return {"Build the " + EventWord(value == "barrack" ? "barracks" : value), kTaleTrade};
    if (type == "losebuilding") return {"Give up the " + value, kTaleDisaster};
    if (type == "religion") return {"Embrace the " + EventWord(which) + " faith", kTaleFaith};
    if (type == "relation")
        return {down ? "Snub " + them : "Court " + them, kTaleCourt};
    if (type == "war") return {"Declare war on " + them, kTaleWar};
    if (type == "country") return {"Rule as " + them, kTaleCourt};
    if (type == "independence") return {"Free " + them, kTaleCourt};
    if (type == "breakvassal") return {"Release " + them, kTaleCourt};
    if (type == "cedeprovince") return {"Cede a province to " + them, kTaleWar};
    // Only the exact word "no" gives the gentler union; a missing value reads as annexing.
    if (type == "annex") return {(value == "no" ? "Unite with " : "Annex ") + them, kTaleWar};
    if (type == "giveaccess") return {"Grant " + them + " passage", kTaleCourt};
    if (type == "givetrade") return {"Trade with " + them, kTaleTrade};
    if (type == "revoketrade") return {"End the trade with " + them, kTaleTrade};
    if (type == "cancelaccess") return {"Leave the lands of " + them, kTaleCourt};
    if (type == "revokeaccess") return {"Close the roads to " + them, kTaleWar};
    // This command carries the receiving country in `value`, while `which` tells the province, so
    // the name is looked up from `value` and `them` is of no use.
    if (type == "control") return {"Yield a province to " + countryName(value), kTaleWar};
    if (type == "hre") return {value == "yes" ? "Join the Empire" : "Leave the Empire", kTaleCourt};
    if (const auto it = kPlain.find(type); it != kPlain.end()) return it->second;
    // Kind zero says nothing about the story, just like the table's own kTaleGeneric entries such
    // as "flag"; a caller that tests for zero can keep a kind it found in another way.
    return {"Do as the council advises", kTaleGeneric};
}

// A story's words with {C} the country, {O} the neighbour, {P} the
// province, {G} its goods ({g} in small letters), {R} its faith and {U} its people.
std::string TellFill(std::string_view pattern, const StoryNames& n) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A placeholder is exactly three characters, and the bound on i + 2 keeps a brace near the
        // end from being read past the pattern. Names are added to `out`, not to the pattern, so a
        // brace inside a name is not expanded in turn.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}') {
            switch (pattern[i + 1]) {
                case 'C': out += n.country; break;
                case 'O': out += n.other; break;
                case 'P': out += n.province; break;
                case 'G': out += n.goods; break;
                case 'g':
                    // Inside a sentence the goods' name is in small letters.
                    for (const char ch : n.goods) out += ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
                    break;
                case 'R': out += n.religion; break;
                case 'U': out += n.culture; break;
                // An unknown letter stays in the text with its braces, so a mistyped placeholder
                // shows up in the output instead of vanishing.
                default: out.append(pattern.substr(i, 3)); break;
            }
            // With the loop's own step this passes the three characters of "{P}".
            i += 2;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// Both strings are patterns for TellFill. Each title in the table holds a placeholder, which lets
// one tale be told again for another country, place or faith, since TellEvent compares the filled
// titles and not the patterns.
struct EventTale {
    const char* title;
    const char* text;
};

// Six tales of each kind, in the order of kEventStyles.
constexpr EventTale kTales[kEventStyleCount][6] = {
    {{"A Comet over {P}", "A bright comet hangs over {P} for nine nights. The astrologers of {C} argue over what it foretells, and the court waits for a sign from the throne."},
     {"The Census of {C}", "Clerks ride out to count every hearth of {C}, from the markets of {P} to the last hill farm. What they find will shape the years ahead."},
     {"A Hard Winter in {P}", "Snow lies deep in {P} until the spring, and the {U} farmers look to the capital of {C} for help."},
     {"Travellers from {O}", "A company of travellers from {O} arrives in {P} with strange tools and stranger stories. The people of {C} crowd to hear them."},
     {"The Great Fair of {P}", "Merchants, players and pilgrims fill {P} for its great fair. The council of {C} sees an opportunity, and a risk."},
     {"A New Road for {C}", "Engineers propose a road from the capital of {C} to {P}. It would bind the realm together, but someone must bear the cost."}},
    {{"Border Raids from {O}", "Horsemen from {O} burn farms along the border of {P}. The captains of {C} demand an answer in steel."},
     {"The Generals of {C} Grow Restless", "Idle regiments drill on the fields of {P} and their officers speak of glory. {C} must decide what to do with its soldiers."},
     {"A Mercenary Captain in {P}", "A famous captain of mercenaries offers his swords to {C}, for a price. His men already camp outside {P}."},
     {"Muster at {P}", "The banners of {C} gather at {P}. Rumours say {O} is arming too."},
     {"The Fortress Question in {C}", "Old walls crumble while new guns grow stronger. The engineers of {C} bring their plans for {P} to the council."},
     {"Veterans Return to {P}", "Soldiers of {C} come home to {P} from the last campaign, scarred, unpaid and proud."}},
    {{"Intrigue at the Court of {C}", "Whispers run through the palace of {C}: a faction of nobles from {P} seeks the ear of the monarch."},
     {"An Envoy from {O}", "An envoy of {O} arrives with gifts and proposals. The court of {C} must choose how to answer."},
     {"The Nobles of {P} Petition the Crown", "The lords of {P} send a petition to the throne of {C}, asking for old privileges to be confirmed."},
     {"A Royal Wedding for {C}", "Matchmakers travel between {C} and {O}. A marriage could bind the two houses, or bind {C} to trouble."},
     {"The Chancellor of {C} Resigns", "After long years of service the chancellor of {C} lays down his seal. The court argues over his successor."},
     {"The Estates of {C} Assemble", "For the first time in a generation the estates of {C} meet, in the great hall of {P}, to voice their demands."}},
    {{"The {G} Harvest of {P}", "{P} brings in its finest {g} in living memory. The merchants of {C} want to ship it abroad, the people want it kept at home."},
     {"Merchants of {O} in {P}", "Traders from {O} open counting houses in {P} and ask {C} for the right to stay."},
     {"A Bank Opens in {C}", "A family of bankers offers {C} credit and a mint of its own, if the crown will grant them a charter."},
     {"The Guilds of {P}", "The guilds of {P} complain that foreign {g} ruins their trade, and ask the council of {C} for protection."},
     {"A Sea Route for {C}", "A captain returns to {C} with charts of a new route, and asks for ships to follow it again."},
     {"The Price of {G}", "The price of {g} rises and falls with every ship that reaches {P}. The treasury of {C} could profit, or be ruined."}},
    {{"A Preacher in {P}", "A wandering preacher draws crowds in {P}, calling the {R} clergy of {C} to a simpler life."},
     {"The {R} Synod", "The bishops of the {R} faith gather in {P}. Their decisions will weigh on {C} for years."},
     {"Pilgrims from {O}", "Pilgrims from {O} travel through {C} to the shrines of {P}, bringing coin and new ideas."},
     {"A Miracle at {P}", "The people of {P} speak of a miracle at the old shrine. The {R} priests of {C} ask the crown to honour it."},
     {"Dissenters in {C}", "Dissenters meet in secret across {C}, and the {R} clergy demands that the crown act."},
     {"The Temple of {P}", "The great temple of {P} needs repair, and its keepers look to the treasury of {C}."}},
    {{"Fire in {P}", "A fire sweeps through the wooden quarters of {P}. The people of {C} look for help, and for someone to blame."},
     {"Plague in {P}", "A sickness spreads through the crowded streets of {P}. Those who can flee the city, and the rest wait."},
     {"The Rivers Flood in {C}", "Spring floods drown the fields of {P} and wash away bridges across {C}."},
     {"Unrest in {P}", "Hungry crowds gather in the squares of {P}, and the garrison of {C} is nervous."},
     {"A Failed Harvest in {C}", "Rain rots the {g} of {P} in the fields. Bread prices climb across {C}."},
     {"Bandits on the Roads of {C}", "Bandits rob travellers and tax carts between {P} and the capital of {C}."}},
};

}  // namespace

// The first phrase is taken whole, whatever its length, and later ones are added while they fit.
// "Restore order" (13) and "Raise infantry" (14) need 13 + 14 + 5 = 32 characters, the 5 being "
// and ", and become "Restore order and raise infantry". A phrase that would take the name past 48
// is left out of it, though its command still belongs to the choice.
std::string ChoiceName(const std::vector<std::string>& commands,
                       const std::function<std::string(const std::string&)>& countryName) {
    std::string name;
    for (const std::string& command : commands) {
        const std::string phrase = CommandWords(command, countryName).phrase;
        if (name.empty()) {
            name = phrase;
        } else if (name.size() + phrase.size() + 5 <= 48 && name.find(phrase) == std::string::npos) {
            // Two commands that both read "Call up more men" do not get here the second time, so
            // the name says it once.
            std::string rest = phrase;
            // Only the first letter is lowered, so a country named later in the phrase keeps its
            // own capital. The arithmetic holds for A to Z alone.
            rest[0] = static_cast<char>(rest[0] - 'A' + 'a');
            // A country's name keeps its capital.
            name += " and " + (phrase.find(' ') == std::string::npos ? phrase : rest);
        }
    }
    // As phrases are never empty, this is the name of a choice without commands.
    return name.empty() ? "Let it pass" : name;
}

// The phrase is thrown away and the kind does not depend on names, so handing back the tag as the
// name is enough and the caller needs no table of countries.
int CommandStyle(const std::string& command) {
    return CommandWords(command, [](const std::string& tag) { return tag; }).style;
}

EventStory TellEvent(int style, std::int32_t id, bool randomEvent, const StoryNames& names,
                     std::set<std::string>& usedTitles) {
    // The cast to unsigned and the remainder keep even a negative style within the rows of the
    // table.
    const auto& tales = kTales[static_cast<std::size_t>(style) % kEventStyleCount];
    // The id picks the tale to start from, so events with successive ids open differently: 1000 %
    // 6 is 4, the fifth tale, and 1001 starts at the sixth. The loop then goes round through the
    // others.
    const std::size_t first = static_cast<std::size_t>(id) % std::size(tales);
    for (std::size_t k = 0; k < std::size(tales); ++k) {
        const EventTale& tale = tales[(first + k) % std::size(tales)];
        std::string title = TellFill(tale.title, names);
        // The insert both asks and claims: it fails when the title is taken, and otherwise stores
        // a copy at once, so the title itself can be moved out below.
        if (!usedTitles.insert(title).second) continue;
        return {std::move(title), TellFill(tale.text, names)};
    }
    // Every tale of the kind has been told of this country: the event is
    // told with its place and number.
    const EventTale& tale = tales[first];
    // The ending differs for random and historical events, which gives one tale a further free
    // title for each sort before numbers are needed.
    std::string title = TellFill(tale.title, names) + (randomEvent ? ", Once More" : ", Again");
    std::string text = TellFill(tale.text, names) + " It has happened before.";
    // Counts up until a title is free. If ", Again" is taken too, the body makes " (2)", then "
    // (3)" and so on, and the text names the same number. Each title is built anew from the
    // pattern, so endings do not pile up.
    for (int n = 2; !usedTitles.insert(title).second; ++n) {
        title = TellFill(tale.title, names) + " (" + std::to_string(n) + ")";
        text = TellFill(tale.text, names) + " It has happened " + std::to_string(n) + " times now.";
    }
    return {std::move(title), std::move(text)};
}

}  // namespace worldgen
