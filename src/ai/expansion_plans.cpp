/*
 * Runs the computer's expansion plans from the first request to the last order. A plan is given
 * its target, asks its king at Start for money and a colonist, a fleet or an army, and gets them
 * through its Add methods. The settler plan then posts one colonisation event and finishes. The
 * others move from target to target, driven by scheduled ticks or by the stopping of their units.
 * To compare neighbours they write each rating into the plan's own priority and read it back, so
 * the priority changes during a choice. Choosing a target moves target_ and sends the units after
 * it, and a failed choice ends the plan.
 */
#include "ai/expansion_plans.h"

#include <cmath>

#include "ai/ai_tick.h"
#include "ai/build_plans.h"
#include "ai/expansion_minister.h"
#include "ai/king.h"
#include "ai/military_plan.h"
#include "ai/preferences.h"
#include "ai/request.h"
#include "ai/unit_orders.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/country_senders.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "game/global.h"
#include "world/Province.h"
#include "world/path.h"
#include "world/technology.h"

namespace {

constexpr std::int32_t kNotifyWarEntered = 19;
constexpr std::int32_t kLedgerGrant = 7;
constexpr std::int32_t kRoleAttack = 0;
constexpr std::int32_t kRoleExploreProvince = 2;
constexpr std::int32_t kRoleExploreSea = 3;

// A decision of the computer for every machine, taken at the start of the
// next frame as a player's input is, so every machine takes it at the same
// point of its frame.
void PostForEveryMachine(CKVEvent* event) {
    event->SetFlags(true, true);
    GetScheduler().PostInputEvent(event);
}

// Every unit of the list is sent on to the province (the route replaced or
// appended to).
void OrderUnitsTo(const CKVUnitList& units, std::int32_t province, bool replace) {
    units.ForEach([&](CKVUnit* unit) {
        // Removed and retreating units get no order from here, while the rest of the list is still
        // sent.
        if (unit == nullptr || unit->removed != 0 || unit->retreating != 0) return;
        SendAgentRequest(new CKVUnitMoveAddDestEvent(unit->GetID(), static_cast<std::uint16_t>(province),
                                                     replace ? 1 : 0));
    });
}

// ForEach runs through the whole list, so the test on first keeps the earliest match. A list
// holding nothing but removed units gives null, the same as an empty one.
CKVUnit* ExpansionPlansFirstUnit(const CKVUnitList& units) {
    CKVUnit* first = nullptr;
    units.ForEach([&](CKVUnit* unit) {
        if (first == nullptr && unit != nullptr && unit->removed == 0) first = unit;
    });
    return first;
}

// Callers count a child agent as a sign that the plan still has something under way, even when its
// unit list has no live unit.
bool HasChildAgent(const CAIAgent& agent) { return !agent.GetChildList().IsEmpty(); }

// The bonus is added to w, not multiplied. A country without preferences gets w back unchanged.
float GeographyBonus(float w, const CProvince& province, const CKVCountry& country) {
    if (country.preferences == nullptr) return w;
    return static_cast<float>(PreferenceBonus(0, province, *country.preferences)) + w;
}

// Without a capital the distance is 0, so the rating sees the province as if it lay at the
// capital.
float DistanceToCapital(const CProvince& province, const CKVCountry& country) {
    const CProvince* capital = country.GetCapitalProvince();
    return capital != nullptr ? GetProvinceDistance(province, *capital) : 0.0f;
}

// Gives -1 when the agent has no king, so the ratings still get a focus value.
std::int32_t FocusOf(CAIAgent& agent) {
    CAIKing* king = agent.GetKing();
    return king != nullptr ? king->GetFocus() : -1;
}

// The neighbour of the province the country has not discovered, of the
// terrain wanted, that rates highest above best on the plan (best is
// raised to it); 0 for none. The plan's priority is left at the last
// rating.
template <class Plan>
std::int32_t BestUnknownNeighbour(Plan& plan, std::int32_t provinceId, bool sea, void (Plan::*rate)(std::int32_t),
                                  float& best) {
    const CKVCountry* country = plan.GetOwner();
    const CProvince* province = GetProvince(provinceId);
    if (country == nullptr || province == nullptr) return 0;
    std::int32_t choice = 0;
    for (std::int32_t i = 0; i < province->GetNeighbourCount(); ++i) {
        const std::int32_t id = province->GetNeighbour(i);
        const CProvince* n = GetProvince(id);
        // Skips neighbours that are missing, of the wrong terrain or already known to the country,
        // so rate runs just for real candidates.
        if (n == nullptr || (sea ? !n->IsSea() : !n->IsLand()) || n->IsKnownTo(country->GetIndex())) continue;
        (plan.*rate)(id);
        // The rating function returns nothing, so its result is read from the priority. The
        // comparison is strict, so the earlier neighbour wins a tie: with best at 0 and ratings 3,
        // 5 and 5, the second is chosen.
        if (plan.GetPriority() > best) {
            best = plan.GetPriority();
            choice = id;
        }
    }
    return choice;
}

// The next target of an explorer: the best unknown neighbour of its
// target, else of the province its first unit came from; 0 for none.
template <class Plan>
std::int32_t ChooseUnknownNeighbour(Plan& plan, std::int32_t target, const CKVUnitList& units, bool sea,
                                    void (Plan::*rate)(std::int32_t)) {
    // Starting from 0 means a neighbour needs a positive rating to be chosen. The -1 given to a
    // missing province can't win.
    float best = 0.0f;
    std::int32_t choice = BestUnknownNeighbour(plan, target, sea, rate, best);
    if (choice == 0 || best <= 0.0f) {
        // The search around the previous province starts afresh from 0. It lets an explorer at a
        // dead end step back once and try another branch.
        best = 0.0f;
        const CKVUnit* first = ExpansionPlansFirstUnit(units);
        choice = first != nullptr && first->previousLocation > 0
                     ? BestUnknownNeighbour(plan, first->previousLocation, sea, rate, best)
                     : 0;
    }
    return choice != 0 && best > 0.0f ? choice : 0;
}

// The land approach an explorer's serve marked, and that serve
// (ArmyServeMarkFor; 0 for none).
struct ServedApproach {
    CKVLandApproach approach;
    std::uint64_t serve = 0;
};
// One record is shared by all the explorer plans and holds a single mark at a time. A plan must
// therefore check the serve, the owner and the target before it uses a mark, since another plan
// may have replaced it.
ServedApproach& TheServedApproach() {
    static ServedApproach served;
    return served;
}

// Does nothing when the plan's parent is not an expansion minister, as the cast then gives null.
void NoteNativeAttack(CAIAgent& plan) {
    if (auto* minister = dynamic_cast<CAIExpansionMinister*>(plan.GetParent())) minister->NoteNativeAttack();
}

}  // namespace

