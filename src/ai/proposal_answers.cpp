#include "ai/proposal_answers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ai/country_view.h"
#include "ai/diplomat_plans.h"
#include "ai/king.h"
#include "ai/preferences.h"
#include "core/defines.h"
#include "core/game_date.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/ledger.h"
#include "country/war_exits.h"
#include "frontend/config_record.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/scenario_information.h"
#include "game/game.h"
#include "game/war.h"
#include "military/unit.h"
#include "ui/console_switches.h"
#include "world/Province.h"
#include "world/religion.h"
#include "world/religious_relations.h"

namespace {

// The reject cause of the last annexation or vassalisation a human
// proposed (nothing reads it: kept for whoever shows it).
char g_rejectCause[64] = {};

void SetRejectCause(bool human, const char* key) {
    if (!human) return;
    std::snprintf(g_rejectCause, sizeof g_rejectCause, "%s", key);
}

float Strength(const CKVCountry& country) { return LandStrengthOf(country) + NavalStrengthOf(country); }

// The summed land and naval strength of the members.
float MembersStrength(const CList<std::int32_t>& members) {
    float sum = 0.0f;
    members.ForEach([&](std::int32_t m) {
        if (const CKVCountry* c = GetCountryByIndex(m)) sum += Strength(*c);
    });
    return sum;
}

// The member limit of an alliance: one below the define, raised by the
// AI aggressiveness in a solo game the local player stays out of.
std::int32_t AllianceLimit(const CKVAlliance& alliance) {
    std::int32_t g = static_cast<std::int32_t>(std::trunc(GetDefine(DEF_COUNTRY_ALLIANCE_MAX))) - 1;
    if (!alliance.members.Contains(LocalPlayerIndex()) && !IsMultiplayerGame()) g += GetAIAggressiveness();
    return g;
}

bool IsEmperorAndElector(CKVCountry& proposer, CKVCountry& own) {
    const std::int32_t emperor = GetEmperorIndex();
    return emperor != 0 && emperor == proposer.GetIndex() && own.IsElector() != 0;
}

// Ports of the country on its capital's continent.
std::int32_t PortsOnCapitalContinent(const CKVCountry& country) {
    const CProvince* capital = country.GetCapitalProvince();
    if (capital == nullptr) return 0;
    std::int32_t n = 0;
    country.ownedprovinces.ForEach([&](std::int32_t id) {
        const CProvince* p = GetProvince(id);
        if (p != nullptr && p->HasPort() && p->GetContinent() == capital->GetContinent()) ++n;
    });
    return n;
}

// Some country borders both.
bool HasCommonNeighbour(const CKVCountry& a, const CKVCountry& b) {
    for (std::int32_t i = 1; i < kCountryIndexCount; ++i)
        if (a.neighbours[i] != 0 && b.neighbours[i] != 0 && i != a.GetIndex() && i != b.GetIndex()) return true;
    return false;
}

}  // namespace

bool AcceptsAllProposalsFrom(const CKVCountry* proposer) {
    return proposer != nullptr && !proposer->IsAIControlled() && IsConsoleSwitchOn(kSwitchAIAcceptsAll);
}

bool DrawAgainstChance(float chance) {
    if (!(chance >= 1.0f)) return false;
    return static_cast<float>(NextRandom() % 100) < chance;
}

const char* GetRejectCause() { return g_rejectCause; }
void ClearRejectCause() { g_rejectCause[0] = '\0'; }

// ---- Loans -----------------------------------------------------------------------------

