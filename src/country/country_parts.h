// The records a country owns beside its own fields: its diplomacy block,
// ledger, losses, loans, domestic policy, minister, monarch and leader
// tables and victory points by category (each in its own header), and its
// revolt-risk modifiers.
#pragma once

#include <cstdint>
#include <string>

#include "core/game_date.h"
#include "core/identity.h"
#include "core/kv_object.h"
#include "core/kvid.h"
#include "core/list.h"
#include "country/diplomacy.h"
#include "country/ledger.h"
#include "country/policy.h"
#include "country/rulers.h"
#include "country/victory_points.h"

class CKVCountry;
class CKVEvent;

// A temporary revolt-risk modifier.
struct RevoltRiskModifier {
    GameDate expiry;
    std::int32_t amount = 0;
};
