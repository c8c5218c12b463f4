#include "core/script_float_list.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/script_lexer.h"
#include "core/script_reader.h"

namespace {

// r / 1000 for r = 0 .. 999, each the double nearest to it.
struct Thousandths {
    double values[1000];
    constexpr Thousandths() : values() {
        for (int r = 0; r < 1000; ++r) values[r] = r / 1000.0;
    }
};
constexpr Thousandths kThousandths;

// "00", "01", ... "99" one after the other.
struct DigitPairs {
    char text[200];
    constexpr DigitPairs() : text() {
        for (int n = 0; n < 100; ++n) {
            text[n * 2] = static_cast<char>('0' + n / 10);
            text[n * 2 + 1] = static_cast<char>('0' + n % 10);
        }
    }
};
constexpr DigitPairs kDigitPairs;

}  // namespace

namespace {

// The values the quick paths take: 0 up to a billion, positive zero.
bool IsPlainValue(float value) { return value >= 0.0f && value < 1.0e9f && !std::signbit(value); }

// A plain value in thousandths, rounded as "%.3f" rounds. v x 1000 is exact
// in a double for every float (24 + 10 bits), so the rounding to three
// places is the rounding of that product to a whole number (its fraction
// is exact too), ties to even as the general formatter rounds.
std::int64_t RoundedThousandths(float value) {
    const double scaled = static_cast<double>(value) * 1000.0;
    auto thousandths = static_cast<std::int64_t>(scaled);
    const double rest = scaled - static_cast<double>(thousandths);
    if (rest > 0.5 || (rest == 0.5 && (thousandths & 1) != 0)) ++thousandths;
    return thousandths;
}

}  // namespace

float RoundToScriptFloat(float value) {
    if (!IsPlainValue(value)) {
        char text[64];
        return ScriptTextToFloat(text, FormatScriptFloat(text, value));
    }
    // What ScriptTextToFloat makes of the digits FormatScriptFloat writes.
    const std::int64_t thousandths = RoundedThousandths(value);
    const std::int64_t whole = thousandths / 1000;
    return static_cast<float>(static_cast<double>(whole) +
                              kThousandths.values[static_cast<std::size_t>(thousandths - whole * 1000)]);
}

std::size_t FormatScriptFloat(char* buffer, float value) {
    if (!IsPlainValue(value)) return FormatScriptDecimal(buffer, 64, value);
    const std::int64_t thousandths = RoundedThousandths(value);
    // Below 10^12 thousandths: the whole part fits 32 bits.
    auto whole = static_cast<std::uint32_t>(thousandths / 1000);
    const auto fraction = static_cast<std::uint32_t>(thousandths - static_cast<std::int64_t>(whole) * 1000);
    std::size_t digits = 1;
    for (std::uint32_t limit = 10; digits < 10 && whole >= limit; limit *= 10) ++digits;
    char* at = buffer + digits;
    // The whole part written from its last digits, two at a time.
    char* digit = at;
    while (whole >= 100) {
        digit -= 2;
        std::memcpy(digit, kDigitPairs.text + (whole % 100) * 2, 2);
        whole /= 100;
    }
    if (whole >= 10) {
        std::memcpy(digit - 2, kDigitPairs.text + whole * 2, 2);
    } else {
        digit[-1] = static_cast<char>('0' + whole);
    }
    at[0] = '.';
    at[1] = static_cast<char>('0' + fraction / 100);
    std::memcpy(at + 2, kDigitPairs.text + (fraction % 100) * 2, 2);
    at[4] = '\0';
    return digits + 4;
}

float ScriptTextToFloat(const char* text, std::size_t length) {
    // The writer's own form: up to nine digits, then maybe a point and up
    // to three more, w + r / 1000. The double w + (r / 1000 rounded) lies
    // within two of its units of the exact value, and the exact value is
    // either a float or a point halfway between two (then the sum is exact:
    // the fraction is a multiple of 1/8) or further from such a point than
    // those units, so the float nearest to the sum is the float strtof
    // reads.
    std::size_t at = 0;
    std::int64_t whole = 0;
    while (at < length && at < 9 && static_cast<unsigned>(text[at] - '0') <= 9) whole = whole * 10 + (text[at++] - '0');
    if (at > 0 && at == length) return static_cast<float>(static_cast<double>(whole));
    if (at > 0 && text[at] == '.' && length - at - 1 <= 3) {
        int thousandths = 0;
        int scale = 100;
        std::size_t i = at + 1;
        for (; i < length && static_cast<unsigned>(text[i] - '0') <= 9; ++i, scale /= 10) thousandths += (text[i] - '0') * scale;
        if (i == length) return static_cast<float>(static_cast<double>(whole) + kThousandths.values[thousandths]);
    }
    float value = 0.0f;
    const auto result = std::from_chars(text, text + length, value, std::chars_format::fixed);
    if (result.ec == std::errc()) return value;
    // No number at the start ("-", "."), or one beyond a float's range:
    // strtof's answer (0, the largest value, or the smallest).
    return std::strtof(text, nullptr);
}

int CLFloatList::WriteText(ParseContext* context, std::int32_t) {
    if (context == nullptr) return -2;
    CLexer& lexer = *context->lexer;
    // Written a few hundred numbers at a time.
    char chunk[8192];
    std::size_t used = 0;
    chunk[used++] = '{';
    for (float value : values_) {
        if (used > sizeof chunk - 80) {
            if (!lexer.Write(chunk, used)) return -2;
            used = 0;
        }
        chunk[used++] = ' ';
        used += FormatScriptFloat(chunk + used, value);
    }
    chunk[used++] = ' ';
    chunk[used++] = '}';
    return lexer.Write(chunk, used) ? 0 : -2;
}
