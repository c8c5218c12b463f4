/*
 * Stacks drawable entries of differing heights from `first` downwards and moves `first` by whole
 * entries to scroll. The thumb's place is worked out from the heights above `first`; dragging runs
 * the other way, from the thumb to `first`. A null `first` stands for the head, so a newly filled
 * list shows from its top. Entry places are not kept in step while filling or scrolling:
 * HandleEvent and Draw each lay out the visible entries as they walk them. Text entries copy the
 * box's font, width and target when added, so a later change of font or width does not reach them.
 */
#include "ui/widgets/list_box.h"

#include <algorithm>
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


CImage* BackBuffer() { return CVideo::GetBackBuffer(); }

}  // namespace

// --------------------------------------------------------------- entries

CNewListBoxEntry::CNewListBoxEntry() : target(BackBuffer()) { SetName("d"); }

bool CNewListBoxEntry::HitTest(std::int32_t px, std::int32_t py) {
    // Both edges are left out, so with rows 20 high at y 0 and y 20 a pointer at y 20 hits neither
    // row.
    return x < px && px < x + GetWidth() && y < py && py < y + GetHeight();
}

// Keeps the text twice: `full` for comparing and `shown` for drawing, cut once here since the
// width is not looked at again when drawing. The copies rely on TextBuffer holding at most
// kMaxListTextLength characters, as both arrays have just one byte more for the terminator.
CNewListBoxString::CNewListBoxString(CFont* textFont, const char* text, std::int32_t textWidth,
                                     std::int32_t textColour, bool textCentred)
    : font(textFont), width(textWidth), centred(textCentred ? 1 : 0) {
    colour = textColour;
    TextBuffer<kMaxListTextLength> whole;
    whole.Append(text);
    std::memcpy(full, whole.c_str(), whole.size() + 1);
    if (TextWidth(font, full) <= width) {
        std::memcpy(shown, full, whole.size() + 1);
        return;
    }
    // Characters go in while the budget left for them is positive, and
    // "..." closes the line.
    std::int32_t budget = width - 3 * TextWidth(font, ".");
    TextBuffer<kMaxListTextLength> cut;
    // With a width of 100, dots 4 wide and letters 10 wide, the budget starts at 88; the ninth
    // letter goes in with 8 left and ends the loop at -2. The size test stops at 252 characters,
    // which leaves room for the three dots within 255. A budget of zero or less from the start
    // gives just "...".
    for (std::size_t i = 0; i < whole.size() && budget > 0 && cut.size() + 3 < kMaxListTextLength; ++i) {
        cut.Append(full[i]);
        budget -= CharWidth(font, full[i]);
    }
    cut.Append("...");
    std::memcpy(shown, cut.c_str(), cut.size() + 1);
}

int CNewListBoxString::Draw(std::int32_t /*pass*/) {
    if (font == nullptr || target == nullptr) return 0;
    if (centred)
        font->DrawCentredShadowed(shown, x + width / 2, y, *target, colour);
    else
        font->DrawLeftShadowed(shown, x, y, *target, colour);
    return 0;
}

std::int32_t CNewListBoxString::GetHeight() { return font != nullptr ? font->GetLineHeight() : 0; }

CSelectableListBoxString::CSelectableListBoxString(CFont* textFont, const char* text, std::int32_t textWidth,
                                                   std::int32_t textColour, std::int32_t entryValue,
                                                   const CKVID& entryIdentity, bool entryEnabled)
    : CNewListBoxString(textFont, text, textWidth, textColour, false),
      value(entryValue),
      identity(entryIdentity),
      enabled(entryEnabled ? 1 : 0) {}

int CSelectableListBoxString::Draw(std::int32_t /*pass*/) {
    if (font == nullptr || target == nullptr) return 0;
    // Chosen at each draw, so a highlight set on a timer tick shows at the next one. Being
    // disabled wins over being highlighted.
    const std::int32_t index = !enabled ? kColourDisabled : IsHighlighted() ? kColourInfo : kColourStandard;
    font->DrawLeftShadowed(shown, x, y, *target, GetInterfaceColour(index));
    return 0;
}

