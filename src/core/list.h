// The program's own doubly linked list, its iterator and its queue.
//
// Removal while the list is walked is the point of this list: a walker sets
// the list busy, removals during the walk only mark nodes, and the walker
// purges the marked nodes when it is done. Handlers called during a walk may
// therefore remove any element, the current one included.
#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

template <typename T>
struct CListNode {
    T item;
    CListNode* prev = nullptr;
    CListNode* next = nullptr;
    std::uint8_t deleted = 0;
};

template <typename T>
class CListIterator {
public:
    using Node = CListNode<T>;

    CListIterator() = default;
    explicit CListIterator(Node* node) : current_(node) {}

    bool IsValid() const { return current_ != nullptr; }
    T& Get() const { return current_->item; }
    Node* GetNode() const { return current_; }

    // Prefix advance: moves to the next node and returns the iterator.
    CListIterator& Advance() {
        current_ = current_->next;
        return *this;
    }
    // Postfix advance: returns a copy on the current node, then moves.
    CListIterator PostAdvance() {
        CListIterator copy = *this;
        current_ = current_->next;
        return copy;
    }
    // Returns the current node and moves on; the node may then be removed.
    Node* TakeAndAdvance() {
        Node* node = current_;
        current_ = current_->next;
        return node;
    }

private:
    Node* current_ = nullptr;
};

template <typename T>
class CList {
public:
    using Node = CListNode<T>;
    using Iterator = CListIterator<T>;

    CList() = default;
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;

    virtual ~CList() {
        FreeNodes();
        FreeSpareNodes();
    }

    virtual std::int32_t GetCount() const { return count_; }
    virtual bool IsEmpty() const { return count_ == 0; }

    // Pointer lists compare the pointers; record lists compare every field.
    // Not virtual, nor are the searches below: a search is a loop over the
    // nodes that the compiler keeps tight only when it sees the comparison.
    bool Equals(const T& a, const T& b) const { return a == b; }

    // Frees every node, never the items. Ignores the busy flag.
    virtual void RemoveAll() { FreeNodes(); }
    virtual void Clear() { RemoveAll(); }

    virtual bool Remove(const T& item) { return RemoveNode(Find(item)); }

    // While the list is busy the node is only marked; the walker's
    // PurgeDeleted unlinks it.
    virtual bool RemoveNode(Node* node) {
        if (node == nullptr) return false;
        if (busy_) {
            node->deleted = 1;
            return true;
        }
        Unlink(node);
        DropNode(node);
        --count_;
        return true;
    }

    bool Contains(const T& item) const { return Find(item) != nullptr; }
    Node* Find(const T& item) const { return FindFrom(head_, item); }
    Node* FindFrom(Node* node, const T& item) const {
        for (; node != nullptr; node = node->next)
            if (Equals(node->item, item)) return node;
        return nullptr;
    }

    // Calls fn with every item from head to tail. The next node is read
    // before each call, so fn may remove the node it was given.
    template <typename Fn>
    void ForEach(Fn&& fn) {
        for (Node* node = head_; node != nullptr;) {
            Node* next = node->next;
            fn(node->item);
            node = next;
        }
    }
    // The same walk over a list that is only read.
    template <typename Fn>
    void ForEach(Fn&& fn) const {
        for (const Node* node = head_; node != nullptr;) {
            const Node* next = node->next;
            fn(node->item);
            node = next;
        }
    }

    Node* AddTail(T item) {
        Node* node = MakeNode(std::move(item), tail_, nullptr);
        if (tail_ != nullptr)
            tail_->next = node;
        else
            head_ = node;
        tail_ = node;
        ++count_;
        return node;
    }

    Node* AddHead(T item) {
        Node* node = MakeNode(std::move(item), nullptr, head_);
        if (head_ != nullptr)
            head_->prev = node;
        else
            tail_ = node;
        head_ = node;
        ++count_;
        return node;
    }

    Node* InsertBefore(T item, Node* before) {
        if (before == nullptr) return AddTail(std::move(item));
        if (before == head_) return AddHead(std::move(item));
        Node* node = MakeNode(std::move(item), before->prev, before);
        before->prev->next = node;
        before->prev = node;
        ++count_;
        return node;
    }

    // Appends every item of `from` to the end of `to`, in order.
    static void AppendAll(const CList& from, CList& to) {
        for (Node* node = from.head_; node != nullptr; node = node->next)
            to.AddTail(node->item);
    }

