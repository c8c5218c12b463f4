/*
 * Runs one country as its highest agent: it pools the country's money, manpower, colonists,
 * diplomats, merchants, units and provinces and shares them out among the plans that ask. A plan
 * opens one request per kind, and the king queues it by root priority, highest first. Resource
 * ticks, dated a day ahead, serve a queue from the king's own stock and then from plans of lower
 * priority that hold some. A separate thinking tick re-arms itself, sets force targets, starts
 * build plans and now and then draws a new focus from weights. Start claims the stock before the
 * ministers and generals are made, and Stop gives it up again.
 */
#include "ai/king.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "ai/ai_country.h"
#include "ai/ai_tick.h"
#include "ai/architect.h"
#include "ai/barren_sources.h"
#include "ai/expansion_minister.h"
#include "ai/foreign_minister.h"
#include "ai/build_unit_plans.h"
#include "ai/country_view.h"
#include "ai/financial_minister.h"
#include "ai/force_targets.h"
#include "ai/plan.h"
#include "ai/plan_kinds.h"
#include "ai/preferences.h"
#include "ai/request.h"
#include "ai/unit_orders.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/event_record.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_economy.h"
#include "frontend/config_record.h"
#include "game/scenario_information.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/owner_area.h"
#include "world/path.h"

namespace {

// Notification kinds the king hears while it runs: war entered, peace
// made, a province's owner changed.
constexpr std::int32_t kKingSubscriptions[] = {19, 18, 22};

// The walk over a kind's requests reads each request, its plan and its
// root's priority: objects strewn over the heap, each read waiting on the
// one before it. Asking for the first few dozen of them together before
// the walk lets their fetches overlap. Hints only: nothing is changed.
void PrefetchRequests(const std::vector<CAIRequest*>& list) {
    // Both arrays have this fixed size, so the count test in the loop keeps the writes within
    // them. Null entries are passed over without using a place.
    constexpr int kAhead = 32;
    CAIRequest* requests[kAhead];
    int count = 0;
    for (std::size_t i = 0; i < list.size() && count < kAhead; ++i) {
        if (list[i] == nullptr) continue;
        __builtin_prefetch(list[i]);
        requests[count++] = list[i];
    }
    CAIPlan* plans[kAhead];
    int planCount = 0;
    for (int i = 0; i < count; ++i) {
        if (CAIPlan* plan = requests[i]->GetPlan()) {
            plan->PrefetchForServe();
            plans[planCount++] = plan;
        }
    }
    // A pass of its own, so that the fetches begun above for each plan can overlap before the plan
    // is read for its root.
    for (int i = 0; i < planCount; ++i) plans[i]->PrefetchRootPriority();
}

// False while no scenario header is loaded, in which case GetTickDelay does not shorten the wait.
bool KingIsSelectableNation(std::int32_t index) {
    const CKVScenarioInformation* header = GetScenarioInformation();
    return header != nullptr && header->selectable.Contains(index);
}

// Puts the country's own totals through its own strength formula; ReviewStrategy compares the
// result with that of hostile neighbours.
float LandStrength(CKVCountry& country) {
    return country.GetArmyStrength(static_cast<float>(country.GetTotalInfantry()),
                                   static_cast<float>(country.GetTotalCavalry()),
                                   static_cast<float>(country.GetTotalArtillery()));
}

// Only warships and galleys go in. Transports have a total of their own, which is not part of this
// comparison.
float NavalStrength(CKVCountry& country) {
    return country.GetFleetStrength(static_cast<float>(country.GetTotalWarships()),
                                    static_cast<float>(country.GetTotalGalleys()));
}

}  // namespace

CAIKing::CAIKing(CKVCountry* owner) : CAIAgent(owner) {}

// Cuts the pointers that lead back to the king from its country, provinces, plans and units.
// Province and unit pointers are cleared only where they still name this king, since another agent
// may have claimed the object meanwhile.
CAIKing::~CAIKing() {
    // The country forgets a king deleted without it (teardown's sweep).
    if (auto* ai = dynamic_cast<CKVAI*>(GetOwner()); ai != nullptr && ai->king == this) ai->king = nullptr;
    provinces_.ForEach([this](CProvince* province) {
        if (province != nullptr && province->aiHolder == this) province->aiHolder = nullptr;
    });
    for (std::int32_t kind = 0; kind < kRequestKinds; ++kind) {
        requests_[kind].ForEach([kind](CAIRequest* request) {
            if (request == nullptr) return;
            // A plan may outlive the king, so its slot is emptied before the request is deleted. A
            // slot that already holds a different request is left as it is.
            if (CAIPlan* plan = request->GetPlan(); plan != nullptr && plan->GetRequest(kind) == request)
                plan->SetRequest(kind, nullptr);
            delete request;
        });
        requests_[kind].items_.clear();
        holders_[kind].RemoveAll();
    }
    // Units it still holds forget it.
    auto forget = [this](CKVUnit* unit) {
        if (unit != nullptr && unit->owningAgent == this) unit->owningAgent = nullptr;
    };
    armies_.ForEach(forget);
    fleets_.ForEach(forget);
}

// ---- Events ----------------------------------------------------------------

int CAIKing::OnEvent(CKVEvent* event) {
    // A null event is reported as not taken. Kinds without a case of their own go on to the base
    // agent.
    if (event == nullptr) return kEventNotTaken;
    switch (event->GetType()) {
    case _CKVEVT_TICK_RESOURCE_: {
        CKVTickResourceEventData data;
        ReadEventAs(*event, data);
        const std::int32_t kind = data.value;
        if (IsActive() && kind >= 0 && kind < kRequestKinds) {
            // The treasury may have moved since the pool was last filled, so the pool is brought
            // in line before money is handed out of it.
            if (kind == kRequestMoney) ClampMoneyPool();
            ServeRequests(kind);
        }
        return kEventTaken;
    }
    case _CKVEVT_ADD_OWNERAREA_:
        if (IsActive()) ReweighDefence();
        return kEventTaken;
    case _CKVEVT_AI_TICK_:
        // The king re-arms its think whether it runs or not.
        OnTick(static_cast<CKVIntEvent*>(event)->GetValue());
        return kEventTaken;
    default: return CAIAgent::OnEvent(event);
    }
}

