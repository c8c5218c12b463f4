/*
 * Holds the keyword texts and fills tokens. Set and CopyFrom go through CopyText, which cuts the
 * text, ends it and records its length in one step; the number makers instead format straight into
 * the token's buffer and store the length the formatter returns.
 */
#include "core/script_token.h"

#include <charconv>
#include <iterator>
#include <cstring>

namespace {

// The keyword table, index = id - 11.
constexpr const char* kKeywordTexts[] = {
#define VASTMERE_KEYWORD_TEXT(name) #name,
    VASTMERE_SCRIPT_KEYWORDS(VASTMERE_KEYWORD_TEXT)
#undef VASTMERE_KEYWORD_TEXT
};
// The ids and this table grow from the same list, so keyword 29, "country", sits at index 18.
static_assert(std::size(kKeywordTexts) == kKeywordCount);

// A text of 2000 characters keeps its first 1023, leaving the last byte for the NUL.
void CopyText(ScriptToken& token, const char* text, std::size_t length) {
    if (length > ScriptToken::kMaxTextLength) length = ScriptToken::kMaxTextLength;
    std::memcpy(token.text, text, length);
    token.text[length] = '\0';
    token.length = static_cast<std::uint32_t>(length);
}

}  // namespace

const char* GetKeywordText(std::int32_t id) {
    if (id < kTokenFirstKeyword || id > kTokenLastKeyword) return nullptr;
    return kKeywordTexts[id - kTokenFirstKeyword];
}

void ScriptToken::Set(std::int32_t newType, const char* newText) {
    type = newType;
    if (newText == nullptr) newText = "";
    CopyText(*this, newText, std::strlen(newText));
}

void ScriptToken::CopyFrom(const ScriptToken& other) {
    // Copying onto itself would give memcpy overlapping ranges.
    if (&other == this) return;
    type = other.type;
    // The range test comes first, so the lookup stays inside the buffer. A text shortened by hand
    // may still pass; the extra bytes copied lie behind its NUL and do not change how it reads.
    const bool measured = other.length < kTextSize && other.text[other.length] == '\0';
    CopyText(*this, other.text, measured ? other.length : std::strlen(other.text));
}

ScriptToken& ScriptToken::FromInt(std::int32_t value) {
    type = kTokenNumber;
    length = static_cast<std::uint32_t>(FormatScriptInt(text, sizeof text, value));
    return *this;
}

ScriptToken& ScriptToken::FromFloat(double value) {
    type = kTokenDecimal;
    length = static_cast<std::uint32_t>(FormatScriptDecimal(text, sizeof text, value));
    return *this;
}

ScriptToken& ScriptToken::FromBool(bool value) {
    Set(kTokenBool, value ? "yes" : "no");
    return *this;
}

ScriptToken& ScriptToken::FromString(const char* value) {
    Set(kTokenString, value);
    return *this;
}

std::size_t FormatScriptDecimal(char* buffer, std::size_t size, double value) {
    if (size == 0) return 0;
    // to_chars writes no NUL, so one byte is held back for it. 2.5 becomes "2.500".
    auto result = std::to_chars(buffer, buffer + size - 1, value, std::chars_format::fixed, 3);
    if (result.ec != std::errc()) {
        // Only a value beyond every float's range could need more room.
        buffer[0] = '\0';
        return 0;
    }
    *result.ptr = '\0';
    return static_cast<std::size_t>(result.ptr - buffer);
}

std::size_t FormatScriptInt(char* buffer, std::size_t size, std::int32_t value) {
    if (size == 0) return 0;
    // The longest value, -2147483648, takes 11 characters, so 12 bytes are enough for any; a
    // buffer too small gives an empty text and 0.
    auto result = std::to_chars(buffer, buffer + size - 1, value);
    if (result.ec != std::errc()) {
        buffer[0] = '\0';
        return 0;
    }
    *result.ptr = '\0';
    return static_cast<std::size_t>(result.ptr - buffer);
}
