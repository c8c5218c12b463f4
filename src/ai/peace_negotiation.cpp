#include "ai/peace_negotiation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "core/random.h"

std::uint64_t CAIDraws::Next() { return NextRandom(); }
std::int32_t CAIDraws::Below(std::int32_t n) { return RandomBelow(n); }

bool CAIDraws::Percent(std::int32_t chance) {
    if (chance < 1) return false;
    return static_cast<std::int64_t>(Next() % 100) < chance;
}

CAIDraws& GameDraws() {
    static CAIDraws draws;  // stateless: it only reaches the game's generator
    return draws;
}

std::int32_t RatioStep(double a, double b) {
    if (b == 0.0) return 1;
    const double r = a / b;
    struct Step {
        double above;
        std::int32_t step;
    };
    static constexpr Step kSteps[] = {{4.0, 7},   {3.0, 6},   {2.0, 5},   {1.7, 4},  {1.5, 3},
                                      {1.25, 2},  {1.0, 1},   {0.8, 0},   {0.66, -1}, {0.58, -2},
                                      {0.5, -3},  {0.33, -4}, {0.25, -5}, {0.2, -6}};
    for (const Step& s : kSteps)
        if (r > s.above) return s.step;
    return -7;
}

bool HasUpperHand(const UpperHandInput& in) {
    std::int32_t a = in.warScore + RatioStep(in.ownPower, in.enemyPower) +
                     RatioStep(in.ownYearlyIncome, in.enemyYearlyIncome) +
                     RatioStep(in.ownControlled, in.ownOwned) - RatioStep(in.enemyControlled, in.enemyOwned);
    if (in.enemyManpower == 0.0) return a >= 0;
    a += RatioStep(in.ownManpower, in.enemyManpower);
    return a > 0;
}

bool IsMostlyOccupied(std::int32_t owned, std::int32_t controlled) {
    return owned > 0 && static_cast<double>(controlled) < 0.26 * static_cast<double>(owned);
}

PeaceUrge ComputePeaceUrge(const PeaceUrgeInput& in) {
    PeaceUrge out;
    // The months of war, an attacker's less 18; long quiet counts more.
    const std::int32_t f = in.attacker ? in.monthsAtWar - 18 : in.monthsAtWar;
    const std::int32_t w = in.monthsSinceFighting;
    std::int32_t o = w < 4 ? f : f + 5 * w;
    // Provinces held by the wrong side.
    o += std::abs(in.ownOwned - in.ownControlled) + std::abs(in.enemyOwned - in.enemyControlled);
    // Without a province under control: a tiny country urges, a larger one asks at once.
    if (in.ownControlled == 0) {
        if (in.ownOwned < 2) {
            o += 50;
        } else {
            out.considerAtOnce = true;
            o = 0;
        }
    }
    // War exhaustion and low stability.
    o += 4 * in.warExhaustion;
    if (in.stability < -2.0f) o += 10;
    if (in.stability < -1.0f) o += 10;
    out.urge = o;
    return out;
}

OfferWillingness ComputeOfferWillingness(const OfferWillingnessInput& in) {
    OfferWillingness out;
    // No offer when not allowed now, in the tutorial, or under a player overlord at war.
    if (!in.canOfferPeace || !in.mayActNow || in.tutorial) return out;
    if (in.humanOverlordAtWar) return out;
    // The war score's weight, and an attacker's patience.
    if (!in.warExists) return out;
    std::int32_t f = in.monthsAtWar;
    const std::int32_t s = in.warScore;
    std::int32_t e = 25 * std::abs(s);
    if (s < 0 && in.ownStronger && f < 6) e = 0;
    if (in.attacker) {
        f = 5 * std::max(0, 32 - f);
        e -= f;
    }
    // The power ratio, and the enemy land we occupy.
    const double m = std::max(1.0, in.ownSidePower);
    const double u = std::max(1.0, in.enemySidePower);
    std::int32_t b = static_cast<std::int32_t>(std::max(m, u) * 10.0 / std::min(m, u) + e);
    if (s >= 1 && in.enemyOwned > 0)
        b += static_cast<std::int32_t>(static_cast<double>(in.enemyOwned - in.enemyControlled) * 0.5 /
                                       in.enemyOwned * 100.0);
    // A holy war against weaker infidels goes on.
    if (in.enemyReligionAnnexable && !in.ownReligionAnnexable && 2.0 * u < m && f < 60 && !in.ownFullyOccupied)
        b -= 25;
    // A country not leading its side defers to its leader.
    if (in.anotherLeadsOwnSide) {
        b -= static_cast<std::int32_t>(in.relationToOwnLeader * 0.5f + 50.0f);
        if (!in.ownFullyOccupied && in.hasOccupiedEnemy) return out;
    }
    // The chance, with our rebels.
    const double r = in.ownOwned > 0 ? static_cast<double>(in.ownRebelHeld) / in.ownOwned : 0.0;
    const std::int32_t chance = (in.enemyLeadsItsSide ? b : b - 20) + static_cast<std::int32_t>(r * 10.0);
    // No offer with the upper hand, or while ferocious natives and both hold cities.
    if (in.upperHand && s < 1 && r < 0.25) return out;
    if (in.ferocity && in.bothControlCities) return out;
    out.possible = true;
    out.chance = chance;
    return out;
}

