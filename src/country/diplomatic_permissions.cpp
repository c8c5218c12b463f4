// What a country may do toward another: send a diplomat on an errand,
// take or release a vassal, ally, declare war, demand terms in a peace,
// and enter a province. Every check is a pure query, its tests made in
// order, the first failing one deciding; an index without a country
// answers false.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/defines.h"
#include "core/game_date.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/diplomatic_actions.h"
#include "frontend/config_record.h"
#include "game/diplomatic_lists.h"
#include "world/Province.h"
#include "world/religion.h"
#include "world/religious_relations.h"

namespace {

bool InPermissionTable(std::int32_t index) { return index >= 0 && index < kCountryIndexCount; }

// The country of the index with its diplomacy block, else null.
const CKVCountry* Existing(std::int32_t index) {
    // The bound is tested before the lookup. Since the block is checked here too, callers can read
    // the diplomacy of a country they get back without testing it again.
    const CKVCountry* c = InPermissionTable(index) ? GetCountryByIndex(index) : nullptr;
    return c != nullptr && c->diplomacy != nullptr ? c : nullptr;
}

// This country's record toward the index; the caller has checked the index.
const CKVDipRelation& Rec(const CKVCountry& self, std::int32_t index) {
    return self.diplomacy->relationrecords[index];
}

// The price test: factor × k must not exceed the treasury.
bool Affords(const CKVCountry& self, std::int32_t other, float k) {
    // A price equal to the treasury still passes: a factor of 1.1 with k = 100 costs 110, and a
    // treasury of 110 is enough.
    const float price = self.GetDiplomaticCostFactor(other) * k;
    return !(price > self.treasury);
}

// The alliance of the global list with the identity; null when none.
const CKVAlliance* FindAlliance(const CKVID& id) {
    // The diplomacy finders answer the null identity when they find nothing, so their result can
    // be passed straight in and comes back as null.
    if (id == kNullID) return nullptr;
    for (auto* node = GetAllianceList().GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && node->item->GetIdentity() == id) return node->item;
    return nullptr;
}

std::int32_t LeaderOf(const CKVAlliance& alliance) { return alliance.GetLeader(); }

// When the country is a vassal, its overlord must be the given country.
bool VassalOnlyOf(const CKVCountry& country, const CKVCountry& overlord) {
    // A country that is nobody's vassal passes. A vassal passes only toward its own overlord, so
    // other countries cannot draw it into their alliances.
    return country.diplomacy->isvassal == 0 || country.diplomacy->GetOverlord() == &overlord;
}

// The pending-offer queries take plain lists of indices, so a side's members are copied out in
// list order.
std::vector<std::int32_t> MembersOf(const CKVAlliance& side) {
    std::vector<std::int32_t> out;
    for (auto* node = side.members.GetHead(); node != nullptr; node = node->next) out.push_back(node->item);
    return out;
}

}  // namespace

// The common gate of the errands below, which most of them ask last, after their own conditions.
// It uses up no diplomat and moves no date, so it may be asked repeatedly.
bool CKVCountry::CanSendDiplomat(std::int32_t country) const {
    // One whole diplomat is needed, so 0.9 is not enough. A nonzero freediplomacy waives this test
    // but none of those that follow.
    if (!(diplomats >= 1.0f) && freediplomacy == 0) return false;
    if (!IsOrdinaryCountryIndex(country) || country == GetIndex()) return false;
    const CKVCountry* other = Existing(country);
    if (other == nullptr) return false;
    const CProvince* capital = other->GetCapitalProvince();
    // The envoy needs a destination: the other country must have a capital, and this country must
    // know that province.
    if (capital == nullptr || !capital->IsKnownTo(GetIndex())) return false;
    // The date stored for the country is the first day on which another envoy may go, and that day
    // itself is allowed.
    return IsDateOnOrBefore(diplomaticdates[country], GetCurrentDate());
}

// A missing country counts as restricted, so the callers, which refuse on true, refuse it as well.
bool CKVCountry::IsReligiouslyRestrictedWith(std::int32_t country) const {
    const CKVCountry* other = Existing(country);
    return other == nullptr || AreReligionsRestricted(GetReligion(), other->GetReligion());
}

