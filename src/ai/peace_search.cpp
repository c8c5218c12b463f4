/*
 * Reads the live game state into the plain fact records of the peace rules and turns the rules'
 * answers back into offers and decisions. On the sending path ReadOfferWillingness yields the
 * chance of an offer, and BuildPeaceOffer then weighs provinces and terms and hands back an offer
 * or null. On the receiving path AnswerPeaceOffer has JudgePeaceOffer work out a chance and makes
 * the percent draw on it. PeaceMemory links the judgements of one enemy over time: PeaceMemoryOf
 * copies it out of the country view, a judgement may raise its best offer, and the change reaches
 * the view again through StorePeaceMemory.
 */
#include "ai/peace_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "ai/country_view.h"
#include "ai/diplomat_plans.h"
#include "ai/king.h"
#include "ai/military_plan.h"
#include "ai/preferences.h"
#include "core/defines.h"
#include "core/game_date.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/war_exits.h"
#include "frontend/config_record.h"
#include "game/alliance.h"
#include "game/game.h"
#include "game/peace_offer.h"
#include "game/scenario_information.h"
#include "game/war.h"
#include "ui/console_switches.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/country_income_terms.h"
#include "world/path.h"
#include "world/religion.h"
#include "world/religious_relations.h"

namespace {

// A null country reads as index 0, so a province without owner or controller can be compared by
// number without a null check at each use.
std::int32_t Index(const CKVCountry* c) { return c != nullptr ? c->GetIndex() : 0; }

std::int32_t Owned(const CKVCountry& c) { return c.ownedprovinces.GetCount(); }

// Owned provinces the country controls itself.
std::int32_t OwnControlled(const CKVCountry& c) {
    // Counts the overlap of ownership and control. This differs from
    // controlledprovinces.GetCount(), which takes in foreign land the country holds as well.
    std::int32_t n = 0;
    c.ownedprovinces.ForEach([&](std::int32_t id) {
        const CProvince* p = GetProvince(id);
        if (p != nullptr && p->GetController() == &c) ++n;
    });
    return n;
}

// The bounds check guards the fixed record array. A missing diplomacy record or an index outside
// the array reads as a neutral relation of 0.
float Relation(const CKVCountry& own, std::int32_t other) {
    if (own.diplomacy == nullptr || other < 0 || other >= kRelationRecordCount) return 0.0f;
    return own.diplomacy->relationrecords[other].GetValue();
}

// Last month's total from the ledger, 0 without one. Callers that need a yearly figure multiply it
// by 12.
float MonthlyIncome(const CKVCountry& c) { return c.ledger != nullptr ? c.ledger->lastMonthIncomeTotal : 0.0f; }

CKVAlliance* SideOf(CKVWar& war, std::int32_t country) {
    CKVWarScoreDB* table = nullptr;
    return war.GetSideOf(country, &table);
}
// Whoever is not an attacker is taken for a defender, even a country outside the war, so callers
// must pass a participant. The overload for a mutable war asks GetSideOf instead.
const CKVAlliance* SideOf(const CKVWar& war, std::int32_t country) {
    return war.IsAttacker(country) ? war.Attackers() : war.Defenders();
}
const CKVAlliance* OtherSideOf(const CKVWar& war, std::int32_t country) {
    return war.IsAttacker(country) ? war.Defenders() : war.Attackers();
}
bool LeadsSide(const CKVWar& war, std::int32_t country) {
    const CKVAlliance* side = SideOf(war, country);
    return side != nullptr && side->GetLeader() == country;
}

// Adds up the land strength of the members; fleets do not count. The floor of 1, which a missing
// side gets too, keeps a comparison of two sides by division defined.
double SidePower(const CKVAlliance* side) {
    double sum = 0.0;
    if (side == nullptr) return 1.0;
    side->members.ForEach([&](std::int32_t m) {
        if (CKVCountry* c = GetCountryByIndex(m)) sum += CountryLandStrength(*c);
    });
    return std::max(sum, 1.0);
}

bool PeaceSearchInCombatList(const CKVCountry& own, std::int32_t other) {
    return own.preferences != nullptr && own.preferences->combat.Contains(other);
}

bool Ferocious(const CKVCountry& own) { return own.preferences != nullptr && own.preferences->ferocity; }

// True when three things hold together: the country is a vassal, its overlord fights the same
// enemy, and the overlord's controller kind is 1, the value this code treats as human.
bool HumanOverlordAtWarWith(const CKVCountry& own, std::int32_t enemy) {
    if (own.diplomacy == nullptr || own.diplomacy->isvassal == 0) return false;
    const CKVCountry* overlord = own.diplomacy->GetOverlord();
    if (overlord == nullptr || !overlord->IsAtWarWith(enemy)) return false;
    return GetControllerKind(overlord->GetIndex()) == 1;
}

// At war with the country and no offer crossing it pending; the diplomat
// is not asked for (the plan collects one before it sends).
bool MayOfferPeaceTo(const CKVCountry& own, std::int32_t enemy) {
    // Each test can refuse on its own, and their order matters: the war has to be found before its
    // sides are read, and the index has to pass IsOrdinaryCountryIndex before it is used on
    // diplomaticdates. The enemy's capital must also be known to the own country, and the date
    // kept for that enemy must have been reached.
    const CKVCountry* other = GetCountryByIndex(enemy);
    if (other == nullptr || own.diplomacy == nullptr || !own.diplomacy->IsAtWarWith(enemy)) return false;
    const CKVWar* war = own.diplomacy->FindWarWith(enemy);
    if (war == nullptr) return false;
    const CKVAlliance* mine = SideOf(*war, own.GetIndex());
    const CKVAlliance* theirs = OtherSideOf(*war, own.GetIndex());
    if (own.HasPendingPeaceOffer(mine, theirs, own.GetIndex(), enemy, war->GetIdentity())) return false;
    if (!IsOrdinaryCountryIndex(enemy) || enemy == own.GetIndex()) return false;
    const CProvince* capital = other->GetCapitalProvince();
    if (capital == nullptr || !capital->IsKnownTo(own.GetIndex())) return false;
    return IsDateOnOrBefore(own.diplomaticdates[enemy], GetCurrentDate());
}

bool NeighbourOwnedBy(const CProvince& p, const CKVCountry& c) {
    for (std::int32_t i = 0; i < p.GetNeighbourCount(); ++i) {
        const CProvince* n = GetProvince(p.GetNeighbour(i));
        if (n != nullptr && n->GetOwner() == &c) return true;
    }
    return false;
}

float DistanceFromCapital(const CKVCountry& c, const CProvince& p) {
    // A country without a capital gets kUnknownCapitalDistance, so the distance rules still
    // receive a number.
    const CProvince* capital = c.GetCapitalProvince();
    return capital != nullptr ? GetProvinceDistance(*capital, p) : kUnknownCapitalDistance;
}

std::int32_t WholeYearsSince(const GameDate& date) {
    // DateDifference works in place: span goes in as today and comes out as the time since the
    // date. The year part alone is returned, so 2 years and 11 months count as 2.
    GameDate span = GetCurrentDate();
    DateDifference(date, span);
    return span.year;
}

bool IsFullCityProvince(const CProvince& p) { return p.HasCity() && p.GetCity()->IsFullCity(); }

// 3 for a national province of the country, 2 a claim, 1 a casus-belli
// province, else 0.
std::int32_t ClaimWeight(const CKVCountry& c, std::int32_t province) {
    // Tested from the strongest claim down, so a province on several lists gets its highest
    // weight. PeaceClaimWeights has to give the same answers.
    if (c.nationalprovinces.Contains(province)) return 3;
    if (c.claimedprovinces.Contains(province)) return 2;
    if (c.casusbelliprovinces.Contains(province)) return 1;
    return 0;
}

float RebelShare(const CKVCountry& c) {
    // A country that owns nothing has a share of 0, which also avoids a division by zero.
    const std::int32_t owned = Owned(c);
    return owned > 0 ? static_cast<float>(c.CountProvincesHeldByRebels()) / static_cast<float>(owned) : 0.0f;
}

// GetSideOf gives two results in one call: it returns the country's side and fills the party's
// score table through the pointer.
PeaceParty PartyOf(CKVWar& war, std::int32_t country, bool separate) {
    PeaceParty party;
    party.country = country;
    party.separate = separate ? 1 : 0;
    party.side = war.GetSideOf(country, &party.table);
    return party;
}

}  // namespace

