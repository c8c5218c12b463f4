// A hash table of objects keyed by their identity: of two objects
// registered under one identity the later one is found.
//
// The table does not own its objects (ClearHashTableOwning is for the
// tables whose nodes do). Each slot keeps the identity it was registered
// under next to the object, so a lookup never has to touch the objects it
// passes over.
//
// The slots stand in one flat array probed linearly from the identity's
// hash, kept at most half full: a lookup (every event delivered to a
// run-time object makes one) reads one slot, seldom its neighbour in the
// same cache line, where a chain in a bucket of its own cost two misses.
// The walk over every object (ForEach) keeps the order of the chained
// table this one replaced, bucket by bucket of 8191, the newest of each
// bucket first: each slot's insertion stamp, in an array of its own that
// lookups never read, gives that order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/kvid.h"

template <typename T>
class IdentityRegistry {
public:
    // The buckets of ForEach's order.
    static constexpr std::int32_t kBucketCount = 8191;

    IdentityRegistry() { Allocate(kInitialSlots); }
    IdentityRegistry(const IdentityRegistry&) = delete;
    IdentityRegistry& operator=(const IdentityRegistry&) = delete;

    // ((type << 16) + id) mod 8191 in unsigned 32-bit arithmetic: the id is
    // taken as unsigned and the sum wraps. ForEach walks the buckets in
    // this order.
    static std::uint32_t BucketOf(const CKVID& id) {
        std::uint32_t key = (static_cast<std::uint32_t>(id.type) << 16) +
                            static_cast<std::uint32_t>(id.id);
        return key % static_cast<std::uint32_t>(kBucketCount);
    }

    std::int32_t GetCount() const { return count_; }

    // Registers an object under an identity, as the newest under it.
    void Insert(T* object, const CKVID& key) {
        if ((used_ + 1) * 2 > Capacity()) Rebuild();
        std::size_t at = Home(key);
        std::size_t free = kNoSlot;
        bool shadows = false;
        for (;; at = Next(at)) {
            const Slot& slot = slots_[at];
            if (slot.state == kEmpty) break;
            if (slot.state == kGone) {
                if (free == kNoSlot) free = at;
            } else if (Holds(slot, key)) {
                shadows = true;
            }
            // An older object under the identity found and a free slot
            // before the end of the run: nothing further is wanted.
            if (shadows && free != kNoSlot) break;
        }
        if (free == kNoSlot) {
            free = at;
            ++used_;
        }
        slots_[free] = Slot{key.type, kFull, key.id, object};
        stamps_[free] = nextStamp_++;
        ++count_;
        if (shadows) ++shadowed_;
    }

    // The most recently registered object under the identity, or null.
    T* Find(const CKVID& key) const {
        std::size_t at = Home(key);
        if (shadowed_ == 0) {
            // Every identity is registered once: the first match is the one.
            for (;; at = Next(at)) {
                const Slot& slot = slots_[at];
                if (slot.state == kEmpty) return nullptr;
                if (slot.state == kFull && Holds(slot, key)) return slot.object;
            }
        }
        const std::size_t newest = NewestOf(key, nullptr);
        return newest != kNoSlot ? slots_[newest].object : nullptr;
    }

    // Asks the processor for the slot where a lookup of the identity
    // starts, without waiting for it; changes nothing.
    void Prefetch(const CKVID& key) const { __builtin_prefetch(&slots_[Home(key)]); }

    // Removes the slot that registers this very object under the identity
    // (the newest such). Matching the object, not only the identity, keeps
    // a second object registered under the same identity in the table when
    // the first goes.
    bool Remove(const T* object, const CKVID& key) {
        std::size_t at = kNoSlot;
        if (shadowed_ == 0) {
            for (std::size_t i = Home(key);; i = Next(i)) {
                const Slot& slot = slots_[i];
                if (slot.state == kEmpty) break;
                if (slot.state == kFull && slot.object == object && Holds(slot, key)) {
                    at = i;
                    break;
                }
            }
        } else {
            at = NewestOf(key, object);
        }
        if (at == kNoSlot) return false;
        Vacate(at);
        --count_;
        if (shadowed_ != 0 && NewestOf(key, nullptr) != kNoSlot) --shadowed_;
        return true;
    }

    // Calls fn(object, key) for every registered object, bucket by bucket
    // (BucketOf's order), the newest of each bucket first.
    template <typename Fn>
    void ForEach(Fn&& fn) const {
        for (const std::size_t at : InWalkOrder()) {
            const Slot& slot = slots_[at];
            fn(slot.object, KeyOf(slot));
        }
    }

    // Frees every slot, never the objects; the table is empty afterwards.
    // A table grown large is made small again, so that emptying a small
    // one (a new game, a fuzz input) clears a few pages at most.
    void FreeNodes() {
        if (slots_.size() > kInitialSlots) {
            Allocate(kInitialSlots);
        } else if (used_ != 0) {
            std::fill(slots_.begin(), slots_.end(), Slot{});
        }
        used_ = count_ = shadowed_ = 0;
    }

