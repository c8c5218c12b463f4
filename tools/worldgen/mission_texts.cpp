// Texts of the eleven kinds of mission: a title and a description each,
// every "%s" taking the names the kind gives (a province, its owner or its
// region; a country and a region).
#include "worldgen.h"

namespace worldgen {

namespace {

void AddMissionTexts(World& world) {
    const std::pair<const char*, const char*> texts[] = {
        {"MISSION_TITLE_A", "Drive %s out of %s"},
        {"MISSION_DESC_A", "No province of %s may remain in %s when the time is up."},
        {"MISSION_TITLE_B", "Vassalise %s"},
        {"MISSION_DESC_B", "Make %s our vassal before the time is up."},
        {"MISSION_TITLE_C", "Destroy %s"},
        {"MISSION_DESC_C", "Wipe %s from the map before the time is up."},
        {"MISSION_TITLE_D", "Ally with %s"},
        {"MISSION_DESC_D", "Form a military alliance with %s before the time is up."},
        {"MISSION_TITLE_E", "Marry into %s"},
        {"MISSION_DESC_E", "A royal marriage with %s must bind our houses when the time is up."},
        {"MISSION_TITLE_F", "Take %s"},
        {"MISSION_DESC_F", "Hold %s, now a province of %s, when the time is up."},
        {"MISSION_TITLE_G", "Keep %s"},
        {"MISSION_DESC_G", "%s must still be ours, and in our hands, when the time is up."},
        {"MISSION_TITLE_H", "A shipyard in %s"},
        {"MISSION_DESC_H", "Build a shipyard in %s before the time is up."},
        {"MISSION_TITLE_I", "Discover %s"},
        {"MISSION_DESC_I", "Send explorers to find %s in %s before the time is up."},
        {"MISSION_TITLE_J", "Colonise %s"},
        {"MISSION_DESC_J", "Found a colony in %s in %s before the time is up."},
        {"MISSION_TITLE_K", "A trading post in %s"},
        {"MISSION_DESC_K", "Found a trading post in %s in %s before the time is up."},
    };
    for (const auto& [key, text] : texts) world.AddText("interface.csv", key, text);
}

}  // namespace

WORLDGEN_STEP("mission texts", kRankData, AddMissionTexts);

}  // namespace worldgen
