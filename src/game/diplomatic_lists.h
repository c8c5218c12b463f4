// The global game state's three lists of diplomatic objects: alliances,
// wars and peace offers. The lists own their objects.
#pragma once

#include <cstdint>

#include "core/identity.h"
#include "core/kv_object.h"
#include "core/list.h"
#include "game/alliance.h"
#include "game/peace_offer.h"
#include "game/war.h"

CList<CKVAlliance*>& GetAllianceList();
CList<CKVWar*>& GetWarList();
CList<CKVPeaceOffer*>& GetPeaceOfferList();
// Deletes every alliance, war and peace offer (a game ends, tests).
void ClearDiplomaticLists();
