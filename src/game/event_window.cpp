#include "game/event_window.h"

#include "country/country.h"
#include "game/game_event.h"
#include "ui/player.h"

namespace {
CKVGameEvent* g_openEvent = nullptr;
}

void OpenEventWindow(CKVGameEvent& event) { g_openEvent = &event; }

CKVGameEvent* GetOpenEventWindow() { return g_openEvent; }

void ChooseInEventWindow(std::int32_t action) {
    CKVGameEvent* event = g_openEvent;
    g_openEvent = nullptr;
    if (event == nullptr) return;
    CKVPlayer* player = GetLocalPlayer();
    if (player != nullptr) event->currentCountry = GetCountryByIndex(player->GetIndex());
    event->PostChosenAction(action);
}

void CloseEventWindow() { g_openEvent = nullptr; }
