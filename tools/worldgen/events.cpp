// The sample world's event files: db\events.txt with the historical and
// random events of the sample countries, spread over files that include
// each other two levels deep, their names, descriptions and action names
// in events.csv; the event window's picture gfx\events\<style>.bmp for
// each style the events use and its texts.
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "countries.h"
#include "figures.h"
#include "event_texts.h"
#include "goods.h"
#include "religions_cultures.h"
#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {

// Date draws an index below 12 into this list, so it must keep its twelve entries.
constexpr const char* kMonths[] = {"january", "february", "march",     "april",   "may",      "june",
                                   "july",    "august",   "september", "october", "november", "december"};
// Historical events are spread from this year towards kLastYear, and the years in triggers are
// counted on from it. The split at 1620 in WriteEvents and the headings of its files are plain
// numbers, so a change here does not reach them.
constexpr std::int32_t kFirstYear = 1419;
constexpr std::int32_t kLastYear = 1819;
// Religions the events convert provinces and countries to.
constexpr const char* kOtherReligions[] = {"aurelian", "solennist", "kharun", "ishvar"};

// Holds what one event leaves for the next: the random stream, the two counters and the titles
// already used. As these are shared, an event's text depends on those made before it, and one more
// draw anywhere changes what follows. WriteEvents fills the struct by position, so a new field
// needs its value at the matching place there.
struct Writer {
    World& world;
    XorShiftRandom random;
    const WorldModel& model;
    // Each of these has at least one national province, which AnyProvince and Event count on.
    // Event holds references into this list, so it must not change while an event is being made.
    std::vector<SampleCountry> landed;    // ordinary countries with provinces
    // May be empty; Command then uses the neighbour's tag instead.
    std::vector<SampleCountry> landless;  // ordinary countries without
    // Runs on from event to event, as nextCommand does, so that the lists in Trigger and Command
    // are gone through in turn and not restarted each time.
    std::int32_t nextTrigger = 0;
    std::int32_t nextCommand = 0;
    // Covers the reserved countries too, which are in neither of the lists above.
    std::map<std::string, std::string> countryNames;  // by tag
    // Historical and random events share this set, so TellEvent keeps a title from appearing twice
    // across both.
    std::set<std::string> titles;                     // the events' titles so far

    // A tag that is not in the table comes back unchanged. CommandWords needs this, because it
    // also passes on words that are no tag, such as the name of a flag.
    std::string CountryName(const std::string& tag) const {
        const auto it = countryNames.find(tag);
        return it != countryNames.end() ? it->second : tag;
    }

    // The list must not be empty, which WriteEvents checks before it makes the first event. Draws
    // are independent, so two calls in a row can give the same country.
    const SampleCountry& AnyCountry() { return landed[static_cast<std::size_t>(random.Below(static_cast<std::int32_t>(landed.size())))]; }
    // Needs a country with at least one national province; those in `landed` have one, those in
    // `landless` do not.
    std::int32_t AnyProvince(const SampleCountry& c) {
        return c.nationalProvinces[static_cast<std::size_t>(random.Below(static_cast<std::int32_t>(c.nationalProvinces.size())))];
    }
    // The day is drawn before the month, each in a statement of its own:
    // the operands of one + chain may be evaluated in any order, and
    // compilers differ.
    std::string Date(std::int32_t year) {
        // The day runs from 1 to 28, so it exists in whichever month is drawn next, February
        // included.
        const std::int32_t day = random.Below(28) + 1;
        const char* month = kMonths[random.Below(12)];
        return "{ day = " + std::to_string(day) + " month = " + month + " year = " + std::to_string(year) + " }";
    }

