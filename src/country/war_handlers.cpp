// The country handlers that start wars and change who fights in them once
// the diplomacy server accepted the request: setting up a declared war,
// what declaring costs the attacker and what being attacked brings the
// defender, joining a side, splitting a war after a separate peace, and
// the call to arms between members of a military alliance.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ai/subscriptions.h"
#include "core/defines.h"
#include "core/event.h"
#include "core/event_record.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "country/alliance_answers.h"
#include "country/country.h"
#include "country/revolts.h"
#include "country/country_factory.h"
#include "country/country_senders.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "country/handler_feedback.h"
#include "country/relation_actions.h"
#include "country/war_exits.h"
#include "game/diplomatic_lists.h"
#include "ui/country_list_text.h"
#include "ui/message_types.h"
#include "world/religion.h"

namespace {

enum : std::int32_t {
    kMessageDeclaredOnUs = 39,          // DECLWAR
    kMessageMilitaryDishonorOther = 79,  // MILALLDISHONOROTHER
    kMessageDeclaredOther = 81,         // DECLWAROTHER
    kMessageJoinedWarOther = 83,        // JOINWAROTHER
    kMessageMilitaryDishonor = 85,      // MILALLDISHONOR
    kMessageWeDishonored = 86,          // WEMILALLDISHONOR
};

bool WarInTable(std::int32_t index) { return index >= 0 && index < kCountryIndexCount; }

CKVCountry* CountryAt(std::int32_t index) { return WarInTable(index) ? GetCountryByIndex(index) : nullptr; }

const char* WarNameOf(std::int32_t index) { return GetCountryDisplayName(index); }

std::int32_t Points(int entry) { return static_cast<std::int32_t>(GetDefine(entry)); }

// The insult of a declaration is a text for this machine's player only:
// drawn from a generator of its own, the game's sequence stays as it is.
XorShiftRandom& InsultRandom() {
    static XorShiftRandom generator;
    return generator;
}

// Breaking a truce: stability, the neighbours' anger and the points.
void ApplyTruceBreach(CKVCountry& a) {
    const std::int32_t p = Points(DEF_COUNTRY_STAB_DOWTRUCE);
    const std::int32_t before = a.GetTechnology().stability.GetLevel();
    a.LoseStability(p);
    if (IsAuthority()) CheckRevolts(a, std::max(0, p - before - 3));
    const std::int32_t count = GetDiplomacyCount();
    for (std::int32_t i = 0; i < count; ++i)
        if (i != a.GetIndex() && a.neighbours[i] != 0 && GetCountryByIndex(i) != nullptr) a.ChangeRelation(i, -50.0f);
    a.basevp.AddPoints(kVpDiplomacy, GetDefine(DEF_VP_BREAK_TRUCE));
}

void CountWhitemanWar(CKVCountry& c, const CKVCountry& other) {
    if (CapitalHasWhitemanPenalty(c) && !CapitalHasWhitemanPenalty(other)) ++c.whiteman;
}

// A new side of the war with the identity (null when the identity is null
// or taken).
std::unique_ptr<CKVAlliance> NewSide(const CKVID& id) {
    if (id == kNullID || ResolveID(id) != nullptr) return nullptr;
    return std::make_unique<CKVAlliance>(kAllianceWarSide, id);
}

void AnswerCall(CKVCountry& country, std::int32_t enemy, const CKVID& side, const CKVID& war, std::int32_t attacker) {
    country.AnswerCallToAllies(enemy, side.type, side.id, war.type, war.id, attacker);
}

}  // namespace

// ---------------------------------------------------------- declaration

