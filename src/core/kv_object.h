// The base of game and drawable objects, and the list that offers events to
// its objects from the newest to the oldest.
#pragma once

#include <cstdint>
#include <string>

#include "core/list.h"

class CKVEvent;
class ParseContext;

// What an object's HandleEvent answers when a list offers it an event.
enum ObjectEventAnswer : int {
    kEventNotTaken = 0,      // the next object is asked
    kEventRemoveAndDelete = 1,  // taken; remove this object from the list and delete it
    kEventBringToTop = 2,    // taken; move this object to the top (the end of the list)
    kEventTaken = 3,         // taken (as is any other non-zero answer)
};

class CKVObj {
public:
    CKVObj() = default;
    virtual ~CKVObj() = default;
    CKVObj(const CKVObj&) = delete;
    CKVObj& operator=(const CKVObj&) = delete;

    // 0 by default: not taken.
    virtual int HandleEvent(CKVEvent* event);
    // Reads the object's definition from a script; -2 by default (nothing
    // read).
    virtual int ReadDefinition(ParseContext* context);

    const char* GetName() const { return name_.c_str(); }
    // Replaces the name with a copy of the text (null: no name). Out of
    // line: g++ 12 at -O3 warns falsely on the inlined copy of a short
    // literal.
    void SetName(const char* name);

private:
    std::string name_;
};

// A list that owns its objects: its destructor deletes every one.
class CKVObjectList : public CList<CKVObj*> {
public:
    CKVObjectList() = default;
    ~CKVObjectList() override { DeleteAll(); }

    // Offers the event to the objects from the tail (newest, topmost) to the
    // head until one takes it: 1 deletes the object, 2 moves it to the
    // tail, and every non-zero answer ends the walk with 3. 0 when nobody
    // takes it. Handlers may remove or delete objects of the list, or offer
    // further events to it, while it walks.
    virtual int OfferEvent(CKVEvent* event);
};

// Offers the event to the objects of a list of pointers from the tail
// (newest, topmost) to the head until one takes it, by the rules of
// CKVObjectList::OfferEvent. Removals during the walk only mark nodes; the
// outermost walk purges them, and a marked node's object (perhaps already
// deleted) is passed over. Objects joining during the walk are not offered
// the event.
template <typename T>
int OfferEventFromTail(CList<T*>& list, CKVEvent* event) {
    const bool outermost = !list.IsBusy();
    if (outermost) list.SetBusy();

    int result = kEventNotTaken;
    // The walk ends at the head it began with: an object joining at the
    // head meanwhile (a country born in the month's delivery) misses this
    // event, as it does on a machine that makes it later from what this one
    // sends.
    auto* const first = list.GetHead();
    for (auto* node = list.GetTail(); node != nullptr;) {
        auto* previous = node == first ? nullptr : node->prev;
        if (!node->deleted) {
            T* object = node->item;
            const int answer = object->HandleEvent(event);
            if (answer != kEventNotTaken) {
                if (answer == kEventRemoveAndDelete) {
                    list.RemoveNode(node);
                    delete object;
                } else if (answer == kEventBringToTop) {
                    list.RemoveNode(node);
                    list.AddTail(object);
                }
                result = kEventTaken;
                break;
            }
        }
        node = previous;
    }

    if (outermost) list.PurgeDeleted();
    return result;
}

// Removes an object from a list and deletes it.
void RemoveAndDelete(CKVObjectList& list, CKVObj* object);
