#!/usr/bin/env bash
# Plays the late-join run: three programs on loopback, each run by the
# player harness on its own fresh copy of the sample world. The host opens
# a lobby, a second player joins, then a third; the third must list the
# host and the second player and take the host's chat, and its answer must
# reach both. The scripts meet through a folder of small files. The run
# fails when a side fails as run_player.sh judges a run (a step not in
# time, an exit code other than 0, a critical box, a sanitizer report, a
# missing file). Pictures go to <pictures root>/lobby_host, lobby_second
# and lobby_late.
#   run_late_join.sh <harness> <data folder> <pictures root> [seconds]
set -euo pipefail
harness=$1
data=$2
root=$3
limit=${4:-300}
source "$(dirname "$0")/e2e_common.sh"

sides=(host second late)
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
meet=$top/meet
mkdir -p "$meet"
for side in "${sides[@]}"; do
  mkdir -p "$top/$side"
  cp -r "$data"/. "$top/$side"/
  (cd "$top/$side" && rm -f settings.txt && "$harness" --default-settings &&
    sed -i 's/^moddebug = no/moddebug = yes/; s/fullscreen = yes/fullscreen = no/' settings.txt) ||
    { echo "FAILED: the $side's default settings.txt was not written"; exit 1; }
done

export VASTMERE_E2E_MEET=$meet
declare -A pids
for side in "${sides[@]}"; do
  (cd "$top/$side" && exec timeout --signal=KILL "$limit" "$harness" "lobby_$side" "$root/lobby_$side" \
    >stdout.txt 2>stderr.txt) &
  pids[$side]=$!
done
# When one side fails, the others get a little while to write what they
# were doing (they wait on each other), then are stopped.
declare -A status
failed_early=
for _ in "${sides[@]}"; do
  code=0
  wait -n -p finished "${pids[@]}" || code=$?
  for side in "${sides[@]}"; do [[ ${pids[$side]} == "$finished" ]] && status[$side]=$code; done
  if [[ $code -ne 0 && -z $failed_early ]]; then
    failed_early=1
    for _ in $(seq 20); do
      alive=0
      for side in "${sides[@]}"; do [[ -n ${status[$side]:-} ]] || ! kill -0 "${pids[$side]}" 2>/dev/null || alive=1; done
      [[ $alive -eq 1 ]] || break
      sleep 1
    done
    for side in "${sides[@]}"; do [[ -n ${status[$side]:-} ]] || kill -TERM "${pids[$side]}" 2>/dev/null || true; done
  fi
done
rm -rf "$root/lobby_meet"
cp -r "$meet" "$root/lobby_meet" 2>/dev/null || true

check_side() {
  local side=$1 code=$2
  cd "$top/$side"
  mkdir -p "$root/lobby_$side"
  cp stderr.txt "$root/lobby_$side/stderr.txt" 2>/dev/null || true
  cp Logs/moddebug.txt "$root/lobby_$side/moddebug.txt" 2>/dev/null || true
  [[ $code -eq 0 ]] || fail "the $side's run ended with $code"
  no_critical_error
  no_sanitizer_report
  no_missing_file
  echo "the $side played; its screenshots are in $root/lobby_$side:"
  cat "$root/lobby_$side/index.txt" 2>/dev/null || true
}
failed=0
for side in "${sides[@]}"; do
  (check_side "$side" "${status[$side]}") || failed=1
done
[[ $failed -eq 0 ]] || exit 1
echo "the late player listed the host and the second player and took the host's chat"