std::int32_t WholeMonthsSince(const GameDate& date) {
    // Days left over are dropped: 2 years, 3 months and 20 days give 2 * 12 + 3 = 27 months.
    GameDate span = GetCurrentDate();
    DateDifference(date, span);
    return span.year * 12 + span.month;
}

float CountryLandStrength(CKVCountry& country) {
    return country.GetArmyStrength(static_cast<float>(country.GetTotalInfantry()),
                                   static_cast<float>(country.GetTotalCavalry()),
                                   static_cast<float>(country.GetTotalArtillery()));
}

float CountryNavalStrength(CKVCountry& country) {
    return country.GetFleetStrength(static_cast<float>(country.GetTotalWarships()),
                                    static_cast<float>(country.GetTotalGalleys()));
}

std::int32_t CountFullCities(const CKVCountry& country) {
    std::int32_t n = 0;
    country.ownedprovinces.ForEach([&](std::int32_t id) {
        const CProvince* p = GetProvince(id);
        if (p != nullptr && IsFullCityProvince(*p)) ++n;
    });
    return n;
}

// An unknown religion counts as not annexable.
bool IsReligionAnnexable(std::int32_t religion) {
    const ReligionRecord* r = GetReligionRecord(religion);
    return r != nullptr && r->annexable;
}

std::int32_t PeaceWarScore(const CKVWar& war, std::int32_t own, std::int32_t enemy) {
    // A country that leads its side is passed as 0, any other by its own index. When the own
    // country leads and the enemy does not, the call is GetWarScoreFor(own, 0, enemy).
    return war.GetWarScoreFor(own, LeadsSide(war, own) ? 0 : own, LeadsSide(war, enemy) ? 0 : enemy);
}

namespace {

// The upper hand at the war score PeaceWarScore gives (read once by the
// callers that weigh it themselves too).
bool UpperHandAt(CKVCountry& own, CKVCountry& enemy, std::int32_t warScore) {
    // The caller supplies the war score so that it is not computed twice. The controlled counts
    // here are whole holdings, foreign land included, unlike the counts OwnControlled gives.
    UpperHandInput in;
    in.warScore = warScore;
    in.ownPower = CountryLandStrength(own);
    in.enemyPower = CountryLandStrength(enemy);
    in.ownYearlyIncome = MonthlyIncome(own) * 12.0;
    in.enemyYearlyIncome = MonthlyIncome(enemy) * 12.0;
    in.ownControlled = own.controlledprovinces.GetCount();
    in.ownOwned = Owned(own);
    in.enemyControlled = enemy.controlledprovinces.GetCount();
    in.enemyOwned = Owned(enemy);
    in.ownManpower = own.manpower;
    in.enemyManpower = enemy.manpower;
    return HasUpperHand(in);
}

}  // namespace

bool PeaceUpperHand(CKVCountry& own, CKVCountry& enemy, const CKVWar& war) {
    return UpperHandAt(own, enemy, PeaceWarScore(war, own.GetIndex(), enemy.GetIndex()));
}

bool IsCountryMostlyOccupied(const CKVCountry& country) {
    // Measures against owned land the country still holds, so conquests cannot hide an occupation.
    // With 10 provinces owned, 2 of them still held and 5 foreign ones taken, the share is 20 %,
    // which is below the limit of 26 %.
    return IsMostlyOccupied(Owned(country), OwnControlled(country));
}

// Land strength decides first. The fleet gets a say only when the two coastal shares add up to
// more than 1: 0.7 and 0.6 qualify, 0.5 and 0.5 do not. The relation is not one-sided: of two
// coastal countries, one may be stronger on land and the other at sea, and then each is stronger
// than the other.
bool IsStrongerThan(CKVCountry& own, CKVCountry& other) {
    if (CountryLandStrength(own) > CountryLandStrength(other)) return true;
    return own.coastalshare + other.coastalshare > 1.0f && CountryNavalStrength(own) > CountryNavalStrength(other);
}

