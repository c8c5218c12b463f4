// The front end's multiplayer pages: the local-network page that lists the
// sessions found, and the host and client lobbies. Stand-in until these
// pages are built: the kind the current page answers (tests set it), the
// local-network page's two session lists, and what the lobby pages do with
// the session's player table.
#pragma once

#include <cstdint>

#include "ui/widgets/drop_down.h"
#include "ui/widgets/list_box.h"

class CKVEvent;

// The kinds the pages answer.
inline constexpr std::int32_t kPageKindLocalNetwork = 4;
inline constexpr std::int32_t kPageKindLobbyPlayers = 6;
inline constexpr std::int32_t kPageKindLobby = 7;

// The kind the front end's current page answers; 0 while no page is shown
// or the page is of no such kind.
std::int32_t GetCurrentPageKind();

// The local-network page's sessions: those that can be joined, each with
// its index in the session list, and lines for the others.
CDropDown& GetSessionDropDown();
CNewListBox& GetSessionLines();

// What the lobby pages do with a global event: a player-data event fills
// its slot of the session's table, a country choice sets the country of
// that player's slot. Answers 0.
int HandleLobbyEvent(CKVEvent* event);

// Stand-in only: the kind the shown page answers; back to no kind and
// empty lists.
void SetCurrentPageKind(std::int32_t kind);
void ResetLobbyPages();