bool CKVCountry::IsReligiousLeader() const {
    const CKVCountryDB* db = GetCountryDB();
    if (db == nullptr) return false;
    return std::any_of(db->religiousLeaders.begin(), db->religiousLeaders.end(),
                       [&](const ReligiousLeaderRecord& r) { return r.country == GetIndex(); });
}

bool CKVCountry::IsNoDynastic() const {
    const CKVCountryDB* db = GetCountryDB();
    return db != nullptr && db->noDynastic.Contains(GetIndex());
}

// ---- Envoy errands ----------------------------------------------------------

bool CKVCountry::CanInsult(std::int32_t country) {
    if (Existing(country) == nullptr || !Affords(*this, country, 10.0f)) return false;
    return Rec(*this, country).atwar == 0 && CanSendDiplomat(country);
}

bool CKVCountry::CanWarn(std::int32_t country) {
    const CKVCountry* other = Existing(country);
    if (other == nullptr || !Affords(*this, country, 100.0f) || Rec(*this, country).atwar != 0) return false;
    // The running warning is looked up in the other country's record toward this one, whereas
    // CanGuarantee looks in this country's own record.
    return !Rec(*other, GetIndex()).IsWarningActive() && CanSendDiplomat(country);
}

bool CKVCountry::CanGuarantee(std::int32_t country) {
    if (Existing(country) == nullptr || !Affords(*this, country, 100.0f)) return false;
    const CKVDipRelation& r = Rec(*this, country);
    return r.atwar == 0 && !r.IsGuaranteeActive() && CanSendDiplomat(country);
}

bool CKVCountry::CanClaim(std::int32_t country) {
    // A claim costs as much as a state gift, 250 times the cost factor, and needs a dynastic tie
    // with the target.
    if (Existing(country) == nullptr || !Affords(*this, country, 250.0f)) return false;
    const CKVDipRelation& r = Rec(*this, country);
    return r.atwar == 0 && r.dynastic != 0 && CanSendDiplomat(country);
}

bool CKVCountry::CanImproveRelation(std::int32_t country, std::int32_t action) {
    if (Existing(country) == nullptr || Rec(*this, country).atwar != 0) return false;
    // An action that is not a gift or an introduction has factor 0 and skips the treasury test, so
    // only peace and a free diplomat are asked of it.
    const float k = RelationActionPriceFactor(action);
    if (k > 0.0f && !Affords(*this, country, k)) return false;
    return CanSendDiplomat(country);
}

// Trade must be open in both directions. RefusesTradeWith covers a country's general
// traderestrictions as well as its refusal of one partner.
bool CKVCountry::CanOfferTradeAgreement(std::int32_t country) const {
    const CKVCountry* other = Existing(country);
    if (other == nullptr || Rec(*this, country).trade != 0) return false;
    if (other->diplomacy->RefusesTradeWith(GetIndex())) return false;
    if (diplomacy->RefusesTradeWith(country)) return false;
    return CanSendDiplomat(country);
}

bool CKVCountry::CanRefuseTrade(std::int32_t country) {
    if (country == GetIndex() || Existing(country) == nullptr) return false;
    const CKVDipRelation& r = Rec(*this, country);
    // Trade cannot be refused to the country's own overlord, nor refused a second time.
    if (r.overlord != 0 || diplomacy->RefusesTradeWith(country)) return false;
    // Refusing a single country needs the embargo feature from technology. Under general
    // traderestrictions a single refusal would add nothing.
    if (!GetTechnology().AllowsFeature(kFeatureEmbargo) || traderestrictions != 0) return false;
    // A truce or a running trade agreement blocks the refusal; the agreement has to end first.
    if (HasTruceWith(country) || r.trade != 0) return false;
    return CanSendDiplomat(country);
}

bool CKVCountry::CanAllowTrade(std::int32_t country) {
    // Under general traderestrictions, clearing one country's refusal would not open trade, so the
    // errand is not offered.
    if (country == GetIndex() || Existing(country) == nullptr || traderestrictions != 0) return false;
    return Rec(*this, country).refusetrade != 0 && CanSendDiplomat(country);
}

