/*
 * Keeps one controller kind per country index in a table that the first reset or write creates.
 * Reading does not create it and answers the computer instead.
 */
#include "game/controller_kinds.h"

#include <algorithm>
#include <vector>

#include "core/event_routes.h"

namespace {
std::vector<std::int32_t>* g_kinds = nullptr;

bool InTable(std::int32_t country) { return country >= 0 && country < kCountryTableSize; }
}  // namespace

void AllocateControllerKinds() {
    // Frees an earlier table first, so a repeated call starts afresh without leaking it.
    FreeControllerKinds();
    g_kinds = new std::vector<std::int32_t>(kCountryTableSize, kControllerComputer);
}

void FreeControllerKinds() {
    delete g_kinds;
    // The null makes a second call harmless and sends readers back to the default.
    g_kinds = nullptr;
}

void ResetCountryControllers() {
    if (g_kinds == nullptr) AllocateControllerKinds();
    std::fill(g_kinds->begin(), g_kinds->end(), kControllerComputer);
}

std::int32_t GetControllerKind(std::int32_t country) {
    if (g_kinds == nullptr || !InTable(country)) return kControllerComputer;
    return (*g_kinds)[static_cast<std::size_t>(country)];
}

void SetControllerKind(std::int32_t country, std::int32_t kind) {
    if (g_kinds == nullptr) AllocateControllerKinds();
    if (InTable(country)) (*g_kinds)[static_cast<std::size_t>(country)] = kind;
}
