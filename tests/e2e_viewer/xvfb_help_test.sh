#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# torvik in a real window: start Xvfb, run torvik with the SDL backend, press F1 with xdotool,
# take a screenshot and find the help screen's double-line frame, scaled by the whole factor
# asked for (VPC_SCALE=2); then check that the window's pointer and the cursor coincide.
# Skips (status 77) when Xvfb or xdotool is missing.
#   xvfb_help_test.sh TORVIK PNG_PROBE EXAMPLES_DIR
set -u
torvik=$1
probe=$2
examples=$3
. "$(dirname "$0")/xvfb_support.sh"

# The folder holds only the example data, so torvik starts with a plot and F1 is a command.
cp "$examples/plotinfo" "$work/"
[ -f "$examples/plotinfo.bin" ] && cp "$examples/plotinfo.bin" "$work/"
# Libraries the window system loads and unloads at run time (GL drivers) keep allocations the
# leak checker of the sanitizer build cannot attribute; our own code is leak-checked headless.
(cd "$work" && exec env ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" VPC_BACKEND=sdl VPC_SCALE=2 VPC_LOG="$work/beeps.log" "$torvik" plotinfo \
    > "$work/torvik_out.txt" 2> "$work/torvik_err.txt") &
torvik_pid=$!

window=$(timeout 20 xdotool search --sync --classname torvik | head -n 1)
if [ -z "$window" ]; then
    echo "FAIL: no torvik window"
    cat "$work/torvik_err.txt"
    exit 1
fi
xdotool windowfocus --sync "$window" 2> /dev/null || true
# The title panel stays about 2.7 seconds and takes a key pressed meanwhile for itself, so wait
# it out; on a slow machine a consumed F1 is simply pressed again.
sleep 3
found=1
for round in 1 2 3 4; do
    xdotool key F1
    for attempt in 1 2 3 4 5 6; do
        sleep 0.5
        "$probe" grab "$work/screen.png"
        status=$?
        if [ "$status" -eq 77 ]; then
            echo "SKIP: cannot take screenshots of the X display"
            exit 77
        fi
        if "$probe" help-frame "$work/screen.png" 2; then
            found=0
            break 2
        fi
    done
done
if [ "$found" -ne 0 ]; then
    echo "FAIL: the help screen's frame is not on the screen"
    cp "$work/screen.png" "${TMPDIR:-/tmp}/torvik_xvfb_help_failure.png" 2> /dev/null &&
        echo "screenshot kept as ${TMPDIR:-/tmp}/torvik_xvfb_help_failure.png"
    exit 1
fi

# Back in the plot, the window's pointer and torvik's cursor coincide: the pointer put at
# (100, 100) of the window scaled by 2 puts the cursor at (50, 50). The vertical and the
# horizontal cursor line ("v", "h") show where the cursor is.
xdotool key Escape
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" 100 100
sleep 0.5
"$probe" grab "$work/before.png"
xdotool key v
sleep 0.5
"$probe" grab "$work/vline.png"
xdotool key h
sleep 0.5
"$probe" grab "$work/hline.png"
vline=$("$probe" changed-lines "$work/before.png" "$work/vline.png") || vline="none"
hline=$("$probe" changed-lines "$work/vline.png" "$work/hline.png") || hline="none"
cursor_x=$(( (${vline%% *} - X) / 2 ))
cursor_y=$(( (${hline##* } - Y) / 2 ))
if [ "$vline" = none ] || [ "$hline" = none ] || [ "$cursor_x" -lt 49 ] ||
   [ "$cursor_x" -gt 51 ] || [ "$cursor_y" -lt 49 ] || [ "$cursor_y" -gt 51 ]; then
    echo "FAIL: the pointer at (100, 100) of the window put the cursor at" \
        "($cursor_x, $cursor_y), not (50, 50) (lines: $vline / $hline, window at $X,$Y)"
    cp "$work/hline.png" "${TMPDIR:-/tmp}/torvik_xvfb_pointer_failure.png" 2> /dev/null
    exit 1
fi
xdotool key v
xdotool key h

# End through the exit question.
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
echo "help screen found in the window; pointer and cursor together; torvik ended normally"
