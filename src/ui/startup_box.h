// The start box: it opens once a game is loaded and holds the game until
// the player presses its button. It shows the player's country shields,
// the scenario's introduction and the goal of the game type; its button
// releases the clock in single player, or tells every machine of a
// network game that this player is ready.
#pragma once

#include <cstdint>

#include "ui/scenario_window.h"

class CStartupBox : public CScenarioWindow {
public:
    // The local player's country (0 for none: no shields).
    explicit CStartupBox(std::int32_t country = 0);
    ~CStartupBox() override;

    // The texts of the game type's key base ("STANDARDGAME",
    // "VICTORYGAME" or "DEATHMATCH"): its header and lines 1 to 4 (up to
    // the first empty line), then the goal of the game type with its date
    // or target.
    void SetTexts(const char* base);
    // Lays the window out, makes BOX_BUTTON and enters the window list.
    void Build();

    int HandleEvent(CKVEvent* event) override;

    // The button's work: in a game of more than one player sends
    // _CKVEVT_PLAYER_START_ with this machine's slot and the game's
    // consistency value (to every machine and here on a client, here alone
    // on the host); otherwise posts _CKVEVT_START_GAME_TIMER_ here alone.
    // Then opens the hints when the setting asks for them.
    void PressStart();
};