CNewListBoxDivider::CNewListBoxDivider(std::int32_t dividerHeight, std::int32_t dividerWidth,
                                       std::int32_t lineColour)
    : height(dividerHeight), width(dividerWidth) {
    colour = lineColour;
}

namespace {

void HorizontalLine(CImage* target, std::int32_t colour, std::int32_t x1, std::int32_t x2, std::int32_t y) {
    // A line has a single y, so it is either wholly on the picture or skipped; the x ends are left
    // to DrawClippedLine.
    if (target == nullptr || target->GetWidth() <= 0 || y < 0 || y >= target->GetHeight()) return;
    target->SetPenColour(colour);
    target->DrawClippedLine(x1, y, x2, y);
}

}  // namespace

int CNewListBoxDivider::Draw(std::int32_t /*pass*/) {
    HorizontalLine(target, colour, x, x + width, y + height / 2);
    return 0;
}

CNewListBoxAdaptableDivider::CNewListBoxAdaptableDivider(CNewListBox* box, std::int32_t lineColour) : owner(box) {
    colour = lineColour;
}

int CNewListBoxAdaptableDivider::Draw(std::int32_t /*pass*/) {
    // Read from the box at each draw, so the line follows a change of the box's width. The box has
    // to outlive this entry unless the owner is null.
    const std::int32_t lineWidth = owner != nullptr ? owner->width : 0;
    HorizontalLine(target, colour, x, x + lineWidth, y + GetHeight() / 2);
    return 0;
}

// -------------------------------------------------------------- the box

CNewListBox::CNewListBox(std::int32_t boxWidth, std::int32_t boxHeight, std::int32_t scrollBarKind)
    : height(boxHeight), width(boxWidth), target(BackBuffer()) {
    SetName("d");
    up = std::make_unique<CKVBtn>(ScrollBarPicturePath(scrollBarKind, ScrollBarPart::kUp).c_str(), 0);
    down = std::make_unique<CKVBtn>(ScrollBarPicturePath(scrollBarKind, ScrollBarPart::kDown).c_str(), 0);
    thumb = std::make_unique<CKVBtn>(ScrollBarPicturePath(scrollBarKind, ScrollBarPart::kThumb).c_str(), 0);
    for (CKVBtn* part : {up.get(), down.get(), thumb.get()}) part->SetBoxHitTest(true);
    track.Load(scrollBarKind);
    font = GetFont("14.bmp");
    x = 0;
    y = 0;
    // Must come after the buttons are loaded, as it reads their sizes. The bar's x is its right
    // edge: with a box 160 wide and an arrow 15 wide it is 175, which puts the arrow's left edge
    // at 160, just beside the text.
    SetScrollBarX(up->GetWidth() + width);
}

CNewListBox::~CNewListBox() { DeleteAll(); }

// Both pointers lead into what DeleteAll has just freed, so they must be reset with it. FirstNode
// then falls back to the head of whatever is added next.
void CNewListBox::Clear() {
    DeleteAll();
    first = nullptr;
    clicked = nullptr;
}

// Entries take their target when they are made, so those already in the list have to be pointed at
// the new picture one by one. The Add functions give later entries the box's current target.
void CNewListBox::SetTarget(CImage* image) {
    target = image;
    for (CKVBtn* part : {up.get(), down.get(), thumb.get()}) part->SetTargetImage(image);
    for (Node* node = GetHead(); node != nullptr; node = node->next) node->item->target = image;
}

// x and y are stored first because the bar is placed from them. This also replaces a bar place set
// earlier through SetScrollBarX.
void CNewListBox::SetPosition(std::int32_t newX, std::int32_t newY) {
    x = newX;
    y = newY;
    SetScrollBarX(up->GetWidth() + width + x);
}

// The arrows sit outside the box's height, one above y and one below y + height, so the track
// between them starts at y and is as long as the box is high. The track fields are read back from
// the arrows and so must be set after both are placed.
void CNewListBox::SetScrollBarX(std::int32_t newBarX) {
    barX = newBarX;
    up->SetPosition(barX - up->GetWidth(), y - up->GetHeight());
    MoveThumbToFraction();
    down->SetPosition(barX - down->GetWidth(), y + height);
    // Half of the ten-pixel track is taken off, which centres it on the arrow.
    trackX = up->GetPosition().x + up->GetWidth() / 2 - 5;
    trackTop = up->GetPosition().y + up->GetHeight();
    trackLength = down->GetPosition().y - trackTop;
}

