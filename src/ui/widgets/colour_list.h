// The colour-coded list: fixed-height rows of text coloured by the
// escapes in them ("%" and three digits), with a title, its own scroll bar
// and colour track, hover and selection colours, clicks and double clicks.
// The file browser lists folders in it and the plain message box draws its
// wrapped text through it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/kvid.h"
#include "shell/display_list.h"
#include "ui/widgets/scroll_track.h"

class CFont;
class CImage;
class CKVBtn;
class CPalette;

class CListBox : public CDrawable {
public:
    struct Row {
        std::int32_t value = 0;
        CKVID identity = kNullID;
        std::uint8_t mark = 0;
        std::uint8_t enabled = 1;
        std::string shown;
        std::string key;
    };

    // The arrows come from the two pictures (none when null); in the
    // display list at order 8999 when asked.
    CListBox(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t rowsShown, const char* title,
             CFont* titleFont, CFont* rowFont, const char* downArrow, const char* upArrow, bool inDisplayList);
    ~CListBox() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    // A row; its key text is the key given, or the text. The newest row
    // shows at the bottom once there are more rows than shown.
    void AddRow(const char* key, const char* text, std::int32_t value, bool enabled);
    // The text cut with "..." to the list's width less 30.
    void AddTruncatedRow(const char* key, const char* text, std::int32_t value, bool enabled);
    // Word-wraps the text into rows of the width, each starting with the
    // prefix; the list then shows from its first row and takes no clicks.
    void AddWrappedText(const char* text, const char* prefix);

    std::int32_t GetSelectedValue() const;
    const char* GetSelectedKeyText() const;
    const std::vector<Row>& GetRows() const { return rows; }
    std::int32_t GetRowTop(std::int32_t shownIndex) const;
    CKVBtn* GetUpArrow() const { return up.get(); }
    CKVBtn* GetDownArrow() const { return down.get(); }
    CKVBtn* GetThumb() const { return thumb.get(); }

    CScrollTrack track;
    std::uint8_t titleCentred = 0;
    std::uint8_t centreOnTarget = 0;
    std::uint8_t doubleClicked = 0;
    std::int32_t y = 0;
    std::uint8_t visible = 1;
    std::int32_t width = 0;
    CImage* target = nullptr;
    std::uint8_t drawn = 1;
    std::uint8_t rowsCentred = 1;
    std::uint8_t clickable = 1;
    std::uint8_t canScroll = 0;
    std::string title;
    std::vector<Row> rows;
    CFont* titleFont = nullptr;
    CFont* rowFont = nullptr;
    std::int32_t rowCount = 0;
    std::int32_t first = 0;
    std::int32_t count = 0;
    std::int32_t selected = -1;
    std::int32_t previousSelected = -1;
    std::int32_t hover = -1;
    std::int32_t x = 0;
    std::int32_t rowsTop = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::unique_ptr<CKVBtn> up;
    std::unique_ptr<CKVBtn> down;
    std::unique_ptr<CKVBtn> thumb;
    std::int32_t rowHeight = 0;
    std::uint8_t thumbMoving = 0;
    std::int32_t trackLength = 0;
    std::int32_t thumbY = 0;
    std::int32_t grab = 0;
    std::array<std::array<char, 5>, 4> codes{};

private:
    void PlaceScrollBar();
    std::int32_t Step() const;
    std::int32_t ShownRowAt(std::int32_t px, std::int32_t py) const;
    std::int32_t TitleHeight() const;
};

// Appends the text to a 1024-byte buffer holding a text; the buffer, or
// null (and the buffer unchanged) when the whole would pass 1023
// characters.
char* AppendString(const char* text, char* buffer);
