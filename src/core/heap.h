// A binary min-heap over a fixed 1-based array (slot 0 stays empty) whose
// ordering is a virtual comparison. Equal items never pass each other and
// the left child wins ties, so the order of pops is fully determined by
// the order of pushes.
#pragma once

#include <cstdint>
#include <vector>

template <typename T, int Tag>
class CHeap {
public:
    explicit CHeap(std::int32_t capacity) : slots_(static_cast<std::size_t>(capacity) + 1), capacity_(capacity) {}
    virtual ~CHeap() = default;
    CHeap(const CHeap&) = delete;
    CHeap& operator=(const CHeap&) = delete;

    virtual bool Less(const T& a, const T& b) const = 0;

    std::int32_t GetCount() const { return count_; }
    std::int32_t GetCapacity() const { return capacity_; }
    void SetCount(std::int32_t count) { count_ = count; }
    bool IsEmpty() const { return count_ == 0; }
    // The item in a slot, 1 to the count.
    const T& At(std::int32_t slot) const { return slots_[static_cast<std::size_t>(slot)]; }

    // False when the heap is full.
    bool Push(T item) {
        return PushBy(item, [this](const T& a, const T& b) { return Less(a, b); });
    }

    // The default item when empty.
    T PopMin() {
        return PopMinBy([this](const T& a, const T& b) { return Less(a, b); });
    }

    // Push and PopMin with the ordering given directly, for a caller that
    // knows the heap's class and gives its Less itself (no virtual call
    // for each compare). Everything else is as theirs.
    template <typename LessFn>
    bool PushBy(T item, LessFn less) {
        if (count_ >= capacity_) return false;
        std::int32_t slot = ++count_;
        while (slot > 1 && less(item, Slot(slot / 2))) {
            Slot(slot) = Slot(slot / 2);
            slot /= 2;
        }
        Slot(slot) = item;
        return true;
    }

    template <typename LessFn>
    T PopMinBy(LessFn less) {
        if (count_ == 0) return T{};
        T result = Slot(1);
        T moved = Slot(count_);
        --count_;
        if (count_ == 0) return result;
        std::int32_t slot = 1;
        while (slot <= count_ / 2) {
            std::int32_t child = slot * 2;
            if (child + 1 <= count_ && less(Slot(child + 1), Slot(child))) ++child;
            if (less(moved, Slot(child))) break;
            Slot(slot) = Slot(child);
            slot = child;
        }
        Slot(slot) = moved;
        return result;
    }

private:
    T& Slot(std::int32_t slot) { return slots_[static_cast<std::size_t>(slot)]; }

    std::vector<T> slots_;
    std::int32_t capacity_;
    std::int32_t count_ = 0;
};
