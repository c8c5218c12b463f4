/*
 * Looks a colour name up in a short built-in table by a linear, case-sensitive search and copies
 * out its triple.
 */
#include "ui/interface_colour_settings.h"

#include <cstring>

namespace {

struct Setting {
    const char* name;
    InterfaceRGB rgb;
};

constexpr Setting kSettings[] = {
    {"statusbar_max", {0, 200, 0}},   {"statusbar_high", {150, 200, 0}}, {"statusbar_avg", {230, 200, 0}},
    {"statusbar_low", {230, 120, 0}}, {"statusbar_min", {220, 0, 0}},
};

}  // namespace

bool GetInterfaceColourSetting(const char* name, InterfaceRGB& out) {
    // Written before the null check, so both failing returns leave black in out.
    out = InterfaceRGB{};
    if (name == nullptr) return false;
    for (const Setting& setting : kSettings)
        if (std::strcmp(setting.name, name) == 0) {
            out = setting.rgb;
            return true;
        }
    return false;
}
