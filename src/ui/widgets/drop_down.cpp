/*
 * Two widgets: a drop-down that swaps between closed and open pictures around a list, and a
 * one-line edit box. The drop-down's state is closed_, and SetPosition turns it into places on
 * screen, so it has to be called after each change of closed_. The edit box keeps a
 * zero-terminated text with cursor_ and scroll_ as indexes into it. Released keys go through
 * ApplyKey, which moves the cursor, deletes or calls Insert, and Draw shows the text from scroll_
 * on.
 */
#include "ui/widgets/drop_down.h"

#include <algorithm>
#include <cstring>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/new_text.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/widgets/button.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/text_buffer.h"
#include "ui/widgets/widget_support.h"

namespace {

// Parts not in use wait here, off the screen. HandleEvent offers events to the list and both
// buttons in either state, so only their place keeps hidden ones from being hit.
constexpr std::int32_t kDropDownParked = -1000;

// Relies on the mouse events having consecutive ids from the move to the double click.
bool IsMouseEvent(std::uint16_t type) { return type >= _CKVEVT_MOUSEMOVE_ && type <= _CKVEVT_MOUSELBDOUBLECLICK_; }

}  // namespace

// ---------------------------------------------------------------- CDropDown

CDropDown::CDropDown() : CDropDown(GetText("DROPDOWN_NO_SELECTION")) {}

CDropDown::CDropDown(const char* caption) : emptyText_(caption != nullptr ? caption : "") {
    SetName("d");
    list_ = std::make_unique<CNewListBox>(kListWidth, 85, 2);
    list_->rowOffset = -6;
    list_->colour = GetInterfaceColour(kColourDropdown);
    font_ = GetFont("14.bmp");
    closedBack_ = std::make_unique<CSprite>(GetInterfaceImagePath("ibb\\bg_dropdown_1.bmp").c_str());
    openBack_ = std::make_unique<CSprite>(GetInterfaceImagePath("ibb\\bg_dropdown_2.bmp").c_str());
    closedButton_ = std::make_unique<CKVBtn>(GetInterfaceImagePath("ibb\\btn_dropdown_1.bmp").c_str(), 0);
    openButton_ = std::make_unique<CKVBtn>(GetInterfaceImagePath("ibb\\btn_dropdown_2.bmp").c_str(), 0);
    for (CKVBtn* button : {closedButton_.get(), openButton_.get()}) button->SetBoxHitTest(true);
    // Must be set before SetPosition, which lays the parts out by it.
    closed_ = 1;
    SetPosition(0, 0);
}

CDropDown::~CDropDown() = default;

// At x 100 and y 50 the button in use goes to (232, 54) and the open list to (110, 83). x_ and y_
// are kept so that the layout can be repeated after a change of state.
void CDropDown::SetPosition(std::int32_t x, std::int32_t y) {
    x_ = x;
    y_ = y;
    if (closed_) {
        closedButton_->SetPosition(x + 132, y + 4);
        closedBack_->SetPosition(x, y);
        openButton_->SetPosition(kDropDownParked, kDropDownParked);
        openBack_->SetPosition(kDropDownParked, kDropDownParked);
        list_->SetPosition(kDropDownParked, kDropDownParked);
    } else {
        closedButton_->SetPosition(kDropDownParked, kDropDownParked);
        closedBack_->SetPosition(kDropDownParked, kDropDownParked);
        openButton_->SetPosition(x + 132, y + 4);
        openBack_->SetPosition(x, y);
        list_->SetPosition(x + 10, y + 33);
        // The shift is relative to barX, so it needs the list's own SetPosition to have set barX
        // just before; Draw comes through here for every frame.
        list_->SetScrollBarX(list_->barX + 12);
    }
}

// Headings are searched too, so an item and a heading cannot share a text, even in different case.
CNewListBoxEntry* CDropDown::FindText(const char* text) const {
    for (auto* node = list_->GetHead(); node != nullptr; node = node->next)
        if (SameTextIgnoringCase(node->item->GetText(), text)) return node->item;
    return nullptr;
}

