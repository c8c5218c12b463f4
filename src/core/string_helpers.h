// Small text helpers shared across the program.
#pragma once

#include <cstdint>

// Copies text into destination in capitals (Windows-1252 letters too).
void CopyUpperCase(const char* text, char* destination);
// Copies text with its terminator; the destination must be large enough.
void StringCopyTo(const char* text, char* destination);
// The leading decimal number of a text as a float; 0 when there is none.
// Independent of the C locale.
float ParseFloat(const char* text);
// Upper case of one Windows-1252 byte.
unsigned char UpperCase1252(unsigned char c);

// True when 0 <= index < the number of religions.
bool IsValidReligionIndex(int index);
// The game speed (0 to 7) of the options record.
std::int32_t GetGameSpeedSetting();
