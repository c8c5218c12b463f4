// The local player's view state that a save keeps beyond the map's own
// position, mode and zoom: the mouse position, the automatic-merchants
// toggle, the ten unit groups and the toggles of the religion and treasury
// panels (the tutorial's progress is the tutorial player's own). The local player holds it; the save's
// interface section reads and writes it whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/kvid.h"
#include "core/records.h"

inline constexpr int kSelectionGroups = 10;
inline constexpr int kTreasuryToggles = 6;
// The most units one group keeps from a save.
inline constexpr std::size_t kMaxGroupUnits = 4096;

struct CKVViewState {
    // The top-left corner until a save names another.
    Point mouse{0, 0};
    bool merchant = false;
    // Groups 1 to 9, then group 0.
    std::array<std::vector<CKVID>, kSelectionGroups> groups;
    // One toggle per religion of the religion table.
    std::vector<std::uint8_t> religion;
    std::array<std::uint8_t, kTreasuryToggles> treasury{};
};

// The local player's view; a spare one while there is no local player.
CKVViewState& GetViewState();
// Back to a fresh view (every game starts with one).
void ResetViewState();
