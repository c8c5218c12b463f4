/*
 * Formats tooltip lines and collects them in one static buffer. Constructing an EnvoyText empties
 * it, and both Line overloads pass through Format to Append. All objects share the buffer, so a
 * second one wipes the first one's text.
 */
#include "country/envoy_texts.h"

#include <algorithm>
#include <cstring>

#include "core/new_text.h"

namespace {

char g_text[EnvoyText::kBufferSize];

// Cuts off whatever does not fit: with 2040 characters used, 7 more go in before the closing zero.
void Append(const char* line) {
    const std::size_t used = std::strlen(g_text);
    const std::size_t room = EnvoyText::kBufferSize - 1 - used;
    const std::size_t length = std::min(std::strlen(line), room);
    std::memcpy(g_text + used, line, length);
    g_text[used + length] = '\0';
}

}  // namespace

EnvoyText::EnvoyText() { g_text[0] = '\0'; }

void EnvoyText::Line(const char* key, std::int32_t number) { Line(key, {WholeArgument(number)}); }

void EnvoyText::Line(const char* key, std::initializer_list<LineArgument> args) { Format(GetText(key), args); }

void EnvoyText::Format(const char* format, std::initializer_list<LineArgument> args) {
    char line[kLineSize];
    FillLine(line, sizeof line, format, args.begin(), static_cast<int>(args.size()));
    Append(line);
    // Every line ends with a line break, whether or not its format gives one.
    const std::size_t length = std::strlen(line);
    if (length == 0 || line[length - 1] != '\n') Append("\n");
}

const char* EnvoyText::Text() const { return g_text; }
