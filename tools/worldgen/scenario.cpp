// The sample world's campaign, scenarios\campaign.kvs, 1419 to 1819: every
// landed country holds its national provinces (the first its capital),
// each owned land province with a city whose population follows the
// province's tax, the capital fortified and every fourth city at fortress
// levels 1 to 6 in turn; every other country keeps a trading post overseas,
// in a province it owns there. The placements are the sample-game
// fixture's, so both start one world (the fixture leaves the trading
// posts' provinces without an owner and its fortified cities at level 1). Each country in play
// starts with the first monarch of its line (its monarch and leader files
// are the rulers step's) and an army at its capital; a few coastal ones
// have fleets, the first carrying an army, and one army is being raised;
// every third country puts a tenth of its income into stability, and every
// fifth past the selectable nations starts ahead in infrastructure. Every
// country knows the seas beside its own provinces (its home waters) and its
// neighbours' capitals.
// The global data hold the emperor (an elector ruling from the Empire), two military
// alliances, two dynastic links, a vassal and a war between neighbours in
// which the attacker occupies one of the defender's provinces and besieges
// a fortified city of the defender (a "combat" block naming its army, the
// scenario's one unit identity, which the header's "id" block accounts
// for). The
// selectable nations' capitals are centres of trade. A country follows the
// religion and culture of its capital.
// Beside it: scenarios\a_month_of_crowns.kvs, the same world for one month
// (1 to 31 January 1419) with nine selectable nations, the computer's event
// choices fixed and one scenario option; and scenarios\save games\Campaign
// 1419.kvs, the campaign as a saved game's header shows it (marked saved,
// with the options it was played with), and Duel 1419.kvs, that save with
// the player lines of a two-player game (Anna and Bert) in its first two
// nations, which know each other's capitals.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "ai_preferences.h"
#include "countries.h"
#include "person_names.h"
#include "province_keys.h"
#include "religions_cultures.h"
#include "rulers.h"
#include "single_player.h"
#include "world_model.h"
#include "tutorial.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr int kSelectableNations = 8;
// The short scenario offers one nation more, so that its shield row starts
// further left.
constexpr int kShortScenarioNations = 9;
// What the selectable nations start with: bailiffs and colonists,
// merchants and trading posts, warships, a treasury and diplomats.
constexpr int kSelectableInfraLevel = 3;
constexpr int kSelectableTradeLevel = 3;
constexpr int kSelectableNavalLevel = 3;
constexpr int kSelectableTreasury = 1000;
constexpr int kSelectableDiplomats = 5;
// A few other countries start ahead in infrastructure, where luxury and
// goods manufactories open.
constexpr int kAdvancedInfraLevel = 8;
// What pays their first manufactory (its price is about 450 ducats, more
// than such a country saves in decades).
constexpr int kAdvancedTreasury = 1000;
// Merchants, colonists and missionaries to send from the first day.
constexpr int kSelectableEnvoys = 2;
constexpr const char* kManufactoryWords[] = {"luxury", "weapons", "navalequipment", "refinery", "goods"};

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    return text;
}

// 125 × 2^(tax − 2), as the fixture.
float PopulationOfTax(std::int32_t tax) { return 125.0f * std::ldexp(1.0f, (tax < 1 ? 1 : tax) - 2); }

// A city is full from the default _PROV_CITY_POP_ on.
constexpr float kFullCityPopulation = 5000.0f;

struct Post {
    std::int32_t province = 0;
    int level = 1;
};

// Two neighbours at war: the attacker holds a province of the
// defender's (not its capital) that borders its own land, and besieges a
// fortified city of the defender beside its land or that province.
struct War {
    const SampleCountry* attacker = nullptr;
    const SampleCountry* defender = nullptr;
    std::int32_t occupied = 0;
    std::int32_t besieged = 0;
};

// The campaign's identities of its own: the besieging army, the siege and
// its garrison, which every machine makes alike from the siege's block. The
// header resumes the game's counter after the last of them.
constexpr const char* kSiegeArmyId = "{ type = 4712 id = 1 }";
constexpr const char* kSiegeId = "{ type = 4712 id = 2 }";
constexpr const char* kGarrisonId = "{ type = 4712 id = 3 }";
constexpr const char* kLastScenarioId = "{ type = 4712 id = 3 }";