// A text already listed gives back its entry with the old value and flag, or null when it is a
// heading. A new entry is handed to the list, and the pointer returned must not be kept past
// Clear.
CSelectableListBoxString* CDropDown::AddItem(const char* text, std::int32_t value, bool selectable) {
    const char* shown = text != nullptr ? text : "";
    if (CNewListBoxEntry* known = FindText(shown)) {
        // A heading of that text is no item to answer with.
        return dynamic_cast<CSelectableListBoxString*>(known);
    }
    auto* entry = new CSelectableListBoxString(font_, shown, kListWidth, GetInterfaceColour(kColourDropdown), value,
                                               kNullID, true);
    entry->SetFlag(selectable ? 1 : 0);
    entry->target = list_->target;
    list_->AddTail(entry);
    // The first item becomes the choice without a click.
    if (selection_ == nullptr) selection_ = entry;
    list_->clicked = entry;
    return entry;
}

void CDropDown::AddHeading(const char* text) {
    const char* shown = text != nullptr ? text : "";
    if (FindText(shown) != nullptr) return;
    TextBuffer<kMaxListTextLength> upper;
    upper.Assign(shown);
    char line[kMaxListTextLength + 1];
    // UpperCaseText works in place, so it gets a writable copy.
    std::memcpy(line, upper.c_str(), upper.size() + 1);
    UpperCaseText(line);
    auto* entry = new CNewListBoxString(font_, line, kListWidth, GetInterfaceColour(kColourDisabled), false);
    entry->target = list_->target;
    list_->AddTail(entry);
}

// The cast gives null both for no choice and for an entry of another type; either way the answer
// is -1.
std::int32_t CDropDown::GetSelectedValue() const {
    const auto* chosen = dynamic_cast<const CSelectableListBoxString*>(selection_);
    return chosen != nullptr ? chosen->value : -1;
}

void CDropDown::Clear() {
    // The choice goes with its entry: it must never point at a deleted one.
    selection_ = nullptr;
    list_->Clear();
}

int CDropDown::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    int answer = list_->HandleEvent(event);
    if (answer != kEventNotTaken) {
        CNewListBoxEntry* chosen = list_->clicked;
        // Only a different entry with its flag set becomes the choice and closes the list. Other
        // events the list takes, such as a click on the current choice, leave it open.
        if (chosen != nullptr && chosen != selection_ && chosen->GetFlag() != 0) {
            selection_ = chosen;
            closed_ = 1;
            SetPosition(x_, y_);
        }
        return answer;
    }
    answer = closedButton_->HandleEvent(event);
    if (answer != kEventNotTaken) {
        // The button also takes the press, but the drop-down opens only once the click is
        // complete.
        if (closedButton_->clicked) {
            closed_ = 0;
            SetPosition(x_, y_);
        }
        return answer;
    }
    answer = openButton_->HandleEvent(event);
    if (answer != kEventNotTaken) {
        if (openButton_->clicked) {
            closed_ = 1;
            SetPosition(x_, y_);
        }
        return answer;
    }
    // While open, a mouse event off the open background closes the drop-down, even a mere move.
    // Events on the background are taken too, so the owner can keep them from what lies beneath.
    if (!closed_ && IsMouseEvent(event->GetType())) {
        const WidgetInput input = ReadWidgetInput(event);
        const Point at = openBack_->GetPosition();
        const bool onBack = input.x >= at.x && input.x < at.x + openBack_->GetWidth() && input.y >= at.y &&
                            input.y < at.y + openBack_->GetHeight();
        if (!onBack) {
            closed_ = 1;
            SetPosition(x_, y_);
        }
        return kEventTaken;
    }
    return kEventNotTaken;
}

int CDropDown::Draw(std::int32_t pass) {
    SetPosition(x_, y_);
    if (closed_) {
        closedBack_->Draw(pass);
        closedButton_->Draw(pass);
    } else {
        openBack_->Draw(pass);
        openButton_->Draw(pass);
        list_->Draw(pass);
    }
    CImage* target = CVideo::GetBackBuffer();
    if (font_ == nullptr || target == nullptr) return 0;
    // Drawn after the pictures so that the text lies on top of them.
    if (selection_ != nullptr)
        font_->DrawLeft(selection_->GetText(), x_ + 10, y_ + 7, *target, GetInterfaceColour(kColourInfo));
    else
        font_->DrawLeft(emptyText_.c_str(), x_ + 10, y_ + 6, *target, GetInterfaceColour(kColourAlert));
    return 0;
}

// ----------------------------------------------------------------- CEditBox

