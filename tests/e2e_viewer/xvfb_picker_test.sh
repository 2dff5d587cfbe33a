#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# torvik in a real window reads a file chosen in the picker: started without data it opens the
# File menu; "d" (reaD) shows the picker, "s" finds the raw file by speed search, Enter reads
# it, and the raw plot is drawn in plot 1's colour. Skips (status 77) when Xvfb or xdotool is
# missing.
#   xvfb_picker_test.sh TORVIK PNG_PROBE
set -u
torvik=$1
probe=$2
. "$(dirname "$0")/xvfb_support.sh"

# A folder with one raw pattern (".rit" is the X-ray raw extension by default), a folder and a
# file of another kind; no "plotinfo", so torvik starts in the File menu.
mkdir "$work/data" "$work/data/OLD"
echo "not data" > "$work/data/notes.txt"
{
    echo "   10.00    0.10   49.90"
    i=0
    while [ "$i" -lt 40 ]; do
        echo "     100     100     100     400     900     400     100     100     100     100"
        i=$((i + 1))
    done
} > "$work/data/scan1.rit"

(cd "$work/data" && exec env ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" VPC_BACKEND=sdl \
    VPC_SCALE=2 "$torvik" > "$work/torvik_out.txt" 2> "$work/torvik_err.txt") &
torvik_pid=$!

window=$(timeout 20 xdotool search --sync --classname torvik | head -n 1)
if [ -z "$window" ]; then
    echo "FAIL: no torvik window"
    cat "$work/torvik_err.txt"
    exit 1
fi
xdotool windowfocus --sync "$window" 2> /dev/null || true

# Pixels of a colour on the whole X screen.
count() {
    "$probe" grab "$work/screen.png"
    [ $? -eq 77 ] && { echo "SKIP: cannot take screenshots of the X display"; exit 77; }
    "$probe" count-colour "$work/screen.png" "$1" "$2" "$3"
}
# Waits until the count of a colour is above (or below) a limit; 0 when it happened.
wait_for() {
    for attempt in 1 2 3 4 5 6 7 8 9 10 11 12; do
        sleep 0.5
        n=$(count "$2" "$3" "$4")
        if [ "$1" = above ] && [ "$n" -gt "$5" ]; then return 0; fi
        if [ "$1" = below ] && [ "$n" -lt "$5" ]; then return 0; fi
    done
    echo "count of ($2, $3, $4) is $n"
    return 1
}

# The graphics screen's background is light grey (170, 170, 170); after the title panel, the
# File menu over the empty frame fills the window with it.
if ! wait_for above 170 170 170 800000; then
    echo "FAIL: the File menu over the empty frame did not appear"
    exit 1
fi
# reaD: the picker is a text screen, black with grey letters.
found=1
for round in 1 2 3; do
    xdotool key d
    if wait_for below 170 170 170 200000; then
        found=0
        break
    fi
done
if [ "$found" -ne 0 ]; then
    echo "FAIL: the file picker did not open"
    exit 1
fi
# Speed search finds scan1.rit ("OLD" starts with no s); Enter reads it and the plot is drawn:
# plot 1 in light red (255, 85, 85), on the grey background again.
xdotool key s
sleep 0.3
xdotool key Return
if ! wait_for above 255 85 85 400; then
    echo "FAIL: no raw plot in light red after the file was chosen"
    cp "$work/screen.png" "${TMPDIR:-/tmp}/torvik_xvfb_picker_failure.png" 2> /dev/null
    exit 1
fi

xdotool key Escape
sleep 0.5
xdotool key y
tries=0
while kill -0 "$torvik_pid" 2> /dev/null && [ "$tries" -lt 50 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
if kill -0 "$torvik_pid" 2> /dev/null; then
    echo "FAIL: torvik did not end through Esc and y"
    exit 1
fi
wait "$torvik_pid"
status=$?
torvik_pid=
if [ "$status" -ne 0 ]; then
    echo "FAIL: torvik ended with status $status"
    cat "$work/torvik_err.txt"
    exit 1
fi
echo "picker opened from the File menu, a file chosen with keys, its plot drawn"
