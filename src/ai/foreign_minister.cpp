#include "ai/foreign_minister.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "ai/ai_tick.h"
#include "ai/country_view.h"
#include "ai/king.h"
#include "ai/peace_negotiation.h"
#include "ai/peace_search.h"
#include "ai/plan.h"
#include "ai/preferences.h"
#include "ai/proposal_answers.h"
#include "core/defines.h"
#include "core/event.h"
#include "core/game_date.h"
#include "core/random.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "country/rulers.h"
#include "country/unit_senders.h"
#include "country/war_exits.h"
#include "frontend/config_record.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/peace_offer.h"
#include "game/scenario_information.h"
#include "game/war.h"
#include "military/unit.h"
#include "ui/console_switches.h"
#include "world/Province.h"
#include "world/religion.h"
#include "world/religious_relations.h"

namespace {

// What the minister listens to: trade refused, peace made, war entered,
// settlements, merchants, religions, units finished, casus belli, combats
// ended, the alliance notices (33 is never sent) and control changes.
constexpr std::int32_t kForeignSubscriptions[] = {17, 18, 19, 23, 24, 25, 27, 28, 14, 29, 30, 31, 32, 33, 34, 21};

CKVCountry* ForeignMinisterExisting(std::int32_t index) { return index > 0 ? GetCountryByIndex(index) : nullptr; }

const CKVDipRelation* RecordOf(const CKVCountry& own, std::int32_t other) {
    if (own.diplomacy == nullptr || other < 0 || other >= kRelationRecordCount) return nullptr;
    return &own.diplomacy->relationrecords[other];
}

float RelationOf(const CKVCountry& own, std::int32_t other) {
    const CKVDipRelation* r = RecordOf(own, other);
    return r != nullptr ? r->GetValue() : 0.0f;
}

bool ForeignMinisterIsVassal(const CKVCountry& c) { return c.diplomacy != nullptr && c.diplomacy->isvassal != 0; }
bool Borders(const CKVCountry& a, std::int32_t b) { return b > 0 && b < kCountryIndexCount && a.neighbours[b] != 0; }

bool CapitalKnown(const CKVCountry& own, const CKVCountry& other) {
    const CProvince* capital = other.GetCapitalProvince();
    return capital != nullptr && capital->IsKnownTo(own.GetIndex());
}

bool IsHuman(std::int32_t index) { return GetControllerKind(index) == 1; }

bool InCombatList(const CKVCountry& own, std::int32_t other) {
    return own.preferences != nullptr && own.preferences->combat.Contains(other);
}

bool HoldsCasusBelliAgainst(const CKVCountry& own, std::int32_t other) {
    const CKVDipRelation* r = RecordOf(own, other);
    return r != nullptr && (r->permanentcb != 0 || !r->casusbellilist.IsEmpty());
}

std::int32_t ContinentOf(const CProvince* p) { return p != nullptr ? p->GetContinent() : -1; }

// The ruler's diplomacy, a pending value whose date has come counted
// without being stored (a read must not change the country), at most 9.
std::int32_t RulerDiplomacy(const CKVCountry& c) {
    const CKVMonarch* ruler = c.monarch;
    if (ruler == nullptr) return 3;
    if (!(c.monarch->GetIdentity() == kNullID) && c.minister.monarch == c.monarch->GetIdentity()) ruler = &c.minister;
    std::int32_t s = ruler->DIP;
    if (ruler->oDIP != -1 && IsDateOnOrBefore(ruler->dateCompleted, GetCurrentDate())) s = ruler->oDIP;
    return std::clamp(s, -1, 9);
}

// The same with the aristocracy term, as the diplomatic rules weigh it.
std::int32_t EffectiveDiplomacy(const CKVCountry& c) {
    if (c.monarch == nullptr) return 3;
    const float term = static_cast<float>(c.GetPolicySlider(CKVDomesticPolicy::kAristocracy) - 5) * 2.0f / 5.0f;
    return static_cast<std::int32_t>(static_cast<float>(RulerDiplomacy(c)) + term);
}

std::int32_t CountRoyalMarriages(std::int32_t country) {
    std::int32_t n = 0;
    for (auto* node = GetAllianceList().GetHead(); node != nullptr; node = node->next) {
        const CKVAlliance* a = node->item;
        if (a != nullptr && a->type == kAllianceDynastic && a->HasMember(country)) ++n;
    }
    return n;
}

// Over the country's land units: the summed strength and the part standing
// beside a province owned by the other country.
void ArmyNearOf(const CKVCountry& c, const CKVCountry& other, double& total, double& near) {
    total = near = 0.0;
    for (auto* node = c.units.GetHead(); node != nullptr; node = node->next) {
        const CKVUnit* unit = node->item;
        if (unit == nullptr || unit->IsNavalUnit()) continue;
        const double s = unit->GetStrength();
        total += s;
        const CProvince* at = GetProvince(unit->GetLocation());
        if (at == nullptr) continue;
        for (std::int32_t i = 0; i < at->GetNeighbourCount(); ++i) {
            const CProvince* n = GetProvince(at->GetNeighbour(i));
            if (n != nullptr && n->GetOwner() == &other) {
                near += s;
                break;
            }
        }
    }
}

double LandStrengthOfSide(const CKVCountry& c, bool onlyWhenLeading) {
    const CKVID id = c.diplomacy != nullptr ? c.diplomacy->FindMilitaryAlliance() : kNullID;
    const CKVAlliance* alliance = ResolveAlliance(id);
    if (alliance == nullptr || (onlyWhenLeading && alliance->GetLeader() != c.GetIndex()))
        return CountryLandStrength(const_cast<CKVCountry&>(c));
    double sum = 0.0;
    alliance->members.ForEach([&](std::int32_t m) {
        if (CKVCountry* member = GetCountryByIndex(m)) sum += CountryLandStrength(*member);
    });
    return sum;
}

float MonthlyUnitUpkeep(CKVCountry& c) {
    return c.GetInfantryUpkeep() + c.GetCavalryUpkeep() + c.GetArtilleryUpkeep() + c.GetWarshipUpkeep() +
           c.GetGalleyUpkeep() + c.GetTransportUpkeep();
}

bool InBankruptcyMonths(const CKVCountry& c) {
    if (!c.lastbankruptcy.IsDated()) return false;
    GameDate until = c.lastbankruptcy;
    AddMonthsToDate(until, static_cast<std::int64_t>(GetDefine(DEF_COUNTRY_BANKRUPTCY_MONTHS)));
    return IsDateBefore(GetCurrentDate(), until);
}

std::int32_t DaysSince(const GameDate& date) {
    return static_cast<std::int32_t>(GetCurrentDate().DayNumber() - date.DayNumber());
}

bool ViewLastActionOlderThan(const CAICountryView* view, std::int32_t months) {
    if (view == nullptr) return false;
    return WholeMonthsSince(view->lastAction) > months;
}

std::int32_t AllianceMax() { return static_cast<std::int32_t>(GetDefine(DEF_COUNTRY_ALLIANCE_MAX)); }

// The loops over every other country read a few fields of each, and each
// country is a large object (its relation table is over 100 KB), so every
// field read is a miss of its own, met one after the other. Asking first
// for the lines a loop will read, of all the countries at once, lets the
// misses overlap. Only the cache sees it: nothing is decided here.
template <typename Lines>
void PrefetchCountries(std::int32_t countries, Lines lines) {
    for (std::int32_t i = 1; i < countries; ++i)
        if (const CKVCountry* c = GetCountryByIndex(i)) lines(*c);
}

// Whether the own country knows each country's capital (CapitalKnown),
// read of all in one short loop whose misses overlap: by index, 0 for an
// empty slot.
std::vector<std::uint8_t> CapitalsKnownTo(const CKVCountry& own, std::int32_t countries) {
    std::vector<std::uint8_t> known(static_cast<std::size_t>(std::max(countries, 0)), 0);
    for (std::int32_t i = 1; i < countries; ++i)
        if (const CKVCountry* c = GetCountryByIndex(i)) known[static_cast<std::size_t>(i)] = CapitalKnown(own, *c);
    return known;
}

}  // namespace

