// Script files come from data folders, mods and other players' saves: the
// lexer must end on any bytes, keep every token within its bounds and only
// hand readers the token types they know.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/game_services.h"
#include "core/script_lexer.h"

#include "script_fuzz_support.h"

namespace {

bool IsReaderType(std::int32_t type) {
    switch (type) {
        case kTokenEquals:
        case kTokenOpenBrace:
        case kTokenCloseBrace:
        case kTokenOpenParen:
        case kTokenCloseParen:
        case kTokenComma:
        case kTokenNumber:
        case kTokenString: return true;
        default: return type >= kTokenFirstKeyword && type <= kTokenLastKeyword;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = [] {
        auto dir = fuzz::PrepareScriptFolder("vastmere-fuzz-script-lexer");
        // The option "on" is set, every other one is not.
        GetGameServices().optionFlag = [](const char* name) { return std::strcmp(name, "on") == 0; };
        return dir;
    }();
    fuzz::WriteInput(root, data, size);
    CLexer lexer("input.txt", "r");
    std::int32_t line = 0;
    std::size_t tokens = 0;
    while (lexer.NextToken()) {
        const ScriptToken& token = lexer.Current();
        if (!IsReaderType(token.type)) std::abort();
        if (std::memchr(token.text, '\0', sizeof token.text) == nullptr) std::abort();
        if (lexer.GetLine() < line) std::abort();
        line = lexer.GetLine();
        // Every token but an empty quoted text consumes at least one byte.
        if (++tokens > size) std::abort();
        if (tokens % 3 == 0 && lexer.PeekToken().type == kTokenEndOfFile && lexer.NextToken())
            std::abort();
    }
    if (lexer.PeekToken().type != kTokenEndOfFile) std::abort();
    return 0;
}
