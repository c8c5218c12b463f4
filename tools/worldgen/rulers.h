// The sample world's historical rulers: for every country in play a line of
// monarchs reigning without gaps from the campaign's start to its end
// (db\monarchs\monarchs_<TAG>.txt) and its leaders arriving after the
// start (db\leaders\leaders_<TAG>.txt): generals and admirals, explorers and
// conquistadors of the colonising countries, privateers of some coasts. Ids are the country's index × 1000 plus
// the monarch's number, or plus 500 and the leader's number, so every id
// is unique and below 1,000,000.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace worldgen {

class World;
struct SampleCountry;

inline constexpr std::int32_t kRulersFromYear = 1419;
inline constexpr std::int32_t kRulersToYear = 1819;

struct SampleMonarch {
    std::int32_t id = 0;
    std::string name;
    std::int32_t fromYear = 0;
    std::int32_t toYear = 0;
    std::int32_t adm = 0;
    std::int32_t dip = 0;
    std::int32_t mil = 0;
};

// The monarchs of the country at that index of db\countries.txt, in order
// of their reigns; the same for every call of one world.
std::vector<SampleMonarch> SampleMonarchs(const World& world, const SampleCountry& country, std::int32_t index);
// The body of a `historicalmonarch` block: { id name category startdate
// deathdate ADM DIP MIL }.
std::string MonarchBlock(const SampleMonarch& monarch);

}  // namespace worldgen
