// The texts of the relation-change message and the message types of the
// relation, alliance and war handlers.
#pragma once

#include <cstdint>

#include "country/diplomatic_actions.h"

// The action text's key of an action code (18 state gift, 19 personal
// gift, 20 introduction); the empty text for any other code.
const char* GetRelationActionKey(std::int32_t action);
// The change text's key of a relation change ("RELCH_DEC_5" .. "RELCH_INC_5").
const char* GetRelationChangeKey(float change);
// The standing text's key of a relation value ("RELCH_R_0" .. "RELCH_R_6").
const char* GetRelationStandingKey(float value);

// The victory-point category of diplomacy.
inline constexpr std::int32_t kVpDiplomacy = 3;
