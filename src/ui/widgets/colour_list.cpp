/*
 * Keeps rows of text, shows rowCount of them at a time and draws each behind a colour code. The
 * add methods fill `rows` and keep `count` equal to its size; `first` is the index of the top row
 * shown, and the wheel, arrows and thumb all scroll by changing it. HandleEvent serves the scroll
 * bar before the rows, and Draw and ShownRowAt start from `first` to place and find them.
 * PlaceScrollBar has to run before the track is measured, because it sets the trackLength that
 * Step turns into pixels per row.
 */
#include "ui/widgets/colour_list.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/event.h"
#include "core/event_ids.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "shell/palette.h"
#include "ui/interface.h"
#include "ui/widgets/button.h"
#include "ui/widgets/scroll_track.h"
#include "ui/widgets/text_buffer.h"
#include "ui/widgets/widget_support.h"

namespace {

constexpr std::size_t kMaxRowText = 255;
constexpr unsigned char kColourListSectionSign = 167;

// The byte is compared unsigned, since 167 reads as -89 where char is signed.
bool IsColourMark(char c) { return c == '%' || static_cast<unsigned char>(c) == kColourListSectionSign; }

// The length of the escape at text[i] (a colour mark and three characters,
// or a backslash and one); 0 when none starts there; -1 when the end of the
// text cuts it off.
int EscapeLength(const char* text, std::size_t i) {
    // "%123" gives 4, a backslash and n give 2, and "%12" at the end of the text gives -1. Unlike
    // HasLeadingCode, this does not ask for digits after the mark.
    const char c = text[i];
    if (IsColourMark(c)) {
        for (std::size_t k = 1; k <= 3; ++k)
            if (text[i + k] == '\0') return -1;
        return 4;
    }
    if (c == '\\') return text[i + 1] == '\0' ? -1 : 2;
    return 0;
}

// True for "%012Maps" but false for "%abcMaps", though EscapeLength counts four characters in
// both.
bool HasLeadingCode(const std::string& text) {
    return text.size() >= 4 && IsColourMark(text[0]) && std::isdigit(static_cast<unsigned char>(text[1])) != 0 &&
           std::isdigit(static_cast<unsigned char>(text[2])) != 0 && std::isdigit(static_cast<unsigned char>(text[3])) != 0;
}

std::int32_t FontHeight(const CFont* font) { return font != nullptr ? font->GetLineHeight() : 0; }

}  // namespace

char* AppendString(const char* text, char* buffer) {
    if (buffer == nullptr) return nullptr;
    // The search stops at 1024 bytes, so a buffer without a terminator gives 1024 and is refused
    // below.
    const std::size_t held = strnlen(buffer, 1024);
    const std::size_t adding = text != nullptr ? std::strlen(text) : 0;
    if (held >= 1024 || held + adding > 1023) return nullptr;
    if (adding > 0) std::memcpy(buffer + held, text, adding + 1);
    return buffer;
}

