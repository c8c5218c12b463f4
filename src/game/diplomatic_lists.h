// The global game state's three lists of diplomatic objects: alliances,
// wars and peace offers. The lists own their objects. Peace offers are a
// stand-in until they are built: each carries only its two countries.
#pragma once

#include <cstdint>

#include "core/identity.h"
#include "core/kv_object.h"
#include "core/list.h"
#include "game/alliance.h"
#include "game/war.h"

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
