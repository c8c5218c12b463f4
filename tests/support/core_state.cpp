/*
 * Puts the engine core's globals back to their start and lets a FakeGame answer its questions.
 * Install fills the service table with lambdas that read the fake's fields at the moment of the
 * call, so a test can change a field at any time. The fixture resets first and installs
 * afterwards, because the reset clears both the table and the pointer to the fake.
 */
#include "support/core_state.h"

#include "core/event_routes.h"
#include "core/identity.h"
#include "core/net_event.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "core/text_helpers.h"
#include "core/timer.h"

namespace test {

namespace {

// The lambdas in Install capture nothing and reach the fake through this pointer, so one fake
// answers at a time: the last installed.
FakeGame* g_game = nullptr;

std::string Lower(const std::string& name) {
    std::string lower = name;
    // Without the cast to unsigned char, a byte above 127 could reach AsciiLower as a negative
    // number.
    for (char& c : lower) c = static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

GameDate MakeDate(int day, int month, int year) {
    GameDate date;
    date.Set(day, month, year);
    return date;
}

void ResetCoreState() {
    // The clock stops before anything else, so it is not running while the scheduler and services
    // are reset.
    if (GetClock() != nullptr) StopClock();
    ResetScheduler();
    FreeIdentityRegistries();
    ResetEventRoutes();
    ResetGameServices();
    ResetTrafficCounters();
    SetClockTickWork(nullptr);
    SetCurrentDate(GameDate{});
    // The generators start each test where a program starts them: a test
    // never draws on from where the test before it stopped.
    GameRandom().SetState(kInitialRandomState);
    LocalRandom().SetState(kInitialRandomState);
    g_game = nullptr;
}

// Keeps a bare pointer to this object, which must stay alive and in place until the next
// ResetCoreState or Install.
void FakeGame::Install() {
    g_game = this;
    GameServices& s = GetGameServices();
    s.gameFlags = [] { return g_game->flags; };
    s.releaseHeldGame = [] { g_game->flags.held = false; };
    s.scenario = [] { return g_game->scenario; };
    // Without a session this machine decides whatever `host` says; in a session only the host
    // does.
    s.isAuthority = [] { return !g_game->networkGame || g_game->host; };
    s.localPlayerIndex = [] { return g_game->localPlayerIndex; };
    s.localPlayerPaused = [] { return g_game->localPlayerPaused; };
    s.pausingWindowOpen = [] { return g_game->pausingWindowOpen.load(); };
    s.isNetworkGame = [] { return g_game->networkGame; };
    s.playerCount = [] { return g_game->playerCount; };
    s.sendToAll = [](std::size_t size, const std::uint8_t* data) {
        if (!g_game->networkGame) return false;
        // The bytes are copied, so the caller may reuse its buffer. With no session open nothing
        // is recorded and the answer is false.
        g_game->sentToAll.emplace_back(data, data + size);
        return true;
    };
    s.sendToPlayer = [](std::uint32_t player, std::size_t size, const std::uint8_t* data) {
        if (!g_game->networkGame) return false;
        g_game->sentToPlayer.emplace_back(player, std::vector<std::uint8_t>(data, data + size));
        return true;
    };
    s.frontEndPageActive = [] { return g_game->frontEndPage; };
    s.gameSpeed = [] { return g_game->gameSpeed; };
    s.optionFlag = [](const char* name) {
        // Looked up with find, so asking for an unknown flag answers false and adds no entry.
        auto it = g_game->optionFlags.find(Lower(name));
        return it != g_game->optionFlags.end() && it->second;
    };
    s.countryTag = [](std::int32_t index) {
        auto it = g_game->countryTags.find(index);
        // The pointer leads into the map's own string: setting other countries' tags leaves it
        // valid, changing this one's may not.
        return it != g_game->countryTags.end() ? it->second.c_str() : "---";
    };
    s.religionCount = [] { return g_game->religionCount; };
    s.handleInput = [](CKVInputEvent* event) {
        return g_game->input ? g_game->input(event) : 0;
    };
}

void FakeGame::OpenSession(bool isHost, std::int32_t players, std::int32_t localIndex) {
    networkGame = true;
    host = isHost;
    playerCount = players;
    localPlayerIndex = localIndex;
}

// What was sent stays recorded, so a test can still look at it after closing.
void FakeGame::CloseSession() {
    networkGame = false;
    host = false;
    playerCount = 1;
    localPlayerIndex = 0;
}

void FakeGame::SetOptionFlag(const std::string& name, bool on) { optionFlags[Lower(name)] = on; }

CoreStateTest::CoreStateTest() {
    platform::SetDialog(&dialog);
    platform::SetTimerDevice(&timer);
    ResetCoreState();
    game.Install();
}

CoreStateTest::~CoreStateTest() {
    // The reset comes before the devices are taken away, so a clock left running is stopped while
    // its timer device is still set.
    ResetCoreState();
    platform::SetTimerDevice(nullptr);
    platform::SetDialog(nullptr);
}

}  // namespace test
