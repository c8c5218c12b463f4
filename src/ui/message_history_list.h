// The message log's strip and its lines. The strip sits at the bottom of
// the screen: right of the side bar on a narrow screen (800 x 600 or less,
// or any width at a height of 600), across the whole width otherwise. A
// toggle button at its left edge folds it away and brings it back. A
// double click on a line centres the map on its province or opens its
// side-bar panel; a right click opens the display settings of its message
// type.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/list.h"
#include "ui/message_log.h"
#include "ui/widgets/inputable.h"
#include "ui/widgets/list_box.h"

class CFont;
class CKVBtn;

// Word wrap shared by the log's lines and the settings page's entries:
// words (up to a space or a line break, at most 255 characters, longer
// ones cut) are added to the line until the next one would reach the wrap
// width, when the line is ended and the next starts with four spaces. A
// line holds at most 255 characters. With mergeBreaks a '\n' or '\r' right
// after another counts with it as one break.
class CWordWrapper {
public:
    static constexpr std::size_t kMaxWord = 255;
    static constexpr std::size_t kMaxLine = 255;
    static constexpr const char* kIndent = "    ";

    using Measure = std::function<std::int32_t(const char*)>;
    CWordWrapper(CFont* font, std::int32_t wrapWidth, bool mergeBreaks);
    // Widths from the function in place of a font.
    CWordWrapper(Measure measure, std::int32_t wrapWidth, bool mergeBreaks)
        : measure_(std::move(measure)), wrapWidth_(wrapWidth), mergeBreaks_(mergeBreaks) {}
    // Wraps the text into the lines (appended).
    void Wrap(const char* text, std::vector<std::string>& lines);
    // Adds the word to the line: 1 when the line was ended first, else 0.
    int AddWord(const std::string& word, std::string& line, std::vector<std::string>& lines);

private:
    std::int32_t Width(const std::string& text) const;
    // AddWord for Wrap, which builds its lines itself: with a font it keeps
    // the width of the line so far instead of measuring it word by word.
    int PlaceWord(const std::string& word, std::string& line, std::vector<std::string>& lines);
    std::int32_t LineWidth(const std::string& line);

    Measure measure_;
    CFont* font_ = nullptr;
    std::int32_t wrapWidth_ = 0;
    bool mergeBreaks_ = true;
    // The width of Wrap's line so far (-1 when it must be measured), and
    // whether the line ends inside an escape cut short.
    std::int32_t lineWidth_ = -1;
    bool lineOpen_ = false;
};

// The entry is under the point: inside its width and from its top to 20
// pixels below its bottom.
bool IsPointOnEntry(std::int32_t x, CNewListBoxEntry* entry, std::int32_t y);

// One line of the log as the list shows it: the record's text wrapped to
// the strip's width.
class CGameLogEntry : public CNewListBoxEntry {
public:
    // The wrap width is the given width - 20, at most 1000.
    CGameLogEntry(CFont* font, const char* text, std::int32_t width);

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    std::int32_t GetHeight() override;
    std::int32_t GetWidth() override { return wrapWidth; }

    const std::vector<std::string>& GetLines() const { return lines; }

    CFont* font = nullptr;
    std::int32_t wrapWidth = 0;
    std::vector<std::string> lines;
    MessageText* record = nullptr;  // not owned
    std::int32_t type = -1;
};

class CMessageHistoryList : public CDrawable, public CInputable {
public:
    // Builds the list box, the fold button and an empty log for the back
    // buffer's size; the strip starts unfolded.
    CMessageHistoryList();
    ~CMessageHistoryList() override;

    int HandleEvent(CKVEvent* event) override;
    int HandleInput(CKVEvent* event) override { return HandleEvent(event); }
    int Draw(std::int32_t pass) override;

    void Add(MessageText* record, std::int32_t value);
    void RemoveOldest();
    std::int32_t GetCount() const { return static_cast<std::int32_t>(records_.size()); }
    const MessageText& GetRecord(std::int32_t index) const { return *records_[static_cast<std::size_t>(index)]; }

    // The strip's left edge and width on the back buffer.
    std::int32_t GetLogX() const { return logX_; }
    std::int32_t GetLogWidth() const { return logWidth_; }
    // The width a line wraps to (before the entry's own 20).
    std::int32_t GetEntryWidth() const;
    std::int32_t GetHeight() const { return height_; }
    bool IsShown() const { return shown_ != 0; }
    void SetShown(bool shown) { shown_ = shown ? 1 : 0; }
    std::uint8_t shownBeforeChat = 1;

    CKVBtn& GetButton() const { return *button_; }
    CNewListBox& GetListBox() const { return *listBox_; }

private:
    std::vector<std::unique_ptr<MessageText>> records_;
    std::unique_ptr<CKVBtn> button_;
    std::unique_ptr<CNewListBox> listBox_;
    std::int32_t height_ = 0;
    std::int32_t logX_ = 0;
    std::int32_t logWidth_ = 0;
    std::uint8_t shown_ = 1;
};