    // One trigger of every class in turn, with plausible values for the
    // country and a neighbour.
    std::string Trigger(const SampleCountry& c, const SampleCountry& other) {
        const std::string p = std::to_string(AnyProvince(c));
        const std::string op = std::to_string(AnyProvince(other));
        const ProvinceFaith faith = ProvinceFaithOf(model, AnyProvince(c));
        // The remainder keeps the country's number inside the model's list, which must have at
        // least one entry; the same goes for the region below.
        const auto& continent = model.continents[static_cast<std::size_t>(c.continent) % model.continents.size()];
        const auto& region = model.regions[static_cast<std::size_t>(c.region) % model.regions.size()];
        const auto& area = model.areas[static_cast<std::size_t>(random.Below(static_cast<std::int32_t>(model.areas.size())))];
        const std::string two = "{ country = " + c.tag + " country = " + other.tag + " }";
        const std::string prov = "{ province = " + p + " data = " + c.tag + " }";
        // The whole list is built on each call although one entry is used, so each call makes the
        // same draws whichever entry comes out. Entries of a braced list are evaluated from left
        // to right, and no entry here draws twice, so the order of the draws is fixed. Keep to one
        // draw for each entry when adding to the list.
        const std::vector<std::string> all = {
            "ai = yes", "flag = " + c.tag + "_reformed", std::string("religion = ") + faith.religion,
            "leader = " + std::to_string(1000 + random.Below(50)), "event = " + std::to_string(1000 + random.Below(20)),
            "year = " + std::to_string(kFirstYear + random.Below(200)), "atwar = no", "emperor = no", "elector = yes",
            "owned = " + prov, "control = " + prov, "continent = " + continent.tag, "region = " + region.tag,
            "area = " + area.tag, "exists = " + other.tag, "monarch = " + std::to_string(1 + random.Below(40)),
            "alliance = " + two, "war = " + two, "dynastic = " + two, "vassal = " + two, "truce = " + two,
            "stability = " + std::to_string(random.Below(3)), "land = 1", "naval = 1", "infra = 1", "trade = 1",
            "discovered = " + op, "cot = " + p, "core = " + prov, "core_national = " + prov,
            "core_claim = { province = " + op + " data = " + c.tag + " }",
            "core_casusbelli = { province = " + op + " data = " + c.tag + " }",
            "domestic = { type = centralization value = 4 }", "badboy = 5", "neighbour = " + other.tag,
            "countrysize = 3", std::string("provincereligion = { province = ") + p + " data = " + faith.religion + " }",
            std::string("provinceculture = { province = ") + p + " data = " + faith.culture + " }",
            std::string("cityculture = { province = ") + p + " data = " + faith.culture + " }",
            "relation = { country = " + other.tag + " data = 50 }", "random = " + std::to_string(10 + random.Below(60)),
            "access = " + other.tag, "tradingpost = " + op, "inflation = 5", "treasury = " + std::to_string(100 + random.Below(400)),
            "colony = " + op, "colonialcity = " + p, "city = " + p, "capital = " + p, "isvassal = no",
            "isoverlord = no", "provincepopulation = { province = " + p + " data = 5000 }",
            "fortresslevel = { province = " + p + " data = 1 }", std::string("technology = ") + kSampleTechGroups[c.continent % 6],
            "tag = " + c.tag, "controlchange = { province = " + p + " years = 1 }",
            "ownerchange = { province = " + p + " months = 6 days = 10 }",
            "not = { atwar = yes }", "or = { stability = 1 treasury = 300 }",
            "someof = { number = 2 stability = 0 land = 1 naval = 1 }", other.tag + " = { exists = " + other.tag + " }",
            "and = { year = 1450 }",
        };
        // The counter moves on by one for each event and wraps at the end of the list. With 62
        // entries and the 180 events of WriteEvents, each entry is used at least twice and the
        // first 56 a third time.
        return all[static_cast<std::size_t>(nextTrigger++) % all.size()];
    }