// ---- Colonists and traders --------------------------------------------------------

CAISettlerPlan::CAISettlerPlan(CAIKing* king, bool trader)
    : CAIPlan(king != nullptr ? king->GetOwner() : nullptr, king), trader_(trader) {}

// Must come before Start, which prices the journey to target_.
void CAISettlerPlan::SetTarget(CAIAgent* parent, std::int32_t province) {
    SetParent(parent);
    target_ = province;
}

// The cost is read anew at each call, so it may differ between Start and TrySend. TrySend depends
// on this to notice that the price has risen. Without an owner the cost is 0.
float CAISettlerPlan::GetCost() const {
    CKVCountry* country = GetOwner();
    if (country == nullptr) return 0.0f;
    return trader_ ? country->GetTradingPostCost(target_) : country->GetColonistCost(target_);
}

// A delivery can complete the plan: TrySend may send the settler, finish the plan or cancel it
// before this returns.
void CAISettlerPlan::AddMoney(float amount) {
    moneyHeld_ += amount;
    TrySend();
}

void CAISettlerPlan::AddColonists(float amount) {
    colonistsHeld_ += amount;
    TrySend();
}

void CAISettlerPlan::Start() {
    CAIPlan::Start();
    SetStartDate(GetCurrentDate());
    // Both commitments are set before the king is asked, because each delivery runs TrySend, which
    // measures what is held against them.
    moneyCommitted_ = SettlerPrice(GetCost());
    colonistsCommitted_ = 1.0f;
    if (CAIKing* king = GetKing()) {
        king->RequestMoney(this, moneyCommitted_);
        king->RequestColonists(this, 1.0f);
    }
    Subscribe(kNotifyWarEntered);
    ScheduleAITick(this, 32 + RandomBelow(10), 0);
}

void CAISettlerPlan::Stop() {
    // Pairs with the Subscribe in Start.
    Unsubscribe(kNotifyWarEntered);
    CAIPlan::Stop();
}

