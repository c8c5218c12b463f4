// The texts the local player reads: the save messages, the settlement
// titles, the alert notifiers with their details, the relations summary,
// the top bar's roll-over texts with the bad-boy grades, and the map's
// roll-over texts. Each template takes the arguments the game fills in,
// in order.
#include "worldgen.h"

namespace worldgen {

namespace {

// Adds the table's rows to interface.csv and formats nothing itself: the conversions in each
// template go out as they stand and wait for the game's values. The pictures, pause texts and
// proposal popups belong to other steps, and two of those steps add rows to the same
// interface.csv. The keys here don't overlap with theirs, so a new key should be checked against
// those tables as well as this one.
void WritePlayerTexts(World& world) {
    // Each row is a key and its template. The conversions are a contract with the code that fills
    // them in: their number, order and types must stay as they are when the wording changes.
    // BAR_FLAG_I, given "+", 2, 3.5, 20.0, 1.0 and "Watched", reads "Stability +2, reputation 3.5
    // of 20 (falls 1.0 a year): Watched". The double backslash puts a backslash and the letter n
    // into the text, not a real line break. The spaces around " and " count, as that text joins
    // names. A row without its second string still compiles and holds a null pointer.
    static constexpr const char* kTexts[][2] = {
        {"AUTOSAVE", "Autosaving..."},
        {"QUICKLOAD", "Quick loading..."},
        {"QUICKSAVE", "Quick saving..."},
        {"NORMALSAVE", "Saving..."},
        {"HEAD_TP", "Trading post, level %d"},
        {"HEAD_CAPITAL", "Capital, %d inhabitants"},
        {"HEAD_COL", "Colony of rank %d, %d inhabitants"},
        {"HEAD_CITY", "City, %d inhabitants"},
        {"ALERT_BUDGET", "Budget deficit"},
        {"ALERT_REVOLT", "Revolt risk"},
        {"ALERT_POLICY_CHANGE", "A policy may be changed"},
        {"ALERT_LOW_MAINTENANCE", "Low maintenance at war"},
        {"ALERT_HIGH_MAINTENANCE", "High maintenance in peace"},
        {"ALERT_MAX_LEVEL", "Investment in %s at its highest level"},
        {"ALERT_TRUCE_EXPIRING", "A truce runs out"},
        {"ALERT_CB_EXPIRING", "A casus belli runs out"},
        {"ALERT_ATWAR", "At war"},
        {"ALERT_BUILD_IMPROVEMENTS", "Improvements can be built"},
        {"ALERT_FOREIGN_TERRITORY", "Armies in foreign territory"},
        {"ALERT_NAVAL_ATTRITION", "Fleets suffer attrition"},
        {"ALERT_LOAN_DUE", "A loan falls due"},
        {"ALERT_DEL_BUDGET", "You lose %.1f ducats a month: the treasury runs dry in %s."},
        {"ALERT_DEL_MAX_LEVEL", "Move the investment to another field."},
        {"ALERT_DEL_POLICY_CHANGE", "Your domestic policy may be changed now."},
        {"ALERT_DEL_LOW_MAINTENANCE", "Your troops are poorly paid while you are at war."},
        {"ALERT_DEL_HIGH_MAINTENANCE", "You pay full maintenance in peace time."},
        {"ALERT_DEL_TRUCE_EXPIRING_FMT", "%s: %s %d\\n"},
        {"ALERT_DEL_CB_EXPIRING_FMT", "%s: %s %d\\n"},
        {"ALERT_DEL_REVOLT_RISK", "Provinces at risk of revolt:\\n"},
        {"ALERT_DEL_REVOLT_RISK_FMT", "%s %d%s\\n"},
        {"ALERT_DEL_REVOLT_RISK_WEFMT", "%s %d%s (culture and religion %d)\\n"},
        {"ALERT_DEL_REVOLT_RISK_CTRL", "Held by rebels:\\n"},
        {"ALERT_DEL_REVOLT_RISK_CTRL_FMT", "%s\\n"},
        {"ALERT_DEL_MORE_PROVS", "and %d more\\n"},
        {"ALERT_DEL_ATWAR", "You are at war with:\\n"},
        {"ALERT_LIST_AND", " and "},
        {"ALERT_DEL_BUILD_IMPROVEMENTS_BAILIFF", "A bailiff can be placed in:\\n"},
        {"ALERT_DEL_BUILD_IMPROVEMENTS_CITYRIGHTS", "City rights can be granted in:\\n"},
        {"ALERT_DEL_BUILD_IMPROVEMENTS_COURTHOUSE", "A courthouse can be built in:\\n"},
        {"ALERT_DEL_FOREIGN_TERRITORY", "Armies standing in:\\n"},
        {"ALERT_DEL_NAVAL_ATTRITION", "Fleets under attrition:\\n"},
        {"ALERT_DEL_NAVAL_ATTRITION_FMT", "%s %.1f%s\\n"},
        {"ALERT_DEL_LOAN_DUE", "Loans falling due:\\n"},
        {"ALERT_DEL_LOAN_DUE_FMT", "%s: %d ducats in %s %d\\n"},
        {"ALERT_LOAN_BANK", "The bank"},
        {"ALR_WAR", "%s is at war with %s\\n"},
        {"ALR_VASSAL", "%s holds %s as a vassal since %s %d (%d years)\\n"},
        {"ALR_DYNASTIC", "%s and %s are joined by a royal marriage\\n"},
        {"ALR_MILITARY", "%s and %s are allies: %s, since %s %d\\n"},
        {"ALR_TRADE", "%s refuses trade with %s\\n"},
        {"ALR_PERMCB", "%s has a permanent casus belli against %s\\n"},
        {"ALR_TEMPCB", "%s has a casus belli against %s until %s %d\\n"},
        {"ALR_RELATION", "Relations between %s and %s: %s%d"},
        {"BADBOY0", "Honourable"},
        {"BADBOY1", "Trusted"},
        {"BADBOY2", "Respected"},
        {"BADBOY3", "Watched"},
        {"BADBOY4", "Suspected"},
        {"BADBOY5", "Distrusted"},
        {"BADBOY6", "Feared"},
        {"BADBOY7", "Infamous"},
        {"BADBOY8", "Despised"},
        {"BADBOY9", "Outcast"},
        {"BAR_FLAG_I", "Stability %s%d, reputation %.1f of %.0f (falls %.1f a year): %s"},
        {"BAR_FLAG_D", "Stability and reputation of your country."},
        {"BAR_SOLDIER_I", "Manpower %d of %d"},
        {"BAR_SOLDIER_D", "Your provinces give %d thousand men."},
        {"BAR_COLONIST_I", "Colonists %.1f, %.1f a year"},
        {"BAR_MISSIONARY_I", "Missionaries %.1f"},
        {"BAR_DIPLOMAT_I", "Diplomats %.1f"},
        {"BAR_MERCHANT_I", "Merchants %.1f"},
        {"BAR_TREASURY_I", "Treasury %d ducats, %.1f a month, tax %.1f a year"},
        {"BAR_TREASURY_D", "The money in your coffers."},
        {"BORDER", "Border"},
        {"RINFO", "%s"},
        {"ROWN", "Owned by %s"},
        {"ROWNCON", "Owned by %s, held by %s"},
        {"ROL_RRISK", "\\nRevolt risk %d%s"},
        {"CANTSENDCOLONIST1", "Another country owns this province."},
        {"CANTSENDCOLONIST2", "You cannot afford a colonist or a trader."},
        {"CANTSENDCOLONIST3", "A colony is already being founded here."},
        {"MINIMAP_DRO", "Click to move the map."},
    };
    // Column 0 is the key and column 1 the template. The loop takes its length from the array, so
    // a new row needs no count changed anywhere, and rows are added in the order of the table.
    for (const auto& text : kTexts) world.AddText("interface.csv", text[0], text[1]);
}

}  // namespace

// WritePlayerTexts is local to this file and nothing else here calls it, so this line is its only
// link to the generator. It reads nothing from the world and only adds texts, so it needs no
// result from the other steps of rank kRankData.
WORLDGEN_STEP("player texts", kRankData, WritePlayerTexts);

}  // namespace worldgen
