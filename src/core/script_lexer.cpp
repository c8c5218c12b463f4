#include "core/script_lexer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cerrno>
#include <cstring>

#include "core/critical_error.h"
#include "core/game_services.h"
#include "core/keyword_text.h"
#include "core/mod_file.h"
#include "core/read_budget.h"
#include "core/text_helpers.h"

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

// How the scanner treats each byte: a token class of ClassifyChar, or
// white space.
constexpr std::uint8_t kScanSpace = 0xFF;

constexpr std::array<std::uint8_t, 256> MakeScanTable() {
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        auto b = static_cast<unsigned char>(c);
        table[c] = CLexer::IsSpaceChar(b) ? kScanSpace
                                          : static_cast<std::uint8_t>(CLexer::ClassifyChar(b));
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> kScanTable = MakeScanTable();

// The read buffer of the last lexer to close on this thread, kept for the
// next one: a game opens hundreds of files one after the other, and a fresh
// 64 KB block for each costs more than reading a small file.
thread_local std::unique_ptr<unsigned char[]> t_spareBuffer;

// The same for the text of the last lexer that wrote into memory: a save
// written into memory grows its text a doubling at a time, each step on a
// fresh block. Only a text up to this size is kept.
constexpr std::size_t kSpareTextCapacity = std::size_t{1} << 20;
thread_local std::string t_spareText;

bool IsNumberChar(unsigned char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; }

}  // namespace

CLexer::CLexer(const char* path, const char* mode) {
    if (path == nullptr) path = "";
    FormatIntoString(path_, sizeof path_, "%s", path);
    const char* opening = mode != nullptr ? mode : "r";
    errno = 0;
    file_ = opening[0] == 'r' ? OpenBudgetedFile(path_, opening, kTextFileBudget, "script")
                              : open_modifiable_file(path_, opening);
    if (file_ == nullptr) {
        error_ = errno;
        CriticalError("Couldn't open file:%s\n", path_);
        return;
    }
    // A file only read goes through the lexer's own buffer in whole chunks:
    // the stream's buffer would only be one more block to allocate.
    if (opening[0] == 'r' && std::strchr(opening, '+') == nullptr) std::setvbuf(file_, nullptr, _IONBF, 0);
    if (mode == nullptr || std::strchr(mode, 'r') != nullptr)
        buffer_ = t_spareBuffer != nullptr ? std::move(t_spareBuffer)
                                           : std::make_unique_for_overwrite<unsigned char[]>(kReadChunk);
}

CLexer::CLexer(const char* path, Unopened) {
    FormatIntoString(path_, sizeof path_, "%s", path != nullptr ? path : "");
}

CLexer::CLexer(const char* path, FromText source) : inMemory_(true) {
    FormatIntoString(path_, sizeof path_, "%s", path != nullptr ? path : "");
    data_ = reinterpret_cast<const unsigned char*>(source.text.data());
    end_ = data_ != nullptr ? source.text.size() : 0;
}

CLexer::CLexer(const char* path, ToText) : inMemory_(true) {
    FormatIntoString(path_, sizeof path_, "%s", path != nullptr ? path : "");
    written_.swap(t_spareText);
    written_.clear();
}

CLexer::~CLexer() {
    if (file_ != nullptr) std::fclose(file_);
    if (buffer_ != nullptr && t_spareBuffer == nullptr) t_spareBuffer = std::move(buffer_);
    if (inMemory_ && written_.capacity() <= kSpareTextCapacity && written_.capacity() > t_spareText.capacity())
        written_.swap(t_spareText);
}

int CLexer::Refill() {
    if (file_ == nullptr || buffer_ == nullptr) return kEnd;
    data_ = buffer_.get();
    end_ = std::fread(buffer_.get(), 1, kReadChunk, file_);
    pos_ = 0;
    if (end_ == 0) return kEnd;
    return data_[pos_++];
}

bool CLexer::NextToken() {
    if (putBack_) {
        putBack_ = false;
        return lastResult_;
    }
    lastResult_ = ScanOnce();
    return lastResult_;
}

