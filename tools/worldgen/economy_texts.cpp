// Texts of a country's economy: the tooltips of the envoy allowances and
// the force limits, and the messages of a stability drop, a dying colony
// and a destroyed army or fleet.
//
// The allowance lines take their values as the game gives them: a sign
// text and a decimal for the policy and stability terms, whole numbers for
// the counted terms and the maxima. The force-limit lines take one whole
// number each.
#include "worldgen.h"

namespace worldgen {

namespace {

void AddEconomyTexts(World& world) {
    const std::pair<const char*, const char*> envoys[] = {
        {"YEARLYCOL_FANTASY", "Colonists arrive as fast as you can use them."},
        {"YEARLYCOL_NOCOAST", "Without a coast or a frontier no colonists set out."},
        {"YEARLYCOL_POL", "Domestic policy: %s%.2f"},
        {"YEARLYCOL_FRONTIER", "Open frontier: +%.2f"},
        {"YEARLYCOL_SHIPYARD", "Shipyards: +%.2f"},
        {"YEARLYCOL_MAX", "At most %d colonists"},
        {"YEARLYMIS_POL", "Domestic policy: %s%.2f"},
        {"YEARLYMIS_MAX", "At most %d missionaries"},
        {"YEARLYMER_FANTASY", "Merchants arrive as fast as you can use them."},
        {"YEARLYMER_REL", "Coastal cores of the faith: +%d"},
        {"YEARLYMER_TRADE", "Trade technology: +%d"},
        {"YEARLYMER_COT", "Centres of trade: +%d"},
        {"YEARLYMER_COASTAL", "Coastal cores: +%d"},
        {"YEARLYMER_MONOPOLY", "Monopolies: +%d"},
        {"YEARLYMER_STAB", "Stability: %s%d"},
        {"YEARLYMER_POL", "Domestic policy: %s%.2f"},
        {"YEARLYMER_MAXYEAR", "At most %d merchants a year"},
        {"YEARLYMER_MAX", "At most %d merchants"},
        {"YEARLYDIP_KING", "The ruler: +%d"},
        {"YEARLYDIP_WAR", "At war: +%.2f"},
        {"YEARLYDIP_MAX", "At most %d diplomats"},
    };
    for (const auto& [key, text] : envoys) world.AddText(kInterfaceTable, key, text);

    const std::pair<const char*, const char*> limits[] = {
        {"MAXSHIP_PORT", "Home ports: %d"},
        {"MAXSHIP_SHIPYARDS", "Shipyards: %d"},
        {"MAXSHIP_MERC", "Merchants: %d"},
        {"MAXSHIP_MANU", "Naval equipment manufactories: %d"},
        {"MAXSHIP_PROD", "Naval goods produced: %d"},
        {"MAXSHIP_TRADE", "Naval goods traded: %d"},
        {"MAXMAN_MINIMUM", "Standing minimum: %d"},
        {"MAXMAN_ECO", "Economy: %d"},
        {"MAXMAN_POOL", "Manpower: %d"},
        {"MAXMAN_BARRA", "Barracks: %d"},
        {"MAXMAN_MANU", "Weapons manufactories: %d"},
        {"MAXMAN_PROD", "Army goods produced: %d"},
        {"MAXMAN_TRADE", "Army goods traded: %d"},
    };
    for (const auto& [key, text] : limits) world.AddText(kInterfaceTable, key, text);

    const std::pair<const char*, const char*> messages[] = {
        {"STABDROP", "Stability has fallen."},
        {"COLONYDIE", "The colony in %s has died out."},
        {"ARMYDESTROY", "An army has been destroyed in %s."},
        {"NAVYDESTROY", "A fleet has been destroyed in %s."},
    };
    for (const auto& [key, text] : messages) world.AddText(kInterfaceTable, key, text);
}

}  // namespace

WORLDGEN_STEP("economy texts", kRankData, AddEconomyTexts);

}  // namespace worldgen
