// Drawables and the display list.
//
// Everything on the screen is a CDrawable: it draws itself into the back
// buffer when asked, in one or more passes, and may answer events. The one
// display list keeps draw entries (drawable, pass, order) in ascending
// order; each frame every entry's drawable draws its pass in list order,
// so a larger order lands on top. A drawable may stand in the list several
// times, with different passes at different orders. The list also offers
// events (the animation tick) to the pass-0 drawables from the top down,
// and deletes a drawable that answers 1.
//
// Drawables may add, remove or delete entries and drawables while the list
// draws or offers an event: removals during a walk only mark the entries,
// which are freed when the walk ends, and a drawable leaves the list by
// itself when it is deleted.
#pragma once

#include <cstdint>

#include "core/current_object.h"
#include "core/kv_object.h"
#include "core/list.h"
#include "shell/DirectDraw.h"

class CKVEvent;

class CDrawable : public CKVObj, public CVideo {
public:
    CDrawable() = default;
    // Leaves the display list (every entry of it) first.
    ~CDrawable() override;

    // 0 not taken, 1 remove me from the list and delete me, 2 move me to
    // the top (the display list does not move anything), other values
    // taken.
    int HandleEvent(CKVEvent* event) override;
    // Draws the given pass; nothing by default. Answers 0.
    virtual int Draw(std::int32_t pass);
};

struct CDrawEntry {
    CDrawable* drawable = nullptr;  // not owned; null once removed during a walk
    std::int32_t pass = 0;          // handed to Draw; pass 0 also receives events
    std::int32_t order = 0;         // smaller orders are drawn first
};

class CDisplayList : public CList<CDrawEntry*>, public CurrentObject<CDisplayList> {
public:
    CDisplayList() = default;
    // Frees every entry; the drawables are not deleted.
    ~CDisplayList() override;
    // Frees every entry and node (the drawables stay); not while walking.
    void RemoveAll() override;

    // Offers the event to the pass-0 drawables from the last entry to the
    // first. A drawable answering 1 is removed and deleted and the walk
    // ends with 3; every other answer lets the walk go on. 0 when no
    // drawable answered 1.
    virtual int OfferEvent(CKVEvent* event);
    // Draws every entry from the first to the last. Answers 0.
    virtual int Draw();

    // Inserts an entry before the first entry whose order is equal or
    // greater (so among equal orders the newest stands first).
    void Add(CDrawable* drawable, std::int32_t order, std::int32_t pass);
    // Removes every entry of the drawable.
    void RemoveAllOf(CDrawable* drawable);
    // Removes the first entry of the drawable with the pass.
    bool RemoveEntry(CDrawable* drawable, std::int32_t pass);
    // The live entries (those not removed during a walk), in order.
    std::int32_t CountEntries() const;

private:
    Node* FindEntry(CDrawable* drawable, std::int32_t pass) const;
    void RemoveEntryNode(Node* node);
    void BeginWalk();
    void EndWalk();

    std::int32_t walkDepth_ = 0;
};

inline CDisplayList* GetDisplayList() { return CDisplayList::GetCurrent(); }

// The global display list's operations; nothing while there is no list.
void AddToDisplayList(CDrawable* drawable, std::int32_t order, std::int32_t pass);
void RemoveFromDisplayList(CDrawable* drawable);
bool RemoveDisplayEntry(CDrawable* drawable, std::int32_t pass);
// Removes the first entry of the drawable with the pass from the list and
// deletes the drawable (which takes its other entries with it). False when
// there is no such entry.
bool DeleteDisplayEntry(CDrawable* drawable, std::int32_t pass, CDisplayList* list);
