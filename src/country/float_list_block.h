// A list of numbers in a block of the script format, { 1.5 2 , 3 }, as the
// country's books and victory points save them.
#pragma once

#include <cstdint>

class CLSList;
class ParseContext;

// Reads the numbers of a list whose "{" was just read into values[0..max),
// in order, commas skipped, up to and including its "}". A number beyond
// the max reports tooMany, any other token reports unexpected; either way
// the rest of the list is passed over. Returns the count read, or -1 at
// the end of the file.
std::int32_t ReadFloatList(ParseContext* context, float* values, std::int32_t max, const char* tooMany,
                           const char* unexpected);
// The values as a list of floats.
CLSList* WriteFloatList(const float* values, std::int32_t count);
