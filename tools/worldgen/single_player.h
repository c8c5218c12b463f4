// What the single-player page shows of the sample world's scenarios: each
// selectable nation's block in a scenario header (ratings, picture, texts)
// and the texts and picture behind it.
#pragma once

#include <string>

#include "countries.h"
#include "worldgen.h"

namespace worldgen {

// The header block of the nation: "TAG = { ... }" with its four ratings
// (1 to 5, from its place), picture and text keys.
std::string NationHeaderBlock(const SampleCountry& country, int place);
// The nation's picture and its history and strategy texts (once per
// nation, whichever scenario names it first).
void WriteNationPictureAndTexts(World& world, const SampleCountry& country, int place);

}  // namespace worldgen
