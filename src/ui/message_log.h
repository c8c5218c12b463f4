// The message log: the strip of recent notices at the bottom of the game
// screen. Every posted message that is not shown in a box, every box
// message (as its log line), game-speed changes and the player's own
// event choices end up here as word-wrapped lines; each line is also
// written to the history log file. One log exists per loaded game
// (ui/message_history_list.h has the strip itself).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CMessageHistoryList;

// One line of the log: its text and what a double click on it opens (the
// province the map centres on, the side-bar panel shown; -1 for none).
struct MessageText {
    std::string text;
    std::int32_t province = -1;
    std::int32_t panel = -1;
};
// A record of the text with no province and no panel; the caller hands it
// to AddGameLogEntry.
MessageText* MakeMessageText(const char* text);

// Adds the record (the log takes it over) as a line of the log: written to
// the history log, to the report's history when the flag is set, and shown
// with the value (the message type, -1 for lines that are no message).
void AddGameLogEntry(MessageText* record, bool history, std::int32_t value);
void AddGameLogEntry(const char* text, bool history, std::int32_t value);
// Drops the oldest line; nothing when the log is empty or there is none.
void RemoveOldestLogEntry();
// The lines the log holds (0 without a log).
std::int32_t GetMessageLogSize();

// Makes the log for a newly loaded game (the previous one goes); nothing
// without an interface root or a back buffer.
void CreateMessageHistoryList();
void DestroyMessageHistoryList();
CMessageHistoryList* GetMessageHistoryList();
// Draws the strip (pass 0 of the interface root).
void DrawMessageLog();
// The screen row of the top of the log's strip as drawn when it is shown
// (the room the game's windows leave it); -1 without a log.
std::int32_t GetMessageLogTop();

// Appends a copy of the text to the lines and empties the text.
void AppendStringCopy(std::string& text, std::vector<std::string>& lines);

// Test hook: every line added since the last clear, with its history flag
// and value (the newest 200).
struct GameLogEntry {
    std::string text;
    bool history = false;
    std::int32_t value = -1;
};
const std::vector<GameLogEntry>& GetGameLogEntries();
void ClearGameLog();