// Every fourth city is fortified, and the capital (see the city blocks).
bool IsFortified(const SampleCountry& c, std::int32_t id) { return id == c.nationalProvinces.front() || id % 4 == 0; }

// A fortified city of the defender, held by it, next to the attacker's
// land or to the province it occupies; 0 for none.
std::int32_t FindBesiegedCity(const WorldModel& model, const War& war) {
    std::set<std::int32_t> held(war.attacker->nationalProvinces.begin(), war.attacker->nationalProvinces.end());
    held.insert(war.occupied);
    for (const std::int32_t id : war.defender->nationalProvinces) {
        if (id == war.occupied || model.Province(id).kind != ProvinceKind::kLand || !IsFortified(*war.defender, id))
            continue;
        for (const Neighbour& n : model.Province(id).neighbours)
            if (held.count(n.id) != 0 && n.kind != kCrossingStrait) return id;
    }
    return 0;
}

War FindWar(const WorldModel& model, const std::vector<const SampleCountry*>& landed, const SampleCountry* emperor) {
    for (const SampleCountry* attacker : landed) {
        if (attacker == emperor) continue;
        const std::set<std::int32_t> own(attacker->nationalProvinces.begin(), attacker->nationalProvinces.end());
        for (const SampleCountry* defender : landed) {
            if (defender == attacker || defender == emperor) continue;
            for (std::size_t k = 1; k < defender->nationalProvinces.size(); ++k) {
                const std::int32_t id = defender->nationalProvinces[k];
                if (model.Province(id).kind != ProvinceKind::kLand) continue;
                for (const Neighbour& n : model.Province(id).neighbours)
                    if (own.count(n.id) != 0 && n.kind != kCrossingStrait) return War{attacker, defender, id};
            }
        }
    }
    return War{};
}

// The tags a country's preferences name as its enemies ("combat").
std::set<std::string> CombatTags(const std::string& body) {
    std::set<std::string> tags;
    const std::size_t at = body.find("\ncombat = {");
    if (at == std::string::npos) return tags;
    const std::size_t from = at + 11;
    const std::size_t end = body.find('}', from);
    std::string tag;
    for (std::size_t i = from; i < end && i < body.size(); ++i) {
        if (body[i] != ' ') {
            tag += body[i];
        } else if (!tag.empty()) {
            tags.insert(tag);
            tag.clear();
        }
    }
    if (!tag.empty()) tags.insert(tag);
    return tags;
}

std::string Year(std::int32_t year) { return "{ day = 0 month = january year = " + std::to_string(year) + " }"; }

std::string Alliance(const char* type, std::int32_t expiry, std::initializer_list<const SampleCountry*> members) {
    std::string text = std::string("\talliance = {\n\t\ttype = ") + type + "\n\t\tstartdate = " + Year(1419) +
                       "\n\t\texpirydate = " + Year(expiry) + "\n\t\tparticipant = {";
    for (const SampleCountry* c : members) text += " " + c->tag;
    return text + " }\n\t}\n";
}

// The leader of a unit the campaign starts with, named in the manner of
// the country's culture.
std::string GeneratedLeader(const World& world, const SampleCountry& c, const char* category, std::int32_t rank) {
    XorShiftRandom random = world.RandomFor(std::string("campaign ") + category + " " + c.tag);
    const auto below = [&random](std::uint32_t n) {
        return static_cast<std::uint32_t>(random.Below(static_cast<std::int32_t>(n)));
    };
    const std::string name = PersonName(c.cultureGroup, below(kGivenNamesPerCulture), below);
    return "\t\tleader = { name = \"" + name + "\" category = " + category + " rank = " + std::to_string(rank) +
           " fire = 2 shock = 2 movement = 1 startdate = " + Year(1419) + " deathdate = " + Year(1439) + " }\n";
}

