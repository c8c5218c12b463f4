/*
 * Converts between a brace-delimited number list in the script and a plain float array. Reading
 * fills the caller's array and stops at the first bad token, reports it and skips to the closing
 * brace so that parsing can go on behind the list. Writing builds a new list object.
 */
#include "country/float_list_block.h"

#include "core/script_reader.h"
#include "core/script_value.h"
#include "core/string_helpers.h"

namespace {

// Passes over the rest of a list up to and including its "}" (depth is the
// number of blocks open). False at the end of the file.
bool SkipRest(CLexer& lexer, int depth) {
    // Braces are counted so that a nested block's "}" doesn't end the skip early.
    while (depth > 0) {
        if (!lexer.NextToken()) return false;
        const std::int32_t type = lexer.Current().type;
        if (type == kTokenEndOfFile) return false;
        if (type == kTokenOpenBrace) ++depth;
        if (type == kTokenCloseBrace) --depth;
    }
    return true;
}

}  // namespace

std::int32_t ReadFloatList(ParseContext* context, float* values, std::int32_t max, const char* tooMany,
                           const char* unexpected) {
    CLexer& lexer = *context->lexer;
    std::int32_t count = 0;
    for (;;) {
        if (!lexer.NextToken()) return -1;
        const ScriptToken& token = lexer.Current();
        if (token.type == kTokenEndOfFile) return -1;
        if (token.type == kTokenCloseBrace) return count;
        if (token.type == kTokenComma) continue;
        const bool number = token.type == kTokenNumber || token.type == kTokenDecimal;
        if (number && count < max) {
            values[count++] = ParseFloat(token.text);
            continue;
        }
        // The report takes the offending token from the context, so it is stored first.
        context->value = token;
        ReportParseError(context, number ? tooMany : unexpected);
        // A stray "{" has opened a second block, hence depth 2. Numbers read before the error are
        // kept and counted.
        return SkipRest(lexer, token.type == kTokenOpenBrace ? 2 : 1) ? count : -1;
    }
}

CLSList* WriteFloatList(const float* values, std::int32_t count) {
    auto* list = new CLSList();
    for (std::int32_t i = 0; i < count; ++i) list->Append(new CLFloat(values[i]));
    return list;
}
