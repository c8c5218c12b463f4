// The province's side of its settlement: the events it hands to its city
// and the expiry of its constructions.
#include "core/event.h"
#include "core/event_ids.h"
#include "country/event_kinds_economy.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/construction.h"

int CProvince::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return 0;
    switch (event->GetType()) {
        case _CKVEVT_EXPIRE_CONSTRUCTION_: {
            const auto* expiry = dynamic_cast<const CKVConstructionSpriteEvent*>(event);
            if (expiry == nullptr) return 0;
            // An identity that no longer stands in the list is passed over.
            CKVConstruction* construction = constructions->FindByID(expiry->GetRecord().construction);
            if (construction != nullptr) {
                constructions->Remove(construction);
                delete construction;
            }
            return 3;
        }
        case _CKVEVT_CITY_CHANGE_:
        case _CKVEVT_CITY_NAME_:
        case _CKVEVT_CITY_POPULATION_:
        case _CKVEVT_CITY_FORTRESS_:
            return city_ != nullptr ? city_->HandleEvent(event) : 0;
        default:
            return 0;
    }
}