bool CKVCountry::CanRevokeMilitaryAccess(std::int32_t country) const {
    const CKVCountry* other = Existing(country);
    // Access is stored with the country that enjoys it. Revoking therefore reads the other
    // country's record toward this one, while CanCancelMilitaryAccess reads this country's own.
    return other != nullptr && Rec(*other, GetIndex()).access != 0 && CanSendDiplomat(country);
}

bool CKVCountry::CanCancelMilitaryAccess(std::int32_t country) const {
    if (Existing(country) == nullptr || Rec(*this, country).access == 0) return false;
    // Access cannot be given up while one of this country's units stands in a province the other
    // country owns, since the unit would be left there without the right. Units in places without
    // an owner do not count.
    for (auto* node = units.GetHead(); node != nullptr; node = node->next) {
        const CProvince* p = node->item != nullptr ? GetProvince(node->item->GetLocation()) : nullptr;
        if (p != nullptr && p->GetOwner() != nullptr && p->GetOwner()->GetIndex() == country) return false;
    }
    return CanSendDiplomat(country);
}

// ---- Vassals and annexation ---------------------------------------------------

bool CKVCountry::CanOfferVassalization(std::int32_t country) const {
    const CKVCountry* other = Existing(country);
    if (other == nullptr || !IsOrdinaryCountryIndex(country)) return false;
    const CKVDipRelation& r = Rec(*this, country);
    // The relation must be at least 190 of the possible 200, the same bar as for annexation.
    if (std::clamp(r.value, -200.0f, 200.0f) < 190.0f) return false;
    // The offer builds on an existing dynastic tie, and the line below asks for a military
    // alliance too. An alliance request still pending holds it back.
    if (r.alliancerequestpending != 0 || r.dynastic == 0) return false;
    // The candidate must be at peace with everyone and must not be a vassal already.
    if (other->diplomacy->atwarwithanyone != 0 || other->diplomacy->isvassal != 0) return false;
    if (r.military == 0 || IsReligiouslyRestrictedWith(country)) return false;
    // A richer country cannot be made a vassal; equal incomes pass.
    if (provinceincome < other->provinceincome) return false;
    return CanSendDiplomat(country);
}

bool CKVCountry::CanCancelVassalization(std::int32_t country) const {
    if (Existing(country) == nullptr || HasTruceWith(country)) return false;
    // A stability of exactly 0 is enough; anything below it refuses.
    if (GetStability() < 0.0f) return false;
    const CKVDipRelation& r = Rec(*this, country);
    // Either end of the bond may break it, the overlord as well as the vassal.
    return (r.overlord != 0 || r.vassal != 0) && CanSendDiplomat(country);
}

bool CKVCountry::CanAnnex(std::int32_t country) const { return MayAnnexVassal(country) && CanSendDiplomat(country); }

// The annexation rules without the diplomat, so that they can be asked apart from sending an
// envoy. CanAnnex adds the envoy.
bool CKVCountry::MayAnnexVassal(std::int32_t country) const {
    const CKVCountry* other = Existing(country);
    if (other == nullptr || !IsOrdinaryCountryIndex(country)) return false;
    // The vassal must be at peace and be a neighbour of this country.
    if (other->diplomacy->atwarwithanyone != 0 || neighbours[country] == 0) return false;
    const CKVDipRelation& r = Rec(*this, country);
    if (r.GetValue() < 190.0f || r.vassal == 0 || IsReligiouslyRestrictedWith(country)) return false;
    // The alliance is read from the vassal's own record, and the overlord found from the vassal's
    // side must be this country.
    if (Rec(*other, GetIndex()).military == 0 || !VassalOnlyOf(*other, *this)) return false;
    // The waiting time runs from the start of the vassalization. When no such alliance is found
    // there is no date to count from, and the wait is not tested.
    if (const CKVAlliance* v = FindAlliance(diplomacy->FindVassalizationWith(country)); v != nullptr) {
        GameDate ripe = v->startdate;
        // With a define of 120, a bond begun in January 1500 is ripe in January 1510, and the ripe
        // day itself already passes.
        AddMonthsToDate(ripe, static_cast<std::int64_t>(std::trunc(GetDefine(DEF_COUNTRY_MINDIPLOANNEX_MONTHS))));
        if (!IsDateOnOrBefore(ripe, GetCurrentDate())) return false;
    }
    return true;
}

