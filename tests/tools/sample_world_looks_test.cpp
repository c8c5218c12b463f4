// What a player meets in the sample world reads and looks like a game:
// events tell stories of their own with choices that say what they do,
// leaders carry names of their culture, units and nations are pictures a
// player tells apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "event_texts.h"

namespace {

const std::filesystem::path kWorld = VASTMERE_SAMPLE_WORLD_DIR;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The rows of a localisation table: key -> text.
std::map<std::string, std::string> Table(const char* name) {
    std::map<std::string, std::string> rows;
    std::ifstream file(kWorld / "localisation" / "english" / name, std::ios::binary);
    for (std::string line; std::getline(file, line);) {
        const std::size_t first = line.find(';');
        if (line.empty() || line[0] == '#' || first == std::string::npos) continue;
        const std::size_t second = line.find(';', first + 1);
        rows[line.substr(0, first)] = line.substr(first + 1, second - first - 1);
    }
    return rows;
}

// The quoted values of `name = "..."` in a text.
std::vector<std::string> QuotedNames(const std::string& text) {
    static const std::regex kName("name = \"([^\"]*)\"");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kName); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

TEST(SampleWorldLooks, EveryEventTellsItsOwnStoryWithChoicesNamedForWhatTheyDo) {
    const std::map<std::string, std::string> texts = Table("events.csv");
    std::set<std::string> titles, stories;
    std::map<std::string, std::set<std::string>> choicesOf;  // event id -> its choices' names
    int events = 0;
    for (const auto& [key, text] : texts) {
        if (key.rfind("EVENTNAME", 0) == 0) {
            ++events;
            EXPECT_TRUE(titles.insert(text).second) << key << " repeats the title " << text;
        } else if (key.rfind("EVENTDESC", 0) == 0) {
            EXPECT_TRUE(stories.insert(text).second) << key << " repeats the story " << text;
            EXPECT_GT(text.size(), 60u) << key << ": " << text;
        } else if (key.rfind("ACTIONNAME", 0) == 0) {
            const std::string event = key.substr(10, key.find('_') - 10);
            EXPECT_EQ(text.rfind("Choice", 0), std::string::npos) << key << ": " << text;
            EXPECT_GE(text.size(), 8u) << key << ": " << text;
            EXPECT_TRUE(choicesOf[event].insert(text).second) << "two choices of event " << event << " read " << text;
        }
    }
    EXPECT_EQ(events, 180);
    EXPECT_EQ(choicesOf.size(), 180u) << "every event has named choices";
}

// A choice's name comes from its commands: the words of the first, joined
// with the next while short, naming the country a tag stands for.
TEST(SampleWorldLooks, AChoiceIsNamedForItsCommands) {
    const auto name = [](const std::string& tag) { return tag == "FAL" ? std::string("Falfalia") : tag; };
    const struct {
        std::vector<std::string> commands;
        const char* expected;
    } kCases[] = {
        {{"type = war which = FAL"}, "Declare war on Falfalia"},
        {{"type = stability value = -1"}, "Let order slip"},
        {{"type = stability value = 1"}, "Restore order"},
        {{"type = relation which = -6 value = 25"}, "Court our neighbours"},
        {{"type = relation which = FAL value = -20"}, "Snub Falfalia"},
        {{"type = treasury value = 120", "type = infantry which = -2 value = 2000"}, "Fill the treasury and raise infantry"},
        {{"type = revoltrisk which = 24 value = -1 trigger = { year = 1500 }"}, "Ease the grievances"},
        {{"type = annex which = FAL value = no"}, "Unite with Falfalia"},
        {{"type = giveaccess which = FAL", "type = religiousrevolt which = -5", "type = mission"},
         "Grant Falfalia passage and let the zealots rise"},
        {{"type = nosuchthing"}, "Do as the council advises"},
        {{}, "Let it pass"},
    };
    for (const auto& c : kCases) EXPECT_EQ(worldgen::ChoiceName(c.commands, name), c.expected) << c.expected;
}

// No leader of the files, the campaign or the name lists is "<rank>
// <country>" or carries a country's name, and every country has a list of
// its culture's names for the random leaders it gets, so that none falls
// back on the country's name.
TEST(SampleWorldLooks, LeadersAreNamedFromTheirCulturesNames) {
    const std::map<std::string, std::string> countries = Table("countries.csv");
    std::set<std::string> ranks;
    for (const auto& [key, text] : Table("interface.csv"))
        if (key.rfind("RANK", 0) == 0) ranks.insert(text);
    ASSERT_FALSE(ranks.empty());

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kWorld / "db" / "leaders"))
        for (const std::string& n : QuotedNames(ReadFile(entry.path()))) names.push_back(n);
    const std::string campaign = ReadFile(kWorld / "scenarios" / "campaign.kvs");
    static const std::regex kLeader("leader = \\{ name = \"([^\"]*)\"");
    for (auto it = std::sregex_iterator(campaign.begin(), campaign.end(), kLeader); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    const std::string lists = ReadFile(kWorld / "db" / "leadernames.txt");
    for (const std::string& n : QuotedNames(lists)) names.push_back(n);
    ASSERT_GT(names.size(), 500u);
    for (const std::string& n : names) {
        const std::string first = n.substr(0, n.find(' '));
        EXPECT_EQ(ranks.count(first), 0u) << n;
        EXPECT_NE(n.find(' '), std::string::npos) << n << ": a given and a family name";
        for (const auto& [tag, country] : countries) EXPECT_EQ(n.find(country), std::string::npos) << n;
    }

    // Each ordinary country names its random leaders from its own list or
    // from the list of the country whose language it speaks.
    std::set<std::string> withList;
    static const std::regex kListHead("(^|\\n)([A-Z]{3}) = \\{");
    for (auto it = std::sregex_iterator(lists.begin(), lists.end(), kListHead); it != std::sregex_iterator(); ++it)
        withList.insert((*it)[2]);
    const std::string database = ReadFile(kWorld / "db" / "countries.txt");
    static const std::regex kCountry("(^|\\n)([A-Z]{3}) = \\{([^}]*)");
    static const std::regex kLanguage("leader_language = ([A-Z]{3})");
    int ordinary = 0;
    for (auto it = std::sregex_iterator(database.begin(), database.end(), kCountry); it != std::sregex_iterator(); ++it) {
        const std::string tag = (*it)[2];
        const std::string block = (*it)[3];
        if (block.find("policy") == std::string::npos) continue;  // a reserved country (rebels, ...)
        ++ordinary;
        std::smatch language;
        const std::string speaks = std::regex_search(block, language, kLanguage) ? std::string(language[1]) : tag;
        EXPECT_EQ(withList.count(speaks), 1u) << tag << " speaks " << speaks << ", which has no names";
    }
    EXPECT_GT(ordinary, 100);
}

