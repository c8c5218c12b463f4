#include "ai/foreign_rules.h"

#include <algorithm>
#include <cmath>

#include "ai/peace_negotiation.h"

std::int32_t ForeignFirstThinkDelay(CAIDraws& draws) {
    const auto bit = static_cast<std::int32_t>(draws.Next() % 2);
    const auto third = static_cast<std::int32_t>(draws.Next() % 3);
    return 1 + bit + 2 * third;
}

std::int32_t ForeignThinkDelay(std::int32_t aggressiveness, std::int32_t diplomacy, bool atWar, CAIDraws& draws) {
    const std::int32_t k = std::clamp(aggressiveness, 0, 4);
    const std::int32_t s = std::min(diplomacy, 9);
    const std::int32_t spread = draws.Below(36 - 6 * k);
    const auto step = static_cast<std::int32_t>(draws.Next() % 3) + 5;
    std::int32_t d = spread + step * (6 - k) - s + 5;
    if (atWar) d /= 5;
    return std::max(d, 1);
}

std::int32_t PlacePlan(const std::vector<PlanSlot>& children, std::int32_t type, float priority) {
    if (priority > 0.001f && children.empty()) return 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i].type == type && priority < 50.0f) return -1;
        if (children[i].rootPriority < priority) return static_cast<std::int32_t>(i);
    }
    return static_cast<std::int32_t>(children.size());
}

float AdjustWarTargetScore(const WarTargetCandidate& c, std::int32_t focus) {
    float s = c.score;
    if (focus == 2 && c.borders && c.annexableReligion) s -= 99.0f;
    if (c.combat) s = s < -25.0f ? s * 2.5f : -25.0f;
    return s;
}

std::int32_t ChooseWarTarget(const std::vector<WarTargetCandidate>& candidates, std::int32_t focus) {
    std::int32_t best = 0;
    float lowest = 0.0f;
    for (const WarTargetCandidate& c : candidates) {
        const float s = AdjustWarTargetScore(c, focus);
        if (s < lowest) {
            lowest = s;
            best = c.country;
        }
    }
    return best;
}

bool IsArmyNearby(double ownTotal, double ownNear, double targetTotal, double targetNear) {
    if (ownTotal < 0.05) return false;
    return (ownTotal * 0.25 > targetTotal && ownNear > 0.0) || (targetNear * 0.15 <= ownNear && ownNear > ownTotal * 0.1);
}

float FinancesFigure(const FinancesInput& in) {
    float f = 5.0f * in.manpower + in.treasury + (in.stability > 0.0f ? 50.0f : 150.0f) * in.stability +
              12.0f * in.monthlyIncome - 24.0f * in.monthlyUpkeep;
    if (in.fullCities >= 2)
        f += in.incomeSize;
    else
        f -= 50.0f * static_cast<float>(in.targetFullCities);
    f -= 50.0f * std::trunc(in.warExhaustion);
    f -= in.badboyLimit != 0.0f ? in.badboy / in.badboyLimit * 100.0f : 0.0f;
    f -= 50.0f * static_cast<float>(in.rebelHeld);
    for (const std::int32_t y : in.recentDecades)
        if (y < 3) f -= 50.0f * static_cast<float>(3 - y);
    return f;
}

WarWanted DecideWarWanted(const WarWantedInput& in) {
    const auto at = [](std::int32_t step, bool wanted) { return WarWanted{wanted, step}; };
    // No war without a target, while at war, already at war with it, or under a truce.
    if (!in.targetExists || in.ownAtWar || in.atWarWithTarget || in.truce) return at(1, false);
    // Not far behind in land technology, unless the target is much smaller.
    if (in.ownLandTech < in.targetLandTech - 2 && !(in.targetProvinces * 3 < in.ownProvinces)) return at(2, false);
    // Not against a much stronger army.
    if (!(in.targetArmyStrength * 0.8 <= in.ownArmyStrength)) return at(3, false);
    // Not while war-weary.
    if (in.warExhaustion >= 1.0f) return at(4, false);
    // Not against a friend, nor with infamy beyond the country's size.
    if (in.relation > in.warPreference / 30.0f + 140.0f || in.badboy > in.incomeSize) return at(5, false);
    // Not soon after a bankruptcy.
    if (in.inBankruptcyMonths) return at(6, false);
    // Not while rebels hold too many provinces.
    if (in.rebelHeld > std::min(2, in.cityCount / 10)) return at(7, false);
    // Not while consolidating, against a target of little infamy.
    if (in.focus == 1 && in.targetBadboy < in.targetBadboyLimit / 3.0f) return at(8, false);
    // Without a border: a way by sea or through a neighbour's access.
    if (!in.borders) {
        if (!in.homePorts || in.targetCoastalShare < 0.01f) {
            if (!in.accessThroughNeighbour) return at(9, false);
        } else if (in.targetGalleys / 2.0 + in.targetWarships / 2.0 >= in.ownGalleys + in.ownWarships) {
            return at(9, false);
        }
    }
    // A target of great infamy: war when it is weak, at war, or we have cause.
    if (in.targetBadboy > in.targetBadboyLimit / 2.0f) {
        if (!in.armyNearby && !in.finances) return at(10, false);
        if (in.targetAtWar || in.casusBelli || in.ownArmyStrength > in.targetArmyStrength ||
            in.incomeSize > in.targetIncomeSize / 3.0f)
            return at(10, true);
    }
    if (in.focus == 2) {
        // A holy war: against an annexable faith, or with the means and the stability.
        if (in.targetReligionAnnexable && (in.stability > 0.0f || in.casusBelli)) return at(11, true);
        if (!(in.armyNearby && (in.finances || in.casusBelli) && !in.outmatched && in.stability > 1.0f &&
              in.treasury > 100.0f))
            return at(11, false);
    } else {
        // Otherwise war with an army near and the means or a cause; not against a calm target.
        if (in.armyNearby && ((in.finances && in.targetAtWar && !in.outmatched) || (in.casusBelli && !in.outmatched)))
            return at(12, true);
        const bool calm = ((in.targetWarExhaustion < 5.0f && in.targetDatedEntries < 5) || in.outmatched) &&
                          (in.targetStability != -3.0f || in.targetCapitalRevoltRisk < 2 || in.outmatched);
        if (calm && static_cast<float>(in.targetRebelHeld) <= static_cast<float>(in.targetFullCities) / 5.0f)
            return at(12, false);
    }
    // War.
    return at(13, true);
}

bool ShouldImproveRelation(const RelationGiftInput& in, CAIDraws& draws) {
    if (in.vassal && (draws.Percent(20) || in.relation < 160.0f)) return true;
    if (in.natural > in.relation) return true;
    return draws.Percent(20) && in.natural > -50.0f && in.borders && in.sameReligion &&
           in.provinces * 2 < in.ownProvinces;
}

bool ShouldEndVassalage(const VassalageEndInput& in, CAIDraws& draws) {
    const float v = std::max(in.relation, -200.0f);
    const std::int32_t g = static_cast<std::int32_t>((200.0f - v) / 5.0f) - 2 * in.years;
    if (draws.Percent(100 - g)) return false;
    if (in.militaryAlliance) return false;
    if (static_cast<std::int32_t>(draws.Next() % 10) < in.overlordDIP) return false;
    if (static_cast<std::int32_t>(draws.Next() % 10) < 10 - in.ownDIP) return false;
    if (in.yearsSinceWar < 3 * in.overlordDIP + 10) return false;
    if (in.borders && (in.overlordArmy + in.overlordMaxManpower) / 3.0f > in.ownArmy + in.ownManpower) return false;
    return true;
}
