#include "core/kv_object.h"

int CKVObj::HandleEvent(CKVEvent* /*event*/) { return kEventNotTaken; }

int CKVObjectList::OfferEvent(CKVEvent* event) {
    // Removals during the walk only mark nodes; the outermost walk purges
    // them. A marked node's object may already be deleted and is passed over.
    const bool outermost = !IsBusy();
    if (outermost) SetBusy();

    int result = kEventNotTaken;
    for (Node* node = GetTail(); node != nullptr;) {
        Node* previous = node->prev;
        if (!node->deleted) {
            CKVObj* object = node->item;
            int answer = object->HandleEvent(event);
            if (answer != kEventNotTaken) {
                if (answer == kEventRemoveAndDelete) {
                    RemoveNode(node);
                    delete object;
                } else if (answer == kEventBringToTop) {
                    RemoveNode(node);
                    AddTail(object);
                }
                result = kEventTaken;
                break;
            }
        }
        node = previous;
    }

    if (outermost) PurgeDeleted();
    return result;
}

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