    // Every command in turn, with plausible targets for the country: its
    // provinces, a neighbour, the codes that pick a province or a country
    // when the event fires, and the names of religions, cultures, goods,
    // terrains and tech groups.
    std::string Command(const SampleCountry& c, const SampleCountry& other) {
        // One province serves for `p`, for its surroundings and for its faith, so a command that
        // sets the province's culture names the culture that belongs to that province.
        const std::int32_t province = AnyProvince(c);
        const std::string p = std::to_string(province);
        const std::string op = std::to_string(AnyProvince(other));
        const ModelProvince& where = model.Province(province);
        const ProvinceFaith faith = ProvinceFaithOf(model, province);
        const std::string religion = kOtherReligions[random.Below(4)];
        // Continent, region and area are written as -1000 minus their number: a continent numbered
        // 2 gives -1002. That keeps them well apart from the small codes, -1 to -7, that the list
        // below uses for `which`.
        const std::string continent = std::to_string(-1000 - where.continent);
        const std::string region = std::to_string(-1000 - where.region);
        const std::string area = std::to_string(-1000 - where.area);
        const std::string goods = SampleGoods()[static_cast<std::size_t>(random.Below(static_cast<std::int32_t>(SampleGoods().size())))].name;
        // The draw goes up to index 10, so ModelTerrains must have at least eleven entries.
        const std::string terrain = ModelTerrains()[static_cast<std::size_t>(random.Below(11))].name;
        // Used by the commands that play on as a country or set one free, for which a country
        // without provinces is preferred. The test for an empty list must come first, as there
        // would be nothing to draw from.
        const std::string landlessTag = landless.empty() ? other.tag : landless[static_cast<std::size_t>(random.Below(static_cast<std::int32_t>(landless.size())))].tag;
        // Drawn once and used twice, so the command that wakes a leader and the one that retires a
        // leader name the same one within a call.
        const std::string leader = std::to_string(1000 + random.Below(50));
        // The range is 1000 to 1179, exactly the ids that WriteEvents gives out (120 historical
        // and 60 random events). If those counts change, this must follow, or commands would name
        // events that do not exist. An event may draw its own id.
        const std::string event = std::to_string(1000 + random.Below(180));
        // Entries are written as "key = word" with one space on each side of the sign, because
        // CommandField in event_texts.cpp looks for just that and reads up to the next space. A
        // new type also wants its words in CommandWords there, or its choice is called "Do as the
        // council advises". As in Trigger, the full list is built on each call and no entry draws
        // twice.
        const std::vector<std::string> all = {
            "type = revolt which = -1",
            "type = religiousrevolt which = -5",
            "type = colonialrevolt which = -4",
            "type = heretic which = -1",
            "type = conversion which = -1",
            "type = provincereligion which = " + p + " value = " + religion,
            "type = ADM which = 1 value = 12",
            "type = DIP which = -1 value = 6",
            "type = MIL which = 2 value = 24",
            "type = domestic which = centralization value = 1",
            "type = domestic which = serfdom value = -1",
            "type = religion which = " + religion,
            "type = revoltrisk which = 0 value = 2",
            "type = revoltrisk which = 24 value = -1",
            "type = inflation value = 5",
            "type = dynastic which = -1",
            "type = vassal which = -4",
            "type = breakdynastic which = -1",
            "type = breakvassal which = " + other.tag,
            "type = alliance which = -1",
            "type = inherit which = -1",
            "type = treasury value = " + std::to_string(50 + random.Below(200)),
            "type = cash value = -50",
            "type = manpower value = 2",
            "type = land value = 100",
            "type = naval value = 100",
            "type = infra value = 1",
            "type = trade value = 1",
            "type = stability value = 1",
            "type = stability value = -1",
            "type = diplomats value = 2",
            "type = colonists value = 1",
            "type = merchants value = 1",
            "type = missionaries value = -1",
            "type = conquistador which = -2",
            "type = explorer which = -1",
            "type = wakeleader which = " + leader,
            "type = monarch which = " + std::to_string(1 + random.Below(40)),
            "type = country which = " + landlessTag,
            "type = relation which = -6 value = 25",
            "type = relation which = -7 value = 10",
            "type = relation which = " + other.tag + " value = -20",
            "type = gainmanufactory which = -1 value = -1",
            "type = gainmanufactory which = " + p + " value = weapons",
            "type = losemanufactory which = -1",
            "type = gainbuilding which = -1 value = courthouse",
            "type = gainbuilding which = " + p + " value = barrack",
            "type = losebuilding which = -1 value = shipyard",
            "type = desertion which = -2 value = 1000",
            "type = fortress which = -1 value = 1",
            "type = fortress which = -5 value = -1",
            "type = population which = " + area + " value = 500",
            "type = population which = -1 value = -200",
            "type = infantry which = -2 value = 2000",
            "type = cavalry which = -3 value = 500",
            "type = artillery which = -2 value = 5",
            "type = warships which = -1 value = 2",
            "type = galleys which = -4 value = 3",
            "type = transports which = -1 value = 2",
            "type = provincetax which = -1 value = 1",
            "type = provincemanpower which = " + p + " value = 1",
            "type = mine which = -1 value = 1",
            "type = flag which = " + std::to_string(1 + random.Below(3)),
            "type = trigger which = " + event,
            "type = vp value = 10",
            "type = casusbelli which = -1 value = 12",
            "type = capital which = -2",
            "type = natives which = -1 value = 2",
            "type = culture which = -1 value = -1",
            std::string("type = provinceculture which = ") + p + " value = " + faith.culture,
            "type = addcore which = " + p,
            "type = addcore_claim which = " + op,
            "type = addcore_casusbelli which = " + op,
            "type = removecore which = " + p,
            "type = removecore_claim which = " + op,
            "type = removecore_casusbelli which = " + op,
            "type = cot which = " + p,
            "type = cedeprovince which = " + other.tag + " value = " + p,
            "type = province_revoltrisk which = " + region + " value = 2",
            "type = sleepmonarch which = " + std::to_string(1 + random.Below(40)),
            "type = sleepleader which = " + leader,
            std::string("type = add_countryculture which = ") + faith.culture,
            std::string("type = remove_countryculture which = ") + faith.culture,
            "type = loansize which = 300",
            "type = sleepevent which = " + event,
            "type = mission",
            "type = war which = " + other.tag,
            std::string("type = technology which = ") + kSampleTechGroups[random.Below(6)],
            "type = independence which = " + landlessTag,
            "type = flagname which = " + SampleFlagNames(c)[1],
            "type = badboy value = 2",
            "type = ai which = default_ai.txt",
            "type = setflag which = " + c.tag + "_reformed",
            "type = clrflag which = " + c.tag + "_reformed",
            "type = removecot which = -1",
            "type = discover which = -1",
            "type = hre which = " + p + " value = yes",
            "type = hre which = " + p + " value = no",
            "type = goods which = " + p + " value = " + goods,
            "type = terrain which = " + p + " value = " + terrain,
            "type = annex which = " + other.tag + " value = yes",
            "type = annex which = " + other.tag + " value = no",
            "type = giveaccess which = " + other.tag,
            "type = givetrade which = " + other.tag,
            "type = revoketrade which = " + other.tag,
            "type = control which = -1 value = " + other.tag,
            "type = elector which = 0 value = 1",
            "type = elector which = " + other.tag + " value = 0",
            "type = nativeattack which = -1",
            "type = breakoverlord which = -1",
            "type = populationpercent which = -1 value = 10",
            "type = cityname which = -2 value = New_" + c.tag,
            "type = fortresslevel which = -1 value = 2",
            "type = cancelaccess which = " + other.tag,
            "type = revokeaccess which = " + other.tag,
            "type = pirates which = -1 value = 2",
            "type = privateers which = -1",
            "type = alt_provincereligion which = " + continent + " value = " + religion,
            "type = cityculture which = -1 value = -1",
            std::string("type = cityculture which = ") + p + " value = " + faith.culture,
        };
        // The counter is raised before the test below, so the 7th, 14th, 21st command and so on
        // gets a trigger, with a year from 1419 to 1718. The added text has no type, which or
        // value key, so the wording found by CommandField stays the same.
        std::string text = all[static_cast<std::size_t>(nextCommand++) % all.size()];
        // Now and then a command holds only under its own trigger.
        if (nextCommand % 7 == 0) text += " trigger = { year = " + std::to_string(kFirstYear + random.Below(300)) + " }";
        return text;
    }

