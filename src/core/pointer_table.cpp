/*
 * Keeps a growing array of pointers whose first used entries are valid; replacing the array makes
 * addresses obtained from At stale.
 */
#include "core/pointer_table.h"

#include <algorithm>

void PointerTable::Init(std::int32_t n) {
    FreeItems();
    capacity = std::max<std::int32_t>(n, 0);
    items = capacity > 0 ? new void*[static_cast<std::size_t>(capacity)]() : nullptr;
}

int PointerTable::Add(void* pointer) {
    if (used >= capacity) {
        // A table never given to Init starts here too, going from 0 to 256 entries.
        std::int32_t grown = capacity + kGrowth;
        void** larger = new void*[static_cast<std::size_t>(grown)]();
        std::copy(items, items + used, larger);
        delete[] items;
        items = larger;
        capacity = grown;
    }
    items[used++] = pointer;
    return 0;
}

void** PointerTable::At(std::int32_t i) const {
    if (i < 0 || i >= used) return items;
    return items + i;
}

void PointerTable::FreeItems() {
    delete[] items;
    items = nullptr;
    used = 0;
    capacity = 0;
}
