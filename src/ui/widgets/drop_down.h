// The drop-down list and the one-line text entry box.
//
// A drop-down is a closed field that shows the current choice and a button
// that opens a list below it; a click on a selectable entry chooses it and
// closes the list, a click on a heading does nothing, and a click anywhere
// off the open background closes it unchanged. Parts of the state not shown
// are parked at (-1000, -1000).
//
// An edit box takes the keys while it has the focus (a left-button up on
// it gives the focus, one anywhere else takes it away), scrolls sideways to
// keep the cursor in view and can refuse letters or separators.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/display_list.h"
#include "ui/widgets/inputable.h"

class CFont;
class CImage;
class CKVBtn;
class CNewListBox;
class CNewListBoxEntry;
class CSelectableListBoxString;
class CSprite;

class CDropDown : public CDrawable {
public:
    // The width of the list's lines.
    static constexpr std::int32_t kListWidth = 110;
    // Shows the text of "DROPDOWN_NO_SELECTION" while nothing is chosen.
    CDropDown();
    // Shows the caption while nothing is chosen.
    explicit CDropDown(const char* caption);
    ~CDropDown() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    // Places the parts of the current state; the others go off the screen.
    void SetPosition(std::int32_t x, std::int32_t y);
    // The entry of that text (letter case aside), or a new one at the end;
    // the first entry added is the choice.
    CSelectableListBoxString* AddItem(const char* text, std::int32_t value, bool selectable = true);
    // An upper-case line that is never chosen (unless one of that text is
    // listed already).
    void AddHeading(const char* text);
    // The choice's value; -1 when nothing is chosen.
    std::int32_t GetSelectedValue() const;
    // Every entry goes, and with them the choice.
    void Clear();

    bool IsClosed() const { return closed_ != 0; }
    void Open() { closed_ = 0; }
    void Close() { closed_ = 1; }
    CNewListBox* GetList() const { return list_.get(); }
    CNewListBoxEntry* GetSelection() const { return selection_; }
    void SetSelection(CNewListBoxEntry* entry) { selection_ = entry; }
    const char* GetEmptyText() const { return emptyText_.c_str(); }
    std::int32_t GetX() const { return x_; }
    std::int32_t GetY() const { return y_; }
    CSprite* GetOpenBackground() const { return openBack_.get(); }
    CKVBtn* GetClosedButton() const { return closedButton_.get(); }
    CKVBtn* GetOpenButton() const { return openButton_.get(); }

private:
    CNewListBoxEntry* FindText(const char* text) const;

    std::unique_ptr<CNewListBox> list_;
    CNewListBoxEntry* selection_ = nullptr;
    CFont* font_ = nullptr;
    std::unique_ptr<CSprite> closedBack_;
    std::unique_ptr<CSprite> openBack_;
    std::unique_ptr<CKVBtn> closedButton_;
    std::unique_ptr<CKVBtn> openButton_;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::uint8_t closed_ = 1;
    std::string emptyText_;
};

class CEditBox : public CDrawable, public CInputable {
public:
    // The box's text starts at (x, y); it holds at most `maximum`
    // characters and shows what fits in `width` pixels.
    CEditBox(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t maximum, CFont* font,
             CImage* target, const char* initial = nullptr);

    int HandleEvent(CKVEvent* event) override;
    int HandleInput(CKVEvent* event) override { return HandleEvent(event); }
    int Draw(std::int32_t pass) override;

    void Clear();
    // The text, cut to the maximum; the cursor goes to its start.
    void SetText(const char* text);
    const char* GetText() const { return text_.data(); }
    std::int32_t GetLength() const;

    std::int32_t GetCursor() const { return cursor_; }
    std::int32_t GetScroll() const { return scroll_; }
    std::int32_t GetMaximum() const { return capacity_ - 2; }
    bool IsFocused() const { return focused_ != 0; }
    bool IsCursorShown() const { return cursorShown_ != 0; }
    void SetFocus(bool focus) {
        focused_ = focus ? 1 : 0;
        cursorShown_ = focused_;
    }
    bool WasEntered() const { return entered_ != 0; }
    void SetEntered(bool value) { entered_ = value ? 1 : 0; }

    std::uint8_t digitsOnly = 0;
    std::uint8_t shadowed = 0;
    std::uint8_t noSeparators = 0;
    std::uint8_t password = 0;
    std::uint16_t colour = 0xFFFF;

private:
    void ApplyKey(std::int32_t code);
    void Insert(char c);
    // The summed widths (each character's width + 1) of [from, to).
    std::int32_t SpanWidth(std::int32_t from, std::int32_t to) const;
    void DeriveScroll();

    CImage* target_ = nullptr;
    CFont* font_ = nullptr;
    std::vector<char> text_;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t right_ = 0;
    std::int32_t bottom_ = 0;
    std::int32_t cursor_ = 0;
    std::int32_t capacity_ = 2;
    std::int32_t blink_ = 0;
    std::uint8_t focused_ = 1;
    std::uint8_t cursorShown_ = 1;
    std::int32_t scroll_ = 0;
    std::int32_t width_ = 0;
    std::uint8_t entered_ = 0;
};