CAIForeignMinister* GetForeignMinisterOf(const CAIKing* king) {
    return king != nullptr ? dynamic_cast<CAIForeignMinister*>(king->GetForeignMinister()) : nullptr;
}

std::int32_t ForeignMinisterWarTarget(const CAIKing& king) {
    const CAIForeignMinister* minister = GetForeignMinisterOf(&king);
    return minister != nullptr ? minister->GetWarTarget() : 0;
}

CAIForeignMinister::~CAIForeignMinister() {
    for (const std::int32_t kind : kForeignSubscriptions) Unsubscribe(kind);
}

CAICountryView* CAIForeignMinister::ViewOf(std::int32_t country) const {
    const CAIKing* king = const_cast<CAIForeignMinister*>(this)->GetKing();
    return king != nullptr ? king->GetCountryView(country) : nullptr;
}

void CAIForeignMinister::Start() {
    CAIAgent::Start();
    if (!subscribed_)
        for (const std::int32_t kind : kForeignSubscriptions) Subscribe(kind);
    subscribed_ = true;
    ScheduleAITick(this, ForeignFirstThinkDelay(GameDraws()), 1);
}

void CAIForeignMinister::Stop() {
    for (const std::int32_t kind : kForeignSubscriptions) Unsubscribe(kind);
    subscribed_ = false;
    CAIAgent::Stop();
}

// ---- Plans ---------------------------------------------------------------------

bool CAIForeignMinister::AddPlan(CAIPlan* plan) {
    if (plan == nullptr) return false;
    CList<CAIAgent*>& children = ChildList();
    std::vector<PlanSlot> slots;
    std::vector<CListNode<CAIAgent*>*> nodes;
    for (auto* node = children.GetHead(); node != nullptr; node = node->next) {
        if (node->deleted != 0 || node->item == nullptr) continue;
        const CAIPlan* child = node->item->AsPlan();
        slots.push_back({child != nullptr ? child->GetPlanType() : -1, node->item->GetRootPriority()});
        nodes.push_back(node);
    }
    const std::int32_t at = PlacePlan(slots, plan->GetPlanType(), plan->GetRootPriority());
    if (at < 0) {
        ++plansRefused_;
        delete plan;
        return false;
    }
    if (static_cast<std::size_t>(at) < nodes.size())
        children.InsertBefore(plan, nodes[static_cast<std::size_t>(at)]);
    else
        children.AddTail(plan);
    plan->Start();
    return true;
}

void CAIForeignMinister::NoteDiplomaticAction(std::int32_t country) {
    if (CAICountryView* view = ViewOf(country)) view->NoteAction();
}

void CAIForeignMinister::KeepPlans() {
    CList<CAIAgent*>& children = ChildList();
    std::vector<CAIAgent*> walked;
    children.SetBusy();
    for (auto* node = children.GetHead(); node != nullptr; node = node->next)
        if (node->deleted == 0 && node->item != nullptr) walked.push_back(node->item);
    for (CAIAgent* child : walked) {
        CAIPlan* plan = child->AsPlan();
        if (plan == nullptr || plan->IsCancelled() || plan->IsFinished()) continue;
        if (DaysSince(plan->GetStartDate()) < kPlanMaxAgeDays) {
            if (auto* diplomat = dynamic_cast<CAISendDiplomatPlan*>(plan)) diplomat->CheckResources();
        } else {
            ++plansRefused_;
            plan->Cancel();
        }
    }
    children.PurgeDeleted();
    while (children.GetCount() > kMaxForeignPlans) {
        CAIAgent* first = children.GetHeadItem();
        EraseChild(first);
        if (first == nullptr) continue;
        ++plansRefused_;
        if (first->IsActive()) first->Cancel();
        delete first;
    }
}

template <typename Plan>
bool CAIForeignMinister::MakePlan(std::int32_t country) {
    CAIKing* king = GetKing();
    if (king == nullptr || ForeignMinisterExisting(country) == nullptr) return false;
    auto* plan = new Plan(king);
    plan->SetTarget(this, country);
    plan->ComputePriority();
    if (!(plan->GetRootPriority() > 0.0f)) {
        delete plan;
        return false;
    }
    return AddPlan(plan);
}

// ---- Think -----------------------------------------------------------------------

void CAIForeignMinister::Think(std::int32_t value) {
    if (value == 0) return;
    CKVCountry* own = GetOwner();
    if (own == nullptr || own->diplomacy == nullptr) return;
    const bool atWar = own->IsAtWarWithAnyone();
    // A hard game may punish a player's infamy first.
    bool punished = false;
    if (!atWar && GetDifficultySetting() > 3 && IsBadBoyWarsEnabled() && own->CountLandUnits() > 0)
        punished = PunishHuman();
    if (!punished) {
        // The war target; trade allowed where it may be.
        warTarget_ = ChooseWarTarget();
        for (std::int32_t i = 1, countries = GetDiplomacyCount(); i < countries; ++i)
            if (MayAllowTradeWith(i)) ConsiderAllowingTrade(i);
        // In peace: marriages, vassals, annexations, alliances, money, access and war; in war, peace.
        if (!atWar) {
            if (!ForeignMinisterIsVassal(*own)) {
                SeekRoyalMarriage();
                OfferVassalisation();
                OfferAnnexations();
                DecideAlliances();
            } else {
                EndVassalage();
            }
            DecideCashAndAccess();
            if (IsWarWanted(warTarget_)) DeclareWarOn(warTarget_);
        } else if (!SeekPeace()) {
            for (std::int32_t i = 1, countries = GetDiplomacyCount(); i < countries; ++i)
                if (i != own->GetIndex() && ForeignMinisterExisting(i) != nullptr && own->IsAtWarWith(i)) ConsiderRefusingTrade(i);
            if (!ForeignMinisterIsVassal(*own)) DecideAlliances();
            SearchMilitaryAccess();
        }
    }
    // Plans that still serve are kept.
    KeepPlans();
    // Relations are improved.
    ImproveRelations();
    // The next thought.
    ScheduleAITick(this, NextThinkDelay(), 1);
}