// ---- Alliances ------------------------------------------------------------------

bool CKVCountry::CanFormAlliance(std::int32_t country) const {
    // Forming a new alliance needs both countries to be outside any military alliance. Adding to
    // an existing one is decided by CanInviteToAlliance.
    if (!IsOrdinaryCountryIndex(country) || diplomacy->inmilitaryalliance != 0) return false;
    const CKVCountry* other = Existing(country);
    if (other == nullptr || other->diplomacy->inmilitaryalliance != 0) return false;
    if (!VassalOnlyOf(*other, *this) || Rec(*this, country).atwar != 0) return false;
    return CanSendDiplomat(country);
}

bool CKVCountry::CanProposeDynasticAlliance(std::int32_t country) const {
    if (IsNoDynastic() || !IsOrdinaryCountryIndex(country)) return false;
    const CKVCountry* other = Existing(country);
    if (other == nullptr || other->IsNoDynastic() || Rec(*this, country).atwar != 0) return false;
    // A vassal on either side rules the marriage out, even between overlord and vassal.
    if (diplomacy->isvassal != 0 || other->diplomacy->isvassal != 0) return false;
    if (IsReligiouslyRestrictedWith(country) || Rec(*this, country).dynastic != 0) return false;
    return CanSendDiplomat(country);
}

// Tests the candidate against the military alliance this country leads; MayInviteIntoAlliance adds
// the rules about the candidate's own ties.
bool CKVCountry::CanInviteIntoOwnAlliance(std::int32_t country) const {
    if (Existing(country) == nullptr || Rec(*this, country).atwar != 0 || !CanSendDiplomat(country)) return false;
    const CKVAlliance* a = FindAlliance(diplomacy->FindMilitaryAlliance());
    if (a == nullptr || a->members.IsEmpty() || LeaderOf(*a) != GetIndex()) return false;
    // One member at war with the candidate is enough to refuse, because the newcomer would join
    // beside an enemy. Members that no longer exist are passed over.
    for (auto* node = a->members.GetHead(); node != nullptr; node = node->next) {
        const CKVCountry* m = Existing(node->item);
        if (m != nullptr && Rec(*m, country).atwar != 0) return false;
    }
    return CanSendDiplomat(country);
}

bool CKVCountry::MayInviteIntoAlliance(const CKVID& alliance, std::int32_t country) const {
    const CKVAlliance* a = FindAlliance(alliance);
    if (a == nullptr || a->members.IsEmpty() || LeaderOf(*a) != GetIndex()) return false;
    const CKVCountry* other = Existing(country);
    if (other == nullptr || other->diplomacy->inmilitaryalliance != 0 || a->HasMember(country)) return false;
    // A vassal may be invited only by its own overlord.
    if (!VassalOnlyOf(*other, *this) || IsAllyAtWarWith(a->members, GetIndex())) return false;
    return CanSendDiplomat(country);
}

// After the general test, the alliances are walked for military ones this country leads, and the
// first that accepts the candidate decides. Being at the head of a dynastic or vassalization
// alliance does not help.
bool CKVCountry::CanInviteToAlliance(std::int32_t country) const {
    if (!CanInviteIntoOwnAlliance(country)) return false;
    for (auto* node = GetAllianceList().GetHead(); node != nullptr; node = node->next) {
        const CKVAlliance* a = node->item;
        if (a == nullptr || a->members.IsEmpty() || LeaderOf(*a) != GetIndex() || a->type != kAllianceMilitary)
            continue;
        if (MayInviteIntoAlliance(a->GetIdentity(), country)) return CanSendDiplomat(country);
    }
    return false;
}

// Asks no diplomat of the joining country, unlike the inviting side's checks.
bool CKVCountry::CanJoinAlliance(const CKVID& alliance) const {
    const CKVAlliance* a = FindAlliance(alliance);
    if (a == nullptr) return false;
    // Only military alliances exclude one another; membership in one does not stop a country from
    // entering an alliance of another type.
    if (a->type == kAllianceMilitary && diplomacy->inmilitaryalliance != 0) return false;
    if (a->HasMember(GetIndex())) return false;
    const std::int32_t leaderIndex = LeaderOf(*a);
    // The leader must be an ordinary existing country. A vassal may join only when that leader is
    // its overlord.
    const CKVCountry* leader = IsOrdinaryCountryIndex(leaderIndex) ? Existing(leaderIndex) : nullptr;
    if (leader == nullptr || !VassalOnlyOf(*this, *leader)) return false;
    const CProvince* capital = leader->GetCapitalProvince();
    if (capital == nullptr || !capital->IsKnownTo(GetIndex()) || leader == this) return false;
    // The country cannot enter an alliance in which it is at war with a member.
    return !IsAllyAtWarWith(a->members, GetIndex());
}