ScriptToken& CLexer::PeekToken() {
    if (!putBack_) {
        lastResult_ = ScanOnce();
        if (!lastResult_) current_.type = kTokenEndOfFile;
        putBack_ = true;
    }
    return current_;
}

bool CLexer::ScanOnce() {
    // The end of the stream is final, also when a malformed directive
    // ended it before the end of the file.
    if (ended_) return false;
    ended_ = !Scan();
    return !ended_;
}

bool CLexer::Scan() {
    for (;;) {
        int c;
        do {
            c = GetChar();
            if (c == kEnd) return false;
            if (c == '\n') ++line_;
        } while (kScanTable[c] == kScanSpace);

        const std::int32_t type = kScanTable[c];
        current_.type = type;
        current_.text[0] = static_cast<char>(c);
        current_.text[1] = '\0';
        current_.length = 1;

        switch (type) {
            case kTokenComment:
                do {
                    c = GetChar();
                    if (c == kEnd) return false;
                } while (c != '\n');
                ++line_;
                continue;
            case kTokenDirective:
                if (!ScanDirective()) return false;
                continue;
            case kTokenQuote:
                ScanQuoted();
                return true;
            case kTokenWord:
                return ScanWord(c);
            default:  // punctuation
                return true;
        }
    }
}

bool CLexer::ScanWord(int first) {
    char* text = current_.text;
    // Most words end inside the bytes at hand: they are copied in one go. A
    // word that reaches the end of those bytes (more may have to be read)
    // or that is too long takes the byte-by-byte way below, from the start.
    {
        const unsigned char* from = data_ + pos_;
        const std::size_t available = end_ - pos_;
        const std::size_t limit = std::min(available, ScriptToken::kMaxTextLength - 1);
        text[0] = static_cast<char>(first);
        bool number = IsNumberChar(static_cast<unsigned char>(first));
        std::size_t n = 0;
        for (; n < limit; ++n) {
            const unsigned char c = from[n];
            if (kScanTable[c] != kTokenWord) break;
            text[n + 1] = static_cast<char>(c);
            number = number && IsNumberChar(c);
        }
        if (n < available && kScanTable[from[n]] != kTokenWord) {
            text[n + 1] = '\0';
            current_.length = static_cast<std::uint32_t>(n + 1);
            // The byte after the word: white space is taken (a newline
            // counted), anything else begins the next token.
            const unsigned char after = from[n];
            pos_ += kScanTable[after] == kScanSpace ? n + 1 : n;
            if (after == '\n') ++line_;
            if (number) {
                current_.type = kTokenNumber;
            } else {
                const std::int32_t id = FindKeywordId(text);
                current_.type = id >= 0 ? id : kTokenString;
            }
            return true;
        }
    }
    std::size_t length = 0;
    bool number = true;
    bool cut = false;
    for (int c = first;;) {
        if (length < ScriptToken::kMaxTextLength)
            text[length++] = static_cast<char>(c);
        else
            cut = true;
        number = number && IsNumberChar(static_cast<unsigned char>(c));
        c = GetChar();
        if (c == kEnd) break;
        const std::uint8_t kind = kScanTable[c];
        if (kind == kScanSpace) {
            if (c == '\n') ++line_;
            break;
        }
        if (kind != kTokenWord) {
            UngetChar();  // the next token begins here
            break;
        }
    }
    text[length] = '\0';
    current_.length = static_cast<std::uint32_t>(length);
    if (cut) ReportCut("word");
    // No keyword is made of number characters only, so numbers skip the
    // keyword lookup.
    if (number) {
        current_.type = kTokenNumber;
    } else {
        std::int32_t id = FindKeywordId(text);
        current_.type = id >= 0 ? id : kTokenString;
    }
    // A word that runs into the end of the file is kept; the next scan
    // reports the end.
    return true;
}

