/*
 * Sends a notice to a bounded list, the history log, the year report when flagged and, while a
 * strip exists, the on-screen list. The strip keeps its records and the list box's entries in the
 * same order: an entry wraps its text once when built and points at a record the strip owns, so
 * the two must be added and removed together. The strip's place and size are fixed when it is
 * built, from the back buffer of that moment. Events reach the fold button first and the list
 * after it.
 */
#include "ui/message_log.h"

#include <algorithm>
#include <memory>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/history_log.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/message_boxes.h"
#include "ui/message_history_list.h"
#include "ui/message_settings.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "ui/widgets/widget_support.h"

namespace {

// Independent of the strip: destroying or remaking the log leaves these lines in place, and
// ClearGameLog leaves the strip alone.
std::vector<GameLogEntry> g_entries;
constexpr std::size_t kMaxHookEntries = 200;
std::unique_ptr<CMessageHistoryList> g_log;

// Used twice and must agree: the wrap width is reduced by it and Draw shifts the text right by it,
// so a wrapped line still ends within the width given.
constexpr std::int32_t kEntryIndent = 20;
constexpr std::int32_t kMaxWrapWidth = 1000;
constexpr std::int32_t kLogButtonHotkey = 109;
constexpr std::int32_t kSidebarWidth = 224;

// A missing font counts as height 0, which shrinks the strip's measures instead of failing.
std::int32_t LineHeightOf(const char* font) {
    const CFont* f = GetFont(font);
    return f != nullptr ? f->GetLineHeight() : 0;
}

// The strip is narrow (right of the side bar) on small screens and on any
// screen 600 high.
bool IsNarrowScreen(std::int32_t width, std::int32_t height) {
    // 640 x 480, 800 x 600 and 1024 x 600 are narrow; 1024 x 768 is not, and neither is 800 x 700.
    return (width <= 800 && height <= 600) || (width > 800 && height == 600);
}

}  // namespace

// ------------------------------------------------------------------ wrapping

CWordWrapper::CWordWrapper(CFont* font, std::int32_t wrapWidth, bool mergeBreaks)
    : font_(font), wrapWidth_(wrapWidth), mergeBreaks_(mergeBreaks) {
    // The function keeps the bare font pointer, so the font must outlive the wrapper. Without a
    // font every width is 0, and with a positive wrap width just the 255-character limit ends a
    // line.
    if (font != nullptr) measure_ = [font](const char* text) { return font->MeasureText(text); };
}

std::int32_t CWordWrapper::Width(const std::string& text) const { return measure_ ? measure_(text.c_str()) : 0; }

int CWordWrapper::AddWord(const std::string& word, std::string& line, std::vector<std::string>& lines) {
    // The line comes from the caller: its width is not known.
    lineWidth_ = -1;
    const int wrapped = PlaceWord(word, line, lines);
    // Forgotten again afterwards, since the next call may bring a different line.
    lineWidth_ = -1;
    return wrapped;
}

// A negative lineWidth_ marks the stored width as stale; whoever changes the line outside
// PlaceWord has to set it to -1, or the next word is judged by the width of an earlier line.
std::int32_t CWordWrapper::LineWidth(const std::string& line) {
    if (lineWidth_ < 0) lineWidth_ = font_ != nullptr ? font_->MeasureText(line.c_str(), lineOpen_) : Width(line);
    return lineWidth_;
}

int CWordWrapper::PlaceWord(const std::string& word, std::string& line, std::vector<std::string>& lines) {
    int wrapped = 0;
    // The widths of a line and a word add up unless the line ends inside
    // an escape cut short, which the word would complete.
    bool wordOpen = true;
    const std::int32_t wordWidth = font_ != nullptr ? font_->MeasureText(word.c_str(), wordOpen) : Width(word);
    // A line that holds no more than its indent takes any word: a word
    // wider than the whole line never leaves blank lines behind it.
    const bool bare = line.empty() || line == kIndent;
    if (!bare && (wordWidth + LineWidth(line) >= wrapWidth_ || line.size() + word.size() > kMaxLine)) {
        AppendStringCopy(line, lines);
        line = kIndent;
        lineWidth_ = -1;
        wrapped = 1;
    }
    // Asked before the word is added, as the sum further down needs the width without it. The call
    // may also renew lineOpen_, so that flag is copied after it.
    const std::int32_t before = font_ != nullptr ? LineWidth(line) : -1;
    const bool lineOpen = lineOpen_;
    const std::size_t length = line.size() + word.size();
    line += word;
    // A 255-character word behind the four-space indent makes 259 characters, and the last four
    // are dropped. The length then differs from the sum, so the stored width is discarded.
    if (line.size() > kMaxLine) line.resize(kMaxLine);
    if (before >= 0 && !lineOpen && length == line.size()) {
        lineWidth_ = before + wordWidth;
        lineOpen_ = wordOpen;
    } else {
        // After a line that ended open, or a cut, the line is measured
        // whole the next time its width is asked.
        lineWidth_ = -1;
    }
    return wrapped;
}

