/*
 * Keeps the area changes reported on the authority in the order they were sent, until a reset.
 */
#include "ai/area_notifications.h"

#include "game/game.h"

namespace {

std::vector<AreaNotification>& Recorded() {
    static std::vector<AreaNotification> recorded;
    return recorded;
}

// A long game sends many; the record keeps the latest ones.
constexpr std::size_t kMaxRecorded = 65536;

void Record(AreaNotification::Kind kind, const CKVOwnerArea* area, const CKVOwnerArea* other) {
    if (!IsAuthority()) return;
    std::vector<AreaNotification>& recorded = Recorded();
    // At 65536 entries the oldest 32768 go in one step, so that a full record does not shift its
    // whole content at every new entry.
    if (recorded.size() >= kMaxRecorded)
        recorded.erase(recorded.begin(), recorded.begin() + kMaxRecorded / 2);
    // The pointers only identify the areas: a changed area may be deleted soon after, so do not
    // follow them later.
    recorded.push_back(AreaNotification{kind, area, other});
}

}  // namespace

void NotifyLandAreaChanged(CKVOwnerArea* area) {
    Record(AreaNotification::Kind::kLandAreaChanged, area, nullptr);
}

void NotifyNeighbourAreaAdded(CKVOwnerArea* area, CKVOwnerArea* other) {
    Record(AreaNotification::Kind::kNeighbourAdded, area, other);
}

void NotifyNeighbourAreaLost(CKVOwnerArea* area, CKVOwnerArea* other) {
    Record(AreaNotification::Kind::kNeighbourLost, area, other);
}

const std::vector<AreaNotification>& GetRecordedAreaNotifications() { return Recorded(); }

void ResetRecordedAreaNotifications() { Recorded().clear(); }