bool CanTakeProvince(const CProvince& province, const CKVCountry& country) {
    // Gathers the facts of one province and its would-be owner; CanTakeProvinceRule decides.
    // Culture and religion must both match for the shared flag, and a country without a culture
    // set never gets it.
    TakeProvinceInput in;
    in.neighbourOwned = NeighbourOwnedBy(province, country);
    in.sharesCultureAndReligion = country.culture != nullptr && country.culture->HasCulture(province.GetCulture()) &&
                                  province.GetReligion() == country.GetReligion();
    in.hasPortsOnCapitalLand = country.homeports > 0;
    in.hasTradingPost = province.GetTradingPost() != nullptr;
    in.hasCity = province.HasCity();
    in.isColony = province.HasCity() && province.GetCity()->IsColony();
    in.coastal = province.IsCoastal();
    in.transportCapacity = static_cast<float>(GetTransportCapacityOf(&country));
    in.distanceToCapital = DistanceFromCapital(country, province);
    return CanTakeProvinceRule(in);
}

float ProvinceDemandValueIn(const CKVCountry& own, const CKVCountry& newOwner, const CKVWar& war,
                            const CProvince& province, bool conceding) {
    ProvinceValueInput in;
    in.canTake = CanTakeProvince(province, newOwner);
    // Returns the same -1 the rule gives for a province that cannot be taken, before the remaining
    // facts are read.
    if (!in.canTake) return -1.0f;
    in.yearlyIncome = province.GetYearlyIncome();
    in.fortressLevel = province.HasCity() ? province.GetFortressLevel() : 0;
    in.hasPort = province.HasPort();
    in.conceding = conceding;
    in.ownedByOwn = province.GetOwner() == &own;
    const std::int32_t id = province.GetId();
    in.nationalOfNewOwner = newOwner.nationalprovinces.Contains(id);
    in.claimOfNewOwner = newOwner.claimedprovinces.Contains(id);
    in.casusBelliOfNewOwner = newOwner.casusbelliprovinces.Contains(id);
    in.fullCityNotControlled = IsFullCityProvince(province) && province.GetController() != &newOwner;
    in.coastal = province.IsCoastal();
    in.neighbourOwnedByNewOwner = NeighbourOwnedBy(province, newOwner);
    // Two viewpoints meet here: the distance is measured from the new owner's capital, while the
    // relation below is the own country's toward the present owner.
    in.distanceFromCapital = DistanceFromCapital(newOwner, province);
    in.yearsOfWar = WholeYearsSince(war.date);
    in.relationToOwner = Relation(own, Index(province.GetOwner()));
    return ProvinceDemandValue(in);
}

namespace {

// An enemy that is already a vassal is ruled out. Under war aim 3 vassalage is a second choice,
// open only when annexation could be demanded but is not wanted. In every case the own country
// itself must control the enemy capital; an ally holding it is not enough.
bool MayDemandVassalGiven(const CKVCountry& own, const CKVCountry& enemy, std::int32_t warAim,
                          bool annexationWanted) {
    if (enemy.diplomacy != nullptr && enemy.diplomacy->isvassal != 0) return false;
    if (warAim == 3 && (!own.CanDemandAnnexation(enemy.GetIndex()) || annexationWanted)) return false;
    const CProvince* capital = enemy.GetCapitalProvince();
    return capital != nullptr && capital->GetController() == &own;
}

}  // namespace

bool MayDemandVassal(const CKVCountry& own, const CKVCountry& enemy, std::int32_t warAim) {
    return MayDemandVassalGiven(own, enemy, warAim, false);
}

// Some facts settle the matter at once without a draw: an enemy on the combat list, one that is
// another country's vassal, or one whose religion is annexable while the own is not. Otherwise
// base and the enemy's provinces add up to a percent chance.
bool WantsAnnexation(CKVCountry& own, CKVCountry& enemy, CAIDraws& draws) {
    const std::int32_t e = enemy.GetIndex();
    if (PeaceSearchInCombatList(own, e)) return true;
    if (enemy.diplomacy != nullptr && enemy.diplomacy->isvassal != 0) {
        const CKVCountry* overlord = enemy.diplomacy->GetOverlord();
        if (overlord != nullptr && overlord != &own) return true;
    }
    // An ordinary enemy starts at 50. An elector starts at 20 when the own country holds the
    // emperor's seat, at 40 when both religions share a group, and otherwise stays at 50.
    std::int32_t base = 50;
    if (enemy.IsElector() != 0) {
        if (GetEmperorIndex() == own.GetIndex()) {
            base = 20;
        } else {
            const ReligionRecord* a = GetReligionRecord(own.GetReligion());
            const ReligionRecord* b = GetReligionRecord(enemy.GetReligion());
            if (a != nullptr && b != nullptr && a->group == b->group) base = 40;
        }
    }
    if (own.diplomacy != nullptr && own.diplomacy->isvassal != 0) base += 25;
    const std::int32_t ownCities = CountFullCities(own);
    if (ownCities == 1) base += 40;
    if (!IsReligionAnnexable(own.GetReligion()) && IsReligionAnnexable(enemy.GetReligion())) return true;
    const std::int32_t enemyCities = CountFullCities(enemy);
    // An enemy with fewer full cities, whose religion is not restricted toward the own, lowers the
    // base by 35. If it has a single full city and an island capital, the cut is just 5.
    if (enemyCities < ownCities && !AreReligionsRestricted(own.GetReligion(), enemy.GetReligion())) {
        const CProvince* capital = enemy.GetCapitalProvince();
        base -= enemyCities == 1 && capital != nullptr && capital->IsIsland() ? 5 : 35;
    }
    const std::int32_t aggressiveness = GetAIAggressiveness();
    const auto badboy = static_cast<std::int32_t>(own.badboy);
    // Above aggressiveness 1 the own full cities push the chance up. With aggressiveness 3, 8
    // cities, badboy 10 and base 50 the sum is 8 * 2 - 10 + 50 = 56; at aggressiveness 1 the
    // cities drop out and it is 40.
    std::int32_t n = aggressiveness > 1 ? ownCities * (aggressiveness - 1) - badboy + base : base - badboy;
    const CKVWar* war = own.diplomacy != nullptr ? own.diplomacy->FindWarWith(e) : nullptr;
    const bool leads = war != nullptr && LeadsSide(*war, own.GetIndex());
    // Every enemy province shifts the chance, and of several claims the strongest alone counts.
    // For a side leader, a national province of foreign religion and culture with income 12 and no
    // COT adds -15 - 15 + 35 + 5 = 10. A national province weighs 60 instead of 35 when the own
    // country does not lead.
    enemy.ownedprovinces.ForEach([&](std::int32_t id) {
        const CProvince* p = GetProvince(id);
        if (p == nullptr) return;
        if (p->GetReligion() != own.GetReligion()) n -= 15;
        if (own.culture == nullptr || !own.culture->HasCulture(p->GetCulture())) n -= 15;
        if (own.IsNationalProvince(id))
            n += leads ? 35 : 60;
        else if (own.claimedprovinces.Contains(id))
            n += 20;
        else if (own.casusbelliprovinces.Contains(id))
            n += 10;
        if (p->HasCOT()) n += 10;
        n += p->GetIncome() - 7;
    });
    // At 0 or below the generator is not asked, so the number of draws used depends on the facts.
    // From 100 up the draw cannot fail.
    return n > 0 && draws.Percent(n);
}