// The steps build on each other: the force targets must be set before the army and fleet plans,
// which compare them with the units the country has.
void CAIKing::OnTick(std::int32_t /*value*/) {
    CKVCountry* country = GetOwner();
    if (IsActive() && country != nullptr) {
        // A war target that no longer exists is dropped.
        if (warTarget_ != 0 && GetCountryByIndex(warTarget_) == nullptr) warTarget_ = 0;
        // Investment.
        PlanInvestment();
        // Manufactories.
        PlanManufactory();
        // Force targets.
        SetForceTargets();
        // Fleets and armies, fleets first for a country of several cities.
        if (country->citycount > 1) {
            // The order decides which of the two plans starts first, and so which one puts in its
            // requests first.
            PlanFleetBuild();
            PlanArmyBuild();
        } else {
            PlanArmyBuild();
            PlanFleetBuild();
        }
        // Tolerance, enemy trading posts, stranded armies.
        PlanReligiousTolerance();
        RazeEnemyTradingPosts();
        RecallStrandedArmies(true);
        // Every kind of request that waits is served.
        for (std::int32_t kind = 0; kind < kRequestKinds; ++kind)
            if (!requests_[kind].IsEmpty()) PostTickResource(kind);
        // Now and then, after seven years, the strategy is reviewed.
        const std::int64_t days = GetCurrentDate().DayNumber() - lastReview_.DayNumber();
        // The division keeps whole years only, so a gap of 7 years and 300 days still counts as 7
        // and does not pass; eight full years are needed. After that each tick has about 5 chances
        // in 100, which spreads the reviews of different countries over time.
        if (days / GameDate::kDaysPerYear > 7 && NextRandom() % 100 < 5) ReviewStrategy();
        // The architect builds when there is money.
        if (architect_ != nullptr && country->treasury > 100.0f) architect_->OnTick(0);
    }
    ScheduleAITick(this, GetTickDelay(), 0);
}

// Draws a wait from 20 to 39, halves it for a selectable nation and quarters it at war, each time
// rounding down. A draw of 31 becomes 15 for a selectable nation, and 3 if that nation is also at
// war.
std::int32_t CAIKing::GetTickDelay() const {
    std::int32_t d = 20 + static_cast<std::int32_t>(NextRandom() % 20);
    const CKVCountry* country = GetOwner();
    if (country != nullptr && KingIsSelectableNation(country->GetIndex())) d /= 2;
    if (country != nullptr && country->IsAtWarWithAnyone()) d /= 4;
    // The shortest draw, 20 / 2 / 4, is exactly 2, so this floor takes effect only if the numbers
    // above change.
    return std::max(d, 2);
}

// Builds three weights, w1 for war, w2 for expansion and w3 for consolidation, and lets
// ChooseFocus draw from them. The order of the steps counts: a division or a reset to 0 touches
// what was added above it, not what comes after. Besides the occasional tick, Start and a peace
// that ends the last war call it.
void CAIKing::ReviewStrategy() {
    CKVCountry* country = GetOwner();
    if (country == nullptr) return;
    const std::int32_t own = country->GetIndex();
    const std::int32_t year = GetCurrentDate().GetYear();
    CKVPreferences* prefs = country->preferences;
    // No combat preference against ourselves; the date of the review.
    if (prefs != nullptr) prefs->combat.Remove(own);
    // Set on each review, whoever asked for it, so the wait in OnTick counts from the latest one.
    lastReview_ = GetCurrentDate();
    // The weights of war, expansion and consolidation.
    std::int64_t w1 = prefs != nullptr ? prefs->war : 0;
    std::int64_t w2 = prefs != nullptr ? prefs->expansion : 0;
    // A recent war triples the base weight of consolidation. With the last war in 1500, the years
    // 1501 and 1502 give 300, and 1503 is back at 100.
    std::int64_t w3 = year - country->lastwar.GetYear() < 3 ? 300 : 100;
    // War: a target or a wish for combat, and national provinces we do not own.
    if ((prefs != nullptr && prefs->combat.GetCount() > 0) || warTarget_ != 0) w1 += 100;
    const std::int64_t national = country->nationalprovinces.GetCount();
    const std::int64_t owned = country->ownedprovinces.GetCount();
    if (national > owned) w1 += 10 * national - owned;
    // Expansion: colonists and empty land we know.
    if (prefs != nullptr && prefs->expansion > 0) {
        // The yearly colonists set the pace of expansion. With next to none the preference itself
        // is wiped out, but the count of empty land below is still added afterwards.
        const float y = country->GetYearlyColonists();
        if (y > 0.99f)
            w2 += 25;
        else if (y > 0.01f)
            w2 += 1;
        else
            w2 = 0;
        std::int64_t k = 0;
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince* p = GetProvince(id);
            // Counts only land the country knows of and nobody owns; undiscovered provinces do not
            // raise the weight.
            if (p != nullptr && p->IsLand() && p->IsKnownTo(own) && p->GetOwner() == nullptr) ++k;
        }
        // About one colonist a year is enough to push the other two aims down to a fifth; a w3 of
        // 300 becomes 60.
        if (y > 0.99f) {
            w3 /= 5;
            w1 /= 5;
            w2 += 100;
        }
        // This comes on top of the step before. With a preference of 50, 1.5 colonists a year and
        // 30 empty provinces known, w2 goes 50, 75, 175, 275 and ends at 306, while w3 is 0.
        if (y > 1.2f) {
            w2 += 100;
            w3 = 0;
        }
        w2 += k;
        // With no empty land known and neither explorers nor conquistadors to find some, there is
        // nothing to expand into.
        if (k == 0 && country->explorers == 0 && country->conquistadors == 0)
            w2 = 0;
        else
            w2 += 1;
        // Stands after the reset to 0, so a country that knows at most one other still gets a
        // strong pull outwards.
        if (country->knowncountries <= 1) w2 += 1000;
    } else {
        w2 = 0;
    }
    // Our neighbours' strength and relations.
    if (GetCountryCount() < 2) {
        // No other country to compare with, so war gets the same 100 as when no hostile neighbour
        // is stronger on land.
        w1 += 100;
    } else {
        // flag1 stays true until a hostile neighbour is stronger on land, flag2 until one is
        // stronger at sea. The loop ends early once both are false, as nothing further can change
        // them. A country without hostile neighbours keeps both.
        bool flag1 = true;
        bool flag2 = true;
        const float ownLand = LandStrength(*country);
        const float ownNaval = NavalStrength(*country);
        for (std::int32_t index = 1; index < kCountryIndexCount && (flag1 || flag2); ++index) {
            if (index == own) continue;
            CKVCountry* other = GetCountryByIndex(index);
            // A border share of 0 means no common border; such countries do not count, however
            // strong they are.
            if (other == nullptr || country->GetBorderShare(index) <= 0.0f) continue;
            const float relation =
                country->diplomacy != nullptr
                    ? std::clamp(country->diplomacy->relationrecords[index].GetValue(), -200.0f, 200.0f)
                    : 0.0f;
            // Only a relation below 0 counts as hostile. Without diplomacy records the relation is
            // taken as 0, so no neighbour counts.
            if (relation >= 0.0f) continue;
            if (LandStrength(*other) > ownLand) flag1 = false;
            if (NavalStrength(*other) > ownNaval) flag2 = false;
        }
        if (flag1)
            w1 += 100;
        else
            w3 += 25;
        // A stronger hostile fleet makes expansion less attractive and favours consolidation. The
        // weight may fall below 0 here; that is put right before the draw.
        if (!flag2) {
            w2 -= 50;
            w3 += 50;
        }
    }
    // At war: more war and consolidation, less expansion.
    if (country != nullptr && country->IsAtWarWithAnyone()) {
        w1 += 150;
        w3 += 100;
        w2 -= 100;
    }
    // New provinces on the capital's continent ask for consolidation.
    const CProvince* capital = country->GetCapitalProvince();
    if (capital != nullptr) {
        country->ownedprovinces.ForEach([&](std::int32_t id) {
            const CProvince* p = GetProvince(id);
            if (p == nullptr || p->GetContinent() != capital->GetContinent() || country->IsNationalProvince(id))
                return;
            // The age of the province's nationalism in whole decades. At 12 years t is 1, which
            // takes 20 from war and adds 10 to consolidation; from 30 years on the province has no
            // effect. National provinces and those on other continents were left out above.
            const std::int64_t t = (year - p->nationalism.GetYear()) / 10;
            if (t < 3) {
                w1 = w1 - (3 - t) * 10;
                w3 += 10;
            }
        });
    }
    // A focus drawn by the three weights.
    w1 = std::max<std::int64_t>(w1, 0);
    // A negative weight would shift the bands that ChooseFocus lays end to end, so each weight is
    // raised to 0 before they are added up.
    w2 = std::max<std::int64_t>(w2, 0);
    w3 = std::max<std::int64_t>(w3, 0);
    // The draw takes a 32-bit bound, so the sum is capped before the cast.
    const std::int64_t sum = std::min<std::int64_t>(w1 + w2 + w3, 0x7FFFFFFF);
    // With all weights at 0 there is nothing to draw; r stays 0, which ChooseFocus turns into
    // consolidation.
    const std::int64_t r = sum > 0 ? RandomBelow(static_cast<std::int32_t>(sum)) : 0;
    focus_ = ChooseFocus(r, w2, w3);
}