float LoanOfferChance(const CAICountryView& view, float amount, float interest, std::int32_t monthsToEnd) {
    const CKVCountry* p = view.GetCountry();
    const CKVCountry* o = view.GetOwnCountry();
    // No offer without both countries; a favoured lender always agrees.
    if (p == nullptr || o == nullptr) return 0.0f;
    if (AcceptsAllProposalsFrom(p)) return 100.0f;
    // Interest too low to refuse or too high to take.
    const float r = interest * 0.01f;
    if (r < 0.01f) return 100.0f;
    if (r > 0.25f) return 0.0f;
    // Refused when all the debt would pass the treasury plus 250 months of income.
    float owed = amount;
    for (auto* node = o->loans.GetHead(); node != nullptr; node = node->next)
        if (const auto* loan = dynamic_cast<const CKVLoan*>(node->item)) owed += static_cast<float>(loan->amount);
    const float monthly = o->income;
    if (owed > o->treasury + 250.0f * monthly) return 0.0f;
    // Refused when a year's interest outweighs a year's income, or the treasury is already rich.
    if (r * amount > 12.0f * monthly || o->treasury > 24.0f * monthly) return 0.0f;
    // Refused when the interest to the end outweighs the sum, or the sum is too small to matter.
    if (r * amount * static_cast<float>(monthsToEnd) > amount || amount < 4.0f * monthly) return 0.0f;
    // Refused when the lender already drew more than 8 ducats from loans lately.
    if (p->ledger != nullptr && p->ledger->lastMonthIncome[kIncomeLoan] + p->ledger->thisYearIncome[kIncomeLoan] > 8.0f)
        return 0.0f;
    return 100.0f;
}

float LoanCancelFigure(const CKVCountry& own, std::int32_t lender, std::int32_t interest) {
    const CKVDipRelation* toward = RelationRecordOf(&own, lender);
    const CKVCountry* creditor = GetCountryByIndex(lender);
    const CKVDipRelation* from = RelationRecordOf(creditor, own.GetIndex());
    float b = toward != nullptr && toward->trade != 0 ? 90.0f : 95.0f;
    if (toward != nullptr && toward->vassal != 0) b -= 80.0f;
    if (from != nullptr && from->vassal != 0) b -= 80.0f;
    if (from != nullptr) {
        const float v = std::max(from->value, -200.0f);
        if (v > 170.0f)
            b -= 50.0f;
        else if (from->GetValue() > 120.0f)
            b -= 30.0f;
        else if (v > 70.0f)
            b -= 10.0f;
    }
    if (toward != nullptr && toward->military != 0) b -= 25.0f;
    if (toward != nullptr && toward->dynastic != 0) b -= 10.0f;
    return b + 5.0f * static_cast<float>(interest);
}

// ---- Calls to honour an alliance ---------------------------------------------------------

float HonourFigure(const CAICountryView& view, std::int32_t enemy, const CKVID& warId, const CKVID& allianceId) {
    CKVCountry* c = view.GetCountry();
    CKVCountry* o = view.GetOwnCountry();
    CKVCountry* n = GetCountryByIndex(enemy);
    // Nothing to weigh without the caller, the enemy or the country asked.
    if (c == nullptr || n == nullptr || o == nullptr) return 0.0f;
    // A country that loves the caller always answers.
    const float u = ClampedRelation(c, o->GetIndex());
    if (u > 180.0f) return 1000.0f;
    // The base willingness: stability, war exhaustion, and a distant enemy.
    float a = 80.0f - 10.0f * o->GetStability();
    a -= 15.0f * std::trunc(o->warexhaustion);
    if (!BordersCountry(*o, enemy) && !BordersCountry(*c, enemy) && (n->coastalshare <= 0.001f || o->coastalshare <= 0.001f))
        a -= 25.0f;
    // The war and the alliance must still exist with both sides.
    CKVWar* war = ResolveWar(warId);
    const CKVAlliance* alliance = ResolveAlliance(allianceId);
    if (war == nullptr || alliance == nullptr || !war->HasBothSides()) return 0.0f;
    // Scaled by the strength of the own side against the enemy's.
    const CKVAlliance* e = war->Attackers()->HasMember(enemy) ? war->Attackers() : war->Defenders();
    const CKVAlliance* s = e == war->Attackers() ? war->Defenders() : war->Attackers();
    float own = MembersStrength(s->members);
    alliance->members.ForEach([&](std::int32_t m) {
        if (!s->members.Contains(m))
            if (const CKVCountry* member = GetCountryByIndex(m)) own += Strength(*member);
    });
    const float theirs = MembersStrength(e->members);
    if (theirs > 0.0f) a = own / theirs * a;
    // Relations, the emperor's electors, and the foreign minister's own target.
    a += u < 0.0f ? 0.4f * u : 0.25f * u;
    if (IsEmperorAndElector(*c, *o)) a *= 2.0f;
    if (view.king != nullptr) {
        const std::int32_t target = ForeignMinisterWarTarget(*view.king);
        if (target != 0 && e->HasMember(target)) a += 40.0f;
    }
    return a;
}