namespace {

// The facts every reading of the willingness starts with; the war between
// the two, or null.
CKVWar* ReadOfferPreconditions(CKVCountry& own, std::int32_t e, bool mayActNow, OfferWillingnessInput& in) {
    // The returned war may be non-null and still lack a side. Callers test in.warExists before
    // using the pointer; when it is true, the pointer is valid.
    in.canOfferPeace = MayOfferPeaceTo(own, e) && own.IsAtWarWithAnyone();
    in.mayActNow = mayActNow;
    in.tutorial = IsTutorialScenario();
    in.humanOverlordAtWar = HumanOverlordAtWarWith(own, e);
    CKVWar* war = own.diplomacy != nullptr ? own.diplomacy->FindWarWith(e) : nullptr;
    in.warExists = war != nullptr && war->HasBothSides();
    return war;
}

// The facts that weigh an offer's chance: the sides' strengths, the
// enemy's holdings and the two religions.
void ReadChanceFacts(const CKVCountry& own, const CKVCountry& enemy, const CKVAlliance* mine,
                     const CKVAlliance* theirs, OfferWillingnessInput& in) {
    in.ownSidePower = SidePower(mine);
    in.enemySidePower = SidePower(theirs);
    in.enemyOwned = Owned(enemy);
    // Counts the enemy's own provinces still in its hands, so its conquests do not mask how much
    // of its land is occupied.
    in.enemyControlled = OwnControlled(enemy);
    in.enemyReligionAnnexable = IsReligionAnnexable(enemy.GetReligion());
    in.ownReligionAnnexable = IsReligionAnnexable(own.GetReligion());
}

}  // namespace

// Reads every fact without the staged shortcuts of ReadOfferWillingness and leaves the weighing to
// the caller. Without a two-sided war it returns early, since the remaining facts need the war,
// and the unread fields keep their defaults.
OfferWillingnessInput ReadOfferWillingnessFacts(CKVCountry& own, CKVCountry& enemy, bool mayActNow) {
    OfferWillingnessInput in;
    const std::int32_t o = own.GetIndex();
    const std::int32_t e = enemy.GetIndex();
    CKVWar* war = ReadOfferPreconditions(own, e, mayActNow, in);
    if (!in.warExists) return in;
    in.monthsAtWar = WholeMonthsSince(own.lastpeace);
    in.warScore = PeaceWarScore(*war, o, e);
    in.ownStronger = IsStrongerThan(own, enemy);
    in.attacker = war->IsAttacker(o);
    const CKVAlliance* mine = SideOf(*war, o);
    const CKVAlliance* theirs = OtherSideOf(*war, o);
    ReadChanceFacts(own, enemy, mine, theirs, in);
    in.ownFullyOccupied = IsCountryFullyOccupied(0, theirs, o);
    const std::int32_t leader = mine != nullptr ? mine->GetLeader() : o;
    in.anotherLeadsOwnSide = leader != o;
    in.relationToOwnLeader = Relation(own, leader);
    in.hasOccupiedEnemy = war->HasOccupiedEnemy(o);
    in.enemyLeadsItsSide = theirs != nullptr && theirs->GetLeader() == e;
    in.ownRebelHeld = own.CountProvincesHeldByRebels();
    in.ownOwned = Owned(own);
    in.upperHand = PeaceUpperHand(own, enemy, *war);
    in.ferocity = Ferocious(own);
    in.bothControlCities = own.CountControlledCities() > 0 && enemy.CountControlledCities() > 0;
    return in;
}

