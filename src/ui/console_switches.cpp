/*
 * One byte per switch in a file-local array, where the reader and the writer share one range check
 * that runs before the number is cast to an index.
 */
#include "ui/console_switches.h"

#include <array>

namespace {

std::array<std::uint8_t, kConsoleSwitchCount> g_switches{};

bool ConsoleSwitchesInRange(std::int32_t which) { return which >= 0 && which < kConsoleSwitchCount; }

}  // namespace

bool IsConsoleSwitchOn(std::int32_t which) {
    return ConsoleSwitchesInRange(which) && g_switches[static_cast<std::size_t>(which)] != 0;
}

void SetConsoleSwitch(std::int32_t which, bool on) {
    if (ConsoleSwitchesInRange(which)) g_switches[static_cast<std::size_t>(which)] = on ? 1 : 0;
}

void ClearConsoleSwitches() { g_switches.fill(0); }
