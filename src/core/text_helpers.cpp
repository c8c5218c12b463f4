#include "core/text_helpers.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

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

void CopyAligned(void* destination, const void* source, std::size_t n) {
    std::memcpy(destination, source, n);
}
