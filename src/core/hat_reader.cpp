#include "core/hat_reader.h"
#include "core/hat_tree.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <optional>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "core/mod_file.h"
#include "platform/files.h"
#include "core/read_budget.h"

std::string hat_source_name;

namespace {

HatReadLoss g_loss;
// Problems the last parse counted (for the kept files: only clean reads
// are kept).
int g_lastProblems = 0;

enum class TokenType { End, Integer, Real, Quoted, Equals, LeftBrace, RightBrace, Punctuation, Word };

struct Token {
    TokenType type = TokenType::End;
    const char* start = nullptr;  // first byte of the token
    const char* end = nullptr;    // where the read position goes when it is taken
    // The token's characters in the text (a string's without its quotes,
    // cut to the longest text the format carries): a string is made only
    // where a name or value keeps them.
    std::string_view text;
};

bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
bool HatReaderIsDigit(char c) { return c >= '0' && c <= '9'; }
// The C locale's punctuation bytes.
bool IsPunctuation(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

// Longest stretch of a line quoted in one log message.
constexpr std::size_t kLoggedLineLength = 1023;

class HatParser {
public:
    HatParser(const char* text, std::string source)
        : pos_(text), counted_(text), source_(std::move(source)) {}

    std::unique_ptr<association_list> ReadAll() {
        auto root = std::make_unique<association_list>();
        GetAssociationList(*root, 0);
        if (problems_ > kHatLoggedProblems)
            MOD_LOG("%s: %d problems in all; the first %d are logged above, the rest were not.\n",
                    source_.c_str(), problems_, kHatLoggedProblems);
        return root;
    }

    // Reads the top-level associations one at a time, handing each to
    // `test`, until one passes; true when one did. The rest of the text is
    // not read.
    bool ReadUntil(const std::function<bool(association&)>& test) {
        bool found = false;
        while (!found && *pos_ != '\0') {
            association_list one;
            if (!GetAssociationList(one, 0, 1)) break;
            for (association& item : one)
                if (test(item)) found = true;
        }
        if (!found && problems_ > kHatLoggedProblems)
            MOD_LOG("%s: %d problems in all; the first %d are logged above, the rest were not.\n",
                    source_.c_str(), problems_, kHatLoggedProblems);
        return found;
    }

    // The problems counted so far.
    int Problems() const { return problems_; }

private:
    // Counts a problem; true while it is among the first the log takes (a
    // damaged file of many thousand lines must not bury the log).
    bool Logs() { return ++problems_ <= kHatLoggedProblems; }

    // ---- tokens ----------------------------------------------------------

    // Counts the LFs up to p once; the line number only ever grows.
    void CountLinesTo(const char* p) {
        for (; counted_ < p; ++counted_)
            if (*counted_ == '\n') ++line_;
    }

    // The token at the read position; the read position does not move.
    const Token& Next() {
        if (haveToken_ && scannedAt_ == pos_) return token_;
        scannedAt_ = pos_;
        haveToken_ = true;
        Scan(pos_, token_);
        return token_;
    }

    void Take(const Token& token) { pos_ = token.end; }

    void Scan(const char* p, Token& token) {
        // White space and comments ("#" or "//" to the end of the line).
        while (*p != '\0') {
            if (IsWhite(*p)) {
                ++p;
            } else if (*p == '#' || (*p == '/' && p[1] == '/')) {
                while (*p != '\0' && *p != '\n') ++p;
            } else {
                break;
            }
        }
        CountLinesTo(p);
        token.start = p;
        token.text = {};
        const char c = *p;
        if (c == '\0') {
            token.type = TokenType::End;
            token.end = p;
        } else if (HatReaderIsDigit(c) || ((c == '.' || c == '-') && HatReaderIsDigit(p[1]))) {
            const char* q = p;
            if (*q == '-') ++q;
            bool point = false;
            for (; HatReaderIsDigit(*q) || (*q == '.' && !point); ++q)
                if (*q == '.') point = true;
            token.type = point ? TokenType::Real : TokenType::Integer;
            token.end = q;
            SetText(token, p, q);
        } else if (c == '"') {
            ScanQuoted(p, token);
        } else if (c == '=' || c == '{' || c == '}' || (IsPunctuation(c) && c != '_')) {
            token.type = c == '='   ? TokenType::Equals
                         : c == '{' ? TokenType::LeftBrace
                         : c == '}' ? TokenType::RightBrace
                                    : TokenType::Punctuation;
            token.end = p + 1;
            token.text = std::string_view(p, 1);
        } else {
            const char* q = p;
            while (*q != '\0' && *q != '=' && *q != '}' && !IsWhite(*q)) ++q;
            token.type = TokenType::Word;
            token.end = q;
            SetText(token, p, q);
        }
        CountLinesTo(token.end);
    }

    void ScanQuoted(const char* p, Token& token) {
        token.type = TokenType::Quoted;
        const char* open = p + 1;
        if (const char* close = std::strchr(open, '"')) {
            SetText(token, open, close);
            token.end = close + 1;
            return;
        }
        // No closing quote: the string ends at the line's end, or at the end
        // of the text.
        if (const char* lf = std::strchr(open, '\n')) {
            SetText(token, open, lf);
            token.end = lf + 1;
            if (Logs())
                MOD_LOG("Warning: unclosed string \"%s\".  Assuming it ends at newline.\n",
                        std::string(token.text).c_str());
        } else {
            const char* end = open + std::strlen(open);
            SetText(token, open, end);
            token.end = end;
            if (Logs())
                MOD_LOG("Warning: unclosed string \"%s\".  Assuming it ends at eof.\n",
                        std::string(token.text).c_str());
        }
    }

    void SetText(Token& token, const char* from, const char* to) {
        auto length = static_cast<std::size_t>(to - from);
        if (length > kHatMaxTextLength) {
            if (Logs())
                MOD_LOG("%s:%d: a text of %zu bytes is longer than %zu and was cut.\n", source_.c_str(),
                        line_, length, kHatMaxTextLength);
            length = kHatMaxTextLength;
        }
        token.text = std::string_view(from, length);
    }

    // ---- errors ----------------------------------------------------------

    void Report(const char* operation, const char* expected) {
        if (abandoned_ || !Logs()) return;
        const char* lineEnd = std::strchr(pos_, '\n');
        std::size_t rest = lineEnd ? static_cast<std::size_t>(lineEnd - pos_) : std::strlen(pos_);
        if (rest > kLoggedLineLength) rest = kLoggedLineLength;
        MOD_LOG("%s ", operation);
        MOD_LOG("%s:%d: \"%.*s\"\n", source_.c_str(), line_, static_cast<int>(rest), pos_);
        MOD_LOG("%s", operation);
        MOD_LOG(": expected (but didn't get) %s -- skipping line\n", expected);
    }

    // Moves the read position past the next LF after `from` (or to the end).
    void SkipLineFrom(const char* from) {
        const char* lf = std::strchr(from, '\n');
        pos_ = lf ? lf + 1 : from + std::strlen(from);
        CountLinesTo(pos_);
    }

    // ---- grammar ---------------------------------------------------------

    // Reads associations into `list` up to the block's end; with `most`,
    // stops once that many were read. False at the end of the text or the
    // block without one more association.
    bool GetAssociationList(association_list& list, int depth, std::size_t most = 0) {
        // The block's associations gather in its depth's scratch list, whose
        // room stays from block to block, and move into the list at their
        // count: the tree's lists are never grown and moved.
        association_list& items = scratch_[static_cast<std::size_t>(depth)];
        items.clear();
        while (*pos_ != '\0') {
            const Token& token = Next();
            if (token.type == TokenType::End || token.type == TokenType::RightBrace) break;
            if (token.type == TokenType::Word || token.type == TokenType::LeftBrace) {
                items.emplace_back();
                if (!GetSingleAssociation(items.back(), depth)) items.pop_back();
                if (most != 0 && items.size() >= most) break;
            } else {
                const char* offending = token.start;
                Report("get_association_list", "token.v.c_str()");
                SkipLineFrom(offending);
            }
        }
        return MoveInto(list, items);
    }

    // Moves the gathered items to the end of the list; true when there were any.
    static bool MoveInto(association_list& list, association_list& items) {
        const bool any = !items.empty();
        list.reserve(list.size() + items.size());
        for (association& item : items) list.push_back(std::move(item));
        items.clear();
        return any;
    }

    bool GetSingleAssociation(association& out, int depth) {
        std::string name;
        if (Next().type == TokenType::Word) {
            name = Next().text;
            Take(Next());
            const Token& equals = Next();
            bool isEquals = equals.type == TokenType::Equals;
            Take(equals);
            if (!isEquals) {
                Report("get_single_association", "equalsign");
                SkipLineFrom(pos_);
                return false;
            }
        }

        if (Next().type != TokenType::LeftBrace) {
            // The value moves in (the constructor would copy its text).
            out = association(std::move(name), basic_value());
            out.get_value() = GetBasicValue(false);
            return true;
        }
        Take(Next());

        // The first "=" or "}" after the brace, wherever it stands, tells an
        // association block from a value block.
        const char* mark = std::strpbrk(pos_, "=}");
        auto children = std::make_unique<association_list>();
        if (mark == nullptr) {
            Report("get_single_association", "equalsign or rightbrace");
            SkipLineFrom(pos_);
            return false;
        }
        if (*mark == '=') {
            if (depth + 1 >= kHatMaxDepth) {
                if (!abandoned_)
                    MOD_LOG("%s:%d: blocks nest deeper than %d levels; the rest of the text is "
                            "not read.\n",
                            source_.c_str(), line_, kHatMaxDepth);
                abandoned_ = true;
                g_loss.tooDeep = true;
                pos_ += std::strlen(pos_);
                return false;
            }
            GetAssociationList(*children, depth + 1);
        } else {
            GetValueList(*children);
        }

        const Token& close = Next();
        if (close.type != TokenType::RightBrace) {
            Report("get_single_association", "rightbrace");
            SkipLineFrom(pos_);
            return false;
        }
        Take(close);
        out = association::from_list(std::move(name), std::move(children));
        return true;
    }

    void GetValueList(association_list& list) {
        association_list& items = values_;
        items.clear();
        for (;;) {
            const Token& token = Next();
            if (token.type == TokenType::RightBrace || token.type == TokenType::End) break;
            items.emplace_back();
            items.back().get_value() = GetBasicValue(true);
        }
        MoveInto(list, items);
    }

    basic_value GetBasicValue(bool inValueBlock) {
        const Token& token = Next();
        basic_value value;
        switch (token.type) {
            case TokenType::Integer:
                value = basic_value(std::string(token.text));
                value.as_int();
                break;
            case TokenType::Real:
                value = basic_value(std::string(token.text));
                value.as_float();
                break;
            case TokenType::Quoted:
            case TokenType::Word:
                if (token.text == "yes" || token.text == "true")
                    value = basic_value::FromToken(basic_value::kBool, std::string(token.text), 1);
                else if (token.text == "no" || token.text == "false")
                    value = basic_value::FromToken(basic_value::kBool, std::string(token.text), 0);
                else
                    value = basic_value(std::string(token.text));
                break;
            default: {
                // The token is not taken. In a value block the skip starts at
                // the token's own line, so that the block always moves on.
                const char* offending = token.start;
                Report("get_basic_value", "constant");
                SkipLineFrom(inValueBlock ? offending : pos_);
                return basic_value::FromToken(basic_value::kInt, std::string(), 0);
            }
        }
        Take(token);
        return value;
    }

    const char* pos_;
    const char* counted_;
    int line_ = 1;
    std::string source_;
    bool haveToken_ = false;
    const char* scannedAt_ = nullptr;
    Token token_;
    bool abandoned_ = false;
    int problems_ = 0;
    // One scratch list for each depth a block may have, and one for value
    // blocks (which hold no blocks).
    std::vector<association_list> scratch_ = std::vector<association_list>(kHatMaxDepth + 1);
    association_list values_;
};

}  // namespace

const HatReadLoss& hat_last_read_loss() { return g_loss; }

std::unique_ptr<association_list> read_hat_string(const char* text) {
    g_loss = HatReadLoss{};
    std::string source = hat_source_name.empty() ? "[const char *]" : hat_source_name;
    hat_source_name.clear();
    HatParser parser(text ? text : "", std::move(source));
    auto list = parser.ReadAll();
    g_lastProblems = parser.Problems();
    return list;
}

namespace {

// The whole text of an open stream with CR LF read as LF, into `text`
// (whose memory is used again: a caller that reads file after file keeps
// one buffer); false (with the source name cleared) when the stream fails,
// is over the budget of a text file or memory runs out. A zero byte in the
// text is logged; where it stands is in `zero`.
bool ReadStreamText(std::FILE* stream, std::string& text, std::size_t& zero) {
    text.clear();
    try {
        constexpr std::size_t kStep = 32768;
        // A file's size, where it can be told, is room for the whole text
        // at once: growing the text chunk by chunk moved it to fresh memory
        // again and again (the provinces' definitions are over a megabyte).
        if (const std::optional<std::uint64_t> size = platform::OpenFileSize(stream))
            if (*size <= kTextFileBudget) text.reserve(static_cast<std::size_t>(*size) + 1);
        char chunk[kStep];
        for (;;) {
            const std::size_t n = std::fread(chunk, 1, kStep, stream);
            text.append(chunk, n);
            if (n < kStep) break;
            // A stream without end (or one that grows while it is read)
            // stops at the budget of a text file.
            if (text.size() > kTextFileBudget) {
                MOD_LOG("Refused data file \"%s\": more than the %llu bytes a key = value file may have.\n",
                        hat_source_name.c_str(), static_cast<unsigned long long>(kTextFileBudget));
                hat_source_name.clear();
                text.clear();
                return false;
            }
        }
    } catch (const std::bad_alloc&) {
        hat_source_name.clear();
        text.clear();
        return false;
    }
    if (std::ferror(stream)) {
        hat_source_name.clear();
        text.clear();
        return false;
    }
    // Text mode: CR LF reads as LF (from the first CR on: most files have
    // none).
    const std::size_t firstReturn = text.find('\r');
    if (firstReturn != std::string::npos) {
        std::size_t kept = firstReturn;
        for (std::size_t i = firstReturn; i < text.size(); ++i)
            if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) text[kept++] = text[i];
        text.resize(kept);
    }
    zero = text.find('\0');
    if (zero != std::string::npos)
        MOD_LOG("%s: a zero byte after %zu bytes cuts the text; the rest is not read.\n",
                hat_source_name.c_str(), zero);
    return true;
}

std::optional<std::string> ReadStreamText(std::FILE* stream, std::size_t& zero) {
    std::string text;
    if (!ReadStreamText(stream, text, zero)) return std::nullopt;
    return text;
}

}  // namespace