bool AnswerHonourCall(const CAICountryView& view, std::int32_t enemy, const CKVID& war, const CKVID& alliance) {
    const float a = HonourFigure(view, enemy, war, alliance);
    if (a >= 1000.0f) return true;
    // Honoured with the figure as a percentage chance.
    return a > 0.0f && static_cast<float>(NextRandom() % 100) < a;
}

// ---- Joining the own alliance ---------------------------------------------------------------

float JoinRequestChance(const CAICountryView& view, const CKVID& allianceId) {
    CKVCountry* p = view.GetCountry();
    CKVCountry* o = view.GetOwnCountry();
    const CKVAlliance* alliance = ResolveAlliance(allianceId);
    // Nothing to weigh without both countries and the alliance.
    if (p == nullptr || o == nullptr || alliance == nullptr) return 0.0f;
    // The base: 50 plus a quarter of the relation.
    float a = 50.0f + ClampedRelation(p, o->GetIndex()) * 0.25f;
    // Every member past the alliance's limit costs 33.
    const std::int32_t g = AllianceLimit(*alliance);
    const std::int32_t members = alliance->members.GetCount();
    if (members > g) a -= 33.0f * static_cast<float>(members - g);
    // Twice as likely between the emperor and an elector.
    if (IsEmperorAndElector(*p, *o)) a *= 2.0f;
    return std::clamp(a, 0.0f, 100.0f);
}

bool AnswerJoinRequest(const CAICountryView& view, const CKVID& alliance) {
    return DrawAgainstChance(JoinRequestChance(view, alliance));
}

// ---- Annexation -------------------------------------------------------------------------------

float AnnexationChance(const CAICountryView& view) {
    CKVCountry* p = view.GetCountry();
    CKVCountry* o = view.GetOwnCountry();
    // No deal without both countries; favoured always, hated never.
    if (p == nullptr || o == nullptr) return 0.0f;
    if (AcceptsAllProposalsFrom(p)) return 100.0f;
    if (ClampedRelation(o, p->GetIndex()) < -150.0f) return 0.0f;
    const bool human = !p->IsAIControlled();
    // A proposer smaller than us is refused.
    if (p->ownedprovinces.GetCount() < o->ownedprovinces.GetCount()) {
        SetRejectCause(human, "ANNEXREJECT_CAUSE_0");
        return 0.0f;
    }
    // The income gap.
    float x = static_cast<float>(p->provinceincome / 8 - o->provinceincome / 4);
    if (x < 5.0f) SetRejectCause(human, "ANNEXREJECT_CAUSE_1");
    // Low stability makes a country easier to take in.
    float s = 5.0f;
    const float stability = o->GetStability();
    if (stability < 0.0f) s = 10.0f;
    if (stability < -1.0f) s += 5.0f;
    if (stability < -2.0f) s += 10.0f;
    if (s == 5.0f && x >= 5.0f) SetRejectCause(human, "ANNEXREJECT_CAUSE_2");
    x += s;
    // The treasury against the proposer's last year of income, within 10 either way.
    const float lastYear = p->ledger != nullptr ? p->ledger->lastYearIncomeTotal : 0.0f;
    const float offset = std::clamp((100.0f - o->treasury + lastYear) * 0.01f, -10.0f, 10.0f);
    x += offset;
    if (offset < 0.0f) SetRejectCause(human, "ANNEXREJECT_CAUSE_3");
    // The proposer's infamy counts against.
    x -= p->badboy;
    if (p->badboy > 10.0f) SetRejectCause(human, "ANNEXREJECT_CAUSE_4");
    // Years as a vassal beyond ten count for, fewer against.
    std::int32_t years = 0;
    if (o->diplomacy != nullptr)
        if (const CKVAlliance* link = ResolveAlliance(o->diplomacy->FindVassalizationWith(p->GetIndex())))
            years = static_cast<std::int32_t>((GetCurrentDate().DayNumber() - link->startdate.DayNumber()) /
                                              GameDate::kDaysPerYear);
    x += static_cast<float>(years - 10);
    if (years < 10) SetRejectCause(human, "ANNEXREJECT_CAUSE_5");
    // Never below our diplomatic skill, as a percentage.
    return std::clamp(std::max(x, static_cast<float>(o->GetEffectiveDIP())), 0.0f, 100.0f);
}

