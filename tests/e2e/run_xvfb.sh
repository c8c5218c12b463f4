#!/usr/bin/env bash
# Plays runs of the player harness on a real X server (Xvfb) with SDL's x11
# driver, for a developer who wants the real windowing path (./check keeps
# SDL's dummy driver), then checks the full-screen window on a screen of
# 1280 x 1024 (fullscreen_x11.sh). Needs xvfb-run (Debian package xvfb);
# without it the script says so and ends with 0.
#   tests/e2e/run_xvfb.sh [build folder] [run ...]
#     build folder   default build/check
#     runs           default main_menu whole_game
# The screenshots land in <build folder>/e2e-xvfb-screenshots/<run>/. The
# X libraries keep a little memory to the end that LeakSanitizer would
# count, so leak detection is off here (the dummy-driver runs keep it).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build/check}
shift || true
runs=("$@")
[[ ${#runs[@]} -gt 0 ]] || runs=(main_menu whole_game)

if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is not installed (apt-get install xvfb); nothing run"
  exit 0
fi
harness=$build/tests/e2e/e2e_player_harness
data=$build/data
[[ -x $harness ]] || { echo "no $harness: build $build first"; exit 1; }
[[ -d $data ]] || { echo "no sample world in $data: build $build first"; exit 1; }

status=0
for run in "${runs[@]}"; do
  echo "== $run"
  ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 1024x768x24" \
    "$here/run_player.sh" "$(realpath "$harness")" "$(realpath "$data")" "$run" "$(realpath "$build")/e2e-xvfb-screenshots" ||
    status=1
done
echo "== full screen"
ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$here/fullscreen_x11.sh" "$(realpath "$build/vastmere")" "$(realpath "$harness")" "$(realpath "$data")" ||
  status=1
exit $status