std::unique_ptr<association_list> read_hat_stream(std::FILE* stream) {
    if (hat_source_name.empty()) hat_source_name = "[FILE *]";
    std::size_t zero = std::string::npos;
    std::optional<std::string> text = ReadStreamText(stream, zero);
    if (!text) return nullptr;
    auto list = read_hat_string(text->c_str());
    if (zero != std::string::npos) {
        g_loss.cutAtZero = true;
        g_loss.zeroAt = zero;
    }
    return list;
}

namespace {

// The files kept parsed (keep_parsed_hat_files), by their whole text: a
// tree is given again only for the very same bytes.
struct KeptFiles {
    std::mutex mutex;
    bool on = false;
    std::unordered_map<std::string, std::shared_ptr<const association_list>> trees;
};
KeptFiles& Kept() {
    static KeptFiles* kept = new KeptFiles();  // outlives every exit-time read
    return *kept;
}
constexpr std::size_t kMaxKeptFiles = 64;

std::unique_ptr<association_list> CopyList(const association_list& list);

association CopyAssociation(const association& item) {
    if (item.is_simple()) return association(item.name(), item.value());
    return association::from_list(item.name(), CopyList(*item.get_children()));
}

std::unique_ptr<association_list> CopyList(const association_list& list) {
    auto copy = std::make_unique<association_list>();
    copy->reserve(list.size());
    for (const association& item : list) copy->push_back(CopyAssociation(item));
    return copy;
}

}  // namespace