// At least one row is shown, whatever is asked for. The arrows may be missing, so the other
// methods test up and down for null; the thumb is always made and is used untested.
CListBox::CListBox(std::int32_t listX, std::int32_t listY, std::int32_t listWidth, std::int32_t rowsShown,
                   const char* titleText, CFont* titleFontIn, CFont* rowFontIn, const char* downArrow,
                   const char* upArrow, bool inDisplayList)
    : y(listY), width(listWidth), target(CVideo::GetBackBuffer()), titleFont(titleFontIn), rowFont(rowFontIn),
      rowCount(std::max(rowsShown, 1)), x(listX) {
    SetName("d");
    track.Load(0);
    char info[5];
    InterfaceColourCode(kColourInfo, info);
    if (titleText != nullptr && *titleText != '\0') title = std::string(info) + titleText;
    // The order is the index Draw uses: 1 for hovered and enabled rows, 2 for disabled rows and
    // lists without clicks, 3 for the selected row.
    const std::int32_t codeColours[4] = {kColourStandard, kColourHighlighted, kColourDisabled, kColourChosen};
    for (std::size_t i = 0; i < codes.size(); ++i) {
        char code[5];
        InterfaceColourCode(codeColours[i], code);
        std::memcpy(codes[i].data(), code, 5);
    }
    rowHeight = FontHeight(rowFont);
    // With y 100, five rows and a row font 20 pixels high, rowsTop is 120 and bottom is 5 * 20 +
    // 100 + 10 = 210. These are worked out once, so a later change of y, width or rowFont does not
    // move them.
    rowsTop = y + rowHeight;
    right = x + width;
    bottom = rowCount * rowHeight + y + 10;
    if (downArrow != nullptr) down = std::make_unique<CKVBtn>(downArrow, 0);
    if (upArrow != nullptr) up = std::make_unique<CKVBtn>(upArrow, 0);
    thumb = std::make_unique<CKVBtn>(ScrollBarPicturePath(0, ScrollBarPart::kThumb).c_str(), 0);
    for (CKVBtn* part : {up.get(), down.get(), thumb.get()})
        if (part != nullptr) {
            part->SetBoxHitTest(true);
            if (part->GetImage() != nullptr) part->GetImage()->SetHasTransparentPixels(true);
        }
    PlaceScrollBar();
    if (inDisplayList) AddToDisplayList(this, 8999, 0);
}

CListBox::~CListBox() { RemoveFromDisplayList(this); }

std::int32_t CListBox::TitleHeight() const { return FontHeight(titleFont); }

// The title's height comes from its font, so the space is left even when the title is empty. With
// rowsTop 120 and both fonts 20 high, shown row 2 starts at 120 + 20 + 10 + 40 = 190.
std::int32_t CListBox::GetRowTop(std::int32_t shownIndex) const {
    return rowsTop + TitleHeight() + 10 + shownIndex * rowHeight;
}

void CListBox::AddRow(const char* key, const char* text, std::int32_t value, bool enabled) {
    Row row;
    row.value = value;
    row.enabled = enabled ? 1 : 0;
    row.shown = text != nullptr ? text : "";
    row.key = key != nullptr ? key : row.shown;
    rows.push_back(std::move(row));
    ++count;
    // With 5 rows shown, the seventh row sets first to 2, so rows 2 to 6 are visible. canScroll
    // switches on the scroll bar in HandleEvent and Draw.
    if (count > rowCount) {
        canScroll = 1;
        first = count - rowCount;
    }
}

// Without a key the full text becomes the key, so GetSelectedKeyText still answers with the uncut
// text.
void CListBox::AddTruncatedRow(const char* key, const char* text, std::int32_t value, bool enabled) {
    const char* full = text != nullptr ? text : "";
    const std::int32_t limit = width - 30;
    if (TextWidth(rowFont, full) < limit) {
        AddRow(key != nullptr ? key : full, full, value, enabled);
        return;
    }
    // Characters are counted while their widths stay below the limit;
    // escapes count no width and are never cut in two.
    const std::size_t length = std::strlen(full);
    std::size_t n = 0;
    // w already includes character n, the next one to take, so the characters taken stay narrower
    // than the limit. With 10-pixel letters and a limit of 35, w goes 10, 20, 30, 40 and the loop
    // stops at n = 3.
    std::int32_t w = length > 0 ? CharWidth(rowFont, full[0]) : 0;
    while (w < limit && n < length) {
        const int escape = EscapeLength(full, n);
        if (escape < 0) break;
        n += escape > 0 ? static_cast<std::size_t>(escape) : 1;
        // An escape starting at n adds nothing here; the next round steps over it whole.
        if (n < length && EscapeLength(full, n) == 0) w += CharWidth(rowFont, full[n]);
    }
    n = std::min(n, length);
    std::string shown(full, n);
    shown += "...";
    AddRow(key != nullptr ? key : full, shown.c_str(), value, enabled);
}

