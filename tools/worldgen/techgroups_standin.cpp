// db\technologies\techgroups.txt with the names of the sample countries'
// technology groups. Stand-in until the technology tables are generated:
// one block per group with its speed, nothing else.
#include "countries.h"
#include "worldgen.h"

namespace worldgen {
namespace {

void WriteTechGroups(World& world) {
    std::string text;
    float speed = 1.0f;
    for (const char* name : kSampleTechGroups) {
        text.append(name).append(" = {\n\ttech_speed = ").append(std::to_string(speed).substr(0, 4)).append("\n}\n");
        speed -= 0.1f;
    }
    world.WriteFile("db\\technologies\\techgroups.txt", text);
}

}  // namespace

WORLDGEN_STEP("techgroups stand-in", kRankData, WriteTechGroups);

}  // namespace worldgen