std::int32_t CAIForeignMinister::NextThinkDelay() const {
    const CKVCountry* own = const_cast<CAIForeignMinister*>(this)->GetOwner();
    const std::int32_t dip = own != nullptr ? RulerDiplomacy(*own) : 3;
    return ForeignThinkDelay(GetAIAggressiveness(), dip, own != nullptr && own->IsAtWarWithAnyone(), GameDraws());
}

bool CAIForeignMinister::PunishHuman() {
    CKVCountry& own = *GetOwner();
    const CProvince* ownCapital = own.GetCapitalProvince();
    for (std::int32_t i = 1, countries = GetDiplomacyCount(); i < countries; ++i) {
        CKVCountry* c = ForeignMinisterExisting(i);
        if (c == nullptr || i == own.GetIndex() || c->IsAIControlled() || !IsOrdinaryCountryIndex(i)) continue;
        if (!c->IsOverBadboyLimit() || own.HasTruceWith(i) || !CapitalKnown(own, *c)) continue;
        const bool reach = Borders(own, i) || (own.homeports > 0 && c->coastalshare > 0.0f &&
                                               ContinentOf(c->GetCapitalProvince()) == ContinentOf(ownCapital));
        if (!reach) continue;
        DeclareWarOn(i, 3);
        return true;
    }
    return false;
}

std::int32_t CAIForeignMinister::ChooseWarTarget() {
    CKVCountry& own = *GetOwner();
    const CAIKing* king = GetKing();
    std::vector<WarTargetCandidate> candidates;
    const std::int32_t countries = GetDiplomacyCount();
    const std::int32_t self = own.GetIndex();
    // Whether the capital is known is read of every country (see
    // PrefetchCountries); the lines the score reads, of the country and of
    // the own record toward it, only of those whose capital is known: most
    // capitals are not, and their lines would only crowd the others out.
    // The own record's flags toward every country are asked for with the
    // capitals: the trade loop after the choice reads them.
    const CKVDipRelation* ownRecords = own.diplomacy != nullptr ? own.diplomacy->relationrecords : nullptr;
    for (std::int32_t e = 1; e < countries; ++e)
        if (const CKVCountry* c = GetCountryByIndex(e)) {
            __builtin_prefetch(&c->capital);
            if (ownRecords != nullptr) __builtin_prefetch(&ownRecords[e].refusetrade);
        }
    const std::vector<std::uint8_t> known = CapitalsKnownTo(own, countries);
    for (std::int32_t e = 1; e < countries && ownRecords != nullptr; ++e) {
        if (known[static_cast<std::size_t>(e)] == 0) continue;
        const CKVCountry& c = *GetCountryByIndex(e);
        __builtin_prefetch(&c.badboy);
        __builtin_prefetch(&c.provinceincome);
        __builtin_prefetch(&c.coastalshare);
        __builtin_prefetch(&c.bordershares[self]);
        __builtin_prefetch(&c);
        __builtin_prefetch(&ownRecords[e].value);
    }
    // The view's score is read of the two countries (WarTargetScoreOf),
    // the view itself (an object of its own, a miss a country) only asked
    // whether it is there: a view's king is the king that keeps it, its
    // country its place.
    CKVCountry* viewOwn = king != nullptr ? king->GetOwner() : nullptr;
    for (std::int32_t e = 1; e < countries; ++e) {
        CKVCountry* c = ForeignMinisterExisting(e);
        if (c == nullptr || e == self || !IsOrdinaryCountryIndex(e) || known[static_cast<std::size_t>(e)] == 0)
            continue;
        if (king == nullptr || king->GetCountryView(e) == nullptr) continue;
        WarTargetCandidate candidate;
        candidate.country = e;
        candidate.score = WarTargetScoreOf(king, viewOwn, c, e);
        candidate.borders = Borders(own, e);
        candidate.annexableReligion = IsReligionAnnexable(c->GetReligion());
        candidate.combat = InCombatList(own, e);
        candidates.push_back(candidate);
    }
    return ::ChooseWarTarget(candidates, king != nullptr ? king->GetFocus() : 0);
}

WarWantedInput CAIForeignMinister::ReadWarWanted(std::int32_t b) {
    WarWantedInput in;
    for (std::int32_t part = 1; part <= kWarWantedParts; ++part) ReadWarWantedPart(b, in, part);
    return in;
}

void CAIForeignMinister::ReadWarWantedPart(std::int32_t b, WarWantedInput& in, std::int32_t part) {
    CKVCountry& own = *GetOwner();
    CKVCountry* target = ForeignMinisterExisting(b);
    if (part == 1) {
        in.targetExists = target != nullptr && b != own.GetIndex();
        if (!in.targetExists) return;
        in.ownAtWar = own.IsAtWarWithAnyone();
        in.atWarWithTarget = own.IsAtWarWith(b);
        in.truce = own.HasTruceWith(b);
        return;
    }
    if (!in.targetExists) return;
    CKVCountry& t = *target;
    if (part == 3) {
        ReadWarWantedLastPart(b, t, in);
        return;
    }
    in.ownLandTech = own.GetTechnology().GetBranch(TechBranch::Land).GetLevel();
    in.targetLandTech = t.GetTechnology().GetBranch(TechBranch::Land).GetLevel();
    in.ownProvinces = own.ownedprovinces.GetCount();
    in.targetProvinces = t.ownedprovinces.GetCount();
    in.ownArmyStrength = own.units.GetTotalStrength();
    in.targetArmyStrength = t.units.GetTotalStrength();
    in.warExhaustion = own.warexhaustion;
    in.relation = RelationOf(own, b);
    in.warPreference = own.preferences != nullptr ? static_cast<float>(own.preferences->war) : 0.0f;
    in.badboy = own.badboy;
    in.incomeSize = static_cast<float>(own.provinceincome);
    in.inBankruptcyMonths = InBankruptcyMonths(own);
    in.rebelHeld = own.CountProvincesHeldByRebels();
    in.cityCount = own.citycount;
    const CAIKing* king = GetKing();
    in.focus = king != nullptr ? king->GetFocus() : 0;
    in.targetBadboy = t.badboy;
    in.targetBadboyLimit = static_cast<float>(t.GetBadboyLimit());
    in.borders = Borders(own, b);
    in.homePorts = own.homeports > 0;
    in.targetCoastalShare = t.coastalshare;
    const std::int32_t countries = GetDiplomacyCount();
    for (std::int32_t k = 1; k < countries && !in.accessThroughNeighbour && !in.borders; ++k) {
        const CKVDipRelation* r = RecordOf(own, k);
        in.accessThroughNeighbour = Borders(own, k) && Borders(t, k) && r != nullptr && r->access != 0 &&
                                    ForeignMinisterExisting(k) != nullptr;
    }
    in.ownGalleys = own.GetTotalGalleys();
    in.ownWarships = own.GetTotalWarships();
    in.targetGalleys = t.GetTotalGalleys();
    in.targetWarships = t.GetTotalWarships();
}

