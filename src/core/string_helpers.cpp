#include "core/string_helpers.h"

#include <charconv>
#include <cstring>

#include "frontend/config_record.h"
#include "world/religion.h"

unsigned char UpperCase1252(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
        case 0x9A: return 0x8A;  // s caron
        case 0x9C: return 0x8C;  // oe
        case 0x9E: return 0x8E;  // z caron
        case 0xFF: return 0x9F;  // y diaeresis
        default: return c;
    }
}

void CopyUpperCase(const char* text, char* destination) {
    do {
        *destination++ = static_cast<char>(UpperCase1252(static_cast<unsigned char>(*text)));
    } while (*text++ != '\0');
}

void StringCopyTo(const char* text, char* destination) {
    std::memcpy(destination, text, std::strlen(text) + 1);
}

float ParseFloat(const char* text) {
    if (text == nullptr) return 0.0f;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    if (*text == '+') ++text;
    double value = 0.0;
    const char* end = text + std::strlen(text);
    auto result = std::from_chars(text, end, value, std::chars_format::general);
    if (result.ec != std::errc()) return 0.0f;
    return static_cast<float>(value);
}

bool IsValidReligionIndex(int index) { return index >= 0 && index < GetReligionCount(); }

std::int32_t GetGameSpeedSetting() { return GetConfigRecord().gameSpeed; }