std::int32_t ComputeOfferWorth(std::int32_t warScore, bool demanding, float bestReceivedCost, CAIDraws& draws) {
    std::int32_t w = std::abs(warScore);
    if (w > 10) w = draws.Below(static_cast<std::int32_t>(static_cast<double>(w) * 0.9)) + w / 4;
    if (!demanding) w -= w / 5;
    if (static_cast<float>(w) < bestReceivedCost) w = static_cast<std::int32_t>(std::ceil(bestReceivedCost));
    if (warScore < 0 && demanding) w = 1 + static_cast<std::int32_t>(draws.Next() % 3);
    return w;
}

float ProvinceDemandValue(const ProvinceValueInput& in) {
    if (!in.canTake) return -1.0f;
    // The province's worth: income, fortress and port, turned over when conceding.
    float v = in.yearlyIncome + 5.0f * static_cast<float>(in.fortressLevel) + (in.hasPort ? 5.0f : 0.0f);
    if (in.conceding) v = 100.0f - v;
    v = std::min(v, 100.0f);
    // Conceding our own land the new owner has a right to is easier; a full city we lost is not.
    float b = 0.0f;
    if (in.conceding && in.ownedByOwn) {
        if (in.nationalOfNewOwner)
            b = 15.0f;
        else if (in.claimOfNewOwner)
            b = 10.0f;
        else if (in.casusBelliOfNewOwner)
            b = 5.0f;
    }
    if (b == 0.0f && in.fullCityNotControlled) b = -150.0f;
    // Coastal, or next to the new owner's land.
    float t = 0.0f;
    if (in.coastal)
        t = b + 1.0f;
    else
        t = in.neighbourOwnedByNewOwner ? b + 10.0f : b - 25.0f;
    // Years of war and distance from the capital.
    const float d = std::min(10.0f, in.distanceFromCapital);
    float value = static_cast<float>(in.yearsOfWar) + t - d + v;
    // Conceding another's province weighs our relation to it.
    if (in.conceding && !in.ownedByOwn) value -= (in.relationToOwner + 50.0f) * 0.5f;
    // At least 1.
    return std::max(value, 1.0f);
}

bool CanTakeProvinceRule(const TakeProvinceInput& in) {
    if (in.neighbourOwned || in.sharesCultureAndReligion) return true;
    if (!in.hasPortsOnCapitalLand) return false;
    if (!in.hasTradingPost && (!in.hasCity || in.isColony)) return true;
    if (!in.coastal) return false;
    return in.transportCapacity > in.distanceToCapital / 10.0f;
}

void InsertCandidate(std::vector<OfferCandidate>& list, const OfferCandidate& candidate) {
    if (!(candidate.value > 0.01f)) return;
    auto at = std::find_if(list.begin(), list.end(),
                           [&](const OfferCandidate& c) { return c.value < candidate.value; });
    list.insert(at, candidate);
}

