/*
 * Runs several machines of one session in a single process by swapping the program's globals
 * between them. Activate loads a machine's session, date, data root, options, header, nation
 * replacements and seed into the globals; Deactivate saves back what may have changed and leaves
 * the base data root with no session. Host and Join add machines, and the pumping methods step
 * them in turn, so network traffic moves between them without separate processes. Front-end events
 * reach the machine of the moment through one file-level pointer, which Activate and Deactivate
 * keep in step with active_.
 */
#include "support/loopback_machines.h"

#include <atomic>
#include <cstdio>
#include <thread>

#include "core/event.h"
#include "core/event_routes.h"
#include "core/mod_file.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "game/scenario_information.h"
#include "platform/files.h"

namespace test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Null while no machine is the program's; MachineRoute then answers 0.
LoopbackMachine* g_machine = nullptr;

int MachineRoute(CKVEvent* event) {
    LoopbackMachine* machine = g_machine;
    if (machine == nullptr || event == nullptr) return 0;
    // Recorded before the route or the page is tried, so an event that nothing handles still shows
    // in seen.
    machine->seen.push_back(event->GetType());
    if (machine->route) return machine->route(event);
    if (!machine->page || machine->pageEnded) return 0;
    const int answer = machine->page->HandleEvent(event);
    // An answer of 1 ends the page: its outcome is kept here, and later events get 0 instead of
    // reaching it. The path is copied into a string of the machine's own, so it outlives the page;
    // a null path becomes an empty string.
    if (answer == 1) {
        machine->pageEnded = true;
        machine->pageWentForward = machine->page->GoesForward();
        const char* path = machine->page->GetChosenPath();
        machine->chosenPath = path != nullptr ? path : "";
    }
    return answer;
}

