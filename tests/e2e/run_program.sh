#!/usr/bin/env bash
# Runs the program in a copy of the sample world and checks that it starts,
# prepares its folders and logs, loads its data without a critical error,
# and ends cleanly.
set -euo pipefail
program=$1
data=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$data"/. "$work"/
cd "$work"

status=0
timeout --signal=TERM --kill-after=10 60 "$program" >stdout.txt 2>stderr.txt || status=$?
if [[ $status -ne 0 ]]; then
  echo "program exited with $status"; cat stdout.txt stderr.txt; exit 1
fi
for folder in Logs Screenshots; do
  [[ -d $folder ]] || { echo "missing folder $folder"; exit 1; }
done
[[ -f Logs/history.txt && ! -s Logs/history.txt ]] || { echo "logs\\history.txt not emptied"; exit 1; }
# The sample world is complete: no data file is missing or refused.
if grep -q "Critical error!" stderr.txt; then
  echo "the program reported a critical error:"; cat stderr.txt; exit 1
fi
echo "program ran and ended cleanly"
