#!/usr/bin/env bash
# Plays the multiplayer run: two programs on loopback, the host's and the
# client's, each run by the player harness on its own fresh copy of the
# sample world (the client's without the host's two-player save, which the
# lobby sends it). The two scripts meet through a folder of small files.
# The run fails when either side fails as run_player.sh judges a run (a
# step not in time, an exit code other than 0, a critical box, a sanitizer
# report, a missing file), when the received save differs from the host's
# by a byte, or when the two machines' state hashes at the host's first
# pause or at its second one, after the first month (and after an alliance
# or a war and peace), differ. Pictures go to <pictures root>/multiplayer_host and
# multiplayer_client.
# With the variant "_peace" the two make war and peace instead of an
# alliance (runs multiplayer_host_peace and multiplayer_client_peace); with
# "_year" the host plays a game year at the fastest speed after the first
# pause, against the computer's countries, before the second.
#   run_multiplayer.sh <harness> <data folder> <pictures root> [seconds] [variant]
set -euo pipefail
harness=$1
data=$2
root=$3
limit=${4:-400}
variant=${5:-}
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
(cd "$top/host" && exec timeout --signal=KILL "$limit" "$harness" "multiplayer_host$variant" "$root/multiplayer_host$variant" \
  >stdout.txt 2>stderr.txt) &
host_pid=$!
(cd "$top/client" && exec timeout --signal=KILL "$limit" "$harness" "multiplayer_client$variant" "$root/multiplayer_client$variant" \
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
# Each side's log is kept beside its pictures, and what they told each
# other (the states at the paused date among it) beside both.
rm -rf "$root/multiplayer_meet$variant"
cp -r "$meet" "$root/multiplayer_meet$variant" 2>/dev/null || true
for side in host client; do
  mkdir -p "$root/multiplayer_$side$variant"
  cp "$top/$side/stderr.txt" "$root/multiplayer_$side$variant/stderr.txt" 2>/dev/null || true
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
  echo "the $side played; its screenshots are in $root/multiplayer_$side$variant:"
  cat "$root/multiplayer_$side$variant/index.txt" 2>/dev/null || true
  grep -a "after the white peace" stderr.txt || true
}
# A side that failed first shows the other's output too: the two wait on
# each other.
if [[ $host_status -ne 0 && $client_status -eq 0 ]]; then
  echo "--- the client's stderr"; cat "$top/client/stderr.txt"
fi
if [[ $client_status -ne 0 && $host_status -eq 0 ]]; then
  echo "--- the host's stderr"; cat "$top/host/stderr.txt"
fi
# Every check runs, so that one failure does not hide another.
failed=0
(check_side host "$host_status") || failed=1
(check_side client "$client_status") || failed=1

if [[ -f "$top/client/$save" ]] && cmp "$top/host/$save" "$top/client/$save"; then
  echo "the client received the host's save byte for byte"
else
  echo "FAILED: the save the client received differs from the host's"; failed=1
fi
if [[ -f $meet/host-hash && -f $meet/client-hash ]]; then
  host_hash=$(cat "$meet/host-hash")
  client_hash=$(cat "$meet/client-hash")
  echo "state at the paused date (days, hash): host $host_hash, client $client_hash"
  if [[ "$host_hash" != "$client_hash" ]]; then
    echo "FAILED: the two machines' states differ; the first values that do (scope id field value):"
    diff "$meet/host-state.txt" "$meet/client-state.txt" | head -20 || true
    failed=1
  fi
fi
# The states at the second pause (after the alliance, or the war and
# peace), past the first month's turn: equal too.
if [[ -f $meet/host-final-hash && -f $meet/client-final-hash ]]; then
  echo "state at the second pause (days, hash): host $(cat "$meet/host-final-hash"), client $(cat "$meet/client-final-hash")"
  if ! cmp -s "$meet/host-final-hash" "$meet/client-final-hash"; then
    echo "FAILED: the states at the second pause differ; the first values that do (scope id field value):"
    diff "$meet/host-final-state.txt" "$meet/client-final-state.txt" | head -20 || true
    failed=1
  fi
else
  echo "FAILED: a side wrote no state at the second pause"; failed=1
fi
[[ $failed -eq 0 ]] || exit 1
echo "the multiplayer run played on both machines"