// The thumb travels the box's height less its own, so at fraction 1 its lower edge meets the
// bottom of the box.
void CNewListBox::MoveThumbToFraction() {
    const float place = ScrollFraction() * static_cast<float>(height - thumb->GetHeight());
    thumb->SetPosition(barX - thumb->GetWidth(), y + static_cast<std::int32_t>(place));
}

// ------------------------------------------------------------- scrolling

bool CNewListBox::HasMoreBelow() {
    // An entry that ends below the cut counts, so that a last entry partly
    // hidden can still be scrolled into view; a lone entry taller than the
    // box has nothing to scroll to.
    Node* top = FirstNode();
    std::int32_t running = 0;
    for (Node* node = top; node != nullptr; node = node->next) {
        running += node->item->GetHeight();
        // An exact fit is not "more": three entries of 20 fill a box of 60 and give false, while a
        // box of 50 gives true at the third.
        if (running > height) return top->next != nullptr;
    }
    return false;
}

bool CNewListBox::CanScroll() {
    const Node* node = FirstNode();
    return (node != nullptr && node->prev != nullptr) || HasMoreBelow();
}

// The share of the hidden height that lies above the first visible entry. Ten entries of 20 in a
// box of 90 hide 110; with the third entry on top, 40 lie above and the result is about 0.36. A
// list that fits gives 0, which also keeps the divisor above zero.
float CNewListBox::ScrollFraction() {
    std::int32_t total = 0;
    std::int32_t above = 0;
    const Node* visible = FirstNode();
    bool before = true;
    for (Node* node = GetHead(); node != nullptr; node = node->next) {
        if (node == visible) before = false;
        const std::int32_t h = node->item->GetHeight();
        total += h;
        if (before) above += h;
    }
    // Whole entries scroll, so the list may go a little past the exact end.
    return total > height ? std::min(static_cast<float>(above) / static_cast<float>(total - height), 1.0F) : 0.0F;
}

// The reverse of ScrollFraction, rounded to a whole entry. With ten entries of 20 in a box of 90,
// fraction 0.5 gives offset 55, and the third entry, ending at 60, becomes the first. Fraction 1
// gives offset 110 and the sixth entry, from which 100 still do not fit, so the closing loop moves
// on to the seventh. The thumb is left alone; callers place it.
void CNewListBox::ScrollToFraction(float fraction) {
    std::int32_t total = 0;
    for (Node* node = GetHead(); node != nullptr; node = node->next) total += node->item->GetHeight();
    const auto offset = static_cast<std::int32_t>(static_cast<float>(total - height) * fraction);
    // At or above the top the list shows its first entry again.
    if (offset <= 0) {
        first = GetHead();
        return;
    }
    std::int32_t running = 0;
    for (Node* node = GetHead(); node != nullptr; node = node->next) {
        running += node->item->GetHeight();
        if (running > offset) {
            first = node;
            break;
        }
    }
    // At or below the bottom the last entry shows whole.
    if (fraction >= 1.0F)
        while (HasMoreBelow()) first = FirstNode()->next;
}

// At the top nothing scrolls, but the thumb is set against the track's start, since a drag can
// leave it a little below while the first entry already shows.
void CNewListBox::ScrollUp() {
    Node* node = FirstNode();
    if (node != nullptr && node->prev != nullptr) {
        first = node->prev;
        MoveThumbToFraction();
    } else {
        thumb->SetPosition(thumb->GetPosition().x, trackTop);
    }
}

void CNewListBox::ScrollDown() {
    if (HasMoreBelow()) {
        first = FirstNode()->next;
        MoveThumbToFraction();
    } else {
        thumb->SetPosition(thumb->GetPosition().x, trackTop + trackLength - thumb->GetHeight());
        // Settles `first` where the remaining entries fit the box, in step with the thumb just
        // placed at the track's end.
        ScrollToFraction(1.0F);
    }
}

