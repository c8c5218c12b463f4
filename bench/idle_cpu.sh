#!/usr/bin/env bash
# The processor time the program takes while its player does nothing: the
# main menu and a paused single-player game of the campaign, each measured
# for eight seconds as a share of one core, first with every pass of the
# main loop drawn (as the loop ran before it waited on an idle screen),
# then as the program runs. It plays the player harness's run "idle" on
# SDL's dummy video driver in an 800 x 600 window.
#   bench/idle_cpu.sh [build folder]     (build/check by default)
# The harness is built with the tests; a sanitizer build's figures are
# higher than a release build's, the comparison between the two the same.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/check}" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$root/tests/e2e/run_player.sh" "$build/tests/e2e/e2e_player_harness" "$build/data" idle "$out" 300 |
  grep -a "figure:"
