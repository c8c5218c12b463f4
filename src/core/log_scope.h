// Log lines while a data file is read and its entries used: a damaged file
// must not fill the mod debug log with one line per bad entry.
#pragma once

// While a log scope is open, its first kLoggedLinesAFile entries go to the
// mod debug log and the rest are only counted; closing the scope logs how
// many were left out. A damaged file then costs the log a few dozen lines,
// however many of its entries are wrong. Scopes nest: the outermost one
// counts.
void OpenLogScope(const char* name);
void CloseLogScope();
inline constexpr int kLoggedLinesAFile = 50;

// A log scope for as long as the object lives.
class ScopedLogLines {
public:
    explicit ScopedLogLines(const char* name) { OpenLogScope(name); }
    ~ScopedLogLines() { CloseLogScope(); }
    ScopedLogLines(const ScopedLogLines&) = delete;
    ScopedLogLines& operator=(const ScopedLogLines&) = delete;
};