int CKVCountry::OnExecSetupWar(CKVEvent* event) {
    CKVWarEventData data;
    ReadEventAs(*event, data);
    CKVCountry* a = CountryAt(data.country);
    CKVCountry* d = CountryAt(data.otherCountry);
    if (a == nullptr || d == nullptr || a == d) return kEventTaken;
    // Refused when already at war, or when the war's or a side's identity is null or taken.
    if (a->diplomacy->relationrecords[data.otherCountry].atwar != 0) return kEventTaken;
    if (data.war == kNullID || ResolveID(data.war) != nullptr) {
        MOD_LOG("War refused: its identity is null or already in use\n");
        return kEventTaken;
    }
    std::unique_ptr<CKVAlliance> attackers = NewSide(data.side);
    std::unique_ptr<CKVAlliance> defenders = NewSide(data.otherSide);
    if (attackers == nullptr || defenders == nullptr) {
        MOD_LOG("War refused: a side's identity is null or already in use\n");
        return kEventTaken;
    }
    // The war and its two sides, each led by its declaring country.
    auto* war = new CKVWar(data.war);
    war->date = war->enddate = GetCurrentDate();
    GetWarList().AddTail(war);
    attackers->members.AddTail(data.country);
    defenders->members.AddTail(data.otherCountry);
    war->SetAttackers(std::move(attackers));
    war->SetDefenders(std::move(defenders));
    // Each side hears of it: the declarer and the declared on.
    CKVWarEvent we(_CKVEVT_WE_DECLARE_WAR_, a->GetID(), data.war, data.side, data.otherSide, data.country,
                   data.otherCountry);
    a->HandleEvent(&we);
    CKVWarEvent they(_CKVEVT_THEY_DECLARE_WAR_, d->GetID(), data.war, data.side, data.otherSide, data.country,
                     data.otherCountry);
    d->HandleEvent(&they);
    // Every country's war flags follow.
    CKVDiplomacy::RecomputeAllFlags();
    return kEventTaken;
}

CKVCountry::WarStabilityTerms CKVCountry::GetWarStabilityTerms(std::int32_t country) const {
    WarStabilityTerms terms;
    if (country < 0 || country >= kRelationRecordCount) return terms;
    const CKVDipRelation& toward = diplomacy->relationrecords[country];
    terms.noCasusBelli = !diplomacy->HasCasusBelli(country);
    terms.royalMarriage = toward.dynastic != 0;
    terms.militaryAlliance = toward.military != 0;
    terms.vassal = diplomacy->IsOverlordOf(country);
    terms.coreligionist = IsCoreligionist(country);
    terms.truce = HasTruceWith(country);
    const float relation = toward.GetValue();
    terms.veryGoodRelation = relation > 150.0f;
    terms.goodRelation = relation <= 150.0f && relation > 100.0f;
    return terms;
}

std::int32_t CKVCountry::GetWarStabilityCost(std::int32_t country) const {
    const WarStabilityTerms terms = GetWarStabilityTerms(country);
    const auto whole = [](int entry) {
        const float value = GetDefine(entry);
        return std::isfinite(value) ? static_cast<std::int32_t>(std::trunc(value)) : 0;
    };
    std::int32_t sum = 0;
    if (terms.noCasusBelli) sum += whole(DEF_COUNTRY_STAB_DOWNOCB);
    if (terms.royalMarriage) sum += whole(DEF_COUNTRY_STAB_BREAKDYNASTIC);
    if (terms.militaryAlliance) sum += whole(DEF_COUNTRY_STAB_BREAKALLIANCE);
    if (terms.vassal) sum += whole(DEF_COUNTRY_STAB_BREAKVASSAL);
    if (terms.coreligionist) sum += whole(DEF_COUNTRY_STAB_DOWRELIGION);
    if (terms.truce) sum += whole(DEF_COUNTRY_STAB_DOWTRUCE);
    if (terms.veryGoodRelation) sum += whole(DEF_COUNTRY_STAB_DOWVGOODREL);
    if (terms.goodRelation) sum += whole(DEF_COUNTRY_STAB_DOWGOODREL);
    return sum;
}

