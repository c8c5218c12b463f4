// Texts of a country's books, policy and victory points: the ledger's
// category names, the names and descriptions of the policy sliders, the
// lines of a slider's effects and the victory-point categories.
//
// The effect lines take (sign, value) and, where they show a percentage, a
// third text, the percent sign; the integer lines take (sign, whole value).
#include "worldgen.h"

namespace worldgen {

namespace {

// Fills the interface table from four fixed lists and draws nothing from the world's random
// generator, so these texts are the same for every seed. The generator fails on a key added twice,
// so a new row needs a key that no other text uses; two keys may share one wording, as "Gifts"
// does for income and expense.
void AddCountryTexts(World& world) {
    const std::pair<const char*, const char*> ledger[] = {
        {"INCOMETAX", "Taxes"}, {"INCOMETRADE", "Trade"}, {"INCOMEPRODUCTION", "Production"},
        {"INCOMEPRODFAC", "Manufactories"}, {"INCOMEINFLATIONGOODS", "Minted money"},
        {"INCOMEVASSAL", "Vassals"}, {"INCOMELOAN", "Loans"}, {"INCOMEGIFT", "Gifts"},
        {"INCOMESOW", "Spoils of war"}, {"INCOMEDTAX", "Special taxes"},
        {"INCOMEEXPORTDUTIES", "Export duties"}, {"INCOMEHARBORFEES", "Harbour fees"},
        {"EXPENSEAM", "Army upkeep"}, {"EXPENSEFM", "Fleet upkeep"}, {"EXPENSEARMY", "New armies"},
        {"EXPENSEFLEET", "New fleets"}, {"EXPENSEFORT", "Fortresses"}, {"EXPENSECOL", "Colonists"},
        {"EXPENSETRA", "Traders"}, {"EXPENSEMIS", "Missionaries"}, {"EXPENSEMER", "Merchants"},
        {"EXPENSERSR", "Research"}, {"EXPENSESTAB", "Stability"}, {"EXPENSEPE", "Production efficiency"},
        {"EXPENSECITY", "Cities"}, {"EXPENSELOAN", "Loans repaid"}, {"EXPENSEINTEREST", "Interest"},
        {"EXPENSEGIFT", "Gifts"}, {"NONE", "-"},
    };
    for (const auto& [key, text] : ledger) world.AddText(kInterfaceTable, key, text);

    // Each row packs both ends of a slider into one string, left end first, with a single '|'
    // between them. Row order matters: it sets the number in the POLICYDESC_ keys, from 0 for ARI
    // to 7 for SER, so moving a row renumbers the descriptions while the DOMNAME_ keys stay the
    // same.
    const std::pair<const char*, const char*> ends[] = {
        {"ARI", "Aristocracy|Plutocracy"}, {"CEN", "Centralization|Decentralization"},
        {"INN", "Innovative|Narrowminded"}, {"MER", "Mercantilism|Free trade"},
        {"OFF", "Offensive|Defensive"},     {"LAN", "Land|Naval"},
        {"QUA", "Quality|Quantity"},        {"SER", "Serfdom|Free subjects"},
    };
    int number = 0;
    for (const auto& [key, both] : ends) {
        const std::string text(both);
        // For "Aristocracy|Plutocracy" the bar is at 11, so the left end is the first 11
        // characters and the right end starts at 12. A row without a bar would not fail: find
        // gives npos, npos + 1 wraps to 0, and both ends become the whole string.
        const std::size_t bar = text.find('|');
        world.AddText(kInterfaceTable, std::string("DOMNAME_") + key + "_L", text.substr(0, bar));
        world.AddText(kInterfaceTable, std::string("DOMNAME_") + key + "_R", text.substr(bar + 1));
        // The counter advances once per row, after its value is used, so the first row writes
        // POLICYDESC_0 as "Move toward Aristocracy or Plutocracy."
        world.AddText(kInterfaceTable, "POLICYDESC_" + std::to_string(number++),
                      "Move toward " + text.substr(0, bar) + " or " + text.substr(bar + 1) + ".");
    }

    // These are printf-style formats stored unfilled, so the number, order and type of the
    // conversions must match what the caller passes: a %d line needs an integer and a %.1f line a
    // floating-point value. With "+", 5.0 and "%", the ending %s%.0f%s gives "+5%"; the percent
    // sign arrives as an argument and needs no escape here. DOMESTIC_O_FORT differs in taking one
    // more text first, ahead of the sign.
    const std::pair<const char*, const char*> effects[] = {
        {"DOMESTIC_A_CAV", "Cavalry cost: %s%.1f"},
        {"DOMESTIC_A_WAR", "Warship cost: %s%.1f"},
        {"DOMESTIC_DIP", "Diplomatic skill: %s%.1f"},
        {"DOMESTIC_A_TE", "Trade efficiency: %s%.0f%s"},
        {"DOMESTIC_S_PRO", "Production efficiency: %s%.0f%s"},
        {"DOMESTIC_C_REB", "Revolt risk: %s%.1f"},
        {"DOMESTIC_C_WAR", "Warship cost: %s%.1f"},
        {"DOMESTIC_C_TECH", "Research cost: %s%.0f%s"},
        {"DOMESTIC_C_PRO", "Production efficiency: %s%.0f%s"},
        {"DOMESTIC_I_STAB", "Stability cost: %s%.0f%s"},
        {"DOMESTIC_I_WAR", "Warship cost: %s%.1f"},
        {"DOMESTIC_I_TECH", "Research cost: %s%.0f%s"},
        {"DOMESTIC_I_MISS", "Missionaries: %s%.1f"},
        {"DOMESTIC_I_COL", "Colonists: %s%.1f"},
        {"DOMESTIC_M_COL", "Colonists: %s%.1f"},
        {"DOMESTIC_M_MER", "Merchants: %s%.1f"},
        {"DOMESTIC_M_REF", "Trade refusals tolerated: %s%.1f"},
        {"DOMESTIC_M_COS", "Merchant cost: %s%.0f%s"},
        {"DOMESTIC_O_ART", "Artillery cost: %s%.1f"},
        {"DOMESTIC_O_SHO", "Leader shock: %s%d"},
        {"DOMESTIC_O_SIE", "Leader siege: %s%d"},
        {"DOMESTIC_O_MOR", "Land morale: %s%.2f"},
        {"DOMESTIC_O_FORT", "%s cost: %s%.0f%s"},
        {"DOMESTIC_L_INF", "Infantry cost: %s%.1f"},
        {"DOMESTIC_L_CAV", "Cavalry cost: %s%.1f"},
        {"DOMESTIC_L_WAR", "Warship cost: %s%.1f"},
        {"DOMESTIC_L_GAL", "Galley cost: %s%.1f"},
        {"DOMESTIC_L_TRA", "Transport cost: %s%.1f"},
        {"DOMESTIC_L_LAN", "Land morale: %s%.2f"},
        {"DOMESTIC_L_NAV", "Naval morale: %s%.2f"},
        {"DOMESTIC_L_COL", "Colonists: %s%.1f"},
        {"DOMESTIC_L_ADJ", "Land force limit: %s%.0f%s"},
        {"DOMESTIC_Q_MAN", "Manpower: %s%.0f%s"},
        {"DOMESTIC_Q_INF", "Infantry cost: %s%.1f"},
        {"DOMESTIC_Q_CAV", "Cavalry cost: %s%.1f"},
        {"DOMESTIC_Q_LAN", "Land morale: %s%.2f"},
        {"DOMESTIC_Q_FIR", "Leader fire: %s%d"},
        {"DOMESTIC_S_INF", "Infantry cost: %s%.1f"},
        {"DOMESTIC_S_STA", "Stability cost: %s%.0f%s"},
        {"DOMESTIC_S_LAN", "Land morale: %s%.2f"},
    };
    for (const auto& [key, text] : effects) world.AddText(kInterfaceTable, key, text);
    world.AddText(kInterfaceTable, "EYRTSFORTLEVEL", "Fortress");

    // As in the ledger list, the keys are stored whole, without prefix or number, so the order of
    // these rows has no effect on the result.
    const std::pair<const char*, const char*> points[] = {
        {"BVPECO", "Economy"}, {"BVPPEACE", "Peace"}, {"BVPBATTLE", "Battles"}, {"BVPDIP", "Diplomacy"},
        {"BVPEST", "Establishments"}, {"BVPDISC", "Discoveries"}, {"BVPMISS", "Missions"},
    };
    for (const auto& [key, text] : points) world.AddText(kInterfaceTable, key, text);
}

}  // namespace

// The function is local to this source file and nothing else here calls it, so without this
// registration none of these texts would reach the table.
WORLDGEN_STEP("country texts", kRankData, AddCountryTexts);

}  // namespace worldgen