namespace {

// The codes of F1 to F11 and of their Shift forms (245 to 266): keys, not
// characters (a typed character above 127 comes as a negative code), so
// F11's screenshot taken while the box has the focus adds no letter.
constexpr std::int32_t kFirstFunctionKeyCode = 245;
constexpr std::int32_t kLastFunctionKeyCode = 266;

bool IsIgnoredKey(std::int32_t code) {
    if (code >= kFirstFunctionKeyCode && code <= kLastFunctionKeyCode) return true;
    switch (code) {
        // 37, 92 and 167 are the percent sign, the backslash and the section sign, which start
        // escapes in the colour-coded list; -89 is the section sign as a signed char.
        case 1: case 2: case 5: case 9: case 14: case 18: case 27:
        case 37: case 92: case 124: case 167: case -89: case 267:
            return true;
        default:
            return false;
    }
}

bool DropDownIsSeparator(char c) { return c == ',' || c == '/' || c == ':' || c == ';' || c == '\\'; }

}  // namespace

// A negative maximum counts as 0. The buffer is zero-filled and four bytes longer than the
// maximum, which leaves room for the terminator, and it must exist before SetText writes to it.
// Without a font bottom_ equals y, so no click can land inside.
CEditBox::CEditBox(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t maximum, CFont* font,
                   CImage* target, const char* initial)
    : target_(target), font_(font), x_(x), y_(y), width_(width) {
    SetName("d");
    maximum = std::max(maximum, 0);
    text_.assign(static_cast<std::size_t>(maximum) + 4, '\0');
    capacity_ = maximum + 2;
    right_ = x + width;
    bottom_ = y + (font != nullptr ? font->GetLineHeight() : 0);
    if (initial != nullptr) SetText(initial);
}

std::int32_t CEditBox::GetLength() const { return static_cast<std::int32_t>(std::strlen(text_.data())); }

void CEditBox::Clear() {
    std::fill(text_.begin(), text_.end(), '\0');
    entered_ = 0;
    scroll_ = 0;
    cursor_ = 0;
}

// Unlike Clear, this leaves entered_ alone. The cursor goes to the start, so Enter has no effect
// until the cursor has moved.
void CEditBox::SetText(const char* text) {
    std::fill(text_.begin(), text_.end(), '\0');
    // strncpy writes no terminator when the text fills the maximum; the zeros filled in above
    // supply it.
    if (text != nullptr) std::strncpy(text_.data(), text, static_cast<std::size_t>(GetMaximum()));
    cursor_ = 0;
    scroll_ = 0;
}

// Adds one pixel per character, so three letters 8 pixels wide give 27.
std::int32_t CEditBox::SpanWidth(std::int32_t from, std::int32_t to) const {
    std::int32_t sum = 0;
    for (std::int32_t i = std::max(from, 0); i < to && text_[static_cast<std::size_t>(i)] != '\0'; ++i)
        sum += CharWidth(font_, text_[static_cast<std::size_t>(i)]) + 1;
    return sum;
}

// Finds the smallest scroll that leaves the text up to the cursor within the width. At width 40
// with 9 pixels per character and the cursor at 6, the spans are 54, 45 and 36, so scroll_ becomes
// 2.
void CEditBox::DeriveScroll() {
    scroll_ = 0;
    while (scroll_ < cursor_ && SpanWidth(scroll_, cursor_) > width_) ++scroll_;
}

void CEditBox::Insert(char c) {
    if (noSeparators && DropDownIsSeparator(c)) return;
    if (digitsOnly && (c < '0' || c > '9')) return;
    const std::int32_t length = GetLength();
    const std::int32_t maximum = GetMaximum();
    if (length >= maximum || cursor_ >= maximum) return;
    char* text = text_.data();
    // The extra byte moves the terminator along. In "abd" with the cursor at 2, the d and the
    // terminator move up one place and c goes into the gap.
    std::memmove(text + cursor_ + 1, text + cursor_, static_cast<std::size_t>(length - cursor_) + 1);
    text[cursor_] = c;
    ++cursor_;
    if (SpanWidth(scroll_, cursor_) > width_) ++scroll_;
}

