#include "core/script_memory.h"

#include <gtest/gtest.h>

#include <string>

#include "core/memory_poison.h"
#include "core/script_reader.h"
#include "core/script_value.h"


namespace {

// A block as a save's entries hold them: pairs, texts, words, a nested
// list of numbers.
CLSList* SampleBlock(int n) {
    auto* list = new CLSList;
    for (int i = 1; i <= n; ++i) {
        list->Append(new CLSymbol(new CLInteger(i), KW_id));
        list->Append(new CLSymbol(std::string("w").append(std::to_string(i)).c_str(), new CLFloat(0.5f * i)));
        list->Append(new CLSymbol(new CLString(std::string(i, 'x').c_str()), KW_name));
    }
    auto* numbers = new CLSList;
    for (int i = 0; i < n; ++i) numbers->Append(new CLInteger(i * 7));
    list->Append(new CLSymbol(numbers, KW_type));
    return list;
}

std::string PrintedText(CLScript* value) {
    ParseContext context("out.txt", CLexer::ToText{});
    value->AddRef();
    EXPECT_EQ(value->WriteText(&context, 0), 0);
    value->Release();
    return context.lexer->GetWrittenText();
}

TEST(ScriptMemory, TreesInAScopePrintAsOnTheHeapAndReuseTheirBlocks) {
    const std::string onHeap = PrintedText(SampleBlock(40));
    ScriptMemoryScope scope;
    // Larger than one block of the scope, so that the tree spans several.
    CLSList* first = SampleBlock(600);
    const std::string large = PrintedText(first);
    EXPECT_EQ(PrintedText(SampleBlock(40)), onHeap);
    // Every value cut before was released: the next starts where the
    // first tree did.
    auto* again = new CLInteger(1);
    EXPECT_EQ(static_cast<void*>(again), static_cast<void*>(first));
    delete again;
    EXPECT_EQ(PrintedText(SampleBlock(600)), large);
    // A text longer than a block comes from the heap.
    const std::string longText(100000, 'y');
    auto* text = new CLString(longText.c_str());
    EXPECT_EQ(text->AsString(), longText);
    delete text;
}

TEST(ScriptMemory, ValuesOutliveTheirScopeAndScopesNest) {
    CLSList* kept = nullptr;
    {
        ScriptMemoryScope outer;
        {
            ScriptMemoryScope inner;  // within the outer one: the same memory
            kept = SampleBlock(3);
            kept->AddRef();
        }
        CLSList* other = SampleBlock(3);
        EXPECT_NE(static_cast<void*>(other), static_cast<void*>(kept));
        delete other;
    }
    // The blocks stay until the last value is released.
    const std::string text = PrintedText(kept);
    EXPECT_NE(text.find("name = \"xxx\""), std::string::npos);
    kept->Release();
}

#if defined(VASTMERE_ADDRESS_SANITIZER)
TEST(ScriptMemory, ReleasedValuesStayPoisonedUntilReused) {
    ScriptMemoryScope scope;
    auto* keep = new CLInteger(1);  // keeps the scope from starting over
    keep->AddRef();
    auto* value = new CLString("text");
    const char* bytes = value->AsString();
    EXPECT_FALSE(__asan_address_is_poisoned(value));
    // The bytes just before each value guard it from its neighbour.
    EXPECT_TRUE(__asan_address_is_poisoned(reinterpret_cast<char*>(value) - 1));
    delete value;
    EXPECT_TRUE(__asan_address_is_poisoned(value));
    EXPECT_TRUE(__asan_address_is_poisoned(bytes));
    keep->Release();
}
#endif

}  // namespace
