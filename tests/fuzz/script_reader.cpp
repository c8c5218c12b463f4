// Every reader of a script file works through ReadTriple and the shared
// block readers. Whatever the bytes, walking a file must end, and any text
// the lexer produced must survive being written back and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/keyword_text.h"
#include "core/list.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "platform/dialog.h"
#include "platform/files.h"

namespace {

class QuietDialog : public platform::Dialog {
public:
    platform::DialogAnswer Show(std::string_view, std::string_view,
                                platform::DialogButtons) override {
        return platform::DialogAnswer::Ignore;
    }
};

// A quoted text written by the writer reads back as the same text.
void CheckStringRoundTrip(const char* text) {
    {
        ParseContext out("echo.txt", "w");
        CLString value(text);
        if (value.WriteText(&out, 0) != 0) std::abort();
    }
    ParseContext in("echo.txt", "r");
    if (!in.lexer->NextToken()) std::abort();
    if (in.lexer->Current().type != kTokenString) std::abort();
    if (std::strcmp(in.lexer->Current().text, text) != 0) std::abort();
    if (in.lexer->NextToken()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = [] {
        static QuietDialog dialog;
        platform::SetDialog(&dialog);
        auto dir = std::filesystem::temp_directory_path() / "vastmere-fuzz-script-reader";
        std::filesystem::create_directories(dir);
        platform::SetDataRoot(dir);
        BuildKeywordLookup();
        return dir;
    }();
    {
        std::ofstream out(root / "input.txt", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    ParseContext context("input.txt", "r");
    // Walks every block without recursion; keys pick the shared readers.
    std::int64_t depth = 0;
    std::size_t calls = 0;
    for (;;) {
        if (++calls > 4 * size + 8) std::abort();  // every call takes a token
        int result = ReadTriple(&context);
        if (result == -1) break;
        if (result == -2) continue;
        if (result == 0) {
            context.lexer->NextToken();
            if (depth > 0) --depth;
            continue;
        }
        if (context.value.type == kTokenString) CheckStringRoundTrip(context.value.text);
        if (context.value.type != kTokenOpenBrace) continue;
        switch (context.key.type) {
            case KW_list: {
                CList<int> list;
                ReadIntList(list, &context);
                break;
            }
            case KW_location: {
                Point point{0, 0};
                ReadPointBlock(&context, point);
                break;
            }
            case KW_id: {
                ScriptId id;
                ReadIDBlock(&context, id);
                break;
            }
            case KW_history: SkipBlock(&context); break;
            default: ++depth; break;
        }
    }
    if (context.lexer->NextToken()) std::abort();
    return 0;
}