// Works in two passes over one record: first the facts that can refuse, then those that weigh the
// chance. The optional war score is written once the preconditions hold; on an earlier return it
// keeps what the caller put in, so a caller that passes it on to BuildPeaceOffer should start with
// it empty.
OfferWillingness ReadOfferWillingness(CKVCountry& own, CKVCountry& enemy, bool mayActNow,
                                      std::optional<std::int32_t>* warScore) {
    OfferWillingnessInput in;
    const std::int32_t o = own.GetIndex();
    const std::int32_t e = enemy.GetIndex();
    CKVWar* war = ReadOfferPreconditions(own, e, mayActNow, in);
    // A failed precondition still goes through ComputeOfferWillingness, so the refusal comes from
    // the rule and not from a second copy of it here.
    if (!in.canOfferPeace || !in.mayActNow || in.tutorial || in.humanOverlordAtWar || !in.warExists)
        return ComputeOfferWillingness(in);
    // The facts that can refuse the offer outright (the side's leader, the upper hand, ferocity) first:
    // whether it is possible depends on them alone, and a refused offer
    // never reads the sides' strengths and the occupation counts that
    // weigh its chance. A fact that counts only beside another is read
    // only when that other holds (upper hand with a war score below 1,
    // both sides' cities under ferocity, the enemy occupied when another
    // leads the own side, the own side's strength within six months).
    in.monthsAtWar = WholeMonthsSince(own.lastpeace);
    in.warScore = PeaceWarScore(*war, o, e);
    if (warScore != nullptr) *warScore = in.warScore;
    in.attacker = war->IsAttacker(o);
    const CKVAlliance* mine = SideOf(*war, o);
    const CKVAlliance* theirs = OtherSideOf(*war, o);
    const std::int32_t leader = mine != nullptr ? mine->GetLeader() : o;
    in.anotherLeadsOwnSide = leader != o;
    in.relationToOwnLeader = Relation(own, leader);
    in.hasOccupiedEnemy = in.anotherLeadsOwnSide && war->HasOccupiedEnemy(o);
    // Remembers whether the occupation was already read, because the second pass may need the same
    // fact for a different reason and should not read it twice.
    bool fullyOccupiedRead = false;
    if (in.hasOccupiedEnemy) {
        in.ownFullyOccupied = IsCountryFullyOccupied(0, theirs, o);
        fullyOccupiedRead = true;
    }
    in.ownRebelHeld = own.CountProvincesHeldByRebels();
    in.ownOwned = Owned(own);
    in.upperHand = in.warScore < 1 && UpperHandAt(own, enemy, in.warScore);
    in.ferocity = Ferocious(own);
    in.bothControlCities = in.ferocity && own.CountControlledCities() > 0 && enemy.CountControlledCities() > 0;
    // In this pass the side powers, the enemy's holdings and the religions still have their
    // default values. What is tested is whether an offer is possible; the chance becomes
    // meaningful in the second pass. A new refusing fact must therefore be read above this line.
    const OfferWillingness refused = ComputeOfferWillingness(in);
    if (!refused.possible) return refused;
    // Possible: the chance's facts.
    in.ownStronger = in.warScore < 0 && in.monthsAtWar < 6 && IsStrongerThan(own, enemy);
    ReadChanceFacts(own, enemy, mine, theirs, in);
    // Full occupation matters here for the religion case, an annexable enemy faith against an own
    // faith that is not. If the first pass has read it, that value stands.
    if (!fullyOccupiedRead && in.enemyReligionAnnexable && !in.ownReligionAnnexable)
        in.ownFullyOccupied = IsCountryFullyOccupied(0, theirs, o);
    in.enemyLeadsItsSide = theirs != nullptr && theirs->GetLeader() == e;
    return ComputeOfferWillingness(in);
}