// Lays the weights along a line: consolidation from 0 to w3, expansion over the next w2, and war
// beyond. With w3 100 and w2 50, a draw of 100 gives consolidation, 101 to 150 expansion and 151
// or more war. The weight of war is not passed, since it is what remains.
std::int32_t ChooseFocus(std::int64_t r, std::int64_t w2, std::int64_t w3) {
    if (r <= w3) return kFocusConsolidation;
    if (r > w3 + w2) return kFocusWar;
    return kFocusExpansion;
}

// ---- Life cycle --------------------------------------------------------------

void CAIKing::Start() {
    // The order matters: the focus is drawn first, then units, provinces and stock are claimed,
    // and only then are the base agent and the ministers started, so they find filled pools when
    // they begin to ask.
    CKVCountry* country = GetOwner();
    if (country == nullptr) return;
    // The strategy.
    ReviewStrategy();
    // The country's units.
    std::vector<CKVUnit*> units;
    // The units are gathered first, so that the country's list is not being walked while units are
    // handed over.
    country->units.ForEach([&](CKVUnit* unit) { units.push_back(unit); });
    for (CKVUnit* unit : units)
        if (unit != nullptr) GiveUnitToAgent(this, unit);
    // The country's provinces.
    country->ownedprovinces.ForEach([this](std::int32_t id) {
        CProvince* province = GetProvince(id);
        if (province == nullptr) return;
        // The list and the province's aiHolder are set together; later checks rely on aiHolder to
        // tell whether this king still has the province.
        provinces_.AddTail(province);
        province->aiHolder = this;
    });
    // The country's money, merchants, manpower, colonists and diplomats.
    AddMoney(country->treasury);
    AddMerchants(country->merchants);
    AddManpower(country->manpower);
    AddColonists(country->colonists);
    AddDiplomats(country->diplomats);
    // The agent starts.
    CAIAgent::Start();
    // The ministers: the financial minister (not kept: it ends with
    // the other children), the expansion minister, the architect and last
    // the foreign minister.
    auto* financial = new CAIFinancialMinister(country, this);
    financial->SetParent(this);
    AddChild(financial);
    financial->Start();
    auto* expansion = new CAIExpansionMinister(country, this);
    expansion->SetParent(this);
    // The links to parent and child and the kept pointer are in place before the minister starts,
    // so it can be reached through the king from its first step. The other ministers follow the
    // same order.
    AddChild(expansion);
    expansionMinister_ = expansion;
    expansion->Start();
    auto* architect = new CAIArchitect(country, this);
    architect->SetParent(this);
    AddChild(architect);
    architect_ = architect;
    architect->Start();
    auto* foreign = new CAIForeignMinister(country, this);
    foreign->SetParent(this);
    AddChild(foreign);
    foreignMinister_ = foreign;
    foreign->Start();
    // A view of each other country.
    CreateCountryViews();
    // Manufactories.
    PlanManufactory();
    // A general for each land area, and admirals.
    {
        std::vector<CKVLandArea*> areas;
        // Copied for the same reason as the units: generals and admirals are made in the loop
        // below, outside the walk over the country's areas.
        country->GetLandAreas().ForEach([&](CKVLandArea* area) { areas.push_back(area); });
        for (CKVLandArea* area : areas) {
            CreateGeneral(area);
            // One notice per area. It comes back as an event, so the defence is not reweighed in
            // the middle of this loop.
            QueueAddOwnerArea();
            CreateAreaAdmirals(area);
        }
    }
    // The news the king follows.
    for (std::int32_t kind : kKingSubscriptions) Subscribe(kind);
    // The first tick.
    ScheduleAITick(this, GetTickDelay(), 0);
}

