// Fixed text buffers of the widgets (captions, list lines, wrapped words
// and lines): a text longer than the buffer is cut, never overrun. And the
// widths of texts in a font that may be missing (a missing font measures
// every text 0 wide).
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/font.h"

template <std::size_t N>
class TextBuffer {
public:
    void Clear() {
        size_ = 0;
        text_[0] = '\0';
    }
    // False when the character did not fit.
    bool Append(char c) {
        if (size_ >= N) return false;
        text_[size_++] = c;
        text_[size_] = '\0';
        return true;
    }
    bool Append(const char* text) {
        if (text == nullptr) return true;
        for (; *text != '\0'; ++text)
            if (!Append(*text)) return false;
        return true;
    }
    void Assign(const char* text) {
        Clear();
        Append(text);
    }
    const char* c_str() const { return text_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    char text_[N + 1] = {};
    std::size_t size_ = 0;
};

inline std::int32_t TextWidth(const CFont* font, const char* text) {
    return font != nullptr && text != nullptr ? font->MeasureText(text) : 0;
}
inline std::int32_t CharWidth(const CFont* font, char c) {
    return font != nullptr ? font->GetCharWidth(static_cast<unsigned char>(c)) : 0;
}
