/*
 * Writes text into caller-owned buffers by plain copying, printf-style formatting or filling
 * templates. The copies and the printf-style functions each end in one shared bounded routine. The
 * template fillers scan their text byte by byte and send output through a small put function that
 * drops what does not fit, so the scan runs to the end even when the buffer is full.
 */
#include "core/text_helpers.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Size must be at least 1, as a cut text needs room for its terminator. For size 256 a text of 255
// characters fits whole; one of 256 is cut to 255 and the result is null.
char* CopyBounded(char* buffer, std::size_t size, const char* text) {
    if (text == nullptr) text = "";
    std::size_t length = std::strlen(text);
    if (length < size) {
        std::memcpy(buffer, text, length + 1);
        return buffer;
    }
    std::memcpy(buffer, text, size - 1);
    buffer[size - 1] = '\0';
    return nullptr;
}

int FormatBounded(char* buffer, std::size_t size, const char* format, va_list args) {
    if (size == 0) return 0;
    // vsnprintf gives the length the whole text would have had, not what was stored: with size 32
    // and 40 characters wanted, 31 are stored and 31 is returned below.
    int wanted = std::vsnprintf(buffer, size, format, args);
    if (wanted < 0) {
        buffer[0] = '\0';
        return 0;
    }
    return static_cast<std::size_t>(wanted) < size ? wanted : static_cast<int>(size - 1);
}

}  // namespace

char* CopyShortString(char (&buffer)[kShortStringSize], const char* text) {
    return CopyBounded(buffer, kShortStringSize, text);
}

char* CopyString(char (&buffer)[kStringSize], const char* text) {
    return CopyBounded(buffer, kStringSize, text);
}

// A variadic function cannot hand its arguments on directly, so each formatter opens its own
// va_list and passes that. The size in the array reference makes a buffer of another size fail to
// compile.
#define VASTMERE_DEFINE_FORMATTER(name, size)                      \
    int name(char (&buffer)[size], const char* format, ...) {      \
        va_list args;                                              \
        va_start(args, format);                                    \
        int written = FormatBounded(buffer, size, format, args);   \
        va_end(args);                                              \
        return written;                                            \
    }

VASTMERE_DEFINE_FORMATTER(FormatString, kStringSize)
VASTMERE_DEFINE_FORMATTER(FormatShortString, kShortStringSize)
VASTMERE_DEFINE_FORMATTER(FormatPathString, kPathStringSize)
VASTMERE_DEFINE_FORMATTER(FormatBriefString, kBriefStringSize)
VASTMERE_DEFINE_FORMATTER(FormatTinyString, kTinyStringSize)

#undef VASTMERE_DEFINE_FORMATTER

int FormatIntoString(char* buffer, std::size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int written = FormatBounded(buffer, size, format, args);
    va_end(args);
    return written;
}

namespace {

// Copies a template into the buffer; each "%" followed by one of the
// conversion letters takes the text next() gives (nothing for null), "%%"
// becomes "%", and every other byte is copied.
template <typename NextText>
int FillTemplate(char* buffer, std::size_t size, const char* text, const char* conversions,
                 NextText next) {
    if (buffer == nullptr || size == 0) return 0;
    std::size_t length = 0;
    auto put = [&](char c) {
        if (length + 1 < size) buffer[length++] = c;
    };
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
        // strchr also finds the terminator of its list, so p[1] is tested for the end first;
        // without that a lone % at the end would count as a conversion and the scan would step
        // past the text.
        if (p[0] == '%' && p[1] != '\0' && std::strchr(conversions, p[1]) != nullptr) {
            const char* value = next();
            for (const char* v = value != nullptr ? value : ""; *v != '\0'; ++v) put(*v);
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            put('%');
            ++p;
        } else {
            put(*p);
        }
    }
    buffer[length] = '\0';
    return static_cast<int>(length);
}

}  // namespace

int FormatTextTemplate(char* buffer, std::size_t size, const char* text,
                       std::initializer_list<const char*> strings) {
    const char* const* next = strings.begin();
    return FillTemplate(buffer, size, text, "s", [&]() -> const char* {
        return next != strings.end() ? *next++ : nullptr;
    });
}

int FormatNumberTemplate(char* buffer, std::size_t size, const char* text, std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters. to_chars adds no terminator, so one
    // byte is held back and the zero is written by hand.
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits - 1, value);
    *result.ptr = '\0';
    bool used = false;
    return FillTemplate(buffer, size, text, "di", [&]() -> const char* {
        if (used) return nullptr;
        used = true;
        return digits;
    });
}