// Letters gather in `word`, which joins `line` at a space; a row is added at a line break or when
// the two together pass the width. `running` is their joint width in pixels, without the prefix.
void CListBox::AddWrappedText(const char* text, const char* prefix) {
    clickable = 0;
    rowsCentred = 0;
    const char* lead = prefix != nullptr ? prefix : "";
    TextBuffer<kMaxRowText> line;
    TextBuffer<kMaxRowText> word;
    line.Assign(lead);
    const std::size_t leadLength = line.size();
    std::int32_t running = 0;
    const char* p = text != nullptr ? text : "";
    for (std::size_t i = 0; p[i] != '\0'; ++i) {
        const char c = p[i];
        // Tested before EscapeLength, which would take a backslash and n for an ordinary escape. A
        // carriage return and a line feed each end a row, so the pair leaves a row with just the
        // prefix between.
        if (c == '\n' || c == '\r' || (c == '\\' && p[i + 1] == 'n')) {
            line.Append(word.c_str());
            AddRow(nullptr, line.c_str(), 0, true);
            line.Assign(lead);
            word.Clear();
            running = 0;
            if (c == '\\') ++i;
        } else if (c == ' ') {
            line.Append(word.c_str());
            line.Append(' ');
            word.Clear();
            running += CharWidth(rowFont, ' ');
        } else if (const int escape = EscapeLength(p, i); escape != 0) {
            if (escape < 0) break;  // cut off by the end: the text ends here
            // The escape joins the word without adding to running, and whole, so it is never split
            // between two rows.
            for (int k = 0; k < escape; ++k) word.Append(p[i + static_cast<std::size_t>(k)]);
            i += static_cast<std::size_t>(escape) - 1;
        } else {
            word.Append(c);
            running += CharWidth(rowFont, c);
            if (running > width) {
                // If the line holds anything besides the prefix, it goes out and the word starts
                // the next row. A word too wide by itself is broken before c: at width 100 with
                // 10-pixel letters, the eleventh makes 110, so ten go out and the eleventh starts
                // the next row.
                if (line.size() > leadLength) {
                    AddRow(nullptr, line.c_str(), 0, true);
                    line.Assign(lead);
                } else {
                    std::string broken(word.c_str(), word.size() > 0 ? word.size() - 1 : 0);
                    TextBuffer<kMaxRowText> row;
                    row.Assign(lead);
                    row.Append(broken.c_str());
                    AddRow(nullptr, row.c_str(), 0, true);
                    word.Clear();
                    word.Append(c);
                }
                running = TextWidth(rowFont, word.c_str());
            }
        }
    }
    line.Append(word.c_str());
    // Because of this space even an empty text gives one row.
    line.Append(' ');
    if (!line.empty()) AddRow(nullptr, line.c_str(), 0, true);
    // AddRow has scrolled to the newest row; this goes back to the start of the text.
    first = 0;
}

std::int32_t CListBox::GetSelectedValue() const {
    return selected >= 0 && selected < count ? rows[static_cast<std::size_t>(selected)].value : -1;
}

// The pointer leads into the row's own string and must not be kept while rows are added, since the
// vector may move them.
const char* CListBox::GetSelectedKeyText() const {
    return selected >= 0 && selected < count ? rows[static_cast<std::size_t>(selected)].key.c_str() : nullptr;
}

// Thumb travel per scrolled row in 16.16 fixed point, which keeps the fraction. A track of 90
// pixels with 4 rows out of view gives 1474560, or 22.5 pixels, so first = 3 puts the thumb 67
// pixels down. The product is 64-bit to avoid overflow, and the test of extra avoids a division by
// zero.
std::int32_t CListBox::Step() const {
    const std::int32_t extra = count - rowCount;
    return extra > 0 ? static_cast<std::int32_t>((static_cast<std::int64_t>(trackLength) * 65536) / extra) : 0;
}

