#!/usr/bin/env bash
# Plays one run of the player harness on a fresh copy of the sample world,
# in a window of the picture's size with the mod debug log on, and keeps
# its screenshots in $4/<run>. The run fails when a step does not happen in
# time, the program exits with another code than 0, shows a critical box,
# reports a sanitizer finding, or the mod debug log names a missing file.
#   run_player.sh <harness> <data folder> <run> <pictures root> [seconds]
# The run is killed after the seconds given (240 by default).
set -euo pipefail
harness=$1
data=$2
run=$3
pictures=$4/$run
limit=${5:-240}
source "$(dirname "$0")/e2e_common.sh"

enter_fresh_world "$data"
rm -f settings.txt
# The first start writes the default settings; the run then plays in a
# window with the mod debug log on.
"$harness" --default-settings || fail "the default settings.txt was not written"
sed -i 's/^moddebug = no/moddebug = yes/; s/fullscreen = yes/fullscreen = no/' settings.txt

status=0
timeout --signal=KILL "$limit" "$harness" "$run" "$pictures" >stdout.txt 2>stderr.txt || status=$?
# The harness's log beside the pictures: each step with the time and the
# frame it began at.
cp stderr.txt "$pictures/stderr.txt" 2>/dev/null || true
[[ $status -eq 0 ]] || fail "the run $run ended with $status"
no_critical_error
no_sanitizer_report
no_missing_file
# The figures a run measures.
grep -a "^harness: figure:" stderr.txt || true
echo "the run $run played; its screenshots are in $pictures:"
cat "$pictures/index.txt" 2>/dev/null || true
