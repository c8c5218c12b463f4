/*
 * Puts localised texts together in fixed-size character buffers. FormatDate fetches the layout
 * text and sends it through ReplaceToken three times, each pass reading the buffer the pass before
 * it filled. ReplaceToken builds its result in a string first and cuts it only on the final copy.
 * No state is kept between calls here.
 */
#include "shell/shell_text.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/new_text.h"
#include "core/string_helpers.h"

namespace {

constexpr const char* kMonthKeys[GameDate::kMonthsPerYear] = {
    "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
    "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

std::string UpperCopy(const char* text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(UpperCase1252(static_cast<unsigned char>(c)));
    return upper;
}

}  // namespace

const char* GetMonthNameKey(int month) {
    // Clamps instead of wrapping: -1 gives "JANUARY" and 12 gives "DECEMBER".
    return kMonthKeys[std::clamp(month, 0, GameDate::kMonthsPerYear - 1)];
}

void ReplaceToken(const char* source, char* destination, std::size_t destinationSize,
                  const char* token, const char* replacement, bool caseSensitive) {
    if (source == nullptr || destination == nullptr || token == nullptr || replacement == nullptr ||
        destinationSize == 0)
        return;
    const std::string text(source);
    // Upper-casing works byte for byte, so a position found in this copy is also valid in the
    // original text.
    const std::string searched = caseSensitive ? text : UpperCopy(source);
    const std::string wanted = caseSensitive ? std::string(token) : UpperCopy(token);
    std::string out;
    std::size_t at = 0;
    // An empty token would match at the same position forever, and the loop would not end.
    if (!wanted.empty()) {
        for (std::size_t found = searched.find(wanted); found != std::string::npos;
             found = searched.find(wanted, at)) {
            out.append(text, at, found - at);
            out += replacement;
            // The search resumes behind the match, so a replacement that contains the token is not
            // replaced again.
            at = found + wanted.size();
        }
    }
    out.append(text, at, std::string::npos);
    const std::size_t length = std::min(out.size(), destinationSize - 1);
    std::memcpy(destination, out.data(), length);
    destination[length] = '\0';
}

char* FormatDate(char (&destination)[kShortStringSize], const GameDate& date) {
    char number[kTinyStringSize];
    char withDay[kShortStringSize];
    char withMonth[kShortStringSize];
    char format[kShortStringSize];
    CopyShortString(format, GetText("DATE_FORMAT"));

    FormatTinyString(number, "%d", date.GetCalendarDay() + 1);
    ReplaceToken(format, withDay, sizeof withDay, "<day>", number, false);
    // The second remainder brings negative months into range: -1 becomes -1 + 12 = 11, December.
    const int month = ((date.GetMonth() % GameDate::kMonthsPerYear) + GameDate::kMonthsPerYear) %
                      GameDate::kMonthsPerYear;
    ReplaceToken(withDay, withMonth, sizeof withMonth, "<month>", GetText(kMonthKeys[month]), false);
    FormatTinyString(number, "%d", date.GetYear());
    ReplaceToken(withMonth, destination, sizeof destination, "<year>", number, false);
    return destination;
}

char* AppendShortString(const char* text, char (&buffer)[kShortStringSize]) {
    if (text == nullptr) return nullptr;
    const std::size_t used = strnlen(buffer, kShortStringSize);
    const std::size_t added = std::strlen(text);
    // Equality is refused too, to keep a byte for the terminator: 250 used plus 5 added fits, plus
    // 6 does not.
    if (used + added >= kShortStringSize) return nullptr;
    std::memcpy(buffer + used, text, added + 1);
    return buffer;
}
