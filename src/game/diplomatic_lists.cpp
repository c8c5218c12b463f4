/*
 * Holds the program's alliances, wars and peace offers; callers get references, so what they add
 * or remove changes the shared lists themselves.
 */
#include "game/diplomatic_lists.h"

namespace {
CList<CKVAlliance*> g_alliances;
CList<CKVWar*> g_wars;
CList<CKVPeaceOffer*> g_peaceOffers;
}  // namespace

CList<CKVAlliance*>& GetAllianceList() { return g_alliances; }
CList<CKVWar*>& GetWarList() { return g_wars; }
CList<CKVPeaceOffer*>& GetPeaceOfferList() { return g_peaceOffers; }

void ClearDiplomaticLists() {
    g_alliances.DeleteAll();
    g_wars.DeleteAll();
    g_peaceOffers.DeleteAll();
}