// A folder of its own for the scenarios, the logs and the options file;
// every other folder of the base is shared.
void MakeMachineFolder(const fs::path& base, const fs::path& root) {
    fs::create_directories(root / "Logs");
    for (const fs::directory_entry& entry : fs::directory_iterator(base)) {
        const std::string name = entry.path().filename().string();
        // The machine folders lie in the base folder themselves, so without the prefix test one
        // machine's folder would be copied into another's.
        if (name == "scenarios" || name == "Logs" || name.rfind("machine_", 0) == 0) continue;
        // Hard links: the files lie inside the machine's root (the file
        // layer follows no link out of it) and cost no copy.
        if (entry.is_directory())
            fs::copy(entry.path(), root / name, fs::copy_options::recursive | fs::copy_options::create_hard_links);
        else
            fs::copy(entry.path(), root / name, fs::copy_options::overwrite_existing);
    }
    // Made even when the base has no scenarios, so a save folder exists either way. The copy below
    // makes real files, not links, so a change to one machine's save leaves the base alone.
    fs::create_directories(root / "scenarios" / "save games");
    if (fs::exists(base / "scenarios"))
        fs::copy(base / "scenarios", root / "scenarios",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

}  // namespace

LoopbackMachines::LoopbackMachines(fs::path base) : base_(std::move(base)) {
    GetEventRoutes().frontEnd = MachineRoute;
    // The header of whatever ran before stays aside until the end.
    outsideHeader_ = CKVScenarioInformation::ExchangeCurrent(nullptr);
}

// Each machine is made the program's before its page, header and session go, so that they are torn
// down against its own state. The outside header and the base data root come back last, after the
// final Deactivate has emptied the globals.
LoopbackMachines::~LoopbackMachines() {
    if (active_ != nullptr) Deactivate(*active_);
    for (auto& machine : machines) {
        Activate(*machine);
        machine->page.reset();
        delete GetScenarioInformation();
        machine->session->CloseSession();
        Deactivate(*machine);
    }
    machines.clear();
    GetEventRoutes().frontEnd = nullptr;
    CKVScenarioInformation::ExchangeCurrent(outsideHeader_);
    platform::SetDataRoot(base_);
}

// Activating the current machine again does nothing, which keeps its live state from being
// overwritten by the older saved copy. Another active machine is saved first.
void LoopbackMachines::Activate(LoopbackMachine& machine) {
    if (active_ == &machine) return;
    if (active_ != nullptr) Deactivate(*active_);
    ExchangeDirectPlay(machine.session.get());
    SetCurrentDate(machine.date);
    platform::SetDataRoot(machine.root);
    set_mod_dir(nullptr);
    GetConfigRecord() = machine.config;
    CKVScenarioInformation::ExchangeCurrent(machine.header);
    NationReplacements() = machine.nationReplacements;
    if (CNewFrontEnd* front = GetFrontEnd()) front->SetSeed(machine.seed);
    active_ = &machine;
    g_machine = &machine;
}

// A machine that is not active is left alone; saving it would store another machine's globals in
// it.
void LoopbackMachines::Deactivate(LoopbackMachine& machine) {
    if (active_ != &machine) return;
    machine.date = GetCurrentDate();
    machine.config = GetConfigRecord();
    machine.header = CKVScenarioInformation::ExchangeCurrent(nullptr);
    machine.nationReplacements = NationReplacements();
    // With no front end the seed saved earlier stays.
    if (const CNewFrontEnd* front = GetFrontEnd()) machine.seed = front->GetSeed();
    g_machine = nullptr;
    active_ = nullptr;
    platform::SetDataRoot(base_);
    ExchangeDirectPlay(nullptr);
}

// The returned reference stays valid as more machines join, because the list holds pointers. If
// hosting fails, port stays 0 and Join returns null.
LoopbackMachine& LoopbackMachines::Host(const char* name) {
    machines.push_back(std::make_unique<LoopbackMachine>());
    LoopbackMachine& machine = *machines.back();
    machine.name = name;
    machine.host = true;
    machine.root = base_ / ("machine_" + machine.name);
    MakeMachineFolder(base_, machine.root);
    std::snprintf(machine.config.playerName, sizeof machine.config.playerName, "%s", name);
    machine.session->SetPort(0);
    Activate(machine);
    const bool hosted = machine.session->HostSession(name);
    Deactivate(machine);
    if (hosted) port = machine.session->GetSession()->GetPort();
    return machine;
}

// The host must be the first machine in the list. A join that fails once the machine is added
// returns null but leaves it in machines, so later pumps step it and the destructor closes it.
LoopbackMachine* LoopbackMachines::Join(const char* name) {
    if (machines.empty() || port == 0) return nullptr;
    LoopbackMachine& host = *machines.front();
    machines.push_back(std::make_unique<LoopbackMachine>());
    LoopbackMachine& machine = *machines.back();
    machine.name = name;
    machine.root = base_ / ("machine_" + machine.name);
    MakeMachineFolder(base_, machine.root);
    std::snprintf(machine.config.playerName, sizeof machine.config.playerName, "%s", name);
    machine.session->SetPort(port);
    if (!machine.session->InitializeConnection("127.0.0.1")) return nullptr;
    // Each pass steps the host as well as the newcomer, then asks for the sessions again until one
    // is listed.
    const bool listed = PumpUntil([&] {
        Activate(machine);
        machine.session->EnumerateSessions();
        Deactivate(machine);
        return machine.session->GetSessionCount() > 0;
    });
    if (!listed) return nullptr;
    // The host answers on a thread of its own while the join waits.
    std::atomic<bool> done{false};
    // The thread works on the host's session object directly and does not activate the host, since
    // the joining machine holds the globals during the wait.
    std::thread serve([&] {
        while (!done) host.session->GetSession()->Service(1);
    });
    Activate(machine);
    const std::int32_t joined = machine.session->JoinSession(0, name);
    Deactivate(machine);
    // Must come before serve.join(), or the thread's loop would not end.
    done = true;
    serve.join();
    return joined == 0 ? &machine : nullptr;
}

void LoopbackMachines::As(LoopbackMachine& machine, const std::function<void()>& work) {
    Activate(machine);
    work();
    GetScheduler().RunReadyEvents();
    GetScheduler().FlushOutgoingEvents();
    Deactivate(machine);
}

// Events run once for what arrived and again after the player list update. The flush comes last,
// so that what the handlers queued leaves while this machine's session is still the program's.
void LoopbackMachines::Step(LoopbackMachine& machine) {
    Activate(machine);
    PollNetwork();
    GetScheduler().RunReadyEvents();
    if (machine.host && machine.session->IsInSession()) machine.session->UpdatePlayerList();
    GetScheduler().RunReadyEvents();
    GetScheduler().FlushOutgoingEvents();
    Deactivate(machine);
}

// No machine is active when done() runs, so a test that needs the globals must activate one
// itself, as Join does. A patience of zero steps nothing and returns false.
bool LoopbackMachines::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds patience) {
    const Clock::time_point deadline = Clock::now() + patience;
    while (Clock::now() < deadline) {
        for (auto& machine : machines) Step(*machine);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

void LoopbackMachines::PumpAWhile(std::chrono::milliseconds time) {
    const Clock::time_point end = Clock::now() + time;
    while (Clock::now() < end) {
        for (auto& machine : machines) Step(*machine);
        // With a pause of at least 1 ms a pass, 150 ms gives at most about 150 passes.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The first machine is the reference. The comparison goes slot by slot, so the same players in a
// different order do not agree; an empty list does.
bool LoopbackMachines::TablesAgree() const {
    if (machines.empty()) return true;
    const CDirectPlay& first = *machines.front()->session;
    for (const auto& machine : machines) {
        if (machine->session->GetPlayerCount() != first.GetPlayerCount()) return false;
        for (std::int32_t i = 0; i < first.GetPlayerCount() && i < kMaxNetPlayers; ++i)
            if (machine->session->GetPlayerTable()[i].playerId != first.GetPlayerTable()[i].playerId ||
                machine->session->GetPlayerTable()[i].name != first.GetPlayerTable()[i].name)
                return false;
    }
    return true;
}

}  // namespace test
