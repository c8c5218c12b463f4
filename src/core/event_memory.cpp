/*
 * Small requests pop a block from the free stack of their size class. An empty stack is refilled
 * by carving up a new slab. Freeing pushes the block back on top, so the one freed last is reused
 * first.
 */
#include "core/event_memory.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VASTMERE_EVENT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VASTMERE_EVENT_POOL 0
#endif
#endif
#ifndef VASTMERE_EVENT_POOL
#define VASTMERE_EVENT_POOL 1
#endif

BlockPool::~BlockPool() {
    for (void* slab : slabs_) ::operator delete(slab);
}

void* BlockPool::Allocate(std::size_t size) {
    if (size == 0 || size > kLargestBlock) return ::operator new(size);
    // Subtracting 1 keeps exact multiples in their own class: 16 gives class 0, 17 gives class 1,
    // 256 gives 15, the last.
    const std::size_t sizeClass = (size - 1) / kGranule;
    std::vector<void*>& free = free_[sizeClass];
    if (free.empty()) {
        const std::size_t blockSize = (sizeClass + 1) * kGranule;
        auto* slab = static_cast<char*>(::operator new(kSlabSize));
        slabs_.push_back(slab);
        // Rounds down: 48-byte blocks give 1365 and leave the slab's last 16 bytes unused.
        const std::size_t blocks = kSlabSize / blockSize;
        free.reserve(free.size() + blocks);
        // Handed out from the start of the slab.
        for (std::size_t i = blocks; i-- > 0;) free.push_back(slab + i * blockSize);
    }
    void* block = free.back();
    free.pop_back();
    return block;
}

void BlockPool::Free(void* block, std::size_t size) {
    if (block == nullptr) return;
    if (size == 0 || size > kLargestBlock) {
        ::operator delete(block);
        return;
    }
    // The class comes from size alone, so a different size than at allocation could put the block
    // on another class's stack.
    free_[(size - 1) / kGranule].push_back(block);
}

#if VASTMERE_EVENT_POOL

namespace {
// Never deleted: its blocks are reused for the whole run.
BlockPool* g_eventPool = nullptr;

BlockPool& EventPool() {
    if (g_eventPool == nullptr) g_eventPool = new BlockPool;
    return *g_eventPool;
}
}  // namespace

void* AllocateEventMemory(std::size_t size) { return EventPool().Allocate(size); }

void FreeEventMemory(void* block, std::size_t size) { EventPool().Free(block, size); }

#else

void* AllocateEventMemory(std::size_t size) { return ::operator new(size); }

void FreeEventMemory(void* block, std::size_t /*size*/) { ::operator delete(block); }

#endif
