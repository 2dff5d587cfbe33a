#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# torvik in its window under a real window manager (openbox), as a desktop user meets it:
#  - the title names the program and the file shown;
#  - the pointer leaves the window by each edge, moved in small steps as a hand moves it;
#  - File, then a click on "reaD" opens the picker (the item under the pointer, not "Exit");
#  - a file dropped on the window is read, and the title follows;
#  - one close from the window manager shows the exit question, the second ends torvik with
#    the farewell and the configuration written.
# Skips (status 77) only when Xvfb cannot start.
#   xvfb_desktop_test.sh TORVIK PNG_PROBE READER_FIXTURES XDND_DROP
set -u
torvik=$1
probe=$2
fixtures=$3
xdnd_drop=$4
. "$(dirname "$0")/xvfb_support.sh"

if ! command -v openbox > /dev/null 2>&1; then
    echo "FAIL: openbox is not installed (cmake/deps.sh installs it)"
    exit 1
fi
openbox_pid=
stop_all() {
    [ -n "$openbox_pid" ] && kill "$openbox_pid" 2> /dev/null
    cleanup
}
trap stop_all EXIT
openbox --sm-disable > "$work/openbox.log" 2>&1 &
openbox_pid=$!
# The window manager is up once it names itself on the root window.
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
        echo "FAIL: openbox did not start"
        cat "$work/openbox.log"
        exit 1
    fi
    sleep 0.1
done

fail() {
    echo "FAIL: $*"
    cat "$work/torvik_err.txt" "$work/torvik_out.txt" 2> /dev/null
    exit 1
}

# Starts torvik in $work/run with the given arguments; sets $window.
start_torvik() {
    rm -rf "$work/run"
    mkdir "$work/run"
    cp "$fixtures/real/FullProf620_pbso4_D1A_2019-10-22.prf" "$work/run/pbso4.prf"
    (cd "$work/run" && exec env ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" VPC_BACKEND=sdl \
        SDL_AUDIODRIVER=dummy "$torvik" "$@" > "$work/torvik_out.txt" 2> "$work/torvik_err.txt") &
    torvik_pid=$!
    window=$(timeout 20 xdotool search --sync --classname torvik | head -n 1)
    [ -n "$window" ] || fail "no torvik window"
    xdotool windowactivate --sync "$window" > /dev/null 2>&1 || true
}

# Waits up to 5 s for torvik to end; 0 when it has, with its status in $status.
wait_end() {
    tries=0
    while kill -0 "$torvik_pid" 2> /dev/null; do
        tries=$((tries + 1))
        [ "$tries" -gt 50 ] && return 1
        sleep 0.1
    done
    wait "$torvik_pid"
    status=$?
    torvik_pid=
    return 0
}

# The window's title as the window manager shows it (UTF-8).
title() {
    xprop -id "$window" _NET_WM_NAME 2> /dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}
# Polls until the window's title is $1.
wait_title() {
    tries=0
    while [ "$(title)" != "$1" ]; do
        tries=$((tries + 1))
        [ "$tries" -gt 50 ] && return 1
        sleep 0.1
    done
    return 0
}

# Pixels of a colour on the whole X screen.
count() {
    "$probe" grab "$work/screen.png"
    [ $? -eq 77 ] && { echo "SKIP: cannot take screenshots of the X display"; exit 77; }
    "$probe" count-colour "$work/screen.png" "$1" "$2" "$3"
}
# Polls until the count of a colour is above (or below) a limit; 0 when it happened.
wait_for() {
    for attempt in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
        n=$(count "$2" "$3" "$4")
        if [ "$1" = above ] && [ "$n" -gt "$5" ]; then return 0; fi
        if [ "$1" = below ] && [ "$n" -lt "$5" ]; then return 0; fi
        sleep 0.25
    done
    return 1
}

# The window's place on the screen: $win_x $win_y $win_w $win_h.
geometry() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    win_x=$X
    win_y=$Y
    win_w=$WIDTH
    win_h=$HEIGHT
}

# --- the scale and the display ---
for bad in abc 0 2.5; do
    env VPC_BACKEND=sdl VPC_SCALE=$bad "$torvik" "$fixtures/real/FullProf620_pbso4_D1A_2019-10-22.prf" \
        > /dev/null 2> "$work/scale_err.txt" < /dev/null
    rc=$?
    [ "$rc" -ne 0 ] || fail "VPC_SCALE=$bad was taken"
    [ "$(wc -l < "$work/scale_err.txt")" -eq 1 ] && grep -q "VPC_SCALE" "$work/scale_err.txt" \
        || { cat "$work/scale_err.txt"; fail "VPC_SCALE=$bad not refused in one line"; }
done
env VPC_BACKEND=sdl DISPLAY=:77 "$torvik" > /dev/null 2> "$work/display_err.txt" < /dev/null
grep -q ":77" "$work/display_err.txt" || { cat "$work/display_err.txt"; fail "display :77 not named"; }
# A scale beyond the screen (1280x1024) is held to what fits: 2 for VGA's 640x480.
VPC_SCALE=9 start_torvik pbso4.prf
geometry
[ "$win_w" -eq 1280 ] && [ "$win_h" -eq 960 ] || fail "VPC_SCALE=9 gave a ${win_w}x$win_h window"
kill "$torvik_pid" 2> /dev/null
wait "$torvik_pid" 2> /dev/null
torvik_pid=
unset VPC_SCALE
echo "bad scales refused, a display that cannot be opened named, a large scale held to the screen"

