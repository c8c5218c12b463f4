// The small map of the unit tests: four plains provinces, a sea zone
// with a ring of undiscovered coast, two countries and a recorder in the
// unit server's place (tests that need the real servers route type-2
// events elsewhere).
#pragma once

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/subscriptions.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "support/small_technologies.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "military/combat.h"
#include "military/leader_server.h"
#include "military/unit.h"
#include "support/data_folder.h"
#include "support/engine_state.h"
#include "support/fake_session.h"
#include "shell/route_setup.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/path.h"
#include "world/technology.h"
#include "world/terrain.h"
#include <gtest/gtest.h>

namespace unit_world {

// Records what the computer player hears of units.
class Listener : public CAIAgent {
public:
    // Each handler appends to both lists, so heard[i] and units[i] describe the same call. The
    // units are plain pointers, good only while the test keeps the unit alive.
    void OnArmyPlaced(CKVUnit* unit) override { heard.push_back("placed"), units.push_back(unit); }
    void OnArmyStopped(CKVUnit* unit) override { heard.push_back("stopped"), units.push_back(unit); }
    void OnArmyEntersCombat(CKVUnit* unit) override { heard.push_back("enters"), units.push_back(unit); }
    void OnArmyLeavesCombat(CKVUnit* unit) override { heard.push_back("leaves"), units.push_back(unit); }
    std::vector<std::string> heard;
    std::vector<CKVUnit*> units;
};

// The unit server's place: records the move orders.
class OrderRecorder : public CKVObj, public CKVStaticObject {
public:
    int HandleEvent(CKVEvent* event) override {
        // The record is copied out, so it stays readable after the event is gone. Events of other
        // kinds leave no trace but get the same answer, 3.
        if (auto* order = dynamic_cast<CKVUnitMoveAddDestEvent*>(event)) orders.push_back(order->GetRecord());
        return 3;
    }
    std::vector<CKVUnitMoveAddDestEventData> orders;
};
// The server route set in SetUp reads this pointer at each call. It is null except between SetUp
// and TearDown.
inline OrderRecorder* g_recorder = nullptr;

// Provinces: 1, 2, 4, 5 plains; 3 a sea zone; 10..29 undiscovered coast
// around it. 1-2, 1-3, 1-4, 2-5, 3-4, 3-5, 3-(10..29). Country 3 owns and
// knows 1, 3 and 4 (4 has a port); country 4 owns 2 and 5.
class UnitWorldTest : public test::EngineStateTest {
protected:
    // These follow the order of the entries SetUp writes to terrains.txt: plains first, ocean
    // second.
    static constexpr std::int32_t kPlains = 0, kOcean = 1;

    // The tables are written first, because the loaders below read them from the data folder.
    // Provinces must exist before Place, and all the joins must be made before the adjacency
    // records are filled.
    void SetUp() override {
        data.Write("db/map/terrains.txt",
                   "plains = { type = land move_cost = 1 }\nocean = { type = naval move_cost = 1 }\n");
        data.Write("db/natives.txt", "tribes = { }\n");
        // Place names areas by their position here: 0 is the land, 1 the sea.
        data.Write("db/map/geography.txt",
                   "continent = { tag = c }\nregion = { tag = r }\narea = { tag = land }\narea = { tag = sea type = sea }\n");
        test::WriteSmallTechnologyTables(data);
        InitIdentityRegistries(kNullID);
        LoadTerrains();
        CreateGeographyDB();
        CreateProvinceArray();
        LoadTechnologyTables();
        SetCurrentDate(GameDate{10, 3, 1500});
        GetGameServices().gameFlags = [] { return GameFlags{true, true, false, false, false}; };
        ClearSubscriberLists();

        for (std::int32_t id : {1, 2, 4, 5}) Place(id, kPlains, 0);
        Place(3, kOcean, 1);
        for (std::int32_t id = 10; id < 30; ++id) Place(id, kPlains, 0);
        Join(1, 2);
        Join(1, 3);
        Join(1, 4);
        Join(2, 5);
        Join(3, 4);
        Join(3, 5);
        for (std::int32_t id = 10; id < 30; ++id) Join(3, id);
        // The records are sized once per province, so the neighbours are gathered first. Province
        // 3 ends with 23: 1, 4 and 5 from the single joins, then the twenty of 10..29.
        for (const auto& [id, neighbours] : links) {
            const auto n = static_cast<std::int32_t>(neighbours.size());
            P(id).SetAdjacencyRecords(n, n);
            for (std::int32_t i = 0; i < n; ++i) P(id).SetAdjacency(i, AdjacencyRecord{neighbours[i], 0, 0});
        }
        P(4).SetPort(true);
        for (std::int32_t id : {1, 3, 4}) {
            // The sea zone has neither owner nor controller, but country 3 has discovered it.
            P(id).SetOwner(id == 3 ? nullptr : &a);
            P(id).SetController(id == 3 ? nullptr : &a);
            P(id).Discover(3);
        }
        for (std::int32_t id : {2, 5}) {
            P(id).SetOwner(&b);
            P(id).SetController(&b);
            // Country 3 discovers country 4's provinces too, so for it only 10..29 stay unknown.
            // Nothing is discovered for country 4.
            P(id).Discover(3);
        }
        recorder.SetID(kIdTypeServer, 3);
        g_recorder = &recorder;
        ConnectEventRoutes();
        // Set after ConnectEventRoutes, so that the recorder has the last word on this route.
        GetEventRoutes().server = [] { return static_cast<CKVStaticObject*>(g_recorder); };
    }
    void TearDown() override {
        ClearSubscriberLists();
        GetScheduler().Clear();
        // Must come before DestroyProvinceArray, since P() dereferences the province it looks up.
        for (CProvince* p : {&P(1), &P(2), &P(4), &P(5)}) p->SetCity(nullptr);
        DestroyProvinceArray();
        FreeTechnologyTables();
        DestroyGeographyDB();
        DestroyTerrains();
        SetCurrentDate(GameDate{});
        g_recorder = nullptr;
    }

