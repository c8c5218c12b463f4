// A fixture that gives each test a clean engine: an empty scheduler, empty
// event routes, no identity registries, no clock, no network object or
// traffic counts, no open boxes, a manual timer device and a
// non-interactive message box.
#pragma once

#include <gtest/gtest.h>

#include "core/game_date.h"
#include "platform/dialog.h"
#include "platform/timer.h"

namespace test {

// {day, month, year}.
GameDate MakeDate(int day, int month, int year);

// Puts the engine's globals back to their start (used around each test).
void ResetEngineState();

class EngineStateTest : public ::testing::Test {
protected:
    EngineStateTest();
    ~EngineStateTest() override;

    platform::NonInteractiveDialog dialog;
    platform::ManualTimerDevice timer;
};

}  // namespace test
