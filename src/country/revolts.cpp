#include "country/revolts.h"

namespace {
std::int32_t g_checks = 0;
}  // namespace

void CheckRevolts(CKVCountry& /*country*/, std::int32_t /*bonus*/) { ++g_checks; }
std::int32_t GetRevoltCheckCount() { return g_checks; }
void ResetRevoltCheckCount() { g_checks = 0; }
