/*
 * Picks the look of a siege's map marker from the first besieging unit still in play and applies
 * it only when the country or level differs. The siege overload passes in the units of side 0.
 */
#include "military/siege_display.h"

#include <algorithm>

#include "country/country.h"
#include "military/combat.h"
#include "military/unit.h"
#include "shell/unit_sprite.h"

void UpdateSiegeSprite(const CKVUnitList& besiegers, CUnitSprite& marker) {
    std::int32_t country = 0;
    std::int32_t level = 1;
    for (auto* node = besiegers.GetHead(); node != nullptr; node = node->next) {
        const CKVUnit* unit = node->item;
        if (node->deleted || unit == nullptr || unit->removed != 0) continue;
        if (unit->owner != nullptr) {
            country = unit->owner->GetArmyGraphics();
            level = std::max(1, unit->owner->GetLandUnitModel());
        }
        // The first live unit decides even without an owner, in which case country 0 and level 1
        // stand.
        break;
    }
    if (marker.GetCountry() == country && marker.GetLevel() == level) return;
    const UnitSpriteLook& look = marker.GetLook();
    marker.SetAppearance(country, look.type, look.action, look.direction, level);
}

void UpdateSiegeSprite(const CKVCombat& siege, CUnitSprite& marker) { UpdateSiegeSprite(siege.sides[0].units, marker); }