// ---- Alliance invitations --------------------------------------------------------------------

float MilitaryAllianceChance(const CAICountryView& view, const CKVID& allianceId) {
    CKVCountry* p = view.GetCountry();
    CKVCountry* o = view.GetOwnCountry();
    // No alliance without both; favoured always, hated or missing alliance never.
    if (p == nullptr || o == nullptr) return 0.0f;
    if (AcceptsAllProposalsFrom(p)) return 100.0f;
    if (ClampedRelation(o, p->GetIndex()) < -100.0f) return 0.0f;
    const CKVAlliance* alliance = ResolveAlliance(allianceId);
    if (alliance == nullptr) return 0.0f;
    // The base: less across a religious divide.
    const bool differ = ReligionsDiffer(o->GetReligion(), p->GetReligion(), GetReligionDB());
    float f = differ ? 0.425f : 0.525f;
    // A country not bordering us: too far for the computer player, halved or worse for a player.
    if (!BordersCountry(*o, p->GetIndex())) {
        const bool far = !CapitalsShareContinent(*o, *p) && p->provinceincome < 200 && PortsOnCapitalContinent(*p) < 5;
        if (p->IsAIControlled()) {
            const CKVScenarioInformation* header = GetScenarioInformation();
            const std::int32_t start = header != nullptr ? header->startDate.GetYear() : GetCurrentDate().GetYear();
            const std::int32_t y = (GetCurrentDate().GetYear() - start - 1) / 25 + 5;
            if (far) return 0.0f;
            const std::int32_t index = p->GetIndex();
            if (o->capitaldistances[index] / 50.0f > static_cast<float>(y)) return 0.0f;
        } else {
            if (far) f *= 0.5f;
            if (!HasCommonNeighbour(*o, *p)) f /= 20.0f;
        }
    }
    // Doubled by existing ties, halved when the proposer is at war.
    if (const CKVDipRelation* r = RelationRecordOf(o, p->GetIndex());
        r != nullptr && (r->dynastic != 0 || r->military != 0 || r->vassal != 0 || r->overlord != 0 || r->cobelligerent != 0))
        f *= 2.0f;
    if (p->IsAtWarWithAnyone()) f *= 0.5f;
    // Scaled by our stability.
    f = f * ((6.0f - o->GetStability()) * 0.1f + 0.8f);
    // Scaled by the alliance's strength against the foreign minister's war target.
    if (view.king != nullptr) {
        const std::int32_t t = ForeignMinisterWarTarget(*view.king);
        if (CKVCountry* target = t != 0 ? GetCountryByIndex(t) : nullptr; target != nullptr && alliance->HasMember(t)) {
            float theirs = Strength(*target);
            if (target->diplomacy != nullptr)
                if (const CKVAlliance* enemies = ResolveAlliance(target->diplomacy->FindMilitaryAlliance()))
                    theirs = MembersStrength(enemies->members);
            if (theirs > 0.0f) f = f * MembersStrength(alliance->members) / theirs;
        }
    }
    // Every member past the alliance's limit costs 50.
    const std::int32_t g = AllianceLimit(*alliance);
    const std::int32_t members = alliance->members.GetCount();
    if (members > g) f -= 50.0f * static_cast<float>(members - g);
    // Twice as likely between the emperor and an elector.
    if (IsEmperorAndElector(*p, *o)) f *= 2.0f;
    // Religions in conflict cut it hard; religious enemies hardest.
    if (AreReligionsInConflict(o->GetReligion(), p->GetReligion()) ||
        AreReligionsInConflict(p->GetReligion(), o->GetReligion())) {
        f *= 0.25f;
        if (AreReligiousEnemies(o->GetReligion(), p->GetReligion()))
            f = f * 0.05f - 150.0f;
        else
            f *= 0.2f;
    }
    // A vassal proposer gains, and the relation scales the result.
    if (const CKVDipRelation* r = RelationRecordOf(p, o->GetIndex()); r != nullptr && r->vassal != 0) f += 0.75f;
    f = f * (ClampedRelation(p, o->GetIndex()) * 0.0025f + 1.0f);
    // As a percentage.
    return std::clamp(f * 100.0f, 0.0f, 100.0f);
}

