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
// which makes the same comparisons as a tree of nodes.
//
// The heap does not own its items; T has GetDate().
#pragma once

#include <cstdint>
#include <vector>

#include "core/game_date.h"

template <typename T>
class CDynamicHeap {
public:
    CDynamicHeap() = default;
    virtual ~CDynamicHeap() = default;
    CDynamicHeap(const CDynamicHeap&) = delete;
    CDynamicHeap& operator=(const CDynamicHeap&) = delete;

    // The earliest item, null when empty.
    T* PeekTop() const { return entries_.empty() ? nullptr : entries_[0].item; }
    std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
    bool IsEmpty() const { return entries_.empty(); }

    void Insert(T* item) {
        entries_.push_back(Entry{OrderKey(item->GetDate()), item});
        std::size_t position = entries_.size();  // 1-based
        while (position > 1) {
            std::size_t parent = position / 2;
            if (At(parent).key <= At(position).key) break;
            std::swap(At(parent), At(position));
            position = parent;
        }
    }

    // Removes and returns the earliest item; null when empty.
    T* Pop() {
        if (entries_.empty()) return nullptr;
        Entry moved = entries_.back();
        entries_.pop_back();
        if (entries_.empty()) return moved.item;

        T* result = entries_[0].item;
        const std::size_t count = entries_.size();
        std::size_t position = 1;
        for (;;) {
            std::size_t child = position * 2;
            if (child > count) break;
            if (child + 1 <= count && At(child + 1).key < At(child).key) ++child;
            if (moved.key <= At(child).key) break;
            At(position) = At(child);
            position = child;
        }
        At(position) = moved;
        return result;
    }

    // Forgets every item (they are not deleted).
    void Clear() { entries_.clear(); }

    // Every item in pre-order: a node, its left subtree, its right subtree.
    template <typename Fn>
    void ForEach(Fn&& fn) const {
        VisitPreOrder(1, fn);
    }

    // Takes the items out from the last position to the first, handing each
    // to fn (the teardown deletes them leaf by leaf).
    template <typename Fn>
    void DrainFromLast(Fn&& fn) {
        while (!entries_.empty()) {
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

    // A key that orders like IsDateBefore: year, then month, then day, each
    // compared as a signed number.
    static std::uint32_t OrderKey(const GameDate& date) {
        return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(date.year) ^ 0x8000u) << 16) |
               (static_cast<std::uint32_t>(static_cast<std::uint8_t>(date.month) ^ 0x80u) << 8) |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(date.day) ^ 0x80u);
    }

    Entry& At(std::size_t position) { return entries_[position - 1]; }
    const Entry& At(std::size_t position) const { return entries_[position - 1]; }

    template <typename Fn>
    void VisitPreOrder(std::size_t position, Fn& fn) const {
        if (position > entries_.size()) return;
        fn(At(position).item);
        VisitPreOrder(position * 2, fn);
        VisitPreOrder(position * 2 + 1, fn);
    }

    std::vector<Entry> entries_;
};