// Ends the subscriptions first, so that no news is delivered while the king is being taken apart.
void CAIKing::Stop() {
    for (std::int32_t kind : kKingSubscriptions) Unsubscribe(kind);
    CAIAgent::Stop();
    generals_.RemoveAll();
    admirals_.RemoveAll();
    if (CKVCountry* country = GetOwner())
        country->units.ForEach([](CKVUnit* unit) {
            // Done for each unit of the country and whatever agent holds it, as units may be with
            // generals, admirals or plans as well as with the king.
            if (unit != nullptr) unit->owningAgent = nullptr;
        });
    armies_.RemoveAll();
    fleets_.RemoveAll();
    // Start fills the pools by adding to them, so they go back to zero here.
    money_ = manpower_ = colonists_ = diplomats_ = merchants_ = 0.0f;
    delete architect_;
    delete expansionMinister_;
    delete foreignMinister_;
    architect_ = expansionMinister_ = foreignMinister_ = nullptr;
}

// Drops the pointers the king keeps to a child before the child itself is removed. Were
// buildArmyPlan_ left set, PlanArmyBuild would take the old plan for a running one and start no
// other.
void CAIKing::OnChildEnded(CAIAgent* child) {
    if (child == nullptr) return;
    generals_.Remove(child);
    admirals_.Remove(child);
    if (CAIPlan* plan = child->AsPlan()) {
        if (plan->GetPlanType() == kPlanBuildFleet && plan == buildFleetPlan_) buildFleetPlan_ = nullptr;
        if (plan == buildArmyPlan_) buildArmyPlan_ = nullptr;
    }
    RemoveChild(child);
}

// ---- Pools ---------------------------------------------------------------------

void CAIKing::AddMoney(float amount) {
    money_ += amount;
    ClampMoneyPool();
    // A tick is of use only when someone waits. A request that comes later decides for itself
    // whether to post one.
    if (IsActive() && !requests_[kRequestMoney].IsEmpty()) PostTickResource(kRequestMoney);
}

// Does not check that the pool covers the amount. If pool and held money together drop below zero,
// ClampMoneyPool sets the pool anew from the treasury.
void CAIKing::TakeMoney(float amount) {
    money_ -= amount;
    ClampMoneyPool();
}

// Lowers a pool to the stock the country really has, never raises it: 5 against a stock of 3
// becomes 3. The small margin keeps float rounding from counting as an excess.
void CAIKing::ClampPool(float& pool, float stock) {
    if (pool > stock + 0.0001f) pool = stock;
}

// Called once the pool has been clamped. The waiting requests are not served here but by the tick,
// so several additions in a row lead to one serve.
void CAIKing::AfterPoolAdd(std::int32_t kind) {
    if (IsActive() && !requests_[kind].IsEmpty()) PostTickResource(kind);
}

// Adds, cuts the pool to the country's stock, then wakes the waiting requests. The pools for
// colonists, diplomats and merchants work the same way; money differs because it also counts what
// plans hold.
void CAIKing::AddManpower(float amount) {
    manpower_ += amount;
    if (const CKVCountry* country = GetOwner()) ClampPool(manpower_, country->manpower);
    AfterPoolAdd(kRequestManpower);
}

void CAIKing::AddColonists(float amount) {
    colonists_ += amount;
    if (const CKVCountry* country = GetOwner()) ClampPool(colonists_, country->colonists);
    AfterPoolAdd(kRequestColonists);
}

void CAIKing::AddDiplomats(float amount) {
    diplomats_ += amount;
    if (const CKVCountry* country = GetOwner()) ClampPool(diplomats_, country->diplomats);
    AfterPoolAdd(kRequestDiplomats);
}

void CAIKing::AddMerchants(float amount) {
    merchants_ += amount;
    if (const CKVCountry* country = GetOwner()) ClampPool(merchants_, country->merchants);
    AfterPoolAdd(kRequestMerchants);
}

// Keeps the king's pool and the money held by plans together within the treasury. Only the pool is
// changed; what a plan holds stays with it.
void CAIKing::ClampMoneyPool() {
    const CKVCountry* country = GetOwner();
    if (country == nullptr) return;
    float held = 0.0f;
    holders_[kRequestMoney].ForEach([&](CAIPlan* plan) {
        if (plan != nullptr) held += plan->GetMoney();
    });
    const float treasury = country->treasury;
    // With a treasury of 100, 30 held by plans and 90 in the pool, the total of 120 is too high
    // and the pool becomes 70. If plans hold more than the treasury, the pool goes below zero and
    // so records the shortfall.
    if (money_ + held > treasury + 0.0001f) money_ = treasury - held;
    // The other way round, the pool is raised only when the total is negative: treasury 40, 10
    // held and a pool of -25 give a pool of 30. A total that is low but not negative is left
    // alone.
    if (money_ + held < 0.0f && money_ + held < treasury) money_ = treasury - held;
}

// ---- Units and provinces -----------------------------------------------------------

bool CAIKing::AddArmy(CKVUnit* army) {
    // Claimed before the merge, so that the army counts as one of the king's own when the others
    // on the spot are joined with it.
    ClaimUnitForAgent(army, this);
    // The king's armies standing together become one.
    MergeUnitsForAgent(army, this);
    // Posted even when no request waits, since the serve ends by giving armies to the generals.
    if (IsActive()) PostTickResource(kRequestArmy);
    return true;
}

// The fleet counterpart of AddArmy; the tick at its end also lets the admirals receive fleets.
bool CAIKing::AddFleet(CKVUnit* fleet) {
    ClaimUnitForAgent(fleet, this);
    // The king's fleets lying together become one.
    MergeUnitsForAgent(fleet, this);
    if (IsActive()) PostTickResource(kRequestFleet);
    return true;
}

// Changes nothing: it only reports whether this king still has the province. Null gives false.
bool CAIKing::ReleaseBarrackProvince(CProvince* province) {
    return province != nullptr && province->aiHolder == this;
}

void CAIKing::OnArmyLeavesCombat(CKVUnit* army) {
    // An army that another agent holds, or that cannot take orders now, is left alone.
    if (army == nullptr || army->owningAgent != this || !IsAvailableForOrders(army)) return;
    // An idle army out of a fight (or just placed) joins the king's others
    // standing with it before the resources are handed out.
    MergeUnitsForAgent(army, this);
    PostTickResource(kRequestArmy);
}

void CAIKing::OnFleetLeavesCombat(CKVUnit* fleet) {
    if (fleet == nullptr || fleet->owningAgent != this || !IsAvailableForOrders(fleet)) return;
    MergeUnitsForAgent(fleet, this);
    PostTickResource(kRequestFleet);
}

