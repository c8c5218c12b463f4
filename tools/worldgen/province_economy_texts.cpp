// The texts of the province window's explanations: income, trade share,
// tax factor, population growth, revolt risk, supply and attrition, and the
// messages of centres of trade founded and removed.
#include "worldgen.h"

namespace worldgen {

namespace {

// Hands every key and template below to the world as they stand, with no number filled in here.
// The wording can change freely, but the conversions in a row must keep their count, order and
// types: PIWINC_TAX takes a floating-point number first and an integer second.
void WriteProvinceEconomyTexts(World& world) {
    // Named once so that all rows land in the same file. These texts go to provinces.csv, unlike
    // the player and proposal texts, which go to interface.csv.
    constexpr const char* kFile = "provinces.csv";
    // Signs are handled in three ways, and a row must match the value it is given. A fixed sign
    // needs a bare amount: "Pirates: -%d" with 3 reads "Pirates: -3", but with -3 it would read
    // "Pirates: --3". A "%s" before the number takes the sign as a string, and one after it takes
    // a unit: PROVTAX_SRE with "+", 10.0 and "%" reads "State religion: +10%". A plain "%d" shows
    // a minus only if the value has one. The PIWINC_DELAYED rows take no values and state the
    // rules in words, so they must be edited if those rules change.
    const std::pair<const char*, const char*> texts[] = {
        {"PIWINC_NONE", "No settlement. A colony grows into a city at %.0f times its founding size."},
        {"PIWINC_TPBASEETAX", "Trading post on a base tax of %d"},
        {"PIWINC_TAX", "Tax: %.2f (base tax %d)"},
        {"PIWINC_PROD", "Production: %.2f"},
        {"PIWINC_EXP", "Export: %.2f"},
        {"PIWINC_HARB", "Harbour: %d"},
        {"PIWINC_MANU", "Manufactory: %d"},
        {"PIWINC_PIRATES", "Pirates: -%d"},
        {"PIWINC_DELAYED1", "Tax is collected at the end of the year."},
        {"PIWINC_DELAYED2", "Production is paid every month."},
        {"PIWINC_DELAYED3", "Export income is paid at the end of the year."},
        {"PIWINC_DELAYED4", "Harbour income is paid at the end of the year."},
        {"PIWINC_DELAYED5", "The port is blockaded: tax and production are halved."},
        {"PIWTRADESHARE", "The province's share of its centre of trade."},
        {"PIWTRADEOVERSEAS", "Overseas trade: %d%s"},
        {"PIWTRADEBLOCKADE", "Blockaded home ports: %d%s"},
        {"PROVTAX_EXC", "War taxes: +%d%s"},
        {"PROVTAX_CUL", "Foreign culture: %d%s"},
        {"PROVTAX_REL", "Other religion: %d%s"},
        {"PROVTAX_SUP", "Overseas: %d%s"},
        {"PROVTAX_SRE", "State religion: %s%.0f%s"},
        {"PROVTAX_RRISK", "Revolt risk: %s%d%s"},
        {"PROVTAX_STAB", "Stability: %s%.0f%s"},
        {"PROVTAX_TOTAL", "Tax factor: %d%s"},
        {"POPGRWTH_STAB", "Stability: %.1f"},
        {"POPGRWTH_COT", "Centre of trade: %.1f"},
        {"POPGRWTH_COTN", "Next to a centre of trade: %.1f"},
        {"POPGRWTH_MANUFACTORY", "Manufactory: %.1f"},
        {"POPGRWTH_COLONY", "Young colony: %.1f"},
        {"POPGRWTH_ENEMY", "Enemy troops: %.1f"},
        {"POPGRWTH_OCCU", "Occupied: %.1f"},
        {"POPGRWTH_CITYRIGHTS", "City rights: %.1f"},
        {"POPGRWTH_SIEGE", "Under siege: %.1f"},
        {"POPGRWTH_LOOTED", "Looted: %.1f"},
        {"POPGRWTH_LOC", "Far from home: %.1f"},
        {"RRISK_TP_COL", "Trading posts and colonies do not revolt."},
        {"RRISK_RELIGION", "Religion: %s%d"},
        {"RRISK_CULTURE", "Culture: +%d"},
        {"RRISK_STAB", "Stability: %s%d"},
        {"RRISK_MANU", "Manufactory: %d"},
        {"RRISK_CAP", "Capital: %d"},
        {"RRISK_OCCU", "Occupied: +%d"},
        {"RRISK_BAILIFF", "Bailiff: +%d"},
        {"RRISK_COURTHOUSE", "Courthouse: %d"},
        {"RRISK_REB", "Rebels next door: +%d"},
        {"RRISK_EXHAU", "War weariness: +%d"},
        {"RRISK_BANKRUPTCY", "Bankruptcy: +%d"},
        {"RRISK_EVENT", "Events: %s%d"},
        {"RRISK_NATIONALISM", "Nationalism: +%d"},
        {"PROV_SUPPLY_1", "Province: %d"},
        {"PROV_SUPPLY_2", "Fortress: +%d"},
        {"PROV_SUPPLY_3", "Barracks: +%d"},
        {"PROV_SUPPLY_4", "Storm: %d"},
        {"PROV_SUPPLY_5", "Ice: %d"},
        {"PROV_SUPPLY_6", "Coast: %d"},
        {"PROV_SUPPLY_7", "Friendly port: %d"},
        {"PROV_SUPPLY_8", "Blockaded siege: +%d"},
        {"PROV_SUPPLY_9", "Winter: %d"},
        {"PROV_SUPPLY_10", "Tropical: %d"},
        {"PROV_ATTRITION_0", "Attrition"},
        {"PROV_ATTRITION_1", "Naval technology: %d"},
        {"PROV_ATTRITION_2", "Land technology: %d"},
        {"PROV_ATTRITION_3", "Out of supply: +%d"},
        {"PROV_ATTRITION_4", "Winter: +%d"},
        {"PROV_ATTRITION_5", "Tropical: +%d"},
        {"PROV_ATTRITION_6", "Desert: +%d"},
        {"PROV_ATTRITION_7", "Terrain: +%d (%s)"},
        {"PROV_ATTRITION_8", "Looted: +%d"},
        {"NEWCOT", "A centre of trade was founded in %s."},
        {"REMCOT", "The centre of trade in %s has declined."},
    };
    // The binding refers to the pairs in place, and the array's own length ends the loop, so
    // adding a row above is enough.
    for (const auto& [key, text] : texts) world.AddText(kFile, key, text);
}

}  // namespace

// The step's only entry point, as the function is local to this file.
WORLDGEN_STEP("province economy texts", kRankData, WriteProvinceEconomyTexts);

}  // namespace worldgen
