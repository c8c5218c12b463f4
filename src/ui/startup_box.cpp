#include "ui/startup_box.h"

#include "core/event_ids.h"
#include "country/event_kinds_game.h"
#include "game/game.h"
#include "shell/network.h"

void CStartupBox::PressStart() {
    if (!IsMultiplayerGame()) {
        PushUndatedEvent(new CKVGenericEvent(_CKVEVT_START_GAME_TIMER_, kGlobalID));
        return;
    }
    auto* start = new CKVBootUpEvent(_CKVEVT_PLAYER_START_);
    start->GetRecord().player = CNetwork::GetLocalPlayerIndex();
    const CKVGame* game = GetCurrentGame();
    start->GetRecord().value = game != nullptr ? game->GetConsistencyValue() : 0;
    QueueEvent(start);
}