void CAIForeignMinister::ReadWarWantedLastPart(std::int32_t b, CKVCountry& t, WarWantedInput& in) {
    CKVCountry& own = *GetOwner();
    double s = 0.0, s2 = 0.0, tt = 0.0, t2 = 0.0;
    ArmyNearOf(own, t, s, s2);
    ArmyNearOf(t, own, tt, t2);
    in.armyNearby = IsArmyNearby(s, s2, tt, t2);
    FinancesInput f;
    f.manpower = own.manpower;
    f.treasury = own.treasury;
    f.stability = own.GetStability();
    f.monthlyIncome = own.ledger != nullptr ? own.ledger->lastMonthIncomeTotal : 0.0f;
    f.monthlyUpkeep = MonthlyUnitUpkeep(own);
    f.fullCities = CountFullCities(own);
    f.incomeSize = static_cast<float>(own.provinceincome);
    if (const CKVCountry* stored = ForeignMinisterExisting(warTarget_)) f.targetFullCities = CountFullCities(*stored);
    f.warExhaustion = own.warexhaustion;
    f.badboy = own.badboy;
    f.badboyLimit = static_cast<float>(own.GetBadboyLimit());
    f.rebelHeld = in.rebelHeld;
    const CProvince* capital = own.GetCapitalProvince();
    const GameDate today = GetCurrentDate();
    own.ownedprovinces.ForEach([&](std::int32_t id) {
        const CProvince* p = GetProvince(id);
        if (p == nullptr || capital == nullptr || p->GetContinent() != capital->GetContinent()) return;
        if (own.IsNationalProvince(id)) return;
        f.recentDecades.push_back((today.year - p->nationalism.year) / 10);
    });
    in.finances = FinancesAllow(f);
    in.casusBelli = HoldsCasusBelliAgainst(own, b);
    in.targetAtWar = t.IsAtWarWithAnyone();
    in.targetIncomeSize = static_cast<float>(t.provinceincome);
    in.targetReligionAnnexable = IsReligionAnnexable(t.GetReligion());
    in.stability = own.GetStability();
    in.outmatched = IsOutmatched(LandStrengthOfSide(own, true), LandStrengthOfSide(t, false));
    in.treasury = own.treasury;
    in.targetWarExhaustion = t.warexhaustion;
    in.targetDatedEntries = t.revoltriskmodifier;
    in.targetStability = t.GetStability();
    const CProvince* targetCapital = t.GetCapitalProvince();
    in.targetCapitalRevoltRisk = targetCapital != nullptr ? targetCapital->GetRevoltRisk() : 0;
    in.targetRebelHeld = t.CountProvincesHeldByRebels();
    in.targetFullCities = CountFullCities(t);
}

bool CAIForeignMinister::IsWarWanted(std::int32_t b) {
    if (b <= 0) return false;
    // The facts are read a part at a time, in the order of the decision's
    // steps, and the decision is taken after each part: a step of a part
    // reads only the facts of its own part and the ones before, so a war
    // refused early (most are, at war or in a truce) never reads the costly
    // facts of the later steps (the armies' neighbourhoods, the finances).
    WarWantedInput in;
    for (std::int32_t part = 1; part <= kWarWantedParts; ++part) {
        ReadWarWantedPart(b, in, part);
        const WarWanted decision = DecideWarWanted(in);
        if (part == kWarWantedParts || decision.step <= LastWarWantedStepOfPart(part)) return decision.wanted;
    }
    return false;
}

bool CAIForeignMinister::DeclareWarOn(std::int32_t country) {
    return DeclareWarOn(country, DeclarationWarAim(InCombatList(*GetOwner(), country)));
}

bool CAIForeignMinister::DeclareWarOn(std::int32_t country, std::int32_t warAim) {
    CKVCountry& own = *GetOwner();
    const CKVDipRelation* r = RecordOf(own, country);
    if (r == nullptr || r->atwar != 0 || ForeignMinisterExisting(country) == nullptr) return false;
    if (IsConsoleSwitchOn(kSwitchAINeverDeclaresWar)) return false;
    CAIKing* king = GetKing();
    if (king == nullptr) return false;
    auto* plan = new CAIDeclareWarPlan(king);
    plan->SetTarget(this, country);
    plan->SetUp(0.0f, warAim);
    return AddPlan(plan);
}

void CAIForeignMinister::ConsiderWarOn(std::int32_t c) {
    if (c == 0 || c != warTarget_) return;
    if (IsWarWanted(c)) DeclareWarOn(c);
}

// ---- At peace ----------------------------------------------------------------------

void CAIForeignMinister::SeekRoyalMarriage() {
    CKVCountry& own = *GetOwner();
    std::int32_t married = 0;
    const CKVDipRelation* records = own.diplomacy->relationrecords;
    for (std::int32_t i = 1, countries = GetDiplomacyCount(); i < countries; ++i)
        if (i != own.GetIndex() && ForeignMinisterExisting(i) != nullptr && records[i].dynastic != 0 && IsOrdinaryCountryIndex(i))
            ++married;
    if (married * 2 > EffectiveDiplomacy(own)) return;
    std::int32_t best = 0;
    float bestValue = 0.0f;
    for (std::int32_t i = 1, countries = GetDiplomacyCount(); i < countries; ++i) {
        // An empty slot is seen in the table of countries; then the value
        // from the own record: only a country that would be taken is
        // looked at further.
        const CKVCountry* c = ForeignMinisterExisting(i);
        if (i == own.GetIndex() || c == nullptr) continue;
        float v = RelationOf(own, i);
        if (Borders(own, i)) v *= 2.0f;
        if (!(v > bestValue)) continue;
        if (!IsOrdinaryCountryIndex(i) || own.diplomacy->HasDynasticAllianceWith(i)) continue;
        // A religion hostile either way sets the value to -250, below any
        // best: it is read only for a value that would be taken.
        if (IsAggressiveToward(own.GetReligion(), c->GetReligion()) || IsAggressiveToward(c->GetReligion(), own.GetReligion()))
            continue;
        bestValue = v;
        best = i;
    }
    if (best == 0) return;
    const CKVCountry* candidate = ForeignMinisterExisting(best);
    if (own.IsNoDynastic() || candidate->IsNoDynastic()) return;
    CAICountryView* view = ViewOf(best);
    if (view == nullptr || !view->MayActNow()) return;
    const std::int32_t m = MarriageChance(CountRoyalMarriages(best), CountRoyalMarriages(own.GetIndex()));
    if (GameDraws().Percent(m)) MakePlan<CAIOfferRoyalMarriagePlan>(best);
}

void CAIForeignMinister::OfferVassalisation() {
    CKVCountry& own = *GetOwner();
    std::int32_t best = 0;
    float bestValue = 0.0f;
    for (std::int32_t i = 1, countries = GetDiplomacyCount(); i < countries; ++i) {
        // The offer needs a royal marriage and a military alliance with the
        // country: the own record rules out most before the full test.
        if (ForeignMinisterExisting(i) == nullptr) continue;
        const CKVDipRelation* r = RecordOf(own, i);
        if (r == nullptr || r->dynastic == 0 || r->military == 0) continue;
        if (i == own.GetIndex() || !own.CanOfferVassalization(i)) continue;
        float v = RelationOf(own, i);
        if (Borders(own, i)) v *= 2.0f;
        if (v > bestValue) {
            bestValue = v;
            best = i;
        }
    }
    if (best == 0) return;
    CAICountryView* view = ViewOf(best);
    if (view != nullptr && view->MayActNow()) MakePlan<CAIOfferVassalizationPlan>(best);
}

