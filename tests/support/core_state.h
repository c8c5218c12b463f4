// A fixture that gives each engine-core test a clean engine: an empty
// scheduler, empty event routes, no identity registries, no clock, no
// traffic counts, a manual timer device, a non-interactive message box and
// a stand-in game (FakeGame) answering the engine's questions to the game.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/game_date.h"
#include "core/game_services.h"
#include "platform/dialog.h"
#include "platform/timer.h"

namespace test {

// {day, month, year}.
GameDate MakeDate(int day, int month, int year);

// Puts the engine core's globals back to their start, the game's answers
// to their defaults.
void ResetCoreState();

// The game as the engine core sees it, made of plain fields a test sets.
// Install() points every entry of the engine's game services at it; its
// fields start as the entries' defaults (single player, no game).
struct FakeGame {
    GameFlags flags;
    ScenarioSpan scenario;
    std::int32_t localPlayerIndex = 0;
    bool localPlayerPaused = false;
    std::atomic<bool> pausingWindowOpen{false};
    // The session: none, or this machine (host or client) among players.
    bool networkGame = false;
    bool host = false;
    std::int32_t playerCount = 1;
    bool frontEndPage = false;
    std::int32_t gameSpeed = 2;
    std::int32_t religionCount = 0;
    // The interface's input handler; none answers 0.
    std::function<int(CKVInputEvent*)> input;

    // What went out while a session was open.
    std::vector<std::vector<std::uint8_t>> sentToAll;
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> sentToPlayer;

    void Install();
    // A game exists, held until its timer starts.
    void StartHeldGame() { flags = GameFlags{true, false, true, false, false}; }
    // A session of `players` with this machine in slot `localIndex`.
    void OpenSession(bool isHost, std::int32_t players, std::int32_t localIndex = 0);
    void CloseSession();
    // Option flags by name (compared without regard to case).
    void SetOptionFlag(const std::string& name, bool on);
    // A country index's tag ("---" for the others).
    void SetCountryTag(std::int32_t index, const std::string& tag) { countryTags[index] = tag; }

    std::map<std::string, bool> optionFlags;  // by lower-case name
    std::map<std::int32_t, std::string> countryTags;
};

class CoreStateTest : public ::testing::Test {
protected:
    CoreStateTest();
    ~CoreStateTest() override;

    platform::NonInteractiveDialog dialog;
    platform::ManualTimerDevice timer;
    FakeGame game;
};

}  // namespace test
