// The global game state's three lists of diplomatic objects: alliances,
// wars and peace offers. Stand-in until alliances, wars and peace offers
// are built: each object carries only its members and sides, the lists own
// their objects, and the diplomacy rules walk them, remove and delete
// their entries.
#pragma once

#include <cstdint>

#include "core/identity.h"
#include "core/kv_object.h"
#include "core/list.h"

enum AllianceType : std::int32_t {
    kAllianceDynastic = 1,
    kAllianceVassalization = 2,
    kAllianceMilitary = 4,
};

// An alliance: its type and its members in order (for a vassalization the
// first member is the overlord). A war side is an alliance too.
class CKVAlliance : public CKVObj, public CKVDynamicObject {
public:
    CKVAlliance() = default;
    explicit CKVAlliance(std::int32_t allianceType) : type(allianceType) {}

    // A war side, an alliance with pending offers, or one of at least two
    // members.
    bool IsValid() const { return warSide || pendingOffers > 0 || members.GetCount() >= 2; }
    bool HasMember(std::int32_t country) const { return members.Contains(country); }

    std::int32_t type = 0;
    CList<std::int32_t> members;
    bool warSide = false;
    std::int32_t pendingOffers = 0;
};

// A war: its two sides.
class CKVWar : public CKVObj, public CKVDynamicObject {
public:
    CKVWar() {
        attackers.warSide = true;
        defenders.warSide = true;
    }
    CKVAlliance attackers;
    CKVAlliance defenders;
};

// A pending peace offer between two countries.
class CKVPeaceOffer : public CKVObj, public CKVDynamicObject {
public:
    std::int32_t sender = 0;
    std::int32_t receiver = 0;
};

CList<CKVAlliance*>& GetAllianceList();
CList<CKVWar*>& GetWarList();
CList<CKVPeaceOffer*>& GetPeaceOfferList();
// Deletes every alliance, war and peace offer (a game ends, tests).
void ClearDiplomaticLists();
