// The machines of a multiplayer session played in one process: each one is
// a session object on loopback with its own data folder, options record,
// scenario header, date and front-end seed, made the program's in turn.
// While a machine is the program's, the front end's events go to its
// route (by default the lobby page it shows).
//
// The data folder of a machine shares the files of a base data root (hard
// links) but its scenarios, logs and top-level files, which it holds as its
// own copies, so that a test can give one machine a save another lacks.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/game_date.h"
#include "frontend/config_record.h"
#include "frontend/new_front_end.h"
#include "shell/network.h"

class CKVEvent;
class CKVScenarioInformation;

namespace test {

struct LoopbackMachine {
    std::string name;
    std::unique_ptr<CDirectPlay> session = std::make_unique<CDirectPlay>();
    std::filesystem::path root;
    bool host = false;

    // What the machine keeps while another one is the program's.
    GameDate date;
    ConfigRecord config;
    CKVScenarioInformation* header = nullptr;
    std::int32_t seed = CNewFrontEnd::kInitialSeed;
    std::array<std::int32_t, 32> nationReplacements{};

    // The page the machine shows (it takes the front end's events unless
    // a route is set), and what it answered when it ended.
    std::unique_ptr<CFrontEndPageBase> page;
    std::function<int(CKVEvent*)> route;
    bool pageEnded = false;
    bool pageWentForward = false;
    std::string chosenPath;
    // Every front-end event type the machine was given.
    std::vector<std::uint16_t> seen;

    template <typename Page>
    Page* PageAs() const {
        return dynamic_cast<Page*>(page.get());
    }
    const NetPlayerSlot& Slot(int i) const { return session->GetPlayerTable()[i]; }
};

class LoopbackMachines {
public:
    // The machines' folders go under `base`, the data root whose folders
    // they share; the front end's route goes to the machine of the moment.
    explicit LoopbackMachines(std::filesystem::path base);
    ~LoopbackMachines();
    LoopbackMachines(const LoopbackMachines&) = delete;
    LoopbackMachines& operator=(const LoopbackMachines&) = delete;

    // A machine that hosts a session on a port the system picks, with the
    // player name.
    LoopbackMachine& Host(const char* name);
    // A machine that joins the host's session (false on failure).
    LoopbackMachine* Join(const char* name);

    // The machine becomes the program's / stops being it.
    void Activate(LoopbackMachine& machine);
    void Deactivate(LoopbackMachine& machine);
    // The work runs as the machine; then its ready events run and its
    // outgoing ones are sent.
    void As(LoopbackMachine& machine, const std::function<void()>& work);
    // One pass of the machine: what arrived, its ready events, the host's
    // player table, the outgoing events.
    void Step(LoopbackMachine& machine);
    // Steps every machine until done() holds (false after the patience).
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds patience = std::chrono::seconds(10));
    // Steps every machine for a while.
    void PumpAWhile(std::chrono::milliseconds time = std::chrono::milliseconds(150));
    // Every machine's player table holds the same players in the same
    // slots.
    bool TablesAgree() const;

    std::vector<std::unique_ptr<LoopbackMachine>> machines;
    std::uint16_t port = 0;

private:
    std::filesystem::path base_;
    LoopbackMachine* active_ = nullptr;
    CKVScenarioInformation* outsideHeader_ = nullptr;
};

}  // namespace test