    // An action and its name, which says what its commands do (another
    // action's name of the event gets the action's letter to tell them
    // apart); `commands` receives its commands.
    std::string Action(std::int32_t id, char letter, const SampleCountry& c, const SampleCountry& other,
                       bool withChance, std::set<std::string>& names, std::vector<std::string>& commands) {
        // For id 1000 and letter 'a' this is "ACTIONNAME1000_A". The same key goes into the
        // event's text and into events.csv, which is how the action finds its name.
        const std::string key = "ACTIONNAME" + std::to_string(id) + "_" + static_cast<char>(letter - 'a' + 'A');
        std::string text = "\taction_" + std::string(1, letter) + " = {\n\t\tname = " + key + "\n";
        // Gives 10 to 89. Event decides once whether its actions carry a chance, so either each
        // action of an event has one or none has, and the numbers are not made to add up to 100.
        if (withChance) text += "\t\tai_chance = " + std::to_string(10 + random.Below(80)) + "\n";
        // The caller hands in the same vector for each action, so the commands of the last one
        // must go first. At least one command is always added below, which lets the caller use
        // front() without a test.
        commands.clear();
        const int count = 1 + random.Below(2);
        for (int n = 0; n < count; ++n) {
            commands.push_back(Command(c, other));
            text += "\t\tcommand = { " + commands.back() + " }\n";
        }
        std::string name = ChoiceName(commands, [this](const std::string& tag) { return CountryName(tag); });
        // Names are compared within one event only. If the second action comes out as "Restore
        // order" as well, it becomes "Restore order (B)".
        if (!names.insert(name).second) name += std::string(" (") + static_cast<char>(letter - 'a' + 'A') + ")";
        // Records the name with its letter; for a name that was free the insert above has already
        // done so, and this changes nothing.
        names.insert(name);
        world.AddText("events.csv", key, name);
        return text + "\t}\n";
    }

