// The names of the sample world's people: each culture names its leaders
// in its own manner, a given name of its family of languages and a family
// name made of its own sounds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace worldgen {

// How many given names each family of languages has.
inline constexpr std::uint32_t kGivenNamesPerCulture = 10;

// A person of the culture (a region's culture number, the countries'
// cultureGroup): the given name `given` (taken modulo
// kGivenNamesPerCulture) and a family name of two or three of the
// culture's syllables, drawn with `below(n)` (a number from 0 to n - 1).
// At most 24 letters.
std::string PersonName(std::int32_t culture, std::uint32_t given,
                       const std::function<std::uint32_t(std::uint32_t)>& below);

}  // namespace worldgen
