/*
 * Chooses between the loaded set's status-bar table and a spare, so callers always get a table.
 */
#include "world/world_databases.h"

namespace {

StatusBarColour g_spareStatusBarColours[kStatusBarColourCount];

}  // namespace

StatusBarColour* GetStatusBarColourTable() {
    ColourScaleSet* set = GetColourScales();
    return set != nullptr ? set->statusBarColours : g_spareStatusBarColours;
}