    // Builds one event as text and puts its words into events.csv. The choices are made before the
    // story, because the first command of the first choice can settle the style that the story
    // needs, yet they are kept in a string of their own and added last, after the name,
    // description and style. For a random event `year` is not used.
    std::string Event(std::int32_t id, bool randomEvent, std::int32_t year, int shape) {
        const SampleCountry& c = AnyCountry();
        // This can be the same country as `c`. That is allowed for, and the story below then
        // speaks of "the lands beyond" so that a country does not appear as its own neighbour.
        const SampleCountry& other = AnyCountry();
        const std::string nameKey = "EVENTNAME" + std::to_string(id);
        const std::string descKey = "EVENTDESC" + std::to_string(id);
        std::string text = "event = {\n\tid = " + std::to_string(id) + "\n";
        if (randomEvent) text += "\trandom = yes\n";
        // shape 0: a country; 1: a province; 2: neither; 3: both. The
        // story takes place in the event's province, else the capital.
        std::int32_t place = c.nationalProvinces.front();
        // Until a province is drawn, `place` is the first national province; for shape 1 the
        // country is still drawn and its names used in the story, but the event's text does not
        // name it.
        if (shape == 0 || shape == 3) text += "\tcountry = " + c.tag + "\n";
        if (shape == 1 || shape == 3) {
            place = AnyProvince(c);
            text += "\tprovince = " + std::to_string(place) + "\n";
        }
        // Only historical events have a date. The offset, in about half of them, runs from 30 to
        // 329, and a death date follows in about a third.
        if (!randomEvent) {
            text += "\tdate = " + Date(year) + "\n";
            if (random.Below(2) == 0) text += "\toffset = " + std::to_string(30 + random.Below(300)) + "\n";
            // The death date lies 1 to 20 years after the date, cut off at kLastYear. The last
            // event made by WriteEvents is of 1815, so even a cut date falls in a later year than
            // the event.
            if (random.Below(3) == 0) text += "\tdeathdate = " + Date(std::min(kLastYear, year + 1 + random.Below(20))) + "\n";
        }
        text += "\ttrigger = { " + Trigger(c, other) + " }\n";
        // The event is of the kind its first choice's first command tells,
        // else of a kind drawn.
        int style = random.Below(kEventStyleCount);
        // One to four actions, which take the letters a to d.
        const int actions = 1 + random.Below(4);
        const bool withChance = random.Below(2) == 0;
        std::string choices;
        std::set<std::string> names;
        std::vector<std::string> commands;
        for (int a = 0; a < actions; ++a) {
            choices += Action(id, static_cast<char>('a' + a), c, other, withChance, names, commands);
            // This has to happen inside the loop, since the next call of Action clears `commands`.
            // A style of 0 says nothing, so the drawn one stays; a first command "type = stability
            // value = -1" gives 5, a disaster.
            if (a == 0 && CommandStyle(commands.front()) != 0) style = CommandStyle(commands.front());
        }
        const ModelProvince& where = model.Province(place);
        const ProvinceFaith faith = ProvinceFaithOf(model, place);
        // May be null for a province without goods, in which case the story speaks of "grain".
        const ModelGoods* goods = ChooseProvinceGoods(where);
        // Raises the first letter only when it is a small ASCII letter, so a name that has its
        // capital already, or starts with some other character, is left alone.
        const auto titled = [](std::string word) {
            if (!word.empty()) word[0] = static_cast<char>(word[0] >= 'a' && word[0] <= 'z' ? word[0] - 'a' + 'A' : word[0]);
            return word;
        };
        // Filled by position: country, neighbour, province, goods, religion, culture. These are
        // strings of one type, so a changed order would still compile and put the wrong names into
        // the tales.
        const StoryNames story{c.name, other.tag == c.tag ? "the lands beyond" : other.name, where.name,
                               goods != nullptr ? goods->display : "grain", titled(faith.religion),
                               titled(faith.culture)};
        // Adds the chosen title to `titles`, so it must be called just once for each event.
        const EventStory told = TellEvent(style, id, randomEvent, story, titles);
        world.AddText("events.csv", nameKey, told.title);
        world.AddText("events.csv", descKey, told.text);
        // The style is used as an index without a check. It is in range because it comes either
        // from a draw below kEventStyleCount or from CommandStyle, whose kinds are 0 to 5.
        text += "\tname = " + nameKey + "\n\tdesc = " + descKey + "\n\tstyle = " + kEventStyles[style] + "\n";
        return text + choices + "}\n";
    }
};

