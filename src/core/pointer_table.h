// A growable table of pointers that does not own what it points to.
#pragma once

#include <cstdint>

struct PointerTable {
    static constexpr std::int32_t kGrowth = 256;

    void** items = nullptr;
    std::int32_t used = 0;
    std::int32_t capacity = 0;

    PointerTable() = default;
    PointerTable(const PointerTable&) = delete;
    PointerTable& operator=(const PointerTable&) = delete;
    ~PointerTable() { FreeItems(); }

    // An empty table with room for n entries.
    void Init(std::int32_t n);
    // Appends a pointer, growing by 256 entries when full. Returns 0.
    int Add(void* pointer);
    // The address of entry i; an index outside 0 .. used - 1 yields the
    // address of entry 0 (null for a table without an array).
    void** At(std::int32_t i) const;
    // Frees the array; the objects are not deleted.
    void FreeItems();
};
