#include "world/world_databases.h"

namespace {

StatusBarColour g_spareStatusBarColours[kStatusBarColourCount];

constexpr const char* kPoliticalColourNames[kPoliticalColourCount] = {
    "red",    "green",  "blue",    "yellow", "purple", "orange", "brown",  "cyan",  "magenta",
    "pink",   "olive",  "navy",    "teal",   "maroon", "lime",   "grey",   "white", "black",
    "gold",   "silver", "crimson", "azure",  "violet", "ochre",  "ivory",  "indigo"};

}  // namespace

const char* GetPoliticalColourName(std::int32_t index) {
    return index >= 0 && index < kPoliticalColourCount ? kPoliticalColourNames[index] : "";
}

StatusBarColour* GetStatusBarColourTable() {
    ColourScaleSet* set = GetColourScales();
    return set != nullptr ? set->statusBarColours : g_spareStatusBarColours;
}

