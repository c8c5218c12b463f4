// The computer player's preference files:
//   ai\default_ai.txt   middling values, for a country made without a file
//   ai\<TAG>.txt        one per country of db\countries.txt
// Each country gets one character from its place and the seed: warlike
// (neighbours all around, little coast), mercantile (much coast and
// ports), colonial (coast and land to settle within reach) or cautious (a
// small country with few neighbours). The characters take turns choosing
// the country that suits them best, so that each leads a fair share.
#include "ai_preferences.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <set>
#include <string_view>

#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {

// A value in thousandths as the game writes decimals ("1.500").
std::string Decimal(std::int32_t thousandths) {
    // The zeros in front are significant: 1050 leaves 50, which must become 050 to give 1.050 and
    // not 1.50. Expects zero or more, as the remainder of a negative number would bring a minus
    // sign into the fraction.
    std::string fraction = std::to_string(thousandths % 1000);
    while (fraction.size() < 3) fraction.insert(0, "0");
    std::string text = std::to_string(thousandths / 1000);
    Add(text, {".", fraction});
    return text;
}

void Line(std::string& out, std::string_view key, const std::string& value) { Add(out, {key, " = ", value, "\n"}); }

// Writes `combat = { AAA BBB }` for two names. An empty list writes no line at all, so Body can
// pass all its lists whatever the character.
void NameList(std::string& out, std::string_view key, const std::vector<std::string>& names) {
    if (names.empty()) return;
    Add(out, {key, " = {"});
    for (const std::string& name : names) Add(out, {" ", name});
    out += " }\n";
}

// What a country's place offers.
struct Place {
    std::int32_t provinces = 0;
    // Provinces of the country with a sea next to them, not lengths of coast.
    std::int32_t coastal = 0;
    std::vector<std::size_t> neighbours;  // positions in the country list
    std::int32_t settleable = 0;          // unclaimed land in reach
    // Stays -1 when the country's region is not in the model; ColonialLands then leaves out no
    // continent as home.
    std::int32_t homeContinent = -1;      // model index
};

// Returns one Place for each country at the same index. It first marks who owns each province,
// then counts the free land of each region, and last walks each country's provinces and what
// borders them.
std::vector<Place> Places(const WorldModel& model, const std::vector<SampleCountry>& countries) {
    // Indexed by province id, with -1 for unclaimed, so the ids of nationalProvinces must lie
    // within the table. If two countries list one province, the later one holds it.
    std::vector<std::int32_t> owner(model.provinces.size(), -1);
    for (std::size_t i = 0; i < countries.size(); ++i)
        for (const std::int32_t id : countries[i].nationalProvinces) owner[static_cast<std::size_t>(id)] = static_cast<std::int32_t>(i);
    // Unclaimed land by region.
    std::vector<std::int32_t> freeLand(model.regions.size(), 0);
    for (const ModelProvince& p : model.provinces)
        if (p.kind == ProvinceKind::kLand && !p.polar && p.region >= 0 && owner[static_cast<std::size_t>(p.id)] < 0)
            ++freeLand[static_cast<std::size_t>(p.region)];

    std::vector<Place> places(countries.size());
    for (std::size_t i = 0; i < countries.size(); ++i) {
        const SampleCountry& c = countries[i];
        Place& place = places[i];
        if (c.region >= 0 && static_cast<std::size_t>(c.region) < model.regions.size())
            place.homeContinent = model.regions[static_cast<std::size_t>(c.region)].continent;
        // Sets, because a neighbour or a region is usually met from several provinces and must
        // count once. They also give a sorted order, which keeps the picks made from neighbours
        // repeatable.
        std::set<std::size_t> near;
        std::set<std::int32_t> regionsInReach;
        for (const std::int32_t id : c.nationalProvinces) {
            const ModelProvince& p = model.Province(id);
            ++place.provinces;
            if (p.seaAdjacency != 0) ++place.coastal;
            if (p.region >= 0) regionsInReach.insert(p.region);
            for (const Neighbour& n : p.neighbours) {
                // Guards the two lookups below: ids of zero or less, or beyond the table, are
                // passed over.
                if (n.id <= 0 || static_cast<std::size_t>(n.id) >= owner.size()) continue;
                const std::int32_t other = owner[static_cast<std::size_t>(n.id)];
                if (other >= 0 && static_cast<std::size_t>(other) != i) near.insert(static_cast<std::size_t>(other));
                const ModelProvince& q = model.Province(n.id);
                if (q.region >= 0) regionsInReach.insert(q.region);
            }
        }
        place.neighbours.assign(near.begin(), near.end());
        // Counts all free land of a region that the country touches, not just the bordering
        // provinces. With 5 free provinces in reach and 2 coastal ones the result is 5 + 4 * 2 =
        // 13.
        for (const std::int32_t r : regionsInReach) place.settleable += freeLand[static_cast<std::size_t>(r)];
        // A coast reaches the land across the sea as well.
        if (place.coastal > 0) place.settleable += 4 * place.coastal;
    }
    return places;
}