    CProvince& P(std::int32_t id) { return *GetProvince(id); }
    void Place(std::int32_t id, std::int32_t terrain, std::int32_t area) {
        P(id).SetTerrain(terrain);
        P(id).SetGeography(0, 0, area);
    }
    // Notes the link in both directions, but only in `links`. SetUp turns that into adjacency, so
    // a join made later does not reach the provinces, and a repeated one would list the neighbour
    // twice.
    void Join(std::int32_t x, std::int32_t y) {
        links[x].push_back(y);
        links[y].push_back(x);
    }
    std::map<std::int32_t, std::vector<std::int32_t>> links;
    // Each country keeps its own view of the war, so both are set: a about 4, b about 3.
    void AtWar(bool war) {
        a.GetDiplomacy()->SetAtWar(4, war);
        b.GetDiplomacy()->SetAtWar(3, war);
    }
    // A unit of the country standing in (and listed in) the province.
    template <typename Unit>
    Unit& Stand(std::unique_ptr<Unit>& unit, CKVCountry& owner, std::int32_t province) {
        // The caller's pointer owns the unit, and one it held before is destroyed here. The
        // province lists only a plain pointer, so a unit should not be replaced while it is still
        // listed. With province 0 the unit is listed nowhere.
        unit = std::make_unique<Unit>(&owner);
        unit->CKVDynamicObject::AssignNewID();
        unit->location = province;
        if (province != 0) P(province).units->AddTail(unit.get());
        return *unit;
    }
    // The side of the flag (1 the attacker, 0 the defender) takes the unit
    // in, as the combats do.
    static void Fight(CKVUnit& unit, CKVCombat& combat, std::int32_t side) {
        combat.GetSide(side).units.AddTail(&unit);
        unit.EnterCombat(&combat, side);
    }
    // Takes an event made with new; the callers do not touch it after handing it over.
    static void Deliver(CKVEvent* event) {
        event->SetFlags(false, true);
        DeliverEventNow(event);
    }
    static void Move(CKVUnit& unit, std::int16_t province, const CKVID& fleet = kNullID) {
        Deliver(new CKVUnitMoveEvent(unit.CKVDynamicObject::GetID(), province, fleet));
    }
    // Several steps go in one event, where Move sends a single province. The unit's id is given
    // twice, in the event's data and as its target.
    static void Path(CKVUnit& unit, std::vector<std::uint16_t> steps, bool replace = true) {
        auto* path = new CKVUnitMovePathEvent(steps, unit.CKVDynamicObject::GetID(), replace ? 1 : 0);
        path->SetTarget(unit.CKVDynamicObject::GetID());
        Deliver(path);
    }
    // The province ids still on the unit's route, from head to tail; empty when it has none.
    std::vector<std::int32_t> Route(const CKVUnit& unit) {
        std::vector<std::int32_t> ids;
        for (auto* node = unit.route.GetHead(); node != nullptr; node = node->next) ids.push_back(node->item);
        return ids;
    }
    // Undated events of a type waiting in the scheduler.
    template <typename Fn>
    int Queued(std::uint16_t type, Fn&& fn) {
        int n = 0;
        GetScheduler().ForEachEvent([&](CKVEvent* event) {
            if (event->GetType() == type && !event->IsDated()) n += fn(event) ? 1 : 0;
        });
        return n;
    }

    // Declared before the countries, so it is destroyed after them.
    test::DataFolder data;
    // The numbers 3 and 4 are the ones Discover and SetAtWar are given above. Provinces point at
    // these two members, which outlive them because TearDown destroys the province array first.
    CKVCountry a{3};
    CKVCountry b{4};
    OrderRecorder recorder;
};

}  // namespace unit_world
