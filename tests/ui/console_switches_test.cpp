// The console's switches: a loaded game starts with all of them off, and a
// switch outside the fifteen is never on.
#include "ui/console_switches.h"

#include <gtest/gtest.h>

#include "game/scenario_file.h"

namespace {

TEST(ConsoleSwitchesTest, ALoadedGameStartsWithEverySwitchOff) {
    for (std::int32_t which = 0; which < kConsoleSwitchCount; ++which) SetConsoleSwitch(which, true);
    SetConsoleSwitch(kConsoleSwitchCount, true);
    SetConsoleSwitch(-1, true);
    EXPECT_FALSE(IsConsoleSwitchOn(kConsoleSwitchCount));
    EXPECT_FALSE(IsConsoleSwitchOn(-1));
    EXPECT_TRUE(IsConsoleSwitchOn(kSwitchSureMissionaries));
    ASSERT_TRUE(LoadGameFile(""));  // a game without a file to read
    for (std::int32_t which = 0; which < kConsoleSwitchCount; ++which) EXPECT_FALSE(IsConsoleSwitchOn(which)) << which;
}

}  // namespace