void CLexer::ScanQuoted() {
    char* text = current_.text;
    std::size_t length = 0;
    bool cut = false;
    for (;;) {
        int c = GetChar();
        if (c == kEnd || c == '"') break;
        if (c == '\n') {
            ++line_;
            // As in text-mode reading, carriage returns before a line
            // feed are not part of the text.
            while (length > 0 && text[length - 1] == '\r') --length;
        }
        if (length < ScriptToken::kMaxTextLength)
            text[length++] = static_cast<char>(c);
        else
            cut = true;
    }
    text[length] = '\0';
    current_.length = static_cast<std::uint32_t>(length);
    current_.type = kTokenString;
    if (cut) ReportCut("quoted text");
}

bool CLexer::ReadDirectiveText(char (&text)[ScriptToken::kTextSize]) {
    std::size_t length = 0;
    bool cut = false;
    for (;;) {
        int c = GetChar();
        if (c == kEnd) return false;
        if (c == '\n') break;
        if (length < ScriptToken::kMaxTextLength)
            text[length++] = static_cast<char>(c);
        else
            cut = true;
    }
    ++line_;
    if (length > 0 && text[length - 1] == '\r') --length;
    text[length] = '\0';
    if (cut) ReportCut("directive line");
    return length >= 2;
}

bool CLexer::ScanDirective() {
    char text[ScriptToken::kTextSize];
    if (!ReadDirectiveText(text)) return false;
    if (text[0] == 'I') {
        const char* name = text;
        while (*name != '\0' && *name != ' ' && *name != '\t') ++name;
        if (*name == '\0') return false;
        while (*name == ' ' || *name == '\t') ++name;
        skipping_ = !GetGameServices().optionFlag(name);
    } else if (text[0] == 'E' && text[1] == 'L') {
        skipping_ = !skipping_;
    }
    if (skipping_) {
        // Pass over the branch up to the next directive line, whatever it
        // says; that line ends the skipping.
        for (;;) {
            int c = GetChar();
            if (c == kEnd) return false;
            if (c == '\n') ++line_;
            if (c == kDirectiveByte) break;
        }
        if (!ReadDirectiveText(text)) return false;
        skipping_ = false;
    }
    return true;
}

void CLexer::ReportCut(const char* what) {
    MOD_LOG("%s line %d: a %s longer than %d characters was cut\n", path_, line_ + 1, what,
            static_cast<int>(ScriptToken::kMaxTextLength));
}

bool CLexer::Write(const char* text, std::size_t length) {
    if (inMemory_) {
        if (length > 0) written_.append(text, length);
        return true;
    }
    if (file_ == nullptr || writeFailed_) return false;
    // The lexer alone writes its file: the stream's lock is not taken for
    // each of the many short texts of a save.
#if defined(__GLIBC__)
    if (length > 0 && fwrite_unlocked(text, 1, length, file_) != length) NoteWriteFailure();
#else
    if (length > 0 && std::fwrite(text, 1, length, file_) != length) NoteWriteFailure();
#endif
    return !writeFailed_;
}

bool CLexer::Write(const char* text) { return text != nullptr && Write(text, std::strlen(text)); }

void CLexer::NoteWriteFailure() {
    if (!writeFailed_ && error_ == 0) error_ = errno;
    writeFailed_ = true;
}

bool CLexer::Flush() {
    if (inMemory_) return true;
    if (file_ == nullptr) return false;
    if (std::fflush(file_) != 0 || std::ferror(file_) != 0) NoteWriteFailure();
    return !writeFailed_;
}

const char* CLexer::GetTokenText(std::int32_t type) {
    switch (type) {
        case kTokenEquals: return " = ";
        case kTokenQuote: return "\"";
        case kTokenOpenBrace: return "{";
        case kTokenCloseBrace: return "}";
        case kTokenOpenParen: return "(";
        case kTokenCloseParen: return ")";
        case kTokenComma: return ",";
        case kTokenComment: return "#";
        case kTokenDirective: return "\xA4";
        case kTokenNewline: return "\n";
        case kTokenTab: return "\t";
        case kTokenBlank: return " ";
        default: return GetKeywordText(type);
    }
}
