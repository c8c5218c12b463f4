/*
 * Turns a source's text into the list of names it defines at namespace scope, and decides whether
 * two such names clash. ScanNamespaceScope runs Lexer over the text, which yields tokens and a
 * separate list of macros; Scanner then gathers the tokens into statements ended by a ';' or a
 * body in braces, and Analyse picks the name out of each. Open namespaces sit on a stack that
 * supplies both the prefix of a name's key and part of its linkage. Lexer and Scanner walk forward
 * from a position they do not reset, so an object serves for a single Run. Macros are added last,
 * since they belong to no namespace.
 */
#include "scan.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <set>
#include <utility>

namespace file_local_names {
namespace {

// Literals lose their spelling: a string or character becomes "" and a number 0. Scanner often
// compares text without looking at the kind, so a string that holds a brace or a comma must not
// keep it.
struct Token {
    enum Kind { kIdentifier, kPunct, kLiteral } kind = kPunct;
    std::string text;
    int line = 0;
};

// The cast matters: isalpha and isalnum are undefined for a negative value other than EOF, which a
// byte above 127 gives where char is signed.
bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Splits the text into tokens, dropping comments and preprocessor lines;
// the names of the macros the file defines (and does not undefine) go to
// `macros`.
class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    // Conditional directives leave no trace, so the text of both branches of an #if is read. A
    // name defined alike in each reaches Scanner twice, and Add drops the second.
    std::vector<Token> Run(std::vector<std::pair<std::string, int>>& macros) {
        std::vector<Token> tokens;
        std::vector<std::string> undefined;
        // Stays true through spaces and block comments, because a '#' opens a directive only as
        // the first thing on its line; the first token clears it.
        bool lineStart = true;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
                lineStart = true;
                continue;
            }
            if (std::isspace(static_cast<unsigned char>(c)) != 0) {
                ++pos_;
                continue;
            }
            if (c == '/' && Peek(1) == '/') {
                SkipLineComment();
                continue;
            }
            if (c == '/' && Peek(1) == '*') {
                SkipBlockComment();
                continue;
            }
            if (c == '#' && lineStart) {
                Directive(macros, undefined);
                continue;
            }
            lineStart = false;
            if (IsIdentifierStart(c)) {
                const std::size_t start = pos_;
                while (pos_ < text_.size() && IsIdentifierChar(text_[pos_])) ++pos_;
                std::string word(text_.substr(start, pos_ - start));
                // The prefix must touch the quote. Raw strings go their own way because they may
                // hold quotes and backslashes that SkipQuoted would act on.
                if (pos_ < text_.size() && text_[pos_] == '"' && IsRawPrefix(word)) {
                    SkipRawString();
                    tokens.push_back({Token::kLiteral, "\"\"", line_});
                } else if (pos_ < text_.size() && (text_[pos_] == '"' || text_[pos_] == '\'') &&
                           IsEncodingPrefix(word)) {
                    SkipQuoted(text_[pos_]);
                    tokens.push_back({Token::kLiteral, "\"\"", line_});
                } else {
                    tokens.push_back({Token::kIdentifier, std::move(word), line_});
                }
                continue;
            }
            // The second test takes `.5` as a number; a '.' before anything else falls through to
            // punctuation.
            if (std::isdigit(static_cast<unsigned char>(c)) != 0 ||
                (c == '.' && std::isdigit(static_cast<unsigned char>(Peek(1))) != 0)) {
                SkipNumber();
                tokens.push_back({Token::kLiteral, "0", line_});
                continue;
            }
            if (c == '"' || c == '\'') {
                const int line = line_;
                SkipQuoted(c);
                tokens.push_back({Token::kLiteral, "\"\"", line});
                continue;
            }
            // '::' is the one operator kept whole, because Scanner looks for it to tell qualified
            // names. The rest arrive a character at a time, so the '>>' that ends nested templates
            // is two '>' and the depth counts come out even.
            if (c == ':' && Peek(1) == ':') {
                tokens.push_back({Token::kPunct, "::", line_});
                pos_ += 2;
                continue;
            }
            tokens.push_back({Token::kPunct, std::string(1, c), line_});
            ++pos_;
        }
        // Every entry of an undefined name goes, so a macro defined twice and then undefined
        // leaves nothing behind.
        std::erase_if(macros, [&](const auto& macro) {
            return std::find(undefined.begin(), undefined.end(), macro.first) != undefined.end();
        });
        return tokens;
    }