void CAIForeignMinister::OfferAnnexations() {
    CKVCountry& own = *GetOwner();
    for (std::int32_t i = 1, countries = GetDiplomacyCount(); i < countries; ++i) {
        const CKVCountry* c = ForeignMinisterExisting(i);
        if (c == nullptr || i == own.GetIndex() || !own.diplomacy->IsOverlordOf(i) || !Borders(own, i)) continue;
        CAICountryView* view = ViewOf(i);
        if (view == nullptr || !view->MayActNow()) continue;
        if (c->provinceincome * 2 <= own.provinceincome) MakePlan<CAIOfferAnnexationPlan>(i);
    }
}

// The candidates of an alliance: out of a military alliance, their
// capital known to the own country, by index (0 for the others).
std::vector<std::uint8_t> CAIForeignMinister::AllianceCandidates() const {
    const CKVCountry& own = *const_cast<CAIForeignMinister*>(this)->GetOwner();
    const std::int32_t countries = GetDiplomacyCount();
    // Out of a military alliance, its capital known: read of every country
    // first (see PrefetchCountries).
    PrefetchCountries(countries, [](const CKVCountry& c) {
        __builtin_prefetch(&c.diplomacy);
        __builtin_prefetch(&c.ownDiplomacy.inmilitaryalliance);
        __builtin_prefetch(&c.capital);
    });
    std::vector<std::uint8_t> askable = CapitalsKnownTo(own, countries);
    for (std::int32_t i = 1; i < countries; ++i) {
        const CKVCountry* c = GetCountryByIndex(i);
        if (c == nullptr || askable[static_cast<std::size_t>(i)] == 0) continue;
        askable[static_cast<std::size_t>(i)] = i != own.GetIndex() && IsOrdinaryCountryIndex(i) &&
                                               c->diplomacy != nullptr && c->diplomacy->inmilitaryalliance == 0;
    }
    return askable;
}

// Only a score above the best so far is taken, and none is above its
// bound (CAICountryView::GetAllianceScoreBound): a candidate whose bound
// is not above the best is passed over without its score, the costly
// strengths of its units. The choice is the one every score would make.
CAIForeignMinister::AllianceCandidate CAIForeignMinister::BestAllianceCandidate() const {
    const CKVCountry& own = *const_cast<CAIForeignMinister*>(this)->GetOwner();
    AllianceCandidate best;
    float bestScore = 0.0f;
    const std::vector<std::uint8_t> askable = AllianceCandidates();
    // The views' scores read of the two countries (see HasAllianceCandidate).
    const CAIKing* king = const_cast<CAIForeignMinister*>(this)->GetKing();
    CKVCountry* viewOwn = king != nullptr ? king->GetOwner() : nullptr;
    for (std::int32_t i = 1; i < static_cast<std::int32_t>(askable.size()); ++i) {
        if (askable[static_cast<std::size_t>(i)] == 0 || king == nullptr || king->GetCountryView(i) == nullptr) continue;
        CKVCountry* c = GetCountryByIndex(i);
        const float bonus = own.diplomacy->IsOverlordOf(i) ? 100000.0f : 0.0f;
        const auto bound = [&] { return viewOwn != nullptr ? AllianceScoreBoundOf(*viewOwn, *c, i, warTarget_) : -1.0f; };
        if (!(bound() + bonus > bestScore)) continue;
        const float score = viewOwn != nullptr ? AllianceScoreOf(*viewOwn, *c, i, warTarget_) : -1.0f;
        const float s = score + bonus;
        if (s > bestScore) {
            bestScore = s;
            best = {i, score};
        }
    }
    return best;
}

// Whether there is a best candidate at all: a score (with the vassal's
// bonus) above 0, the first found ending the search. Which one is found
// does not matter, so the neighbours are asked first: a bordering
// candidate gains 30 and escapes the 300 taken off the others, and most
// scores above 0 are theirs. Each candidate's own fields are read only
// when it is asked.
bool CAIForeignMinister::HasAllianceCandidate() const {
    const CKVCountry& own = *const_cast<CAIForeignMinister*>(this)->GetOwner();
    const std::int32_t self = own.GetIndex();
    // The views' scores are the king's country's toward the view's: read
    // here of the two countries at once (AllianceScoreOf), the view itself
    // (an object of its own, a miss a country) only asked whether it is
    // there. A view's king is the king that keeps it, its index its place.
    const CAIKing* king = const_cast<CAIForeignMinister*>(this)->GetKing();
    CKVCountry* viewOwn = king != nullptr ? king->GetOwner() : nullptr;
    const auto scoresAboveZero = [&](std::int32_t i) {
        if (i == self || !IsOrdinaryCountryIndex(i)) return false;
        CKVCountry* c = GetCountryByIndex(i);
        if (c == nullptr || !CapitalKnown(own, *c) || c->diplomacy == nullptr || c->diplomacy->inmilitaryalliance != 0)
            return false;
        if (king == nullptr || king->GetCountryView(i) == nullptr) return false;
        const float bonus = own.diplomacy->IsOverlordOf(i) ? 100000.0f : 0.0f;
        // Without the king's country both scores are -1.
        if (viewOwn == nullptr) return -1.0f + bonus > 0.0f;
        return AllianceScoreBoundOf(*viewOwn, *c, i, warTarget_) + bonus > 0.0f &&
               AllianceScoreOf(*viewOwn, *c, i, warTarget_) + bonus > 0.0f;
    };
    const std::int32_t countries = GetDiplomacyCount();
    for (std::int32_t i = 1; i < countries; ++i)
        if (Borders(own, i) && scoresAboveZero(i)) return true;
    for (std::int32_t i = 1; i < countries; ++i)
        if (!Borders(own, i) && scoresAboveZero(i)) return true;
    return false;
}

