// Bounded text helpers: copying and formatting into fixed buffers.
//
// Every helper here keeps its buffer terminated and never writes past it; a
// result that does not fit is cut. The formatters take program-constant
// formats only: texts from data files are passed as arguments, never as
// the format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "platform/ascii.h"

#define VASTMERE_PRINTF(fmt_index, first_arg) \
    __attribute__((format(printf, fmt_index, first_arg)))

constexpr std::size_t kShortStringSize = 256;
constexpr std::size_t kStringSize = 1024;
constexpr std::size_t kPathStringSize = 200;
constexpr std::size_t kBriefStringSize = 100;
constexpr std::size_t kTinyStringSize = 32;

// Copies text into a 256-byte buffer. Returns the buffer, or null when the
// text does not fit (the buffer then holds the cut, terminated text).
char* CopyShortString(char (&buffer)[kShortStringSize], const char* text);
// As CopyShortString for a 1024-byte buffer.
char* CopyString(char (&buffer)[kStringSize], const char* text);

// printf-style formatting into a fixed buffer; returns the length written
// (a result that does not fit is cut and terminated).
int FormatString(char (&buffer)[kStringSize], const char* format, ...) VASTMERE_PRINTF(2, 3);
int FormatShortString(char (&buffer)[kShortStringSize], const char* format, ...)
    VASTMERE_PRINTF(2, 3);
int FormatPathString(char (&buffer)[kPathStringSize], const char* format, ...)
    VASTMERE_PRINTF(2, 3);
int FormatBriefString(char (&buffer)[kBriefStringSize], const char* format, ...)
    VASTMERE_PRINTF(2, 3);
int FormatTinyString(char (&buffer)[kTinyStringSize], const char* format, ...)
    VASTMERE_PRINTF(2, 3);
// Formats into a buffer of the given size; the same cutting rule.
int FormatIntoString(char* buffer, std::size_t size, const char* format, ...)
    VASTMERE_PRINTF(3, 4);

// Fills a text template (a text from the database, never used as a printf
// format) into a buffer of the given size: each "%s" takes the next of the
// texts given (nothing once they run out), "%%" becomes "%", and every
// other byte is copied as it is. Cut and terminated as above; returns the
// length written.
int FormatTextTemplate(char* buffer, std::size_t size, const char* text,
                       std::initializer_list<const char*> strings);
// Fills a template of one integer the same way: the first "%d" or "%i"
// takes the number, later ones nothing; "%%" becomes "%".
int FormatNumberTemplate(char* buffer, std::size_t size, const char* text, std::int32_t value);

// One argument of a text template: a whole number, a number with a
// fraction or a text.
struct TemplateArg {
    enum Kind : std::uint8_t { kWhole, kFraction, kText };
    TemplateArg(int v) : kind(kWhole), whole(v) {}
    TemplateArg(long v) : kind(kWhole), whole(v) {}
    TemplateArg(long long v) : kind(kWhole), whole(v) {}
    TemplateArg(double v) : kind(kFraction), fraction(v) {}
    TemplateArg(const char* v) : kind(kText), text(v != nullptr ? v : "") {}
    Kind kind;
    std::int64_t whole = 0;
    double fraction = 0.0;
    const char* text = "";
};
// Fills a template of mixed arguments: each conversion ("%d", "%i", "%u",
// "%f", "%g", "%e", "%s", with an optional "+", "-", "0", " " flag, width
// up to 2 digits and precision up to 2 digits) takes the next argument,
// converted to the conversion's kind; conversions beyond the arguments
// give nothing; "%%" becomes "%"; anything else is copied. Numbers are
// written without the C locale. Cut and terminated as above; returns the
// length written.
int FormatArgsTemplate(char* buffer, std::size_t size, const char* text,
                       std::initializer_list<TemplateArg> args);

// Copies n bytes between areas that do not overlap.
void CopyAligned(void* destination, const void* source, std::size_t n);