bool CanMemberLeave(const CKVAlliance* alliance, std::int32_t country, bool forced) {
    const CKVCountry* c = Existing(country);
    if (alliance == nullptr || c == nullptr) return false;
    // Forcing waives this war test only; the membership, call and offer tests below still apply.
    // Dynastic and vassalization alliances may be left in wartime even unforced.
    if (!forced && c->diplomacy->atwarwithanyone != 0 && alliance->type != kAllianceDynastic &&
        alliance->type != kAllianceVassalization)
        return false;
    // Nobody leaves while calledmembers is not empty, so the membership stays fixed until that
    // list has been worked off.
    if (!alliance->HasMember(country) || !alliance->calledmembers.IsEmpty()) return false;
    // A leader cannot walk away from offers still pending, but ordinary members can.
    // Vassalizations are exempt.
    return !(alliance->pendingoffers > 0 && alliance->GetLeader() == country &&
             alliance->type != kAllianceVassalization);
}

// The index names the alliance's leader, who also receives the envoy. As a country cannot send a
// diplomat to itself, a leader gets false here.
bool CKVCountry::CanLeaveAlliance(std::int32_t leader) const {
    if (diplomacy->inmilitaryalliance == 0) return false;
    const CKVAlliance* a = FindAlliance(diplomacy->FindMilitaryAlliance());
    if (a == nullptr || !a->HasMember(GetIndex()) || a->GetLeader() != leader) return false;
    if (!a->calledmembers.IsEmpty() || !CanMemberLeave(a, GetIndex(), false)) return false;
    return CanSendDiplomat(leader);
}

bool CKVCountry::CanBanFromAlliance(const CKVID& alliance, std::int32_t country) const {
    const CKVAlliance* a = FindAlliance(alliance);
    if (a == nullptr || Existing(country) == nullptr || !a->HasMember(country)) return false;
    // Only the leader bans, and only with a casus belli against the member. The next line also
    // protects a member that is fighting on the same side.
    if (LeaderOf(*a) != GetIndex() || !diplomacy->HasCasusBelli(country)) return false;
    return Rec(*this, country).cobelligerent == 0 && CanSendDiplomat(country);
}

// ---- War and peace ----------------------------------------------------------------

bool CKVCountry::CanDeclareWar(std::int32_t country) {
    // Index 0 is not a country that war can be declared on. The rebels, pirates and natives below
    // have indices of their own and are refused by name.
    if (country == 0 || Existing(country) == nullptr) return false;
    if (country == GetRebelsCountryIndex() || country == GetPiratesCountryIndex() ||
        country == GetNativesCountryIndex())
        return false;
    // Ties come first: a military alliance or a right of passage has to be ended before war can be
    // declared. Stability may be as low as -2 exactly.
    const CKVDipRelation& r = Rec(*this, country);
    if (r.military != 0 || GetStability() < -2.0f || r.access != 0 || country == GetIndex()) return false;
    // A war already running, a request still pending, or a shared war on the same side each blocks
    // the declaration.
    if (r.atwar != 0 || r.requestpending != 0 || r.cobelligerent != 0) return false;
    return CanSendDiplomat(country);
}

// The war tells which side this country is on, and the two sides are then passed to
// CanSendPeaceOffer as own and enemy. A record flagged at war without a matching war in the list
// gives false.
bool CKVCountry::CanOfferPeace(std::int32_t country) const {
    if (country == 0 || Existing(country) == nullptr || Rec(*this, country).atwar == 0) return false;
    const CKVWar* war = diplomacy->FindWarWith(country);
    if (war == nullptr) return false;
    const bool attacker = war->IsAttacker(GetIndex());
    const CKVAlliance* own = attacker ? war->Attackers() : war->Defenders();
    const CKVAlliance* enemy = attacker ? war->Defenders() : war->Attackers();
    return CanSendPeaceOffer(own, enemy, GetIndex(), country, war->GetIdentity());
}

