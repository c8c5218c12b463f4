// The column titles of the end-of-year report's forces and land tables
// (leaders, armies, fleets, units in training, losses, provinces,
// colonies, structures) and the names of the two kinds of colony. The
// structures' improvement titles are the buildings' names of events.csv;
// the fortress title is the country texts' one.
#include "worldgen.h"

namespace worldgen {

namespace {

void WriteReportForcesTexts(World& world) {
    static constexpr const char* kTexts[][2] = {
        {"EYRLNAME", "Leader"},
        {"EYRLTYPE", "Kind"},
        {"EYRLRANK", "Rank"},
        {"EYRLCOMMISION", "Command"},
        {"EYRLLOCATION", "Location"},
        {"EYRLACTIVE", "Since"},
        {"EYRANAME", "Army"},
        {"EYRAPROV", "Province"},
        {"EYRAAREA", "Area"},
        {"EYRAREGION", "Region"},
        {"EYRFNAME", "Fleet"},
        {"EYRFPROV", "Province"},
        {"EYRFAREA", "Area"},
        {"EYRFREGION", "Region"},
        {"EYRRECLOCATION", "Province"},
        {"EYRRECAREA", "Area"},
        {"EYRRECREGION", "Region"},
        {"EYRRECINF", "Inf."},
        {"EYRRECCAV", "Cav."},
        {"EYRRECART", "Art."},
        {"EYRRECWARSHIPS", "War."},
        {"EYRRECGALLEYS", "Gal."},
        {"EYRRECTRANSPORTS", "Tra."},
        {"EYRRECREADY", "Ready"},
        {"EYRLOTYPE", "Kind"},
        {"EYRLOTOTAL", "Total"},
        {"EYRLOCOMBAT", "In battle"},
        {"EYRLOATT", "Attrition"},
        {"EYRLODIS", "Disbanded"},
        {"EYRTSPROVINCE", "Province"},
        {"EYRTSAREA", "Area"},
        {"EYRTSREGION", "Region"},
        {"EYRTSCITY", "City"},
        {"EYRTSPOP", "People"},
        {"EYRTSTAX", "Tax"},
        {"EYRTSMP", "Manpower"},
        {"EYRTSCONTROL", "Held"},
        {"EYRCOLCAT", "Kind"},
        {"EYRCOLPROV", "Province"},
        {"EYRCOLREG", "Region"},
        {"EYRCOLCONTINENT", "Continent"},
        {"EYRCOLSIZE", "Size"},
        {"EYRCOLCONTROL", "Held"},
        {"EYRCOLTP", "Trading post"},
        {"EYRCOLCOL", "Colony"},
        {"EYRSTRUPROV", "Province"},
        {"EYRSTRUMANU", "Manufactory"},
    };
    for (const auto& text : kTexts) world.AddText("interface.csv", text[0], text[1]);
}

}  // namespace

WORLDGEN_STEP("report forces texts", kRankData, WriteReportForcesTexts);

}  // namespace worldgen