// Words collect in one string and move to the line at a space, a break or the end of the text.
// Null or empty text adds no line.
void CWordWrapper::Wrap(const char* text, std::vector<std::string>& lines) {
    std::string word;
    std::string line;
    lineWidth_ = -1;
    bool afterBreak = false;
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
        const char c = *p;
        if (c == '\n' || c == '\r') {
            // Clearing the flag makes breaks merge in pairs: "a\r\nb" gives two lines, while three
            // breaks between a and b give "a", an empty line and "b".
            if (mergeBreaks_ && afterBreak) {
                afterBreak = false;
                continue;
            }
            PlaceWord(word, line, lines);
            word.clear();
            // Appended even when empty, which keeps blank lines. The line after a break starts
            // without the indent that a wrapped line gets.
            AppendStringCopy(line, lines);
            lineWidth_ = -1;
            afterBreak = true;
            continue;
        }
        afterBreak = false;
        if (c == ' ') {
            // The space stays with the word before it; in a run of spaces the later ones become
            // words of their own.
            if (word.size() < kMaxWord) word += c;
            PlaceWord(word, line, lines);
            word.clear();
            continue;
        }
        // Longer words are cut.
        if (word.size() < kMaxWord) word += c;
    }
    PlaceWord(word, line, lines);
    // The check keeps a text that ends in a break from leaving an empty last line.
    if (!line.empty()) AppendStringCopy(line, lines);
    lineWidth_ = -1;
}

void AppendStringCopy(std::string& text, std::vector<std::string>& lines) {
    lines.push_back(text);
    text.clear();
}

bool IsPointOnEntry(std::int32_t x, CNewListBoxEntry* entry, std::int32_t y) {
    if (entry == nullptr) return false;
    return entry->x <= x && x <= entry->x + entry->GetWidth() && entry->y <= y &&
           y <= entry->y + entry->GetHeight() + 20;
}

// ---------------------------------------------------------------- log lines

CGameLogEntry::CGameLogEntry(CFont* entryFont, const char* text, std::int32_t width)
    : font(entryFont), wrapWidth(std::min(width - kEntryIndent, kMaxWrapWidth)) {
    // Wrapped once, here: a width of 536 wraps at 516, one of 1880 at the cap of 1000. Merging
    // breaks makes a "\r\n" pair a single line end.
    CWordWrapper(font, wrapWidth, true).Wrap(text, lines);
}

// The extra pixel per line is the same step Draw takes, so change both together: three lines of a
// 14-pixel font are 45 high.
std::int32_t CGameLogEntry::GetHeight() {
    const std::int32_t lineHeight = font != nullptr ? font->GetLineHeight() : 0;
    return static_cast<std::int32_t>(lines.size()) * (lineHeight + 1);
}

// The point is tested before the kind of event, so input beside the line goes on to others. A
// click on the line is taken even when it opens nothing, as with a type of -1.
int CGameLogEntry::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    const WidgetInput input = ReadWidgetInput(event);
    if (!input.input || !IsPointOnEntry(input.x, this, input.y)) return kEventNotTaken;
    switch (event->GetType()) {
        case _CKVEVT_MOUSERBUP_:
            if (type != -1) OpenMessageProperties(type, Point{input.x, input.y});
            return kEventTaken;
        case _CKVEVT_MOUSELBUP_:
            return kEventTaken;
        case _CKVEVT_MOUSELBDOUBLECLICK_:
            if (record != nullptr) {
                if (record->province != -1) CentreMapOnProvince(record->province);
                if (record->panel != -1)
                    if (CKVPlayer* player = GetLocalPlayer()) player->ShowSidebarPanel(record->panel);
            }
            return kEventTaken;
        default:
            return kEventNotTaken;
    }
}