bool AnswerMilitaryAllianceInvitation(const CAICountryView& view, const CKVID& alliance) {
    return DrawAgainstChance(MilitaryAllianceChance(view, alliance));
}

float RoyalMarriageChance(const CAICountryView& view) {
    CKVCountry* p = view.GetCountry();
    CKVCountry* o = view.GetOwnCountry();
    if (p == nullptr || o == nullptr || view.king == nullptr) return 0.0f;
    // Never for a country without dynastic ties; favoured always, hated never.
    if (o->IsNoDynastic()) return 0.0f;
    if (AcceptsAllProposalsFrom(p)) return 100.0f;
    if (ClampedRelation(o, p->GetIndex()) < -150.0f) return 0.0f;
    // A plan built only to be scored.
    float b = 0.0f;
    {
        CAIOfferRoyalMarriagePlan plan(view.king);
        plan.SetTarget(nullptr, p->GetIndex());
        plan.ComputePriority();
        b = plan.GetRootPriority();
    }
    // Every dynastic and vassal tie either country already holds costs.
    for (auto* node = GetAllianceList().GetHead(); node != nullptr; node = node->next) {
        const CKVAlliance* a = node->item;
        if (a == nullptr || !a->IsValid()) continue;
        if (a->type == kAllianceDynastic) {
            if (a->members.Contains(p->GetIndex())) b -= 15.0f;
            if (a->members.Contains(o->GetIndex())) b -= 5.0f;
        } else if (a->type == kAllianceVassalization) {
            if (a->members.Contains(p->GetIndex())) b -= 25.0f;
            if (a->members.Contains(o->GetIndex())) b -= 25.0f;
        }
    }
    // Twice as likely between the emperor and an elector; scaled by the relation.
    if (IsEmperorAndElector(*p, *o)) b *= 2.0f;
    return std::clamp((ClampedRelation(p, o->GetIndex()) * 0.25f + 1.0f) * b, 0.0f, 100.0f);
}

bool AnswerRoyalMarriageInvitation(const CAICountryView& view) { return DrawAgainstChance(RoyalMarriageChance(view)); }

float VassalisationChance(const CAICountryView& view) {
    CKVCountry* p = view.GetCountry();
    CKVCountry* o = view.GetOwnCountry();
    if (p == nullptr || o == nullptr) return 0.0f;
    const bool human = !p->IsAIControlled();
    // A favoured proposer always gets it; a country with vassals of its own never.
    if (AcceptsAllProposalsFrom(p)) return 100.0f;
    if (o->diplomacy != nullptr && o->diplomacy->hasvassals != 0) {
        SetRejectCause(human, "VASSALREJECT_CAUSE_0");
        return 0.0f;
    }
    // The base: the proposer's diplomacy and the gap in provinces.
    const std::int32_t pCount = p->ownedprovinces.GetCount();
    const std::int32_t oCount = o->ownedprovinces.GetCount();
    float b = 5.0f * static_cast<float>(p->GetEffectiveDIP());
    const std::int32_t d = (pCount - oCount) / 4;
    if (d < 5) SetRejectCause(human, "VASSALREJECT_CAUSE_4");
    b += static_cast<float>(d);
    // Provinces beyond its nation, and a common border.
    if (o->nationalprovinces.GetCount() < oCount) b -= 10.0f;
    if (BordersCountry(*o, p->GetIndex())) {
        b += 20.0f;
    } else {
        SetRejectCause(human, "VASSALREJECT_CAUSE_1");
        b -= 10.0f;
    }
    // Our size and both stabilities.
    const std::int32_t h = oCount;
    if (5 * h > 19) SetRejectCause(human, "VASSALREJECT_CAUSE_5");
    float total = b - 5.0f * static_cast<float>(h) - 5.0f * o->GetStability() + 5.0f * p->GetStability();
    // An elector does not bow to a non-elector.
    if (o->IsElector() != 0 && p->IsElector() == 0) {
        if (total > 0.0f) SetRejectCause(human, "VASSALREJECT_CAUSE_3");
        total -= 30.0f;
    }
    // A smaller proposer is refused; two computer players agree more readily.
    if (pCount < oCount) {
        SetRejectCause(human, "VASSALREJECT_CAUSE_2");
        total -= 85.0f;
    } else if (p->IsAIControlled() && o->IsAIControlled()) {
        total += 20.0f;
    }
    // As a percentage.
    return std::clamp(total, 0.0f, 100.0f);
}

