#include "ai/subscriptions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "ai/admirals.h"
#include "ai/agent.h"
#include "ai/agent_clock.h"
#include "ai/ai_country.h"
#include "ai/generals.h"
#include "ai/king.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "game/diplomatic_lists.h"
#include "game/war.h"
#include "game/game.h"
#include "military/combat.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/owner_area.h"

namespace {

std::array<CList<CAISubscriber*>, kSubscriberKinds>& Lists() {
    static std::array<CList<CAISubscriber*>, kSubscriberKinds> lists;
    return lists;
}

// Each list's live entries by subscriber, so that leaving a list does not
// walk it (thousands of plans come and go). An entry leaves the index when
// it is nulled; only nulled entries are ever unlinked.
using SubscriberNodes = std::unordered_map<const CAISubscriber*, std::vector<CListNode<CAISubscriber*>*>>;
std::array<SubscriberNodes, kSubscriberKinds>& Entries() {
    static std::array<SubscriberNodes, kSubscriberKinds> entries;
    return entries;
}

// Bumped whenever a list gains or loses an entry (only a nulled entry is
// ever unlinked, and nulling bumps it): a placement index built at one
// version holds live nodes while the version stands.
std::array<std::uint64_t, kSubscriberKinds>& Versions() {
    static std::array<std::uint64_t, kSubscriberKinds> versions{};
    return versions;
}

void Bump(std::int32_t kind) { ++Versions()[static_cast<std::size_t>(kind)]; }

// The placements (kinds 0 and 1: an army or a fleet reached a province)
// reach every general and admiral of every country at every step of every
// unit, and a minister does nothing with a unit it does not hold placed
// outside its area. Each of the two lists has an index in its order: the
// node, its subscriber and, for a minister, its area, so that the walk
// reads one array and calls only the subscribers that may act.
struct PlacementHearer {
    CListNode<CAISubscriber*>* node;
    CAISubscriber* subscriber;
    // Null: every placement is delivered.
    const CKVOwnerArea* area;
};
struct PlacementIndex {
    std::uint64_t version = 0;
    bool built = false;
    std::shared_ptr<const std::vector<PlacementHearer>> hearers;
};
std::array<PlacementIndex, 2>& PlacementIndexes() {
    static std::array<PlacementIndex, 2> indexes;
    return indexes;
}

// The area of a minister whose placement callbacks are OnUnitEnteredProvince
// (a general's armies, an admiral's fleets): it set its area before it
// subscribed and keeps it. Null for every other subscriber.
const CKVOwnerArea* PlacementAreaOf(const CAISubscriber* subscriber) {
    const std::type_info& type = typeid(*subscriber);
    if (type != typeid(CAIGeneral) && type != typeid(CAIInvasionGeneral) && type != typeid(CAIAdmiral)) return nullptr;
    return static_cast<const CAIMilitaryMinister*>(static_cast<const CAIAgent*>(subscriber))->GetArea();
}

// Every attacker with every defender of every war in the global war list.
template <typename Fn>
void ForEachWarPair(Fn&& fn) {
    for (auto* war = GetWarList().GetHead(); war != nullptr; war = war->next) {
        if (war->item == nullptr || war->deleted || !war->item->HasBothSides()) continue;
        for (auto* a = war->item->Attackers()->members.GetHead(); a != nullptr; a = a->next)
            for (auto* d = war->item->Defenders()->members.GetHead(); d != nullptr; d = d->next) {
                CKVCountry* attacker = GetCountryByIndex(a->item);
                CKVCountry* defender = GetCountryByIndex(d->item);
                if (attacker != nullptr && defender != nullptr) fn(attacker, defender);
            }
    }
}

CAIAgent* KingOfAreaOwner(const CKVOwnerArea* area) {
    return area != nullptr ? GetKingOf(area->GetOwner()) : nullptr;
}

}  // namespace

CList<CAISubscriber*>* GetSubscriberList(std::int32_t kind) {
    if (kind < 0 || kind >= kSubscriberKinds) return nullptr;
    return &Lists()[static_cast<std::size_t>(kind)];
}