// Relies on the province already showing its new owner; the old one comes as a parameter. A change
// between two other countries matches neither branch and does nothing.
void CAIKing::OnProvinceOwnerChanged(CKVCountry* oldOwner, CProvince* province) {
    if (!IsActive() || province == nullptr) return;
    CKVCountry* country = GetOwner();
    if (province->GetOwner() == country) {
        // The province may be listed already, so it is looked up first to keep the list free of
        // duplicates.
        if (!provinces_.Contains(province)) provinces_.AddTail(province);
        province->aiHolder = this;
        OnProvinceGained(province);
    } else if (oldOwner == country) {
        provinces_.Remove(province);
        // Cleared only if it still names this king, since the new owner's king may have put itself
        // there already.
        if (province->aiHolder == this) province->aiHolder = nullptr;
    }
}

void CAIKing::OnBlockadeChanged(CProvince* province, std::int32_t state) {
    // Reuses the checks of OnProvinceGained, although the province was not newly gained: it must
    // be held, controlled and not besieged before a tick is posted.
    if (state == 0 && !requests_[kRequestPort].IsEmpty()) OnProvinceGained(province);
}

// Acts only when the country is one of the two sides and no other war remains. The strategy is
// then reviewed at once, without the wait that OnTick asks for.
void CAIKing::OnPeaceMade(CKVCountry* a, CKVCountry* b) {
    CKVCountry* country = GetOwner();
    if ((country != a && country != b) || (country != nullptr && country->IsAtWarWithAnyone())) return;
    if (auto* architect = dynamic_cast<CAIArchitect*>(architect_)) architect->OnPeaceMade(a, b);
    ReviewStrategy();
    QueueAddOwnerArea();
}

void CAIKing::OnProvinceDiscovered(CProvince* province) {
    if (!IsActive() || province == nullptr) return;
    if (expansionMinister_ != nullptr) expansionMinister_->OnProvinceDiscovered(province);
}

void CAIKing::OnWarEntered(CKVCountry* a, CKVCountry* b) {
    CKVCountry* country = GetOwner();
    if (country != a && country != b) return;
    if (auto* architect = dynamic_cast<CAIArchitect*>(architect_)) architect->OnWarEntered(a, b);
    // The enemy is whichever of the two sides is not this country.
    CreateInvasionGenerals(country == a ? b : a);
}

// Wakes the barrack and port requests when a province could serve them. One that is besieged,
// controlled by another or without manpower is of no use to either, so no tick is spent on it.
void CAIKing::OnProvinceGained(CProvince* province) {
    if (!IsActive() || province == nullptr || province->aiHolder != this) return;
    if (const CKVCity* city = province->GetCity(); city != nullptr && city->IsBesieged()) return;
    CKVCountry* country = GetOwner();
    if (country == nullptr || province->GetController() != country) return;
    if (country->GetProvinceManpower(province->GetID().id) <= 0) return;
    if (!requests_[kRequestBarrack].IsEmpty()) PostTickResource(kRequestBarrack);
    // A port request is woken only by a province that has a port; the barrack request above has no
    // such condition.
    if (province->HasPort() && !requests_[kRequestPort].IsEmpty()) PostTickResource(kRequestPort);
}

// Addressed to the king's own ID, so it returns through OnEvent, which reweighs the defence there
// and not inside the caller.
void CAIKing::QueueAddOwnerArea() {
    auto* notice = new CKVGenericEvent(_CKVEVT_ADD_OWNERAREA_, GetID());
    notice->SetFlags(false, true);
    PushUndatedEvent(notice);
}

// Compares the army with the country's maximum manpower, each artillery piece counting as 100 men.
// 10000 infantry, 3000 cavalry and 20 guns make 15000; with a maximum of 16000 that is over the
// limit at difficulty 1 (12000) but not at 2 (16000). Without a country it answers true, so
// nothing is built.
bool CAIKing::IsArmyAtLimit() const {
    CKVCountry* country = GetOwner();
    if (country == nullptr) return true;
    const double land = 100.0 * country->GetTotalArtillery() + country->GetTotalCavalry() + country->GetTotalInfantry();
    const double m = country->GetMaxManpower();
    const std::int32_t difficulty = GetDifficultySetting();
    if (difficulty <= 1) return land > 0.75 * m;
    if (difficulty <= 3) return land > m;
    // Above difficulty 3 the limit grows with k but never falls under 1.2 times the maximum.
    // Aggressiveness 3 with a war focus and a MIL of 4 or more gives k 4 and a factor of 2; with k
    // 2 the product is 1 and the floor of 1.2 applies.
    const double k = GetAIAggressiveness() + (focus_ == kFocusWar ? 1 : 0) - (country->GetMonarchMIL() < 4 ? 1 : 0);
    return land > m * std::max(1.2, 0.5 * k);
}

// Keeps the computed targets in the king, where PlanArmyBuild and PlanFleetBuild read them.
// Targets from an earlier tick are overwritten.
void CAIKing::SetForceTargets() {
    const ForceTargets t = ComputeForceTargets(GatherForceInputs(*this));
    infantryTarget_ = t.infantry;
    cavalryTarget_ = t.cavalry;
    artilleryTarget_ = t.artillery;
    warshipTarget_ = t.warships;
    galleyTarget_ = t.galleys;
    transportTarget_ = t.transports;
}

namespace {

// The province of the capital's area with the highest recruit limit (the
// capital when none is above 0).
CProvince* RecruitingProvince(const CKVCountry& country) {
    CProvince* capital = country.GetCapitalProvince();
    if (capital == nullptr) return nullptr;
    CProvince* best = capital;
    std::int32_t most = 0;
    if (const CKVOwnerArea* area = capital->GetLandArea())
        area->GetProvinces().ForEach([&](CProvince* p) {
            // The capital's area may also hold provinces of other owners, and those cannot recruit
            // for this country.
            if (p == nullptr || p->GetOwner() != &country) return;
            const std::int32_t limit = p->GetRecruitLimit();
            // Strictly greater, so on a tie the province found first stays.
            if (limit > most) {
                most = limit;
                best = p;
            }
        });
    return best;
}

// The port of the capital's continent with the highest shipbuilding
// limit (the capital when there is none).
CProvince* ShipyardProvince(const CKVCountry& country) {
    CProvince* capital = country.GetCapitalProvince();
    if (capital == nullptr) return nullptr;
    CProvince* best = nullptr;
    std::int32_t most = 0;
    country.ownedprovinces.ForEach([&](std::int32_t id) {
        CProvince* p = GetProvince(id);
        if (p == nullptr || !p->HasPort() || p->GetContinent() != capital->GetContinent()) return;
        const std::int32_t limit = p->GetShipbuildLimit();
        // The first port is taken whatever its limit, even 0, so that any port on the continent is
        // preferred to the fallback.
        if (best == nullptr || limit > most) {
            most = limit;
            best = p;
        }
    });
    return best != nullptr ? best : capital;
}

}  // namespace