// ----------------------------------------------------------------- filling

void CNewListBox::AddLine(const char* line) {
    // Empty lines are dropped, so line breaks in a row leave no gap in wrapped text.
    if (line == nullptr || *line == '\0') return;
    auto* entry = new CNewListBoxString(font, line, width, colour, centred != 0);
    entry->target = target;
    AddTail(entry);
}

void CNewListBox::AddWrappedText(const char* text, std::int32_t textColour) {
    colour = textColour;
    TextBuffer<kMaxListTextLength> word;
    TextBuffer<kMaxListTextLength> line;
    // A word carries its trailing space, which counts towards the width. In a box 100 wide, a line
    // of 60 and a word of 45 make 105, so the word starts the next line.
    auto fits = [&] { return TextWidth(font, word.c_str()) + TextWidth(font, line.c_str()) < width; };
    auto placeWord = [&] {
        if (fits()) {
            line.Append(word.c_str());
        } else {
            // When the word alone is too wide and the line is empty, this adds nothing and the
            // word becomes a line by itself, which its entry later cuts with "...".
            AddLine(line.c_str());
            line.Assign(word.c_str());
        }
        word.Clear();
    };
    const char* p = text != nullptr ? text : "";
    for (; *p != '\0'; ++p) {
        const char c = *p;
        if (c == ' ') {
            word.Append(c);
            placeWord();
        } else if (c == '\n' || c == '\r') {
            placeWord();
            AddLine(line.c_str());
            line.Clear();
            // Takes "\r\n" as one break; any other two break characters in a row are likewise
            // taken together.
            if (p[1] == '\n' || p[1] == '\r') ++p;
        } else {
            word.Append(c);
        }
    }
    // The last word has no space or break after it to place it, so it is placed here before the
    // last line is added.
    placeWord();
    AddLine(line.c_str());
    first = GetHead();
}

void CNewListBox::AddSelectableEntry(const CKVID& identity, const char* text, bool enabled) {
    auto* entry = new CSelectableListBoxString(font, text, width, 0, 0, identity, enabled);
    entry->target = target;
    AddTail(entry);
}

void CNewListBox::AddUniqueString(const char* text) {
    const char* wanted = text != nullptr ? text : "";
    for (Node* node = GetHead(); node != nullptr; node = node->next) {
        auto* line = dynamic_cast<CNewListBoxString*>(node->item);
        // Compares the full text, as two long texts may look the same once cut. Dividers fail the
        // cast and are passed over, while selectable lines count as text.
        if (line != nullptr && std::strncmp(line->GetFullText(), wanted, kMaxListTextLength) == 0) return;
    }
    auto* entry = new CNewListBoxString(font, wanted, width, colour, centred != 0);
    entry->target = target;
    AddTail(entry);
}

// ------------------------------------------------------------ input, drawing