int CKVCountry::OnWeDeclareWar(CKVEvent* event) {
    CKVWarEventData data;
    ReadEventAs(*event, data);
    const std::int32_t di = data.otherCountry;
    CKVCountry* d = CountryAt(di);
    if (d == nullptr || di == GetIndex()) return kEventTaken;
    CKVDipRelation& toward = diplomacy->relationrecords[di];
    const WarStabilityTerms terms = GetWarStabilityTerms(di);
    // Breaking a truce, and the count of wars on natives.
    if (terms.truce) ApplyTruceBreach(*this);
    CountWhitemanWar(*this, *d);
    // Countries we were warned off attacking get a casus belli against us.
    const std::int32_t count = GetDiplomacyCount();
    for (std::int32_t x = 0; x < count; ++x) {
        CKVCountry* other = GetCountryByIndex(x);
        if (other == nullptr || x == GetIndex() || x == di || IsAtWarWith(x)) continue;
        if (diplomacy->relationrecords[x].IsWarningActive())
            other->GiveCasusBelli(GetIndex(), GetDefine(DEF_COUNTRY_CB_WARNED_MONTHS));
    }
    // Declaring on a friend costs stability.
    const float r = toward.GetValue();
    if (terms.veryGoodRelation)
        LoseStability(Points(DEF_COUNTRY_STAB_DOWVGOODREL));
    else if (terms.goodRelation)
        LoseStability(Points(DEF_COUNTRY_STAB_DOWGOODREL));
    // The target, its dynastic partners and its overlord think less of us.
    ChangeRelation(di, -100.0f);
    for (std::int32_t x = 0; x < count; ++x) {
        if (GetCountryByIndex(x) == nullptr || x == GetIndex()) continue;
        const CKVDipRelation& dx = d->diplomacy->relationrecords[x];
        if (dx.dynastic != 0) ChangeRelation(x, -25.0f);
        if (dx.overlord != 0) ChangeRelation(x, -100.0f);
    }
    // Stability, victory points and infamy, by casus belli and who the target is.
    const bool computerTarget = GetControllerKind(di) == 0;
    std::int32_t b = Points(DEF_COUNTRY_BB_DOW);
    if (r >= 0.0f && computerTarget) b += Points(DEF_COUNTRY_BB_DOWGOODREL);
    if (terms.noCasusBelli) {
        LoseStability(Points(DEF_COUNTRY_STAB_DOWNOCB));
        basevp.AddPoints(kVpDiplomacy, GetDefine(DEF_VP_DECLARE_WAR_NOCB));
        b += Points(DEF_COUNTRY_BB_DOWNOCB);
    } else {
        basevp.AddPoints(kVpDiplomacy, GetDefine(DEF_VP_DECLARE_WAR));
        if (!computerTarget) b = 0;
    }
    // A divider of 0 or less counts as 1.
    if (!computerTarget) b /= std::max(1, Points(DEF_COUNTRY_BB_PLAYERDIVIDER));
    // The infamy, unless the capital is exempt and the target's religion annexable.
    const ReligionRecord* religion = GetReligionRecord(d->GetReligion());
    const bool exempt = !CapitalHasBadboyPenalty(*this) && religion != nullptr && religion->annexable;
    if (!exempt) badboy = std::max(0.0f, badboy + static_cast<float>(b));
    // The temporary casus belli against the target are used up.
    for (auto* node = toward.casusbellilist.GetHead(); node != nullptr;) {
        auto* next = node->next;
        if (node->item->temporary != 0) {
            delete node->item;
            toward.casusbellilist.RemoveNode(node);
        }
        node = next;
    }
    // Declaring on a coreligionist, an ally or a vassal costs stability.
    if (terms.coreligionist) LoseStability(Points(DEF_COUNTRY_STAB_DOWRELIGION));
    if (terms.militaryAlliance) LoseStability(Points(DEF_COUNTRY_STAB_BREAKALLIANCE));
    if (terms.vassal) LoseStability(Points(DEF_COUNTRY_STAB_BREAKVASSAL));
    // Shared alliances are left, and the two are at war.
    diplomacy->LeaveSharedAlliances(di);
    diplomacy->SetAtWar(di, true);
    diplomacy->RecomputeAtWar();
    toward.requestpending = 0;
    // Our military alliance is called in.
    if (diplomacy->inmilitaryalliance != 0) AnswerCall(*this, di, data.side, data.war, 1);
    // Loans from the target are cancelled; windows and the map follow.
    CancelLoansFrom(di);
    SendRefreshWindows();
    RedrawAlliancesMapMode();
    return kEventTaken;
}

