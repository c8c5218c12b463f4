// Texts of the program's shell: the loading captions shown while the
// program starts, and the date format with the month names.
#include "worldgen.h"

namespace worldgen {

namespace {

void AddShellTexts(World& world) {
    world.AddText("interface.csv", "INIT_SOUND", "Loading sounds and music...");
    world.AddText("interface.csv", "INIT_INTERFACE", "Building the interface...");
    world.AddText("interface.csv", "INIT_GAMEMAP_SPRITES", "Drawing the world map...");
    world.AddText("interface.csv", "INIT_GLOBALS", "Preparing the world...");
    world.AddText("interface.csv", "DATE_FORMAT", "<day> <month> <year>");
    static constexpr const char* kMonths[][2] = {
        {"JANUARY", "January"}, {"FEBRUARY", "February"}, {"MARCH", "March"},
        {"APRIL", "April"},     {"MAY", "May"},           {"JUNE", "June"},
        {"JULY", "July"},       {"AUGUST", "August"},     {"SEPTEMBER", "September"},
        {"OCTOBER", "October"}, {"NOVEMBER", "November"}, {"DECEMBER", "December"}};
    for (const auto& month : kMonths) world.AddText("interface.csv", month[0], month[1]);
}

}  // namespace

WORLDGEN_STEP("shell texts", kRankData, AddShellTexts);

}  // namespace worldgen