void CEditBox::ApplyKey(std::int32_t code) {
    char* text = text_.data();
    const std::int32_t length = GetLength();
    switch (code) {
        case 3:
            if (cursor_ > 0) --cursor_;
            // The scroll must not pass the cursor, or the cursor would lie left of the visible
            // text.
            scroll_ = std::min(scroll_, cursor_);
            return;
        case 4:
            if (cursor_ < length) ++cursor_;
            DeriveScroll();
            return;
        case 7:
            if (cursor_ < length)
                std::memmove(text + cursor_, text + cursor_ + 1, static_cast<std::size_t>(length - cursor_));
            return;
        case 8:
            if (cursor_ > 0) {
                --cursor_;
                // length is still the old one, so the count includes the terminator: removing the
                // last letter of "abc" moves just that one byte.
                std::memmove(text + cursor_, text + cursor_ + 1, static_cast<std::size_t>(length - cursor_));
                scroll_ = std::min(scroll_, cursor_);
            }
            return;
        case 10:
        case 13:
            // Only after the cursor moved into a text: a text put in the box
            // is not taken by an Enter before the player touched it.
            if (cursor_ > 0) entered_ = 1;
            return;
        case 16:
            cursor_ = 0;
            DeriveScroll();
            return;
        case 17:
            cursor_ = length;
            DeriveScroll();
            return;
        default:
            if (IsIgnoredKey(code)) return;
            // Characters above 127 come as negative codes; the mask keeps their byte, so -28
            // becomes 228.
            Insert(static_cast<char>(code & 0xFF));
            return;
    }
}

int CEditBox::HandleEvent(CKVEvent* event) {
    if (event == nullptr || text_.empty()) return kEventNotTaken;
    const std::uint16_t type = event->GetType();
    const WidgetInput input = ReadWidgetInput(event);
    if (type == _CKVEVT_MOUSELBUP_) {
        const bool inside = x_ < input.x && input.x < right_ && y_ < input.y && input.y < bottom_;
        // A click outside takes the focus away, and keys are then ignored.
        focused_ = inside ? 1 : 0;
        cursorShown_ = focused_;
        if (inside) blink_ = 0;
        return kEventTaken;
    }
    if (type == _CKVEVT_KEYUP_ && focused_) {
        ApplyKey(input.code);
        return kEventTaken;
    }
    if (type == _CKVEVT_TICK_ANIMATIONS_ && focused_) {
        // The cursor changes between shown and hidden on every tenth tick while focused. The tick
        // is not taken, so others can use it.
        if (++blink_ % 10 == 0) cursorShown_ = cursorShown_ ? 0 : 1;
    }
    return kEventNotTaken;
}

int CEditBox::Draw(std::int32_t /*pass*/) {
    if (target_ == nullptr || font_ == nullptr) return 0;
    // The characters from the scroll on that fit the width.
    char shown[256];
    std::int32_t count = 0;
    std::int32_t used = 0;
    for (std::int32_t i = scroll_; i < capacity_ && text_[static_cast<std::size_t>(i)] != '\0' &&
                                   count < static_cast<std::int32_t>(sizeof shown) - 1;
         ++i) {
        const std::int32_t w = CharWidth(font_, text_[static_cast<std::size_t>(i)]);
        // The text stays strictly narrower than the width: at 40 with 8-pixel letters, four are
        // drawn, as the fifth would reach 40.
        if (used + w >= width_) break;
        used += w;
        shown[count++] = password ? '*' : text_[static_cast<std::size_t>(i)];
    }
    shown[count] = '\0';
    if (shadowed)
        font_->DrawLeftShadowed(shown, x_, y_, *target_, colour);
    else
        font_->DrawLeft(shown, x_, y_, *target_, colour);
    // The cursor is written straight into the picture as 16-bit pixels, so other depths show none.
    if (focused_ && cursorShown_ && target_->GetBitsPerPixel() == 16) {
        std::int32_t c = 0;
        for (std::int32_t i = scroll_; i < cursor_ && i - scroll_ < count && c < width_; ++i)
            c += CharWidth(font_, password ? '*' : text_[static_cast<std::size_t>(i)]);
        const std::uint16_t white = 0xFFFF;
        if (std::uint8_t* bits = target_->GetBits()) {
            // Rows and columns are clipped to the picture, because a write outside it would hit
            // other memory.
            for (std::int32_t row = std::max(y_, 0); row <= bottom_ - 3 && row < target_->GetHeight(); ++row) {
                // The pitch is in bytes, so the row offset is added before the cast to 16-bit
                // pixels.
                auto* line = reinterpret_cast<std::uint16_t*>(bits + static_cast<std::ptrdiff_t>(row) * target_->GetPitch());
                for (std::int32_t column = x_ + c; column < x_ + c + 2; ++column)
                    if (column >= 0 && column < target_->GetWidth()) line[column] = white;
            }
        }
        target_->ReleaseBits();
    }
    return 0;
}
