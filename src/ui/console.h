// The console: a text window over the top left of the game screen where the
// player types commands (player groups and messages of a network game,
// loading and saving, events and event flags, country information, the
// computer player's report, display switches and hidden cheats) and where
// other parts print lines. F12 shows and hides it; while it is shown it
// takes every key but Pause, F9 and keys typed with Ctrl.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/kv_object.h"
#include "ui/widgets/inputable.h"

class CFont;

class CConsole : public CKVObj, public CInputable {
public:
    static constexpr std::int32_t kHeight = 350;
    static constexpr std::int32_t kMaxLine = 100;
    static constexpr std::size_t kMaxHistory = 200;
    static constexpr std::size_t kPrintLimit = 1024;

    struct Entry {
        std::int32_t kind = 0;  // 0 a typed line, 1 a printed line
        std::string text;
    };

    CConsole();
    ~CConsole() override = default;
    CConsole(const CConsole&) = delete;
    CConsole& operator=(const CConsole&) = delete;

    // 0 not taken, 3 taken.
    int HandleEvent(CKVEvent* event) override;
    int HandleInput(CKVEvent* event) override { return HandleEvent(event); }

    // Formats (printf style, cut at 1,024 characters) and keeps the line at
    // the head of the history. Printf prints only while the trace is on.
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void PrintV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

    // Runs the input line as a command.
    void ExecuteCommand();
    // Draws the console into the back buffer while its height is 350.
    void Draw();

    bool IsShown() const { return shown_; }
    std::int32_t GetHeight() const { return height_; }
    const std::string& GetInputLine() const { return line_; }
    void SetInputLine(const std::string& line);
    bool IsTracing() const { return trace_; }
    void SetTracing(bool on) { trace_ = on; }
    // Newest first.
    const std::deque<Entry>& GetHistory() const { return history_; }
    std::int32_t GetTypedCount() const { return typedCount_; }
    std::int32_t GetRecallPosition() const { return recall_; }

private:
    void AddEntry(std::int32_t kind, std::string text);
    void Recall(std::int32_t n);
    // One command word with its arguments; false when the word is unknown
    // (or refused in a game of two or more players).
    bool Run(const std::string& word, const std::vector<std::string>& args);
    bool RunNetworkCommand(const std::string& word, const std::vector<std::string>& args, bool& handled);
    bool RunCheat(const std::string& word, const std::vector<std::string>& args);
    void Flip(std::int32_t which, const char* on, const char* off);
    // The imperial election estimate of `emperorcheck`.
    void EstimateElection();

    bool shown_ = false;
    std::int32_t height_ = 0;
    std::string line_;
    std::int32_t frames_ = 0;
    CFont* font_ = nullptr;
    bool trace_ = false;
    std::deque<Entry> history_;
    std::int32_t typedCount_ = 0;
    std::int32_t recall_ = 0;
};

// The program's console: made with the interface root (it takes the root's
// console slot and the F12 service of the input device), deleted at
// shutdown. Null when none exists.
CConsole* GetConsole();
CConsole* CreateConsole();
void DestroyConsole();
// Draws the console each in-game frame while it is shown.
void DrawConsoleInput();

// A file name the console's load and save accept: one name of at most 64
// characters, no folder separator, no "..", no drive.
bool IsConsoleFileName(const std::string& name);
