// The end box: it opens when the game has ended (event 372, with the clock
// paused), tells the player whether they won, lists the leading countries
// with their scores, and its button hands the winner on so that the winner
// or loser page can follow.
#pragma once

#include <cstdint>

#include "core/current_object.h"
#include "ui/scenario_window.h"

class CEndBox : public CScenarioWindow, public CurrentObject<CEndBox> {
public:
    // The local player's country and the winner's (-1 for none).
    CEndBox(std::int32_t country, std::int32_t winner);
    ~CEndBox() override;

    // END_GOOD for the winner, else END_BAD: the header and lines 1 and 2.
    void SetTexts();
    // Chooses the rows (the top five, or every major country in a
    // deathmatch), lays the window out and makes END_BUTTON.
    void Build();

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    std::int32_t GetWinner() const { return winner_; }
    bool HasTexts() const { return textsSet_; }
    bool IsBuilt() const { return built_; }

    // Opens a box for the ended game: in the interface's window list, or
    // (without an interface) kept here until the next one or CloseAll.
    static CEndBox& Open(std::int32_t country, std::int32_t winner);
    static void CloseAll();

private:
    std::int32_t winner_;
    bool textsSet_ = false;
    bool built_ = false;
};
