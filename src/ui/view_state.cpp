/*
 * Without a local player, reads and resets reach one static spare that persists.
 */
#include "ui/view_state.h"

#include "ui/player.h"

CKVViewState& GetViewState() {
    if (CKVPlayer* player = GetLocalPlayer()) return player->GetViewState();
    static CKVViewState spare;
    return spare;
}

void ResetViewState() { GetViewState() = CKVViewState{}; }
