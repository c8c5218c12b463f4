// Small plain records passed everywhere by value (points and rectangles,
// which the platform layer owns) and the string helpers that fill owned
// names.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

// Copies text with its terminator into a buffer the caller sized to fit.
void StringCopyPlain(char* destination, const char* source);
// Copies text into the buffer *target points to (allocated to fit).
void StringCopy(char** target, const char* source);
// Appends text to the one in the buffer *target points to.
void StringAppend(char** target, const char* source);
