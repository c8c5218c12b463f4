// The computer player's preference files of the sample world: ai\<TAG>.txt
// for every country of db\countries.txt and the middling ai\default_ai.txt.
#pragma once

#include <string>
#include <vector>

#include "countries.h"

namespace worldgen {

class World;

// Each country's nature, from its place (coast, neighbours, land to settle
// within reach) and the seed.
enum class AICharacter { kWarlike, kMercantile, kColonial, kCautious };
inline constexpr const char* kAICharacterNames[] = {"warlike", "mercantile", "colonial", "cautious"};

struct SampleAIPreferences {
    std::string tag;
    AICharacter character = AICharacter::kCautious;
    // The file's keys (no braces): the text of ai\<TAG>.txt and of an inline
    // block.
    std::string body;
};

// One entry per country, in the order of db\countries.txt.
std::vector<SampleAIPreferences> BuildSampleAIPreferences(World& world, const std::vector<SampleCountry>& countries);

// The file name a country's blocks give: "<TAG>.txt".
inline std::string SampleAIFileName(const SampleCountry& country) { return country.tag + ".txt"; }

// The middling defaults of ai\default_ai.txt.
std::string DefaultAIPreferences();

}  // namespace worldgen
