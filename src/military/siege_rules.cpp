/*
 * Pure siege arithmetic: each function works from its arguments and the defines, and keeps nothing
 * between calls. The dice are thrown by the caller, which passes in the roll or draw.
 * GetSiegeRollEffect turns a roll into an effect, and ApplySiegeRoll then books it on the city's
 * state, which UpdateCitySiegeState also writes.
 */
#include "military/siege_rules.h"

#include <algorithm>

#include "core/defines.h"
#include "military/unit.h"
#include "world/city_siege_state.h"

namespace {
// Truncates before the caller multiplies, so a define of 2.9 counts as 2 for each level.
std::int32_t SiegeRulesWholeDefine(int entry) { return static_cast<std::int32_t>(GetDefine(entry)); }
}  // namespace

// The level loses its fraction first: 2.7 raises the garrison of level 2, and a level below 1
// raises none. Halving comes last, on each arm by itself, so odd totals round down.
GarrisonSize GetGarrisonSize(float fortressLevel, bool canBuildCavalry, bool canBuildArtillery, bool fullCity) {
    const std::int32_t level = static_cast<std::int32_t>(fortressLevel);
    GarrisonSize size;
    size.infantry = level * SiegeRulesWholeDefine(DEF_FORTRESS_INF_SIZE);
    size.cavalry = canBuildCavalry ? level * SiegeRulesWholeDefine(DEF_FORTRESS_CAV_SIZE) : 0;
    size.artillery = canBuildArtillery ? level * SiegeRulesWholeDefine(DEF_FORTRESS_ART_SIZE) : 0;
    if (!fullCity) {
        size.infantry /= 2;
        size.cavalry /= 2;
        size.artillery /= 2;
    }
    return size;
}

std::int32_t GetCoverForceSize(std::int32_t fortressLevel) { return fortressLevel * SiegeRulesWholeDefine(DEF_COVER_FORCE_SIZE); }

std::int32_t GetSiegeForceSize(std::int32_t fortressLevel) { return fortressLevel * SiegeRulesWholeDefine(DEF_SIEGE_FORCE_SIZE); }

// The highest class is tested first. At level 3 the thresholds are 120, 75 and 30 guns, so 80 guns
// give class 2.
std::int32_t GetArtilleryClass(std::int32_t artillery, std::int32_t fortressLevel) {
    // In 64 bits: a modded level or a huge artillery count must not wrap.
    const std::int64_t a = artillery;
    const std::int64_t l = fortressLevel;
    if (a >= 40 * l) return 3;
    if (a >= 25 * l) return 2;
    if (a >= 10 * l) return 1;
    return 0;
}

std::int32_t GetSiegeDayInterval(bool allowsFastSieges, std::int32_t landLevel, std::int32_t firstFastLevel) {
    if (!allowsFastSieges) return 30;
    // A first level of -1 counts as 0. With first level 5, land level 8 gives 19 - 6 = 13 days,
    // and from level 11 on the floor of 7 holds.
    const std::int64_t since = static_cast<std::int64_t>(landLevel) - std::max(firstFastLevel, 0);
    return static_cast<std::int32_t>(std::max<std::int64_t>(19 - 2 * since, 7));
}

// A roll below 5, negative ones included, keeps the defaults and does nothing. The steps are not
// cumulative: 13 kills a tenth of the garrison but adds no progress or breach.
SiegeRollEffect GetSiegeRollEffect(std::int32_t roll) {
    SiegeRollEffect effect;
    if (roll >= 14) {
        effect.surrender = true;
    } else if (roll == 13) {
        effect.losses = 0.1f;
    } else if (roll >= 11) {
        effect.breaches = 1;
        effect.progress = 2;
    } else if (roll >= 8) {
        effect.progress = 3;
        effect.losses = 0.03f;
    } else if (roll >= 5) {
        effect.progress = 1;
        effect.losses = 0.01f;
    }
    return effect;
}

void ApplySiegeRoll(CKVCitySiegeState& state, const SiegeRollEffect& effect, bool cutOff) {
    if (effect.surrender) return;
    state.progress += effect.progress;
    state.breaches += effect.breaches;
    if (cutOff) {
        state.damage += 0.3f;
    } else {
        state.damage -= 0.3f;
        // Stops the starvation from going negative and clears the small remainder that repeated
        // float steps of 0.3 can leave.
        if (state.damage < 0.01f) state.damage = 0.0f;
    }
    state.progress = std::min(state.progress, kMaxSiegeProgress);
}

void UpdateCitySiegeState(CKVCitySiegeState& state, const CKVUnitList& besiegers, const CKVUnitList& garrison,
                          std::int32_t fortressLevel) {
    state.besiegerSiegeSkill = besiegers.GetBestSiege();
    state.fortressLevel = fortressLevel;
    state.artilleryClass = GetArtilleryClass(besiegers.TotalArtillery(), fortressLevel);
    // A garrison of 99 triggers the jump, one of 100 does not.
    if (garrison.GetTotalSize() < kNearlyGoneGarrison) state.progress = kNearlyGoneProgress;
    state.garrisonSiegeSkill = garrison.GetBestSiege();
}

float GetFortressLevelLoss(std::int32_t draw, float fortressLevel) {
    const std::int32_t chance = SiegeRulesWholeDefine(DEF_FORTRESS_DAMAGE_CHANCE);
    // With a chance of 10, draws 90 to 99 cost levels. Level 3.5 then loses 1, level 1.4 only 0.4.
    if (draw < 100 - chance || !(fortressLevel > 1.0f)) return 0.0f;
    return std::min(1.0f, fortressLevel - 1.0f);
}

float GetFallenCityLoss(std::int32_t besiegerSize, float population) {
    if (!(population > kFallenCityFloor)) return 0.0f;
    // 30000 besiegers cost 300 people, but a city of 5120 loses only the 120 above the floor.
    const float share = std::min(static_cast<float>(besiegerSize) * 0.01f, 1000.0f);
    return std::max(0.0f, std::min(share, population - kFallenCityFloor));
}
