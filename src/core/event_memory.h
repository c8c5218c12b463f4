// Memory for events. A game makes and deletes events by the million, in an
// order unrelated to the order they were made in; a pool of fixed-size
// blocks with its free blocks on a separate stack keeps making an event
// from reading the cold memory of one deleted long ago.
//
// Events are made and deleted on the main thread only. Under the address
// sanitizer every event gets memory of its own, so misuse is still caught.
#pragma once

#include <cstddef>
#include <vector>

// Blocks of 16 to 256 bytes in sizes of 16, carved from 64 KB slabs that
// are kept for reuse until the pool goes; larger requests go to the
// general allocator.
class BlockPool {
public:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kSizeClasses = 16;
    static constexpr std::size_t kLargestBlock = kGranule * kSizeClasses;
    static constexpr std::size_t kSlabSize = 64 * 1024;

    BlockPool() = default;
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* Allocate(std::size_t size);
    // size is the one the block was allocated with.
    void Free(void* block, std::size_t size);

    std::size_t SlabCount() const { return slabs_.size(); }

private:
    std::vector<void*> free_[kSizeClasses];
    std::vector<void*> slabs_;
};

void* AllocateEventMemory(std::size_t size);
void FreeEventMemory(void* block, std::size_t size);
