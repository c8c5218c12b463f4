// A hash table of objects keyed by their identity: 8191 buckets of singly
// linked chains, new nodes at the head of their chain, so that of two
// objects registered under one identity the later one is found.
//
// The table does not own its objects (ClearHashTableOwning is for the
// tables whose nodes do). Each node keeps the identity it was registered
// under next to the object, so a lookup never has to touch the objects it
// passes over.
#pragma once

#include <cstdint>
#include <vector>

#include "core/kvid.h"

template <typename T>
class IdentityRegistry {
public:
    static constexpr std::int32_t kBucketCount = 8191;

    struct Node {
        T* object;
        Node* next;
        CKVID key;
    };

    IdentityRegistry() : buckets_(kBucketCount, nullptr) {}
    ~IdentityRegistry() { FreeNodes(); }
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

    // Registers an object under an identity, at the head of its chain.
    void Insert(T* object, const CKVID& key) {
        Node*& head = buckets_[BucketOf(key)];
        head = new Node{object, head, key};
        ++count_;
    }

    // The most recently registered object under the identity, or null.
    T* Find(const CKVID& key) const {
        for (const Node* node = buckets_[BucketOf(key)]; node != nullptr; node = node->next)
            if (node->key == key) return node->object;
        return nullptr;
    }

    // Unlinks the node that registers this very object under the identity.
    // Matching the object, not only the identity, keeps a second object
    // registered under the same identity in the table when the first goes.
    bool Remove(const T* object, const CKVID& key) {
        for (Node** link = &buckets_[BucketOf(key)]; *link != nullptr; link = &(*link)->next) {
            Node* node = *link;
            if (node->object == object && node->key == key) {
                *link = node->next;
                delete node;
                --count_;
                return true;
            }
        }
        return false;
    }

    // Calls fn(object, key) for every registered object, bucket by bucket.
    template <typename Fn>
    void ForEach(Fn&& fn) const {
        for (const Node* head : buckets_)
            for (const Node* node = head; node != nullptr; node = node->next)
                fn(node->object, node->key);
    }

    // Frees every node, never the objects; the table is empty afterwards.
    void FreeNodes() {
        for (Node*& head : buckets_) {
            for (Node* node = head; node != nullptr;) {
                Node* next = node->next;
                delete node;
                node = next;
            }
            head = nullptr;
        }
        count_ = 0;
    }

    // For the tables whose nodes own their objects: deletes every object
    // through its virtual destructor, then frees the nodes.
    void DeleteObjectsAndNodes() {
        for (Node*& head : buckets_) {
            Node* node = head;
            head = nullptr;
            while (node != nullptr) {
                Node* next = node->next;
                delete node->object;
                delete node;
                node = next;
            }
        }
        count_ = 0;
    }

private:
    std::vector<Node*> buckets_;
    std::int32_t count_ = 0;
};

// Empties a table whose nodes own their objects (the sprite registry):
// deletes every object, frees every node, empties every bucket and sets the
// count to 0.
template <typename T>
void ClearHashTableOwning(IdentityRegistry<T>& table) {
    table.DeleteObjectsAndNodes();
}
