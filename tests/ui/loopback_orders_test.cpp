// A client's move order in a game of two machines on loopback: the order
// goes to the host alone as the unit server's request, the host's unit
// server carries it out, and the route it gives the unit comes back to the
// client as the authority's event, which moves the client's unit the same
// way. A client asking to move another country's army changes nothing.
//
// The two machines share the small unit map of one process; the client's
// copy of the unit is the shared unit with its route taken away after the
// host ran the order and before the authority's event reaches the client.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/event_catalogue.h"
#include "core/event_kinds.h"
#include "country/event_kind_registry.h"
#include "frontend/lobby_pages.h"
#include "frontend/new_front_end.h"
#include "military/unit.h"
#include "military/unit_server.h"
#include "shell/network.h"
#include "support/loopback_machines.h"
#include "support/unit_world.h"

namespace {

using unit_world::UnitWorldTest;

struct Delivered {
    std::uint16_t type = 0;
    std::int32_t senderSlot = -1;
    CKVID target;
    std::vector<std::uint16_t> path;  // a path event's steps
};

std::vector<Delivered>* g_delivered = nullptr;

// The real unit server, noting each request that reaches it.
class RecordingUnitServer : public CKVObj, public CKVStaticObject {
public:
    int HandleEvent(CKVEvent* event) override {
        if (auto* order = dynamic_cast<CKVUnitMoveAddDestEvent*>(event))
            requests.push_back({order->GetRecord(), event->GetSenderSlot()});
        return HandleUnitServerEvent(event);
    }
    struct Request {
        CKVUnitMoveAddDestEventData record;
        std::int32_t senderSlot = -1;
    };
    std::vector<Request> requests;
};
RecordingUnitServer* g_server = nullptr;

class LoopbackOrdersTest : public UnitWorldTest {
protected:
    void SetUp() override {
        UnitWorldTest::SetUp();
        ResetEventBuilders();
        RegisterCoreEventKinds();
        RegisterEventKinds();
        CreateNetwork();
        delete ExchangeDirectPlay(nullptr);
        g_server = &server;
        server.SetID(kIdTypeServer, 3);
        GetEventRoutes().server = [] { return static_cast<CKVStaticObject*>(g_server); };
        GetEventRoutes().observeDelivery = [](const CKVEvent* event) {
            if (g_delivered == nullptr) return;
            Delivered d{event->GetType(), event->GetSenderSlot(), event->GetTarget(), {}};
            if (const auto* path = dynamic_cast<const CKVUnitMovePathEvent*>(event))
                for (std::size_t i = 0; i < path->GetRecord().entries.size(); ++i)
                    d.path.push_back(path->GetRecord().entries[i]);
            g_delivered->push_back(d);
        };

        // The lobby fills the tables while no game runs; the host plays
        // country 4 and the client country 3.
        GameServices& services = GetGameServices();
        const auto running = services.gameFlags;
        services.gameFlags = [] { return GameFlags{}; };
        // The host announces its players while a front-end page shows.
        frontEnd.SetActivePage(true);
        net = std::make_unique<test::LoopbackMachines>(data.Root());
        host = &net->Host("Anna");
        ASSERT_NE(net->port, 0);
        client = net->Join("Bert");
        ASSERT_NE(client, nullptr);
        for (test::LoopbackMachine* m : {host, client})
            m->route = [](CKVEvent* event) {
                CFrontEndLobby::TakePlayerTableEvent(event);
                return 0;
            };
        ASSERT_TRUE(net->PumpUntil([&] {
            return client->session->GetPlayerCount() == 2 && host->session->GetPlayerCount() == 2 && net->TablesAgree();
        }));
        for (test::LoopbackMachine* m : {host, client}) {
            m->route = nullptr;
            m->date = GameDate{10, 3, 1500};
            m->session->GetPlayerTable()[0].country = 4;
            m->session->GetPlayerTable()[1].country = 3;
        }
        services.gameFlags = running;
        frontEnd.SetActivePage(false);
    }
    void TearDown() override {
        g_delivered = nullptr;
        for (auto& unit : pool)
            if (CProvince* at = GetProvince(unit->location); at != nullptr && at->units != nullptr)
                at->units->Remove(unit.get());
        pool.clear();
        GetScheduler().Clear();
        net.reset();
        ExchangeDirectPlay(nullptr);
        g_server = nullptr;
        ResetEventBuilders();
        UnitWorldTest::TearDown();
    }

