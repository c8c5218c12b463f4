// The lexer of the script text format.
//
// A script file is a stream of words, numbers, quoted strings and the
// punctuation "=", "{", "}", "(", ")" and ",". Comments run from '!', '#'
// or ';' to the end of the line. A line that starts with the byte 0xA4
// is a directive of a conditional section:
//
//   ¤IF option        the first branch is read when the option is set
//   ...
//   ¤ELSE             the second branch otherwise
//   ...
//   ¤END              any other directive text closes the section
//
// Sections do not nest. Character classes are the game's own
// (Windows-1252), never the C locale's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "core/script_token.h"

class CLexer {
public:
    static constexpr std::size_t kPathSize = 1024;

    // Opens the file through the mod-aware opening with the mode ("r" to
    // read, "w" to write). A file that cannot be opened is reported in the
    // critical-error box and then reads as empty.
    CLexer(const char* path, const char* mode);
    // A lexer on a path that is not opened: it reads as empty and reports
    // nothing.
    struct Unopened {};
    CLexer(const char* path, Unopened);
    // A lexer that reads text held in memory through the same scanner as a
    // file (the path only names it in reports). The text must outlive the
    // lexer.
    struct FromText {
        std::string_view text;
    };
    CLexer(const char* path, FromText source);
    // A lexer whose writes go into memory: GetWrittenText() holds them.
    struct ToText {};
    CLexer(const char* path, ToText);
    virtual ~CLexer();
    CLexer(const CLexer&) = delete;
    CLexer& operator=(const CLexer&) = delete;

    // Takes the next token into Current(); false at the end of the file or
    // on a malformed directive.
    bool NextToken();
    // The next token without taking it; its type is 540 when the scan found
    // the end of the file. The next NextToken hands it over without
    // scanning again.
    ScriptToken& PeekToken();

    ScriptToken& Current() { return current_; }
    const ScriptToken& Current() const { return current_; }
    // Newlines read so far (0-based line of the scan position).
    std::int32_t GetLine() const { return line_; }
    const char* GetPath() const { return path_; }
    bool IsOpen() const { return file_ != nullptr || inMemory_; }
    bool IsSkipping() const { return skipping_; }

    // Long lists of numbers in the writer's own form (digits, maybe a point
    // and at most three more; up to nine before the point), separated by
    // white space: takes those that follow in the bytes at hand, as the
    // tokens NextToken would give, and hands each to `take` as the value
    // ScriptTextToFloat reads. Stops before anything else (another token,
    // a number of another form, the end of the bytes at hand), which
    // NextToken then reads as usual. Returns how many it took. `take` must
    // not use the lexer.
    template <typename Take>
    std::size_t TakePlainNumbers(Take&& take);

    // Writing: appends text to the file. False when the file is not open
    // or the write fails.
    bool Write(const char* text, std::size_t length);
    bool Write(const char* text);
    // Writes out what is buffered; false when the file is not open or an
    // earlier write or this flush failed.
    bool Flush();
    // The system's error number of the first open or write of the file that
    // failed (ENOSPC for a full disk, EROFS or EACCES for a folder that
    // cannot be written, EFBIG past a file-size limit); 0 for none.
    int GetError() const { return error_; }
    // What a lexer made with ToText was given to write.
    const std::string& GetWrittenText() const { return written_; }

    // The text the writer emits for a token type (" = " for "=", the
    // layout characters, a keyword's text); null for a type without one.
    static const char* GetTokenText(std::int32_t type);
    // The class of a byte: 9 for '!', '#' and ';', 2 for the double quote,
    // the punctuation's token type, 10 for 0xA4, else 0 (a word byte).
    static constexpr std::int32_t ClassifyChar(unsigned char c) {
        switch (c) {
            case '!':
            case '#':
            case ';': return kTokenComment;
            case '"': return kTokenQuote;
            case '(': return kTokenOpenParen;
            case ')': return kTokenCloseParen;
            case ',': return kTokenComma;
            case '=': return kTokenEquals;
            case '{': return kTokenOpenBrace;
            case '}': return kTokenCloseBrace;
            case kDirectiveByte: return kTokenDirective;
            default: return kTokenWord;
        }
    }
    // Whether a byte separates tokens (tab to carriage return, blank and
    // the no-break space 0xA0 of Windows-1252).
    static constexpr bool IsSpaceChar(unsigned char c) {
        return (c >= '\t' && c <= '\r') || c == ' ' || c == 0xA0;
    }