int CGameLogEntry::Draw(std::int32_t /*pass*/) {
    CImage* image = target != nullptr ? target : CVideo::GetBackBuffer();
    if (font == nullptr || image == nullptr) return 0;
    const bool leads = record != nullptr && (record->province != -1 || record->panel != -1);
    // The highlight colour is kept for lines where a double click has somewhere to go.
    const std::int32_t textColour = GetInterfaceColour(highlighted != 0 && leads ? kColourInfo : kColourStandard);
    std::int32_t lineY = y;
    for (const std::string& line : lines) {
        font->DrawLeft(line.c_str(), x + kEntryIndent, lineY, *image, textColour);
        lineY += font->GetLineHeight() + 1;
    }
    return 0;
}

// --------------------------------------------------------------- the strip

CMessageHistoryList::CMessageHistoryList() {
    SetName("d");
    const CImage* back = CVideo::GetBackBuffer();
    const std::int32_t w = back != nullptr ? back->GetWidth() : 800;
    const std::int32_t h = back != nullptr ? back->GetHeight() : 600;
    const bool narrow = IsNarrowScreen(w, h);
    // At 800 x 600 the strip starts at 224 and is 576 wide; at 1024 x 768 it starts at 0 and takes
    // the full 1024.
    logX_ = narrow ? kSidebarWidth : 0;
    logWidth_ = narrow ? w - kSidebarWidth : w;
    const std::int32_t line = LineHeightOf("14.bmp");
    height_ = LineHeightOf("14bold.bmp") + 5 * line;
    listBox_ = std::make_unique<CNewListBox>(logWidth_ - 40, 5 * line, 1);
    // With a 14-pixel font on a 600-high screen the list starts at 600 + 7 - 98 = 509, and its
    // five lines end at 579.
    listBox_->SetPosition(logX_ + 8, h + line / 2 - 7 * line);
    button_ = std::make_unique<CKVBtn>(GetInterfaceImagePath("btn_historylist.bmp").c_str(), 0);
    // HandleEvent reads folded or unfolded from the button's state after a click, so the button
    // has to stay as it was left.
    button_->springsBack = 0;
    button_->hotkey = kLogButtonHotkey;
    // A first position only: Draw moves the button on each pass 0, depending on whether the strip
    // is folded.
    button_->SetPosition(kSidebarWidth, h - height_ - 15);
    button_->ShowPlain();
}

CMessageHistoryList::~CMessageHistoryList() = default;

std::int32_t CMessageHistoryList::GetEntryWidth() const {
    const CImage* back = CVideo::GetBackBuffer();
    const std::int32_t w = back != nullptr ? back->GetWidth() : 800;
    // 264 is the side bar's 224 plus 40, so both cases give the list box's own width: 536 on an
    // 800 x 600 screen.
    return logX_ != 0 ? w - 264 : w - 40;
}

// Takes ownership of the record, which must not be null. The list entry only borrows it, for the
// text's target province and panel.
void CMessageHistoryList::Add(MessageText* record, std::int32_t value) {
    records_.emplace_back(record);
    auto* entry = new CGameLogEntry(GetFont("14.bmp"), record->text.c_str(), GetEntryWidth());
    entry->record = record;
    entry->type = value;
    entry->target = listBox_->target;
    listBox_->AddTail(entry);
    // The newest line comes into view: up to five lines down. Once at the
    // end a further step only puts the list at its end again, so one such
    // step stands for the rest.
    int steps = 0;
    while (steps < 5 && listBox_->HasMoreBelow()) {
        listBox_->ScrollDown();
        ++steps;
    }
    if (steps < 5) listBox_->ScrollDown();
    button_->ShowPlain();
}

// Both lists grow at the tail, so the list box's head belongs to records_[0].
void CMessageHistoryList::RemoveOldest() {
    if (records_.empty()) return;
    auto* node = listBox_->GetHead();
    if (node != nullptr) {
        CNewListBoxEntry* entry = node->item;
        // Done while the node is still linked; afterwards the list box would start its view at a
        // removed node.
        if (listBox_->first == node) listBox_->first = node->next;
        listBox_->RemoveNode(node);
        delete entry;
    }
    // The record goes after the entry that points to it. Erasing moves the owning pointers, not
    // the records, so the pointers held by the other entries stay good.
    records_.erase(records_.begin());
}

