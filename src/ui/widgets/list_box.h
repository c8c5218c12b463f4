// The scrolling list of the interface: entries of varying height (text
// lines, selectable lines bound to an identity, dividers) drawn from the
// first visible entry down, with a scroll bar of two arrow buttons, a thumb
// and a ten-pixel colour track to the right of the text area. It scrolls by
// the arrows (held arrows repeat faster and faster), by dragging the
// thumb, by clicks on the track (a page) and by the wheel, and word-wraps
// texts into lines of its width.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/kvid.h"
#include "core/list.h"
#include "shell/display_list.h"
#include "ui/widgets/inputable.h"
#include "ui/widgets/scroll_track.h"

class CFont;
class CImage;
class CKVBtn;
class CPalette;
class CNewListBox;

// The longest text an entry keeps and the longest wrapped word and line.
inline constexpr std::size_t kMaxListTextLength = 255;

class CNewListBoxEntry : public CDrawable {
public:
    CNewListBoxEntry();

    int HandleEvent(CKVEvent* event) override { (void)event; return kEventNotTaken; }
    int Draw(std::int32_t /*pass*/) override { return kEventNotTaken; }
    virtual std::int32_t GetHeight() { return kEventNotTaken; }
    virtual std::int32_t GetWidth() { return kEventNotTaken; }
    virtual void Highlight() { highlighted = 1; }
    virtual void Unhighlight() { highlighted = 0; }
    virtual bool IsHighlighted() { return highlighted != 0; }
    // Strictly inside.
    virtual bool HitTest(std::int32_t px, std::int32_t py);
    virtual std::uint8_t GetFlag() { return flag; }
    virtual void SetFlag(std::uint8_t value) { flag = value; }
    virtual void SetPosition(std::int32_t newX, std::int32_t newY) {
        x = newX;
        y = newY;
    }
    virtual const char* GetText() { return ""; }
    virtual CKVID GetID() { return kNullID; }

    std::int32_t colour = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    CImage* target = nullptr;
    std::uint8_t highlighted = 0;
    std::uint8_t flag = 0;
};

// A line of text. A text wider than the width shows cut, ending in "...".
class CNewListBoxString : public CNewListBoxEntry {
public:
    CNewListBoxString(CFont* font, const char* text, std::int32_t width, std::int32_t colour, bool centred);

    int Draw(std::int32_t pass) override;
    std::int32_t GetHeight() override;
    std::int32_t GetWidth() override { return width; }
    const char* GetText() override { return shown; }
    const char* GetFullText() const { return full; }

    CFont* font = nullptr;
    char shown[kMaxListTextLength + 1] = {};
    char full[kMaxListTextLength + 1] = {};
    std::int32_t width = 0;
    std::uint8_t centred = 0;
};

// A line bound to an identity and a value; disabled lines show greyed.
class CSelectableListBoxString : public CNewListBoxString {
public:
    CSelectableListBoxString(CFont* font, const char* text, std::int32_t width, std::int32_t colour,
                             std::int32_t value, const CKVID& identity, bool enabled);

    int Draw(std::int32_t pass) override;
    CKVID GetID() override { return identity; }

    std::int32_t value = 0;
    CKVID identity = kNullID;
    std::uint8_t enabled = 1;
};

// A horizontal line across the middle of its height.
class CNewListBoxDivider : public CNewListBoxEntry {
public:
    CNewListBoxDivider(std::int32_t height, std::int32_t width, std::int32_t colour);

    int Draw(std::int32_t pass) override;
    std::int32_t GetHeight() override { return height; }
    std::int32_t GetWidth() override { return width; }
    bool IsHighlighted() override { return false; }

    std::int32_t height = 0;
    std::int32_t width = 0;
};

// A divider 5 high drawn across its list box's width.
class CNewListBoxAdaptableDivider : public CNewListBoxEntry {
public:
    CNewListBoxAdaptableDivider(CNewListBox* owner, std::int32_t colour);

    int Draw(std::int32_t pass) override;
    std::int32_t GetHeight() override { return 5; }
    std::int32_t GetWidth() override { return kEventNotTaken; }

    CNewListBox* owner = nullptr;
};

class CNewListBox : public CList<CNewListBoxEntry*>, public CDrawable, public CInputable {
public:
    // Scroll-bar kinds: 0 normal (and any other), 1 small, 2 drop-down,
    // 3 the end-of-year report's.
    CNewListBox(std::int32_t width, std::int32_t height, std::int32_t scrollBarKind);
    // Deletes every entry and the scroll bar.
    ~CNewListBox() override;

    int HandleInput(CKVEvent* event) override { return HandleEvent(event); }
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    virtual void OnEntryClicked(CNewListBoxEntry* entry) { clicked = entry; }
    virtual void SetPosition(std::int32_t newX, std::int32_t newY);
    void SetScrollBarX(std::int32_t barX);

    // Word-wraps the text into lines of the box's width, in the colour;
    // the list then shows from its first entry.
    void AddWrappedText(const char* text, std::int32_t textColour);
    void AddSelectableEntry(const CKVID& identity, const char* text, bool enabled);
    // Adds a line of the text unless an entry already shows that text.
    void AddUniqueString(const char* text);
    // Deletes every entry; the list shows from its start again.
    void Clear() override;

    bool HasMoreBelow();
    bool CanScroll();
    float ScrollFraction();
    void ScrollToFraction(float fraction);
    void ScrollUp();
    void ScrollDown();

    CNewListBoxEntry* GetFirstVisible() const { return first != nullptr ? first->item : nullptr; }
    CKVBtn* GetUpArrow() const { return up.get(); }
    CKVBtn* GetDownArrow() const { return down.get(); }
    CKVBtn* GetThumb() const { return thumb.get(); }
    std::int32_t GetTrackX() const { return trackX; }
    std::int32_t GetTrackTop() const { return trackTop; }
    std::int32_t GetTrackLength() const { return trackLength; }
    void SetTarget(CImage* image);

    CNewListBoxEntry* clicked = nullptr;
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t barX = 0;
    Node* first = nullptr;
    std::unique_ptr<CKVBtn> up;
    std::unique_ptr<CKVBtn> down;
    std::unique_ptr<CKVBtn> thumb;
    CImage* target = nullptr;
    CScrollTrack track;
    std::int32_t trackX = 0;
    std::int32_t trackTop = 0;
    std::int32_t trackLength = 0;
    CFont* font = nullptr;
    std::int32_t colour = 0;
    std::uint8_t centred = 0;
    std::uint8_t clearClickOnUp = 1;
    std::int32_t rowOffset = 0;
    std::uint8_t thumbDragged = 0;
    std::int32_t dragOffset = 0;

private:
    void AddLine(const char* line);
    void MoveThumbToFraction();
    Node* FirstNode() const { return first != nullptr ? first : GetHead(); }
};
