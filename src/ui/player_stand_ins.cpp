// The player's work that later parts of the interface take over. Each
// function below is a stand-in, named by the part that replaces it.
#include "ui/player.h"

// ---- Stand-ins until "Working the map: selection, move orders,
// confirmations and right-click menus" ----

int CKVPlayer::HandleKeyUp(CKVEvent* /*event*/) { return 0; }

void CKVPlayer::HandleMapHover(CKVEvent* /*event*/) {}

void CKVPlayer::HandleMapDragStart(CKVEvent* /*event*/) {}

int CKVPlayer::HandleMapClick(CKVEvent* /*event*/) { return 0; }

int CKVPlayer::HandleRightClick(CKVEvent* /*event*/) { return 0; }

// The side bar and the top bar.
bool CKVPlayer::IsPointOverInterface(std::int32_t x, std::int32_t y) const { return x < 224 || y < 32; }

// ---- Stand-ins until "What the player reads: top bar, interface buttons,
// alert notifiers and roll-over texts" ----

void CKVPlayer::UpdateAlertFlags() {}

void CKVPlayer::ChooseCursor() {}

