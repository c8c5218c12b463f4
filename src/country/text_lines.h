// Lines of the country's tooltips: a localised template (data, never a
// printf format) filled with texts, whole numbers and decimals in order.
#pragma once

#include <cstddef>
#include <cstdint>

// One argument of a line: a text, a whole number or a decimal.
struct LineArgument {
    enum Kind { kText, kWhole, kDecimal } kind;
    const char* text = "";
    std::int32_t whole = 0;
    double decimal = 0.0;
};

inline LineArgument TextArgument(const char* text) { return {LineArgument::kText, text, 0, 0.0}; }
inline LineArgument WholeArgument(std::int32_t whole) { return {LineArgument::kWhole, "", whole, 0.0}; }
inline LineArgument DecimalArgument(double decimal) { return {LineArgument::kDecimal, "", 0, decimal}; }

// Each conversion of the template (flags, a width and a precision of at
// most two digits, then s, d, i, f, e or g) takes the next argument, made
// to fit the conversion; "%%" becomes "%"; anything else is copied. Cut
// and terminated at the buffer's end.
void FillLine(char* out, std::size_t size, const char* format, const LineArgument* args, int count);
