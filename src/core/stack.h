// A list used as a stack: the newest item at the head.
#pragma once

#include "core/list.h"

template <typename T>
class CStack : public CList<T> {
public:
    void Push(T item) { this->AddHead(std::move(item)); }
    // The newest item taken off; false on an empty stack.
    bool Pop(T& item) {
        auto* node = this->GetHead();
        if (node == nullptr) return false;
        item = node->item;
        this->RemoveNode(node);
        return true;
    }
};
