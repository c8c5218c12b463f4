#include "ui/message_log.h"

#include "ui/player.h"

namespace {
std::vector<GameLogEntry> g_entries;
constexpr std::size_t kMaxEntries = 200;
}  // namespace

void AddGameLogEntry(const char* text, bool history, std::int32_t value) {
    if (g_entries.size() >= kMaxEntries) g_entries.erase(g_entries.begin());
    g_entries.push_back(GameLogEntry{text != nullptr ? text : "", history, value});
    // Lines meant for the history go into the end-of-year report too.
    if (history && text != nullptr)
        if (CKVPlayer* player = GetLocalPlayer()) player->AddHistoryLine(text);
}

const std::vector<GameLogEntry>& GetGameLogEntries() { return g_entries; }

void ClearGameLog() { g_entries.clear(); }

void DrawMessageLog() {}
