// The computer player's test world: the sample game on the authority with
// the king of one computer-run country started, and a probe plan (a test
// plan that asks its king for any resource and records what arrives).
// Plans belong to the agent tree: a test attaches them and never deletes
// them; the fixture sweeps every agent at its end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/country_view.h"
#include "ai/diplomat_plans.h"
#include "ai/king.h"
#include "ai/military_plan.h"
#include "ai/plan.h"
#include "ai/province_values.h"
#include "ai/request.h"
#include "ai/subscriptions.h"
#include "ai/unit_orders.h"
#include "core/agent_events.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/event_record.h"
#include "core/game_date.h"
#include "core/identity.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/event_kinds_economy.h"
#include "military/server.h"
#include "military/unit.h"
#include "military/unit_server.h"
#include "support/sample_game.h"
#include "world/Province.h"

namespace test {

// A plan that holds whatever it is given and records every arrival.
class ProbePlan : public CAIPlan {
public:
    ProbePlan(CAIKing* king, float priority, std::int32_t type = 59)
        : CAIPlan(king != nullptr ? king->GetOwner() : nullptr, king), type_(type) {
        SetPriority(priority);
    }

    std::int32_t GetPlanType() const override { return type_; }
    bool IsMilitaryPlan() const override { return military; }
    std::int32_t GetTargetProvince() const override { return target; }

    float GetMoney() const override { return pools[kRequestMoney]; }
    void AddMoney(float x) override { Arrive(kRequestMoney, x); }
    void TakeMoney(float x) override { pools[kRequestMoney] -= x; }
    float GetManpower() const override { return pools[kRequestManpower]; }
    void AddManpower(float x) override { Arrive(kRequestManpower, x); }
    void TakeManpower(float x) override { pools[kRequestManpower] -= x; }
    float GetColonists() const override { return pools[kRequestColonists]; }
    void AddColonists(float x) override { Arrive(kRequestColonists, x); }
    void TakeColonists(float x) override { pools[kRequestColonists] -= x; }
    float GetDiplomats() const override { return pools[kRequestDiplomats]; }
    void AddDiplomats(float x) override { Arrive(kRequestDiplomats, x); }
    void TakeDiplomats(float x) override { pools[kRequestDiplomats] -= x; }
    float GetMerchants() const override { return pools[kRequestMerchants]; }
    void AddMerchants(float x) override { Arrive(kRequestMerchants, x); }
    void TakeMerchants(float x) override { pools[kRequestMerchants] -= x; }

    bool HasArmies() const override { return true; }
    CKVUnitList* GetArmyList() override { return &armies; }
    bool AddArmy(CKVUnit* army) override {
        ClaimUnitForAgent(army, this);
        arrived.push_back({kRequestArmy, 1.0f});
        return true;
    }
    void RemoveArmy(CKVUnit* army) override { armies.Remove(army); }
    bool HasFleets() const override { return true; }
    CKVUnitList* GetFleetList() override { return &fleets; }
    bool AddFleet(CKVUnit* fleet) override {
        ClaimUnitForAgent(fleet, this);
        arrived.push_back({kRequestFleet, 1.0f});
        return true;
    }
    void RemoveFleet(CKVUnit* fleet) override { fleets.Remove(fleet); }
    CList<CProvince*>* GetBarrackProvinces() override { return &barracks; }
    void AddBarrackProvince(CProvince* p) override {
        barracks.AddTail(p);
        arrived.push_back({kRequestBarrack, 1.0f});
    }
    bool ReleaseBarrackProvince(CProvince* p) override { return barracks.Remove(p); }
    CList<CProvince*>* GetPortProvinces() override { return &ports; }
    void AddPortProvince(CProvince* p) override {
        ports.AddTail(p);
        arrived.push_back({kRequestPort, 1.0f});
    }
    bool ReleasePortProvince(CProvince* p) override { return ports.Remove(p); }

    // Attached under the parent (the king when none) and started.
    void AttachTo(CAIAgent* parent) {
        SetParent(parent);
        parent->AddChild(this);
        Start();
    }

