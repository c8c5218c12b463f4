// The local player's view state that a save keeps beyond the map's own
// position, mode and zoom: the mouse position, the merchant toggle, the
// tutorial's progress, the ten unit selection groups and the toggles of the
// religion and treasury panels. Stand-in until the in-game interface is
// built: the values themselves, which its panels will show and change.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/kvid.h"
#include "core/records.h"

inline constexpr int kSelectionGroups = 10;
inline constexpr int kTreasuryToggles = 6;

struct CKVViewState {
    Point mouse;
    bool merchant = false;
    // Steps of the tutorial reached.
    std::int32_t tutorialSteps = 0;
    // Groups 1 to 9, then group 0.
    std::array<std::vector<CKVID>, kSelectionGroups> groups;
    // One toggle per religion of the religion table.
    std::vector<std::uint8_t> religion;
    std::array<std::uint8_t, kTreasuryToggles> treasury{};
};

CKVViewState& GetViewState();
// Back to a fresh view (every game starts with one).
void ResetViewState();