// Returns an offer the caller owns, or null when the war lacks a side or the drop rule rejects the
// result. Draws are taken in a fixed order: annexation, worth, then terms. Moving one of these
// steps changes the outcome for the same generator state.
std::unique_ptr<CKVPeaceOffer> BuildPeaceOffer(CKVCountry& own, CKVCountry& enemy, CKVWar& war,
                                                 const PeaceMemory& memory, CAIDraws& draws,
                                                 std::optional<std::int32_t> warScore) {
    const std::int32_t o = own.GetIndex();
    const std::int32_t e = enemy.GetIndex();
    if (!war.HasBothSides()) return nullptr;
    // The offer, demanding or not by the war score and who has the upper hand.
    auto offer = std::make_unique<CKVPeaceOffer>();
    offer->war = war.GetIdentity();
    offer->from = o;
    offer->to = e;
    // Reuses the score of an earlier willingness reading when given, which must belong to the same
    // two countries and war; otherwise it is computed here.
    const std::int32_t s = warScore.has_value() ? *warScore : PeaceWarScore(war, o, e);
    offer->value = s;
    const bool upper = UpperHandAt(own, enemy, s);
    // The own country demands from a score of -9 upward, and below that only with the upper hand.
    // At -12 it concedes without the upper hand and demands with it.
    const bool demanding = upper || s >= -9;
    offer->demanding = demanding ? 1 : 0;
    // The own country deals separately when it does not lead its side. The enemy is addressed
    // separately when it does not lead, and also when the own country is ferocious, even if that
    // enemy does lead.
    offer->seperatefrom = LeadsSide(war, o) ? 0 : 1;
    offer->seperateto = LeadsSide(war, e) && !Ferocious(own) ? 0 : 1;
    // Annexation when the country may and wants it.
    bool annexationWanted = false;
    if (own.CanDemandAnnexation(e)) {
        annexationWanted = WantsAnnexation(own, enemy, draws);
        // Annexation stands alone: the offer leaves here with no provinces, cash or other terms,
        // and never meets ShouldDropOffer below.
        if (annexationWanted) {
            offer->annexation = 1;
            offer->ComputeWarScoreCost();
            return offer;
        }
    }
    // The provinces the winners may demand of the losers, weighed.
    const std::int32_t winner = demanding ? o : e;
    const std::int32_t loser = demanding ? e : o;
    // The separate flags belong to sender and receiver, while the winner may be either of them.
    // When the own country concedes, the enemy is the winner and its flag is seperateto, so the
    // pairs swap.
    const bool winnerSeparate = (demanding ? offer->seperatefrom : offer->seperateto) != 0;
    const bool loserSeparate = (demanding ? offer->seperateto : offer->seperatefrom) != 0;
    const PeaceParty winners = PartyOf(war, winner, winnerSeparate);
    const PeaceParty losers = PartyOf(war, loser, loserSeparate);
    const std::int32_t rebels = GetRebelsCountryIndex();
    std::vector<OfferCandidate> candidates;
    std::vector<OfferCandidate> fallback;
    // Not used by name, but it has to live until the loop ends: while it exists, the countries'
    // terms are read once and shared by all the province values.
    const province_terms::CountryTermsScope countryTerms;
    for (const std::int32_t id : offer->BuildDemandableProvinceList(winners, losers)) {
        const CProvince* p = GetProvince(id);
        if (p == nullptr) continue;
        const std::int32_t c = Index(p->GetController());
        // A province held by the winning party goes to its occupier. One still held by its owner
        // or by rebels goes to the winner. With another controller, newOwner stays 0.
        std::int32_t newOwner = 0;
        if (winnerSeparate ? c == winner : winners.side != nullptr && winners.side->HasMember(c))
            newOwner = c;
        else if (c == Index(p->GetOwner()) || c == rebels)
            newOwner = winner;
        const CKVCountry* x = GetCountryByIndex(newOwner);
        // A province nobody would get stays out of the offer.
        if (x == nullptr) continue;
        OfferCandidate candidate;
        candidate.province = id;
        candidate.newOwner = newOwner;
        candidate.peaceValue = p->GetPeaceValue();
        candidate.heldByOwner = p->GetController() == p->GetOwner();
        candidate.value = ProvinceDemandValueIn(own, *x, war, *p, !demanding);
        InsertCandidate(candidates, candidate);
        // The fallback list takes every candidate at a flat value of 5, including those whose real
        // value InsertCandidate leaves out. Equal values keep the list in the falling order
        // ComposeOfferTerms expects.
        candidate.value = 5.0f;
        fallback.push_back(candidate);
    }
    // The flat list steps in when a demanding country with a war score above 10 found no province
    // worth having. At 10 or less the offer goes on without provinces.
    if (demanding && candidates.empty() && s > 10) candidates = fallback;
    // What the offer is worth.
    const std::int32_t worth = ComputeOfferWorth(s, demanding, memory.bestCost, draws);
    // The terms: religion, access, vassal, provinces and money.
    OfferTermsInput terms;
    terms.worth = worth;
    terms.demanding = demanding;
    terms.warAim = memory.warAim;
    terms.canDemandConversion = own.CanDemandConversion(e);
    // annexationWanted is false by now, as a wanted annexation has already returned. Under war aim
    // 3 vassalage is thus open exactly when annexation was allowed and turned down, provided the
    // enemy is no vassal and its capital is held.
    terms.mayDemandVassal = demanding && MayDemandVassalGiven(own, enemy, memory.warAim, annexationWanted);
    terms.religionCost = static_cast<std::int32_t>(GetDefine(DEF_PEACE_RELIGION_COST));
    terms.accessCost = static_cast<std::int32_t>(GetDefine(DEF_PEACE_ACCESS_COST));
    terms.vassalCost = static_cast<std::int32_t>(GetDefine(DEF_PEACE_VASSAL_COST));
    // The list is moved, not copied, so candidates must not be read after this line.
    terms.candidates = std::move(candidates);
    terms.maxCash = static_cast<float>(GetPeaceMaxCash(losers));
    terms.treasuryShare = PeaceTreasuryShare();
    const OfferTerms chosen = ComposeOfferTerms(terms, draws);
    offer->religion = chosen.religion ? 1 : 0;
    offer->access = chosen.access ? 1 : 0;
    offer->vassal = chosen.vassal ? 1 : 0;
    for (const OfferCandidate& c : chosen.provinces) {
        // The offer holds its provinces in fixed arrays; further choices are left out. The two
        // arrays run in parallel, entry i naming a province and who receives it.
        if (offer->provincecount >= kMaxPeaceProvinces) break;
        const auto i = static_cast<std::size_t>(offer->provincecount++);
        offer->provinces[i] = c.province;
        offer->newowners[i] = c.newOwner;
    }
    offer->cash = chosen.cash;
    // The war score the offer costs.
    offer->ComputeWarScoreCost();
    // Whether the offer is dropped.
    OfferDropInput drop;
    drop.demanding = demanding;
    drop.provinces = offer->provincecount;
    drop.ownOwned = Owned(own);
    drop.ownControlled = own.controlledprovinces.GetCount();
    drop.vassal = offer->vassal != 0;
    drop.multiplayer = IsMultiplayerGame();
    drop.enemyIsLocalPlayer = LocalPlayerIndex() == e;
    // Exhaustion multiplies the months in whole steps of five: 24 months at exhaustion 12 give 24
    // * (12 / 5 + 1) = 24 * 3 = 72.
    drop.weightedMonths = WholeMonthsSince(war.date) * (static_cast<std::int32_t>(own.warexhaustion) / 5 + 1);
    drop.difficulty = GetDifficultySetting();
    drop.enemyOverBadboyLimit = enemy.IsOverBadboyLimit();
    drop.badboyWars = IsBadBoyWarsEnabled();
    drop.worth = worth;
    drop.warAim = memory.warAim;
    drop.upperHand = upper;
    drop.enemyFullCities = CountFullCities(enemy);
    // The finished offer is needed for this test because the number of provinces and the vassal
    // term count in it. On a drop the offer is destroyed with its pointer, but the draws it used
    // stay spent.
    if (ShouldDropOffer(drop)) return nullptr;
    return offer;
}