    // What arrived, in order: (kind, amount).
    std::vector<std::pair<std::int32_t, float>> arrived;
    float pools[5] = {};
    CKVUnitList armies, fleets;
    CList<CProvince*> barracks, ports;
    bool military = true;
    std::int32_t target = -1;

private:
    void Arrive(std::int32_t kind, float x) {
        pools[kind] += x;
        arrived.push_back({kind, x});
    }
    std::int32_t type_;
};

// A military plan of a test type: it asks its king for armies and fleets
// and moves what it gets with the agents' orders (for the military plans'
// tests).
class MilitaryProbe : public CAIMilitaryPlan {
public:
    MilitaryProbe(CAIKing* king, float priority, std::int32_t type = 60)
        : CAIMilitaryPlan(king != nullptr ? king->GetOwner() : nullptr, king), type_(type) {
        SetPriority(priority);
    }
    std::int32_t GetPlanType() const override { return type_; }
    bool IsExplorationPlan() const override { return exploration; }

    // Armies of that strength toward the target (mode 0 military).
    void AskForArmies(float strength, CProvince* province) {
        SetTarget(province);
        if (CAIKing* king = GetKing()) king->RequestArmy(this, strength, 1.0f, 1.0f, province, 0);
    }
    // Fleets of that strength and room for that many regiments.
    void AskForFleets(float strength, std::int32_t regiments, CProvince* province) {
        SetTarget(province);
        if (CAIKing* king = GetKing()) king->RequestFleet(this, strength, regiments, province, 1);
    }
    void AttachTo(CAIAgent* parent) {
        SetParent(parent);
        parent->AddChild(this);
        Start();
    }
    bool AddArmy(CKVUnit* army) override {
        ++armiesTaken;
        return CAIMilitaryPlan::AddArmy(army);
    }
    bool AddFleet(CKVUnit* fleet) override {
        ++fleetsTaken;
        return CAIMilitaryPlan::AddFleet(fleet);
    }

    bool exploration = false;
    std::int32_t armiesTaken = 0;
    std::int32_t fleetsTaken = 0;

private:
    std::int32_t type_;
};

// A minister that hears of its diplomat plans, as the foreign and the
// financial minister do: the countries acted upon (stamped in the king's
// views) and dropped, and the types of the plans that finished or were
// cancelled under it.
class DiplomatParentProbe : public CAIMinister, public CAIDiplomacyListener {
public:
    explicit DiplomatParentProbe(CAIKing* king) : CAIMinister(king != nullptr ? king->GetOwner() : nullptr, king) {}

    const char* GetTypeName() const override { return "DiplomatParentProbe"; }
    void OnDiplomacySent(std::int32_t target) override {
        sent.push_back(target);
        if (CAIKing* k = GetKing())
            if (CAICountryView* view = k->GetCountryView(target)) view->NoteAction();
    }
    void OnDiplomacyDropped(std::int32_t target) override { dropped.push_back(target); }
    void OnChildFinished(CAIAgent* child) override {
        if (CAIPlan* plan = child != nullptr ? child->AsPlan() : nullptr) finished.push_back(plan->GetPlanType());
        CAIMinister::OnChildFinished(child);
    }
    void OnChildCancelled(CAIAgent* child) override {
        if (CAIPlan* plan = child != nullptr ? child->AsPlan() : nullptr) cancelled.push_back(plan->GetPlanType());
        CAIMinister::OnChildCancelled(child);
    }

    // Attached under the king and started.
    void AttachTo(CAIKing* king) {
        SetParent(king);
        king->AddChild(this);
        Start();
    }
    // The plan attached under this parent toward the target (SetTarget).
    template <typename Plan>
    Plan* Adopt(Plan* plan, std::int32_t target) {
        plan->SetTarget(this, target);
        AddChild(plan);
        return plan;
    }

    std::vector<std::int32_t> sent;
    std::vector<std::int32_t> dropped;
    std::vector<std::int32_t> finished;
    std::vector<std::int32_t> cancelled;
};

// A country of that index run by a human (a plain country put in the
// table in place of the computer's) for as long as it lives.
class HumanInPlace {
public:
    explicit HumanInPlace(std::int32_t index) : index_(index), old_(GetCountryByIndex(index)) {
        human_ = std::make_unique<CKVCountry>(index);
    }
    ~HumanInPlace() {
        human_.reset();
        SetCountryAtIndex(index_, old_);
        if (old_ != nullptr) old_->SetID(CKVID{kIdTypeCountry, index_});
    }
    CKVCountry& operator*() { return *human_; }
    CKVCountry* operator->() { return human_.get(); }

private:
    std::int32_t index_;
    CKVCountry* old_;
    std::unique_ptr<CKVCountry> human_;
};

// A diplomat plan whose check and act the test sets: it counts its acts.
class DiplomatPlanProbe : public CAISendDiplomatPlan {
public:
    explicit DiplomatPlanProbe(CAIKing* king, std::int32_t type = kPlanOfferAlliance)
        : CAISendDiplomatPlan(king), type_(type) {}
    std::int32_t GetPlanType() const override { return type_; }
    bool CanStillExecute() override { return canExecute; }

