#!/usr/bin/env bash
# Runs the program in a fresh copy of the sample world:
# 1. the program itself: it writes settings.txt and its folders, reaches
#    the main loop (its first front-end frame) and, on SIGTERM, shuts down
#    in order and exits 0;
# 2. the same program code under a harness that presses F11 once the front
#    end shows, with the mod debug log on: the screenshot is written, the
#    program exits 0 on SIGTERM, and the log names no missing data file.
set -euo pipefail
program=$1
harness=$2
data=$3
source "$(dirname "$0")/e2e_common.sh"

enter_fresh_world "$data"
rm -f settings.txt

# Waits up to $2 tenths of a second for the process $1 to end; its exit
# status goes into $status.
wait_exit() {
  local pid=$1 limit=$2 i
  for ((i = 0; i < limit; ++i)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fail "the program did not end in time"; fi
  status=0
  wait "$pid" || status=$?
}

# --- 1. the program ---------------------------------------------------------
"$program" >stdout.txt 2>stderr.txt &
pid=$!
for ((i = 0; i < 300; ++i)); do
  grep -q "Vastmere is running" stdout.txt 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended before its main loop"
  sleep 0.1
done
grep -q "Vastmere is running" stdout.txt || { kill -KILL "$pid"; fail "the main loop was not reached in 30 s"; }

[[ -f settings.txt ]] || fail "settings.txt was not written"
grep -q "fullscreen = yes" settings.txt || fail "settings.txt is not the default file"
for folder in Logs Screenshots; do
  [[ -d $folder ]] || fail "missing folder $folder"
done
[[ -f Logs/history.txt && ! -s Logs/history.txt ]] || fail "logs\\history.txt not emptied"

kill -TERM "$pid"
wait_exit "$pid" 100
[[ $status -eq 0 ]] || fail "the program exited with $status after SIGTERM"
no_critical_error

# --- 2. F11 and the mod debug log ------------------------------------------
sed -i 's/^moddebug = no/moddebug = yes/' settings.txt
status=0
timeout --signal=KILL 60 "$harness" >stdout.txt 2>stderr.txt || status=$?
[[ $status -eq 0 ]] || fail "the harnessed program exited with $status"
shot=Screenshots/ScreenSave00001.bmp
[[ -f $shot ]] || fail "F11 wrote no screenshot"
# A 24-bit picture of the 800 x 600 back buffer.
header=$(od -An -tu4 -j18 -N8 "$shot" | tr -s ' ')
[[ $header == " 800 600" ]] || fail "the screenshot is not 800 x 600: $header"
[[ $(od -An -tu2 -j28 -N2 "$shot" | tr -d ' ') == 24 ]] || fail "the screenshot is not 24-bit"
no_critical_error
no_missing_file
echo "the program started, took a screenshot and shut down cleanly"
