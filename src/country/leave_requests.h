// Requests to leave alliances that follow from a handler every machine
// runs (a declaration of war, a new vassal, a change of religion).
#pragma once

#include <vector>

#include "core/kvid.h"

class CKVCountry;

// Only the authority asks, and its requests wait in the event queue until
// the handler under way is over: the authority then leaves at the point
// where a network client meets the leave, the authority's executed event
// that follows the change that caused it. (Leaving at once inside the
// handler, the authority worked out supply and blockades after the leave
// and each client before it.) Not forced.
void QueueLeaveAlliances(const CKVCountry& country, const std::vector<CKVID>& alliances);