void CAISettlerPlan::Finish() {
    // The colonist went with the settler.
    colonistsHeld_ = 0.0f;
    CAIPlan::Finish();
}

bool CAISettlerPlan::CanSend() const {
    CKVCountry* country = GetOwner();
    if (country == nullptr) return false;
    return trader_ ? country->CanSendTrader(target_) : country->CanSendColonist(target_);
}

void CAISettlerPlan::TrySend() {
    // Money or colonists that arrive after the plan has ended are still added to the held sums,
    // but send nothing.
    if (!IsActive() || IsCancelled() || IsFinished()) return;
    // Wait while money or colonists promised are still to come.
    if (moneyCommitted_ - moneyHeld_ > 0.01f || colonistsCommitted_ - colonistsHeld_ > 0.01f) return;
    // The price against the money committed.
    const float price = SettlerPrice(GetCost());
    // A rise below 1, or a fall in price, does not hold the settler back. With 100 committed, a
    // price of 100.6 goes ahead. A price of 104.5 raises the commitment to 104.5 and asks for 4.5
    // more.
    const float diff = price - moneyCommitted_;
    // Ask the king for what is missing.
    if (diff >= 1.0f) {
        moneyCommitted_ = price;
        if (CAIKing* king = GetKing()) king->RequestMoney(this, diff);
        // The commitment now exceeds the money held, so the plan waits here until a later AddMoney
        // runs TrySend again.
        return;
    }
    // Sent when it can go, else cancelled.
    if (!CanSend()) {
        Cancel();
        return;
    }
    Send();
    Finish();
}

void CAISettlerPlan::Send() {
    CKVCountry* country = GetOwner();
    if (country == nullptr) return;
    const bool colonist = !trader_;
    auto* event = new CKVColonisationEvent(colonist ? _CKVEVT_SEND_COLONIST_ : _CKVEVT_SEND_TRADER_,
                                           country->GetID(), target_, NewDynamicID());
    // The event carries the country's own cost at this moment, not the SettlerPrice figure that
    // the plan saved up for.
    event->GetRecord().price = colonist ? country->GetColonistCost(target_) : country->GetTradingPostCost(target_);
    // The travel time is a GameDate used as a span. Its day number is the count of days added to
    // today to get the arrival date.
    const GameDate span = colonist ? country->GetColonistTravelTime(target_) : country->GetTraderTravelTime(target_);
    GameDate arrival = GetCurrentDate();
    AddDaysToDate(arrival, static_cast<std::int32_t>(span.DayNumber()));
    event->GetRecord().arrivalDate = arrival;
    PostForEveryMachine(event);
}

// The tests that can cancel come before the next tick is scheduled, so a plan cancelled here
// leaves no new tick behind.
void CAISettlerPlan::OnTick(std::int32_t /*value*/) {
    CKVCountry* country = GetOwner();
    if (!IsActive() || country == nullptr) return;
    const GameDate today = GetCurrentDate();
    const GameDate& start = GetStartDate();
    // Cancelled when the target is gone, or owned and not held by us.
    const CProvince* target = GetProvince(target_);
    if (target == nullptr) {
        Cancel();
        return;
    }
    // The test asks who controls the province, not who owns it. Land owned by another country but
    // controlled by ours is still accepted, and unowned land passes whoever controls it.
    if (target->GetOwner() != nullptr && target->GetController() != country) {
        Cancel();
        return;
    }
    // Cancelled when it waited too long.
    const bool tooOld = trader_ ? TraderPlanTooOld(today.GetYear() - start.GetYear())
                                : ColonistPlanTooOld(MonthsBetween(start.GetYear(), start.GetMonth(),
                                                                   today.GetYear(), today.GetMonth()));
    if (tooOld) {
        Cancel();
        return;
    }
    // The next tick.
    ScheduleAITick(this, 30 + RandomBelow(20), 0);
    // Funded after long waiting (the trader counts the month number alone).
    const std::int32_t waited = trader_ ? today.GetMonth() - start.GetMonth()
                                        : MonthsBetween(start.GetYear(), start.GetMonth(), today.GetYear(),
                                                        today.GetMonth());
    // A colonist plan reaches Fund once the months between the dates come to 12. From then on each
    // tick calls Fund again, and its own terms decide whether a grant is due.
    if (waited > (trader_ ? 6 : 11)) Fund();
}