private:
    // Gives '\0' past the end, so that callers can look ahead without a bounds check of their own.
    char Peek(std::size_t ahead) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }

    static bool IsRawPrefix(const std::string& word) {
        return word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR";
    }
    static bool IsEncodingPrefix(const std::string& word) {
        return word == "u8" || word == "u" || word == "U" || word == "L";
    }

    // Stops on the newline and leaves it to the caller: Run has to see it to count the line and to
    // allow a directive on the next one.
    void SkipLineComment() {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    }

    void SkipBlockComment() {
        pos_ += 2;
        while (pos_ < text_.size() && !(text_[pos_] == '*' && Peek(1) == '/')) {
            if (text_[pos_] == '\n') ++line_;
            ++pos_;
        }
        pos_ = std::min(pos_ + 2, text_.size());
    }

    // Starts on the opening quote. A backslash takes the next character with it, so an escaped
    // quote does not end the literal. A newline does end it, which confines an unclosed quote to
    // its line. A backslash as the last character leaves pos_ one past the end, so the loops must
    // test with < and not with !=.
    void SkipQuoted(char quote) {
        ++pos_;
        while (pos_ < text_.size() && text_[pos_] != quote && text_[pos_] != '\n') {
            if (text_[pos_] == '\\') ++pos_;
            ++pos_;
        }
        if (pos_ < text_.size() && text_[pos_] == quote) ++pos_;
    }

    // R"delimiter( ... )delimiter"
    void SkipRawString() {
        // pos_ is on the quote, and what lies between it and the '(' is the delimiter. For
        // R"x(a)x" the delimiter is x and the text searched for is )x", so a plain )" inside the
        // string does not end it. Without a closing match the string takes the rest of the text.
        const std::size_t open = text_.find('(', pos_);
        if (open == std::string_view::npos) {
            pos_ = text_.size();
            return;
        }
        std::string close = ")";
        close.append(text_.substr(pos_ + 1, open - pos_ - 1)).append("\"");
        const std::size_t end = text_.find(close, open);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end + close.size();
        line_ += static_cast<int>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                             text_.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
        pos_ = stop;
    }

    // Digits, letters, digit separators and an exponent's sign.
    void SkipNumber() {
        // `1'000` must stay one token, or its separator would open a character literal and swallow
        // what follows. A sign belongs to the number only right after an exponent letter: `1e-5`
        // is one token, while `1-5` is three.
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (IsIdentifierChar(c) || c == '.' || (c == '\'' && IsIdentifierChar(Peek(1)))) {
                ++pos_;
            } else if ((c == '+' || c == '-') && pos_ > 0 &&
                       (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E' || text_[pos_ - 1] == 'p' ||
                        text_[pos_ - 1] == 'P')) {
                ++pos_;
            } else {
                break;
            }
        }
    }

    // A preprocessor line, continued by backslashes; #define and #undef
    // are noted.
    void Directive(std::vector<std::pair<std::string, int>>& macros, std::vector<std::string>& undefined) {
        // Kept before the loop, since continuations and block comments move line_ on; a macro is
        // reported at the line of its '#'.
        const int line = line_;
        std::string body;
        while (pos_ < text_.size() && text_[pos_] != '\n') {
            if (text_[pos_] == '\\' && Peek(1) == '\n') {
                pos_ += 2;
                ++line_;
                body += ' ';
                continue;
            }
            // A block comment may cross lines without ending the directive, so its newlines are
            // passed here and not met by the loop's own test.
            if (text_[pos_] == '/' && Peek(1) == '*') {
                SkipBlockComment();
                continue;
            }
            if (text_[pos_] == '/' && Peek(1) == '/') {
                SkipLineComment();
                break;
            }
            body += text_[pos_++];
        }
        // body[0] is the '#'. Starting after it and skipping spaces lets `#  define X` read like
        // `#define X`.
        std::size_t at = 1;
        // Each call takes the next word and leaves `at` behind it; the result is empty when no
        // word follows. The word ends at the first character that cannot be in an identifier, so
        // `MAX(a, b)` gives MAX.
        auto word = [&] {
            while (at < body.size() && std::isspace(static_cast<unsigned char>(body[at])) != 0) ++at;
            const std::size_t start = at;
            while (at < body.size() && IsIdentifierChar(body[at])) ++at;
            return body.substr(start, at - start);
        };
        const std::string directive = word();
        if (directive == "define") {
            std::string name = word();
            if (!name.empty()) macros.emplace_back(std::move(name), line);
        } else if (directive == "undef") {
            undefined.push_back(word());
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

bool IsOneOf(const std::string& text, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return text == w; });
}

