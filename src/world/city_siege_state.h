// What a siege keeps in the besieged city while it runs: the breaches in
// the walls, the terms both sides bring to the siege rolls, the progress of
// the besiegers and the garrison's starvation. The siege combat fills and
// changes it; a month without a siege resets it.
#pragma once

#include <cstdint>

struct CKVCitySiegeState {
    // Breaches in the walls (saved with the siege as "siege_breaches").
    std::int32_t breaches = 0;
    // 0 to 3 from the besiegers' artillery against the fortress level.
    std::int32_t artilleryClass = 0;
    // The best siege skill among the besiegers' and the garrison's leaders.
    std::int32_t besiegerSiegeSkill = 0;
    std::int32_t garrisonSiegeSkill = 0;
    // The besiegers' progress, at most 8 (15 while the garrison is nearly
    // gone); saved as "siege_p".
    std::int32_t progress = 0;
    // The garrison side's fortress level.
    std::int32_t fortressLevel = 0;
    // The "siege" value of the province's terrain.
    std::int32_t terrainSiege = 0;
    // The garrison's starvation; saved as "siege_d".
    float damage = 0.0f;

    // Back to no siege, with the terrain's siege value.
    void Reset(std::int32_t terrain) {
        *this = CKVCitySiegeState{};
        terrainSiege = terrain;
    }

    // The besiegers' and the garrison's terms of a siege roll.
    std::int32_t GetBesiegerTerm() const { return besiegerSiegeSkill + artilleryClass; }
    std::int32_t GetGarrisonTerm() const {
        return terrainSiege + fortressLevel + garrisonSiegeSkill - static_cast<std::int32_t>(damage) - progress;
    }
};
