// The scenario window: the layout the start box, the end box and the info
// box share. A 320-wide framed window with the local country's banner and
// shields drawn into its picture, eight text boxes filled from one
// ";"-separated text, one text button centred at the bottom and (end and
// info box) a list of country rows with their shields and scores.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/list_box.h"
#include "ui/widgets/window.h"

class CFont;
class CKVBtn;
class CKVGenericButton;
class CSprite;

// A country row of the end and info boxes: the country's shield at half
// size, its score and its name in capitals.
class CEndEntry : public CNewListBoxEntry {
public:
    static constexpr std::int32_t kHeight = 30;

    // The score is worked out for the game type when the row is made.
    CEndEntry(std::int32_t country, std::int32_t gameType);
    ~CEndEntry() override;

    int Draw(std::int32_t pass) override;
    std::int32_t GetHeight() override { return kHeight; }
    std::int32_t GetWidth() override { return 320; }

    std::int32_t GetCountry() const { return country_; }
    // The score shown: the victory points (game types 0 and 1) or the
    // deathmatch province count (2), truncated; none for other types.
    std::int32_t GetScore() const { return score_; }
    bool HasScore() const { return hasScore_; }

protected:
    CKVBtn& GetShield() const { return *shield_; }

private:
    std::int32_t country_;
    std::int32_t score_ = 0;
    bool hasScore_ = false;
    std::unique_ptr<CKVBtn> shield_;
};

class CScenarioWindow : public CWindow {
public:
    enum class Kind : std::uint8_t { kStart, kEnd, kInfo };
    static constexpr std::int32_t kTextBoxCount = 8;
    static constexpr std::int32_t kWidth = 320;

    CScenarioWindow(Kind kind, std::int32_t country);
    // Leaves the interface's window list.
    ~CScenarioWindow() override;

    // Piece j of the ";"-separated text goes to text box j; the kind's
    // pieces are shown in capitals (3 in the start box, 2 in the end box,
    // 3 and 5 in the info box).
    void SplitTexts(const char* text);
    // 100 + every line of text boxes 2 to 7 with 5 pixels after each box.
    std::int32_t GetTextHeight() const;
    // Where the texts end as the layout places them, every box's lines with
    // 5 pixels after each, from the window's top edge.
    std::int32_t GetTextBottom() const;
    // What the button MakeButton makes with the text of the key needs at
    // the window's foot: its height and the gap below it.
    static std::int32_t GetButtonRoom(const char* key);

    int Draw(std::int32_t pass) override;

    Kind GetKind() const { return kind_; }
    std::int32_t GetCountry() const { return country_; }
    CNewListBox& GetTextBox(std::int32_t index) const { return *textBoxes_[static_cast<std::size_t>(index)]; }
    // The lines of a text box joined by newlines (tests, the log).
    std::string GetBoxText(std::int32_t index) const;
    CKVGenericButton* GetButton() const { return button_.get(); }
    CNewListBox* GetCountryList() const { return list_.get(); }
    // Where the country list stands inside the window.
    std::int32_t GetListY() const { return listY_; }
    // The country indices of the rows, top first.
    std::vector<std::int32_t> GetListedCountries() const;
    // The whole text the window was filled with.
    const std::string& GetText() const { return text_; }

protected:
    // Creates the window at the height, centred to the right of the side
    // bar, and draws the banners, shields and text boxes into its picture.
    void LayOutFrame(std::int32_t height);
    // The rows for the countries, placed at y inside the window and drawn
    // once into its picture.
    void MakeCountryList(const std::vector<std::int32_t>& countries, std::int32_t y, bool clickable);
    // The row of a clickable list (the info box's rows open the country).
    virtual CNewListBoxEntry* MakeClickableRow(std::int32_t country, std::int32_t gameType);
    // The button of the text key, centred, its top 16 above the bottom.
    void MakeButton(const char* key);
    // Enters the interface's window list.
    void JoinWindowList();
    // The button on the screen (for input): true when it was pressed.
    bool OfferToButton(CKVEvent* event, int& answer);
    // Draws the list onto the picture at its offset and places it on the
    // screen for input.
    void DrawCountryList();

    std::int32_t listY_ = 0;

private:
    Kind kind_;
    std::int32_t country_;
    std::string text_;
    std::array<std::unique_ptr<CNewListBox>, kTextBoxCount> textBoxes_;
    std::unique_ptr<CSprite> smallShield_;
    std::unique_ptr<CSprite> shield_;
    std::unique_ptr<CSprite> banner_;
    std::unique_ptr<CKVGenericButton> button_;
    std::unique_ptr<CNewListBox> list_;
};

// True when no network game runs or this machine is a client of one;
// false on the host of a network game.
bool IsNotNetworkHost();

// The five leading countries by victory points, appended to the list:
// five slots start at (-500, 0) and a country enters where its total is
// strictly greater (equal totals keep index order); a local country that
// is not among them takes the fifth slot. Slots no country filled give 0.
// With `ordinaryOnly` (the info box) index 0 and the five reserved
// countries never enter.
void TopFiveCountries(std::vector<std::int32_t>& list, std::int32_t localCountry, bool ordinaryOnly = false);

// Every existing major country, in index order (a deathmatch's list).
std::vector<std::int32_t> MajorCountries();

// The text of a key, "" when the text database has none.
const char* TextOrEmpty(const char* key);
// As TextOrEmpty for the key formed from a base and a suffix.
const char* TextOrEmpty(const std::string& base, const char* suffix);

// The date text of the day before the scenario's end date.
std::string DayBeforeEndDateText();
