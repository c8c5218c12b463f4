// The statement reader of the script text format, and the token writer.
//
// Every reader of a script file works through a ParseContext that delivers
// the file as key = value triples. A value is one token, or the "{" of a
// block that the reader of that key then reads with the same context up to
// its closing "}". The context keeps the last triple so that any reader can
// report where a parse error is.
//
// Block readers loop on ReadTriple while it answers 1, switch on the key's
// type (its keyword id; 536 with the text for any other word), and on 0
// take the "}" with NextToken and return. -1 (end of the file) and -2 (a
// key without "=") are passed up or handled as each reader decides.
#pragma once

#include <cstdint>

#include "core/list.h"
#include "core/records.h"
#include "core/script_lexer.h"
#include "core/script_token.h"

class CLSList;
class CLID;

class ParseContext {
public:
    // Files read through contexts that are open at the same time (a file
    // and the files it includes) nest at most this deep.
    static constexpr int kMaxNestedFiles = 16;

    // Makes the lexer on the path with the mode ("r" to read, "w" to
    // write). A file that is already being read by an open context (a file
    // that includes itself, directly or not), or one nested deeper than
    // kMaxNestedFiles, is reported in the critical-error box and reads as
    // empty.
    ParseContext(const char* path, const char* mode);
    // A context on text held in memory, read through the same lexer as a
    // file (`name` names it in reports; the text must outlive the context),
    // and one whose writes go into memory (lexer->GetWrittenText()).
    ParseContext(const char* name, CLexer::FromText text);
    ParseContext(const char* name, CLexer::ToText);
    ~ParseContext();
    ParseContext(const ParseContext&) = delete;
    ParseContext& operator=(const ParseContext&) = delete;

    CLexer* lexer = nullptr;
    // The last triple read.
    ScriptToken key;
    ScriptToken op;
    ScriptToken value;
    // Free for the readers (the save reader keeps the country whose block
    // it reads); null when the context is made.
    void* current = nullptr;

private:
    bool reading_ = false;
};

// 1 with the triple in key, op and value; 0 when the next token is "}"
// (not taken); -1 at the end of the file; -2 when the token after the key
// is not "=" (that token is taken and lost; op keeps the previous one).
int ReadTriple(ParseContext* context);

// Reads the triples of a block whose "{" was just read and hands each to
// `entry` (no arguments; the triple is in the context), which answers 1 to
// go on or the block's result to stop there. The "}" is taken and gives 0;
// the end of the file gives -1 and a key without "=" -2.
template <typename Entry>
int ReadBlockTriples(ParseContext* context, Entry&& entry) {
    for (;;) {
        const int result = ReadTriple(context);
        if (result == 0) {
            context->lexer->NextToken();
            return 0;
        }
        if (result < 0) return result;
        const int answer = entry();
        if (answer != 1) return answer;
    }
}

// The integers of a block whose "{" was just read, up to and including its
// "}". Commas and any other token are skipped; the end of the file ends
// the list. Returns 0.
int ReadIntList(CList<int>& list, ParseContext* context);
// A block { x = N y = M } into a point; other triples are ignored; the end
// of the file ends the block. Returns 0.
int ReadPointBlock(ParseContext* context, Point& point);
// A block { type = N id = M }, keys in either order. 0 after the "}",
// -2 at any other key, -1 at the end of the file.
int ReadIDBlock(ParseContext* context, CKVID& id);
// Skips the rest of a block whose "{" was just read, nested blocks
// included, up to and including its "}". 0, or -1 at the end of the file.
int SkipBlock(ParseContext* context);

// The block { x = N y = M } as a value tree.
CLSList* WritePointBlock(const Point& point);
// The value-tree form of an identity.
CLID* NewCLID(const CKVID& id);

// Shows "ERROR : (message) 'key op value' Line = n file = path" in the
// critical-error box, the line counted from 1.
void ReportParseError(ParseContext* context, const char* message);

// Writes the text of a token type to the context's file. 0, or -2 when
// the file is not open, the type has no text or the write fails.
int WriteToken(std::int32_t type, ParseContext* context);

// The leading integer of a text as the C run time's atoi reads it (blanks,
// a sign, digits); 0 without one; clamped to the 32-bit range.
std::int32_t ScriptTextToInt(const char* text);
