/*
 * Converts single values between kinds and turns a tree of associations back into text. A value
 * keeps kind, number and text side by side, and a conversion rewrites only some of them, so kind_
 * tells which one counts. Writing runs from write_hat_file through write_association_list to
 * FormatList and FormatAssociation, which call each other for nested blocks and take a value's
 * characters from c_str. The whole text is built in memory before it goes to the stream.
 */
#include "core/hat.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "core/data_file_replace.h"
#include "core/mod_file.h"
#include "core/string_helpers.h"
#include "platform/files.h"

// Conversions of a value read as another kind:
//
//   kind       as_bool                      as_int                  as_float            as_string
//   invalid    false (-> yes/no 0)          0 (-> integer 0)        0 (-> real 0)       "" (-> string)
//   yes/no     int != 0                     int                     int (-> real)       "yes"/"no" (-> string)
//   integer    int != 0; 0 or 1 -> yes/no   int                     int (-> real)       "%d" (-> string)
//   real       0 and 1 -> yes/no, else true rounded half away from  real                "%f" (-> string)
//                                           zero; -> integer when
//                                           the rounding is exact
//   string     "true"/"yes", "false"/"no"   strtol with automatic   leading decimal     the text
//              -> yes/no; else false        base; -> integer when   number (-> real)
//                                           the whole text converts