int CKVCountry::OnTheyDeclareWar(CKVEvent* event) {
    CKVWarEventData data;
    ReadEventAs(*event, data);
    const std::int32_t ai = data.country;
    CKVCountry* a = CountryAt(ai);
    if (a == nullptr || ai == GetIndex()) return kEventTaken;
    // The local player hears it.
    PlaySoundForLocalPlayer(*this, kSoundDiplomatWar);
    // Stability rises a little, more against a major power.
    const float level = GetStability();
    technology->stability.SetLevel(static_cast<std::int32_t>(std::trunc(level + (a->major != 0 ? 0.2f : 0.1f))));
    // Shared alliances with the attacker are left.
    diplomacy->LeaveSharedAlliances(ai);
    // The authority gives our overlord a casus belli against the attacker.
    if (IsAuthority() && diplomacy->isvassal != 0) {
        if (CKVCountry* overlord = diplomacy->GetOverlord())
            QueueEvent(new CKVCasusBelliEvent(overlord->GetID(),
                                              CasusBelliExpiry(GetDefine(DEF_COUNTRY_CB_DOWVASSAL_MONTHS)), a->GetID()));
    }
    // The count of wars on natives.
    CountWhitemanWar(*this, *a);
    // The defender of our faith gets a casus belli against the attacker.
    const std::int32_t defender = GetReligionDefender(GetReligion());
    CKVCountry* dof = CountryAt(defender);
    if (dof != nullptr && defender != ai && defender != GetIndex() && !dof->IsAtWarWith(GetIndex()))
        dof->GiveCasusBelli(ai, GetDefine(DEF_COUNTRY_CB_DOF_MONTHS));
    // Every guarantor of ours gets a casus belli against the attacker.
    const std::int32_t count = GetDiplomacyCount();
    for (std::int32_t x = 0; x < count; ++x) {
        CKVCountry* other = GetCountryByIndex(x);
        if (other == nullptr || x == ai || x == GetIndex() || other->IsAtWarWith(GetIndex())) continue;
        if (other->diplomacy->relationrecords[GetIndex()].IsGuaranteeActive())
            other->GiveCasusBelli(ai, GetDefine(DEF_COUNTRY_CB_GUARANTEE_MONTHS));
    }
    // The two are at war.
    CKVDipRelation& toward = diplomacy->relationrecords[ai];
    diplomacy->SetAtWar(ai, true);
    diplomacy->RecomputeAtWar();
    toward.requestpending = 0;
    // Our military alliance is called in.
    if (diplomacy->inmilitaryalliance != 0) AnswerCall(*this, ai, data.otherSide, data.war, 0);
    // Loans from the attacker are cancelled; windows, map and the computer players follow.
    CancelLoansFrom(ai);
    SendRefreshWindows();
    RedrawAlliancesMapMode();
    NotifySubscribers(19, &CAISubscriber::OnWarEntered, a, this);
    ::RefreshWarState(*this);
    ::RefreshWarState(*a);
    // The message: insults for the local player, news for those who know the attacker.
    const std::int32_t local = LocalPlayerIndex();
    if (local == GetIndex()) {
        char key[32];
        FormatIntoString(key, sizeof key, "MESS_BADWORDS%d", static_cast<int>(InsultRandom().Next() % 4) + 1);
        PostGameMessageOneArg(kMessageDeclaredOnUs, ai, WarNameOf(ai), GetText(key), a->capital);
    } else if (LocalPlayerKnowsCapitalOf(*a)) {
        PostGameMessageTwoArgs(kMessageDeclaredOther, ai, WarNameOf(ai), WarNameOf(GetIndex()), "", a->capital);
    }
    return kEventTaken;
}

// ---------------------------------------------------------------- joining

