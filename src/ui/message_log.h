// The message log. Stand-in until the message log is built: it keeps the
// lines added to it (newest last) and draws nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GameLogEntry {
    std::string text;
    bool history = false;  // also written to the player's history
    std::int32_t value = -1;
};

// Adds a line to the message log.
void AddGameLogEntry(const char* text, bool history, std::int32_t value);
const std::vector<GameLogEntry>& GetGameLogEntries();
void ClearGameLog();
// Draws the message log in the side bar (nothing yet).
void DrawMessageLog();