void keep_parsed_hat_files(bool on) {
    KeptFiles& kept = Kept();
    std::lock_guard<std::mutex> lock(kept.mutex);
    kept.on = on;
    if (!on) kept.trees.clear();
}

namespace {

// A read of a data file through the kept files: the kept tree of the very
// same text (`kept` true), or the tree just parsed, which is kept too when
// the read was clean (shared with the store when `share`, else the store
// gets a copy of it). Null when the file cannot be read.
std::shared_ptr<const association_list> ReadThroughKeptFiles(const char* path, bool& kept, bool share,
                                                             std::unique_ptr<association_list>& parsed) {
    kept = false;
    std::FILE* file = OpenBudgetedFile(path, "r", kTextFileBudget, "key = value file");
    if (file == nullptr) return nullptr;
    // The text is read in whole chunks: the stream needs no buffer of its
    // own.
    std::setvbuf(file, nullptr, _IONBF, 0);
    hat_source_name = path;
    KeptFiles& store = Kept();
    bool keep = false;
    {
        std::lock_guard<std::mutex> lock(store.mutex);
        keep = store.on;
    }
    if (!keep) {
        parsed = read_hat_stream(file);
        std::fclose(file);
        return nullptr;
    }
    // The text goes into this thread's buffer, whose memory serves read
    // after read: a file whose tree is kept costs no fresh memory (taken
    // out while in use, so a read inside this one gets a buffer of its
    // own).
    thread_local std::string t_buffer;
    std::string text;
    text.swap(t_buffer);
    struct GiveBack {
        std::string& text;
        ~GiveBack() {
            if (text.capacity() > t_buffer.capacity()) text.swap(t_buffer);
        }
    } giveBack{text};
    std::size_t zero = std::string::npos;
    const bool textRead = ReadStreamText(file, text, zero);
    std::fclose(file);
    if (!textRead) return nullptr;
    if (zero == std::string::npos) {
        std::lock_guard<std::mutex> lock(store.mutex);
        auto found = store.trees.find(text);
        if (found != store.trees.end()) {
            // As a parse of the text would leave them.
            hat_source_name.clear();
            g_loss = HatReadLoss{};
            g_lastProblems = 0;
            kept = true;
            return found->second;
        }
    }
    parsed = read_hat_string(text.c_str());
    if (zero != std::string::npos) {
        g_loss.cutAtZero = true;
        g_loss.zeroAt = zero;
    } else if (parsed != nullptr && g_lastProblems == 0 && !g_loss.tooDeep) {
        std::shared_ptr<const association_list> tree;
        if (share) tree = std::shared_ptr<const association_list>(std::move(parsed));
        else tree = CopyList(*parsed);
        std::lock_guard<std::mutex> lock(store.mutex);
        if (store.trees.size() >= kMaxKeptFiles) store.trees.clear();
        store.trees[text] = tree;
        return tree;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<association_list> read_hat_file(const char* path) {
    bool kept = false;
    std::unique_ptr<association_list> parsed;
    std::shared_ptr<const association_list> tree = ReadThroughKeptFiles(path, kept, false, parsed);
    // The reader changes its tree (values convert in place): a kept tree
    // is handed out as a copy.
    if (kept) return CopyList(*tree);
    return parsed;
}

std::shared_ptr<const association_list> read_hat_file_shared(const char* path) {
    bool kept = false;
    std::unique_ptr<association_list> parsed;
    std::shared_ptr<const association_list> tree = ReadThroughKeptFiles(path, kept, true, parsed);
    if (tree != nullptr) return tree;
    return std::shared_ptr<const association_list>(std::move(parsed));
}

// A conversion to the value's own kind only reads it (an integer or yes/no
// as an integer, a real as a real, a string as a string): it is asked of
// the value itself, which the tree holds as a plain (non-const) object.
// Any other conversion may change the value, so it is asked of a copy.
std::int32_t peek_int(const association& item) {
    const basic_value& value = item.value();
    if (value.kind() == basic_value::kInt || value.kind() == basic_value::kBool)
        return const_cast<basic_value&>(value).as_int();
    basic_value copy = value;
    return copy.as_int();
}

float peek_float(const association& item) {
    const basic_value& value = item.value();
    if (value.kind() == basic_value::kReal) return const_cast<basic_value&>(value).as_float();
    basic_value copy = value;
    return copy.as_float();
}

std::string peek_string(const association& item) {
    const basic_value& value = item.value();
    if (value.kind() == basic_value::kString) return value.text();
    basic_value copy = value;
    return copy.as_string();
}

std::unique_ptr<association_list> copy_association_list(const association_list& list) { return CopyList(list); }

std::string const_association_to_string(const association& item) {
    association copy = CopyAssociation(item);
    return association_to_string(copy);
}

bool hat_file_any_of(const char* path, const std::function<bool(association&)>& test) {
    g_loss = HatReadLoss{};
    std::FILE* file = OpenBudgetedFile(path, "r", kTextFileBudget, "key = value file");
    if (file == nullptr) return false;
    std::setvbuf(file, nullptr, _IONBF, 0);
    hat_source_name = path;
    std::size_t zero = std::string::npos;
    std::optional<std::string> text = ReadStreamText(file, zero);
    std::fclose(file);
    std::string source = hat_source_name;
    hat_source_name.clear();
    if (!text) return false;
    HatParser parser(text->c_str(), std::move(source));
    return parser.ReadUntil(test);
}

void ResetHatReaderState() {
    hat_source_name.clear();
    g_loss = HatReadLoss{};
}
