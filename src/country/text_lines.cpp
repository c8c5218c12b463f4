/*
 * Expands a template in one pass, copying plain characters and rebuilding each accepted conversion
 * as a small directive for snprintf. The template itself never reaches snprintf, and the
 * argument's own kind decides which value is passed, so a mismatched template cannot misread an
 * argument.
 */
#include "country/text_lines.h"

#include <cstdio>
#include <cstring>

// The size must be at least 1, because the terminator is written even when no text fits.
void FillLine(char* out, std::size_t size, const char* format, const LineArgument* args, int count) {
    std::size_t length = 0;
    int next = 0;
    auto append = [&](const char* text) {
        // One byte stays reserved for the terminator: with size 4, "abcd" becomes "abc".
        for (; *text != '\0' && length + 1 < size; ++text) out[length++] = *text;
    };
    for (const char* p = format != nullptr ? format : ""; *p != '\0'; ++p) {
        if (*p != '%') {
            if (length + 1 < size) out[length++] = *p;
            continue;
        }
        if (p[1] == '%') {
            append("%");
            ++p;
            continue;
        }
        // The longest directive takes 13 bytes: percent sign, five flags, two width digits, point,
        // two precision digits, conversion and terminator.
        char directive[16] = "%";
        std::size_t used = 1;
        // strchr also finds the terminator, hence the separate end test in the flag loop.
        const char* q = p + 1;
        while (std::strchr("-+ 0#", *q) != nullptr && *q != '\0' && used < 6) directive[used++] = *q++;
        for (int digits = 0; *q >= '0' && *q <= '9' && digits < 2; ++digits) directive[used++] = *q++;
        if (*q == '.') {
            directive[used++] = *q++;
            for (int digits = 0; *q >= '0' && *q <= '9' && digits < 2; ++digits) directive[used++] = *q++;
        }
        const char conversion = *q;
        if (conversion == '\0' || std::strchr("sdifeg", conversion) == nullptr) {
            if (length + 1 < size) out[length++] = *p;  // not a conversion: copied
            continue;
        }
        p = q;
        // A conversion without an argument leaves no text: "%d of %d" with only 3 gives "3 of ".
        if (next >= count) continue;
        const LineArgument& arg = args[next++];
        char piece[128];
        if (conversion == 's') {
            directive[used++] = 's';
            directive[used] = '\0';
            char number[32];
            if (arg.kind == LineArgument::kText) {
                std::snprintf(piece, sizeof piece, directive, arg.text);
            } else {
                // Numbers become text first so that width and precision apply as to a string:
                // "%5s" with 42 gives three spaces and 42.
                if (arg.kind == LineArgument::kWhole)
                    std::snprintf(number, sizeof number, "%d", arg.whole);
                else
                    std::snprintf(number, sizeof number, "%g", arg.decimal);
                std::snprintf(piece, sizeof piece, directive, number);
            }
        } else if (conversion == 'd' || conversion == 'i') {
            directive[used++] = 'd';
            directive[used] = '\0';
            // Decimals lose their fraction, 2.9 giving 2, and a text counts as 0.
            const std::int32_t value = arg.kind == LineArgument::kWhole     ? arg.whole
                                       : arg.kind == LineArgument::kDecimal ? static_cast<std::int32_t>(arg.decimal)
                                                                            : 0;
            std::snprintf(piece, sizeof piece, directive, value);
        } else {
            directive[used++] = conversion;
            directive[used] = '\0';
            const double value = arg.kind == LineArgument::kDecimal ? arg.decimal
                                 : arg.kind == LineArgument::kWhole  ? static_cast<double>(arg.whole)
                                                                     : 0.0;
            std::snprintf(piece, sizeof piece, directive, value);
        }
        append(piece);
    }
    out[length] = '\0';
}