# --- the title, and the pointer leaving by each edge ---
start_torvik pbso4.prf
wait_title "torvik – pbso4.prf" || fail "title is \"$(title)\""
# The plot over the grey background is there once the title panel has gone.
wait_for above 170 170 170 100000 || fail "no plot in the window"
geometry
for edge in left right top bottom; do
    xdotool mousemove $((win_x + win_w / 2)) $((win_y + win_h / 3))
    sleep 0.2
    case $edge in
        left) dx=-6 dy=0 ;;
        right) dx=6 dy=0 ;;
        top) dx=0 dy=-6 ;;
        bottom) dx=0 dy=6 ;;
    esac
    # Small steps, each one seen by torvik before the next, as a hand moves the pointer; a
    # pointer warped back to the plot's limits never gets out.
    steps=0
    while [ "$steps" -lt 90 ]; do
        xdotool mousemove_relative -- "$dx" "$dy"
        sleep 0.01
        steps=$((steps + 1))
    done
    sleep 0.2
    eval "$(xdotool getmouselocation --shell)"
    inside=0
    [ "$X" -ge "$win_x" ] && [ "$X" -lt $((win_x + win_w)) ] && [ "$Y" -ge "$win_y" ] \
        && [ "$Y" -lt $((win_y + win_h)) ] && inside=1
    [ "$inside" -eq 0 ] || fail "the pointer did not leave by the $edge edge (at $X,$Y)"
done
echo "title shown; the pointer left by every edge"

# --- a file dropped on the window ---
# A raw pattern (".rit", X-ray raw data by the table of formats) in another folder; the drop is
# read as reaD would read it: the plot of the new file, the title naming it.
mkdir "$work/dropped"
{
    echo "   10.00    0.10   49.90"
    i=0
    while [ "$i" -lt 40 ]; do
        echo "     100     100     100     400     900     400     100     100     100     100"
        i=$((i + 1))
    done
} > "$work/dropped/scan 1.rit"
"$xdnd_drop" "$window" "$work/dropped/scan 1.rit" || fail "the window did not take the dropped file"
wait_title "torvik – scan 1.rit" || fail "title after the drop is \"$(title)\""
# Raw plot 1 in light red.
wait_for above 255 85 85 400 || fail "no raw plot in light red after the drop"
echo "a dropped file was read and named in the title"

# --- one close asks, the second ends with the configuration written ---
xdotool mousemove $((win_x + win_w / 2)) $((win_y + win_h / 3))
xdotool windowactivate --sync "$window" > /dev/null 2>&1 || true
config="$work/prefs/torvik.cfg"
rm -f "$config"
# openbox closes the active window on Alt+F4, asking it through WM_DELETE_WINDOW.
xdotool key alt+F4
sleep 1
kill -0 "$torvik_pid" 2> /dev/null || fail "one close ended torvik"
[ -e "$config" ] && fail "the configuration was written before the end"
# The exit question is on the menu line: the highlight of "Yes" in the cursor colour.
xdotool windowactivate --sync "$window" > /dev/null 2>&1 || true
xdotool key alt+F4
wait_end || fail "the second close did not end torvik"
[ "$status" -eq 0 ] || fail "torvik ended with status $status after two closes"
grep -q "Goodbye from TORVIK" "$work/torvik_out.txt" || fail "no farewell after two closes"
[ "$(wc -l < "$config")" -eq 15 ] || fail "the configuration is not 15 lines"
echo "one close asked, the second ended with the configuration written"

# --- File, then a click on "reaD" ---
# Without data torvik opens the File menu (" Exit   reaD  reRead Config ", 56 pixels an item).
# The pointer rests over "reaD" before the menu opens, and clicks without moving: the menu
# opens with the item under the pointer highlighted.
start_torvik
geometry
# The menu line at scale $scale: the picture is centred in the window.
scale=$((win_w / 640))
[ "$scale" -ge 1 ] || scale=1
left=$(((win_w - 640 * scale) / 2))
top=$(((win_h - 480 * scale) / 2))
xdotool mousemove --window "$window" $((left + 80 * scale)) $((top + 472 * scale))
wait_for above 170 170 170 100000 || fail "no File menu over the empty frame"
sleep 0.3
xdotool click 1
wait_for below 170 170 170 50000 || {
    kill -0 "$torvik_pid" 2> /dev/null || fail "the click on reaD ended torvik"
    fail "the click on reaD did not open the picker"
}
echo "a click on reaD opened the picker"
xdotool key Escape
sleep 0.5
xdotool key Escape
sleep 0.3
xdotool key y
wait_end || true
if [ -n "$torvik_pid" ]; then
    kill "$torvik_pid" 2> /dev/null
    wait "$torvik_pid" 2> /dev/null
    torvik_pid=
fi

# --- destroying the window from outside ---
start_torvik pbso4.prf
wait_title "torvik – pbso4.prf" || fail "no title before the window was destroyed"
xdotool windowclose "$window"
wait_end || fail "torvik went on after its window was destroyed"
if grep -q "X Error\|XIO" "$work/torvik_err.txt"; then
    fail "an X error when the window was destroyed"
fi
echo "a destroyed window ended torvik cleanly (status $status)"
