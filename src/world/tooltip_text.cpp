/*
 * Builds a text of bounded length: Line fills a template in a scratch buffer and passes it to
 * Append, which does the cutting.
 */
#include "world/tooltip_text.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/new_text.h"

void TooltipText::Line(const char* key, std::initializer_list<TemplateArg> args) {
    std::vector<char> line(capacity_ + 1);
    FormatArgsTemplate(line.data(), line.size(), GetText(key), args);
    if (!text_.empty()) Append("\n");
    Append(line.data());
}

void TooltipText::Append(const char* text) {
    // Keep room for the terminator of the window's buffer.
    const std::size_t limit = capacity_ > 0 ? capacity_ - 1 : 0;
    if (text_.size() >= limit) return;
    const std::string_view view(text != nullptr ? text : "");
    // With capacity 10 and 7 characters held, the limit of 9 leaves room for 2 more.
    text_.append(view.substr(0, std::min(view.size(), limit - text_.size())));
}
