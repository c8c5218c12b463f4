// The explanation texts of the province window: lines of localised texts
// with their numbers filled in, gathered in a growing text that keeps at
// most the capacity of the window's buffer (a longer text is cut there).
// Each builder keeps one such text, which its next call overwrites.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include "core/text_helpers.h"

class TooltipText {
public:
    explicit TooltipText(std::size_t capacity) : capacity_(capacity) {}

    // Starts the text over.
    TooltipText& Clear() {
        text_.clear();
        return *this;
    }
    // The localised text of the key with the arguments filled in, on a line
    // of its own.
    void Line(const char* key, std::initializer_list<TemplateArg> args = {});
    // Text as it stands, joined to the last line.
    void Append(const char* text);
    const char* Text() const { return text_.c_str(); }
    bool IsEmpty() const { return text_.empty(); }

private:
    std::string text_;
    std::size_t capacity_;
};

// The sign shown before a value: "+" when positive, else nothing.
inline const char* SignText(double value) { return value > 0.0 ? "+" : ""; }