// Sorts the sample countries, makes the 180 events in order of id and writes them to three files
// behind db\events.txt, then adds the fixed texts and the pictures. The order of the two loops
// matters, since both use the same random stream, counters and set of titles.
void WriteEvents(World& world) {
    Writer w{world, world.RandomFor("events"), world.Model(), {}, {}, 0, 0, {}, {}};
    for (const SampleCountry& c : BuildSampleCountries(world)) {
        // Recorded before the reserved countries are sifted out below, so a command that names one
        // still gets its proper name.
        w.countryNames[c.tag] = c.name;
        if (c.reserved.empty()) (c.nationalProvinces.empty() ? w.landless : w.landed).push_back(c);
    }
    // One landed country would be its own neighbour in each event, and none would leave AnyCountry
    // nothing to draw. The step stops here before it writes a file or a text.
    if (w.landed.size() < 2) {
        world.Fail("events: the sample world has too few countries");
        return;
    }
    // Early history, later history (included by the early file), random.
    std::string early = "# Historical events, 1419 to 1619.\ninclude = \"db\\events\\later.txt\"\n";
    std::string later = "# Historical events, 1620 to 1819.\n";
    std::string fortune = "# Random events.\n";
    // The id runs on through both loops: 1000 to 1119 are historical, 1120 to 1179 random. The
    // start and the total are repeated as plain numbers where Trigger and Command draw an event to
    // refer to.
    std::int32_t id = 1000;
    for (std::int32_t n = 0; n < 120; ++n, ++id) {
        // Integer arithmetic spaces the events 3 or 4 years apart: n = 1 gives 1422, n = 60 gives
        // 1619 and n = 61 gives 1622. The first 61 events therefore go to the early file and the
        // other 59 to the later one. The product is taken before the division, as 400 / 120 alone
        // would be cut to 3.
        const std::int32_t year = kFirstYear + n * (kLastYear - kFirstYear) / 120;
        (year < 1620 ? early : later) += w.Event(id, false, year, n % 4);
    }
    // The shapes go round as 2, 0, 1: neither country nor province, then a country, then a
    // province. Shape 3, with both, occurs only among the historical events. The year 0 is a
    // filler that Event does not read.
    for (std::int32_t n = 0; n < 60; ++n, ++id) fortune += w.Event(id, true, 0, n % 3 == 0 ? 2 : n % 3 - 1 + 0);
    // The main file includes early.txt and random.txt but not later.txt, which early.txt includes
    // itself; that makes the second level. Naming it here as well would bring the later events in
    // twice.
    world.WriteFile("db\\events.txt",
                    "# The sample world's events.\ninclude = \"db\\events\\early.txt\"\n"
                    "include = \"db\\events\\random.txt\"\n");
    world.WriteFile("db\\events\\early.txt", early);
    world.WriteFile("db\\events\\later.txt", later);
    world.WriteFile("db\\events\\random.txt", fortune);
    // The game log's line for the player's own events: the date, the
    // chosen action's name and the event's name; the date and the name.
    world.AddText("events.csv", "EVENT_SELECTION", "%s: we chose %s in %s.");
    // The places marked %s carry no numbers, so the values fill them from left to right. A new
    // wording has to keep both their count and their order, here and in the lines below.
    world.AddText("events.csv", "EVENT_SIMPLE", "%s: %s came to pass.");
    // The event window's line for each command, with its values in order.
    world.AddText("events.csv", "EE_NONE", "Nothing happens.");
    world.AddText("events.csv", "EE_NOKNOWN", "The outcome is unknown.");
    world.AddText("events.csv", "EE_N_REVOLT", "A revolt breaks out in %s.");
    world.AddText("events.csv", "EE_R_REVOLT", "Zealots rise in %s.");
    world.AddText("events.csv", "EE_C_REVOLT", "The colonists of %s rise.");
    world.AddText("events.csv", "EE_HERETICS", "Heretics spread in %s.");
    world.AddText("events.csv", "EE_CONVERTED", "%s takes our faith.");
    // The province comes first and the religion second; a sentence that named the religion first
    // would show the two the wrong way round.
    world.AddText("events.csv", "EE_P_REL", "%s turns to %s.");
    world.AddText("events.csv", "EE_P_ADM", "Administration %s for %s months.");
    world.AddText("events.csv", "EE_P_DIP", "Diplomacy %s for %s months.");
    world.AddText("events.csv", "EE_P_MIL", "Military skill %s for %s months.");
    world.AddText("events.csv", "EE_DPCHANGE", "%s %s%s (now %s).");
    world.AddText("events.csv", "EE_S_REL", "The state religion becomes %s.");
    world.AddText("events.csv", "EE_RRISK", "Revolt risk %s%s for %s months.");
    world.AddText("events.csv", "EE_INFLATION", "Inflation %s%s.");
    world.AddText("events.csv", "EE_ROY", "A royal marriage with %s.");
    world.AddText("events.csv", "EE_VAS", "%s becomes our vassal.");
    world.AddText("events.csv", "EE_BROY", "The royal marriage with %s ends.");
    world.AddText("events.csv", "EE_BVAS", "The vassalage with %s ends.");
    world.AddText("events.csv", "EE_ALL", "An alliance with %s.");
    world.AddText("events.csv", "EE_INHERIT", "We inherit %s.");
    world.AddText("events.csv", "EE_CASH", "Treasury %s%s.");
    world.AddText("events.csv", "EE_MANPOWER", "Manpower %s%s.");
    world.AddText("events.csv", "EE_LANDTECH", "Land investment %s%s.");
    world.AddText("events.csv", "EE_NAVALTECH", "Naval investment %s%s.");
    world.AddText("events.csv", "EE_INFRATECH", "Production efficiency %s%s.");
    world.AddText("events.csv", "EE_TRADETECH", "Trade efficiency %s%s.");
    world.AddText("events.csv", "EE_STABILITY", "Stability %s%s.");
    world.AddText("events.csv", "EE_DIPLOMAT", "Diplomats %s%s.");
    world.AddText("events.csv", "EE_COLONIST", "Colonists %s%s.");
    world.AddText("events.csv", "EE_MERCHANT", "Merchants %s%s.");
    world.AddText("events.csv", "EE_MISSIONARY", "Missionaries %s%s.");
    world.AddText("events.csv", "EE_CONQUISTADOR", "A conquistador sets out from %s.");
    world.AddText("events.csv", "EE_EXPLORER", "An explorer sails from %s.");
    world.AddText("events.csv", "EE_LEADER", "%s takes the field.");
    world.AddText("events.csv", "EE_MONARCH", "%s comes to the throne.");
    world.AddText("events.csv", "EE_TAG", "We become %s.");
    // Where two places stand together, as in "%s%s", the values are joined without a space between
    // them, so the gap before the pair belongs to the text.
    world.AddText("events.csv", "EE_RELATION", "Relations with %s %s%s.");
    world.AddText("events.csv", "EE_GAIN_MANU", "A manufactory rises in %s.");
    world.AddText("events.csv", "EE_LOSE_MANU", "The manufactory of %s is lost.");
    world.AddText("events.csv", "EE_GAIN_BUILDING", "%s built in %s.");
    world.AddText("events.csv", "EE_LOSE_BUILDING", "%s lost in %s.");
    world.AddText("events.csv", "EE_DESERTIONS", "%s men desert in %s.");
    world.AddText("events.csv", "EE_FORT", "The fortress of %s %s%s.");
    world.AddText("events.csv", "EE_POP", "The population of %s %s%s.");
    world.AddText("events.csv", "EE_INFANTRY", "%s infantry in %s.");
    world.AddText("events.csv", "EE_CAVALRY", "%s cavalry in %s.");
    world.AddText("events.csv", "EE_ARTILLERY", "%s artillery in %s.");
    world.AddText("events.csv", "EE_WARSHIPS", "%s warships in %s.");
    world.AddText("events.csv", "EE_GALLEYS", "%s galleys in %s.");
    world.AddText("events.csv", "EE_TRANSPORTS", "%s transports in %s.");
    world.AddText("events.csv", "EE_P_TAX", "Tax of %s %s%s.");
    world.AddText("events.csv", "EE_P_MAN", "Manpower of %s %s%s.");
    world.AddText("events.csv", "EE_P_MINE", "Mine of %s %s%s.");
    world.AddText("events.csv", "EE_TRIGGER", "Then: %s.");
    world.AddText("events.csv", "EE_VP", "Victory points %s%s.");
    world.AddText("events.csv", "EE_CB", "A casus belli against %s for %s months.");
    world.AddText("events.csv", "EE_CAPITAL", "%s becomes the capital.");
    world.AddText("events.csv", "EE_NATIVE", "The natives of %s: tolerance %s.");
    world.AddText("events.csv", "EE_P_CUL", "%s takes the %s culture.");
    world.AddText("events.csv", "EE_ADDNATIONAL", "%s becomes a national province.");
    world.AddText("events.csv", "EE_ADDCLAIM", "A claim on %s.");
    world.AddText("events.csv", "EE_ADDCASUSBELLI", "A casus belli on %s.");
    world.AddText("events.csv", "EE_REMNATIONAL", "%s is no longer national.");
    world.AddText("events.csv", "EE_REMCLAIM", "The claim on %s lapses.");
    world.AddText("events.csv", "EE_REMCASUSBELLI", "The casus belli on %s lapses.");
    world.AddText("events.csv", "EE_COT", "A centre of trade in %s.");
    world.AddText("events.csv", "EE_CEDE_PROVINCE", "%s goes to %s.");
    world.AddText("events.csv", "EE_P_RR", "Revolt risk of %s %s%s.");
    world.AddText("events.csv", "EE_SMONARCH", "%s leaves the line.");
    world.AddText("events.csv", "EE_SLEADER", "%s retires.");
    world.AddText("events.csv", "EE_A_CUL", "The %s culture is accepted.");
    world.AddText("events.csv", "EE_R_CUL", "The %s culture is no longer accepted.");
    world.AddText("events.csv", "EE_LOAN", "Loans of %s.");
    world.AddText("events.csv", "EE_WAR", "War with %s.");
    world.AddText("events.csv", "EE_TECH", "We join the %s group.");
    world.AddText("events.csv", "EE_INDY", "%s becomes independent.");
    world.AddText("events.csv", "EE_REPUTATION", "Reputation %s%s.");
    world.AddText("events.csv", "EE_RCOT", "The centre of trade of %s closes.");
    world.AddText("events.csv", "EE_DISCOVER", "%s is discovered.");
    world.AddText("events.csv", "EE_PROVHREJOIN", "%s joins the empire.");
    world.AddText("events.csv", "EE_PROVHRELEAVE", "%s leaves the empire.");
    world.AddText("events.csv", "EE_PROVGOODS", "%s now yields %s.");
    world.AddText("events.csv", "EE_PROVTERRAIN", "%s becomes %s.");
    world.AddText("events.csv", "EE_ANNEX", "We annex %s.");
    world.AddText("events.csv", "EE_GIVEACCESS", "%s lets our armies pass.");
    world.AddText("events.csv", "EE_GIVETRADE", "A trade agreement with %s.");
    world.AddText("events.csv", "EE_REVOKETRADE", "The trade agreement with %s ends.");
    world.AddText("events.csv", "EE_GIVECONTROL", "%s passes to %s.");
    world.AddText("events.csv", "EE_ELECTORSUS", "Our electorate: %s.");
    world.AddText("events.csv", "EE_ELECTORS", "The electorate of %s: %s.");
    world.AddText("events.csv", "EE_NATIVEATTACK", "The natives of %s attack.");
    world.AddText("events.csv", "EE_POPPERCENT", "The population of %s %s%s%s.");
    world.AddText("events.csv", "EE_CITYNAME", "%s is renamed %s.");
    world.AddText("events.csv", "EE_FORTLEVEL", "The fortress of %s: %s.");
    world.AddText("events.csv", "EE_CANCELACCESS", "We leave the lands of %s.");
    world.AddText("events.csv", "EE_REVOKEACCESS", "%s may no longer pass.");
    world.AddText("events.csv", "EE_PIRATES", "%s pirate ships near %s.");
    world.AddText("events.csv", "EE_PRIVATEERS", "Privateers raid %s for %s.");
    world.AddText("events.csv", "EE_CITYCUL", "The city of %s takes the %s culture.");
    // One line for each number that "type = flag" in Command can carry, 1 to 3. A wider draw there
    // would need more lines here.
    world.AddText("events.csv", "EE_FLAG_1", "A new age dawns.");
    world.AddText("events.csv", "EE_FLAG_2", "The old order falls.");
    world.AddText("events.csv", "EE_FLAG_3", "The world grows wider.");
    world.AddText("events.csv", "EVENTBUTTON_INFO", "Point at a choice to see what it brings.");
    // The buildings an event gives or takes, by name.
    world.AddText("events.csv", "EYRSTRUSHIPYARD", "A shipyard");
    world.AddText("events.csv", "EYRSTRUBARRACK", "Barracks");
    world.AddText("events.csv", "EYRSTRUBAILIFF", "A bailiff");
    world.AddText("events.csv", "EYRSTRUCITYR", "City rights");
    // These names begin with a capital, and with an article where the word wants one, so that they
    // can open a line such as "%s built in %s.": "A courthouse built in" and then the place.
    world.AddText("events.csv", "EYRSTRUCOURT", "A courthouse");
    // Writes a picture for each of the six styles, whether or not an event came out with it. The
    // file takes its name from kEventStyles and the drawing goes by the same index, so EventFigure
    // must follow the order of that list.
    for (std::size_t style = 0; style < std::size(kEventStyles); ++style)
        world.WriteFile(std::string("gfx\\events\\") + kEventStyles[style] + ".bmp", EventFigure(static_cast<int>(style)));
}

}  // namespace

// WriteEvents is local to this file and nothing else here calls it, so this line is what makes it
// reachable as a step of the generator.
WORLDGEN_STEP("events", kRankData, WriteEvents);

}  // namespace worldgen