int CNewListBox::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    const std::uint16_t type = event->GetType();
    const WidgetInput input = ReadWidgetInput(event);

    if (type == _CKVEVT_MOUSELBUP_) {
        // Cleared before the entries see the release, so that afterwards `clicked` tells of this
        // release alone, unless clearClickOnUp is off.
        if (clearClickOnUp) clicked = nullptr;
        thumb->Release();
    }

    if (CanScroll()) {
        int answer = thumb->HandleEvent(event);
        const std::int32_t thumbRoom = trackLength - thumb->GetHeight();
        if (thumb->state == 1 && type == _CKVEVT_MOUSELBDOWN_) {
            // Keeps the grip point: with the thumb's top at 100 and the pointer at 106 the offset
            // is -6. When the pointer reaches 130 on a track starting at 80, p is 130 - 6 - 80 =
            // 44, and with 88 of room the fraction is 0.5.
            dragOffset = thumb->GetScreenPosition().y - input.y;
            return kEventTaken;
        }
        if (thumb->state == 1 && type == _CKVEVT_MOUSELBHELD_) {
            const std::int32_t p = std::clamp(input.y + dragOffset - trackTop, 0, std::max(thumbRoom, 0));
            const float f = thumbRoom > 0 ? static_cast<float>(p) / static_cast<float>(thumbRoom) : 0.0F;
            ScrollToFraction(f);
            // Placed from the pointer and not from `first`, so the thumb glides while the entries
            // jump one at a time.
            thumb->SetPosition(thumb->GetPosition().x,
                               trackTop + static_cast<std::int32_t>(f * static_cast<float>(thumbRoom)));
            thumbDragged = 1;
            return kEventTaken;
        }
        // The release that ends a drag stops here; further down it could page the track or click
        // an entry.
        if (type == _CKVEVT_MOUSELBUP_ && thumbDragged) {
            thumbDragged = 0;
            return kEventTaken;
        }
        if (answer != kEventNotTaken) return answer;

        answer = up->HandleEvent(event);
        // `fired` is looked at before the answer, so the scroll happens even when the arrow takes
        // the event and ends the handling.
        if (up->fired) ScrollUp();
        if (answer != kEventNotTaken) return answer;
        answer = down->HandleEvent(event);
        if (down->fired) ScrollDown();
        if (answer != kEventNotTaken) return answer;

        if (type == _CKVEVT_MOUSEWHEEL_ && input.x - x >= 0 && input.x - x < width && input.y - y >= 0 &&
            input.y - y < height) {
            if (input.extra < 1)
                ScrollUp();
            else
                ScrollDown();
            return kEventTaken;
        }
        if (type == _CKVEVT_MOUSELBUP_ && input.x - trackX >= -1 && input.x - trackX < 12 &&
            input.y - trackTop >= 0 && input.y - trackTop < trackLength) {
            const std::int32_t thumbTop = thumb->GetScreenPosition().y;
            const int direction = input.y < thumbTop ? -1 : input.y >= thumbTop + thumb->GetHeight() ? 1 : 0;
            // A page: entries scroll by one while the box's height lasts.
            std::int32_t budget = height;
            while (direction != 0 && budget > 0) {
                Node* before = FirstNode();
                if (direction < 0)
                    ScrollUp();
                else
                    ScrollDown();
                if (FirstNode() == before) break;
                budget -= FirstNode()->item->GetHeight();
                if (FirstNode()->item->GetHeight() <= 0) break;
            }
        }
    }

    std::int32_t running = 0;
    const Point cursor = type == _CKVEVT_TIMER_TICK_LOOP_ ? WidgetCursor() : Point{0, 0};
    for (Node* node = FirstNode(); node != nullptr && y + running < y + height; node = node->next) {
        CNewListBoxEntry* entry = node->item;
        // Placed before it sees the event, so that its hit test uses the current scroll position.
        // An entry that starts above the bottom edge takes part even if it ends below it.
        entry->SetPosition(x, y + running + rowOffset);
        const int answer = entry->HandleEvent(event);
        if (answer != kEventNotTaken) return answer;
        if (type == _CKVEVT_MOUSELBUP_ && entry->HitTest(input.x, input.y)) {
            OnEntryClicked(entry);
            return kEventTaken;
        }
        if (type == _CKVEVT_TIMER_TICK_LOOP_) {
            // Worked out anew at each tick for the visible entries, so a highlight goes when the
            // pointer leaves or the list scrolls under it.
            entry->Unhighlight();
            if (entry->HitTest(cursor.x, cursor.y)) entry->Highlight();
        }
        running += entry->GetHeight();
    }
    return kEventNotTaken;
}

int CNewListBox::Draw(std::int32_t pass) {
    if (CanScroll()) {
        up->Draw(pass);
        down->Draw(pass);
        // The track is drawn before the thumb, which has to lie on top of it.
        track.Draw(target, trackX, trackTop, trackTop + trackLength);
        thumb->Draw(pass);
    }
    std::int32_t running = 0;
    for (Node* node = FirstNode(); node != nullptr; node = node->next) {
        CNewListBoxEntry* entry = node->item;
        entry->SetPosition(x, y + running + rowOffset);
        if (y + running < y + height) entry->Draw(pass);
        else break;
        running += entry->GetHeight();
    }
    return 0;
}
