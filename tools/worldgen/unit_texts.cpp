// Texts of armies and fleets: the morale levels and the lines that explain
// a unit's attrition. The attrition lines are templates whose "%s" take the
// figures in the order the game passes them.
#include "worldgen.h"

namespace worldgen {

namespace {

void AddUnitTexts(World& world) {
    const std::pair<const char*, const char*> texts[] = {
        {"INVINCIBLE", "Invincible"},
        {"VERYSTRONG", "Very strong"},
        {"STRONG", "Strong"},
        {"DISCIPLINED", "Disciplined"},
        {"WEAK", "Weak"},
        {"BREAKING", "Breaking"},
        {"PANIC", "Panic"},
        // Armies: the heading; the fleet's rate aboard; regiments in the
        // province; the supply (a sign, then the value); the commander; the
        // rest of the limit.
        {"LU_ATTRITION_I0", "Attrition of the army: "},
        {"LU_ATTRITION_I1", "Aboard a fleet: %s\\%% a month. "},
        {"LU_ATTRITION_I2", "Regiments in the province: %s "},
        {"LU_ATTRITION_I3", "Supply: %s%s "},
        {"LU_ATTRITION_I4", "Commander: %s "},
        {"LU_ATTRITION_I5", "Above the province's attrition: %s "},
        // Fleets: the heading; a blockade; the commander; the rest; the
        // months at sea; in port; beside the country's own coast.
        {"NU_ATTRITION_I0", "Attrition of the fleet: "},
        {"NU_ATTRITION_I2", "Blockading: +%s "},
        {"NU_ATTRITION_I4", "Admiral: %s "},
        {"NU_ATTRITION_I5", "Limited by the fleet's size: %s "},
        {"NU_ATTRITION_I6", "Months at sea: +%s "},
        {"NU_ATTRITION_I7", "In port: no attrition. "},
        {"NU_ATTRITION_I8", "Beside our own coast: no attrition. "},
        {"NU_ATTRITION_D", "Fleets at sea lose ships the longer they stay out."},
        // An envoy on the map: its country, then where it goes.
        {"MECENATROLLOVER", "Envoy of %s bound for %s"},
    };
    for (const auto& [key, text] : texts) world.AddText(kInterfaceTable, key, text);
}

}  // namespace

WORLDGEN_STEP("unit texts", kRankData, AddUnitTexts);

}  // namespace worldgen
