// The steps of building a game that the player sees. The rules only name
// their steps (text keys); whoever has a screen shows them, the shell as a
// loading bar. Without a shower (headless runs, tests) nothing is shown.
#pragma once

struct LoadingStepShower {
    void (*begin)() = nullptr;              // the long work starts
    void (*step)(const char* key) = nullptr;  // the step of the text key starts
    void (*end)() = nullptr;                // the long work is over
    // A saved game replaces the running one: the screen shows that a game
    // is loaded until it is built.
    void (*reloadBegin)() = nullptr;
    void (*reloadEnd)() = nullptr;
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

// Shows the loading screen of a game loaded in place of the running one
// while it lives (the build's steps show over it).
class ReloadScreenScope {
public:
    ReloadScreenScope();
    ~ReloadScreenScope();
    ReloadScreenScope(const ReloadScreenScope&) = delete;
    ReloadScreenScope& operator=(const ReloadScreenScope&) = delete;
};