void CAISettlerPlan::Fund() {
    CKVCountry* country = GetOwner();
    CAIKing* king = GetKing();
    if (country == nullptr || king == nullptr) return;
    FundingTerms t;
    t.yearlyColonists = country->GetYearlyColonists();
    t.ownedProvinces = country->ownedprovinces.GetCount();
    t.moneyCommitted = moneyCommitted_;
    t.moneyHeld = moneyHeld_;
    t.colonistsHeld = colonistsHeld_;
    if (!SettlerPlanNeedsFunding(t)) return;
    // The old requests are dropped before the grant is asked for, so the same missing money is not
    // asked for twice.
    king->WithdrawRequests(this);
    SetPriority(kFundedPlanPriority);
    const float grant = SettlerFundingGrant(t);
    // The grant reaches the treasury on every machine; the king's pool
    // follows the treasury, and the plan asks for the grant again.
    PostForEveryMachine(new CKVMoneyEvent(_CKVEVT_GAINMONEY_, country->GetID(), grant, kLedgerGrant));
    // moneyCommitted_ stays as it was, so the settler leaves once the money held has come within
    // the margin of it.
    king->RequestMoney(this, grant);
}

// ---- Exploration ------------------------------------------------------------------

CAIExplorePlan::CAIExplorePlan(CAIKing* king) : CAIPlan(king != nullptr ? king->GetOwner() : nullptr, king) {}

// Must come before Start, which names target_ in its request for a fleet or an army.
void CAIExplorePlan::Init(CAIAgent* parent, std::int32_t target) {
    SetParent(parent);
    target_ = target;
}

// ---- The sea ---------------------------------------------------------------------

void CAIExploreSeaZonePlan::Start() {
    CAIPlan::Start();
    SetStartDate(GetCurrentDate());
    // No tick is scheduled for this plan. It moves on when a fleet is added or when its fleet
    // stops.
    if (CAIKing* king = GetKing()) king->RequestFleet(this, 1.0f, 0, GetProvince(target_), kRoleExploreSea);
}

// True means that the fleet was claimed for the target. In the other cases a real fleet goes to
// AssignUnit for other use and the caller gets false.
bool CAIExploreSeaZonePlan::AddFleet(CKVUnit* fleet) {
    if (fleet == nullptr) return false;
    // The plan works with one fleet at a time, so a further one is passed on while a live fleet or
    // a child agent is present.
    if (ExpansionPlansFirstUnit(fleets_) != nullptr || HasChildAgent(*this)) {
        AssignUnit(fleet);
        return false;
    }
    CProvince* target = GetProvince(target_);
    if (target == nullptr || !ClaimAndMoveUnitSafeSea(this, fleet, target)) {
        AssignUnit(fleet);
        return false;
    }
    // A fleet already in the zone has nowhere to sail, so the plan ends at once without choosing a
    // further zone.
    if (fleet->location == target_) Finish();
    return true;
}

// A stop away from the target with route still left is ignored. That covers a detour, where the
// fleet halts at the port with the next zone still ahead on its route. With no route left, the
// plan is cancelled.
void CAIExploreSeaZonePlan::OnFleetStopped(CKVUnit* fleet) {
    if (fleet == nullptr || !IsActive()) return;
    if (fleet->location == target_) {
        if (!ChooseNextTarget()) Finish();
    } else if (fleet->route.IsEmpty()) {
        Cancel();
    }
}