// A small reader of the world's uncompressed pictures: the colour of every
// pixel, 8-bit ones through their colour table (index 0, clear, as -1).
struct FigurePicture {
    int width = 0;
    int height = 0;
    std::vector<std::int32_t> pixels;  // 0xRRGGBB, -1 clear; top row first

    std::int32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

FigurePicture ReadPicture(const std::filesystem::path& path) {
    const std::string b = ReadFile(path);
    const auto u8 = [&](std::size_t at) { return static_cast<std::uint8_t>(b.at(at)); };
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(u8(at) | u8(at + 1) << 8 | u8(at + 2) << 16 | u8(at + 3) << 24);
    };
    FigurePicture p;
    const std::size_t offset = u32(10), header = u32(14);
    p.width = static_cast<std::int32_t>(u32(18));
    const auto height = static_cast<std::int32_t>(u32(22));
    p.height = height < 0 ? -height : height;
    const int bits = u8(28) | u8(29) << 8;
    const std::size_t stride = (static_cast<std::size_t>(p.width) * static_cast<std::size_t>(bits / 8) + 3) & ~std::size_t{3};
    for (int y = 0; y < p.height; ++y) {
        const std::size_t row = offset + stride * static_cast<std::size_t>(height < 0 ? y : p.height - 1 - y);
        for (int x = 0; x < p.width; ++x) {
            if (bits == 24) {
                const std::size_t at = row + 3 * static_cast<std::size_t>(x);
                p.pixels.push_back(u8(at + 2) << 16 | u8(at + 1) << 8 | u8(at));
            } else {
                const std::uint8_t index = u8(row + static_cast<std::size_t>(x));
                const std::size_t entry = 14 + header + 4 * std::size_t{index};
                p.pixels.push_back(index == 0 ? -1 : u8(entry + 2) << 16 | u8(entry + 1) << 8 | u8(entry));
            }
        }
    }
    return p;
}

// How many pixels of the rectangle hold a colour other than `ground`.
int Ink(const FigurePicture& p, int left, int width, std::int32_t ground) {
    int ink = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = left; x < left + width; ++x) ink += p.At(x, y) != ground ? 1 : 0;
    return ink;
}

// How many pixels differ between two pictures of one size.
int Difference(const FigurePicture& a, const FigurePicture& b) {
    int different = 0;
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) different += a.pixels[i] != b.pixels[i] ? 1 : 0;
    return different;
}