OfferTerms ComposeOfferTerms(const OfferTermsInput& in, CAIDraws& draws) {
    OfferTerms out;
    std::int32_t w = in.worth;
    // Demands: a change of religion, military access, vassalage.
    if (in.demanding) {
        if (draws.Percent(10) && in.canDemandConversion && in.warAim != 3) {
            out.religion = true;
            w -= in.religionCost;
        }
        if (static_cast<std::int32_t>(in.candidates.size()) < w / 10 && draws.Percent(30) && in.warAim != 3 &&
            draws.Percent(60) && in.accessCost < w) {
            out.access = true;
            w -= in.accessCost;
        }
        if (in.mayDemandVassal && in.vassalCost < w) {
            out.vassal = true;
            w -= in.vassalCost;
        }
    }
    // Provinces while the weight lasts.
    if (in.demanding || w >= 21) {
        for (const OfferCandidate& c : in.candidates) {
            if (w <= 3) break;
            out.provinces.push_back(c);
            w -= (c.heldByOwner ? 4 : 2) * c.peaceValue;
        }
    }
    // The rest in money.
    if (w > 0) out.cash = std::min(in.maxCash, static_cast<float>(w) * static_cast<float>(in.treasuryShare));
    return out;
}

bool ShouldDropOffer(const OfferDropInput& in) {
    const bool none = in.provinces == 0;
    if (in.demanding && none && in.ownOwned * 75 / 100 < in.ownControlled && !in.vassal) return true;
    if (!in.multiplayer && in.enemyIsLocalPlayer && in.weightedMonths < 60 && in.difficulty >= 4 &&
        in.enemyOverBadboyLimit && in.badboyWars && (in.worth == 0 || none))
        return true;
    return in.warAim == 3 && in.upperHand && in.enemyFullCities >= 2 && none;
}

namespace {

std::int32_t ToChance(double b) {
    const double c = std::trunc(b * 100.0);
    if (!(c > 0.0)) return 0;
    return c >= 100.0 ? 100 : static_cast<std::int32_t>(c);
}

bool JudgedUpperHand(const PeaceJudgeInput& in) {
    return in.facts != nullptr ? in.facts->UpperHand() : in.upperHand;
}
bool JudgedOwnStronger(const PeaceJudgeInput& in) {
    return in.facts != nullptr ? in.facts->OwnStronger() : in.ownStronger;
}
bool JudgedProposerHoldsItsLand(const PeaceJudgeInput& in) {
    return in.facts != nullptr ? in.facts->ProposerHoldsItsLand() : in.proposerHoldsItsLand;
}

}  // namespace