void CAIExploreSeaZonePlan::RateSeaZone(std::int32_t zone) {
    CKVCountry* country = GetOwner();
    const CProvince* province = GetProvince(zone);
    if (country == nullptr || province == nullptr) {
        // A negative priority can't beat the 0 from which a search starts, so a missing zone is
        // never chosen.
        SetPriority(-1.0f);
        return;
    }
    const std::int32_t own = country->GetIndex();
    SeaZoneTerms t;
    t.zoneUndiscovered = !province->IsKnownTo(own);
    t.focus = FocusOf(*this);
    for (std::int32_t i = 0; i < province->GetNeighbourCount(); ++i) {
        const CProvince* n = GetProvince(province->GetNeighbour(i));
        if (n == nullptr) continue;
        // Undiscovered neighbours of land or sea add to the worth of the zone. Known sea
        // neighbours are searched instead for our own leader who could do the exploring.
        if (!n->IsKnownTo(own)) {
            ++t.undiscoveredNeighbours;
            const float w = UndiscoveredNeighbourWorth(n->GetIncome(), n->GetOwner() != nullptr, n->saved.wilderness);
            t.neighbourWorth += GeographyBonus(w, *n, *country);
        } else if (!t.explorerNear && n->IsSea() && n->units != nullptr) {
            // The call needs these two sums as outputs, but just the leader it returns is used. He
            // counts if he is an explorer, if naval technology lets admirals explore, or if the
            // game is a fantasy one.
            float fire = 0.0f;
            float shock = 0.0f;
            const CKVLeader* leader = n->units->SumFireShockOfCountry(country, fire, shock);
            if (leader != nullptr)
                t.explorerNear = leader->category == CKVLeader::kExplorer ||
                                 LevelAllowsFeature(country->GetTechnology().naval.GetLevel(),
                                                    kFeatureAdmiralsExploration) ||
                                 IsFantasyGame();
        }
    }
    t.capitalDistance = DistanceToCapital(*province, *country);
    SetPriority(RateSeaZoneValue(t));
}

std::int32_t CAIExploreSeaZonePlan::FindDetourPort(const CKVUnit& fleet) const {
    const CKVCountry* country = GetOwner();
    CProvince* from = GetProvince(fleet.location);
    if (country == nullptr || from == nullptr || country->diplomacy == nullptr) return 0;
    std::int32_t best = 0;
    std::int32_t bestDistance = 0;
    CKVNavalPath path;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        CProvince* port = GetProvince(id);
        if (port == nullptr || !port->HasPort()) continue;
        const CKVCountry* controller = port->GetController();
        if (controller == nullptr) continue;
        const std::int32_t index = controller->GetIndex();
        // Friendly ports are our own, those of a co-belligerent and those of a country we are
        // overlord of. The test looks at the controller, so an occupied port counts for its
        // occupier.
        const bool friendly = controller == country || country->diplomacy->relationrecords[index].cobelligerent != 0 ||
                              country->diplomacy->IsOverlordOf(index);
        if (!friendly) continue;
        // The distance is cut to a whole number, so 10.2 and 10.9 are equal and the lower province
        // id is kept.
        const auto distance = static_cast<std::int32_t>(GetProvinceDistance(*from, *port));
        // The cheap distance test comes first, so a path is searched just for ports nearer than
        // the best so far. Nearest means by province distance, not by the length of the voyage.
        if (best != 0 && distance >= bestDistance) continue;
        // An unreachable port leaves best as it was, so a farther one that can be reached may
        // still win.
        if (!path.FindPath(&fleet, *from, *port)) continue;
        best = id;
        bestDistance = distance;
    }
    return best;
}

bool CAIExploreSeaZonePlan::ChooseNextTarget() {
    // A fleet worn by attrition detours to a port.
    CKVUnit* wearing = nullptr;
    fleets_.ForEach([&](CKVUnit* fleet) {
        if (wearing == nullptr && fleet != nullptr && fleet->removed == 0 &&
            NeedsAttritionDetour(fleet->GetAttritionRate()))
            wearing = fleet;
    });
    if (wearing != nullptr) {
        const std::int32_t port = FindDetourPort(*wearing);
        // With no port in reach the plan gives up rather than send a worn fleet farther out.
        if (port == 0) return false;
        // The port replaces the whole route, and the next zone is appended to it below. The two
        // orders must stay in this sequence, or the port would wipe out the zone.
        OrderUnitsTo(fleets_, port, true);
    }
    // Exploring may stop on a roll.
    if (RandomBelow(100) < kExplorerStopChance) return false;
    // The best unknown neighbouring sea zone.
    const std::int32_t choice =
        ChooseUnknownNeighbour(*this, target_, fleets_, true, &CAIExploreSeaZonePlan::RateSeaZone);
    // Sail there, or stop when none is left.
    if (choice == 0) return false;
    // OnFleetStopped compares the fleet's location with target_, so it must name the new zone for
    // the next arrival to be recognised.
    target_ = choice;
    OrderUnitsTo(fleets_, choice, false);
    return true;
}

// ---- The land --------------------------------------------------------------------

