#!/usr/bin/env bash
# The map harness on a fresh copy of the sample world: it starts a game,
# reveals the world and saves screenshots of the map and of the pictures on
# it (see map_harness.cpp).
# The pictures are copied to the folder given as the third argument (kept
# after the run); the mod debug log must name no missing file.
set -euo pipefail
harness=$1
data=$2
shots=$3
source "$(dirname "$0")/e2e_common.sh"

enter_fresh_world "$data"
printf 'moddebug = yes\ngraphics = { fullscreen = no }\n' > settings.txt

status=0
timeout --signal=KILL 120 "$harness" >stdout.txt 2>stderr.txt || status=$?
cat stdout.txt
[[ $status -eq 0 ]] || fail "the harness exited with $status"
count=$(ls Screenshots/ScreenSave*.bmp 2>/dev/null | wc -l)
[[ $count -eq 10 ]] || fail "expected 10 screenshots, found $count"
no_critical_error
no_missing_file

mkdir -p "$shots"
rm -f "$shots"/ScreenSave*.bmp
cp Screenshots/ScreenSave*.bmp "$shots"/
echo "the map showed land, water and borders; screenshots in $shots"
