/*
 * Changes case and parses numbers byte by byte without consulting the C locale, so the same data
 * reads alike on every machine. Both parsers skip white space, take one sign themselves and then
 * need a digit, giving 0 otherwise. The last two functions only pass on answers from the game
 * services.
 */
#include "core/string_helpers.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "core/game_services.h"


unsigned char UpperCase1252(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
    // Small accented letters sit 0x20 above their capitals, so 0xE9 becomes 0xC9. 0xF7 is the
    // division sign, not a letter.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
        case 0x9A: return 0x8A;  // s caron
        case 0x9C: return 0x8C;  // oe
        case 0x9E: return 0x8E;  // z caron
        case 0xFF: return 0x9F;  // y diaeresis
        default: return c;
    }
}

void CopyUpperCase(const char* text, char* destination) {
    // The terminator is copied too, so the destination needs strlen + 1 bytes. Converting a text
    // in place works, as no other byte turns into zero.
    do {
        *destination++ = static_cast<char>(UpperCase1252(static_cast<unsigned char>(*text)));
    } while (*text++ != '\0');
}

void StringCopyTo(const char* text, char* destination) {
    std::memcpy(destination, text, std::strlen(text) + 1);
}

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int DigitValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // 99 is above every base up to 36, so the terminator and punctuation end a digit loop by
    // themselves.
    return 99;
}

}  // namespace

float ParseFloat(const char* text) {
    if (text == nullptr) return 0.0f;
    while (IsSpace(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    // Digits must follow (possibly after the point): no words such as inf.
    if (!IsDigit(*text) && !(*text == '.' && IsDigit(text[1]))) return 0.0f;
    double value = 0.0;
    const char* end = text + std::strlen(text);
    auto result = std::from_chars(text, end, value, std::chars_format::general);
    if (result.ec != std::errc()) return 0.0f;
    // The sign is already off, so one bound is enough: 1e39 fits a double but not a float and
    // gives 0.
    if (value > static_cast<double>(std::numeric_limits<float>::max())) return 0.0f;
    float single = static_cast<float>(value);
    return negative ? -single : single;
}

std::int32_t ParseLong(const char* text, int base, const char** end) {
    if (end != nullptr) *end = text;
    if (text == nullptr) return 0;
    const char* p = text;
    while (IsSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // The prefix counts only when a hexadecimal digit follows. "0x1F" gives 31, while "0xg" with
    // base 0 reads as octal 0 and stops at the x.
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
        DigitValue(p[2]) < 16) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        base = p[0] == '0' ? 8 : 10;
    }
    // On this return end still points at the start of the text, before any white space or sign
    // skipped.
    if (base < 2 || base > 36 || DigitValue(*p) >= base) return 0;

    // Accumulate as a negative number, which reaches the 32-bit minimum.
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    std::int64_t value = 0;
    for (; DigitValue(*p) < base; ++p) {
        value = value * base - DigitValue(*p);
        // Pinning the value keeps the next multiplication within 64 bits, while the loop still
        // consumes the remaining digits so that end lands after the whole number.
        if (value < kMin) value = kMin - 1;  // stays out of range, never overflows
    }
    if (end != nullptr) *end = p;
    if (negative) return value < kMin ? std::numeric_limits<std::int32_t>::min()
                                      : static_cast<std::int32_t>(value);
    // "2147483648" accumulates to -2147483648; with a minus sign it is returned as it is, without
    // one it exceeds the maximum and becomes 2147483647.
    if (-value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(-value);
}

bool IsValidReligionIndex(int index) { return index >= 0 && index < GetGameServices().religionCount(); }

std::int32_t GetGameSpeedSetting() { return GetGameServices().gameSpeed(); }