    CKVLandUnit& Put(CKVCountry& owner, std::int32_t province) {
        std::unique_ptr<CKVLandUnit> unit;
        Stand(unit, owner, province);
        unit->infantry() = 1000;
        CKVLandUnit& made = *unit;
        pool.push_back(std::move(unit));
        return made;
    }
    // The machine's work, its ready events and its sends, with what was
    // delivered there noted in `seen`.
    void As(test::LoopbackMachine& machine, std::vector<Delivered>& seen, const std::function<void()>& work) {
        g_delivered = &seen;
        net->As(machine, work);
        g_delivered = nullptr;
    }
    // Steps the machines until done() holds.
    bool PumpUntil(const std::vector<test::LoopbackMachine*>& machines, const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            for (test::LoopbackMachine* machine : machines) {
                g_delivered = machine == host ? &onHost : &onClient;
                net->Step(*machine);
                g_delivered = nullptr;
            }
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
    static std::vector<Delivered> Of(const std::vector<Delivered>& seen, std::uint16_t type) {
        std::vector<Delivered> of;
        for (const Delivered& d : seen)
            if (d.type == type) of.push_back(d);
        return of;
    }

    RecordingUnitServer server;
    CNewFrontEnd frontEnd;
    std::unique_ptr<test::LoopbackMachines> net;
    test::LoopbackMachine* host = nullptr;
    test::LoopbackMachine* client = nullptr;
    std::vector<Delivered> onHost, onClient;
    std::vector<std::unique_ptr<CKVUnit>> pool;
};

TEST_F(LoopbackOrdersTest, AClientsOrderRunsOnTheHostAndItsRouteComesBackToTheClient) {
    CKVLandUnit& army = Put(a, 1);
    CKVUnitList selection;
    selection.AddTail(&army);

    As(*client, onClient, [&] { selection.RequestMove(4, true); });
    selection.RemoveAll();
    EXPECT_TRUE(server.requests.empty()) << "a client's order is only sent";
    EXPECT_TRUE(army.route.IsEmpty());

    ASSERT_TRUE(PumpUntil({host}, [&] { return !server.requests.empty(); }));
    ASSERT_EQ(server.requests.size(), 1u) << "the host's unit server had the request once";
    const RecordingUnitServer::Request& request = server.requests[0];
    EXPECT_EQ(request.record.type, _CKVEVT_UNITMOVE_ADD_DEST_);
    EXPECT_EQ(request.record.target, kUnitServerID);
    EXPECT_EQ(request.record.unit, army.CKVDynamicObject::GetID());
    EXPECT_EQ(request.record.province, 4);
    EXPECT_EQ(request.record.replaceRoute, 1);
    EXPECT_EQ(request.senderSlot, 1) << "from the client's slot";
    ASSERT_EQ(Of(onHost, _CKVEVT_UNITMOVEPATH_).size(), 1u) << "the host moves its unit by the authority's event";
    const std::vector<std::int32_t> hostRoute = Route(army);
    ASSERT_FALSE(hostRoute.empty());
    EXPECT_EQ(hostRoute.back(), 4);

    // The client's copy of the unit has no route yet: the authority's
    // event alone gives it the host's.
    army.route.RemoveAll();
    ASSERT_TRUE(PumpUntil({client}, [&] { return !Of(onClient, _CKVEVT_UNITMOVEPATH_).empty(); }));
    const std::vector<Delivered> back = Of(onClient, _CKVEVT_UNITMOVEPATH_);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].senderSlot, 0) << "from the host";
    EXPECT_EQ(back[0].target, army.CKVDynamicObject::GetID());
    EXPECT_EQ(std::vector<std::int32_t>(back[0].path.begin(), back[0].path.end()), hostRoute);
    EXPECT_EQ(Route(army), hostRoute);
    EXPECT_EQ(server.requests.size(), 1u) << "the client's unit server ran nothing";
}

TEST_F(LoopbackOrdersTest, AClientsOrderForAnotherCountrysArmyIsDroppedOnTheHost) {
    CKVLandUnit& theirs = Put(b, 2);
    CKVUnitList selection;
    selection.AddTail(&theirs);
    As(*client, onClient, [&] { selection.RequestMove(5, true); });
    selection.RemoveAll();
    ASSERT_TRUE(PumpUntil({host, client}, [&] { return !server.requests.empty(); }));
    net->PumpAWhile();
    EXPECT_EQ(server.requests[0].senderSlot, 1);
    EXPECT_TRUE(theirs.route.IsEmpty());
    EXPECT_TRUE(Of(onHost, _CKVEVT_UNITMOVEPATH_).empty());
    EXPECT_TRUE(Of(onClient, _CKVEVT_UNITMOVEPATH_).empty());
}

}  // namespace