void CAIForeignMinister::DecideAlliances() {
    CKVCountry& own = *GetOwner();
    if (ForeignMinisterIsVassal(own)) return;
    const std::int32_t limit = AllianceMax() - 1 + GetAIAggressiveness();
    const CKVID ownId = own.diplomacy->FindMilitaryAlliance();
    const CKVAlliance* mine = ResolveAlliance(ownId);
    if (mine != nullptr && mine->type == kAllianceMilitary) {
        // Allies are courted; the leader of a full alliance seeks the best candidate.
        std::vector<std::int32_t> members;
        mine->members.ForEach([&](std::int32_t m) { members.push_back(m); });
        for (const std::int32_t m : members)
            if (m != own.GetIndex() && GameDraws().Percent(5)) ImproveRelationWith(m);
        const std::int32_t leader = mine->GetLeader();
        if (leader != own.GetIndex()) {
            if (RelationOf(own, leader) < -100.0f) ConsiderLeavingAlliance(*mine);
            return;
        }
        if (mine->members.GetCount() >= limit) return;
        const AllianceCandidate best = BestAllianceCandidate();
        const std::int32_t c = best.country;
        if (c == 0) return;
        CAICountryView* view = ViewOf(c);
        if (view == nullptr) return;
        const float s = best.allianceScore;
        if (s > 0.0f && GameDraws().Percent(static_cast<std::int32_t>(s)) && view->MayActNow()) {
            CAIKing* king = GetKing();
            auto* plan = new CAIInviteToAlliancePlan(king);
            plan->SetUp(this, c, ownId);
            plan->ComputePriority();
            if (plan->GetRootPriority() > 0.0f)
                AddPlan(plan);
            else
                delete plan;
        }
        return;
    }
    // The best candidate itself is needed only when the offer is drawn
    // (the score reads the game and changes nothing, so it is the same
    // after the draw).
    if (!HasAllianceCandidate()) return;
    const CKVScenarioInformation* header = GetScenarioInformation();
    const bool selectable = header != nullptr && header->selectable.Contains(own.GetIndex());
    const std::int32_t chance = own.ownedprovinces.GetCount() + (selectable ? 55 : 5);
    if (GameDraws().Percent(chance)) {
        const std::int32_t c = BestAllianceCandidate().country;
        CAICountryView* view = ViewOf(c);
        if (view != nullptr && view->MayActNow()) MakePlan<CAIOfferAlliancePlan>(c);
        return;
    }
    if (GameDraws().Percent(90 - GetAllianceList().GetCount())) return;
    const CKVAlliance* bestAlliance = nullptr;
    float bestScore = 20.0f;
    for (auto* node = GetAllianceList().GetHead(); node != nullptr; node = node->next) {
        const CKVAlliance* a = node->item;
        if (a == nullptr || a->type != kAllianceMilitary) continue;
        if (!(a->members.GetCount() > 1 || a->pendingoffers > 0) || a->members.GetCount() >= limit) continue;
        CAICountryView* view = ViewOf(a->GetLeader());
        if (view == nullptr || !(view->GetAllianceScoreBound(warTarget_) > bestScore)) continue;
        const float s = view->GetAllianceScore(warTarget_);
        if (s > bestScore) {
            bestScore = s;
            bestAlliance = a;
        }
    }
    if (bestAlliance == nullptr || !GameDraws().Percent(static_cast<std::int32_t>(bestScore))) return;
    const std::int32_t leader = bestAlliance->GetLeader();
    CAICountryView* view = ViewOf(leader);
    if (view == nullptr || !view->MayActNow() || bestAlliance->members.GetCount() > AllianceMax()) return;
    auto* plan = new CAIAskToJoinAlliancePlan(GetKing());
    plan->SetUp(this, leader, bestAlliance->GetIdentity());
    plan->ComputePriority();
    if (plan->GetRootPriority() > 0.0f)
        AddPlan(plan);
    else
        delete plan;
}

void CAIForeignMinister::ConsiderLeavingAlliance(const CKVAlliance& alliance) {
    const std::int32_t leader = alliance.GetLeader();
    const CKVCountry* l = ForeignMinisterExisting(leader);
    if (l == nullptr) return;
    if (IsConsoleSwitchOn(kSwitchAIAcceptsAll) && IsHuman(leader)) return;
    if (l->IsAIControlled() && RelationOf(*GetOwner(), leader) > -150.0f) return;
    const std::int32_t keep = (10 - EffectiveDiplomacy(*l)) % 10;
    if (static_cast<std::int32_t>(GameDraws().Next() % 10) < keep) return;
    auto* plan = new CAILeaveAlliancePlan(GetKing());
    plan->SetUp(this, leader, alliance.GetIdentity());
    plan->ComputePriority();
    if (plan->GetRootPriority() > 0.0f)
        AddPlan(plan);
    else
        delete plan;
}

void CAIForeignMinister::DecideCashAndAccess() {
    CKVCountry& own = *GetOwner();
    CAIKing* king = GetKing();
    const std::int32_t t = warTarget_;
    // The king's war target: its access cancelled, else insults, claims, warnings, guarantees and access.
    if (king != nullptr) king->SetWarTarget(t);
    if (t == 0 || ForeignMinisterExisting(t) == nullptr) return;
    const CKVDipRelation* rt = RecordOf(own, t);
    if (rt != nullptr && rt->access != 0) {
        MakePlan<CAICancelMilitaryAccessPlan>(t);
        return;
    }
    std::vector<std::unique_ptr<CAIPlan>> candidates;
    const auto compete = [&](CAISendDiplomatPlan* plan, std::int32_t country) {
        plan->SetTarget(this, country);
        plan->ComputePriority();
        if (plan->GetRootPriority() > 0.0f)
            candidates.emplace_back(plan);
        else
            delete plan;
    };
    // Insults, claims on its throne, and warnings.
    if (HoldsCasusBelliAgainst(own, t)) {
        if (RelationOf(own, t) > 100.0f) compete(new CAIInsultPlan(king), t);
    } else {
        compete(new CAIInsultPlan(king), t);
        if (own.diplomacy->HasDynasticAllianceWith(t)) compete(new CAIClaimThronePlan(king), t);
        compete(new CAIWarningPlan(king), t);
    }
    // Guarantees to its small neighbours, and access through them.
    if (!ForeignMinisterIsVassal(own)) {
        const CKVCountry* target = ForeignMinisterExisting(t);
        for (std::int32_t p = 1, countries = GetDiplomacyCount(); p < countries; ++p) {
            // Few countries border the target: that is asked before the
            // capital (two further reads of the country).
            CKVCountry* c = ForeignMinisterExisting(p);
            if (c == nullptr || p == t || p == own.GetIndex() || !Borders(*c, t) || !IsOrdinaryCountryIndex(p) ||
                !CapitalKnown(own, *c) || !ViewLastActionOlderThan(ViewOf(p), 36))
                continue;
            const float income = own.ledger != nullptr ? own.ledger->lastMonthIncomeTotal : 0.0f;
            if (c->provinceincome * 3 < own.provinceincome && 12.0f * income > 500.0f)
                compete(new CAIGuaranteePlan(king), p);
            if (!Borders(own, t) && Borders(own, p)) compete(new CAIDemandMilitaryAccessPlan(king), p);
        }
        (void)target;
    }
    // The best of these is planned.
    if (candidates.empty()) return;
    auto best = std::max_element(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return a->GetRootPriority() < b->GetRootPriority();
    });
    CAIPlan* winner = best->release();
    candidates.clear();
    AddPlan(winner);
}

