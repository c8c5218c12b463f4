// The texts of the report's diplomacy chapter and comparison page: the
// friends and enemies titles (formats of one text, the country's name), their
// column titles, the casus belli that never expires, and the alliance and war
// lines (an alliance's expiry: the month's name and the year; a war's sides
// joined by "against").
#include "worldgen.h"

namespace worldgen {

namespace {

void AddReportDiplomacyTexts(World& world) {
    const std::pair<const char*, const char*> texts[] = {
        {"EYRFRNATION", "Nation"},
        {"EYRFRVAS", "Vassal"},
        {"EYRFRMIL", "Allied"},
        {"EYRFRRM", "Married"},
        {"EYRFRTR", "No trade"},
        {"EYRFRMA", "Access"},
        {"EYRFRTA", "Trade pact"},
        {"EYRFRCB", "Casus belli"},
        {"EYRENNATION", "Nation"},
        {"EYRENWAR", "At war"},
        {"EYRENTRADE", "Refuses trade"},
        {"EYRENCB", "Casus belli"},
        {"EYRPERMANENT", "Permanent"},
        {"EYRALEXPIRY", "Alliance until %s %d"},
        {"EYRALAGAINST", "against"},
    };
    for (const auto& [key, text] : texts) world.AddText("interface.csv", key, text);
}

}  // namespace

WORLDGEN_STEP("report diplomacy texts", kRankData, AddReportDiplomacyTexts);

}  // namespace worldgen
