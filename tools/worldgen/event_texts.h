// The words of the sample world's events: what each choice does, said as
// a player would choose it, and a title and a story for each event that
// fit what its choices do and name the countries, places, faiths and goods
// of the world it happens in.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace worldgen {

// The kinds of event, which are also the names of their pictures.
inline constexpr const char* kEventStyles[] = {"generic", "war", "court", "trade", "faith", "disaster"};
inline constexpr int kEventStyleCount = 6;

// The name of a choice whose commands are the texts inside the command
// blocks ("type = cash value = -50", ...); `countryName` gives a country's
// name by its tag. Several commands are joined while the name stays short.
std::string ChoiceName(const std::vector<std::string>& commands,
                       const std::function<std::string(const std::string&)>& countryName);

// The kind of event a command belongs to (an index into kEventStyles); 0
// when it says nothing of one.
int CommandStyle(const std::string& command);

// What an event's story may name.
struct StoryNames {
    std::string country;    // whom it happens to
    std::string other;      // a neighbour
    std::string province;   // a province of the country
    std::string goods;      // what that province yields
    std::string religion;   // its faith
    std::string culture;    // its people
};

struct EventStory {
    std::string title;
    std::string text;
};

// A title and a story of the style for event `id`; a title already in
// `usedTitles` is passed over, and the one chosen is added to it.
EventStory TellEvent(int style, std::int32_t id, bool randomEvent, const StoryNames& names,
                     std::set<std::string>& usedTitles);

}  // namespace worldgen