// Scores are compared between countries for one character, not between the characters of one
// country. An inland country of ten provinces with 4 neighbours has 3 * 4 + 3 = 15 for warlike and
// 1 for mercantile before the random part.
std::array<std::int32_t, 4> Scores(const Place& place, XorShiftRandom& random) {
    const auto neighbours = static_cast<std::int32_t>(place.neighbours.size());
    std::array<std::int32_t, 4> score{};
    score[static_cast<std::size_t>(AICharacter::kWarlike)] = 3 * neighbours + (place.coastal == 0 ? 3 : 0);
    score[static_cast<std::size_t>(AICharacter::kMercantile)] = 3 * place.coastal + (neighbours >= 2 ? 1 : 0);
    score[static_cast<std::size_t>(AICharacter::kColonial)] = (place.coastal > 0 ? 4 : 0) + place.settleable / 3;
    score[static_cast<std::size_t>(AICharacter::kCautious)] = (neighbours <= 1 ? 5 : 0) + (place.provinces <= 3 ? 4 : 0);
    // The random part stays below 8, less than two points after the scaling by 4. It settles ties
    // and leads of one point, but a lead of two or more stands.
    for (std::int32_t& s : score) s = s * 4 + random.Below(8);
    return score;
}

// The continents to settle (land, not the home one) and one to three of
// their regions.
void ColonialLands(const WorldModel& model, const Place& place, XorShiftRandom& random, std::vector<std::string>& continents,
                   std::vector<std::string>& regions) {
    std::vector<std::int32_t> choices;
    for (std::size_t c = 0; c < model.continents.size(); ++c) {
        const ModelContinent& continent = model.continents[c];
        if (continent.sea || continent.polar || static_cast<std::int32_t>(c) == place.homeContinent) continue;
        choices.push_back(static_cast<std::int32_t>(c));
    }
    // Both lists stay empty, and NameList then writes neither line.
    if (choices.empty()) return;
    // One or two continents, but no more than there are to choose from.
    const std::int32_t count = std::min<std::int32_t>(static_cast<std::int32_t>(choices.size()), 1 + random.Below(2));
    std::vector<std::int32_t> landRegions;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::size_t pick = static_cast<std::size_t>(random.Below(static_cast<std::int32_t>(choices.size())));
        const ModelContinent& continent = model.continents[static_cast<std::size_t>(choices[pick])];
        continents.push_back(continent.tag);
        // Regions are pooled from the chosen continents only, so each region named lies on a
        // continent that is named too.
        for (const std::int32_t r : continent.regions)
            if (!model.regions[static_cast<std::size_t>(r)].sea) landRegions.push_back(r);
        // Taking the pick out of the list keeps a continent from being drawn twice; the regions
        // below are handled the same way.
        choices.erase(choices.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    const std::int32_t wanted = Between(random, 1, 3);
    for (std::int32_t k = 0; k < wanted && !landRegions.empty(); ++k) {
        const std::size_t pick = static_cast<std::size_t>(random.Below(static_cast<std::int32_t>(landRegions.size())));
        regions.push_back(model.regions[static_cast<std::size_t>(landRegions[pick])].tag);
        landRegions.erase(landRegions.begin() + static_cast<std::ptrdiff_t>(pick));
    }
}

// The values of ai\default_ai.txt; every country's file names each of
// them, so that a file read over the defaults leaves none of them behind.
struct Values {
    std::int32_t war = 30;
    std::int32_t naval = 1200;  // thousandths
    // In thousandths like naval, as is front: ValueLines passes all three through Decimal, so 1000
    // is written 1.000. The other fields are plain whole numbers.
    std::int32_t base = 1000;
    std::int32_t front = 1000;
    std::int32_t expansion = 2;
    std::int32_t tradingpost = 20;
    std::int32_t neighbour = 10;
    std::int32_t enemies = -5;
    std::int32_t traders = 40;
    std::int32_t monopoly = 20;
};

// Used for the default file and for each country's, so both hold the same keys in the same order.
// A field added to Values has to be written here as well, or it reaches neither.
std::string ValueLines(const Values& v) {
    std::string text;
    Line(text, "war", std::to_string(v.war));
    Line(text, "naval", Decimal(v.naval));
    Line(text, "base", Decimal(v.base));
    Line(text, "front", Decimal(v.front));
    Line(text, "expansion", std::to_string(v.expansion));
    Line(text, "tradingpost", std::to_string(v.tradingpost));
    Line(text, "neighbour", std::to_string(v.neighbour));
    Line(text, "enemies", std::to_string(v.enemies));
    Line(text, "traders", std::to_string(v.traders));
    Line(text, "monopoly", std::to_string(v.monopoly));
    return text;
}

// All countries draw from one random sequence, and each character draws a different number of
// times. An added or moved draw therefore changes the rest of this file and the files of the
// countries after it.
std::string Body(const WorldModel& model, const std::vector<SampleCountry>& countries, std::size_t i, const Place& place,
                 AICharacter character, XorShiftRandom& random) {
    const SampleCountry& c = countries[i];
    std::string text;
    Add(text, {"# ", c.name, ": ", kAICharacterNames[static_cast<std::size_t>(character)], "\n"});
    // Starts from the defaults; a character replaces only the values that mark it out, and the
    // others are still written.
    Values v;
    std::vector<std::string> combat, continents, regions;
    std::string blocks;
    switch (character) {
        case AICharacter::kWarlike: {
            // Its enemies: neighbours, else countries of its region or next
            // to it in the list.
            std::vector<std::size_t> candidates = place.neighbours;
            if (candidates.empty())
                for (std::size_t k = 0; k < countries.size(); ++k)
                    if (k != i && countries[k].reserved.empty() && countries[k].region == c.region) candidates.push_back(k);
            if (candidates.empty()) candidates.push_back(i + 1 < countries.size() ? i + 1 : i - 1);
            // The loop also ends when the candidates run out, so a country with one neighbour
            // names one enemy whatever the draw. A chosen candidate is removed and cannot be named
            // twice.
            const std::int32_t wanted = Between(random, 1, 3);
            for (std::int32_t k = 0; k < wanted && !candidates.empty(); ++k) {
                const std::size_t pick = static_cast<std::size_t>(random.Below(static_cast<std::int32_t>(candidates.size())));
                combat.push_back(countries[candidates[pick]].tag);
                candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
            }
            v.war = Between(random, 60, 100);
            v.front = 1500;
            v.expansion = Between(random, 0, 2);
            // Held back in `blocks` because these go after the plain values.
            blocks = "garrison = { war = 1.500 }\nconquer = { enemy = 1.500 }\n";
            break;
        }
        case AICharacter::kMercantile:
            v.war = Between(random, 0, 20);
            v.naval = Between(random, 1200, 1500);
            v.tradingpost = Between(random, 30, 60);
            v.traders = Between(random, 70, 100);
            v.monopoly = Between(random, 30, 60);
            break;
        case AICharacter::kColonial:
            ColonialLands(model, place, random, continents, regions);
            v.naval = Between(random, 1500, 2000);
            v.expansion = Between(random, 3, 8);
            v.tradingpost = Between(random, 10, 40);
            v.neighbour = Between(random, 20, 40);
            v.enemies = Between(random, -20, 0);
            break;
        case AICharacter::kCautious:
            v.war = Between(random, 0, 10);
            v.base = 1500;
            v.expansion = Between(random, 0, 1);
            blocks = "garrison = { fortress = 1.500 }\n";
            break;
    }
    NameList(text, "combat", combat);
    NameList(text, "continent", continents);
    NameList(text, "region", regions);
    text += ValueLines(v);
    text += blocks;
    // The coast is tested first, so an inland country makes no draw here. With a coast the chance
    // is one in three; the two below are one in eight for any country.
    if (place.coastal > 0 && random.Below(3) == 0) text += "galleys = yes\n";
    if (random.Below(8) == 0) text += "sreligion = yes\n";
    if (random.Below(8) == 0) text += "ferocity = yes\n";
    return text;
}

}  // namespace

