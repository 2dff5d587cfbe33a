#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The window backend under a private X server: the picture appears scaled by a whole factor
# and keys sent by xdotool arrive with their BIOS codes. Exit 77 (skipped) without Xvfb.
prog="$1"
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
work="$(mktemp -d)"
trap 'kill $xpid $ppid 2>/dev/null; rm -rf "$work"' EXIT INT TERM
# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1400x1100x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xpid=$!
i=0
until [ -s "$work/display" ]; do
    i=$((i + 1)); [ $i -gt 100 ] && { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
    sleep 0.1
done
export DISPLAY=":$(head -n 1 "$work/display")"
i=0
until xdotool getmouselocation >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -gt 50 ] && { echo "Xvfb did not start"; exit 1; }; sleep 0.1
done
unset VPC_BACKEND VPC_SCALE
export VPC_LOG="$work/beeps.log"
# While other tests start X servers too, the program's first connection to this one is now and
# then refused ("x11 not available") although the server answers xdotool: start it again then,
# at most twice, and say so.
wid=
for attempt in 1 2 3; do
    SDL_AUDIODRIVER=dummy "$prog" >"$work/out.txt" 2>"$work/err.txt" &
    ppid=$!
    i=0
    until wid="$(xdotool search --classname platform_sdl_smoke 2>/dev/null | head -n 1)" && [ -n "$wid" ]; do
        if ! kill -0 $ppid 2>/dev/null; then
            echo "attempt $attempt: the program ended without a window: $(cat "$work/err.txt")"
            break
        fi
        i=$((i + 1)); [ $i -gt 100 ] && break
        sleep 0.1
    done
    [ -n "$wid" ] && break
done
if [ -z "$wid" ]; then
    echo "FAIL: no window"
    cat "$work/err.txt"
    exit 1
fi
# The picture is there once the program waits for a key; under load that can take a while.
i=0
while :; do
    import -window root "$work/shot.png"
    # The 10x10 square at scale 2 (640x480 fits 1400x1100 twice) is 20x20 screen pixels.
    square="$(convert "$work/shot.png" -fill black +opaque 'rgb(255,85,85)' -trim -format '%wx%h' info:)"
    line="$(convert "$work/shot.png" -fill black +opaque 'rgb(255,255,85)' -trim -format '%wx%h' info:)"
    [ "$square" = "20x20" ] && [ "$line" = "2x200" ] && break
    i=$((i + 1)); [ $i -gt 20 ] && break
    sleep 0.5
done
echo "square $square line $line"
status=0
[ "$square" = "20x20" ] || { echo "FAIL: square should be 20x20"; status=1; }
[ "$line" = "2x200" ] || { echo "FAIL: line should be 2x200"; status=1; }
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || xdotool windowfocus --sync "$wid"
for k in F1 alt+1 shift+F9 ctrl+F2 alt+minus alt+b a KP_Add Escape; do
    xdotool key --window "$wid" "$k"
    sleep 0.2
done
i=0
while kill -0 $ppid 2>/dev/null; do
    i=$((i + 1))
    if [ $i -gt 150 ]; then
        echo "FAIL: program did not end on Esc; keys it got:"
        cat "$work/out.txt" "$work/err.txt"
        exit 1
    fi
    sleep 0.1
done
wait $ppid
rc=$?
cat "$work/out.txt"
expected="key 0 59
key 0 120
key 0 92
key 0 95
key 0 130
key 0 48
key 97 30
key 43 78
key 27 1
bye"
[ "$(cat "$work/out.txt")" = "$expected" ] || { echo "FAIL: keys differ from"; echo "$expected"; status=1; }
[ "$(cat "$work/beeps.log" 2>/dev/null)" = "beep 880 5" ] || { echo "FAIL: beep not logged"; status=1; }
[ $rc -eq 0 ] || { echo "FAIL: exit status $rc"; cat "$work/err.txt"; status=1; }
exit $status