std::int32_t CAIExploreProvincePlan::GetMeetingProvince() const {
    const CKVCountry* country = GetOwner();
    if (country == nullptr) return 0;
    std::int32_t meeting = country->capital;
    const CProvince* target = GetProvince(target_);
    if (target == nullptr) return meeting;
    for (std::int32_t i = 0; i < target->GetNeighbourCount(); ++i) {
        const CProvince* n = GetProvince(target->GetNeighbour(i));
        // Each match overwrites the one before. If neighbours 12, 15 and 20 are land and 12 and 20
        // are known, the meeting province is 20.
        if (n != nullptr && n->IsLand() && n->IsKnownTo(country->GetIndex())) meeting = n->GetId();
    }
    return meeting;
}

void CAIExploreProvincePlan::Start() {
    const std::int32_t meeting = GetMeetingProvince();
    CAIPlan::Start();
    SetStartDate(GetCurrentDate());
    if (CAIKing* king = GetKing())
        king->RequestArmy(this, kExplorerArmyStrength, 1.0f, 1.0f, GetProvince(meeting), kRoleExploreProvince);
    ScheduleAITick(this, 30 + RandomBelow(30), 0);
}

bool CAIExploreProvincePlan::AddArmy(CKVUnit* army) {
    // The earlier refusal is kept aside and the field cleared, so each way out of this call must
    // set it again on purpose. With three refused offers in serve 7 that fit no transport, the
    // first searches plainly and stores 7, the second matches 7 and marks the approach, and the
    // third reuses that mark.
    const std::uint64_t lastRefusal = refusedServe_;
    refusedServe_ = 0;
    // Set even if the offer is then refused. OnTick reads it to tell a plan that has lost its army
    // from one still waiting for a first offer.
    unitReceived_ = 1;
    if (army == nullptr) return false;
    const std::uint64_t serve = ArmyServeMarkFor(this);
    // MoveOrTransport is tried when the land claim fails, and can report through this flag that it
    // fitted the army for a transport.
    bool fitted = false;
    CProvince* target = GetProvince(target_);
    if (target != nullptr) {
        CKVLandPath path;
        // Offered army after army in one serve, most of them with no land
        // route to the target (another continent): after a refusal that
        // changed nothing the route reads, the target's land approach is
        // marked once for the serve's later offers, whose searches it
        // answers when it shuts their start out.
        ServedApproach& served = TheServedApproach();
        if (serve == 0 || serve != lastRefusal) {
            // A new serve, or one whose world an accepted or fitted offer
            // may have changed: the approach is marked again if needed.
            served.serve = 0;
        } else if (army->owner != nullptr) {
            // The shared mark may belong to another serve, owner or target, and is made again
            // unless all three agree.
            if (served.serve != serve || !served.approach.IsFor(army->owner, *target)) {
                served.approach.Mark(*army, *target);
                served.serve = serve;
            }
            path.approach = &served.approach;
        }
        // An accepted offer ends the serve's chain of refusals, whatever an
        // offer made inside it left.
        if (ClaimAndMoveUnit(0, path, this, army, target) || MoveOrTransport(this, army, target, &fitted)) {
            refusedServe_ = 0;
            return true;
        }
    }
    AssignUnit(army);
    // The refusal left the world as the route reads it unless the army was
    // fitted for a transport (the search, the transport plan's setup and
    // the unit's assignment change nothing else).
    if (!fitted) refusedServe_ = serve;
    return false;
}

// OnReachedTarget is virtual, so an arrival leads to a visit for an explorer and to an attack for
// a genocide plan.
void CAIExploreProvincePlan::OnArmyStopped(CKVUnit* army) {
    if (army == nullptr || !IsActive()) return;
    if (army->location == target_)
        OnReachedTarget(army);
    else if (army->route.IsEmpty())
        Finish();
}

void CAIExploreProvincePlan::OnTick(std::int32_t /*value*/) {
    if (!IsActive()) return;
    ScheduleAITick(this, 30 + RandomBelow(30), 0);
    const CKVCountry* country = GetOwner();
    if (country == nullptr) return;
    const CProvince* target = GetProvince(target_);
    const bool parked = !UsedUnits().IsEmpty();
    // ChooseNextTarget picks undiscovered land, so a target found to be known at a tick has
    // nothing left to explore.
    const bool discovered = target != nullptr && target->IsKnownTo(country->GetIndex());
    // A child agent keeps the plan alive while no live unit is on its list. Before the first
    // offer, unitReceived_ is 0 and an empty list is no loss.
    const bool lost = unitReceived_ != 0 && ExpansionPlansFirstUnit(armies_) == nullptr && !HasChildAgent(*this);
    // Once: the cancel stops the plan, whose ticks then do nothing.
    if (parked || discovered || lost) Cancel();
}