// Every troop and ship picture has a figure on its plate, and no two kinds
// or levels look alike: a kind differs from every other in a good part of
// its pixels.
TEST(SampleWorldLooks, UnitPicturesHaveFiguresThatDifferByKindAndLevel) {
    const std::filesystem::path folder = kWorld / "gfx" / "interface" / "sorvel" / "reorganisation";
    std::map<std::string, FigurePicture> pictures;
    for (const char* kind : {"infantry", "cavalry", "artillery"})
        for (int level = 1; level <= 5; ++level)
            pictures[kind + std::to_string(level)] = ReadPicture(folder / (kind + std::to_string(level) + ".bmp"));
    for (const char* ship : {"warships", "galleys", "transports"}) pictures[ship] = ReadPicture(folder / (std::string(ship) + ".bmp"));
    for (const auto& [name, p] : pictures) {
        ASSERT_EQ(p.width, 50) << name;
        ASSERT_EQ(p.height, 30) << name;
        // The plate's colour is the one just inside the frame.
        EXPECT_GT(Ink(p, 1, 48, p.At(1, 1)), 50 * 30 / 6) << name << " shows a figure";
    }
    for (auto a = pictures.begin(); a != pictures.end(); ++a)
        for (auto b = std::next(a); b != pictures.end(); ++b) {
            const bool sameKind = a->first.substr(0, 4) == b->first.substr(0, 4);
            EXPECT_GT(Difference(a->second, b->second), sameKind ? 30 : 200) << a->first << " and " << b->first;
        }
}

// Every building of a town style draws something in every frame, its
// frames differ (a bigger church, a stronger fortress...), and the styles
// of two cultures differ.
TEST(SampleWorldLooks, TownBuildingsShowInEveryFrameAndGrow) {
    const std::filesystem::path buildings = kWorld / "gfx" / "buildings";
    const struct {
        const char* file;
        int frames;
        bool firstEmpty;  // the fortress ground shows nothing without a fortress
    } kBuildings[] = {
        {"house1.bmp", 3, false}, {"house2.bmp", 3, false}, {"house3.bmp", 3, false}, {"house4.bmp", 3, false},
        {"fort.bmp", 7, false}, {"fort_bg.bmp", 7, true}, {"manufactories.bmp", 6, false}, {"barracks.bmp", 2, false},
        {"port.bmp", 3, false}, {"church.bmp", 11, false}, {"trading.bmp", 6, false}, {"bailiff.bmp", 2, false},
        {"mayor.bmp", 2, false}, {"sheriff.bmp", 2, false},
    };
    std::vector<std::filesystem::path> styles;
    for (const auto& entry : std::filesystem::directory_iterator(buildings)) styles.push_back(entry.path());
    ASSERT_GE(styles.size(), 2u);
    std::sort(styles.begin(), styles.end());
    for (const auto& b : kBuildings) {
        const FigurePicture p = ReadPicture(styles.front() / b.file);
        const int frame = p.width / b.frames;
        ASSERT_EQ(frame * b.frames, p.width) << b.file;
        std::set<std::vector<std::int32_t>> looks;
        for (int f = 0; f < b.frames; ++f) {
            std::vector<std::int32_t> look;
            for (int y = 0; y < p.height; ++y)
                for (int x = f * frame; x < (f + 1) * frame; ++x) look.push_back(p.At(x, y));
            looks.insert(look);
            if (!(b.firstEmpty && f == 0)) {
                EXPECT_GT(Ink(p, f * frame, frame, -1), frame * p.height / 20) << b.file << " frame " << f;
            }
        }
        EXPECT_EQ(looks.size(), static_cast<std::size_t>(b.frames)) << b.file << ": each frame its own";
    }
    EXPECT_NE(ReadFile(styles.front() / "house1.bmp"), ReadFile(styles.back() / "house1.bmp"))
        << "two cultures build alike";
    EXPECT_NE(ReadFile(styles.front() / "house1.bmp"), ReadFile(styles.front() / "house2.bmp"));
}

// Every country and each of its flag names has a flag and a shield of its
// own.
TEST(SampleWorldLooks, EveryNationCarriesItsOwnFlagAndShield) {
    std::map<std::string, std::string> seen;
    int shields = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kWorld / "gfx" / "map" / "shields" / "classic")) {
        if (!entry.is_regular_file()) continue;
        ++shields;
        const std::string name = entry.path().filename().string();
        const auto [it, added] = seen.emplace(ReadFile(entry.path()), name);
        EXPECT_TRUE(added) << name << " looks like " << it->second;
    }
    EXPECT_GT(shields, 200);
    std::set<std::string> flags;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kWorld / "gfx" / "map" / "flags")) {
        if (!entry.is_regular_file()) continue;
        ++count;
        EXPECT_TRUE(flags.insert(ReadFile(entry.path())).second) << entry.path().filename();
    }
    EXPECT_EQ(count, shields);
}

}  // namespace