    // Puts every item of `from` at the head of `to` one by one (so in
    // reverse order), then empties `from`.
    static void PrependAll(CList& to, CList& from) {
        if (&to == &from) return;
        for (Node* node = from.head_; node != nullptr; node = node->next)
            to.AddHead(node->item);
        from.RemoveAll();
    }

    Iterator Begin() const { return Iterator(head_); }
    Node* GetHead() const { return head_; }
    Node* GetTail() const { return tail_; }
    // The list must not be empty.
    T& GetHeadItem() const { return head_->item; }

    bool IsBusy() const { return busy_ != 0; }

    // From now on freed nodes are kept for later additions: a list filled
    // and emptied again and again allocates only while it grows past its
    // largest size. The kept nodes go with the list.
    void KeepSpareNodes() { keepSpares_ = 1; }

    // Starts a walk during which removals are deferred.
    void SetBusy() { busy_ = 1; }

    // Ends a walk: clears busy and removes every node marked during it.
    void PurgeDeleted() {
        busy_ = 0;
        for (Node* node = head_; node != nullptr;) {
            Node* next = node->next;
            if (node->deleted) RemoveNode(node);
            node = next;
        }
    }

    // Walks the list with removals deferred, then purges.
    template <typename Fn>
    void Walk(Fn&& fn) {
        SetBusy();
        ForEach(std::forward<Fn>(fn));
        PurgeDeleted();
    }

    // Owning operation for lists of object pointers: deletes every item
    // through its destructor (strings as arrays), then empties the list.
    void DeleteAll() {
        static_assert(std::is_pointer_v<T>, "DeleteAll needs a list of pointers");
        for (Node* node = head_; node != nullptr; node = node->next) {
            if constexpr (std::is_same_v<T, char*>)
                delete[] node->item;
            else
                delete node->item;
            node->item = nullptr;
        }
        FreeNodes();
    }

    // Owning operation for lists of plain records: releases every item's
    // memory (no destructor to run), then empties the list.
    void FreeAll() {
        static_assert(std::is_pointer_v<T> &&
                          std::is_trivially_destructible_v<std::remove_pointer_t<T>>,
                      "FreeAll is for lists of plain records");
        for (Node* node = head_; node != nullptr; node = node->next) {
            delete node->item;
            node->item = nullptr;
        }
        FreeNodes();
    }

protected:
    void Unlink(Node* node) {
        if (node->prev != nullptr)
            node->prev->next = node->next;
        else
            head_ = node->next;
        if (node->next != nullptr)
            node->next->prev = node->prev;
        else
            tail_ = node->prev;
    }

    void FreeNodes() {
        for (Node* node = head_; node != nullptr;) {
            Node* next = node->next;
            DropNode(node);
            node = next;
        }
        head_ = tail_ = nullptr;
        count_ = 0;
    }

    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    std::int32_t count_ = 0;
    std::uint8_t busy_ = 0;

private:
    Node* MakeNode(T&& item, Node* prev, Node* next) {
        if (spares_ == nullptr) return new Node{std::move(item), prev, next, 0};
        Node* node = spares_;
        spares_ = node->next;
        node->item = std::move(item);
        node->prev = prev;
        node->next = next;
        node->deleted = 0;
        return node;
    }
    // Kept out of line: inlined, g++ at -O3 takes the delete for a use
    // after free in walkers that read a node's next after removing it
    // while the list is busy (when nothing is freed).
    [[gnu::noinline]] void DropNode(Node* node) {
        if (keepSpares_ == 0) {
            delete node;
            return;
        }
        node->next = spares_;
        spares_ = node;
    }
    void FreeSpareNodes() {
        while (spares_ != nullptr) {
            Node* next = spares_->next;
            delete spares_;
            spares_ = next;
        }
    }

    Node* spares_ = nullptr;
    std::uint8_t keepSpares_ = 0;
};

// A list used first in, first out: items go in at the tail, out at the head.
template <typename T>
class CQueue : public CList<T> {
public:
    using Node = typename CList<T>::Node;

    virtual Node* Front() const { return this->head_; }
    virtual Node* Push(T item) { return this->AddTail(std::move(item)); }

    // Removes the head and hands back its item; empty when the queue is.
    // A head already removed during a walk is passed over.
    virtual std::optional<T> Pop() {
        Node* node = this->head_;
        while (node != nullptr && node->deleted) node = node->next;
        if (node == nullptr) return std::nullopt;
        std::optional<T> item(std::move(node->item));
        this->RemoveNode(node);
        return item;
    }
};