    // For the tables whose slots own their objects: deletes every object
    // through its virtual destructor, in ForEach's order, then frees the
    // slots. Each object leaves the table just before it is deleted: one
    // that unregisters itself on the way finds itself already gone, and
    // one that another's destructor deleted (and so unregistered) is not
    // deleted again. An object registered on the way out stays registered.
    void DeleteObjectsAndNodes() {
        std::vector<std::pair<T*, CKVID>> taken;
        for (const std::size_t at : InWalkOrder()) taken.emplace_back(slots_[at].object, KeyOf(slots_[at]));
        for (const auto& [object, key] : taken)
            if (Remove(object, key)) delete object;
        if (count_ == 0) FreeNodes();
    }

private:
    enum : std::uint8_t { kEmpty = 0, kFull = 1, kGone = 2 };

    // The identity's two fields around a state byte in its padding: 16
    // bytes a slot, four to a cache line.
    struct Slot {
        std::uint16_t type = 0;
        std::uint8_t state = kEmpty;
        std::int32_t id = 0;
        T* object = nullptr;
    };
    static_assert(sizeof(void*) != 8 || sizeof(Slot) == 16);

    static constexpr std::size_t kInitialSlots = 1024;
    static constexpr std::size_t kNoSlot = ~std::size_t{0};

    static bool Holds(const Slot& slot, const CKVID& key) { return slot.type == key.type && slot.id == key.id; }
    static CKVID KeyOf(const Slot& slot) { return CKVID{slot.type, slot.id}; }

    std::int64_t Capacity() const { return static_cast<std::int64_t>(slots_.size()); }
    std::size_t Next(std::size_t at) const { return (at + 1) & (slots_.size() - 1); }

    // Fibonacci hashing of the whole identity: consecutive ids of one type
    // spread over the table, and types do not fold onto each other.
    std::size_t Home(const CKVID& key) const {
        const std::uint64_t k = (std::uint64_t{key.type} << 32) | static_cast<std::uint32_t>(key.id);
        return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    // The newest full slot under the identity (and of the object, unless
    // null), or kNoSlot.
    std::size_t NewestOf(const CKVID& key, const T* object) const {
        std::size_t best = kNoSlot;
        for (std::size_t at = Home(key);; at = Next(at)) {
            const Slot& slot = slots_[at];
            if (slot.state == kEmpty) return best;
            if (slot.state == kFull && Holds(slot, key) && (object == nullptr || slot.object == object) &&
                (best == kNoSlot || stamps_[at] > stamps_[best]))
                best = at;
        }
    }

    // Marks a slot gone; a run of gone slots that ends at an empty one
    // becomes empty itself, since no search has to pass it any more.
    void Vacate(std::size_t at) {
        slots_[at] = Slot{};
        slots_[at].state = kGone;
        if (slots_[Next(at)].state != kEmpty) return;
        const std::size_t mask = slots_.size() - 1;
        while (slots_[at].state == kGone) {
            slots_[at].state = kEmpty;
            --used_;
            at = (at - 1) & mask;
        }
    }

    // The full slots in ForEach's order.
    std::vector<std::size_t> InWalkOrder() const {
        std::vector<std::size_t> order;
        order.reserve(static_cast<std::size_t>(count_));
        for (std::size_t at = 0; at < slots_.size(); ++at)
            if (slots_[at].state == kFull) order.push_back(at);
        std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
            const std::uint32_t ba = BucketOf(KeyOf(slots_[a])), bb = BucketOf(KeyOf(slots_[b]));
            if (ba != bb) return ba < bb;
            return stamps_[a] > stamps_[b];
        });
        return order;
    }

    void Allocate(std::size_t slots) {
        std::vector<Slot>(slots).swap(slots_);
        std::vector<std::uint64_t>(slots).swap(stamps_);
        shift_ = 64;
        for (std::size_t n = slots; n > 1; n >>= 1) --shift_;
    }

    // Makes room: the full slots move into a table twice the size when
    // they fill more than a quarter of it (else one of the same size, rid
    // of the gone slots), each with its stamp.
    void Rebuild() {
        std::vector<Slot> oldSlots;
        std::vector<std::uint64_t> oldStamps;
        oldSlots.swap(slots_);
        oldStamps.swap(stamps_);
        std::size_t size = oldSlots.size();
        if (static_cast<std::int64_t>(count_ + 1) * 4 > static_cast<std::int64_t>(size)) size *= 2;
        Allocate(size);
        used_ = 0;
        for (std::size_t i = 0; i < oldSlots.size(); ++i) {
            if (oldSlots[i].state != kFull) continue;
            std::size_t at = Home(KeyOf(oldSlots[i]));
            while (slots_[at].state != kEmpty) at = Next(at);
            slots_[at] = oldSlots[i];
            stamps_[at] = oldStamps[i];
            ++used_;
        }
    }

    std::vector<Slot> slots_;
    // The insertion stamp of each full slot: which of two objects under one
    // identity is newer, and ForEach's order within a bucket.
    std::vector<std::uint64_t> stamps_;
    std::uint64_t nextStamp_ = 0;
    int shift_ = 64;
    // Full and gone slots: the table is rebuilt before they pass half.
    std::int32_t used_ = 0;
    std::int32_t count_ = 0;
    // Objects registered under an identity that an older one still holds:
    // while there are none, a lookup stops at its first match.
    std::int32_t shadowed_ = 0;
};

// Empties a table whose slots own their objects (the sprite registry):
// deletes every object, frees every slot, and the count is 0 unless an
// object registered another on its way out.
template <typename T>
void ClearHashTableOwning(IdentityRegistry<T>& table) {
    table.DeleteObjectsAndNodes();
}