// Starts a plan only during a war and only one at a time; a running plan is left as it was set up.
// OnChildEnded clears the pointer and so allows the next.
void CAIKing::PlanArmyBuild() {
    CKVCountry* country = GetOwner();
    if (country == nullptr || !country->IsAtWarWithAnyone() || buildArmyPlan_ != nullptr) return;
    // What the army lacks for its targets, unless at the limit.
    const std::int64_t infantry = country->GetTotalInfantry();
    const std::int64_t cavalry = country->GetTotalCavalry();
    const std::int64_t artillery = country->GetTotalArtillery();
    // Each arm is floored at 0 on its own, so a surplus of one does not hide a lack of another.
    // Targets of 10000, 4000 and 20 against 12000, 3000 and 10 give 0 + 1000 + 10 = 1010.
    const std::int64_t deficit = std::max<std::int64_t>(0, infantryTarget_ - infantry) +
                                 std::max<std::int64_t>(0, cavalryTarget_ - cavalry) +
                                 std::max<std::int64_t>(0, artilleryTarget_ - artillery);
    if (deficit == 0 || IsArmyAtLimit()) return;
    // A set-up that finds nothing to build starts no plan.
    auto* plan = new CAIBuildArmyPlan(this);
    plan->SetParent(this);
    plan->Setup(static_cast<float>(deficit), 0, 0, 1.0f, 0.75f, RecruitingProvince(*country));
    // A negative priority is how the set-up reports that there is nothing to build. It must be
    // read before SetPriority overwrites it, and the plan can simply be deleted because it is not
    // yet a child.
    if (plan->GetPriority() < 0.0f) {
        delete plan;
        return;
    }
    // A country without any troops gets a far higher priority. It is set before Start because
    // requests are queued by the root priority they have at that moment.
    plan->SetPriority(infantry + cavalry + artillery == 0 ? 350.0f : 65.0f);
    AddChild(plan);
    // Kept before Start, so that OnChildEnded would recognise the plan even if it ended while
    // starting.
    buildArmyPlan_ = plan;
    plan->Start();
}

// Unlike the army plan this also runs in peace, and a plan under way is given the new numbers
// instead of being left alone.
void CAIKing::PlanFleetBuild() {
    CKVCountry* country = GetOwner();
    if (country == nullptr) return;
    const auto missing = [](std::int32_t target, std::int32_t held) {
        // Between 0 and 10 ships of a type are asked for at a time: a target of 14 with 1 held
        // gives 10, a surplus gives 0. The subtraction is done in 64 bits so it cannot overflow.
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{target} - held, 0, 10));
    };
    const std::int32_t warships = missing(warshipTarget_, country->GetTotalWarships());
    const std::int32_t galleys = missing(galleyTarget_, country->GetTotalGalleys());
    const std::int32_t transports = missing(transportTarget_, country->GetTotalTransports());
    // The plan kept there is only ever the fleet plan made below.
    if (auto* running = static_cast<CAIBuildFleetPlan*>(buildFleetPlan_)) {
        // Updated even when nothing is missing any more, so the plan learns that its need has
        // gone. It keeps its port rather than having one chosen again.
        running->Setup(warships, galleys, transports, running->TargetProvince());
        return;
    }
    if (warships == 0 && galleys == 0 && transports == 0) return;
    auto* plan = new CAIBuildFleetPlan(this);
    plan->SetParent(this);
    plan->Setup(warships, galleys, transports, ShipyardProvince(*country));
    if (plan->GetPriority() < 0.0f) {
        delete plan;
        return;
    }
    // Well below the 65 or 350 of an army plan, so in a shared queue the army's requests come
    // first.
    plan->SetPriority(10.0f);
    AddChild(plan);
    buildFleetPlan_ = plan;
    plan->Start();
}

// Returns a copy of the list, so a caller can go through it while generals are added or end.
std::vector<CAIAgent*> CAIKing::GetGenerals() const {
    std::vector<CAIAgent*> out;
    generals_.ForEach([&](CAIAgent* a) { out.push_back(a); });
    return out;
}

std::vector<CAIAgent*> CAIKing::GetAdmirals() const {
    std::vector<CAIAgent*> out;
    admirals_.ForEach([&](CAIAgent* a) { out.push_back(a); });
    return out;
}

// ---- Requests ------------------------------------------------------------------------

void CAIKing::InsertByPriority(bool notify, CAIRequest* request, std::int32_t kind) {
    std::vector<CAIRequest*>& list = requests_[kind].items_;
    // Read once, at insertion. A plan whose priority changes later keeps its place in the queue.
    const float priority = request->GetPlan() != nullptr ? request->GetPlan()->GetRootPriority() : 0.0f;
    std::size_t at = 0;
    for (; at < list.size(); ++at) {
        const CAIRequest* other = list[at];
        // Stops at the first strictly lower priority, so requests of equal priority stay in the
        // order they came. Entries without a plan are passed over.
        if (other != nullptr && other->GetPlan() != nullptr && other->GetPlan()->GetRootPriority() < priority) break;
    }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), request);
    // A walk over this list may be under way. With the next index at 3, an insertion at 1 moves
    // the entry just served from 2 to 3; without the step to 4 it would be visited twice. A
    // request put in at the index itself waits for a later walk.
    if (walkNext_[kind] != kNoWalk && at <= walkNext_[kind]) ++walkNext_[kind];
    if (notify) PostTickResource(kind);
}

// A plan has at most one request of a kind, and later calls add to it: 50 and then 30 leave one
// request for 80. The amount can be set after the insertion because that only posts a tick and
// serves nothing. A call that finds an open request posts no tick.
void CAIKing::RequestValue(CAIPlan* plan, std::int32_t kind, float amount, bool notify) {
    CAIRequest* request = plan->GetRequest(kind);
    if (request == nullptr) {
        request = CreateAIRequest(kind, plan);
        plan->SetRequest(kind, request);
        InsertByPriority(notify, request, kind);
    }
    request->SetAmount(request->GetAmount() + amount);
}

