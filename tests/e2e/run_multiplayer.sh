#!/usr/bin/env bash
# Plays the multiplayer run: two programs on loopback, the host's and the
# client's, each run by the player harness on its own fresh copy of the
# sample world (the client's without the host's two-player save, which the
# lobby sends it). The two scripts meet through a folder of small files.
# The run fails when either side fails as run_player.sh judges a run (a
# step not in time, an exit code other than 0, a critical box, a sanitizer
# report, a missing file), when the received save differs from the host's
# by a byte, or when the two machines' state hashes at the paused date
# differ. Pictures go to <pictures root>/multiplayer_host and
# multiplayer_client.
#   run_multiplayer.sh <harness> <data folder> <pictures root> [seconds]
set -euo pipefail
harness=$1
data=$2
root=$3
limit=${4:-400}
source "$(dirname "$0")/e2e_common.sh"

top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
meet=$top/meet
mkdir -p "$meet" "$top/host" "$top/client"
cp -r "$data"/. "$top/host"/
cp -r "$data"/. "$top/client"/
save="scenarios/save games/Duel 1419.kvs"
[[ -f "$top/host/$save" ]] || { echo "FAILED: the sample world has no $save"; exit 1; }
rm -f "$top/client/$save"

# Each side's default settings, then a window with the mod debug log on.
for side in host client; do
  (cd "$top/$side" && rm -f settings.txt && "$harness" --default-settings &&
    sed -i 's/^moddebug = no/moddebug = yes/; s/fullscreen = yes/fullscreen = no/' settings.txt) ||
    { echo "FAILED: the $side's default settings.txt was not written"; exit 1; }
done

export VASTMERE_E2E_MEET=$meet
(cd "$top/host" && exec timeout --signal=KILL "$limit" "$harness" multiplayer_host "$root/multiplayer_host" \
  >stdout.txt 2>stderr.txt) &
host_pid=$!
(cd "$top/client" && exec timeout --signal=KILL "$limit" "$harness" multiplayer_client "$root/multiplayer_client" \
  >stdout.txt 2>stderr.txt) &
client_pid=$!
# The two wait on each other: when one side ends with a failure, the other
# gets a little while to write what it was doing, then is stopped.
host_status=
client_status=
record() {
  local pid=$1 status=$2
  if [[ $pid == "$host_pid" ]]; then host_status=$status; else client_status=$status; fi
}
status=0
wait -n -p finished "$host_pid" "$client_pid" || status=$?
record "$finished" "$status"
other=$client_pid
[[ $finished == "$host_pid" ]] || other=$host_pid
if [[ $status -ne 0 ]]; then
  for _ in $(seq 30); do kill -0 "$other" 2>/dev/null || break; sleep 1; done
  kill -TERM "$other" 2>/dev/null || true
fi
status=0
wait "$other" || status=$?
record "$other" "$status"
# Each side's log is kept beside its pictures.
for side in host client; do
  mkdir -p "$root/multiplayer_$side"
  cp "$top/$side/stderr.txt" "$root/multiplayer_$side/stderr.txt" 2>/dev/null || true
done

# Each side judged as a single run is (fail prints that side's output).
check_side() {
  local side=$1 status=$2
  cd "$top/$side"
  [[ $status -eq 0 ]] || fail "the $side's run ended with $status"
  no_critical_error
  no_sanitizer_report
  # The client's copy lacks the host's save by design: looking for it
  # before it arrives is no missing file.
  if [[ $side == client && -f Logs/moddebug.txt ]]; then
    sed -i '/Duel 1419\.kvs/d' Logs/moddebug.txt
  fi
  no_missing_file
  echo "the $side played; its screenshots are in $root/multiplayer_$side:"
  cat "$root/multiplayer_$side/index.txt" 2>/dev/null || true
}
# A side that failed first shows the other's output too: the two wait on
# each other.
if [[ $host_status -ne 0 && $client_status -eq 0 ]]; then
  echo "--- the client's stderr"; cat "$top/client/stderr.txt"
fi
if [[ $client_status -ne 0 && $host_status -eq 0 ]]; then
  echo "--- the host's stderr"; cat "$top/host/stderr.txt"
fi
(check_side host "$host_status")
(check_side client "$client_status")

cmp "$top/host/$save" "$top/client/$save" ||
  { echo "FAILED: the save the client received differs from the host's"; exit 1; }
host_hash=$(cat "$meet/host-hash")
client_hash=$(cat "$meet/client-hash")
echo "state at the paused date (days, hash): host $host_hash, client $client_hash"
if [[ "$host_hash" != "$client_hash" ]]; then
  echo "FAILED: the two machines' states differ; the first values that do (scope id field value):"
  diff "$meet/host-state.txt" "$meet/client-state.txt" | head -20
  exit 1
fi
echo "the multiplayer run played on both machines"
