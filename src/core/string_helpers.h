// Small text helpers shared across the program.
#pragma once

#include <cstdint>

// Copies text into destination in capitals (Windows-1252 letters too).
void CopyUpperCase(const char* text, char* destination);
// Copies text with its terminator; the destination must be large enough.
void StringCopyTo(const char* text, char* destination);
// The leading decimal number of a text as a float; 0 when there is none.
// Independent of the C locale. Only decimal numbers count: "inf", "nan"
// and hexadecimal forms are not numbers here, and a number beyond the
// range of a float reads as 0, so data files can never bring infinities or
// NaNs into the game.
float ParseFloat(const char* text);
// The C integer conversion (strtol) of a text's leading number, independent
// of the C locale: leading white space, one sign, then digits of the base;
// base 0 picks the base from the text ("0x" hexadecimal, a leading 0
// octal, else decimal). Values beyond 32 bits are clamped to the nearest
// 32-bit value. When `end` is given it receives the byte after the number,
// or the text itself when no number stands there.
std::int32_t ParseLong(const char* text, int base, const char** end = nullptr);
// Upper case of one Windows-1252 byte.
unsigned char UpperCase1252(unsigned char c);

// True when 0 <= index < the number of religions.
bool IsValidReligionIndex(int index);
// The game speed (0 to 7) of the options record.
std::int32_t GetGameSpeedSetting();
