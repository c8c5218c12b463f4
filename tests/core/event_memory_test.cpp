/*
 * Allocates and frees blocks of several sizes to pin how the pool serves them: small requests come
 * from slabs split by size class, while a large one leaves the slab count as it was.
 */
#include "core/event_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace {

TEST(BlockPool, HandsOutDistinctBlocksAndReusesFreedOnes) {
    BlockPool pool;
    std::set<std::uintptr_t> seen;
    std::vector<void*> blocks;
    // More than one slab of 48-byte blocks.
    const std::size_t count = BlockPool::kSlabSize / 48 + 10;
    for (std::size_t i = 0; i < count; ++i) {
        void* block = pool.Allocate(40);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
        std::memset(block, 0x5A, 40);
        EXPECT_TRUE(seen.insert(reinterpret_cast<std::uintptr_t>(block)).second);
        blocks.push_back(block);
    }
    EXPECT_EQ(pool.SlabCount(), 2u);

    pool.Free(blocks[7], 40);
    // Requests of 33 and 40 bytes both fit the 48-byte class, so the block just freed is handed
    // out again.
    EXPECT_EQ(pool.Allocate(33), blocks[7]) << "same size class";
    void* other = pool.Allocate(16);
    EXPECT_EQ(seen.count(reinterpret_cast<std::uintptr_t>(other)), 0u) << "another size class";
    // The 16-byte request opened the third slab, as its class had none yet.
    EXPECT_EQ(pool.SlabCount(), 3u);

    // Large blocks go to the general allocator and come back there.
    void* large = pool.Allocate(2072);
    std::memset(large, 0, 2072);
    pool.Free(large, 2072);
    pool.Free(nullptr, 40);
    EXPECT_EQ(pool.SlabCount(), 3u);
}

TEST(BlockPool, EventMemoryRoundTrips) {
    void* small = AllocateEventMemory(36);
    void* big = AllocateEventMemory(1068);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);
    // The free call takes the size from its caller, so it is given the size first asked for.
    FreeEventMemory(small, 36);
    FreeEventMemory(big, 1068);
}

}  // namespace
