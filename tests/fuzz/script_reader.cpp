// Every reader of a script file works through ReadTriple and the shared
// block readers. Whatever the bytes, walking a file must end, and any text
// the lexer produced must survive being written back and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/list.h"
#include "core/script_reader.h"
#include "core/script_value.h"

#include "script_fuzz_support.h"

namespace {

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
    static const std::filesystem::path root =
        fuzz::PrepareScriptFolder("vastmere-fuzz-script-reader");
    fuzz::WriteInput(root, data, size);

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
                CKVID id;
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