// Gathers the facts about a province that the explorer's and the genocide plan's ratings share.
LandRatingTerms CAIExploreProvincePlan::LandTermsOf(const CProvince& province) const {
    LandRatingTerms t;
    const CKVCountry* country = GetOwner();
    if (country == nullptr) return t;
    // FocusOf needs an agent that is not const, because it asks for the king. The cast is there
    // just to read the focus.
    auto* self = const_cast<CAIExploreProvincePlan*>(this);
    t.focus = FocusOf(*self);
    const CProvince* capital = country->GetCapitalProvince();
    // Ships being built: what the totals add to the units' own ships.
    std::int32_t built = 0;
    country->units.ForEach([&](CKVUnit* unit) {
        if (unit != nullptr && unit->IsNavalUnit() && unit->removed == 0)
            built += unit->GetArtilleryOrWarships() + unit->GetInfantryOrTransports();
    });
    // If the country's totals are 5 warships and 4 transports and its live naval units hold 9
    // ships, pending is 0. With 11 in the totals it is 2, and the province no longer counts as
    // overseas without ships.
    const std::int32_t pending = country->GetTotalWarships() + country->GetTotalTransports() - built;
    t.overseasWithoutShips = pending < 1 && country->coastalshare <= 0.0f && capital != nullptr &&
                             province.GetContinent() != capital->GetContinent();
    t.fantasy = IsFantasyGame();
    t.capitalDistance = DistanceToCapital(province, *country);
    // The base of 1 leaves a neutral value for a country without preferences.
    t.geographyBonus = GeographyBonus(1.0f, province, *country);
    if (province.GetOwner() != nullptr) {
        // The loop ends at the first neighbour we own, as one is enough.
        for (std::int32_t i = 0; i < province.GetNeighbourCount() && !t.ownedBesideOurLand; ++i) {
            const CProvince* n = GetProvince(province.GetNeighbour(i));
            t.ownedBesideOurLand = n != nullptr && n->GetOwner() == country;
        }
    }
    return t;
}

void CAIExploreProvincePlan::RateProvince(std::int32_t provinceId) {
    const CProvince* province = GetProvince(provinceId);
    if (province == nullptr) {
        SetPriority(-1.0f);
        return;
    }
    SetPriority(RateProvinceValue(LandTermsOf(*province)));
}

void CAIExploreProvincePlan::OnReachedTarget(CKVUnit* army) {
    const CProvince* place = army != nullptr ? GetProvince(army->location) : nullptr;
    const CProvince* target = GetProvince(target_);
    // The natives may take the visit amiss.
    if (army != nullptr && place != nullptr && target != nullptr && army->route.IsEmpty() &&
        GetCarrierOf(*army) == nullptr && place->GetNatives() > 0 && target->GetTolerance() > 1) {
        // Turns the natives' count into men, so that it can be set against the size of the army.
        const float men = static_cast<float>(place->GetNatives()) * NativesPerPoint();
        const float c = NativesProvocationChance(target->GetTolerance(), place->GetNatives(), place->GetMaxNatives(),
                                                 men, static_cast<float>(army->GetTotalSize()));
        // The fraction is dropped: a chance of 0.9 becomes 0 and provokes nobody, while 35.7
        // becomes 35 and rolls of 0 to 34 provoke an attack.
        const auto chance = static_cast<std::int32_t>(std::trunc(c));
        if (chance > 0 && RandomBelow(100) < chance) {
            // The request does not end the visit, and the next target is chosen in the same call.
            SendRequestNativeAttack(place->GetId());
            NoteNativeAttack(*this);
        }
    }
    // On to the next target, or done.
    if (!ChooseNextTarget()) Finish();
}

bool CAIExploreProvincePlan::ChooseNextTarget() {
    const CKVCountry* country = GetOwner();
    if (country == nullptr) return false;
    if (RandomBelow(100) < kExplorerStopChance) return false;
    const std::int32_t choice =
        ChooseUnknownNeighbour(*this, target_, armies_, false, &CAIExploreProvincePlan::RateProvince);
    if (choice == 0) return false;
    target_ = choice;
    // The province is appended to the route. Each live unit on the list that is not retreating
    // gets the order, not just the first.
    OrderUnitsTo(armies_, choice, false);
    return true;
}

