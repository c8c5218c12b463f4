// A game of two or more machines on loopback in one process, for the
// interface's in-game network work (pausing, the console's commands, the
// lag window, orders that travel to the host).
//
// The machines join while no game exists (their player tables fill as in
// the lobby); then the fixture makes one game object and gives each
// machine a local player of its own, made the program's local player
// whenever the machine is. The world (countries, provinces) is the one
// the test builds and the machines share it, so a test pins down what
// travels and what each machine's player makes of it, not two worlds.
//
// Every event of the global chain goes to the local player of the machine
// of the moment (the game's own handler is not in the chain here).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/event.h"
#include "core/event_catalogue.h"
#include "core/event_kinds.h"
#include "core/event_routes.h"
#include "core/scheduler.h"
#include "country/event_kind_registry.h"
#include "frontend/lobby_pages.h"
#include "frontend/new_front_end.h"
#include "game/game.h"
#include "shell/network.h"
#include "shell/route_setup.h"
#include "support/interface_fixture.h"
#include "support/loopback_machines.h"
#include "ui/player.h"

namespace test {

struct LoopbackSide {
    LoopbackMachine* machine = nullptr;
    std::unique_ptr<CKVPlayer> player;
    // The events of the global chain this machine's player was offered.
    std::vector<std::uint16_t> seen;
};

class LoopbackGameTest : public InterfaceTest {
protected:
    LoopbackGameTest() {
        Screen(800, 600);
        ResetEventBuilders();
        RegisterCoreEventKinds();
        RegisterEventKinds();
        ConnectEventRoutes();
        CreateNetwork();
        delete ExchangeDirectPlay(nullptr);
        data.StartModLog();
        net = std::make_unique<LoopbackMachines>(data.Root());
    }
    ~LoopbackGameTest() override {
        for (auto& side : sides) side->player.reset();
        sides.clear();
        game.reset();
        GetScheduler().Clear();
        net.reset();
        ExchangeDirectPlay(nullptr);
        g_side = nullptr;
        ResetEventRoutes();
        ResetEventBuilders();
    }

    // A host and `clients` clients with the player tables agreeing; slot i
    // plays country countries[i]. Then the game and each machine's player.
    void OpenGame(const std::vector<std::int32_t>& countries) {
        static const char* const kNames[] = {"Anna", "Bert", "Cleo", "Dora"};
        const auto takeTable = [](CKVEvent* event) {
            CFrontEndLobby::TakePlayerTableEvent(event);
            return 0;
        };
        // The host announces its players while a front-end page shows.
        frontEnd.SetActivePage(true);
        LoopbackMachine& host = net->Host(kNames[0]);
        ASSERT_NE(net->port, 0);
        host.route = takeTable;
        for (std::size_t i = 1; i < countries.size(); ++i) {
            LoopbackMachine* client = net->Join(kNames[i]);
            ASSERT_NE(client, nullptr) << kNames[i];
            client->route = takeTable;
        }
        const auto players = static_cast<std::int32_t>(net->machines.size());
        EXPECT_EQ(net->machines.size(), countries.size());
        EXPECT_TRUE(net->PumpUntil([&] {
            for (const auto& machine : net->machines)
                if (machine->session->GetPlayerCount() != players) return false;
            return net->TablesAgree();
        }));
        frontEnd.SetActivePage(false);
        for (auto& machine : net->machines) {
            for (std::int32_t i = 0; i < players; ++i) machine->session->GetPlayerTable()[i].country = countries[i];
            machine->route = nullptr;
        }

        game = std::make_unique<CKVGame>();
        GetEventRoutes().game = [](CKVEvent* event) {
            if (g_side == nullptr || g_side->player == nullptr) return 0;
            g_side->seen.push_back(event->GetType());
            return g_side->player->HandleEvent(event);
        };
        for (std::int32_t i = 0; i < players; ++i) {
            auto side = std::make_unique<LoopbackSide>();
            side->machine = net->machines[static_cast<std::size_t>(i)].get();
            // Made as its machine: a player of a network game keeps chat lines.
            net->As(*side->machine, [&] {
                side->player = std::make_unique<CKVPlayer>(countries[static_cast<std::size_t>(i)]);
            });
            CKVPlayer::ExchangeCurrent(nullptr);
            sides.push_back(std::move(side));
        }
        GetScheduler().Clear();
    }

    LoopbackSide& Side(std::size_t i) { return *sides[i]; }
    CKVPlayer& Player(std::size_t i) { return *sides[i]->player; }

    // The work runs as the machine with its player; then its ready events
    // run and its outgoing ones are sent.
    void As(LoopbackSide& side, const std::function<void()>& work) {
        Enter(side);
        net->As(*side.machine, work);
        Leave();
    }
    void Step(LoopbackSide& side) {
        Enter(side);
        net->Step(*side.machine);
        Leave();
    }
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds patience = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            for (auto& side : sides) Step(*side);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
    void PumpAWhile(std::chrono::milliseconds time = std::chrono::milliseconds(150)) {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            for (auto& side : sides) Step(*side);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    CNewFrontEnd frontEnd;
    std::unique_ptr<LoopbackMachines> net;
    std::unique_ptr<CKVGame> game;
    std::vector<std::unique_ptr<LoopbackSide>> sides;

private:
    void Enter(LoopbackSide& side) {
        CKVPlayer::ExchangeCurrent(side.player.get());
        g_side = &side;
    }
    static void Leave() {
        CKVPlayer::ExchangeCurrent(nullptr);
        g_side = nullptr;
    }

    static inline LoopbackSide* g_side = nullptr;
};

}  // namespace test
