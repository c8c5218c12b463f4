/*
 * Keeps draw entries in a linked list sorted by order and walks it forward to draw and backward to
 * offer events. Drawables may change the list from inside those calls, so BeginWalk and EndWalk
 * bracket both walks: while the list is busy, RemoveEntryNode only marks a node, and the sweep at
 * the end of the outermost walk frees it. Code that uses a node's drawable must test the deleted
 * mark first, because the pointer is null once the node is marked.
 */
#include "shell/display_list.h"

// ---------------------------------------------------------------- CDrawable

CDrawable::~CDrawable() {
    if (CDisplayList* list = GetDisplayList()) list->RemoveAllOf(this);
}

int CDrawable::HandleEvent(CKVEvent* /*event*/) { return kEventNotTaken; }

int CDrawable::Draw(std::int32_t /*pass*/) { return 0; }

// ------------------------------------------------------------- CDisplayList

CDisplayList::~CDisplayList() {
    // With the walk state cleared, RemoveAll frees the entries at once instead of marking them for
    // a sweep that would not come.
    walkDepth_ = 0;
    busy_ = 0;
    CDisplayList::RemoveAll();
}

void CDisplayList::RemoveAll() {
    if (IsBusy()) {
        // Walkers still hold nodes: only mark them.
        for (Node* node = head_; node != nullptr; node = node->next) RemoveEntryNode(node);
        return;
    }
    for (Node* node = head_; node != nullptr; node = node->next) {
        delete node->item;
        node->item = nullptr;
    }
    FreeNodes();
}

void CDisplayList::BeginWalk() {
    ++walkDepth_;
    SetBusy();
}

void CDisplayList::EndWalk() {
    // Walks can nest: an OfferEvent started inside a Draw takes the depth from 1 to 2, and its end
    // brings it back to 1 and frees nothing, since the outer walk still stands on a node.
    if (--walkDepth_ > 0) return;
    busy_ = 0;
    for (Node* node = head_; node != nullptr;) {
        Node* next = node->next;
        if (node->deleted) {
            delete node->item;
            RemoveNode(node);
        }
        node = next;
    }
}

void CDisplayList::RemoveEntryNode(Node* node) {
    if (IsBusy()) {
        // The walk holds on to the node: forget the drawable now, free the
        // entry when the walk ends.
        node->item->drawable = nullptr;
        node->deleted = 1;
        return;
    }
    delete node->item;
    RemoveNode(node);
}

CDisplayList::Node* CDisplayList::FindEntry(CDrawable* drawable, std::int32_t pass) const {
    for (Node* node = head_; node != nullptr; node = node->next)
        if (!node->deleted && node->item->drawable == drawable && node->item->pass == pass)
            return node;
    return nullptr;
}

void CDisplayList::Add(CDrawable* drawable, std::int32_t order, std::int32_t pass) {
    if (drawable == nullptr) return;
    Node* before = head_;
    // Marked nodes are stepped over whatever their order. With orders 10, 20, 30, adding 20 stops
    // at the old 20 and goes in front of it, so the new one is drawn beneath.
    while (before != nullptr && (before->deleted || before->item->order < order))
        before = before->next;
    InsertBefore(new CDrawEntry{drawable, pass, order}, before);
}

void CDisplayList::RemoveAllOf(CDrawable* drawable) {
    for (Node* node = head_; node != nullptr;) {
        Node* next = node->next;
        if (!node->deleted && node->item->drawable == drawable) RemoveEntryNode(node);
        node = next;
    }
}

bool CDisplayList::RemoveEntry(CDrawable* drawable, std::int32_t pass) {
    Node* node = FindEntry(drawable, pass);
    if (node == nullptr) return false;
    RemoveEntryNode(node);
    return true;
}

std::int32_t CDisplayList::CountEntries() const {
    std::int32_t count = 0;
    for (Node* node = head_; node != nullptr; node = node->next)
        if (!node->deleted) ++count;
    return count;
}

int CDisplayList::Draw() {
    BeginWalk();
    for (Node* node = head_; node != nullptr; node = node->next) {
        if (node->deleted) continue;
        CDrawEntry& entry = *node->item;
        // The next node is read after this call returns, so an entry added further down the list
        // is still drawn in this walk.
        entry.drawable->Draw(entry.pass);
    }
    EndWalk();
    return 0;
}

int CDisplayList::OfferEvent(CKVEvent* event) {
    int result = 0;
    BeginWalk();
    for (Node* node = tail_; node != nullptr; node = node->prev) {
        if (node->deleted || node->item->pass != 0) continue;
        CDrawable* drawable = node->item->drawable;
        if (drawable->HandleEvent(event) == kEventRemoveAndDelete) {
            // If the drawable took its entries out during the call, this finds none and deletes
            // nothing.
            DeleteDisplayEntry(drawable, 0, this);
            result = kEventTaken;
            break;
        }
    }
    EndWalk();
    return result;
}

// ------------------------------------------------------------ global list

void AddToDisplayList(CDrawable* drawable, std::int32_t order, std::int32_t pass) {
    if (CDisplayList* list = GetDisplayList()) list->Add(drawable, order, pass);
}

void RemoveFromDisplayList(CDrawable* drawable) {
    if (CDisplayList* list = GetDisplayList()) list->RemoveAllOf(drawable);
}

bool RemoveDisplayEntry(CDrawable* drawable, std::int32_t pass) {
    CDisplayList* list = GetDisplayList();
    return list != nullptr && list->RemoveEntry(drawable, pass);
}

bool DeleteDisplayEntry(CDrawable* drawable, std::int32_t pass, CDisplayList* list) {
    if (list == nullptr || !list->RemoveEntry(drawable, pass)) return false;
    // Its other entries go with it, so that none is left pointing at it.
    list->RemoveAllOf(drawable);
    // The destructor clears entries from the current global list only. The list given here may be
    // another, so it has to be cleared before this.
    delete drawable;
    return true;
}