void CAIKing::RequestMoney(CAIPlan* plan, float amount) {
    if (plan == nullptr || !plan->IsActive()) return;
    // Worth a tick when the pool covers the amount, or when some plan holds money that might be
    // taken. Otherwise the request waits until money is added or the thinking tick comes round.
    RequestValue(plan, kRequestMoney, amount, money_ >= amount || !holders_[kRequestMoney].IsEmpty());
}

void CAIKing::RequestDiplomats(CAIPlan* plan, float amount) {
    if (plan == nullptr || !plan->IsActive()) return;
    // Asks for a tick only if the pool covers the amount; plans that hold diplomats are not
    // considered here. Colonists, manpower and merchants follow the same rule.
    RequestValue(plan, kRequestDiplomats, amount, diplomats_ >= amount);
}

void CAIKing::RequestColonists(CAIPlan* plan, float amount) {
    if (plan == nullptr || !plan->IsActive()) return;
    RequestValue(plan, kRequestColonists, amount, colonists_ >= amount);
}

void CAIKing::RequestManpower(CAIPlan* plan, float amount) {
    if (plan == nullptr || !plan->IsActive()) return;
    RequestValue(plan, kRequestManpower, amount, manpower_ >= amount);
}

// Only a null plan is turned away; the other value kinds also ask that the plan is active.
void CAIKing::RequestMerchants(CAIPlan* plan, float amount) {
    if (plan == nullptr) return;
    RequestValue(plan, kRequestMerchants, amount, merchants_ >= amount);
}

void CAIKing::RequestArmy(CAIPlan* plan, float strength, float factor1, float factor2, CProvince* target,
                          std::int32_t role) {
    if (plan == nullptr || !plan->IsActive()) return;
    if (auto* open = static_cast<CAIArmyRequest*>(plan->GetRequest(kRequestArmy))) {
        // A second call only raises the strength. The factors, target and role given with the
        // first call stay in force.
        open->SetAmount(open->GetAmount() + strength);
        return;
    }
    auto* request = new CAIArmyRequest(plan);
    request->SetAmount(std::max(0.0f, strength));
    request->strengthFactor1 = factor1;
    request->strengthFactor2 = factor2;
    request->target = target;
    request->role = role;
    plan->SetRequest(kRequestArmy, request);
    // Always posts a tick, as there is no pool figure to hold the strength against.
    InsertByPriority(true, request, kRequestArmy);
}

void CAIKing::RequestFleet(CAIPlan* plan, float strength, std::int32_t transportRoom, CProvince* target,
                           std::int32_t role) {
    if (plan == nullptr || !plan->IsActive()) return;
    if (auto* open = static_cast<CAIFleetRequest*>(plan->GetRequest(kRequestFleet))) {
        open->SetAmount(open->GetAmount() + strength);
        // The transport room adds up like the strength, while the target and role of the first
        // call are kept.
        open->transportRoom += transportRoom;
        return;
    }
    auto* request = new CAIFleetRequest(plan);
    request->SetAmount(std::max(0.0f, strength));
    request->transportRoom = transportRoom;
    request->target = target;
    request->role = role;
    plan->SetRequest(kRequestFleet, request);
    InsertByPriority(true, request, kRequestFleet);
}

namespace {
// Shared by barracks and ports. Each call asks for one more province, so two calls make an amount
// of 2, but there is one target only and the latest replaces the one before.
void RequestProvince(CAIKing& king, CAIPlan* plan, CProvince* target, std::int32_t kind,
                     void (*insert)(CAIKing&, CAIRequest*, std::int32_t)) {
    auto* request = static_cast<CAIBuildRequest*>(plan->GetRequest(kind));
    if (request == nullptr) {
        request = static_cast<CAIBuildRequest*>(CreateAIRequest(kind, plan));
        plan->SetRequest(kind, request);
        insert(king, request, kind);
    }
    request->SetAmount(request->GetAmount() + 1.0f);
    request->target = target;
}
}  // namespace

void CAIKing::RequestBarrack(CAIPlan* plan, CProvince* target) {
    if (plan == nullptr || !plan->IsActive()) return;
    RequestProvince(*this, plan, target, kRequestBarrack,
                    [](CAIKing& king, CAIRequest* request, std::int32_t kind) {
                        // The king comes in as a parameter because a lambda that captures nothing
                        // is needed to fit the plain function pointer.
                        king.InsertByPriority(true, request, kind);
                    });
}

void CAIKing::RequestPort(CAIPlan* plan, CProvince* target) {
    if (plan == nullptr || !plan->IsActive()) return;
    RequestProvince(*this, plan, target, kRequestPort, [](CAIKing& king, CAIRequest* request, std::int32_t kind) {
        king.InsertByPriority(true, request, kind);
    });
}

// Removes a plan from the holders and cuts it loose from its requests. The requests are not
// deleted here, since a walk may be using them; without a plan they are skipped and ServeRequests
// deletes them at its end.
void CAIKing::WithdrawRequests(CAIPlan* plan) {
    if (plan == nullptr) return;
    for (std::int32_t kind = 0; kind < kRequestKinds; ++kind) {
        CList<CAIPlan*>& holders = holders_[kind];
        for (auto* node = holders.GetHead(); node != nullptr;) {
            auto* next = node->next;
            if (node->item == plan) {
                // While plans are being robbed, ServeRequests stands on a node of this list, so
                // the node is only blanked and counted. It is unlinked once that loop is done.
                if (stealing_ != 0) {
                    node->item = nullptr;
                    ++holderGaps_[kind];
                } else
                    holders.RemoveNode(node);
            }
            node = next;
        }
        if (CAIRequest* request = plan->GetRequest(kind)) {
            request->Clear();
            plan->SetRequest(kind, nullptr);
            request->SetPlan(nullptr);
        }
    }
}

// Keeps holders in rising priority, the reverse of the requests, so that taking begins with the
// least important plan and can stop at the first one too high. A plan already listed is not added
// again.
void CAIKing::AddResourceHolder(std::int32_t kind, CAIPlan* plan) {
    if (plan == nullptr || kind < 0 || kind >= kRequestKinds) return;
    CList<CAIPlan*>& list = holders_[kind];
    if (list.Contains(plan)) return;
    const float priority = plan->GetRootPriority();
    auto* node = list.GetHead();
    while (node != nullptr) {
        if (node->item != nullptr && node->item->GetRootPriority() > priority) break;
        node = node->next;
    }
    list.InsertBefore(plan, node);
}

