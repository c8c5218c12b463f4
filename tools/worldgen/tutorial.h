// The tutorial's chapters, tables, page picture and texts (tutorial.cpp).
#pragma once

#include <string>

namespace worldgen {

class World;

// Writes the nine chapter scenarios over the campaign's body (everything
// after its header's selectable nations), their step tables, the default
// table, the chapter page's picture and texts.
void WriteTutorialChapters(World& world, const std::string& campaignBody);

}  // namespace worldgen
