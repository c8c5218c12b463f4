// What the computer player hears about owner areas. Stand-in until the
// computer player is built: on the authority each notification is
// recorded, so that the rules that send them can be checked; later issues
// extend it until the computer player's message bus replaces it.
#pragma once

#include <cstdint>
#include <vector>

class CKVOwnerArea;

// A land area is about to be deleted by a change of ownership.
void NotifyLandAreaChanged(CKVOwnerArea* area);
// An area got a new neighbour entry / lost one.
void NotifyNeighbourAreaAdded(CKVOwnerArea* area, CKVOwnerArea* other);
void NotifyNeighbourAreaLost(CKVOwnerArea* area, CKVOwnerArea* other);

// Stand-in only: the notifications recorded since the last reset.
struct AreaNotification {
    enum class Kind { kLandAreaChanged, kNeighbourAdded, kNeighbourLost };
    Kind kind;
    const CKVOwnerArea* area;
    const CKVOwnerArea* other;
};
const std::vector<AreaNotification>& GetRecordedAreaNotifications();
void ResetRecordedAreaNotifications();
