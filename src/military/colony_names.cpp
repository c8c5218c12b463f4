#include "military/colony_names.h"

void PickColonyName(std::int32_t /*province*/, CKVCountry& /*owner*/) {}
