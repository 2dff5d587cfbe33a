#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# torvik in a real window zooms by a mouse drag: start Xvfb, run torvik with the SDL backend
# (scale 2), put the pointer on one corner, press the middle button, drag to the opposite
# corner, let go and click the middle button again; the window then shows part of the data, so
# the range slider appears under the frame, which it did not before. Skips (status 77) when
# Xvfb or xdotool is missing.
#   xvfb_zoom_test.sh TORVIK PNG_PROBE EXAMPLES_DIR
set -u
torvik=$1
probe=$2
examples=$3
. "$(dirname "$0")/xvfb_support.sh"

cp "$examples/plotinfo" "$work/"
[ -f "$examples/plotinfo.bin" ] && cp "$examples/plotinfo.bin" "$work/"
(cd "$work" && exec env ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" VPC_BACKEND=sdl \
    VPC_SCALE=2 "$torvik" plotinfo > "$work/torvik_out.txt" 2> "$work/torvik_err.txt") &
torvik_pid=$!

window=$(timeout 20 xdotool search --sync --classname torvik | head -n 1)
if [ -z "$window" ]; then
    echo "FAIL: no torvik window"
    cat "$work/torvik_err.txt"
    exit 1
fi
xdotool windowfocus --sync "$window" 2> /dev/null || true
# The title panel takes the first input for itself; wait it out.
sleep 3
eval "$(xdotool getwindowgeometry --shell "$window")"
# Row 434 of the 640 x 480 screen is the middle row of the slider under the frame; scaled by 2
# it is 868 rows below the window's top. The slider colour is EGA blue.
slider_row=$((Y + 868))
has_slider() {
    "$probe" rows "$1" "$slider_row" "$slider_row" |
        grep -Eq '(^| )([2-9][0-9]|[0-9]{3,})x0000AA( |$)'
}

xdotool mousemove --window "$window" 400 240
sleep 0.5
"$probe" grab "$work/before.png"
status=$?
if [ "$status" -eq 77 ]; then
    echo "SKIP: cannot take screenshots of the X display"
    exit 77
fi
if has_slider "$work/before.png"; then
    echo "FAIL: a slider before the zoom"
    exit 1
fi

# The drag: middle button down at (400, 240) of the window (screen pixel (200, 120)), over
# (500, 350) to (600, 500) (screen pixel (300, 250)), up, and the middle button again to
# accept the box.
xdotool mousemove --window "$window" 400 240
sleep 0.3
xdotool mousedown 2
sleep 0.3
xdotool mousemove --window "$window" 500 350
sleep 0.3
xdotool mousemove --window "$window" 600 500
sleep 0.3
xdotool mouseup 2
sleep 0.3
xdotool click 2
zoomed=1
for attempt in 1 2 3 4 5 6; do
    sleep 0.5
    "$probe" grab "$work/after.png"
    if has_slider "$work/after.png"; then
        zoomed=0
        break
    fi
done
if [ "$zoomed" -ne 0 ]; then
    echo "FAIL: no slider after the drag: the window was not zoomed"
    "$probe" rows "$work/after.png" "$slider_row" "$slider_row"
    cp "$work/after.png" "${TMPDIR:-/tmp}/torvik_xvfb_zoom_failure.png" 2> /dev/null &&
        echo "screenshot kept as ${TMPDIR:-/tmp}/torvik_xvfb_zoom_failure.png"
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
echo "the drag with the middle button zoomed the window; torvik ended normally"
