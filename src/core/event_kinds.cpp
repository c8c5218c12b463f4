/*
 * Connects the core's own event kinds to the display list route and to the packet factory's
 * builders.
 */
#include "core/event_kinds.h"

#include "core/event_catalogue.h"
#include "core/event_routes.h"

int CKVAnimTickEvent::Dispatch() {
    // With no display list registered, the tick is dropped and answers 0.
    EventHandlerSlot displayList = GetEventRoutes().displayList;
    return displayList != nullptr ? displayList(this) : 0;
}

void RegisterCoreEventKinds() {
    SetEventBuilder(EventClass::kGeneric, BuildReceivedEvent<CKVGenericEvent>);
    SetEventBuilder(EventClass::kInt, BuildReceivedEvent<CKVIntEvent>);
    SetEventBuilder(EventClass::kTimer, BuildReceivedEvent<CKVTimerEvent>);
}