std::vector<SampleAIPreferences> BuildSampleAIPreferences(World& world, const std::vector<SampleCountry>& countries) {
    const WorldModel& model = world.Model();
    XorShiftRandom random = world.RandomFor("ai_preferences");
    const std::vector<Place> places = Places(model, countries);
    std::vector<std::array<std::int32_t, 4>> scores;
    // All scores are drawn before any body, since the choice of characters has to compare every
    // country.
    for (const Place& place : places) scores.push_back(Scores(place, random));

    // The characters take turns, each choosing the free country it suits
    // best (the first in the list among equals).
    std::vector<SampleAIPreferences> out(countries.size());
    std::vector<bool> chosen(countries.size(), false);
    // There are as many turns as countries and each takes one, so a free country is left at every
    // turn and none ends without a character. Ten countries give the first two characters three
    // each and the last two two each.
    for (std::size_t turn = 0; turn < countries.size(); ++turn) {
        const std::size_t character = turn % 4;
        // The size of the list stands for none found yet; it is tested before scores[best] is
        // read.
        std::size_t best = countries.size();
        for (std::size_t i = 0; i < countries.size(); ++i)
            if (!chosen[i] && (best == countries.size() || scores[i][character] > scores[best][character])) best = i;
        chosen[best] = true;
        out[best].character = static_cast<AICharacter>(character);
    }
    for (std::size_t i = 0; i < countries.size(); ++i) {
        // Entries keep the order of `countries`, not that of the choosing; WriteAIPreferences
        // pairs the two by index.
        out[i].tag = countries[i].tag;
        out[i].body = Body(model, countries, i, places[i], out[i].character, random);
    }
    return out;
}

// Written from an untouched Values, so the initial values in that struct are the defaults of the
// game's file.
std::string DefaultAIPreferences() {
    std::string text = "# The computer player's default preferences: middling in everything.\n";
    text += ValueLines(Values{});
    return text;
}

namespace {

// The same list of countries must serve for the preferences and for the file names, because the
// two are matched by position. The default file does not depend on there being any country.
void WriteAIPreferences(World& world) {
    const std::vector<SampleCountry> countries = BuildSampleCountries(world);
    world.WriteFile("ai\\default_ai.txt", DefaultAIPreferences());
    const std::vector<SampleAIPreferences> preferences = BuildSampleAIPreferences(world, countries);
    for (std::size_t i = 0; i < countries.size(); ++i) {
        std::string path = "ai\\";
        path += SampleAIFileName(countries[i]);
        world.WriteFile(path, preferences[i].body);
    }
}

}  // namespace

// WriteAIPreferences has internal linkage and is named nowhere else, so this line is what ties it
// to the generator.
WORLDGEN_STEP("ai_preferences", kRankData, WriteAIPreferences);

}  // namespace worldgen
