// The computer player's notification bus: rule code tells the agents what
// happened through 36 kinds of notification, each with a list of
// subscribed agents. Only the authority's agents hear anything; on a
// network client every notifier returns at once.
//
// Unsubscribing nulls an entry; a walk skips a null entry and drops it
// (only marks it while another walk of the same list is under way), so a
// callback may subscribe, unsubscribe, start or cancel agents. Entries added
// at the tail during a walk are reached by it, entries added at the head
// are not.
#pragma once

#include <cstdint>
#include <functional>

#include "ai/subscriber.h"
#include "core/list.h"

class CKVOwnerArea;

inline constexpr std::int32_t kSubscriberKinds = 36;

// The list of a kind (0 to 35); null outside that range.
CList<CAISubscriber*>* GetSubscriberList(std::int32_t kind);
// Adds a subscriber to a kind's list (at the head when asked).
void AddSubscriber(std::int32_t kind, CAISubscriber* subscriber, bool atHead);
// Nulls the subscriber's entries in a kind's list.
void RemoveSubscriber(std::int32_t kind, CAISubscriber* subscriber);
// Frees every entry of the 36 lists (a game starts or ends).
void ClearSubscriberLists();

// Calls fn on every subscriber of the kind, by the walking rules above;
// nothing on a network client.
void WalkSubscribers(std::int32_t kind, const std::function<void(CAISubscriber*)>& fn);

template <typename... Params, typename... Args>
void NotifySubscribers(std::int32_t kind, void (CAISubscriber::*callback)(Params...), Args... args) {
    // Handed over by reference: the std::function then holds no copy of
    // the call's arguments on the heap.
    const auto call = [&](CAISubscriber* s) { (s->*callback)(args...); };
    WalkSubscribers(kind, std::cref(call));
}
template <typename Param, typename Arg>
void NotifySubscribersSingleArg(std::int32_t kind, void (CAISubscriber::*callback)(Param), Arg arg) {
    const auto call = [&](CAISubscriber* s) { (s->*callback)(arg); };
    WalkSubscribers(kind, std::cref(call));
}
// The unit's holder agent first (subscribed or not), then the kind's
// subscribers.
void NotifyUnitSubscribers(std::int32_t kind, void (CAISubscriber::*callback)(CKVUnit*), CKVUnit* unit);

// The dedicated notifiers.
void NotifyArmyCreated(CKVUnit* army);
void NotifyFleetCreated(CKVUnit* fleet);
void NotifyArmyRemoved(CKVUnit* army);
void NotifyFleetRemoved(CKVUnit* fleet);
void NotifyReligionChanged(CKVCountry* country);
void NotifyLeaderSubscribers(CKVCountry* country, std::int32_t category);
void NotifyProvinceOwnerChanged(CKVCountry* oldOwner, CProvince* province);
// kind is 29 (joined) or 30 (left).
void NotifyAllianceSubscribers(std::int32_t kind, CKVCountry* country, CKVAlliance* alliance);
void NotifyBlockadeChanged(CProvince* province, std::int32_t state);
// ended: the combat's end values (a siege whose defenders still stand hands
// the province to its computer-run owner's king first).
void NotifyCombatEnded(CKVCombat* combat, std::int32_t ended, std::int32_t value);
// Owner areas: these call the kings directly and use no list.
void NotifyLandAreaChanged(CKVOwnerArea* area);
void NotifyNeighbourAreaAdded(CKVOwnerArea* area, CKVOwnerArea* other);
void NotifyNeighbourAreaLost(CKVOwnerArea* area, CKVOwnerArea* other);
// Kind 19 for every attacker and defender of every war (after the game
// started, on the authority).
void NotifyAllWarPairs();