    bool canExecute = true;
    std::int32_t acts = 0;

protected:
    bool Act() override {
        ++acts;
        return true;
    }

private:
    std::int32_t type_;
};

// The same for an act that costs money (base price given).
class CashPlanProbe : public CAICashDiplomatPlan {
public:
    CashPlanProbe(CAIKing* king, float basePrice) : CAICashDiplomatPlan(king), basePrice_(basePrice) {}
    std::int32_t GetPlanType() const override { return kPlanInsult; }
    bool CanStillExecute() override { return canExecute; }

    bool canExecute = true;
    std::int32_t acts = 0;

protected:
    float BaseCost() const override { return basePrice_; }
    bool Act() override {
        ++acts;
        return true;
    }

private:
    float basePrice_;
};

// The sample game with the first computer-run country owning at least
// three provinces started: its king runs.
class AgentWorldTest : public SampleGameTest {
protected:
    AgentWorldTest() {
        ClearSubscriberLists();
        for (std::int32_t index : game.Countries()) {
            auto* candidate = dynamic_cast<CKVAI*>(GetCountryByIndex(index));
            if (candidate != nullptr && candidate->ownedprovinces.GetCount() >= 3) {
                ai = candidate;
                break;
            }
        }
        // The game's registries, as a running game has them: events reach
        // the agents by identity.
        if (!IdentityRegistriesExist()) {
            InitIdentityRegistries(kNullID);
            ownRegistries_ = true;
        }
        // The servers the orders reach, where the game made none.
        if (GetServer() == nullptr) troopServer_ = std::make_unique<CKVServer>();
        savedServerRoute_ = GetEventRoutes().server;
        if (savedServerRoute_ == nullptr)
            GetEventRoutes().server = []() -> CKVStaticObject* { return GetServer(); };
        savedCountryRoute_ = GetEventRoutes().country;
        if (savedCountryRoute_ == nullptr)
            GetEventRoutes().country = [](std::int32_t index) -> CKVStaticObject* { return GetCountryByIndex(index); };
        if (ai != nullptr) {
            ai->Start();
            king = ai->king;
            ai->units.ForEach([&](CKVUnit* unit) { initialUnits_.push_back(unit); });
        }
    }
    ~AgentWorldTest() override {
        for (CKVUnit* army : armies_) {
            ai->units.Remove(army);
            delete army;
        }
        // Units placed by the test or made by a split or a merge.
        if (ai != nullptr) {
            std::vector<CKVUnit*> made;
            ai->units.ForEach([&](CKVUnit* unit) {
                if (std::find(initialUnits_.begin(), initialUnits_.end(), unit) == initialUnits_.end())
                    made.push_back(unit);
            });
            // Nothing aboard anything first: a fleet takes its cargo along.
            for (CKVUnit* unit : made) {
                if (auto* land = unit->AsLandUnit(); land != nullptr && land->carrier != nullptr) {
                    land->carrier->cargo.Remove(unit);
                    land->carrier = nullptr;
                }
            }
            for (CKVUnit* unit : made) {
                if (auto* fleet = unit->AsNavalUnit())
                    fleet->cargo.ForEach([](CKVUnit* army) {
                        if (auto* land = army->AsLandUnit()) land->carrier = nullptr;
                    });
                if (auto* fleet = unit->AsNavalUnit()) fleet->cargo.RemoveAll();
            }
            for (CKVUnit* unit : made) {
                if (unit->location > 0)
                    if (CProvince* p = GetProvince(unit->location); p != nullptr && p->units != nullptr)
                        p->units->Remove(unit);
                ai->units.Remove(unit);
                delete unit;
            }
        }
        ClearOwnStopMarks();
        ClearProvinceAIValues();
        GetEventRoutes().server = savedServerRoute_;
        GetEventRoutes().country = savedCountryRoute_;
        // Agents go while the world they hold is still there.
        for (std::int32_t index : game.Countries())
            if (CKVCountry* country = GetCountryByIndex(index)) country->ReleaseAI();
        DeleteAllAgents();
        ClearSubscriberLists();
        GetScheduler().Clear();
        if (ownRegistries_) FreeIdentityRegistries();
    }