namespace {

// The text of one argument under one conversion.
std::size_t ConvertArg(char* out, std::size_t room, const TemplateArg& arg, char conversion, bool plus,
                       int precision) {
    char* const end = out + room;
    char* p = out;
    if (conversion == 's') {
        if (arg.kind == TemplateArg::kText) {
            const std::size_t n = std::min(std::strlen(arg.text), room);
            std::memcpy(out, arg.text, n);
            return n;
        }
        // Under %s a number picks its own form: a whole 7 goes through d, a fraction 2.5 through
        // g.
        conversion = arg.kind == TemplateArg::kWhole ? 'd' : 'g';
    }
    // A text under a numeric conversion counts as 0, since its whole and fraction keep their
    // defaults.
    double fraction = arg.kind == TemplateArg::kFraction ? arg.fraction
                      : arg.kind == TemplateArg::kWhole ? static_cast<double>(arg.whole)
                                                        : 0.0;
    if (conversion == 'd' || conversion == 'i' || conversion == 'u') {
        std::int64_t whole = arg.whole;
        // Casting a double outside the 64-bit range is undefined, so values from 9.2e18 up, just
        // under 2^63, and from -9.2e18 down go to the limits and NaN goes to 0. Others lose their
        // fraction: 3.9 gives 3.
        if (arg.kind == TemplateArg::kFraction)
            whole = fraction >= 9.2e18 ? INT64_MAX : fraction <= -9.2e18 ? INT64_MIN
                    : fraction != fraction ? 0 : static_cast<std::int64_t>(fraction);
        if (plus && whole >= 0 && p < end) *p++ = '+';
        const auto result = std::to_chars(p, end, whole);
        return static_cast<std::size_t>((result.ec == std::errc() ? result.ptr : p) - out);
    }
    if (plus && !(fraction < 0.0) && p < end) *p++ = '+';
    std::to_chars_result result{};
    if (conversion == 'e')
        result = std::to_chars(p, end, fraction, std::chars_format::scientific, precision < 0 ? 6 : precision);
    else if (conversion == 'g')
        result = precision < 0 ? std::to_chars(p, end, fraction, std::chars_format::general, 6)
                               : std::to_chars(p, end, fraction, std::chars_format::general, precision);
    else
        result = std::to_chars(p, end, fraction, std::chars_format::fixed, precision < 0 ? 6 : precision);
    // to_chars fails when the number does not fit, and then only a plus already written is kept.
    // 1e308 under %.99f needs 409 characters, more than the 400 of the caller's field.
    return static_cast<std::size_t>((result.ec == std::errc() ? result.ptr : p) - out);
}

}  // namespace

int FormatArgsTemplate(char* buffer, std::size_t size, const char* text,
                       std::initializer_list<TemplateArg> args) {
    if (buffer == nullptr || size == 0) return 0;
    std::size_t length = 0;
    auto put = [&](char c) {
        if (length + 1 < size) buffer[length++] = c;
    };
    const TemplateArg* next = args.begin();
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
        if (p[0] != '%') {
            put(*p);
            continue;
        }
        if (p[1] == '%') {
            put('%');
            ++p;
            continue;
        }
        // Flags, width and precision, each short; anything else is text.
        const char* q = p + 1;
        bool plus = false, left = false, zero = false, space = false;
        for (; *q == '+' || *q == '-' || *q == '0' || *q == ' '; ++q) {
            plus |= *q == '+';
            left |= *q == '-';
            zero |= *q == '0';
            space |= *q == ' ';
        }
        int width = 0, digits = 0;
        // A third digit ends the width and is then no conversion letter, so %123d is copied as
        // text.
        for (; *q >= '0' && *q <= '9' && digits < 2; ++q, ++digits) width = width * 10 + (*q - '0');
        int precision = -1;
        if (*q == '.') {
            ++q;
            precision = 0;
            for (digits = 0; *q >= '0' && *q <= '9' && digits < 2; ++q, ++digits)
                precision = precision * 10 + (*q - '0');
        }
        if (*q == 'l') ++q;
        if (*q == '\0' || std::strchr("diufges", *q) == nullptr) {
            // p has not moved, so just the % is copied here and the bytes after it follow as plain
            // text; no argument is used up.
            put(*p);
            continue;
        }
        char field[400];
        std::size_t n = 0;
        if (next != args.end()) {
            n = ConvertArg(field, sizeof field, *next++, *q, plus, precision);
            if (space && n < sizeof field && n > 0 && field[0] != '-' && field[0] != '+') {
                std::memmove(field + 1, field, std::min(n, sizeof field - 1));
                field[0] = ' ';
                n = std::min(n + 1, sizeof field);
            }
        }
        // The subtraction is unsigned, so it is made only when the width is larger: width 5 with 3
        // characters gives 2, width 2 gives 0. With no argument left n is 0 and the whole width is
        // padding.
        const std::size_t pad = static_cast<std::size_t>(width) > n ? static_cast<std::size_t>(width) - n : 0;
        if (!left)
            for (std::size_t i = 0; i < pad; ++i) put(zero && *q != 's' ? '0' : ' ');
        for (std::size_t i = 0; i < n; ++i) put(field[i]);
        if (left)
            for (std::size_t i = 0; i < pad; ++i) put(' ');
        // Stops on the conversion letter, which the loop's own ++p then passes.
        p = q;
    }
    buffer[length] = '\0';
    return static_cast<int>(length);
}

void CopyAligned(void* destination, const void* source, std::size_t n) {
    std::memcpy(destination, source, n);
}
