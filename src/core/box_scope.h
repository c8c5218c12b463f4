// Boxes while a file is read: a damaged file must not flood the player
// with one critical-error box per fault.
#pragma once

#include "core/text_helpers.h"

// CriticalError for a box of a named kind (a parse error's message): while
// a scope is open boxes are counted by kind, not by format.
bool CriticalErrorOfKind(const char* kind, const char* format, ...) VASTMERE_PRINTF(2, 3);

// While a scope is open (a file and what it includes being read) each kind
// of box (its format, or its named kind) shows once; its repeats go to the
// mod debug log, the first kLoggedRepeatedBoxes of the scope in full, and
// closing the scope logs how many of each kind there were. Scopes nest:
// the outermost one counts.
void OpenBoxScope(const char* name);
void CloseBoxScope();
inline constexpr int kLoggedRepeatedBoxes = 20;

// A box scope for as long as the object lives: many files read as one (a
// folder of definitions) show each kind of box once between them.
class ScopedBoxes {
public:
    explicit ScopedBoxes(const char* name) { OpenBoxScope(name); }
    ~ScopedBoxes() { CloseBoxScope(); }
    ScopedBoxes(const ScopedBoxes&) = delete;
    ScopedBoxes& operator=(const ScopedBoxes&) = delete;
};
