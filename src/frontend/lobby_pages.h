// The front end's lobbies: the host lobby (page 7) and the client lobby
// (page 6), where the players of a session meet before a multiplayer game.
//
// Stand-in until "The host and client lobbies: a multiplayer game starts":
// each lobby shows the session's players and goes back on Escape; what the
// lobbies do with the session's player table is here too.
#pragma once

#include <cstdint>

#include "frontend/new_front_end.h"

class CKVEvent;

// The lobby page ids.
inline constexpr std::int32_t kPageClientLobby = 6;
inline constexpr std::int32_t kPageHostLobby = 7;

// What the lobby pages do with a global event: a player-data event fills
// its slot of the session's table, a country choice sets the country of
// that player's slot. Answers 0.
int HandleLobbyEvent(CKVEvent* event);

// Stand-in for the host and client lobbies (see the file comment): the
// players' names, one a line, and Escape goes back. On the host the table
// follows the session's players.
class CFrontEndLobbyStandIn : public CFrontEndPageBase {
public:
    explicit CFrontEndLobbyStandIn(std::int32_t pageId);

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    std::int32_t GetPageID() const override { return pageId_; }

private:
    std::int32_t pageId_;
};

// Stand-in only: the lobbies keep no state of their own yet.
void ResetLobbyPages();