void CAIForeignMinister::EndVassalage() {
    CKVCountry& own = *GetOwner();
    const CKVCountry* overlord = own.diplomacy->GetOverlord();
    if (overlord == nullptr) return;
    const std::int32_t o = overlord->GetIndex();
    CAICountryView* view = ViewOf(o);
    if (view == nullptr || !view->MayActNow()) return;
    if (IsConsoleSwitchOn(kSwitchAIAcceptsAll) && IsHuman(o)) return;
    VassalageEndInput in;
    in.relation = RelationOf(own, o);
    const CKVAlliance* bond = ResolveAlliance(own.diplomacy->FindVassalizationWith(o));
    in.years = bond != nullptr ? WholeMonthsSince(bond->startdate) / 12 : 0;
    const CKVDipRelation* r = RecordOf(own, o);
    in.militaryAlliance = r != nullptr && r->military != 0;
    in.overlordDIP = EffectiveDiplomacy(*overlord);
    in.ownDIP = EffectiveDiplomacy(own);
    in.yearsSinceWar = WholeMonthsSince(own.wardates[o]) / 12;
    in.borders = Borders(own, o);
    in.overlordArmy = static_cast<float>(overlord->GetTotalInfantry() + overlord->GetTotalCavalry());
    in.overlordMaxManpower = const_cast<CKVCountry*>(overlord)->GetMaxManpower();
    in.ownArmy = static_cast<float>(own.GetTotalInfantry() + own.GetTotalCavalry());
    in.ownManpower = own.manpower;
    if (ShouldEndVassalage(in, GameDraws())) MakePlan<CAICancelVassalizationPlan>(o);
}

// ---- At war ---------------------------------------------------------------------------

void CAIForeignMinister::SearchMilitaryAccess() {
    CKVCountry& own = *GetOwner();
    const std::int32_t t = warTarget_;
    if (ForeignMinisterExisting(t) == nullptr) return;
    for (std::int32_t q = 1, countries = GetDiplomacyCount(); q < countries; ++q) {
        CKVCountry* c = ForeignMinisterExisting(q);
        if (c == nullptr || q == t || q == own.GetIndex() || !Borders(*c, t) || !IsOrdinaryCountryIndex(q) ||
            !CapitalKnown(own, *c) || !ViewLastActionOlderThan(ViewOf(q), 36))
            continue;
        if (MakePlan<CAIDemandMilitaryAccessPlan>(q)) return;
    }
}

bool CAIForeignMinister::SeekPeace() {
    CKVCountry& own = *GetOwner();
    for (std::int32_t e = 1, countries = GetDiplomacyCount(); e < countries; ++e) {
        if (e == own.GetIndex() || !own.diplomacy->IsAtWarWith(e)) continue;
        CKVCountry* enemy = ForeignMinisterExisting(e);
        if (enemy == nullptr) continue;
        CKVWar* war = own.diplomacy->FindWarWith(e);
        CAICountryView* view = ViewOf(e);
        if (war == nullptr || view == nullptr) continue;
        // The urge for peace with the enemy.
        PeaceUrgeInput in;
        in.monthsAtWar = WholeMonthsSince(own.lastpeace);
        in.attacker = war->IsAttacker(own.GetIndex());
        in.monthsSinceFighting = WholeMonthsSince(war->enddate);
        in.ownOwned = own.ownedprovinces.GetCount();
        in.ownControlled = own.controlledprovinces.GetCount();
        in.enemyOwned = enemy->ownedprovinces.GetCount();
        in.enemyControlled = enemy->controlledprovinces.GetCount();
        in.warExhaustion = static_cast<std::int32_t>(own.warexhaustion);
        in.stability = own.GetStability();
        const PeaceUrge urge = ComputePeaceUrge(in);
        if (urge.considerAtOnce) ConsiderOfferingPeace(*view);
        // An offer when the enemy is mostly occupied, or on a roll of the urge.
        if (IsCountryMostlyOccupied(*enemy) || GameDraws().Percent(urge.urge)) {
            if (ConsiderOfferingPeace(*view)) return true;
        }
    }
    return false;
}

bool CAIForeignMinister::ConsiderOfferingPeace(CAICountryView& view) {
    CKVCountry& own = *GetOwner();
    CKVCountry* enemy = view.GetCountry();
    if (enemy == nullptr) return false;
    // The willingness reads the war score of the war found below (the
    // first war between the two, both times); the draw and the memory
    // between change nothing it reads, so the offer starts from it.
    std::optional<std::int32_t> warScore;
    const OfferWillingness w = ReadOfferWillingness(own, *enemy, view.MayActNow(), &warScore);
    if (!w.possible || !GameDraws().Percent(w.chance)) return false;
    CKVWar* war = own.diplomacy->FindWarWith(enemy->GetIndex());
    if (war == nullptr) return false;
    const PeaceMemory memory = PeaceMemoryOf(&view);
    std::unique_ptr<CKVPeaceOffer> offer = BuildPeaceOffer(own, *enemy, *war, memory, GameDraws(), warScore);
    if (offer == nullptr) return false;
    auto* plan = new CAIOfferPeacePlan(GetKing());
    plan->SetUp(this, enemy->GetIndex(), offer.release());
    plan->ComputePriority();
    return AddPlan(plan);
}

// ---- Relations and trade ----------------------------------------------------------------

void CAIForeignMinister::ImproveRelations() {
    CKVCountry& own = *GetOwner();
    const CKVScenarioInformation* header = GetScenarioInformation();
    // The scenario's selectable countries marked once, not searched for
    // every country.
    std::vector<char> selectable(static_cast<std::size_t>(std::max(GetDiplomacyCount(), 0)), 0);
    if (header != nullptr)
        for (auto* node = header->selectable.GetHead(); node != nullptr; node = node->next)
            if (node->item >= 0 && static_cast<std::size_t>(node->item) < selectable.size())
                selectable[static_cast<std::size_t>(node->item)] = 1;
    const auto isSelectable = [&](std::int32_t p) {
        if (header == nullptr) return false;
        if (static_cast<std::size_t>(p) < selectable.size()) return selectable[static_cast<std::size_t>(p)] != 0;
        return header->selectable.Contains(p);
    };
    // The own country's records first: most countries are neither
    // neighbours, selectable nor vassals, and the other country's record
    // is read only for those that are. Those are listed first, and the
    // lines of theirs the decisions read (the country's head, its
    // diplomacy and the record toward the own country where it usually
    // lies) asked for at once, so that their misses overlap.
    const std::int32_t self = own.GetIndex();
    struct Asked {
        std::int32_t index;
        bool vassal;
    };
    std::vector<Asked> asked;
    for (std::int32_t p = 1, countries = GetDiplomacyCount(); p < countries; ++p) {
        // An empty slot is passed over whatever its record says.
        const CKVCountry* c = ForeignMinisterExisting(p);
        if (p == self || c == nullptr) continue;
        const bool vassal = own.diplomacy->IsOverlordOf(p);
        if (!Borders(own, p) && !vassal && !isSelectable(p)) continue;
        asked.push_back({p, vassal});
        __builtin_prefetch(c);
        __builtin_prefetch(&c->diplomacy);
        if (self >= 0 && self < kRelationRecordCount) __builtin_prefetch(&c->ownDiplomacy.relationrecords[self].value);
    }
    for (const Asked& a : asked) {
        const std::int32_t p = a.index;
        CKVCountry* c = ForeignMinisterExisting(p);
        if (c == nullptr || !c->IsAIControlled()) continue;
        const CKVDipRelation* back = RecordOf(*c, self);
        if (back == nullptr || std::max(back->GetValue(), -200.0f) <= -10.0f) continue;
        if (GameDraws().Next() % 15 < 1 || (a.vassal && GameDraws().Percent(50))) ImproveRelationWith(p);
    }
}