    // The plans the king's economy started of itself (a manufactory, a
    // merchant) withdraw their requests: a test's requests are then the
    // only ones the king serves.
    void WithdrawEconomyRequests() {
        std::vector<CAIAgent*> tree = king->GetChildren();
        for (std::size_t i = 0; i < tree.size(); ++i)
            for (CAIAgent* child : tree[i]->GetChildren()) tree.push_back(child);
        for (CAIAgent* agent : tree)
            if (CAIPlan* plan = agent->AsPlan()) king->WithdrawRequests(plan);
    }

    // Every agent under the agent, its children's children included.
    static std::int32_t CountDescendants(const CAIAgent& agent) {
        std::int32_t n = 0;
        for (CAIAgent* child : agent.GetChildren()) n += 1 + CountDescendants(*child);
        return n;
    }

    // An army of the country (infantry men) in the province, held by the
    // king; the fixture deletes it.
    CKVUnit* MakeArmy(std::int32_t province, float infantry = 1000.0f) {
        auto* army = new CKVLandUnit();
        army->location = province;
        army->counts[2] = infantry;
        army->SetOwner(ai);
        ai->units.AddTail(army);
        ClaimUnitForAgent(army, king);
        armies_.push_back(army);
        return army;
    }

    // A unit of the country standing in the province (listed there, with
    // an identity the servers find), held by the king; counts as the unit
    // keeps them (army: artillery, cavalry, infantry; fleet: warships,
    // galleys, transports).
    CKVUnit* PlaceUnit(bool fleet, std::int32_t province, float c0, float c1, float c2) {
        CKVUnit* unit = fleet ? static_cast<CKVUnit*>(new CKVNavalUnit(ai)) : new CKVLandUnit(ai);
        unit->CKVDynamicObject::AssignNewID();
        unit->counts[0] = c0;
        unit->counts[1] = c1;
        unit->counts[2] = c2;
        unit->morale = 1.0f;
        ai->units.AddTail(unit);
        unit->AddToOwnerCounters();
        unit->SetLocation(province);
        ClaimUnitForAgent(unit, king);
        return unit;
    }
    CKVUnit* PlaceArmy(std::int32_t province, float infantry, float cavalry = 0.0f, float artillery = 0.0f) {
        return PlaceUnit(false, province, artillery, cavalry, infantry);
    }
    CKVUnit* PlaceFleet(std::int32_t province, float warships, float galleys = 0.0f, float transports = 0.0f) {
        return PlaceUnit(true, province, warships, galleys, transports);
    }
    // A military probe under the parent (the king when none), started.
    MilitaryProbe* MakeMilitaryProbe(float priority, CAIAgent* parent = nullptr) {
        auto* plan = new MilitaryProbe(king, priority);
        plan->AttachTo(parent != nullptr ? parent : king);
        return plan;
    }

    // A probe plan of that root priority under the parent (the king when
    // none), started.
    ProbePlan* MakePlan(float priority, CAIAgent* parent = nullptr, std::int32_t type = 59) {
        auto* plan = new ProbePlan(king, priority, type);
        plan->AttachTo(parent != nullptr ? parent : king);
        return plan;
    }

    // Runs what is ready now (undated events first).
    static void RunReady() { GetScheduler().RunReadyEvents(); }
    // Moves the clock on a day at a time, running what falls due.
    static void RunDays(std::int32_t days) {
        for (std::int32_t i = 0; i < days; ++i) {
            GameDate date = GetCurrentDate();
            AddDaysToDate(date, 1);
            SetCurrentDate(date);
            GetScheduler().RunReadyEvents();
        }
    }
    // Resource ticks waiting for the king, by kind.
    std::int32_t WaitingTicks(std::int32_t kind) const {
        std::int32_t n = 0;
        ForEachAgentEvent([&](CKVEvent* e) {
            if (e->GetType() == _CKVEVT_TICK_RESOURCE_ && e->GetTarget() == king->GetID()) {
                CKVTickResourceEventData data;
                ReadEventAs(*e, data);
                if (data.value == kind) ++n;
            }
        });
        return n;
    }

    CKVAI* ai = nullptr;
    CAIKing* king = nullptr;

private:
    std::vector<CKVUnit*> armies_;
    std::vector<CKVUnit*> initialUnits_;
    std::unique_ptr<CKVServer> troopServer_;
    CKVStaticObject* (*savedServerRoute_)() = nullptr;
    CKVStaticObject* (*savedCountryRoute_)(std::int32_t) = nullptr;
    bool ownRegistries_ = false;
};

}  // namespace test
