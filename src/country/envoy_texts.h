// The one text buffer of 2048 characters that the envoy-allowance and the
// force-limit tooltips share: emptied when a tooltip starts, filled line by
// line (each line formatted into 256 characters first). The text stays
// valid until the next of these tooltips is built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "country/text_lines.h"

class EnvoyText {
public:
    static constexpr std::size_t kBufferSize = 2048;
    static constexpr std::size_t kLineSize = 256;

    EnvoyText();
    // The localised format of the key filled with one whole number.
    void Line(const char* key, std::int32_t number);
    // The localised format of the key filled with the arguments.
    void Line(const char* key, std::initializer_list<LineArgument> args);
    // A format of the game's own (not localised) filled with the arguments.
    void Format(const char* format, std::initializer_list<LineArgument> args);
    const char* Text() const;
};