    // The byte that begins a directive line.
    static constexpr unsigned char kDirectiveByte = 0xA4;

private:
    static constexpr int kEnd = -1;

    int GetChar() {
        if (pos_ < end_) return data_[pos_++];
        return Refill();
    }
    // Only right after a GetChar that returned a byte.
    void UngetChar() { --pos_; }
    int Refill();

    bool ScanOnce();
    bool Scan();
    bool ScanWord(int first);
    void ScanQuoted();
    bool ScanDirective();
    // Reads the rest of a directive line; false at the end of the file or
    // when the text is shorter than 2 characters.
    bool ReadDirectiveText(char (&text)[ScriptToken::kTextSize]);
    void ReportCut(const char* what);

    bool lastResult_ = false;
    std::FILE* file_ = nullptr;
    ScriptToken current_;
    bool putBack_ = false;
    bool skipping_ = false;
    std::int32_t line_ = 0;
    char path_[kPathSize] = {};

    std::unique_ptr<unsigned char[]> buffer_;
    // The bytes being scanned: the read buffer, or the text in memory.
    const unsigned char* data_ = nullptr;
    bool inMemory_ = false;
    std::string written_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
    bool writeFailed_ = false;
    int error_ = 0;
    void NoteWriteFailure();
};

template <typename Take>
std::size_t CLexer::TakePlainNumbers(Take&& take) {
    if (putBack_ || ended_ || skipping_) return 0;
    // r / 1000 as the nearest double: see ScriptTextToFloat for why the
    // float nearest to w + that is the float the text stands for.
    static constexpr auto kThousandths = [] {
        struct Table {
            double values[1000];
        } table{};
        for (int r = 0; r < 1000; ++r) table.values[r] = r / 1000.0;
        return table;
    }();
    // The bytes and the place are kept in locals (stores through `take`
    // could otherwise alias them) and the place is stored once, at the end:
    // `take` must not use the lexer.
    const unsigned char* const data = data_;
    const std::size_t end = end_;
    std::size_t taken = 0;
    std::size_t at = pos_;
    std::size_t kept = at;       // after the last number taken
    std::int32_t lines = 0;
    std::int32_t keptLines = 0;  // newlines up to `kept`
    for (;;) {
        while (at < end && IsSpaceChar(data[at])) {
            if (data[at] == '\n') ++lines;
            ++at;
        }
        const std::size_t start = at;
        const std::size_t digitsEnd = end - at > 9 ? at + 9 : end;
        std::int64_t whole = 0;
        while (at < digitsEnd && static_cast<unsigned>(data[at] - '0') <= 9) whole = whole * 10 + (data[at++] - '0');
        if (at == start || at >= end) break;
        int thousandths = 0;
        if (data[at] == '.') {
            ++at;
            int scale = 100;
            for (int places = 0; places < 3 && at < end && static_cast<unsigned>(data[at] - '0') <= 9; ++places, scale /= 10)
                thousandths += (data[at++] - '0') * scale;
            if (at >= end) break;
        }
        // The number must end here: white space or punctuation follows.
        const unsigned char after = data[at];
        const bool space = IsSpaceChar(after);
        if (!space && ClassifyChar(after) == kTokenWord) break;
        take(static_cast<float>(static_cast<double>(whole) + kThousandths.values[thousandths]));
        ++taken;
        if (space) {
            if (after == '\n') ++lines;
            ++at;
        }
        kept = at;
        keptLines = lines;
    }
    pos_ = kept;
    line_ += keptLines;
    return taken;
}