void AddSubscriber(std::int32_t kind, CAISubscriber* subscriber, bool atHead) {
    CList<CAISubscriber*>* list = GetSubscriberList(kind);
    if (list == nullptr || subscriber == nullptr) return;
    auto* node = atHead ? list->AddHead(subscriber) : list->AddTail(subscriber);
    Entries()[static_cast<std::size_t>(kind)][subscriber].push_back(node);
    Bump(kind);
}

void RemoveSubscriber(std::int32_t kind, CAISubscriber* subscriber) {
    CList<CAISubscriber*>* list = GetSubscriberList(kind);
    if (list == nullptr || subscriber == nullptr) return;
    SubscriberNodes& entries = Entries()[static_cast<std::size_t>(kind)];
    const auto found = entries.find(subscriber);
    if (found == entries.end()) return;
    for (auto* node : found->second) node->item = nullptr;
    entries.erase(found);
    Bump(kind);
}

void ClearSubscriberLists() {
    for (SubscriberNodes& entries : Entries()) entries.clear();
    for (std::int32_t kind = 0; kind < kSubscriberKinds; ++kind) Bump(kind);
    for (PlacementIndex& index : PlacementIndexes()) index = PlacementIndex{};
    for (CList<CAISubscriber*>& list : Lists()) {
        // A walk under way keeps its nodes; it prunes the nulled ones.
        if (list.IsBusy()) {
            for (auto* node = list.GetHead(); node != nullptr; node = node->next) node->item = nullptr;
            continue;
        }
        list.RemoveAll();
    }
}

void WalkSubscribers(std::int32_t kind, const std::function<void(CAISubscriber*)>& fn) {
    if (!IsAuthority()) return;
    CList<CAISubscriber*>* list = GetSubscriberList(kind);
    if (list == nullptr) return;
    const agent_clock::WalkScope walk(kind);
    const bool outer = !list->IsBusy();
    list->SetBusy();
    // The next node is read after the call, so that entries a callback adds
    // at the tail are reached; removals only mark nodes while busy.
    for (auto* node = list->GetHead(); node != nullptr; node = node->next) {
        if (node->deleted) continue;
        if (node->item == nullptr) {
            list->RemoveNode(node);
            continue;
        }
        const agent_clock::Scope timed(node->item, agent_clock::WalkOrigin(kind));
        fn(node->item);
    }
    if (outer) list->PurgeDeleted();
}

namespace {

// The area a placed unit stands in, as a minister compares it.
const CKVOwnerArea* PlacedUnitArea(const CKVUnit& unit) {
    const std::int32_t at = unit.location;
    if (at < kFirstProvinceId || at > kLastProvinceId || !HasProvinceArray()) return nullptr;
    const CProvince* province = GetProvince(at);
    return province != nullptr ? province->GetLandArea() : nullptr;
}

// The index of kind 0 or 1, built again when its list changed since. An
// unwalked list drops its nulled entries first (as a walk would have).
std::shared_ptr<const std::vector<PlacementHearer>> PlacementHearers(std::int32_t kind,
                                                                     CList<CAISubscriber*>& list) {
    PlacementIndex& index = PlacementIndexes()[static_cast<std::size_t>(kind)];
    const std::uint64_t version = Versions()[static_cast<std::size_t>(kind)];
    if (index.built && index.version == version) return index.hearers;
    auto hearers = std::make_shared<std::vector<PlacementHearer>>();
    hearers->reserve(static_cast<std::size_t>(list.GetCount()));
    for (auto* node = list.GetHead(); node != nullptr;) {
        auto* next = node->next;
        if (!node->deleted) {
            if (node->item == nullptr)
                list.RemoveNode(node);
            else
                hearers->push_back({node, node->item, PlacementAreaOf(node->item)});
        }
        node = next;
    }
    index.version = version;
    index.built = true;
    index.hearers = std::move(hearers);
    return index.hearers;
}

// One subscriber's turn in a placement walk: skipped when it is a minister
// that neither holds the unit nor has it in its area (both read now, as its
// callback would).
void HearPlacement(std::int32_t kind, CAISubscriber* s, const CKVOwnerArea* area,
                   void (CAISubscriber::*callback)(CKVUnit*), CKVUnit* unit) {
    if (area != nullptr && unit->owningAgent != s && PlacedUnitArea(*unit) != area) return;
    const agent_clock::Scope timed(s, agent_clock::WalkOrigin(kind));
    (s->*callback)(unit);
}

// WalkSubscribers' walk of a placement list, over its index: the same
// subscribers in the same order, by the same rules, less the calls that do
// nothing. Entries nulled during the walk are skipped and dropped; entries
// added at the tail during it are reached after the indexed ones.
void WalkPlacementSubscribers(std::int32_t kind, void (CAISubscriber::*callback)(CKVUnit*), CKVUnit* unit) {
    CList<CAISubscriber*>* list = GetSubscriberList(kind);
    if (list == nullptr) return;
    const agent_clock::WalkScope walk(kind);
    const bool outer = !list->IsBusy();
    const std::shared_ptr<const std::vector<PlacementHearer>> hearers = PlacementHearers(kind, *list);
    const std::uint64_t version = Versions()[static_cast<std::size_t>(kind)];
    list->SetBusy();
    CListNode<CAISubscriber*>* last = nullptr;
    for (const PlacementHearer& hearer : *hearers) {
        CListNode<CAISubscriber*>* node = hearer.node;
        last = node;
        if (node->deleted) continue;
        if (node->item == nullptr) {
            list->RemoveNode(node);
            continue;
        }
        HearPlacement(kind, node->item, hearer.area, callback, unit);
    }
    // Added during the walk: reached as the list walk reaches them.
    if (last != nullptr && Versions()[static_cast<std::size_t>(kind)] != version) {
        for (auto* node = last->next; node != nullptr; node = node->next) {
            if (node->deleted) continue;
            if (node->item == nullptr) {
                list->RemoveNode(node);
                continue;
            }
            HearPlacement(kind, node->item, PlacementAreaOf(node->item), callback, unit);
        }
    }
    if (outer) list->PurgeDeleted();
}

}  // namespace