int CKVCountry::OnJoinWar(CKVEvent* event) {
    CKVWarEventData data;
    ReadEventAs(*event, data);
    CKVWar* war = ResolveWar(data.war);
    CKVAlliance* side = ResolveAlliance(data.side);
    if (war == nullptr || side == nullptr || !war->HasBothSides()) return kEventTaken;
    if (side != war->Attackers() && side != war->Defenders()) return kEventTaken;
    const std::int32_t j = GetIndex();
    CKVAlliance* enemies = side == war->Attackers() ? war->Defenders() : war->Attackers();
    CKVWarScoreDB& table = side == war->Attackers() ? war->attackerscore : war->defenderscore;
    // The joining country takes its place on the side.
    if (!side->members.Contains(j)) side->members.AddTail(j);
    SendRefreshWindows();
    // A military alliance's leader joining leads the side.
    const std::int32_t first = side->GetLeader();
    if (diplomacy->inmilitaryalliance != 0 && WarInTable(first) && diplomacy->relationrecords[first].military != 0) {
        const CKVAlliance* military = ResolveAlliance(diplomacy->FindMilitaryAllianceWith(first));
        if (military != nullptr && military->GetLeader() == j) {
            side->members.Remove(j);
            side->members.AddHead(j);
        }
    }
    // News for those who know the joining country.
    if (LocalPlayerKnowsCapitalOf(*this)) {
        std::string foes;
        std::string friends;
        FormatCountryList(foes, enemies->members, j, j);
        FormatCountryList(friends, side->members, j, j);
        PostProvinceMessage(kMessageJoinedWarOther, j, capital, {WarNameOf(j), foes.c_str(), friends.c_str()});
    }
    // Its war score starts afresh.
    table.ClearCountry(j);
    // At war with every enemy of the side, noting a broken truce.
    bool breach = false;
    const std::int64_t truce = static_cast<std::int64_t>(std::trunc(GetDefine(DEF_TRUCE_MONTHS)));
    std::vector<std::int32_t> foes;
    for (auto* node = enemies->members.GetHead(); node != nullptr; node = node->next) foes.push_back(node->item);
    for (const std::int32_t x : foes) {
        CKVCountry* foe = CountryAt(x);
        if (x == j || foe == nullptr) continue;
        GameDate span = GetCurrentDate();
        DateDifference(wardates[x], span);
        if (std::int64_t{span.year} * 12 + span.month < truce) breach = true;
        foe->diplomacy->SetAtWar(j, true);
        diplomacy->SetAtWar(x, true);
        foe->diplomacy->RecomputeAtWar();
        diplomacy->RecomputeAtWar();
        NotifySubscribers(19, &CAISubscriber::OnWarEntered, foe, this);
        CancelLoansFrom(x);
        diplomacy->LeaveSharedAlliances(x);
    }
    // Every member's war state follows.
    for (auto* node = side->members.GetHead(); node != nullptr; node = node->next)
        if (CKVCountry* member = GetCountryByIndex(node->item)) ::RefreshWarState(*member);
    // A broken truce is punished; flags, windows and the map follow.
    if (breach) ApplyTruceBreach(*this);
    CKVDiplomacy::RecomputeAllFlags();
    SendRefreshWindows();
    RedrawAlliancesMapMode();
    return kEventTaken;
}

// -------------------------------------------------------------- splitting

int CKVCountry::OnSplitWar(CKVEvent* event) {
    CKVSplitWarEventData data;
    ReadEventAs(*event, data);
    CKVWar* w = ResolveWar(data.war);
    if (w == nullptr || !w->HasBothSides()) return kEventTaken;
    for (const CKVID& id : data.replacements)
        if (id == kNullID || ResolveID(id) != nullptr) {
            MOD_LOG("War split refused: an identity is null or already in use\n");
            return kEventTaken;
        }
    // The two countries must stand on opposite sides.
    const std::int32_t ai = w->IsAttacker(data.country) ? data.country : data.otherCountry;
    const std::int32_t di = ai == data.country ? data.otherCountry : data.country;
    if (!w->IsAttacker(ai) || !w->IsDefender(di)) return kEventTaken;
    CKVCountry* a = CountryAt(ai);
    CKVCountry* d = CountryAt(di);
    // Peace between the two, and the computer players hear of it.
    if (a != nullptr && d != nullptr) {
        EndWarWith(di, *a);
        EndWarWith(ai, *d);
        NotifySubscribers(18, &CAISubscriber::OnPeaceMade, a, d);
    }
    // Both leave the war; the sides choose new leaders and give casus belli to who stays.
    CKVAlliance& attackers = *w->Attackers();
    CKVAlliance& defenders = *w->Defenders();
    const bool attackerLed = attackers.GetLeader() == ai;
    const bool defenderLed = defenders.GetLeader() == di;
    attackers.members.Remove(ai);
    defenders.members.Remove(di);
    if (attackerLed) attackers.ChooseLeader();
    if (defenderLed) defenders.ChooseLeader();
    const float months = GetDefine(DEF_COUNTRY_CB_LEAVEALLIANCE_MONTHS);
    GiveCasusBelliToAll(months, attackers.members, ai);
    GiveCasusBelliToAll(months, defenders.members, di);
    // Each leaves with its own war against the other side.
    const auto split = [&](const CKVID& id, const CKVID& attackerSide, const CKVID& defenderSide, std::int32_t leader,
                           const CKVAlliance& opponents, const CKVWarScoreDB& leaderTable,
                           const CKVWarScoreDB& opponentTable) {
        auto* war = new CKVWar(id);
        war->date = w->date;
        war->enddate = GetCurrentDate();
        GetWarList().AddTail(war);
        war->SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide, attackerSide));
        war->SetDefenders(std::make_unique<CKVAlliance>(kAllianceWarSide, defenderSide));
        war->Attackers()->members.AddTail(leader);
        for (auto* node = opponents.members.GetHead(); node != nullptr; node = node->next) {
            const std::int32_t n = node->item;
            war->Defenders()->members.AddTail(n);
            war->attackerscore.Set(leader, n, leaderTable.Get(leader, n));
            war->defenderscore.Set(n, leader, opponentTable.Get(n, leader));
        }
    };
    split(data.replacements[0], data.replacements[2], data.replacements[4], ai, defenders, w->attackerscore,
          w->defenderscore);
    split(data.replacements[1], data.replacements[3], data.replacements[5], di, attackers, w->defenderscore,
          w->attackerscore);
    // Every country's war flags follow.
    CKVDiplomacy::RecomputeAllFlags();
    SendRefreshWindows();
    return kEventTaken;
}