namespace {

// Whether the country controls a city that is no colony (its count above
// 0, the walk stopped at the first).
bool ControlsANonColonyCity(const CKVCountry& country) {
    // ForEach cannot be left early, so the flag turns the remaining calls into no-ops.
    bool found = false;
    country.controlledprovinces.ForEach([&](std::int32_t id) {
        if (found) return;
        const CProvince* p = GetProvince(id);
        found = p != nullptr && p->GetCity() != nullptr && !p->GetCity()->IsColony();
    });
    return found;
}

// The claim weight of every province to the country (`ClaimWeight`), its
// three lists marked once: a judgement weighs many provinces against
// them.
class PeaceClaimWeights {
public:
    // Trades one pass over each list for constant-time lookups. The weights are a snapshot: later
    // changes to the country's lists do not show.
    explicit PeaceClaimWeights(const CKVCountry& country) : country_(country) {
        // Marked from the weakest up: a province on two lists keeps the
        // heavier weight.
        Mark(country.casusbelliprovinces, 1);
        Mark(country.claimedprovinces, 2);
        Mark(country.nationalprovinces, 3);
    }
    std::int32_t Of(std::int32_t province) const {
        // Ids the table cannot hold are looked up in the lists themselves, so the answer agrees
        // with ClaimWeight for any id.
        if (province < 0 || province > kLastProvinceId) return ClaimWeight(country_, province);
        return weights_[static_cast<std::size_t>(province)];
    }

private:
    void Mark(const CList<std::int32_t>& list, std::uint8_t weight) {
        list.ForEach([&](std::int32_t id) {
            if (id >= 0 && id <= kLastProvinceId) weights_[static_cast<std::size_t>(id)] = weight;
        });
    }
    const CKVCountry& country_;
    // One byte per province id, starting at 0, which means no claim.
    std::array<std::uint8_t, static_cast<std::size_t>(kLastProvinceId) + 1> weights_{};
};

// The facts a judgement reads only where its rule asks for them.
class PeaceJudgeFactsOfGame final : public PeaceJudgeFacts {
public:
    // Keeps references to both countries and the war, so the object must not outlive them. Each
    // query reads the game afresh; nothing is cached.
    PeaceJudgeFactsOfGame(CKVCountry& own, CKVCountry& proposer, const CKVWar& war)
        : own_(own), proposer_(proposer), war_(war) {}
    float LostIncome() const override {
        // The countries' terms read once for all the provinces.
        const province_terms::CountryTermsScope countryTerms;
        // Income from a province someone else controls is lost in full, that of a besieged city by
        // half. With incomes 10, 10 and 20, the first occupied and the last besieged, the share is
        // (10 + 10) / 40 = 0.5. Without income the share is 0.
        float lost = 0.0f;
        float total = 0.0f;
        own_.ownedprovinces.ForEach([&](std::int32_t id) {
            const CProvince* province = GetProvince(id);
            if (province == nullptr) return;
            const float income = province->GetYearlyIncome();
            total += income;
            if (province->GetController() != &own_)
                lost += income;
            else if (province->HasCity() && province->GetCity()->IsBesieged())
                lost += income * 0.5f;
        });
        return total > 0.0f ? lost / total : 0.0f;
    }
    bool UpperHand() const override { return PeaceUpperHand(own_, proposer_, war_); }
    bool OwnStronger() const override { return IsStrongerThan(own_, proposer_); }
    // Every non-colony city and trading post of the proposer is held by
    // itself or the rebels.
    bool ProposerHoldsItsLand() const override {
        const std::int32_t p = proposer_.GetIndex();
        const std::int32_t rebels = GetRebelsCountryIndex();
        // A proposer without such cities or posts counts as holding its land. One province in
        // other hands is enough to turn the answer, and colonies without a trading post are
        // skipped.
        bool holds = true;
        proposer_.ownedprovinces.ForEach([&](std::int32_t id) {
            const CProvince* province = GetProvince(id);
            if (province == nullptr || !holds) return;
            const bool city = province->HasCity() && !province->GetCity()->IsColony();
            if (!city && province->GetTradingPost() == nullptr) return;
            const std::int32_t c = Index(province->GetController());
            if (c != p && c != rebels) holds = false;
        });
        return holds;
    }

private:
    CKVCountry& own_;
    CKVCountry& proposer_;
    const CKVWar& war_;
};

}  // namespace

