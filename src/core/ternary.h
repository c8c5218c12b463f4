// Case-insensitive ternary search tree of string keys, used by every
// database that finds things by name (fonts, palettes, texts, flags).
//
// While the tree is locked, additions are queued; unlocking inserts them
// middle first so that a bulk load of sorted names stays balanced.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/list.h"
#include "core/text_helpers.h"

template <typename T>
class CTernary {
    static_assert(std::is_pointer_v<T>, "the tree holds pointers");

public:
    struct Node {
        T value = nullptr;
        char c = 0;
        Node* lo = nullptr;
        Node* hi = nullptr;
        Node* eq = nullptr;
    };

    // One addition made while the tree was busy.
    struct LockData {
        T value;
        std::string key;
        std::uint8_t inserted = 0;
    };

    CTernary() = default;
    CTernary(const CTernary&) = delete;
    CTernary& operator=(const CTernary&) = delete;

    virtual ~CTernary() {
        Destroy();
        pending_.DeleteAll();
    }

    // The value of the key; null when absent (also when the key is only the
    // beginning of another key).
    virtual T Lookup(const char* key) const {
        if (key == nullptr || *key == '\0') return nullptr;
        const Node* node = root_;
        while (node != nullptr) {
            int a = LowerChar(*key);
            int b = LowerChar(node->c);
            if (a < b) {
                node = node->lo;
            } else if (a > b) {
                node = node->hi;
            } else {
                if (key[1] == '\0') return node->value;
                ++key;
                node = node->eq;
            }
        }
        return nullptr;
    }

    virtual void Lock() { busy_ = 1; }

    // Inserts the queued additions, the middles of the sorted range first.
    virtual void Unlock() {
        busy_ = 0;
        std::vector<LockData*> work;
        work.reserve(static_cast<std::size_t>(pending_.GetCount()));
        pending_.ForEach([&work](LockData* entry) { work.push_back(entry); });
        std::stable_sort(work.begin(), work.end(), [](const LockData* a, const LockData* b) {
            return CompareEntryNames(a->key.c_str(), b->key.c_str()) < 0;
        });

        const std::size_t n = work.size();
        std::size_t step = (n + 1) / 2;
        std::size_t start = n / 2;
        while (step > 0) {
            for (std::size_t i = start; i < n; i += step) InsertOnce(*work[i]);
            start /= 2;
            step = step <= 2 ? step / 2 : (step + 1) / 2;
        }
        for (LockData* entry : work) InsertOnce(*entry);

        pending_.DeleteAll();
    }

    // Frees every node; the values are not deleted.
    virtual void Destroy() {
        FreeNodes(root_);
        root_ = nullptr;
        pending_.DeleteAll();
        count_ = 0;
    }

    // Calls fn with every non-null value in ascending case-insensitive
    // order of the keys.
    template <typename Fn>
    void Walk(Fn&& fn) const {
        WalkNode(root_, fn);
    }

    virtual void Add(const char* key, T value) {
        if (key == nullptr || *key == '\0') return;
        if (busy_) {
            pending_.AddTail(new LockData{value, key, 0});
            return;
        }
        Insert(key, value);
    }

    // Deletes every value and frees every node.
    virtual void Clear() {
        FreeNodesAndValues(root_);
        root_ = nullptr;
        pending_.DeleteAll();
        count_ = 0;
    }

    // Number of insertions made (a key inserted twice counts twice).
    std::int32_t GetCount() const { return count_; }
    bool IsBusy() const { return busy_ != 0; }

protected:
    virtual void DestroyValue(T value) {
        if constexpr (std::is_same_v<T, char*>)
            delete[] value;
        else
            delete value;
    }

    virtual void FreeNodes(Node* node) {
        ForEachNode(node, [](Node*) {});
    }

    virtual void FreeNodesAndValues(Node* node) {
        ForEachNode(node, [this](Node* n) {
            if (n->value != nullptr) DestroyValue(n->value);
        });
    }

private:
    static int LowerChar(char c) { return AsciiLower(static_cast<unsigned char>(c)); }

    void InsertOnce(LockData& entry) {
        if (entry.inserted) return;
        entry.inserted = 1;
        Insert(entry.key.c_str(), entry.value);
    }

    void Insert(const char* key, T value) {
        Node** slot = &root_;
        for (;;) {
            Node* node = *slot;
            if (node == nullptr) {
                node = new Node;
                node->c = *key;
                *slot = node;
            }
            int a = LowerChar(*key);
            int b = LowerChar(node->c);
            if (a < b) {
                slot = &node->lo;
            } else if (a > b) {
                slot = &node->hi;
            } else if (key[1] == '\0') {
                node->value = value;
                ++count_;
                return;
            } else {
                ++key;
                slot = &node->eq;
            }
        }
    }

    // Visits every node of a subtree once, children before the node is
    // freed; iterative so that degenerate trees cannot exhaust the stack.
    template <typename Fn>
    static void ForEachNode(Node* node, Fn&& fn) {
        std::vector<Node*> stack;
        if (node != nullptr) stack.push_back(node);
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            if (n->lo) stack.push_back(n->lo);
            if (n->eq) stack.push_back(n->eq);
            if (n->hi) stack.push_back(n->hi);
            fn(n);
            delete n;
        }
    }

    // In-order walk: lo subtree, the node's value, eq subtree, hi subtree.
    template <typename Fn>
    static void WalkNode(const Node* node, Fn& fn) {
        // Each frame is either a node still to expand or a value to emit.
        struct Item {
            const Node* node;
            bool emit;
        };
        std::vector<Item> stack;
        if (node != nullptr) stack.push_back({node, false});
        while (!stack.empty()) {
            Item item = stack.back();
            stack.pop_back();
            if (item.emit) {
                fn(item.node->value);
                continue;
            }
            const Node* n = item.node;
            if (n->hi) stack.push_back({n->hi, false});
            if (n->eq) stack.push_back({n->eq, false});
            if (n->value != nullptr) stack.push_back({n, true});
            if (n->lo) stack.push_back({n->lo, false});
        }
    }

    Node* root_ = nullptr;
    std::uint8_t busy_ = 0;
    std::int32_t count_ = 0;
    CList<LockData*> pending_;
};