void NotifyUnitSubscribers(std::int32_t kind, void (CAISubscriber::*callback)(CKVUnit*), CKVUnit* unit) {
    if (!IsAuthority() || unit == nullptr) return;
    CAISubscriber* holder = unit->owningAgent;
    if (holder != nullptr) {
        const agent_clock::Scope timed(holder, "unit holder");
        (holder->*callback)(unit);
    }
    if (kind == 0 || kind == 1) {
        WalkPlacementSubscribers(kind, callback, unit);
        return;
    }
    const auto call = [callback, unit](CAISubscriber* s) { (s->*callback)(unit); };
    WalkSubscribers(kind, std::cref(call));
}

namespace {

void NotifyUnitCreated(CKVUnit* unit, std::int32_t kind, void (CAISubscriber::*callback)(CKVUnit*),
                       bool (CAIAgent::*take)(CKVUnit*)) {
    if (!IsAuthority() || unit == nullptr) return;
    if (CAIAgent* holder = unit->owningAgent) {
        const agent_clock::Scope timed(holder, "unit created: holder");
        (holder->*take)(unit);
    }
    const auto call = [callback, unit](CAISubscriber* s) { (s->*callback)(unit); };
    WalkSubscribers(kind, std::cref(call));
    if (unit->owningAgent == nullptr) {
        CAIAgent* king = GetKingOf(unit->owner);
        if (king != nullptr && king->IsActive()) {
            const agent_clock::Scope timed(king, "unit created: king");
            (king->*take)(unit);
        }
    }
}

void NotifyUnitRemoved(CKVUnit* unit, std::int32_t kind, void (CAISubscriber::*callback)(CKVUnit*),
                       void (CAIAgent::*drop)(CKVUnit*)) {
    if (!IsAuthority() || unit == nullptr) return;
    if (CAIAgent* holder = unit->owningAgent) {
        unit->owningAgent = nullptr;
        const agent_clock::Scope timed(holder, "unit removed: holder");
        (holder->*drop)(unit);
    }
    const auto call = [callback, unit](CAISubscriber* s) { (s->*callback)(unit); };
    WalkSubscribers(kind, std::cref(call));
}

}  // namespace