// ----------------------------------------------------------- call to arms

int CKVCountry::OnRequestHonorAlliance(CKVEvent* event) {
    CKVHonorAllianceEventData data;
    ReadEventAs(*event, data);
    if (CKVAlliance* alliance = ResolveAlliance(data.alliance)) alliance->AddCall(CallOf(data, GetIndex()));
    return kEventTaken;
}

int CKVCountry::OnExecHonorAlliance(CKVEvent* event) {
    CKVHonorAllianceEventData data;
    ReadEventAs(*event, data);
    CKVAlliance* alliance = ResolveAlliance(data.alliance);
    if (alliance == nullptr) return kEventTaken;
    alliance->EndCall(GetIndex());
    if (WarInTable(data.enemy)) diplomacy->relationrecords[data.enemy].requestpending = 0;
    // A call withdrawn by the authority names no war: the member joins
    // nothing.
    if (!(data.war == kNullID)) {
        CKVWarEvent join(_CKVEVT_JOIN_WAR_, GetID(), data.war, data.side, kNullID, GetIndex(), data.enemy);
        HandleEvent(&join);
    }
    RedrawAlliancesMapMode();
    return kEventTaken;
}

int CKVCountry::OnExecDishonorAlliance(CKVEvent* event) {
    CKVHonorAllianceEventData data;
    ReadEventAs(*event, data);
    CKVAlliance* alliance = ResolveAlliance(data.alliance);
    if (alliance == nullptr) return kEventTaken;
    const std::int32_t m = GetIndex();
    if (CKVCountry* caller = CountryAt(data.caller)) caller->GiveCasusBelli(m, GetDefine(DEF_COUNTRY_CB_DISHONOR_MONTHS));
    if (alliance->members.Contains(m)) PlaySoundForLocalPlayer(*this, kSoundDiplomatBreach);
    alliance->EndCall(m);
    std::string others;
    FormatCountryList(others, alliance->members, m, m);
    const std::int32_t local = LocalPlayerIndex();
    if (local != m && local > 0 && alliance->members.Contains(local))
        PostGameMessageTwoArgs(kMessageMilitaryDishonor, m, WarNameOf(m), others.c_str(), WarNameOf(m));
    else if (local == m)
        PostGameMessageOneArg(kMessageWeDishonored, m, others.c_str(), "");
    else if (LocalPlayerKnowsCapitalOf(*this))
        PostGameMessageTwoArgs(kMessageMilitaryDishonorOther, m, WarNameOf(m), others.c_str(), WarNameOf(m), capital);
    LoseStability(1);
    alliance->members.Remove(m);
    SendRefreshWindows();
    CKVDiplomacy::RecomputeAllFlags();
    RedrawAlliancesMapMode();
    return kEventTaken;
}
