/*
 * One shared route table; resetting overwrites it in place, so references already handed out stay
 * valid.
 */
#include "core/event_routes.h"

namespace {
EventRoutes g_routes;
}

EventRoutes& GetEventRoutes() { return g_routes; }

void ResetEventRoutes() { g_routes = EventRoutes{}; }
