/*
 * Hands the naming of a new settlement straight to NameNewSettlement.
 */
#include "military/colony_names.h"

#include "military/unit_names.h"

void PickColonyName(std::int32_t province, CKVCountry& owner) { NameNewSettlement(province, owner); }
