// The lag window: one row per player slot, shown on the host while a player
// falls behind. Stand-in until the interface's windows are built: its rows
// and its shown flag.
#pragma once

#include <vector>

#include "shell/network.h"

class CLagMessage {
public:
    CLagMessage() = default;
    virtual ~CLagMessage() = default;

    // The window closes itself once its shown flag is clear.
    bool IsShown() const { return shown_; }
    void SetShown(bool shown) { shown_ = shown; }

    const std::vector<NetPlayerSlot>& GetRows() const { return rows_; }

private:
    friend void UpdateLagMessage(CLagMessage& window);

    bool shown_ = false;
    std::vector<NetPlayerSlot> rows_;
};

// Fills the window's rows from the session's player slots.
void UpdateLagMessage(CLagMessage& window);