std::string Army(const std::string& name, std::int32_t location, const char* tabs) {
    const std::string t = tabs;
    return t + "landunit = {\n" + t + "\tname = \"" + name + "\"\n" + t + "\tlocation = " +
           std::to_string(location) + "\n" + t + "\tmorale = 1.000\n" + t + "\tinf = 6000.000\n" + t +
           "\tcav = 2000.000\n" + t + "\tart = 4.000\n";
}

void WriteScenario(World& world) {
    const WorldModel& model = world.Model();
    const std::vector<SampleCountry> countries = BuildSampleCountries(world);
    std::vector<bool> taken(model.provinces.size(), false);
    for (const SampleCountry& c : countries)
        for (const std::int32_t id : c.nationalProvinces) taken[static_cast<std::size_t>(id)] = true;

    std::vector<const SampleCountry*> landed;
    for (const SampleCountry& c : countries)
        if (c.reserved.empty() && !c.nationalProvinces.empty()) landed.push_back(&c);
    auto indexOf = [&](const SampleCountry& c) { return static_cast<std::int32_t>(&c - countries.data()) + 1; };
    const std::vector<SampleAIPreferences> preferences = BuildSampleAIPreferences(world, countries);

    // The emperor: the first elector whose capital lies in the Empire (else
    // the first elector).
    const std::set<std::int32_t> empire(model.empire.begin(), model.empire.end());
    const SampleCountry* emperor = nullptr;
    for (const SampleCountry* c : landed)
        if (c->elector != 0 && (emperor == nullptr || (empire.count(emperor->nationalProvinces.front()) == 0 &&
                                                       empire.count(c->nationalProvinces.front()) != 0)))
            emperor = c;
    War war = FindWar(model, landed, emperor);
    if (war.attacker != nullptr) war.besieged = FindBesiegedCity(model, war);
    // The alliances: countries neither at war nor the emperor; the two
    // countries the database bars from dynastic links stay out.
    std::vector<const SampleCountry*> allied;
    for (const SampleCountry* c : landed) {
        const std::int32_t index = indexOf(*c);
        if (c != emperor && c != war.attacker && c != war.defender && index != 61 && index != 62) allied.push_back(c);
    }

    std::string text = "header = {\n\tname = \"Campaign\"\n\tstartyear = 1419\n\tendyear = 1819\n"
                       "\tstartdate = { day = 0 month = january year = 1419 }\n\tset_missions = 1\n\tselectable = {";
    for (int i = 0; i < kSelectableNations && i < static_cast<int>(landed.size()); ++i) text += " " + landed[static_cast<std::size_t>(i)]->tag;
    text += " }\n";
    for (int i = 0; i < kSelectableNations && i < static_cast<int>(landed.size()); ++i)
        text += NationHeaderBlock(*landed[static_cast<std::size_t>(i)], i);
    const std::string identities = war.besieged != 0 ? std::string("\tid = ") + kLastScenarioId + "\n" : std::string();
    text += identities;
    for (int i = 0; i < kShortScenarioNations && i < static_cast<int>(landed.size()); ++i)
        WriteNationPictureAndTexts(world, *landed[static_cast<std::size_t>(i)], i);
    const std::size_t headerEnd = text.size();
    text += "}\n\nglobaldata = {\n\tstartdate = { day = 0 month = january year = 1419 }\n"
            "\tenddate = { day = 0 month = january year = 1819 }\n";
    if (emperor != nullptr) text += "\temperor = " + emperor->tag + "\n";
    if (allied.size() >= 12) {
        text += Alliance("militaryalliance", 1429, {allied[0], allied[1], allied[2]});
        text += Alliance("militaryalliance", 1429, {allied[3], allied[4]});
        text += Alliance("dynasticalliance", 1439, {allied[5], allied[6]});
        text += Alliance("dynasticalliance", 1439, {allied[0], allied[7]});
        text += Alliance("vassalization", 1820, {allied[8], allied[9]});
    } else {
        world.Fail("too few countries for the campaign's alliances");
    }
    if (war.attacker != nullptr) {
        text += "\twar = {\n\t\tdate = " + Year(1419) + "\n\t\tattackers = { type = war participant = { " +
                war.attacker->tag + " } }\n\t\tdefenders = { type = war participant = { " + war.defender->tag +
                " } }\n\t}\n";
    } else {
        world.Fail("no two neighbours for the campaign's war");
    }
    text += "}\n";
    // Centres of trade in the selectable nations' capitals.
    for (int i = 0; i < kSelectableNations && i < static_cast<int>(landed.size()); ++i)
        text += "\ncot = { location = " + std::to_string(landed[static_cast<std::size_t>(i)]->nationalProvinces.front()) +
                " }\n";

    // Trading posts: every other landed country, in an unowned land
    // province of another continent, searched from a place of its own.
    std::vector<Post> posts(landed.size());
    const std::int32_t last = static_cast<std::int32_t>(model.provinces.size()) - 1;
    for (std::size_t k = 0; k < landed.size(); k += 2) {
        const ModelProvince& capital = model.Province(landed[k]->nationalProvinces.front());
        const std::int32_t start = static_cast<std::int32_t>((k * 97) % static_cast<std::size_t>(last));
        for (std::int32_t step = 0; step < last; ++step) {
            const std::int32_t id = (start + step) % last + 1;
            const ModelProvince& p = model.Province(id);
            if (taken[static_cast<std::size_t>(id)] || p.kind != ProvinceKind::kLand || p.polar || p.continent < 0 ||
                p.continent == capital.continent)
                continue;
            taken[static_cast<std::size_t>(id)] = true;
            posts[k] = Post{id, static_cast<int>(1 + k % 3)};
            break;
        }
    }

    // The owner of each national province and trading post, for what the
    // selectable nations know of their neighbours.
    std::vector<const SampleCountry*> ownerOf(model.provinces.size(), nullptr);
    for (std::size_t k = 0; k < landed.size(); ++k) {
        for (const std::int32_t id : landed[k]->nationalProvinces) ownerOf[static_cast<std::size_t>(id)] = landed[k];
        if (posts[k].province != 0) ownerOf[static_cast<std::size_t>(posts[k].province)] = landed[k];
    }

    int fleets = 0;
    bool raising = false;
    // Where the besieging army stands in the text (the tutorial leaves it out).
    std::size_t siegeArmyAt = std::string::npos;
    std::size_t siegeArmySize = 0;
    for (std::size_t k = 0; k < landed.size(); ++k) {
        const SampleCountry& c = *landed[k];
        std::string national;
        for (const std::int32_t id : c.nationalProvinces) national += " " + std::to_string(id);
        // The trading post's province is an overseas colony of the country.
        const std::string owned =
            posts[k].province != 0 ? national + " " + std::to_string(posts[k].province) : national;
        std::string controlled;
        for (const std::int32_t id : c.nationalProvinces)
            if (&c != war.defender || id != war.occupied) controlled += " " + std::to_string(id);
        if (&c == war.attacker) controlled += " " + std::to_string(war.occupied);
        if (posts[k].province != 0) controlled += " " + std::to_string(posts[k].province);
        text += "\ncountry = {\n\ttag = " + c.tag + "\n\townedprovinces = {" + owned + " }\n\tcontrolledprovinces = {" +
                controlled + " }\n\tnationalprovinces = {" + national + " }\n";
        // A country claims one border province (not the capital) of each
        // neighbour its preferences name as an enemy: old rivals hold a
        // cause for war against each other from the start.
        {
            const std::set<std::string> enemies =
                CombatTags(preferences[static_cast<std::size_t>(indexOf(c) - 1)].body);
            std::set<const SampleCountry*> claimedFrom;
            std::string claims;
            for (const std::int32_t id : c.nationalProvinces)
                for (const Neighbour& n : model.Province(id).neighbours) {
                    const SampleCountry* other = ownerOf[static_cast<std::size_t>(n.id)];
                    if (other == nullptr || other == &c || enemies.count(other->tag) == 0 ||
                        claimedFrom.count(other) != 0 || n.id == other->nationalProvinces.front() ||
                        model.Province(n.id).kind != ProvinceKind::kLand)
                        continue;
                    claimedFrom.insert(other);
                    claims += " " + std::to_string(n.id);
                }
            if (!claims.empty()) text += "\tclaimedprovinces = {" + claims + " }\n";
        }
        // The computer player's preferences: its file, or for every ninth
        // country the same keys inline.
        if (k % 9 == 4) {
            text += "\tai = {\n";
            const std::string& body = preferences[static_cast<std::size_t>(indexOf(c) - 1)].body;
            for (std::size_t from = 0; from < body.size();) {
                const std::size_t end = body.find('\n', from);
                text += "\t\t" + body.substr(from, end - from) + "\n";
                from = end == std::string::npos ? body.size() : end + 1;
            }
            text += "\t}\n";
        } else {
            text += "\tai = \"" + SampleAIFileName(c) + "\"\n";
        }
        // Every third country puts a tenth of its income into stability,
        // which it buys back from a troubled start (0 or +1; the others
        // stand at +3, where no more can be bought). The selectable nations
        // (of either scenario) start far enough on to send colonists,
        // appoint bailiffs, send merchants, found trading posts and build
        // warships, with a treasury to pay for the first orders and
        // diplomats, merchants, colonists and missionaries to send.
        const bool selectable = static_cast<int>(k) < kShortScenarioNations;
        std::string technology;
        if (k % 3 == 0) {
            text += "\tstabilitypercentage = 0.100\n\ttreasurypercentage = 0.100\n";
            technology += " stability = { level = " + std::to_string(k % 2) + " }";
        }
        if (selectable) {
            technology += " infra = { level = " + std::to_string(kSelectableInfraLevel) + " } trade = { level = " +
                          std::to_string(kSelectableTradeLevel) + " } naval = { level = " +
                          std::to_string(kSelectableNavalLevel) + " }";
            // Five contacts beyond their continent already: the first land
            // continent's rule holds no fleets back.
            text += "\ttreasury = " + std::to_string(kSelectableTreasury) + ".000\n\tdiplomats = " +
                    std::to_string(kSelectableDiplomats) + ".000\n\twhiteman = 5\n";
            for (const char* envoys : {"merchants", "colonists", "missionaries"})
                text += std::string("\t") + envoys + " = " + std::to_string(kSelectableEnvoys) + ".000\n";
        }
        // Every fifth country past the selectable ones is ahead in
        // infrastructure: luxury and goods manufactories open to it from
        // the start.
        if (!selectable && k % 5 == 4) {
            technology += " infra = { level = " + std::to_string(kAdvancedInfraLevel) + " }";
            text += "\ttreasury = " + std::to_string(kAdvancedTreasury) + ".000\n";
        }
        if (!technology.empty()) text += "\ttechnology = {" + technology + " }\n";
        // Every country knows the seas beside its own coastal provinces (its
        // trading post's too): its home waters, where its fleets sail; and
        // its neighbours' capitals, so that old rivals can choose each other
        // for a war from the start. A selectable nation knows the land
        // around its provinces as well.
        {
            std::set<std::int32_t> known;
            std::vector<std::int32_t> held = c.nationalProvinces;
            if (posts[k].province != 0) held.push_back(posts[k].province);
            for (const std::int32_t id : held)
                for (const Neighbour& n : model.Province(id).neighbours) {
                    if (model.Province(n.id).kind == ProvinceKind::kSea) known.insert(n.id);
                    if (const SampleCountry* other = ownerOf[static_cast<std::size_t>(n.id)]; other != nullptr)
                        known.insert(other->nationalProvinces.front());
                    if (selectable) known.insert(n.id);
                }
            for (const std::int32_t id : held) known.erase(id);
            std::string list;
            for (const std::int32_t id : known) list += " " + std::to_string(id);
            if (selectable || !known.empty()) text += "\tknownprovinces = {" + list + " }\n";
        }
        // The state religion and the culture of the capital's people.
        const ProvinceFaith faith = ProvinceFaithOf(model, c.nationalProvinces.front());
        text += std::string("\treligion = { type = ") + faith.religion + " }\n\tculture = { type = " + faith.culture +
                " }\n";
        for (const std::int32_t id : c.nationalProvinces) {
            const ModelProvince& p = model.Province(id);
            const float population = PopulationOfTax(ProvinceIncome(model, p));
            text += "\tcity = {\n\t\tname = \"" + p.name + "\"\n\t\tpopulation = " + Number(population) +
                    "\n\t\tlocation = " + std::to_string(id) + "\n";
            if (id == c.nationalProvinces.front())
                text += "\t\tfortress = { level = 2.000 }\n\t\tcapital = yes\n";
            else if (id % 4 == 0)
                // Every fourth city is fortified, at levels 1 to 6 in turn, so
                // that sieges meet every size of fortress, colonial cities too.
                text += "\t\tfortress = { level = " + std::to_string(1 + (id / 4) % 6) + ".000 }\n";
            if (population >= kFullCityPopulation && id % 3 == 0) {
                const char* kind = kManufactoryWords[(id / 3) % 5];
                text += std::string("\t\tmanufactory = ") + kind + "\n\t\tconstruction = " + kind + "\n";
            }
            text += "\t}\n";
        }
        if (posts[k].province != 0)
            text += "\ttradingpost = { name = \"" + model.Province(posts[k].province).name + "\" level = " +
                    std::to_string(posts[k].level) + " location = " + std::to_string(posts[k].province) + " }\n";
        const std::vector<SampleMonarch> line = SampleMonarchs(world, c, indexOf(c));
        if (!line.empty()) {
            std::string monarch = MonarchBlock(line.front());
            for (std::size_t at = monarch.find('\n'); at != std::string::npos; at = monarch.find('\n', at + 2))
                monarch.insert(at + 1, "\t");
            text += "\thistoricalmonarch = " + monarch + "\n";
        }
        // Troops: an army at the capital, a fleet off a coastal capital.
        const std::int32_t capital = c.nationalProvinces.front();
        text += Army("1st Army of " + c.name, capital, "\t") + GeneratedLeader(world, c, "general", 1) + "\t}\n";
        if (!raising && k % 2 == 1) {
            raising = true;
            text += Army("2nd Army of " + c.name, capital, "\t") + "\t\tdevelopment = yes\n\t\tdate = " +
                    "{ day = 0 month = june year = 1419 }\n\t}\n";
        }
        const std::int32_t sea = model.Province(capital).seaAdjacency;
        if (sea != 0 && fleets < 4) {
            text += "\tnavalunit = {\n\t\tname = \"Fleet of " + c.name + "\"\n\t\tlocation = " + std::to_string(sea) +
                    "\n\t\tmorale = 1.000\n\t\twarships = 10.000\n\t\tgalleys = 4.000\n\t\ttransports = 6.000\n" +
                    GeneratedLeader(world, c, "admiral", 2);
            if (fleets == 0)
                text += Army("Marines of " + c.name, sea, "\t\t") + "\t\t}\n";
            text += "\t}\n";
            ++fleets;
        }
        if (&c == war.attacker && war.besieged != 0) {
            // The besiegers before the defender's fortified city.
            const std::string army = Army("Siege Army of " + c.name, war.besieged, "\t");
            const std::string named = army.substr(0, army.find('\n') + 1) + "\t\tid = " + kSiegeArmyId + "\n" +
                                      army.substr(army.find('\n') + 1) + "\t}\n";
            siegeArmyAt = text.size();
            siegeArmySize = named.size();
            text += named;
        }
        text += "}\n";
    }
    // The historical and random events of the sample world.
    text += "\nevent = \"db\\events.txt\"\n";
    // The tutorial's peaceful world has neither the siege nor its army.
    std::string peaceful = text.substr(headerEnd);
    if (siegeArmyAt != std::string::npos) peaceful.erase(siegeArmyAt - headerEnd, siegeArmySize);
    if (war.besieged != 0)
        // A siege in progress since the war's first day, its garrison named
        // so that every machine raises it alike.
        text += std::string("\ncombat = {\n\tid = ") + kSiegeId + "\n\ttype = siege\n\tprovince = " +
                std::to_string(war.besieged) + "\n\tdate = " + Year(1419) + "\n\tattackers = { id = " + kSiegeArmyId +
                " }\n\tdefenders = { id = " + kGarrisonId + " }\n\tfortress = { inf = 3000 cav = 0 art = 10 }\n}\n";
    world.WriteFile("scenarios\\campaign.kvs", text);
    WriteTutorialChapters(world, peaceful);

    // The short scenario: the same world for one month, nine nations, the
    // computer's event choices fixed and one scenario option.
    std::string shortHeader =
        "header = {\n\tname = \"A Month of Crowns\"\n\tstartyear = 1419\n\tendyear = 1419\n"
        "\tstartdate = { day = 0 month = january year = 1419 }\n\toptionmode = 1\n\tset_ai_event_choices = 1\n"
        "\toption = { tag = \"hard_winters\" name = \"OPTION_HARD_WINTERS\" status = yes }\n\tselectable = {";
    for (int i = 0; i < kShortScenarioNations && i < static_cast<int>(landed.size()); ++i)
        shortHeader += " " + landed[static_cast<std::size_t>(i)]->tag;
    shortHeader += " }\n";
    for (int i = 0; i < kShortScenarioNations && i < static_cast<int>(landed.size()); ++i)
        shortHeader += NationHeaderBlock(*landed[static_cast<std::size_t>(i)], i);
    shortHeader += identities;
    std::string shortText = shortHeader + text.substr(headerEnd);
    const std::string campaignEnd = "\tenddate = { day = 0 month = january year = 1819 }";
    if (const std::size_t at = shortText.find(campaignEnd); at != std::string::npos)
        shortText.replace(at, campaignEnd.size(), "\tenddate = { day = 0 month = february year = 1419 }");
    world.WriteFile("scenarios\\a_month_of_crowns.kvs", shortText);

    // A saved game of the campaign as the save lists show it: its header
    // marks it saved and keeps the options it was played with.
    std::string saved = text.substr(0, headerEnd) +
                        "\tsaved = yes\n\tset_ai_aggressive = 3\n\tset_difficulty = 1\n\tset_gamespeed = 4\n"
                        "\tset_fow = 1\n\tset_conq_capital = 1\n\tset_basevp = 1\n\tset_ai_event_choices = 0\n"
                        "\tset_fow_owner = 0\n\tset_badboy_wars = 1\n\tset_civil_wars = 1\n" +
                        text.substr(headerEnd);
    world.WriteFile("scenarios\\save games\\Campaign 1419.kvs", saved);

    // The same save as a game of two players left it: its first two
    // nations carry their players' lines ("<country> > <player>").
    std::string duel = saved;
    const char* const kDuelPlayers[] = {"Anna", "Bert"};
    for (std::size_t i = 0; i < 2 && i < landed.size(); ++i) {
        const std::string block = "\t" + landed[i]->tag + " = {\n";
        const std::size_t at = duel.find(block);
        if (at == std::string::npos || at > headerEnd) continue;
        duel.insert(at + block.size(), "\t\tplayername = \"" + landed[i]->name + " > " + kDuelPlayers[i] + "\"\n");
    }
    // The two players' nations know each other's capitals, so that they can
    // treat with each other from the first day.
    for (std::size_t i = 0; i < 2 && landed.size() >= 2; ++i) {
        const SampleCountry& self = *landed[i];
        const SampleCountry& other = *landed[1 - i];
        const std::size_t block = duel.find("\ncountry = {\n\ttag = " + self.tag + "\n");
        const std::string knownKey = "\tknownprovinces = {";
        const std::size_t known = block == std::string::npos ? block : duel.find(knownKey, block);
        const std::size_t next = block == std::string::npos ? block : duel.find("\ncountry = {", block + 1);
        if (known == std::string::npos || known > next || other.nationalProvinces.empty()) continue;
        duel.insert(known + knownKey.size(), " " + std::to_string(other.nationalProvinces.front()));
    }
    world.WriteFile("scenarios\\save games\\Duel 1419.kvs", duel);
}

}  // namespace

WORLDGEN_STEP("scenario", kRankData, WriteScenario);

}  // namespace worldgen
