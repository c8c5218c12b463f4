// Message templates come from the localisation tables of the data folder
// and of mods, and their texts from saves and other players: whatever the
// template, the title and the texts, filling, title replacement and the
// log's word wrap stay inside their buffers and end.
//
// The input: one byte of wrap width, then up to six pieces separated by
// zero bytes: the template, the title, and up to four texts.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/new_text.h"
#include "core/text_helpers.h"
#include "ui/message_history_list.h"
#include "ui/message_types.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CNewText* texts = CreateTextDatabase();
    if (size < 1) return 0;
    const std::int32_t wrapWidth = data[0] * 4;
    std::vector<std::string> pieces(1);
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == 0 && pieces.size() < 6)
            pieces.emplace_back();
        else
            pieces.back() += static_cast<char>(data[i]);
    }
    pieces.resize(6);
    const std::string title = pieces[1];
    for (int level = 1; level <= 6; ++level) {
        char* copy = new char[title.size() + 1];
        std::memcpy(copy, title.c_str(), title.size() + 1);
        texts->Add(("MESS_MASTERCALL" + std::to_string(level)).c_str(), copy);
    }

    char buffer[kMessageTextSize];
    FormatTextTemplate(buffer, sizeof buffer, pieces[0].c_str(),
                       {pieces[2].c_str(), pieces[3].c_str(), pieces[4].c_str(), pieces[5].c_str()});
    ReplaceTitleTags(buffer, sizeof buffer);
    if (std::strlen(buffer) >= sizeof buffer) __builtin_trap();

    // A line of the log, as wide as its characters.
    char line[kLogLineSize];
    FormatTextTemplate(line, sizeof line, "%s: %s", {"1 January 1500", buffer});
    std::vector<std::string> lines;
    CWordWrapper([](const char* text) { return static_cast<std::int32_t>(std::strlen(text)) * 6; }, wrapWidth,
                 true)
        .Wrap(line, lines);
    for (const std::string& wrapped : lines)
        if (wrapped.size() > CWordWrapper::kMaxLine) __builtin_trap();
    return 0;
}
