// The player's work that later parts of the interface take over. Each
// function below is a stand-in, named by the part that replaces it.
#include "ui/player.h"

// ---- Stand-ins until "What the player reads: top bar, interface buttons,
// alert notifiers and roll-over texts" ----

int CKVPlayer::HandleNotifierClick(CKVEvent* /*event*/, bool& acted) {
    acted = false;
    return 0;
}

void CKVPlayer::BuildRollOverText() {}

void CKVPlayer::PlaceInterfaceButtons() {}

// The status lines, the top bar, the selection markers, the notifiers and
// the roll-over tooltip.
void CKVPlayer::DrawHandedOn(std::int32_t /*pass*/) {}

// ---- Stand-ins until "A game opens and closes: start and end boxes, info
// box, hints, timed work and the player's news" ----

void CKVPlayer::CheckVictory() {}

void CKVPlayer::DeclareWinner() {}

void CKVPlayer::PostRankMessage() {}

void CKVPlayer::PlaceMerchantsAutomatically() {}

void CKVPlayer::UpdateCotLabels() {}

void CKVPlayer::RunAutosaveRule() {}

void CKVPlayer::ClipAutosaveCountdown() {}

void CKVPlayer::OnGameStartWork() {}
