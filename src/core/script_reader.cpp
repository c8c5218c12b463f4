/*
 * Opens script files, texts in memory and in-memory output as ParseContexts, and reads blocks from
 * them. A constructor gets its lexer from MakeLexer, which prefers the thread's spare block, and
 * the destructor returns it through FreeLexer. A context that reads also enters a shared list,
 * used to limit nesting and to catch a file that includes itself, and holds a box scope open for
 * its lifetime. The block readers here, apart from the integer list and the skipper, are loops
 * over ReadTriple, which leaves a closing brace for its caller to take.
 */
#include "core/script_reader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "core/box_scope.h"
#include "core/critical_error.h"
#include "core/memory_poison.h"
#include "core/script_value.h"
#include "core/string_helpers.h"
#include "core/text_helpers.h"


namespace {

// The memory of the last lexer a context of this thread let go, kept for
// the next context's: a file read after file (a check, then the loading,
// then the save) reuses one block instead of taking a fresh one each time.
// Kept memory is poisoned under the address sanitizer, so a pointer left to
// a gone lexer still stops the program until the memory serves a new one.
struct SpareLexer {
    void* block = nullptr;
    bool gone = false;  // the thread is ending: nothing more is kept
    ~SpareLexer() {
        // Set before the early return, so a lexer let go later while the thread ends goes to the
        // heap, not into a slot nobody will empty again.
        gone = true;
        if (block == nullptr) return;
        // The heap must get the block back unpoisoned.
        UnpoisonMemory(block, sizeof(CLexer));
        ::operator delete(block);
        block = nullptr;
    }
};
thread_local SpareLexer t_spareLexer;

template <typename... Args>
CLexer* MakeLexer(Args&&... args) {
    // Taking the block empties the slot, so a lexer made while this one lives (an included file)
    // gets memory of its own.
    void* block = std::exchange(t_spareLexer.block, nullptr);
    if (block != nullptr) UnpoisonMemory(block, sizeof(CLexer));
    else block = ::operator new(sizeof(CLexer));
    // If the constructor throws there is no lexer to pass to FreeLexer, so the raw block is
    // released here.
    try {
        return new (block) CLexer(std::forward<Args>(args)...);
    } catch (...) {
        ::operator delete(block);
        throw;
    }
}

void FreeLexer(CLexer* lexer) {
    if (lexer == nullptr) return;
    lexer->~CLexer();
    // One block is kept at most. When an include ends before its parent, its lexer fills the slot
    // and the parent's goes to the heap, unless another lexer has taken the spare meanwhile.
    if (t_spareLexer.block == nullptr && !t_spareLexer.gone) {
        PoisonMemory(lexer, sizeof(CLexer));
        t_spareLexer.block = lexer;
        return;
    }
    ::operator delete(lexer);
}

// The contexts reading a file right now, outermost first. Main thread only.
std::vector<const ParseContext*>& ReadingContexts() {
    static std::vector<const ParseContext*> contexts;
    return contexts;
}

// Contexts on held text are in the list too, so their names are compared like paths.
bool IsBeingRead(const char* path) {
    for (const ParseContext* context : ReadingContexts())
        if (CompareEntryNames(context->lexer->GetPath(), path) == 0) return true;
    return false;
}

}  // namespace

ParseContext::ParseContext(const char* path, const char* mode) {
    if (path == nullptr) path = "";
    // A null mode counts as reading.
    const bool read = mode == nullptr || std::strchr(mode, 'r') != nullptr;
    if (read) {
        auto& reading = ReadingContexts();
        // With 16 contexts in the list the 17th is refused. It still gets an unopened lexer, so
        // readers can use it as usual, and reading_ stays false, so the destructor leaves the list
        // and the box scopes alone.
        if (static_cast<int>(reading.size()) >= kMaxNestedFiles) {
            CriticalError("Couldn't open file:%s\n(files nest deeper than %d)\n", path,
                          kMaxNestedFiles);
            lexer = MakeLexer(path, CLexer::Unopened{});
            return;
        }
        if (IsBeingRead(path)) {
            CriticalError("Couldn't open file:%s\n(it is already being read)\n", path);
            lexer = MakeLexer(path, CLexer::Unopened{});
            return;
        }
    }
    lexer = MakeLexer(path, mode);
    if (read) {
        reading_ = true;
        // Entered only once the lexer exists, because IsBeingRead follows the lexer of every
        // context in the list.
        ReadingContexts().push_back(this);
        // A file and its includes show each kind of box once.
        OpenBoxScope(path);
    }
}

ParseContext::ParseContext(const char* name, CLexer::FromText text) {
    lexer = MakeLexer(name, text);
    reading_ = true;
    // No depth or repeat check is made for held text, but it takes a place in the list and so
    // counts towards the depth of files opened inside it.
    ReadingContexts().push_back(this);
    OpenBoxScope(lexer->GetPath());
}

ParseContext::ParseContext(const char* name, CLexer::ToText) { lexer = MakeLexer(name, CLexer::ToText{}); }

