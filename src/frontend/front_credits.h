// The credits page: the lines of db\interface\credits.txt scrolling upward
// one pixel a frame, in an endless loop, until the player clicks or lets go
// of a key, which goes back to the previous page.
//
// The credits file is read from the data tree only (a mod does not replace
// it), line by line in pieces of at most 254 characters:
//   "-END..."   ends the reading; any other line starting with '-' is a
//               comment;
//   "#d<text>"  with d from 0 to 5 shows the text in the font of d
//               (10, 14, 14bold, 18bold, 20bold, 24bold); "#d-" shows
//               nothing and the next line takes that font instead;
//   anything else (a '#' before another character too) shows in 14.bmp.
// A shown line wraps into rows of the page's text width; a row whose text
// starts with '!' is not drawn but keeps its height: a blank line in that
// font's size.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/new_front_end.h"

class CFont;
class CNewListBox;
class CNewListBoxEntry;
class CNewListBoxString;
class CSprite;

// The fonts a credits line can ask for, by their digit.
inline constexpr std::array<const char*, 6> kCreditFonts = {"10.bmp",     "14.bmp",     "14bold.bmp",
                                                            "18bold.bmp", "20bold.bmp", "24bold.bmp"};
inline constexpr std::int32_t kCreditDefaultFont = 1;
// The longest piece of a line read at once; a longer line is read as
// several lines.
inline constexpr std::size_t kCreditPieceLength = 254;
// The most lines the page keeps: the rest of a larger file is left out
// with a log line.
inline constexpr std::size_t kMaxCreditLines = 10000;

// One line to show: its font (an index of kCreditFonts) and its text,
// without the line end.
struct CreditLine {
    std::int32_t font = kCreditDefaultFont;
    std::string text;
    bool operator==(const CreditLine&) const = default;
};

// The lines a credits file shows, from its bytes.
std::vector<CreditLine> ParseCredits(std::string_view bytes);
// The lines of the credits file of the data tree; none, with a log line,
// when it cannot be opened or read.
std::vector<CreditLine> ReadCreditsFile(const char* path);

// Page 12.
class CFrontCredits : public CFrontEndPageBase {
public:
    static constexpr std::int32_t kPageID = 12;
    static constexpr const char* kBackground = "gfx\\frontend\\bg_credits.bmp";
    static constexpr const char* kBarFile = "gfx\\frontend\\credits\\bar.bmp";
    static constexpr const char* kCreditsFile = "db\\interface\\credits.txt";
    // The line store's size, the text's place on the page and the blank
    // row's width.
    static constexpr std::int32_t kStoreSize = 500;
    static constexpr std::int32_t kTextLeft = 150;
    static constexpr std::int32_t kTextBottom = 540;
    static constexpr std::int32_t kBlankWidth = 620;
    static constexpr std::int32_t kLowerBarTop = 560;
    static constexpr std::int32_t kVisibleSlots = 37;
    static constexpr std::int32_t kDrawnSlots = 36;

    CFrontCredits();
    ~CFrontCredits() override;

    // Ignores the first events; then a left-button release or a key release
    // goes back (1), and the frame's tick scrolls a pixel.
    int HandleEvent(CKVEvent* event) override;
    // The background, the visible rows from the newest upward and the two
    // bars over the rows that enter and leave.
    int Draw(std::int32_t pass) override;
    std::int32_t GetPageID() const override { return kPageID; }
    std::int32_t GetNextPageID() const override { return 0; }

    // What the page shows (tests and the probe).
    std::int32_t GetCountdown() const { return countdown_; }
    std::int32_t GetNextLine() const { return nextLine_; }
    // The rows of the line store, in order.
    const std::vector<CNewListBoxEntry*>& GetRows() const { return rows_; }
    // Slot 0 is the oldest visible row, the last the newest.
    CNewListBoxEntry* GetSlot(std::int32_t index) const { return slots_[index]; }
    const CNewListBoxEntry* GetBlankRow() const;

private:
    // Moves the rows one pixel; a new row enters when the last has fully
    // come in.
    void Scroll();

    std::unique_ptr<CNewListBox> store_;
    std::vector<CNewListBoxEntry*> rows_;
    CFont* defaultFont_ = nullptr;
    std::array<CNewListBoxEntry*, kVisibleSlots> slots_{};
    std::unique_ptr<CNewListBoxString> blank_;
    std::int32_t countdown_ = 0;
    std::int32_t nextLine_ = 0;
    std::array<std::unique_ptr<CSprite>, 2> bars_;
};