int CMessageHistoryList::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    // Asked even while the strip is folded, as this button is the way to bring it back.
    const int answer = button_->HandleEvent(event);
    if (answer == kEventTaken) {
        if (button_->clicked) shown_ = button_->state == 1 ? 0 : 1;
        return kEventTaken;
    }
    if (shown_ == 0) return kEventNotTaken;
    return listBox_->HandleEvent(event);
}

int CMessageHistoryList::Draw(std::int32_t pass) {
    if (pass != 0) return 0;
    CImage* back = CVideo::GetBackBuffer();
    if (back == nullptr) return 0;
    const std::int32_t w = back->GetWidth();
    const std::int32_t h = back->GetHeight();
    // The folded position, on the screen's bottom edge; an unfolded strip overrides it below.
    button_->SetPosition(logX_, h - button_->GetHeight());
    if (shown_ != 0) {
        const std::int32_t top = h - height_ - 16;
        button_->SetPosition(logX_, h - height_ - 14);
        // Darkened before the list is drawn, so that the text keeps its full colour. The three
        // rows at the top edge follow, dark, light and dark.
        back->DarkenRect(Rect{logX_, top, w, h});
        listBox_->Draw(pass);
        static constexpr std::int32_t kDark = 43;
        static constexpr std::int32_t kLight = 42;
        const std::int32_t colours[3] = {kDark, kLight, kDark};
        for (std::int32_t i = 0; i < 3; ++i) {
            back->SetPenColour(GetInterfaceColour(colours[i]));
            back->DrawLine(logX_, top + i, w - 1, top + i);
        }
    }
    button_->Draw(pass);
    return 0;
}

// --------------------------------------------------------------- functions

MessageText* MakeMessageText(const char* text) {
    auto* record = new MessageText;
    record->text = text != nullptr ? text : "";
    return record;
}

void AddGameLogEntry(MessageText* record, bool history, std::int32_t value) {
    if (record == nullptr) return;
    // Owns the record until the strip takes it: without a strip it is freed on return.
    std::unique_ptr<MessageText> owned(record);
    if (g_entries.size() >= kMaxHookEntries) g_entries.erase(g_entries.begin());
    g_entries.push_back(GameLogEntry{record->text, history, value});
    // Passed as an argument and not as the format, so a percent sign in a notice is printed as it
    // is.
    LogHistory("%s", record->text.c_str());
    // Lines meant for the history go into the end-of-year report too.
    if (history)
        if (CKVPlayer* player = GetLocalPlayer()) player->AddHistoryLine(record->text.c_str());
    if (g_log) g_log->Add(owned.release(), value);
}

void AddGameLogEntry(const char* text, bool history, std::int32_t value) {
    AddGameLogEntry(MakeMessageText(text), history, value);
}

void RemoveOldestLogEntry() {
    if (g_log) g_log->RemoveOldest();
}

std::int32_t GetMessageLogSize() { return g_log ? g_log->GetCount() : 0; }

void CreateMessageHistoryList() {
    // The old strip goes even when the checks below keep a new one from being made.
    DestroyMessageHistoryList();
    if (GetInterface() == nullptr || CVideo::GetBackBuffer() == nullptr) return;
    g_log = std::make_unique<CMessageHistoryList>();
}

void DestroyMessageHistoryList() {
    g_log.reset();
}

CMessageHistoryList* GetMessageHistoryList() { return g_log.get(); }

void DrawMessageLog() {
    if (g_log) g_log->Draw(0);
}

std::int32_t GetMessageLogTop() {
    if (!g_log) return -1;
    const CImage* back = CVideo::GetBackBuffer();
    const std::int32_t h = back != nullptr ? back->GetHeight() : 600;
    // Must match the top computed in Draw: 600 - 86 - 16 = 498 for a strip height of 86, folded or
    // not.
    return h - g_log->GetHeight() - 16;
}

const std::vector<GameLogEntry>& GetGameLogEntries() { return g_entries; }

void ClearGameLog() { g_entries.clear(); }