ParseContext::~ParseContext() {
    if (reading_) {
        auto& reading = ReadingContexts();
        // Must come before the lexer is freed, as IsBeingRead would otherwise reach a dead one.
        // Removal is by address, so it does not depend on this being the last context entered.
        reading.erase(std::remove(reading.begin(), reading.end(), this), reading.end());
        CloseBoxScope();
    }
    FreeLexer(lexer);
}

int ReadTriple(ParseContext* context) {
    CLexer& lexer = *context->lexer;
    const ScriptToken& next = lexer.PeekToken();
    if (next.type == kTokenCloseBrace) return 0;
    if (next.type == kTokenEndOfFile || !lexer.NextToken()) return -1;
    // Each part is copied before NextToken moves the lexer on. The value may be of any type: for
    // "key = {" the result is 1 and the lexer stands just inside the block, where the block
    // readers expect to start.
    context->key.CopyFrom(lexer.Current());
    if (!lexer.NextToken()) return -1;
    if (lexer.Current().type != kTokenEquals) return -2;
    context->op.CopyFrom(lexer.Current());
    if (!lexer.NextToken()) return -1;
    context->value.CopyFrom(lexer.Current());
    return 1;
}

// Adds to whatever the list already holds. From "3, x 2.5 }" it appends 3 and 2. An opening brace
// is skipped like any other token, so the first closing brace ends the list.
int ReadIntList(CList<int>& list, ParseContext* context) {
    CLexer& lexer = *context->lexer;
    for (;;) {
        const ScriptToken& next = lexer.PeekToken();
        if (next.type == kTokenCloseBrace || next.type == kTokenEndOfFile) break;
        lexer.NextToken();
        if (lexer.Current().type == kTokenNumber) list.AddTail(ScriptTextToInt(lexer.Current().text));
    }
    lexer.NextToken();
    return 0;
}

// A coordinate the block does not name keeps the value it came in with, and a repeated one takes
// the last. In "x 5 y = 2 }" the first two tokens are dropped as -2 and y is still read.
int ReadPointBlock(ParseContext* context, Point& point) {
    for (;;) {
        int result = ReadTriple(context);
        if (result == 1) {
            if (context->key.type == KW_x)
                point.x = ScriptTextToInt(context->value.text);
            else if (context->key.type == KW_y)
                point.y = ScriptTextToInt(context->value.text);
        } else if (result == 0) {
            context->lexer->NextToken();
            return 0;
        } else if (result == -1) {
            return 0;
        }
        // -2: the key and the token after it are taken; go on.
    }
}

int ReadIDBlock(ParseContext* context, CKVID& id) {
    for (;;) {
        int result = ReadTriple(context);
        if (result == 0) {
            context->lexer->NextToken();
            return 0;
        }
        // An error returns at once with the rest of the block unread, and fields read before it
        // stay changed in id.
        if (result != 1) return result;
        if (context->key.type == KW_type)
            id.type = static_cast<std::uint16_t>(ScriptTextToInt(context->value.text));
        else if (context->key.type == KW_id)
            id.id = ScriptTextToInt(context->value.text);
        else
            return -2;
    }
}

int SkipBlock(ParseContext* context) {
    CLexer& lexer = *context->lexer;
    // Starts at 1 for the brace the caller has read. For "a = { b } }" the depth goes 2, 1, 0.
    for (std::int64_t depth = 1; depth > 0;) {
        if (!lexer.NextToken()) return -1;
        if (lexer.Current().type == kTokenOpenBrace)
            ++depth;
        else if (lexer.Current().type == kTokenCloseBrace)
            --depth;
    }
    return 0;
}

// The list is newly made on each call and passes to the caller.
CLSList* WritePointBlock(const Point& point) {
    auto* list = new CLSList;
    list->Append(new CLSymbol(new CLInteger(point.x), KW_x));
    list->Append(new CLSymbol(new CLInteger(point.y), KW_y));
    return list;
}

CLID* NewCLID(const CKVID& id) { return new CLID(id); }

// Shows the last triple stored. After a -2 from ReadTriple only the key is new; op and value are
// still those of an earlier triple. GetLine counts from 0, hence the + 1.
void ReportParseError(ParseContext* context, const char* message) {
    char text[kStringSize];
    FormatString(text, "ERROR : (%s) '%s %s %s' Line = %d file = %s",
                 message != nullptr ? message : "", context->key.text, context->op.text,
                 context->value.text, context->lexer->GetLine() + 1, context->lexer->GetPath());
    // The finished text goes through "%s" because script words may contain percent signs. The bare
    // message serves as the kind, without the triple or the line.
    CriticalErrorOfKind(message != nullptr ? message : "", "%s", text);
}

int WriteToken(std::int32_t type, ParseContext* context) {
    const char* text = CLexer::GetTokenText(type);
    if (text == nullptr) return -2;
    return context->lexer->Write(text) ? 0 : -2;
}

std::int32_t ScriptTextToInt(const char* text) { return ParseLong(text, 10); }
