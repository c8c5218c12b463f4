// The steps of building a game that the player sees. The rules only name
// their steps (text keys); whoever has a screen shows them, the shell as a
// loading bar. Without a shower (headless runs, tests) nothing is shown.
#pragma once

struct LoadingStepShower {
    void (*begin)() = nullptr;              // the long work starts
    void (*step)(const char* key) = nullptr;  // the step of the text key starts
    void (*end)() = nullptr;                // the long work is over
};

// Null functions show nothing.
void SetLoadingStepShower(const LoadingStepShower& shower);

// Shows the steps while it lives.
class LoadingStepsScope {
public:
    LoadingStepsScope();
    ~LoadingStepsScope();
    LoadingStepsScope(const LoadingStepsScope&) = delete;
    LoadingStepsScope& operator=(const LoadingStepsScope&) = delete;
};

void ShowLoadingStep(const char* key);
