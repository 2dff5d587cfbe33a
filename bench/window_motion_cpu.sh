#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# CPU time torvik spends on pointer motion in its window: 60 motion events a second for 10
# seconds over the plot, under a private Xvfb, at scale 1 and 2; also the idle CPU and when the
# window appeared (xdotool looks every half second: an upper bound). RENDER=software (or another
# SDL render driver) chooses the renderer. Prints one line per measurement.
#   bench/window_motion_cpu.sh BUILD_DIR [FILE]
# BUILD_DIR is a build (Release for figures worth quoting) with bin/torvik and bin/torvik-sdl.so.
set -u
build=$1
file=${2:-$(cd "$(dirname "$0")/.." && pwd)/tests/viewer_input/fixtures/real/FullProf620_pbso4_D1A_2019-10-22.prf}
for tool in Xvfb xdotool; do
    command -v "$tool" > /dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 0; }
done
work=$(mktemp -d)
xvfb_pid=
torvik_pid=
trap '[ -n "$torvik_pid" ] && kill "$torvik_pid" 2> /dev/null; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null; rm -rf "$work"' EXIT INT TERM
Xvfb -displayfd 3 -screen 0 1400x1100x24 -nolisten tcp 3> "$work/display" > /dev/null 2>&1 &
xvfb_pid=$!
until [ -s "$work/display" ]; do sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"
export TORVIK_CONFIG="$work/torvik.cfg"
clk=$(getconf CLK_TCK)

cpu_ticks() {  # utime + stime of a process, in clock ticks
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

for scale in 1 2; do
    cp "$file" "$work/data.prf"
    start=$(date +%s%N)
    (cd "$work" && exec env VPC_BACKEND=sdl VPC_SCALE=$scale SDL_AUDIODRIVER=dummy ${RENDER:+SDL_RENDER_DRIVER=$RENDER} \
        ASAN_OPTIONS=detect_leaks=0 "$build/bin/torvik" data.prf > /dev/null 2>&1) &
    torvik_pid=$!
    window=$(timeout 20 xdotool search --sync --classname torvik | head -n 1)
    shown=$(date +%s%N)
    echo "scale $scale: window mapped $(( (shown - start) / 1000000 )) ms after start"
    xdotool windowfocus --sync "$window" 2> /dev/null
    xdotool key --window "$window" space  # past the title panel
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    t0=$(cpu_ticks "$torvik_pid")
    sleep 3
    t1=$(cpu_ticks "$torvik_pid")
    echo "scale $scale: idle CPU $(( (t1 - t0) * 100 / clk / 3 )) % over 3 s"
    t0=$(cpu_ticks "$torvik_pid")
    w0=$(date +%s%N)
    i=0
    while [ "$i" -lt 600 ]; do
        xdotool mousemove $((X + WIDTH / 4 + (i % 200) * WIDTH / 400)) $((Y + HEIGHT / 3 + (i % 50)))
        sleep 0.0166
        i=$((i + 1))
    done
    t1=$(cpu_ticks "$torvik_pid")
    w1=$(date +%s%N)
    wall=$(( (w1 - w0) / 1000000 ))
    cpu=$(( (t1 - t0) * 1000 / clk ))
    echo "scale $scale: $cpu ms CPU for 600 motion events in $wall ms: $(( cpu * 100 / wall )) % of a core at $(( 600000 / wall )) events a second"
    kill "$torvik_pid" 2> /dev/null
    wait "$torvik_pid" 2> /dev/null
    torvik_pid=
done