PeaceJudgement JudgePeace(const PeaceJudgeInput& in) {
    PeaceJudgement out;
    out.bestCost = in.bestCost;
    out.bestWarScore = in.bestWarScore;
    const auto answer = [&](std::int32_t chance) {
        out.chance = chance;
        return out;
    };
    // Refused when there is no offer or war, natives hold out, it costs too much, or a player overlord fights.
    if (!in.offerExists) return answer(0);
    if (in.ferocity && in.bothControlCities) return answer(0);
    if (in.cost > 100) return answer(0);
    if (in.humanOverlordAtWar) return answer(0);
    if (!in.warExists) return answer(0);
    // The figures the judgement reads.
    // The share of income lost is read once, and only where a step asks.
    std::optional<double> lossRead;
    const auto loss = [&]() -> double {
        if (!lossRead) lossRead = in.facts != nullptr ? in.facts->LostIncome() : in.lostIncome;
        return *lossRead;
    };
    const std::int32_t k = in.lostProvinces;
    const std::int32_t g = -in.offerWarScore;
    const std::int32_t e = std::max(0, in.monthsSinceFighting);
    const std::int32_t l = in.monthsOfWar * (in.warExhaustion / 5 + 1);
    // What is asked, and what is held.
    const std::int32_t o = in.demandedWeight;
    const std::int32_t bHeld = in.heldWeight;
    const bool provinces = in.demandedCount > 0;
    // Refused when nothing is gained, or a holy war has just begun.
    if (!provinces && in.seperateto && l < 120 && loss() == 0.0) return answer(0);
    if (in.focus == 2 && !in.ownReligionAnnexable && in.proposerReligionAnnexable && (in.demanding || !provinces) &&
        l < 60)
        return answer(0);
    // Refused when not leading and the side is not beaten.
    if (!in.ownLeadsSide && !in.ownFullyOccupied && in.hasOccupiedEnemy) return answer(0);
    // A long holy war ends on an offer of land; land the new owner cannot take is refused.
    if (in.focus == 2 && l > 40 && provinces && !in.demanding) return answer(100);
    if (!in.demanding && provinces && in.newOwnerCannotTake) return answer(0);
    double b = 0.0;
    const double c = in.cost;
    if (in.demanding) {
        // Demands: the war score, annexation, or the cost against the score.
        if (g >= -1) return answer(0);
        if (in.annexation) {
            if (in.ownControlled > 0 || in.hasUnits || in.ownOwned > 1) {
                const double t = std::min(0.66, in.ownControlled * 0.1 + in.treasury * 0.005 + in.ownOwned * 0.05);
                b = 1.0 - (t - in.proposerOwned * 0.01 - e * 0.05);
                if (in.ownSideMembers > 2) b /= in.ownSideMembers;
            } else {
                b = 0.99;
            }
        } else {
            if (!in.hasUnits && loss() >= 1.0) return answer(100);
            const double w = in.offerWarScore;
            const double z = 1.0 - c / w - 0.075 * o;
            double kk = c > w ? z * 0.5 : z + 0.05 * e;
            if (kk > 0.0) kk = (0.05 * k + loss() + 0.5) * kk;
            if (c > 90) kk *= 0.5;
            if (c >= 100) kk *= 0.05;
            b = (w - c) * 0.01 + (in.warAim == 3 ? kk * 0.25 : kk);
            if (c < g / 3.0) b *= 2.0;
            if (c < 1 && l < 60 && g > -10) b /= 20.0;
            if (in.stability < 0.0f && in.isbetter) b += -0.1 * in.stability;
        }
    } else {
        // Offers: the cost against the war score and our strength.
        if (c < 1) {
            if (e > 12 && JudgedProposerHoldsItsLand(in)) return answer(100);
            if (l < 24 && loss() < 0.01) return answer(0);
            return answer(JudgedOwnStronger(in) ? 0 : 100);
        }
        const bool stronger = JudgedOwnStronger(in);
        if (g < 0) return answer(stronger && e < 2 ? std::min(100, 10 * -g) : 100);
        double x = 0.0;
        if (c > g) {
            x = c / 100.0;
        } else {
            x = (c - g) / 100.0 + 0.01 * l;
            if (stronger) x -= 0.25;
        }
        b = 0.05 * e + x + (stronger ? 0.0 : 0.5);
        if (in.warAim == 3) {
            b = provinces ? b * 0.25 : 0.0;
            if (l < 24) b = std::min(b, 0.02);
        }
        if (bHeld > 0) {
            if (o == 0 && g > 25)
                b = b * 25.0 / g / bHeld;
            else
                b += 0.5 * o / bHeld;
        } else if (o > 0) {
            b *= 2.0;
        }
        if (g > 99 && !provinces) b = 0.0;
    }
    // Refused when not leading and nothing is given or lost.
    if (!in.ownLeadsSide && !provinces && loss() < 0.001) return answer(0);
    // A worse offer than the best remembered is refused (before the upper hand: this does not depend on b, and that is
    // asked only where the answer still depends on it).
    if (!in.annexation) {
        const float v = in.demanding ? -static_cast<float>(in.cost) : static_cast<float>(in.cost);
        if (!in.isbetter && v < in.bestCost && static_cast<float>(in.offerWarScore) >= in.bestWarScore && e < 4 &&
            loss() < 0.66)
            return answer(0);
        out.remember = true;
        out.bestCost = std::max(in.bestCost, v);
        out.bestWarScore = std::max(in.bestWarScore, static_cast<float>(in.offerWarScore));
    }
    const auto finish = [&](double x) {
        // A better offer than before counts double.
        if (in.isbetter) x = x < 0.05 ? 0.1 : x * 2.0;
        // Rebels on each side.
        x += 0.1 * in.ownRebelShare;
        if (in.demanding) x -= 0.1 * in.proposerRebelShare;
        return ToChance(x);
    };
    // The chance, lowered when the proposer has the upper hand.
    if (!in.demanding) return answer(finish(b));
    const std::int32_t withoutUpperHand = finish(b);
    const std::int32_t withUpperHand = finish(b * 0.1);
    if (withoutUpperHand == withUpperHand) return answer(withoutUpperHand);
    return answer(JudgedUpperHand(in) ? withUpperHand : withoutUpperHand);
}