// At most one tick per kind is under way: the mark set here lasts until ServeRequests clears it,
// and further calls do nothing meanwhile. Requests made in between are thus served together.
void CAIKing::PostTickResource(std::int32_t kind) {
    if (kind < 0 || kind >= kRequestKinds || pendingTicks_[kind] != 0) return;
    pendingTicks_[kind] = 1;
    auto* tick = new CKVTickResourceEvent(GetID());
    tick->GetRecord().value = kind;
    GameDate date = GetCurrentDate();
    // Dated tomorrow, so the serve does not run inside the call that asked for it.
    AddDaysToDate(date, 1);
    PostEventAt(tick, date);
}

void CAIKing::ServeRequests(std::int32_t kind) {
    // Serves one kind from the highest priority down, then deletes what is done and hands units
    // on. The pending mark is cleared before the walk, so a request that arrives during it can
    // post a tick for the next day.
    if (kind < 0 || kind >= kRequestKinds) return;
    ++ticksServed_;
    // Waiting ticks are cleared.
    pendingTicks_[kind] = 0;
    std::vector<CAIRequest*>& list = requests_[kind].items_;
    // A value kind whose pool is empty and that no plan holds serves
    // nothing: each request's share of the pool is nothing and there is
    // no holder to take from, so the walk is skipped.
    const bool nothingToServe = kind <= kRequestMerchants && GetPool(kind) <= 0.0f && holders_[kind].IsEmpty();
    CList<CAIPlan*>& holders = holders_[kind];
    // A barrack or port serve remembers the sources that had no province
    // to give since the last province moved (asking them again would give
    // nothing); once the king and every holder are such, no later request
    // can be served and the walk ends.
    const bool provinces = kind == kRequestBarrack || kind == kRequestPort;
    BarrenSources barren;
    const auto serveFrom = [&](CAIRequest* request, CAIAgent* source) {
        if (!provinces) {
            request->ServeFrom(source);
            return;
        }
        if (barren.Has(source)) return;
        // The counter shows whether the serve moved a province: an unchanged value means the
        // source gave nothing.
        const std::uint64_t served = ProvincesServed();
        request->ServeFrom(source);
        // A move may have changed what other sources can give, so all are open again. A failure
        // counts against the source only when the request names a target.
        if (ProvincesServed() != served)
            barren.Clear();
        else if (static_cast<CAIBuildRequest*>(request)->target != nullptr)
            barren.Add(source);
    };
    // The walk of a kind never starts inside another of the same kind:
    // nothing a serve calls serves (resource ticks come as events).
    std::size_t& next = walkNext_[kind];
    // Starting at the end skips the walk but still lets the clean-up below run. The index is a
    // reference to the member, so InsertByPriority can shift it while requests are served.
    next = nothingToServe ? list.size() : 0;
    if (!nothingToServe) PrefetchRequests(list);
    // While the walk offers armies nothing a route search reads changes but
    // the armies themselves (the plans' orders leave with the next frame; an
    // army split, merged or given a leader is swept anew): an army is swept
    // for a sea route once, not once for every plan it is offered to.
    std::optional<CKVTransportReachScope> reach;
    if (kind == kRequestArmy) reach.emplace();
    while (next < list.size()) {
        if (provinces && barren.Has(this) && barren.Count() == holders.GetCount()) break;
        // Moved on before the serve, so that during it the index names the first entry not yet
        // visited. An index outlasts an insertion that reallocates the list, where an iterator
        // would not.
        CAIRequest* request = list[next++];
        if (request == nullptr || request->IsSatisfied() || request->GetPlan() == nullptr) continue;
        if (request->IsUnitRequest())
            request->ServeUnits(this);
        else
            serveFrom(request, this);
        // Tested again because the serve may have satisfied the request or ended its plan. Armies
        // and fleets go no further, as they are not taken from holders this way.
        if (request->IsUnitRequest() || request->IsSatisfied() || request->GetPlan() == nullptr) continue;
        // Taking from plans of clearly lower priority.
        stealing_ = 1;
        const float wanted = request->GetPlan()->GetRootPriority();
        for (auto* h = holders.GetHead(); h != nullptr; h = h->next) {
            if (request->IsSatisfied() || request->GetPlan() == nullptr) break;
            CAIPlan* holder = h->item;
            if (holder == nullptr) continue;
            // Holders stand in rising priority, so the first one too close to the request ends the
            // search. For a request at 65 and holders at 10, 65 and 350, only the first is asked.
            // The margin keeps plans of equal priority from taking the same stock from each other
            // in turn.
            if (holder->GetRootPriority() + 0.1f >= wanted) break;
            serveFrom(request, holder);
        }
        // The plans withdrawn meanwhile leave their places (a list whose
        // plans all stayed has none to leave).
        if (holderGaps_[kind] != 0) {
            // Safe to unlink only now that the loop above no longer stands on a node; the next
            // node is read before its neighbour is removed.
            for (auto* h = holders.GetHead(); h != nullptr;) {
                auto* hn = h->next;
                if (h->item == nullptr) holders.RemoveNode(h);
                h = hn;
            }
            holderGaps_[kind] = 0;
        }
        stealing_ = 0;
    }
    // Ended with the walk, before armies go to the generals, because the sweeps it keeps hold only
    // while armies are being offered.
    reach.reset();
    next = kNoWalk;
    // Satisfied or orphaned requests go; the rest are kept in order.
    std::size_t kept = 0;
    // Closes the gaps in place: kept never runs ahead of the entry being read, so nothing unread
    // is overwritten and the order by priority is preserved.
    for (CAIRequest* request : list) {
        if (request == nullptr) continue;
        if (request->GetPlan() == nullptr || request->IsSatisfied()) {
            // A satisfied request still has its plan. Both links are cut before the delete, so the
            // plan can open a new request of this kind.
            if (CAIPlan* plan = request->GetPlan()) {
                if (plan->GetRequest(kind) == request) plan->SetRequest(kind, nullptr);
                request->SetPlan(nullptr);
            }
            delete request;
            continue;
        }
        list[kept++] = request;
    }
    list.resize(kept);
    // Armies and fleets go to the generals and admirals.
    if (kind == kRequestArmy) GiveArmiesToGenerals();
    // Comes last, so that plans have the first pick and the generals and admirals get what is
    // left.
    if (kind == kRequestFleet) GiveFleetsToAdmirals();
}
