// A country taking another tag, and its flag name.
#pragma once

#include <cstdint>

#include "core/kvid.h"

class CKVEvent;

// What a change of tag renumbers in the waiting events: the old identity
// and index become the new ones.
struct TagChange {
    CKVID oldID;
    CKVID newID;
    std::int32_t oldIndex = 0;
    std::int32_t newIndex = 0;
};

// A waiting event addressed to the old identity is addressed to the new
// one, and every country field of its data block (by its type) that holds
// the old index holds the new one. Only fields inside the block are read
// or written; a count of entries is cut to the entries the block holds.
void RetargetQueuedEvent(CKVEvent* event, const TagChange& change);

// A flag name may go into picture paths: nothing that leaves the shields'
// folder (a separator, a drive, "..") and no control character.
bool IsSafeFlagName(const char* name);