namespace {

std::string PrintInt(std::int32_t value) {
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// "%f": six decimals, independent of the C locale.
std::string PrintReal(float value) {
    // The largest float has 39 digits before the point; with sign, point and six decimals that
    // makes 47 characters, which fits.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                std::chars_format::fixed, 6);
    if (result.ec != std::errc()) return "0.000000";
    return std::string(buffer, result.ptr);
}

}  // namespace

basic_value::basic_value(const char* text) : kind_(kString), text_(text ? text : "") {}
basic_value::basic_value(std::string text) : kind_(kString), text_(std::move(text)) {}

// The number goes to int_ alone and real_ stays 0. An integer given empty text gets its printed
// form from c_str later.
basic_value basic_value::FromToken(Kind kind, std::string text, std::int32_t number) {
    basic_value value;
    value.kind_ = kind;
    value.int_ = number;
    value.text_ = std::move(text);
    return value;
}

bool basic_value::as_bool() {
    switch (kind_) {
        case kInvalid:
            kind_ = kBool;
            int_ = 0;
            return false;
        case kBool: return int_ != 0;
        case kInt:
            // Only 0 and 1 change kind, because a yes/no prints as a word: 5 returns true but must
            // still print as 5.
            if (int_ == 0 || int_ == 1) kind_ = kBool;
            return int_ != 0;
        case kReal:
            if (real_ == 0.0f || real_ == 1.0f) {
                kind_ = kBool;
                int_ = real_ == 1.0f ? 1 : 0;
                return int_ != 0;
            }
            return true;
        case kString:
            if (text_ == "true" || text_ == "yes") {
                kind_ = kBool;
                int_ = 1;
                return true;
            }
            if (text_ == "false" || text_ == "no") {
                kind_ = kBool;
                int_ = 0;
            }
            // Text that matches none of the four words, compared with case, answers false too but
            // stays a string.
            return false;
    }
    return false;
}

std::int32_t basic_value::as_int() {
    switch (kind_) {
        case kInvalid:
            kind_ = kInt;
            int_ = 0;
            return 0;
        case kBool:
        case kInt: return int_;
        case kReal: {
            constexpr double kMax = std::numeric_limits<std::int32_t>::max();
            constexpr double kMin = std::numeric_limits<std::int32_t>::min();
            // Double holds both int32 limits exactly, so the range tests are exact. 2.5 returns 3
            // and stays real; 3.0 returns 3 and becomes an integer.
            double rounded = std::round(static_cast<double>(real_));  // half away from zero
            // Casting NaN or an out-of-range number to an integer is undefined, so these cases
            // return before the cast, with the kind still real.
            if (std::isnan(rounded)) return 0;
            if (rounded > kMax) return std::numeric_limits<std::int32_t>::max();
            if (rounded < kMin) return std::numeric_limits<std::int32_t>::min();
            auto result = static_cast<std::int32_t>(rounded);
            if (rounded == static_cast<double>(real_)) {
                kind_ = kInt;
                int_ = result;
            }
            return result;
        }
        case kString: {
            if (text_.empty()) {
                kind_ = kInt;
                int_ = 0;
                return 0;
            }
            const char* end = nullptr;
            std::int32_t value = ParseLong(text_.c_str(), 0, &end);
            // The kind changes only when parsing used every byte: "12" becomes an integer, while
            // "12abc" returns 12 and stays a string. The test against size() also keeps text with
            // a zero byte inside a string.
            if (end != text_.c_str() && *end == '\0' &&
                end == text_.c_str() + text_.size()) {
                kind_ = kInt;
                int_ = value;
            }
            return value;
        }
    }
    return 0;
}

float basic_value::as_float() {
    switch (kind_) {
        case kInvalid:
            kind_ = kReal;
            real_ = 0.0f;
            return 0.0f;
        case kBool:
        case kInt:
            kind_ = kReal;
            real_ = static_cast<float>(int_);
            return real_;
        case kReal: return real_;
        case kString:
            // Unlike as_int, this makes the value a real even when the text is only partly a
            // number. Non-empty text stays, so c_str still returns it.
            real_ = text_.empty() ? 0.0f : ParseFloat(text_.c_str());
            kind_ = kReal;
            return real_;
    }
    return 0.0f;
}

std::string basic_value::as_string() {
    switch (kind_) {
        case kInvalid: text_.clear(); break;
        case kBool: text_ = int_ != 0 ? "yes" : "no"; break;
        // The number is printed over any token text: an integer read from "0x10" gives "16" here,
        // while c_str would have given "0x10".
        case kInt: text_ = PrintInt(int_); break;
        case kReal: text_ = PrintReal(real_); break;
        case kString: return text_;
    }
    kind_ = kString;
    return text_;
}

const char* basic_value::c_str() {
    switch (kind_) {
        case kInvalid: return "[invalid basic value]";
        case kBool: return int_ != 0 ? "yes" : "no";
        case kInt:
            // Text already present wins, which preserves a token's spelling. The returned pointer
            // aims into text_, so a later conversion or the value's destruction can invalidate it.
            if (text_.empty()) text_ = PrintInt(int_);
            return text_.c_str();
        case kReal:
            if (text_.empty()) text_ = PrintReal(real_);
            return text_.c_str();
        case kString: return text_.c_str();
    }
    return "";
}

association::association(std::string name, const basic_value& value)
    : name_(std::move(name)), value_(value) {}

association association::from_list(std::string name, std::unique_ptr<association_list> children) {
    association block;
    block.name_ = std::move(name);
    // A null children_ marks a simple association, so a null list is replaced by an empty one to
    // keep this a block, written as { }.
    block.children_ = children ? std::move(children) : std::make_unique<association_list>();
    return block;
}

namespace {

// A text as the format can carry it back: at most kHatMaxTextLength bytes,
// and inside double quotes no double-quote byte (there is no escape).
std::string WritableText(const std::string& text, bool quoted, HatWriteNotes* notes) {
    std::string out = text;
    // The cut comes before the quote search, so a quote past the limit is dropped and not counted.
    // Each counter rises once per text, not per byte.
    if (out.size() > kHatMaxTextLength) {
        out.resize(kHatMaxTextLength);
        if (notes) ++notes->textsCut;
    }
    if (quoted && out.find('"') != std::string::npos) {
        for (char& c : out)
            if (c == '"') c = '\'';
        if (notes) ++notes->quotesReplaced;
    }
    return out;
}

void FormatList(association_list& list, int depth, std::string& out, HatWriteNotes* notes);

void FormatAssociation(association& item, int depth, std::string& out, HatWriteNotes* notes) {
    if (!item.name().empty()) {
        out += WritableText(item.name(), false, notes);
        out += " = ";
    }
    if (association_list* children = item.get_children()) {
        if (children->empty()) {
            out += "{ }";
            return;
        }
        out += '{';
        FormatList(*children, depth + 1, out, notes);
        out += '\n';
        out.append(static_cast<std::size_t>(depth), '\t');
        out += '}';
        return;
    }
    basic_value& value = item.get_value();
    // The kind at this moment decides the quotes: a string "12" is written quoted, but once as_int
    // has converted it, the same characters go out bare.
    const bool quoted = value.kind() == basic_value::kString;
    if (quoted) out += '"';
    out += WritableText(value.c_str(), quoted, notes);
    if (quoted) out += '"';
}

// The line break comes before each item, so a = 1 and b = 2 at depth 0 give a leading LF and no
// trailing one; an empty list adds nothing.
void FormatList(association_list& list, int depth, std::string& out, HatWriteNotes* notes) {
    for (association& item : list) {
        out += '\n';
        out.append(static_cast<std::size_t>(depth), '\t');
        FormatAssociation(item, depth, out, notes);
    }
}

}  // namespace

std::string association_to_string(association& item) {
    std::string out;
    FormatAssociation(item, 0, out, nullptr);
    return out;
}

std::string format_association_list(association_list& list, int depth, HatWriteNotes* notes) {
    std::string out;
    FormatList(list, depth, out, notes);
    return out;
}

bool write_association_list(association_list& list, std::FILE* stream) {
    HatWriteNotes notes;
    std::string text = format_association_list(list, 0, &notes);
    if (notes.quotesReplaced > 0)
        MOD_LOG("write_association_list: %d text(s) held double quotes, which the format cannot "
                "carry; they were written with single quotes.\n",
                notes.quotesReplaced);
    if (notes.textsCut > 0)
        MOD_LOG("write_association_list: %d text(s) were longer than %zu bytes and were cut.\n",
                notes.textsCut, kHatMaxTextLength);
    // An empty list writes zero bytes and counts as success; the stream is left open.
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

bool write_hat_file(const char* path, association_list& list, bool throughMod) {
    std::string why;
    // The list is formatted only when this callback is handed a stream, and its false result is
    // how a short write is passed on.
    const bool written = WriteDataFileWhole(
        path, throughMod, [&](std::FILE* file) { return write_association_list(list, file); }, &why);
    if (!written) MOD_LOG("write_hat_file: Failed to write file \"%s\": %s.\n", path ? path : "", why.c_str());
    return written;
}
