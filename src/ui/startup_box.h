// The start box that holds a new game until the player presses start.
// Stand-in until the interface's windows are built: only its button.
#pragma once

class CStartupBox {
public:
    // The start button: in a multiplayer game sends _CKVEVT_PLAYER_START_
    // with this machine's slot and the game's consistency value (sent to
    // every machine and run here); otherwise posts _CKVEVT_START_GAME_TIMER_
    // here alone.
    void PressStart();
};
