// The key = value text format of settings.txt, db\defines.txt and most
// databases under db\: a file is a list of associations, each a name, "="
// and either a value or a nested list in braces.
//
// The reader (core/hat_reader.h) turns a text into a tree of associations;
// a file's own reader walks it and converts each value to the type it
// wants. The writer here turns a tree back into text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The longest name or text (in bytes) the format carries. The reader cuts
// longer words and strings, and the writer cuts longer texts, each with an
// entry in the mod debug log, so that whatever is written reads back.
inline constexpr std::size_t kHatMaxTextLength = 1023;

// One scalar value. A value converts itself in place when it is read as
// another kind, so a later read of the same kind is direct; a value read
// from a file keeps the characters of its token, and writes them back.
class basic_value {
public:
    enum Kind : std::int32_t { kInvalid = 0, kBool = 1, kInt = 2, kReal = 3, kString = 4 };

    basic_value() = default;
    // A string value (kind 4).
    explicit basic_value(const char* text);
    explicit basic_value(std::string text);

    Kind kind() const { return kind_; }

    // Each conversion returns the value as the asked type and may change
    // the stored kind (see the .cpp for the table of conversions).
    bool as_bool();
    std::int32_t as_int();
    float as_float();
    std::string as_string();
    // The value as text without changing its kind (for messages and the
    // writer); an integer or real without text stores its printed form.
    const char* c_str();

    // The stored text (the token's characters for a value read from a file).
    const std::string& text() const { return text_; }

    // Reader support: a value with the given token text and kind.
    static basic_value FromToken(Kind kind, std::string text, std::int32_t number);

private:
    Kind kind_ = kInvalid;
    std::int32_t int_ = 0;
    float real_ = 0.0f;
    std::string text_;
};

class association;
// The associations of a file or a block, in the order of the text.
using association_list = std::vector<association>;

// One node of the tree: a simple association (a name and a value) or a
// block association (a name and a child list; its value stays invalid).
// The name is empty for the elements of a value block and for a block
// written without a name. Destroying an association destroys its subtree.
class association {
public:
    association() = default;
    // A simple association with a copy of the value.
    association(std::string name, const basic_value& value);
    // A block association that takes the list as its children.
    static association from_list(std::string name, std::unique_ptr<association_list> children);

    std::string get_name() const { return name_; }
    const std::string& name() const { return name_; }
    basic_value& get_value() { return value_; }
    const basic_value& value() const { return value_; }
    // The child list; null for a simple association.
    association_list* get_children() const { return children_.get(); }
    bool is_simple() const { return children_ == nullptr; }

private:
    std::string name_;
    basic_value value_;
    std::unique_ptr<association_list> children_;
};

// What the writer had to change so that the text reads back: texts with
// double-quote bytes (which the format cannot escape) and over-long texts.
struct HatWriteNotes {
    int quotesReplaced = 0;
    int textsCut = 0;
};

// One association as text at indentation 0, exactly as the writer lays it
// out (used in log messages).
std::string association_to_string(association& item);
// A list as the writer lays it out: each association on its own line after
// a LF, indented by one TAB per depth; blocks as "{", their children one
// level deeper and "}" on its own line; empty blocks as "{ }". Double-quote
// bytes inside a quoted text become single quotes, and texts longer than
// kHatMaxTextLength are cut; `notes`, when given, counts both.
std::string format_association_list(association_list& list, int depth,
                                    HatWriteNotes* notes = nullptr);
// Writes format_association_list(list, 0) to an open stream; changed texts
// are logged. False when the stream reports a write error.
bool write_association_list(association_list& list, std::FILE* stream);
// Writes a list as the file at a data path, through the mod folder when
// `throughMod` is set. False (and a log entry) when the file cannot be
// opened or written.
bool write_hat_file(const char* path, association_list& list, bool throughMod);