// Words that may stand before a '(' without being a function's name.
bool IsNotAFunctionName(const std::string& word) {
    // Without this list `alignas(16) int table[4]` would be taken for a function called alignas.
    // With it Analyse gives up the search for a function and VariableName finds `table`.
    return IsOneOf(word, {"alignas", "decltype", "__attribute__", "__declspec", "noexcept", "sizeof",
                          "alignof", "requires", "static_assert", "operator", "throw", "explicit"});
}

// Analyse skips these at the front of a declaration, so that the type comes next. VariableName
// also passes over them, so that none is taken for the declared name.
bool IsSpecifier(const std::string& word) {
    return IsOneOf(word, {"static", "inline", "constexpr", "consteval", "constinit", "const", "extern",
                          "thread_local", "volatile", "mutable", "virtual", "friend", "typename"});
}

// Reads one source's declarations at namespace scope.
class Scanner {
public:
    explicit Scanner(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    // Collects tokens in `statement` until something ends it. A namespace's '{' is stepped into;
    // other braces are jumped over whole by SkipBraces, so what is read here lies at namespace
    // scope. The names are moved out at the end.
    std::vector<DefinedName> Run() {
        std::vector<Token> statement;
        bool analysed = false;  // the statement's name is taken
        bool function = false;  // ... and it is a function
        int parens = 0;
        while (pos_ < tokens_.size()) {
            const Token& token = tokens_[pos_];
            if (token.text == "{" && token.kind == Token::kPunct) {
                // Has to come before Analyse, which would treat the '{' as the start of a body to
                // skip, and with it all that the namespace holds.
                if (parens == 0 && !analysed && OpensNamespace(statement)) {
                    statement.clear();
                    ++pos_;
                    continue;
                }
                // Only the first body names the statement. A '{' inside parentheses, as in a
                // default argument, is skipped and the statement goes on.
                if (!analysed && parens == 0) {
                    function = Analyse(statement, true);
                    analysed = true;
                }
                std::vector<Token> body = SkipBraces();
                // Analyse raised the flag while reading the head of an enum. It is lowered here at
                // once, or the next body would be searched for enumerators too.
                if (enumBody_) {
                    Enumerators(body);
                    enumBody_ = false;
                }
                // A function ends with its body. A type or a variable with braces runs on to its
                // ';', and `analysed` keeps that ';' from reading the same statement again.
                if (function && parens == 0) {
                    statement.clear();
                    analysed = function = false;
                }
                continue;
            }
            // SkipBraces consumes the closing brace of each body, so one met here closes a scope
            // that OpensNamespace pushed. A stray one finds the stack empty and only resets the
            // state.
            if (token.kind == Token::kPunct && token.text == "}") {
                if (!scopes_.empty()) scopes_.pop_back();
                statement.clear();
                analysed = function = false;
                parens = 0;
                ++pos_;
                continue;
            }
            // Reached without a body: a variable, an alias, a prototype or a forward declaration,
            // which Analyse tells apart.
            if (token.kind == Token::kPunct && token.text == ";" && parens == 0) {
                if (!analysed) Analyse(statement, false);
                statement.clear();
                analysed = function = false;
                ++pos_;
                continue;
            }
            if (token.kind == Token::kPunct && (token.text == "(" || token.text == "[")) ++parens;
            if (token.kind == Token::kPunct && (token.text == ")" || token.text == "]")) parens = std::max(0, parens - 1);
            statement.push_back(token);
            ++pos_;
        }
        return std::move(names_);
    }

private:
    // One entry for each brace that was stepped into, so that each '}' pops exactly one.
    // `namespace a::b {` is therefore a single scope called a::b.
    struct Scope {
        std::string name;  // empty for an unnamed namespace or extern "C"
        bool unnamed = false;
    };

    // `namespace [name[::name]] {`, `inline namespace`, `extern "C" {`:
    // opens the scope and returns true.
    bool OpensNamespace(const std::vector<Token>& statement) {
        std::size_t i = 0;
        if (i < statement.size() && statement[i].text == "inline") ++i;
        if (i < statement.size() && statement[i].text == "namespace") {
            std::string name;
            // Other tokens are passed over. A name still empty at the end marks the namespace as
            // unnamed.
            for (++i; i < statement.size(); ++i) {
                if (statement[i].kind == Token::kIdentifier) name += statement[i].text;
                else if (statement[i].text == "::") name += "::";
            }
            scopes_.push_back({name, name.empty()});
            return true;
        }
        // Exactly these two tokens: `extern "C" int f() {` has more and is an ordinary function.
        // The scope adds nothing to a key, but must be there for its '}' to pop.
        if (statement.size() == 2 && statement[0].text == "extern" && statement[1].kind == Token::kLiteral) {
            scopes_.push_back({"", false});
            return true;
        }
        return false;
    }

    // Skips a balanced { ... } from the current '{' and returns what was
    // inside.
    std::vector<Token> SkipBraces() {
        // Must be called with pos_ on a '{', and leaves it after the matching '}'. The outer pair
        // is left out and inner ones are kept: `{ a, {b} }` returns a , { b }. Unbalanced braces
        // end with the tokens.
        std::vector<Token> body;
        int depth = 0;
        for (; pos_ < tokens_.size(); ++pos_) {
            const Token& token = tokens_[pos_];
            if (token.kind == Token::kPunct && token.text == "{") ++depth;
            if (token.kind == Token::kPunct && token.text == "}") --depth;
            if (depth == 0) {
                ++pos_;
                break;
            }
            if (depth > 1 || token.text != "{") body.push_back(token);
        }
        return body;
    }

    // Unnamed scopes add nothing, so Score in an unnamed namespace inside ai has the key
    // ai::Score, the same as one directly in ai.
    std::string Key(const std::string& name) const {
        std::string key;
        for (const Scope& scope : scopes_) {
            if (!scope.name.empty()) key += scope.name + "::";
        }
        return key + name;
    }

    // Looks at the whole stack and not just the innermost scope: a named namespace inside an
    // unnamed one has internal linkage as well.
    bool InUnnamedNamespace() const {
        return std::any_of(scopes_.begin(), scopes_.end(), [](const Scope& s) { return s.unnamed; });
    }

    // A name already present with the same kind and parameters is dropped, and the first one's
    // line and linkage stand. Overloads differ in parameters and are all kept.
    void Add(const std::string& name, NameKind kind, bool fileLocal, int line, std::string parameters = {}) {
        DefinedName defined{Key(name), kind, std::move(parameters), fileLocal || InUnnamedNamespace(), line};
        const bool seen = std::any_of(names_.begin(), names_.end(), [&](const DefinedName& n) {
            return n.key == defined.key && n.kind == defined.kind && n.parameters == defined.parameters;
        });
        if (!seen) names_.push_back(std::move(defined));
    }

    // The enumerators of an unscoped enum's body: the identifiers that
    // follow its '{' or a ','.
    void Enumerators(const std::vector<Token>& body) {
        // After a name the rest is ignored up to the next comma outside brackets. In `kA = Pick(1,
        // 2), kB` the comma within the call does not count, so the names are kA and kB. Their keys
        // leave out the enum, as unscoped enumerators belong to the enclosing scope.
        bool expectName = true;
        int depth = 0;
        for (const Token& token : body) {
            if (token.text == "(" || token.text == "{" || token.text == "[") ++depth;
            if (token.text == ")" || token.text == "}" || token.text == "]") --depth;
            if (depth != 0) continue;
            if (expectName && token.kind == Token::kIdentifier) {
                Add(token.text, NameKind::kEnumerator, false, token.line);
                expectName = false;
            } else if (token.text == ",") {
                expectName = true;
            }
        }
    }

    // Takes the name a declaration defines; `hasBody` when it is followed
    // by a body in braces. Returns true for a function definition.
    bool Analyse(const std::vector<Token>& statement, bool hasBody) {
        // Leading template heads and attributes.
        std::size_t i = 0;
        // Heads and attributes may follow one another in any order. An attribute that is not
        // closed leaves i beyond the end; head then stays empty and the statement is given up
        // before i is used again.
        while (i < statement.size()) {
            if (statement[i].text == "template" && i + 1 < statement.size() && statement[i + 1].text == "<") {
                i = SkipAngles(statement, i + 1);
            } else if (statement[i].text == "[" && i + 1 < statement.size() && statement[i + 1].text == "[") {
                while (i < statement.size() && !(statement[i].text == "]" && i + 1 < statement.size() &&
                                                   statement[i + 1].text == "]")) {
                    ++i;
                }
                i += 2;
            } else {
                break;
            }
        }
        // The declaration up to its initializer.
        std::vector<Token> head;
        // An '=' within brackets is a default argument, not the initializer. For `int x = 3` head
        // is `int x`, and `whole` is false because tokens remain.
        int depth = 0;
        for (std::size_t j = i; j < statement.size(); ++j) {
            const std::string& text = statement[j].text;
            if (text == "(" || text == "[" || text == "<") ++depth;
            if (text == ")" || text == "]" || text == ">") --depth;
            if (depth == 0 && text == "=" && statement[j].kind == Token::kPunct) break;
            head.push_back(statement[j]);
        }
        if (head.empty()) return false;
        // True when nothing follows the declaration before its body or ';'.
        const bool whole = i + head.size() == statement.size();
        const std::string& first = head[0].text;
        if (IsOneOf(first, {"static_assert", "friend", "namespace"})) return false;
        // An alias `using Name = type;` is cut at the '=' to two words with something left over.
        // `using std::string;` and `using namespace x;` are longer and define nothing here.
        if (first == "using") {
            if (head.size() >= 2 && head[1].kind == Token::kIdentifier && head[1].text != "namespace" &&
                head.size() == 2 && !whole) {
                Add(head[1].text, NameKind::kAlias, false, head[1].line);
            }
            return false;
        }
        if (first == "typedef") {
            TypedefName(head);
            return false;
        }
        bool isStatic = false;
        bool isExtern = false;
        std::size_t k = 0;
        // Leaves k on the first word of the type; later steps count from it.
        for (; k < head.size() && IsSpecifier(head[k].text); ++k) {
            if (head[k].text == "static") isStatic = true;
            if (head[k].text == "extern") isExtern = true;
        }
        // True means the statement is settled. In `struct Point Make() {` the struct only belongs
        // to the return type, so the search for a function goes on.
        if (k < head.size() && IsOneOf(head[k].text, {"struct", "class", "union", "enum"})) {
            if (TypeDefinition(head, k, hasBody)) return false;
        }
        // A function: the identifier before the first '(' outside angles.
        int angles = 0;
        // Angles are counted so that the '(' in `std::function<void(int)> handler` is not taken
        // for a parameter list.
        for (std::size_t j = k; j < head.size(); ++j) {
            const std::string& text = head[j].text;
            // Operators get no entry. Returning hasBody still tells Run that the statement ends
            // with the body. `operator=` arrives here too, with head cut just after the word.
            if (text == "operator") return hasBody;
            if (text == "<") ++angles;
            if (text == ">") --angles;
            if (text != "(" || angles != 0) continue;
            if (j == 0 || head[j - 1].kind != Token::kIdentifier || IsNotAFunctionName(head[j - 1].text)) break;
            if (j >= 2 && head[j - 2].text == "::") return hasBody;  // a member's or another namespace's
            const bool definition = hasBody && whole;
            // A prototype ends here without a name. `Foo name(1, 2);` passes on the strength of
            // its literals and is read as a variable below.
            if (!definition && !HasParenthesisedInitializer(head, j)) return false;
            if (definition) {
                Add(head[j - 1].text, NameKind::kFunction, isStatic, head[j - 1].line, Parameters(head, j));
                return true;
            }
            break;
        }
        // `extern int count;` only declares. With an initializer it is a definition and goes on.
        if (isExtern && !hasBody && whole) return false;
        VariableName(head, k, isStatic);
        return false;
    }

    // `Foo name(1, 2)` at namespace scope is a variable: its parentheses
    // hold a literal or an expression, not parameter types. Told apart
    // only by a literal in them, which is enough for the files here.
    static bool HasParenthesisedInitializer(const std::vector<Token>& head, std::size_t open) {
        for (std::size_t j = open + 1; j < head.size() && head[j].text != ")"; ++j) {
            if (head[j].kind == Token::kLiteral) return true;
        }
        return false;
    }

    // `open` is the index of the '<'. Returns the index after its matching '>', or the size of the
    // list when there is none, so the result can serve as the next position either way.
    static std::size_t SkipAngles(const std::vector<Token>& tokens, std::size_t open) {
        int depth = 0;
        for (std::size_t j = open; j < tokens.size(); ++j) {
            if (tokens[j].text == "<") ++depth;
            if (tokens[j].text == ">" && --depth == 0) return j + 1;
        }
        return tokens.size();
    }

    // struct/class/union/enum at head[k]: a definition of a type (true),
    // or a variable of an elaborated type (false).
    bool TypeDefinition(const std::vector<Token>& head, std::size_t k, bool hasBody) {
        // Called with the type keyword at head[k]. It may also raise enumBody_, which Run reads
        // after skipping the body, so the two must stay in step.
        const bool isEnum = head[k].text == "enum";
        std::size_t j = k + 1;
        bool scoped = false;
        if (isEnum && j < head.size() && IsOneOf(head[j].text, {"class", "struct"})) {
            scoped = true;
            ++j;
        }
        while (j < head.size() && head[j].text == "[") {
            while (j < head.size() && head[j].text != "]") ++j;
            while (j < head.size() && head[j].text == "]") ++j;
        }
        if (j >= head.size() || head[j].kind != Token::kIdentifier || head[j].text == "final") {
            // An unnamed type: an unscoped enum's enumerators are names.
            if (isEnum && hasBody) enumBody_ = !scoped;
            return true;
        }
        const Token& name = head[j];
        std::size_t after = j + 1;
        if (after < head.size() && head[after].text == "::") return true;  // defined elsewhere
        if (after < head.size() && head[after].text == "final") ++after;
        // After the name only the body or a ':' may follow, as in `enum Color : int {` or `struct
        // Dog final : Animal {`.
        const bool definition = hasBody && (after == head.size() || head[after].text == ":");
        if (definition) {
            // Passed as not file-local, which an unnamed namespace overrides in Add. Clash does
            // not depend on linkage for two types.
            Add(name.text, NameKind::kType, false, name.line);
            if (isEnum && !scoped) enumBody_ = true;
            return true;
        }
        // A forward declaration, or `struct tm value;`.
        return after == head.size();
    }

    void TypedefName(const std::vector<Token>& head) {
        // typedef void (*Name)(int); or typedef int Name;
        for (std::size_t j = 0; j + 2 < head.size(); ++j) {
            // Tried first, because the last identifier of `typedef void (*Name)(int);` is `int`, a
            // parameter's type.
            if (head[j].text == "(" && head[j + 1].text == "*" && head[j + 2].kind == Token::kIdentifier) {
                Add(head[j + 2].text, NameKind::kAlias, false, head[j + 2].line);
                return;
            }
        }
        // Walks back from the end to index 1, leaving out `typedef` itself. In `typedef int
        // Row[4];` the bracket and the literal are passed over and Row is found.
        for (std::size_t j = head.size(); j-- > 1;) {
            if (head[j].kind == Token::kIdentifier) {
                Add(head[j].text, NameKind::kAlias, false, head[j].line);
                return;
            }
        }
    }

    // The last identifier outside brackets before the initializer or an
    // array bound; file-local when static or const itself.
    void VariableName(const std::vector<Token>& head, std::size_t k, bool isStatic) {
        int depth = 0;
        std::size_t nameAt = head.size();
        bool constAfterStar = false;
        bool constBeforeStar = false;
        bool star = false;
        for (std::size_t j = 0; j < head.size(); ++j) {
            const std::string& text = head[j].text;
            if (text == "<" || text == "(") ++depth;
            if (text == ">" || text == ")") --depth;
            if (text == "[" || text == "{") break;
            if (depth != 0) continue;
            // Only a const after the last star applies to the variable itself. `const char* name`
            // can be changed and has external linkage; `const char* const name` cannot and is
            // file-local. Each further star therefore clears the mark.
            if (text == "*" || text == "&") {
                star = true;
                constAfterStar = false;
            }
            if (text == "const" || text == "constexpr") {
                if (star) constAfterStar = true;
                else constBeforeStar = true;
            }
            if (text == "constexpr") constAfterStar = true;
            if (head[j].kind == Token::kIdentifier && j >= k && !IsSpecifier(text)) nameAt = j;
        }
        if (nameAt >= head.size() || nameAt < k) return;
        if (nameAt >= 1 && head[nameAt - 1].text == "::") return;  // a member's definition
        // A single word is a macro's use or an expression, not a declaration.
        if (nameAt == k) return;
        const bool isConst = star ? constAfterStar : constBeforeStar;
        Add(head[nameAt].text, NameKind::kVariable, isStatic || isConst, head[nameAt].line);
    }

    // The parameter types of the function whose '(' is head[open]: each
    // parameter without its default and its name, joined by commas.
    static std::string Parameters(const std::vector<Token>& head, std::size_t open) {
        // One entry to begin with, so an empty list gives an empty string. `(const std::string&
        // name, int count = 3)` gives "const std :: string & ,int ": the names and the default are
        // gone and each word is followed by a space. Clash compares these strings as they are, so
        // the spacing must stay uniform.
        std::vector<std::vector<std::string>> params(1);
        int depth = 0;
        bool inDefault = false;
        for (std::size_t j = open + 1; j < head.size(); ++j) {
            const Token& token = head[j];
            if (token.text == "(" || token.text == "<" || token.text == "[" || token.text == "{") ++depth;
            if (token.text == ")" || token.text == ">" || token.text == "]" || token.text == "}") {
                // This is the function's own ')'. What follows it, such as noexcept, does not
                // enter the string.
                if (depth == 0) break;
                --depth;
            }
            if (depth == 0 && token.text == ",") {
                params.emplace_back();
                inDefault = false;
                continue;
            }
            if (depth == 0 && token.text == "=") inDefault = true;
            if (!inDefault) params.back().push_back(token.text);
        }
        std::string joined;
        for (auto& param : params) {
            // The name: a last identifier after a type word, '*', '&' or '>'.
            if (param.size() >= 2 && IsIdentifierStart(param.back()[0]) && param[param.size() - 2] != "::" &&
                !IsOneOf(param.back(), {"const", "int", "char", "long", "short", "double", "float", "unsigned",
                                        "signed", "bool", "void"})) {
                param.pop_back();
            }
            if (!joined.empty()) joined += ',';
            for (const std::string& word : param) joined += word + ' ';
        }
        return joined;
    }

    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    std::vector<Scope> scopes_;
    std::vector<DefinedName> names_;
    bool enumBody_ = false;
};

}  // namespace