void NotifyArmyCreated(CKVUnit* army) {
    NotifyUnitCreated(army, 4, &CAISubscriber::OnArmyCreated, &CAIAgent::AddArmy);
}
void NotifyFleetCreated(CKVUnit* fleet) {
    NotifyUnitCreated(fleet, 5, &CAISubscriber::OnFleetCreated, &CAIAgent::AddFleet);
}
void NotifyArmyRemoved(CKVUnit* army) {
    NotifyUnitRemoved(army, 6, &CAISubscriber::OnArmyRemoved, &CAIAgent::RemoveArmy);
}
void NotifyFleetRemoved(CKVUnit* fleet) {
    NotifyUnitRemoved(fleet, 7, &CAISubscriber::OnFleetRemoved, &CAIAgent::RemoveFleet);
}

void NotifyReligionChanged(CKVCountry* country) {
    NotifySubscribersSingleArg(25, &CAISubscriber::OnReligionChanged, country);
}
void NotifyLeaderSubscribers(CKVCountry* country, std::int32_t category) {
    NotifySubscribers(35, &CAISubscriber::OnLeaderActivated, country, category);
}
void NotifyProvinceOwnerChanged(CKVCountry* oldOwner, CProvince* province) {
    NotifySubscribers(22, &CAISubscriber::OnProvinceOwnerChanged, oldOwner, province);
}
void NotifyAllianceSubscribers(std::int32_t kind, CKVCountry* country, CKVAlliance* alliance) {
    if (kind != 29 && kind != 30) return;
    NotifySubscribers(kind, &CAISubscriber::OnAllianceChanged, country, alliance);
}
void NotifyBlockadeChanged(CProvince* province, std::int32_t state) {
    if (!IsAuthority()) return;
    // The province's holder agent hears first.
    if (province != nullptr && province->aiHolder != nullptr) {
        const agent_clock::Scope timed(province->aiHolder, "blockade: holder");
        province->aiHolder->OnBlockadeChanged(province, state);
    }
    NotifySubscribers(15, &CAISubscriber::OnBlockadeChanged, province, state);
}
void NotifyCombatEnded(CKVCombat* combat, std::int32_t ended, std::int32_t value) {
    if (!IsAuthority()) return;
    // A siege whose garrison still stands hands the province back to its
    // computer-run owner's king.
    if (combat != nullptr && ended != 0 && combat->kind >= kCombatCover && combat->kind <= 5 &&
        !combat->GetDefender().HasOpponentEnded()) {
        CProvince* province = GetProvince(combat->provinceId);
        CAIKing* king = province != nullptr ? GetKingOf(province->GetOwner()) : nullptr;
        if (king != nullptr) {
            const agent_clock::Scope timed(king, "siege ended: king");
            king->AddBarrackProvince(province);
        }
    }
    NotifySubscribers(14, &CAISubscriber::OnCombatEnded, combat, ended, value);
}

void NotifyLandAreaChanged(CKVOwnerArea* area) {
    if (!IsAuthority() || area == nullptr || !area->IsLandArea()) return;
    for (std::int32_t index = 1; index <= kMaxCountries; ++index) {
        CAIAgent* king = GetKingOf(GetCountryByIndex(index));
        if (king == nullptr) continue;
        const agent_clock::Scope timed(king, "land area changed");
        king->OnLandAreaChanged(area);
    }
}

void NotifyNeighbourAreaAdded(CKVOwnerArea* area, CKVOwnerArea* other) {
    if (!IsAuthority() || area == nullptr || other == nullptr) return;
    if (!area->IsLandArea() || !other->IsSeaArea()) return;
    CAIAgent* king = KingOfAreaOwner(area);
    if (king == nullptr || !king->IsActive()) return;
    const agent_clock::Scope timed(king, "neighbour sea area added");
    king->CreateAdmiralFor(other);
}

void NotifyNeighbourAreaLost(CKVOwnerArea* area, CKVOwnerArea* other) {
    if (!IsAuthority() || area == nullptr || other == nullptr) return;
    if (!area->IsLandArea() || !other->IsSeaArea()) return;
    CAIAgent* king = KingOfAreaOwner(area);
    if (king == nullptr || !king->IsActive()) return;
    const agent_clock::Scope timed(king, "neighbour sea area lost");
    king->CancelAdmiralFor(other);
}

void NotifyAllWarPairs() {
    if (!IsAuthority()) return;
    ForEachWarPair([](CKVCountry* attacker, CKVCountry* defender) {
        NotifySubscribers(19, &CAISubscriber::OnWarEntered, attacker, defender);
    });
}
