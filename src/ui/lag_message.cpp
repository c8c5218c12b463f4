/*
 * Rebuilds the window's rows as copies of the session's player slots; without slots the rows stay
 * empty.
 */
#include "ui/lag_message.h"

void UpdateLagMessage(CLagMessage& window) {
    window.rows_.clear();
    const NetPlayerSlot* slots = CNetwork::GetSessionPlayers();
    if (slots == nullptr) return;
    for (std::int32_t i = 0; i < CNetwork::GetPlayerCount() && i < kMaxNetPlayers; ++i) {
        NetPlayerSlot row;
        CopySessionInfo(row, slots[i]);
        window.rows_.push_back(row);
    }
}