// The view has to last only for this call: tokens and names hold strings of their own.
std::vector<DefinedName> ScanNamespaceScope(std::string_view text) {
    std::vector<std::pair<std::string, int>> macros;
    std::vector<Token> tokens = Lexer(text).Run(macros);
    std::vector<DefinedName> names = Scanner(std::move(tokens)).Run();
    std::set<std::string> seen;
    // The key is the bare name, since the preprocessor knows no namespaces. Macros count as
    // file-local because a #define reaches no further than its own source. A macro defined more
    // than once keeps its first line.
    for (auto& [name, line] : macros) {
        if (seen.insert(name).second) names.push_back({name, NameKind::kMacro, {}, true, line});
    }
    return names;
}

bool Clash(const DefinedName& a, const DefinedName& b) {
    if (a.key != b.key) return false;
    // A macro is compared with macros only. Two of one name pass the linkage test below, since
    // both are marked file-local, and so clash.
    if ((a.kind == NameKind::kMacro) != (b.kind == NameKind::kMacro)) return false;
    // A type defined in two sources clashes in one file whatever its
    // linkage (and breaks the one-definition rule without one).
    const bool types = a.kind == NameKind::kType && b.kind == NameKind::kType;
    if (!types && !a.fileLocal && !b.fileLocal) return false;
    // Different parameters make overloads, which can share a file. A function and a variable of
    // one key fall through and clash.
    if (a.kind == NameKind::kFunction && b.kind == NameKind::kFunction) return a.parameters == b.parameters;
    return true;
}

const char* KindName(NameKind kind) {
    // No default label, so that a compiler which checks switches over enums can point out a kind
    // added without its word. The return below serves a value outside the enum.
    switch (kind) {
        case NameKind::kType: return "type";
        case NameKind::kAlias: return "alias";
        case NameKind::kVariable: return "variable";
        case NameKind::kFunction: return "function";
        case NameKind::kEnumerator: return "enumerator";
        case NameKind::kMacro: return "macro";
    }
    return "name";
}

}  // namespace file_local_names