void CListBox::PlaceScrollBar() {
    if (up != nullptr) up->SetPosition(right, rowsTop + TitleHeight());
    if (down != nullptr) down->SetPosition(right, bottom + 8);
    const std::int32_t upY = up != nullptr ? up->GetPosition().y : rowsTop + TitleHeight();
    const std::int32_t U = up != nullptr ? up->GetHeight() : 0;
    const std::int32_t downY = down != nullptr ? down->GetPosition().y : bottom + 8;
    trackLength = downY - (upY + U);
    if (!thumbMoving)
        thumb->SetPosition(right, upY + U / 2 + static_cast<std::int32_t>((static_cast<std::int64_t>(first) * Step()) >> 16));
}

// The answer is an index into rows, not a place on screen. Both edges belong to a row, so a point
// on the edge shared by two gives the upper one.
std::int32_t CListBox::ShownRowAt(std::int32_t px, std::int32_t py) const {
    if (px < x || px > right) return -1;
    for (std::int32_t i = 0; i < rowCount && first + i < count; ++i) {
        const std::int32_t top = GetRowTop(i);
        if (py >= top && py <= top + rowHeight) return first + i;
    }
    return -1;
}

int CListBox::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    const std::uint16_t type = event->GetType();
    const WidgetInput input = ReadWidgetInput(event);
    const std::int32_t extraRows = std::max(count - rowCount, 0);

    if (canScroll) {
        PlaceScrollBar();
        const std::int32_t upY = up != nullptr ? up->GetPosition().y : rowsTop + TitleHeight();
        const std::int32_t upX = up != nullptr ? up->GetPosition().x : right;
        const std::int32_t upW = up != nullptr ? up->GetWidth() : 0;
        const std::int32_t U = up != nullptr ? up->GetHeight() : 0;
        const std::int32_t downY = down != nullptr ? down->GetPosition().y : bottom + 8;
        const std::int32_t s = Step();
        if (thumbMoving) {
            std::int32_t chosen = 0;
            // Picks the last row whose thumb place is not below thumbY. With steps of 22.5 pixels
            // from 100, thumbY 150 is past row 2 (145) but not row 3 (167), so first becomes 2.
            for (std::int32_t i = 0; i <= extraRows; ++i)
                if (thumbY >= upY + U / 2 + static_cast<std::int32_t>((static_cast<std::int64_t>(i) * s) >> 16)) chosen = i;
            first = chosen;
        }
        if (up != nullptr) up->HandleEvent(event);
        if (down != nullptr) down->HandleEvent(event);
        thumb->HandleEvent(event);
        if (type == _CKVEVT_MOUSELBDOWN_) {
            if (thumb->state == 1) {
                // The cursor's distance from the thumb's top is subtracted again while dragging,
                // so the spot that was grabbed stays the reference.
                grab = input.y - thumb->GetScreenPosition().y;
                return kEventTaken;
            }
            // A press in the middle half of the bar moves to that point: an arrow 16 pixels wide
            // at 200 gives 204 to 212. first follows at the next event, in the loop above.
            if (upX + upW / 4 <= input.x && input.x <= upX + 3 * (upW / 4) && upY + U <= input.y && input.y <= downY) {
                thumbY = input.y;
                thumbMoving = 1;
                return kEventTaken;
            }
        }
        if (type == _CKVEVT_MOUSEWHEEL_ && x < input.x && input.x < right && rowsTop < input.y && input.y < bottom) {
            first = std::clamp(first + input.extra, 0, extraRows);
            return kEventTaken;
        }
        if (type == _CKVEVT_MOUSELBHELD_ && thumb->state == 1) {
            if (up != nullptr) up->Release();
            if (down != nullptr) down->Release();
            thumbY = std::clamp(input.y - grab, upY + U / 2, upY + U / 2 + trackLength);
            thumbMoving = 1;
            return kEventTaken;
        }
    }

    // Lets the owner compare the selection before and after the event. Events taken by the scroll
    // bar return earlier and leave previousSelected and doubleClicked as they were.
    previousSelected = selected;
    doubleClicked = 0;
    if (type == _CKVEVT_MOUSELBUP_ || type == _CKVEVT_KEYUP_) {
        thumbMoving = 0;
        thumb->Release();
    }
    if (canScroll) {
        if (up != nullptr && up->fired) {
            first = std::max(first - 1, 0);
            // Were the thumb still moving, the loop above would overwrite first at the next event.
            thumbMoving = 0;
        }
        if (down != nullptr && down->fired) {
            first = std::min(first + 1, extraRows);
            thumbMoving = 0;
        }
    }
    if (!clickable || count == 0) return kEventNotTaken;
    if ((type == _CKVEVT_MOUSELBUP_ || type == _CKVEVT_MOUSELBDOUBLECLICK_) && input.input) {
        const std::int32_t row = ShownRowAt(input.x, input.y);
        if (row >= 0 && rows[static_cast<std::size_t>(row)].enabled) {
            doubleClicked = type == _CKVEVT_MOUSELBDOUBLECLICK_ ? 1 : 0;
            PlayWidgetSound(0);
            selected = row;
            return kEventTaken;
        }
    }
    const Point cursor = input.input ? Point{input.x, input.y} : WidgetCursor();
    hover = ShownRowAt(cursor.x, cursor.y);
    return kEventNotTaken;
}

