/*
 * Formats an error message, decides whether the player sees it, and acts on the button pressed.
 * Both public calls go through ShowBox, which asks ShowsBox first; that one consults the single
 * scope record shared by the whole program. Outside a scope each error gets its box, inside one
 * only the first of its kind, and the closing call reports the counts.
 */
#include "core/critical_error.h"
#include "core/box_scope.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>
#include <algorithm>

#include "core/mod_file.h"
#include "platform/dialog.h"
#include "platform/system.h"

namespace {

struct BoxScope {
    int depth = 0;
    std::string name;
    // Boxes of each kind in the scope, in the order the kinds came.
    std::vector<std::pair<std::string, int>> kinds;
    // Shared by all kinds. One kind coming 25 times gives one box, 20 logged repeats and 4 that
    // are only counted; the closing line says 25.
    int logged = 0;
};

BoxScope g_scope;

// True when the box is to be shown; a repeat within the scope is counted
// and logged (the first few) instead.
bool ShowsBox(const char* kind, const char* message) {
    if (g_scope.depth == 0) return true;
    const std::string key = kind != nullptr ? kind : "";
    auto known = std::find_if(g_scope.kinds.begin(), g_scope.kinds.end(),
                              [&](const auto& entry) { return entry.first == key; });
    if (known == g_scope.kinds.end()) {
        g_scope.kinds.emplace_back(key, 1);
        return true;
    }
    ++known->second;
    if (g_scope.logged < kLoggedRepeatedBoxes) {
        ++g_scope.logged;
        MOD_LOG("%s: %s\n", g_scope.name.c_str(), message);
    }
    return false;
}

bool ShowBox(const char* kind, const char* format, va_list args) {
    char message[kStringSize];
    // Formatted before the decision, since a suppressed repeat still needs its text for the log.
    std::vsnprintf(message, sizeof message, format, args);
    if (!ShowsBox(kind, message)) return false;

    char text[kStringSize];
    FormatString(text, "Assertion failed: %s\nDo you want to continue?", message);

    switch (platform::GetDialog().Show("Critical error!", text,
                                       platform::DialogButtons::AbortRetryIgnore)) {
        case platform::DialogAnswer::Abort:
            // _Exit runs no destructors or exit handlers and need not flush open files, so they
            // are flushed here.
            std::fflush(nullptr);
            if (platform::IsDebuggerAttached()) std::raise(SIGTRAP);
            std::_Exit(kCriticalErrorExitCode);
        case platform::DialogAnswer::Retry:
            std::fflush(nullptr);
            if (platform::IsDebuggerAttached()) {
                std::raise(SIGTRAP);
                // Under a debugger Retry goes on after the trap, whereas Abort ends the program
                // even then.
                break;
            }
            std::_Exit(kCriticalErrorExitCode);
        default:
            break;
    }
    return false;
}

}  // namespace

bool CriticalError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The unexpanded format is the kind, so the same error with other arguments counts as a
    // repeat.
    ShowBox(format, format, args);
    va_end(args);
    return false;
}

bool CriticalErrorOfKind(const char* kind, const char* format, ...) {
    va_list args;
    va_start(args, format);
    ShowBox(kind, format, args);
    va_end(args);
    return false;
}

void OpenBoxScope(const char* name) {
    // An inner scope only deepens the count; name and tallies stay the outermost one's.
    if (g_scope.depth++ > 0) return;
    g_scope.name = name != nullptr ? name : "";
    g_scope.kinds.clear();
    g_scope.logged = 0;
}

void CloseBoxScope() {
    // A close without an open is ignored, which keeps the depth from going below zero.
    if (g_scope.depth == 0 || --g_scope.depth > 0) return;
    for (const auto& [kind, count] : g_scope.kinds)
        if (count > 1)
            MOD_LOG("%s: %d errors of one kind (%s), of which the box showed the first\n", g_scope.name.c_str(),
                    count, kind.c_str());
    g_scope.kinds.clear();
}