bool AnswerVassalisationInvitation(const CAICountryView& view) { return DrawAgainstChance(VassalisationChance(view)); }

// ---- Exploration, access and trade -------------------------------------------------------------

float ExplorationSharingChance(const CAICountryView& view) {
    CKVCountry* p = view.GetCountry();
    CKVCountry* o = view.GetOwnCountry();
    // No sharing without both; favoured always, and never below a good relation.
    if (p == nullptr || o == nullptr) return 0.0f;
    if (AcceptsAllProposalsFrom(p)) return 100.0f;
    const float relation = ClampedRelation(o, p->GetIndex());
    if (relation < 100.0f) return 0.0f;
    // Count the provinces only we know, the empty land among them, and those only they know.
    std::int32_t t = 0;
    std::int32_t k = 0;
    std::int32_t u = 0;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* province = GetProvince(id);
        if (province == nullptr) continue;
        const bool ours = province->IsKnownTo(o->GetIndex());
        const bool theirs = province->IsKnownTo(p->GetIndex());
        if (ours && !theirs) {
            ++t;
            if (province->IsLand() && province->GetOwner() == nullptr) ++k;
        } else if (theirs && !ours) {
            ++u;
        }
    }
    if (u == 0) return 0.0f;
    // What we would learn against what we give, less our explorers, plus a military tie.
    float share = t == 0 ? static_cast<float>(u) : static_cast<float>(u) / static_cast<float>(t);
    share = std::min(share, 5.0f) * 10.0f;
    o->units.ForEach([&](CKVUnit* unit) {
        if (unit != nullptr && unit->HasExplorerLeader()) share -= 0.1f;
    });
    if (const CKVDipRelation* r = RelationRecordOf(o, p->GetIndex()); r != nullptr && r->military != 0) share += 25.0f;
    // The relation, the share, and the empty land we would give away.
    return std::clamp(((relation - 120.0f) / 5.0f + share - static_cast<float>(k)) * 100.0f, 0.0f, 100.0f);
}

bool AnswerExplorationProposal(const CAICountryView& view) { return DrawAgainstChance(ExplorationSharingChance(view)); }

float MilitaryAccessChance(const CAICountryView& view) {
    CKVCountry* p = view.GetCountry();
    CKVCountry* o = view.GetOwnCountry();
    // No access without both; favoured always, never to an enemy.
    if (p == nullptr || o == nullptr) return 0.0f;
    if (AcceptsAllProposalsFrom(p)) return 100.0f;
    if (o->IsAtWarWith(p->GetIndex())) return 0.0f;
    // Very good relations, or fear of a strong neighbour or much richer proposer.
    const float v = ClampedRelation(o, p->GetIndex());
    float r = 0.0f;
    if (v > 150.0f) {
        r = v - 150.0f;
    } else if (o->provinceincome < p->provinceincome / 2 || BordersCountry(*o, p->GetIndex())) {
        r = 1.0f;
        if (LandStrengthOf(*p) * 0.5f > LandStrengthOf(*o)) {
            r = 26.0f;
            if (v < -150.0f) r += 10.0f;
        }
        r += (v - 50.0f) / 3.0f;
    }
    // Less when the proposer is at war, far less when it fights one of our allies.
    if (p->IsAtWarWithAnyone()) r -= 15.0f;
    if (o->diplomacy != nullptr && o->diplomacy->inmilitaryalliance != 0)
        if (const CKVAlliance* alliance = ResolveAlliance(o->diplomacy->FindMilitaryAlliance());
            alliance != nullptr && CKVCountry::IsAllyAtWarWith(alliance->members, p->GetIndex()))
            r -= 100.0f;
    // As a percentage.
    return std::clamp(r, 0.0f, 100.0f);
}

