/*
 * Passes each notice to one file-wide set of callbacks, looked up at the moment of the call, so a
 * shower set while a scope lives gets that scope's end without its begin.
 */
#include "game/loading_steps.h"

namespace {
LoadingStepShower g_shower;
}  // namespace

void SetLoadingStepShower(const LoadingStepShower& shower) { g_shower = shower; }

LoadingStepsScope::LoadingStepsScope() {
    if (g_shower.begin != nullptr) g_shower.begin();
}

LoadingStepsScope::~LoadingStepsScope() {
    if (g_shower.end != nullptr) g_shower.end();
}

void ShowLoadingStep(const char* key) {
    if (g_shower.step != nullptr) g_shower.step(key);
}

ReloadScreenScope::ReloadScreenScope() {
    if (g_shower.reloadBegin != nullptr) g_shower.reloadBegin();
}

ReloadScreenScope::~ReloadScreenScope() {
    if (g_shower.reloadEnd != nullptr) g_shower.reloadEnd();
}
