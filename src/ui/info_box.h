// The info box: the in-game reminder of the game's goal and standing (the
// F1 key). The scenario window with the game type's goal texts and the
// leading countries with their scores; a click on a country's shield opens
// the country panel for it. The map mode it finds is saved and comes back
// when it closes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/scenario_window.h"

// A country row whose shield opens the country panel for its country.
class CInfoEntry : public CEndEntry {
public:
    CInfoEntry(std::int32_t country, std::int32_t gameType);
    // Answers 0 in every case.
    int HandleEvent(CKVEvent* event) override;
    // Where the picture the row is drawn into lies on the screen.
    void SetScreenOffset(std::int32_t x, std::int32_t y) {
        screenX_ = x;
        screenY_ = y;
    }

private:
    std::int32_t screenX_ = 0;
    std::int32_t screenY_ = 0;
};

class CInfoBox : public CScenarioWindow {
public:
    // Saves the local player's map mode.
    explicit CInfoBox(std::int32_t country);
    // Gives the player its map mode back and leaves the window list.
    ~CInfoBox() override;

    // The key base "STANDARDGAME_INFO", "VICTORYGAME_INFO" or
    // "DEATHMATCH_INFO": its header and lines 1 to 5 up to the first empty
    // one, formatted with the game type's date or target only when lines 2
    // to 5 all have a text.
    void SetTexts(const char* base);
    // Lays the window out (the list: the top five ordinary countries, or
    // every major country in a deathmatch) and makes RESUME_BUTTON.
    void Build();

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

protected:
    CNewListBoxEntry* MakeClickableRow(std::int32_t country, std::int32_t gameType) override;

private:
    std::vector<std::uint8_t> savedPicture_;
};

// The info box's key base for a game type.
const char* InfoBoxKeyBase(std::int32_t gameType);
