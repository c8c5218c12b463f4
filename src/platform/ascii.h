// Byte-wise letter case, free of the C locale: names of files and keys
// compare and sort the same on every machine.
#pragma once

// Lower case of one byte, letters A to Z only; every other byte unchanged.
constexpr int AsciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Case-insensitive comparison of two names (the order of name listings).
// Inline: the script lexer compares every word it reads with keywords.
inline int CompareEntryNames(const char* a, const char* b) {
    for (;; ++a, ++b) {
        int ca = AsciiLower(static_cast<unsigned char>(*a));
        int cb = AsciiLower(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0) return ca - cb;
    }
}
