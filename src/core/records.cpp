/*
 * Copies and appends terminated text without bounds checks; buffers must have room and must not
 * overlap the source.
 */
#include "core/records.h"

#include <cstring>

void StringCopyPlain(char* destination, const char* source) {
    std::memcpy(destination, source, std::strlen(source) + 1);
}

void StringCopy(char** target, const char* source) { StringCopyPlain(*target, source); }

void StringAppend(char** target, const char* source) {
    StringCopyPlain(*target + std::strlen(*target), source);
}