bool CKVCountry::CanSendPeaceOffer(const CKVAlliance* side, const CKVAlliance* otherSide, std::int32_t from,
                                   std::int32_t to, const CKVID& war) const {
    if (side == nullptr || otherSide == nullptr) return false;
    if (HasPendingPeaceOffer(side, otherSide, from, to, war)) return false;
    // A target of 0 stands for a side instead of a country, and the envoy then goes to the leader
    // of the first side given.
    return CanSendDiplomat(to != 0 ? to : side->GetLeader());
}

// Whether an offer that would cross this one is already pending: between
// the same two countries, a country and the other side, or the two sides.
// An offer from another country (or, from a side, to a side whose leader is
// not this country) always counts as pending: only those offers are this
// country's to make.
bool CKVCountry::HasPendingPeaceOffer(const CKVAlliance* side, const CKVAlliance* otherSide, std::int32_t from,
                                      std::int32_t to, const CKVID& war) const {
    // A missing side is answered as pending, which makes the caller refuse the offer.
    if (side == nullptr || otherSide == nullptr) return true;
    const std::int32_t self = GetIndex();
    const std::vector<std::int32_t> f{from};
    const std::vector<std::int32_t> t{to};
    const std::vector<std::int32_t> a = MembersOf(*side);
    const std::vector<std::int32_t> b = MembersOf(*otherSide);
    const CKVAlliance* const sa = side;
    const CKVAlliance* const sb = otherSide;
    if (from != 0 && from != self) return true;
    // Both indices use 0 for a side. This branch is the offer made by this country alone, and what
    // follows it is the offer made for a side, where from is 0.
    if (from == self) {
        // A pair offer is crossed by one between the same pair, by one between the target and the
        // second side, and by one between the two sides. Offers among other single members do not
        // hinder it.
        if (to != 0)
            return HasPendingSeparatePairPeace(f, t, war) || HasPendingSeparatePeace(t, sb, war) ||
                   HasPendingSidePeace(sa, sb, war);
        // An offer to a side touches more countries, so separate offers by members of both sides
        // are looked for as well.
        return HasPendingSeparatePeace(f, sa, war) || HasPendingSidePeace(sa, sb, war) ||
               HasPendingSeparatePeace(a, sb, war) || HasPendingSeparatePeace(b, sa, war) ||
               HasPendingSeparatePairPeace(b, a, war);
    }
    // An offer made for a side belongs to that side's leader. From here on this country is known
    // to lead the second side.
    if (otherSide->GetLeader() != self) return true;
    if (to != 0)
        return HasPendingSeparatePeace(t, sb, war) || HasPendingSidePeace(sa, sb, war) ||
               HasPendingSeparatePeace(b, sa, war) || HasPendingSeparatePairPeace(b, a, war);
    return HasPendingSidePeace(sa, sb, war) || HasPendingSeparatePeace(a, sb, war) ||
           HasPendingSeparatePeace(b, sa, war) || HasPendingSeparatePairPeace(b, a, war);
}

bool CKVCountry::CanDemandAnnexation(std::int32_t country) const {
    if (GetConquerCapitalSetting() == 0) return false;
    const CKVCountry* other = Existing(country);
    if (other == nullptr || Rec(*this, country).atwar == 0) return false;
    // A country with at most one city can be annexed whatever its religion. With more cities, its
    // religion must exist and be flagged annexable.
    if (other->citycount > 1) {
        const ReligionRecord* religionRecord = GetReligionRecord(other->GetReligion());
        if (religionRecord == nullptr || !religionRecord->annexable) return false;
    }
    const CProvince* capital = other->GetCapitalProvince();
    // Holding the capital is required, and the controller must be this country itself; an ally's
    // occupation does not count.
    if (capital == nullptr || capital->GetController() != this) return false;
    const CKVWar* war = diplomacy->FindWarWith(country);
    // The score is counted between these two countries alone, and 100 is enough.
    return war != nullptr && war->GetWarScoreFor(GetIndex(), GetIndex(), country) >= 100;
}

