#include "military/natives.h"

namespace {
std::vector<std::int32_t>& Risings() {
    static std::vector<std::int32_t> risings;
    return risings;
}
}  // namespace

void SpawnNativeArmy(std::int32_t province) { Risings().push_back(province); }

const std::vector<std::int32_t>& GetNativeRisings() { return Risings(); }
void ResetNativeRisings() { Risings().clear(); }