void CAIForeignMinister::ImproveRelationWith(std::int32_t p) {
    CKVCountry& own = *GetOwner();
    const CKVCountry* c = ForeignMinisterExisting(p);
    if (c == nullptr || p == own.GetIndex() || p == LocalPlayerIndex()) return;
    RelationGiftInput in;
    in.vassal = own.diplomacy->IsOverlordOf(p);
    in.relation = RelationOf(own, p);
    in.natural = ComputeNaturalRelation(own.GetIndex(), p);
    in.borders = Borders(own, p);
    in.sameReligion = own.GetReligion() == c->GetReligion();
    in.provinces = c->ownedprovinces.GetCount();
    in.ownProvinces = own.ownedprovinces.GetCount();
    if (!ShouldImproveRelation(in, GameDraws())) return;
    const auto change = static_cast<float>(RandomBelow(20) + 10);
    ExecuteEventNow(new CKVRelationEvent(_CKVEVT_EXEC_RELATION_, own.GetID(), change, 0.0f, 18,
                                         static_cast<std::int16_t>(own.GetIndex()), static_cast<std::int16_t>(p)));
}

bool CAIForeignMinister::MayAllowTradeWith(std::int32_t country) const {
    const CKVCountry* own = GetOwner();
    if (own == nullptr || own->diplomacy == nullptr || country == own->GetIndex()) return false;
    // Global trade restrictions refuse every country; otherwise only a
    // record that refuses one does (few do, so it is read first).
    if (own->traderestrictions == 0 && (country < 0 || country >= GetDiplomacyCount() ||
                                        own->diplomacy->relationrecords[country].refusetrade == 0))
        return false;
    if (ForeignMinisterExisting(country) == nullptr || !own->diplomacy->RefusesTradeWith(country)) return false;
    return IsOrdinaryCountryIndex(country) && !own->IsAtWarWith(country);
}

void CAIForeignMinister::ConsiderAllowingTrade(std::int32_t country) {
    if (const CAICountryView* view = ViewOf(country); view != nullptr && DecideAllowTrade(*view))
        MakePlan<CAIAllowTradePlan>(country);
}

void CAIForeignMinister::ConsiderRefusingTrade(std::int32_t country) {
    if (const CAICountryView* view = ViewOf(country); view != nullptr && DecideRefuseTrade(*view))
        MakePlan<CAIRefuseTradePlan>(country);
}

// ---- Reactions -----------------------------------------------------------------------

void CAIForeignMinister::OnTwoCountryNotice(CKVCountry* a, CKVCountry* b) {
    if (a != nullptr && b != nullptr && a == GetOwner()) ConsiderWarOn(b->GetIndex());
}

void CAIForeignMinister::OnProvinceControlChanged(CKVCountry* /*country*/, CProvince* province) {
    const CKVCountry* own = GetOwner();
    if (!IsActive() || province == nullptr || own == nullptr || !own->IsAtWarWithAnyone()) return;
    if (province->GetOwner() == own || province->GetController() == own) SeekPeace();
}

void CAIForeignMinister::OnUnitFinished(CKVUnit* unit) {
    if (!IsActive() || unit == nullptr) return;
    const CProvince* at = GetProvince(unit->GetLocation());
    const CKVCountry* owner = at != nullptr ? at->GetOwner() : nullptr;
    if (owner != nullptr && owner != GetOwner() && Borders(*GetOwner(), owner->GetIndex()))
        ConsiderWarOn(owner->GetIndex());
}

void CAIForeignMinister::OnTradeRefused(CKVCountry* a, CKVCountry* b) {
    if (IsActive() && a != nullptr && b == GetOwner()) ConsiderWarOn(a->GetIndex());
}

void CAIForeignMinister::OnPeaceMade(CKVCountry* a, CKVCountry* b) {
    CKVCountry* own = GetOwner();
    if (!IsActive() || own == nullptr || (a != own && b != own)) return;
    const CKVCountry* other = a == own ? b : a;
    if (other != nullptr)
        if (CAICountryView* view = ViewOf(other->GetIndex())) view->warAim = kWarAimNone;
    if (!own->IsAtWarWithAnyone()) SendRequestSetMaintenance(*own, 1.0f, 0.5f);
}

void CAIForeignMinister::OnWarEntered(CKVCountry* a, CKVCountry* b) {
    CKVCountry* own = GetOwner();
    if (!IsActive() || own == nullptr || a == nullptr || b == nullptr) return;
    if (a == own || b == own) {
        const CKVCountry* other = a == own ? b : a;
        if (CAICountryView* view = ViewOf(other->GetIndex())) {
            view->bestOfferCost = -100;
            view->bestOfferWarScore = 0;
        }
        SendRequestSetMaintenance(*own, 1.0f, 1.0f);
        return;
    }
    const std::int32_t attacker = a->GetIndex();
    if (own->IsAtWarWith(attacker)) return;
    const CKVDipRelation* toD = RecordOf(*own, b->GetIndex());
    const CKVDipRelation* toA = RecordOf(*own, attacker);
    if (toD != nullptr && toD->IsGuaranteeActive()) ConsiderWarOn(attacker);
    if (toA != nullptr && toA->IsWarningActive()) ConsiderWarOn(attacker);
    if (own->diplomacy->IsOverlordOf(b->GetIndex())) ConsiderWarOn(attacker);
}

void CAIForeignMinister::OnReligionChanged(CKVCountry* country) {
    const CKVCountry* own = GetOwner();
    if (!IsActive() || country == nullptr || country == own) return;
    if (IsAtReligiousWarWith(own->GetReligion(), country->GetReligion())) ConsiderWarOn(country->GetIndex());
}

void CAIForeignMinister::OnAllianceChanged(CKVCountry* country, CKVAlliance* alliance) {
    if (!IsActive() || country == nullptr || alliance == nullptr || country == GetOwner()) return;
    if (alliance->HasMember(GetOwner()->GetIndex())) DecideAlliances();
}

void CAIForeignMinister::OnSettlementChanged(CKVCountry* country, CProvince* province) {
    CKVCountry* own = GetOwner();
    if (!IsActive() || country == nullptr || province == nullptr || country == own) return;
    if (province->GetOwner() == nullptr) return;
    DecideAlliances();
    for (std::int32_t i = 0; i < province->GetNeighbourCount(); ++i) {
        const CProvince* n = GetProvince(province->GetNeighbour(i));
        if (n != nullptr && n->GetOwner() == own) {
            ConsiderWarOn(country->GetIndex());
            return;
        }
    }
}

void CAIForeignMinister::OnMerchantPlaced(CKVCountry* country, CProvince* province) {
    CKVCountry* own = GetOwner();
    if (!IsActive() || country == nullptr || province == nullptr || country == own) return;
    if (province->GetOwner() != own) return;
    ConsiderRefusingTrade(country->GetIndex());
    if (Borders(*own, country->GetIndex())) DecideAlliances();
}