// ---- Genocide ----------------------------------------------------------------------

void CAIGenocidePlan::Start() {
    CAIPlan::Start();
    SetStartDate(GetCurrentDate());
    const CProvince* target = GetProvince(target_);
    // A missing target counts as having no natives when the strength of the army is worked out.
    const std::int32_t natives = target != nullptr ? target->GetNatives() : 0;
    if (CAIKing* king = GetKing())
        king->RequestArmy(this, GenocideArmyStrength(natives), 1.0f, 1.0f, GetProvince(target_), kRoleAttack);
    ScheduleAITick(this, 10 + RandomBelow(15), 0);
}

void CAIGenocidePlan::OnTick(std::int32_t /*value*/) {
    if (!IsActive()) return;
    CKVUnit* army = ExpansionPlansFirstUnit(armies_);
    if (army == nullptr) return;
    if (army->location == target_) {
        OnReachedTarget(army);
        // OnReachedTarget may have finished the plan, so the test keeps an ended plan from
        // scheduling more ticks. At the target the next look comes after 5 to 14 days, against 20
        // to 29 on the march.
        if (IsActive()) ScheduleAITick(this, 5 + RandomBelow(10), 0);
    } else if (army->route.IsEmpty()) {
        Finish();
    } else {
        ScheduleAITick(this, 20 + RandomBelow(10), 0);
    }
}

void CAIGenocidePlan::OnReachedTarget(CKVUnit* army) {
    const CProvince* place = army != nullptr ? GetProvince(army->location) : nullptr;
    if (army != nullptr && place != nullptr && army->route.IsEmpty() && GetCarrierOf(*army) == nullptr &&
        place->GetNatives() > 0) {
        // The target stays the same after an attack, so later ticks come back here and attack
        // again while natives remain. Once none are left, the plan goes on to choose a neighbour.
        SendRequestNativeAttack(place->GetId());
        NoteNativeAttack(*this);
        return;
    }
    if (!ChooseNextTarget()) Finish();
}

void CAIGenocidePlan::RateGenocideTarget(std::int32_t provinceId) {
    const CProvince* province = GetProvince(provinceId);
    if (province == nullptr) {
        SetPriority(-1.0f);
        return;
    }
    GenocideTerms t;
    t.land = LandTermsOf(*province);
    t.natives = province->GetNatives();
    // The natives' own units are looked for when the count is below one, so a province whose
    // natives are all in the field can still be told from an empty one.
    if (t.natives < 1 && province->units != nullptr)
        t.nativeUnits = province->units->GetSizeOfCountry(GetCountryByIndex(GetNativesCountryIndex())) > 0;
    t.tolerance = province->GetTolerance();
    t.maxNatives = province->GetMaxNatives();
    t.settled = province->GetCity() != nullptr || province->GetTradingPost() != nullptr;
    t.ferocity = province->GetFerocity();
    t.income = province->GetIncome();
    SetPriority(RateGenocideValue(t));
}

bool CAIGenocidePlan::ChooseNextTarget() {
    const CKVCountry* country = GetOwner();
    const CProvince* target = GetProvince(target_);
    if (country == nullptr || target == nullptr) return false;
    // The removal may stop on a roll.
    if (RandomBelow(100) < kGenocideStopChance) return false;
    // The best neighbouring land we know.
    float best = 0.0f;
    std::int32_t choice = 0;
    for (std::int32_t i = 0; i < target->GetNeighbourCount(); ++i) {
        const std::int32_t id = target->GetNeighbour(i);
        const CProvince* n = GetProvince(id);
        // Unlike an explorer, this plan wants land that the country already knows.
        if (n == nullptr || !n->IsLand() || !n->IsKnownTo(country->GetIndex())) continue;
        RateGenocideTarget(id);
        // As with the explorers, a rating must be above 0 to count and the earlier neighbour wins
        // a tie. The plan's priority is left at the last neighbour rated, not at the best.
        if (GetPriority() > best) {
            best = GetPriority();
            choice = id;
        }
    }
    // On to it, while the armies outnumber its natives.
    const CProvince* next = GetProvince(choice);
    if (next == nullptr || best <= 0.0f || armies_.GetTotalSize() < next->GetNatives()) return false;
    // OnTick and the arrival both compare the army's location with target_, so it is moved on
    // together with the order.
    target_ = choice;
    OrderUnitsTo(armies_, choice, false);
    return true;
}
