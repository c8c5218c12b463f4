#!/bin/sh
# Runs a fuzz target over its seeds twice, in name order and in reverse,
# with each input's leftover state recorded (VASTMERE_FUZZ_STATE), and
# fails when any input left a different state in the two runs: an input
# must not depend on what ran before it.
#
#   tests/fuzz/same_state.sh <target binary> <seed folder> <work folder>
set -eu
binary=$1
seeds=$2
work=$3
rm -rf "$work"
mkdir -p "$work/forward" "$work/backward"
inputs=$(ls "$seeds" | sort)
backward=$(ls "$seeds" | sort -r)
[ -n "$inputs" ] || { echo "no seeds in $seeds" >&2; exit 2; }
# shellcheck disable=SC2086
(cd "$seeds" && VASTMERE_FUZZ_STATE="$work/forward" "$binary" $inputs) >"$work/forward.log" 2>&1 ||
    { tail -n 30 "$work/forward.log"; exit 1; }
# shellcheck disable=SC2086
(cd "$seeds" && VASTMERE_FUZZ_STATE="$work/backward" "$binary" $backward) >"$work/backward.log" 2>&1 ||
    { tail -n 30 "$work/backward.log"; exit 1; }
count=$(ls "$work/forward" | wc -l)
[ "$count" -gt 1 ] || { echo "only $count states recorded" >&2; exit 1; }
if ! diff -r "$work/forward" "$work/backward" >"$work/diff.txt"; then
    echo "inputs left different states in the two orders:" >&2
    head -n 40 "$work/diff.txt" >&2
    exit 1
fi
echo "$count inputs left the same state in both orders"
