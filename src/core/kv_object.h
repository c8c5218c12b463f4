// The base of game and drawable objects, and the list that offers events to
// its objects from the newest to the oldest.
#pragma once

#include <cstdint>
#include <string>

#include "core/list.h"

class CKVEvent;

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

    const char* GetName() const { return name_.c_str(); }
    // Replaces the name with a copy of the text (null: no name).
    void SetName(const char* name) { name_ = name != nullptr ? name : ""; }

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

// Removes an object from a list and deletes it.
void RemoveAndDelete(CKVObjectList& list, CKVObj* object);
