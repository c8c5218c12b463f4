// A binary min-heap of dated items ordered by date.
//
// Items with equal dates do not keep the order they were inserted in: the
// heap's own rules decide, and every machine must follow them alike so that
// same-date events run in the same order everywhere. The rules:
//   insert: the new item takes the next position in level order and rises
//           only above a parent with a strictly later date;
//   pop:    the last item moves to the root and sinks; of two children the
//           right one is preferred only when its date is strictly earlier,
//           and the item stops where its date is on or before the child's.
// Positions are kept in an array (position n's children are 2n and 2n + 1),
// which makes the same comparisons as a tree of nodes. Each position holds
// the item's date as an ordering key next to the item, so the comparisons
// never touch the items; an item's date must not change while it waits.
//
// The heap does not own its items; T has GetDate().
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "core/game_date.h"

// A key that orders like IsDateBefore: year, then month, then day, each
// compared as a signed number.
constexpr std::uint32_t DateOrderKey(const GameDate& date) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(date.year) ^ 0x8000u) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(date.month) ^ 0x80u) << 8) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(date.day) ^ 0x80u);
}

template <typename T>
class CDynamicHeap {
public:
    CDynamicHeap() : entries_(1) {}
    virtual ~CDynamicHeap() = default;
    CDynamicHeap(const CDynamicHeap&) = delete;
    CDynamicHeap& operator=(const CDynamicHeap&) = delete;

    // The earliest item, null when empty.
    T* PeekTop() const { return IsEmpty() ? nullptr : entries_[1].item; }
    // True when the earliest item's date is on or before the given date.
    bool IsTopOnOrBefore(const GameDate& date) const {
        return !IsEmpty() && entries_[1].key <= DateOrderKey(date);
    }
    std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size() - 1); }
    bool IsEmpty() const { return entries_.size() == 1; }

    void Insert(T* item) {
        entries_.push_back(Entry{DateOrderKey(item->GetDate()), item});
        std::size_t position = entries_.size() - 1;
        while (position > 1) {
            std::size_t parent = position / 2;
            if (entries_[parent].key <= entries_[position].key) break;
            std::swap(entries_[parent], entries_[position]);
            position = parent;
        }
    }

    // Removes and returns the earliest item; null when empty.
    T* Pop() {
        if (IsEmpty()) return nullptr;
        const Entry moved = entries_.back();
        entries_.pop_back();
        if (IsEmpty()) return moved.item;

        T* result = entries_[1].item;
        const std::size_t count = entries_.size() - 1;
        std::size_t position = 1;
        for (;;) {
            std::size_t child = position * 2;
            if (child >= count) {
                // At most one child: it moves up only when strictly earlier.
                if (child == count && entries_[child].key < moved.key) {
                    entries_[position] = entries_[child];
                    position = child;
                }
                break;
            }
            PrefetchBelow(child, count);
            // The right child only when strictly earlier; chosen without a
            // branch, since the choice is as good as random.
            child += static_cast<std::size_t>(entries_[child + 1].key < entries_[child].key);
            if (moved.key <= entries_[child].key) break;
            entries_[position] = entries_[child];
            position = child;
        }
        entries_[position] = moved;
        // The next item to run is wanted soon.
        __builtin_prefetch(entries_[1].item);
        return result;
    }

    // Forgets every item (they are not deleted).
    void Clear() { entries_.resize(1); }

    // Every item in pre-order: a node, its left subtree, its right subtree.
    template <typename Fn>
    void ForEach(Fn&& fn) const {
        VisitPreOrder(1, fn);
    }

    // Takes the items out from the last position to the first, handing each
    // to fn (the teardown deletes them leaf by leaf).
    template <typename Fn>
    void DrainFromLast(Fn&& fn) {
        while (!IsEmpty()) {
            T* item = entries_.back().item;
            entries_.pop_back();
            fn(item);
        }
    }

private:
    struct Entry {
        std::uint32_t key;
        T* item;
    };

    // Positions are 1-based, so the children of a position share one cache
    // line and so do the sixteen positions four levels further down.
    template <typename E>
    struct LineAligned {
        using value_type = E;
        LineAligned() = default;
        template <typename U>
        LineAligned(const LineAligned<U>&) {}
        E* allocate(std::size_t n) {
            return static_cast<E*>(::operator new(n * sizeof(E), std::align_val_t{64}));
        }
        void deallocate(E* p, std::size_t) { ::operator delete(p, std::align_val_t{64}); }
        friend bool operator==(const LineAligned&, const LineAligned&) { return true; }
    };

    // The walk down is a chain of dependent loads; asking early for the
    // positions a few levels below keeps several of them in flight.
    void PrefetchBelow(std::size_t child, std::size_t count) const {
        constexpr std::size_t kLevels = 4;
        const std::size_t first = child << kLevels;
        if (first > count) return;
        const auto* bytes = reinterpret_cast<const char*>(&entries_[first]);
        for (std::size_t offset = 0; offset < (sizeof(Entry) << (kLevels + 1)); offset += 64)
            __builtin_prefetch(bytes + offset);
    }

    template <typename Fn>
    void VisitPreOrder(std::size_t position, Fn& fn) const {
        if (position >= entries_.size()) return;
        fn(entries_[position].item);
        VisitPreOrder(position * 2, fn);
        VisitPreOrder(position * 2 + 1, fn);
    }

    // entries_[0] is unused.
    std::vector<Entry, LineAligned<Entry>> entries_;
};