bool CKVCountry::CanDemandConversion(std::int32_t country) const {
    const CKVCountry* other = Existing(country);
    if (other == nullptr || Rec(*this, country).atwar == 0) return false;
    const CKVWar* war = diplomacy->FindWarWith(country);
    // The define is cut to a whole number before the comparison, so 50.9 asks for a war score of
    // 50.
    const auto cost = static_cast<std::int32_t>(std::trunc(GetDefine(DEF_PEACE_RELIGION_COST)));
    if (war == nullptr || war->GetWarScoreFor(GetIndex(), GetIndex(), country) < cost) return false;
    // A country listed as a religious leader cannot be converted by force, and one whose religion
    // does not differ leaves nothing to demand.
    if (other->IsReligiousLeader() || !ReligionsDiffer(GetReligion(), other->GetReligion(), GetReligionDB()))
        return false;
    const ReligionRecord* mine = GetReligionRecord(GetReligion());
    const ReligionRecord* theirs = GetReligionRecord(other->GetReligion());
    if (mine == nullptr || theirs == nullptr) return false;
    // Within one religious group both religions must allow forced conversion. Across groups only
    // the loser's annexable flag decides.
    if (mine->group == theirs->group) return mine->forceConversion && theirs->forceConversion;
    return theirs->annexable;
}

// ---- Movement ------------------------------------------------------------------------

bool CKVCountry::HasNationalClaimOn(std::int32_t province) const {
    // The id is checked against the range before the lookup, so an id outside it gives no province
    // and no claim.
    const CProvince* p = province >= kFirstProvinceId && province <= kLastProvinceId ? GetProvince(province) : nullptr;
    if (p == nullptr || p->HasNavalTerrain()) return false;
    // The claim exists only while the enableTot rule is on; without the flags it counts as off.
    const CKVReligionFlags* flags = GetReligionFlags();
    if (flags == nullptr || !flags->enableTot) return false;
    // The owner's side is read before the walk of the country's national
    // provinces: most owners rule the claim out at once.
    const CKVCountry* owner = p->GetOwner();
    if (owner != nullptr) {
        const ReligionRecord* religionRecord = GetReligionRecord(owner->GetReligion());
        // A claim on owned land works only against an owner whose religion has the papacy flag. An
        // unowned province skips these tests and needs only to be a national one.
        if (religionRecord == nullptr || !religionRecord->papacy || Existing(owner->GetIndex()) == nullptr) return false;
        // A military alliance with the owner suspends the claim.
        if (diplomacy != nullptr && Rec(*this, owner->GetIndex()).military != 0) return false;
    }
    return p->IsNationalProvinceOf(GetIndex()) && (owner == nullptr || Rec(*this, owner->GetIndex()).military == 0);
}

// The grounds for entry are tried in turn and the first that holds allows it. Only a missing
// province refuses at once.
bool CKVCountry::MayEnterProvince(std::int32_t province) const {
    const CProvince* p = province >= kFirstProvinceId && province <= kLastProvinceId ? GetProvince(province) : nullptr;
    if (p == nullptr) return false;
    const CKVCountry* owner = p->GetOwner();
    // The claim's test comes last: the province's own owner and
    // controller answer most asks at once, the relations most others.
    if (owner == nullptr || owner == this || p->GetController() == this) return true;
    const std::int32_t o = owner->GetIndex();
    if (diplomacy != nullptr && InPermissionTable(o)) {
        // War opens the owner's land, so armies can march into enemy provinces.
        if (IsAtWarWith(o)) return true;
        const CKVDipRelation& r = Rec(*this, o);
        // Land of a partner in the same war, of a vassal, or of a country that grants access is
        // open. The vassal flag works downward only: a vassal does not gain entry to its
        // overlord's land by it.
        if (r.cobelligerent != 0 || r.vassal != 0 || r.access != 0) return true;
        // While at war with anyone, the emperor may cross provinces of the empire whoever owns
        // them.
        if (diplomacy->atwarwithanyone != 0 && GetEmperorIndex() == GetIndex() && p->IsInEmpire()) return true;
    }
    return HasNationalClaimOn(province);
}
