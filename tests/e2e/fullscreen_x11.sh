#!/usr/bin/env bash
# Run by run_xvfb.sh inside its X server: starts the program in full screen
# on a fresh copy of the sample world and checks that its window covers the
# whole screen (an X server without a window manager answers no request to
# go full screen) and that the picture is centred, scaled to the screen's
# height or width with black bars around it. Needs xwininfo and xwd
# (Debian package x11-utils and x11-apps).
#   fullscreen_x11.sh <program> <harness> <data folder>
set -euo pipefail
program=$1
harness=$2
data=$3
source "$(dirname "$0")/e2e_common.sh"
for tool in xwininfo xwd python3; do
  command -v $tool >/dev/null || { echo "no $tool: the full-screen check is skipped"; exit 0; }
done

enter_fresh_world "$data"
rm -f settings.txt
"$harness" --default-settings || fail "the default settings.txt was not written"
grep -q "fullscreen = yes" settings.txt || fail "the default settings are not full screen"
"$program" >stdout.txt 2>stderr.txt &
pid=$!
trap 'kill -9 $pid 2>/dev/null || true; rm -rf "$work"' EXIT
# The main menu shows within a few seconds; a loaded machine takes longer.
for _ in $(seq 1 60); do
  sleep 1
  xwininfo -root -tree | grep -q '"vastmere"' && break
done
sleep 5
screen=$(xwininfo -root | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w"x"h}')
window=$(xwininfo -root -tree | awk '/"vastmere"/{print $(NF-1); exit}')
echo "screen $screen, window $window"
[[ $window == "${screen}+0+0" ]] || fail "the full-screen window ($window) does not cover the screen ($screen)"
xwd -root -silent >screen.xwd
python3 - screen.xwd <<'PY' || fail "the picture is not centred and scaled on the screen"
import struct, sys
data = open(sys.argv[1], 'rb').read()
header = struct.unpack('>25I', data[:100])
size, width, height, bpp, bpl, colours = header[0], header[4], header[5], header[11], header[12], header[19]
start = size + colours * 12
def lit(x, y):
    i = start + y * bpl + x * (bpp // 8)
    return data[i:i + 3] != b'\0\0\0'
def row_lit(y): return any(lit(x, y) for x in range(0, width, 16))
def column_lit(x): return any(lit(x, y) for y in range(0, height, 16))
rows = [y for y in range(height) if row_lit(y)]
columns = [x for x in range(width) if column_lit(x)]
top, bottom, left, right = rows[0], rows[-1], columns[0], columns[-1]
shown_w, shown_h = right - left + 1, bottom - top + 1
print(f"picture shown at {left},{top} size {shown_w}x{shown_h}")
# 800 x 600 scaled to fill the screen one way, centred the other.
fits_width = shown_w == width and abs(shown_h - width * 600 // 800) <= 1
fits_height = shown_h == height and abs(shown_w - height * 800 // 600) <= 1
centred = abs(top - (height - bottom - 1)) <= 1 and abs(left - (width - right - 1)) <= 1
sys.exit(0 if (fits_width or fits_height) and centred else 1)
PY
# SIGTERM shuts the program down in order.
kill -TERM $pid
wait $pid 2>/dev/null || true
echo "the full-screen window covers the screen with the picture centred"
