// The named interface colours of the style (RGB triples). Stand-in until
// the interface reads its colour file: built-in values for the names the
// map's unit bars use.
#pragma once

#include <cstdint>

struct InterfaceRGB {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// The triple of the named setting ("statusbar_max", "statusbar_high",
// "statusbar_avg", "statusbar_low", "statusbar_min"); false, and black, for
// a name the table does not hold.
bool GetInterfaceColourSetting(const char* name, InterfaceRGB& out);