namespace {
// Some record of the country shows a trade agreement.
bool HoldsTradeAgreement(const CKVCountry& country) {
    if (country.diplomacy == nullptr) return false;
    for (std::int32_t i = 0; i < kRelationRecordCount; ++i)
        if (country.diplomacy->relationrecords[i].trade != 0) return true;
    return false;
}
float Monopoly(const CKVCountry& country) {
    return country.preferences != nullptr ? static_cast<float>(country.preferences->monopoly) : 0.0f;
}
}  // namespace

float TradeAgreementChance(const CAICountryView& view) {
    CKVCountry* p = view.GetCountry();
    CKVCountry* o = view.GetOwnCountry();
    if (p == nullptr || o == nullptr) return 0.0f;
    // A favoured proposer always; never a second agreement or an enemy.
    if (AcceptsAllProposalsFrom(p)) return 100.0f;
    if (HoldsTradeAgreement(*o) || o->IsAtWarWith(p->GetIndex())) return 0.0f;
    // The base: less with our monopoly and a failed relation roll, more with a merchant policy.
    float n = 125.0f - Monopoly(*o) - (view.RollRelationChance() ? 0.0f : 25.0f);
    if (o->HasMerchantPolicyBonus()) n += 25.0f;
    // Every country already trading with us costs 10.
    for (std::int32_t i = 1; i < kCountryIndexCount; ++i)
        if (const CKVCountry* c = GetCountryByIndex(i); c != nullptr && c != o)
            if (const CKVDipRelation* r = RelationRecordOf(c, o->GetIndex()); r != nullptr && r->trade != 0) n -= 10.0f;
    // As a percentage.
    return std::clamp(n, 0.0f, 100.0f);
}

bool DecideAllowTrade(const CAICountryView& view) {
    CKVCountry* x = view.GetCountry();
    CKVCountry* o = view.GetOwnCountry();
    if (x == nullptr || o == nullptr || !view.MayActNow()) return false;
    const float monopoly = Monopoly(*o);
    float b = view.RollRelationChance() ? 200.0f - 2.0f * monopoly : (100.0f - monopoly) / 2.0f;
    if (!x->IsAIControlled()) b *= 0.5f;
    if (x->GetYearlyMerchants() > 3.0f) b *= 0.5f;
    return b > 0.0f && static_cast<float>(NextRandom() % 1000) < b;
}

bool DecideRefuseTrade(const CAICountryView& view) {
    CKVCountry* x = view.GetCountry();
    CKVCountry* o = view.GetOwnCountry();
    if (x == nullptr || o == nullptr || !view.MayActNow()) return false;
    // Never more than four refusals, a favoured country or our overlord.
    if (o->traderefusals >= 4 || AcceptsAllProposalsFrom(x)) return false;
    if (o->diplomacy != nullptr && o->diplomacy->GetOverlord() == x) return false;
    // Our monopoly, or war; without war, rolls, policy and a weak trader spare it.
    float b = Monopoly(*o);
    if (o->IsAtWarWith(x->GetIndex())) {
        b += 999.0f;
    } else {
        if (view.RollRelationChance()) b *= 0.5f;
        if (o->HasMerchantPolicyBonus()) b *= 0.5f;
        if (o->GetStability() < 2.0f || x->GetYearlyMerchants() < 2.0f || x->income < 10.0f) return false;
    }
    // Infamy makes it likelier: refused on a roll out of 1000.
    const float c = 25.0f * x->badboy + b;
    return c >= 1.0f && static_cast<float>(NextRandom() % 1000) < c;
}
