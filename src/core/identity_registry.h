// A hash table of objects keyed by their identity: 8191 buckets, each a
// chain of nodes searched from the newest, so that of two objects
// registered under one identity the later one is found.
//
// The table does not own its objects (ClearHashTableOwning is for the
// tables whose nodes do). Each node keeps the identity it was registered
// under next to the object, so a lookup never has to touch the objects it
// passes over.
#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

#include "core/kvid.h"

template <typename T>
class IdentityRegistry {
public:
    static constexpr std::int32_t kBucketCount = 8191;

    struct Node {
        CKVID key;
        T* object;
    };

    IdentityRegistry() : buckets_(kBucketCount) {}
    IdentityRegistry(const IdentityRegistry&) = delete;
    IdentityRegistry& operator=(const IdentityRegistry&) = delete;

    // ((type << 16) + id) mod 8191 in unsigned 32-bit arithmetic: the id is
    // taken as unsigned and the sum wraps.
    static std::uint32_t BucketOf(const CKVID& id) {
        std::uint32_t key = (static_cast<std::uint32_t>(id.type) << 16) +
                            static_cast<std::uint32_t>(id.id);
        return key % static_cast<std::uint32_t>(kBucketCount);
    }

    std::int32_t GetCount() const { return count_; }

    // Registers an object under an identity, as the newest of its bucket.
    void Insert(T* object, const CKVID& key) {
        const std::uint32_t at = BucketOf(key);
        Bucket& bucket = buckets_[at];
        if (bucket.capacity() == 0) held_.push_back(at);
        bucket.push_back(Node{key, object});
        ++count_;
    }

    // The most recently registered object under the identity, or null.
    T* Find(const CKVID& key) const {
        const Bucket& bucket = buckets_[BucketOf(key)];
        for (auto node = bucket.rbegin(); node != bucket.rend(); ++node)
            if (node->key == key) return node->object;
        return nullptr;
    }

    // Removes the node that registers this very object under the identity.
    // Matching the object, not only the identity, keeps a second object
    // registered under the same identity in the table when the first goes.
    bool Remove(const T* object, const CKVID& key) {
        Bucket& bucket = buckets_[BucketOf(key)];
        for (auto node = bucket.rbegin(); node != bucket.rend(); ++node) {
            if (node->object == object && node->key == key) {
                bucket.erase(std::next(node).base());
                --count_;
                return true;
            }
        }
        return false;
    }

    // Calls fn(object, key) for every registered object, bucket by bucket,
    // the newest of each bucket first.
    template <typename Fn>
    void ForEach(Fn&& fn) const {
        for (const Bucket& bucket : buckets_)
            for (auto node = bucket.rbegin(); node != bucket.rend(); ++node) fn(node->object, node->key);
    }

    // Frees every node, never the objects; the table is empty afterwards.
    // Only the buckets that ever held a node since the last emptying are
    // visited: a new game (or a fuzz input) that registered a few hundred
    // objects does not pass by all 8191.
    void FreeNodes() {
        for (const std::uint32_t at : held_) Bucket().swap(buckets_[at]);
        held_.clear();
        count_ = 0;
    }

    // For the tables whose nodes own their objects: deletes every object
    // through its virtual destructor, then frees the nodes. An object that
    // unregisters itself on the way finds its node already gone.
    void DeleteObjectsAndNodes() {
        for (Bucket& bucket : buckets_) {
            Bucket taken;
            taken.swap(bucket);
            count_ -= static_cast<std::int32_t>(taken.size());
            for (auto node = taken.rbegin(); node != taken.rend(); ++node) delete node->object;
        }
        count_ = 0;
        // An object that registered another on its way out left a node.
        held_.clear();
        for (std::uint32_t at = 0; at < buckets_.size(); ++at)
            if (buckets_[at].capacity() != 0) held_.push_back(at);
    }

private:
    // A bucket's chain, oldest first, kept in one block so that a lookup
    // reads it in a cache line or two.
    using Bucket = std::vector<Node>;

    std::vector<Bucket> buckets_;
    // The buckets with memory of their own (capacity above 0), each once.
    std::vector<std::uint32_t> held_;
    std::int32_t count_ = 0;
};

// Empties a table whose nodes own their objects (the sprite registry):
// deletes every object, frees every node, empties every bucket and sets the
// count to 0.
template <typename T>
void ClearHashTableOwning(IdentityRegistry<T>& table) {
    table.DeleteObjectsAndNodes();
}
