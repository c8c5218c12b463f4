// Texts of relations, alliances and wars: the relation-change message's
// action, change and standing texts, the lines of a war's description,
// the insults of a declaration, the "and" of a list of countries, the
// default causes of a refused vassalization and annexation, and the terms
// of a peace as others read them.
//
// Each text takes exactly the arguments its rule passes, in order: the
// battle and alliance lines (sign, value, the other country, the country),
// the occupation lines (peace value, province), the peace terms (the
// paying country, then the cash or the receiving country; a province and
// its new owner).
#include "worldgen.h"

namespace worldgen {

namespace {

void AddDiplomacyTexts(World& world) {
    const std::pair<const char*, const char*> texts[] = {
        {"RELCH_A_SGIFT", "A state gift"},
        {"RELCH_A_PGIFT", "A personal gift"},
        {"RELCH_A_INT", "An introduction"},
        {"RELCH_DEC_5", "fall sharply"},
        {"RELCH_DEC_4", "fall a great deal"},
        {"RELCH_DEC_3", "fall"},
        {"RELCH_DEC_2", "fall a little"},
        {"RELCH_DEC_1", "barely change for the worse"},
        {"RELCH_INC_1", "barely change for the better"},
        {"RELCH_INC_2", "improve a little"},
        {"RELCH_INC_3", "improve"},
        {"RELCH_INC_4", "improve a great deal"},
        {"RELCH_INC_5", "improve greatly"},
        {"RELCH_R_0", "devoted"},
        {"RELCH_R_1", "friendly"},
        {"RELCH_R_2", "cordial"},
        {"RELCH_R_3", "indifferent"},
        {"RELCH_R_4", "cool"},
        {"RELCH_R_5", "hostile"},
        {"RELCH_R_6", "bitter enemies"},
        {"WARDESC_US", "The enemy holds the whole of our country."},
        {"WARDESC_THEM", "We hold the whole of the enemy's country."},
        {"WARDESC_BATTLE", "%s%d from battles against %s by %s. "},
        {"WARDESC_ALLIANCE", "%s%d from battles against %s's alliance by %s. "},
        {"WARDESC_OCCUPIED", "%d for %s, held by the enemy. "},
        {"WARDESC_LIBERATED", "%d for %s, held by us. "},
        {"MESS_BADWORDS1", "Their envoy called our ruler a coward."},
        {"MESS_BADWORDS2", "Their herald burned our banner at the border."},
        {"MESS_BADWORDS3", "Their court laughs at our claims."},
        {"MESS_BADWORDS4", "Their ruler swore to take our capital by winter."},
        {"INVAND", "and"},
        {"VASSALREJECT_CAUSE_DEFAULT", "They will not bow to a foreign crown."},
        {"ANNEXREJECT_CAUSE_DEFAULT", "They mean to keep their own crown."},
        {"PEACETERM_ANNEX", "%s is annexed by %s. "},
        {"PEACETERM_QUO", "The war ends where it began. "},
        {"PEACETERM_CASH", "%s pays %d ducats. "},
        {"PEACETERM_PROV", "%s to %s"},
        {"PEACETERM_ACCESS", "%s grants military access. "},
        {"PEACETERM_VASSAL", "%s becomes a vassal. "},
        {"PEACETERM_CONV", "%s takes the victor's faith. "},
    };
    for (const auto& [key, text] : texts) world.AddText(kInterfaceTable, key, text);
}

}  // namespace

WORLDGEN_STEP("diplomacy texts", kRankData, AddDiplomacyTexts);

}  // namespace worldgen
