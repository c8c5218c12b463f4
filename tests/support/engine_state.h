// A fixture that gives each test a clean engine and game: the engine core's
// clean state (core_state.h), no network object or open boxes, the game's
// stand-in tables empty, and the engine's questions to the game answered by
// the game's objects as at start-up.
#pragma once

#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "platform/timer.h"
#include "support/core_state.h"

namespace test {

// Puts the engine's and the game's globals back to their start (used around
// each test).
void ResetEngineState();

class EngineStateTest : public ::testing::Test {
protected:
    EngineStateTest();
    ~EngineStateTest() override;

    platform::NonInteractiveDialog dialog;
    platform::ManualTimerDevice timer;
};

}  // namespace test