int CListBox::Draw(std::int32_t /*pass*/) {
    if (!visible || !drawn || target == nullptr) return 0;
    if (canScroll) {
        PlaceScrollBar();
        const std::int32_t upY = up != nullptr ? up->GetPosition().y : rowsTop + TitleHeight();
        const std::int32_t U = up != nullptr ? up->GetHeight() : 0;
        const std::int32_t downY = down != nullptr ? down->GetPosition().y : bottom + 8;
        const std::int32_t left = (up != nullptr ? up->GetPosition().x + up->GetWidth() / 2 : right) - 5;
        track.Draw(target, left, upY + U, downY);
        for (CKVBtn* part : {up.get(), down.get(), thumb.get()})
            if (part != nullptr) part->Draw(0);
    }
    const std::int32_t info = GetInterfaceColour(kColourInfo);
    if (!title.empty() && titleFont != nullptr) {
        const std::string text = "%000" + title;
        if (titleCentred) {
            const std::int32_t centre = centreOnTarget ? target->GetWidth() / 2 : x + (right - x) / 2;
            titleFont->DrawCentred(text.c_str(), centre, rowsTop, *target, info);
        } else {
            titleFont->DrawLeft(text.c_str(), x, rowsTop, *target, info);
        }
    }
    for (std::int32_t i = 0; i < rowCount && first + i < count; ++i) {
        const std::int32_t index = first + i;
        const Row& row = rows[static_cast<std::size_t>(index)];
        std::string text;
        // Selected and hovered rows lose their own leading code, so the list's colour holds:
        // "%012Maps" becomes "Maps" behind the list's code. Other rows keep theirs after it.
        const std::string own = HasLeadingCode(row.shown) ? row.shown.substr(4) : row.shown;
        if (clickable) {
            if (index == selected)
                text = std::string(codes[3].data()) + own;
            else if (index == hover)
                text = std::string(codes[1].data()) + own;
            else
                text = std::string(codes[row.enabled ? 1 : 2].data()) + row.shown;
        } else {
            text = std::string(codes[2].data()) + row.shown;
        }
        // Centred rows use the title font, while their spacing still comes from the row font.
        CFont* font = rowsCentred ? titleFont : rowFont;
        if (font == nullptr) continue;
        const std::int32_t rowY = GetRowTop(i);
        if (rowsCentred) {
            const std::int32_t centre = centreOnTarget ? target->GetWidth() / 2 : x + (right - x) / 2;
            font->DrawCentred(text.c_str(), centre, rowY, *target, info);
        } else {
            font->DrawLeft(text.c_str(), x, rowY, *target, info);
        }
    }
    return 0;
}
