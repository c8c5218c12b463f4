// Memory of the script value trees.
//
// A save builds a tree for each of its entries (a country's block holds a
// few thousand values), prints it and releases it at once. While a
// ScriptMemoryScope is open on a thread, the values, their texts and their
// list nodes made on that thread are cut from large blocks one after the
// other, releasing one frees nothing, and once every value cut is released
// again the next ones are cut from the start of the first block: one save
// reuses the same few blocks for all its entries instead of asking the heap
// for every value and giving each back.
//
// A value is released on the thread that made it: a scope's count of the
// values it handed out is its thread's alone. Outside a scope every value
// is the heap's, as before. A value made in a scope may outlive it: the
// blocks are given back when the scope has closed and the last of their
// values is released. Under AddressSanitizer the bytes of a released value
// (and the few before each value) stay poisoned until they are cut again,
// so a use after release is still reported.
#pragma once

#include <cstddef>

// Memory for one value, a text or a list node: from the thread's open
// scope, else from the heap. Aligned for any value.
void* AllocateScriptMemory(std::size_t size);
// Gives back what AllocateScriptMemory returned (null is ignored), to the
// scope that cut it or to the heap.
void FreeScriptMemory(void* block) noexcept;

class ScriptMemoryScope {
public:
    // Opens a scope on this thread; within an open one it does nothing.
    ScriptMemoryScope();
    ~ScriptMemoryScope();
    ScriptMemoryScope(const ScriptMemoryScope&) = delete;
    ScriptMemoryScope& operator=(const ScriptMemoryScope&) = delete;

private:
    bool opened_ = false;
};
