#include "core/kv_object.h"

int CKVObj::HandleEvent(CKVEvent* /*event*/) { return kEventNotTaken; }

int CKVObj::ReadDefinition(ParseContext* /*context*/) { return -2; }

int CKVObjectList::OfferEvent(CKVEvent* event) { return OfferEventFromTail(*this, event); }

void RemoveAndDelete(CKVObjectList& list, CKVObj* object) {
    // A node already marked during a walk may hold the same object (moved to
    // the top); the live node is the one to remove.
    for (CKVObjectList::Node* node = list.GetHead(); node != nullptr; node = node->next) {
        if (!node->deleted && node->item == object) {
            list.RemoveNode(node);
            break;
        }
    }
    delete object;
}

void CKVObj::SetName(const char* name) { name_ = name != nullptr ? name : ""; }