// Returns the chance as a percentage and makes no draw itself. The early exits leave memory
// untouched; past them it may take on a new best offer, which the caller has to store.
std::int32_t JudgePeaceOffer(CKVCountry& own, const CKVPeaceOffer& offer, PeaceMemory& memory) {
    PeaceJudgeInput in;
    const std::int32_t a = own.GetIndex();
    CKVCountry* proposer = GetCountryByIndex(offer.from);
    if (proposer == nullptr) {
        in.offerExists = false;
        return JudgePeace(in).chance;
    }
    const std::int32_t p = proposer->GetIndex();
    in.ferocity = Ferocious(own);
    in.bothControlCities = ControlsANonColonyCity(own) && ControlsANonColonyCity(*proposer);
    in.cost = offer.cost;
    in.humanOverlordAtWar = HumanOverlordAtWarWith(own, p);
    CKVWar* war = ResolveWar(offer.war);
    // If the offer's own war cannot be resolved, the war now running between the two countries
    // takes its place.
    if (war == nullptr && own.diplomacy != nullptr) war = own.diplomacy->FindWarWith(p);
    in.warExists = war != nullptr && war->HasBothSides();
    // Any of these facts settles the matter, so the rule is asked with the rest unread. Past this
    // point war is known to be non-null with both sides present, and the code below relies on
    // that.
    if (!in.warExists || in.cost > 100 || (in.ferocity && in.bothControlCities) || in.humanOverlordAtWar)
        return JudgePeace(in).chance;
    // The own provinces others control and those rebels hold (the share
    // of income lost is the facts', read only where the rule asks).
    const std::int32_t rebels = GetRebelsCountryIndex();
    // A single walk fills both counts, which overlap: a rebel-held province is also a lost one.
    // The test of rebels against 0 keeps a missing rebel country from matching a controller of
    // index 0.
    std::int32_t rebelHeld = 0;
    own.ownedprovinces.ForEach([&](std::int32_t id) {
        const CProvince* province = GetProvince(id);
        if (province == nullptr) return;
        const CKVCountry* controller = province->GetController();
        if (controller != nullptr && rebels != 0 && controller->GetIndex() == rebels) ++rebelHeld;
        if (controller != &own) ++in.lostProvinces;
    });
    const std::int32_t owned = Owned(own);
    in.ownRebelShare = owned > 0 ? static_cast<float>(rebelHeld) / static_cast<float>(owned) : 0.0f;
    // The war's figures.
    in.offerWarScore = offer.value;
    in.monthsOfWar = WholeMonthsSince(war->date);
    in.monthsSinceFighting = WholeMonthsSince(war->enddate);
    in.warExhaustion = static_cast<std::int32_t>(own.warexhaustion);
    // The provinces demanded, weighed, and the terms.
    const std::int32_t count = std::clamp(offer.provincecount, 0, kMaxPeaceProvinces);
    // The loops below use this clamped count instead of the offer's own, which keeps their reads
    // inside the fixed province arrays.
    in.demandedCount = count;
    in.demanding = offer.demanding != 0;
    std::optional<PeaceClaimWeights> weights;
    // The table is built just where it is read: for demanded provinces, or for the held land of a
    // conceding offer further down. This condition has to cover both uses, since each dereferences
    // the optional unchecked.
    if (count > 0 || !in.demanding) weights.emplace(own);
    // Adds the own country's claims on what is asked: one national and two claimed provinces give
    // 3 + 2 + 2 = 7.
    for (std::int32_t i = 0; i < count; ++i) in.demandedWeight += weights->Of(offer.provinces[static_cast<std::size_t>(i)]);
    in.seperateto = offer.seperateto != 0;
    in.annexation = offer.annexation != 0;
    in.isbetter = offer.isbetter != 0;
    const CAIKing* king = GetKingOf(&own);
    in.focus = king != nullptr ? king->GetFocus() : 0;
    in.ownReligionAnnexable = IsReligionAnnexable(own.GetReligion());
    in.proposerReligionAnnexable = IsReligionAnnexable(proposer->GetReligion());
    in.ownLeadsSide = LeadsSide(*war, a);
    // Read only by a country that does not lead its side, and the occupied
    // enemy only by one not fully occupied itself.
    if (!in.ownLeadsSide) {
        in.ownFullyOccupied = IsCountryFullyOccupied(0, OtherSideOf(*war, a), a);
        if (!in.ownFullyOccupied) in.hasOccupiedEnemy = war->HasOccupiedEnemy(a);
    }
    // The whole number of provinces controlled, foreign ones included, so it may exceed ownOwned.
    in.ownControlled = own.controlledprovinces.GetCount();
    in.ownOwned = owned;
    in.hasUnits = !own.units.IsEmpty();
    in.treasury = own.treasury;
    in.proposerOwned = Owned(*proposer);
    const CKVAlliance* side = SideOf(*war, a);
    in.ownSideMembers = side != nullptr ? side->members.GetCount() : 1;
    in.warAim = memory.warAim;
    in.stability = own.GetStability();
    in.bestCost = memory.bestCost;
    in.bestWarScore = memory.bestWarScore;
    // The upper hand, the strength and the proposer's hold on its land are
    // read only where the rule still depends on them.
    const PeaceJudgeFactsOfGame facts(own, *proposer, *war);
    // The record points at a local object, so it may be used until this function returns and must
    // not be kept longer.
    in.facts = &facts;
    // The two kinds of offer need different facts; those of the other branch stay at their
    // defaults.
    if (in.demanding) {
        in.proposerRebelShare = RebelShare(*proposer);
    } else {
        // The terms of an offer that asks nothing of the own country.
        proposer->ownedprovinces.ForEach([&](std::int32_t id) {
            const CProvince* province = GetProvince(id);
            // Weighs the proposer's provinces that the own country holds by its own claims on
            // them. Held land without a claim adds 0.
            if (province != nullptr && province->GetController() == &own) in.heldWeight += weights->Of(id);
        });
        // Stops at the first province whose new owner cannot take it. A province or country that
        // no longer resolves counts as one that cannot be taken.
        for (std::int32_t i = 0; i < count && !in.newOwnerCannotTake; ++i) {
            const CProvince* province = GetProvince(offer.provinces[static_cast<std::size_t>(i)]);
            const CKVCountry* x = GetCountryByIndex(offer.newowners[static_cast<std::size_t>(i)]);
            in.newOwnerCannotTake = province == nullptr || x == nullptr || !CanTakeProvince(*province, *x);
        }
    }
    const PeaceJudgement judged = JudgePeace(in);
    // Memory changes only when the rule says so; otherwise the earlier best offer stays the mark
    // for later ones.
    if (judged.remember) {
        memory.bestCost = judged.bestCost;
        memory.bestWarScore = judged.bestWarScore;
    }
    return judged.chance;
}

bool AnswerPeaceOffer(CKVCountry& own, const CKVID& offerId, PeaceMemory& memory, CAIDraws& draws) {
    // An id that no longer resolves is answered with a refusal, without a judgement or a draw.
    const CKVPeaceOffer* offer = ResolvePeaceOffer(offerId);
    if (offer == nullptr) return false;
    std::int32_t chance = 0;
    // With the switch on, an offer from a human skips the judgement, so the memory is not updated.
    // The chance of 100 still passes through the draw, where it cannot fail.
    if (IsConsoleSwitchOn(kSwitchAIAcceptsAll) && GetControllerKind(offer->from) == 1)
        chance = 100;
    else
        chance = JudgePeaceOffer(own, *offer, memory);
    return draws.Percent(chance);
}

// Ownership passes to the caller as a raw pointer through release(), and null means no offer. The
// memory is a temporary copy from the king's view, and the draws come from the game's own
// generator.
CKVPeaceOffer* ComposePeaceOffer(CAIKing& king, std::int32_t target, CKVWar& war) {
    CKVCountry* own = king.GetOwner();
    CKVCountry* enemy = GetCountryByIndex(target);
    if (own == nullptr || enemy == nullptr) return nullptr;
    return BuildPeaceOffer(*own, *enemy, war, PeaceMemoryOf(king.GetCountryView(target)), GameDraws()).release();
}

PeaceMemory PeaceMemoryOf(const CAICountryView* view) {
    PeaceMemory memory;
    // Without a view the default memory serves, as for an enemy that has made no offer yet.
    if (view == nullptr) return memory;
    memory.warAim = view->warAim;
    memory.bestCost = static_cast<float>(view->bestOfferCost);
    memory.bestWarScore = static_cast<float>(view->bestOfferWarScore);
    return memory;
}

// The casts cut off fractions, so a best cost of 7.9 is kept as 7. The war aim is not written
// back, since nothing here changes it.
void StorePeaceMemory(const PeaceMemory& memory, CAICountryView* view) {
    if (view == nullptr) return;
    view->bestOfferCost = static_cast<std::int32_t>(memory.bestCost);
    view->bestOfferWarScore = static_cast<std::int32_t>(memory.bestWarScore);
}
